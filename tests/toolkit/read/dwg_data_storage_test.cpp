// The data-storage section of 2013 and 2018 files, read from small sections our test writer
// makes: records inline and in blob pages found through the data index (stale copies and null
// entries passed over), and every structure cut short or given a count too large, each refused
// with its reason: the whole section where its header or indexes are damaged, the one record
// where only that record is. Then the sections of the samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "data_storage_writer.h"
#include "test_paths.h"
#include "toolkit/read/acis_binary_text.h"
#include "toolkit/read/dwg2004_sections.h"
#include "toolkit/read/dwg_data_storage.h"

namespace tracemill::data_storage_test {
namespace {

using Bytes = std::vector<uint8_t>;
using test::DataStorageTestLayout;
using test::DataStorageTestRecord;

constexpr uint64_t kSolidA = 0x34F;
constexpr uint64_t kSolidB = 0x370;
constexpr uint64_t kSolidC = 0x400;

Bytes pattern(size_t size, uint8_t seed) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(seed + i * 7);
    return bytes;
}

// Two records: A inline, B in two blob pages.
struct TwoRecords {
    std::vector<DataStorageTestRecord> records{{kSolidA, pattern(100, 1), 0}, {kSolidB, pattern(300, 2), 2}};
    DataStorageTestLayout layout;
    Bytes section = test::writeDataStorageSection(records, {}, &layout);

