// The 2007 DWG container: the page map and section map read from hand-made bytes, every section
// of the two "AC1021" samples with their sizes and checksums, and cut and damaged copies of a
// sample (mended by the parity where it can, refused with a reason where it cannot).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "dwg2007_compressor.h"
#include "test_paths.h"
#include "toolkit/codec/crc16.h"
#include "toolkit/core/system_context.h"
#include "toolkit/read/dwg2007_codec.h"
#include "toolkit/read/dwg2007_container.h"
#include "toolkit/read/dwg_bit_reader.h"
#include "toolkit/read/dwg_object_map.h"
#include "toolkit/read/dwg_object_prologue.h"
#include "toolkit/read/reed_solomon.h"
#include "toolkit_fixture.h"

namespace tracemill {
namespace {

using Bytes = std::vector<uint8_t>;

// Shares the toolkit fixture; the tests use the global error through dbSetError and dbGetError.
class Dwg2007ContainerTest : public test::ToolkitTest {};

// Writes a 64-bit value little-endian, the width of every map field here.
void put64(Bytes& out, uint64_t value) {
    appendLe(out, value, 8);
}

// ---- the maps ----

TEST_F(Dwg2007ContainerTest, ReadsThePageMap) {
    Bytes map;
    // The entries are (size, id) pairs. Laid out from 0x480, id 3 takes 0x480–0x580, id 1 takes
    // 0x580–0x980 and id 2 takes 0x980–0xA00, which is exactly 0x480 + 0x580.
    for (uint64_t entry : {0x100u, 3u, 0x400u, 1u, 0x80u, 2u}) put64(map, entry);
    std::vector<Dwg2007MappedPage> pages;
    ASSERT_EQ(rdDwg2007ReadPageMap(map, 0x480, 0x480 + 0x580, pages), 1);
    ASSERT_EQ(pages.size(), 3u);
    // Sorted by id; each page after the one before in the file.
    EXPECT_EQ(pages[0].id, 1u);
    EXPECT_EQ(pages[0].address, 0x580u);
    EXPECT_EQ(pages[0].size, 0x400u);
    EXPECT_EQ(pages[1].address, 0x980u);
    EXPECT_EQ(pages[2].id, 3u);
    EXPECT_EQ(pages[2].address, 0x480u);
    // Free room (a negative id) takes its place between the pages.
    map.clear();
    // Id -4 still takes its 0x400 bytes at 0x580 but yields no page, so id 2 stays at 0x980.
    for (uint64_t entry : {uint64_t(0x100), uint64_t(3), uint64_t(0x400), uint64_t(-4), uint64_t(0x80), uint64_t(2)})
        put64(map, entry);
    ASSERT_EQ(rdDwg2007ReadPageMap(map, 0x480, 0x480 + 0x580, pages), 1);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].id, 2u);
    EXPECT_EQ(pages[0].address, 0x980u);

    struct Case {
        const char* name;
        std::vector<uint64_t> entries;
        size_t cut;
        int error;
    };
    const Case cases[] = {
        {"empty", {}, 0, kErrorDwg2007PageMap},
        {"a page of no size", {0x100, 1, 0, 2}, 0, kErrorDwg2007PageMap},
        {"a page beyond the end", {0x100, 1, 0x1000, 2}, 0, kErrorDwg2007PageMap},
        {"a size that wraps round", {0x100, 1, ~uint64_t(0), 2, 0x100, 3}, 0, kErrorDwg2007PageMap},
        {"a page listed twice", {0x100, 1, 0x100, 1}, 0, kErrorDwg2007PageMap},
        {"an entry cut short", {0x100, 1, 0x100, 2}, 4, kErrorDwg2007PageMap},
    };
    for (const Case& c : cases) {
        Bytes bytes;
        for (uint64_t entry : c.entries) put64(bytes, entry);
        bytes.resize(bytes.size() - c.cut);
        // Clearing the error first ensures the code checked afterwards was set by this call.
        dbSetError(0);
        EXPECT_EQ(rdDwg2007ReadPageMap(bytes, 0x480, 0x480 + 0x580, pages), 0) << c.name;
        EXPECT_EQ(dbGetError(), c.error) << c.name;
    }
}

