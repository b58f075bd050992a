#include "platform/gdi/queued_lines.h"

#include <utility>

#include "platform/gdi/banded_lines.h"
#include "platform/gdi/line_raster.h"

namespace tracemill::gdi {
namespace {

// Surfaces from this many pixels on queue their lines (a 256 x 256 bitmap); a smaller one is
// drawn faster than a thread is woken for it.
constexpr int64_t kLeastQueuedPixels = int64_t(1) << 16;

} // namespace

bool QueuedLines::worthwhile(int64_t pixels) {
    return pixels >= kLeastQueuedPixels && BandedLines::coresAllowed() > 1;
}

QueuedLines::QueuedLines(uint8_t* bits, std::ptrdiff_t stride) : bits_(bits), stride_(stride) {
    filling_.reserve(kBatchLines);
}

QueuedLines::~QueuedLines() {
    flush();
    if (!worker_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void QueuedLines::add(Point from, Point to, const Rect& bounds, uint32_t value) {
    filling_.push_back({from, to, bounds, value});
    if (filling_.size() >= kBatchLines) handOver();
}

void QueuedLines::draw(const std::vector<Line>& lines) const {
    for (const Line& line : lines) fillThinLine32(line.from, line.to, line.bounds, bits_, stride_, line.value);
}

void QueuedLines::handOver() {
    if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
    std::vector<Line> next;
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return pending_.size() < kMostPendingBatches; });
        pending_.push_back(std::move(filling_));
        if (!spare_.empty()) {
            next = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    wake_.notify_one();
    filling_ = std::move(next);
    filling_.clear();
    filling_.reserve(kBatchLines);
}

void QueuedLines::flush() {
    if (!worker_.joinable()) {
        // Fewer lines than a batch so far: drawn here, no thread is started for them.
        draw(filling_);
        filling_.clear();
        return;
    }
    if (!filling_.empty()) handOver();
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return pending_.empty() && !busy_; });
}

void QueuedLines::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return !pending_.empty() || stopping_; });
        if (pending_.empty()) return;
        std::vector<Line> batch = std::move(pending_.front());
        pending_.pop_front();
        busy_ = true;
        lock.unlock();
        // The caller may wait for room in the queue.
        idle_.notify_one();
        draw(batch);
        lock.lock();
        busy_ = false;
        spare_.push_back(std::move(batch));
        idle_.notify_one();
    }
}

} // namespace tracemill::gdi
