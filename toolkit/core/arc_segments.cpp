#include "toolkit/core/arc_segments.h"

#include <cmath>
#include <limits>

#include "base/math_constants.h"

namespace tracemill {

namespace {

constexpr int32_t kFewest = 2;
constexpr int32_t kMost = std::numeric_limits<int32_t>::max();

} // namespace

int32_t dbArcSegmentCount(int32_t resolution, double sweep, int32_t circleChords) {
    const double perCircle = resolution != 0 ? 4.0 * resolution : double(circleChords);
    const double n = std::trunc(std::fabs(sweep) / kTwoPi * perCircle + 0.5);
    if (!(n >= kFewest)) return kFewest;  // also NaN
    if (n >= double(kMost)) return kMost;
    return int32_t(n);
}

int32_t dbToleranceChordCount(double sweep, double radius, double tolerance) {
    radius = std::fabs(radius);
    if (!(tolerance > 0.0) || std::isnan(radius) || !std::isfinite(sweep)) return kMost;
    if (radius <= tolerance) return kFewest;
    // The widest angle a chord may span; tiny ratios round it to 0 and the count to the most.
    const double span = 2.0 * std::acos(1.0 - tolerance / radius);
    const double n = std::ceil(std::fabs(sweep) / span);
    if (!(n < double(kMost))) return kMost;
    return n < kFewest ? kFewest : int32_t(n);
}

} // namespace tracemill
