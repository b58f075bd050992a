// Reading the bit streams of R13 to 2000 DWG files: values packed without byte alignment,
// most significant bit first, most numbers with a short prefix code that selects a compact
// form (the encodings' codes are shared with the bit writer, toolkit/codec/bit_codes.h).
//
// A BitReader reads one range of bytes held in memory: an object record, a section, or a
// block of bit-coded data that the database keeps. It is bounds-checked: bits past the end read
// as 0 and mark the reader overrun, so damaged input gives defined values and never reads
// outside the range.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>

#include "toolkit/codec/bit_codes.h"
#include "toolkit/core/point.h"
#include "toolkit/read/sanitize_double.h"

namespace tracemill {

class BitReader {
  public:
    BitReader() = default;
    // `fileOffset` is where the range starts in its file, for rdBitPosition.
    explicit BitReader(std::span<const uint8_t> bytes, uint64_t fileOffset = 0) { reset(bytes, fileOffset); }

    void reset(std::span<const uint8_t> bytes, uint64_t fileOffset = 0) {
        data_ = bytes.data();
        sizeBits_ = uint64_t(bytes.size()) * 8;
        wholeWordsEnd_ = sizeBits_ >= 64 ? sizeBits_ - 63 : 0;
        nineBytesEnd_ = bytes.size() >= 9 ? (uint64_t(bytes.size()) - 8) * 8 : 0;
        pos_ = 0;
        fileOffset_ = fileOffset;
        overrun_ = false;
    }

    std::span<const uint8_t> bytes() const { return {data_, size_t(sizeBits_ / 8)}; }
    uint64_t fileOffset() const { return fileOffset_; }
    // Bits read so far from the start of the range, and bits left.
    uint64_t bitPosition() const { return pos_; }
    uint64_t bitsLeft() const { return sizeBits_ - pos_; }
    // True once a read went past the end of the range.
    bool overrun() const { return overrun_; }

    // Runs `read`, an out-of-line reading, on a copy of the reader and takes the copy's
    // position and overrun mark back (a reading changes nothing else). The reader's own address
    // never leaves the inline reads, so a reader held in a local variable keeps its position in
    // registers (the slow paths pay the copy).
    template <class Read> [[gnu::always_inline]] auto onCopy(Read read) {
        BitReader copy = *this;
        if constexpr (std::is_void_v<decltype(read(copy))>) {
            read(copy);
            takePosition(copy);
        } else {
            auto result = read(copy);
            takePosition(copy);
            return result;
        }
    }

    // Takes the position and overrun mark of a copy of this reader after the copy's reads.
    [[gnu::always_inline]] void takePosition(const BitReader& copy) {
        pos_ = copy.pos_;
        overrun_ = copy.overrun_;
    }

    // Moves to a bit of the range; a position beyond the end marks the reader overrun.
    void seekBit(uint64_t position) {
        if (position > sizeBits_) {
            markOverrun();
            return;
        }
        pos_ = position;
    }
    // Marks the reader overrun and moves it to the end: for a value whose stored length
    // cannot be satisfied by what is left.
    void markOverrun() {
        overrun_ = true;
        pos_ = sizeBits_;
    }

    int readBit() {
        if (pos_ >= sizeBits_) {
            overrun_ = true;
            return 0;
        }
        int bit = (data_[pos_ >> 3] >> (7 - (pos_ & 7))) & 1;
        ++pos_;
        return bit;
    }

    // The next `count` bits (1 to 32), first bit highest.
    uint32_t readBits(unsigned count) {
        if (count == 0) return 0;
        // Mostly the eight bytes from the current one lie in the range: one test, one load.
        if (pos_ < wholeWordsEnd_) [[likely]] {
            uint64_t window;
            std::memcpy(&window, data_ + (pos_ >> 3), 8);
            if constexpr (std::endian::native == std::endian::little) window = __builtin_bswap64(window);
            const unsigned skip = unsigned(pos_ & 7);
            pos_ += count;
            return uint32_t((window << skip) >> (64 - count));
        }
        return onCopy([count](BitReader& copy) { return copy.readBitsNearEnd(count); });
    }

    uint8_t readByte() { return uint8_t(readBits(8)); }

    // `count` bytes at the current bit position. When fewer are left the output is zeros, the
    // reader is overrun and the result false.
    bool readBytes(uint8_t* out, size_t count);

