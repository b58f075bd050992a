// The display list's building blocks on their own: the quadtree cells, the order and choice of
// cells a replay visits, the byte code of a cell, the memory that holds a cell's records and the
// grid laid over a device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "../display_fixture.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/core/memory_services.h"
#include "toolkit/display/display_list_bytes.h"
#include "toolkit/display/display_list_cells.h"
#include "toolkit/display/display_list_code.h"
#include "toolkit/display/display_list_view.h"

namespace tracemill {
namespace {

// The leaves below a cell.
std::set<int> leavesOf(int cell) {
    // Walks from every leaf up through its parents to the root and keeps the leaves whose path
    // passes the cell; a leaf's path starts at itself, so a leaf gives only itself.
    std::set<int> leaves;
    for (int leaf = 0; leaf < kDlistLeafCount; ++leaf) {
        for (int c = leaf;; c = genDlistParentCell(c)) {
            if (c == cell) leaves.insert(leaf);
            if (c == kDlistRootCell) break;
        }
    }
    return leaves;
}

TEST(DisplayListCells, TheCellOfTwoLeavesIsTheSmallestThatHoldsBoth) {
    DlistCellCodes codes;
    // The table holds, at a * 64 + b, the cell of leaves a and b.
    genDlistBuildCellGrid(codes);
    std::vector<std::set<int>> below(kDlistCellCount);
    for (int cell = 0; cell < kDlistCellCount; ++cell)
        below[size_t(cell)] = leavesOf(cell);
    EXPECT_EQ(below[kDlistRootCell].size(), 64u);
    for (int a = 0; a < kDlistLeafCount; ++a) {
        for (int b = 0; b < kDlistLeafCount; ++b) {
            const int cell = codes[size_t(a * 64 + b)];
            ASSERT_TRUE(below[size_t(cell)].count(a) && below[size_t(cell)].count(b)) << a << " " << b;
            for (int other = 0; other < kDlistCellCount; ++other) {
                if (below[size_t(other)].count(a) && below[size_t(other)].count(b)) {
                    // Every other cell holding both leaves has at least as many leaves as the
                    // chosen one, so the chosen one is the smallest.
                    ASSERT_GE(below[size_t(other)].size(), below[size_t(cell)].size())
                        << a << " " << b << " " << other;
                }
            }
        }
    }
    // Leaves are 4096 units wide, eight to a row: (5000, 5000) falls in leaf 1 * 8 + 1 = 9, and
    // (20000, 20000) in leaf 4 * 8 + 4 = 36, so that line needs cell 84, which these cases show
    // above the others.
    const struct {
        int32_t x0, y0, x1, y1;
        int cell;
    } cases[] = {
        {100, 100, 5000, 100, 64},   // leaves 0 and 1
        {0, 0, 20000, 20000, 84},    // leaves 0 and 36
        {4096, 4096, 8191, 8191, 9}, // one leaf, to its last unit
        {0, 0, 16383, 16383, 80},    // the first quarter
        {32767, 32767, 28672, 28672, 63}, {16384, 0, 32767, 4095, 81},
    };
    // The case from (32767, 32767) to (28672, 28672) gives its corners in reverse order and still
    // finds leaf 63.
    for (const auto& c : cases)
        EXPECT_EQ(genDlistCellOf(codes, c.x0, c.y0, c.x1, c.y1), c.cell) << c.x0 << "," << c.y0;
}

TEST(DisplayListCells, AReplayVisitsEveryCellOnceAndEachAfterItsParent) {
    std::vector<int> position(kDlistCellCount, -1);
    // Every entry must name a real cell and appear only once; position remembers where each was
    // visited.
    for (size_t i = 0; i < kDlistReplayOrder.size(); ++i) {
        ASSERT_LT(kDlistReplayOrder[i], kDlistCellCount);
        ASSERT_EQ(position[kDlistReplayOrder[i]], -1) << int(kDlistReplayOrder[i]) << " twice";
        position[kDlistReplayOrder[i]] = int(i);
    }
    // The loop treats every cell numbered below the root as having a parent, and each parent must
    // come earlier in the order.
    for (int cell = 0; cell < kDlistRootCell; ++cell)
        EXPECT_LT(position[size_t(genDlistParentCell(cell))], position[size_t(cell)]) << cell;
}

// Windows are in grid units; a leaf is selected with each cell above it, so leaf 9 brings 64, 80
// and 84.
TEST(DisplayListCells, AWindowSelectsTheLeavesItOverlapsAndTheCellsAboveThem) {
    const struct {
        const char* name;
        double x0, y0, x1, y1;
        std::vector<int> cells;
    } cases[] = {
        {"inside one leaf", 5000, 5000, 6000, 6000, {9, 64, 80, 84}},
        {"two leaves of one cell", 100, 100, 5000, 200, {0, 1, 64, 80, 84}},
        {"across the middle", 16000, 100, 16500, 200, {3, 4, 65, 66, 80, 81, 84}},
        {"partly off the grid", -5000, -5000, 100, 100, {0, 64, 80, 84}},
        {"off the grid", -5000, -5000, -1, -1, {}},
        {"past the far edge", 40000, 40000, 50000, 50000, {}},
        {"not a number", std::nan(""), 0, 10, 10, {}},
    };
    // Windows wholly off the grid, and one with a NaN corner, select no cell at all.
    for (const auto& c : cases) {
        DlistCellSet selected;
        genDlistSelectCells(c.x0, c.y0, c.x1, c.y1, selected);
        std::vector<int> cells;
        for (int cell = 0; cell < kDlistCellCount; ++cell) {
            if (selected[size_t(cell)]) cells.push_back(cell);
        }
        EXPECT_EQ(cells, c.cells) << c.name;
    }
    DlistCellSet all;
    // (32000, 32000) lies in the last leaf, so this window covers every leaf and therefore every
    // cell.
    genDlistSelectCells(0, 0, 32000, 32000, all);
    EXPECT_TRUE(std::all_of(all.begin(), all.end(), [](bool s) { return s; })) << "the whole grid";
}

// Widens the bytes to int so that a failing check prints numbers instead of characters.
std::vector<int> bytesOf(const uint8_t* bytes, size_t n) {
    return std::vector<int>(bytes, bytes + n);
}

// A step of -127 to 127 takes one byte after the first, as 100 to 227 gives 127 and 100 to -27
// gives 0x81; a step of 128 falls back to an absolute value of two bytes, low byte first, as 228
// gives 228, 0.
TEST(DisplayListCode, MovesAndLinesTakeTheShortestCode) {
    const struct {
        const char* name;
        uint8_t kind;
        int32_t lastX, lastY, x, y;
        std::vector<int> bytes;
    } cases[] = {
        {"x a small step", kDlistLine, 100, 100, 227, 100, {10, 127}},
        {"x a step back", kDlistMove, 100, 100, -27, 100, {9, 0x81}},
        {"x too far for a step", kDlistLine, 100, 100, 228, 100, {14, 228, 0}},
        {"y a small step", kDlistLine, 100, 100, 100, 50, {18, 0xCE}},
        {"y absolute", kDlistMove, 100, 100, 100, 30000, {21, 0x30, 0x75}},
        {"both small", kDlistLine, 100, 100, 101, 99, {26, 1, 0xFF}},
        {"one small, one far", kDlistLine, 100, 100, 101, 1000, {30, 101, 0, 0xE8, 3}},
        {"a line that stays", kDlistLine, 7, 7, 7, 7, {18, 0}},
        {"a move that stays", kDlistMove, 7, 7, 7, 7, {17, 0}},
        {"from a cell's start", kDlistMove, -10000, -10000, 32767, 0, {29, 0xFF, 0x7F, 0, 0}},
    };
    for (const auto& c : cases) {
        uint8_t bytes[kDlistLongestRecord];
        const size_t n = genDlistEncodeStroke(bytes, c.kind, c.lastX, c.lastY, c.x, c.y);
        EXPECT_EQ(bytesOf(bytes, n), c.bytes) << c.name;
        const uint8_t* p = bytes;
        int32_t x = c.lastX, y = c.lastY;
        DlistRecord record;
        // Decoding starts from the same last point, advances p past the record and updates x and y
        // to the point just read.
        ASSERT_TRUE(genDlistDecode(p, bytes + n, x, y, record)) << c.name;
        EXPECT_EQ(p, bytes + n) << c.name;
        EXPECT_EQ(record.kind, c.kind == kDlistMove ? DlistRecord::Kind::Move : DlistRecord::Kind::Line)
            << c.name;
        EXPECT_EQ(std::pair(record.x, record.y), std::pair(c.x, c.y)) << c.name;
        EXPECT_EQ(std::pair(x, y), std::pair(c.x, c.y)) << c.name << ": the cell's last point follows";
    }
}

// Values that fit take one byte; a wider colour takes two, low byte first (256 gives 0, 1 and -1
// gives 0xFF, 0xFF), and a wider width takes four (1000 gives 0xE8, 3, 0, 0).
TEST(DisplayListCode, StateChangesKeepValuesThatDoNotFitAByte) {
    const int32_t zero = 0, seven = 7, wideWidth = 1000;
    const DrawColour colourSeven = dbIndexColour(7), wideColour = dbIndexColour(256), negative = dbIndexColour(-1);
    const DrawColour orange{1, 0xFF8C00}, wideOrange{300, 0xFF8C00}, black{7, 0x000000};
    const struct {
        const char* name;
        const DrawColour* colour;
        const int32_t* width;
        std::vector<int> bytes;
    } cases[] = {
        {"colour and width", &colourSeven, &zero, {0x83, 7, 0}},
        {"colour alone", &colourSeven, nullptr, {0x81, 7}},
        {"width alone", nullptr, &seven, {0x82, 7}},
        {"a colour beyond a byte", &wideColour, nullptr, {0x84, 0, 1}},
        {"a negative colour", &negative, nullptr, {0x84, 0xFF, 0xFF}},
        {"a width beyond a byte", &colourSeven, &wideWidth, {0x89, 7, 0xE8, 3, 0, 0}},
        {"a true colour after its index", &orange, nullptr, {0x91, 1, 0xFF, 0x8C, 0x00}},
        {"a true colour after a wide index", &wideOrange, nullptr, {0x94, 0x2C, 1, 0xFF, 0x8C, 0x00}},
        {"true black is a colour", &black, nullptr, {0x91, 7, 0, 0, 0}},
        {"the longest record", &wideOrange, &wideWidth, {0x9C, 0x2C, 1, 0xFF, 0x8C, 0x00, 0xE8, 3, 0, 0}},
    };
    for (const auto& c : cases) {
        uint8_t bytes[kDlistLongestRecord];
        const size_t n = genDlistEncodeState(bytes, c.colour, c.width);
        EXPECT_EQ(bytesOf(bytes, n), c.bytes) << c.name;
        const uint8_t* p = bytes;
        int32_t x = 0, y = 0;
        DlistRecord record;
        ASSERT_TRUE(genDlistDecode(p, bytes + n, x, y, record)) << c.name;
        EXPECT_EQ(record.kind, DlistRecord::Kind::State);
        EXPECT_EQ(record.hasColour, c.colour != nullptr) << c.name;
        EXPECT_EQ(record.hasWidth, c.width != nullptr) << c.name;
        if (c.colour) {
            EXPECT_EQ(record.colour, *c.colour) << c.name;
        }
        if (c.width) {
            EXPECT_EQ(record.width, *c.width) << c.name;
        }
    }
}

// Each record is read whole or not at all: on failure p, x and y keep their values, as the checks
// after the call confirm.
TEST(DisplayListCode, RecordsCutShortOrUnknownAreNotRead) {
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"nothing", {}},
        {"an absolute point without its y", {30, 1, 0, 2}},
        {"a step without its byte", {10}},
        {"neither x nor y", {2}},
        {"neither move nor line", {0x18, 1, 1}},
        {"a state without its width", {0x83, 7}},
        {"state flags beyond those known", {0xA1, 1}},
        {"a true colour without an index", {0x90, 1, 2, 3}},
        {"a true colour cut short", {0x91, 1, 0xFF, 0x8C}},
        {"a bracket of another kind", {0x44}},
        {"a host record longer than the bytes", {0x20, 1, 9, 0, 0, 0, 1, 2}},
        {"a host record without its length", {0x20, 1, 0}},
    };
    for (const auto& c : cases) {
        const uint8_t* p = c.bytes.data();
        int32_t x = 5, y = 6;
        DlistRecord record;
        EXPECT_FALSE(genDlistDecode(p, c.bytes.data() + c.bytes.size(), x, y, record)) << c.name;
        EXPECT_EQ(p, c.bytes.data()) << c.name << ": nothing is consumed";
        EXPECT_EQ(std::pair(x, y), std::pair(5, 6)) << c.name;
    }
    // Kind 2 and length 3 cover the bytes 7, 8 and 9; the decoder stops after them, so the next
    // call reads the 0x40 that follows.
    const std::vector<uint8_t> host = {0x20, 2, 3, 0, 0, 0, 7, 8, 9, 0x40};
    const uint8_t* p = host.data();
    int32_t x = 0, y = 0;
    DlistRecord record;
    ASSERT_TRUE(genDlistDecode(p, host.data() + host.size(), x, y, record));
    EXPECT_EQ(record.kind, DlistRecord::Kind::HostRecord);
    EXPECT_EQ(record.hostKind, 2);
    EXPECT_EQ(std::vector<uint8_t>(record.host, record.host + record.hostSize),
              (std::vector<uint8_t>{7, 8, 9}));
    ASSERT_TRUE(genDlistDecode(p, host.data() + host.size(), x, y, record));
    EXPECT_EQ(record.kind, DlistRecord::Kind::PolygonBracket);
}

