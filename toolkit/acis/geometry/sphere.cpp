/*
 * Models a sphere by centre and radius and derives its curves and implicit equation. It makes a
 * silhouette circle, great circles through a point, axis-aligned section circles, and the ten-term
 * quadric coefficients. Curves are appended to the caller's CurveArray, and each builder returns
 * how many it added.
 */
#include "toolkit/acis/geometry/sphere.h"

#include <cmath>
#include <ostream>

#include "base/math_constants.h"
#include "toolkit/acis/geometry/circle.h"
#include "toolkit/acis/geometry/matrix3x3.h"

namespace tracemill {

c_Sphere::c_Sphere(const aPoint& centre, double radius)
    : mCentre(centre), mRadius(radius >= 1e-6 && std::isfinite(radius) ? radius : 1.0) {}

void c_Sphere::print(std::ostream& out) const { out << className() << "( " << mCentre << " , " << mRadius << " )"; }

int c_Sphere::silhouetteCurves(const aVector& view, CurveArray& curves) const {
    curves.push_back(std::make_unique<c_Circle>(mCentre, view, mRadius));
    return 1;
}

OldStyleRecord c_Sphere::makeOldStyleEntity() const { return SphereRecord{mCentre, mRadius}; }

aVector c_Sphere::normalAt(const aPoint& p) const {
    aVector n = p - mCentre;
    n.normalize();
    return n;
}

int c_Sphere::curvesThrough(const aPoint& p, CurveArray& curves, int n) const {
    aVector d = p - mCentre;
    if (d.normalize() < 1e-12) d = kZAxis;  // the centre: any great circles
    const aVector e = d.perpendicular();
    auto greatCircle = [&](double angle) {
        const aVector turned = c_Matrix3x3::rotation(d, angle) * e;
        // Each circle's plane contains d, so every great circle passes through the sphere point
        // lying in p's direction from the centre.
        curves.push_back(std::make_unique<c_Circle>(mCentre, d, d.cross(turned), mRadius));
    };
    greatCircle(0.21552);
    if (n < 2) return 1;
    // These n − 1 circles follow the first, giving n in all.
    for (int i = 0; i < n - 1; ++i) greatCircle(0.31124 + i * kTwoPi / n);
    return n;
}

int c_Sphere::algebraicCoefficients(double (&c)[10]) const {
    const aVector m(mCentre);
    // Uses the same coefficient layout as the other quadrics, here for |X − M|² − R² = 0.
    c[0] = c[1] = c[2] = 1.0;
    c[3] = c[4] = c[5] = 0.0;
    c[6] = -2 * m.x;
    c[7] = -2 * m.y;
    c[8] = -2 * m.z;
    c[9] = m.dot(m) - mRadius * mRadius;
    return 1;
}

int c_Sphere::sectionCircles(int n, CurveArray& curves) const {
    if (n < 1) return 0;
    // Slices sit h apart after an offset of 0.93h, so every |d| stays below the radius and the
    // sqrt argument stays positive. With R = 1 and n = 1, h = 1, d = −0.07 and r ≈ 0.9975.
    const double h = 2.0 * mRadius / (n + 1);
    for (int i = 0; i < n; ++i) {
        const double d = -mRadius + 0.93 * h + i * h;
        const double r = std::sqrt(mRadius * mRadius - d * d);
        for (const aVector& axis : {kXAxis, kYAxis, kZAxis}) curves.push_back(std::make_unique<c_Circle>(mCentre + d * axis, axis, r));
    }
    // Each slice gives one circle per coordinate axis, hence 3n curves.
    return 3 * n;
}

} // namespace tracemill
