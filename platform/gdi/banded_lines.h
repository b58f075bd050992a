// Thin solid lines of a large 32-bit surface written band by band. The lines are gathered in
// drawing order until something else touches the pixels, each clipped to its bounds once (a
// ThinLineRun) and listed in the bands of rows it crosses; a flush draws the bands one after
// another, each small enough to stay in the processor's cache, every line of a band from the
// step where it enters the band's rows, so that a line running down the surface no longer
// fetches a row from memory at every pixel. The bands are shared out between threads when more
// than one is asked for. A pixel lies in one band only and every line writes its value over
// what was there, so the picture is the one the lines drawn one by one make.
//
// Where the gathered lines cover the surface many times over, a flush draws them from the last
// to the first, each pixel taking the value of the first line (the last drawn) that reaches it
// and a bit marking it covered; a stretch of a band (a tile of 32 columns) whose every pixel is
// covered takes no more lines, so that drawing stops where nothing earlier can show. Fewer
// gathered pixels than that draw in order, as before.
//
// The owner flushes before anything else reads or writes the pixels.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/gdi/gdi_types.h"
#include "platform/gdi/line_raster.h"

namespace tracemill::gdi {

class BandedLines {
public:
    // Lines into `height` rows of `width` 32-bit pixels at `bits`, `stride` bytes apart, on up
    // to `threads` threads (the calling one included), in bands of `bandRows` rows (0: as many
    // as stay in the cache).
    BandedLines(uint8_t* bits, std::ptrdiff_t stride, int32_t width, int32_t height, unsigned threads,
                int32_t bandRows = 0);
    ~BandedLines();
    BandedLines(const BandedLines&) = delete;
    BandedLines& operator=(const BandedLines&) = delete;

    // Gathers a line as fillThinLine32(from, to, bounds, ...) draws it; `bounds` must lie
    // within the pixels. Flushes when the gathered lines reach their bound in memory. A line
    // the same as the last one gathered (ends, bounds and value) is left out: it would write
    // the pixels it wrote.
    void add(Point from, Point to, const Rect& bounds, uint32_t value);
    // Draws every gathered line; returns once all are in the pixels.
    void flush();

    // Whether a surface of `pixels` pixels gains from gathering its lines, and the threads to
    // draw them on: as many as the cores this process may run on.
    static bool worthwhile(int64_t pixels);
    static unsigned threadsFor(int64_t rows);
    // The cores this process may run on (more threads than those only take turns).
    static unsigned coresAllowed();
    // The fewest gathered pixels, in surfaces, that a flush draws from the last line on.
    static constexpr int64_t kLeastCoverings = 16;
    // Fewer lines than this (a flush before a fill that follows a few lines) are drawn at once,
    // one by one on the calling thread.
    static constexpr size_t kLeastBandedLines = 256;

private:
    struct Line {
        ThinLineRun run;
        uint32_t value;
        bool oneBand; // all its rows in one band
    };
    // As gathered until a flush: the bounds are an index into bounds_.
    struct Gathered {
        Point from, to;
        uint32_t value;
        uint32_t bounds;
    };
    // Clips a line and lists it in the bands it crosses (the open ones, from the last line on).
    void list(Point from, Point to, const Rect& bounds, uint32_t value);
    // Lists in openBands_ the bands of [firstBand, lastBand] with an uncovered tile among the
    // columns that the line from `from` to `to` may reach in the band's rows.
    void markOpenBands(Point from, Point to, int32_t firstBand, int32_t lastBand);
    // The open tiles of each group of bands (those open in any band of the group), and the
    // sums that count the open tiles of a rectangle of bands and tiles.
    void gatherOpenTiles();
    // The open tiles of bands [firstBand, lastBand] and tiles [firstTile, lastTile].
    int32_t openTilesIn(int32_t firstBand, int32_t lastBand, int32_t firstTile, int32_t lastTile) const;
    // Draws the listed lines of the bands `first`, `first` + the threads' count, ...
    void drawBands(unsigned first);
    void drawBandLastFirst(size_t band);
    // Draws the listed lines on every thread, then forgets them.
    void drawListed();
    void drawGathered();
    // Reserves the gathered lines' room (kMostGatheredLines) at the first line.
    void reserveGathered();
    // Calls batch(lines) for the gathered lines in batches of kBatchLines, the first batch
    // first or the last first, until it returns false.
    template <typename Batch>
    void forBatches(bool lastFirst, Batch&& batch);
    void clear();
    void work(unsigned first);

    uint8_t* bits_;
    std::ptrdiff_t stride_;
    int32_t width_;
    int32_t height_;
    int32_t bandRows_;
    unsigned threads_;
    std::ptrdiff_t rowPixels_;
    std::vector<Line> lines_;
    std::vector<std::vector<uint32_t>> bands_; // the lines crossing each band, in drawing order
    std::vector<Gathered> gathered_; // drawn in batches of kBatchLines
    int64_t gatheredPixels_ = 0; // at most the surface's longer side a line
    std::vector<Rect> bounds_;
    // Drawing from the last line on: a bit per pixel of each band (from its first row's first
    // pixel), and a bit per tile of 32 columns of each band that is not yet covered.
    bool drawingLastFirst_ = false;
    std::vector<uint64_t> covered_;
    size_t coveredWords_ = 0; // a band's
    std::vector<uint64_t> openTiles_;
    size_t tileWords_ = 0; // a band's
    int32_t tiles_ = 0;    // a band's
    std::vector<int32_t> openBands_; // of the line being listed
    std::vector<uint64_t> groupOpenTiles_;
    std::vector<int32_t> openTileSums_; // (bands + 1) x (tiles + 1), summed from the first band and tile
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable start_;
    std::condition_variable done_;
    uint64_t generation_ = 0; // flushes begun
    unsigned busy_ = 0;       // workers still drawing the current flush
    bool stopping_ = false;
};

} // namespace tracemill::gdi