// A section description of the section map.
struct SectionText {
    uint64_t size = 0;
    // Defaults to 0xF800 when a case does not set it. The encoding default 4 reads back as coded
    // and 1 as not coded; 3 is refused as kErrorDwg2007Unchecked.
    uint64_t pageMaximum = 0xF800;
    uint64_t encoding = 4;
    std::u16string name;
    std::vector<std::vector<uint64_t>> pages;  // offset, size, id, data size, stored size
    // uint64_t(-1) marks "unset"; the map then gets the size the name itself needs.
    uint64_t nameBytes = uint64_t(-1);         // as the name's when not set
};

Bytes sectionMap(const std::vector<SectionText>& sections) {
    Bytes map;
    for (const SectionText& s : sections) {
        // UTF-16 units plus a terminator: "AcDb:Header" has 11 units, so 24 bytes. An empty name
        // gets 0 bytes and no terminator.
        const uint64_t nameBytes = s.name.empty() ? 0 : (s.name.size() + 1) * 2;
        // Eight 64-bit fields per description. The 0x1234 reads back as the section's hash, and
        // the last field is the page count.
        for (uint64_t value : {s.size, s.pageMaximum, uint64_t(0), uint64_t(0x1234),
                               s.nameBytes != uint64_t(-1) ? s.nameBytes : nameBytes, uint64_t(0), s.encoding,
                               uint64_t(s.pages.size())})
            put64(map, value);
        if (!s.name.empty()) {
            for (char16_t unit : s.name) appendLe(map, unit, 2);
            appendLe(map, 0, 2);
        }
        for (const auto& page : s.pages) {
            for (uint64_t value : page) put64(map, value);
            // Zero checksum and CRC words are accepted by the reader, as the passing case shows.
            put64(map, 0);  // checksum
            put64(map, 0);  // CRC
        }
    }
    return map;
}

