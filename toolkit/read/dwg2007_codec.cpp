/*
 * Decompresses the LZ-style streams of 2007 files, in which every run of literal bytes is stored
 * in a shuffled order. kRemainderRuns gives the stored order of a partial block, and LiteralOrder
 * expands it once into a table of source bytes for each length. copyLiterals uses that table to
 * put literals back in order, and rdDwg2007LiteralSource exposes the same mapping to callers.
 * Dwg2007Decompressor::run alternates runs of literals with back-copies decoded by instruction,
 * using the reading, bounds and copy helpers of DwgDecompressorBase; rdDwg2007Decompress drives
 * it.
 */
#include "toolkit/read/dwg2007_codec.h"

#include <array>

namespace tracemill {
namespace {

// The stored order of a remainder of r bytes (1 to 31): runs of (first source byte, count) in
// output order.
struct Run {
    uint8_t first;
    uint8_t count;
};
constexpr size_t kMostRuns = 7;
// The counts in each row add up to the row's index. Unused runs are zero and add nothing. Row 5,
// for example, puts source byte 4 first and then bytes 0 to 3.
constexpr Run kRemainderRuns[32][kMostRuns] = {
    {},
    {{0, 1}},
    {{1, 1}, {0, 1}},
    {{2, 1}, {1, 1}, {0, 1}},
    {{0, 4}},
    {{4, 1}, {0, 4}},
    {{5, 1}, {1, 4}, {0, 1}},
    {{6, 1}, {5, 1}, {1, 4}, {0, 1}},
    {{0, 8}},
    {{8, 1}, {0, 8}},
    {{9, 1}, {1, 8}, {0, 1}},
    {{10, 1}, {9, 1}, {1, 8}, {0, 1}},
    {{8, 4}, {0, 8}},
    {{12, 1}, {8, 4}, {0, 8}},
    {{13, 1}, {9, 4}, {1, 8}, {0, 1}},
    {{14, 1}, {13, 1}, {9, 4}, {1, 8}, {0, 1}},
    {{8, 8}, {0, 8}},
    {{9, 8}, {8, 1}, {0, 8}},
    {{17, 1}, {9, 8}, {1, 8}, {0, 1}},
    {{18, 1}, {17, 1}, {16, 1}, {8, 8}, {0, 8}},
    {{16, 4}, {8, 8}, {0, 8}},
    {{20, 1}, {16, 4}, {8, 8}, {0, 8}},
    {{21, 1}, {20, 1}, {16, 4}, {8, 8}, {0, 8}},
    {{22, 1}, {21, 1}, {20, 1}, {16, 4}, {8, 8}, {0, 8}},
    {{16, 8}, {8, 8}, {0, 8}},
    {{17, 8}, {16, 1}, {8, 8}, {0, 8}},
    {{25, 1}, {17, 8}, {16, 1}, {8, 8}, {0, 8}},
    {{26, 1}, {25, 1}, {17, 8}, {16, 1}, {8, 8}, {0, 8}},
    {{24, 4}, {16, 8}, {8, 8}, {0, 8}},
    {{28, 1}, {24, 4}, {16, 8}, {8, 8}, {0, 8}},
    {{29, 1}, {28, 1}, {24, 4}, {16, 8}, {8, 8}, {0, 8}},
    {{30, 1}, {26, 4}, {18, 8}, {10, 8}, {2, 8}, {1, 1}, {0, 1}},
};

// Source byte of output byte k, for each remainder length and for a whole block of 32.
struct LiteralOrder {
    // Row 0 stays all zero and is never read, because a zero remainder copies nothing.
    std::array<std::array<uint8_t, 32>, 33> source{};
    LiteralOrder() {
        for (size_t r = 1; r < 32; ++r) {
            size_t k = 0;
            for (const Run& run : kRemainderRuns[r]) {
                for (size_t i = 0; i < run.count; ++i) source[r][k++] = uint8_t(run.first + i);
            }
        }
        // A full block is four groups of 8 in reverse order: output 0 comes from source 24, and
        // output 9 comes from source 17.
        for (size_t k = 0; k < 32; ++k) source[32][k] = uint8_t((3 - k / 8) * 8 + k % 8);
    }
};

// The table is built once, on first use, and then shared.
const LiteralOrder& literalOrder() {
    static const LiteralOrder order;
    return order;
}

class Dwg2007Decompressor : public DwgDecompressorBase {
  public:
    Dwg2007Decompressor(std::span<const uint8_t> in, std::span<uint8_t> out) : DwgDecompressorBase(in, out) {}

