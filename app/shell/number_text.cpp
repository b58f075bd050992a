/*
 * Converts between doubles and the text the user types or reads, using a decimal separator held in
 * one process-wide variable that SetDecimalSeparator sets and every formatter and ParseNumber
 * read. Formatting builds C-locale text with fixedText or to_chars and only then swaps '.' for the
 * separator; parsing swaps the separator back before from_chars sees the text. The foot-and-inch
 * forms share roundFraction and fractionText, and they carry an inch part that rounds up to 12
 * into the feet.
 */
#include "app/shell/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "app/render/devices/device_number_format.h"

namespace tracemill {

namespace {

char decimalSeparator = '.';

// printf's "%-.<decimals>f" in the C locale.
std::string fixedText(double value, int decimals) {
    std::string text;
    render::AppendFixed(text, value, decimals);
    return text;
}

std::string withSeparator(std::string text) {
    std::replace(text.begin(), text.end(), '.', decimalSeparator);
    return text;
}

// The C locale's isspace set, tested directly.
bool isNumberBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isNumberDigit(char c) { return c >= '0' && c <= '9'; }

// For decimal text that from_chars found out of range: whether its magnitude lies below
// the doubles (rather than above them). The first non-zero digit of the mantissa and the
// exponent place the number; every out-of-range number is far from 1 either way.
bool magnitudeIsTiny(std::string_view number) {
    const size_t e = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, e);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = number.substr(e + 1);
        bool negative = false;
        if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
            negative = digits[0] == '-';
            digits.remove_prefix(1);
        }
        const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
        // An exponent too large for long long decides by its sign alone.
        if (result.ec == std::errc::result_out_of_range) return negative;
        if (negative) exponent = -exponent;
    }
    const size_t point = std::min(mantissa.find('.'), mantissa.size());
    const size_t first = mantissa.find_first_of("123456789");
    // No non-zero digit means a zero mantissa, which is taken as tiny.
    if (first == std::string_view::npos) return true;
    // Power of ten of the first non-zero digit: "123.4" gives 2 and "0.004" gives -3. "1e-400"
    // gives 0 - 400 < 0, so it is tiny; "1e400" is not.
    const long long place = first < point ? (long long)(point - first) - 1 : -(long long)(first - point);
    return place + exponent < 0;
}

struct Fraction {
    double whole = 0;
    int64_t numerator = 0;
    int64_t denominator = 1;
};

// a >= 0; the remainder of `a` in 2^precision parts, rounded half up and carried into the
// whole number when it rounds to a whole part.
Fraction roundFraction(double a, int precision) {
    Fraction f;
    f.whole = std::floor(a);
    if (precision < 1) return f;
    f.denominator = int64_t(1) << std::min(precision, 30);
    // Half up: 6.5 at precision 4 gives 16 parts and int(8 + 0.5) = 8, reduced below to 1/2. 2.999
    // at precision 2 gives int(3.996 + 0.5) = 4 of 4, which carries to whole 3.
    f.numerator = int64_t(double(f.denominator) * (a - f.whole) + 0.5);
    if (f.numerator >= f.denominator) {
        f.whole += 1;
        f.numerator = 0;
    }
    while (f.numerator != 0 && f.numerator % 2 == 0) {
        f.numerator /= 2;
        f.denominator /= 2;
    }
    return f;
}

std::string fractionText(const Fraction& f) {
    std::string text = fixedText(f.whole, 0);
    if (f.numerator != 0) text += ' ' + std::to_string(f.numerator) + '/' + std::to_string(f.denominator);
    return text;
}

} // namespace

char GetDecimalSeparator() { return decimalSeparator; }

void SetDecimalSeparator(char separator) { decimalSeparator = separator ? separator : '.'; }

