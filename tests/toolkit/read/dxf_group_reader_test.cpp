/*
 * Checks how the DXF group reader turns ASCII lines and binary records into groups: a code, and a
 * value kept in the text, real, short, long or handle field that the code selects. The DxfGroups
 * fixture keeps the input bytes and one reader. Each call to ascii, binary or open replaces that
 * reader, so a reference returned earlier must not be used after the next call. Most tests call
 * rdDxfReadGroup until it returns 0, then check the values and the error state: 298 for a line or
 * string over its length limit, 299 for a code line with letters. Other tests cover the code
 * tables, file windows of many sizes, skimming to code 0, and the sample files.
 */
#include "toolkit/read/dxf_group_reader.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "base/byte_order.h"
#include "test_paths.h"
#include "toolkit/core/system_context.h"
#include "toolkit/read/dxf_value_type.h"
#include "error_callback_test.h"

namespace tracemill {
namespace {

using namespace std::string_literals;

// One group as a test sees it: the code and every value field.
struct Seen {
    uint16_t code;
    std::string text;
    double real;
    int16_t shortValue;
    int32_t longValue;
    // The plain numeric value of the group's handle, so a Seen can be compared and printed without
    // the handle type.
    uint64_t handle;
    // Compares all six fields, so that two reads of the same input must agree on stale fields as
    // well as on the field that the code selects.
    friend bool operator==(const Seen&, const Seen&) = default;
    // Lets gtest print a Seen in failure messages, as in the window-size test, instead of its raw
    // bytes.
    friend void PrintTo(const Seen& g, std::ostream* os) {
        *os << "{" << g.code << " '" << g.text << "' " << g.real << " " << g.shortValue << " " << g.longValue << " "
            << g.handle << "}";
    }
};

// The base class counts error callbacks by reason and provides forgetCallbacks to clear that
// count.
class DxfGroups : public test::ErrorCallbackTest {
protected:
    // How many callbacks have arrived with the bad-line reason, which each 298 or 299 failure
    // below expects exactly once.
    static int badLineCalls() { return callbacks(kErrorReasonBadDxfLine); }