    // The next eight bytes as one word, the first byte highest, when they and the byte after
    // them lie in the range; false (nothing read) otherwise.
    bool readWord(uint64_t& word) {
        if (!peekWord(word)) return false;
        pos_ += 64;
        return true;
    }
    // The same word without moving on.
    bool peekWord(uint64_t& word) const {
        if (pos_ >= nineBytesEnd_) return false;
        const size_t first = size_t(pos_ >> 3);
        std::memcpy(&word, data_ + first, 8);
        if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
        // The byte after, shifted right by eight when the position is a byte's first bit, adds
        // nothing then.
        const unsigned shift = unsigned(pos_ & 7);
        word = (word << shift) | uint64_t(unsigned(data_[first + 8]) >> (8 - shift));
        return true;
    }
    // A two-bit code and the 64 bits after it (a bit-double's or a DD's raw form), without
    // moving on, when the ten bytes from the current one lie in the range (two loads, one test);
    // false (nothing read) otherwise.
    bool peekCodeAndWord(unsigned& code, uint64_t& word) const {
        if (pos_ + 8 >= nineBytesEnd_) return false;
        const size_t first = size_t(pos_ >> 3);
        uint64_t high;
        uint16_t low;
        std::memcpy(&high, data_ + first, 8);
        std::memcpy(&low, data_ + first + 8, 2);
        if constexpr (std::endian::native == std::endian::little) {
            high = __builtin_bswap64(high);
            low = __builtin_bswap16(low);
        }
        const unsigned skip = unsigned(pos_ & 7);
        code = unsigned((high << skip) >> 62);
        // The word starts 2 to 9 bits into `high`; its last bits come from `low`.
        const unsigned shift = skip + 2;
        word = (high << shift) | ((uint64_t(low) << 48) >> (64 - shift));
        return true;
    }
    // Moves on by `count` bits that a peek showed to lie in the range.
    void advancePeeked(unsigned count) { pos_ += count; }

    // The next 64 bits without moving on, first bit highest; bits past the range's end are 0.
    uint64_t peekWindow() const {
        if (uint64_t word; peekWord(word)) [[likely]]
            return word;
        // At most eight bytes from the current one to the end: the range's last eight bytes (or
        // its bytes one by one when it is shorter), moved up to the current one.
        const size_t first = size_t(pos_ >> 3);
        const size_t end = size_t(sizeBits_ / 8);
        if (first >= end) return 0;
        if (end < 8) {
            const BitReader copy = *this;
            return copy.peekShortRange();
        }
        uint64_t word;
        std::memcpy(&word, data_ + end - 8, 8);
        if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
        word <<= 8 * (8 - (end - first));
        return word << unsigned(pos_ & 7);
    }

    // Moves on by `count` bits; past the end marks the reader overrun.
    void skipBits(uint64_t count) {
        if (count > sizeBits_ - pos_) {
            markOverrun();
            return;
        }
        pos_ += count;
    }

  private:
    // readBits within the last eight bytes of the range, or past its end.
    uint32_t readBitsNearEnd(unsigned count);
    uint32_t readBitsPastEnd(unsigned count);
    // peekWindow in a range of fewer than eight bytes.
    uint64_t peekShortRange() const;

