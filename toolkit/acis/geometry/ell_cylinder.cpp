/*
 * Models an elliptic cylinder with semi-axes mA along mU and mB along mV, around axis mW through
 * mC. Intersections dispatch on the curve's class name. Lines solve a quadratic in the line
 * parameter. Planes find the section's centre where the axis crosses the plane, then find its axes
 * by scanning a function for sign changes. Circles are cut with their own plane first, and each
 * piece of that section is then intersected with the circle. The intersect methods return 2 once a
 * result has been produced and 1 when none could be. Old-style records and algebraic coefficients
 * stand in a right circular cylinder.
 */
#include "toolkit/acis/geometry/ell_cylinder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <ostream>
#include <vector>

#include "base/math_constants.h"
#include "toolkit/acis/geometry/intersection_result.h"
#include "toolkit/acis/geometry/plane.h"
#include "toolkit/acis/geometry/trace_switches.h"
#include "toolkit/acis/intersect/conic_kernels.h"
#include "toolkit/acis/intersect/polynomial_solver.h"
#include "toolkit/acis/kernel_diagnostics.h"

namespace tracemill {
namespace {

constexpr double kScanStart = 0.142296;
constexpr int kScanSteps = 99;

bool traceSurface() { return traceSwitches().surface; }

} // namespace

c_EllCylinder::c_EllCylinder(const aPoint& c, const aVector& u, const aVector& w, double a, double b)
    : c_AxialQuadric(c, u, w), mA(a), mB(b) {
    // Either semi-axis below 1e-6, a below b, or a not finite (NaN fails every test) resets the
    // pair to 2 and 1. This keeps mA as the major semi-axis.
    if (!(a >= 1e-6 && b >= 1e-6 && a >= b && std::isfinite(a))) {
        mA = 2.0;
        mB = 1.0;
    }
}

void c_EllCylinder::print(std::ostream& out) const { printFrame(out, {mA, mB}); }

int c_EllCylinder::silhouetteCurves(const aVector& view, CurveArray& curves) const {
    // The silhouette is where the normal (b cos t, a sin t) is perpendicular to the view. With τ =
    // tan(t/2) this becomes s·τ² - 2a(v·view)·τ - s = 0, where s = b(u·view).
    const double s = mU.dot(view) * mB;
    // With no mU component the quadratic degenerates, and its roots τ = 0 and τ = ∞ give the
    // rulings at 0 and π.
    if (std::fabs(s) < 1e-6) return appendRulings({0.0, kPi}, curves);
    double roots[2];
    bool doubleRoot;
    // Anything other than two roots yields no silhouette and returns 0.
    if (solveQuadratic(s, -2.0 * mA * mV.dot(view), -s, roots, doubleRoot) != 2) return 0;
    return appendRulings({2.0 * std::atan(roots[0]), 2.0 * std::atan(roots[1])}, curves);
}

int c_EllCylinder::intersect(const c_Curve& curve, IntersectionList& items) const {
    // Curves of any other class return 1 with no items.
    if (std::strcmp(curve.className(), "c_Line") == 0) return intersectLine(static_cast<const c_Line&>(curve), items);
    if (std::strcmp(curve.className(), "c_Circle") == 0) return intersectCircle(curve, items);
    return 1;
}

int c_EllCylinder::intersectLine(const c_Line& line, IntersectionList& items) const {
    const aVector& d = line.direction();
    // A line parallel to the axis returns 1 without items.
    if (aVector::parallelTo(d, mW)) {
        if (traceSurface()) kernelDiagnostics() << "c_EllCylinder::intersect(line): line parallel to axis.\n";
        return 1;
    }
    const double du = d.dot(mU), dv = d.dot(mV);
    const aVector offset = line.origin() - mC;
    const double pu = offset.dot(mU), pv = offset.dot(mV);
    const double a2 = mA * mA, b2 = mB * mB;
    double roots[2];
    bool doubleRoot;
    // Substituting origin + λd into (x/a)² + (y/b)² = 1 and multiplying by a²b² gives this
    // quadratic in λ.
    const int n = solveQuadratic(b2 * du * du + a2 * dv * dv, 2.0 * (a2 * pv * dv + b2 * pu * du),
                                 b2 * pu * pu + a2 * pv * pv - a2 * b2, roots, doubleRoot);
    if (n < 1) return 1;
    // The flag passed is true exactly when the solver returned one root.
    for (int i = 0; i < n; ++i) addIntersectionPoint(line.origin() + roots[i] * d, n == 1, items);
    return 2;
}

int c_EllCylinder::intersectPlane(const c_Plane& plane, IntersectionList& items) const {
    const aVector& n = plane.normal();
    const double dn = mW.dot(n);
    // A plane parallel to the axis gives no elliptic section and returns 1.
    if (std::fabs(dn) < 1e-6) {
        if (traceSurface()) kernelDiagnostics() << "*** Warning: c_EllCylinder::handleDegenerateSlice.\n";
        return 1;
    }
    // The centre of the section is where the axis meets the plane.
    const c_IntersectionResult axis(c_Line(mC, mW), plane);
    aPoint m;
    if (axis.status() != 2 || axis.itemCount() < 1) {
        kernelDiagnostics() << "c_EllCylinder::intersect(plane): axis did not intersect plane.\n";
        return 1;
    }
    if (!c_IntersectionResult::point(axis.item(0), m)) {
        kernelDiagnostics() << "c_EllCylinder::intersect(plane): no ellipse center.\n";
        return 1;
    }
    // The semi-axes lie where the distance from the centre is extremal: the roots of g.
    const aVector d = mC - m, e = plane.point() - mC;
    const double un = mU.dot(n), vn = mV.dot(n), a = mA, b = mB;
    const double s = e.dot(n) / dn + d.dot(mW);
    const double c0 = (d.dot(mV) - vn * s / dn) * b, c1 = (d.dot(mU) - un * s / dn) * a;
    const double c2 = (b * b * vn * vn - a * a * un * un) / (dn * dn) + (b * b - a * a);
    const double c3 = vn * a * un * b / (dn * dn), c4 = -c3;
    auto g = [&](double t) {
        const double sn = std::sin(t), cs = std::cos(t);
        return (c4 * sn + c2 * cs + c1) * sn + (c3 * cs + c0) * cs;
    };
    const double step = 2.0 * kPi / 100.0;
    std::vector<double> roots;
    double largest = 0.0;
    // Ninety-nine intervals of 2π/100 are scanned. Each sign change of g is bisected down to 1e-9.
    for (int i = 0; i < kScanSteps; ++i) {
        double lo = kScanStart + i * step, hi = lo + step;
        double glo = g(lo);
        // largest records the size of g over the scan so that the circular case below can be
        // recognized.
        largest = std::max({largest, std::fabs(glo), std::fabs(g(hi))});
        if ((glo < 0.0) == (g(hi) < 0.0)) continue;
        while (hi - lo >= 1e-9) {
            const double middle = 0.5 * (lo + hi), gm = g(middle);
            if ((gm < 0.0) == (glo < 0.0)) {
                lo = middle;
                glo = gm;
            } else {
                hi = middle;
            }
        }
        roots.push_back(0.5 * (lo + hi));
    }
    // A section of constant distance (a circle) has no extremes: any two perpendicular
    // semi-axes serve.
    if (largest <= 1e-12 * (a * a + b * b)) roots = {0.0, kPi / 2};
    if (roots.size() < 2) {
        kernelDiagnostics() << "c_EllCylinder::intersect(plane): no maxima.\n";
        return 1;
    }
    // An ellipse has four extremes per turn, at the two ends of each axis; other counts are only
    // reported under the trace switch.
    if (roots.size() != 4 && traceSurface()) {
        kernelDiagnostics() << "c_EllCylinder::intersect(plane): " << roots.size() << " intersections.\n";
    }
    aVector axes[2];
    double lengths[2];
    // The first two roots are taken as the axis directions. Each surface point is slid along mW
    // onto the plane, and its offset from the centre m becomes that axis.
    for (int i = 0; i < 2; ++i) {
        const aPoint onSurface = mC + (a * std::cos(roots[size_t(i)])) * mU + (b * std::sin(roots[size_t(i)])) * mV;
        // The signed distance to the plane divided by mW·n gives the slide along mW.
        const aPoint inPlane = onSurface + ((plane.point() - onSurface).dot(n) / dn) * mW;
        axes[i] = inPlane - m;
        lengths[i] = axes[i].length();
    }
    // The longer vector becomes the major axis.
    if (lengths[1] > lengths[0]) {
        std::swap(axes[0], axes[1]);
        std::swap(lengths[0], lengths[1]);
    }
    const aVector major = axes[0] / lengths[0];
    // Lengths within 1e-6 give a circle whose radius is their mean, with its second direction n ×
    // major.
    if (lengths[0] - lengths[1] >= 1e-6) {
        addIntersectionEllipse({m, major, axes[1] / lengths[1], n, lengths[0], lengths[1]}, false, items);
    } else {
        addIntersectionCircle({m, major, n.cross(major), n, 0.5 * (lengths[0] + lengths[1])}, false, items);
    }
    return 2;
}

int c_EllCylinder::intersectCircle(const c_Curve& circle, IntersectionList& items) const {
    const auto record = std::get<CircleRecord>(circle.makeOldStyleEntity());
    IntersectionList sections;
    // Only pieces of the section lying in the circle's own plane can meet the circle, so each
    // piece is intersected with it in that plane.
    if (intersectPlane(c_Plane(record.centre, record.normal), sections) != 2) return 1;
    int status = 1;
    for (const IntersectionItem& item : sections.used()) {
        IntersectionList found;
        int result;
        if (const auto* line = std::get_if<LineRecord>(&item.geometry)) {
            result = intersectLineCircle(*line, record, found);
        } else if (const auto* section = std::get_if<CircleRecord>(&item.geometry)) {
            result = intersectCircleCircle(*section, record, found);
        } else if (const auto* ellipse = std::get_if<EllipseRecord>(&item.geometry)) {
            result = intersectCircleEllipse(record, *ellipse, found);
        } else {
            if (traceSurface()) kernelDiagnostics() << "*** Error: c_EllCylinder::intersect: Bad item.\n";
            continue;
        }
        // Pieces whose result is not kIntersectDone are skipped; status becomes 2 once any piece
        // succeeds.
        if (result != kIntersectDone) continue;
        status = 2;
        appendIntersections(found, items);
    }
    return status;
}

OldStyleRecord c_EllCylinder::makeOldStyleEntity() const {
    if (traceSurface()) {
        kernelDiagnostics() << "*** Warning: c_EllCylinder::makeOldStyleEntity is generating "
                            << "a right circular cylinder to pass to old zeziv.\n";
    }
    // The radius is the mean of the semi-axes: a = 2 and b = 1 give 1.5.
    return CylinderRecord{mC, mU, mV, mW, 0.5 * (mA + mB)};
}

aVector c_EllCylinder::normalAt(const aPoint& p) const {
    aVector q = p - mC;
    q = q - q.dot(mW) * mW;
    // Points within 1e-6 of the axis return the zero vector.
    if (q.length() < 1e-6) {
        if (traceSurface()) kernelDiagnostics() << "*** Warning: c_EllCylinder::normalAt: point on axis\n.";
        return kZeroVector;
    }
    // The gradient of (x/a)^2 + (y/b)^2, scaled by (a b)^2.
    return (mB * mB * q.dot(mU)) * mU + (mA * mA * q.dot(mV)) * mV;
}

int c_EllCylinder::algebraicCoefficients(double (&c)[10]) const {
    kernelDiagnostics() << "*** Warning (c_EllCylinder::algebraicCoefficients): "
                        << "returning cylinder algebraic coefficients.\n";
    // These are the coefficients of a circular cylinder of radius mA.
    cylinderCoefficients(mA, c);
    return 1;
}

c_Line c_EllCylinder::ruling(double t) const {
    // The ruling at t passes through (a cos t, b sin t) in the frame and runs parallel to the
    // axis; the silhouette angles found above index these rulings.
    return {mC + (mA * std::cos(t)) * mU + (mB * std::sin(t)) * mV, mW};
}

} // namespace tracemill
