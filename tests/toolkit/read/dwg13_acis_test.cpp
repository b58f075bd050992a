// The ACIS data of REGION, 3DSOLID and BODY entities: the SAT character transform, the blocks
// and the bits kept after them, and the SAT text of proxies of an ACIS-bearing class.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "acis_binary_writer.h"
#include "data_storage_writer.h"
#include "toolkit/core/sat_transform.h"
#include "toolkit/read/acis_binary_text.h"
#include "toolkit/read/dwg13_acis.h"
#include "toolkit/read/dwg13_field_io.h"
#include "toolkit/read/dwg2004_sections.h"
#include "toolkit/read/dwg_data_storage.h"
#include "toolkit/read/dwg_driver.h"
#include "toolkit/core/modeller_surfaces.h"
#include "toolkit/read/drawing_loader.h"
#include "test_paths.h"
#include "toolkit/codec/bit_writer.h"
#include "toolkit_fixture.h"

namespace tracemill {
namespace {

class Dwg13Acis : public test::ToolkitTest {};

std::string text(const OwnedStream& stream) {
    const std::span<const uint8_t> bytes = stream.bytes();
    return std::string(bytes.begin(), bytes.end());
}

// The SAT mark of version 1 (B 0, B 1, BS 1) and the blocks of a text, stored with the format's
// transform.
void putSat(BitWriter& w, const std::vector<std::string>& blocks) {
    w.putBits(0b01, 2);
    wrPutBitShort(w, 1);
    for (const std::string& block : blocks) {
        wrPutBitLong(w, int32_t(block.size()));
        for (char c : block) {
            wrPutRawChar(w, dbSatTransform(uint8_t(c)));
        }
    }
    wrPutBitLong(w, 0);
}

// One rule for every reader and writer: 0x21-0x7E become 159 - c, every other byte stays (the
// DWG reader also turned bytes from 0x80 on, so a text with them did not come back as written).
TEST_F(Dwg13Acis, SatBytesAreDecodedByTheTransform) {
    const std::pair<uint8_t, uint8_t> cases[] = {
        {33, 126}, {126, 33}, {'A', '^'}, {127, 127}, {' ', ' '}, {'\n', '\n'}, {0, 0}, {150, 150}, {0x80, 0x80},
        {0xFF, 0xFF},
    };
    for (const auto& [stored, decoded] : cases) EXPECT_EQ(dbSatTransform(stored), decoded) << int(stored);
    for (int c = 0; c < 256; ++c) EXPECT_EQ(dbSatTransform(dbSatTransform(uint8_t(c))), c) << c;
}

TEST_F(Dwg13Acis, SatBlocksAndTheBitsAfterThem) {
    BitWriter w;
    putSat(w, {"400 0 1 0\n", "body $-1 $1;\n"});
    w.putBits(0b101, 3); // bits the format keeps after the SAT text
    const uint64_t end = w.bitLength();
    const std::vector<uint8_t> bytes = w.takeBytes();
    BitReader reader(bytes);
    AcisBody body;
    ASSERT_EQ(rdDwg13ReadAcisData(reader, end, body), 1);
    EXPECT_EQ(text(body.satText), "400 0 1 0\nbody $-1 $1;\n");
    EXPECT_EQ(std::vector<uint8_t>(body.trailingBits.bytes().begin(), body.trailingBits.bytes().end()),
              (std::vector<uint8_t>{1, 3, 0, 0, 0, 0b10100000}));
}

TEST_F(Dwg13Acis, DataWithoutTheSatMarkKeepsItsBitsAfterTheFirstTwo) {
    BitWriter w;
    w.putBits(0b11, 2); // empty
    w.putBits(0xAB, 8);
    const uint64_t end = w.bitLength();
    const std::vector<uint8_t> bytes = w.takeBytes();
    BitReader reader(bytes);
    AcisBody body;
    ASSERT_EQ(rdDwg13ReadAcisData(reader, end, body), 1);
    EXPECT_FALSE(body.satText);
    EXPECT_EQ(std::vector<uint8_t>(body.trailingBits.bytes().begin(), body.trailingBits.bytes().end()),
              (std::vector<uint8_t>{0, 8, 0, 0, 0, 0xAB}));
}

// The binary form of newer files: B 0, a bit (0 in the files seen), BS 2, the stream (not byte
// aligned in the record), then the bits the format keeps after the data, as after SAT text.
std::vector<uint8_t> binaryRegion(const std::string& endWord, uint64_t& end) {
    std::vector<uint8_t> stream(kAcisBinaryMark, kAcisBinaryMark + 15);
    auto le32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) stream.push_back(uint8_t(v >> (8 * i)));
    };
    auto tagged = [&](uint8_t tag, const std::string& s) {
        stream.push_back(tag);
        stream.push_back(uint8_t(s.size()));
        stream.insert(stream.end(), s.begin(), s.end());
    };
    le32(20800), le32(0), le32(1), le32(0);
    for (const char* s : {"p", "m", "d"}) tagged(kAcisTagString, s);
    for (int i = 0; i < 3; ++i) {
        stream.push_back(kAcisTagDouble);
        for (int b = 0; b < 8; ++b) stream.push_back(b == 7 ? 0x3F : b == 6 ? 0xF0 : 0); // 1.0
    }
    tagged(kAcisTagWord, "body");
    stream.push_back(kAcisTagReference), le32(0xFFFFFFFF);
    stream.push_back(kAcisTagRecordEnd);
    tagged(kAcisTagWordPart, "End"), tagged(kAcisTagWordPart, "of"), tagged(kAcisTagWordPart, "ACIS");
    tagged(kAcisTagWord, endWord);
    BitWriter w;
    w.putBits(0b00, 2);
    wrPutBitShort(w, 2);
    for (uint8_t b : stream) wrPutRawChar(w, b);
    w.putBits(0b101, 3);
    end = w.bitLength();
    return w.takeBytes();
}