    DxfGroupReader& ascii(const std::string& text) { return open(text, SourceFormat::AsciiDxf, kVersionUnknown); }
    // The tests pass 4 to get one-byte codes with the 255 escape and 7 to get two-byte codes.
    DxfGroupReader& binary(const std::string& bytes, int versionIndex) {
        return open(bytes, SourceFormat::BinaryDxf, versionIndex);
    }
    // Stores the bytes in data_ first and then builds a new reader over data_'s buffer, so the
    // bytes stay in the fixture for as long as that reader is in use. Setting the format and
    // version after openMemory is enough, because nothing is read until the first group is
    // requested.
    DxfGroupReader& open(const std::string& bytes, SourceFormat format, int versionIndex) {
        data_ = bytes;
        reader_ = std::make_unique<DxfGroupReader>();
        reader_->input.openMemory({reinterpret_cast<const uint8_t*>(data_.data()), data_.size()});
        reader_->sourceFormat = format;
        reader_->versionIndex = versionIndex;
        return *reader_;
    }
    // Copies every value field, including those the code did not write, so the comparisons below
    // also see stale values.
    static Seen seen(const DxfGroup& g) {
        return {g.code, g.text, g.real, g.shortValue, g.longValue, g.handle.value};
    }
    // Reads every group up to the end or a failure.
    static std::vector<Seen> readAll(DxfGroupReader& reader) {
        std::vector<Seen> groups;
        while (rdDxfReadGroup(reader)) groups.push_back(seen(reader.group));
        return groups;
    }

private:
    std::string data_;
    std::unique_ptr<DxfGroupReader> reader_;
};

// The value type follows the code's range. For example, 10 to 59 are Real, 60 to 79 Short, 310 to
// 319 BinaryChunk, 1071 Long, and an unlisted code such as 65535 is Text. Each pair of cases
// checks both ends of a range.
TEST(DxfValueType, RangesOfTheGroupCodes) {
    struct Case {
        uint16_t code;
        DxfValueType type;
    } cases[] = {
        {0, DxfValueType::Text},     {1, DxfValueType::Text},     {5, DxfValueType::Handle},
        {9, DxfValueType::Text},     {10, DxfValueType::Real},    {59, DxfValueType::Real},
        {60, DxfValueType::Short},   {79, DxfValueType::Short},   {80, DxfValueType::Text},
        {90, DxfValueType::Long},    {99, DxfValueType::Long},    {100, DxfValueType::Text},
        {105, DxfValueType::Handle}, {110, DxfValueType::Real},   {149, DxfValueType::Real},
        {170, DxfValueType::Short},  {210, DxfValueType::Real},   {239, DxfValueType::Real},
        {270, DxfValueType::Short},  {299, DxfValueType::Short},  {300, DxfValueType::Text},
        {310, DxfValueType::BinaryChunk}, {311, DxfValueType::BinaryChunk}, {319, DxfValueType::BinaryChunk}, {320, DxfValueType::Handle},
        {369, DxfValueType::Handle}, {370, DxfValueType::Short},  {389, DxfValueType::Short},
        {390, DxfValueType::Handle}, {399, DxfValueType::Handle}, {400, DxfValueType::Short},
        {409, DxfValueType::Short},  {410, DxfValueType::Text},   {999, DxfValueType::Text},
        {1000, DxfValueType::Text},  {1004, DxfValueType::BinaryChunk}, {1005, DxfValueType::Handle},
        {1010, DxfValueType::Real},  {1059, DxfValueType::Real},  {1060, DxfValueType::Short},
        {1070, DxfValueType::Short}, {1071, DxfValueType::Long},  {1072, DxfValueType::Text},
        {65535, DxfValueType::Text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(dxfValueType(c.code), c.type);
    }
    // Binary files can store a value in another width than its type. 290 to 299 are Short but take
    // one byte; 420 to 429 and 440 to 459 are four-byte integers, and 460 to 469 are doubles, that
    // are all returned as text; 160 to 169 are 64-bit integers returned as text.
    struct Form {
        uint16_t code;
        DxfBinaryForm binary;
    } forms[] = {
        {0, DxfBinaryForm::String},         {10, DxfBinaryForm::Double},   {70, DxfBinaryForm::Int16},
        {289, DxfBinaryForm::Int16},        {290, DxfBinaryForm::Byte},    {299, DxfBinaryForm::Byte},
        {90, DxfBinaryForm::Int32},         {310, DxfBinaryForm::Chunk},   {318, DxfBinaryForm::Chunk},
        {1004, DxfBinaryForm::Chunk},       {330, DxfBinaryForm::String},  {420, DxfBinaryForm::Int32AsText},
        {429, DxfBinaryForm::Int32AsText},  {430, DxfBinaryForm::String},  {440, DxfBinaryForm::Int32AsText},
        {459, DxfBinaryForm::Int32AsText},  {460, DxfBinaryForm::DoubleAsText}, {469, DxfBinaryForm::DoubleAsText},
        {470, DxfBinaryForm::String},       {1071, DxfBinaryForm::Int32},  {2000, DxfBinaryForm::String},
        {159, DxfBinaryForm::String},       {160, DxfBinaryForm::Int64AsText}, {169, DxfBinaryForm::Int64AsText},
        {170, DxfBinaryForm::Int16},
    };
    for (const Form& f : forms) {
        SCOPED_TRACE(f.code);
        EXPECT_EQ(dxfCodeForm(f.code).binary, f.binary);
    }
}

// Traces each conversion: code 5 reads "1a2B" as hexadecimal, with any letter case, giving 0x1A2B.
// The short reads the leading digits of "12abc" as 12. The long "4294967295" wraps to -1. The
// short "70000" wraps to 70000 - 65536 = 4464. A leading '+' and a fraction without a leading
// digit are both accepted.
TEST_F(DxfGroups, AsciiValuesByTheirCodes) {
    DxfGroupReader& r = ascii("  0\r\nLINE\r\n  5\r\n1a2B\r\n 10\r\n  -2.5e3\r\n 70\r\n    12abc\r\n"
                              " 90\r\n4294967295\r\n 62\r\n70000\r\n 40\r\n+7\r\n 41\r\n.5\r\n");
    std::vector<Seen> groups = readAll(r);
    ASSERT_EQ(groups.size(), 8u);
    EXPECT_EQ(groups[0].code, 0);
    EXPECT_EQ(groups[0].text, "LINE");
    EXPECT_EQ(groups[1].handle, 0x1A2Bu);
    EXPECT_EQ(groups[2].real, -2500.0);
    EXPECT_EQ(groups[3].shortValue, 12);
    EXPECT_EQ(groups[4].longValue, -1) << "wraps like the C library's conversion";
    EXPECT_EQ(groups[5].shortValue, int16_t(70000 - 65536));
    EXPECT_EQ(groups[6].real, 7.0);
    EXPECT_EQ(groups[7].real, 0.5);
    // The text of a numeric group stays in the text buffer.
    EXPECT_EQ(groups[2].text, "  -2.5e3");
}

// Each value is read once as a real (code 40) and once as a short (code 70). A real that is not a
// finite number, such as "inf", "nan" or the overflowing "1e400", becomes 0.0. The short stops at
// the first character that is not a digit, so "1e400" gives 1 and "0x10" gives 0.
TEST_F(DxfGroups, AsciiNumbersThatAreNotNumbers) {
    struct Case {
        const char* value;
        double real;
        int16_t shortValue;
    } cases[] = {
        {"", 0.0, 0},          {"abc", 0.0, 0},       {"inf", 0.0, 0},         {"nan", 0.0, 0},
        {"1e400", 0.0, 1},     {"-1e400", 0.0, -1},   {"1e-400", 0.0, 1},      {"  12.75xyz", 12.75, 12},
        {"-", 0.0, 0},         {"0x10", 0.0, 0},      {"\t3", 3.0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        DxfGroupReader& r = ascii(std::string(" 40\n") + c.value + "\n 70\n" + c.value + "\n");
        std::vector<Seen> groups = readAll(r);
        ASSERT_EQ(groups.size(), 2u);
        EXPECT_EQ(groups[0].real, c.real);
        // A zero result may be negative only when the text itself begins with '-'.
        EXPECT_FALSE(std::signbit(groups[0].real) && c.real == 0.0 && c.value[0] != '-');
        EXPECT_EQ(groups[1].shortValue, c.shortValue);
    }
}

// A number's line is converted as it is read when it holds the number alone: the values, the
// text and the next group are those of the general line reader, with every line end, and when
// the caller leaves the texts of numbers unread.
TEST_F(DxfGroups, NumberLinesReadAsTheGeneralLinesWithEveryLineEnd) {
    // Each value is read as a real, a short and a long. Integers stop at the first character that
    // is not a digit, so "1e5" gives 1, and they wrap: "4294967297" (2^32 + 1) gives 1, and the
    // short of "-70000" gives -70000 + 131072 = 61072, stored as -4464.
    struct Case {
        const char* value;
        double real;
        int16_t shortValue;
        int32_t longValue;
    } cases[] = {
        {"0", 0.0, 0, 0},
        {"-0", -0.0, 0, 0},
        {"007", 7.0, 7, 7},
        {"     8", 8.0, 8, 8},
        {"  -12", -12.0, -12, -12},
        {"195.5", 195.5, 195, 195},
        {"-3661.2335598746727", -3661.2335598746727, -3661, -3661},
        {"1e5", 1e5, 1, 1},
        {"-70000", -70000.0, int16_t(-70000 + 2 * 65536), -70000},
        {"4294967297", 4294967297.0, 1, 1},
        {"123456789012345678901", 123456789012345678901.0, 27701, 792095797},
        {"2.5 ", 2.5, 2, 2},
        {"+4", 4.0, 4, 4},
        {"1e400", 0.0, 1, 1},
        {"-", 0.0, 0, 0},
    };
    // The 62 group after the three number groups shows that every kind of line end was fully
    // consumed.
    for (const char* end : {"\n", "\r\n", "\n\r", "\r"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::PrintToString(std::string(c.value) + end));
            const std::string file = " 40\n"s + c.value + end + " 70\n" + c.value + end + " 90\n" + c.value + end + " 62\n5\n";
            const std::vector<Seen> groups = readAll(ascii(file));
            ASSERT_EQ(groups.size(), 4u);
            EXPECT_EQ(groups[0].real, c.real);
            EXPECT_EQ(std::signbit(groups[0].real), std::signbit(c.real));
            EXPECT_EQ(groups[1].shortValue, c.shortValue);
            EXPECT_EQ(groups[2].longValue, c.longValue);
            // Each group's text holds the line without its end, trailing blank included, as in
            // "2.5 ".
            for (int i = 0; i < 3; ++i) EXPECT_EQ(groups[size_t(i)].text, c.value);
            EXPECT_EQ(groups[3].code, 62);
            EXPECT_EQ(groups[3].shortValue, 5);

            // A text group comes first, so after a number is read without its text the buffer
            // still holds "kept". This shows that the value was converted while the text was left
            // alone.
            DxfGroupReader& unread = ascii(" 1\nkept\n"s + " 40\n" + c.value + end + " 62\n5\n");
            ASSERT_TRUE(rdDxfReadGroup(unread));
            ASSERT_TRUE(rdDxfReadGroupWithout(unread, kDxfTextOfNumbers));
            EXPECT_EQ(unread.group.real, c.real);
            EXPECT_EQ(unread.group.text, "kept");
            ASSERT_TRUE(rdDxfReadGroupWithout(unread, kDxfTextOfNumbers));
            EXPECT_EQ(unread.group.shortValue, 5);
        }
    }
}

// Each case lists the code and text expected for each group. A blank line read as a code gives 0.
// Only codes 0 and 2 lose trailing blanks, and an all-blank value keeps one blank. A code line
// wraps to 16 bits, so -1 gives 65535 and -12 gives 65524. The digits of a code line end at a
// blank or a '.', so "1 0" gives 1.
TEST_F(DxfGroups, LinesEmptyLinesAndLineEnds) {
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::pair<uint16_t, std::string>> groups;
    } cases[] = {
        {"LF", "  0\nSECTION\n  2\nHEADER\n", {{0, "SECTION"}, {2, "HEADER"}}},
        {"CR LF", "  0\r\nSECTION\r\n  2\r\nHEADER\r\n", {{0, "SECTION"}, {2, "HEADER"}}},
        {"LF CR", "  0\n\rSECTION\n\r  2\n\rHEADER\n\r", {{0, "SECTION"}, {2, "HEADER"}}},
        {"CR", "  0\rSECTION\r  2\rHEADER\r", {{0, "SECTION"}, {2, "HEADER"}}},
        {"empty lines before a code line", "\n\r\n\n  8\nA\n", {{8, "A"}}},
        {"empty value line", "  1\n\n 40\n\n", {{1, ""}, {40, ""}}},
        {"a blank line is a code line", " \nX\n", {{0, "X"}}},
        {"the last line without its end", "  1\nlast", {{1, "last"}}},
        {"tab kept, control cut", "  1\nab\t\n  1\nab\x01" "cd\n  3\nx\x7f\n", {{1, "ab\t"}, {1, "ab"}, {3, "x\x7f"}}},
        {"bytes above 127 kept", "  1\n\xc4\xd6\xdc\n", {{1, "\xc4\xd6\xdc"}}},
        {"trailing blanks of 0 and 2 removed", "  0\nLINE  \n  2\nA B  \n  8\nA  \n  2\n   \n",
         {{0, "LINE"}, {2, "A B"}, {8, "A  "}, {2, " "}}},
        {"a code line with sign and blanks", "  -1\nx\n+8\ny\n", {{65535, "x"}, {8, "y"}}},
        {"a code line of many digits wraps, leading zeros count for nothing", "4294967304\nx\n  008\ny\n",
         {{8, "x"}, {8, "y"}}},
        {"a code line with a tab, a trailing blank or a fraction", "\t62\na\n 10 \nb\n 70.9\nc\n",
         {{62, "a"}, {10, "b"}, {70, "c"}}},
        {"three columns with CR LF: right-aligned codes, and blanks or a sign among the digits",
         "  7\r\na\r\n 62\r\nb\r\n330\r\nc\r\n1 0\r\nd\r\n 1 \r\ne\r\n-12\r\nf\r\n0 0\r\ng\r\n",
         {{7, "a"}, {62, "b"}, {330, "c"}, {1, "d"}, {1, "e"}, {65524, "f"}, {0, "g"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Seen> groups = readAll(ascii(c.file));
        ASSERT_EQ(groups.size(), c.groups.size());
        for (size_t i = 0; i < groups.size(); ++i) {
            EXPECT_EQ(groups[i].code, c.groups[i].first);
            EXPECT_EQ(groups[i].text, c.groups[i].second);
        }
        // None of these line forms sets an error.
        EXPECT_EQ(dbGetError(), 0);
    }
}

// The same code line with a fraction is accepted, but a letter is not: "1e3" fails, and so does
// the text line "SECTION" when it falls where a code is expected.
TEST_F(DxfGroups, LettersInACodeLineFailWith299) {
    for (const char* file : {"8A\nx\n", "1e3\nx\n", "  0\nLINE\nSECTION\nx\n"}) {
        SCOPED_TRACE(file);
        // Resets the error number and the callback count, so that each case expects exactly one
        // failure of its own.
        gSystemContext->errorNumber = 0;
        forgetCallbacks();
        DxfGroupReader& r = ascii(file);
        // Reads until the failure; only the error state and the callback count are checked
        // afterwards.
        while (rdDxfReadGroup(r)) {
        }
        EXPECT_EQ(dbGetError(), 299);
        EXPECT_EQ(badLineCalls(), 1);
    }
}

// A text line of exactly kMaxDxfLineLength characters is accepted. One more character makes the
// first read return 0 with error 298, and the group after it is never reached.
TEST_F(DxfGroups, LinesOverTheLengthLimitFailWith298) {
    const std::string longest(kMaxDxfLineLength, 'x');
    std::vector<Seen> groups = readAll(ascii("  1\n" + longest + "\n"));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].text, longest);
    EXPECT_EQ(dbGetError(), 0);

    DxfGroupReader& r = ascii("  1\n" + longest + "y\n  2\nnext\n");
    EXPECT_EQ(rdDxfReadGroup(r), 0);
    EXPECT_EQ(dbGetError(), 298);
    EXPECT_EQ(badLineCalls(), 1);

    // A code line of blanks and digits has the same limit.
    groups = readAll(ascii(std::string(kMaxDxfLineLength - 1, ' ') + "8\nx\n"));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].code, 8);
    DxfGroupReader& code = ascii(std::string(kMaxDxfLineLength, ' ') + "8\nx\n");
    EXPECT_EQ(rdDxfReadGroup(code), 0);
    EXPECT_EQ(dbGetError(), 298);

