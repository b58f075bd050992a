// The object map and the object prologue, on small files assembled with the bit writer.
#include <algorithm>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/byte_order.h"
#include "toolkit/core/system_context.h"
#include "toolkit/read/dwg_handle_refs.h"
#include "toolkit/read/dwg_object_map.h"
#include "toolkit/read/dwg_object_prologue.h"
#include "toolkit/codec/bit_writer.h"
#include "toolkit/write/dwg13/object_map_writer.h"
#include "toolkit/codec/crc16.h"
#include "toolkit_fixture.h"

namespace tracemill {
namespace {

using Bytes = std::vector<uint8_t>;

// Appends one object record: its size as a modular short, the data and the CRC.
void appendRecord(Bytes& file, const Bytes& data) {
    // The size word is little-endian; sizes above 0x7FFF take two words, the first holding the low
    // 15 bits with its top bit set and the second the bits above them. For 40000 (0x9C40) that
    // gives 0x9C40 then 0x0001, which is why such a record's data starts four bytes in.
    const size_t start = file.size();
    if (data.size() <= 0x7FFF) {
        file.resize(start + 2);
        putLe16(&file[start], uint16_t(data.size()));
    } else {
        file.resize(start + 4);
        putLe16(&file[start], uint16_t(0x8000 | (data.size() & 0x7FFF)));
        putLe16(&file[start + 2], uint16_t(data.size() >> 15));
    }
    file.insert(file.end(), data.begin(), data.end());
    // The CRC covers the size words as well as the data, so it is computed from the record's
    // start, after the data is in place; it is stored low byte first.
    const uint16_t crc = wrCrc16(kCrcSeedRecords, &file[start], file.size() - start);
    file.push_back(uint8_t(crc));
    file.push_back(uint8_t(crc >> 8));
}

// Appends one section of the object map with its entries, big-endian size and CRC.
void appendMapSection(Bytes& file, const std::vector<ObjectMapEntry>& entries) {
    // Two bytes are reserved for the section size, which is filled in once the entries are written
    // and counts those two bytes but not the CRC.
    Bytes section(2);
    // Handles and positions are written as differences from the previous entry, starting again
    // from the default handle and position zero in each section, so a section with one entry holds
    // its values whole.
    Handle previous;
    int64_t previousPosition = 0;
    for (const ObjectMapEntry& e : entries) {
        wrAppendMapEntry(section, Handle(e.handle.value - previous.value),
                         int32_t(int64_t(e.position) - previousPosition));
        previous = e.handle;
        previousPosition = e.position;
    }
    // Unlike a record's size and CRC, the map's size and CRC are stored high byte first.
    section[0] = uint8_t(section.size() >> 8);
    section[1] = uint8_t(section.size());
    const uint16_t crc = wrCrc16(kCrcSeedRecords, section.data(), section.size());
    section.push_back(uint8_t(crc >> 8));
    section.push_back(uint8_t(crc));
    file.insert(file.end(), section.begin(), section.end());
}

// Three sections: 300 entries, two entries, then an empty one that ends the map.
TEST(ObjectMap, ReadsSectionsUntilTheEmptyOneAndLocatesByHandle) {
    Bytes file(5000, 0);
    const size_t mapOffset = file.size();
    std::vector<ObjectMapEntry> first, second;
    for (uint32_t i = 0; i < 300; ++i) first.push_back({Handle(0x10 + 3 * i), 100 + 7 * i});
    second.push_back({Handle(0x5000), 4900});
    second.push_back({Handle(0x4FFF), 10});  // positions and handles may go down
    appendMapSection(file, first);
    appendMapSection(file, second);
    appendMapSection(file, {});
    // The empty section is its size, 2, as 0x00 0x02, then its CRC high byte first.
    EXPECT_EQ(Bytes(file.end() - 4, file.end()), (Bytes{0x00, 0x02, 0x01, 0xD0}));

    ObjectMap map;
    // The map starts right after the 5000 filler bytes.
    ASSERT_EQ(rdReadObjectMap(file, mapOffset, map), 1);
    EXPECT_FALSE(map.damaged);
    ASSERT_EQ(map.size(), 302u);
    std::vector<ObjectMapEntry> inFileOrder;
    map.forEachInFileOrder([&](const ObjectMapEntry& e) { inFileOrder.push_back(e); });
    ASSERT_EQ(inFileOrder.size(), 302u);
    // The last entry read keeps its place even though its handle is lower than the one before it.
    EXPECT_EQ(inFileOrder[301].handle.value, 0x4FFFu);

    uint32_t position = 0;
    // Handle 0x10 + 369 is the 124th entry of the first section, at position 100 + 861 = 961.
    EXPECT_EQ(rdLocateObjectByHandle(map, Handle(0x10 + 3 * 123), position), 1);
    EXPECT_EQ(position, 100u + 7 * 123);
    EXPECT_EQ(rdLocateObjectByHandle(map, Handle(0x4FFF), position), 1);
    EXPECT_EQ(position, 10u);
    // 0x11 lies between listed handles 0x10 and 0x13, so it is not found; neither is the default
    // handle.
    EXPECT_EQ(rdLocateObjectByHandle(map, Handle(0x11), position), 0);
    EXPECT_EQ(rdLocateObjectByHandle(map, Handle(), position), 0);
}

// Lookups by handle in each form the map keeps: each handle once, close together in rising
// order (positions by handle), close together in rising order with a handle twice (a direct
// index), far apart in rising order (a search), and out of order (a sorted copy). The map is
// read straight into positions by handle while the handles allow it: the cases also give up that
// form late in the map (a handle that falls back, one far beyond, a span found too wide only at
// the end). A handle listed twice finds its first entry in file order; places follow the
// handles' order.
TEST(ObjectMap, FindsEveryHandleWhateverTheOrderAndSpacing) {
    // Each case lists handles in file order and handles that lie between or beyond them and must
    // not be found.
    struct Case {
        const char* name;
        std::vector<ObjectMapEntry> entries; // in file order
        std::vector<uint64_t> absent;
    };
    const Case cases[] = {
        {"close, each once, rising", {{Handle(0x20), 10}, {Handle(0x21), 0}, {Handle(0x23), 30}, {Handle(0x26), 40}},
         {0x1F, 0x22, 0x24, 0x25, 0x27, 0x1000}},
        {"close, rising", {{Handle(0x20), 10}, {Handle(0x21), 20}, {Handle(0x23), 30}, {Handle(0x23), 40}},
         {0x1F, 0x22, 0x24, 0x1000}},
        {"far apart, rising", {{Handle(0x20), 10}, {Handle(0x9000), 20}, {Handle(0x123456789), 30}},
         {0x21, 0x8FFF, 0x123456788, 0x12345678A}},
        {"out of order", {{Handle(0x30), 10}, {Handle(0x10), 20}, {Handle(0x20), 30}, {Handle(0x10), 40}},
         {0x11, 0x2F, 0x31}},
        {"close, rising, then falling back",
         {{Handle(0x20), 10}, {Handle(0x21), 20}, {Handle(0x22), 30}, {Handle(0x1E), 40}},
         {0x1D, 0x1F, 0x23}},
        {"close, rising, then far beyond",
         {{Handle(0x20), 10}, {Handle(0x21), 20}, {Handle(0x22), 30}, {Handle(0x5000), 40}},
         {0x1F, 0x23, 0x4FFF, 0x5001}},
        {"rising, a little too far apart", {{Handle(0x20), 10}, {Handle(0x24), 20}, {Handle(0x30), 30}},
         {0x21, 0x23, 0x25, 0x2F, 0x31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file(1000, 0);
        const size_t mapOffset = file.size();
        // One entry per section makes every delta start from zero, so handles may fall from
        // section to section without a negative delta.
        for (const ObjectMapEntry& e : c.entries) appendMapSection(file, {e}); // rising handles or not
        appendMapSection(file, {});
        ObjectMap map;
        ASSERT_EQ(rdReadObjectMap(file, mapOffset, map), 1);
        ASSERT_EQ(map.size(), c.entries.size());
        std::vector<ObjectMapEntry> inFileOrder;
        map.forEachInFileOrder([&](const ObjectMapEntry& e) { inFileOrder.push_back(e); });
        std::vector<std::pair<size_t, ObjectMapEntry>> byHandle;
        map.forEachByHandle([&](size_t place, const ObjectMapEntry& e) { byHandle.push_back({place, e}); });
        ASSERT_EQ(inFileOrder.size(), c.entries.size());
        ASSERT_EQ(byHandle.size(), c.entries.size());
        for (size_t i = 0; i < c.entries.size(); ++i) {
            const ObjectMapEntry& e = c.entries[i];
            uint32_t first = 0;
            // With a handle listed twice the expected position is the first one in file order,
            // e.g. 0x23 at 30 rather than 40 in the second case.
            for (const ObjectMapEntry& other : c.entries)
                if (other.handle == e.handle) {
                    first = other.position;
                    break;
                }
            uint32_t position = 0;
            EXPECT_EQ(rdLocateObjectByHandle(map, e.handle, position), 1);
            EXPECT_EQ(position, first);
            // The place must lie within placeCount and be one of the places the by-handle walk
            // reports, carrying the same handle and the first position.
            const size_t place = map.indexOf(e.handle);
            ASSERT_LT(place, map.placeCount());
            const auto at = std::ranges::find(byHandle, place, &std::pair<size_t, ObjectMapEntry>::first);
            ASSERT_NE(at, byHandle.end());
            EXPECT_EQ(at->second.handle, e.handle);
            EXPECT_EQ(at->second.position, first);
            EXPECT_EQ(inFileOrder[i].handle, e.handle) << "the file's order is kept";
            EXPECT_EQ(inFileOrder[i].position, e.position);
        }
        // Each absent handle must fail both lookups, whichever form the map took for that case.
        for (uint64_t h : c.absent) {
            uint32_t position = 0;
            EXPECT_EQ(rdLocateObjectByHandle(map, Handle(h), position), 0) << h;
            EXPECT_EQ(map.indexOf(Handle(h)), ObjectMap::kAbsent) << h;
        }
        // The by-handle walk must rise in handle and in place together.
        EXPECT_TRUE(std::ranges::is_sorted(byHandle, {}, [](const auto& p) { return p.second.handle; }));
        EXPECT_TRUE(std::ranges::is_sorted(byHandle, {}, &std::pair<size_t, ObjectMapEntry>::first));
    }
}

// Three sections are written; the copy is cut three bytes into the third, so its size says more
// than remains.
TEST(ObjectMap, DamagedMapsKeepWhatWasReadBeforeTheDamage) {
    Bytes file(1000, 0);
    const size_t mapOffset = file.size();
    appendMapSection(file, {{Handle(1), 10}, {Handle(2), 20}});
    appendMapSection(file, {{Handle(3), 30}, {Handle(4), 5000}});  // beyond the file: dropped
    const size_t cut = file.size();
    appendMapSection(file, {{Handle(5), 50}});

    ObjectMap map;
    Bytes truncated(file.begin(), file.begin() + cut + 3);
    // The read still succeeds with what came before the damage: handles 1, 2 and 3, while handle
    // 4, whose position 5000 lies past the end of the file, is counted as rejected.
    EXPECT_EQ(rdReadObjectMap(truncated, mapOffset, map), 1);
    EXPECT_TRUE(map.damaged) << "the third section does not fit";
    EXPECT_EQ(map.size(), 3u);
    EXPECT_EQ(map.rejected, 1u);

    // An offset past the end fails outright and leaves the map empty, dropping the three entries
    // of the read before.
    EXPECT_EQ(rdReadObjectMap(file, file.size() + 10, map), 0);
    EXPECT_EQ(map.size(), 0u);

    // A section size of 1 is smaller than the two bytes that hold it, so nothing can be read; the
    // read reports success but marks the map damaged with no entries.
    Bytes badSize = file;
    badSize[mapOffset] = 0;
    badSize[mapOffset + 1] = 1;  // a size below its own two bytes
    EXPECT_EQ(rdReadObjectMap(badSize, mapOffset, map), 1);
    EXPECT_TRUE(map.damaged);
    EXPECT_EQ(map.size(), 0u);
}

// Pairs of every length: handle deltas of one byte and more, position deltas of one, two and
// three bytes either way, and a one-byte pair last in its section.
TEST(ObjectMap, ReadsPairsOfEveryLength) {
    // The file is large enough that every listed position, up to 190000, lies inside it.
    Bytes file(200000, 0);
    const size_t mapOffset = file.size();
    // The position deltas here are 100, 63, 1, 76, 8160, -100, -30, 1, 181729 and -189995, and the
    // handle deltas include 0x1EA and 0x3DFE.
    const std::vector<ObjectMapEntry> entries = {
        {Handle(0x10), 100},    {Handle(0x11), 163},    {Handle(0x12), 164},   {Handle(0x13), 240},
        {Handle(0x14), 8400},   {Handle(0x15), 8300},   {Handle(0x16), 8270},  {Handle(0x200), 8271},
        {Handle(0x201), 190000}, {Handle(0x202), 5},    {Handle(0x4000), 6},   {Handle(0x4001), 7},
    };
    appendMapSection(file, entries);
    appendMapSection(file, {{Handle(0x5000), 50}});
    appendMapSection(file, {});

    ObjectMap map;
    ASSERT_EQ(rdReadObjectMap(file, mapOffset, map), 1);
    EXPECT_FALSE(map.damaged);
    std::vector<ObjectMapEntry> read;
    // The entries must come back whole and in file order across the section boundary.
    map.forEachInFileOrder([&](const ObjectMapEntry& e) { read.push_back(e); });
    std::vector<ObjectMapEntry> expected = entries;
    expected.push_back({Handle(0x5000), 50});
    ASSERT_EQ(read.size(), expected.size());
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].handle, expected[i].handle) << i;
        EXPECT_EQ(read[i].position, expected[i].position) << i;
    }
}

// The body of an R2000 object record: type, bit size, handle, extended data, reactors.
Bytes objectData(uint16_t type, Handle handle, int versionIndex, uint32_t bitSize, int32_t reactors,
                 const std::vector<Bytes>& xdataBlocks = {}) {
    // From version index 7 on, the bit size follows the type directly; before that it follows the
    // extended data.
    BitWriter w;
    wrPutBitShort(w, type);
    if (versionIndex >= 7) wrPutRawLongBits(w, int32_t(bitSize));
    wrPutHandle(w, 0, handle);
    // Each extended data block is its size, a handle written with code 5 << 4, then its bytes; a
    // zero size closes the list.
    for (const Bytes& block : xdataBlocks) {
        wrPutBitShort(w, uint16_t(block.size()));
        wrPutHandle(w, 5 << 4, Handle(0x12));
        wrPutRawBytes(w, block.data(), block.size());
    }
    wrPutBitShort(w, 0);
    if (versionIndex < 7) wrPutRawLongBits(w, int32_t(bitSize));
    wrPutBitLong(w, reactors);
    // The value 777 only marks where the prologue ends, so tests can check the reader stands right
    // after it.
    wrPutBitShort(w, 777);  // the first field of the body
    return w.takeBytes();
}

// One size word puts the data two bytes past the record, and the record ends at the file's end.
TEST(ObjectPrologue, ObjectOf2000) {
    Bytes file(20, 0);
    const size_t at = file.size();
    appendRecord(file, objectData(42, Handle(0xC), 7, 60, 2));
    BitReader reader;
    ObjectPrologue p;
    EXPECT_EQ(rdReadObjectPrologue(file, at, file.size(), 7, false, reader, p), 42);
    EXPECT_EQ(p.status, PrologueStatus::Read);
    EXPECT_EQ(p.handle.value, 0xCu);
    EXPECT_EQ(p.bitSize, 60u);
    EXPECT_EQ(p.reactorCount, 2u);
    EXPECT_FALSE(p.hasXData);
    EXPECT_TRUE(p.xdata.empty());
    EXPECT_EQ(p.recordPosition, at);
    EXPECT_EQ(p.dataPosition, at + 2);
    EXPECT_EQ(p.nextRecordPosition, file.size());
    EXPECT_EQ(rdBitShort(reader), 777) << "the reader stands after the prologue";
}

// An entity of version index 6: no bit size after the type, extended data, a graphics flag with
// its size and bytes, and only then the bit size.
TEST(ObjectPrologue, EntityOfR14WithExtendedDataAndGraphics) {
    BitWriter w;
    wrPutBitShort(w, 19);
    wrPutHandle(w, 0, Handle(0x2A));
    const Bytes first = {1, 2, 3}, second = {9};
    for (const Bytes* block : {&first, &second}) {
        wrPutBitShort(w, uint16_t(block->size()));
        wrPutHandle(w, 5 << 4, Handle(0x12));
        wrPutRawBytes(w, block->data(), block->size());
    }
    wrPutBitShort(w, 0);
    wrPutBit(w, 1);
    const Bytes graphics = {0xDE, 0xAD, 0xBE, 0xEF, 0x01};
    wrPutRawLongBits(w, int32_t(graphics.size()));
    wrPutRawBytes(w, graphics.data(), graphics.size());
    wrPutRawLongBits(w, 500);
    wrPutBitShort(w, 777);
    Bytes file;
    appendRecord(file, w.takeBytes());

    BitReader reader;
    ObjectPrologue p;
    EXPECT_EQ(rdReadObjectPrologue(file, 0, file.size(), 6, true, reader, p), 19);
    EXPECT_EQ(p.handle.value, 0x2Au);
    EXPECT_TRUE(p.hasXData);
    // Each block is kept as its size in two little-endian bytes, the two handle bytes and the
    // data, and the list ends with two zero bytes: 4 + 3 + 4 + 1 + 2 = 14 bytes.
    EXPECT_EQ(p.xdata, (Bytes{3, 0, 0x51, 0x12, 1, 2, 3, 1, 0, 0x51, 0x12, 9, 0, 0}));
    EXPECT_TRUE(p.hasGraphics);
    EXPECT_EQ(p.graphics, graphics);
    EXPECT_EQ(p.bitSize, 500u);
    EXPECT_EQ(rdBitShort(reader), 777);
}

// The start of a 2000 entity in each form: types of each bit-short form, handles of no to
// eight bytes, extended data or none, graphics or none, and records too short for a whole word.
TEST(ObjectPrologue, EntityOf2000InEachFormOfItsStart) {
    // The handles run from none to eight bytes long, and the types include values below and above
    // 255.
    struct Case {
        uint16_t type;
        uint64_t handle;
        bool xdata;
        bool graphics;
        bool body; // a body field after the prologue (without it the record is a few bytes)
    };
    const Case cases[] = {
        {19, 0x2A, false, false, true},
        {19, 0, false, false, true},
        {500, 0x123456, false, false, true},
        {256, 0xABCDEF123456, false, true, true},
        {77, 0x11223344556677, false, false, true},
        {77, 0x1122334455667788, false, false, true},
        {19, 0x2A, true, false, true},
        {19, 0x2A, true, true, true},
        {19, 0x2A, false, false, false},
        {1, 0, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", handle " << c.handle << ", xdata " << c.xdata
                                        << ", graphics " << c.graphics << ", body " << c.body);
        BitWriter w;
        wrPutBitShort(w, c.type);
        // The bit size 1234 is only read back, so it need not match the record.
        wrPutRawLongBits(w, 1234);
        wrPutHandle(w, 0, Handle(c.handle));
        const Bytes block = {1, 2, 3};
        if (c.xdata) {
            wrPutBitShort(w, uint16_t(block.size()));
            wrPutHandle(w, 5 << 4, Handle(0x12));
            wrPutRawBytes(w, block.data(), block.size());
        }
        wrPutBitShort(w, 0);
        const Bytes graphics = {0xDE, 0xAD};
        wrPutBit(w, c.graphics ? 1 : 0);
        if (c.graphics) {
            wrPutRawLongBits(w, int32_t(graphics.size()));
            wrPutRawBytes(w, graphics.data(), graphics.size());
        }
        // Without a body field the record is only a few bytes, which checks the prologue reads no
        // word past its end.
        if (c.body) wrPutBitShort(w, 777);
        Bytes file;
        appendRecord(file, w.takeBytes());

        BitReader reader;
        ObjectPrologue p;
        EXPECT_EQ(rdReadObjectPrologue(file, 0, file.size(), 7, true, reader, p), c.type);
        EXPECT_EQ(p.status, PrologueStatus::Read);
        EXPECT_EQ(p.bitSize, 1234u);
        EXPECT_EQ(p.handle.value, c.handle);
        EXPECT_EQ(p.hasXData, c.xdata);
        EXPECT_EQ(p.xdata, c.xdata ? (Bytes{3, 0, 0x51, 0x12, 1, 2, 3, 0, 0}) : Bytes());
        EXPECT_EQ(p.hasGraphics, c.graphics);
        EXPECT_EQ(p.graphics, c.graphics ? graphics : Bytes());
        if (c.body) {
            EXPECT_EQ(rdBitShort(reader), 777) << "the reader stands after the prologue";
        }
        // Neither form may read past the record.
        EXPECT_FALSE(reader.overrun());
    }
}

// A record of type zero and an empty record come first; both are passed over to reach the third.
TEST(ObjectPrologue, RecordsOfTypeZeroArePassedOverAndTheEndIsReported) {
    Bytes file;
    appendRecord(file, objectData(0, Handle(1), 7, 0, 0));
    appendRecord(file, Bytes{});
    const size_t third = file.size();
    appendRecord(file, objectData(73, Handle(3), 7, 60, 0));
    BitReader reader;
    ObjectPrologue p;
    EXPECT_EQ(rdReadObjectPrologue(file, 0, file.size(), 7, false, reader, p), 73);
    EXPECT_EQ(p.recordPosition, third);
    // Reading on from the last record finds nothing more and reports End, as does an empty range.
    EXPECT_EQ(rdReadObjectPrologue(file, p.nextRecordPosition, file.size(), 7, false, reader, p), 0);
    EXPECT_EQ(p.status, PrologueStatus::End);
    EXPECT_EQ(rdReadObjectPrologue(file, 0, 0, 7, false, reader, p), 0);
    EXPECT_EQ(p.status, PrologueStatus::End);
}

TEST(ObjectPrologue, RecordsLargerThanOneChunkMapToFileOffsets) {
    BitWriter w;
    wrPutBitShort(w, 42);
    // The bit size equals the whole data, 40000 bytes, so it stays within the record.
    wrPutRawLongBits(w, 40000 * 8);
    wrPutHandle(w, 0, Handle(0x99));
    wrPutBitShort(w, 0);
    wrPutBitLong(w, 0);
    Bytes data = w.takeBytes();
    // Padding with 0x5A after the prologue gives a known byte to read near the far end.
    data.resize(40000, 0x5A);
    Bytes file(100, 0);
    appendRecord(file, data);

    BitReader reader;
    ObjectPrologue p;
    EXPECT_EQ(rdReadObjectPrologue(file, 100, file.size(), 7, false, reader, p), 42);
    EXPECT_EQ(p.dataSize, 40000u);
    EXPECT_EQ(p.dataPosition, 104u) << "two size words";
    // Seeking is relative to the data, so bit 39990 * 8 maps to file offset 104 + 39990.
    reader.seekBit(uint64_t(39990) * 8);
    EXPECT_EQ(rdBitPosition(reader), 104u + 39990);
    EXPECT_EQ(rdRawChar(reader), 0x5A);
    EXPECT_EQ(p.nextRecordPosition, file.size());
}

TEST(ObjectPrologue, DamagedRecordsFail) {
    BitReader reader;
    ObjectPrologue p;
    // Each case must make the read return 0 with the given status.
    struct Case {
        const char* name;
        Bytes file;
        bool isEntity;
        PrologueStatus status;
    } cases[] = {
        {"size beyond the file", Bytes{0x40, 0x00, 42, 0}, false, PrologueStatus::Damaged},
        {"size field cut off", Bytes{0x40}, false, PrologueStatus::Damaged},
        {"bit size beyond the record", {}, false, PrologueStatus::Damaged},
        {"extended data beyond the record", {}, false, PrologueStatus::Damaged},
        {"graphics beyond the record", {}, true, PrologueStatus::Damaged},
        {"extended data over 32,768 bytes", {}, false, PrologueStatus::XDataTooLarge},
    };
    // A bit size of 8000 bits claims 1000 bytes, far more than this record holds.
    appendRecord(cases[2].file, objectData(42, Handle(1), 7, 8 * 1000, 0));
    {
        BitWriter w;
        wrPutBitShort(w, 42);
        wrPutRawLongBits(w, 0);
        wrPutHandle(w, 0, Handle(1));
        // The block claims 300 bytes, but the record ends right after its handle.
        wrPutBitShort(w, 300);
        wrPutHandle(w, 5 << 4, Handle(0x12));
        appendRecord(cases[3].file, w.takeBytes());
    }
    {
        BitWriter w;
        wrPutBitShort(w, 1);
        wrPutRawLongBits(w, 0);
        wrPutHandle(w, 0, Handle(1));
        wrPutBitShort(w, 0);
        wrPutBit(w, 1);
        // The graphics size claims 1 << 20 bytes in a record of a few bytes.
        wrPutRawLongBits(w, 1 << 20);
        appendRecord(cases[4].file, w.takeBytes());
    }
    // Two blocks of 20000 bytes make 40008 kept bytes, past the limit, so the status differs from
    // plain damage.
    appendRecord(cases[5].file, objectData(42, Handle(1), 7, 0, 0, {Bytes(20000, 1), Bytes(20000, 2)}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rdReadObjectPrologue(c.file, 0, c.file.size(), 7, c.isEntity, reader, p), 0);
        EXPECT_EQ(p.status, c.status);
    }
}

TEST(ObjectPrologue, ExtendedDataUpToTheLimitIsKept) {
    Bytes file;
    // Two blocks of 2 + 1 + 1 + n bytes each and the closing zero: exactly 32,768 bytes.
    const size_t n = (kMaxRawXDataSize - 2) / 2 - 4;
    appendRecord(file, objectData(42, Handle(1), 7, 0, 0, {Bytes(n, 1), Bytes(n, 2)}));
    BitReader reader;
    ObjectPrologue p;
    EXPECT_EQ(rdReadObjectPrologue(file, 0, file.size(), 7, false, reader, p), 42);
    EXPECT_EQ(p.xdata.size(), kMaxRawXDataSize);
}

} // namespace
} // namespace tracemill
