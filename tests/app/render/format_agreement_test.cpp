// One picture in every format: each sample that loads, in model space and in each paper
// layout, with and without zooming to its extents, exported as a bitmap and as every vector
// format, the vector files drawn by the programs people open them with (the CGM by the tests'
// own reader). Each picture, cropped to its ink and scaled onto the bitmap's crop, puts its ink
// where the bitmap does; its page frames the ink as the bitmap does; every ink colour of the
// bitmap is found in each format at the places the bitmap shows it. The CGM states its paper
// and its ink. Views that show nothing (paper layouts the display does not fill yet) pass only
// when every format is blank too.
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/render/raster_export.h"
#include "app/render/screen_colors.h"
#include "app/render/vector_export.h"
#include "cgm_test_reader.h"
#include "drawing_object_test_support.h"
#include "external_tools.h"
#include "format_pictures.h"
#include "ink_compare.h"
#include "loadable_samples.h"
#include "render_test_support.h"

namespace tracemill::test {

// Whether this program's views are zoomed to their extents (true) or shown as they stand: a
// constant each of the two programs defines in a one-line source of its own, so that this
// source is compiled once for both.
extern const bool formatAgreementZoomsToExtents;

namespace {

// Ink agrees when it lies within this many pixels of ink of the other picture.
constexpr int kReach = 2;
constexpr double kLeastAgreement = 0.95;
// A page frame holds the ink where the bitmap has it, to this many pixels (line ends and
// the smoothing of readers move the edge of the ink by a pixel or two).
constexpr int kFrameTolerance = 4;
// Colours: the ink colours with this many pixels in the bitmap, sampled at so many places,
// each to be found in at least this share of them.
constexpr int kLeastColourPixels = 40;
constexpr int kColourSamples = 150;
constexpr double kLeastColourAgreement = 0.9;

struct Case {
    const char* sample;
    bool zoomExtents;
};

// The views whose colour check meets its limit, named: the colour's ink there lies in specks of
// a pixel that ink of another colour drawn over the same curves covers, and which pixels each
// colour keeps is each rasteriser's own rounding (docs/testing.md, "Where the colour check
// stops"). Their ink and frame are checked as every view's.
struct ColourCheckLimit {
    const char* sample;
    bool zoomExtents;
    int32_t view;
};
constexpr ColourCheckLimit kColourCheckLimits[] = {
    // Magenta circles of under a pixel's radius under red arcs of the same radius.
    {"newer/laoyouts__OX1707H_-_DBG_-_Tecan_-_25mm_Device_Holder.dwg", false, 0},
};

bool ColourCheckMeetsItsLimit(const Case& c, int32_t view) {
    for (const ColourCheckLimit& limit : kColourCheckLimits) {
        if (std::string(limit.sample) == c.sample && limit.zoomExtents == c.zoomExtents && limit.view == view)
            return true;
    }
    return false;
}

// The views zoomed to their extents and the views as they stand are two test programs
// (formatAgreementZoomsToExtents), which the test command runs side by side.
std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const char* sample : kLoadableSamples)
        cases.push_back({sample, formatAgreementZoomsToExtents});
    return cases;
}

std::string CaseName(const testing::TestParamInfo<Case>& info) {
    return SampleTestName(std::string(info.param.sample) + (info.param.zoomExtents ? "_extents" : "_view"));
}

// How a case is shown when it fails.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.sample << (c.zoomExtents ? " zoomed to its extents" : " as it stands");
}

class FormatAgreement : public WhitePaperDrawingObjectTest, public testing::WithParamInterface<Case> {
  protected:
    void ExportAndDraw(const std::string& base, RgbImage& bitmap, std::vector<Drawn>& drawn) {
        test::ExportAndDraw(object(), GetParam().zoomExtents, base, bitmap, drawn);
    }
};

// The ink lies where the bitmap has it in the frame: the same view, framed the same.
void ExpectSameFrame(const InkReference& bitmap, const InkBox& box, const Drawn& drawn) {
    const InkBox& expected = bitmap.Box();
    if (box.Empty() || expected.Empty()) return; // CompareInk tells a blank picture
    EXPECT_NEAR(box.left - drawn.frameLeft, expected.left, kFrameTolerance);
    EXPECT_NEAR(box.right - drawn.frameLeft, expected.right, kFrameTolerance);
    EXPECT_NEAR(box.top - drawn.frameTop, expected.top, kFrameTolerance);
    EXPECT_NEAR(box.bottom - drawn.frameTop, expected.bottom, kFrameTolerance);
}

void ExpectSamePicture(const InkReference& bitmap, const RgbImage& picture, const InkBox& box) {
    const InkAgreement agreement = CompareInk(bitmap, picture, box, kReach);
    EXPECT_GE(agreement.recall, kLeastAgreement) << agreement.referenceInk << " ink pixels of the bitmap";
    EXPECT_GE(agreement.precision, kLeastAgreement) << agreement.otherInk << " ink pixels of the format";
}

void ExpectSameColours(const InkReference& bitmap, const RgbImage& picture, const InkBox& box) {
    for (size_t i = 0; i < bitmap.Colours().size(); ++i) {
        const gdi::ColorRef colour = bitmap.Colours()[i];
        int sampled = 0;
        const double found = ColourAgreement(bitmap, picture, box, i, kReach, kColourSamples, &sampled);
        EXPECT_GE(found, kLeastColourAgreement)
            << "colour " << int(gdi::redOf(colour)) << "," << int(gdi::greenOf(colour)) << ","
            << int(gdi::blueOf(colour)) << " at " << sampled << " places";
    }
}

TEST_P(FormatAgreement, EveryFormatShowsTheBitmapsPicture) {
    TM_REQUIRE_SAMPLES(samples);
    for (const char* tool : {"rsvg-convert", "pdftoppm", "gs", "hp2xx"}) {
        TM_REQUIRE_TOOL(tool);
    }
    const std::filesystem::path source = samples / GetParam().sample;
    ASSERT_EQ(object().Open(source.c_str(), nullptr, true, ""), 0);
    ScratchFolder folder("format-agreement");
    // Model space and each paper layout; paper space counts as one where the drawing keeps no
    // layouts of its own.
    const int32_t views = std::max(object().GetLayoutCount(), 2);
    for (int32_t view = 0; view < views; ++view) {
        SCOPED_TRACE(view == 0 ? std::string("model space") : "layout " + std::to_string(view));
        object().SetActiveLayout(view);
        object().SaveViewState();
        RgbImage bitmap;
        std::vector<Drawn> drawn;
        ExportAndDraw((folder / ("view" + std::to_string(view))).string(), bitmap, drawn);
        if (HasFatalFailure()) return;
        // The bitmap's ink, box and colours found once for the formats.
        const InkReference reference(bitmap, kLeastColourPixels);
        for (const Drawn& format : drawn) {
            SCOPED_TRACE(format.format);
            ASSERT_TRUE(format.picture);
            const InkBox box = InkBoxOf(*format.picture);
            ExpectSameFrame(reference, box, format);
            ExpectSamePicture(reference, *format.picture, box);
            if (!ColourCheckMeetsItsLimit(GetParam(), view)) ExpectSameColours(reference, *format.picture, box);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, FormatAgreement, testing::ValuesIn(Cases()), CaseName);

} // namespace
} // namespace tracemill::test
