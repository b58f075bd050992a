#include "platform/gdi/banded_lines.h"

#include <algorithm>
#include <atomic>
#include <system_error>

#include "platform/gdi/line_raster.h"

namespace tracemill::gdi {
namespace {

// Lines gathered before they are drawn: enough that each band and each wake of the threads
// serves many lines.
constexpr size_t kBatchLines = 16384;
// Surfaces from this many pixels on gather their lines.
constexpr int64_t kLeastBandedPixels = int64_t(1) << 20;
// The bytes of a band: within a core's cache.
constexpr std::ptrdiff_t kBandBytes = std::ptrdiff_t(1) << 20;
constexpr int32_t kLeastBandRows = 8;
// A thread draws at least this many rows.
constexpr int64_t kLeastThreadRows = 256;
constexpr unsigned kMostThreads = 8;
// Fewer lines than this (a flush before a fill that follows a few lines) are drawn at once,
// one by one on the calling thread.
constexpr size_t kLeastBandedLines = 256;

std::atomic<bool> enabled{true};

} // namespace

bool BandedLines::worthwhile(int64_t pixels) {
    return pixels >= kLeastBandedPixels && enabled.load(std::memory_order_relaxed);
}

void BandedLines::setEnabled(bool on) { enabled.store(on, std::memory_order_relaxed); }

unsigned BandedLines::threadsFor(int64_t rows) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return unsigned(std::clamp<int64_t>(std::min<int64_t>(cores, rows / kLeastThreadRows), 1, kMostThreads));
}

BandedLines::BandedLines(uint8_t* bits, std::ptrdiff_t stride, int32_t height, unsigned threads, int32_t bandRows)
    : bits_(bits), stride_(stride), height_(height), threads_(std::max(1u, threads)) {
    bandRows_ = bandRows > 0 ? bandRows
                             : int32_t(std::max<std::ptrdiff_t>(kLeastBandRows, kBandBytes / std::max<std::ptrdiff_t>(stride, 1)));
    lines_.reserve(kBatchLines);
}

BandedLines::~BandedLines() {
    flush();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    start_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void BandedLines::add(Point from, Point to, const Rect& bounds, uint32_t value) {
    lines_.push_back({from, to, bounds, value});
    if (lines_.size() >= kBatchLines) flush();
}

void BandedLines::drawBands(unsigned first) const {
    const int64_t step = int64_t(bandRows_) * threads_;
    for (int64_t top = int64_t(bandRows_) * first; top < height_; top += step) {
        const int32_t bandTop = int32_t(top);
        const int32_t bandBottom = int32_t(std::min<int64_t>(top + bandRows_, height_));
        for (const Line& line : lines_) {
            // Lines that miss the band cost a comparison.
            if (std::max(line.from.y, line.to.y) < bandTop || std::min(line.from.y, line.to.y) >= bandBottom) continue;
            const Rect bounds{line.bounds.left, std::max(line.bounds.top, bandTop), line.bounds.right,
                              std::min(line.bounds.bottom, bandBottom)};
            if (bounds.top < bounds.bottom) fillThinLine32(line.from, line.to, bounds, bits_, stride_, line.value);
        }
    }
}

void BandedLines::work(unsigned first) {
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            start_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) return;
            seen = generation_;
        }
        drawBands(first);
        {
            std::lock_guard lock(mutex_);
            --busy_;
        }
        done_.notify_one();
    }
}

void BandedLines::flush() {
    if (lines_.empty()) return;
    if (lines_.size() < kLeastBandedLines) {
        for (const Line& line : lines_) fillThinLine32(line.from, line.to, line.bounds, bits_, stride_, line.value);
        lines_.clear();
        return;
    }
    // The workers start with the first banded flush; the threads are as many as the system gave.
    while (workers_.size() + 1 < threads_) {
        try {
            workers_.emplace_back([this, first = unsigned(workers_.size() + 1)] { work(first); });
        } catch (const std::system_error&) {
            threads_ = unsigned(workers_.size() + 1);
        }
    }
    if (workers_.empty()) {
        drawBands(0);
        lines_.clear();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        busy_ = unsigned(workers_.size());
        ++generation_;
    }
    start_.notify_all();
    drawBands(0);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return busy_ == 0; });
    lines_.clear();
}

} // namespace tracemill::gdi
