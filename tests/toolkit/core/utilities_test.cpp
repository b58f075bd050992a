// The small shared functions: names, hexadecimal text, dates, angles and vectors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <limits>
#include <numbers>

#include "scoped_locale.h"
#include "tests/support/time_zone.h"
#include "toolkit/core/calendar.h"
#include "toolkit/core/decimal_text.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/hex_text.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/core/vector_utilities.h"

namespace tracemill {
namespace {

using test::TimeZone;


// Run under a locale whose decimal point is a comma, as a Qt host's process is: the numbers
// read as in the C locale.
TEST(DecimalText, TheLongestNumberAtTheStartInEveryLocale) {
    // The test compares each result exactly, so the German locale, whose decimal point is a comma,
    // must leave a point-separated number such as "1.5" intact and a comma-separated one such as
    // "1,5" cut at the comma.
    TM_USE_GERMAN_LOCALE(german);
    const double infinity = std::numeric_limits<double>::infinity();
    // Each case pairs a text with the value of its longest leading number. A text with no such
    // number reads as 0, as do "inf", "nan" and the hexadecimal "0x10". An overflowing exponent
    // gives exactly plus or minus infinity, and an underflowing one gives exactly 0.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1.5", 1.5},
        {" -2e3x", -2000.0},
        {".5", 0.5},
        {"", 0.0},
        {"abc", 0.0},
        {"1e400", infinity},
        {"-1e400", -infinity},
        {"1e-400", 0.0},
        {"0.000e999", 0.0},
        {"1,5", 1.0},           // the comma ends the number
        {"\t+7.", 7.0},
        {"12e", 12.0},          // an exponent without digits is not read
        {"3E+2;", 300.0},
        {"-", 0.0},
        {"-.", 0.0},
        {"inf", 0.0},
        {"nan", 0.0},
        {"0x10", 0.0},
        {"00012.50", 12.5},
    };
    for (const auto& c : cases) EXPECT_EQ(dbAtof(c.text), c.value) << '"' << c.text << '"';
}

TEST(NameCompare, FoldsOnlyAsciiLettersAndTheFirstDifferenceDecides) {
    // all is the sign of the whole comparison and firstN the sign when only the first n characters
    // count. An n of 0 or below makes any pair equal, as the x/y rows show, and an n past both
    // ends acts like the whole comparison. The bytes 0xC4 and 0xE4 are not folded, so they still
    // differ.
    struct Case {
        const char* a;
        const char* b;
        int all;
        long n;
        int firstN;
    } cases[] = {
        {"Layer", "LAYER", 0, 5, 0},
        {"A", "b", -1, 1, -1},
        {"AB", "A", 1, 1, 0},
        {"A", "AB", -1, 2, -1},
        {"abc", "abd", -1, 2, 0},
        {"\xC4", "\xE4", -1, 1, -1},
        {"x", "y", -1, 0, 0},
        {"x", "y", -1, -3, 0},
        {"", "", 0, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(dbCompareNoCase(c.a, c.b), c.all);
        EXPECT_EQ(dbCompareNoCaseN(c.a, c.b, c.n), c.firstN);
        // Equality must agree with the whole comparison giving zero, including for two empty
        // names.
        EXPECT_EQ(dbEqualsNoCase(c.a, c.b), c.all == 0);
    }
    EXPECT_EQ(dbCharCompareNoCase('q', 'Q'), 0);
    EXPECT_EQ(dbCharCompareNoCase('[', 'a'), -1) << "'[' is compared with 'a', not 'A'";
    // 'Z' folds to 'z' (0x7A), which is above '_' (0x5F), giving 1. Left as 'Z' (0x5A), it would
    // compare below '_'.
    EXPECT_EQ(dbCharCompareNoCase('Z', '_'), 1);
}

// A name's key of equal names without case: only 'a'..'z' become capitals.
TEST(NameCompare, UpperCaseNameRaisesOnlyAsciiLetters) {
    // The characters just past each end of 'a'..'z', '{' and '`', stay as they are, as does the
    // byte 0xE4. An empty name stays empty.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"*Paper_Space0", "*PAPER_SPACE0"}, {"az{`", "AZ{`"}, {"\xE4" "b", "\xE4" "B"}, {"", ""}};
    for (const auto& [name, upper] : cases) EXPECT_EQ(dbUpperCaseName(name), upper) << name;
}

TEST(HexText, DigitsBytesAndHandles) {
    EXPECT_TRUE(dbIsHexDigit('f'));
    EXPECT_TRUE(dbIsHexDigit('F'));
    EXPECT_FALSE(dbIsHexDigit('g'));
    EXPECT_EQ(dbHexDigitValue('b'), 11);
    EXPECT_EQ(dbHexDigitValue('x'), 0);
    EXPECT_EQ(dbHexToBytes("0A1b"), (std::vector<uint8_t>{0x0A, 0x1B}));
    EXPECT_EQ(dbHexToBytes("ABC"), (std::vector<uint8_t>{0x0A, 0xBC})) << "odd count: first digit alone";
    EXPECT_TRUE(dbHexToBytes("").empty());
    EXPECT_EQ(dbHexToHandle("12F"), Handle(0x12F));
    EXPECT_EQ(dbHexToHandle("FFFFFFFFFFFFFFFF"), Handle(0xFFFFFFFFFFFFFFFFull));
    // Of 17 digits, the leading 16 are read and the trailing '1' is dropped.
    EXPECT_EQ(dbHexToHandle("123456789ABCDEF01"), Handle(0x123456789ABCDEF0ull)) << "16 digits at most";
    EXPECT_EQ(dbHexToHandle(""), Handle(0));
    EXPECT_EQ(dbHexToHandle("1x2"), Handle(0x102)) << "a character that is no digit counts as 0";
    // The handle is the bytes of dbHexToBytes right-aligned, for odd and even digit counts.
    for (const char* text : {"7", "A0", "abc", "0001", "10000", "FEDCBA987654321", "0123456789abcdef"}) {
        uint64_t value = 0;
        // The bytes are folded big-endian. For "abc" the bytes 0x0A and 0xBC give 0x0ABC, the
        // value dbHexToHandle must return.
        for (uint8_t byte : dbHexToBytes(text)) value = value << 8 | byte;
        EXPECT_EQ(dbHexToHandle(text), Handle(value)) << text;
        // Writing the handle back out as text and reading it again must give the same handle for
        // every digit count in the list.
        EXPECT_EQ(dbHexToHandle(dbHandleToHex(Handle(value))), Handle(value)) << text;
    }
}

TEST(DrawingAccessors, PreR12MeansAVersionBeforeAC1009OrTheFlag) {
    Drawing drawing;
    // expected is 1 when the version index lies before kVersionAC1009, or when the flag is nonzero
    // whatever the version. The flag value 7 shows that any nonzero flag forces it, not just 1.
    struct Case {
        int16_t versionIndex;
        int flag;
        int expected;
    } cases[] = {{kVersionAC1002, 0, 1}, {kVersionAC1006, 0, 1}, {kVersionAC1009, 0, 0},
                 {kVersionAC1015, 0, 0}, {kVersionAC1015, 1, 1}, {kVersionAC1009, 7, 1}};
    for (const Case& c : cases) {
        drawing.versionIndex = c.versionIndex;
        EXPECT_EQ(dbIsPreR12OrForced(&drawing, c.flag), c.expected) << c.versionIndex << " " << c.flag;
    }
}

TEST(Calendar, JulianDaysRoundTrip) {
    // 2451545 for 1 January 2000 fixes the numbering, so a consistently shifted day scale would
    // still fail even though its round trips pass.
    EXPECT_EQ(dbJulianDay(1, 1, 2000), 2451545);
    // The dates include the leap day of 2000, the non-leap century year 1900, 15 October 1582 and
    // 31 December 9999. Each must come back unchanged from dbCalendarDate.
    struct Case {
        int day, month, year;
    } cases[] = {{1, 1, 2000}, {29, 2, 2000}, {1, 3, 2000}, {31, 12, 1999}, {1, 1, 1990},
                 {28, 2, 1900}, {1, 3, 1900}, {15, 10, 1582}, {31, 12, 9999}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.day) + "." + std::to_string(c.month) + "." + std::to_string(c.year));
        int day = 0, month = 0, year = 0;
        dbCalendarDate(dbJulianDay(c.day, c.month, c.year), day, month, year);
        EXPECT_EQ(day, c.day);
        EXPECT_EQ(month, c.month);
        EXPECT_EQ(year, c.year);
    }
    EXPECT_EQ(dbJulianDay(1, 3, 2000) - dbJulianDay(28, 2, 2000), 2) << "2000 is a leap year";
    EXPECT_EQ(dbJulianDay(1, 3, 1900) - dbJulianDay(28, 2, 1900), 1) << "1900 is not";
}