TEST_F(Dwg13Acis, TheBinaryFormIsReadIntoSatTextAndTheBitsAfterItAreKept) {
    uint64_t end = 0;
    const std::vector<uint8_t> bytes = binaryRegion("data", end);
    BitReader reader(bytes);
    AcisBody body;
    std::string refusal;
    ASSERT_EQ(rdDwg13ReadAcisData(reader, end, body, &refusal), 1);
    EXPECT_EQ(refusal, "");
    // The stream is kept as read, its text made when first read, by the body and by a copy of it
    // made before.
    EXPECT_TRUE(body.satText.pending());
    EXPECT_FALSE(body.satText.empty());
    const AcisBody copy = body;
    const std::string made = "20800 0 1 0\n1 p 1 m 1 d\n1 1 1\nbody $-1 #\nEnd-of-ACIS-data\n";
    EXPECT_EQ(text(body.satText), made);
    EXPECT_FALSE(body.satText.pending());
    EXPECT_TRUE(copy.satText.pending());
    EXPECT_EQ(text(copy.satText), made);
    // As after SAT text: the mark 1 and the three bits.
    EXPECT_EQ(std::vector<uint8_t>(body.trailingBits.bytes().begin(), body.trailingBits.bytes().end()),
              (std::vector<uint8_t>{1, 3, 0, 0, 0, 0b10100000}));
}

// A stream refused (here: its end record not known) keeps the data as before: no text, every
// bit after the first two kept, and the reason given.
TEST_F(Dwg13Acis, ARefusedBinaryStreamIsKeptAsItsBits) {
    uint64_t end = 0;
    const std::vector<uint8_t> bytes = binaryRegion("date", end);
    BitReader reader(bytes);
    AcisBody body;
    std::string refusal;
    ASSERT_EQ(rdDwg13ReadAcisData(reader, end, body, &refusal), 1);
    EXPECT_EQ(refusal, "the stream ends before its end record");
    EXPECT_FALSE(body.satText);
    const std::span<const uint8_t> trailing = body.trailingBits.bytes();
    ASSERT_GE(trailing.size(), 5u);
    EXPECT_EQ(trailing[0], 0);
    EXPECT_EQ(trailing[1] | trailing[2] << 8, int(end - 2));
    // The bits start with the bit-short 2 (01, then 00000010).
    EXPECT_EQ(trailing[5], 0b01000000);
    EXPECT_EQ(trailing[6] >> 6, 0b10);
}

// The field stream notes the refused streams by the record's handle with kind and reason, in the
// drawing's map that the conversion's message, the picture and tmdump read; a stream read is not
// noted.
TEST_F(Dwg13Acis, TheFieldStreamNotesRefusedStreamsByHandleWithKindAndReason) {
    SolidDataRefusals refused;
    struct Case {
        const char* endWord;
        uint16_t type;
        uint64_t handle;
    };
    for (const Case& c : {Case{"date", 37, 0x40}, Case{"data", 38, 0x41}, Case{"date", 37, 0x42},
                          Case{"date", 38, 0x43}}) {
        uint64_t end = 0;
        const std::vector<uint8_t> bytes = binaryRegion(c.endWord, end);
        BitReader reader(bytes);
        Dwg13FieldReader io(reader, kVersionAC1018, Handle(c.handle));
        io.countAcisRefusalsIn(&refused);
        AcisBody body;
        io.acisData(body, c.type, 0);
    }
    EXPECT_EQ(refused, (SolidDataRefusals{{Handle(0x40), {"REGION", "the stream ends before its end record"}},
                                          {Handle(0x42), {"REGION", "the stream ends before its end record"}},
                                          {Handle(0x43), {"3DSOLID", "the stream ends before its end record"}}}));
}

