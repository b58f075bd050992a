// The binary form of ACIS data read into SAT text: each tag on a hand-made stream, the header,
// the end record, and the streams refused with their reasons (cut short anywhere, a tag not
// known, values a text cannot hold, a literal text that would frame records).
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "acis_binary_writer.h"
#include "toolkit/core/paged_stream.h"
#include "toolkit/read/acis_binary_text.h"

namespace tracemill {
namespace {

using BinaryWriter = test::AcisBinaryWriter;

const std::string kHeaderText = "20800 0 2 0\n15 Tracemill tests 10 Modeller 1 15 Sun Dec 13 2026\n1 1e-06 1e-10\n";

// A stream of the header, one record "body" holding the values `write` adds, and the end record.
std::vector<uint8_t> oneRecord(void (*write)(BinaryWriter&)) {
    BinaryWriter w;
    w.header().word("body");
    write(w);
    w.recordEnd().endRecord();
    return w.bytes;
}

// The check of a stream at load (its text made later) takes and refuses what the reading into
// text does, with the same reason and the same end; a pending text of the stream makes that text.
void expectTheCheckAgrees(const std::vector<uint8_t>& bytes, const AcisBinaryText& read) {
    size_t consumed = 0;
    std::string refusal;
    EXPECT_EQ(rdAcisBinaryCheck(bytes, consumed, refusal), read.refusal.empty());
    EXPECT_EQ(refusal, read.refusal);
    EXPECT_EQ(consumed, read.consumed);
    if (!read.refusal.empty()) return;
    const auto pending = rdAcisBinaryPendingText(bytes);
    std::vector<uint8_t> made;
    ASSERT_TRUE(pending->make(pending->source, made));
    EXPECT_EQ(std::string(made.begin(), made.end()), read.text);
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
        // A transform's fields as another program writes them: into the text as they stand.
        {"literal",
         [](BinaryWriter& w) { w.reference(-1).literal("1 0 0 0 1 0 0 0 1 5 5 5 1 no_rotate no_reflect no_shear "); },
         "$-1 1 0 0 0 1 0 0 0 1 5 5 5 1 no_rotate no_reflect no_shear "},
        {"empty literal", [](BinaryWriter& w) { w.integer(1).literal("").integer(2); }, "1  2"},
        {"word", [](BinaryWriter& w) { w.wordPart("plane").word("surface"); }, "plane-surface"},
        {"subtype", [](BinaryWriter& w) { w.subtypeStart().word("ref").integer(2).subtypeEnd(); }, "{ ref 2 }"},
        {"nested subtypes",
         [](BinaryWriter& w) {
             w.subtypeStart().word("exactcur").subtypeStart().word("ref").integer(0).subtypeEnd().subtypeEnd();
         },
         "{ exactcur { ref 0 } }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = oneRecord(c.write);
        AcisBinaryText out;
        ASSERT_TRUE(rdAcisBinaryToText(bytes, out)) << out.refusal;
        EXPECT_EQ(out.text, kHeaderText + "body " + c.text + " #\nEnd-of-ACIS-data\n");
        EXPECT_EQ(out.consumed, bytes.size());
        EXPECT_TRUE(out.refusal.empty());
        expectTheCheckAgrees(bytes, out);
    }
}

// The streams of the newer modeller: "ASM BinaryFile4" (2018 files) and the end word
// "End-of-ASM-data" (2013 files on, also after the older mark), each read to its end.
TEST(AcisBinaryText, TheNewerModellersStreamsAreRead) {
    struct Case {
        const char* mark;
        int32_t version;
        const char* modeller;
    };
    for (const Case& c : {Case{kAsmBinaryMark, 22300, "ASM"}, Case{kAcisBinaryMark, 21800, "ASM"},
                          Case{kAsmBinaryMark, 22300, "ACIS"}}) {
        SCOPED_TRACE(c.mark + std::string(" ") + c.modeller);
        BinaryWriter w;
        w.header(c.version, c.mark).word("body").reference(-1).recordEnd().endRecord(c.modeller);
        const size_t end = w.bytes.size();
        w.raw({0x12, 0x00});
        AcisBinaryText out;
        ASSERT_TRUE(rdAcisBinaryToText(w.bytes, out)) << out.refusal;
        EXPECT_EQ(out.consumed, end);
        EXPECT_EQ(out.text, std::to_string(c.version) + kHeaderText.substr(5) + "body $-1 #\nEnd-of-" + c.modeller +
                                "-data\n");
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
        {"another modeller's mark", BinaryWriter().header(22300, "ASM BinaryFile5").bytes,
         "does not start with \"ACIS BinaryFile\" or \"ASM BinaryFile4\""},
        {"tag 0x16", record([](BinaryWriter& w) { w.raw({0x16}); }), "the tag 0x16 at byte "},
        {"literal cut short", record([](BinaryWriter& w) { w.raw({kAcisTagLiteral}).le32(40).raw({'1', ' ', '0'}); }),
         "cut short in the value at byte "},
        {"literal of a negative length", record([](BinaryWriter& w) { w.raw({kAcisTagLiteral}).le32(-3); }),
         "a literal text of a negative length at byte "},
        {"literal with '#'", record([](BinaryWriter& w) { w.literal("1 0 # body"); }),
         "a literal text holds a character a text cannot hold"},
        {"literal with '{'", record([](BinaryWriter& w) { w.literal("{ ref 2"); }),
         "a literal text holds a character a text cannot hold"},
        {"literal with a line end", record([](BinaryWriter& w) { w.literal("1 0\n0"); }),
         "a literal text holds a character a text cannot hold"},
        {"another end word", BinaryWriter().header().word("body").recordEnd().endRecord("SAT").bytes,
         "ends before its end record"},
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
        expectTheCheckAgrees(c.bytes, out);
    }
}

// A stream cut at every byte is refused, each value's bytes checked before they are read (the
// copy is exactly as long as the cut, so a read past it is a fault under the sanitizers).
TEST(AcisBinaryText, EveryCutOfAStreamIsRefused) {
    BinaryWriter w;
    w.header().word("vertex").reference(-1).integer(-1).reference(-1).reference(3).recordEnd();
    w.wordPart("straight").word("curve").reference(-1).position(1, 2, 3).vector(0, 0, 1).logical(false).logical(true);
    w.number(2).enumeration(1).string("seven").subtypeStart().word("ref").integer(1).subtypeEnd().recordEnd();
    w.word("transform").reference(-1).integer(-1).literal("1 0 0 0 1 0 0 0 1 0 0 0 1 no_rotate").recordEnd();
    w.endRecord("ASM");
    AcisBinaryText whole;
    ASSERT_TRUE(rdAcisBinaryToText(w.bytes, whole)) << whole.refusal;
    for (size_t length = 0; length < w.bytes.size(); ++length) {
        const std::vector<uint8_t> cut(w.bytes.begin(), w.bytes.begin() + std::ptrdiff_t(length));
        AcisBinaryText out;
        EXPECT_FALSE(rdAcisBinaryToText(cut, out)) << length;
        EXPECT_FALSE(out.refusal.empty()) << length;
        expectTheCheckAgrees(cut, out);
    }
}

} // namespace
} // namespace tracemill