    // The limit applies to the text before the cut.
    groups = readAll(ascii("  1\nab\x02" + std::string(5000, 'z') + "\n  2\nnext\n"));
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].text, "ab");
    EXPECT_EQ(groups[1].text, "next");
}

// A handle takes up to 16 hexadecimal digits. Seventeen digits or an empty line give the null
// handle 0, and a character that is not a digit counts as the digit 0, so "1G" gives 0x10.
TEST_F(DxfGroups, AsciiHandles) {
    std::vector<Seen> groups = readAll(ascii("  5\nFFFFFFFFFFFFFFFF\n  5\n1A\n330\n10000000000000000\n"
                                             "  5\n\n  5\n1G\n"));
    ASSERT_EQ(groups.size(), 5u);
    EXPECT_EQ(groups[0].handle, ~uint64_t(0));
    EXPECT_EQ(groups[1].handle, 0x1Au);
    EXPECT_EQ(groups[2].handle, 0u) << "17 digits: the null handle, never the previous value";
    EXPECT_EQ(groups[3].handle, 0u);
    EXPECT_EQ(groups[4].handle, 0x10u) << "a character that is not a digit counts as 0";
}

// The group's fields are not cleared between reads: after three reads the real from the first
// group and the short from the second are still there.
TEST_F(DxfGroups, OnlyTheFieldOfTheCodeIsWritten) {
    DxfGroupReader& r = ascii(" 40\n1.25\n 70\n3\n  1\nabc\n");
    ASSERT_EQ(rdDxfReadGroup(r), 1);
    ASSERT_EQ(rdDxfReadGroup(r), 1);
    ASSERT_EQ(rdDxfReadGroup(r), 1);
    EXPECT_EQ(r.group.real, 1.25);
    EXPECT_EQ(r.group.shortValue, 3);
    EXPECT_EQ(r.group.text, "abc");
}

