// The DXF group writers: every value form in ASCII and binary, the number formats, escaped
// texts, dates and converted symbol names; the same bytes under a comma-decimal locale.
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "toolkit/core/drawing.h"
#include "toolkit/read/dxf_group_reader.h"
#include "toolkit/write/dxf/dxf_group_writer.h"
#include "toolkit/write/byte_output.h"
#include "library_round_trip.h"
#include "toolkit_fixture.h"
#include "write_test_files.h"

namespace tracemill {
namespace {

using test::ToolkitTest;

// A case is the name for messages, the version index, the ASCII or binary format, one or more
// writer calls that together return 1, and the exact bytes expected in the output's pending
// buffer.
struct GroupCase {
    const char* name;
    int16_t version;
    uint8_t format;
    std::function<int(OutputContext&)> write;
    std::string expected;
};

// Each value is truncated to a char, so byte values up to 0xFF can be listed as ints.
std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(char(v));
    return s;
}

// The double's bit pattern is emitted lowest byte first, the order the binary cases expect for
// reals.
std::string le64(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    std::string s;
    for (int i = 0; i < 8; ++i) s.push_back(char(bits >> (8 * i)));
    return s;
}

constexpr uint8_t kAscii = kSaveFormatAsciiDxf;
constexpr int kDoubleBytePage = 38;  // "ansi_932": 0x81 leads a double-byte character
constexpr uint8_t kBinary = kSaveFormatBinaryDxf;

// The list is rebuilt on each call. Since run() also gives each case a new OutputContext, settings
// a lambda changes reach no other case.
std::vector<GroupCase> groupCases() {
    // Binary codes take one byte at index 4, with 0xFF followed by a 16-bit little-endian code for
    // 255 and up, and two bytes from index 5. ASCII codes are right-aligned in three columns
    // unless longer. Int16 width follows the precision, int32 takes nine columns, and group 290 is
    // a single byte in binary. ASCII texts end in CR LF, and binary texts end in a zero byte.
    return {
        {"code 0 ascii", 7, kAscii, [](OutputContext& o) { return wrDxfGroupCode(o, 0); }, "  0\r\n"},
        {"code 1001 ascii", 7, kAscii, [](OutputContext& o) { return wrDxfGroupCode(o, 1001); }, "1001\r\n"},
        {"code 10 binary R12", 4, kBinary, [](OutputContext& o) { return wrDxfGroupCode(o, 10); }, bytes({0x0A})},
        {"code 1001 binary R12", 4, kBinary, [](OutputContext& o) { return wrDxfGroupCode(o, 1001); },
         bytes({0xFF, 0xE9, 0x03})},
        {"code 255 binary R12", 4, kBinary, [](OutputContext& o) { return wrDxfGroupCode(o, 255); },
         bytes({0xFF, 0xFF, 0x00})},
        {"code 10 binary R13", 5, kBinary, [](OutputContext& o) { return wrDxfGroupCode(o, 10); }, bytes({0x0A, 0})},
        {"int16 width of the precision", 7, kAscii, [](OutputContext& o) { return wrDxfInt16(o, 70, 3); },
         " 70\r\n     3\r\n"},
        {"int16 negative", 7, kAscii, [](OutputContext& o) { return wrDxfInt16(o, 62, -7); }, " 62\r\n    -7\r\n"},
        {"int8 sign-extended", 7, kAscii, [](OutputContext& o) { return wrDxfInt8(o, 70, int8_t(-128)); },
         " 70\r\n  -128\r\n"},
        {"int32 nine columns", 7, kAscii, [](OutputContext& o) { return wrDxfInt32(o, 90, 42); },
         " 90\r\n       42\r\n"},
        {"int16 binary", 7, kBinary, [](OutputContext& o) { return wrDxfInt16(o, 70, 0x1234); },
         bytes({70, 0, 0x34, 0x12})},
        {"290 binary is one byte", 7, kBinary, [](OutputContext& o) { return wrDxfInt16(o, 290, 1); },
         bytes({0x22, 0x01, 1})},
        {"int32 binary", 7, kBinary, [](OutputContext& o) { return wrDxfInt32(o, 90, -2); },
         bytes({90, 0, 0xFE, 0xFF, 0xFF, 0xFF})},
        {"1.0", 7, kAscii, [](OutputContext& o) { return wrDxfDouble(o, 40, 1.0); }, " 40\r\n1.0\r\n"},
        {"0.1", 7, kAscii, [](OutputContext& o) { return wrDxfDouble(o, 40, 0.1); }, " 40\r\n0.1\r\n"},
        {"2.5", 7, kAscii, [](OutputContext& o) { return wrDxfDouble(o, 40, 2.5); }, " 40\r\n2.5\r\n"},
        {"123.456789 unchanged", 7, kAscii, [](OutputContext& o) { return wrDxfDouble(o, 40, 123.456789); },
         " 40\r\n123.456789\r\n"},
        {"4e-07 is zero", 7, kAscii, [](OutputContext& o) { return wrDxfDouble(o, 40, 4e-07); }, " 40\r\n0.0\r\n"},
        {"-4e-07 is zero", 7, kAscii,
         [](OutputContext& o) {
             // At six decimals, 4e-07 is below the zero threshold of 5e-07. Whether the 0.0 keeps
             // its sign depends only on keepNegativeZero.
             o.numbers.keepNegativeZero = 0;
             return wrDxfDouble(o, 40, -4e-07);
         },
         " 40\r\n0.0\r\n"},
        {"-4e-07 keeps its sign", 7, kAscii,
         [](OutputContext& o) {
             o.numbers.keepNegativeZero = 1;
             return wrDxfDouble(o, 40, -4e-07);
         },
         " 40\r\n-0.0\r\n"},
        {"-0.0 is 0.0", 7, kAscii,
         [](OutputContext& o) {
             o.numbers.keepNegativeZero = 0;
             return wrDxfDouble(o, 40, -0.0);
         },
         " 40\r\n0.0\r\n"},
        {"-0.0 keeps its sign when negative zeros are kept", 7, kAscii,
         [](OutputContext& o) {
             o.numbers.keepNegativeZero = 1;
             return wrDxfDouble(o, 40, -0.0);
         },
         " 40\r\n-0.0\r\n"},
        {"1e16 exponent", 7, kAscii, [](OutputContext& o) { return wrDxfDouble(o, 40, 1e16); },
         " 40\r\n1.000000E+16\r\n"},
        {"-2.5e20 exponent", 7, kAscii, [](OutputContext& o) { return wrDxfDouble(o, 40, -2.5e20); },
         " 40\r\n-2.500000E+20\r\n"},
        {"NaN is 0.0", 7, kAscii, [](OutputContext& o) { return wrDxfDouble(o, 40, std::nan("")); },
         " 40\r\n0.0\r\n"},
        {"infinity is 0.0", 7, kAscii, [](OutputContext& o) { return wrDxfDouble(o, 40, INFINITY); },
         " 40\r\n0.0\r\n"},
        {"infinity binary is 0.0", 7, kBinary, [](OutputContext& o) { return wrDxfDouble(o, 40, -INFINITY); },
         bytes({40, 0}) + le64(0.0)},
        {"binary double as stored", 7, kBinary, [](OutputContext& o) { return wrDxfDouble(o, 10, 1.5); },
         bytes({10, 0}) + le64(1.5)},
        {"full 0.5", 7, kAscii, [](OutputContext& o) { return wrDxfDoubleFull(o, 210, 0.5); }, "210\r\n0.5\r\n"},
        {"full 3.0", 7, kAscii, [](OutputContext& o) { return wrDxfDoubleFull(o, 210, 3.0); }, "210\r\n3.0\r\n"},
        {"full keeps 16 decimals", 7, kAscii, [](OutputContext& o) { return wrDxfDoubleFull(o, 210, 0.1234567890123); },
         "210\r\n0.1234567890123\r\n"},
        {"angle pi/2", 7, kAscii, [](OutputContext& o) { return wrDxfAngle(o, 50, std::numbers::pi / 2); },
         " 50\r\n90.0\r\n"},
        {"text ascii", 7, kAscii, [](OutputContext& o) { return wrDxfString(o, 1, "abc"); }, "  1\r\nabc\r\n"},
        {"text binary", 7, kBinary, [](OutputContext& o) { return wrDxfString(o, 1, "abc"); },
         bytes({1, 0, 'a', 'b', 'c', 0})},
        {"line breaks of a name", 7, kAscii, [](OutputContext& o) { return wrDxfString(o, 2, "A\nB\r\nC^D"); },
         "  2\r\nA^JB^M^JC^D\r\n"},
        {"line break of a binary name", 7, kBinary, [](OutputContext& o) { return wrDxfString(o, 2, "A\nB"); },
         bytes({2, 0, 'A', '^', 'J', 'B', 0})},
        {"line breaks past the first words of a long text", 7, kAscii,
         [](OutputContext& o) { return wrDxfString(o, 1, "tab\tand form\x0C feed, then a break\nand a last\r"); },
         "  1\r\ntab\tand form\x0C feed, then a break^Jand a last^M\r\n"},
        {"a text longer than one piece", 7, kBinary,
         [](OutputContext& o) { return wrDxfString(o, 1, std::string(60, 'x') + "\n"); },
         bytes({1, 0}) + std::string(60, 'x') + "^J" + std::string(1, '\0')},
        {"caret escaped", 7, kAscii, [](OutputContext& o) { return wrDxfEscapedString(o, 1, "A^B", 26); },
         "  1\r\nA^ B\r\n"},
        {"line feed escaped", 7, kAscii, [](OutputContext& o) { return wrDxfEscapedString(o, 1, "x\ny", 26); },
         "  1\r\nx^Jy\r\n"},
        {"tab escaped", 7, kAscii, [](OutputContext& o) { return wrDxfEscapedString(o, 1, "a\tb", 26); },
         "  1\r\na^Ib\r\n"},
        {"trailing caret", 7, kAscii, [](OutputContext& o) { return wrDxfEscapedString(o, 1, "a^", 26); },
         "  1\r\na^  \r\n"},
        {"caret as trail byte of a double-byte character", 7, kAscii,
         [](OutputContext& o) { return wrDxfEscapedString(o, 1, "a\x81^^", kDoubleBytePage); }, "  1\r\na\x81^^  \r\n"},
        {"unicode and multibyte escapes kept whole", 7, kAscii,
         [](OutputContext& o) { return wrDxfEscapedString(o, 1, "108\\U+00B0 \\M+1A1A2^", 26); },
         "  1\r\n108\\U+00B0 \\M+1A1A2^  \r\n"},
        {"character", 7, kAscii, [](OutputContext& o) { return wrDxfChar(o, 1002, '{'); }, "1002\r\n{\r\n"},
        {"character binary", 7, kBinary, [](OutputContext& o) { return wrDxfChar(o, 1002, '}'); },
         bytes({0xEA, 0x03, '}', 0})},
        {"handle", 7, kAscii, [](OutputContext& o) { return wrDxfHandle(o, 5, Handle(0x2A)); }, "  5\r\n2A\r\n"},
        {"chunk ascii", 7, kAscii,
         [](OutputContext& o) {
             // Each byte goes out as two uppercase hex digits, and ASCII output has no length
             // prefix.
             const uint8_t data[] = {0x00, 0xAB, 0x10};
             return wrDxfBinaryChunk(o, 310, data);
         },
         "310\r\n00AB10\r\n"},
        {"chunk binary", 7, kBinary,
         [](OutputContext& o) {
             // In binary, code 310 is 0x36 0x01, followed by one length byte (2 here) and the raw
             // bytes.
             const uint8_t data[] = {0x00, 0xAB};
             return wrDxfBinaryChunk(o, 310, data);
         },
         bytes({0x36, 0x01, 2, 0x00, 0xAB})},
        {"date calendar", 7, kAscii,
         [](OutputContext& o) { return wrDxfHeaderDate(o, "TDCREATE", HeaderDate{2451545, 43200000}, 9); },
         "  9\r\n$TDCREATE\r\n 40\r\n2451545.500000006\r\n"},  // the middle of the millisecond
        {"date duration", 7, kAscii,
         [](OutputContext& o) { return wrDxfHeaderDate(o, "TDINDWG", HeaderDate{0, 43200000}, 10); },
         "  9\r\n$TDINDWG\r\n 40\r\n0.5000000058\r\n"},
        {"round trip: the digits it takes", 7, kAscii,
         [](OutputContext& o) {
             // Switch 1 selects the shortest text that reads back as the same double. 0.1 + 0.2
             // needs 17 digits, 3.0 keeps its ".0", and the int16 stays six columns wide.
             DxfNumberFormats(o, 1, kDxfRoundTripDecimals, 0);
             return wrDxfDouble(o, 41, 0.0020453) && wrDxfDouble(o, 40, 0.1 + 0.2) && wrDxfDouble(o, 40, 3.0) &&
                    wrDxfInt16(o, 70, 3);
         },
         " 41\r\n0.0020453\r\n 40\r\n0.30000000000000004\r\n 40\r\n3.0\r\n 70\r\n     3\r\n"},
        {"round trip: tiny and huge in exponent form", 7, kAscii,
         [](OutputContext& o) {
             // Below 1e-6 and at 1e16 and above, the shortest mantissa goes out with at least two
             // exponent digits, as "4.0E-07" and "1.5E-300" show.
             DxfNumberFormats(o, 1, kDxfRoundTripDecimals, 0);
             return wrDxfDouble(o, 40, 4e-07) && wrDxfDouble(o, 40, -2.5e20) && wrDxfDouble(o, 40, 1e16) &&
                    wrDxfDouble(o, 40, 1.5e-300);
         },
         " 40\r\n4.0E-07\r\n 40\r\n-2.5E+20\r\n 40\r\n1.0E+16\r\n 40\r\n1.5E-300\r\n"},
        {"round trip: zeros", 7, kAscii,
         [](OutputContext& o) {
             // In round-trip form, -0.0 keeps its sign in both the normal and the full writer,
             // with no keepNegativeZero set.
             DxfNumberFormats(o, 1, kDxfRoundTripDecimals, 0);
             return wrDxfDouble(o, 40, 0.0) && wrDxfDouble(o, 40, -0.0) && wrDxfDoubleFull(o, 210, -0.0);
         },
         " 40\r\n0.0\r\n 40\r\n-0.0\r\n210\r\n-0.0\r\n"},
        {"full keeps what 16 decimals lose", 7, kAscii, [](OutputContext& o) { return wrDxfDoubleFull(o, 210, 1e-20); },
         "210\r\n1.0E-20\r\n"},
        {"header point", 3, kAscii,
         [](OutputContext& o) { return wrDxfHeaderPoint2d(o, "LIMMIN", 10, Point2{1.0, -2.0}); },
         "  9\r\n$LIMMIN\r\n 10\r\n1.0\r\n 20\r\n-2.0\r\n"},
    };
}

class DxfGroupOutputTest : public ToolkitTest {
protected:
    // Every case starts from six decimals and switch 0. No file is opened, so the bytes are read
    // back from output.pending.
    std::string run(const GroupCase& c) {
        OutputContext output;
        output.format = c.format;
        output.versionIndex = c.version;
        DxfNumberFormats(output, 0, 6, 0);
        EXPECT_EQ(c.write(output), 1) << c.name;
        return output.pending;
    }
};

TEST_F(DxfGroupOutputTest, EveryFormWritesItsBytes) {
    for (const GroupCase& c : groupCases()) EXPECT_EQ(run(c), c.expected) << c.name;
}

TEST_F(DxfGroupOutputTest, SameBytesUnderACommaDecimalLocale) {
    // The current name is copied because the pointer setlocale returns can be overwritten by the
    // next call.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    const char* locales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};
    bool set = false;
    // Because || short-circuits, no more names are tried once one locale is set.
    for (const char* name : locales) set = set || std::setlocale(LC_ALL, name) != nullptr;
    if (!set) GTEST_SKIP() << "no comma-decimal locale installed";
    // The check proves the chosen locale really uses a comma, so the expected bytes can only match
    // if the writer ignores the locale.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    for (const GroupCase& c : groupCases()) EXPECT_EQ(run(c), c.expected) << c.name;
    // The locale is restored so later tests run in the locale they started with.
    std::setlocale(LC_ALL, saved.c_str());
}

// The reals of ASCII files against the C library's "%.6f" (and "%.3f") of the same values, over
// magnitudes from 1e-7 to 1e12 and halves that sit on the rounding edge.
TEST_F(DxfGroupOutputTest, RealsMatchTheCLibrarysFixedForm) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-7, 12);
    for (int precision : {6, 3}) {
        DxfNumberFormat numbers;
        numbers.precision = int16_t(precision);
        // The threshold is half of the last decimal, for example 0.0000005 at six decimals.
        numbers.zeroThreshold = 0.5 * std::pow(0.1, precision);
        auto reference = [&](double v) {
            char text[400];
            std::snprintf(text, sizeof text, "%.*f", precision, v);
            std::string r = text;
            // Trailing zeros are stripped from the reference, but at most precision - 1 of them,
            // so "1.000000" becomes "1.0" and always keeps one decimal.
            for (int removed = 0; removed < precision - 1 && r.back() == '0'; ++removed) r.pop_back();
            return r;
        };
        for (int i = 0; i < 200000; ++i) {
            double v = mantissa(rng) * std::pow(10.0, exponent(rng));
            // Each fifth value is rounded to six decimals and then moved by 5e-7, so it lies near
            // a half of the sixth decimal.
            if (i % 5 == 0) v = std::round(v * 1e6) / 1e6 + 5e-7;  // near a half of the last decimal
            // Values at or under the threshold are skipped, because the writer prints them as 0.0
            // while "%f" may print a signed zero such as "-0.000000".
            if (std::fabs(v) <= numbers.zeroThreshold) continue;
            ASSERT_EQ(wrFormatDxfDouble(numbers, v), reference(v)) << v;
        }
    }
}

