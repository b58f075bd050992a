// Decimal numbers from text, alike in every process locale.
#pragma once

#include <string_view>

namespace tracemill {

// The value of the longest decimal number at the start of `text`, as the C library's atof
// reads it in the "C" locale: white space first, then an optional sign, digits with an
// optional '.' and fraction, and an optional exponent; 0 when the text starts with no
// number. The decimal point is '.' whatever locale the process runs in (a host toolkit such
// as Qt sets the user's), so "1,5" reads 1. A value beyond the doubles' range gives
// infinity with its sign, one below it 0. Only decimal numbers are read: "inf", "nan" and
// hexadecimal forms give 0, since a drawing's numbers are decimal and an infinity or NaN
// from text would travel into geometry.
double dbAtof(std::string_view text);

} // namespace tracemill
