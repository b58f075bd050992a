// The byte-level codes of the paged DWG container ("AC1018" and the versions that share its
// layout): the key stream that hides the file header, the checksum of pages and the "type 2"
// decompression of page data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tracemill {

// XORs `bytes` with the key stream that hides the container's file header (a 32-bit linear
// congruential generator started at 1, one key byte per step from bits 16 to 23 of the state).
// The same call hides and reveals.
void rdDwgPagedKeyStream(std::span<uint8_t> bytes);

// The checksum of pages: two 16-bit sums started from the halves of `seed`, reduced modulo
// 0xFFF1 after every run of 0x15B0 bytes; (second sum << 16) | first sum.
uint32_t rdDwgPageChecksum(uint32_t seed, std::span<const uint8_t> bytes);

// Why a decompression stopped.
enum class DwgDecompressResult {
    Done,            // the end mark was met
    InputEnds,       // the stream ends inside an instruction or before its end mark
    OutputFull,      // the data would grow beyond the room given
    BadDistance,     // a copy reaches back before the start of the data
    BadOpcode,       // a byte below 0x10 where an instruction is due
};

// Appends to `out` (its first `written` bytes already written) `count` bytes copied from
// `distance` back, byte by byte so that an overlapping copy repeats what it has just written:
// Done, BadDistance (no distance, or one before the start) or OutputFull.
DwgDecompressResult rdDwgCopyBack(std::span<uint8_t> out, size_t& written, size_t count, size_t distance);

// What the decompressors of both containers share: the stream read byte by byte and the data
// written, every step failing rather than reading or writing outside either, with the reason
// kept (`result_`). A decompressor derives from it and gives `run()`.
class DwgDecompressorBase {
  public:
    size_t produced() const { return written_; }

  protected:
    DwgDecompressorBase(std::span<const uint8_t> in, std::span<uint8_t> out) : in_(in), out_(out) {}

    bool fail(DwgDecompressResult why) {
        result_ = why;
        return false;
    }
    bool next(uint32_t& byte) {
        if (read_ >= in_.size()) return fail(DwgDecompressResult::InputEnds);
        byte = in_[read_++];
        return true;
    }
    bool skip(size_t count) {
        if (in_.size() - read_ < count) return fail(DwgDecompressResult::InputEnds);
        read_ += count;
        return true;
    }
    // Whether `count` literals stand in the input and fit in the output.
    bool literalsFit(size_t count) {
        if (count > in_.size() - read_) return fail(DwgDecompressResult::InputEnds);
        if (count > out_.size() - written_) return fail(DwgDecompressResult::OutputFull);
        return true;
    }
    bool copyBack(size_t count, size_t distance) {
        const DwgDecompressResult result = rdDwgCopyBack(out_, written_, count, distance);
        return result == DwgDecompressResult::Done || fail(result);
    }

    std::span<const uint8_t> in_;
    std::span<uint8_t> out_;
    size_t read_ = 0;
    size_t written_ = 0;
    DwgDecompressResult result_ = DwgDecompressResult::InputEnds;
};

// Runs a decompressor over `in` into `out`; `produced` is the number of bytes written.
template <class Decompressor>
DwgDecompressResult rdDwgRunDecompressor(std::span<const uint8_t> in, std::span<uint8_t> out, size_t& produced) {
    Decompressor decompressor(in, out);
    const DwgDecompressResult result = decompressor.run();
    produced = decompressor.produced();
    return result;
}

// Decompresses a "type 2" stream into `out`; `produced` is the number of bytes written. Nothing
// is read outside `in` or written outside `out`; the bytes of `out` after the first `produced`
// may have been written too (copies are made a whole chunk at a time where there is room).
DwgDecompressResult rdDwgDecompressPage(std::span<const uint8_t> in, std::span<uint8_t> out, size_t& produced);

} // namespace tracemill