// The program's settings write every real so that it reads back as the same double: random bit
// patterns over the whole range (tiny and huge, subnormals, both zeros), read back by the C
// library, in the C locale's form that a DXF reader expects. The full-precision writer does the
// same whatever the decimals setting.
TEST_F(DxfGroupOutputTest, RealsReadBackBitForBitAtTheProgramsSettings) {
    OutputContext output;
    output.format = kAscii;
    output.versionIndex = 7;
    DxfNumberFormats(output, kSaveRealSwitch, kSaveDecimalPlaces, kSaveEntitySwitch);
    // The program's settings must turn on the round-trip form, or the bit-for-bit check below
    // would not apply.
    ASSERT_TRUE(output.numbers.roundTrip);
    std::mt19937_64 rng(56);
    std::uniform_int_distribution<int> exponent(-330, 330);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    auto bits = [](double v) {
        uint64_t b;
        std::memcpy(&b, &v, 8);
        return b;
    };
    // The text must end in a digit and use only C-locale characters, with no comma. It must
    // contain a point, be consumed whole by strtod, and give the same bits, so both zeros are told
    // apart.
    auto check = [&](double v, const std::string& text) {
        ASSERT_TRUE(std::isdigit(uint8_t(text.back()))) << text;
        ASSERT_EQ(text.find_first_not_of("-0123456789.E+"), std::string::npos) << text;
        ASSERT_NE(text.find('.'), std::string::npos) << text;
        char* end = nullptr;
        const double back = std::strtod(text.c_str(), &end);
        ASSERT_EQ(*end, '\0') << text;
        ASSERT_EQ(bits(back), bits(v)) << text;
    };
    // The hand-picked edges are the smallest subnormal, the smallest normal with a minus sign, the
    // largest double, both zeros, 1e16 and the double just below it, and the values on either side
    // of 1e-6.
    std::vector<double> values = {0.0020453, 1e-7, 4.9e-324, -2.2250738585072014e-308, 1.7976931348623157e308,
                                  -0.0, 0.0, 1e16, 9999999999999998.0, 123456.78901234567, 1e-6, 9.999999999999999e-7};
    for (int i = 0; i < 100000; ++i) {
        uint64_t random = rng();
        double v;
        std::memcpy(&v, &random, 8);
        // A NaN or infinity from the random bits is replaced by a scaled value. That value can
        // itself overflow to infinity (up to 10 × 10^330), so it is checked again before use.
        if (!std::isfinite(v)) v = mantissa(rng) * std::pow(10.0, exponent(rng));
        if (std::isfinite(v)) values.push_back(v);
        // The second value of each round has exponents from 10^-33 to 10^33, the range where most
        // coordinates lie.
        values.push_back(mantissa(rng) * std::pow(10.0, exponent(rng) / 10));
    }
    for (double v : values) {
        check(v, wrFormatDxfDouble(output.numbers, v));
        check(v, wrFormatDxfDoubleFull(v));
    }
}

