#include "app/render/devices/zlib_compression.h"

#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <new>

namespace tracemill::render {

namespace {

// The deflate of the vector files is ISA-L's (igzip), a streaming deflate built for speed: on a
// drawing's content stream (numbers and operators) its level 1 compresses four times as fast
// as zlib's fastest level, into a stream about a tenth smaller. At zlib's fastest level a large
// drawing's PDF export spent 55 to 60 % of its time compressing. Any inflater reads the
// stream: the text it holds is the same whichever deflate made it.
constexpr uint32_t kDeflateLevel = 1;
constexpr uint32_t kLevelBufferSize = ISAL_DEF_LVL1_DEFAULT;
// What the deflater gets and gives in one call: its counters are 32-bit.
constexpr size_t kPieceSize = size_t(1) << 20;
constexpr size_t kOutputStep = size_t(1) << 16;
// The gzip header (RFC 1952): deflate, no flags, no name, time 0, "fastest" (extra flags 4),
// made on Unix (3), so that equal input gives equal files. The deflater writes the trailer.
constexpr uint8_t kGzipHeader[] = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 4, 3};

std::optional<std::vector<uint8_t>> Deflate(const void* data, size_t size, DeflateStream::Wrapper wrapper) {
    std::vector<uint8_t> out;
    DeflateStream stream(wrapper);
    if (!stream.Write(data, size, out) || !stream.Finish(out)) return std::nullopt;
    return out;
}

} // namespace

// Its arrays are left uninitialised (the deflater writes them before it reads them): the
// output room is handed to the sink without being cleared first.
struct DeflateStream::State {
    isal_zstream z{};
    uint8_t levelBuffer[kLevelBufferSize];
    uint8_t out[kOutputStep];
    bool headerPending = false;
};

namespace {

// A sink that appends each piece to `out`, which then grows only by what was written.
DeflateStream::Sink AppendTo(std::vector<uint8_t>& out) {
    return [&out](const uint8_t* data, size_t size) {
        try {
            out.insert(out.end(), data, data + size);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    };
}

} // namespace

DeflateStream::DeflateStream(Wrapper wrapper) : state_(new (std::nothrow) State) {
    if (!state_) {
        failed_ = true;
        return;
    }
    isal_zstream& z = state_->z;
    isal_deflate_init(&z);
    z.level = kDeflateLevel;
    z.level_buf = state_->levelBuffer;
    z.level_buf_size = kLevelBufferSize;
    z.gzip_flag = wrapper == Wrapper::Gzip ? IGZIP_GZIP_NO_HDR : IGZIP_ZLIB;
    state_->headerPending = wrapper == Wrapper::Gzip;
}

DeflateStream::~DeflateStream() = default;

bool DeflateStream::Run(bool finish, const Sink& sink) {
    isal_zstream& z = state_->z;
    if (state_->headerPending) {
        state_->headerPending = false;
        if (!sink(kGzipHeader, sizeof kGzipHeader)) {
            failed_ = true;
            return false;
        }
    }
    z.end_of_stream = finish ? 1 : 0;
    // Every step is given a room of the same size, whatever the sink: the same pieces make the
    // same stream.
    for (;;) {
        z.next_out = state_->out;
        z.avail_out = uint32_t(kOutputStep);
        const int result = isal_deflate(&z);
        if (result != COMP_OK || !sink(state_->out, kOutputStep - z.avail_out)) {
            failed_ = true;
            return false;
        }
        if (finish ? z.internal_state.state == ZSTATE_END : z.avail_in == 0) return true;
    }
}

bool DeflateStream::Write(const void* data, size_t size, const Sink& sink) {
    if (failed_ || finished_) return false;
    auto* bytes = static_cast<uint8_t*>(const_cast<void*>(data));
    while (size > 0) {
        const size_t piece = std::min(size, kPieceSize);
        state_->z.next_in = bytes;
        state_->z.avail_in = uint32_t(piece);
        if (!Run(false, sink)) return false;
        bytes += piece;
        size -= piece;
    }
    return true;
}

bool DeflateStream::Write(const void* data, size_t size, std::vector<uint8_t>& out) {
    return Write(data, size, AppendTo(out));
}

bool DeflateStream::Finish(const Sink& sink) {
    if (failed_ || finished_) return false;
    state_->z.next_in = nullptr;
    state_->z.avail_in = 0;
    finished_ = true;
    return Run(true, sink);
}

bool DeflateStream::Finish(std::vector<uint8_t>& out) { return Finish(AppendTo(out)); }

std::optional<std::vector<uint8_t>> CompressZlibStream(const void* data, size_t size) {
    return Deflate(data, size, DeflateStream::Wrapper::Zlib);
}

std::optional<std::vector<uint8_t>> CompressGzip(const void* data, size_t size) {
    return Deflate(data, size, DeflateStream::Wrapper::Gzip);
}

} // namespace tracemill::render