// 999 comments are skipped and the reader goes on to the next group. A comment that ends the file
// is returned as a group of its own.
TEST_F(DxfGroups, CommentsArePassedOverExceptALastOne) {
    std::vector<Seen> groups = readAll(ascii("999\nfirst\n999\nsecond\n  0\nSECTION\n999\nbetween\n  0\nEOF\n999\nlast\n"));
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].text, "SECTION");
    EXPECT_EQ(groups[1].text, "EOF");
    EXPECT_EQ(groups[2].code, 999);
    EXPECT_EQ(groups[2].text, "last");
    // A comment followed by nothing but line ends is not the last group: the read ends.
    groups = readAll(ascii("  0\nEOF\n999\nlast\n\n"));
    EXPECT_EQ(groups.size(), 1u);
}

TEST_F(DxfGroups, PositionsCanBeRestoredToReadAGroupAgain) {
    DxfGroupReader& r = ascii("  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n");
    ASSERT_EQ(rdDxfReadGroup(r), 1);
    // tell() after a read is the offset where the next group begins, so seeking back to it reads
    // that group again.
    const uint64_t before = r.input.tell();
    ASSERT_EQ(rdDxfReadGroup(r), 1);
    EXPECT_EQ(r.group.text, "ENTITIES");
    ASSERT_EQ(rdDxfReadGroup(r), 1);
    ASSERT_TRUE(r.input.seek(before));
    ASSERT_EQ(rdDxfReadGroup(r), 1);
    EXPECT_EQ(r.group.text, "ENTITIES");
    // A position past the end of the input is refused.
    EXPECT_FALSE(r.input.seek(r.input.length() + 1));
}