// The writer's own shortest decimals against the library's (std::to_chars, the writer's way
// before it had its own: tests/support/library_round_trip.h): the same text for every magnitude of the fixed notation and
// its edges: random bit patterns, coordinates of 16 and 17 digits, integers, values of a few
// decimals, powers of two (whose lower neighbour lies nearer) and the doubles next to them and
// to powers of ten.
TEST_F(DxfGroupOutputTest, RoundTripRealsAreTheLibrarysShortestText) {
    std::vector<double> values;
    std::mt19937_64 rng(91);
    for (int i = 0; i < 200000; ++i) {
        // Exponent fields from 1001 to 1078 cover 2^-22 to 2^55.
        const uint64_t exponent = 1023 - 22 + rng() % 78; // 2^-22 to 2^55: past both ends
        // The 52 mantissa bits are random, as is the sign bit.
        const uint64_t bits = (rng() & ((uint64_t(1) << 52) - 1)) | (exponent << 52) | (rng() & 1) << 63;
        double v;
        std::memcpy(&v, &bits, 8);
        values.push_back(v);
    }
    std::uniform_real_distribution<double> coordinate(-5000.0, 5000.0);
    for (int i = 0; i < 100000; ++i) values.push_back(coordinate(rng));
    for (int i = 1; i < 20000; ++i) {
        // These add integers, few-decimal values, repeating fractions (i / 7), large values ending
        // in .5, and small and large multiples.
        values.insert(values.end(), {double(i), i * 0.001, i * 0.1, i / 7.0, -i * 1e9 - 0.5, i * 1e-6, i * 1e11});
    }
    for (int e = -22; e <= 55; ++e) {
        const double power = std::ldexp(1.0, e);
        // Next to a power of two, the lower neighbour is nearer than the upper, which tests the
        // shortest-digits choice at the binade edge.
        values.insert(values.end(), {power, std::nextafter(power, 0.0), std::nextafter(power, 1e300), 3 * power});
    }
    // Repeated multiplication lands on or next to each power of ten up to 1e16, and forty doubles
    // are taken on each side of it.
    for (double power = 1e-7; power < 1e17; power *= 10) {
        double below = power, above = power;
        for (int step = 0; step < 40; ++step) {
            values.insert(values.end(), {below, above});
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, 1e300);
        }
    }
    for (double v : values) {
        const std::string own = wrFormatDxfDoubleFull(v);
        const std::string library = test::libraryRoundTripText(v);
        // FAIL stops at the first mismatch and shows both texts.
        if (own != library) FAIL() << library << " written as " << own;
    }
}

