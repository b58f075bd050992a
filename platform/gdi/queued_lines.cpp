#include "platform/gdi/queued_lines.h"

#include <new>
#include <utility>

#include "base/huge_page_block.h"
#include "platform/gdi/banded_lines.h"
#include "platform/gdi/line_raster.h"

namespace tracemill::gdi {
namespace {

// Surfaces from this many pixels on queue their lines (a 256 x 256 bitmap); a smaller one is
// drawn faster than a thread is woken for it.
constexpr int64_t kLeastQueuedPixels = int64_t(1) << 16;

// A build with AddressSanitizer takes the room from the heap, where every access is checked.
constexpr bool kRoomOnTheHeap = kAddressSanitizerBuild;

// The room prepareRoom took for the next queue; given back at the program's end when no queue
// took it.
class PreparedRoom {
public:
    ~PreparedRoom() { FreeHugePageBlock(take(), bytes_); }
    // Keeps `room` of `bytes` unless one is kept already; false then.
    bool keep(void* room, size_t bytes) {
        std::lock_guard lock(mutex_);
        if (room_) return false;
        room_ = room;
        bytes_ = bytes;
        return true;
    }
    void* take() {
        std::lock_guard lock(mutex_);
        return std::exchange(room_, nullptr);
    }

private:
    std::mutex mutex_;
    void* room_ = nullptr;
    size_t bytes_ = 0;
};

PreparedRoom& preparedRoom() {
    static PreparedRoom kept;
    return kept;
}

} // namespace

bool QueuedLines::worthwhile(int64_t pixels) {
    return pixels >= kLeastQueuedPixels && BandedLines::coresAllowed() > 1;
}

void QueuedLines::prepareRoom() {
    if (kRoomOnTheHeap) return;
    const size_t bytes = kSlots * kBatchLines * sizeof(Line);
    void* room = AllocateHugePageBlock(bytes, true);
    if (!room) return;
    FaultInHugePageBlock(room, bytes);
    if (!preparedRoom().keep(room, bytes)) FreeHugePageBlock(room, bytes);
}

QueuedLines::QueuedLines(uint8_t* bits, std::ptrdiff_t stride) : bits_(bits), stride_(stride) {
    const size_t bytes = kSlots * kBatchLines * sizeof(Line);
    if (!kRoomOnTheHeap) room_ = static_cast<Line*>(preparedRoom().take());
    if (!room_)
        room_ = static_cast<Line*>(kRoomOnTheHeap ? ::operator new(bytes) : AllocateHugePageBlock(bytes, true));
    if (!room_) throw std::bad_alloc();
    // The lowest slots are filled first and again, so that a queue that keeps up touches few.
    spare_.reserve(kSlots);
    for (size_t slot = kSlots; slot-- > 1;) spare_.push_back(slot);
    filling_ = {0, 0};
}

QueuedLines::~QueuedLines() {
    flush();
    if (worker_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        worker_.join();
    }
    if (kRoomOnTheHeap)
        ::operator delete(room_);
    else
        FreeHugePageBlock(room_, kSlots * kBatchLines * sizeof(Line));
}

void QueuedLines::add(Point from, Point to, const Rect& bounds, uint32_t value) {
    // The line just queued again (the pixel where a run of curve pieces shorter than a pixel
    // ends, set once a piece) writes what it wrote: it is not queued twice.
    if (filling_.count > 0) {
        const Line& last = slotLines(filling_.slot)[filling_.count - 1];
        if (last.from == from && last.to == to && last.value == value && last.bounds == bounds) return;
    }
    new (slotLines(filling_.slot) + filling_.count) Line{from, to, bounds, value};
    if (++filling_.count >= kBatchLines) handOver();
}

void QueuedLines::draw(const Batch& batch) const {
    const Line* lines = slotLines(batch.slot);
    for (size_t i = 0; i < batch.count; ++i)
        fillThinLine32(lines[i].from, lines[i].to, lines[i].bounds, bits_, stride_, lines[i].value);
}

void QueuedLines::handOver() {
    if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
    {
        std::unique_lock lock(mutex_);
        // A slot is spare whenever fewer than kMostPendingBatches wait: with the one filled and
        // the one drawn, the others are free.
        idle_.wait(lock, [this] { return pending_.size() < kMostPendingBatches; });
        pending_.push_back(filling_);
        filling_ = {spare_.back(), 0};
        spare_.pop_back();
    }
    wake_.notify_one();
}

void QueuedLines::flush() {
    if (!worker_.joinable()) {
        // Fewer lines than a batch so far: drawn here, no thread is started for them.
        draw(filling_);
        filling_.count = 0;
        return;
    }
    if (filling_.count > 0) handOver();
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return pending_.empty() && !busy_; });
}

void QueuedLines::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return !pending_.empty() || stopping_; });
        if (pending_.empty()) return;
        const Batch batch = pending_.front();
        pending_.pop_front();
        busy_ = true;
        lock.unlock();
        // The caller may wait for room in the queue.
        idle_.notify_one();
        draw(batch);
        lock.lock();
        busy_ = false;
        spare_.push_back(batch.slot);
        idle_.notify_one();
    }
}

} // namespace tracemill::gdi
