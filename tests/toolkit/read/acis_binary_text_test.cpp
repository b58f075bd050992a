// The binary form of ACIS data read into SAT text: each tag on a hand-made stream, the header,
// the end record, and the streams refused with their reasons (cut short anywhere, a tag not
// known, values a text cannot hold).
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "toolkit/read/acis_binary_text.h"

namespace tracemill {
namespace {

// Writes a binary stream value by value.
class BinaryWriter {
public:
    BinaryWriter& raw(std::initializer_list<uint8_t> values) {
        bytes.insert(bytes.end(), values);
        return *this;
    }
    BinaryWriter& le32(int32_t value) {
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(uint32_t(value) >> (8 * i)));
        return *this;
    }
    BinaryWriter& le64(double value) {
        const uint64_t bits = std::bit_cast<uint64_t>(value);
        for (int i = 0; i < 8; ++i) bytes.push_back(uint8_t(bits >> (8 * i)));
        return *this;
    }
    BinaryWriter& text(const std::string& value) {
        bytes.push_back(uint8_t(value.size()));
        bytes.insert(bytes.end(), value.begin(), value.end());
        return *this;
    }
    BinaryWriter& integer(int32_t value) { return raw({kAcisTagInteger}).le32(value); }
    BinaryWriter& enumeration(int32_t value) { return raw({kAcisTagEnumeration}).le32(value); }
    BinaryWriter& reference(int32_t value) { return raw({kAcisTagReference}).le32(value); }
    BinaryWriter& number(double value) { return raw({kAcisTagDouble}).le64(value); }
    BinaryWriter& position(double x, double y, double z) { return raw({kAcisTagPosition}).le64(x).le64(y).le64(z); }
    BinaryWriter& vector(double x, double y, double z) { return raw({kAcisTagVector}).le64(x).le64(y).le64(z); }
    BinaryWriter& string(const std::string& value) { return raw({kAcisTagString}).text(value); }
    BinaryWriter& logical(bool value) { return raw({value ? kAcisTagTrue : kAcisTagFalse}); }
    BinaryWriter& word(const std::string& value) { return raw({kAcisTagWord}).text(value); }
    BinaryWriter& wordPart(const std::string& value) { return raw({kAcisTagWordPart}).text(value); }
    BinaryWriter& recordEnd() { return raw({kAcisTagRecordEnd}); }
    // The mark, the counts, the three strings and the three numbers of a version 20800 stream.
    BinaryWriter& header() {
        bytes.insert(bytes.end(), kAcisBinaryMark, kAcisBinaryMark + std::strlen(kAcisBinaryMark));
        le32(20800).le32(0).le32(2).le32(0);
        string("Tracemill tests").string("Modeller 1").string("Sun Dec 13 2026");
        return number(1.0).number(1e-6).number(1e-10);
    }
    BinaryWriter& endRecord() { return wordPart("End").wordPart("of").wordPart("ACIS").word("data"); }

