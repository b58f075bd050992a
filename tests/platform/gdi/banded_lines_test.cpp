#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/gdi/banded_lines.h"
#include "platform/gdi/line_raster.h"
#include "platform/gdi/queued_lines.h"

namespace tracemill::gdi {
namespace {

constexpr int32_t kWidth = 700;
constexpr int32_t kHeight = 500;
constexpr std::ptrdiff_t kStride = (kWidth + 3) * 4; // rows with room after the pixels

struct Line {
    Point from, to;
    Rect bounds;
    uint32_t value;
};

// Lines of every slope between points in and around the pixels, each its own colour, some
// clipped to a smaller rectangle than the pixels; they overlap, so their order shows.
// With `covering`, the lines are followed by one across every row of the pixels (which leaves
// nothing of the lines before it to show) and by a few lines more.
// With `middle`, most lines join points of the middle of the pixels, which they cover long
// before the few that reach the edges cover those: late in a flush only tiles at the edges are
// open, and the lines crossing the middle pass many covered tiles.
// With `repeated`, lines come again: straight after themselves (the pixel a run of curve pieces
// shorter than a pixel sets once a piece), after a line of the same ends in another colour or
// within other bounds, and in another colour straight after themselves.
std::vector<Line> scene(size_t count, bool covering = false, bool middle = false, bool repeated = false) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> x(-200, kWidth + 200), y(-200, kHeight + 200);
    std::uniform_int_distribution<int32_t> middleX(kWidth / 3, 2 * kWidth / 3), middleY(kHeight / 3, 2 * kHeight / 3);
    std::vector<Line> lines;
    for (size_t i = 0; i < count; ++i) {
        const Rect bounds = i % 5 == 0 ? Rect{50, 30, 600, 470} : Rect{0, 0, kWidth, kHeight};
        if (middle && i % 40 != 0) {
            // Level and steep lines across the middle, both ways, and lines within it.
            const int32_t a = middleX(random), b = middleY(random);
            const Point ends[][2] = {{{-50, b}, {kWidth + 50, b + int32_t(i % 9) - 4}},
                                     {{kWidth + 50, b}, {-50, b - int32_t(i % 5)}},
                                     {{a, -50}, {a + int32_t(i % 7) - 3, kHeight + 50}},
                                     {{a, b}, {middleX(random), middleY(random)}}};
            const auto& [from, to] = ends[i % 4];
            lines.push_back({from, to, bounds, uint32_t(i + 1)});
            continue;
        }
        const Point from{x(random), y(random)};
        // A few short lines, so that many miss most bands.
        const Point to = i % 3 == 0 ? Point{from.x + int32_t(i % 7), from.y - int32_t(i % 11)} : Point{x(random), y(random)};
        lines.push_back({from, to, bounds, uint32_t(i + 1)});
        if (repeated) {
            const Line line = lines.back();
            const Rect other = line.bounds == Rect{0, 0, kWidth, kHeight} ? Rect{50, 30, 600, 470} : Rect{0, 0, kWidth, kHeight};
            const Line recoloured{line.from, line.to, line.bounds, 0xE0000000u + uint32_t(i)};
            switch (i % 4) {
            case 0:
                lines.push_back(line);
                lines.push_back(line);
                break;
            case 1:
                lines.push_back(recoloured);
                lines.push_back(line);
                break;
            case 2:
                lines.push_back({line.from, line.to, other, line.value});
                lines.push_back(line);
                break;
            default:
                lines.push_back(recoloured);
                break;
            }
        }
    }
    if (covering) {
        for (int32_t row = 0; row < kHeight; ++row)
            lines.push_back({{-3, row}, {kWidth + 5, row}, {0, 0, kWidth, kHeight}, 0xC0000000u + uint32_t(row)});
        for (uint32_t i = 0; i < 500; ++i)
            lines.push_back({{x(random), y(random)}, {x(random), y(random)}, {0, 0, kWidth, kHeight}, 0xD0000000u + i});
    }
    return lines;
}

std::vector<uint32_t> oneByOne(const std::vector<Line>& lines) {
    std::vector<uint32_t> pixels(size_t(kStride / 4) * kHeight, 0);
    for (const Line& l : lines) fillThinLine32(l.from, l.to, l.bounds, reinterpret_cast<uint8_t*>(pixels.data()), kStride, l.value);
    return pixels;
}

// The pixels that `draw(pixels)` leaves other than the lines drawn one by one in their order.
template <typename Draw> size_t differingFromOneByOne(const std::vector<Line>& lines, Draw&& draw) {
    std::vector<uint32_t> pixels(size_t(kStride / 4) * kHeight, 0);
    draw(reinterpret_cast<uint8_t*>(pixels.data()));
    const std::vector<uint32_t> expected = oneByOne(lines);
    size_t differing = 0;
    for (size_t i = 0; i < pixels.size(); ++i) differing += pixels[i] != expected[i];
    return differing;
}

// Whatever the bands, the threads and however the lines fall into batches and flushes, in
// order or from the last line on (40,000 lines cover the pixels about 50 times over, 3,000 and
// batches of 1,000 fewer than the least that draws from the last line), the pixels are those
// of the lines drawn one by one in their order.
TEST(BandedLines, PixelsEqualTheLinesDrawnOneByOne) {
    const struct {
        const char* name;
        unsigned threads;
        int32_t bandRows; // 0: the cache's
        size_t lines;
        size_t flushEvery; // 0: only at the end
        bool covering = false;
        bool middle = false;
        bool repeated = false;
    } cases[] = {
        {"one thread, the cache's bands", 1, 0, 40000, 0},
        {"bands of one row", 1, 1, 3000, 0},
        {"bands that do not divide the rows", 1, 7, 40000, 0},
        {"one band for all rows", 1, kHeight, 3000, 0},
        {"threads sharing uneven bands", 3, 13, 40000, 0},
        {"more threads than bands", 8, 100, 40000, 0},
        {"flushes of a few lines, drawn one by one", 4, 16, 3000, 100},
        {"flushes of a thousand lines", 4, 16, 40000, 1000},
        {"two flushes, each from its last line", 2, 0, 40000, 20000},
        // A flush of this many lines gives its room back; the lines after it gather anew.
        {"lines gathered again after a large flush", 2, 0, 280000, 270000},
        {"a line over every row: the lines before it left out", 1, 0, 40000, 0, true},
        {"the same in bands of one row on threads", 4, 1, 40000, 0, true},
        {"the middle covered first, the edges last", 1, 0, 60000, 0, false, true},
        {"the same in uneven bands on threads", 3, 13, 60000, 0, false, true},
        {"the same with a line over every row", 2, 0, 60000, 0, true, true},
        {"lines again, straight after themselves or after others", 1, 0, 3000, 0, false, false, true},
        {"the same in many flushes", 2, 16, 40000, 7, false, false, true},
        {"the same from the last line on", 3, 13, 40000, 0, false, false, true},
    };
    for (const auto& c : cases) {
        const std::vector<Line> lines = scene(c.lines, c.covering, c.middle, c.repeated);
        EXPECT_EQ(differingFromOneByOne(lines,
                                        [&](uint8_t* pixels) {
                                            BandedLines banded(pixels, kStride, kWidth, kHeight, c.threads, c.bandRows);
                                            for (size_t i = 0; i < lines.size(); ++i) {
                                                banded.add(lines[i].from, lines[i].to, lines[i].bounds, lines[i].value);
                                                if (c.flushEvery && (i + 1) % c.flushEvery == 0) banded.flush();
                                            }
                                        }), // the destructor draws what is left
                  0u)
            << c.name;
    }
}

// Lines drawn on a second thread in batches: whether they fill no batch (drawn at the flush on
// the caller's thread), end a batch exactly, run over several with flushes between, or over
// more than the queue holds, the pixels are those of the lines drawn one by one in their order.
TEST(QueuedLines, PixelsEqualTheLinesDrawnOneByOne) {
    constexpr size_t kBatch = QueuedLines::kBatchLines;
    const struct {
        const char* name;
        size_t lines;
        size_t flushEvery; // 0: only at the end
        bool repeated = false;
    } cases[] = {
        {"no line", 0, 0},
        {"fewer than a batch", 100, 0},
        {"one batch exactly", kBatch, 0},
        {"several batches and some", 3 * kBatch + 7, 0},
        {"flushes within a batch", 2 * kBatch + 5, 1000},
        {"a flush at each batch's end", 3 * kBatch, kBatch},
        {"a flush after every line", 300, 1},
        // The caller waits for room while the thread works through the queue.
        {"more batches than wait their turn", (QueuedLines::kMostPendingBatches + 3) * kBatch + 7, 0},
        {"a full queue, flushed, then filled again", 2 * QueuedLines::kMostPendingBatches * kBatch,
         QueuedLines::kMostPendingBatches * kBatch + 1},
        {"lines again, straight after themselves or after others", 3 * kBatch + 7, 0, true},
        {"the same with a flush after every line", 300, 1, true},
        {"the same with flushes within a batch", 2 * kBatch + 5, 999, true},
    };
    for (const auto& c : cases) {
        const std::vector<Line> lines = scene(c.lines, false, false, c.repeated);
        EXPECT_EQ(differingFromOneByOne(lines,
                                        [&](uint8_t* pixels) {
                                            QueuedLines queued(pixels, kStride);
                                            for (size_t i = 0; i < lines.size(); ++i) {
                                                queued.add(lines[i].from, lines[i].to, lines[i].bounds, lines[i].value);
                                                if (c.flushEvery && (i + 1) % c.flushEvery == 0) queued.flush();
                                            }
                                        }), // the destructor draws what is left
                  0u)
            << c.name;
    }
    // A flush returns once the lines are in the pixels, before the thread ends.
    const std::vector<Line> lines = scene(3 * kBatch);
    const std::vector<uint32_t> expected = oneByOne(lines);
    std::vector<uint32_t> pixels(size_t(kStride / 4) * kHeight, 0);
    QueuedLines queued(reinterpret_cast<uint8_t*>(pixels.data()), kStride);
    for (const Line& l : lines) queued.add(l.from, l.to, l.bounds, l.value);
    queued.flush();
    EXPECT_TRUE(pixels == expected);
}

// A queue that takes the room prepared for it beforehand (faulted in while the window waited for
// its drawing) draws what one with a room of its own draws, over more batches than wait their
// turn; a second preparation before any queue took the first keeps one room, and the queue after
// the one that took it takes fresh memory again.
TEST(QueuedLines, ARoomPreparedBeforehandDrawsTheSamePixels) {
    const std::vector<Line> lines = scene((QueuedLines::kMostPendingBatches + 2) * QueuedLines::kBatchLines + 11);
    const auto drawQueued = [&](uint8_t* pixels) {
        QueuedLines queued(pixels, kStride);
        for (const Line& l : lines) queued.add(l.from, l.to, l.bounds, l.value);
    };
    QueuedLines::prepareRoom();
    QueuedLines::prepareRoom();
    EXPECT_EQ(differingFromOneByOne(lines, drawQueued), 0u) << "the prepared room";
    EXPECT_EQ(differingFromOneByOne(lines, drawQueued), 0u) << "a room of its own after it";
}

// A line along the rows draws in a row the columns from where it crosses half a row above to
// half a row below: in the first row of a band it reaches columns before where it crosses the
// band's top. Here the line from (0, 0) to (770, 16) draws columns 361 to 409 of row 8, the
// first of a band of 8 rows, and crosses row 8 at column 385, in the tile from column 384; the
// lines after it cover that band from column 384 on, which leaves only the line's own tile
// open there, and its columns 361 to 383 of row 8 must show.
TEST(BandedLines, ALineReachesTheColumnsOfItsFirstRowInABand) {
    constexpr int32_t kBandRows = 8;
    std::vector<Line> lines{{{0, 0}, {770, 16}, {0, 0, kWidth, kHeight}, 0x11}};
    for (uint32_t i = 0; lines.size() < 20000; ++i) {
        const int32_t row = kBandRows + int32_t(i % kBandRows);
        lines.push_back({{384, row}, {kWidth, row}, {0, 0, kWidth, kHeight}, 0x22 + i % 3});
    }
    std::vector<uint32_t> pixels(size_t(kStride / 4) * kHeight, 0);
    {
        BandedLines banded(reinterpret_cast<uint8_t*>(pixels.data()), kStride, kWidth, kHeight, 1, kBandRows);
        for (const Line& l : lines) banded.add(l.from, l.to, l.bounds, l.value);
    }
    const std::vector<uint32_t> expected = oneByOne(lines);
    ASSERT_EQ(expected[size_t(kStride / 4) * 8 + 361], 0x11u);
    for (size_t i = 0; i < pixels.size(); ++i) ASSERT_EQ(pixels[i], expected[i]) << "pixel " << i;
}

} // namespace
} // namespace tracemill::gdi