TEST_F(Dwg2007ContainerTest, ReadsTheSectionMap) {
    // Each entry is {id, address, size}.
    const std::vector<Dwg2007MappedPage> pages = {{1, 0x480, 0x100}, {2, 0x580, 0x200}, {3, 0x780, 0x100}};
    // Page id 3 serves offset 0 and id 2 serves offset 0x200. The second page therefore reads back
    // at id 2's address, 0x580, with stored size 0x80.
    const SectionText header{0x300, 0x200, 4, u"AcDb:Header", {{0, 0x100, 3, 0x200, 0x40}, {0x200, 0x200, 2, 0x100, 0x80}}};
    const SectionText preview{0x80, 0x80, 1, u"AcDb:Preview", {{0, 0x100, 1, 0x80, 0x80}}};
    // A description with no name and no pages still yields a section, with an empty name.
    const SectionText empty{};
    std::vector<Dwg2007Section> sections;
    // The error goes into the message so a refusal shows its reason.
    ASSERT_EQ(rdDwg2007ReadSectionMap(sectionMap({header, preview, empty}), pages, sections), 1) << dbGetError();
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].name, "AcDb:Header");
    EXPECT_TRUE(sections[0].coded);
    EXPECT_EQ(sections[0].size, 0x300u);
    EXPECT_EQ(sections[0].hash, 0x1234u);
    ASSERT_EQ(sections[0].pages.size(), 2u);
    EXPECT_EQ(sections[0].pages[1].address, 0x580u);
    EXPECT_EQ(sections[0].pages[1].offset, 0x200u);
    EXPECT_EQ(sections[0].pages[1].storedSize, 0x80u);
    EXPECT_EQ(sections[1].name, "AcDb:Preview");
    EXPECT_FALSE(sections[1].coded);
    EXPECT_EQ(sections[2].name, "");
    EXPECT_TRUE(sections[2].pages.empty());

    struct Case {
        const char* name;
        std::vector<SectionText> sections;
        size_t cut;
        int error;
    };
    SectionText oddName = preview;
    oddName.nameBytes = 7;
    SectionText longName = preview;
    longName.nameBytes = 0x10000;
    SectionText wideName = preview;
    wideName.name = u"AcDb:Pr\u00e9view";
    SectionText encoding = preview;
    encoding.encoding = 3;
    SectionText unlisted = preview;
    // Id 9 is not among the three mapped pages.
    unlisted.pages[0][2] = 9;
    SectionText beyond = header;
    // 0x280 + 0x100 = 0x380 runs past the 0x300 section size.
    beyond.pages[1][0] = 0x280;
    SectionText offsetBeyond = header;
    offsetBeyond.pages[1][0] = 0x400;
    SectionText overPage = header;
    overPage.size = 0x200000;
    // A data size of 0x100001 exceeds the page maximum of 0x200.
    overPage.pages[0][3] = 0x100001;
    SectionText twice = header;
    // Page id 3 is then used by both pages of the section.
    twice.pages[1][2] = 3;
    twice.pages[1][1] = 0x100;
    SectionText morePages = header;
    // The pages cover only 0x200 + 0x100 = 0x300 of the claimed 0x400.
    morePages.size = 0x400;
    SectionText hugePages = preview;
    hugePages.pageMaximum = 0x200000;
    const Case cases[] = {
        {"a description cut short", {header}, 60, kErrorDwg2007SectionMap},
        {"a name cut short", {preview}, 56 + 30, kErrorDwg2007SectionMap},
        {"a name of an odd size", {oddName}, 0, kErrorDwg2007SectionMap},
        {"a name larger than the map", {longName}, 0, kErrorDwg2007SectionMap},
        {"a name beyond ASCII", {wideName}, 0, kErrorDwg2007SectionMap},
        {"an unknown encoding", {encoding}, 0, kErrorDwg2007Unchecked},
        {"a page the page map lacks", {unlisted}, 0, kErrorDwg2007SectionMap},
        {"a page beyond its section", {beyond}, 0, kErrorDwg2007SectionMap},
        {"a page's offset beyond its section", {offsetBeyond}, 0, kErrorDwg2007SectionMap},
        {"a page larger than any page", {overPage}, 0, kErrorDwg2007SectionMap},
        {"a page serving twice", {twice}, 0, kErrorDwg2007SectionMap},
        {"pages beyond the largest", {hugePages}, 0, kErrorDwg2007SectionMap},
        {"a section larger than its pages", {morePages}, 0, kErrorDwg2007SectionMap},
        {"a page cut short", {preview}, 8, kErrorDwg2007SectionMap},
    };
    for (const Case& c : cases) {
        Bytes bytes = sectionMap(c.sections);
        // A cut of 8 in "a page cut short" drops the CRC word of the last page.
        bytes.resize(bytes.size() - c.cut);
        dbSetError(0);
        EXPECT_EQ(rdDwg2007ReadSectionMap(bytes, pages, sections), 0) << c.name;
        EXPECT_EQ(dbGetError(), c.error) << c.name;
    }
}

// ---- the samples ----

const char* const kContainerSamples[] = {"newer/getting-started-with-AutoCAD__Sample.dwg", "newer/infer__sample.dwg"};

// The sizes of the sections that hold the drawing, per sample.
struct SectionSizes {
    uint64_t header, classes, handles, objects, preview;
};
// Listed in the same order as kContainerSamples.
const SectionSizes kSampleSizes[] = {{841, 2016, 1213, 108336, 33967}, {843, 875, 501, 77196, 33119}};