    const uint8_t* data_ = nullptr;
    uint64_t sizeBits_ = 0;
    uint64_t wholeWordsEnd_ = 0; // positions below it have eight whole bytes from their byte on
    uint64_t nineBytesEnd_ = 0;  // positions below it have nine bytes from their byte on
    uint64_t pos_ = 0;
    uint64_t fileOffset_ = 0;
    bool overrun_ = false;
};

// The value encodings. Each reads from the reader and moves it on.

// B: one bit.
inline int rdBit(BitReader& reader) {
    return reader.readBit();
}
// BB: two bits, the first high.
inline int rdTwoBits(BitReader& reader) {
    return int(reader.readBits(2));
}
// RC: 8 bits.
inline uint8_t rdRawChar(BitReader& reader) {
    return reader.readByte();
}
// RS: 2 raw bytes, low byte first.
inline uint16_t rdRawShort(BitReader& reader) {
    if (reader.bitsLeft() >= 16) return __builtin_bswap16(uint16_t(reader.readBits(16)));
    const uint16_t low = reader.readByte();
    return uint16_t(low | (reader.readByte() << 8));
}
// The 4 bytes of a raw long near the range's end, low byte first.
int32_t rdRawLongAtEnd(BitReader& reader);
// RL: 4 raw bytes, low byte first.
inline int32_t rdRawLong(BitReader& reader) {
    if (reader.bitsLeft() >= 32) [[likely]]
        return int32_t(__builtin_bswap32(reader.readBits(32)));
    return reader.onCopy([](BitReader& copy) { return rdRawLongAtEnd(copy); });
}
// The 8 bytes of a raw double near the range's end, where they cannot be read as one word.
uint64_t rdRawDoubleBitsAtEnd(BitReader& reader);
// RD: 8 raw bytes of a little-endian double, sanitised.
inline double rdRawDouble(BitReader& reader) {
    // The first byte is the lowest.
    if (uint64_t word; reader.readWord(word)) [[likely]]
        return SanitizeDouble(__builtin_bswap64(word));
    return SanitizeDouble(reader.onCopy([](BitReader& copy) { return rdRawDoubleBitsAtEnd(copy); }));
}
// BS: bit-short.
inline uint16_t rdBitShort(BitReader& reader) {
    switch (reader.readBits(2)) {
    case bitcode::kShortWord:
        return rdRawShort(reader);
    case bitcode::kShortByte:
        return reader.readByte();
    case bitcode::kShortZero:
        return 0;
    default:
        return 256;
    }
}
// BS from the top bits of a word (first bit highest) that holds all of it; `used` gets its
// length in bits.
inline uint16_t rdBitShortFromWord(uint64_t word, unsigned& used) {
    switch (unsigned(word >> 62)) {
    case bitcode::kShortWord:
        used = 18;
        return __builtin_bswap16(uint16_t(word >> 46));
    case bitcode::kShortByte:
        used = 10;
        return uint16_t((word >> 54) & 0xFF);
    case bitcode::kShortZero:
        used = 2;
        return 0;
    default:
        used = 2;
        return 256;
    }
}
// BL: bit-long.
inline int32_t rdBitLong(BitReader& reader) {
    switch (reader.readBits(2)) {
    case bitcode::kLongWord:
        return rdRawLong(reader);
    case bitcode::kLongByte:
        return reader.readByte();
    default:
        return 0;
    }
}
// A two-bit code and, when it is `rawCode`, the raw double after it (sanitised into `value`),
// read together when the ten bytes from the current one lie in the range; false (nothing read)
// otherwise.
inline bool rdCodeAndRawDouble(BitReader& reader, unsigned rawCode, unsigned& code, double& value) {
    uint64_t word = 0;
    if (!reader.peekCodeAndWord(code, word)) return false;
    if (code == rawCode) {
        reader.advancePeeked(66);
        value = SanitizeDouble(__builtin_bswap64(word));
    } else {
        reader.advancePeeked(2);
    }
    return true;
}
// BD: bit-double (a raw one sanitised).
inline double rdBitDouble(BitReader& reader) {
    unsigned code = 0;
    double value = 0.0;
    if (rdCodeAndRawDouble(reader, bitcode::kDoubleRaw, code, value)) [[likely]]
        return code == bitcode::kDoubleRaw ? value : code == bitcode::kDoubleOne ? 1.0 : 0.0;
    switch (reader.readBits(2)) {
    case bitcode::kDoubleRaw:
        return rdRawDouble(reader);
    case bitcode::kDoubleOne:
        return 1.0;
    default:
        return 0.0;
    }
}
// 3BD: three bit-doubles x, y, z.
inline Point3 rdBit3Double(BitReader& reader) {
    Point3 p;
    p.x = rdBitDouble(reader);
    p.y = rdBitDouble(reader);
    p.z = rdBitDouble(reader);
    return p;
}
// 2RD: two raw doubles.
inline Point2 rdRaw2Double(BitReader& reader) {
    Point2 p;
    p.x = rdRawDouble(reader);
    p.y = rdRawDouble(reader);
    return p;
}
// The default's bytes patched from the stream (the DD codes kDefaultPatch4 and kDefaultPatch6).
double rdPatchedDefaultDouble(BitReader& reader, unsigned code, double defaultValue);
// DD: a double against a default (the previous value of the field).
inline double rdBitDefaultDouble(BitReader& reader, double defaultValue) {
    unsigned code = 0;
    double value = 0.0;
    if (rdCodeAndRawDouble(reader, bitcode::kDefaultRaw, code, value)) [[likely]] {
        if (code == bitcode::kDefaultRaw) return value;
    } else {
        code = reader.readBits(2);
        if (code == bitcode::kDefaultRaw) return rdRawDouble(reader);
    }
    if (code == bitcode::kDefaultSame) return defaultValue;
    return reader.onCopy([=](BitReader& copy) { return rdPatchedDefaultDouble(copy, code, defaultValue); });
}
// 3DD: three DD against the coordinates of a default point.
Point3 rdBit3DefaultDouble(BitReader& reader, const Point3& defaultPoint);
// A flag bit, two raw doubles, then z as a raw double unless the flag is set (z 0.0).
Point3 rdBit2RDZ(BitReader& reader);
// The two points of a LINE: a flag bit, x1 RD, x2 DD(x1), y1 RD, y2 DD(y1), and unless the
// flag is set z1 RD, z2 DD(z1) (both z 0.0 when it is).
void rdBitLinePoints(BitReader& reader, Point3& start, Point3& end);
// `count` raw bytes.
inline bool rdBitRawBytes(BitReader& reader, uint8_t* out, size_t count) {
    return reader.readBytes(out, count);
}
// Moves on by `count` bits.
inline void rdBitSkip(BitReader& reader, uint64_t count) {
    reader.skipBits(count);
}
// T: a bit-short length, then that many raw bytes. A length above `maxLength` calls the error
// callback with 5, leaves `out` as it was and moves past the text's bytes; a length beyond
// what is left does the same and marks the reader overrun. Result 1 when the text was read.
int rdBitText(BitReader& reader, std::string& out, size_t maxLength);
// The file offset of the byte that holds the next unread bit.
inline uint64_t rdBitPosition(const BitReader& reader) {
    return reader.fileOffset() + reader.bitPosition() / 8;
}

struct OpenStream;

// Copies n bytes from the DWG bit reader into a paged stream open for writing, 512 at a time;
// 0 with nothing written (and the reader marked overrun) when fewer than n bytes are left in
// the reader.
int dbStreamPutFromBits(OpenStream* stream, BitReader& reader, size_t n);

} // namespace tracemill
