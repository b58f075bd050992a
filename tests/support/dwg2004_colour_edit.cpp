#include "dwg2004_colour_edit.h"

#include "dwg_paged_writer.h"
#include "toolkit/codec/bit_writer.h"
#include "toolkit/codec/crc16.h"
#include "toolkit/read/dwg2004_sections.h"
#include "toolkit/read/dwg_bit_reader.h"
#include "toolkit/read/dwg_object_map.h"
#include "toolkit/read/dwg_object_prologue.h"
#include "toolkit/read/dwg_paged_container.h"
#include "toolkit/write/dwg13/object_map_writer.h"

namespace tracemill::test {
namespace {

// The bits of `bytes` from `first` up to `end`, one a byte, most significant bit of each byte
// first, as the bit codes read them.
std::vector<uint8_t> bitsOf(const std::vector<uint8_t>& bytes, uint64_t first, uint64_t end) {
    std::vector<uint8_t> bits;
    for (uint64_t at = first; at < end; ++at) bits.push_back(uint8_t(bytes[size_t(at / 8)] >> (7 - at % 8) & 1));
    return bits;
}

std::vector<uint8_t> bitsWritten(BitWriter& writer) {
    const uint64_t length = writer.bitLength();
    return bitsOf(writer.takeBytes(), 0, length);
}

// The record's size as a modular short: 15 bits a word, low first, the top bit set on all but
// the last.
void putModularShort(std::vector<uint8_t>& out, uint32_t value) {
    do {
        uint16_t word = uint16_t(value & 0x7FFF);
        value >>= 15;
        if (value) word |= 0x8000;
        out.push_back(uint8_t(word));
        out.push_back(uint8_t(word >> 8));
    } while (value);
}

// The object map: sections of entries in handle order, each section's size (big-endian, with
// itself) and CRC (big-endian), ended by the empty section.
std::vector<uint8_t> objectMap(const ObjectMap& map, Handle moved, uint32_t movedTo) {
    std::vector<uint8_t> out;
    std::vector<uint8_t> section;
    Handle previous;
    uint32_t previousPosition = 0;
    auto close = [&] {
        const uint16_t size = uint16_t(section.size() + 2);
        std::vector<uint8_t> framed = {uint8_t(size >> 8), uint8_t(size)};
        framed.insert(framed.end(), section.begin(), section.end());
        const uint16_t crc = wrCrc16(kCrcSeedRecords, framed.data(), framed.size());
        out.insert(out.end(), framed.begin(), framed.end());
        out.push_back(uint8_t(crc >> 8));
        out.push_back(uint8_t(crc));
        section.clear();
        previous = Handle();
        previousPosition = 0;
    };
    map.forEachByHandle([&](size_t, const ObjectMapEntry& entry) {
        const uint32_t position = entry.handle == moved ? movedTo : entry.position;
        wrAppendMapEntry(section, Handle(entry.handle.value - previous.value),
                         int32_t(int64_t(position) - int64_t(previousPosition)));
        previous = entry.handle;
        previousPosition = position;
        if (section.size() >= kDwgMapSectionFull) close();
    });
    if (!section.empty()) close();
    close();  // the empty section
    return out;
}

} // namespace

std::vector<uint8_t> withEntityColour2004(const std::vector<uint8_t>& file, Handle handle, uint16_t value,
                                          uint32_t method) {
    Dwg2004Sections sections;
    if (!rdDwg2004ReadSections(file, sections) || sections.versionIndex != kVersionAC1018) return {};
    ObjectMap map;
    rdDwg2004ReadObjectMap(sections, map);
    uint32_t position = 0;
    if (!map.find(handle, position)) return {};
    const std::vector<uint8_t>& objects = sections.objects;
    BitReader reader(objects);
    ObjectPrologue prologue;
    // The records of 2004 files are framed as those of 2000.
    if (!rdReadObjectPrologue(objects, position, objects.size(), kVersionAC1015, true, reader, prologue)) return {};
    const uint64_t dataStart = prologue.dataPosition * 8;
    const uint64_t dataEnd = (prologue.dataPosition + prologue.dataSize) * 8;
    // The entity mode, the reactors and the extension-dictionary bit, then the colour. The
    // reader's range may start inside the section: its positions are taken from there.
    const uint64_t rangeStart = uint64_t(reader.bytes().data() - objects.data()) * 8;
    rdTwoBits(reader);
    rdBitLong(reader);
    rdBit(reader);
    const uint64_t colourStart = rangeStart + reader.bitPosition();
    const uint16_t old = rdBitShort(reader);
    if (old & 0x8000) rdBitLong(reader);
    if (old & 0x2000) rdBitLong(reader);
    const uint64_t colourEnd = rangeStart + reader.bitPosition();
    // The size in bits follows the type.
    BitReader head(objects);
    head.seekBit(dataStart);
    rdBitShort(head);
    const uint64_t sizeStart = head.bitPosition();

    BitWriter colour;
    wrPutBitShort(colour, value);
    if (value & 0x8000) wrPutBitLong(colour, int32_t(method));
    const std::vector<uint8_t> colourBits = bitsWritten(colour);
    BitWriter size;
    wrPutRawLongBits(size, int32_t(prologue.bitSize + colourBits.size() - (colourEnd - colourStart)));
    const std::vector<uint8_t> sizeBits = bitsWritten(size);

    std::vector<uint8_t> bits = bitsOf(objects, dataStart, sizeStart);
    bits.insert(bits.end(), sizeBits.begin(), sizeBits.end());
    const std::vector<uint8_t> between = bitsOf(objects, sizeStart + 32, colourStart);
    bits.insert(bits.end(), between.begin(), between.end());
    bits.insert(bits.end(), colourBits.begin(), colourBits.end());
    const std::vector<uint8_t> rest = bitsOf(objects, colourEnd, dataEnd);
    bits.insert(bits.end(), rest.begin(), rest.end());
    std::vector<uint8_t> data((bits.size() + 7) / 8, 0);
    for (size_t i = 0; i < bits.size(); ++i) data[i / 8] |= uint8_t(bits[i] << (7 - i % 8));

    std::vector<uint8_t> record;
    putModularShort(record, uint32_t(data.size()));
    record.insert(record.end(), data.begin(), data.end());
    const uint16_t crc = wrCrc16(kCrcSeedRecords, record.data(), record.size());
    record.push_back(uint8_t(crc));
    record.push_back(uint8_t(crc >> 8));
    std::vector<uint8_t> newObjects = objects;
    const uint32_t movedTo = uint32_t(newObjects.size());
    newObjects.insert(newObjects.end(), record.begin(), record.end());

    DwgPagedContainer container;
    if (!container.open(file)) return {};
    std::vector<PagedTestSection> written;
    for (const DwgPagedSection& section : container.sections()) {
        PagedTestSection copy{section.name, {}, section.compressed, section.pageMaximum};
        if (section.name == "AcDb:AcDbObjects") {
            copy.data = newObjects;
        } else if (section.name == "AcDb:Handles") {
            copy.data = objectMap(map, handle, movedTo);
        } else if (!container.readSection(section, copy.data)) {
            return {};
        }
        written.push_back(std::move(copy));
    }
    return writePagedContainer(written);
}

} // namespace tracemill::test