bool ParseNumber(std::string_view text, double& value) {
    if (text.empty()) return false;
    std::string copy(text);
    // Done before any check, so with ',' as the separator "1,5" becomes "1.5", while a plain '.'
    // passes through unchanged.
    std::replace(copy.begin(), copy.end(), decimalSeparator, '.');
    std::string_view number(copy);
    while (!number.empty() && isNumberBlank(number.front())) number.remove_prefix(1);
    if (!number.empty() && number.front() == '+') {
        number.remove_prefix(1);
        // from_chars accepts no '+', so one is dropped here and must be followed by a digit or a
        // point: "+-1" and "++1" fail.
        if (number.empty() || !(isNumberDigit(number.front()) || number.front() == '.')) return false;
    }
    // Decimal numbers only: no infinity, NaN or hexadecimal form.
    if (number.find_first_not_of("0123456789.eE+-") != std::string_view::npos) return false;
    double parsed = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), parsed);
    // All-blank text arrives here empty; from_chars then leaves ptr at the end but reports an
    // error, which the checks below catch.
    if (result.ptr != number.data() + number.size()) return false;
    if (result.ec == std::errc::result_out_of_range) {
        // The sign is stripped for magnitudeIsTiny, and the zero gets it back.
        if (!magnitudeIsTiny(number.front() == '-' ? number.substr(1) : number)) return false;
        parsed = number.front() == '-' ? -0.0 : 0.0;
    } else if (result.ec != std::errc() || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

std::string FormatNumber(double value, int decimals) { return withSeparator(fixedText(value, decimals)); }

std::string FormatEngineeringLength(double inches, int decimals) {
    const bool negative = inches < 0;
    const double a = std::fabs(inches);
    double feet = std::floor(a / 12);
    std::string inchText = fixedText(a - feet * 12, decimals);
    double shown = 0;
    // The rounded inch text is read back, before the separator goes in, to see whether it reached
    // 12: 23.999 with 2 decimals gives 1 foot and "12.00", shown as 2'-0.00".
    std::from_chars(inchText.data(), inchText.data() + inchText.size(), shown);
    if (shown >= 12) {
        feet += 1;
        inchText = fixedText(0, decimals);
    }
    std::string text = withSeparator(fixedText(feet, 0) + "'-" + inchText + '"');
    return negative ? '-' + text : text;
}

std::string FormatFractionalLength(double value, int precision) {
    const std::string text = fractionText(roundFraction(std::fabs(value), precision));
    return value < 0 ? '-' + text : text;
}

std::string FormatArchitecturalLength(double inches, int precision) {
    const double a = std::fabs(inches);
    double feet = std::trunc(a / 12);
    Fraction f = roundFraction(a - feet * 12, precision);
    // 23.9 at precision 2 gives 1 foot; 11.9 rounds to 4/4 and carries to 12, so the result is
    // 2'-0".
    if (f.whole >= 12) {
        feet += 1;
        f = Fraction{};
    }
    return (inches < 0 ? "-" : "") + fixedText(feet, 0) + "'-" + fractionText(f) + '"';
}

std::string FormatScientificNumber(double value, int decimals) {
    char buffer[render::kDeviceNumberBufferSize];
    decimals = std::clamp(decimals, 0, render::kMaxDeviceDecimals);
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, decimals);
    std::string text(buffer, result.ptr);
    // to_chars writes a lower-case 'e' ("1.235e+02"), which is swapped for 'E' before the
    // separator goes in.
    std::replace(text.begin(), text.end(), 'e', 'E');
    return withSeparator(std::move(text));
}

std::string FormatCoordinateText(int unitFormat, int precision, double x, double y, double z) {
    precision = std::clamp(precision, 0, render::kMaxDeviceDecimals);
    if (unitFormat == 1) {
        return "X:" + FormatScientificNumber(x, precision) + " Y:" + FormatScientificNumber(y, precision) +
               " Z:" + FormatScientificNumber(z, precision);
    }
    std::string (*format)(double, int) = FormatNumber;
    if (unitFormat == 3) format = FormatEngineeringLength;
    if (unitFormat == 4) format = FormatArchitecturalLength;
    if (unitFormat == 5) format = FormatFractionalLength;
    return " X:" + format(x, precision) + " Y:" + format(y, precision) + " Z:" + format(z, precision);
}

std::string FormatFileSize(int64_t size) {
    // The limits are inclusive: 1024 gives "1024 Bytes", 1536 gives "1.50 KB" and 1048576 gives
    // "1024.00 KB". No withSeparator is applied here, so the separator setting has no effect.
    if (size <= 1024) return std::to_string(size) + " Bytes";
    double amount = double(size) / 1024;
    if (amount <= 1024) return fixedText(amount, 2) + " KB";
    amount /= 1024;
    if (amount <= 1024) return fixedText(amount, 2) + " MB";
    return fixedText(amount / 1024, 2) + " GB";
}

} // namespace tracemill
