/*
 * Wraps angles into [-π, π] and builds a conic's frame: a centre plus mU, mV, mW, with mV
 * completed from mU and mW. It also tests whether an angle lies on an arc run in either direction.
 * Its last task is tessellating an ellipse of semi-axes a and b along mU and mV, over an optional
 * angle interval, into at most as many points as the buffer holds.
 */
#include "toolkit/acis/geometry/conic.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/math_constants.h"
#include "toolkit/acis/geometry/geometry_tolerances.h"
#include "toolkit/acis/geometry/matrix4x4.h"

namespace tracemill {

double normalizeAngle(double angle) {
    if (!std::isfinite(angle)) return angle;
    // Whole turns are removed in one step: 4π gives ceil(1.5) = 2 turns, so the result is 0.
    if (angle > kPi) angle -= 2.0 * kPi * std::ceil((angle - kPi) / (2.0 * kPi));
    else if (angle < -kPi) angle += 2.0 * kPi * std::ceil((-kPi - angle) / (2.0 * kPi));
    // The clamp catches rounding that leaves a value just past ±π.
    return std::clamp(angle, -kPi, kPi);
}

c_Conic::c_Conic(const aPoint& centre, const aVector& u, const aVector& w) : mCentre(centre), mU(u), mW(w) {
    aVector::completeFrame(mU, mV, mW);
}

void c_Conic::transform(const c_Matrix4x4& m) {
    m.transformPoint(mCentre, mCentre);
    m.transformVector(mU, mU);
    m.transformVector(mV, mV);
    m.transformVector(mW, mW);
}

bool c_Conic::angleInInterval(double t, double s, double e, bool forward, double angleTolerance) {
    // A near-zero arc counts as a full turn and contains every t.
    if (std::fabs(s - e) < angleTolerance) return true;
    // A forward arc with s > e wraps through ±π, so t lies on it when it is at or above s, or at
    // or below e.
    if (forward) return s < e ? (s <= t && t <= e) : (t >= s || t <= e);
    return s >= e ? (e <= t && t <= s) : (t <= s || t >= e);
}

int c_Conic::tessellateConic(double tolerance, std::span<aPoint> points, bool reversed, const c_Interval* interval,
                             double a, double b) const {
    // The cap keeps the count within int.
    const int most = int(std::min<size_t>(points.size(), 1u << 30));
    if (most < 1) return 0;
    // Without a usable interval, start and end are both -π, and the next test turns that into a
    // full turn.
    double start = -kPi, end = -kPi, lower, upper;
    if (interval && interval->lower(lower) && interval->upper(upper)) {
        start = normalizeAngle(lower);
        end = normalizeAngle(upper);
    }
    if (!std::isfinite(start) || !std::isfinite(end)) return 0;
    // Equal ends mean a full turn, run in the direction that reversed gives.
    if (std::fabs(end - start) < geometryTolerances().BasicAngleTol) {
        end += reversed ? -2.0 * kPi : 2.0 * kPi;
    } else if (!reversed && start > end) {
        end += 2.0 * kPi;
    } else if (reversed && end > start) {
        end -= 2.0 * kPi;
    }
    const double span = end - start;
    const double r = std::max(a, b);
    // This is the angle whose chord sags by tolerance on a circle of radius r. For r = 10 and
    // tolerance 0.1 it is about 0.283, so a full turn gives trunc(22.2 + 0.5) + 1 = 23 points.
    const double step = (tolerance > 1e-6 && tolerance < r) ? 2.0 * std::acos(1.0 - tolerance / r) : kPi;
    const double count = std::trunc(std::fabs(span) / step + 0.5) + 1.0;
    // At least 2 points and never more than the buffer holds.
    int n = int(std::min(std::max(count, 2.0), double(most)));
    // Runs either way round: no chord may span half a turn or more.
    while (n < most && std::fabs(span) / (n - 1) >= kPi) ++n;
    for (int i = 0; i < n; ++i) {
        // n is 1 only when the buffer holds a single point.
        const double t = n == 1 ? start : start + i * span / (n - 1);
        points[size_t(i)] = mCentre + (a * std::cos(t)) * mU + (b * std::sin(t)) * mV;
    }
    return n;
}

} // namespace tracemill