// rdDxfReadLine reads one line with no code into group.text. It keeps the text before the first
// control character, drops the rest of that line, and returns 0 at the end without setting an
// error.
TEST_F(DxfGroups, ReadLineCutsAtTheFirstControlCharacter) {
    DxfGroupReader& r = ascii("abc\x03" "def\r\nxyz");
    ASSERT_EQ(rdDxfReadLine(r), 1);
    EXPECT_EQ(r.group.text, "abc");
    ASSERT_EQ(rdDxfReadLine(r), 1);
    EXPECT_EQ(r.group.text, "xyz");
    EXPECT_EQ(rdDxfReadLine(r), 0);
    EXPECT_EQ(dbGetError(), 0);
}

// Binary group builders.
std::string code1(uint8_t code) { return std::string(1, char(code)); }
// A two-byte code, low byte first.
std::string code2(uint16_t code) { return std::string{char(code & 0xFF), char(code >> 8)}; }
// The eight bytes of a double's bit pattern, low byte first, as binary DXF stores them.
std::string realBytes(uint64_t bits) {
    std::string s(8, '\0');
    putLe64(reinterpret_cast<uint8_t*>(s.data()), bits);
    return s;
}
std::string realBytes(double value) { return realBytes(doubleBits(value)); }

// Version 4 reads one-byte codes; byte 255 is followed by a two-byte code, which is how 1000 and
// 1071 are written. Numbers are little-endian: fe ff gives -2, and 01 00 00 80 gives 0x80000001. A
// handle is zero-terminated hexadecimal text.
TEST_F(DxfGroups, BinaryR12WithOneByteCodes) {
    std::string file = code1(0) + "SECTION\0"s + code1(10) + realBytes(1.5) + code1(70) + "\xfe\xff"s +
                       code1(90) + "\x01\x00\x00\x80"s + code1(5) + "2F\0"s + code1(255) + code2(1000) +
                       "xdata\0"s + code1(255) + code2(1071) + "\x07\x00\x00\x00"s;
    std::vector<Seen> groups = readAll(binary(file, 4));
    ASSERT_EQ(groups.size(), 7u);
    EXPECT_EQ(groups[0].text, "SECTION");
    EXPECT_EQ(groups[1].real, 1.5);
    EXPECT_EQ(groups[2].shortValue, -2);
    EXPECT_EQ(groups[3].longValue, int32_t(0x80000001));
    EXPECT_EQ(groups[4].handle, 0x2Fu);
    EXPECT_EQ(groups[5].code, 1000);
    EXPECT_EQ(groups[5].text, "xdata");
    EXPECT_EQ(groups[6].code, 1071);
    EXPECT_EQ(groups[6].longValue, 7);
}

// A chunk is a length byte followed by that many bytes, returned as upper-case hexadecimal text:
// 03 01 ab ff gives "01ABFF". A length of 0 gives "". A length of 0x90 gives 144 bytes, or 288 hex
// digits.
TEST_F(DxfGroups, BinaryWithTwoByteCodesAndChunks) {
    std::string file = code2(0) + "LINE\0"s + code2(310) + "\x03\x01\xab\xff"s + code2(1004) + "\x02\x00\x7f"s +
                       code2(999) + "comment\0"s + code2(330) + "1F0\0"s + code2(1005) + "11111111111111111\0"s +
                       code2(310) + "\x00"s + code2(1004) + "\x90"s + std::string(0x90, '\x05');
    std::vector<Seen> groups = readAll(binary(file, 7));
    ASSERT_EQ(groups.size(), 7u);
    EXPECT_EQ(groups[1].text, "01ABFF");
    EXPECT_EQ(groups[2].text, "007F") << "a 1004 chunk is hexadecimal text, as 310 and as in ASCII files";
    EXPECT_EQ(groups[3].handle, 0x1F0u);
    EXPECT_EQ(groups[4].handle, 0u) << "17 digits: the null handle";
    EXPECT_EQ(groups[5].text, "");
    std::string fives;
    for (int i = 0; i < 0x90; ++i) fives += "05";
    EXPECT_EQ(groups[6].text, fives) << "a length byte of 128 or more is unsigned";
}

// Values that binary files store otherwise than their type's width; in ASCII files the same
// groups are text lines.
TEST_F(DxfGroups, BinaryFormsOfOtherPrograms) {
    // Trace of the forms: 290 takes one byte and 70 takes two. 460 and 461 are doubles printed as
    // the shortest text, "100" and "-0.125". 420 and 450 are four-byte integers printed as "-1"
    // and "16". 430 is a zero-terminated string.
    std::string file = code2(290) + "\x01"s + code2(70) + "\x05\x00"s + code2(311) + "\x02\x50\x4b"s +
                       code2(460) + realBytes(100.0) + code2(461) + realBytes(-0.125) + code2(420) +
                       "\xff\xff\xff\xff"s + code2(450) + "\x10\x00\x00\x00"s + code2(430) + "name\0"s;
    std::vector<Seen> groups = readAll(binary(file, 7));
    ASSERT_EQ(groups.size(), 8u);
    EXPECT_EQ(groups[0].shortValue, 1);
    EXPECT_EQ(groups[1].shortValue, 5);
    EXPECT_EQ(groups[2].text, "504B");
    EXPECT_EQ(groups[3].text, "100");
    EXPECT_EQ(groups[4].text, "-0.125");
    EXPECT_EQ(groups[5].text, "-1");
    EXPECT_EQ(groups[6].text, "16");
    EXPECT_EQ(groups[7].text, "name");

    // The same codes in ASCII keep the line's own text, so 460 stays "100.0" and is not
    // reformatted.
    groups = readAll(ascii("290\n     1\n311\n504B\n460\n100.0\n"));
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].shortValue, 1);
    EXPECT_EQ(groups[1].text, "504B");
    EXPECT_EQ(groups[2].text, "100.0");
}