TEST(Calendar, TimeOfDayTruncatesTheSecondsAndKeepsTheRemainder) {
    EXPECT_EQ(dbTimeOfDay(3661500), (TimeOfDay{1, 1, 1, 500})) << "3,661.5 s: 1 h 1 min 1 s 500 ms";
    // 86399999 ms is the last millisecond of a day, 1 ms short of 86400000, so every field is at
    // its largest.
    EXPECT_EQ(dbTimeOfDay(86399999), (TimeOfDay{23, 59, 59, 999}));
    EXPECT_EQ(dbTimeOfDay(0), (TimeOfDay{0, 0, 0, 0}));
}

TEST(Calendar, DatePartsAndTheNullDate) {
    // A default HeaderDate is the null date. It reads as 1 January 1990 at midnight, and default
    // DateParts map back to it rather than to a real day.
    EXPECT_EQ(dbDateToParts(HeaderDate{}), (DateParts{1, 1, 1990, 0, 0, 0}));
    EXPECT_EQ(dbPartsToDate(DateParts{}), HeaderDate{});
    const DateParts parts{24, 12, 2026, 13, 45, 30};
    const HeaderDate date = dbPartsToDate(parts);
    EXPECT_EQ(date.day, uint32_t(dbJulianDay(24, 12, 2026)));
    // (13 * 3600 + 45 * 60 + 30) * 1000 = 49530000, the milliseconds since midnight. The day field
    // holds the Julian day number itself.
    EXPECT_EQ(date.milliseconds, uint32_t((13 * 3600 + 45 * 60 + 30) * 1000));
    EXPECT_EQ(dbDateToParts(date), parts);
}

