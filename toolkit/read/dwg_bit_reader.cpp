/*
 * Holds the out-of-line parts of BitReader and of the value encodings: reads within the last bytes
 * of a range or past its end, unaligned byte runs, and values built from several inline reads. The
 * inline readers reach the near-end paths through onCopy, so these run on a copy whose position
 * and overrun mark are then taken back. A read that runs out of bytes yields zeros for the missing
 * part, moves the reader to the end and marks it overrun.
 */
#include "toolkit/read/dwg_bit_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/byte_order.h"
#include "toolkit/core/paged_stream.h"
#include "toolkit/core/system_context.h"
#include "toolkit/read/sanitize_double.h"
#include "toolkit/codec/bit_codes.h"

namespace tracemill {

uint32_t BitReader::readBitsNearEnd(unsigned count) {
    if (count > sizeBits_ - pos_) return readBitsPastEnd(count);
    // The bytes that hold the bits, at most five, into the top of a word.
    const size_t first = size_t(pos_ >> 3);
    // Example: pos_ 13, count 32 gives bytes 1 to 5; skip is 5, so shifting left drops the five
    // bits already read and shifting right keeps the 32 wanted.
    const size_t last = size_t((pos_ + count + 7) >> 3);
    uint64_t window = 0;
    for (size_t i = first; i < last; ++i)
        window |= uint64_t(data_[i]) << (56 - 8 * (i - first));
    const unsigned skip = unsigned(pos_ & 7);
    pos_ += count;
    return uint32_t((window << skip) >> (64 - count));
}

uint64_t BitReader::peekShortRange() const {
    const size_t first = size_t(pos_ >> 3);
    // Only whole bytes count; this is reached only for ranges under eight bytes, so they all fit
    // in the word.
    const size_t end = size_t(sizeBits_ / 8);
    uint64_t word = 0;
    for (size_t i = first; i < end; ++i)
        word |= uint64_t(data_[i]) << (56 - 8 * (i - first));
    return word << unsigned(pos_ & 7);
}

uint32_t BitReader::readBitsPastEnd(unsigned count) {
    const unsigned available = unsigned(sizeBits_ - pos_);
    // The bits that remain, moved up so that the missing low bits read as 0: with 3 bits left and
    // count 8, the value is shifted left by 5.
    uint32_t value = available ? readBits(available) : 0;
    markOverrun();
    return value << (count - available);
}

bool BitReader::readBytes(uint8_t* out, size_t count) {
    if (count == 0) return true;
    // Tested before anything is read, so a short range leaves the position unmoved until
    // markOverrun sends it to the end.
    if (count > bitsLeft() / 8) {
        std::fill(out, out + count, uint8_t(0));
        markOverrun();
        return false;
    }
    const uint8_t* in = data_ + (pos_ >> 3);
    const unsigned shift = unsigned(pos_ & 7);
    if (shift == 0) {
        std::memcpy(out, in, count);
    } else {
        // An unaligned run spans count + 1 bytes, all within the range by the test above. Eight
        // bytes at a time (a raw double): the bytes as one big-endian word, shifted, with the
        // high bits of the byte after them.
        size_t i = 0;
        for (; i + 8 <= count; i += 8) {
            uint64_t word;
            std::memcpy(&word, in + i, 8);
            // Swapped to big-endian so one shift carries bits across byte boundaries, then swapped
            // back so the bytes land in `out` in stream order.
            if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
            word = (word << shift) | (in[i + 8] >> (8 - shift));
            if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
            std::memcpy(out + i, &word, 8);
        }
        for (; i < count; ++i)
            out[i] = uint8_t((in[i] << shift) | (in[i + 1] >> (8 - shift)));
    }
    pos_ += uint64_t(count) * 8;
    return true;
}

uint64_t rdRawDoubleBitsAtEnd(BitReader& reader) {
    uint8_t bytes[8];
    // On a short range readBytes gives zeros and marks the reader overrun, so the value is 0.
    reader.readBytes(bytes, 8);
    return getLe64(bytes);
}

int32_t rdRawLongAtEnd(BitReader& reader) {
    uint8_t bytes[4];
    reader.readBytes(bytes, 4);
    return int32_t(getLe32(bytes));
}

double rdPatchedDefaultDouble(BitReader& reader, unsigned code, double defaultValue) {
    // The default's bytes with the low four (and the two above them) taken from the stream.
    uint8_t bytes[8];
    // Little-endian, so bytes 0 to 3 are the default's lowest four.
    putLe64(bytes, doubleBits(defaultValue));
    // Stream order: the two bytes above come before the low four.
    if (code == bitcode::kDefaultPatch6) reader.readBytes(bytes + 4, 2);
    reader.readBytes(bytes, 4);
    return SanitizeDouble(bytes);
}

Point3 rdBit3DefaultDouble(BitReader& reader, const Point3& defaultPoint) {
    Point3 p;
    p.x = rdBitDefaultDouble(reader, defaultPoint.x);
    p.y = rdBitDefaultDouble(reader, defaultPoint.y);
    p.z = rdBitDefaultDouble(reader, defaultPoint.z);
    return p;
}

Point3 rdBit2RDZ(BitReader& reader) {
    const bool flat = reader.readBit();
    Point3 p;
    p.x = rdRawDouble(reader);
    p.y = rdRawDouble(reader);
    p.z = flat ? 0.0 : rdRawDouble(reader);
    return p;
}

void rdBitLinePoints(BitReader& reader, Point3& start, Point3& end) {
    const bool flat = reader.readBit();
    start.x = rdRawDouble(reader);
    end.x = rdBitDefaultDouble(reader, start.x);
    start.y = rdRawDouble(reader);
    end.y = rdBitDefaultDouble(reader, start.y);
    start.z = end.z = 0.0;
    if (!flat) {
        start.z = rdRawDouble(reader);
        end.z = rdBitDefaultDouble(reader, start.z);
    }
}

int rdBitText(BitReader& reader, std::string& out, size_t maxLength) {
    const size_t length = rdBitShort(reader);
    // Tested before the maximum, so a length beyond the range marks the reader overrun even when
    // it is also too long.
    if (length > reader.bitsLeft() / 8) {
        dbNotifyError(kErrorReasonBadLength);
        reader.markOverrun();
        return 0;
    }
    if (length > maxLength) {
        dbNotifyError(kErrorReasonBadLength);
        // Skipping the text's bytes keeps the fields after it in place.
        reader.skipBits(uint64_t(length) * 8);
        return 0;
    }
    out.resize(length);
    // Cannot run short: the length was checked against the whole bytes left.
    reader.readBytes(reinterpret_cast<uint8_t*>(out.data()), length);
    return 1;
}

int dbStreamPutFromBits(OpenStream* stream, BitReader& reader, size_t n) {
    if (!stream || !stream->writing) return 0;
    // Checked before any write, so the stream gets none of the n bytes.
    if (uint64_t(n) * 8 > reader.bitsLeft()) {
        reader.skipBits(uint64_t(n) * 8);  // marks the reader overrun
        return 0;
    }
    uint8_t chunk[512];
    while (n > 0) {
        // Example: n 1300 is written as 512, 512 and 276.
        const size_t count = std::min(n, sizeof chunk);
        reader.readBytes(chunk, count);
        if (!dbStreamPutBytes(stream, chunk, count)) return 0;
        n -= count;
    }
    return 1;
}

} // namespace tracemill
