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
#include "ink_compare.h"
#include "loadable_samples.h"
#include "render_test_support.h"

namespace tracemill::test {
namespace {

// Pixels for the bitmap, points for the vector files: every reader draws a point a pixel.
constexpr int kWidth = 800;
constexpr int kHeight = 600;
// A PDF page holds its picture 15 points in from each edge.
constexpr int kPdfMargin = 15;
// An HP-GL/2 file's user unit is a point, of 1016 / 72 plotter units; hp2xx puts a pixel of
// border around the page it draws.
constexpr double kPlotterUnitsPerPoint = 1016.0 / 72.0;
constexpr int kHp2xxBorder = 1;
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

// The views zoomed to their extents and the views as they stand are two test programs
// (TRACEMILL_ZOOM_EXTENTS 1 or 0), which the test command runs side by side.
std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const char* sample : kLoadableSamples)
        cases.push_back({sample, TRACEMILL_ZOOM_EXTENTS != 0});
    return cases;
}

std::string CaseName(const testing::TestParamInfo<Case>& info) {
    return SampleTestName(std::string(info.param.sample) + (info.param.zoomExtents ? "_extents" : "_view"));
}

// How a case is shown when it fails.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.sample << (c.zoomExtents ? " zoomed to its extents" : " as it stands");
}

std::optional<RgbImage> ReadPicture(const std::filesystem::path& path) {
    QImage image;
    if (!image.load(QString::fromStdString(path.string()))) return std::nullopt;
    // Readers that leave the ground transparent show it white.
    QImage flat(image.size(), QImage::Format_RGB888);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    RgbImage out;
    out.width = flat.width();
    out.height = flat.height();
    out.rgb.resize(size_t(out.width) * size_t(out.height) * 3);
    for (int y = 0; y < out.height; ++y) {
        std::memcpy(&out.rgb[size_t(y) * size_t(out.width) * 3], flat.constScanLine(y),
                    size_t(out.width) * 3);
    }
    return out;
}

// One vector format as a reader draws it.
struct Drawn {
    const char* format;
    std::optional<RgbImage> picture;
    // Where the picture's frame (the bitmap's 800 x 600) starts in the reader's image.
    int frameLeft = 0;
    int frameTop = 0;
};

class FormatAgreement : public WhitePaperDrawingObjectTest, public testing::WithParamInterface<Case> {
  protected:
    // The current view exported as the bitmap and every vector format, drawn by the readers.
    void ExportAndDraw(const std::string& base, RgbImage& bitmap, std::vector<Drawn>& drawn) {
        const bool extents = GetParam().zoomExtents;
        ASSERT_TRUE(ExportRasterImage(&object(), kWidth, kHeight, 0, extents, 1, 8, false, base + ".bmp"));
        for (int32_t id : {1, 6, 4, 8, 3, 7}) {
            ASSERT_TRUE(
                ExportVectorFile(&object(), kWidth, kHeight, extents, 3, id, false, base + ".dwg", nullptr))
                << id;
        }
        const auto run = [](const std::string& command) { EXPECT_TRUE(runCommand(command)) << command; };
        const auto q = [&](const std::string& suffix) { return shellQuote(base + suffix); };
        run("rsvg-convert -b white -w 800 -h 600 -o " + q("-svg.png") + " " + q(".svg"));
        run("rsvg-convert -b white -w 800 -h 600 -o " + q("-svgz.png") + " " + q(".svgz"));
        run("pdftoppm -r 72 -png -singlefile " + q(".pdf") + " " + q("-pdf"));
        // Ghostscript without its fill adjustment, which widens every stroke by a pixel: a line
        // of one point is a pixel wide at 72 pixels an inch, as in the bitmap.
        run("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r72 -sDEVICE=png16m -o " + q("-eps.png") +
            " -c '0 0 .setfilladjust2' -f " + q(".eps"));
        // hp2xx draws the plotter range of the file's page at 100 pixels an inch (else it
        // would size its picture to the ink it finds).
        const std::string page = " -x 0 -X " + std::to_string(std::lround(kWidth * kPlotterUnitsPerPoint)) +
                                 " -y 0 -Y " + std::to_string(std::lround(kHeight * kPlotterUnitsPerPoint));
        run("hp2xx -q -m png -d 100 -w 203.2 -h 152.4" + page + " -f " + q("-hgl.png") + " " + q(".hgl"));

        const std::optional<RgbImage> bmp = ReadPicture(base + ".bmp");
        ASSERT_TRUE(bmp);
        ASSERT_EQ(bmp->width, kWidth);
        ASSERT_EQ(bmp->height, kHeight);
        bitmap = *bmp;
        drawn.push_back({"SVG", ReadPicture(base + "-svg.png")});
        drawn.push_back({"SVGZ", ReadPicture(base + "-svgz.png")});
        const std::optional<RgbImage> pdf = ReadPicture(base + "-pdf.png");
        if (pdf) {
            EXPECT_EQ(pdf->width, kWidth + 2 * kPdfMargin);
            EXPECT_EQ(pdf->height, kHeight + 2 * kPdfMargin);
        }
        drawn.push_back({"PDF", pdf, kPdfMargin, kPdfMargin});
        drawn.push_back({"EPS", ReadPicture(base + "-eps.png")});
        drawn.push_back({"HP-GL/2", ReadPicture(base + "-hgl.png"), kHp2xxBorder, kHp2xxBorder});
        const CgmFile cgm = ReadCgm(readFileBytes(base + ".cgm"));
        EXPECT_EQ(cgm.error, "");
        // The paper and the ink are stated, not left to the reader.
        EXPECT_EQ(cgm.background, gdi::rgb(255, 255, 255));
        for (const auto* primitives : {&cgm.polylines, &cgm.polygons}) {
            for (const CgmPrimitive& primitive : *primitives)
                EXPECT_TRUE(primitive.colourStated);
        }
        drawn.push_back({"CGM", DrawCgm(cgm, kWidth, kHeight)});
    }
};

