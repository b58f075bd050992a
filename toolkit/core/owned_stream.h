// A stored stream that a record owns (its extended data, proxy graphics, SAT text, pictures).
// Records are values: copying a record copies the bytes of its streams, so a caller's copy and
// the stored record never share a stream, and a stream is freed with the record that owns it.
// A stream whose bytes stand pending (PendingBytes: a solid's SAT text kept as its binary
// modeller data) has them made by the first access to them (get, bytes, size, a comparison);
// a copy made before shares the source and makes its own. `empty` and the test of presence
// make nothing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>

#include "toolkit/core/paged_stream.h"

namespace tracemill {

class OwnedStream {
public:
    OwnedStream() = default;
    // Takes over a stream made by dbStreamCreate (null allowed).
    explicit OwnedStream(PagedStream* stream) : stream_(stream) {}
    OwnedStream(const OwnedStream& other) : stream_(copyOf(other.stream_)) {}
    OwnedStream(OwnedStream&& other) noexcept : stream_(std::exchange(other.stream_, nullptr)) {}
    OwnedStream& operator=(const OwnedStream& other) {
        if (this == &other) return *this;
        if (stream_ && other.stream_) {
            *stream_ = *other.stream_;  // reuses the stream's storage
        } else {
            reset(copyOf(other.stream_));
        }
        return *this;
    }
    OwnedStream& operator=(OwnedStream&& other) noexcept {
        if (this != &other) reset(std::exchange(other.stream_, nullptr));
        return *this;
    }
    ~OwnedStream() {
        if (stream_) dbStreamDestroy(stream_);
    }

    // A new empty stream of that page size replaces the one held; null when memory is
    // exhausted (the stream held is released all the same).
    PagedStream* create(int pageSize) {
        reset(dbStreamCreate(pageSize));
        return stream_;
    }

    PagedStream* get() const {
        dbStreamSettle(stream_);
        return stream_;
    }
    explicit operator bool() const { return stream_ != nullptr; }
    // No stream, or one that holds no bytes (bytes pending are never none).
    bool empty() const { return !stream_ || (!stream_->pending && stream_->bytes.empty()); }
    // What the bytes are to be made from while they stand pending, else null.
    const PendingBytes* pending() const { return stream_ ? stream_->pending.get() : nullptr; }

    // Gives up the stream without freeing it.
    PagedStream* release() { return std::exchange(stream_, nullptr); }
    void reset(PagedStream* stream = nullptr) {
        PagedStream* old = std::exchange(stream_, stream);
        if (old != stream) dbStreamDestroy(old);
    }

    // The bytes held (none without a stream).
    std::span<const uint8_t> bytes() const {
        dbStreamSettle(stream_);
        return stream_ ? std::span<const uint8_t>(stream_->bytes) : std::span<const uint8_t>();
    }
    size_t size() const { return bytes().size(); }

    // Streams are equal when both are absent or both hold the same bytes.
    friend bool operator==(const OwnedStream& a, const OwnedStream& b) {
        if (!a.stream_ || !b.stream_) return a.stream_ == b.stream_;
        if (a.stream_->pending && a.stream_->pending == b.stream_->pending) return true;
        return std::ranges::equal(a.bytes(), b.bytes());
    }

private:
    static PagedStream* copyOf(const PagedStream* stream) {
        if (!stream) return nullptr;
        return new PagedStream(*stream);
    }

    PagedStream* stream_ = nullptr;
};

} // namespace tracemill
