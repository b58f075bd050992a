#include "toolkit/read/dwg_object_prologue.h"

#include <algorithm>

#include "toolkit/core/byte_order.h"
#include "toolkit/core/version_index.h"
#include "toolkit/read/byte_cursor.h"
#include "toolkit/read/dwg_handle_refs.h"
#include "toolkit/read/dwg_modular.h"
#include "toolkit/codec/bit_codes.h"

namespace tracemill {
namespace {

} // namespace

bool rdEnterObjectRecord(std::span<const uint8_t> file, uint64_t position, BitReader& reader, ObjectPrologue& out,
                         int versionIndex) {
    uint32_t size = 0;
    uint64_t data = 0;
    if (versionIndex >= kVersionAC1024) {
        ByteCursor cursor(file, size_t(std::min<uint64_t>(position, file.size())));
        Handle handleBits;
        int length = 0;
        if (position >= file.size() || !rdModularShort(cursor, size) || size > cursor.remaining()) return false;
        if (!rdModularHandle(cursor, handleBits, length) || handleBits.value > uint64_t(size) * 8) return false;
        out.handleStreamBits = handleBits.value;
        // The size counts the data from after the handles' size on.
        data = cursor.position();
        if (size > file.size() - data) return false;
    } else if (position < file.size() && file.size() - position >= 2 && !(file[size_t(position) + 1] & 0x80)) {
        // Mostly a size below 32,768 in one little-endian word whose high bit is clear.
        size = getLe16(file.data() + position);
        data = position + 2;
        if (size > file.size() - data) return false;
    } else {
        ByteCursor cursor(file, size_t(position));
        if (!rdModularShort(cursor, size) || size > cursor.remaining()) return false;
        data = cursor.position();
    }
    out.recordPosition = position;
    out.dataPosition = data;
    out.dataSize = size;
    out.nextRecordPosition = std::min<uint64_t>(data + size + 2, file.size());
    reader.reset(file.subspan(size_t(data), size), data);
    return true;
}

uint16_t rdReadObjectTypeCode(BitReader& reader) {
    switch (reader.readBits(2)) {
    case 0:
        return reader.readByte();
    case 1:
        return uint16_t(reader.readByte() + 0x1F0);
    default:
        return rdRawShort(reader);
    }
}

uint16_t rdReadObjectTypeStepwise(BitReader& reader, int versionIndex, ObjectPrologue& out) {
    if (versionIndex >= kVersionAC1024) {
        out.type = rdReadObjectTypeCode(reader);
        out.bitSize = uint32_t(std::min<uint64_t>(uint64_t(out.dataSize) * 8 - out.handleStreamBits, UINT32_MAX));
        return out.type;
    }
    out.type = rdBitShort(reader);
    if (versionIndex >= kVersionAC1015) out.bitSize = uint32_t(rdRawLong(reader));
    return out.type;
}

namespace {

// Copies one application block of extended data; false when the data is damaged.
bool copyXDataBlock(BitReader& reader, uint16_t size, std::vector<uint8_t>& xdata) {
    const uint8_t code = reader.readByte();
    const unsigned handleBytes = code & 0x0F;
    if (handleBytes > bitcode::kMaxHandleBytes || uint64_t(handleBytes) + size > reader.bitsLeft() / 8)
        return false;
    const size_t at = xdata.size();
    xdata.resize(at + 2 + 1 + handleBytes + size);
    putLe16(&xdata[at], size);
    xdata[at + 2] = code;
    return reader.readBytes(&xdata[at + 3], handleBytes + size);
}

PrologueStatus readExtendedData(BitReader& reader, ObjectPrologue& out) {
    for (;;) {
        const uint16_t size = rdBitShort(reader);
        if (reader.overrun()) return PrologueStatus::Damaged;
        if (size == 0) break;
        if (!copyXDataBlock(reader, size, out.xdata)) return PrologueStatus::Damaged;
        if (out.xdata.size() + 2 > kMaxRawXDataSize) return PrologueStatus::XDataTooLarge;
    }
    out.hasXData = !out.xdata.empty();
    if (out.hasXData) out.xdata.insert(out.xdata.end(), {0, 0});
    return PrologueStatus::Read;
}

// The proxy graphics of an entity whose flag is set.
PrologueStatus readGraphics(BitReader& reader, int versionIndex, ObjectPrologue& out) {
    // From 2010 on the size is a BLL: three bits of byte count, then the bytes, low first.
    uint64_t size = 0;
    if (versionIndex >= kVersionAC1024) {
        const unsigned bytes = reader.readBits(3);
        for (unsigned i = 0; i < bytes; ++i)
            size |= uint64_t(reader.readByte()) << (8 * i);
    } else {
        size = uint32_t(rdRawLong(reader));
    }
    if (size > reader.bitsLeft() / 8) return PrologueStatus::Damaged;
    out.graphics.resize(size_t(size));
    reader.readBytes(out.graphics.data(), size_t(size));
    return PrologueStatus::Read;
}

// Mostly the handle, a size of 0 for the extended data and an entity's graphics flag lie in one
// word: read from it. False (nothing read) otherwise.
bool readPlainStart(BitReader& reader, bool isEntity, ObjectPrologue& out) {
    uint64_t word = 0;
    RawHandle handle;
    unsigned used = 0;
    if (!reader.peekWord(word) || !rdRawHandleFromWord(word, handle, used) || used > 64 - 3 ||
        unsigned((word << used) >> 62) != bitcode::kShortZero)
        return false;
    used += 2;
    out.handle = handle.value;
    out.hasXData = false;
    if (isEntity) {
        out.hasGraphics = (word << used) >> 63;
        ++used;
    }
    reader.skipBits(used);
    return true;
}

// The prologue after the type (and in 2000 files the size in bits that follows it).
PrologueStatus readPrologue(BitReader& reader, int versionIndex, bool isEntity, ObjectPrologue& out) {
    PrologueStatus status = PrologueStatus::Read;
    if (!readPlainStart(reader, isEntity, out)) {
        out.handle = rdReadRawHandle(reader).value;
        status = readExtendedData(reader, out);
        if (status == PrologueStatus::Read && isEntity) out.hasGraphics = reader.readBit();
    }
    if (status == PrologueStatus::Read && out.hasGraphics) status = readGraphics(reader, versionIndex, out);
    if (status != PrologueStatus::Read) return status;
    if (versionIndex < kVersionAC1015) out.bitSize = uint32_t(rdRawLong(reader));
    if (!isEntity) {
        out.reactorCount = uint32_t(rdBitLong(reader));
        if (versionIndex >= kVersionAC1018) out.noExtensionDictionary = reader.readBit();
        // 2013 on: one bit more (binary data follows; 0 in every file seen), not kept.
        if (versionIndex >= kVersionAC1027) reader.readBit();
        if (out.bitSize / 8 > out.dataSize) return PrologueStatus::Damaged;
    }
    return reader.overrun() ? PrologueStatus::Damaged : PrologueStatus::Read;
}

} // namespace

uint16_t rdReadObjectPrologue(std::span<const uint8_t> file, uint64_t position, uint64_t objectDataEnd,
                              int versionIndex, bool isEntity, BitReader& reader, ObjectPrologue& out) {
    const uint64_t end = std::min<uint64_t>(objectDataEnd, file.size());
    for (;;) {
        out = ObjectPrologue();
        if (position >= end) return 0;
        if (!rdEnterObjectRecord(file, position, reader, out, versionIndex)) {
            out.status = PrologueStatus::Damaged;
            return 0;
        }
        if (rdReadObjectType(reader, versionIndex, out) != 0) break;
        // Each record moves the position on, so passing over type-0 records ends.
        position = out.nextRecordPosition;
    }
    return rdReadObjectPrologueAfterType(reader, versionIndex, isEntity, out);
}

uint16_t rdReadObjectPrologueAfterType(BitReader& reader, int versionIndex, bool isEntity, ObjectPrologue& out) {
    out.status = readPrologue(reader, versionIndex, isEntity, out);
    if (out.status != PrologueStatus::Read) return 0;
    return out.type;
}

} // namespace tracemill
