/*
 * Checks the global output hook table through its public setters and getters: the defaults it is
 * created with, the cell-code table, clamped settings, polygon wrappers that forget the pen
 * position, triangle strips split into polygons when no strip hook is set, recording hooks that
 * keep and restore the host's hooks, setters that do nothing without a table, and the toolkit's
 * start and stop owning the table. Host hooks turn each call into a line of text in gCalls, and
 * recorders add a marker line before forwarding to the host hook kept in the table. The fixture
 * creates a fresh table and clears gCalls before each test, then destroys the table afterwards, so
 * no hook set in one test reaches another.
 */
#include "toolkit/core/output_hook_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/core/file_finder.h"
#include "toolkit/core/memory_services.h"
#include "toolkit/core/system_context.h"
#include "toolkit/toolkit_startup.h"
#include "toolkit_fixture.h"

namespace tracemill {
namespace {

// A host hook set that records every call as a line of text.
std::vector<std::string> gCalls;
int gHostWord = 0;

// An empty suffix when the hook got the test's host word keeps expected lines plain; any other
// pointer adds a mark, so a forwarding path that drops or swaps the host word fails the
// comparison.
std::string hostName(HostWord host) { return host == &gHostWord ? "" : " (wrong host word)"; }

void hostMoveTo(int32_t x, int32_t y, HostWord host) {
    gCalls.push_back("move " + std::to_string(x) + "," + std::to_string(y) + hostName(host));
}
void hostLineTo(int32_t x, int32_t y, HostWord host) {
    gCalls.push_back("line " + std::to_string(x) + "," + std::to_string(y) + hostName(host));
}
// Only the first and last indices of the range are recorded, so tests check which slice of the
// points was sent and ignore the coordinates.
void hostPolygon(PointRange range, const DevicePoint*, HostWord host) {
    gCalls.push_back("polygon " + std::to_string(range.first) + "-" + std::to_string(range.last) + hostName(host));
}
// Reads counts[0], so it needs at least one polygon; counts {4, 3} with a count of 2 give
// "polypolygon 2x4".
void hostPolyPolygon(const DevicePoint*, const int32_t* counts, int32_t polygonCount, HostWord host) {
    gCalls.push_back("polypolygon " + std::to_string(polygonCount) + "x" + std::to_string(counts[0]) + hostName(host));
}
void hostStrip(const DevicePoint*, int32_t count, HostWord host) {
    gCalls.push_back("strip " + std::to_string(count) + hostName(host));
}
// Returns the index it was given, so a recorder that forwards the host's result can be checked
// against it.
int16_t hostColor(DrawColour colour, HostWord host) {
    gCalls.push_back("colour " + std::to_string(colour.index) + hostName(host));
    return colour.index;
}
void hostLineWidth(int32_t width, HostWord host) {
    gCalls.push_back("width " + std::to_string(width) + hostName(host));
}
void hostRasterData(const uint8_t*, uint32_t byteCount, HostWord host) {
    gCalls.push_back("raster " + std::to_string(byteCount) + hostName(host));
}

// Recorders of the display-list cache: they note the call and forward to the host's copy.
void recordMoveTo(int32_t x, int32_t y, HostWord host) {
    gCalls.push_back("recorded move");
    // Forwards through the table's host slot, which relies on installing recorders leaving the
    // host's hook there.
    gOutputHookTable->hostMoveTo(x, y, host);
}
void recordLineTo(int32_t x, int32_t y, HostWord host) {
    gCalls.push_back("recorded line");
    gOutputHookTable->hostLineTo(x, y, host);
}
void recordPolygon(PointRange range, const DevicePoint* points, HostWord host) {
    gCalls.push_back("recorded polygon");
    gOutputHookTable->hostPolygon(range, points, host);
}
int16_t recordColor(DrawColour colour, HostWord host) {
    gCalls.push_back("recorded colour");
    return gOutputHookTable->hostColor(colour, host);
}

class OutputHookTableTest : public test::ToolkitTest {
protected:
    void SetUp() override {
        test::ToolkitTest::SetUp();
        gCalls.clear();
        // Creation must return 1; every test then starts from the defaults checked below.
        ASSERT_EQ(dbCreateOutputHookTable(), 1);
    }
    void TearDown() override {
        dbDestroyOutputHookTable();
        test::ToolkitTest::TearDown();
    }
    HostWord host = &gHostWord;
    // Polygons and strips refer to these points by index ranges, for example {3, 7} for the last
    // five.
    const DevicePoint points[8] = {{0, 0}, {10, 0}, {20, 5}, {30, 7}, {40, 9}, {50, 11}, {60, 13}, {70, 15}};
};

TEST_F(OutputHookTableTest, StartsWithTheDefaults) {
    const OutputHookTable& t = *gOutputHookTable;
    EXPECT_EQ(t.polygon, &dbPolygonWrapper);
    EXPECT_EQ(t.polyPolygon, &dbPolyPolygonWrapper);
    EXPECT_EQ(t.color, &dbDefaultColorHook);
    EXPECT_EQ(t.hostColor, &dbDefaultColorHook);
    EXPECT_EQ(t.color(dbIndexColour(77), host), 77);
    // The default colour hook returns the colour's index and ignores the true-colour part.
    EXPECT_EQ(t.color({5, 0xFF8C00}, host), 5) << "the index beside a true colour";
    EXPECT_EQ(t.imageFileFinder, &dbDefaultFileFinder);
    EXPECT_EQ(t.xrefLoad, &dbDefaultFileFinder);
    EXPECT_EQ(t.moveTo, nullptr);
    EXPECT_EQ(t.triangleStrip, nullptr);
    EXPECT_EQ(t.displayListMode, 1);
    EXPECT_EQ(t.defaultLineweight, 25);
    EXPECT_EQ(t.lineweightScale, -1.0);
    EXPECT_EQ(t.curveResolution, 10);
    EXPECT_EQ(t.curveResolutionAlt, 10);
    EXPECT_EQ(t.mallocMessage, "Malloc error\n");
    EXPECT_EQ(t.refreshInterval, 100);
    EXPECT_EQ(t.vectoriserScale, 2.0);
    // Indices 0 to 16 map to themselves and every higher one maps to 15, so 200 maps to 15.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(t.colorIndexMap[size_t(i)], i <= 16 ? i : 15) << "colour " << i;
}

TEST_F(OutputHookTableTest, CellCodesNameTheSmallestCommonCell) {
    struct Case {
        const char* name;
        int a, b, cell;
    } cases[] = {
        {"same leaf", 5, 5, 5},
        {"line from (100, 100) to (5000, 100): leaves 0 and 1", 0, 1, 64},
        {"diagonal neighbours in one 8,192 cell", 0, 9, 64},
        {"last 8,192 cell", 63, 54, 79},
        {"neighbouring 8,192 cells of one 16,384 cell", 0, 2, 80},
        {"line from (0, 0) to (20000, 20000): leaves 0 and 36", 0, 36, 84},
        {"order does not matter", 36, 0, 84},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is 64 by 64, indexed by a * 64 + b: leaves 0 and 36 read entry 36 and leaves
        // 36 and 0 read entry 2304, and both entries hold 84.
        EXPECT_EQ(gOutputHookTable->cellCodes[size_t(c.a * 64 + c.b)], c.cell);
    }
}

TEST_F(OutputHookTableTest, CurveResolutionsAreClamped) {
    struct Case {
        void (*set)(int32_t);
        int32_t (*get)();
        int32_t value, stored;
    } cases[] = {
        {dbSetCurveResolution, dbGetCurveResolution, -5, 0},
        {dbSetCurveResolution, dbGetCurveResolution, 100, 50},
        {dbSetCurveResolution, dbGetCurveResolution, 40, 40},
        {dbSetCurveResolution, dbGetCurveResolution, 0, 0},
        {dbSetCurveResolutionAlt, dbGetCurveResolutionAlt, 0, 1},
        {dbSetCurveResolutionAlt, dbGetCurveResolutionAlt, 51, 50},
        {dbSetCurveResolutionAlt, dbGetCurveResolutionAlt, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The main resolution is clamped to 0..50 and the alternate one to 1..50, so 100 is stored
        // as 50 and an alternate 0 is stored as 1.
        c.set(c.value);
        EXPECT_EQ(c.get(), c.stored);
    }
    // A mode of 5 leaves the mode at 1, while 0 is taken; the user value keeps a negative number
    // and leaves the display value at 0.
    dbSetDisplayListMode(5);
    EXPECT_EQ(gOutputHookTable->displayListMode, 1);
    dbSetDisplayListMode(0);
    EXPECT_EQ(gOutputHookTable->displayListMode, 0);
    dbSetUserValue(-9);
    EXPECT_EQ(dbGetUserValue(), -9);
    EXPECT_EQ(dbGetDisplayValue(), 0);
}

// A fill does not move the device's pen: after it the pen is unknown, so the next line is sent
// with a move first (else it would run from wherever the device's pen last was).
TEST_F(OutputHookTableTest, PolygonWrappersCallTheHostAndLeaveThePenUnknown) {
    const DevicePoint unset{kPenPositionUnset, kPenPositionUnset};
    // The pen is set to a known place first, so resetting it to kPenPositionUnset is visible.
    gOutputHookTable->penPosition = {1, 2};
    // The host's hook goes into hostPolygon while the polygon slot keeps the wrapper, which calls
    // the host and then forgets the pen.
    dbSetPolygonHook(hostPolygon);
    EXPECT_EQ(gOutputHookTable->polygon, &dbPolygonWrapper);
    EXPECT_EQ(gOutputHookTable->hostPolygon, &hostPolygon);
    gOutputHookTable->polygon({3, 7}, points, host);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"polygon 3-7"}));
    EXPECT_EQ(gOutputHookTable->penPosition, unset);

