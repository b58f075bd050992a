#include "platform/gdi/banded_lines.h"

#include <algorithm>
#include <system_error>

#include "platform/gdi/line_raster.h"

namespace tracemill::gdi {
namespace {

// Lines gathered before they are drawn: enough that waking the threads costs little beside
// their pixels, few enough to stay in the caches.
constexpr size_t kBatchLines = 8192;
// Surfaces below this many pixels are drawn on one thread, and a band has at least this many rows.
constexpr int64_t kLeastThreadedPixels = int64_t(1) << 20;
constexpr int64_t kLeastBandRows = 64;
constexpr unsigned kMostThreads = 8;
// Fewer lines than this (a flush before a fill that follows a few lines) are drawn at once on
// the calling thread: waking the others would cost more than their pixels.
constexpr size_t kLeastThreadedLines = 256;

} // namespace

unsigned BandedLines::threadsFor(int64_t rows, int64_t pixels) {
    if (pixels < kLeastThreadedPixels) return 1;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return unsigned(std::clamp<int64_t>(std::min<int64_t>(cores, rows / kLeastBandRows), 1, kMostThreads));
}

BandedLines::BandedLines(uint8_t* bits, std::ptrdiff_t stride, int32_t height, unsigned threads)
    : bits_(bits), stride_(stride), height_(height), bands_(std::max(1u, threads)) {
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

void BandedLines::drawBand(unsigned band) const {
    const int32_t top = int32_t(int64_t(height_) * band / bands_);
    const int32_t bottom = int32_t(int64_t(height_) * (band + 1) / bands_);
    for (const Line& line : lines_) {
        // Lines that miss the band cost a comparison.
        if (std::max(line.from.y, line.to.y) < top || std::min(line.from.y, line.to.y) >= bottom) continue;
        const Rect bounds{line.bounds.left, std::max(line.bounds.top, top), line.bounds.right,
                          std::min(line.bounds.bottom, bottom)};
        if (bounds.top < bounds.bottom) fillThinLine32(line.from, line.to, bounds, bits_, stride_, line.value);
    }
}

void BandedLines::work(unsigned band) {
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            start_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) return;
            seen = generation_;
        }
        drawBand(band);
        {
            std::lock_guard lock(mutex_);
            --busy_;
        }
        done_.notify_one();
    }
}

void BandedLines::flush() {
    if (lines_.empty()) return;
    if (bands_ > 1 && lines_.size() >= kLeastThreadedLines) {
        // The workers start with the first large flush; the bands are as many as the threads
        // the system gave.
        while (workers_.size() + 1 < bands_) {
            try {
                workers_.emplace_back([this, band = unsigned(workers_.size() + 1)] { work(band); });
            } catch (const std::system_error&) {
                bands_ = unsigned(workers_.size() + 1);
            }
        }
    }
    if (workers_.empty() || lines_.size() < kLeastThreadedLines) {
        for (const Line& line : lines_) fillThinLine32(line.from, line.to, line.bounds, bits_, stride_, line.value);
        lines_.clear();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        busy_ = unsigned(workers_.size());
        ++generation_;
    }
    start_.notify_all();
    drawBand(0);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return busy_ == 0; });
    lines_.clear();
}

} // namespace tracemill::gdi