TEST_F(DxfGroupOutputTest, DecimalsSettingShapesNumbers) {
    OutputContext output;
    output.format = kAscii;
    output.versionIndex = 7;
    // Three decimals give a zero threshold of 0.0005, which makes 0.0004 print as 0.0. Int16
    // values take three columns, and 1.23456 rounds to 1.235.
    DxfNumberFormats(output, 0, 3, 0);
    EXPECT_EQ(output.numbers.zeroThreshold, 0.5 * std::pow(0.1, 3));
    wrDxfDouble(output, 40, 1.23456);
    wrDxfInt16(output, 70, 5);
    wrDxfDouble(output, 40, 0.0004);
    EXPECT_EQ(output.pending, " 40\r\n1.235\r\n 70\r\n  5\r\n 40\r\n0.0\r\n");
}

TEST_F(DxfGroupOutputTest, TextsOverTheirLimitAreCutAtACharacterAndWarned) {
    // A captureless lambda can use a static local, so the callback can count kWarningDxfTextCut
    // warnings without capturing anything.
    static int warnings;
    warnings = 0;
    gSystemContext->warningCallback = [](int number) {
        if (number == kWarningDxfTextCut) ++warnings;
    };
    test::TemporaryFolder folder;
    OutputContext output;
    output.file.reset(dbOutFileOpen((folder / "cut.dxf").c_str(), "w+b"));
    ASSERT_TRUE(output.file);
    output.format = kBinary;
    output.versionIndex = 7;
    output.header.dwgcodepage = kDoubleBytePage;
    // The lead byte sits at index limit - 1 and the trail byte at index limit, so the character
    // straddles the limit.
    std::string text(kDxfBinaryTextLimit - 1, 'a');
    text += "\x81\x40";  // a double-byte character across the limit
    text += "tail";
    ASSERT_EQ(wrDxfString(output, 1, text), 1);
    EXPECT_EQ(warnings, 1);
    ASSERT_EQ(wrCloseOutput(output), 1);
    const std::vector<uint8_t> written = test::readFileBytes(folder / "cut.dxf");
    // The file holds two code bytes, limit - 1 'a' bytes and the zero terminator. The straddling
    // character and "tail" are dropped whole, with one warning.
    EXPECT_EQ(written.size(), 2 + (kDxfBinaryTextLimit - 1) + 1) << "the character across the limit goes whole";
    EXPECT_EQ(written.back(), 0);

    OutputContext ascii;
    ascii.file.reset(dbOutFileOpen((folder / "long.dxf").c_str(), "w+b"));
    ascii.format = kAscii;
    ascii.versionIndex = 7;
    ascii.header.dwgcodepage = kDoubleBytePage;
    std::string longText(kMaxDxfLineLength - 1, 'x');
    longText += "\x81\x40";  // a double-byte character across the reader's line limit
    longText += "tail";
    warnings = 0;
    ASSERT_EQ(wrDxfString(ascii, 1, longText), 1);
    EXPECT_EQ(warnings, 1);
    ASSERT_EQ(wrCloseOutput(ascii), 1);
    // Five bytes for "  1\r\n", limit - 1 'x' bytes and the closing CR LF. The double-byte
    // character and "tail" are not written.
    EXPECT_EQ(test::readFileBytes(folder / "long.dxf").size(), 5 + (kMaxDxfLineLength - 1) + 2)
        << "an ASCII text is cut to the line a reader takes, the character across it whole";
}