TEST_F(DxfGroups, BinaryDoublesAreSanitised) {
    // NaN, both infinities, negative zero and two subnormals.
    const uint64_t patterns[] = {0x7FF8000000000000, 0x7FF0000000000000, 0xFFF0000000000000,
                                 0x8000000000000000, 0x0000000000000001, 0x800FFFFFFFFFFFFF};
    for (uint64_t pattern : patterns) {
        SCOPED_TRACE(pattern);
        std::vector<Seen> groups = readAll(binary(code2(10) + realBytes(pattern), 7));
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(doubleBits(groups[0].real), 0u) << "+0.0";
    }
}

// Cases 499 to 503 each end the read with no group: three of eight double bytes, one of two short
// bytes, two of four long bytes, a single byte where a two-byte code is due, and a 255 escape with
// only one byte after it.
TEST_F(DxfGroups, BinaryValuesCutOffByTheEndOfTheFile) {
    // A string without its zero byte keeps what is there; a number cut off ends the read.
    std::vector<Seen> groups = readAll(binary(code2(1) + "no end", 7));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].text, "no end");
    EXPECT_TRUE(readAll(binary(code2(10) + "\x01\x02\x03"s, 7)).empty());
    EXPECT_TRUE(readAll(binary(code2(70) + "\x01"s, 7)).empty());
    EXPECT_TRUE(readAll(binary(code2(90) + "\x01\x02"s, 7)).empty());
    EXPECT_TRUE(readAll(binary("\x01"s, 7)).empty());
    EXPECT_TRUE(readAll(binary("\xff\x01"s, 4)).empty());
    // A chunk that claims 9 bytes but has 2 keeps those 2, and no error is set.
    groups = readAll(binary(code2(310) + "\x09\x01\x02"s, 7));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].text, "0102");
    EXPECT_EQ(dbGetError(), 0);

    // One byte over kMaxDxfBinaryText fails with 298, and exactly the limit is accepted.
    EXPECT_TRUE(readAll(binary(code2(1) + std::string(kMaxDxfBinaryText + 1, 'x') + '\0', 7)).empty());
    EXPECT_EQ(dbGetError(), 298);
    groups = readAll(binary(code2(1) + std::string(kMaxDxfBinaryText, 'x') + '\0', 7));
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].text.size(), kMaxDxfBinaryText);
}

// The raw readers read a little-endian value with no code in front of it. A double is cleaned as
// in group reads, so infinity gives 0.0, and a read with too few bytes left returns 0.
TEST_F(DxfGroups, RawReaders) {
    DxfGroupReader& r = binary(realBytes(2.0) + realBytes(uint64_t(0x7FF0000000000000)) + "\x04\x03\x02\x01\xfe\xff\x01"s, 7);
    EXPECT_EQ(rdDxfReadRawDouble(r), 2.0);
    EXPECT_EQ(rdDxfReadRawDouble(r), 0.0);
    EXPECT_EQ(rdDxfReadRawLong(r), 0x01020304);
    EXPECT_EQ(rdDxfReadRawShort(r), -2);
    EXPECT_EQ(rdDxfReadRawLong(r), 0) << "fewer than 4 bytes left";
    EXPECT_EQ(rdDxfReadRawShort(r), 0);
    EXPECT_EQ(rdDxfReadRawDouble(r), 0.0);
}

