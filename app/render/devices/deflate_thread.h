// A deflate stream run on a thread of its own, so that a large file's text is deflated on a
// second core while its writer goes on with the next piece. Pieces go in and come back in the
// order they were given, each with the deflated bytes it became: the stream is the one the same
// pieces give deflated one after another in the writer's thread. Only a few pieces wait or are
// being deflated at a time, so the memory held stays bounded, and a writer faster than the
// deflater waits for it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "app/render/devices/zlib_compression.h"

namespace tracemill::render {

class DeflateThread {
public:
    // A piece of text and what it became. Its rooms go to the deflater and come back with the
    // piece, so that the writer can use them again.
    struct Piece {
        std::unique_ptr<uint8_t[]> text;
        size_t capacity = 0; // of `text`
        size_t size = 0;     // the text to deflate
        bool finish = false; // ends the stream after the text
        std::vector<uint8_t> packed; // the deflated bytes of the piece (emptied when given)
        bool failed = false;         // the deflater failed on this piece or an earlier one
        // The memory the piece holds.
        size_t Room() const { return capacity + packed.capacity(); }
    };
    // Pieces waiting for the deflater or being deflated, at most.
    static constexpr size_t kPiecesAhead = 2;

    // None when no thread can be started: the writer then deflates in its own.
    static std::unique_ptr<DeflateThread> Start(DeflateStream::Wrapper wrapper);
    // Stops once the piece being deflated is done; pieces not yet deflated are dropped.
    ~DeflateThread();
    DeflateThread(const DeflateThread&) = delete;
    DeflateThread& operator=(const DeflateThread&) = delete;

    // Hands a piece to the deflater, first waiting while kPiecesAhead are waiting or being
    // deflated.
    void Push(Piece piece);
    // The oldest piece given and deflated, once it is done; none when nothing is pending, or
    // when the oldest is not done and `wait` is false.
    std::optional<Piece> Take(bool wait);
    // The rooms of the pieces given and not yet taken back.
    size_t HeldBytes() const;

private:
    explicit DeflateThread(DeflateStream::Wrapper wrapper);
    void Run();

    DeflateStream stream_; // used by the thread only
    bool failed_ = false;  // the thread's own
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Piece> waiting_; // given, not yet deflated
    std::deque<Piece> done_;    // deflated, not yet taken
    size_t deflatingBytes_ = 0; // the rooms of the piece being deflated
    bool deflating_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace tracemill::render
