/*
 * Reads DWG handle references from a bit stream. The byte-wise reader is the slow path behind the
 * inline one; the other functions build plain handles, handles with a reference kind, and an
 * object's closing handle list on the raw handle.
 */
#include "toolkit/read/dwg_handle_refs.h"

#include <algorithm>

#include "toolkit/core/system_context.h"
#include "toolkit/codec/bit_codes.h"

namespace tracemill {

RawHandle rdReadRawHandleByBytes(BitReader& reader) {
    RawHandle h;
    const uint8_t codeByte = reader.readByte();
    h.code = codeByte >> 4;
    h.count = codeByte & 0x0F;
    // The bytes of an impossible count are still passed over, and a count of 0 tells callers that
    // no handle was read.
    if (h.count > int(bitcode::kMaxHandleBytes)) {
        dbNotifyError(kErrorReasonBadLength);
        reader.skipBits(uint64_t(h.count) * 8);
        h.count = 0;
        return h;
    }
    uint64_t value = 0;
    const unsigned bits = unsigned(h.count) * 8;
    // With room, a count of 7 (56 bits) is read in two runs: first 24 bits shifted up by 32, then
    // the low 32. With too little room, the value is read a byte at a time.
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

int rdReadHandle(BitReader& reader, Handle& out) {
    RawHandle h = rdReadRawHandle(reader);
    out = h.value;
    return h.count;
}

int rdReadHandleRef(BitReader& reader, Handle& out, int& kind) {
    RawHandle h = rdReadRawHandle(reader);
    out = h.value;
    kind = int(h.code & 3) + 1;
    return h.count;
}

void rdReadObjectHandles(BitReader& reader, Handle ownHandle, uint32_t reactorCount, ObjectHandles& out) {
    out.owner = rdReadRelativeHandle(reader, ownHandle);
    out.reactors.clear();
    // Every handle takes at least one byte: a count beyond that cannot be in the data.
    out.reactors.reserve(std::min<uint64_t>(reactorCount, reader.bitsLeft() / 8));
    // Stops at an overrun, so a huge reactor count ends at the end of the data; a reactor read
    // past the end is not kept.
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
    // The bound is copied because `count` shrinks inside the loop; it ends as the number of
    // non-null handles.
    const uint32_t total = count;
    for (uint32_t i = 0; i < total && !reader.overrun(); ++i) {
        rdReadHandle(reader, skipped);
        if (skipped.isNull() && count > 0) --count;
    }
}

} // namespace tracemill
