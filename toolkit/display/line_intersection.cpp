/*
 * Intersects two lines, each given by two points. It reports the meeting point and the parameter
 * along each line, where 0 is the line's first point and 1 its second. genLineIntersection does
 * the work; genSegmentsCross keeps only meetings inside both segments, and genLinesMeet keeps only
 * the point.
 */
#include "toolkit/display/line_intersection.h"

#include <cmath>

namespace tracemill {
namespace {

constexpr double kParameterLow = -1e-12;
constexpr double kParameterHigh = 1.000000000001;

// Relative tolerance of 1e-9 of the two magnitudes, plus an absolute 1e-10, so that values near
// zero still compare equal.
bool same(double u, double v) { return std::fabs(u - v) < (std::fabs(u) + std::fabs(v)) * 1e-9 + 1e-10; }
bool coincide(const Point2& p, const Point2& q) { return same(p.x, q.x) && same(p.y, q.y); }

} // namespace

int genLineIntersection(const Point2& a1, const Point2& a2, const Point2& b1, const Point2& b2, Point2& point,
                        double& ta, double& tb) {
    const double ax = a2.x - a1.x, ay = a2.y - a1.y;
    const double bx = b2.x - b1.x, by = b2.y - b1.y;
    // The cross product of the two directions: zero for parallel lines.
    const double determinant = ax * by - ay * bx;
    const double dot = ax * bx + ay * by;
    // The lines count as crossing only when the cross product exceeds a millionth of the dot
    // product. For directions (1,0) and (1,1e-7) the determinant is 1e-7 and the dot is 1, so they
    // are treated as parallel.
    if (std::fabs(dot) * 1e-6 < std::fabs(determinant)) {
        const double cx = b1.x - a1.x, cy = b1.y - a1.y;
        // Cramer's rule for a1 + ta*(a2-a1) = b1 + tb*(b2-b1).
        ta = (cx * by - cy * bx) / determinant;
        tb = (cx * ay - cy * ax) / determinant;
        point = {a1.x + ta * ax, a1.y + ta * ay};
        return 1;
    }
    // Near-parallel lines meet only at a shared endpoint, tried a1-b1, a1-b2, a2-b1, a2-b2, with
    // the first match winning and its parameters exactly 0 or 1. Overlapping segments that share
    // no endpoint give 0.
    const struct {
        const Point2& p;
        const Point2& q;
        double ta, tb;
    } ends[] = {{a1, b1, 0, 0}, {a1, b2, 0, 1}, {a2, b1, 1, 0}, {a2, b2, 1, 1}};
    for (const auto& end : ends) {
        if (coincide(end.p, end.q)) {
            point = end.p;
            ta = end.ta;
            tb = end.tb;
            return 1;
        }
    }
    return 0;
}

int genSegmentsCross(const Point2& a1, const Point2& a2, const Point2& b1, const Point2& b2) {
    Point2 point;
    double ta = 0.0, tb = 0.0;
    if (!genLineIntersection(a1, a2, b1, b2, point, ta, tb)) return 0;
    // Parameters may lie about 1e-12 beyond either end and still count as inside.
    return ta >= kParameterLow && ta <= kParameterHigh && tb >= kParameterLow && tb <= kParameterHigh ? 1 : 0;
}

int genLinesMeet(const Point2& a1, const Point2& a2, const Point2& b1, const Point2& b2, Point2& point) {
    double ta = 0.0, tb = 0.0;
    return genLineIntersection(a1, a2, b1, b2, point, ta, tb);
}

} // namespace tracemill