// Opens the container and reads every section: 1, or 0 with the error.
int readWhole(std::span<const uint8_t> file, std::vector<Bytes>* data = nullptr) {
    Dwg2007Container container;
    if (!container.open(file)) return 0;
    Bytes bytes;
    for (const Dwg2007Section& section : container.sections()) {
        if (!container.readSection(section, bytes)) return 0;
        if (data) data->push_back(bytes);
    }
    return 1;
}

// The data of a framed section (sentinel, size, data, CRC), checked.
void expectFramed(const Bytes& section, const std::string& what) {
    // The smallest frame is a 16-byte sentinel, a 4-byte size, a 2-byte CRC and the 16-byte end
    // sentinel: 38 bytes.
    ASSERT_GE(section.size(), 16u + 4 + 2 + 16) << what;
    const uint32_t size = getLe32(section.data() + 16);
    ASSERT_LE(uint64_t(size) + 16 + 4 + 2 + 16, section.size()) << what;
    // The CRC covers the size field and the data, from byte 16 for size + 4 bytes. It is stored at
    // 20 + size, and the end sentinel follows at 22 + size.
    const uint16_t crc = wrCrc16(kCrcSeedRecords, section.data() + 16, size_t(size) + 4);
    EXPECT_EQ(crc, getLe16(section.data() + 20 + size)) << what;
    // The end sentinel is the start sentinel inverted.
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(uint8_t(~section[i]), section[22 + size + i]) << what << " " << i;
}

TEST_F(Dwg2007ContainerTest, ReadsEverySectionOfTheSamples) {
    TM_REQUIRE_SAMPLES(samples);
    for (size_t sample = 0; sample < std::size(kContainerSamples); ++sample) {
        const char* name = kContainerSamples[sample];
        const Bytes file = test::readFileBytes(samples / name);
        ASSERT_FALSE(file.empty()) << name;
        Dwg2007Container container;
        ASSERT_EQ(container.open(file), 1) << name << " error " << dbGetError();
        EXPECT_EQ(container.head().version, "AC1021");
        EXPECT_EQ(container.header().fileSize, file.size());
        EXPECT_EQ(container.corrected(), 0u);
        for (const char* needed : {"AcDb:Header", "AcDb:Classes", "AcDb:Handles", "AcDb:AcDbObjects", "AcDb:Preview",
                                   "AcDb:SummaryInfo", "AcDb:AppInfo"})
            EXPECT_NE(container.find(needed), nullptr) << name << " " << needed;
        for (const Dwg2007Section& section : container.sections()) {
            Bytes data;
            EXPECT_EQ(container.readSection(section, data), 1) << name << " " << section.name << " " << dbGetError();
            // A section with no pages reads as empty whatever size its description claims.
            EXPECT_EQ(data.size(), section.pages.empty() ? 0 : section.size) << name << " " << section.name;
        }
        // Every coded block of the file is a code word as stored: nothing needed mending.
        EXPECT_EQ(container.corrected(), 0u);
        // The framed sections hold their CRCs.
        Bytes header, classes, handles, objects, preview;
        ASSERT_EQ(container.readSection("AcDb:Header", header), 1);
        ASSERT_EQ(container.readSection("AcDb:Classes", classes), 1);
        ASSERT_EQ(container.readSection("AcDb:Handles", handles), 1);
        ASSERT_EQ(container.readSection("AcDb:AcDbObjects", objects), 1);
        ASSERT_EQ(container.readSection("AcDb:Preview", preview), 1);
        const SectionSizes& sizes = kSampleSizes[sample];
        EXPECT_EQ(header.size(), sizes.header);
        EXPECT_EQ(classes.size(), sizes.classes);
        EXPECT_EQ(handles.size(), sizes.handles);
        EXPECT_EQ(objects.size(), sizes.objects);
        EXPECT_EQ(preview.size(), sizes.preview);
        expectFramed(header, std::string(name) + " header");
        expectFramed(classes, std::string(name) + " classes");
        ASSERT_GE(objects.size(), 4u);
        // The object data is expected to open with this fixed value in both samples.
        EXPECT_EQ(getLe32(objects.data()), 0x0DCAu) << name;
        const uint8_t sentinel[] = {0x1F, 0x25, 0x6D, 0x07, 0xD4, 0x36, 0x28, 0x28};
        ASSERT_GE(preview.size(), sizeof sentinel);
        EXPECT_TRUE(std::equal(std::begin(sentinel), std::end(sentinel), preview.begin())) << name;
        // The preview's address in the plain head points at its page.
        EXPECT_EQ(container.head().previewAddress, container.find("AcDb:Preview")->pages[0].address) << name;
        // Every object of the object map is where the map says, with its handle and its CRC.
        ObjectMap map;
        // Reads the handle map with the object data's size as the limit for positions.
        ASSERT_EQ(rdReadObjectMap(handles, 0, objects.size(), map), 1);
        EXPECT_GT(map.size(), 50u) << name;
        size_t checked = 0;
        map.forEachInFileOrder([&](const ObjectMapEntry& entry) {
            BitReader reader(objects);
            ObjectPrologue prologue;
            // The object records of these samples are read here with the AC1015 prologue layout.
            ASSERT_NE(rdReadObjectPrologue(objects, entry.position, objects.size(), kVersionAC1015, false, reader,
                                           prologue),
                      0)
                << name << std::hex << " " << entry.handle.value;
            EXPECT_EQ(prologue.handle, entry.handle) << name;
            // The record's CRC follows its data and covers everything from the record's start up
            // to it.
            const size_t crcAt = size_t(prologue.dataPosition + prologue.dataSize);
            ASSERT_LE(crcAt + 2, objects.size());
            const uint16_t crc = wrCrc16(kCrcSeedRecords, objects.data() + prologue.recordPosition,
                                         size_t(crcAt - prologue.recordPosition));
            EXPECT_EQ(crc, getLe16(objects.data() + crcAt)) << name << std::hex << " " << entry.handle.value;
            ++checked;
        });
        // An ASSERT inside the lambda leaves only the lambda, so this count shows every entry was
        // checked to the end.
        EXPECT_EQ(checked, map.size()) << name;
    }
}

