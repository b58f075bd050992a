/*
 * Tests the paged byte stream: a PagedStream holds the stored bytes and a page size, and
 * OpenStream handles move data in and out of it. A handle is opened for reading, for writing from
 * empty, or for appending. The fixture creates one store with page size 4 for each test and
 * destroys it in TearDown, so every test starts from an empty store. The tests cover little-endian
 * values and length-prefixed strings, how each reader treats short input, seeks, unget,
 * bit-shifted copies from a BitReader, patches of a closed store, null arguments and the rules of
 * each mode. A last test checks 100,000 seeded random operations against a std::vector model.
 */
#include "toolkit/core/paged_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "toolkit/read/dwg_bit_reader.h"
#include "error_callback_test.h"
#include "toolkit_fixture.h"

namespace tracemill {
namespace {

using Bytes = std::vector<uint8_t>;

// Each test gets one store, `stored`, and reads or writes it through handles. TearDown destroys
// the store before the base fixture's own teardown runs.
class PagedStreamTest : public test::ToolkitTest {
protected:
    void SetUp() override {
        test::ToolkitTest::SetUp();
        // Turns on recording of error reasons, which StringsAtTheLengthLimits reads back through
        // recordedErrorReasons.
        test::recordErrorReasons();
    }
    void TearDown() override {
        dbStreamDestroy(stored);
        test::ToolkitTest::TearDown();
    }

    // Writes the bytes into `stored` from empty and closes it.
    void store(const Bytes& bytes) {
        OpenStream* s = dbStreamOpenWrite(stored);
        ASSERT_EQ(dbStreamPutBytes(s, bytes.data(), bytes.size()), 1);
        dbStreamCloseWrite(s);
    }
    // Opens a read handle at offset 0; callers close it with dbStreamCloseRead.
    OpenStream* reader() { return dbStreamOpenRead(stored); }