// The brackets of fills: a polygon, one with holes, and each as the fill of a glyph.
TEST(DisplayListCode, FillBracketsSayWhetherTheFillHasHolesAndIsAGlyph) {
    const std::vector<uint8_t> brackets = {0x40, 0x41, 0x42, 0x43};
    const uint8_t* p = brackets.data();
    int32_t x = 0, y = 0;
    std::vector<std::pair<DlistRecord::Kind, bool>> read;
    DlistRecord record;
    // Reads until the decoder returns false at the end of the four bytes.
    while (genDlistDecode(p, brackets.data() + brackets.size(), x, y, record))
        read.push_back({record.kind, record.glyph});
    using Kind = DlistRecord::Kind;
    EXPECT_EQ(read, (std::vector<std::pair<Kind, bool>>{{Kind::PolygonBracket, false},
                                                        {Kind::PolyPolygonBracket, false},
                                                        {Kind::PolygonBracket, true},
                                                        {Kind::PolyPolygonBracket, true}}));
}

// Records of every length written into a cell and read back: moves and lines of 2 to 5 bytes,
// state changes, host records from a few bytes to more than a whole piece of memory. A cell's
// pieces grow to their largest size and a record never straddles two of them, so a reader
// finds every record whole; giving back the unused room keeps every byte, and the cell takes
// more records afterwards.
TEST(DisplayListBytes, EveryRecordReadsBackWholeAcrossTheCellsPieces) {
    // A fixed seed makes every run write the same records.
    std::mt19937 random(20261215);
    auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    DlistCellBytes cell;
    std::vector<uint8_t> expected; // the records one after the other
    std::vector<size_t> hostSizes;
    int32_t lastX = kDlistNoPoint, lastY = kDlistNoPoint;
    auto write = [&](const uint8_t* bytes, size_t n) {
        ASSERT_TRUE(cell.append(bytes, n));
        expected.insert(expected.end(), bytes, bytes + n);
    };
    auto writeRecords = [&](int count) {
        for (int i = 0; i < count; ++i) {
            uint8_t bytes[kDlistLongestRecord];
            // Out of 1000: 5 host records, one of those longer than the largest piece; 45 state
            // changes; the rest strokes, small steps below 600, far ones above.
            const int what = below(1000);
            if (what < 5) { // a host record, now and then longer than a piece
                const size_t size = what == 0 ? DlistCellBytes::kLargestChunk + size_t(below(3000)) : size_t(below(300));
                std::vector<uint8_t> record(kDlistHostRecordHead + size, uint8_t(what));
                genDlistEncodeHostRecordHead(record.data(), 1, uint32_t(size));
                write(record.data(), record.size());
                hostSizes.push_back(size);
            } else if (what < 50) {
                // One state change in three carries a true colour, and one in two a width.
                const DrawColour colour{int16_t(below(400)), what % 3 ? kNoTrueColour : below(0x1000000)};
                const int32_t width = below(300);
                write(bytes, genDlistEncodeState(bytes, &colour, what % 2 ? &width : nullptr));
            } else {
                // Steps of every size: small, along an axis, far.
                const int32_t reach = what < 600 ? 100 : 32767;
                // The first stroke has no last point, so both coordinates are drawn at random;
                // after that, y repeats when what is a multiple of three, giving moves along x.
                const int32_t x = lastX < 0 || what > 900 ? below(32768) : std::clamp(lastX + below(2 * reach) - reach, 0, 32767);
                const int32_t y = lastY < 0 || what % 3 == 0 ? (lastY < 0 ? below(32768) : lastY) : std::clamp(lastY + below(2 * reach) - reach, 0, 32767);
                write(bytes, genDlistEncodeStroke(bytes, what % 4 ? kDlistLine : kDlistMove, lastX, lastY, x, y));
                lastX = x;
                lastY = y;
            }
        }
    };
    writeRecords(150000);
    EXPECT_EQ(cell.size(), expected.size());
    for (size_t i = 0; i < cell.chunkCount(); ++i) {
        const size_t n = cell.chunk(i).size;
        // A piece may exceed kLargestChunk only when it holds a single host record longer than a
        // piece, since no record is split across pieces.
        EXPECT_TRUE(n <= DlistCellBytes::kLargestChunk || n > DlistCellBytes::kLargestChunk + kDlistHostRecordHead)
            << "piece " << i << ": only a record of its own outgrows a piece";
    }
    EXPECT_GT(cell.chunkCount(), 6u) << "the pieces grew to their largest size";
    // Trimming gives back each piece's unused room; the 20000 records written after it check that
    // the cell still grows.
    cell.trim();
    writeRecords(20000);
    cell.trim();
    ASSERT_EQ(cell.size(), expected.size());

    // Read back across the pieces, as from the records one after the other.
    DlistCellReader reader(cell);
    const uint8_t* p = expected.data();
    int32_t x = kDlistNoPoint, y = kDlistNoPoint, readX = kDlistNoPoint, readY = kDlistNoPoint;
    DlistRecord want, got;
    size_t records = 0, hosts = 0;
    while (genDlistDecode(p, expected.data() + expected.size(), x, y, want)) {
        ASSERT_TRUE(reader.next(readX, readY, got)) << "record " << records;
        ASSERT_EQ(int(got.kind), int(want.kind)) << "record " << records;
        EXPECT_EQ(readX, x);
        EXPECT_EQ(readY, y);
        EXPECT_EQ(got.colour, want.colour);
        if (got.kind == DlistRecord::Kind::HostRecord) {
            ASSERT_EQ(got.hostSize, hostSizes[hosts++]);
            EXPECT_TRUE(std::equal(got.host, got.host + got.hostSize, want.host));
        }
        ++records;
        // The bytes consumed equal the offset in the flat copy, so the pieces hold no padding
        // between records.
        EXPECT_EQ(reader.consumed(), size_t(p - expected.data()));
    }
    EXPECT_EQ(p, expected.data() + expected.size());
    EXPECT_FALSE(reader.next(readX, readY, got));
    EXPECT_TRUE(reader.atEnd());
    EXPECT_EQ(hosts, hostSizes.size());
    // Clearing gives back every piece, leaving no bytes and no pieces.
    cell.clear();
    EXPECT_TRUE(cell.empty());
    EXPECT_EQ(cell.chunkCount(), 0u);
}