    DwgDecompressResult run() {
        // Empty input counts as done and produces no output.
        if (in_.empty()) return DwgDecompressResult::Done;
        uint32_t op = 0, literals = 0;
        next(op);
        // A first byte from 0x20 to 0x2F takes the first literal count from the low three bits of
        // the stream's fourth byte. Any other first byte, or a zero count, is read by
        // literalLength as a literal length.
        if ((op & 0xF0) == 0x20) {
            // The first literals are counted in the low bits of the stream's fourth byte.
            uint32_t count = 0;
            if (!skip(2) || !next(count)) return result_;
            literals = count & 7;
        }
        // Every byte read as an instruction or a literal length is carried out: a stream that
        // ends before its literals or an instruction's bytes is cut short.
        for (;;) {
            if (literals == 0 && !literalLength(op, literals)) return result_;
            if (!copyLiterals(literals)) return result_;
            if (read_ >= in_.size()) return DwgDecompressResult::Done;
            if (!next(op)) return result_;
            for (;;) {
                uint32_t count = 0, distance = 0;
                if (!instruction(op, count, distance) || !copyBack(count, distance)) return result_;
                // The low three bits of the byte that instruction left behind count the literals
                // after the copy. When they are nonzero, the outer loop copies those literals
                // without reading a length.
                literals = op & 7;
                if (literals != 0) break;
                if (read_ >= in_.size()) return DwgDecompressResult::Done;
                next(op);
                // The outer loop then reads the literal length from this byte itself.
                if ((op >> 4) == 0) break;  // a literal length follows
                // Clearing a high nibble of 0xF makes instruction decode the byte as a long copy
                // under case 0.
                if ((op >> 4) == 0xF) op &= 0x0F;
            }
        }
    }

  private:
    bool literalLength(uint32_t op, uint32_t& length) {
        // A length is op + 8, so 0x00 to 0x0E give 8 to 22. 0x0F gives 0x17 and adds the next
        // byte. An added 0xFF is followed by 16-bit words, low byte first, which are added until
        // one is not 0xFFFF.
        length = op + 8;
        if (length != 0x17) return true;
        uint32_t extra = 0;
        if (!next(extra)) return false;
        length += extra;
        if (extra != 0xFF) return true;
        for (;;) {
            uint32_t low = 0, high = 0;
            if (!next(low) || !next(high)) return false;
            const uint32_t word = low | (high << 8);
            // Longer than any output could be: the stream is damaged.
            if (length > out_.size()) return fail(DwgDecompressResult::OutputFull);
            length += word;
            if (word != 0xFFFF) return true;
        }
    }

    bool copyLiterals(size_t length) {
        if (!literalsFit(length)) return false;
        const LiteralOrder& order = literalOrder();
        const uint8_t* from = in_.data() + read_;
        uint8_t* to = out_.data() + written_;
        size_t done = 0;
        // For length 37, bytes 0 to 31 are placed by the full-block order, then the 5 left over by
        // row 5, so output 32 takes source byte 36.
        for (; length - done >= 32; done += 32) {
            for (size_t k = 0; k < 32; ++k) to[done + k] = from[done + order.source[32][k]];
        }
        const size_t rest = length - done;
        for (size_t k = 0; k < rest; ++k) to[done + k] = from[done + order.source[rest][k]];
        read_ += length;
        written_ += length;
        return true;
    }

    // Decodes the instruction `op` (its further bytes from the input) and leaves in `op` the byte
    // whose low bits count the literals that follow.
    bool instruction(uint32_t& op, uint32_t& count, uint32_t& distance) {
        uint32_t x = 0, y = 0, z = 0, w = 0;
        switch (op >> 4) {
        case 0:
            if (!next(x) || !next(y)) return false;
            // For example, op 0x05, x 0x10 and y 0x88 give a count of 5 + 19 + 16 = 40 and a
            // distance of 16 + 256 + 1 = 273.
            count = (op & 0xF) + 0x13 + ((y & 0x80) ? 0x10 : 0);
            distance = x + ((y & 0x78) << 5) + 1;
            op = y;
            return true;
        case 1:
            if (!next(x) || !next(y)) return false;
            count = (op & 0xF) + 3;
            distance = x + ((y & 0xF8) << 5) + 1;
            op = y;
            return true;
        case 2:
            if (!next(x) || !next(y) || !next(z)) return false;
            // Without bit 3, the distance has no + 1 and the count uses only the top five bits of
            // z. With bit 3, a fourth byte is read and the count starts at 0x100.
            if ((op & 8) == 0) {
                distance = x + (y << 8);
                count = (op & 7) + (z & 0xF8);
                op = z;
                return true;
            }
            if (!next(w)) return false;
            distance = x + (y << 8) + 1;
            count = (op & 7) + (z << 3) + ((w & 0xF8) << 8) + 0x100;
            op = w;
            return true;
        default:
            if (!next(x)) return false;
            // For example, op 0x42 and x 0x18 give a count of 4 and a distance of 2 + 48 + 1 = 51.
            count = op >> 4;
            distance = (op & 0xF) + ((x & 0xF8) << 1) + 1;
            op = x;
            return true;
        }
    }
};

} // namespace

size_t rdDwg2007LiteralSource(size_t length, size_t k) {
    // Positions at or past the end of the run map to themselves. Otherwise, the block that holds k
    // uses either the full order or its remainder row, so length 37 with k 32 gives 36.
    if (k >= length) return k;
    const size_t block = k / 32 * 32;
    const size_t rest = length - block;
    return block + literalOrder().source[rest >= 32 ? 32 : rest][k - block];
}

DwgDecompressResult rdDwg2007Decompress(std::span<const uint8_t> in, std::span<uint8_t> out, size_t& produced) {
    return rdDwgRunDecompressor<Dwg2007Decompressor>(in, out, produced);
}

} // namespace tracemill
