// The shortest decimal that reads back as a given double, for the reals of ASCII DXF files in
// their round-trip form: the same digits as std::to_chars gives without a precision (the
// shortest significand in the interval of values that round to the double, the nearest of
// them, ties to the even one), in a fraction of its time.
#pragma once

#include <cstdint>

namespace tracemill {

// A decimal value: significand x 10^exponent, the significand without trailing zeros.
struct ShortestDecimal {
    uint64_t significand = 0;
    int exponent = 0;
};

// The magnitudes the shortest decimal is found for: from 2^-21 (below 1e-6) to below 2^54
// (above 1e16), the doubles of the fixed notation of an ASCII file.
inline constexpr double kShortestDecimalLeast = 0x1p-21;
inline constexpr double kShortestDecimalBound = 0x1p54;

// The shortest decimal of |value|; false for a value outside [kShortestDecimalLeast,
// kShortestDecimalBound) (and for NaN), which the caller formats the general way.
bool wrShortestDecimal(double value, ShortestDecimal& decimal);

} // namespace tracemill
