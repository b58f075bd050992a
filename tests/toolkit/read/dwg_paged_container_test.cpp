// The paged DWG container: the byte codes (key stream, page checksum, "type 2" decompression),
// the container read from files our test writer makes, damaged and cut copies of them and of
// the "AC1018" samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "dwg_paged_writer.h"
#include "test_paths.h"
#include "toolkit/core/system_context.h"
#include "toolkit/read/dwg_page_codec.h"
#include "toolkit/read/dwg_paged_container.h"
#include "toolkit_fixture.h"

namespace tracemill {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(DwgPageCodec, KeyStreamStartsAsTheFileHeaderIsHidden) {
    Bytes zeros(16, 0);
    rdDwgPagedKeyStream(zeros);
    const Bytes expected = {0x29, 0x23, 0xBE, 0x84, 0xE1, 0x6C, 0xD6, 0xAE,
                            0x52, 0x90, 0x49, 0xF1, 0xF1, 0xBB, 0xE9, 0xEB};
    EXPECT_EQ(zeros, expected);
    Bytes text(0x6C);
    for (size_t i = 0; i < text.size(); ++i) text[i] = uint8_t(i * 7);
    Bytes twice = text;
    rdDwgPagedKeyStream(twice);
    EXPECT_NE(twice, text);
    rdDwgPagedKeyStream(twice);
    EXPECT_EQ(twice, text);
}

// The checksum with a reduction after every byte: the same value when the sums never overflow.
uint32_t referenceChecksum(uint32_t seed, const Bytes& bytes) {
    uint64_t sum1 = seed & 0xFFFF;
    uint64_t sum2 = seed >> 16;
    for (uint8_t byte : bytes) {
        sum1 = (sum1 + byte) % 0xFFF1;
        sum2 = (sum2 + sum1) % 0xFFF1;
    }
    return uint32_t((sum2 << 16) | sum1);
}

TEST(DwgPageCodec, PageChecksum) {
    struct Case {
        uint32_t seed;
        Bytes bytes;
        uint32_t expected;
    };
    const Case cases[] = {
        {0, {}, 0},
        {0x12345678, {}, 0x12345678},
        {0, {1, 2, 3}, 0x000A0006},
        {0x00010002, {0xFF}, 0x01020101},
    };
    for (const Case& c : cases) EXPECT_EQ(rdDwgPageChecksum(c.seed, c.bytes), c.expected) << c.bytes.size();
    // Long runs of the largest byte would overflow the sums without the reduction after every
    // 0x15B0 bytes; the runs end on, before and after that boundary.
    for (size_t size : {size_t(0x15AF), size_t(0x15B0), size_t(0x15B1), size_t(3 * 0x15B0 + 17), size_t(100000)}) {
        const Bytes ones(size, 0xFF);
        EXPECT_EQ(rdDwgPageChecksum(0xFFF0FFF0, ones), referenceChecksum(0xFFF0FFF0, ones)) << size;
    }
}

Bytes decompress(const Bytes& stream, size_t room, DwgDecompressResult& result) {
    Bytes out(room);
    size_t produced = 0;
    result = rdDwgDecompressPage(stream, out, produced);
    out.resize(produced);
    return out;
}

Bytes text(const char* s) { return Bytes(s, s + std::strlen(s)); }

TEST(DwgPageCodec, DecompressesEveryInstructionForm) {
    // 0x40 form: count (op >> 4) - 1, distance (b << 2) + ((op >> 2) & 3) + 1, literals op & 3.
    // 0x21 form: count op - 0x1E; 0x20: long count + 0x21; 0x10 form: far copies.
    Bytes farData(0x4010);
    for (size_t i = 0; i < farData.size(); ++i) farData[i] = uint8_t(i * 13 + (i >> 8));
    struct Case {
        const char* name;
        Bytes stream;
        Bytes expected;
    };
    auto concat = [](std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    // A literal run of the whole of `data`: 0x00, then 0xFF per further 0x00 and a closing byte.
    auto literalRun = [](const Bytes& data) {
        Bytes run = {0x00};
        size_t rest = data.size() - 0x12;
        while (rest > 0xFF) {
            run.push_back(0);
            rest -= 0xFF;
        }
        run.push_back(uint8_t(rest));
        run.insert(run.end(), data.begin(), data.end());
        return run;
    };
    const Bytes farLiterals = literalRun(farData);
    // Bit 3 of the far form reaches 0x4000 further.
    Bytes farthestData(0x8010);
    for (size_t i = 0; i < farthestData.size(); ++i) farthestData[i] = uint8_t(i * 29 + (i >> 9));
    const Bytes farthestLiterals = literalRun(farthestData);
    const Case cases[] = {
        {"end mark only", {0x11}, {}},
        {"short literal run", {0x01, 'a', 'b', 'c', 'd', 0x11}, text("abcd")},
        {"longest short literal run", concat({{0x0F}, text("abcdefghijklmnopqr"), {0x11}}), text("abcdefghijklmnopqr")},
        {"long literal run", concat({{0x00, 0x01}, text("abcdefghijklmnopqrs"), {0x11}}), text("abcdefghijklmnopqrs")},
        {"near copy", {0x01, 'a', 'b', 'c', 'd', 0x48, 0x00, 0x11}, text("abcdbcd")},
        {"near copy, overlapping", {0x01, 'a', 'b', 'c', 'd', 0x70, 0x00, 0x11}, text("abcddddddd")},
        {"near copy with literals", {0x01, 'a', 'b', 'c', 'd', 0x42, 0x00, 'x', 'y', 0x11}, text("abcddddxy")},
        {"near copy, far byte", concat({{0x00, 0x104 - 0x12}, Bytes(0x100, 'q'), text("abcd"), {0x4C, 0x40, 0x11}}),
         concat({Bytes(0x100, 'q'), text("abcd"), Bytes(3, 'q')})},
        {"near copy, then a literal run", {0x01, 'a', 'b', 'c', 'd', 0x40, 0x00, 0x01, 'w', 'x', 'y', 'z', 0x11},
         text("abcddddwxyz")},
        {"middle copy", {0x01, 'a', 'b', 'c', 'd', 0x21 + 2, 0x0C, 0x00, 0x11}, text("abcdabcda")},
        {"middle copy with literals", {0x01, 'a', 'b', 'c', 'd', 0x21, 0x0D, 0x00, 'z', 0x11}, text("abcdabcz")},
        {"middle copy, high byte", concat({farLiterals, {0x22, 0xFC, 0xFF, 0x11}}),
         concat({farData, {farData[farData.size() - 0x4000], farData[farData.size() - 0x4000 + 1],
                           farData[farData.size() - 0x4000 + 2], farData[farData.size() - 0x4000 + 3]}})},
        {"long middle copy", {0x01, 'a', 'b', 'c', 'd', 0x20, 0x01, 0x00, 0x00, 0x11}, Bytes(0x26, 0)},
        {"long middle copy, extended count", {0x01, 'a', 'b', 'c', 'd', 0x20, 0x00, 0x02, 0x00, 0x00, 0x11},
         Bytes(0x126, 0)},
        {"far copy", concat({farLiterals, {0x12, 0x10, 0x00, 0x11}}),
         concat({farData, Bytes(farData.begin() + 0x0C, farData.begin() + 0x10)})},
        {"far copy, long count", concat({farLiterals, {0x10, 0x00, 0x01, 0x00, 0x00, 0x11}}),
         concat({farData, Bytes(farData.begin() + 0x10, farData.begin() + 0x10 + 0xFF + 10)})},
        {"farthest copy", concat({farthestLiterals, {0x1A, 0x00, 0x00, 0x11}}),
         concat({farthestData, Bytes(farthestData.begin() + 0x10, farthestData.begin() + 0x14)})},
    };
    for (const Case& c : cases) {
        DwgDecompressResult result = DwgDecompressResult::InputEnds;
        Bytes expected = c.expected;
        // "long middle copy": a copy from 1 back repeats the last literal.
        if (std::string(c.name).rfind("long middle copy", 0) == 0) {
            expected = text("abcd");
            expected.resize(c.expected.size(), 'd');
        }
        const Bytes out = decompress(c.stream, 0x10000, result);
        EXPECT_EQ(result, DwgDecompressResult::Done) << c.name;
        EXPECT_EQ(out, expected) << c.name;
    }
}

// Copies that reach back less than their own length repeat what they have just written, whatever
// the distance: near the copy (a byte, a few bytes) or a little beyond a vector register; with
// room for the output to spare and with exactly the room it takes. The expected data is made a
// byte at a time.
TEST(DwgPageCodec, CopiesLongerThanTheirDistanceRepeatWhatTheyWrite) {
    for (const size_t distance : {size_t(1), size_t(3), size_t(8), size_t(15), size_t(16), size_t(17), size_t(31)}) {
        // A literal run of 40 bytes, then copies of 50 and 100 bytes from `distance` back (the
        // long form: count 0x21 and more), the first followed by two literals.
        Bytes stream = {0x00, 40 - 0x12};
        Bytes expected;
        for (size_t i = 0; i < 40; ++i) expected.push_back(uint8_t('A' + i));
        stream.insert(stream.end(), expected.begin(), expected.end());
        for (const size_t count : {size_t(50), size_t(100)}) {
            const bool literals = count == 50;
            stream.push_back(0x20);
            stream.push_back(uint8_t(count - 0x21));
            stream.push_back(uint8_t(((distance - 1) & 0x3F) << 2 | (literals ? 2 : 0)));
            stream.push_back(uint8_t((distance - 1) >> 6));
            for (size_t i = 0; i < count; ++i) expected.push_back(expected[expected.size() - distance]);
            if (literals) {
                stream.insert(stream.end(), {'x', 'y'});
                expected.insert(expected.end(), {'x', 'y'});
            }
        }
        stream.push_back(0x11);
        for (const size_t room : {expected.size(), expected.size() + 64}) {
            DwgDecompressResult result = DwgDecompressResult::InputEnds;
            EXPECT_EQ(decompress(stream, room, result), expected) << distance << " " << room;
            EXPECT_EQ(result, DwgDecompressResult::Done) << distance << " " << room;
        }
    }
}

TEST(DwgPageCodec, RefusesDamagedStreams) {
    struct Case {
        const char* name;
        Bytes stream;
        size_t room;
        DwgDecompressResult expected;
    };
    const Case cases[] = {
        {"empty", {}, 16, DwgDecompressResult::InputEnds},
        {"no end mark", {0x01, 'a', 'b', 'c', 'd'}, 16, DwgDecompressResult::InputEnds},
        {"literals cut short", {0x05, 'a', 'b'}, 16, DwgDecompressResult::InputEnds},
        {"long literal count cut short", {0x00, 0x00, 0x00}, 16, DwgDecompressResult::InputEnds},
        {"copy before any data", {0x40, 0x00, 0x11}, 16, DwgDecompressResult::BadDistance},
        {"copy reaches back too far", {0x01, 'a', 'b', 'c', 'd', 0x4C, 0x01, 0x11}, 16, DwgDecompressResult::BadDistance},
        {"far copy within a small page", {0x01, 'a', 'b', 'c', 'd', 0x12, 0x00, 0x00, 0x11}, 16,
         DwgDecompressResult::BadDistance},
        {"copy distance cut short", {0x01, 'a', 'b', 'c', 'd', 0x22, 0x00}, 16, DwgDecompressResult::InputEnds},
        {"long copy count cut short", {0x01, 'a', 'b', 'c', 'd', 0x20, 0x00}, 16, DwgDecompressResult::InputEnds},
        {"literals beyond the room", {0x05, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0x11}, 6,
         DwgDecompressResult::OutputFull},
        {"copy beyond the room", {0x01, 'a', 'b', 'c', 'd', 0xF0, 0x00, 0x11}, 8, DwgDecompressResult::OutputFull},
        {"opcode below 0x10 after copy literals", {0x01, 'a', 'b', 'c', 'd', 0x41, 0x00, 'x', 0x05, 0x11}, 64,
         DwgDecompressResult::BadOpcode},
        {"opcode below 0x10 after a literal run", {0x01, 'a', 'b', 'c', 'd', 0x40, 0x00, 0x01, 'w', 'x', 'y', 'z', 0x02},
         64, DwgDecompressResult::BadOpcode},
    };
    for (const Case& c : cases) {
        DwgDecompressResult result = DwgDecompressResult::Done;
        decompress(c.stream, c.room, result);
        EXPECT_EQ(result, c.expected) << c.name;
    }
}

// Data with repeats at every reach of the format: random runs and copies of earlier data.
Bytes repetitiveData(std::mt19937& random, size_t size, int literalPercent) {
    Bytes data;
    while (data.size() < size) {
        if (data.size() < 8 || int(random() % 100) < literalPercent) {
            const size_t run = 1 + random() % 40;
            for (size_t i = 0; i < run; ++i) data.push_back(uint8_t(random()));
            continue;
        }
        const size_t reaches[] = {0x400, 0x4000, 0x8000, 0xBFFF};
        const size_t reach = std::min(data.size(), reaches[random() % 4]);
        const size_t distance = 1 + random() % reach;
        const size_t count = random() % 4 == 0 ? 3 + random() % 600 : 3 + random() % 30;
        for (size_t i = 0; i < count; ++i) data.push_back(data[data.size() - distance]);
    }
    data.resize(size);
    return data;
}

TEST(DwgPageCodec, RoundTripsOurCompressor) {
    std::mt19937 random(20261213);
    const size_t sizes[] = {0, 4, 5, 17, 18, 19, 300, 0x7400, 0x10000, 0x30000};
    for (size_t size : sizes) {
        for (int literalPercent : {0, 20, 100}) {
            const Bytes data = repetitiveData(random, size, literalPercent);
            const Bytes stream = test::compressType2(data);
            DwgDecompressResult result = DwgDecompressResult::InputEnds;
            const Bytes out = decompress(stream, data.size(), result);
            ASSERT_EQ(result, DwgDecompressResult::Done) << size << " " << literalPercent;
            ASSERT_EQ(out, data) << size << " " << literalPercent;
            if (literalPercent == 0 && size >= 0x1000) {
                EXPECT_LT(stream.size(), data.size() / 4) << size;
            }
        }
    }
}

// ---- the container ----

class DwgPagedContainerTest : public test::ToolkitTest {
  protected:
    // A sample cut short at every structure boundary, and one byte changed in each structure.
    void refusesCutAndDamaged(const std::vector<uint8_t>& file);
};

Bytes patterned(size_t size, uint8_t seed) {
    Bytes data(size);
    for (size_t i = 0; i < size; ++i) data[i] = uint8_t((i / 7) * seed + (i % 5));
    return data;
}

std::vector<test::PagedTestSection> smallSections() {
    return {
        {"AcDb:Header", patterned(600, 3), true, 0x7400},
        {"AcDb:AcDbObjects", patterned(0x7400 * 2 + 123, 5), true, 0x7400},
        {"AcDb:Preview", patterned(300, 9), false, 0x180},
        {"AcDb:Empty", {}, true, 0x7400},
    };
}

TEST_F(DwgPagedContainerTest, ReadsTheSectionsOfAWrittenFile) {
    for (bool gap : {false, true}) {
        test::PagedTestOptions options;
        options.gapBeforeMaps = gap;
        const auto sections = smallSections();
        const Bytes file = test::writePagedContainer(sections, options);
        DwgPagedContainer container;
        ASSERT_EQ(container.open(file), 1) << dbGetError();
        EXPECT_EQ(container.head().version, "AC1018");
        EXPECT_EQ(container.head().codePage, 30);
        ASSERT_EQ(container.sections().size(), sections.size());
        for (const test::PagedTestSection& written : sections) {
            Bytes read;
            ASSERT_EQ(container.readSection(written.name, read), 1) << written.name << " " << dbGetError();
            EXPECT_EQ(read, written.data) << written.name;
            EXPECT_EQ(container.find(written.name)->compressed, written.compressed);
        }
        const DwgPagedSection* preview = container.find("AcDb:Preview");
        EXPECT_EQ(container.head().previewAddress, preview->pages[0].address + DwgPagedContainer::kDataPageHeaderSize);
        Bytes none;
        EXPECT_EQ(container.readSection("AcDb:Missing", none), 0);
        EXPECT_EQ(dbGetError(), kErrorPagedSectionMissing);
    }
}

// A section whose map lists only some of its pages, or lists them out of order: each listed page
// is placed at its offset and every byte no page places reads as zero, in a plain vector and in a
// buffer that is not cleared when sized (here one that held other bytes before).
TEST_F(DwgPagedContainerTest, BytesNoListedPagePlacesReadAsZeros) {
    const auto sections = smallSections();
    const Bytes file = test::writePagedContainer(sections, {});
    DwgPagedContainer container;
    ASSERT_EQ(container.open(file), 1) << dbGetError();
    const DwgPagedSection* objects = container.find("AcDb:AcDbObjects");
    ASSERT_NE(objects, nullptr);
    ASSERT_EQ(objects->pages.size(), 3u);
    const Bytes& written = sections[1].data;
    struct Case {
        const char* name;
        std::vector<size_t> listed;  // the pages the map lists, in its order
    };
    const Case cases[] = {
        {"all", {0, 1, 2}},
        {"reversed", {2, 1, 0}},
        {"without the middle page", {0, 2}},
        {"without the first page", {1, 2}},
        {"without the last page", {0, 1}},
        {"only the last page", {2}},
    };
    for (const Case& c : cases) {
        DwgPagedSection section = *objects;
        section.pages.clear();
        Bytes expected(written.size(), 0);
        for (const size_t i : c.listed) {
            const DwgPagedSectionPage& page = objects->pages[i];
            section.pages.push_back(page);
            const size_t end = std::min<size_t>(written.size(), page.offset + objects->pageMaximum);
            std::copy(written.begin() + ptrdiff_t(page.offset), written.begin() + ptrdiff_t(end),
                      expected.begin() + ptrdiff_t(page.offset));
        }
        Bytes plain;
        ASSERT_EQ(container.readSection(section, plain), 1) << c.name << " " << dbGetError();
        EXPECT_EQ(plain, expected) << c.name;
        LargeBuffer<uint8_t> reused(written.size() * 2, uint8_t(0xA5));
        ASSERT_EQ(container.readSection(section, reused), 1) << c.name << " " << dbGetError();
        EXPECT_EQ(Bytes(reused.begin(), reused.end()), expected) << c.name;
    }
}

TEST_F(DwgPagedContainerTest, RefusesEncryptedDrawings) {
    test::PagedTestOptions options;
    options.securityFlags = 1;
    DwgPagedContainer container;
    EXPECT_EQ(container.open(test::writePagedContainer(smallSections(), options)), 0);
    EXPECT_EQ(dbGetError(), kErrorPagedEncrypted);
    options = {};
    options.encryptedSection = 1;
    const Bytes file = test::writePagedContainer(smallSections(), options);
    ASSERT_EQ(container.open(file), 1);
    Bytes data;
    EXPECT_EQ(container.readSection("AcDb:Header", data), 0);
    EXPECT_EQ(dbGetError(), kErrorPagedEncrypted);
}

// Opens the container and reads every section: 1, or 0 with the error.
int readWhole(std::span<const uint8_t> file) {
    DwgPagedContainer container;
    if (!container.open(file)) return 0;
    Bytes data;
    for (const DwgPagedSection& section : container.sections()) {
        if (!container.readSection(section, data)) return 0;
    }
    return 1;
}

// The mark a structure's damage is reported with.
struct Damage {
    std::string what;
    size_t at;
    int error;
};

TEST_F(DwgPagedContainerTest, RefusesEveryDamagedStructure) {
    test::PagedTestLayout layout;
    const Bytes file = test::writePagedContainer(smallSections(), {}, &layout);
    ASSERT_EQ(readWhole(file), 1);
    std::vector<Damage> damages = {
        {"hidden header offset", 0x28, kErrorPagedFileHeader},
        {"security flags", 0x18, kErrorPagedEncrypted},
    };
    // Every byte of the hidden header is covered by its mark or CRC.
    for (size_t at = 0x80; at < 0x80 + 0x6C; ++at) damages.push_back({"hidden header", at, 0});
    // Every byte of each system page and each data page is covered by a checksum or a check
    // against the maps.
    // The whole head of a page and a spread of its data.
    auto wholePage = [&](const char* what, const test::PagedTestLayout::Page& page, uint32_t used) {
        for (size_t at = page.address; at < page.address + page.headerSize; ++at) damages.push_back({what, at, 0});
        for (size_t i = 0; i < 16; ++i) {
            damages.push_back({what, page.address + page.headerSize + (used - page.headerSize) * i / 16, 0});
        }
        damages.push_back({what, page.address + used - 1, 0});
    };
    const uint32_t sectionMapUsed = getLe32(file.data() + layout.sectionMap.address + 8) + 0x14;
    const uint32_t pageMapUsed = getLe32(file.data() + layout.pageMap.address + 8) + 0x14;
    wholePage("section map page", layout.sectionMap, sectionMapUsed);
    wholePage("page map page", layout.pageMap, pageMapUsed);
    for (const auto& page : layout.dataPages) {
        uint8_t header[0x20];
        const uint32_t mask = DwgPagedContainer::kDataPageMask ^ page.address;
        for (size_t i = 0; i < 0x20; i += 4) putLe32(header + i, getLe32(file.data() + page.address + i) ^ mask);
        wholePage("data page", page, 0x20 + getLe32(header + 8));
    }
    for (const Damage& damage : damages) {
        // A change of the named fields that sets bit 0; any change elsewhere.
        const std::vector<uint8_t> flips = damage.error ? std::vector<uint8_t>{0x01}
                                                        : std::vector<uint8_t>{0x01, 0x80, 0xFF};
        for (uint8_t flip : flips) {
            Bytes damaged = file;
            damaged[damage.at] ^= flip;
            dbSetError(0);
            EXPECT_EQ(readWhole(damaged), 0) << damage.what << " at 0x" << std::hex << damage.at;
            if (damage.error) {
                EXPECT_EQ(dbGetError(), damage.error) << damage.what;
            } else {
                EXPECT_NE(dbGetError(), 0) << damage.what << " at 0x" << std::hex << damage.at;
            }
        }
    }
}

// The offsets a file is cut at: every structure boundary of the layout, the bytes around
// them, and a fixed spread of others.
std::vector<size_t> cutPoints(size_t size, const std::vector<size_t>& boundaries) {
    std::vector<size_t> cuts = {0, 1, 6, 0x7F, 0x80, 0xEB, 0xEC, 0xFF, 0x100};
    for (size_t boundary : boundaries) {
        for (size_t at : {boundary - 1, boundary, boundary + 1, boundary + 0x13, boundary + 0x14, boundary + 0x1F,
                          boundary + 0x20}) {
            if (at < size) cuts.push_back(at);
        }
    }
    for (size_t i = 1; i < 64; ++i) cuts.push_back(size * i / 64);
    cuts.push_back(size - 1);
    return cuts;
}

TEST_F(DwgPagedContainerTest, RefusesAFileCutShortAtEveryStructure) {
    test::PagedTestLayout layout;
    const Bytes file = test::writePagedContainer(smallSections(), {}, &layout);
    std::vector<size_t> boundaries = {layout.sectionMap.address, layout.pageMap.address};
    for (const auto& page : layout.dataPages) boundaries.push_back(page.address);
    // The second copy of the hidden header at the end is not needed.
    boundaries.push_back(file.size() - 0x6C);
    for (size_t cut : cutPoints(file.size(), boundaries)) {
        const Bytes shortFile(file.begin(), file.begin() + ptrdiff_t(cut));
        dbSetError(0);
        // Cut within the trailing copy of the hidden header, the file still reads whole.
        if (cut >= file.size() - 0x6C) {
            EXPECT_EQ(readWhole(shortFile), 1) << "cut at " << cut;
            continue;
        }
        EXPECT_EQ(readWhole(shortFile), 0) << "cut at " << cut;
        EXPECT_NE(dbGetError(), 0) << "cut at " << cut;
    }
}

// ---- the samples ----

std::vector<std::filesystem::path> pagedSamples(const std::filesystem::path& samples) {
    std::vector<std::filesystem::path> found;
    for (const char* name : {"dwg/example_2004.dwg", "newer/STD-Retaining-wall-Detailing__SOAK_PIT_DETAILS.dwg",
                             "newer/Designer6_DS__A3tzt.dwg", "newer/DropletGeneratorAndTrap__DropletGeneratorAndTrapMask2010.dwg",
                             "newer/thesis__big_thesis_part.dwg", "newer/AutoCAD__sample.dwg",
                             "newer/laoyouts__OX1707H_-_DBG_-_Tecan_-_25mm_Device_Holder.dwg", "newer/AutoDim__test.dwg",
                             "newer/CadTools__test.dwg"}) {
        if (std::filesystem::exists(samples / name)) found.push_back(samples / name);
    }
    return found;
}

TEST_F(DwgPagedContainerTest, ReadsEverySectionOfThePagedSamples) {
    TM_REQUIRE_SAMPLES(samples);
    const auto files = pagedSamples(samples);
    ASSERT_FALSE(files.empty());
    for (const auto& path : files) {
        const Bytes file = test::readFileBytes(path);
        DwgPagedContainer container;
        ASSERT_EQ(container.open(file), 1) << path << " error " << dbGetError();
        for (const char* needed : {"AcDb:Header", "AcDb:Classes", "AcDb:Handles", "AcDb:AcDbObjects", "AcDb:Preview"})
            EXPECT_NE(container.find(needed), nullptr) << path << " " << needed;
        for (const DwgPagedSection& section : container.sections()) {
            Bytes data;
            EXPECT_EQ(container.readSection(section, data), 1) << path << " " << section.name << " " << dbGetError();
            EXPECT_EQ(data.size(), section.pages.empty() ? 0 : section.size) << path << " " << section.name;
        }
        Bytes objects;
        ASSERT_EQ(container.readSection("AcDb:AcDbObjects", objects), 1);
        ASSERT_GE(objects.size(), 4u);
        EXPECT_EQ(getLe32(objects.data()), 0x0DCAu) << path;
        Bytes preview;
        ASSERT_EQ(container.readSection("AcDb:Preview", preview), 1);
        const uint8_t sentinel[] = {0x1F, 0x25, 0x6D, 0x07, 0xD4, 0x36, 0x28, 0x28};
        ASSERT_GE(preview.size(), sizeof sentinel);
        EXPECT_EQ(std::memcmp(preview.data(), sentinel, sizeof sentinel), 0) << path;
    }
}

// A 2004 and a 2018 sample.
TEST_F(DwgPagedContainerTest, RefusesCutAndDamagedSamples) {
    TM_REQUIRE_SAMPLES(samples);
    for (const char* name : {"dwg/example_2004.dwg", "newer/CadTools__test.dwg"}) {
        SCOPED_TRACE(name);
        refusesCutAndDamaged(test::readFileBytes(samples / name));
    }
}

void DwgPagedContainerTest::refusesCutAndDamaged(const std::vector<uint8_t>& file) {
    ASSERT_FALSE(file.empty());
    DwgPagedContainer container;
    ASSERT_EQ(container.open(file), 1);
    std::vector<size_t> boundaries = {size_t(container.head().pageMapAddress), size_t(container.head().sectionMapAddress)};
    // One byte in each structure: the hidden header, both system pages (head and data), and
    // the header and data of the first page of every section.
    std::vector<Damage> damages = {{"hidden header", 0x80 + 0x50, 0},
                                   {"page map head", boundaries[0] + 4, 0},
                                   {"page map data", boundaries[0] + 0x20, 0},
                                   {"section map head", boundaries[1] + 8, 0},
                                   {"section map data", boundaries[1] + 0x30, 0}};
    for (const DwgPagedSection& section : container.sections()) {
        for (const DwgPagedSectionPage& page : section.pages) boundaries.push_back(size_t(page.address));
        if (section.pages.empty()) continue;
        damages.push_back({section.name + " page header", size_t(section.pages[0].address) + 0x0C, 0});
        damages.push_back({section.name + " page data", size_t(section.pages[0].address) + 0x20 +
                                                            section.pages[0].dataSize / 2, 0});
    }
    for (size_t cut : cutPoints(file.size(), boundaries)) {
        // The file ends with a copy of the hidden header that is not read.
        if (cut >= file.size() - 0x6C) continue;
        dbSetError(0);
        EXPECT_EQ(readWhole(std::span<const uint8_t>(file.data(), cut)), 0) << "cut at " << cut;
        EXPECT_NE(dbGetError(), 0) << "cut at " << cut;
    }
    for (const Damage& damage : damages) {
        Bytes damaged = file;
        damaged[damage.at] ^= 0x10;
        dbSetError(0);
        EXPECT_EQ(readWhole(damaged), 0) << damage.what;
        EXPECT_NE(dbGetError(), 0) << damage.what;
    }
}

} // namespace
} // namespace tracemill