// ---- cut and damaged copies of a sample ----

// Gives `file` a coded header whose decompressed fields `change` altered: decoded, changed,
// compressed by the tests' compressor and coded again.
template <class Change> void rewriteHeader(Bytes& file, Change change) {
    // The coded header is 765 bytes from 0x80: three interleaved 255-byte words, each with 239
    // data bytes and 16 parity bytes.
    const ReedSolomonCode code(16, 0x169);
    Bytes data;
    ASSERT_TRUE(rdReedSolomonData(code, std::span<const uint8_t>(file).subspan(0x80, 765), 3, data).ok);
    Bytes header(Dwg2007Header::kSize);
    size_t produced = 0;
    // In the decoded data, the compressed length sits at 0x18 and the stream starts at 0x20.
    ASSERT_EQ(rdDwg2007Decompress(std::span(data).subspan(0x20, getLe32(data.data() + 0x18)), header, produced),
              DwgDecompressResult::Done);
    change(header);
    const Bytes stream = test::compress2007(header);
    // The new stream must fit the 3 * 239 - 0x20 = 685 bytes left in the data.
    ASSERT_LE(stream.size(), data.size() - 0x20);
    // Zeroing first keeps no bytes of the old stream past the new one's end.
    std::fill(data.begin() + 0x20, data.end(), 0);
    std::copy(stream.begin(), stream.end(), data.begin() + 0x20);
    putLe32(data.data() + 0x18, uint32_t(stream.size()));
    for (size_t j = 0; j < 3; ++j) {
        Bytes word(255);
        std::copy_n(data.begin() + ptrdiff_t(j * 239), 239, word.begin());
        code.encode(word);
        // Byte i of word j lands at 0x80 + 3 * i + j, the same interleaving the decoding read.
        for (size_t i = 0; i < 255; ++i) file[0x80 + 3 * i + j] = word[i];
    }
}