// A case gives the name to convert, the number that stands in when the name must be shortened, the
// length budget and the expected result.
struct NameCase {
    const char* name;
    std::string input;
    int32_t number;
    int limit;
    std::string expected;
};

TEST_F(DxfGroupOutputTest, SymbolNamesAreConvertedBefore2000) {
    Drawing* drawing = dbCreateDrawing(nullptr, nullptr, 0, 4);
    ASSERT_NE(drawing, nullptr);
    // Letters are upper-cased, and spaces, brackets and byte 0xBD become '_'. A 30-character name
    // at budget 26 keeps 24 characters plus "12". When the number alone exceeds the budget, only
    // the number is given. Each side of '|' is converted separately, and the bar is kept.
    const NameCase cases[] = {
        {"short name upper-cased", "Walls", 3, 26, "WALLS"},
        {"spaces and brackets", "My Layer(1)", 0, 26, "MY_LAYER_1_"},
        {"brackets", "a[b]", 0, 26, "A_B_"},
        {"byte 0xBD", "a\xBD" "b", 0, 26, "A_B"},
        {"30 characters at number 12", std::string("abcdefghijklmnopqrstuvwxyz1234"), 12, 26,
         "ABCDEFGHIJKLMNOPQRSTUVWX12"},
        {"budget 4 and a five-digit number", "abcdefgh", 12345, 4, "12345"},
        {"dependent name", "Walls|Wall Paint", 7, 26, "WALLS|WALL_PAINT"},
        {"empty prefix", "|x", 0, 26, "|X"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(wrConvertSymbolName(*drawing, nullptr, c.input, c.number, c.limit), c.expected) << c.name;
    }
    drawing->header->dwgcodepage = kDoubleBytePage;
    // A double-byte character whose trail byte is a space or a bracket stays as it is.
    EXPECT_EQ(wrConvertSymbolName(*drawing, nullptr, "a\x81 b", 0, 26), "A\x81 B");
    EXPECT_EQ(wrConvertSymbolName(*drawing, nullptr, "\x81[ ", 0, 26), "\x81[_");
    dbFreeDrawing(drawing);
}

TEST_F(DxfGroupOutputTest, SymbolNameWriterConvertsOnlyBefore2000) {
    Drawing* drawing = dbCreateDrawing(nullptr, nullptr, 0, 7);
    ASSERT_NE(drawing, nullptr);
    for (int16_t version : {4, 6, 7}) {
        OutputContext output;
        output.format = kAscii;
        output.versionIndex = version;
        // The same call converts "My Layer" at indexes 4 and 6 and writes it unchanged at index 7.
        ASSERT_EQ(wrDxfSymbolName(*drawing, output, 2, "My Layer", 1, 26), 1);
        EXPECT_EQ(output.pending, version == 7 ? "  2\r\nMy Layer\r\n" : "  2\r\nMY_LAYER\r\n") << version;
    }
    dbFreeDrawing(drawing);
}

} // namespace
} // namespace tracemill