// Adds milliseconds that DateParts cannot carry, since it stops at seconds. The cases add 250 so
// the conversion can be seen to keep them.
HeaderDate dateAt(const DateParts& parts, uint32_t milliseconds = 0) {
    HeaderDate date = dbPartsToDate(parts);
    date.milliseconds += milliseconds;
    return date;
}

TEST(Calendar, LocalDatesBecomeUtc) {
    struct Case {
        const char* zone;
        DateParts local;
        DateParts utc;
    };
    // The zones are POSIX rules, so the test needs no zone database.
    const char* central = "CET-1CEST,M3.5.0,M10.5.0/3";
    const char* eastern = "EST5EDT,M3.2.0,M11.1.0";
    // Cases cross back a day, back over a leap day (1 March 2020 to 29 February), back a year from
    // 1960 and forward a year into 2021.
    const Case cases[] = {
        {"UTC0", {15, 7, 2020, 12, 34, 56}, {15, 7, 2020, 12, 34, 56}},
        {"UTC0", {1, 1, 1960, 0, 0, 0}, {1, 1, 1960, 0, 0, 0}},
        {central, {15, 1, 2020, 12, 0, 0}, {15, 1, 2020, 11, 0, 0}},
        {central, {15, 7, 2020, 12, 0, 0}, {15, 7, 2020, 10, 0, 0}},
        {central, {15, 7, 2020, 1, 30, 0}, {14, 7, 2020, 23, 30, 0}},
        {central, {1, 3, 2020, 0, 30, 0}, {29, 2, 2020, 23, 30, 0}},
        {central, {1, 1, 1960, 0, 30, 0}, {31, 12, 1959, 23, 30, 0}},
        {eastern, {15, 7, 2020, 22, 0, 0}, {16, 7, 2020, 2, 0, 0}},
        {eastern, {31, 12, 2020, 20, 15, 0}, {1, 1, 2021, 1, 15, 0}},
    };
    for (const Case& c : cases) {
        const TimeZone zone(c.zone);
        HeaderDate date = dateAt(c.local, 250);
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(date.day) + " " + std::to_string(date.milliseconds));
        // A return of 1 marks a converted date, while the null date below returns 0.
        EXPECT_EQ(dbDateLocalToUtc(date), 1);
        EXPECT_EQ(date, dateAt(c.utc, 250)) << "the milliseconds stay";
    }
    // The zone has a nonzero offset, so a null date shifted by mistake would no longer equal
    // HeaderDate{}.
    const TimeZone zone(central);
    HeaderDate none;
    EXPECT_EQ(dbDateLocalToUtc(none), 0);
    EXPECT_EQ(none, HeaderDate{}) << "the null date stays null";
}

