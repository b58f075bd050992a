/*
 * Plane and vector helpers for drawings: the angle of a vector, a test of whether a segment is off
 * horizontal, conversion between an ellipse's parameter and its angle for a scale k on the sine,
 * normalising and crossing homogeneous 3-vectors, and the centre and radius of an arc from its
 * chord and included angle.
 */
#include "toolkit/core/vector_utilities.h"

#include <cmath>

#include "base/math_constants.h"

namespace tracemill {

namespace {
constexpr double kOffHorizontalLow = 0.2617993877991494;   // 15 degrees
constexpr double kOffHorizontalHigh = 2.8797932657906435;  // 165 degrees
} // namespace

// The result lies in [-π, π): (-1, 0) gives atan(-0) = -0, then -π because y <= 0; (-1, 1) gives
// -π/4 + π = 3π/4; x = 0 gives π/2 even for y = 0.
double dbVectorAngle2d(double x, double y) {
    if (x == 0.0) return y >= 0.0 ? kPi / 2 : -kPi / 2;
    double angle = std::atan(y / x);
    if (x < 0.0) angle += y <= 0.0 ? -kPi : kPi;
    return angle;
}

// 1 when a to b lies strictly between 15° and 165° either side of the x axis: 1 at 45° and -90°, 0
// at 10° or 170°; a zero-length segment reads as π/2 and gives 1.
int dbIsOffHorizontal(const Point2& a, const Point2& b) {
    const double angle = dbVectorAngle2d(b.x - a.x, b.y - a.y);
    const bool upper = angle > kOffHorizontalLow && angle < kOffHorizontalHigh;
    const bool lower = angle > -kOffHorizontalHigh && angle < -kOffHorizontalLow;
    return upper || lower ? 1 : 0;
}

// With k = 0.5 and t = π/4 this gives atan(0.5) ≈ 0.4636, which dbEllipseAngleToParam turns back
// into π/4.
double dbEllipseParamToAngle(double t, double k) { return std::atan2(k * std::sin(t), std::cos(t)); }

double dbEllipseAngleToParam(double a, double k) { return std::atan2(std::sin(a), k * std::cos(a)); }

// A zero vector is left as it is; w is set to 1 in every case.
void dbNormalize3(HomogeneousVector& v) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length != 0.0) {
        v[0] /= length;
        v[1] /= length;
        v[2] /= length;
    }
    v[3] = 1.0;
}

// Parallel inputs give a zero cross product, which normalising leaves at zero with w = 1.
HomogeneousVector dbCrossNormalized(const HomogeneousVector& a, const HomogeneousVector& b) {
    HomogeneousVector out{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0], 1.0};
    dbNormalize3(out);
    return out;
}

ArcFromChord dbArcCenterFromChord(const Point2& p1, const Point2& p2, double includedAngle) {
    const double dx = p2.x - p1.x, dy = p2.y - p1.y;
    const double chord = std::hypot(dx, dy);
    const double halfChord = chord / 2;
    const Point2 mid{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
    const double tangent = std::tan(includedAngle / 2);
    // With a zero chord, a zero angle or a tangent that is not finite, the midpoint and half the
    // chord stand in for centre and radius.
    if (chord == 0.0 || tangent == 0.0 || !std::isfinite(tangent)) return {mid, halfChord};
    // Distance from the midpoint to the centre along the chord's left normal.
    const double toCentre = halfChord / tangent;
    // p1 (0,0), p2 (2,0), angle π/2: tan(π/4) = 1, so the centre is (1, 1) and the radius is
    // 1/sin(π/4) ≈ 1.414; a negative angle puts the centre right of the chord.
    const Point2 centre{mid.x - dy / chord * toCentre, mid.y + dx / chord * toCentre};
    return {centre, std::fabs(halfChord / std::sin(includedAngle / 2))};
}

void dbOrMask64(uint64_t& a, uint64_t b) { a |= b; }

} // namespace tracemill
