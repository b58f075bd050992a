#include "app/render/devices/zlib_compression.h"

#include <zlib.h>

#include <algorithm>
#include <new>

namespace tracemill::render {

namespace {

// The fastest level: on a drawing's content stream (numbers and operators) it takes 40 % of
// the default level's time for a file about a quarter larger; at the default level a large
// drawing's PDF export spent 60 % of its time compressing.
constexpr int kDeflateLevel = Z_BEST_SPEED;
// What zlib gets and gives in one call: its counters are 32-bit.
constexpr size_t kPieceSize = size_t(1) << 20;
constexpr size_t kOutputStep = size_t(1) << 16;

// windowBits 15 gives the zlib wrapper, 15 + 16 the gzip one.
std::optional<std::vector<uint8_t>> Deflate(const void* data, size_t size, DeflateStream::Wrapper wrapper) {
    std::vector<uint8_t> out;
    DeflateStream stream(wrapper);
    if (!stream.Write(data, size, out) || !stream.Finish(out)) return std::nullopt;
    return out;
}

} // namespace

struct DeflateStream::State {
    z_stream z{};
};

DeflateStream::DeflateStream(Wrapper wrapper) : state_(new (std::nothrow) State) {
    const int windowBits = wrapper == Wrapper::Gzip ? 15 + 16 : 15;
    if (!state_ || deflateInit2(&state_->z, kDeflateLevel, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        state_.reset();
        failed_ = true;
    }
}

DeflateStream::~DeflateStream() {
    if (state_) deflateEnd(&state_->z);
}

bool DeflateStream::Run(int flush, std::vector<uint8_t>& out) {
    z_stream& z = state_->z;
    for (;;) {
        const size_t used = out.size();
        try {
            out.resize(used + kOutputStep);
        } catch (const std::bad_alloc&) {
            out.resize(used);
            failed_ = true;
            return false;
        }
        z.next_out = out.data() + used;
        z.avail_out = uInt(kOutputStep);
        const int result = deflate(&z, flush);
        out.resize(out.size() - z.avail_out);
        if (result == Z_STREAM_END) return true;
        if (result != Z_OK && result != Z_BUF_ERROR) {
            failed_ = true;
            return false;
        }
        // Everything taken in and nothing more to give.
        if (z.avail_in == 0 && z.avail_out != 0 && flush == Z_NO_FLUSH) return true;
    }
}

bool DeflateStream::Write(const void* data, size_t size, std::vector<uint8_t>& out) {
    if (failed_ || finished_) return false;
    const auto* bytes = static_cast<const Bytef*>(data);
    while (size > 0) {
        const size_t piece = std::min(size, kPieceSize);
        state_->z.next_in = const_cast<Bytef*>(bytes);
        state_->z.avail_in = uInt(piece);
        if (!Run(Z_NO_FLUSH, out)) return false;
        bytes += piece;
        size -= piece;
    }
    return true;
}

bool DeflateStream::Finish(std::vector<uint8_t>& out) {
    if (failed_ || finished_) return false;
    state_->z.next_in = nullptr;
    state_->z.avail_in = 0;
    finished_ = true;
    return Run(Z_FINISH, out);
}

std::optional<std::vector<uint8_t>> CompressZlibStream(const void* data, size_t size) {
    return Deflate(data, size, DeflateStream::Wrapper::Zlib);
}

std::optional<std::vector<uint8_t>> CompressGzip(const void* data, size_t size) {
    return Deflate(data, size, DeflateStream::Wrapper::Gzip);
}

} // namespace tracemill::render