    dbSetPolyPolygonHook(hostPolyPolygon);
    const int32_t counts[2] = {4, 3};
    gOutputHookTable->polyPolygon(points + 1, counts, 2, host);
    EXPECT_EQ(gCalls.back(), "polypolygon 2x4");
    EXPECT_EQ(gOutputHookTable->penPosition, unset);

    // Without a host hook the pen is forgotten all the same.
    dbSetPolygonHook(nullptr);
    gOutputHookTable->penPosition = {1, 2};
    gOutputHookTable->polygon({5, 6}, points, host);
    // Still the two earlier lines: no host hook ran, yet the pen was reset.
    EXPECT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gOutputHookTable->penPosition, unset);
}

TEST_F(OutputHookTableTest, StripsWithoutAStripHookArriveAsTriangles) {
    dbSetPolygonHook(hostPolygon);
    // Without a strip hook, n points give n - 2 triangles, the ranges i to i + 2: 5 points give
    // 0-2, 1-3 and 2-4, and 2 points give none.
    dbSendTriangleStrip(points, 5, host);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"polygon 0-2", "polygon 1-3", "polygon 2-4"}));
    EXPECT_EQ(gOutputHookTable->penPosition, (DevicePoint{kPenPositionUnset, kPenPositionUnset}));

    gCalls.clear();
    dbSendTriangleStrip(points, 2, host);
    EXPECT_TRUE(gCalls.empty()) << "no triangle in two points";

    dbSetTriangleStripHook(hostStrip);
    gOutputHookTable->penPosition = {1, 2};
    // With a strip hook the whole strip goes to it in one call, and the pen is still forgotten.
    dbSendTriangleStrip(points, 5, host);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"strip 5"}));
    EXPECT_EQ(gOutputHookTable->penPosition, (DevicePoint{kPenPositionUnset, kPenPositionUnset}));
}

