// The constants of angles and lengths, defined once for every source (the libraries are compiled in
// batches of sources, in which a constant of the same name in two sources would clash).
#pragma once

#include <numbers>

namespace tracemill {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2.0 * std::numbers::pi;

inline constexpr double kMillimetresPerInch = 25.4;
inline constexpr double kPointsPerInch = 72.0;

} // namespace tracemill
