// The walk a layout switch makes (on every open too), left for later: what it finds and what it
// collects are those of the walk made at once, whether it runs when asked for, before a pass
// that would see it, or gives way to a pass that does all it did.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/render/support_file_search.h"
#include "drawing_object_test_support.h"
#include "platform/gdi/image_device_context.h"
#include "temp_folder.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/output_hook_table.h"

namespace tracemill::test {
namespace {

std::string displayFixture(const std::string& name) { return (testDataDir() / "display" / name).string(); }

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One drawing opened twice: into an object that walks its layout at once and into one that
// leaves the walk for later.
class LayoutWalk : public DrawingObjectTest {
protected:
    void TearDown() override {
        dbSetProgressHook(nullptr);
        now_.reset();
        later_.reset();
        DrawingObjectTest::TearDown();
    }
    void openBoth(const std::string& path) {
        now_ = std::make_unique<CDrawingObject>();
        later_ = std::make_unique<CDrawingObject>();
        later_->SetLayoutWalkDeferred(true);
        ASSERT_EQ(now_->Open(path.c_str(), nullptr, false, ""), kOpenDone) << path;
        ASSERT_EQ(later_->Open(path.c_str(), nullptr, false, ""), kOpenDone) << path;
        EXPECT_FALSE(now_->IsLayoutWalkPending());
        EXPECT_TRUE(later_->IsLayoutWalkPending()) << path;
    }
    // Both objects in turn.
    template <typename Step>
    void onBoth(Step step) {
        step(*now_);
        step(*later_);
    }
    void expectSameTraces() {
        EXPECT_EQ(WalkTracesOf(now_->GetDrawing()), WalkTracesOf(later_->GetDrawing()));
    }
    static QImage drawn(CDrawingObject& object) {
        QImage image = filledImage(160, 120, 0x123456);
        gdi::ImageDeviceContext dc(image);
        object.DrawToDC(&dc, 160, 120, false, false, false, 0);
        dc.end();
        return image;
    }