// Memory that cannot be had for a new piece leaves the cell as it was: what it holds stays
// readable, and it takes records again once memory can be had.
TEST(DisplayListBytes, APieceThatCannotBeHadChangesNothing) {
    DlistCellBytes cell;
    const std::vector<uint8_t> record(1000, 0x20);
    int held = 0;
    // Appends 1000-byte records until a second piece exists, counting each one so the total can be
    // checked.
    while (cell.chunkCount() < 2) {
        ASSERT_TRUE(cell.append(record.data(), record.size()));
        ++held;
    }
    // The second piece nearly full.
    while (cell.size() + record.size() <= DlistCellBytes::kFirstChunk * 3) {
        ASSERT_TRUE(cell.append(record.data(), record.size()));
        ++held;
    }
    const size_t size = cell.size();
    // The big record cannot fit in the room left in the second piece, so taking it needs a new
    // piece.
    const std::vector<uint8_t> big(DlistCellBytes::kFirstChunk * 3, 1);
    // With this setting the next allocation fails; it is set again so that append, too, meets a
    // failing allocation, and -1 ends the failures.
    dbFailAllocationAfter(0);
    EXPECT_EQ(cell.room(big.size()), nullptr);
    dbFailAllocationAfter(0);
    EXPECT_FALSE(cell.append(big.data(), big.size()));
    dbFailAllocationAfter(-1);
    EXPECT_EQ(cell.size(), size);
    EXPECT_EQ(cell.chunkCount(), 2u);
    EXPECT_TRUE(cell.append(big.data(), big.size()));
    EXPECT_EQ(cell.size(), size + big.size());
    // Once memory can be had, the big record goes into a third piece exactly its own size.
    EXPECT_EQ(cell.chunk(2).size, big.size()) << "a piece of its own";
    // Every record written is counted in the size, so the failed attempts added no bytes.
    EXPECT_EQ(held * record.size() + big.size(), cell.size());
}

