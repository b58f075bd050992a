#include "toolkit/read/dwg_object_prologue.h"

#include <algorithm>

#include "base/byte_order.h"
#include "toolkit/core/code_page_unicode.h"
#include "toolkit/core/version_index.h"
#include "toolkit/read/byte_cursor.h"
#include "toolkit/read/dwg_handle_refs.h"
#include "toolkit/read/dwg_modular.h"
#include "toolkit/read/dwg_string_stream.h"
#include "toolkit/codec/bit_codes.h"
#include "toolkit/codec/crc16.h"

namespace tracemill {
namespace {

// The code page the texts of extended data of 2007 files on are kept in: ANSI 1252 (the
// characters it lacks become escapes).
constexpr uint8_t kXDataCodePage = 30;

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

// The size of an item of extended data after its code byte, for the items of fixed size; 0 for
// the others (texts and binary chunks), -1 for an unknown code.
int fixedXDataItemSize(uint8_t code) {
    switch (code) {
    case 2: return 1;
    case 3: case 5: return 8;
    case 10: case 11: case 12: case 13: return 24;
    case 40: case 41: case 42: return 8;
    case 70: return 2;
    case 71: return 4;
    case 0: case 4: return 0;
    default: return -1;
    }
}

// From 2007 on a text of extended data is a 16-bit count of UTF-16 units and the units; the
// drawing keeps the older form (a count, the code page, the bytes), into which the data of
// the block at `at` is rewritten. False when the data is damaged.
bool olderXDataTexts(std::vector<uint8_t>& xdata, size_t at) {
    const size_t head = 2 + 1 + (xdata[at + 2] & 0x0F);
    const size_t begin = at + head;
    const size_t end = begin + getLe16(&xdata[at]);
    std::vector<uint8_t> data;
    for (size_t i = begin; i < end;) {
        const uint8_t code = xdata[i++];
        const int fixed = fixedXDataItemSize(code);
        if (fixed < 0) return false;
        data.push_back(code);
        if (code == 0) {
            if (end - i < 2) return false;
            const size_t units = getLe16(&xdata[i]);
            i += 2;
            if ((end - i) / 2 < units) return false;
            std::vector<uint16_t> text(units);
            for (size_t u = 0; u < units; ++u)
                text[u] = getLe16(&xdata[i + 2 * u]);
            i += 2 * units;
            std::string converted = dbUtf16ToCodePageText(text.data(), units, kXDataCodePage);
            converted.resize(std::min<size_t>(converted.size(), 255));
            // The older form as the readers of older files take it: a 16-bit length, then a
            // byte of code page.
            data.push_back(uint8_t(converted.size()));
            data.push_back(0);
            data.push_back(kXDataCodePage);
            data.insert(data.end(), converted.begin(), converted.end());
            continue;
        }
        const size_t size = code == 4 ? (i < end ? size_t(xdata[i]) + 1 : 1) : size_t(fixed);
        if (end - i < size) return false;
        data.insert(data.end(), xdata.begin() + ptrdiff_t(i), xdata.begin() + ptrdiff_t(i + size));
        i += size;
    }
    if (data.size() > 0xFFFF) return false;
    xdata.resize(begin);
    xdata.insert(xdata.end(), data.begin(), data.end());
    putLe16(&xdata[at], uint16_t(data.size()));
    return true;
}

PrologueStatus readExtendedData(BitReader& reader, int versionIndex, ObjectPrologue& out) {
    for (;;) {
        const uint16_t size = rdBitShort(reader);
        if (reader.overrun()) return PrologueStatus::Damaged;
        if (size == 0) break;
        const size_t at = out.xdata.size();
        if (!copyXDataBlock(reader, size, out.xdata)) return PrologueStatus::Damaged;
        if (versionIndex >= kVersionAC1021 && !olderXDataTexts(out.xdata, at)) return PrologueStatus::Damaged;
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
        status = readExtendedData(reader, versionIndex, out);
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

bool rdObjectRecordCrcMatches(std::span<const uint8_t> file, const ObjectPrologue& prologue) {
    const uint64_t end = prologue.dataPosition + prologue.dataSize;
    if (prologue.recordPosition > end || end > file.size() || file.size() - end < 2) return false;
    return wrCrc16(kCrcSeedRecords, file.data() + prologue.recordPosition, size_t(end - prologue.recordPosition)) ==
           getLe16(file.data() + end);
}

} // namespace tracemill