    // Page size 4, which AppendKeepsTheBytesAndAddsBehindThem checks is unchanged after an append.
    PagedStream* stored = dbStreamCreate(4);
};

TEST_F(PagedStreamTest, AppendKeepsTheBytesAndAddsBehindThem) {
    store({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_EQ(dbStreamSizeOf(stored), 10);
    // Appending keeps the 10 stored bytes, so the handle's length starts at 10 and the 3 new bytes
    // bring it to 13.
    OpenStream* s = dbStreamOpenAppend(stored);
    EXPECT_EQ(dbStreamLength(s), 10);
    const uint8_t more[] = {10, 11, 12};
    ASSERT_EQ(dbStreamPutBytes(s, more, 3), 1);
    EXPECT_EQ(dbStreamLength(s), 13);
    dbStreamCloseWrite(s);
    EXPECT_EQ(stored->bytes, (Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(dbStreamPageSize(stored), 4);

    s = dbStreamOpenWrite(stored);
    EXPECT_EQ(dbStreamLength(s), 0) << "writing starts from empty";
    // dbStreamClose also closes a write handle, and the store then holds only the byte 42.
    dbStreamPutByte(s, 42);
    dbStreamClose(s);
    EXPECT_EQ(stored->bytes, (Bytes{42}));
}

TEST_F(PagedStreamTest, ShortReadsAreRefusedAndConsumeNothing) {
    store({1, 2, 3, 4, 5});
    OpenStream* s = reader();
    uint8_t buffer[8] = {};
    // The first read takes 1, 2 and 3 and leaves 2 bytes.
    ASSERT_EQ(dbStreamGetBytes(s, buffer, 3), 1);
    EXPECT_EQ(dbStreamGetBytes(s, buffer, 3), 0) << "3 bytes wanted, 2 remain";
    // The refused read left the position at 3, so the next read still gets 4 and 5.
    EXPECT_EQ(dbStreamTell(s), 3);
    ASSERT_EQ(dbStreamGetBytes(s, buffer, 2), 1);
    EXPECT_EQ(buffer[0], 4);
    EXPECT_EQ(buffer[1], 5);
    uint8_t byte = 0;
    EXPECT_EQ(dbStreamGetByte(s, byte), 0);
    // Even a zero-length read is refused once no bytes remain; the random test models a read of n
    // bytes as succeeding only when n <= left and left > 0.
    EXPECT_EQ(dbStreamGetBytes(s, buffer, 0), 0) << "nothing remains";
    dbStreamCloseRead(s);
}

TEST_F(PagedStreamTest, SeekWithinAndToTheEnd) {
    store({10, 11, 12, 13, 14, 15, 16});
    OpenStream* s = reader();
    uint8_t buffer[3];
    // Valid positions run from 0 up to and including the size 7; 8 and -1 lie outside.
    EXPECT_EQ(dbStreamSeek(s, 7), 1) << "seeking to the size is allowed";
    EXPECT_EQ(dbStreamGetBytes(s, buffer, 1), 0) << "but nothing can be read there";
    EXPECT_EQ(dbStreamSeek(s, 8), 0);
    EXPECT_EQ(dbStreamSeek(s, -1), 0);
    EXPECT_EQ(dbStreamTell(s), 7) << "a refused seek leaves the position";

    ASSERT_EQ(dbStreamSeek(s, 2), 1);
    ASSERT_EQ(dbStreamGetBytes(s, buffer, 3), 1);
    // Reading 12, 13 and 14 from offset 2 left the position at 5; seeking back to 3 rereads 13, 14
    // and 15 and ends at 6.
    ASSERT_EQ(dbStreamSeek(s, 3), 1) << "backwards";
    ASSERT_EQ(dbStreamGetBytes(s, buffer, 3), 1);
    EXPECT_EQ(Bytes(buffer, buffer + 3), (Bytes{13, 14, 15}));
    EXPECT_EQ(dbStreamTell(s), 6);
    ASSERT_EQ(dbStreamRewind(s), 1);
    EXPECT_EQ(dbStreamTell(s), 0);
    dbStreamCloseRead(s);
}

TEST_F(PagedStreamTest, ValuesAreLittleEndian) {
    OpenStream* s = dbStreamOpenWrite(stored);
    dbStreamPutLong(s, 0x01020304);
    // -2 as a 16-bit value is 0xFFFE, stored low byte first as FE FF.
    dbStreamPutShort(s, -2);
    dbStreamPutDouble(s, 1.0);
    dbStreamPutDword(s, 0xA1B2C3D4u);
    dbStreamPutWord(s, uint16_t(0xBEEF));
    dbStreamPutQword(s, 0x0102030405060708ull);
    // A Point2 is two doubles and a Point3 three, with no padding, so the reader below takes them
    // back with dbStreamGetDoubles(2) and dbStreamGetPoint24.
    dbStreamPutPoint2(s, Point2{-2.0, 0.5});
    dbStreamPutPoint3(s, Point3{1.0, 2.0, 3.0});
    // A string is a 2-byte length followed by its characters, with no terminator.
    dbStreamPutString(s, "abc");
    dbStreamCloseWrite(s);
    const Bytes expected = {
        0x04, 0x03, 0x02, 0x01,                          // long
        0xFE, 0xFF,                                      // short
        0, 0, 0, 0, 0, 0, 0xF0, 0x3F,                    // 1.0
        0xD4, 0xC3, 0xB2, 0xA1,                          // dword
        0xEF, 0xBE,                                      // word
        0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,  // qword
        0, 0, 0, 0, 0, 0, 0x00, 0xC0,                    // -2.0
        0, 0, 0, 0, 0, 0, 0xE0, 0x3F,                    // 0.5
        0, 0, 0, 0, 0, 0, 0xF0, 0x3F,                    // 1.0
        0, 0, 0, 0, 0, 0, 0x00, 0x40,                    // 2.0
        0, 0, 0, 0, 0, 0, 0x08, 0x40,                    // 3.0
        3, 0, 'a', 'b', 'c',                             // string
    };
    EXPECT_EQ(stored->bytes, expected);

    s = reader();
    int32_t l;
    int16_t sh;
    double d;
    uint32_t dw;
    uint16_t w;
    uint64_t q;
    Point3 p;
    double xy[2];
    std::string text;
    // The reads are chained with &&, so the first failure stops the rest; the string limit of 10
    // is above the length 3.
    ASSERT_TRUE(dbStreamGetLong(s, l) && dbStreamGetShort(s, sh) && dbStreamGetDouble(s, d) &&
                dbStreamGetDword(s, dw) && dbStreamGetWord(s, w) && dbStreamGetQword(s, q) &&
                dbStreamGetDoubles(s, xy, 2) && dbStreamGetPoint24(s, p) && dbStreamGetString(s, text, 10));
    EXPECT_EQ(l, 0x01020304);
    EXPECT_EQ(sh, -2);
    EXPECT_EQ(d, 1.0);
    EXPECT_EQ(dw, 0xA1B2C3D4u);
    EXPECT_EQ(w, 0xBEEF);
    EXPECT_EQ(q, 0x0102030405060708ull);
    EXPECT_EQ(xy[0], -2.0);
    EXPECT_EQ(xy[1], 0.5);
    EXPECT_EQ(p, (Point3{1.0, 2.0, 3.0}));
    EXPECT_EQ(text, "abc");
    dbStreamCloseRead(s);
}

TEST_F(PagedStreamTest, ShortValueReadsTreatTheTargetAsThePartSays) {
    store({1, 2, 3});
    OpenStream* s = reader();
    int32_t l = 77;
    // Three bytes cannot hold a long. No read in this block consumes a byte, so the dword read
    // below also starts at offset 0 and fails.
    EXPECT_EQ(dbStreamGetLong(s, l), 0);
    EXPECT_EQ(l, 0) << "long and short targets are zeroed first";
    uint32_t dw = 77;
    EXPECT_EQ(dbStreamGetDword(s, dw), 0);
    EXPECT_EQ(dw, 77u) << "dword targets are left";
    double values[2] = {5, 5};
    // A count of 0 succeeds without reading anything; a count of 1 needs 8 bytes and fails.
    EXPECT_EQ(dbStreamGetDoubles(s, values, 0), 1);
    EXPECT_EQ(dbStreamGetDoubles(s, values, 1), 0);
    EXPECT_EQ(dbStreamTell(s), 0);
    dbStreamCloseRead(s);

    // Point3 reads coordinate by coordinate and keeps what it read; Point24 reads all or none.
    OpenStream* w = dbStreamOpenWrite(stored);
    // Only two doubles, 16 bytes, follow, which is 8 short of the 24 a point needs.
    dbStreamPutDouble(w, 1.5);
    dbStreamPutDouble(w, 2.5);
    dbStreamCloseWrite(w);
    s = reader();
    Point3 p{9, 9, 9};
    EXPECT_EQ(dbStreamGetPoint24(s, p), 0);
    EXPECT_EQ(p, (Point3{9, 9, 9}));
    EXPECT_EQ(dbStreamTell(s), 0);
    // Unlike dbStreamGetPoint24, this read stores x and y, fails on z, leaves z at 9 and ends at
    // offset 16.
    EXPECT_EQ(dbStreamGetPoint3(s, p), 0);
    EXPECT_EQ(p, (Point3{1.5, 2.5, 9}));
    EXPECT_EQ(dbStreamTell(s), 16);
    dbStreamCloseRead(s);
}

TEST_F(PagedStreamTest, StringsAtTheLengthLimits) {
    const std::string longest(kStreamStringMaxLength, 'x');
    OpenStream* s = dbStreamOpenWrite(stored);
    // One character over kStreamStringMaxLength is refused before any byte is written.
    EXPECT_EQ(dbStreamPutString(s, std::string(kStreamStringMaxLength + 1, 'y')), 0);
    EXPECT_EQ(dbStreamLength(s), 0) << "a refused string writes nothing";
    ASSERT_EQ(dbStreamPutString(s, longest), 1);
    ASSERT_EQ(dbStreamPutString(s, ""), 1);
    ASSERT_EQ(dbStreamPutString(s, "four"), 1);
    ASSERT_EQ(dbStreamPutString(s, "five5"), 1);
    const uint8_t negative[] = {0xFF, 0xFF, 'z'};
    dbStreamPutBytes(s, negative, 3);
    // A length of 9 with only 2 characters behind it, ending the stream.
    const uint8_t pastTheEnd[] = {9, 0, 'a', 'b'};
    dbStreamPutBytes(s, pastTheEnd, 4);
    dbStreamCloseWrite(s);
    // These are the length bytes of the longest string, so kStreamStringMaxLength is 0x7FFF, the
    // largest positive 16-bit length.
    EXPECT_EQ(stored->bytes[0], 0xFF);
    EXPECT_EQ(stored->bytes[1], 0x7F);

    s = reader();
    std::string text = "before";
    // The limit passed to dbStreamGetString is the largest length accepted.
    ASSERT_EQ(dbStreamGetString(s, text, kStreamStringMaxLength), 1);
    EXPECT_EQ(text, longest);
    ASSERT_EQ(dbStreamGetString(s, text, 0), 1);
    EXPECT_EQ(text, "");
    ASSERT_EQ(dbStreamGetString(s, text, 4), 1) << "length equal to the limit";
    EXPECT_EQ(text, "four");
    // The three successful reads recorded no error reason.
    EXPECT_TRUE(test::recordedErrorReasons().empty());

    text = "kept";
    // "five5" has length 5 against a limit of 4, so the read is refused, the text is kept and
    // kErrorReasonBadLength is recorded once.
    EXPECT_EQ(dbStreamGetString(s, text, 4), 0) << "length one above the limit";
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(test::recordedErrorReasons(), (std::vector<int>{kErrorReasonBadLength}));
    // The seek of 5 passes the characters of "five5" and reaches the FF FF length.
    ASSERT_EQ(dbStreamSeek(s, dbStreamTell(s) + 5), 1);
    EXPECT_EQ(dbStreamGetString(s, text, 100), 0) << "negative length";
    // The negative length records a second reason.
    EXPECT_EQ(test::recordedErrorReasons().size(), 2u);
    uint8_t z = 0;
    // Reads the 'z', so the next length read is the 9 of pastTheEnd.
    ASSERT_EQ(dbStreamGetByte(s, z), 1);
    EXPECT_EQ(dbStreamGetString(s, text, 100), 0) << "length running past the end";
    EXPECT_EQ(text, "kept");
    // At the very end the read fails too, but unlike the refusals above it clears the text.
    ASSERT_EQ(dbStreamSeek(s, dbStreamLength(s)), 1);
    EXPECT_EQ(dbStreamGetString(s, text, 100), 0);
    EXPECT_EQ(text, "") << "a stream at its end yields an empty string";
    dbStreamCloseRead(s);
}

TEST_F(PagedStreamTest, UngetReturnsTheByteToTheNextRead) {
    store({1, 2, 3});
    OpenStream* s = reader();
    uint8_t b = 0;
    EXPECT_EQ(dbStreamUngetByte(s, 9), 0) << "nothing read yet";
    ASSERT_EQ(dbStreamGetByte(s, b), 1);
    // Ungetting the byte just read steps back one, so the word read takes bytes 1 and 2 and gives
    // 0x0201.
    ASSERT_EQ(dbStreamUngetByte(s, b), 1);
    uint16_t w = 0;
    ASSERT_EQ(dbStreamGetWord(s, w), 1);
    EXPECT_EQ(w, 0x0201);
    dbStreamCloseRead(s);
}

TEST_F(PagedStreamTest, BytesCopiedFromTheBitReaderKeepTheirBitAlignment) {
    Bytes source(700);
    // Byte i of the source is (i*7+3) mod 256, so neighbouring bytes differ and a wrong shift
    // shows.
    for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i * 7 + 3);
    BitReader bits(source);
    // Skipping 3 bits leaves the reader off a byte boundary, so every copied byte spans two source
    // bytes.
    bits.skipBits(3);
    OpenStream* s = dbStreamOpenWrite(stored);
    ASSERT_EQ(dbStreamPutFromBits(s, bits, 600), 1) << "more than one 512-byte chunk";
    // 700*8 = 5600 bits, less the 3 + 600*8 = 4803 already used, leaves 797 bits, which is short
    // of 100 bytes.
    EXPECT_EQ(dbStreamPutFromBits(s, bits, 100), 0) << "99 bytes and 5 bits are left";
    EXPECT_TRUE(bits.overrun());
    dbStreamCloseWrite(s);
    // The refused copy added no bytes, so the store holds exactly the first 600.
    ASSERT_EQ(stored->bytes.size(), 600u);
    for (size_t i = 0; i < 600; ++i) {
        // Byte i is source[i] shifted up by 3, joined with the top 3 bits of source[i+1]; for i =
        // 0 that is (3 << 3) | (10 >> 5) = 24.
        ASSERT_EQ(stored->bytes[i], uint8_t((source[i] << 3) | (source[i + 1] >> 5))) << "byte " << i;
    }
}

TEST_F(PagedStreamTest, PatchOverwritesOnlyInsideTheBytes) {
    store({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    const uint8_t patch[] = {0xA, 0xB, 0xC};
    // Patches act on the closed store, not on a handle; offset 3 with 3 bytes ends at 6, inside
    // the 10 bytes.
    EXPECT_EQ(dbStreamPatchBytes(stored, 3, patch, 3), 1);
    // 8 + 3 = 11 runs past the 10 bytes, so the patch is refused whole and bytes 8 and 9 stay
    // unchanged.
    EXPECT_EQ(dbStreamPatchBytes(stored, 8, patch, 3), 0);
    EXPECT_EQ(dbStreamPatchBytes(stored, -1, patch, 1), 0);
    EXPECT_EQ(dbStreamPatchBytes(nullptr, 0, patch, 1), 0);
    EXPECT_EQ(stored->bytes, (Bytes{0, 1, 2, 0xA, 0xB, 0xC, 6, 7, 8, 9}));
}

TEST_F(PagedStreamTest, NullStreamsFailAndTheCheckedFormsSayWhy) {
    uint64_t q = 0;
    uint8_t sixteen[16] = {};
    struct Case {
        const char* name;
        int result;
        int error;
    } cases[] = {
        {"get qword checked", dbStreamGetQwordChecked(nullptr, q), kErrorReadFromNullStream},
        {"put qword checked", dbStreamPutQwordChecked(nullptr, q), kErrorWriteToNullStream},
        {"put 16", dbStreamPut16(nullptr, sixteen), kErrorWriteToNullStream},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result, 0);
    }
    // The cases ran in order while the array was built, and the last one, put 16, left the write
    // error as the error number.
    EXPECT_EQ(gSystemContext->errorNumber, kErrorWriteToNullStream);
    // Calling the checked get again replaces it with the read error.
    dbStreamGetQwordChecked(nullptr, q);
    EXPECT_EQ(gSystemContext->errorNumber, kErrorReadFromNullStream);

    // Open, destroy, close, size, byte, seek and rewind calls all return 0 or nullptr for a null
    // store or handle.
    EXPECT_EQ(dbStreamOpenRead(nullptr), nullptr);
    EXPECT_EQ(dbStreamOpenWrite(nullptr), nullptr);
    EXPECT_EQ(dbStreamOpenAppend(nullptr), nullptr);
    EXPECT_EQ(dbStreamDestroy(nullptr), 0);
    EXPECT_EQ(dbStreamCloseRead(nullptr), 0);
    EXPECT_EQ(dbStreamCloseWrite(nullptr), 0);
    EXPECT_EQ(dbStreamSizeOf(nullptr), 0);
    EXPECT_EQ(dbStreamPutByte(nullptr, 1), 0);
    uint8_t b;
    EXPECT_EQ(dbStreamGetByte(nullptr, b), 0);
    EXPECT_EQ(dbStreamSeek(nullptr, 0), 0);
    EXPECT_EQ(dbStreamRewind(nullptr), 0);
}

TEST_F(PagedStreamTest, ModesKeepReadsAndWritesApart) {
    store({1, 2});
    OpenStream* r = reader();
    // A read handle refuses writes.
    EXPECT_EQ(dbStreamPutByte(r, 3), 0);
    dbStreamCloseRead(r);
    OpenStream* w = dbStreamOpenAppend(stored);
    uint8_t b;
    // An append handle refuses reads and seeks until it is rewound.
    EXPECT_EQ(dbStreamGetByte(w, b), 0);
    EXPECT_EQ(dbStreamSeek(w, 0), 0);
    dbStreamPutByte(w, 3);
    ASSERT_EQ(dbStreamRewind(w), 1) << "rewinding turns the stream to reading";
    ASSERT_EQ(dbStreamGetByte(w, b), 1);
    EXPECT_EQ(b, 1);
    // After the rewind the length still counts the appended byte 3.
    EXPECT_EQ(dbStreamLength(w), 3);
    // The handle is closed as a write handle even after it turned to reading, and the store keeps
    // all three bytes.
    dbStreamCloseWrite(w);
    EXPECT_EQ(stored->bytes, (Bytes{1, 2, 3}));
}

// 100,000 random operations against a std::vector model of the bytes and the read offset.
TEST_F(PagedStreamTest, RandomOperationsMatchAStdVectorModel) {
    // The fixed seed makes every run replay the same operations, so a reported step number
    // reproduces.
    std::mt19937 rng(1104);
    Bytes model;
    size_t readOffset = 0;
    OpenStream* s = dbStreamOpenWrite(stored);
    // `writing` selects which set of operations applies and which close call the open handle
    // needs.
    bool writing = true;

    auto randomBytes = [&](size_t n) {
        Bytes bytes(n);
        for (uint8_t& b : bytes) b = uint8_t(rng());
        return bytes;
    };
    for (int step = 0; step < 100000; ++step) {
        // While writing, ops 0-3 put bytes, 4-6 a byte, 7-8 a long, 9-10 a string, 11-12 a patch,
        // 13 a restart and 14-15 switch to reading. While reading, 0-3 get bytes, 4-5 a byte, 6-7
        // a long, 8-10 seek, 11 rewinds, 14-15 switch to appending and 12-13 do nothing.
        const int op = int(rng() % 16);
        if (writing) {
            if (op < 4) {
                Bytes bytes = randomBytes(rng() % 40);
                ASSERT_EQ(dbStreamPutBytes(s, bytes.data(), bytes.size()), 1);
                model.insert(model.end(), bytes.begin(), bytes.end());
            } else if (op < 7) {
                uint8_t b = uint8_t(rng());
                ASSERT_EQ(dbStreamPutByte(s, b), 1);
                model.push_back(b);
            } else if (op < 9) {
                uint32_t v = uint32_t(rng());
                ASSERT_EQ(dbStreamPutLong(s, int32_t(v)), 1);
                // The model stores the long low byte first, as the little-endian writer does.
                for (int i = 0; i < 4; ++i) model.push_back(uint8_t(v >> (8 * i)));
            } else if (op < 11) {
                Bytes text = randomBytes(rng() % 12);
                ASSERT_EQ(dbStreamPutString(s, std::string(text.begin(), text.end())), 1);
                // Strings here are at most 11 bytes, so the high byte of the length is 0.
                model.push_back(uint8_t(text.size()));
                model.push_back(0);
                model.insert(model.end(), text.begin(), text.end());
            } else if (op < 13 && model.size() > 4) {  // patch a closed stream
                dbStreamCloseWrite(s);
                size_t at = rng() % model.size();
                Bytes patch = randomBytes(1 + rng() % 6);
                // With 10 bytes, a 3-byte patch at 7 ends at 10 and fits, while one at 8 does not,
                // and then the store must still equal the unchanged model.
                bool fits = at + patch.size() <= model.size();
                ASSERT_EQ(dbStreamPatchBytes(stored, int32_t(at), patch.data(), int(patch.size())), fits ? 1 : 0);
                if (fits) std::copy(patch.begin(), patch.end(), model.begin() + long(at));
                s = dbStreamOpenAppend(stored);
            } else if (op == 13 && model.size() > 3000) {  // start again from empty
                dbStreamCloseWrite(s);
                s = dbStreamOpenWrite(stored);
                model.clear();
            } else if (op >= 14) {  // close and read
                ASSERT_EQ(dbStreamCloseWrite(s), 1);
                s = dbStreamOpenRead(stored);
                writing = false;
                readOffset = 0;
            }
            ASSERT_EQ(dbStreamLength(s), int32_t(model.size()));
        } else {
            // readOffset never exceeds the model size, because seeks past it are refused and reads
            // past it fail, so `left` cannot wrap.
            const size_t left = model.size() - readOffset;
            if (op < 4) {
                size_t n = rng() % 48;
                Bytes out(n, 0xEE);
                // Any refused read must leave the 0xEE fill untouched.
                int expected = (n <= left && left > 0) ? 1 : 0;
                ASSERT_EQ(dbStreamGetBytes(s, out.data(), n), expected) << "step " << step;
                if (expected) {
                    ASSERT_TRUE(std::equal(out.begin(), out.end(), model.begin() + long(readOffset)));
                    readOffset += n;
                } else {
                    ASSERT_EQ(out, Bytes(n, 0xEE));
                }
            } else if (op < 6) {
                uint8_t b = 0;
                ASSERT_EQ(dbStreamGetByte(s, b), left >= 1 ? 1 : 0);
                if (left >= 1) {
                    ASSERT_EQ(b, model[readOffset]);
                    ++readOffset;
                    // Half the time the byte is pushed back, which must restore the offset.
                    if (rng() % 2) {
                        ASSERT_EQ(dbStreamUngetByte(s, b), 1);
                        --readOffset;
                    }
                }
            } else if (op < 8) {
                int32_t value = 0;
                ASSERT_EQ(dbStreamGetLong(s, value), left >= 4 ? 1 : 0);
                if (left >= 4) {
                    uint32_t expected = 0;
                    for (int i = 0; i < 4; ++i) expected |= uint32_t(model[readOffset + i]) << (8 * i);
                    ASSERT_EQ(uint32_t(value), expected);
                    readOffset += 4;
                }
            } else if (op < 11) {
                // Targets run from 0 to size + 2, so the two largest lie past the end and are
                // refused.
                int32_t to = int32_t(rng() % (model.size() + 3));
                int expected = size_t(to) <= model.size() ? 1 : 0;
                ASSERT_EQ(dbStreamSeek(s, to), expected);
                if (expected) readOffset = size_t(to);
            } else if (op == 11) {
                ASSERT_EQ(dbStreamRewind(s), 1);
                readOffset = 0;
            } else if (op >= 14) {  // back to appending
                ASSERT_EQ(dbStreamCloseRead(s), 1);
                s = dbStreamOpenAppend(stored);
                writing = true;
            }
            // The checks are skipped on the step that just switched back to appending.
            if (!writing) {
                ASSERT_EQ(dbStreamTell(s), int32_t(readOffset));
                ASSERT_EQ(dbStreamLength(s), int32_t(model.size()));
            }
        }
        // In either mode, the store's size must equal the model after every step.
        ASSERT_EQ(dbStreamSizeOf(stored), int32_t(model.size()));
    }
    // dbStreamClose closes the handle in whichever mode it was left.
    dbStreamClose(s);
    EXPECT_EQ(stored->bytes, model);
}

} // namespace
} // namespace tracemill
