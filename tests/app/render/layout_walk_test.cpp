// The walk a layout switch makes (on every open too), left for later: what it finds and what it
// collects are those of the walk made at once, whether it runs when asked for, before a pass
// that would see it, or gives way to a pass that does all it did.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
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

// model_lines.dxf with the view of a new drawing stored in an "*ACTIVE" VPORT, as files of other
// programs store one (without one, a drawing opens zoomed to its extents in a walk of its own).
std::string modelLinesWithAView(TempFolder& folder) {
    std::string text = fileText(renderFixture("model_lines.dxf"));
    const std::string headerEnd = "ENDSEC\n";
    text.insert(text.find(headerEnd) + headerEnd.size(),
                "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nVPORT\n 70\n1\n  0\nVPORT\n  2\n*ACTIVE\n 70\n0\n"
                " 12\n6.59129\n 22\n4.57918\n 40\n9.15837\n 41\n1.4394\n  0\nENDTAB\n  0\nENDSEC\n");
    return folder.write("model_lines.dxf", text);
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
    // `leftForLater`: the deferred object leaves its walk; a drawing without a view of its own
    // walks for its extents at once instead.
    void openBoth(const std::string& path, bool leftForLater = true) {
        now_ = std::make_unique<CDrawingObject>();
        later_ = std::make_unique<CDrawingObject>();
        later_->SetLayoutWalkDeferred(true);
        ASSERT_EQ(now_->Open(path.c_str(), nullptr, false, ""), kOpenDone) << path;
        ASSERT_EQ(later_->Open(path.c_str(), nullptr, false, ""), kOpenDone) << path;
        EXPECT_FALSE(now_->IsLayoutWalkPending());
        EXPECT_EQ(later_->IsLayoutWalkPending(), leftForLater) << path;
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
    TempFolder folder;
    const Case cases[] = {
        {"model space", modelLinesWithAView(folder), -1},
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

// A drawing that stores no view of its own opens zoomed to its extents: the zoom's walk finds
// what the layout walk would, at once in both objects, and no walk is left for later.
TEST_F(LayoutWalk, ADrawingWithoutAViewWalksForItsExtentsAtTheOpen) {
    openBoth(renderFixture("model_lines.dxf"), false);
    EXPECT_EQ(now_->GetView(), later_->GetView());
    EXPECT_EQ(now_->GetExtentsAspect(), later_->GetExtentsAspect());
    expectSameTraces();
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
                                             "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nVPORT\n 70\n1\n"
                                             "  0\nVPORT\n  2\n*ACTIVE\n 70\n0\n 12\n6.59129\n 22\n4.57918\n"
                                             " 40\n9.15837\n 41\n1.4394\n  0\nENDTAB\n"
                                             "  0\nTABLE\n  2\nSTYLE\n 70\n1\n"
                                             "  0\nSTYLE\n  2\nBESIDE\n 70\n0\n 40\n0.0\n 41\n1.0\n 50\n0.0\n"
                                             " 71\n0\n 42\n2.5\n  3\nbeside.shx\n  4\n\n  0\nENDTAB\n  0\nENDSEC\n"
                                             "  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  8\n0\n 10\n0.0\n 20\n0.0\n"
                                             " 30\n0.0\n 40\n5.0\n  1\nABAB\n  7\nBESIDE\n  0\nLINE\n  8\n0\n"
                                             " 10\n0.0\n 20\n-5.0\n 30\n0.0\n 11\n30.0\n 21\n10.0\n 31\n0.0\n"
                                             "  0\nENDSEC\n  0\nEOF\n");
    openBoth(drawing);
    std::string found;
    ASSERT_EQ(FindSupportFile("beside.shx", found, now_->PassHostWord()), 1) << "a pass with a host finds the font";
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

namespace tracemill::test {
namespace {

// DXF text of groups: each code and value on a line of its own.
using Groups = std::vector<std::pair<int, std::string>>;
std::string dxfText(const Groups& groups) {
    std::string text;
    for (const auto& [code, value] : groups) text += std::to_string(code) + "\n" + value + "\n";
    return text;
}

Groups style(const std::string& handle, const std::string& name, const std::string& font) {
    return {{0, "STYLE"}, {5, handle}, {2, name}, {70, "0"}, {40, "0.0"}, {41, "1.0"}, {50, "0.0"},
            {71, "0"},    {42, "2.5"}, {3, font}, {4, ""}};
}
Groups text(const std::string& styleName, const std::string& string, double x) {
    return {{0, "TEXT"}, {8, "0"}, {10, std::to_string(x)}, {20, "0.0"}, {30, "0.0"}, {40, "5.0"},
            {1, string}, {7, styleName}};
}
Groups line(double x, const std::string& linetype = "BYLAYER") {
    return {{0, "LINE"}, {8, "0"}, {6, linetype}, {10, std::to_string(x)}, {20, "-5.0"}, {30, "0.0"},
            {11, std::to_string(x + 30.0)}, {21, "10.0"}, {31, "0.0"}};
}
Groups insert(const std::string& block, double x, const std::string& linetype = "BYLAYER") {
    return {{0, "INSERT"}, {8, "0"}, {6, linetype}, {2, block}, {10, std::to_string(x)}, {20, "20.0"}, {30, "0.0"}};
}
Groups block(const std::string& name, const Groups& entities) {
    Groups groups{{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "0"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"}};
    groups.insert(groups.end(), entities.begin(), entities.end());
    groups.insert(groups.end(), {{0, "ENDBLK"}, {8, "0"}});
    return groups;
}
void append(Groups& to, const Groups& more) { to.insert(to.end(), more.begin(), more.end()); }

// A drawing of these tables, blocks and entities.
std::string drawingText(const Groups& tables, const Groups& blocks, const Groups& entities) {
    Groups groups{{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"}, {0, "ENDSEC"},
                  {0, "SECTION"}, {2, "TABLES"}};
    append(groups, tables);
    append(groups, {{0, "ENDSEC"}, {0, "SECTION"}, {2, "BLOCKS"}});
    append(groups, blocks);
    append(groups, {{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
    append(groups, entities);
    append(groups, {{0, "ENDSEC"}, {0, "EOF"}});
    return dxfText(groups);
}

Groups table(const std::string& name, const std::vector<Groups>& records) {
    Groups groups{{0, "TABLE"}, {2, name}, {70, std::to_string(records.size())}};
    for (const Groups& record : records) append(groups, record);
    append(groups, {{0, "ENDTAB"}});
    return groups;
}

// The walk of an open in a window only finds the files the drawing names (its first picture
// draws the whole drawing next): what it finds, in what order, and the picture drawn after it
// are those of the whole walk that other opens make.
class OpenWalk : public DrawingObjectTest {
protected:
    void TearDown() override {
        window_.reset();
        whole_.reset();
        DrawingObjectTest::TearDown();
    }
    void openBoth(const std::string& path) {
        window_ = std::make_unique<CDrawingObject>();
        whole_ = std::make_unique<CDrawingObject>();
        window_->SetOpenWalkReported(true);
        ASSERT_EQ(window_->Open(path.c_str(), [](int) {}, false, ""), kOpenDone) << path;
        ASSERT_EQ(whole_->Open(path.c_str(), nullptr, false, ""), kOpenDone) << path;
    }
    static QImage drawn(CDrawingObject& object) {
        QImage image = filledImage(320, 240, 0x123456);
        gdi::ImageDeviceContext dc(image);
        object.DrawToDC(&dc, 320, 240, false, false, false, 0);
        dc.end();
        return image;
    }

    std::unique_ptr<CDrawingObject> window_;
    std::unique_ptr<CDrawingObject> whole_;
};

TEST_F(OpenWalk, FindsWhatTheWholeWalkFindsInItsOrder) {
    TempFolder folder;
    const std::string font = fileText((testDataDir() / "fonts" / "shapes10.shx").string());
    folder.write("beside.shx", font);
    const std::string found = folder.write("found.shx", font);
    // Fonts found (by their whole path), beside the drawing (which a walk without a host does
    // not search) and missing, more of them than the drawing keeps missing names for; a text
    // style whose first text is blank (it looks nothing up), one that only a block's text uses
    // and one that only a linetype's shape uses.
    std::vector<Groups> styles{style("11", "FOUND", found), style("12", "BESIDE", "beside.shx"),
                               style("13", "BLANKFIRST", "blank.shx"), style("14", "INBLOCK", "inblock.shx"),
                               style("15", "INLINETYPE", "linetype.shx")};
    for (int i = 1; i <= 6; ++i) styles.push_back(style(std::to_string(0x20 + i), "M" + std::to_string(i), "m" + std::to_string(i) + ".shx"));
    const Groups shaped{{0, "LTYPE"}, {5, "30"}, {2, "SHAPED"}, {70, "0"}, {3, "-- S --"}, {72, "65"}, {73, "2"},
                        {40, "1.0"},  {49, "0.5"}, {74, "0"},  {49, "-0.5"}, {74, "4"},  {75, "65"}, {340, "15"},
                        {46, "0.1"},  {50, "0.0"}, {44, "0.0"}, {45, "0.0"}};
    const Groups continuous{{0, "LTYPE"}, {5, "31"}, {2, "CONTINUOUS"}, {70, "0"}, {3, "Solid line"}, {72, "65"},
                            {73, "0"},   {40, "0.0"}};

    Groups words;
    append(words, text("FOUND", "AB", 0.0));
    append(words, line(1.0));
    append(words, text("BESIDE", "AB", 10.0));
    append(words, text("FOUND", "BA", 20.0));
    append(words, text("BLANKFIRST", " ", 30.0));
    append(words, insert("PLAIN", 35.0));
    append(words, text("BLANKFIRST", "AB", 40.0));
    for (int i = 1; i <= 6; ++i) {
        append(words, line(50.0 + i));
        append(words, text("M" + std::to_string(i), "AB", 50.0 + 10.0 * i));
        append(words, text("M" + std::to_string(7 - i), "BA", 55.0 + 10.0 * i));
    }
    append(words, insert("WORDS", 120.0));
    Groups blocks = block("PLAIN", [] {
        Groups entities = line(0.0);
        append(entities, {{0, "CIRCLE"}, {8, "0"}, {10, "0.0"}, {20, "0.0"}, {30, "0.0"}, {40, "3.0"}});
        return entities;
    }());
    append(blocks, block("WORDS", text("INBLOCK", "AB", 0.0)));

    struct Case {
        const char* what;
        std::string path;
    };
    const Case cases[] = {
        {"text styles and blocks",
         folder.write("texts.dxf", drawingText(table("STYLE", styles), blocks, words))},
        {"a linetype that draws a shape, on lines and through a block reference's BYBLOCK",
         folder.write("linetype.dxf", drawingText([&] {
                          Groups tables = table("LTYPE", {continuous, shaped});
                          append(tables, table("STYLE", styles));
                          return tables;
                      }(),
                                                  block("BYBLOCK", line(0.0, "BYBLOCK")), [] {
                                                      Groups entities = line(0.0);
                                                      append(entities, insert("BYBLOCK", 0.0, "SHAPED"));
                                                      append(entities, line(10.0, "SHAPED"));
                                                      return entities;
                                                  }()))},
        {"an external reference", displayFixture("xref_host.dxf")},
        {"a reference inside a reference", displayFixture("xref_attach_host.dxf")},
        {"a reference that is missing", displayFixture("xref_missing_host.dxf")},
        {"a paper layout current", renderFixture("two_layouts_2000.dxf")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openBoth(c.path);
        const WalkTraces traces = WalkTracesOf(whole_->GetDrawing());
        EXPECT_EQ(WalkTracesOf(window_->GetDrawing()), traces);
        EXPECT_EQ(drawn(*window_), drawn(*whole_));
        EXPECT_EQ(WalkTracesOf(window_->GetDrawing()), WalkTracesOf(whole_->GetDrawing())) << "after the pictures";
        if (c.path.ends_with("texts.dxf")) {
            EXPECT_EQ(traces.fonts.size(), 1u) << traces;
            EXPECT_EQ(traces.missingFonts.size(), 5u) << traces;
        }
        if (c.path.ends_with("linetype.dxf")) {
            EXPECT_NE(std::find(traces.missingFonts.begin(), traces.missingFonts.end(), "linetype.shx"),
                      traces.missingFonts.end())
                << traces;
        }
    }
}

// A pass draws nothing of what lies beyond its view, but collects the extents of all it would
// draw: a view that shows a small part of the drawing collects the extents of one that shows
// it whole, its lines, circles, arcs and polylines outside the view first widening them.
TEST_F(OpenWalk, AViewOfAPartCollectsTheExtentsOfTheWhole) {
    auto segment = [](double x1, double y1, double x2, double y2) {
        return Groups{{0, "LINE"},           {8, "0"},
                      {10, std::to_string(x1)}, {20, std::to_string(y1)}, {30, "0.0"},
                      {11, std::to_string(x2)}, {21, std::to_string(y2)}, {31, "0.0"}};
    };
    Groups entities = segment(-1.0, -1.0, 1.0, 1.0);
    append(entities, segment(-900.0, 10.0, -800.0, 20.0));  // beyond the left edge, widening the extents
    append(entities, {{0, "LWPOLYLINE"}, {8, "0"}, {90, "3"}, {70, "0"}, {10, "700.0"}, {20, "0.0"},
                      {10, "950.0"}, {20, "30.0"}, {10, "720.0"}, {20, "60.0"}});
    append(entities, segment(-850.0, 10.0, -820.0, 15.0));  // within the extents collected so far
    append(entities, {{0, "CIRCLE"}, {8, "0"}, {10, "0.0"}, {20, "500.0"}, {30, "0.0"}, {40, "40.0"}});
    append(entities, segment(10.0, -600.0, 30.0, -700.0));
    append(entities, {{0, "ARC"}, {8, "0"}, {10, "-500.0"}, {20, "-400.0"}, {30, "0.0"}, {40, "20.0"}, {50, "0.0"},
                      {51, "90.0"}});
    append(entities, segment(5.0, 600.0, 20.0, 900.0));
    TempFolder folder;
    const std::string path = folder.write("spread.dxf", drawingText({}, {}, entities));
    ASSERT_EQ(object().Open(path.c_str(), nullptr, false, ""), kOpenDone);
    object().SetClientSize(320, 240);
    auto collected = [&] {
        QImage image = filledImage(320, 240, 0);
        gdi::ImageDeviceContext dc(image);
        object().DrawToDC(&dc, 320, 240, false, false, false, 0);
        dc.end();
        Point3 low, high;
        EXPECT_EQ(genCollectedExtents(object().GetDrawing(), low, high), 1);
        return std::pair{low, high};
    };
    const auto [wholeLow, wholeHigh] = collected();
    EXPECT_NEAR(wholeLow.x, -900.0, 1.0);
    EXPECT_NEAR(wholeHigh.x, 950.0, 1.0);
    EXPECT_NEAR(wholeLow.y, -700.0, 1.0);
    EXPECT_NEAR(wholeHigh.y, 900.0, 1.0);
    ViewBlock part = object().GetView();
    part.width /= 100.0;
    part.height /= 100.0;
    object().SetView(part);
    const auto [partLow, partHigh] = collected();
    EXPECT_NEAR(partLow.x, wholeLow.x, 1e-6);
    EXPECT_NEAR(partLow.y, wholeLow.y, 1e-6);
    EXPECT_NEAR(partHigh.x, wholeHigh.x, 1e-6);
    EXPECT_NEAR(partHigh.y, wholeHigh.y, 1e-6);
}

} // namespace
} // namespace tracemill::test
