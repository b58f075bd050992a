// The deflate wrappers of the vector files: a zlib stream (RFC 1950) for PDF content
// streams and a gzip file (RFC 1952) for SVGZ, which SVG readers expect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tracemill::render {

// Both give none when the deflater fails (no memory).
std::optional<std::vector<uint8_t>> CompressZlibStream(const void* data, size_t size);
// The gzip header carries no name and a zero time, so equal input gives equal files.
std::optional<std::vector<uint8_t>> CompressGzip(const void* data, size_t size);

// A deflate stream fed piece by piece, so that a large file never lies in memory whole: each
// call hands what the deflater has produced so far to a sink, or appends it to `out`, which the
// caller may take away between calls. After a failure (no memory, a sink that refused its
// piece) every call returns false.
class DeflateStream {
public:
    enum class Wrapper { Zlib, Gzip };
    // Takes one piece of the deflated stream (valid during the call only); false stops the
    // stream as failed.
    using Sink = std::function<bool(const uint8_t* data, size_t size)>;
    explicit DeflateStream(Wrapper wrapper);
    ~DeflateStream();
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;

    bool Write(const void* data, size_t size, std::vector<uint8_t>& out);
    bool Write(const void* data, size_t size, const Sink& sink);
    // Ends the stream; later calls return false.
    bool Finish(std::vector<uint8_t>& out);
    bool Finish(const Sink& sink);

private:
    // Deflates the input set in the state into the state's own room, handing the room to
    // `sink` after each step, and ends the stream when `finish`.
    bool Run(bool finish, const Sink& sink);

    struct State;
    std::unique_ptr<State> state_;
    bool failed_ = false;
    bool finished_ = false;
};

} // namespace tracemill::render
