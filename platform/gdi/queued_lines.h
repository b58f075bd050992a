// Thin solid lines of a 32-bit surface too small to draw band by band, written on a second
// thread behind the caller: the caller hands over a batch of lines and goes on with the next
// while the batches before are drawn. One thread draws the batches in the order they came, each
// line as fillThinLine32 draws it, so the pixels are those of the lines drawn one by one.
// Up to kMostPendingBatches batches wait their turn: a batch of long lines takes the thread
// longer than the caller takes to gather the next, and with room for a few dozen the caller
// waits only when the thread is behind over a long stretch, not at each such batch.
//
// The batches' room is one block, taken with the queue and faulted in as batches fill it, in
// huge pages where the system gives them: a pass of a large drawing fills a few megabytes of
// it, which faulted in page by page cost 10-15 microseconds a page on a virtual machine. Even
// in huge pages fresh memory is slow there (the host provides it as the pass first writes it:
// 10-40 ms for the first picture's room and back buffer), so a thread with nothing else to do
// may take and fault in the next queue's room beforehand (prepareRoom).
//
// The owner flushes before anything else reads or writes the pixels.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/gdi/gdi_types.h"

namespace tracemill::gdi {

class QueuedLines {
public:
    // Lines into the 32-bit pixels at `bits`, rows `stride` bytes apart.
    QueuedLines(uint8_t* bits, std::ptrdiff_t stride);
    ~QueuedLines();
    QueuedLines(const QueuedLines&) = delete;
    QueuedLines& operator=(const QueuedLines&) = delete;

    // Queues a line as fillThinLine32(from, to, bounds, ...) draws it; `bounds` must lie within
    // the pixels. A line the same as the last one of the batch being filled is left out: it
    // would write the pixels it wrote.
    void add(Point from, Point to, const Rect& bounds, uint32_t value);
    // Draws every queued line; returns once all are in the pixels.
    void flush();

    // Whether a surface of `pixels` pixels gains from a second thread: one large enough and a
    // process that may run on more than one core.
    static bool worthwhile(int64_t pixels);
    // Takes the room of the next queue now and faults it in, for a thread that would otherwise
    // wait (the window's, while its drawing is read): the next queue made, on any thread, takes
    // it instead of fresh memory. Nothing when a room is already kept, or in a sanitizer build.
    static void prepareRoom();
    // The lines of a batch.
    static constexpr size_t kBatchLines = 4096;
    // The batches handed over and not yet drawn, at most (with the one being drawn, about 9 MB).
    static constexpr size_t kMostPendingBatches = 64;

private:
    struct Line {
        Point from, to;
        Rect bounds;
        uint32_t value;
    };
    // A batch: its slot of kBatchLines lines in the room, and how many it holds.
    struct Batch {
        size_t slot = 0;
        size_t count = 0;
    };
    // The slots: the one filled, those waiting and the one drawn.
    static constexpr size_t kSlots = kMostPendingBatches + 2;

    Line* slotLines(size_t slot) const { return room_ + slot * kBatchLines; }
    // Waits for the thread to end the batch it draws and gives it the filled one.
    void handOver();
    void work();
    void draw(const Batch& batch) const;

    uint8_t* bits_;
    std::ptrdiff_t stride_;
    Line* room_ = nullptr;                   // kSlots slots, of the heap in a sanitizer build
    Batch filling_;                          // the caller's
    std::deque<Batch> pending_;              // handed over, in their order
    std::vector<size_t> spare_;              // drawn: their room is filled again
    std::thread worker_;                     // started at the first batch handed over
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    bool busy_ = false;  // the thread draws a batch taken from pending_
    bool stopping_ = false;
};

} // namespace tracemill::gdi