TEST(Vectors, AngleOfADirection) {
    // Angles follow atan2, with two differences: on the negative x axis the result is -pi where
    // atan2 gives pi, and the zero vector gives pi/2 where atan2 gives 0.
    struct Case {
        const char* name;
        double x, y, angle;
    } cases[] = {
        {"positive x", 1, 0, 0},
        {"negative x", -1, 0, -std::numbers::pi},
        {"negative x, slightly up", -1, 0.0001, std::numbers::pi - 0.0001},
        {"negative x, slightly down", -1, -0.0001, -std::numbers::pi + 0.0001},
        {"up", 0, 2, std::numbers::pi / 2},
        {"zero vector", 0, 0, std::numbers::pi / 2},
        {"down", 0, -2, -std::numbers::pi / 2},
        {"diagonal", 1, 1, std::numbers::pi / 4},
        {"third quadrant", -1, -1, -3 * std::numbers::pi / 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(dbVectorAngle2d(c.x, c.y), c.angle, 1e-9);
    }
}

TEST(Vectors, OffHorizontalBetween15And165Degrees) {
    // Builds a unit step from (1,1) at the given angle, so only the direction counts. The cases
    // bracket 15 and 165 degrees by 0.1, and -90 and -14.9 behave like their mirrors 90 and 14.9.
    auto at = [](double degrees) {
        const double r = degrees * std::numbers::pi / 180;
        return dbIsOffHorizontal(Point2{1, 1}, Point2{1 + std::cos(r), 1 + std::sin(r)});
    };
    EXPECT_EQ(at(0), 0);
    EXPECT_EQ(at(14.9), 0);
    EXPECT_EQ(at(15.1), 1);
    EXPECT_EQ(at(90), 1);
    EXPECT_EQ(at(164.9), 1);
    EXPECT_EQ(at(165.1), 0);
    EXPECT_EQ(at(180), 0);
    EXPECT_EQ(at(-90), 1);
    EXPECT_EQ(at(-14.9), 0);
}

TEST(Vectors, EllipseParametersAndNormals) {
    // At parameter pi/4 the point's y is scaled by the ratio 0.5 while x stays, giving atan2(0.5,
    // 1). The inverse brings the parameter 1.0 back.
    EXPECT_NEAR(dbEllipseParamToAngle(std::numbers::pi / 4, 0.5), std::atan2(0.5, 1.0), 1e-12);
    EXPECT_NEAR(dbEllipseAngleToParam(dbEllipseParamToAngle(1.0, 0.3), 0.3), 1.0, 1e-12);

    // Only the first three components are scaled to unit length, and the fourth becomes 1. Here
    // (3, 0, 4) has length 5, giving 0.6, 0, 0.8.
    HomogeneousVector v{3, 0, 4, 7};
    dbNormalize3(v);
    EXPECT_EQ(v, (HomogeneousVector{0.6, 0, 0.8, 1}));
    HomogeneousVector zero{0, 0, 0, 5};
    dbNormalize3(zero);
    EXPECT_EQ(zero, (HomogeneousVector{0, 0, 0, 1})) << "a zero vector is left alone";
    // The cross of (2,0,0) and (0,3,0) is (0,0,6), normalized to (0,0,1) with a fourth component
    // of 1.
    EXPECT_EQ(dbCrossNormalized({2, 0, 0, 1}, {0, 3, 0, 1}), (HomogeneousVector{0, 0, 1, 1}));

    uint64_t mask = 0x0F;
    // The high nibble is ORed in and the existing 0x0F bits are kept.
    dbOrMask64(mask, 0xF000000000000000ull);
    EXPECT_EQ(mask, 0xF00000000000000Full);
}

TEST(Vectors, ArcCentreFromAChord) {
    // A positive angle runs counter-clockwise from p1 to p2 and puts the centre left of the chord;
    // a negative angle puts it right. The radius is half the chord over sin(angle/2). For the
    // vertical chord of length 2 at pi/2 that is 1/sin(pi/4) = sqrt 2, with the centre 1 left of
    // the midpoint (5,1). A zero angle gives the midpoint and half the chord instead.
    struct Case {
        const char* name;
        Point2 p1, p2;
        double angle;
        Point2 centre;
        double radius;
    } cases[] = {
        {"half circle counter-clockwise", {1, 0}, {-1, 0}, std::numbers::pi, {0, 0}, 1},
        {"quarter counter-clockwise: centre left of the chord", {1, 0}, {0, 1}, std::numbers::pi / 2, {0, 0}, 1},
        {"quarter clockwise: centre right of the chord", {0, 1}, {1, 0}, -std::numbers::pi / 2, {0, 0}, 1},
        {"three quarters counter-clockwise", {1, 0}, {0, -1}, 3 * std::numbers::pi / 2, {0, 0}, 1},
        {"vertical chord", {5, 0}, {5, 2}, std::numbers::pi / 2, {4, 1}, std::sqrt(2.0)},
        {"horizontal chord", {0, 3}, {2, 3}, std::numbers::pi / 2, {1, 4}, std::sqrt(2.0)},
        {"zero angle: the chord's midpoint", {0, 0}, {4, 0}, 0, {2, 0}, 2},
        {"zero chord", {1, 1}, {1, 1}, 1, {1, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ArcFromChord arc = dbArcCenterFromChord(c.p1, c.p2, c.angle);
        EXPECT_NEAR(arc.centre.x, c.centre.x, 1e-12);
        EXPECT_NEAR(arc.centre.y, c.centre.y, 1e-12);
        EXPECT_NEAR(arc.radius, c.radius, 1e-12);
    }
}

} // namespace
} // namespace tracemill