class Dwg2007DamageTest : public Dwg2007ContainerTest {
  protected:
    // Opens the sample and keeps every section it reads, as the reference the damage tests compare
    // against.
    void SetUp() override {
        Dwg2007ContainerTest::SetUp();
        TM_REQUIRE_SAMPLES(samples);
        file_ = test::readFileBytes(samples / "newer/infer__sample.dwg");
        ASSERT_FALSE(file_.empty());
        ASSERT_EQ(container_.open(file_), 1) << dbGetError();
        ASSERT_EQ(readWhole(file_, &sections_), 1);
    }
    // Every page's start and end, and the coded header's.
    std::vector<size_t> boundaries() const {
        // The start and end of the coded header, and 0x480, where the page layout begins.
        std::vector<size_t> at = {0x80, 0x80 + 765, 0x480};
        for (const Dwg2007MappedPage& page : container_.pages()) {
            at.push_back(size_t(page.address));
            at.push_back(size_t(page.address + page.size));
        }
        return at;
    }
    Bytes file_;
    Dwg2007Container container_;
    std::vector<Bytes> sections_;
};

TEST_F(Dwg2007DamageTest, RefusesTheSampleCutShortAtEveryStructure) {
    // An empty file means SetUp found no samples or failed, so there is nothing to test.
    if (file_.empty()) return;
    // Fixed cuts inside and around the plain and coded heads.
    std::vector<size_t> cuts = {0, 1, 6, 0x7F, 0x80, 0x100, 0x47F};
    for (size_t boundary : boundaries()) {
        // Each boundary is at least 0x80, so boundary - 1 cannot wrap.
        for (size_t at : {boundary - 1, boundary, boundary + 1, boundary + 0x20, boundary + 0xFF}) {
            if (at < file_.size()) cuts.push_back(at);
        }
    }
    // 47 more cuts spread evenly through the file.
    for (size_t i = 1; i < 48; ++i) cuts.push_back(file_.size() * i / 48);
    cuts.push_back(file_.size() - 1);
    for (size_t cut : cuts) {
        Bytes shortFile(file_.begin(), file_.begin() + ptrdiff_t(cut));
        dbSetError(0);
        EXPECT_EQ(readWhole(shortFile), 0) << "cut at " << cut;
        EXPECT_NE(dbGetError(), 0) << "cut at " << cut;
        // The same cut with a header that gives the cut size: the pages' own bounds refuse it,
        // unless only the copy of the coded header at the end is cut.
        if (cut < 0x480) continue;
        rewriteHeader(shortFile, [&](Bytes& header) { putLe64(header.data() + 0x08, cut); });
        dbSetError(0);
        // The last 0x400 bytes hold the copy of the coded header. A cut inside it leaves every
        // page whole, so the file reads.
        const bool dataWhole = cut >= file_.size() - 0x400;
        EXPECT_EQ(readWhole(shortFile), dataWhole ? 1 : 0) << "cut at " << cut << ", header rewritten";
        if (!dataWhole) {
            EXPECT_NE(dbGetError(), 0) << "cut at " << cut << ", header rewritten";
        }
    }
}

