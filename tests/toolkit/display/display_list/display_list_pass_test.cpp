// Passes in display-list mode: what a recording pass keeps in which cell, when a pass replays
// and what the host then receives, stopping, memory running out, geometry off the grid, host
// records, and the mapping between world and device through the grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "display_list_fixture.h"
#include "error_callback_test.h"
#include "toolkit/core/memory_services.h"
#include "toolkit/display/display_list_recorder.h"
#include "toolkit/display/fill_records.h"

namespace tracemill {
namespace {

using Lines = std::vector<std::string>;

class DisplayListPassTest : public test::DisplayListTest {
  protected:
    // The drawing lines of the recorded host calls, sorted, without the pass's opening move.
    Lines primitives() const {
        Lines out;
        for (const std::string& line : recorder.lines()) {
            if (line.starts_with("lineTo") || line.starts_with("polygon") ||
                line.starts_with("polyPolygon") || line.starts_with("color"))
                out.push_back(line);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // Segments drawn, each as "x0,y0 x1,y1", sorted.
    Lines segments() const {
        Lines out;
        std::string pen;
        for (const std::string& line : recorder.lines()) {
            if (line.starts_with("moveTo ")) pen = line.substr(7);
            if (line.starts_with("lineTo ")) {
                out.push_back(pen + " " + line.substr(7));
                pen = line.substr(7);
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // Segments drawn, each as its four device coordinates.
    std::vector<std::array<int, 4>> drawnSegments() const {
        std::vector<std::array<int, 4>> out;
        for (const std::string& s : segments()) {
            std::array<int, 4> v{};
            if (std::sscanf(s.c_str(), "%d %d %d %d", &v[0], &v[1], &v[2], &v[3]) == 4) out.push_back(v);
        }
        return out;
    }
    // Each segment of a direct pass has one of the cache within a device unit at both ends.
    static void expectWithinAUnit(const std::vector<std::array<int, 4>>& direct,
                                  const std::vector<std::array<int, 4>>& cached, const char* pass) {
        ASSERT_EQ(cached.size(), direct.size()) << pass;
        for (const auto& d : direct) {
            int best = 1 << 30;
            for (const auto& c : cached) {
                int far = 0;
                for (size_t i = 0; i < 4; ++i) far = std::max(far, std::abs(c[i] - d[i]));
                best = std::min(best, far);
            }
            EXPECT_LE(best, 1) << pass << ": " << d[0] << " " << d[1] << " " << d[2] << " " << d[3];
        }
    }
    void addLines(int n) {
        for (int i = 0; i < n; ++i)
            add(lineFrom({100.0 + 300.0 * i, 1000, 0}, {100.0 + 300.0 * i, 9000, 0}));
    }
};

TEST_F(DisplayListPassTest, EachPrimitiveIsKeptInTheSmallestCellThatHoldsIt) {
    const struct {
        const char* name;
        std::vector<std::array<Point3, 2>> lines;
        std::vector<std::array<Point3, 4>> solids;
        int cell;
        Lines records;
    } cases[] = {
        {"a line over two leaves",
         {{{{100, 100, 0}, {5000, 100, 0}}}},
         {},
         64,
         {"colour 7 width 0", "move 100 100", "line 5000 100"}},
        {"a line over the middle",
         {{{{0, 0, 0}, {20000, 20000, 0}}}},
         {},
         84,
         {"colour 7 width 0", "move 0 0", "line 20000 20000"}},
        {"two joined lines in one leaf",
         {{{{100, 100, 0}, {200, 100, 0}}}, {{{200, 100, 0}, {200, 300, 0}}}},
         {},
         0,
         {"colour 7 width 0", "move 100 100", "line 200 100", "line 200 300"}},
        {"two lines apart in one leaf",
         {{{{100, 100, 0}, {200, 100, 0}}}, {{{300, 300, 0}, {400, 300, 0}}}},
         {},
         0,
         {"colour 7 width 0", "move 100 100", "line 200 100", "move 300 300", "line 400 300"}},
        {"a filled triangle over four leaves",
         {},
         {{{{4000, 4000, 0}, {4200, 4000, 0}, {4000, 4200, 0}, {4000, 4200, 0}}}},
         64,
         {"colour 7 width 0", "fill", "move 4000 4200", "line 4000 4000", "line 4200 4000", "line 4000 4200",
          "fill"}},
    };
    for (const auto& c : cases) {
        clearModelSpace();
        for (const auto& l : c.lines)
            add(lineFrom(l[0], l[1]));
        for (const auto& s : c.solids)
            add(solid(s[0], s[1], s[2], s[3]));
        show();
        EXPECT_FALSE(drawPass()) << c.name;
        EXPECT_EQ(filledCells(), std::vector<int>{c.cell}) << c.name;
        EXPECT_EQ(cellRecords(c.cell), onTheGrid(c.records)) << c.name;
    }
}

TEST_F(DisplayListPassTest, ASecondPassWithTheSameViewReplaysWithoutFetchingAnEntity) {
    static int fetched = 0;
    dbSetEntityFetchHook([](EntityRecord&, HostWord) { ++fetched; });
    addLines(30);
    add(solid({20000, 20000, 0}, {21000, 20000, 0}, {20000, 21000, 0}, {21000, 21000, 0}));
    add(lineFrom({-5000, 16000, 0}, {40000, 17000, 0})); // clipped at both ends
    show();
    fetched = 0;
    EXPECT_FALSE(drawPass());
    EXPECT_GT(fetched, 0);
    EXPECT_EQ(context().viewCacheValid, 1);
    const Lines recorded = primitives();
    const Lines recordedSegments = segments();
    ASSERT_EQ(recordedSegments.size(), 31u);
    EXPECT_EQ(recorder.lines().front(), "progress 0");
    EXPECT_EQ(recorder.lines()[1], "moveTo 0 0") << "the host's pen starts at the origin";

    ViewBlock view = gridView();
    EXPECT_EQ(prepare(view), 0) << "the cells serve the view";
    fetched = 0;
    EXPECT_TRUE(drawPass());
    EXPECT_EQ(fetched, 0) << "no entity is fetched";
    EXPECT_TRUE(recorder.linesOf("entityBegin").empty()) << "the vectoriser does not run";
    EXPECT_EQ(primitives(), recorded) << "the host receives the primitives of the recorded pass";
    EXPECT_EQ(segments(), recordedSegments);
    EXPECT_EQ(recorder.lines().back(), "progress 100");
    dbSetEntityFetchHook(nullptr);
}

// A pass made while the host has turned the mode off (an export, a print) is never replayed:
// it draws straight onto the device and records nothing; with the mode back on, the next pass
// records again and the one after replays.
TEST_F(DisplayListPassTest, APassWithTheModeTurnedOffRecordsNothing) {
    add(lineFrom({100, 100, 0}, {8100, 100, 0}));
    show();
    dbSetDisplayListMode(0);
    ViewBlock view = gridView();
    EXPECT_EQ(prepare(view), 0);
    EXPECT_FALSE(drawPass());
    EXPECT_EQ(segments(), (Lines{"3 3 203 3"})) << "device units, not the grid's";
    EXPECT_TRUE(filledCells().empty());
    EXPECT_EQ(context().viewCacheValid, 0);

    dbSetDisplayListMode(1);
    EXPECT_EQ(prepare(view), 1) << "the grid is laid again";
    EXPECT_FALSE(drawPass());
    EXPECT_FALSE(filledCells().empty());
    EXPECT_EQ(prepare(view), 0);
    EXPECT_TRUE(drawPass()) << "a replay";
    EXPECT_EQ(segments(), (Lines{"3 3 203 3"}));
}

TEST_F(DisplayListPassTest, APassReplaysWhileTheViewOnlyPansOrZoomsInsideTheGrid) {
    ViewBlock turned = gridView();
    turned.up = {std::sin(0.1), std::cos(0.1), 0.0, 0.0};
    ViewBlock sideways = gridView();
    sideways.direction = {0.0, -1.0, 1.0, 0.0};
    const struct {
        const char* name;
        ViewBlock view;
        HostRect device;
        bool reset;
        bool replays;
    } cases[] = {
        {"the same view", gridView(), kScreen, false, true},
        {"zoomed in twice", zoomed(0.5), kScreen, false, true},
        {"zoomed in and panned inside the grid", zoomed(0.5, 8000, -8000), kScreen, false, true},
        {"panned inside after a zoom, to the grid's far corner", zoomed(0.25, 12000, 12000), kScreen, false,
         true},
        {"panned past the grid's edge", zoomed(0.5, 9000, 0), kScreen, false, false},
        {"panned without a zoom", zoomed(1.0, 100, 0), kScreen, false, false},
        {"zoomed out", zoomed(2.0), kScreen, false, false},
        {"zoomed in until a grid unit is a device unit", zoomed(800.0 / 32000.0), kScreen, false, true},
        {"zoomed in beyond the grid", zoomed(640.0 / 32000.0), kScreen, false, false},
        {"the same view on a device twice as large", gridView(), HostRect{0, 0, 1600, 1600}, false, true},
        {"turned", turned, kScreen, false, false},
        {"looked at from another direction", sideways, kScreen, false, false},
        {"the same view after the cache was reset", gridView(), kScreen, true, false},
    };
    addLines(3);
    for (const auto& c : cases) {
        show();
        ASSERT_FALSE(drawPass()) << c.name;
        if (c.reset) {
            EXPECT_EQ(genResetViewCache(drawing), 1);
        }
        EXPECT_EQ(prepare(c.view, c.device), c.replays ? 0 : 1)
            << c.name << ": the grid is laid anew for a regeneration";
        EXPECT_EQ(drawPass(), c.replays) << c.name;
        EXPECT_EQ(prepare(c.view, c.device), 0) << c.name << ": the pass that followed serves its own view";
        EXPECT_TRUE(drawPass()) << c.name;
    }
}

TEST_F(DisplayListPassTest, TheDeviceMustFitTheGrid) {
    addLines(2);
    show(gridView(), HostRect{0, 0, 40000, 30000});
    EXPECT_FALSE(list().active) << "a device finer than the grid is drawn on directly";
    EXPECT_EQ(dbDisplayListActive(drawing), 0);
    EXPECT_FALSE(drawPass());
    EXPECT_FALSE(drawPass()) << "and every pass regenerates";
    EXPECT_TRUE(filledCells().empty());
    EXPECT_EQ(prepare(gridView(), kScreen), 1) << "a device that fits lays the grid";
    EXPECT_TRUE(list().active);
    EXPECT_EQ(dbDisplayListActive(drawing), 1);
    EXPECT_FALSE(drawPass());
    EXPECT_TRUE(drawPass());
}

int gStopAtPercent = -1;
void stopAtFirstStep(int32_t percent, HostWord) {
    if (percent > 0 && percent < 100 && gStopAtPercent < 0) {
        gStopAtPercent = percent;
        genStopDisplay();
    }
}

TEST_F(DisplayListPassTest, AStoppedRecordingIsRegeneratedAndAStoppedReplayIsKept) {
    addLines(60);
    show();
    dbSetProgressHook(stopAtFirstStep);
    gStopAtPercent = -1;
    drawPass();
    EXPECT_GT(gStopAtPercent, 0) << "the walk reported progress and was stopped";
    EXPECT_EQ(context().viewCacheValid, 0) << "a stopped recording pass leaves the list invalid";
    EXPECT_EQ(prepare(gridView()), 1);
    dbSetProgressHook(nullptr);
    recorder.clear();
    genDrawDrawing(drawing);
    const size_t whole = segments().size();
    EXPECT_EQ(whole, 60u);

    ASSERT_EQ(prepare(gridView()), 0);
    dbSetProgressHook(stopAtFirstStep);
    gStopAtPercent = -1;
    recorder.clear();
    genDrawDrawing(drawing);
    EXPECT_GT(gStopAtPercent, 0) << "the replay reports the bytes it replayed";
    EXPECT_LT(segments().size(), whole) << "the replay stopped";
    EXPECT_EQ(context().viewCacheValid, 1) << "a replay stopped half-way leaves the list valid";
    dbSetProgressHook(nullptr);
    ASSERT_EQ(prepare(gridView()), 0);
    EXPECT_TRUE(drawPass());
    EXPECT_EQ(segments().size(), whole);
}

Drawing* gFreedDuringReplay = nullptr;

TEST_F(DisplayListPassTest, FreeingTheContextDuringAReplayTakesEffectAfterIt) {
    addLines(60);
    show();
    drawPass();
    ASSERT_EQ(prepare(gridView()), 0);
    gFreedDuringReplay = drawing;
    dbSetProgressHook([](int32_t percent, HostWord) {
        if (percent < 100 && gFreedDuringReplay) dbFreeDisplayContext(gFreedDuringReplay);
    });
    EXPECT_EQ(genDrawDrawing(drawing), 1);
    gFreedDuringReplay = nullptr;
    dbSetProgressHook(nullptr);
    EXPECT_EQ(drawing->displayContext, nullptr);
}

TEST_F(DisplayListPassTest, ACellThatCannotBeMadeLeavesItEmptyAndTheListInvalid) {
    show();
    genDlistStartRecording(drawing);
    genDlistClear(drawing);
    genDlistBeginPass(drawing);
    dbFailAllocationAfter(0);
    gOutputHookTable->moveTo(kMargin + 100, kMargin + 100, nullptr);
    gOutputHookTable->lineTo(kMargin + 5000, kMargin + 100, nullptr);
    dbFailAllocationAfter(-1);
    gOutputHookTable->lineTo(kMargin + 5000, kMargin + 200, nullptr);
    genDlistCloseCells(drawing);
    genDlistStopRecording(drawing);
    EXPECT_TRUE(list().cells[64].bytes.empty()) << "the cell of the first line stays empty";
    EXPECT_EQ(cellRecords(1), onTheGrid(Lines{"colour 0 width 0", "move 5000 100", "line 5000 200"}));
    EXPECT_TRUE(list().incomplete);
    EXPECT_EQ(strokes(), (Lines{"moveTo 0 0", "moveTo 3 3", "lineTo 125 3", "lineTo 125 5"}))
        << "the host still receives every line";
    EXPECT_EQ(gOutputHookTable->lineTo, gOutputHookTable->hostLineTo) << "the host's hooks are back";
}

// Multiset inclusion of sorted lines.
bool within(const Lines& part, const Lines& whole) {
    return std::includes(whole.begin(), whole.end(), part.begin(), part.end());
}

TEST_F(DisplayListPassTest, WhateverAllocationFailsAReplayShowsNoLessThanTheRecordingDrew) {
    addLines(5);
    add(solid({20000, 20000, 0}, {21000, 20000, 0}, {20000, 21000, 0}, {21000, 21000, 0}));
    show();
    drawPass();
    const Lines whole = primitives();
    bool regenerated = false, replayed = false;
    for (long failing = 0; failing < 60; ++failing) {
        show();
        dbFailAllocationAfter(failing);
        drawPass();
        dbFailAllocationAfter(-1);
        const Lines drawn = primitives();
        ASSERT_EQ(prepare(gridView()), context().viewCacheValid ? 0 : 1);
        if (!drawPass()) {
            regenerated = true;
            continue;
        }
        replayed = true;
        // What the walk itself lost is lost in both; what only the host missed is replayed.
        EXPECT_TRUE(within(drawn, primitives())) << "allocation " << failing;
        EXPECT_TRUE(within(primitives(), whole)) << "allocation " << failing;
    }
    EXPECT_TRUE(regenerated && replayed);
}

class DisplayListMemoryTest : public test::ErrorCallbackTest {};

TEST_F(DisplayListMemoryTest, AReplayWithoutItsWorkBufferReportsAndDrawsNothing) {
    Drawing* drawing = dbCreateDrawing(nullptr, nullptr, 0, kVersionIndex2000);
    ASSERT_NE(drawing, nullptr);
    EntityRecord line;
    line.header.type = kEntityLine;
    dbInitEntity(drawing, line);
    line.header.handle = dbNewHandle(*drawing);
    line.bodyAs<LineBody>() = {{100, 100, 0}, {5000, 100, 0}};
    ASSERT_EQ(dbAppendEntity(drawing, drawing->modelSpace, std::move(line)), 1);
    HookRecorder recorder;
    recorder.install();
    dbSetDisplayListMode(1);
    ViewBlock view = test::DisplayListTest::gridView(), stored;
    ASSERT_EQ(genBeginDisplay(drawing, stored, test::DisplayListTest::kScreen, nullptr, nullptr), 1);
    genPrepareView(drawing, view, test::DisplayListTest::kScreen, nullptr);
    genDrawDrawing(drawing);
    ASSERT_EQ(genPrepareView(drawing, view, test::DisplayListTest::kScreen, nullptr), 0);
    recorder.clear();
    dbFailAllocationAfter(0);
    genDrawDrawing(drawing);
    dbFailAllocationAfter(-1);
    EXPECT_EQ(callbacks(kErrorReasonNoMemory), 1);
    EXPECT_TRUE(recorder.linesOf("lineTo").empty());
    recorder.clear();
    genDrawDrawing(drawing);
    EXPECT_EQ(recorder.linesOf("lineTo").size(), 1u) << "the list is still there for the next pass";
    recorder.uninstall();
    dbFreeDrawing(drawing);
}

TEST_F(DisplayListPassTest, GeometryFarOffTheGridRecordsAndReplays) {
    add(lineFrom({-1e10, 16000, 0}, {1e10, 16001, 0}));
    add(lineFrom({1e9, 1e9, 0}, {2e9, -2e9, 0}));
    add(lineFrom({16000, -1e15, 0}, {16000, 1e15, 0}));
    add(solid({-1e6, -1e6, 0}, {1e6, -1e6, 0}, {-1e6, 1e6, 0}, {1e6, 1e6, 0}));
    add(lineFrom({100, 100, 0}, {200, 200, 0}));
    show();
    EXPECT_FALSE(drawPass());
    const Lines recorded = primitives();
    EXPECT_EQ(segments().size(), 3u);
    EXPECT_EQ(context().viewCacheValid, 1) << "what the view transform clipped lies on the grid";
    ASSERT_EQ(prepare(gridView()), 0);
    EXPECT_TRUE(drawPass());
    EXPECT_EQ(primitives(), recorded);
    ASSERT_EQ(prepare(zoomed(0.1, -14000, -14000)), 0);
    EXPECT_TRUE(drawPass()) << "a zoom into the corner replays too";
    EXPECT_EQ(prepare(zoomed(1e-6)), 1) << "a view zoomed in beyond the grid regenerates";
    EXPECT_FALSE(drawPass());
    EXPECT_EQ(prepare(zoomed(1e-6)), 0);
    EXPECT_TRUE(drawPass());
}

// The device's first column and row show the half unit of the view beyond its left and top
// edges: a steep line leaving the device there must start where a direct pass starts it, not
// half a column later (six rows of a line this steep).
TEST_F(DisplayListPassTest, LinesLeavingTheDeviceAtAnyEdgeReplayAsADirectPassDrawsThem) {
    // World units: 40 per device unit, y up. Left, top, right and bottom edges, steep and shallow.
    const std::array<Point3, 2> lines[] = {
        {{{-200, 10000, 0}, {400, 16000, 0}}},  {{{-900, 20000, 0}, {8000, 20300, 0}}},
        {{{12000, 32300, 0}, {12300, 25000, 0}}}, {{{9000, 32100, 0}, {15000, 31500, 0}}},
        {{{31800, 9000, 0}, {32300, 15000, 0}}},  {{{20000, 300, 0}, {26000, -150, 0}}},
    };
    for (const auto& line : lines) add(lineFrom(line[0], line[1]));
    dbSetDisplayListMode(0);
    show();
    drawPass();
    const std::vector<std::array<int, 4>> direct = drawnSegments();
    ASSERT_EQ(direct.size(), std::size(lines));
    dbSetDisplayListMode(1);
    show();
    EXPECT_FALSE(drawPass());
    expectWithinAUnit(direct, drawnSegments(), "recording");
    ASSERT_EQ(prepare(gridView()), 0);
    EXPECT_TRUE(drawPass());
    expectWithinAUnit(direct, drawnSegments(), "replay");
}

// A paper-space viewport reaching past the device is cut where a direct pass cuts it, at the
// device's own edges: not half a unit inside on the left and top nor half a unit beyond on the
// right and bottom (three rows of a line this steep).
TEST_F(DisplayListPassTest, AViewportReachingPastTheDeviceIsCutAtTheDevicesEdgesAsADirectPassCutsIt) {
    // A sheet of 200 x 100 on 201 x 101 pixels, one unit a pixel; its viewport shows model space
    // at the sheet's scale and reaches 30 units past each edge.
    drawing->header->tilemode = 0;
    add(viewportOf(1, {100, 50, 0}, 200, 100, 100, {100, 50}), drawing->paperSpace);
    add(viewportOf(2, {100, 50, 0}, 260, 160, 160, {100, 50}), drawing->paperSpace);
    const std::array<Point3, 2> lines[] = {
        {{{-5, 20, 0}, {5, 80, 0}}},    {{{195, 20, 0}, {205, 80, 0}}},
        {{{20, 95, 0}, {80, 105, 0}}},  {{{120, -5, 0}, {180, 5, 0}}},
        {{{30.2, 30.2, 0}, {60.2, 40.2, 0}}},
    };
    for (const auto& line : lines) add(lineFrom(line[0], line[1]));
    ViewBlock sheet = gridView();
    sheet.target = {100, 50, 0, 1};
    sheet.width = 200;
    sheet.height = 100;
    const HostRect device{0, 0, 200, 100};
    dbSetDisplayListMode(0);
    show(sheet, device);
    drawPass();
    const std::vector<std::array<int, 4>> direct = drawnSegments();
    ASSERT_EQ(direct.size(), std::size(lines));
    dbSetDisplayListMode(1);
    show(sheet, device);
    EXPECT_FALSE(drawPass());
    expectWithinAUnit(direct, drawnSegments(), "recording");
    ASSERT_EQ(prepare(sheet, device), 0);
    EXPECT_TRUE(drawPass());
    const std::vector<std::array<int, 4>> replayed = drawnSegments();
    expectWithinAUnit(direct, replayed, "replay");
    // Inside, the viewport's contents stand where a direct pass puts them: the last line's ends,
    // a fifth of a unit past whole units, truncate alike only without a half-unit shift.
    // (The sheet's own half unit and the viewport's window's: a point lands a unit on.)
    const std::array<int, 4> inner{31, 31, 61, 41};
    EXPECT_NE(std::find(direct.begin(), direct.end(), inner), direct.end());
    EXPECT_NE(std::find(replayed.begin(), replayed.end(), inner), replayed.end());
}

// A line along an edge of the view lies on the edge of the device's clip rectangle (the far
// edges reach half a unit past the last column and row). Replayed for the recorded view, it must
// land there exactly as a direct pass puts it: a hair of rounding beyond the clip drops it.
TEST_F(DisplayListPassTest, LinesAlongTheViewsEdgesReplayExactlyAsADirectPassDrawsThem) {
    const struct {
        const char* name;
        HostRect device;
        double unitsPerDeviceUnit;
    } cases[] = {
        {"201 x 101 pixels", {0, 0, 200, 100}, 0.5},
        {"away from the origin", {5, 7, 306, 157}, 3.0},
        {"taller than wide", {0, 0, 99, 333}, 0.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearModelSpace();
        const double w = (c.device.right - c.device.left) * c.unitsPerDeviceUnit;
        const double h = (c.device.bottom - c.device.top) * c.unitsPerDeviceUnit;
        ViewBlock view = gridView();
        view.target = {w / 2.0, h / 2.0, 0.0, 1.0};
        view.width = w;
        view.height = h;
        add(lineFrom({0, 0, 0}, {w, 0, 0}));
        add(lineFrom({w, 0, 0}, {w, h, 0}));
        add(lineFrom({w, h, 0}, {0, h, 0}));
        add(lineFrom({0, h, 0}, {0, 0, 0}));
        dbSetDisplayListMode(0);
        show(view, c.device);
        drawPass();
        const Lines direct = segments();
        ASSERT_EQ(direct.size(), 4u);
        dbSetDisplayListMode(1);
        show(view, c.device);
        EXPECT_FALSE(drawPass());
        EXPECT_EQ(segments(), direct) << "recording";
        ASSERT_EQ(prepare(view, c.device), 0);
        EXPECT_TRUE(drawPass());
        EXPECT_EQ(segments(), direct) << "replay";
    }
}

// A host hook that sends primitives of its own through the table while a pass records.
int gSentFromHook = 0;
void sendOffGridLine(const EntityBeginInfo&, HostWord host) {
    if (gSentFromHook++) return;
    gOutputHookTable->moveTo(-100, test::DisplayListTest::kMargin + 4000, host);
    gOutputHookTable->lineTo(40000, test::DisplayListTest::kMargin + 4000, host);
}

TEST_F(DisplayListPassTest, ALineOffTheGridReachesTheHostButIsNotReplayed) {
    add(lineFrom({100, 100, 0}, {200, 200, 0}));
    show();
    gSentFromHook = 0;
    dbSetEntityBeginHook(sendOffGridLine);
    EXPECT_FALSE(drawPass());
    dbSetEntityBeginHook(nullptr);
    const Lines drawn = segments();
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "800 100 0 100"), drawn.end()) << "clipped to the device";
    EXPECT_EQ(context().viewCacheValid, 0);
    EXPECT_EQ(prepare(gridView()), 1);
    EXPECT_FALSE(drawPass()) << "the next pass regenerates";
}

void replaceLineHook(const EntityBeginInfo&, HostWord) {
    dbSetLineToHook(gOutputHookTable->hostLineTo);
}

TEST_F(DisplayListPassTest, AHookReplacedWhileAPassRecordsLeavesTheListInvalid) {
    add(lineFrom({100, 100, 0}, {200, 200, 0}));
    show();
    dbSetEntityBeginHook(replaceLineHook);
    EXPECT_FALSE(drawPass());
    dbSetEntityBeginHook(nullptr);
    EXPECT_EQ(context().viewCacheValid, 0);
}

// A host whose poly-polygon hook fills through the table's polygon slot, as a host without
// poly-polygons does.
void polyPolygonAsPolygons(const DevicePoint* points, const int32_t* counts, int32_t, HostWord host) {
    gOutputHookTable->polygon({0, counts[0] - 1}, points, host);
}
void sendPolyPolygon(const EntityBeginInfo&, HostWord host) {
    const DevicePoint points[] = {{4000, 4000}, {8000, 4000}, {8000, 8000},
                                  {5000, 5000}, {6000, 5000}, {6000, 6000}};
    const int32_t counts[] = {3, 3};
    gOutputHookTable->polyPolygon(points, counts, 2, host);
}

TEST_F(DisplayListPassTest, WhatAHostHookSendsThroughTheTableGoesToTheHost) {
    add(lineFrom({100, 100, 0}, {200, 200, 0}));
    show();
    dbSetPolyPolygonHook(polyPolygonAsPolygons);
    dbSetEntityBeginHook(sendPolyPolygon);
    EXPECT_FALSE(drawPass());
    dbSetEntityBeginHook(nullptr);
    EXPECT_EQ(recorder.linesOf("polygon"), (Lines{"polygon 200,200 100,100 200,100"}))
        << "on the device, once";
    // The host's hook that sent it runs before the entity's colour is set.
    EXPECT_EQ(cellRecords(64),
              (Lines{"colour 0 width 0", "fill with holes", "move 4000 4000", "line 8000 4000",
                     "line 8000 8000", "line 4000 4000", "move 5000 5000", "line 6000 5000", "line 6000 6000",
                     "line 5000 5000", "fill with holes"}));
    ASSERT_EQ(prepare(gridView()), 0);
    EXPECT_TRUE(drawPass());
    EXPECT_EQ(recorder.linesOf("polygon"), (Lines{"polygon 200,200 100,100 200,100"}));
}

// A glyph's fill (display generation marks it by the table's glyphFill while it sends it) is
// kept as a glyph's in its cell and reaches the host marked so, as the pass draws it and as a
// replay draws it; the fill after it is an ordinary fill again.
std::vector<int> gGlyphFillsSeen;
void noteGlyphFill(const DevicePoint*, const int32_t*, int32_t, HostWord) {
    gGlyphFillsSeen.push_back(gOutputHookTable->glyphFill);
}
void sendGlyphAndFill(const EntityBeginInfo&, HostWord host) {
    const DevicePoint points[] = {{4000, 4000}, {8000, 4000}, {8000, 8000}};
    const int32_t counts[] = {3};
    gOutputHookTable->glyphFill = 1;
    gOutputHookTable->polyPolygon(points, counts, 1, host);
    gOutputHookTable->glyphFill = 0;
    gOutputHookTable->polyPolygon(points, counts, 1, host);
}

TEST_F(DisplayListPassTest, AGlyphsFillIsReplayedAsAGlyphs) {
    add(lineFrom({100, 100, 0}, {200, 200, 0}));
    show();
    gGlyphFillsSeen.clear();
    dbSetPolyPolygonHook(noteGlyphFill);
    dbSetEntityBeginHook(sendGlyphAndFill);
    EXPECT_FALSE(drawPass());
    dbSetEntityBeginHook(nullptr);
    EXPECT_EQ(gGlyphFillsSeen, (std::vector<int>{1, 0}));
    EXPECT_EQ(
        cellRecords(64),
        (Lines{"colour 0 width 0", "glyph fill with holes", "move 4000 4000", "line 8000 4000",
               "line 8000 8000", "line 4000 4000", "glyph fill with holes", "fill with holes",
               "move 4000 4000", "line 8000 4000", "line 8000 8000", "line 4000 4000", "fill with holes"}));
    gGlyphFillsSeen.clear();
    ASSERT_EQ(prepare(gridView()), 0);
    EXPECT_TRUE(drawPass());
    EXPECT_EQ(gGlyphFillsSeen, (std::vector<int>{1, 0}));
    EXPECT_EQ(gOutputHookTable->glyphFill, 0);
}

// Host records sent from inside the pass, and what the host receives of them.
std::vector<std::string> gHostRecords;
std::string pointText(const DevicePoint& p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

void capturePicture(const PictureRecord& picture, HostWord) {
    std::string text = "picture";
    for (int32_t v : picture.rect)
        text += " " + std::to_string(v);
    text += " |";
    for (int32_t i = 0; i < picture.pointCount; ++i)
        text += " " + pointText(picture.points[i]);
    text += " | " + std::to_string(dbStreamSizeOf(picture.picture)) + " bytes, first " +
            std::to_string(picture.picture->bytes.front());
    gHostRecords.push_back(text);
}
int gImageWord = 0;
void captureFrame(const ClippedRasterRecord& frame, HostWord) {
    std::string text = frame.image == &gImageWord ? "frame" : "frame without its image word";
    for (const DevicePoint& p : frame.corners)
        text += " " + pointText(p);
    text += " |";
    for (int32_t i = 0; i < frame.polygonCount; ++i)
        text += " " + pointText(frame.polygon[i]);
    text += " |";
    for (const Point2& p : frame.boundary)
        text += " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
    text += " |";
    for (int32_t i = 0; i < frame.boundaryCount; ++i)
        text += " " + pointText(frame.boundaryPoints[i]);
    gHostRecords.push_back(text);
}
// The row pieces of the raster blocks the host receives, read as a host reads them: the pixels
// of a piece (two-colour pixels here) may run on into the next block.
uint64_t gRasterPixelBytesLeft = 0;
void captureRaster(const uint8_t* block, uint32_t size, HostWord) {
    auto le32 = [&](size_t offset) {
        return uint32_t(block[offset]) | uint32_t(block[offset + 1]) << 8 | uint32_t(block[offset + 2]) << 16 |
               uint32_t(block[offset + 3]) << 24;
    };
    auto at = [&](size_t offset) {
        uint64_t bits = 0;
        for (int k = 0; k < 8; ++k)
            bits |= uint64_t(block[offset + size_t(k)]) << (8 * k);
        double v;
        std::memcpy(&v, &bits, 8);
        return std::to_string(v).substr(0, std::to_string(v).find('.') + 3);
    };
    std::string text = "raster " + std::to_string(size) + " bytes";
    size_t i = size_t(std::min<uint64_t>(gRasterPixelBytesLeft, size));
    gRasterPixelBytesLeft -= i;
    while (size - i >= 4) {
        const uint32_t tag = le32(i);
        if (tag == 0x01000000) {
            i += 16;
        } else if (tag == 0x02000000 && size - i >= 120) {
            text += ", start " + at(i + 4) + "," + at(i + 12) + " end " + at(i + 52) + "," + at(i + 60) + " step " +
                    at(i + 104) + "," + at(i + 112);
            const uint64_t pixelBytes = (uint64_t(le32(i + 100)) + 7) / 8;
            i += 120;
            const size_t here = size_t(std::min<uint64_t>(pixelBytes, size - i));
            i += here;
            gRasterPixelBytesLeft = pixelBytes - here;
        } else {
            i += 4;
        }
    }
    gHostRecords.push_back(text);
}

PagedStream* gPictureStream = nullptr;
constexpr int32_t kM = test::DisplayListTest::kMargin;
constexpr DevicePoint kPictureBoundary[] = {{kM + 4000, kM + 8000}, {kM + 12000, kM + 8000}, {kM + 12000, kM + 16000}};

// Sends gPictureStream as a picture within kPictureBoundary.
void sendPicture(HostWord host) {
    PictureRecord picture;
    picture.rect = {kM + 4000, kM + 8000, kM + 12000, kM + 16000};
    picture.pointCount = 3;
    picture.points = kPictureBoundary;
    picture.picture = gPictureStream;
    gOutputHookTable->picture(picture, host);
}

void sendHostRecords(const EntityBeginInfo&, HostWord host) {
    constexpr int32_t m = kM;
    const DevicePoint* const boundary = kPictureBoundary;
    sendPicture(host);

    ClippedRasterRecord frame;
    frame.corners = {DevicePoint{m + 4000, m + 8000}, {m - 8000, m + 8000}, {m + 12000, m + 40000}, {m + 4000, m + 16000}};
    frame.polygonCount = 3;
    frame.polygon = boundary;
    frame.boundary = {{0, 0}, {64, 0}, {64, 48}};
    frame.boundaryCount = 2;
    frame.boundaryPoints = boundary + 1;
    frame.image = &gImageWord;
    gOutputHookTable->fillRecord(frame, host);

    // An image header (two-colour pixels), a row start and a row piece of 9 pixels from grid
    // x 4000.5 to 8000.5 at y 16000.5 (beside the margin), 40 grid units a pixel, whose second
    // pixel byte opens the next block; there a row start and a second piece of the same row 8000
    // units higher.
    std::vector<uint8_t> bytes(16 + 4 + 120 + 2 + 4 + 120 + 2, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k)
            bytes[at + size_t(k)] = uint8_t(v >> (8 * k));
    };
    auto put64 = [&](size_t at, double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        for (int k = 0; k < 8; ++k)
            bytes[at + size_t(k)] = uint8_t(bits >> (8 * k));
    };
    put32(0, 0x01000000);
    put32(12, 2);
    for (size_t row : {16u, 16u + 4 + 120 + 2}) {
        const double y = m + (row == 16 ? 16000.5 : 8000.5);
        put32(row, 0x03000000);
        put32(row + 4, 0x02000000);
        put64(row + 8, m + 4000.5);
        put64(row + 16, y);
        put64(row + 56, m + 8000.5);
        put64(row + 64, y);
        put32(row + 104, 9);
        put64(row + 108, 40.0);
        put64(row + 116, 0.0);
        bytes[row + 124] = 0x03; // 0x03 0x03 0x00 0x00 is no tag, should it be read as one
        bytes[row + 125] = 0x03;
    }
    const uint32_t firstBlock = 16 + 4 + 120 + 1;
    gRasterPixelBytesLeft = 0;
    gOutputHookTable->rasterData(bytes.data(), firstBlock, host);
    gOutputHookTable->rasterData(bytes.data() + firstBlock, uint32_t(bytes.size()) - firstBlock, host);
}

TEST_F(DisplayListPassTest, HostRecordsReachTheHostOnTheDeviceWhenRecordedAndReplayed) {
    gPictureStream = dbStreamCreate(4096);
    gPictureStream->bytes = {7, 1, 2, 3, 4};
    add(lineFrom({100, 100, 0}, {200, 200, 0}));
    show();
    dbSetPictureHook(capturePicture);
    dbSetFillRecordHook(captureFrame);
    dbSetHook17(captureRaster);
    dbSetEntityBeginHook(sendHostRecords);
    gHostRecords.clear();
    EXPECT_FALSE(drawPass());
    dbSetEntityBeginHook(nullptr);
    const Lines onDevice = {
        "picture 100 200 300 400 | 100,200 300,200 300,400 | 5 bytes, first 7",
        "frame 100,200 -199,200 300,1000 100,400 | 100,200 300,200 300,400 | 0,0 64,0 64,48 | 300,200 "
        "300,400",
        "raster 141 bytes, start 100.50,400.50 end 200.50,400.50 step 1.00,0.00",
        "raster 127 bytes, start 100.50,200.50 end 200.50,200.50 step 1.00,0.00",
    };
    EXPECT_EQ(gHostRecords, onDevice);
    EXPECT_EQ(cellRecords(84),
              (Lines{"colour 0 width 0", "host 1 (53 bytes)", "host 2 (140 bytes)", "host 0 (141 bytes)",
                     "host 0 (127 bytes)"}));

    ASSERT_EQ(prepare(gridView()), 0);
    gHostRecords.clear();
    EXPECT_TRUE(drawPass());
    EXPECT_EQ(gHostRecords, onDevice) << "a replay hands the host what the recording did";

    ASSERT_EQ(prepare(zoomed(0.5)), 0); // the window (8000, 8000)-(24000, 24000)
    gHostRecords.clear();
    EXPECT_TRUE(drawPass());
    EXPECT_EQ(gHostRecords,
              (Lines{
                  "picture -199 0 200 400 | -199,0 200,0 200,400 | 5 bytes, first 7",
                  "frame -199,0 -799,0 200,1600 -199,400 | -199,0 200,0 200,400 | 0,0 64,0 64,48 | "
                  "200,0 200,400",
                  "raster 141 bytes, start -199.50,400.50 end 0.50,400.50 step 2.00,0.00",
                  "raster 127 bytes, start -199.50,0.50 end 0.50,0.50 step 2.00,0.00",
              }));
    dbStreamDestroy(gPictureStream);
    gPictureStream = nullptr;
}

// A host record sent as the second entity of a pass begins (the first has given the host a
// colour): a picture whose bytes outgrow a cell's largest piece of memory, so that its record
// stands in a piece of its own.
int gEntitiesBegun = 0;
void sendBigPicture(const EntityBeginInfo&, HostWord host) {
    if (++gEntitiesBegun == 2) sendPicture(host);
}

// A replay of the view a pass recorded hands the host exactly what the pass drew, whatever the
// kind of entity (lines, arcs, circles, wide polylines, solids, text, a picture), in cells that
// hold from a few bytes to many pieces of memory (thousands of lines in one leaf, a picture
// record larger than a piece), and again after a pan and a zoom back.
TEST_F(DisplayListPassTest, AReplayOfTheRecordedViewDrawsWhatTheRecordingPassDrew) {
    std::mt19937 random(20261215);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    auto colour = [&] { return int16_t(std::uniform_int_distribution<int>(1, 9)(random)); };
    // A true colour beside the index now and then: the list keeps it with the index.
    const int32_t trueColours[] = {kNoTrueColour, kNoTrueColour, 0xFF8C00, 0x222222, 0x00A03C};
    auto trueColour = [&] { return trueColours[std::uniform_int_distribution<size_t>(0, 4)(random)]; };
    Handle style;
    if (drawing->styles.first) style = StyleList::asNode(drawing->styles.first)->record.handle;
    for (int i = 0; i < 24000; ++i) { // one leaf
        const Point3 a{uniform(0, 4000), uniform(0, 4000), 0};
        EntityRecord line = lineFrom(a, {a.x + uniform(-60, 60), a.y + uniform(-60, 60), 0});
        line.header.colour = colour();
        line.header.setTrueColour(trueColour());
        add(std::move(line));
    }
    for (int i = 0; i < 300; ++i) {
        EntityRecord e = entity(i % 2 ? kEntityArc : kEntityCircle);
        const Point3 centre{uniform(0, 32000), uniform(0, 32000), 0};
        const double radius = uniform(10, 3000);
        if (i % 2)
            e.bodyAs<ArcBody>() = {centre, radius, uniform(0, 6.28), uniform(0, 6.28)};
        else
            e.bodyAs<CircleBody>() = {centre, radius};
        e.header.colour = colour();
        add(std::move(e));
    }
    for (int i = 0; i < 100; ++i) {
        const Point3 a{uniform(0, 31000), uniform(0, 31000), 0};
        const double size = uniform(20, 3000);
        EntityRecord fill = solid(a, {a.x + size, a.y + uniform(0, size), 0}, {a.x + uniform(0, size), a.y + size, 0},
                                  {a.x + size, a.y + size, 0});
        fill.header.colour = colour();
        fill.header.setTrueColour(trueColour());
        add(std::move(fill));
        EntityRecord wide = lwpolyline({{uniform(0, 32000), uniform(0, 32000)}, {uniform(0, 32000), uniform(0, 32000)},
                                        {uniform(0, 32000), uniform(0, 32000)}},
                                       kLwpolylineConstantWidth);
        wide.bodyAs<LwpolylineBody>().constantWidth = uniform(20, 400);
        wide.header.colour = colour();
        add(std::move(wide));
        const Point3 at{uniform(0, 30000), uniform(0, 30000), 0};
        // Three device units (120 grid units) and more: their characters are recorded, and the
        // zoomed view replays.
        const double height = uniform(125, 800);
        const double rotation = uniform(0, 6.28);
        add(text("Cell " + std::to_string(i), at, height, rotation, style, colour()));
    }
    gPictureStream = dbStreamCreate(4096);
    gPictureStream->bytes.assign(3 * DlistCellBytes::kLargestChunk / 2, 5);
    gPictureStream->bytes.front() = 1;
    gEntitiesBegun = 0;
    dbSetEntityBeginHook(sendBigPicture);
    show();
    EXPECT_FALSE(drawPass());
    dbSetEntityBeginHook(nullptr);
    ASSERT_EQ(context().viewCacheValid, 1);
    const Lines drawn = drawnPrimitives(recorder.lines());
    EXPECT_GT(list().cells[0].bytes.size(), 2 * DlistCellBytes::kLargestChunk) << "the leaf of the lines";
    EXPECT_GT(list().cells[0].bytes.chunkCount(), 5u);
    EXPECT_GT(drawn.size(), 24000u);
    for (const ViewBlock& view : {gridView(), zoomed(0.5, 3000, -2000), gridView()}) {
        ASSERT_EQ(prepare(view), 0);
        EXPECT_TRUE(drawPass());
    }
    EXPECT_EQ(drawnPrimitives(recorder.lines()), drawn);
    dbStreamDestroy(gPictureStream);
    gPictureStream = nullptr;
}

TEST_F(DisplayListPassTest, WorldAndDeviceMapAsWithoutTheCache) {
    const ViewBlock views[] = {gridView(), zoomed(0.5, 3000, -2000), zoomed(0.03, 10000, 10000)};
    const Point3 points[] = {{0, 0, 0}, {16000, 16000, 0}, {123.25, 31000.5, 0}, {-5000, 40000, 7}};
    add(lineFrom({8000, 9000, 0}, {25000, 21000, 0}));
    add(lineFrom({15000, 15000, 0}, {15500, 15600, 0}));
    for (const ViewBlock& v : views) {
        dbSetDisplayListMode(0);
        show(v);
        drawPass();
        int32_t directMin[2], directMax[2];
        ASSERT_EQ(dbGetDisplayExtents(drawing, directMin, directMax), 1);
        std::vector<Point2> direct;
        for (const Point3& p : points) {
            Point2 d;
            ASSERT_EQ(dbWorldToDevice(drawing, p, d), 1);
            direct.push_back(d);
        }
        dbSetDisplayListMode(1);
        show();
        drawPass();
        ASSERT_EQ(prepare(v), 0) << "the view is a window of the grid";
        int32_t min[2], max[2];
        ASSERT_EQ(dbGetDisplayExtents(drawing, min, max), 1);
        for (int axis = 0; axis < 2; ++axis) {
            EXPECT_NEAR(min[axis], directMin[axis], 1)
                << "the extents the recording collected, on the device";
            EXPECT_NEAR(max[axis], directMax[axis], 1);
        }
        for (size_t i = 0; i < std::size(points); ++i) {
            Point2 d;
            ASSERT_EQ(dbWorldToDevice(drawing, points[i], d), 1);
            EXPECT_NEAR(d.x, direct[i].x, 1e-6) << i;
            EXPECT_NEAR(d.y, direct[i].y, 1e-6) << i;
            Point3 world;
            ASSERT_EQ(dbDeviceToWorld(drawing, d, world), 1);
            EXPECT_NEAR(world.x, points[i].x, 1e-6 * v.width) << i;
            EXPECT_NEAR(world.y, points[i].y, 1e-6 * v.width) << i;
        }
    }
    double sx = 0, sy = 0;
    ASSERT_EQ(genDlistGridScale(drawing, sx, sy), 1);
    EXPECT_DOUBLE_EQ(sx, 1.0);
    EXPECT_DOUBLE_EQ(sy, 1.0);
}

} // namespace
} // namespace tracemill