class DisplayListGridTest : public test::DisplayTest {};

// At 800 by 600, each device unit is 32000 / 800 = 40 grid units, so 600 gives 24000, half a unit
// is 20 and the margin is 21; at 3 by 2, a unit is 9361, giving 28083 by 18722, half a unit rounds
// to 4681 and the margin is 4682.
TEST_F(DisplayListGridTest, TheGridRunsThirtyTwoThousandUnitsAlongTheLongerSideBesideAHalfUnitMargin) {
    begin();
    // The margin is half a device unit in grid units and one more; on a device of a few units
    // the side shrinks so that margin, side and the clip's half unit stay on the cells.
    const struct {
        const char* name;
        HostRect device;
        int ok;
        int32_t width, height, margin;
    } cases[] = {
        {"800 x 600", {0, 0, 800, 600}, 1, 32000, 24000, 21},
        {"600 x 800", {0, 0, 600, 800}, 1, 24000, 32000, 21},
        {"away from the origin", {100, 50, 900, 650}, 1, 32000, 24000, 21},
        {"square", {0, 0, 1, 1}, 1, 21842, 21842, 10922},
        {"one row", {0, 0, 1000, 1}, 1, 32000, 32, 17},
        {"rounded to the nearest unit", {0, 0, 3, 2}, 1, 28083, 18722, 4682},
        {"as large as the grid", {0, 0, 32000, 100}, 1, 32000, 100, 2},
        {"larger than the grid", {0, 0, 32001, 100}, 0, 0, 0, 0},
        {"without width", {10, 0, 10, 600}, 0, 0, 0, 0},
        {"upside down", {0, 600, 800, 0}, 0, 0, 0, 0},
        {"at the ends of the 32-bit range", {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // The grid starts at -1 so that any side the call leaves unwritten would fail the check.
        HostRect grid{-1, -1, -1, -1};
        ASSERT_EQ(genDlistSetGrid(drawing, c.device, grid), c.ok) << c.name;
        // The context's display list is on exactly when the grid could be set, and off after each
        // failure.
        EXPECT_EQ(context().displayList.active, c.ok == 1) << c.name;
        if (c.ok) {
            const int32_t m = c.margin;
            EXPECT_EQ(grid, (HostRect{m, m, m + c.width, m + c.height})) << c.name;
            // Margin, larger side and one more unit stay within the grid limit: at 3 by 2 that is
            // 4682 + 28083 + 1 = 32766.
            EXPECT_LE(m + std::max(c.width, c.height) + 1, kDlistGridLimit) << c.name;
        }
    }
}

} // namespace
} // namespace tracemill