    std::vector<uint8_t> bytes;
};

const std::string kHeaderText = "20800 0 2 0\n15 Tracemill tests 10 Modeller 1 15 Sun Dec 13 2026\n1 1e-06 1e-10\n";

// A stream of the header, one record "body" holding the values `write` adds, and the end record.
std::vector<uint8_t> oneRecord(void (*write)(BinaryWriter&)) {
    BinaryWriter w;
    w.header().word("body");
    write(w);
    w.recordEnd().endRecord();
    return w.bytes;
}

TEST(AcisBinaryText, EachTagBecomesTheTextOfItsValue) {
    struct Case {
        const char* name;
        void (*write)(BinaryWriter&);
        const char* text;
    };
    const Case cases[] = {
        {"integer", [](BinaryWriter& w) { w.integer(-5).integer(2147483647); }, "-5 2147483647"},
        {"enumeration", [](BinaryWriter& w) { w.enumeration(2); }, "2"},
        {"reference", [](BinaryWriter& w) { w.reference(-1).reference(12); }, "$-1 $12"},
        {"double", [](BinaryWriter& w) { w.number(-3204.2896291650322).number(0.1); }, "-3204.2896291650322 0.1"},
        {"position", [](BinaryWriter& w) { w.position(1, -2.5, 1e300); }, "1 -2.5 1e+300"},
        {"vector", [](BinaryWriter& w) { w.vector(0, 0, -1); }, "0 0 -1"},
        {"string", [](BinaryWriter& w) { w.string("unknown").string(""); }, "7 unknown 0 "},
        {"logicals", [](BinaryWriter& w) { w.logical(true).logical(false); }, "1 0"},
        {"word", [](BinaryWriter& w) { w.wordPart("plane").word("surface"); }, "plane-surface"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = oneRecord(c.write);
        AcisBinaryText out;
        ASSERT_TRUE(rdAcisBinaryToText(bytes, out)) << out.refusal;
        EXPECT_EQ(out.text, kHeaderText + "body " + c.text + " #\nEnd-of-ACIS-data\n");
        EXPECT_EQ(out.consumed, bytes.size());
        EXPECT_TRUE(out.refusal.empty());
    }
}

// The numbers come back as written: the text holds the shortest form that reads as the same
// double.
TEST(AcisBinaryText, NumbersReadBackExactly) {
    const double values[] = {1.0 / 3.0, -6836.331483613787, 4.000000000000003, 5e-324, -0.0,
                             std::numeric_limits<double>::max()};
    for (const double value : values) {
        BinaryWriter w;
        w.header().word("point").number(value).recordEnd().endRecord();
        AcisBinaryText out;
        ASSERT_TRUE(rdAcisBinaryToText(w.bytes, out)) << out.refusal;
        const std::string line = out.text.substr(kHeaderText.size());
        EXPECT_EQ(std::strtod(line.c_str() + 6, nullptr), value) << line;
    }
}

// The stream ends at its end record: bytes after it (the entity's further fields) are not read.
TEST(AcisBinaryText, TheEndRecordEndsTheStream) {
    BinaryWriter w;
    w.header().word("body").reference(-1).recordEnd().endRecord();
    const size_t end = w.bytes.size();
    w.raw({0xC7, 0xCA, 0x88, 0xFF});
    AcisBinaryText out;
    ASSERT_TRUE(rdAcisBinaryToText(w.bytes, out)) << out.refusal;
    EXPECT_EQ(out.consumed, end);
    EXPECT_EQ(out.text, kHeaderText + "body $-1 #\nEnd-of-ACIS-data\n");
}

TEST(AcisBinaryText, DamagedStreamsAreRefusedWithTheirReason) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    auto record = [](void (*write)(BinaryWriter&)) { return oneRecord(write); };
    BinaryWriter noMark;
    noMark.raw({'A', 'C', 'I', 'S', ' ', 'T', 'e', 'x', 't'});
    BinaryWriter shortHeader;
    shortHeader.raw({'A', 'C', 'I', 'S', ' ', 'B', 'i', 'n', 'a', 'r', 'y', 'F', 'i', 'l', 'e', 0x40, 0x51});
    BinaryWriter noStrings;
    noStrings.bytes = std::vector<uint8_t>(kAcisBinaryMark, kAcisBinaryMark + 15);
    noStrings.le32(20800).le32(0).le32(2).le32(0).integer(1);
    BinaryWriter noEnd;
    noEnd.header().word("body").reference(-1).recordEnd();
    const Case cases[] = {
        {"no mark", noMark.bytes, "does not start with \"ACIS BinaryFile\""},
        {"header cut short", shortHeader.bytes, "cut short in its header"},
        {"header without strings", noStrings.bytes, "lacks its three strings"},
        {"no end record", noEnd.bytes, "ends before its end record"},
        {"subtype block (not known)", record([](BinaryWriter& w) { w.raw({0x0F}); }), "the tag 0x0F at byte "},
        {"tag 0", record([](BinaryWriter& w) { w.raw({0x00}); }), "the tag 0x00 at byte "},
        {"not a number", record([](BinaryWriter& w) { w.number(std::nan("")); }), "not finite"},
        {"infinite position",
         record([](BinaryWriter& w) { w.position(0, std::numeric_limits<double>::infinity(), 0); }), "not finite"},
        {"word part alone", record([](BinaryWriter& w) { w.wordPart("plane").integer(1); }), "word part without"},
        {"string with '#'", record([](BinaryWriter& w) { w.string("a#b"); }), "character a text cannot hold"},
        {"string with a line end", record([](BinaryWriter& w) { w.string("a\nb"); }), "character a text cannot hold"},
        {"string after a space", record([](BinaryWriter& w) { w.string(" a"); }), "starts with a space"},
        {"word with a space", record([](BinaryWriter& w) { w.word("a b"); }), "record word a text cannot hold"},
        {"empty word", record([](BinaryWriter& w) { w.word(""); }), "record word a text cannot hold"},
        {"word of a number", record([](BinaryWriter& w) { w.word("12"); }), "record word a text cannot hold"},
        {"word of a reference", record([](BinaryWriter& w) { w.word("$1"); }), "record word a text cannot hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcisBinaryText out;
        EXPECT_FALSE(rdAcisBinaryToText(c.bytes, out));
        EXPECT_NE(out.refusal.find(c.reason), std::string::npos) << out.refusal;
        EXPECT_TRUE(out.text.empty());
    }
}

// A stream cut at every byte is refused, each value's bytes checked before they are read (the
// copy is exactly as long as the cut, so a read past it is a fault under the sanitizers).
TEST(AcisBinaryText, EveryCutOfAStreamIsRefused) {
    BinaryWriter w;
    w.header().word("vertex").reference(-1).integer(-1).reference(-1).reference(3).recordEnd();
    w.wordPart("straight").word("curve").reference(-1).position(1, 2, 3).vector(0, 0, 1).logical(false).logical(true);
    w.number(2).enumeration(1).string("seven").recordEnd().endRecord();
    AcisBinaryText whole;
    ASSERT_TRUE(rdAcisBinaryToText(w.bytes, whole)) << whole.refusal;
    for (size_t length = 0; length < w.bytes.size(); ++length) {
        const std::vector<uint8_t> cut(w.bytes.begin(), w.bytes.begin() + std::ptrdiff_t(length));
        AcisBinaryText out;
        EXPECT_FALSE(rdAcisBinaryToText(cut, out)) << length;
        EXPECT_FALSE(out.refusal.empty()) << length;
    }
}

} // namespace
} // namespace tracemill
