// The round-trip text of a real as the DXF writer made it before it had its own shortest-decimal
// routine: std::to_chars's shortest form, in fixed notation from 1e-6 to below 1e16 (with ".0"
// after an integer), else in scientific notation with an upper-case E and a point in the
// mantissa. The writer's own routine must give the same text for every value: this is its
// oracle, kept here, away from the product code.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace tracemill::test {

inline std::string libraryRoundTripText(double value) {
    if (value == 0.0) return std::signbit(value) ? "-0.0" : "0.0";
    const double magnitude = std::fabs(value);
    const bool fixed = magnitude >= 1e-6 && magnitude < 1e16;
    char text[400];
    const auto result =
        std::to_chars(text, text + sizeof text, value, fixed ? std::chars_format::fixed : std::chars_format::scientific);
    const char* begin = text;
    const char* end = result.ptr;
    if (fixed) {
        std::string out(begin, end);
        if (std::find(begin, end, '.') == end) out += ".0";
        return out;
    }
    const char* e = std::find(begin, end, 'e');
    std::string out(begin, e);
    if (std::find(begin, e, '.') == e) out += ".0";
    out += 'E';
    out.append(e + 1, end);
    return out;
}

} // namespace tracemill::test
