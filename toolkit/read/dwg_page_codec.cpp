#include "toolkit/read/dwg_page_codec.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace tracemill {

void rdDwgPagedKeyStream(std::span<uint8_t> bytes) {
    uint32_t state = 1;
    for (uint8_t& byte : bytes) {
        state = state * 0x343FDu + 0x269EC3u;
        byte ^= uint8_t(state >> 16);
    }
}

uint32_t rdDwgPageChecksum(uint32_t seed, std::span<const uint8_t> bytes) {
    // The checksum is zlib's adler32 (the same two sums modulo 0xFFF1, reduced every 0x15B0
    // bytes), whose loop is unrolled; it gives 1 for no bytes where the seed is meant.
    if (bytes.empty()) return seed;
    return uint32_t(adler32_z(seed, bytes.data(), bytes.size()));
}

namespace {

// Reads the stream byte by byte and writes the data, failing rather than going outside either.
class Decompressor : public DwgDecompressorBase {
  public:
    Decompressor(std::span<const uint8_t> in, std::span<uint8_t> out) : DwgDecompressorBase(in, out) {}

    DwgDecompressResult run() {
        uint32_t op = 0;
        if (!next(op)) return result_;
        if (op < 0x10) {
            if (!literalRun(op) || !next(op)) return result_;
        }
        for (;;) {
            if (op == 0x11) return DwgDecompressResult::Done;
            if (op < 0x10) return DwgDecompressResult::BadOpcode;
            size_t count = 0;
            size_t distance = 0;
            uint32_t literals = 0;
            if (!decodeCopy(op, count, distance, literals) || !copyBack(count, distance)) return result_;
            if (literals != 0) {
                if (!copyLiterals(literals) || !next(op)) return result_;
                continue;
            }
            if (!next(op)) return result_;
            if (op < 0x10) {
                if (!literalRun(op) || !next(op)) return result_;
            }
        }
    }

  private:
    // A count made of 0x00 bytes worth 0xFF each and a closing non-zero byte.
    bool longCount(size_t& count) {
        count = 0;
        uint32_t byte = 0;
        for (;;) {
            if (!next(byte)) return false;
            if (byte != 0) break;
            count += 0xFF;
        }
        count += byte;
        return true;
    }
    // A run of literals whose length starts with `first` (0x00 to 0x0F).
    bool literalRun(uint32_t first) {
        size_t count = first + 3;
        if (first == 0) {
            if (!longCount(count)) return false;
            count += 0x0F + 3;
        }
        return copyLiterals(count);
    }
    bool copyLiterals(size_t count) {
        if (!literalsFit(count)) return false;
        uint8_t* const to = out_.data() + written_;
        const uint8_t* const from = in_.data() + read_;
        // Most runs are short: one fixed move of a whole chunk where both sides have the room,
        // the bytes after the run written again by what follows it.
        if (count <= kChunk && in_.size() - read_ >= kChunk && out_.size() - written_ >= kChunk)
            std::memcpy(to, from, kChunk);
        else
            std::memcpy(to, from, count);
        written_ += count;
        read_ += count;
        return true;
    }
    // A copy from `distance` back. Where the copy reaches back a chunk or more and the data has
    // room for it rounded up to whole chunks, it is made a chunk at a time, every chunk read
    // from bytes already written; the bytes after its end are written again by what follows.
    // Shorter distances (a copy that repeats its own output) go byte-exact through
    // rdDwgCopyBack.
    bool copyBack(size_t count, size_t distance) {
        if (distance < kChunk || distance > written_ || out_.size() - written_ < count + kChunk - 1)
            return DwgDecompressorBase::copyBack(count, distance);
        uint8_t* const to = out_.data() + written_;
        for (size_t copied = 0; copied < count; copied += kChunk) std::memcpy(to + copied, to + copied - distance, kChunk);
        written_ += count;
        return true;
    }

    static constexpr size_t kChunk = 16;
    bool decodeCopy(uint32_t op, size_t& count, size_t& distance, uint32_t& literals) {
        uint32_t b1 = 0;
        uint32_t b2 = 0;
        if (op >= 0x40) {
            count = (op >> 4) - 1;
            if (!next(b1)) return false;
            distance = (b1 << 2) + ((op >> 2) & 3) + 1;
            literals = op & 3;
            return true;
        }
        if (op >= 0x21) {
            count = op - 0x1E;
        } else if (op == 0x20) {
            if (!longCount(count)) return false;
            count += 0x21;
        } else {
            count = op & 7;
            if (count == 0) {
                if (!longCount(count)) return false;
                count += 7;
            }
            count += 2;
        }
        if (!next(b1) || !next(b2)) return false;
        distance = (b1 >> 2) + (b2 << 6) + 1;
        // The far form reaches 0x4000 bytes further, and 0x4000 more with bit 3 of the opcode.
        if (op < 0x20) distance += ((op & 8) << 11) + 0x3FFF;
        literals = b1 & 3;
        return true;
    }
};

} // namespace

DwgDecompressResult rdDwgCopyBack(std::span<uint8_t> out, size_t& written, size_t count, size_t distance) {
    if (distance == 0 || distance > written) return DwgDecompressResult::BadDistance;
    if (count > out.size() - written) return DwgDecompressResult::OutputFull;
    // A copy that overlaps what it writes repeats the `distance` bytes before it: done as copies
    // of whole repeats, each from the first repeat on and as long as what is there (so never
    // overlapping itself), which keeps every byte where a byte-by-byte copy puts it.
    uint8_t* to = out.data() + written;
    written += count;
    for (size_t copied = 0; copied < count;) {
        const size_t n = std::min(count - copied, distance + copied);
        std::memcpy(to + copied, to - distance, n);
        copied += n;
    }
    return DwgDecompressResult::Done;
}

DwgDecompressResult rdDwgDecompressPage(std::span<const uint8_t> in, std::span<uint8_t> out, size_t& produced) {
    return rdDwgRunDecompressor<Decompressor>(in, out, produced);
}

} // namespace tracemill
