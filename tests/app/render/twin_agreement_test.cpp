// A 2013 drawing ("AC1027", opened through the conversion library) and the DXF file its program
// saved of the same drawing show one picture: in every format, each view of the DWG puts its
// ink within 2 pixels of the DXF's ink and the other way round.
#include <filesystem>
#include <string>
#include <vector>

#include "drawing_object_test_support.h"
#include "external_tools.h"
#include "format_pictures.h"
#include "ink_compare.h"
#include "render_test_support.h"

namespace tracemill::test {
namespace {

constexpr int kReach = 2;
constexpr double kLeastAgreement = 0.95;
constexpr const char* kTwin = "newer/laoyouts__OX1707H_-_DBG_-_Tecan_-_25mm_Device_Holder";

class TwinAgreement : public WhitePaperDrawingObjectTest {
  protected:
    // Every view (model space and each layout) of a file, in every format.
    struct Views {
        std::vector<RgbImage> bitmaps;
        std::vector<std::vector<Drawn>> drawn;
    };
    void ExportViews(const std::filesystem::path& source, const std::filesystem::path& folder, Views& out) {
        ASSERT_EQ(object().Open(source.c_str(), nullptr, true, ""), 0) << source;
        const int32_t views = std::max(object().GetLayoutCount(), 2);
        for (int32_t view = 0; view < views; ++view) {
            object().SetActiveLayout(view);
            object().SaveViewState();
            out.bitmaps.emplace_back();
            out.drawn.emplace_back();
            ExportAndDraw(object(), true, (folder / ("view" + std::to_string(view))).string(), out.bitmaps.back(),
                          out.drawn.back());
            if (HasFatalFailure()) return;
        }
    }
};

void ExpectSameInk(const RgbImage& dxf, const RgbImage& dwg) {
    const InkAgreement agreement = CompareInk(dxf, dwg, kReach);
    EXPECT_GE(agreement.recall, kLeastAgreement) << agreement.referenceInk << " ink pixels of the DXF";
    EXPECT_GE(agreement.precision, kLeastAgreement) << agreement.otherInk << " ink pixels of the DWG";
}

TEST_F(TwinAgreement, The2013DrawingShowsThePictureOfItsDxfTwinInEveryFormat) {
    TM_REQUIRE_SAMPLES(samples);
    for (const char* tool : {"rsvg-convert", "pdftoppm", "gs", "hp2xx"}) {
        TM_REQUIRE_TOOL(tool);
    }
    // Kept in the test's working folder (in the build folder), to be looked at.
    const std::filesystem::path kept = std::filesystem::current_path() / "twin-agreement";
    std::filesystem::create_directories(kept / "dwg");
    std::filesystem::create_directories(kept / "dxf");
    Views dwg, dxf;
    ExportViews(samples / (std::string(kTwin) + ".dxf"), kept / "dxf", dxf);
    ExportViews(samples / (std::string(kTwin) + ".dwg"), kept / "dwg", dwg);
    if (HasFatalFailure()) return;
    ASSERT_EQ(dwg.bitmaps.size(), dxf.bitmaps.size());
    for (size_t view = 0; view < dwg.bitmaps.size(); ++view) {
        SCOPED_TRACE(view == 0 ? std::string("model space") : "layout " + std::to_string(view));
        {
            SCOPED_TRACE("bitmap");
            ExpectSameInk(dxf.bitmaps[view], dwg.bitmaps[view]);
        }
        ASSERT_EQ(dwg.drawn[view].size(), dxf.drawn[view].size());
        for (size_t format = 0; format < dwg.drawn[view].size(); ++format) {
            SCOPED_TRACE(dwg.drawn[view][format].format);
            ASSERT_TRUE(dwg.drawn[view][format].picture && dxf.drawn[view][format].picture);
            ExpectSameInk(*dxf.drawn[view][format].picture, *dwg.drawn[view][format].picture);
        }
    }
}

} // namespace
} // namespace tracemill::test