// The ink lies where the bitmap has it in the frame: the same view, framed the same.
void ExpectSameFrame(const RgbImage& bitmap, const Drawn& drawn) {
    const InkBox expected = InkBoxOf(bitmap), box = InkBoxOf(*drawn.picture);
    if (box.Empty() || expected.Empty()) return; // CompareInk tells a blank picture
    EXPECT_NEAR(box.left - drawn.frameLeft, expected.left, kFrameTolerance);
    EXPECT_NEAR(box.right - drawn.frameLeft, expected.right, kFrameTolerance);
    EXPECT_NEAR(box.top - drawn.frameTop, expected.top, kFrameTolerance);
    EXPECT_NEAR(box.bottom - drawn.frameTop, expected.bottom, kFrameTolerance);
}

void ExpectSamePicture(const RgbImage& bitmap, const RgbImage& picture) {
    const InkAgreement agreement = CompareInk(bitmap, picture, kReach);
    EXPECT_GE(agreement.recall, kLeastAgreement) << agreement.referenceInk << " ink pixels of the bitmap";
    EXPECT_GE(agreement.precision, kLeastAgreement) << agreement.otherInk << " ink pixels of the format";
}

void ExpectSameColours(const RgbImage& bitmap, const RgbImage& picture) {
    for (gdi::ColorRef colour : InkColours(bitmap, kLeastColourPixels)) {
        int sampled = 0;
        const double found = ColourAgreement(bitmap, picture, colour, kReach, kColourSamples, &sampled);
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
    // Model space and each paper layout; paper space counts as one where the drawing keeps
    // no layouts of its own.
    const int32_t views = std::max(object().GetLayoutCount(), 2);
    for (int32_t view = 0; view < views; ++view) {
        SCOPED_TRACE(view == 0 ? std::string("model space") : "layout " + std::to_string(view));
        object().SetActiveLayout(view);
        object().SaveViewState();
        RgbImage bitmap;
        std::vector<Drawn> drawn;
        ExportAndDraw((folder / ("view" + std::to_string(view))).string(), bitmap, drawn);
        if (HasFatalFailure()) return;
        for (const Drawn& format : drawn) {
            SCOPED_TRACE(format.format);
            ASSERT_TRUE(format.picture);
            ExpectSameFrame(bitmap, format);
            ExpectSamePicture(bitmap, *format.picture);
            ExpectSameColours(bitmap, *format.picture);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, FormatAgreement, testing::ValuesIn(Cases()), CaseName);

} // namespace
} // namespace tracemill::test