TEST_F(Dwg2007DamageTest, MendsDamagedBytesOfCodedStructures) {
    if (file_.empty()) return;
    // One byte in each coded structure: the header, both maps, and spread over every page of
    // the coded sections. Each is mended and the sections come out the same.
    std::vector<std::pair<std::string, size_t>> damages = {{"coded header", 0x80}, {"coded header", 0x80 + 764}};
    const Dwg2007MappedPage* pageMap = nullptr;
    for (const Dwg2007MappedPage& page : container_.pages()) {
        if (page.id == container_.header().pageMapId) pageMap = &page;
    }
    ASSERT_NE(pageMap, nullptr);
    // The small offsets put the damage just inside each map page.
    damages.push_back({"page map", size_t(pageMap->address) + 3});
    for (const Dwg2007MappedPage& page : container_.pages()) {
        if (page.id == container_.header().sectionMapId) damages.push_back({"section map", size_t(page.address) + 7});
    }
    for (const Dwg2007Section& section : container_.sections()) {
        if (!section.coded) continue;
        for (const Dwg2007SectionPage& page : section.pages) {
            damages.push_back({section.name, size_t(page.address)});
            // The first byte and the middle of the stored bytes of each page of every coded
            // section.
            damages.push_back({section.name, size_t(page.address + page.storedSize / 2)});
        }
    }
    for (const auto& [what, at] : damages) {
        Bytes damaged = file_;
        // XOR with 0x5A flips several bits of one byte, making a single wrong byte.
        damaged[at] ^= 0x5A;
        std::vector<Bytes> read;
        EXPECT_EQ(readWhole(damaged, &read), 1) << what << " at " << at << " error " << dbGetError();
        EXPECT_EQ(read, sections_) << what << " at " << at;
    }
}

TEST_F(Dwg2007DamageTest, RefusesDamageBeyondTheParity) {
    if (file_.empty()) return;
    // Nine bytes of one code word of the header (both copies): refused.
    Bytes damaged = file_;
    for (size_t i = 0; i < 9; ++i) {
        // Offsets 3 * (i * 20) + 1 all fall in word 1 of the interleave. Nine errors exceed the
        // eight that 16 parity bytes can mend.
        damaged[0x80 + 3 * (i * 20) + 1] ^= 0x11;
        // The same nine bytes in the copy of the header in the last 0x400 bytes.
        damaged[file_.size() - 0x400 + 3 * (i * 20) + 1] ^= 0x11;
    }
    dbSetError(0);
    EXPECT_EQ(readWhole(damaged), 0);
    EXPECT_EQ(dbGetError(), kErrorDwg2007Uncorrectable);
    // The copy at the end stands in for a first header that cannot be mended.
    for (size_t i = 0; i < 9; ++i) damaged[file_.size() - 0x400 + 3 * (i * 20) + 1] ^= 0x11;
    EXPECT_EQ(readWhole(damaged), 1) << dbGetError();

    // Nine bytes of one word of a system page, three of a data page's word.
    const Dwg2007Section* objects = container_.find("AcDb:AcDbObjects");
    ASSERT_NE(objects, nullptr);
    const Dwg2007SectionPage& page = objects->pages[0];
    // The stored size is rounded up to 8 and divided by 251 bytes per word, rounding up. For 1000
    // stored bytes that gives 4 words. Steps of `words * 40` then place all three bytes in the
    // first word, as the header's interleaving would.
    const size_t words = size_t((page.storedSize + 7) / 8 * 8 + 250) / 251;
    damaged = file_;
    for (size_t i = 0; i < 3; ++i) damaged[size_t(page.address) + (i * 40) * words] ^= 0x77;
    dbSetError(0);
    EXPECT_EQ(readWhole(damaged), 0);
    EXPECT_EQ(dbGetError(), kErrorDwg2007Uncorrectable);
    const uint64_t pageMapAddress = 0x480 + container_.header().pageMapOffset;
    // The page map's rounded stored size times its correction count, over 239 data bytes per word,
    // rounded up.
    const size_t pageMapWords = size_t(((container_.header().pageMapCompressed + 7) / 8 * 8 *
                                        container_.header().pageMapCorrection + 238) / 239);
    damaged = file_;
    // Nine bytes at steps of `pageMapWords`, all meant for the page map's first word.
    for (size_t i = 0; i < 9; ++i) damaged[size_t(pageMapAddress) + (i * 10) * pageMapWords] ^= 0x77;
    dbSetError(0);
    EXPECT_EQ(readWhole(damaged), 0);
    EXPECT_EQ(dbGetError(), kErrorDwg2007Uncorrectable);
}