// The record of a 2013 entity whose data lies in the data-storage section: the empty bit, the
// bit after it, then eight bits the format keeps after the data.
std::vector<uint8_t> emptyRecord(uint64_t& end) {
    BitWriter w;
    w.putBits(0b11, 2);
    w.putBits(0xAB, 8);
    end = w.bitLength();
    return w.takeBytes();
}

std::vector<uint8_t> storedBody() {
    test::AcisBinaryWriter w;
    w.header(21800).word("body").reference(-1).recordEnd().endRecord("ASM");
    return w.bytes;
}

// The stream kept under the entity's handle becomes its SAT text, as an inline stream does; the
// bits after the record's first two stay, now those after SAT text.
TEST_F(Dwg13Acis, DataOfTheDataStorageSectionBecomesTheText) {
    const std::vector<uint8_t> section = test::writeDataStorageSection({{0x34F, storedBody(), 0}, {0x370, {1, 2}, 0}});
    DwgDataStorage storage;
    ASSERT_TRUE(storage.open(section));
    uint64_t end = 0;
    const std::vector<uint8_t> bytes = emptyRecord(end);
    BitReader reader(bytes);
    AcisBody body;
    std::string refusal;
    ASSERT_EQ(rdDwg13ReadStoredAcisData(reader, end, &storage, 0x34F, body, &refusal), 1);
    EXPECT_EQ(refusal, "");
    EXPECT_TRUE(body.satText.pending());
    EXPECT_EQ(text(body.satText), "21800 0 2 0\n15 Tracemill tests 10 Modeller 1 15 Sun Dec 13 2026\n1 1e-06 1e-10\n"
                                  "body $-1 #\nEnd-of-ASM-data\n");
    EXPECT_EQ(std::vector<uint8_t>(body.trailingBits.bytes().begin(), body.trailingBits.bytes().end()),
              (std::vector<uint8_t>{1, 8, 0, 0, 0, 0xAB}));
    EXPECT_EQ(reader.bitPosition(), end);
}

// Data that cannot be had from the section leaves the entity as it was (no text, its bits kept
// as those of an entity without data), and the field stream notes it by handle with kind and reason.
TEST_F(Dwg13Acis, DataNotToBeHadFromTheDataStorageSectionIsCountedWithItsReason) {
    const std::vector<uint8_t> section =
        test::writeDataStorageSection({{0x34F, storedBody(), 0}, {0x370, {'A', 'C', 'I', 'S'}, 0}});
    DwgDataStorage storage;
    ASSERT_TRUE(storage.open(section));
    DwgDataStorage none;
    none.setUnusable("the file has no data-storage section");
    struct Case {
        const DwgDataStorage* storage;
        uint64_t handle;
        uint16_t type;
        const char* reason;
    };
    const Case cases[] = {
        {&storage, 0x354, 38, "the data-storage section holds no record under its handle"},
        {&storage, 0x370, 37,
         "the stream does not start with \"ACIS BinaryFile\" or \"ASM BinaryFile4\""},
        {&none, 0x34F, 38, "the file has no data-storage section"},
        {nullptr, 0x3A0, 39, "the file has no data-storage section"},
    };
    SolidDataRefusals refused;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        uint64_t end = 0;
        const std::vector<uint8_t> bytes = emptyRecord(end);
        BitReader reader(bytes);
        Dwg13FieldReader io(reader, kVersionAC1027, Handle(c.handle));
        io.setHandleStreamStart(end);
        io.countAcisRefusalsIn(&refused);
        io.setDataStorage(c.storage);
        AcisBody body;
        io.acisData(body, c.type, 1);
        EXPECT_FALSE(body.satText);
        EXPECT_EQ(std::vector<uint8_t>(body.trailingBits.bytes().begin(), body.trailingBits.bytes().end()),
                  (std::vector<uint8_t>{0, 8, 0, 0, 0, 0xAB}));
    }
    EXPECT_EQ(refused, (SolidDataRefusals{
                           {Handle(0x354), {"3DSOLID", "the data-storage section holds no record under its handle"}},
                           {Handle(0x370),
                            {"REGION", "the stream does not start with \"ACIS BinaryFile\" or \"ASM BinaryFile4\""}},
                           {Handle(0x34F), {"3DSOLID", "the file has no data-storage section"}},
                           {Handle(0x3A0), {"BODY", "the file has no data-storage section"}},
                       }));
}

