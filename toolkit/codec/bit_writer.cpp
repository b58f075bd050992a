/*
 * Writes the bit-coded values of a binary drawing stream into a BitWriter, most significant bit
 * first, with a 64-bit register holding the started bytes at its top. Each wr function returns 1
 * and picks a short code for common values (zero, one, 256, a repeated default, the unit
 * extrusion). patchBits rewrites bits already written, and the modular-char functions fill a byte
 * array that the caller writes out.
 */
#include "toolkit/codec/bit_writer.h"

#include <algorithm>
#include <bit>

#include "toolkit/codec/bit_codes.h"

namespace tracemill {
namespace {

uint64_t bitsOf(double value) {
    return std::bit_cast<uint64_t>(value);
}

// Significant bytes of a handle: 0 for the null handle.
unsigned handleLength(Handle handle) {
    // countl_zero counts the leading zero bits: handle 0x1234 has 51, giving (13 + 7) / 8 = 2
    // bytes; the null handle gives (0 + 7) / 8 = 0.
    return unsigned(64 - std::countl_zero(handle.value) + 7) / 8;
}

// The low `bytes` bytes of the value, least significant first.
void putLittleEndian(BitWriter& writer, uint64_t value, unsigned bytes) {
    // The byte swap moves the lowest byte to the top, and the shift keeps only the low bytes, so
    // 0x0102 written as 2 bytes gives 0x02 and then 0x01; every call here passes 4 or 8.
    writer.putBits(__builtin_bswap64(value) >> (64 - 8 * bytes), 8 * bytes);
}

} // namespace

// Keeps room for `extra` bytes past used_ plus kSlack, so storing the whole register never runs
// past the buffer; each growth at least doubles the size, starting from 256 bytes.
void BitWriter::grow(size_t extra) const {
    constexpr size_t kFirstSize = 256;
    const size_t needed = used_ + extra + kSlack;
    if (bytes_.size() < needed) bytes_.resize(std::max({needed, bytes_.size() * 2, kFirstSize}));
}

void BitWriter::putBytes(const uint8_t* bytes, size_t count) {
    if (count == 0) return;
    // The whole bytes of the register go to the buffer first.
    const unsigned whole = pendingBits_ / 8;
    if (whole > 0) {
        storeRegister();
        used_ += whole;
        // A 64-bit shift is undefined in C++, so a register of eight whole bytes is cleared
        // instead; with 13 pending bits, one byte is stored, the register shifts left by 8, and 5
        // bits stay.
        pending_ = whole < 8 ? pending_ << (8 * whole) : 0;
        pendingBits_ -= 8 * whole;
    }
    grow(count);
    uint8_t* out = bytes_.data() + used_;
    // With no started byte, the input is byte-aligned and is copied as it is.
    if (pendingBits_ == 0) {
        std::memcpy(out, bytes, count);
        used_ += count;
        return;
    }
    // Each byte completes the started byte and starts the next one.
    const unsigned started = pendingBits_;
    uint8_t carry = uint8_t(pending_ >> 56);
    // With 3 started bits, each output byte is the carry's 3 bits followed by the input byte's top
    // 5 bits; the input byte's low 3 bits become the next carry, kept in the register's top byte.
    for (size_t i = 0; i < count; ++i) {
        out[i] = uint8_t(carry | (bytes[i] >> started));
        carry = uint8_t(bytes[i] << (8 - started));
    }
    used_ += count;
    pending_ = uint64_t(carry) << 56;
}

// Overwrites `count` bits at bit `position`, counted from the buffer's start with the high bit
// first, with the low `count` bits of value; used_ and the number of pending bits stay as they
// were.
void BitWriter::patchBits(uint64_t position, uint64_t value, unsigned count) {
    if (count == 0) return;
    // A patch that does not fit in one 64-bit window from its first byte is done in two.
    const unsigned offset = unsigned(position % 8);
    // An offset of 5 with 62 bits needs 67 bits: the first 59 bits take value's high part, and the
    // last 3 start at position + 59.
    if (offset + count > 64) {
        const unsigned first = 64 - offset;
        patchBits(position, value >> (count - first), first);
        patchBits(position + first, value, count - first);
        return;
    }
    // The register is stored behind the whole bytes, patched there with them and taken back.
    storeRegister();
    uint8_t* window = bytes_.data() + position / 8;
    uint64_t word;
    std::memcpy(&word, window, sizeof word);
    // The window is read as a big-endian word, so the first bit at the position is the word's top
    // bit.
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    // The shift places the field below its offset: offset 3 with count 10 gives shift 51 and ten
    // mask bits at bits 51 to 60.
    const unsigned shift = 64 - offset - count;
    const uint64_t mask = (count < 64 ? (uint64_t(1) << count) - 1 : ~uint64_t(0)) << shift;
    word = (word & ~mask) | ((value << shift) & mask);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    std::memcpy(window, &word, sizeof word);
    // The register is reloaded from the stored bytes, so a patch that reaches the started bytes
    // survives the next store.
    std::memcpy(&word, bytes_.data() + used_, sizeof word);
    pending_ = std::endian::native == std::endian::little ? __builtin_bswap64(word) : word;
}

int wrPutBit(BitWriter& writer, int bit) {
    writer.putBit(bit);
    return 1;
}

int wrPutRawChar(BitWriter& writer, uint8_t value) {
    writer.putBits(value, 8);
    return 1;
}

// 0 and 256 take the two-bit code alone; values below 256 take the code plus one byte (10 bits);
// other values take the code plus both bytes, low byte first, so 300 writes 0x2C and then 0x01.
int wrPutBitShort(BitWriter& writer, uint16_t value) {
    if (value == 0) {
        writer.putBits(bitcode::kShortZero, 2);
    } else if (value == 256) {
        writer.putBits(bitcode::kShort256, 2);
    } else if (value < 256) {
        writer.putBits(uint64_t(bitcode::kShortByte) << 8 | value, 10);
    } else {
        writer.putBits(uint64_t(bitcode::kShortWord) << 16 | __builtin_bswap16(value), 18);
    }
    return 1;
}

int wrPutBitLong(BitWriter& writer, int32_t value) {
    // A negative value is coded by its unsigned bits, so -1 becomes 0xFFFFFFFF and takes the
    // 34-bit form.
    const uint32_t bits = uint32_t(value);
    if (bits == 0) {
        writer.putBits(bitcode::kLongZero, 2);
    } else if (bits < 256) {
        writer.putBits(uint64_t(bitcode::kLongByte) << 8 | bits, 10);
    } else {
        writer.putBits(uint64_t(bitcode::kLongWord) << 32 | __builtin_bswap32(bits), 34);
    }
    return 1;
}

int wrPutBitDouble(BitWriter& writer, double value) {
    // Values are compared by bit pattern, so -0.0 and any NaN take the raw form.
    if (bitsOf(value) == bitsOf(0.0)) {
        writer.putBits(bitcode::kDoubleZero, 2);
    } else if (bitsOf(value) == bitsOf(1.0)) {
        writer.putBits(bitcode::kDoubleOne, 2);
    } else {
        writer.putBits(bitcode::kDoubleRaw, 2);
        wrPutRawDouble(writer, value);
    }
    return 1;
}

int wrPutRawDouble(BitWriter& writer, double value) {
    putLittleEndian(writer, bitsOf(value), 8);
    return 1;
}

int wrPutRawLongBits(BitWriter& writer, int32_t value) {
    putLittleEndian(writer, uint32_t(value), 4);
    return 1;
}

int wrPutRawBytes(BitWriter& writer, const uint8_t* bytes, size_t count) {
    writer.putBytes(bytes, count);
    return 1;
}

int wrPutText(BitWriter& writer, std::string_view text) {
    // Longer texts are cut to 65535 bytes so that their length fits the 16-bit count.
    const size_t length = std::min<size_t>(text.size(), 0xFFFF);
    wrPutBitShort(writer, uint16_t(length));
    writer.putBytes(reinterpret_cast<const uint8_t*>(text.data()), length);
    return 1;
}

int wrPutHandle(BitWriter& writer, uint8_t shiftedCode, Handle handle) {
    const unsigned length = handleLength(handle);
    // The code byte is the kind in the high nibble plus the byte count: kind 3 with handle 0x1234
    // writes 0x32, then 0x12 and 0x34. An eight-byte handle is written separately because its
    // shift would reach 64 bits.
    const uint64_t code = uint8_t(shiftedCode + length);
    if (length < 8) {
        writer.putBits(code << (8 * length) | handle.value, 8 + 8 * length);
    } else {
        writer.putBits(code, 8);
        writer.putBits(handle.value, 64);
    }
    return 1;
}

int wrPutTypedRef(BitWriter& writer, Handle handle, uint8_t kind) {
    static constexpr unsigned kCodeOfKind[5] = {0, bitcode::kRefSoftPointer, bitcode::kRefHardPointer,
                                                bitcode::kRefSoftOwner, bitcode::kRefHardOwner};
    // Kind 0 and any kind above 4 take code 0.
    const unsigned code = kind < 5 ? kCodeOfKind[kind] : 0;
    return wrPutHandle(writer, uint8_t(code << 4), handle);
}

int wrPut2RawDouble(BitWriter& writer, const Point2& point) {
    wrPutRawDouble(writer, point.x);
    return wrPutRawDouble(writer, point.y);
}

int wrPut2BitDouble(BitWriter& writer, const Point2& point) {
    wrPutBitDouble(writer, point.x);
    return wrPutBitDouble(writer, point.y);
}

int wrPut3BitDouble(BitWriter& writer, const Point3& point) {
    wrPutBitDouble(writer, point.x);
    wrPutBitDouble(writer, point.y);
    return wrPutBitDouble(writer, point.z);
}

// The values are compared with ==, so a NaN never matches and -0.0 matches 0.0.
int wrPutDefaultDouble(BitWriter& writer, double value, double defaultValue) {
    if (value == defaultValue) {
        writer.putBits(bitcode::kDefaultSame, 2);
    } else {
        writer.putBits(bitcode::kDefaultRaw, 2);
        wrPutRawDouble(writer, value);
    }
    return 1;
}

int wrPut3DefaultDouble(BitWriter& writer, const Point3& point, const Point3& defaultPoint) {
    wrPutDefaultDouble(writer, point.x, defaultPoint.x);
    wrPutDefaultDouble(writer, point.y, defaultPoint.y);
    return wrPutDefaultDouble(writer, point.z, defaultPoint.z);
}

int wrPutFirstCorner(BitWriter& writer, const Point3& point) {
    // The set bit means z is zero, and z is then left out.
    const bool flat = point.z == 0.0;
    writer.putBit(flat);
    wrPutRawDouble(writer, point.x);
    wrPutRawDouble(writer, point.y);
    if (!flat) wrPutRawDouble(writer, point.z);
    return 1;
}

// Each end coordinate is coded as a default of the start coordinate, so an equal one costs two
// bits; z is written only when either point is off the plane.
int wrPutLinePoints(BitWriter& writer, const Point3& start, const Point3& end) {
    const bool flat = start.z == 0.0 && end.z == 0.0;
    writer.putBit(flat);
    wrPutRawDouble(writer, start.x);
    wrPutDefaultDouble(writer, end.x, start.x);
    wrPutRawDouble(writer, start.y);
    wrPutDefaultDouble(writer, end.y, start.y);
    if (!flat) {
        wrPutRawDouble(writer, start.z);
        wrPutDefaultDouble(writer, end.z, start.z);
    }
    return 1;
}

int wrPutThickness(BitWriter& writer, double thickness) {
    const bool zero = thickness == 0.0;
    writer.putBit(zero);
    if (!zero) wrPutBitDouble(writer, thickness);
    return 1;
}

int wrPutExtrusion(BitWriter& writer, const Point3& extrusion) {
    // Only exactly (0, 0, 1) is written as the single set bit; any other vector, even a nearly
    // equal one, writes three bit-doubles.
    const bool up = extrusion == Point3{0.0, 0.0, 1.0};
    writer.putBit(up);
    if (!up) wrPut3BitDouble(writer, extrusion);
    return 1;
}

int wrPutRelativeRef(BitWriter& writer, Handle target, Handle own, unsigned code) {
    // A reference to the handle itself writes the kind's code with no bytes; a handle one step
    // away writes the next or previous code.
    if (target == own) return wrPutHandle(writer, uint8_t(code << 4), Handle());
    const bool up = target > own;
    const Handle difference(up ? target.value - own.value : own.value - target.value);
    if (difference.value == 1)
        return wrPutHandle(writer, uint8_t((up ? bitcode::kRefNext : bitcode::kRefPrevious) << 4), Handle());
    // Going up, an offset is used unless it needs more bytes than the target: own 0x100 and target
    // 0x180 give offset 0x80 (one byte) against 0x180 (two bytes), so the plus-offset code is
    // written. Going down, the target is written as it is unless the offset is smaller than the
    // target.
    const bool absolute = up ? handleLength(difference) > handleLength(target) : !(difference < target);
    if (absolute) return wrPutHandle(writer, uint8_t(bitcode::kRefSoftPointer << 4), target);
    return wrPutHandle(writer, uint8_t((up ? bitcode::kRefPlusOffset : bitcode::kRefMinusOffset) << 4),
                       difference);
}

int wrModularChar(uint8_t out[10], Handle handle) {
    // Seven bits a byte, the lowest first, as few bytes as the value needs (at least one); each
    // byte but the last has its high bit set.
    uint64_t v = handle.value;
    int length = 0;
    while (v > 0x7F) {
        out[length++] = uint8_t(0x80 | (v & 0x7F));
        v >>= 7;
    }
    out[length++] = uint8_t(v);
    // Returns the number of bytes written; a full 64-bit handle takes 10 bytes.
    return length;
}

int wrSignedModularChar(uint8_t out[6], int32_t value) {
    uint32_t magnitude = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
    int length = 0;
    while (magnitude > 0x3F) {
        out[length++] = uint8_t(0x80 | (magnitude & 0x7F));
        magnitude >>= 7;
    }
    // The last byte keeps six bits, and its 0x40 bit carries the sign: -5 gives the single byte
    // 0x45, and 100 gives 0xE4 and then 0x00.
    out[length++] = uint8_t(magnitude | (value < 0 ? 0x40 : 0));
    return length;
}

} // namespace tracemill