TEST_F(Dwg2007DamageTest, RefusesDamagedFields) {
    if (file_.empty()) return;
    // Fields of the plain head.
    struct Plain {
        const char* what;
        size_t at;
        uint8_t flip;
        int error;
    };
    // Byte 0x28 lies in the coded header's offset and 0x18 in the security flags of the plain
    // head.
    for (const Plain& p : {Plain{"coded header offset", 0x28, 0x01, kErrorDwg2007FileHeader},
                           Plain{"security flags", 0x18, 0x01, kErrorPagedEncrypted}}) {
        Bytes damaged = file_;
        damaged[p.at] ^= p.flip;
        dbSetError(0);
        EXPECT_EQ(readWhole(damaged), 0) << p.what;
        EXPECT_EQ(dbGetError(), p.error) << p.what;
    }
    // Fields of the decompressed header, coded again so that only the field is wrong.
    const Dwg2007Header& h = container_.header();
    struct Field {
        const char* what;
        size_t offset;
        uint64_t value;
        int error;
    };
    // Offsets into the decompressed header. An error of 0 accepts any nonzero error, as used for
    // "page map at another page".
    const Field fields[] = {
        {"file size beyond the file", 0x08, file_.size() + 1, kErrorDwg2007FileSize},
        {"page map stored no times", 0x18, 0, kErrorDwg2007FileHeader},
        {"page map stored too often", 0x18, 1000, kErrorDwg2007FileHeader},
        {"page map beyond the end", 0x38, file_.size(), kErrorDwg2007SystemPage},
        {"page map at another page", 0x38, h.pageMapOffset + 0x100, 0},
        {"page map's id", 0x40, h.pageMapId + 1, kErrorDwg2007PageMap},
        {"page map's stored size", 0x50, 0x7FFFFFFF, kErrorDwg2007SystemPage},
        {"page map's stored size too small", 0x50, h.pageMapCompressed - 8, kErrorPagedDecompress},
        {"page map's size", 0x58, h.pageMapSize + 16, kErrorPagedDecompress},
        {"page map's size, huge", 0x58, ~uint64_t(0), kErrorDwg2007SystemPage},
        {"page count", 0x60, h.pageCount + 1, kErrorDwg2007PageMap},
        {"highest page id", 0x68, h.highestPageId - 10, kErrorDwg2007PageMap},
        {"section count", 0xA0, h.sectionCount - 1, kErrorDwg2007SectionMap},
        {"section map's stored size", 0xB0, 0x10000000, kErrorDwg2007SystemPage},
        {"section map's id", 0xC0, 0x7777, kErrorDwg2007PageMap},
        {"section map's size", 0xC8, h.sectionMapSize - 8, kErrorPagedDecompress},
        {"section map stored too often", 0xD8, 60, kErrorDwg2007SystemPage},
    };
    for (const Field& f : fields) {
        Bytes damaged = file_;
        // Only the chosen field changes; the header is coded again, so the parity is correct and
        // the field alone is wrong.
        rewriteHeader(damaged, [&](Bytes& header) { putLe64(header.data() + f.offset, f.value); });
        dbSetError(0);
        EXPECT_EQ(readWhole(damaged), 0) << f.what;
        if (f.error) {
            EXPECT_EQ(dbGetError(), f.error) << f.what;
        } else {
            EXPECT_NE(dbGetError(), 0) << f.what;
        }
    }
    // Rewritten without a change, the file still reads.
    Bytes same = file_;
    rewriteHeader(same, [](Bytes&) {});
    EXPECT_EQ(readWhole(same), 1) << dbGetError();
}

} // namespace
} // namespace tracemill
