// The string stream of the newer DWG records, their texts and their type code.
#include <gtest/gtest.h>

#include "toolkit/codec/bit_writer.h"
#include "toolkit/read/dwg_object_prologue.h"
#include "toolkit/read/dwg_string_stream.h"
#include "toolkit_fixture.h"

namespace tracemill {
namespace {

class DwgStringStreamTest : public test::ToolkitTest {};

// A raw little-endian short as the bit streams hold it.
void putRawShort(BitWriter& bits, uint16_t value) {
    bits.putBits(value & 0xFF, 8);
    bits.putBits(value >> 8, 8);
}

TEST_F(DwgStringStreamTest, TheFlagAndSizeBeforeTheEndPlaceTheTexts) {
    struct Case {
        const char* what;
        uint64_t fieldBits;  // bits of other fields before the texts
        uint64_t textBits;   // bits of texts
        bool flag;
        bool highPart;       // the size is stored with its high part
        StringStreamStatus status;
    };
    const Case cases[] = {
        {"no texts", 13, 0, false, false, StringStreamStatus::Absent},
        {"texts", 13, 40, true, false, StringStreamStatus::Present},
        {"texts with a high size part", 5, 0x9000, true, true, StringStreamStatus::Present},
        {"empty texts", 0, 0, true, false, StringStreamStatus::Present},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BitWriter bits;
        for (uint64_t i = 0; i < c.fieldBits; ++i) bits.putBits(1, 1);
        for (uint64_t i = 0; i < c.textBits; ++i) bits.putBits(i & 1, 1);
        if (c.flag) {
            if (c.highPart) {
                putRawShort(bits, uint16_t(c.textBits >> 15));
                putRawShort(bits, uint16_t((c.textBits & 0x7FFF) | 0x8000));
            } else {
                putRawShort(bits, uint16_t(c.textBits));
            }
        }
        bits.putBits(c.flag ? 1 : 0, 1);
        const uint64_t end = bits.bitLength();
        bits.putBits(0xAB, 8); // the handles follow
        const std::vector<uint8_t> bytes = bits.bytes();
        const StringStreamPlace place = rdLocateStringStream(BitReader(bytes), end);
        EXPECT_EQ(place.status, c.status);
        EXPECT_EQ(place.start, c.status == StringStreamStatus::Absent ? end - 1 : c.fieldBits);
        EXPECT_EQ(place.size, c.textBits);
    }
}

TEST_F(DwgStringStreamTest, AnEndOrSizeOutsideTheDataIsDamage) {
    BitWriter bits;
    putRawShort(bits, 500); // more bits of texts than lie before the size
    bits.putBits(1, 1);
    const std::vector<uint8_t> bytes = bits.bytes();
    const BitReader reader(bytes);
    EXPECT_EQ(rdLocateStringStream(reader, 17).status, StringStreamStatus::Damaged);
    EXPECT_EQ(rdLocateStringStream(reader, 0).status, StringStreamStatus::Damaged);
    EXPECT_EQ(rdLocateStringStream(reader, bytes.size() * 8 + 1).status, StringStreamStatus::Damaged);
    // A flag with no room for the size before it.
    EXPECT_EQ(rdLocateStringStream(reader, 16).status, StringStreamStatus::Damaged);
}

// TU texts become the drawing's texts in its code page (30, ANSI 1252); characters it lacks
// become escapes; a count beyond the data leaves the text empty and the reader overrun.
TEST_F(DwgStringStreamTest, UnicodeTextsBecomeTextsOfTheCodePage) {
    struct Case {
        const char* what;
        std::vector<uint16_t> units;
        std::string text;
    };
    const Case cases[] = {
        {"plain", {'A', 'b', '1'}, "Ab1"},
        {"a character of the page", {'d', 0xE9, 'j', 0xE0}, "d\xE9j\xE0"},
        {"characters the page lacks", {'x', 0x4E2D, 0x2300}, "x\\U+4E2D\\U+2300"},
        {"a surrogate pair", {0xD83D, 0xDE00}, "\\U+D83D\\U+DE00"},
        {"a counted NUL", {'a', 0}, "a"},
        {"empty", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BitWriter bits;
        bits.putBits(1, 2); // BS of one byte
        bits.putBits(c.units.size(), 8);
        for (uint16_t unit : c.units) putRawShort(bits, unit);
        const std::vector<uint8_t> bytes = bits.bytes();
        BitReader reader(bytes);
        std::string text = "before";
        rdUnicodeText(reader, text, 512, 30);
        EXPECT_EQ(text, c.text);
        EXPECT_FALSE(reader.overrun());
    }
    BitWriter cut;
    cut.putBits(1, 2);
    cut.putBits(9, 8);
    putRawShort(cut, 'a');
    const std::vector<uint8_t> bytes = cut.bytes();
    BitReader reader(bytes);
    std::string text = "before";
    rdUnicodeText(reader, text, 512, 30);
    EXPECT_EQ(text, "");
    EXPECT_TRUE(reader.overrun());
}

TEST_F(DwgStringStreamTest, TheTypeCodeGivesTheObjectType) {
    struct Case {
        unsigned code;
        std::vector<uint8_t> bytes;
        uint16_t type;
    };
    const Case cases[] = {
        {0, {19}, 19},            // LINE
        {1, {0x0C}, 0x1FC},       // a class number
        {2, {0x34, 0x12}, 0x1234},
        {3, {0xF4, 0x01}, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        BitWriter bits;
        bits.putBits(c.code, 2);
        for (uint8_t b : c.bytes) bits.putBits(b, 8);
        bits.putBits(1, 1);
        const std::vector<uint8_t> bytes = bits.bytes();
        BitReader reader(bytes);
        EXPECT_EQ(rdReadObjectTypeCode(reader), c.type);
        EXPECT_EQ(reader.bitPosition(), 2 + 8 * c.bytes.size());
    }
}

} // namespace
} // namespace tracemill
