// Handles in DWG bit streams: the handle reference (H) with its reference code, references
// relative to an object's own handle, the handle list that ends every object, and the
// arithmetic on 8-byte handles that relative references need.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/core/handle.h"
#include "toolkit/read/dwg_bit_reader.h"

namespace tracemill {

// Arithmetic on 8-byte big-endian handles, byte-wise from the last byte with the carry out of
// the first byte lost: modulo 2^64.
inline Handle rdHandleAdd(Handle a, Handle b) {
    return Handle(a.value + b.value);
}
inline void rdHandleNegate(Handle& handle) {
    handle.value = 0 - handle.value;
}
inline Handle rdHandleSubtract(Handle a, Handle b) {
    return Handle(a.value - b.value);
}

// A handle reference as stored: its code (the code byte's high nibble), byte count and value.
struct RawHandle {
    unsigned code = 0;
    int count = 0;
    Handle value;
};

// A handle whose code byte and value do not lie in one word of the range: near its end, or
// damaged (a count of more than eight bytes calls the error callback with 5, passes over the
// bytes and gives the null handle and 0).
[[gnu::noinline]] RawHandle rdReadRawHandleByBytes(BitReader& reader);

// H as stored from the top bits of a word that holds its code byte and value (a count below
// 8); `used` gets its length in bits. False otherwise.
inline bool rdRawHandleFromWord(uint64_t word, RawHandle& h, unsigned& used) {
    h.code = unsigned(word >> 60);
    h.count = int((word >> 56) & 0x0F);
    if (h.count >= 8) return false;
    if (h.count) h.value = Handle((word << 8) >> (64 - 8 * h.count));
    used = 8 + 8 * unsigned(h.count);
    return true;
}

// H as stored, read inline where its code byte and value lie in one word.
inline RawHandle rdReadRawHandle(BitReader& reader) {
    // Mostly the code byte and the value's bytes (at most seven of them) lie in one word: the
    // word at the current bit or, near the range's end, its last bytes.
    if (const uint64_t left = reader.bitsLeft(); left >= 8) [[likely]] {
        RawHandle h;
        unsigned used = 0;
        if (rdRawHandleFromWord(reader.peekWindow(), h, used) && used <= left) [[likely]] {
            reader.skipBits(used);
            return h;
        }
    }
    return reader.onCopy([](BitReader& copy) { return rdReadRawHandleByBytes(copy); });
}

// H: the code byte, then as many bytes as its low nibble says, right-aligned in the handle.
// Result the byte count. A count above 8 calls the error callback with 5, passes over the
// bytes and gives the null handle and 0.
int rdReadHandle(BitReader& reader, Handle& out);

// As rdReadHandle, also giving the reference kind from the code: 4, 5, 2, 3 give 1, 2, 3, 4
// (bits 4-5 of the code byte plus 1).
int rdReadHandleRef(BitReader& reader, Handle& out, int& kind);

// H read against a reference handle: codes below 6 are absolute (no bytes: the null handle);
// 6 is reference + 1, 8 reference - 1 (so is any other code with no bytes, +1 or -1 by bit 3 of
// the code); 10 reference + the bytes, 12 reference - the bytes (other codes with bytes add).
inline Handle rdReadRelativeHandle(BitReader& reader, Handle reference) {
    RawHandle h = rdReadRawHandle(reader);
    if (h.code < bitcode::kRefFirstRelative) return h.value;
    Handle offset = h.value;
    if (h.count == 0)
        offset = Handle((h.code & 8) ? ~uint64_t(0) : 1);
    else if (h.code == bitcode::kRefMinusOffset)
        rdHandleNegate(offset);
    return rdHandleAdd(reference, offset);
}

// The handles that end an object record.
struct ObjectHandles {
    Handle owner;
    std::vector<Handle> reactors;
    Handle extensionDictionary;
    Handle last; // one more handle after the extension dictionary
};

// The owner relative to the object's own handle, `reactorCount` reactors, the extension
// dictionary and one more handle. A reactor count that the data left cannot hold stops at the
// end of the data (the reader is then overrun).
void rdReadObjectHandles(BitReader& reader, Handle ownHandle, uint32_t reactorCount, ObjectHandles& out);

// Passes over two handles and then `count` handles, reducing `count` by the null handles
// among the latter.
void rdSkipHandles(BitReader& reader, uint32_t& count);

} // namespace tracemill
