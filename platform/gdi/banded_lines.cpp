#include "platform/gdi/banded_lines.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <system_error>

namespace tracemill::gdi {
namespace {

// Lines gathered before they are drawn: enough that each band and each wake of the threads
// serves many lines.
constexpr size_t kBatchLines = 16384;
// Surfaces from this many pixels on gather their lines.
constexpr int64_t kLeastBandedPixels = int64_t(1) << 20;
// The bytes of a band: within a core's second-level cache with room for the lines (half a
// megabyte, 32 rows of a 4,096-pixel image, drew a pass of thin_line_bench's lines in 0.8 of the
// time of a megabyte and of 16 rows).
constexpr std::ptrdiff_t kBandBytes = std::ptrdiff_t(1) << 19;
constexpr int32_t kLeastBandRows = 8;
// A thread draws at least this many rows.
constexpr int64_t kLeastThreadRows = 256;
constexpr unsigned kMostThreads = 8;
// Fewer lines than this (a flush before a fill that follows a few lines) are drawn at once,
// one by one on the calling thread.
constexpr size_t kLeastBandedLines = 256;

std::atomic<bool> enabled{true};
std::atomic<bool> clippedOnce{true};

} // namespace

bool BandedLines::worthwhile(int64_t pixels) {
    return pixels >= kLeastBandedPixels && enabled.load(std::memory_order_relaxed);
}

void BandedLines::setEnabled(bool on) { enabled.store(on, std::memory_order_relaxed); }

void BandedLines::setClippedOnce(bool on) { clippedOnce.store(on, std::memory_order_relaxed); }

unsigned BandedLines::threadsFor(int64_t rows) {
    // The cores this process may run on (more threads than those only take turns).
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const unsigned cores = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                               ? unsigned(std::max(1, CPU_COUNT(&allowed)))
                               : std::max(1u, std::thread::hardware_concurrency());
    return unsigned(std::clamp<int64_t>(std::min<int64_t>(cores, rows / kLeastThreadRows), 1, kMostThreads));
}

BandedLines::BandedLines(uint8_t* bits, std::ptrdiff_t stride, int32_t height, unsigned threads, int32_t bandRows)
    : bits_(bits), stride_(stride), height_(height), threads_(std::max(1u, threads)),
      rowPixels_(stride / std::ptrdiff_t(sizeof(uint32_t))), clippedOnce_(clippedOnce.load(std::memory_order_relaxed)) {
    bandRows_ = bandRows > 0 ? bandRows
                             : int32_t(std::max<std::ptrdiff_t>(kLeastBandRows, kBandBytes / std::max<std::ptrdiff_t>(stride, 1)));
    if (clippedOnce_) {
        lines_.reserve(kBatchLines);
        bands_.resize(size_t((int64_t(height_) + bandRows_ - 1) / bandRows_));
    } else {
        unclipped_.reserve(kBatchLines);
    }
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
    if (!clippedOnce_) {
        unclipped_.push_back({from, to, bounds, value});
        if (unclipped_.size() >= kBatchLines) flush();
        return;
    }
    Line line{{}, value, true};
    if (!prepareThinLineRun(from, to, bounds, rowPixels_, line.run)) return;
    const int32_t last = line.run.rowAt(line.run.count - 1);
    const int32_t firstBand = std::min(line.run.y, last) / bandRows_;
    const int32_t lastBand = std::max(line.run.y, last) / bandRows_;
    line.oneBand = firstBand == lastBand;
    const uint32_t index = uint32_t(lines_.size());
    lines_.push_back(line);
    for (int32_t band = firstBand; band <= lastBand; ++band) bands_[size_t(band)].push_back(index);
    if (lines_.size() >= kBatchLines) flush();
}

void BandedLines::drawBands(unsigned first) const {
    if (!clippedOnce_) {
        drawClippedPerBand(first);
        return;
    }
    uint32_t* const pixels = reinterpret_cast<uint32_t*>(bits_);
    for (size_t band = first; band < bands_.size(); band += threads_) {
        const int32_t top = int32_t(int64_t(band) * bandRows_);
        const int32_t bottom = int32_t(std::min<int64_t>(int64_t(top) + bandRows_, height_));
        for (const uint32_t index : bands_[band]) {
            const Line& line = lines_[index];
            if (line.oneBand) {
                line.run.fill(pixels, 0, line.run.count, line.value);
                continue;
            }
            int64_t from = 0, end = 0;
            line.run.stepsInRows(top, bottom, from, end);
            line.run.fill(pixels, from, end, line.value);
        }
    }
}

void BandedLines::drawClippedPerBand(unsigned first) const {
    const int64_t step = int64_t(bandRows_) * threads_;
    for (int64_t top = int64_t(bandRows_) * first; top < height_; top += step) {
        const int32_t bandTop = int32_t(top);
        const int32_t bandBottom = int32_t(std::min<int64_t>(top + bandRows_, height_));
        for (const Unclipped& line : unclipped_) {
            // Lines that miss the band cost a comparison.
            if (std::max(line.from.y, line.to.y) < bandTop || std::min(line.from.y, line.to.y) >= bandBottom) continue;
            const Rect bounds{line.bounds.left, std::max(line.bounds.top, bandTop), line.bounds.right,
                              std::min(line.bounds.bottom, bandBottom)};
            if (bounds.top < bounds.bottom) fillThinLine32(line.from, line.to, bounds, bits_, stride_, line.value);
        }
    }
}

void BandedLines::clear() {
    lines_.clear();
    unclipped_.clear();
    for (std::vector<uint32_t>& band : bands_) band.clear();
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
    const size_t gathered = clippedOnce_ ? lines_.size() : unclipped_.size();
    if (gathered == 0) return;
    if (gathered < kLeastBandedLines) {
        uint32_t* const pixels = reinterpret_cast<uint32_t*>(bits_);
        for (const Line& line : lines_) line.run.fill(pixels, 0, line.run.count, line.value);
        for (const Unclipped& line : unclipped_)
            fillThinLine32(line.from, line.to, line.bounds, bits_, stride_, line.value);
        clear();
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
        clear();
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
    clear();
}

} // namespace tracemill::gdi