// With the version unknown (-1), the bytes after the sentinel decide the code width: one zero
// before "SECTION" means one-byte codes, and two zeros mean two-byte codes. A known version 4
// keeps one-byte codes whatever follows.
TEST_F(DxfGroups, BinaryStartSkipsTheSentinelAndDetectsTwoByteCodes) {
    const std::string sentinel = "AutoCAD Binary DXF\r\n\x1a\0"s;
    struct Case {
        const char* name;
        std::string file;
        int versionIndex;
        bool twoByteCodes;
    } cases[] = {
        {"R12, one-byte codes", sentinel + "\0SECTION\0"s, -1, false},
        {"unknown version, two-byte codes", sentinel + "\0\0SECTION\0"s, -1, true},
        {"known R12 version keeps one-byte codes", sentinel + "\0\0SECTION\0"s, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DxfGroupReader& r = binary(c.file, c.versionIndex);
        ASSERT_EQ(rdDxfBeginBinary(r), 1);
        EXPECT_EQ(r.twoByteCodes, c.twoByteCodes);
        ASSERT_EQ(rdDxfReadGroup(r), 1);
        // With one-byte codes the second zero byte ends an empty string, so the text is checked
        // only where the width was detected.
        if (c.versionIndex == -1) {
            EXPECT_EQ(r.group.text, "SECTION");
        }
    }
    // Input with no zero byte cannot end a sentinel, so the start fails.
    EXPECT_EQ(rdDxfBeginBinary(binary("no zero byte", -1)), 0);
}

// Reading the same file from memory and from disk through windows of every small size gives
// the same groups: no line, string or value is lost or changed at a window boundary.
TEST_F(DxfGroups, WindowBoundariesChangeNothing) {
    std::string asciiFile = "999\ncomment\n  0\r\nSECTION\r\n\n  2\nENTITIES\n  0\nLINE\n  5\n1A\n 10\n1.5\n"
                            "  1\nab\x01" + std::string(300, 'q') + "\n 70\n  42\n  1\n" + std::string(2050, 'w') +
                            "\n\r  1\nx\r 40\n2.25";
    std::string binaryFile = code2(0) + "SECTION\0"s + code2(10) + realBytes(1.5) + code2(310) + "\x02\x0a\x0b"s +
                             code2(1) + std::string(500, 'b') + '\0' + code2(90) + "\x05\x00\x00\x00"s;
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "tracemill_dxf_window_test.dxf";
    for (bool isBinary : {false, true}) {
        const std::string& content = isBinary ? binaryFile : asciiFile;
        const SourceFormat format = isBinary ? SourceFormat::BinaryDxf : SourceFormat::AsciiDxf;
        // The memory read gives the groups that every file read must match.
        std::vector<Seen> expected = readAll(open(content, format, 7));
        ASSERT_GE(expected.size(), 5u);
        {
            std::ofstream out(path, std::ios::binary);
            out << content;
        }
        for (size_t block : {1, 2, 3, 7, 64, 511, 4096}) {
            SCOPED_TRACE(block);
            DxfGroupReader reader;
            reader.input.setBlockSize(block);
            ASSERT_TRUE(reader.input.openFile(path.string()));
            reader.sourceFormat = format;
            reader.versionIndex = 7;
            const std::vector<Seen> groups = readAll(reader);
            ASSERT_EQ(groups.size(), expected.size()) << ::testing::PrintToString(groups[0]) << ::testing::PrintToString(groups.back());
            for (size_t i = 0; i < groups.size(); ++i) ASSERT_EQ(groups[i], expected[i]) << "group " << i;
            // Every byte is consumed, including a last line that has no line end.
            EXPECT_EQ(reader.input.tell(), content.size());
        }
    }
    // Once the file is removed, openFile reports failure instead of opening an empty input.
    std::filesystem::remove(path);
    DxfGroupReader missing;
    EXPECT_FALSE(missing.input.openFile(path.string()));
}

// Skimming to the next code-0 group finds the same groups at the same positions as reading
// group by group, whatever the window size, the form (ASCII, binary of either code width) and
// the values in between.
TEST_F(DxfGroups, SkimmingToCodeZeroFindsWhatReadingGroupByGroupFinds) {
    // Values of every binary form are placed between the code-0 groups, and so is a 999 comment,
    // which skimming must step over as reading does.
    const std::string values = code2(10) + realBytes(1.5) + code2(310) + "\x03\x01\x02\x03"s + code2(1) +
                               std::string(300, 'b') + '\0' + code2(999) + "note\0"s + code2(90) + "\x05\x00\x00\x00"s +
                               code2(290) + "\x01"s + code2(70) + "\x02\x00"s + code2(5) + "1F\0"s;
    const std::string wide = code2(0) + "SECTION\0"s + code2(2) + "ENTITIES\0"s + code2(0) + "LINE\0"s + values +
                             code2(0) + "ARC\0"s + values + values + code2(0) + "ENDSEC\0"s + values;
    const std::string narrow = code1(0) + "LINE\0"s + code1(10) + realBytes(2.0) + code1(255) + code2(1000) +
                               "x\0"s + code1(0) + "ENDSEC\0"s + code1(70) + "\x01\x00"s;
    // ASCII: line ends of CR LF, LF, LF CR and CR; an empty line before a code; a comment; a
    // value cut at a control character; a code with a sign; bytes above 127 and a tab; a last
    // line without its end.
    const std::string text = " 10\r\n1.5\r\n999\r\nnote\r\n\r\n  1\r\ntext\x01" "cut away\r\n 70\n     2\n\n 5\n1F\n\r"
                             "+40\n\r2.5\n\r  8\rLayer\t1\r 62\r\n   7\r\n  3\r\nCaf\xC3\xA9\x7F\xFF\r\n";
    // A long run of plain groups whose line ends fall at every place of a 64-byte block.
    std::string plain;
    // Lengths 0, 7, ..., 147 with alternating codes and line ends, so that line ends fall at many
    // offsets within a block.
    for (size_t length = 0; length < 150; length += 7)
        plain += (length % 2 ? " 1\r\n" : "1000\n") + std::string(length, char('a' + length % 26)) + (length % 3 ? "\n" : "\r\n");
    const std::string lines = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nLINE\r\n" + text + plain + "  0\r\nARC\r\n" +
                              text + plain + text + "0\nENDSEC\n" + text + "999\ncomment\n  0\nVIEWPORT\n" + plain + text +
                              "  0\nEOF";
    struct Case {
        const char* name;
        const std::string* file;
        int versionIndex;
        SourceFormat format = SourceFormat::BinaryDxf;
    } cases[] = {{"two-byte codes", &wide, 7},
                 {"one-byte codes", &narrow, 4},
                 {"ASCII", &lines, kVersionUnknown, SourceFormat::AsciiDxf}};
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "tracemill_dxf_skim_test.dxf";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What reading group by group finds: each code-0 group's start, text and the groups read.
        std::vector<std::tuple<uint64_t, std::string, uint64_t>> expected;
        {
            DxfGroupReader& r = open(*c.file, c.format, c.versionIndex);
            uint64_t groups = 0;
            // start is the offset before each read, because tell() after a read already points
            // past the group.
            for (uint64_t start = 0; rdDxfReadGroup(r); start = r.input.tell()) {
                ++groups;
                // The group count includes the code-0 group itself.
                if (r.group.code == 0) expected.emplace_back(start, r.group.text, groups);
            }
        }
        ASSERT_GE(expected.size(), 2u);
        {
            std::ofstream out(path, std::ios::binary);
            out << *c.file;
        }
        for (size_t block : {0, 1, 2, 3, 7, 64, 4096}) {
            SCOPED_TRACE(block);
            DxfGroupReader file;
            // A block size of 0 stands for the fixture's reader from memory; the others read the
            // file through windows of that size.
            DxfGroupReader& r = block == 0 ? open(*c.file, c.format, c.versionIndex) : file;
            if (block > 0) {
                r.input.setBlockSize(block);
                ASSERT_TRUE(r.input.openFile(path.string()));
                r.sourceFormat = c.format;
                r.versionIndex = c.versionIndex;
            }
            std::vector<std::tuple<uint64_t, std::string, uint64_t>> found;
            uint64_t position = 0;
            uint64_t groups = 0;
            while (rdDxfSkimToCodeZero(r, position, groups)) found.emplace_back(position, r.group.text, groups);
            EXPECT_EQ(found, expected);
            // Skimming reads to the end of the input, as reading group by group does.
            EXPECT_EQ(r.input.tell(), c.file->size());
            EXPECT_EQ(dbGetError(), 0);
        }
    }
    std::filesystem::remove(path);

    // A string over the length limit fails as it does group by group.
    uint64_t position = 0;
    uint64_t groups = 0;
    DxfGroupReader& r = binary(code2(1) + std::string(kMaxDxfBinaryText + 1, 'x') + '\0' + code2(0) + "EOF\0"s, 7);
    EXPECT_EQ(rdDxfSkimToCodeZero(r, position, groups), 0);
    EXPECT_EQ(dbGetError(), 298);
    // So does a line over the length limit, and a code with a letter.
    for (const std::string& bad : {"  5\r\n" + std::string(kMaxDxfLineLength + 1, 'x') + "\r\n  0\r\nEOF\r\n"s,
                                   "  5\r\n1F\r\n 1x\r\nvalue\r\n  0\r\nEOF\r\n"s}) {
        DxfGroupReader& byGroup = ascii(bad);
        while (rdDxfReadGroup(byGroup)) {
        }
        const int expectedError = dbGetError();
        ASSERT_NE(expectedError, 0);
        DxfGroupReader& skimmed = ascii(bad);
        EXPECT_EQ(rdDxfSkimToCodeZero(skimmed, position, groups), 0);
        EXPECT_EQ(dbGetError(), expectedError);
    }
}