TEST_F(OutputHookTableTest, HostHooksAreKeptWhileRecordingAndComeBack) {
    dbSetMoveToHook(hostMoveTo);
    dbSetLineToHook(hostLineTo);
    dbSetPolygonHook(hostPolygon);
    dbSetColorHook(hostColor);
    dbSetLineWidthHook(hostLineWidth);
    dbSetHook17(hostRasterData);

    RecordingHookSet recorders;
    recorders.moveTo = recordMoveTo;
    recorders.lineTo = recordLineTo;
    recorders.polygon = recordPolygon;
    recorders.color = recordColor;
    // The public slots take the recorders, the host's hooks stay in the host slots, and a slot the
    // recorder set leaves empty, such as raster data, becomes null.
    dbInstallRecordingHooks(recorders);
    OutputHookTable& t = *gOutputHookTable;
    EXPECT_EQ(t.hostMoveTo, &hostMoveTo);
    EXPECT_EQ(t.hostPolygon, &hostPolygon);
    EXPECT_EQ(t.hostColor, &hostColor);
    EXPECT_EQ(t.hostRasterData, &hostRasterData);
    EXPECT_EQ(t.rasterData, nullptr) << "a recorder slot left empty is empty while recording";

    t.color(dbIndexColour(3), host);
    t.moveTo(1, 2, host);
    t.lineTo(3, 4, host);
    t.polygon({0, 2}, points, host);
    // Each call reaches its recorder first and then the host's hook through the table.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"recorded colour", "colour 3", "recorded move", "move 1,2",
                                                "recorded line", "line 3,4", "recorded polygon", "polygon 0-2"}));

    // Host hooks go back to the public slots, except polygon and polyPolygon, which return to the
    // wrappers with the host's hooks behind them.
    dbRestoreHostHooks();
    EXPECT_EQ(t.moveTo, &hostMoveTo);
    EXPECT_EQ(t.lineTo, &hostLineTo);
    EXPECT_EQ(t.polygon, &dbPolygonWrapper);
    EXPECT_EQ(t.polyPolygon, &dbPolyPolygonWrapper);
    EXPECT_EQ(t.color, &hostColor);
    EXPECT_EQ(t.lineWidth, &hostLineWidth);
    EXPECT_EQ(t.rasterData, &hostRasterData);
}

