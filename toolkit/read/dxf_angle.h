// Angles of DXF files: degrees in the file, radians in the drawing.
#pragma once

#include <cmath>

#include "base/math_constants.h"

namespace tracemill {

// An angle of a file (degrees) in radians, and back. The product of a conversion is rounded,
// so the plain product of the other way may read back an ulp away: `dxfDegrees` gives the
// degrees nearest the product that `dxfRadians` takes back to the same radians, so that an angle
// read, written and read again stays the same double.
inline double dxfRadians(double degrees) { return degrees * (kPi / 180.0); }
inline double dxfDegrees(double radians) {
    const double degrees = radians * (180.0 / kPi);
    if (dxfRadians(degrees) == radians || !std::isfinite(degrees)) return degrees;
    double below = degrees;
    double above = degrees;
    for (int step = 0; step < 4; ++step) {
        below = std::nextafter(below, -HUGE_VAL);
        above = std::nextafter(above, HUGE_VAL);
        if (dxfRadians(below) == radians) return below;
        if (dxfRadians(above) == radians) return above;
    }
    return degrees;
}

} // namespace tracemill
