/*
 * Reads a leading decimal number by scanning it by hand, to find where the number ends and where
 * its first nonzero digit sits. It then hands the span from the first digit to that end to
 * std::from_chars, which does not depend on the locale. The scan decides what from_chars sees and
 * whether a range error turns into infinity or zero.
 */
#include "toolkit/core/decimal_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace tracemill {
namespace {

// Tab, newline, vertical tab, form feed, carriage return and space: the set isspace knows in the
// "C" locale.
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

double dbAtof(std::string_view text) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && isSpace(text[i])) ++i;
    bool negative = false;
    // The sign is kept apart and applied at the end, since from_chars rejects a leading '+';
    // `mantissa` then marks where from_chars starts.
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const size_t mantissa = i;

    // The digits, and the power of ten of the first one that is not 0 (for range errors).
    bool anyDigit = false, nonZero = false;
    long long leadingPower = 0, integerDigits = 0;
    while (i < n && isDigit(text[i])) {
        if (text[i] != '0' && !nonZero) nonZero = true;
        if (nonZero) ++integerDigits;
        anyDigit = true;
        ++i;
    }
    // The power of ten of the first nonzero integer digit: "120.5" has 3 such digits, so power 2.
    // With no nonzero integer digit this is -1, replaced below when the fraction has one.
    leadingPower = integerDigits - 1;
    if (i < n && text[i] == '.') {
        ++i;
        long long fractionZeros = 0;
        while (i < n && isDigit(text[i])) {
            if (!nonZero) {
                if (text[i] != '0') {
                    nonZero = true;
                    // "0.003" has two zeros before the 3, so its power is -3.
                    leadingPower = -fractionZeros - 1;
                } else {
                    ++fractionZeros;
                }
            }
            anyDigit = true;
            ++i;
        }
    }
    if (!anyDigit) return 0.0;
    // An exponent counts only when digits follow its letter and sign.
    long long exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        bool negativeExponent = false;
        if (j < n && (text[j] == '+' || text[j] == '-')) negativeExponent = text[j++] == '-';
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j])) {
                // The cap keeps the running value from overflowing; it only feeds the
                // overflow-or-underflow choice below, and from_chars still reads every digit.
                if (exponent < 100000) exponent = exponent * 10 + (text[j] - '0');
                ++j;
            }
            if (negativeExponent) exponent = -exponent;
            i = j;
        }
    }

    double value = 0.0;
    const char* first = text.data() + mantissa;
    const std::from_chars_result read = std::from_chars(first, text.data() + i, value, std::chars_format::general);
    if (read.ec == std::errc::result_out_of_range) {
        // from_chars reports both overflow and underflow as out of range, and the power of the
        // leading digit plus the exponent tells them apart: "5e400" gives 0 + 400 > 0, so
        // infinity; "5e-400" gives 0.
        value = nonZero && leadingPower + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (read.ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

} // namespace tracemill