// An entity that says its data lies in the section but carries it itself is read from itself;
// the section is not asked.
TEST_F(Dwg13Acis, DataCarriedByTheEntityItselfIsReadFromIt) {
    const std::vector<uint8_t> section = test::writeDataStorageSection({{0x34F, storedBody(), 0}});
    DwgDataStorage storage;
    ASSERT_TRUE(storage.open(section));
    BitWriter w;
    putSat(w, {"400 0 1 0\n", "body $-1 $1;\n"});
    const uint64_t end = w.bitLength();
    const std::vector<uint8_t> bytes = w.takeBytes();
    BitReader reader(bytes);
    AcisBody body;
    std::string refusal;
    ASSERT_EQ(rdDwg13ReadStoredAcisData(reader, end, &storage, 0x34F, body, &refusal), 1);
    EXPECT_EQ(refusal, "");
    EXPECT_EQ(text(body.satText), "400 0 1 0\nbody $-1 $1;\n");
}

TEST_F(Dwg13Acis, ABlockLongerThanTheDataEndsTheText) {
    const std::vector<uint8_t> bytes = [&] {
        BitWriter cut;
        cut.putBits(0b01, 2);
        wrPutBitShort(cut, 1);
        wrPutBitLong(cut, 3);
        for (char c : std::string("ok\n")) wrPutRawChar(cut, c > 32 ? uint8_t(159 - c) : uint8_t(c));
        wrPutBitLong(cut, 1000); // more than is left
        return cut.takeBytes();
    }();
    BitReader reader(bytes);
    AcisBody body;
    ASSERT_EQ(rdDwg13ReadAcisData(reader, bytes.size() * 8, body), 1);
    EXPECT_EQ(text(body.satText), "ok\n");
}

// The byte the shifted rule decodes to `c`.
uint8_t shiftedByteOf(uint8_t c) {
    for (int v = 0; v < 256; ++v) {
        const uint8_t b = uint8_t(v);
        const uint8_t decoded = (b & 1) ? uint8_t((381 - b) / 4) : b > 128 ? uint8_t((636 - b) / 4) : uint8_t(b >> 2);
        if (decoded == c) return b;
    }
    return 0;
}

// One last block of the first kind: its count two bits to the right, its bytes by the shifted
// rule.
std::vector<uint8_t> proxyData(const std::string& lines) {
    BitWriter w;
    w.putBits(0, 2);
    w.putBits(uint32_t(lines.size()), 32);
    for (char c : lines) wrPutRawChar(w, shiftedByteOf(uint8_t(c)));
    return w.takeBytes();
}

