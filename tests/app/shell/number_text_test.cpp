/*
 * Tests the shell's number texts with ',' as the separator: parsing finite decimals, rounding as
 * printf does, lengths in feet and inches, coordinate texts by a drawing's unit format, and file
 * sizes. The separator is process-wide state. The fixture sets it in SetUp and restores it in
 * TearDown. The test outside the fixture saves and restores it itself.
 */
#include "app/shell/number_text.h"

#include <cmath>
#include <gtest/gtest.h>

namespace tracemill {
namespace {

// The tests run with ',' as the separator, the case where the separator and the C library's
// decimal point differ.
class Numbers : public ::testing::Test {
protected:
    // Saving first lets TearDown put back whatever the process had, even when a test fails
    // partway.
    void SetUp() override {
        saved_ = GetDecimalSeparator();
        SetDecimalSeparator(',');
    }
    void TearDown() override { SetDecimalSeparator(saved_); }

private:
    // '.' is only read if TearDown runs without SetUp having stored a value.
    char saved_ = '.';
};

TEST_F(Numbers, ParseNumberAcceptsFiniteDecimalNumbersOnly) {
    struct Case {
        const char* text;
        bool accepted;
        double value;
    } const cases[] = {
        {"1,5", true, 1.5},
        {"1.5", true, 1.5},
        {"  -2,25", true, -2.25},
        {"\t+3", true, 3},
        {"1e3", true, 1000},
        {"-,5e-3", true, -0.0005},
        {",5", true, 0.5},
        {"5,", true, 5},
        {"0", true, 0},
        {"1e-400", true, 0}, // below the smallest double: zero, as the C library gives
        {"1,5,0", false, 0},
        {"", false, 0},
        {"1.5 mm", false, 0},
        {"1,5 ", false, 0},
        {"+-3", false, 0},
        {"-", false, 0},
        {"e5", false, 0},
        {"1e", false, 0},
        {"inf", false, 0},
        {"-inf", false, 0},
        {"INFINITY", false, 0},
        {"nan", false, 0},
        {"0x1p3", false, 0},
        {"0x10", false, 0},
        {"1e400", false, 0},
        {"-1e400", false, 0},
        {"1e99999999999999999999", false, 0},
        {"1e-99999999999999999999", true, 0},
    };
    // The value starts at 42, so a refused text that still writes the value shows up. Both ',' and
    // '.' are accepted as the point. Leading blanks are allowed; trailing ones ("1,5 ") are
    // refused. Infinities, NaN, hex forms and overflow are refused. Underflow is accepted as zero,
    // even with an exponent too long for any integer.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double value = 42;
        EXPECT_EQ(ParseNumber(c.text, value), c.accepted);
        EXPECT_EQ(value, c.accepted ? c.value : 42) << "refused text leaves the value as it was";
    }
    // Underflow keeps its sign: "-1e-400" gives negative zero, which compares equal to 0, so
    // signbit is what tells it apart.
    double negativeTiny = 1;
    ASSERT_TRUE(ParseNumber("-1e-400", negativeTiny));
    EXPECT_TRUE(negativeTiny == 0 && std::signbit(negativeTiny));
}

TEST_F(Numbers, FormatNumberRoundsAsPrintfAndShowsTheSeparator) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    } const cases[] = {
        {2.5, 3, "2,500"},   {-0.25, 0, "-0"},     {1234.5678, 2, "1234,57"}, {0.125, 2, "0,12"},
        {2.675, 2, "2,67"},  {2.5, 0, "2"},        {3.5, 0, "4"},             {1e21, 0, "1000000000000000000000"},
        {-1.5, 4, "-1,5000"}, {7, -3, "7"},
    };
    // Rounding works on the binary value. 0.125 to two places is an exact tie and goes to even,
    // "0,12". 2.675 is stored a little below and gives "2,67". 2.5 and 3.5 to zero places give "2"
    // and "4". -0.25 gives "-0". A negative decimals count acts as zero.
    for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
}

