/*
 * Models a torus by centre, frame mU, mV, mW, major radius mR and minor radius mMinor. The
 * constructor marks it apple when the minor radius exceeds the major, lemon when the major was
 * given negative, and inside-out when the minor was given negative. maxMinorAngle bounds the
 * parallels of a self-crossing torus; majorCircle and generateCircles keep within that bound.
 * normalAt and curvesThrough build on radialDirection. Circles are appended to the caller's
 * CurveArray and their count is returned.
 */
#include "toolkit/acis/geometry/torus.h"

#include <cmath>
#include <numbers>
#include <ostream>

#include "base/math_constants.h"
#include "toolkit/acis/geometry/circle.h"
#include "toolkit/acis/geometry/trace_switches.h"
#include "toolkit/acis/kernel_diagnostics.h"

namespace tracemill {
namespace {

bool traceTorus() { return traceSwitches().torus; }

} // namespace

c_Torus::c_Torus() : mU(kXAxis), mV(kYAxis), mW(kZAxis), mR(2.0), mMinor(1.0) {}

c_Torus::c_Torus(const aPoint& c, const aVector& u, const aVector& w, double majorRadius, double minorRadius)
    : mC(c), mU(u), mW(w), mR(majorRadius), mMinor(minorRadius) {
    aVector::completeFrame(mU, mV, mW);
    // Non-finite radii reset both values to the defaults 2 and 1 before the sign and type checks
    // run.
    if (!std::isfinite(mR) || !std::isfinite(mMinor)) {
        mR = 2.0;
        mMinor = 1.0;
    }
    if (mMinor < 0.0) {
        mMinor = -mMinor;
        mInsideOut = true;
    }
    // A negative major radius is stored as its absolute value and remembered only through the
    // lemon type.
    if (mR < 0.0) {
        mR = -mR;
        mType = Lemon;
    } else if (mR < mMinor) {
        mType = Apple;
    }
}

// Returns the angle at which the parallel radius mR + mMinor·cos θ reaches zero, i.e. where cos θ
// = −mR/mMinor. For mR = 1 and mMinor = 2 that is 2π/3; in every other case the full range π
// applies.
double c_Torus::maxMinorAngle() const { return mMinor >= mR && mMinor > 0.0 ? kPi - std::acos(mR / mMinor) : kPi; }

c_Circle c_Torus::majorCircle(double theta) const {
    const double limit = maxMinorAngle();
    // Only tori whose bound lies below π are clamped. Theta is pulled 0.02 inside the bound so the
    // parallel keeps a positive radius.
    if (limit < kPi - 0.001) {
        if (theta >= limit) {
            if (traceTorus()) kernelDiagnostics() << "c_Torus::majorCircle: theta too large.\n";
            theta = limit - 0.02;
        } else if (theta <= -limit) {
            if (traceTorus()) kernelDiagnostics() << "c_Torus::majorCircle: theta too small.\n";
            theta = 0.02 - limit;
        }
    }
    // The parallel sits mMinor·sin θ along the axis with radius mR + mMinor·cos θ.
    return c_Circle(mC + (mMinor * std::sin(theta)) * mW, mU, mW, mR + mMinor * std::cos(theta));
}

c_Circle c_Torus::minorCircle(double phi) const {
    const aVector e = std::cos(phi) * mU + std::sin(phi) * mV;
    // Builds the meridian circle at longitude phi, centred on the spine circle of radius mR.
    return c_Circle(mC + mR * e, e, e.cross(mW), mMinor);
}

int c_Torus::generateCircles(int n, CurveArray& curves) const {
    if (n < 1) return 0;
    if (mType == Lemon && traceTorus()) kernelDiagnostics() << "WARNING: 'lemon' in c_Torus::generateCircles\n";
    const double limit = maxMinorAngle();
    double start = 0.21784, step = 2.0 * kPi / n;
    if (std::fabs(kPi - limit) >= 0.001) {
        // Parallels are spread over [−reach, reach) with reach = limit·(1 − 1/n). For limit = 2π/3
        // and n = 4 the angles are −π/2, −π/4, 0 and π/4.
        const double reach = limit - limit / n;
        start = -reach;
        step = 2.0 * reach / n;
    }
    for (int i = 0; i < n; ++i) {
        curves.push_back(std::make_unique<c_Circle>(majorCircle(start + i * step)));
        curves.push_back(std::make_unique<c_Circle>(minorCircle(0.38714 + i * 2.0 * kPi / n)));
    }
    return 2 * n;
}

void c_Torus::print(std::ostream& out) const {
    static const char* const types[] = {"doughnut", "apple", "lemon"};
    out << className() << "( " << mC << " , " << mU << " , " << mV << " , " << mW << " , " << mR << " , " << mMinor
        << " , " << (mInsideOut ? "infinite volume" : "compact") << " , "
        << (mType >= 0 && mType <= 2 ? types[mType] : "BAD TORUS TYPE") << " )";
}

int c_Torus::intersect(const c_Curve& curve, IntersectionList&) const {
    if (traceTorus()) {
        kernelDiagnostics() << "----> c_Torus::intersect(";
        curve.print(kernelDiagnostics());
        kernelDiagnostics() << ") called\n";
    }
    return 1;
}

int c_Torus::intersectCircle(const c_Circle& circle, IntersectionList& items) const { return intersect(circle, items); }

aVector c_Torus::radialDirection(const aPoint& p) const {
    aVector e = p - mC;
    // Removes the axial part so that e lies in the equatorial plane.
    e = e - e.dot(mW) * mW;
    // On the axis every direction is radial, so mU is used.
    if (e.length() < 1e-12) return mU;
    return e / e.length();
}

aVector c_Torus::normalAt(const aPoint& p) const {
    // Points from the nearest spine point towards p, and is reversed when the torus was flagged
    // inside-out.
    aVector n = p - (mC + mR * radialDirection(p));
    n.normalize();
    return mInsideOut ? -n : n;
}

int c_Torus::curvesThrough(const aPoint& p, CurveArray& curves, int) const {
    const aPoint foot = mC + ((p - mC).dot(mW)) * mW;
    const aVector e = radialDirection(p);
    // p − foot lies along e with length p.distance(foot), so this parallel passes through p. The
    // second circle is the meridian at p's longitude. The count argument is ignored and 2 is
    // always returned.
    curves.push_back(std::make_unique<c_Circle>(foot, e, mW, p.distance(foot)));
    curves.push_back(std::make_unique<c_Circle>(mC + mR * e, e, e.cross(mW), mMinor));
    return 2;
}

} // namespace tracemill