TEST_F(Dwg13Acis, ProxyDataLinesAreDecodedAndRewritten) {
    struct Case {
        const char* name;
        std::string line;
        std::string written;
    } cases[] = {
        {"a point loses the field after its coordinates", "point $-1 1 2 3 x y #\n", "point $-1 1 2 3 y #\n"},
        {"a surface loses the field after its reference", "face $1 -surface $2 $3 forward #\n",
         "face $1 -surface $2 forward #\n"},
        {"a curve likewise", "edge $4 -curve $5 $6 forward #\n", "edge $4 -curve $5 forward #\n"},
        {"a pattern without the fields leaves the line", "point $-1 1\n", "point $-1 1\n"},
        {"other lines pass unchanged", "body $-1 $1 $-1 $-1 #\n", "body $-1 $1 $-1 $-1 #\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PagedStream target;
        EXPECT_EQ(rdCopyAcisProxyData(proxyData(c.line), target), kAcisCopyDone);
        EXPECT_EQ(std::string(target.bytes.begin(), target.bytes.end()), c.written);
    }
}

TEST_F(Dwg13Acis, ProxyDataCutShortOrWithOverlongLines) {
    PagedStream target;
    std::vector<uint8_t> data = proxyData("point $-1 1 2 3\n");
    data.resize(data.size() - 4);
    EXPECT_EQ(rdCopyAcisProxyData(data, target), kAcisCopySourceShort);
    PagedStream other;
    EXPECT_EQ(rdCopyAcisProxyData(proxyData(std::string(3000, 'a') + "\n"), other), kAcisCopyLineTooLong);
}

// The DWG samples with solids and regions load the same SAT text under the one rule as under
// the DWG reader's former one (which also turned bytes from 0x80 on): their texts hold no such
// byte.
TEST_F(Dwg13Acis, SamplesHoldNoSatByteTheFormerRuleTurnedApart) {
    TM_REQUIRE_SAMPLES(samples);
    int texts = 0;
    for (const char* name : {"dwg/example_r13.dwg", "dwg/example_r14.dwg", "dwg/example_2000.dwg",
                             "dwg/oscilloscope_case_2000.dwg"}) {
        Drawing* d = rdOpenDrawing((samples / name).c_str(), kOpenOrdinary, 0);
        ASSERT_NE(d, nullptr) << name << ": error " << dbGetError();
        auto check = [&](const EntityList* list) {
            if (!list) return;
            for (const EntityNode& node : *list) {
                const auto* acis = node.record.body.getIf<AcisBody>();
                if (!acis || acis->satText.bytes().empty()) continue;
                ++texts;
                for (uint8_t c : acis->satText.bytes()) ASSERT_LT(c, 0x80) << name;
            }
        };
        check(d->modelSpace);
        check(d->paperSpace);
        for (const BlockNode& block : d->blocks) check(block.entityList.get());
        dbFreeDrawing(d);
    }
    EXPECT_GT(texts, 0);
}

// The solids of the samples whose modeller data is binary (2004 and 2010 inline, 2013 and 2018
// in the data-storage section, a 2013 DXF file's ACDSDATA section): the load keeps each stream as
// read and makes no text; the text made when it is first read is the text the load made from the
// stream before (for the data-storage section: from the whole record the section holds), and a
// copy of the record made before makes the same.
TEST_F(Dwg13Acis, TheSamplesBinaryModellerDataBecomesTextWhenFirstRead) {
    TM_REQUIRE_SAMPLES(samples);
    struct Sample {
        const char* name;
        size_t solids;
        bool inStorage;
    };
    for (const Sample& c : {Sample{"dwg/example_2004.dwg", 3, false}, Sample{"newer/thesis__big_thesis_part.dwg", 22, false},
                            Sample{"extra/Thermostat-OLED-SHT1X__plan.dwg", 3, true},
                            Sample{"extra/customKeyboard__pcb.dwg", 3, true},
                            Sample{"extra/customKeyboard__TYPE-CF-16P-OT1.6-L6.5.dwg", 1, true},
                            Sample{"extra/solids_in_acdsdata_2013.dxf", 2, false}}) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = samples / c.name;
        Drawing* d = path.extension() == ".dxf" ? rdOpenDrawing(path.c_str(), kOpenOrdinary, 0)
                                                : rdReadDrawingFileWith(dbPagedDwgDriver(), path.c_str(), kOpenOrdinary, 0);
        ASSERT_NE(d, nullptr) << dbGetError();
        // The storage reads the section where it lies: the section outlives it.
        Dwg2004Sections sections;
        DwgDataStorage storage;
        if (c.inStorage) {
            const std::vector<uint8_t> file = test::readFileBytes(path);
            ASSERT_EQ(rdDwg2004ReadSections(file, sections), 1);
            ASSERT_TRUE(storage.open(sections.dataStorage)) << storage.unusable();
        }
        std::set<uint64_t> solids;  // a space's list may also be its block's
        auto check = [&](const EntityList* list) {
            if (!list) return;
            for (const EntityNode& node : *list) {
                const OwnedStream* sat = nullptr;
                if (const auto* acis = node.record.body.getIf<AcisBody>()) sat = &acis->satText;
                else if (dbSurfaceClassOf(*d, node.record)) sat = &node.record.bodyAs<ProxyEntityBody>().satText;
                const uint64_t handle = node.record.header.handle.value;
                if (!sat || sat->empty() || !solids.insert(handle).second) continue;
                ASSERT_NE(sat->pending(), nullptr) << handle;
                AcisBinaryText before;
                if (c.inStorage) {
                    std::vector<uint8_t> record;
                    std::string reason;
                    ASSERT_TRUE(storage.find(handle, record, reason)) << reason;
                    ASSERT_TRUE(rdAcisBinaryToText(record, before)) << before.refusal;
                    EXPECT_EQ(before.consumed, sat->pending()->source.size()) << handle;
                } else {
                    ASSERT_TRUE(rdAcisBinaryToText(sat->pending()->source, before)) << before.refusal;
                }
                const OwnedStream copy = *sat;
                EXPECT_EQ(text(*sat), before.text) << handle;
                EXPECT_EQ(sat->pending(), nullptr) << handle;
                EXPECT_EQ(text(copy), before.text) << handle;
            }
        };
        check(d->modelSpace);
        check(d->paperSpace);
        for (const BlockNode& block : d->blocks) check(block.entityList.get());
        EXPECT_EQ(solids.size(), c.solids);
        dbFreeDrawing(d);
    }
}

} // namespace
} // namespace tracemill