    std::unique_ptr<CDrawingObject> now_;
    std::unique_ptr<CDrawingObject> later_;
};

// The extents an export with one side of 0 reads are those of the layout walk: left for later
// it runs when they are asked for, on the view and device of the open, and finds the same
// references, fonts and extents.
TEST_F(LayoutWalk, TheExtentsAskedForAreThoseOfTheWalkAtOpen) {
    struct Case {
        const char* what;
        std::string path;
        int32_t layoutAfterOpen;  // -1: none made current after the open
    };
    const Case cases[] = {
        {"model space", renderFixture("model_lines.dxf"), -1},
        {"a paper layout current", renderFixture("two_layouts_2000.dxf"), -1},
        {"the paper layout made current after the open", renderFixture("two_layouts_2000.dxf"), 1},
        {"the current layout made current again", renderFixture("plot_layouts_2000.dxf"), 0},
        {"an external reference", displayFixture("xref_host.dxf"), -1},
        {"a reference inside a reference", displayFixture("xref_attach_host.dxf"), -1},
        {"a reference that is missing", displayFixture("xref_missing_host.dxf"), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openBoth(c.path);
        if (c.layoutAfterOpen >= 0) onBoth([&](CDrawingObject& o) { o.SetActiveLayout(c.layoutAfterOpen); });
        EXPECT_TRUE(later_->IsLayoutWalkPending());
        EXPECT_EQ(now_->GetExtentsAspect(), later_->GetExtentsAspect());
        EXPECT_FALSE(later_->IsLayoutWalkPending());
        EXPECT_EQ(now_->GetView(), later_->GetView());
        expectSameTraces();
    }
}

// A reference is searched beside the drawing being opened only while it is opened: a drawing
// inside a reference that names its file by a path of another machine is found there. The
// walk left for later searches as the open did.
TEST_F(LayoutWalk, AReferenceFoundBesideTheDrawingOpenedCountsInTheExtents) {
    TempFolder folder;
    auto renamed = [](std::string text, const std::string& from, const std::string& to) {
        const std::string line = "\n" + from + "\n";
        EXPECT_NE(text.find(line), std::string::npos) << from;
        if (text.find(line) != std::string::npos) text.replace(text.find(line), line.size(), "\n" + to + "\n");
        return text;
    };
    std::filesystem::create_directory(folder.path() / "sub");
    const std::string path =
        folder.write("host.dxf", renamed(fileText(displayFixture("xref_host.dxf")), "xref_part.dxf", "sub/middle.dxf"));
    folder.write("sub/middle.dxf", renamed(fileText(displayFixture("xref_nested_part.dxf")), "xref_part.dxf",
                                           "C:\\FAR\\AWAY\\xref_part.dxf"));
    folder.write("xref_part.dxf", fileText(displayFixture("xref_part.dxf")));

    openBoth(path);
    EXPECT_EQ(WalkTracesOf(now_->GetDrawing()).references.size(), 2u) << "both references are found at open";
    EXPECT_EQ(later_->GetExtentsAspect(), now_->GetExtentsAspect());
    expectSameTraces();
}

// Fonts are looked up once per drawing, by the first walk that needs them: a pass with a host
// searches the drawing's folder too. Before such a pass the walk left for later runs first, so
// that a font lying only beside the drawing is missing as it was after the open.
TEST_F(LayoutWalk, AFontBesideTheDrawingIsLookedUpAsAtOpen) {
    TempFolder folder;
    folder.write("beside.shx", fileText((testDataDir() / "fonts" / "shapes10.shx").string()));
    const std::string drawing = folder.write("text.dxf",
                                             "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n"
                                             "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nSTYLE\n 70\n1\n"
                                             "  0\nSTYLE\n  2\nBESIDE\n 70\n0\n 40\n0.0\n 41\n1.0\n 50\n0.0\n"
                                             " 71\n0\n 42\n2.5\n  3\nbeside.shx\n  4\n\n  0\nENDTAB\n  0\nENDSEC\n"
                                             "  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  8\n0\n 10\n0.0\n 20\n0.0\n"
                                             " 30\n0.0\n 40\n5.0\n  1\nABAB\n  7\nBESIDE\n  0\nLINE\n  8\n0\n"
                                             " 10\n0.0\n 20\n-5.0\n 30\n0.0\n 11\n30.0\n 21\n10.0\n 31\n0.0\n"
                                             "  0\nENDSEC\n  0\nEOF\n");
    openBoth(drawing);
    std::string found;
    ASSERT_EQ(FindSupportFile("beside.shx", found, now_.get()), 1) << "a pass with a host finds the font";
    const QImage before = drawn(*now_);
    const WalkTraces traces = WalkTracesOf(now_->GetDrawing());
    ASSERT_EQ(traces.missingFonts, std::vector<std::string>{"beside.shx"}) << "the walk at open found no font";
    EXPECT_EQ(drawn(*later_), before);
    EXPECT_FALSE(later_->IsLayoutWalkPending());
    expectSameTraces();
}

// A pass without a host on another view (the zoom to the extents of an export) finds what the
// layout walk would and replaces its extents: the walk is dropped. Stopped, it has not found
// everything: the walk stays left for later, its extents no longer asked for.
TEST_F(LayoutWalk, AZoomToTheExtentsTakesItsPlaceUnlessStopped) {
    openBoth(displayFixture("xref_host.dxf"));
    onBoth([](CDrawingObject& o) { o.SetClientSize(400, 300); });
    EXPECT_FALSE(later_->IsLayoutWalkPending());
    EXPECT_EQ(now_->GetView(), later_->GetView());
    expectSameTraces();

    openBoth(displayFixture("xref_host.dxf"));
    dbSetProgressHook([](int, HostWord) { genStopDisplay(); });
    onBoth([](CDrawingObject& o) { o.SetClientSize(400, 300); });
    dbSetProgressHook(nullptr);
    EXPECT_TRUE(later_->IsLayoutWalkPending());
    EXPECT_EQ(now_->GetExtentsAspect(), later_->GetExtentsAspect());
    EXPECT_FALSE(later_->IsLayoutWalkPending());
    expectSameTraces();
    EXPECT_FALSE(WalkTracesOf(later_->GetDrawing()).references.empty());
}

} // namespace
} // namespace tracemill::test