TEST_F(OutputHookTableTest, SettersWithoutATableDoNothing) {
    // With no table, setters and senders return without effect and getters give 0 or null; gCalls
    // stays empty because no host hook ran.
    dbDestroyOutputHookTable();
    dbSetMoveToHook(hostMoveTo);
    dbSetPolygonHook(hostPolygon);
    dbSetCurveResolution(20);
    EXPECT_EQ(dbGetCurveResolution(), 0);
    EXPECT_EQ(dbGetColorIndexMap(), nullptr);
    dbSendTriangleStrip(points, 5, host);
    dbPolygonWrapper({0, 2}, points, host);
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(OutputHookTableTest, ToolkitStartAndStopOwnTheTable) {
    // Stopping the toolkit destroys the table and starting it again creates a new one with the
    // default wrappers.
    dbTermToolkit();
    EXPECT_EQ(gOutputHookTable, nullptr);
    ASSERT_EQ(dbInitToolkit(), 1);
    ASSERT_NE(gOutputHookTable, nullptr);
    EXPECT_EQ(gOutputHookTable->polygon, &dbPolygonWrapper);
}

TEST_F(OutputHookTableTest, AStartThatRunsOutOfMemoryLeavesNoTableAndNoError) {
    dbTermToolkit();
    gSystemContext->errorNumber = 0;
    // Allocation failure is switched on before the start and off with -1 right after it, so the
    // later start can succeed.
    dbFailAllocationAfter(0);
    EXPECT_EQ(dbInitToolkit(), 0);
    dbFailAllocationAfter(-1);
    EXPECT_EQ(gOutputHookTable, nullptr);
    EXPECT_EQ(gSystemContext->errorNumber, 0) << "a failed start sets no error number";
    EXPECT_EQ(dbInitToolkit(), 1);
}

} // namespace
} // namespace tracemill