    // The segment-index entry of a segment number.
    size_t segmentEntry(uint32_t number) const {
        return layout.segmentIndex + test::kDataStorageSegmentHeaderSize + number * test::kDataStorageSegmentEntrySize;
    }
};

void put32(Bytes& bytes, size_t at, uint32_t value) { putLe32(&bytes[at], value); }
void put64(Bytes& bytes, size_t at, uint64_t value) { putLe64(&bytes[at], value); }

TEST(DwgDataStorage, RecordsAreFoundByHandleInlineAndInBlobPages) {
    const std::vector<DataStorageTestRecord> records = {
        {kSolidA, pattern(100, 1), 0}, {kSolidB, pattern(3000, 2), 1}, {kSolidC, pattern(1001, 3), 3}};
    DwgDataStorage storage;
    const Bytes section = test::writeDataStorageSection(records);
    ASSERT_TRUE(storage.open(section)) << storage.unusable();
    EXPECT_EQ(storage.unusable(), "");
    EXPECT_EQ(storage.handles(), (std::vector<uint64_t>{kSolidA, kSolidB, kSolidC}));
    for (const DataStorageTestRecord& record : records) {
        SCOPED_TRACE(record.handle);
        Bytes found;
        std::string reason;
        ASSERT_TRUE(storage.find(record.handle, found, reason)) << reason;
        EXPECT_EQ(found, record.bytes);
    }
    Bytes found;
    std::string reason;
    EXPECT_FALSE(storage.find(0x999, found, reason));
    EXPECT_EQ(reason, "the data-storage section holds no record under its handle");
}

// A segment keeps an older copy of a record that no entry names, and the index a null entry:
// only what the index names is read.
TEST(DwgDataStorage, StaleCopiesAndNullEntriesArePassedOver) {
    const std::vector<DataStorageTestRecord> records = {{kSolidA, pattern(64, 1), 0}, {kSolidB, pattern(80, 2), 0}};
    DwgDataStorage storage;
    const Bytes section = test::writeDataStorageSection(records, {.staleCopy = true, .nullEntry = true});
    ASSERT_TRUE(storage.open(section)) << storage.unusable();
    EXPECT_EQ(storage.handles(), (std::vector<uint64_t>{kSolidA, kSolidB}));
    for (const DataStorageTestRecord& record : records) {
        Bytes found;
        std::string reason;
        ASSERT_TRUE(storage.find(record.handle, found, reason)) << reason;
        EXPECT_EQ(found, record.bytes);
    }
}

TEST(DwgDataStorage, AnUnusableSectionGivesItsReasonForEveryHandle) {
    DwgDataStorage storage;
    storage.setUnusable("the file has no data-storage section");
    Bytes found{1};
    std::string reason;
    EXPECT_FALSE(storage.find(kSolidA, found, reason));
    EXPECT_EQ(reason, "the file has no data-storage section");
    EXPECT_TRUE(found.empty());
    EXPECT_TRUE(storage.handles().empty());
}

struct Damage {
    const char* what;
    std::function<void(Bytes&, const TwoRecords&)> damage;
    const char* reason;  // found in the refusal
};

// Damage to the file header, the segment index or the data index: the section cannot be used,
// and every look-up gives why.
TEST(DwgDataStorage, ADamagedHeaderOrIndexRefusesTheSection) {
    const Damage cases[] = {
        {"cut short in its header", [](Bytes& b, const TwoRecords&) { b.resize(0x7F); },
         "it holds 127 bytes, less than its 128-byte header"},
        {"without its mark", [](Bytes& b, const TwoRecords&) { b[0] = 'x'; }, "it does not start with \"jard\""},
        {"another header size", [](Bytes& b, const TwoRecords&) { putLe16(&b[4], 0x40); },
         "its header size is 64, not 128"},
        {"cut short before its used size", [](Bytes& b, const TwoRecords&) { b.resize(b.size() - 1); },
         "its used size"},
        {"a used size within its header", [](Bytes& b, const TwoRecords&) { put32(b, 0x34, 0x10); },
         "its used size 0x10 lies outside"},
        {"the segment index beyond the used size",
         [](Bytes& b, const TwoRecords&) { put32(b, 0x18, getLe32(&b[0x34]) - 0x10); }, "lies beyond its used size"},
        {"a segment count too large", [](Bytes& b, const TwoRecords&) { put32(b, 0x20, 0x10000000); },
         "counts 268435456 segments, more than the section holds"},
        {"the segment index without its name",
         [](Bytes& b, const TwoRecords& t) { b[t.layout.segmentIndex + 2] = 'x'; }, "is not a segment index"},
        {"a data-index number not in the index", [](Bytes& b, const TwoRecords&) { put32(b, 0x28, 99); },
         "its data index: segment 99 is not in the segment index"},
        {"the data index numbered 0", [](Bytes& b, const TwoRecords&) { put32(b, 0x28, 0); },
         "its data index: segment 0 is not in the segment index"},
        {"the data index beyond the used size",
         [](Bytes& b, const TwoRecords& t) { put32(b, t.segmentEntry(t.layout.dataIndexNumber) + 8, 0x100000); },
         "runs past the used size"},
        {"the data index at an offset that wraps round",
         [](Bytes& b, const TwoRecords& t) { put64(b, t.segmentEntry(t.layout.dataIndexNumber), ~uint64_t(0xF)); },
         "runs past the used size"},
        {"the data index smaller than a segment header",
         [](Bytes& b, const TwoRecords& t) { put32(b, t.segmentEntry(t.layout.dataIndexNumber) + 8, 0x10); },
         "is 0x10 bytes, less than its header"},
        {"the data index without its segment mark",
         [](Bytes& b, const TwoRecords& t) { b[t.layout.dataIndex] = 0; }, "lacks its mark"},
        {"another segment as the data index",
         [](Bytes& b, const TwoRecords& t) { put32(b, 0x28, t.layout.dataSegmentNumber); },
         "segment 3 is a \"_data_\" segment, not \"datidx\""},
        {"a data index that names itself otherwise",
         [](Bytes& b, const TwoRecords& t) { put32(b, t.layout.dataIndex + 8, 7); }, "segment 2 names itself 7"},
        {"the data index cut short before its count",
         [](Bytes& b, const TwoRecords& t) { put32(b, t.segmentEntry(t.layout.dataIndexNumber) + 8, 0x30); },
         "its data index is cut short before its count"},
        {"a data-index count too large",
         [](Bytes& b, const TwoRecords& t) { put32(b, t.layout.dataIndex + 0x30, 1000); },
         "its data index counts 1000 entries, more than its segment holds"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        TwoRecords two;
        Bytes section = two.section;
        c.damage(section, two);
        DwgDataStorage storage;
        EXPECT_FALSE(storage.open(section));
        EXPECT_NE(storage.unusable().find("the data-storage section is damaged: "), std::string::npos)
            << storage.unusable();
        EXPECT_NE(storage.unusable().find(c.reason), std::string::npos) << storage.unusable();
        for (uint64_t handle : {kSolidA, kSolidB}) {
            Bytes found;
            std::string reason;
            EXPECT_FALSE(storage.find(handle, found, reason));
            EXPECT_EQ(reason, storage.unusable());
        }
    }
}

// Damage to one record, its header or its entry: that record is refused with its reason, the
// other one is read.
TEST(DwgDataStorage, ADamagedRecordRefusesThatRecordOnly) {
    struct RecordDamage {
        uint64_t refused;
        Damage damage;
    };
    const RecordDamage cases[] = {
        // The entry or the header of A: its handle cannot be known.
        {kSolidA,
         {"an entry naming another segment",
          [](Bytes& b, const TwoRecords& t) { put32(b, t.layout.entries[0], t.layout.dataIndexNumber); },
          "the data-storage section holds no record under its handle (1 entry of its data index cannot be read; "
          "entry 0: segment 2 is a \"datidx\" segment, not \"_data_\")"}},
        {kSolidA,
         {"an entry naming a segment not in the index",
          [](Bytes& b, const TwoRecords& t) { put32(b, t.layout.entries[0], 50); },
          "entry 0: segment 50 is not in the segment index of 6 entries"}},
        {kSolidA,
         {"a header offset off the headers' boundaries",
          [](Bytes& b, const TwoRecords& t) { put32(b, t.layout.entries[0] + 4, 3); },
          "entry 0: the record header at 0x3 of segment 3 is not on a header's boundary"}},
        {kSolidA,
         {"a header offset beyond its segment",
          [](Bytes& b, const TwoRecords& t) { put32(b, t.layout.entries[0] + 4, 0x14 * 1000); },
          "the record header at 0x4E20 of segment 3 lies beyond its segment"}},
        {kSolidA,
         {"a record offset beyond its segment",
          [](Bytes& b, const TwoRecords& t) { put32(b, t.layout.headers[0] + 16, 0x100000); },
          "lies at 0x100000 from its base 0x60, beyond its segment"}},
        // A's record itself.
        {kSolidA,
         {"an inline record longer than its segment",
          [](Bytes& b, const TwoRecords& t) { put32(b, t.layout.records[0], 0x100000); },
          "its record in the data-storage section is damaged: the record at 0x60 of segment 3 (1048576 bytes) runs "
          "past its segment"}},
        // B's blob reference and pages.
        {kSolidB,
         {"a blob of no pages", [](Bytes& b, const TwoRecords& t) { put32(b, t.layout.records[1] + 12, 0); },
          "counts 0 pages, which its segment cannot hold"}},
        {kSolidB,
         {"a blob page count too large",
          [](Bytes& b, const TwoRecords& t) { put32(b, t.layout.records[1] + 12, 0x40000000); },
          "counts 1073741824 pages, which its segment cannot hold"}},
        {kSolidB,
         {"a blob reference of another size",
          [](Bytes& b, const TwoRecords& t) { put32(b, t.layout.records[1] + 16, 99); },
          "gives its size as 99 for 2 pages"}},
        {kSolidB,
         {"a blob larger than the section",
          [](Bytes& b, const TwoRecords& t) { put64(b, t.layout.records[1] + 4, uint64_t(1) << 40); },
          "names 1099511627776 bytes, more than the section holds"}},
        {kSolidB,
         {"a blob whose pages hold another total",
          [](Bytes& b, const TwoRecords& t) { put64(b, t.layout.records[1] + 4, 299); },
          "names 299 bytes, its pages 300"}},
        {kSolidB,
         {"a blob page in a segment not in the index",
          [](Bytes& b, const TwoRecords& t) { put32(b, t.layout.records[1] + 4 + 32, 77); },
          "page 0 of the blob reference of the record at 0xC8 of segment 3: segment 77 is not in the segment index"}},
        {kSolidB,
         {"a blob page in a segment of another kind",
          [](Bytes& b, const TwoRecords& t) { put32(b, t.layout.records[1] + 4 + 40, t.layout.dataSegmentNumber); },
          "page 1 of the blob reference of the record at 0xC8 of segment 3: segment 3 is a \"_data_\" segment, not "
          "\"blob01\""}},
        {kSolidB,
         {"a blob page longer than its segment",
          [](Bytes& b, const TwoRecords& t) { put32(b, t.segmentEntry(4) + 8, 0x60); },
          "page 0 of the blob reference of the record at 0xC8 of segment 3: its 150 bytes run past segment 4"}},
        {kSolidB,
         {"a blob page that says it is another page",
          [](Bytes& b, const TwoRecords& t) { put32(b, t.layout.blobPages[1][1] + 0x30 + 16, 0); },
          "page 1 of the blob reference of the record at 0xC8 of segment 3: segment 5 does not say it holds that "
          "page"}},
        {kSolidB,
         {"a blob page that says it lies elsewhere in the data",
          [](Bytes& b, const TwoRecords& t) { put64(b, t.layout.blobPages[1][1] + 0x30 + 8, 0); },
          "segment 5 does not say it holds that page"}},
        {kSolidB,
         {"a blob reference cut short with its segment",
          [](Bytes& b, const TwoRecords& t) {
              put32(b, t.segmentEntry(t.layout.dataSegmentNumber) + 8,
                    uint32_t(t.layout.records[1] + 20 - t.layout.dataSegment));
          },
          "the blob reference of the record at 0xC8 of segment 3 is cut short"}},
    };
    for (const RecordDamage& c : cases) {
        SCOPED_TRACE(c.damage.what);
        TwoRecords two;
        Bytes section = two.section;
        c.damage.damage(section, two);
        DwgDataStorage storage;
        ASSERT_TRUE(storage.open(section)) << storage.unusable();
        Bytes found;
        std::string reason;
        EXPECT_FALSE(storage.find(c.refused, found, reason));
        EXPECT_NE(reason.find(c.damage.reason), std::string::npos) << reason;
        EXPECT_TRUE(found.empty());
        const size_t other = c.refused == kSolidA ? 1 : 0;
        EXPECT_TRUE(storage.find(two.records[other].handle, found, reason)) << reason;
        EXPECT_EQ(found, two.records[other].bytes);
    }
}

// A header of a segment's header array damaged: where the array ends, and so where the records
// of the segment start, is not known; every record of the segment is refused.
TEST(DwgDataStorage, ADamagedHeaderArrayRefusesTheRecordsOfItsSegment) {
    struct Case {
        size_t header;
        const char* reason;
    };
    const Case cases[] = {
        {0, "the data-storage section holds no record under its handle (2 entries of its data index cannot be "
            "read; the first, entry 0: the record header at 0x0 of segment 3 is not a record header)"},
        {1, "the data-storage section holds no record under its handle (2 entries of its data index cannot be "
            "read; the first, entry 0: the header array of segment 3 is not followed by its padding)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        TwoRecords two;
        Bytes section = two.section;
        put32(section, two.layout.headers[c.header] + 4, 2);
        DwgDataStorage storage;
        ASSERT_TRUE(storage.open(section));
        EXPECT_TRUE(storage.handles().empty());
        for (const uint64_t handle : {kSolidA, kSolidB}) {
            Bytes found;
            std::string reason;
            EXPECT_FALSE(storage.find(handle, found, reason));
            EXPECT_EQ(reason, c.reason);
        }
    }
}

// A handle the index names twice is not taken from either record: which one is current is not
// known.
TEST(DwgDataStorage, AHandleNamedTwiceIsRefused) {
    TwoRecords two;
    Bytes section = two.section;
    put64(section, two.layout.headers[1] + 8, kSolidA);
    DwgDataStorage storage;
    ASSERT_TRUE(storage.open(section));
    EXPECT_EQ(storage.handles(), (std::vector<uint64_t>{kSolidA}));
    Bytes found;
    std::string reason;
    EXPECT_FALSE(storage.find(kSolidA, found, reason));
    EXPECT_EQ(reason, "the data index of the data-storage section names its handle more than once");
}

// The samples of 2013 and 2018: the section, where there is one, names the thumbnails of
// layouts (handle 22 and the like) and, in the 2013 drawing of three solids and the 2018 one of
// three solids in blocks, their ACIS data (2018: two records in blob pages of one page each, one
// inline); a segment of the 2013 file keeps an older copy of a solid's record, which the index
// does not name. Every stream reads to its last byte, and refuses every cut of it.
TEST(DwgDataStorageSamples, TheSectionsOfTheSamplesNameTheirRecords) {
    TM_REQUIRE_SAMPLES(samples);
    struct Sample {
        const char* name;
        bool hasSection;
        std::vector<uint64_t> handles;
        std::vector<uint64_t> thumbnails;
        std::string mark;     // the first bytes of a solid's stream
        std::string version;  // the first word of its text
        std::vector<size_t> sizes;  // the solids' records
    };
    const Sample cases[] = {
        {"extra/Thermostat-OLED-SHT1X__plan.dwg", true, {0x22, 0x34F, 0x354, 0x370}, {0x22}, "ACIS BinaryFile",
         "21800 ", {6060, 16128, 6060}},
        {"extra/customKeyboard__pcb.dwg", true, {0x72, 0x357, 0x35B, 0x35F}, {0x72}, "ASM BinaryFile4", "22300 ",
         {282516, 652015, 15559}},
        {"newer/AutoCAD__sample.dwg", true, {0x22, 0xCD3}, {0x22, 0xCD3}, "", "", {}},
        {"newer/laoyouts__OX1707H_-_DBG_-_Tecan_-_25mm_Device_Holder.dwg", false, {}, {}, "", "", {}},
        {"newer/AutoDim__test.dwg", true, {0x22}, {0x22}, "", "", {}},
        {"newer/CadTools__test.dwg", true, {0x22}, {0x22}, "", "", {}},
    };
    for (const Sample& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> file = test::readFileBytes(samples / c.name);
        Dwg2004Sections sections;
        ASSERT_EQ(rdDwg2004ReadSections(file, sections), 1);
        EXPECT_EQ(sections.hasDataStorage, c.hasSection);
        EXPECT_EQ(sections.dataStorageError, 0);
        if (!c.hasSection) continue;
        DwgDataStorage storage;
        ASSERT_TRUE(storage.open(sections.dataStorage)) << storage.unusable();
        EXPECT_EQ(storage.handles(), c.handles);
        std::vector<size_t> sizes;
        for (const uint64_t handle : c.handles) {
            Bytes record;
            std::string reason;
            ASSERT_TRUE(storage.find(handle, record, reason)) << handle << ": " << reason;
            const std::string head(record.begin(), record.begin() + 15);
            // A thumbnail is a PNG picture, a solid's data a binary ACIS stream.
            std::vector<uint8_t> sat;
            if (std::find(c.thumbnails.begin(), c.thumbnails.end(), handle) != c.thumbnails.end()) {
                EXPECT_EQ(head.substr(1, 3), "PNG") << handle;
                EXPECT_FALSE(rdDataStorageSatText(record, sat, reason)) << handle;
                EXPECT_EQ(reason, "the stream does not start with \"ACIS BinaryFile\" or \"ASM BinaryFile4\"");
                continue;
            }
            sizes.push_back(record.size());
            EXPECT_EQ(head, c.mark) << handle;
            ASSERT_TRUE(rdDataStorageSatText(record, sat, reason)) << handle << ": " << reason;
            EXPECT_EQ(std::string(sat.begin(), sat.end()).rfind(c.version, 0), 0u) << handle;
            AcisBinaryText text;
            ASSERT_TRUE(rdAcisBinaryToText(record, text)) << handle << ": " << text.refusal;
            EXPECT_EQ(text.consumed, record.size()) << handle;
            // The text made in a record's stream is the same text.
            EXPECT_EQ(std::string(sat.begin(), sat.end()), text.text) << handle;
            // Cut anywhere, the stream is refused (a sample of the cuts, the first bytes and the
            // last ones among them).
            const size_t step = std::max<size_t>(1, record.size() / 32);
            for (size_t length = 0; length < record.size(); length += length < 32 || length + 16 > record.size() ? 1 : step) {
                AcisBinaryText cut;
                EXPECT_FALSE(rdAcisBinaryToText(std::span<const uint8_t>(record.data(), length), cut)) << length;
            }
        }
        // 0x354 of the 2013 file has an older copy of 6,060 bytes in its segment; the index names
        // the current one.
        EXPECT_EQ(sizes, c.sizes);
    }
}

} // namespace
} // namespace tracemill::data_storage_test