// Values are inches. Engineering: 30.5 is 2 feet and 6.5 inches. Inches that round up to 12 carry
// into the feet, so 23.999 at two places is 24,00 and prints 2'-0,00". A fractional precision n
// allows denominators up to 2^n, reduced. At 4, 0.1875 is 3/16 and 1.03 rounds to a zero fraction,
// which is dropped. The minus sign stays when the whole part is 0.
TEST_F(Numbers, LengthsInFeetAndInches) {
    struct Case {
        const char* name;
        std::string text;
        const char* expected;
    } const cases[] = {
        {"engineering", FormatEngineeringLength(30.5, 2), "2'-6,50\""},
        {"engineering negative", FormatEngineeringLength(-30.5, 2), "-2'-6,50\""},
        {"engineering no decimals", FormatEngineeringLength(0, 0), "0'-0\""},
        {"engineering inches carried", FormatEngineeringLength(23.999, 2), "2'-0,00\""},
        {"engineering inches carried below a foot", FormatEngineeringLength(11.9999, 3), "1'-0,000\""},
        {"fraction", FormatFractionalLength(6.5, 4), "6 1/2"},
        {"fraction whole", FormatFractionalLength(6.0, 4), "6"},
        {"fraction negative", FormatFractionalLength(-0.75, 2), "-0 3/4"},
        {"fraction precision 0", FormatFractionalLength(6.5, 0), "6"},
        {"fraction sixteenths", FormatFractionalLength(0.1875, 4), "0 3/16"},
        {"fraction rounds down to whole", FormatFractionalLength(1.03, 4), "1"},
        {"fraction carried", FormatFractionalLength(2.999, 2), "3"},
        {"fraction carried negative", FormatFractionalLength(-2.999, 2), "-3"},
        {"architectural", FormatArchitecturalLength(30.5, 4), "2'-6 1/2\""},
        {"architectural negative", FormatArchitecturalLength(-30.5, 4), "-2'-6 1/2\""},
        {"architectural whole foot", FormatArchitecturalLength(12, 3), "1'-0\""},
        {"architectural inches carried", FormatArchitecturalLength(23.99, 2), "2'-0\""},
        {"architectural below an inch", FormatArchitecturalLength(0.5, 1), "0'-0 1/2\""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected) << c.name;
}

// By the table: 1 is scientific, 3 engineering, 4 architectural and 5 fractional. 2 and unknown
// codes such as 0 and 9 are decimal. Every format but scientific puts a blank before X.
TEST_F(Numbers, CoordinateTextsFollowTheDrawingsUnitFormat) {
    struct Case {
        int format;
        int precision;
        const char* text;
    } const cases[] = {
        // Scientific: no leading blank, the separator, an upper-case E (two exponent digits).
        {1, 3, "X:1,235E+02 Y:-5,000E-01 Z:0,000E+00"},
        {1, -3, "X:1E+02 Y:-5E-01 Z:0E+00"},
        {2, 2, " X:123,46 Y:-0,50 Z:0,00"},
        {0, 2, " X:123,46 Y:-0,50 Z:0,00"},  // a format not known is decimal
        {9, 0, " X:123 Y:-0 Z:0"},
        {3, 1, " X:10'-3,5\" Y:-0'-0,5\" Z:0'-0,0\""},
        {4, 4, " X:10'-3 7/16\" Y:-0'-0 1/2\" Z:0'-0\""},
        {5, 4, " X:123 7/16 Y:-0 1/2 Z:0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatCoordinateText(c.format, c.precision, 123.456, -0.5, 0.0), c.text) << c.format << "/" << c.precision;
    // A damaged precision cannot make a text of thousands of digits.
    EXPECT_LT(FormatCoordinateText(1, 32767, 1.0, 2.0, 3.0).size(), 100u);
    // Both the scientific and the decimal path must limit a precision as large as 32767.
    EXPECT_LT(FormatCoordinateText(2, 32767, 1.0, 2.0, 3.0).size(), 100u);
    // -0.000123456 is -1.23456 times 10 to the -4, rounded to two places, with a signed two-digit
    // exponent.
    EXPECT_EQ(FormatScientificNumber(-0.000123456, 2), "-1,23E-04");
}

// Sizes up to 1024 stay in bytes. Above that the size is divided by 1024 with two decimals, and
// the next unit is used only past 1024 of the current one, so 1048576 stays "1024.00 KB". GB is
// the last unit, so 2^50 is "1048576.00 GB". Sizes use '.', not the fixture's ','.
TEST_F(Numbers, FileSizes) {
    struct Case {
        int64_t size;
        const char* text;
    } const cases[] = {
        {0, "0 Bytes"},
        {-5, "-5 Bytes"},
        {1024, "1024 Bytes"},
        {1025, "1.00 KB"},
        {1536, "1.50 KB"},
        {1048576, "1024.00 KB"},
        {1048577, "1.00 MB"},
        {int64_t(5) << 30, "5.00 GB"},
        {int64_t(1) << 50, "1048576.00 GB"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatFileSize(c.size), c.text) << c.size;
}

// A '\0' separator reads back as '.', and both parsing and formatting then use the point. The test
// sits outside the fixture, so it restores the separator by hand.
TEST(DecimalSeparator, NulMeansPoint) {
    const char saved = GetDecimalSeparator();
    SetDecimalSeparator('\0');
    EXPECT_EQ(GetDecimalSeparator(), '.');
    double value = 0;
    EXPECT_TRUE(ParseNumber("2.5", value));
    EXPECT_EQ(value, 2.5);
    EXPECT_EQ(FormatNumber(2.5, 1), "2.5");
    SetDecimalSeparator(saved);
}

} // namespace
} // namespace tracemill