// What a pass over a DXF file sees: the group codes used, and the kinds of record in each
// section (a 0 group's text, counted by section name).
struct FileSurvey {
    // Every code that occurs, so two files can be compared without regard to order.
    std::set<uint16_t> codes;
    // Section name to record kind to count. Records before any section are counted under the empty
    // name.
    std::map<std::string, std::map<std::string, int>> recordsBySection;
    // The number of groups read.
    size_t groups = 0;
    // The text of the last group, which is "EOF" when a file is read to its end.
    std::string lastText;
};

// The section name is taken from the code-2 group right after "0 SECTION". Every other code-0
// group, ENDSEC and EOF included, is counted under the last section name.
FileSurvey survey(DxfGroupReader& reader) {
    FileSurvey s;
    std::string section;
    bool nameNext = false;
    while (rdDxfReadGroup(reader)) {
        ++s.groups;
        const DxfGroup& g = reader.group;
        s.codes.insert(g.code);
        // nameNext still refers to the group before this one here; it is updated on the next line.
        if (nameNext && g.code == 2) section = g.text;
        nameNext = g.code == 0 && g.text == "SECTION";
        if (g.code == 0 && !nameNext) ++s.recordsBySection[section][g.text];
        s.lastText = g.text;
    }
    return s;
}

// The binary twin of a sample drawing was saved by another program from the same drawing:
// it uses the same group codes and holds the same entities and tables, which it can only show
// when every value of the binary file is read in its width.
TEST_F(DxfGroups, BinaryTwinOfASampleUsesTheSameCodesAndRecords) {
    TM_REQUIRE_SAMPLES(samples);
    // Only the binary reader is given a format and a version, and its sentinel is skipped by
    // rdDxfBeginBinary before the survey.
    DxfGroupReader ascii;
    ASSERT_TRUE(ascii.input.openFile((samples / "dxf/example_2000.dxf").string()));
    DxfGroupReader bin;
    ASSERT_TRUE(bin.input.openFile((samples / "dxf/example_2000.dxfb").string()));
    bin.sourceFormat = SourceFormat::BinaryDxf;
    bin.versionIndex = 7;
    ASSERT_EQ(rdDxfBeginBinary(bin), 1);
    const FileSurvey a = survey(ascii), b = survey(bin);
    EXPECT_EQ(dbGetError(), 0);
    EXPECT_EQ(a.lastText, "EOF");
    EXPECT_EQ(b.lastText, "EOF");
    // The same set of codes only shows up if each binary value was read in its own width; one
    // wrong width would misplace every later code.
    EXPECT_EQ(b.codes, a.codes);
    for (const char* section : {"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES"}) {
        SCOPED_TRACE(section);
        EXPECT_EQ(b.recordsBySection.at(section), a.recordsBySection.at(section));
    }
    // The ASCII sample holds 8 LINE entities, and the binary twin has more than 60000 groups, so
    // the comparison covers a full drawing.
    EXPECT_EQ(a.recordsBySection.at("ENTITIES").at("LINE"), 8);
    EXPECT_GT(b.groups, 60000u);
}

// Every .dxf sample, read with the reader's default settings, ends with "0 EOF" as its last group,
// has more than 100 groups and sets no error.
TEST_F(DxfGroups, EverySampleDxfReadsToItsEofGroup) {
    TM_REQUIRE_SAMPLES(samples);
    for (const auto& entry : std::filesystem::directory_iterator(samples / "dxf")) {
        if (entry.path().extension() != ".dxf") continue;
        SCOPED_TRACE(entry.path().filename().string());
        DxfGroupReader reader;
        ASSERT_TRUE(reader.input.openFile(entry.path().string()));
        size_t groups = 0;
        while (rdDxfReadGroup(reader)) ++groups;
        EXPECT_EQ(dbGetError(), 0);
        EXPECT_EQ(reader.group.code, 0);
        EXPECT_EQ(reader.group.text, "EOF");
        EXPECT_GT(groups, 100u);
    }
}

} // namespace
} // namespace tracemill
