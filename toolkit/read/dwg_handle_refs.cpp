#include "toolkit/read/dwg_handle_refs.h"

#include <algorithm>

#include "toolkit/core/system_context.h"
#include "toolkit/codec/bit_codes.h"

namespace tracemill {
namespace {

struct RawHandle {
    unsigned code = 0;
    int count = 0;
    Handle value;
};

// A handle whose code byte and value do not lie in one word of the range: near its end, or
// damaged (a count of more than seven bytes).
[[gnu::noinline]] RawHandle readRawHandleByBytes(BitReader& reader) {
    RawHandle h;
    const uint8_t codeByte = reader.readByte();
    h.code = codeByte >> 4;
    h.count = codeByte & 0x0F;
    if (h.count > int(bitcode::kMaxHandleBytes)) {
        dbNotifyError(kErrorReasonBadLength);
        reader.skipBits(uint64_t(h.count) * 8);
        h.count = 0;
        return h;
    }
    uint64_t value = 0;
    const unsigned bits = unsigned(h.count) * 8;
    if (bits <= reader.bitsLeft()) {
        // The bytes, highest first, in at most two runs of bits.
        if (bits > 32) value = uint64_t(reader.readBits(bits - 32)) << 32;
        value |= reader.readBits(bits > 32 ? 32 : bits);
    } else {
        for (int i = 0; i < h.count; ++i)
            value = (value << 8) | reader.readByte();
    }
    h.value = Handle(value);
    return h;
}

inline RawHandle readRawHandle(BitReader& reader) {
    // Mostly the code byte and the value's bytes (at most seven of them) lie in one word.
    if (const uint64_t left = reader.bitsLeft(); left >= 8) {
        // With nine bytes from the current one in the range, the value's bits are all there.
        uint64_t word = 0;
        const bool nineBytes = reader.peekWord(word);
        if (!nineBytes) word = reader.peekWindow();
        RawHandle h;
        h.code = unsigned(word >> 60);
        h.count = int((word >> 56) & 0x0F);
        if (h.count < 8 && (nineBytes || 8 + uint64_t(h.count) * 8 <= left)) {
            if (h.count) h.value = Handle((word << 8) >> (64 - 8 * h.count));
            reader.skipBits(8 + uint64_t(h.count) * 8);
            return h;
        }
    }
    return readRawHandleByBytes(reader);
}

} // namespace

int rdReadHandle(BitReader& reader, Handle& out) {
    RawHandle h = readRawHandle(reader);
    out = h.value;
    return h.count;
}

int rdReadHandleRef(BitReader& reader, Handle& out, int& kind) {
    RawHandle h = readRawHandle(reader);
    out = h.value;
    kind = int(h.code & 3) + 1;
    return h.count;
}

Handle rdReadRelativeHandle(BitReader& reader, Handle reference) {
    RawHandle h = readRawHandle(reader);
    if (h.code < bitcode::kRefFirstRelative) return h.value;
    Handle offset = h.value;
    if (h.count == 0)
        offset = Handle((h.code & 8) ? ~uint64_t(0) : 1);
    else if (h.code == bitcode::kRefMinusOffset)
        rdHandleNegate(offset);
    return rdHandleAdd(reference, offset);
}

void rdReadObjectHandles(BitReader& reader, Handle ownHandle, uint32_t reactorCount, ObjectHandles& out) {
    out.owner = rdReadRelativeHandle(reader, ownHandle);
    out.reactors.clear();
    // Every handle takes at least one byte: a count beyond that cannot be in the data.
    out.reactors.reserve(std::min<uint64_t>(reactorCount, reader.bitsLeft() / 8));
    for (uint32_t i = 0; i < reactorCount && !reader.overrun(); ++i) {
        Handle reactor;
        rdReadHandle(reader, reactor);
        if (!reader.overrun()) out.reactors.push_back(reactor);
    }
    rdReadHandle(reader, out.extensionDictionary);
    rdReadHandle(reader, out.last);
}

void rdSkipHandles(BitReader& reader, uint32_t& count) {
    Handle skipped;
    rdReadHandle(reader, skipped);
    rdReadHandle(reader, skipped);
    const uint32_t total = count;
    for (uint32_t i = 0; i < total && !reader.overrun(); ++i) {
        rdReadHandle(reader, skipped);
        if (skipped.isNull() && count > 0) --count;
    }
}

} // namespace tracemill
