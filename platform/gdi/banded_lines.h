// Thin solid lines of a large 32-bit surface written on several threads. The lines are
// gathered in drawing order; a flush splits the surface's rows into bands, one thread a band,
// and each thread draws every gathered line clipped to its band, in order. A pixel is written
// only by the thread of its band and a line's pixels do not depend on the bounds they are
// clipped to (fillThinLine32), so the picture is the one the lines drawn one by one make.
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

namespace tracemill::gdi {

class BandedLines {
public:
    // Lines into `height` rows of 32-bit pixels at `bits`, `stride` bytes apart, on up to
    // `threads` threads (the calling one included).
    BandedLines(uint8_t* bits, std::ptrdiff_t stride, int32_t height, unsigned threads);
    ~BandedLines();
    BandedLines(const BandedLines&) = delete;
    BandedLines& operator=(const BandedLines&) = delete;

    // Gathers a line as fillThinLine32(from, to, bounds, ...) draws it; `bounds` must lie
    // within the pixels. Flushes when the batch is full.
    void add(Point from, Point to, const Rect& bounds, uint32_t value);
    // Draws every gathered line; returns once all are in the pixels.
    void flush();

    // The threads a surface of `rows` rows is drawn on on this machine: 1 for a surface too
    // small for threads to gain.
    static unsigned threadsFor(int64_t rows, int64_t pixels);

private:
    struct Line {
        Point from, to;
        Rect bounds;
        uint32_t value;
    };
    void drawBand(unsigned band) const;
    void work(unsigned band);

    uint8_t* bits_;
    std::ptrdiff_t stride_;
    int32_t height_;
    unsigned bands_;
    std::vector<Line> lines_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable start_;
    std::condition_variable done_;
    uint64_t generation_ = 0; // flushes begun
    unsigned busy_ = 0;       // workers still drawing the current flush
    bool stopping_ = false;
};

} // namespace tracemill::gdi
