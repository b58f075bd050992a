/*
 * Computes closed-form intersections of planes, lines and circles with planes, spheres, cylinders
 * and cones, adding points, lines and conics to an IntersectionList and returning a status code.
 * The circle routines reuse the plane sections: they cut the circle's own plane with the surface,
 * then meet the circle with each coplanar section curve. The line routines substitute the line
 * into the surface equation and split tangent, missing and two-point cases by tolerance. Every
 * intersection entry point runs its work as a lambda through runIntersectionKernel. kIntersectDone
 * with nothing added marks coincidence, such as a line lying in a plane, and the add calls pass
 * true only for touching contacts.
 */
#include "toolkit/acis/intersect/plane_sections.h"

#include <cmath>
#include <numbers>

#include "base/math_constants.h"
#include "toolkit/acis/intersect/conic_kernels.h"
#include "toolkit/acis/intersect/kernel_guard.h"
#include "toolkit/acis/intersect/record_geometry.h"

namespace tracemill {
namespace {

// Returns a normalized copy, because normalize3 works in place and several inputs here are const
// references or temporaries.
aVector unit(aVector v) {
    normalize3(v);
    return v;
}

// The plane passes through the apex.
void sectionConeApex(const PlaneRecord& plane, const ConeRecord& cone, IntersectionList& list) {
    // c is the cosine between plane normal and axis; u is the axis projected into the plane and v
    // the in-plane direction across it, so any generator through the apex can be written as u +
    // k·v.
    const aVector& n = plane.normal;
    const double c = n.dot(cone.axis);
    const aVector u = unit(cone.axis - c * n);
    const aVector v = unit(n.cross(u));
    const double s = std::sin(cone.halfAngle);
    // The plane meets the axis at an angle whose sine is |c|, so it holds generators only when |c|
    // ≤ sin(half angle): d near zero is a tangent plane touching along the single generator u, and
    // d < 0 leaves just the apex.
    const double d = s * s - c * c;
    if (std::fabs(d) < kParallelTol) {
        addIntersectionLine({cone.apex, u}, true, list);
    } else if (d < 0.0) {
        addIntersectionPoint(cone.apex, false, list);
    } else {
        // k puts u ± k·v at the half angle to the axis: setting (1 − c²)/(1 + k²) equal to
        // cos²(half angle) gives k² = d / cos²(half angle); e.g. a 45° cone cut through its axis
        // (c = 0) gives k = 1 and lines along u ± v.
        const double k = std::sqrt(d) / cone.cosHalfAngle;
        addIntersectionLine({cone.apex, unit(u + k * v)}, false, list);
        addIntersectionLine({cone.apex, unit(u - k * v)}, false, list);
    }
}

// n and a are the oriented copies: the apex lies at distance h behind the plane, c = n.a >= 0.
void sectionConeEllipseHyperbola(const aVector& n, const aVector& a, const ConeRecord& cone, double h, double c,
                                 double s, IntersectionList& list) {
    // d = c² − sin²(half angle); the near-zero case was already sent to sectionConeParabola by the
    // caller.
    const double d = c * c - s * s;
    const aVector u = unit(a - c * n);
    const aVector v = unit(n.cross(u));
    // first and second are the semi-axes along u and v; for a plane square to the axis (c = 1, d =
    // cos²) both become h·tan(half angle), e.g. 1 for a 45° cone with h = 1, which is a circle.
    const double first = std::fabs(h / d) * s * cone.cosHalfAngle;
    const double second = h * s / std::sqrt(std::fabs(d));
    // In the square-cut case (c = 1, a = n) the centre reduces to apex + h·n, the foot of the apex
    // on the plane.
    const aPoint centre = cone.apex + (h / d) * (c * a - s * s * n);
    // A plane steeper than the generators (c below sin of the half angle) cuts both nappes and
    // gives a hyperbola; a shallower one gives an ellipse.
    if (c <= s) addIntersectionHyperbola({centre, u, v, n, first, second}, false, list);
    else addIntersectionEllipse({centre, u, v, n, first, second}, false, list);
}

void sectionConeParabola(const aVector& n, const aVector& a, const ConeRecord& cone, double h, double c,
                         IntersectionList& list) {
    // Reached when c equals sin(half angle) within tolerance, i.e. the plane runs parallel to one
    // generator; u follows the axis's in-plane projection and t lies across it.
    const aVector u = unit(a - c * n);
    const aVector t = unit(u.cross(n));
    // apex + h·n is the apex's foot on the plane; for a 45° cone the tan(π/2 − 2·half angle) term
    // vanishes and the vertex is that foot.
    const aPoint vertex = cone.apex + h * n + h * std::tan(kPi / 2.0 - 2.0 * cone.halfAngle) * u;
    // The last field is 0.5·h·c/√(1 − c²), which with c = sin(half angle) equals 0.5·h·tan(half
    // angle), e.g. 0.5 for a 45° cone with h = 1.
    addIntersectionParabola({vertex, t, u, n, 0.5 * h * c / std::sqrt(1.0 - c * c)}, false, list);
}

// Intersects the circle with each section curve of a surface (in the circle's plane) and
// collects the points.
int circleAgainstSections(const CircleRecord& circle, const IntersectionList& sections, IntersectionList& list) {
    // Each section curve is met with the circle into its own list found, whose points are then
    // appended to list.
    for (const IntersectionItem& item : sections.used()) {
        IntersectionList found;
        int result = kIntersectNone;
        if (const auto* line = std::get_if<LineRecord>(&item.geometry)) {
            result = coplanarLineCircle(*line, circle, found);
        } else if (const auto* section = std::get_if<CircleRecord>(&item.geometry)) {
            result = coplanarCircleCircle(circle, *section, found);
        } else if (const auto* ellipse = std::get_if<EllipseRecord>(&item.geometry)) {
            result = coplanarCircleEllipse(circle, *ellipse, found);
        } else if (const auto* parabola = std::get_if<ParabolaRecord>(&item.geometry)) {
            result = coplanarCircleParabola(circle, *parabola, found);
        } else if (const auto* hyperbola = std::get_if<HyperbolaRecord>(&item.geometry)) {
            result = coplanarCircleHyperbola(circle, *hyperbola, found);
        } else {
            continue;  // the apex of a section through it
        }
        // A curve that returns any status other than kIntersectDone contributes nothing, and the
        // loop moves on instead of failing the whole call.
        if (result != kIntersectDone) continue;
        if (found.count == 0) {
            list.clear();  // the circle runs along a section curve: it lies in the surface
            return kIntersectDone;
        }
        appendIntersections(found, list);
    }
    // With no point on any curve the result is kIntersectNone, so kIntersectDone with an empty
    // list comes only from the coincident case above.
    return list.count > 0 ? kIntersectDone : kIntersectNone;
}

// The plane holding the circle: through its centre, with its normal.
PlaneRecord planeOf(const CircleRecord& circle) { return {circle.centre, circle.normal}; }

} // namespace

int intersectPlanePlane(const PlaneRecord& a, const PlaneRecord& b, IntersectionList& list) {
    return runIntersectionKernel(list, [&]() -> int {
        // Planes count as parallel when |n_a·n_b| is within kParallelTol of 1, covering both equal
        // and opposite normals.
        const bool parallel = 1.0 - std::fabs(a.normal.dot(b.normal)) < kParallelTol;
        if (parallel) {
            // Projects b.point onto plane a; if it does not move, the planes coincide and
            // kIntersectDone is returned with nothing added.
            const aPoint foot = b.point - signedPlaneDistance(b.point, a) * a.normal;
            return pointsCoincide3(foot, b.point) ? kIntersectDone : kIntersectParallelPlanes;
        }
        // u, the direction of the common line, is perpendicular to both normals; w lies in plane a
        // across u, so the line from a.point along w is not parallel to b and crosses it at one
        // point of the common line.
        const aVector u = unit(a.normal.cross(b.normal));
        const aVector w = unit(a.normal.cross(u));
        IntersectionList crossing;
        // Anything but a single crossing point, including a w the tolerance still finds parallel
        // to b, gives kIntersectNone.
        if (intersectLinePlane({a.point, w}, b, crossing) != kIntersectDone || crossing.count != 1) {
            return int(kIntersectNone);
        }
        addIntersectionLine({*crossing.items[0].point(), u}, false, list);
        return int(kIntersectDone);
    }, a, b);
}

int sectionPlaneSphere(const PlaneRecord& plane, const SphereRecord& sphere, IntersectionList& list) {
    return runIntersectionKernel(list, [&]() -> int {
        // s is the signed distance of the centre from the plane and foot its projection; only |s|
        // against the radius decides the case.
        const double s = signedPlaneDistance(sphere.centre, plane);
        const aPoint foot = sphere.centre - s * plane.normal;
        const double r = sphere.radius;
        if (std::fabs(std::fabs(s) - r) < kZeroLengthTol) {
            addIntersectionPoint(foot, true, list);
        } else if (std::fabs(s) > r) {
            return int(kIntersectNone);
        } else {
            // Radius by Pythagoras: r = 5 and s = 3 give a circle of radius 4 centred at foot,
            // with u and v built from the plane normal.
            CircleRecord circle{foot, {}, {}, plane.normal, std::sqrt(r * r - s * s)};
            makePlaneFrame(plane.normal, circle.u, circle.v);
            addIntersectionCircle(circle, false, list);
        }
        return int(kIntersectDone);
    }, plane, sphere);
}

int sectionPlaneCylinder(const PlaneRecord& plane, const CylinderRecord& cylinder, IntersectionList& list) {
    return runIntersectionKernel(list, [&]() -> int {
        const aVector& n = plane.normal;
        const aVector& a = cylinder.axis;
        const double r = cylinder.radius;
        const double s = signedPlaneDistance(cylinder.axisPoint, plane);
        const aPoint foot = cylinder.axisPoint - s * n;
        const double c = n.dot(a);
        // Axis parallel to the plane: the section is generators, placed by the axis's distance d
        // from the plane as in a line cutting a circle.
        if (std::fabs(c) < kParallelTol) {
            const double d = std::fabs(s);
            if (std::fabs(d - r) < kZeroLengthTol) {
                addIntersectionLine({foot, a}, true, list);
            } else if (d > r) {
                return int(kIntersectNone);
            } else {
                const double h = std::sqrt(r * r - d * d);
                const aVector e = unit(n.cross(a));
                addIntersectionLine({foot + h * e, a}, false, list);
                addIntersectionLine({foot - h * e, a}, false, list);
            }
        } else if (std::fabs(std::fabs(c) - 1.0) < kParallelTol) {
            // Axis along the normal: a circle with the cylinder's own radius and frame, centred at
            // foot where the axis meets the plane.
            addIntersectionCircle({foot, cylinder.u, cylinder.v, a, r}, false, list);
        } else {
            // Moving along the axis by t changes the signed distance by t·c, so t = −s/c reaches
            // the plane and gives the ellipse centre.
            const aPoint centre = cylinder.axisPoint - (s / c) * a;
            const aVector major = unit(a - c * n);
            const aVector minor = unit(major.cross(n));
            // The major axis follows the axis's in-plane projection, stretched by 1/|c|; e.g. r =
            // 2, c = 0.5 gives semi-axes 4 and 2.
            addIntersectionEllipse({centre, major, minor, n, r / std::fabs(c), r}, false, list);
        }
        return int(kIntersectDone);
    }, plane, cylinder);
}

int sectionPlaneCone(const PlaneRecord& plane, const ConeRecord& cone, IntersectionList& list) {
    return runIntersectionKernel(list, [&]() -> int {
        // An apex on the plane gives a degenerate section (point, one line or two lines) and is
        // handled before the orientation below, which needs a nonzero h.
        if (isOnPlane(cone.apex, plane)) {
            sectionConeApex(plane, cone, list);
            return int(kIntersectDone);
        }
        aVector n = plane.normal;
        aVector a = cone.axis;
        double c = n.dot(a);
        if (1.0 - std::fabs(c) < kParallelTol) {
            // t is the axis parameter where the axis meets the plane; the radius |t|·tan(half
            // angle) grows with distance from the apex on either nappe.
            const double t = (plane.point - cone.apex).dot(n) / c;
            addIntersectionCircle({cone.apex + t * a, cone.u, cone.v, a, std::fabs(t) * cone.tanHalfAngle}, false,
                                  list);
            return int(kIntersectDone);
        }
        // Flip n so the apex lies behind the plane at distance h, then flip a so c = n·a ≥ 0; the
        // conic helpers assume this orientation, so the sign of cone.axis no longer matters.
        const double sigma = (cone.apex - plane.point).dot(n);
        if (sigma > 0.0) n = -n;
        const double h = std::fabs(sigma);
        if (n.dot(a) < 0.0) a = -a;
        c = n.dot(a);
        const double s = std::sin(cone.halfAngle);
        // c equal to sin(half angle) means the plane is parallel to a generator: the parabola
        // case.
        if (std::fabs(c - s) < kParallelTol) sectionConeParabola(n, a, cone, h, c, list);
        else sectionConeEllipseHyperbola(n, a, cone, h, c, s, list);
        return int(kIntersectDone);
    }, plane, cone);
}

int intersectLinePlane(const LineRecord& line, const PlaneRecord& plane, IntersectionList& list) {
    return runIntersectionKernel(list, [&]() -> int {
        // e is the cosine between normal and direction; when e is clear of zero the hit lies at
        // parameter distance/e along line.direction.
        const double e = plane.normal.dot(line.direction);
        const double distance = (plane.point - line.point).dot(plane.normal);
        if (std::fabs(e) >= kParallelTol) {
            addIntersectionPoint(line.point + (distance / e) * line.direction, false, list);
            return int(kIntersectDone);
        }
        // A parallel line lying on the plane returns kIntersectDone with no point; the callers
        // here that need one crossing reject that through count.
        return std::fabs(distance) >= kZeroLengthTol ? int(kIntersectLineParallelOffPlane) : int(kIntersectDone);
    }, line, plane);
}

int intersectLineSphere(const LineRecord& line, const SphereRecord& sphere, IntersectionList& list) {
    return runIntersectionKernel(list, [&]() -> int {
        const aVector& d = line.direction;
        const aVector w = sphere.centre - line.point;
        // These formulas treat line.direction as unit length: m is the parameter of the point
        // nearest the centre and q the offset from that point to the centre.
        const double m = w.dot(d);
        const aPoint foot = line.point + m * d;
        const aVector q = w - m * d;
        // disc is the squared half-chord: r = 5 at distance 3 gives disc = 16 and points foot ±
        // 4·d.
        const double disc = sphere.radius * sphere.radius - q.dot(q);
        if (std::fabs(disc) < kDiscriminantTol) {
            addIntersectionPoint(foot, true, list);
        } else if (disc < 0.0) {
            return int(kIntersectNone);
        } else {
            addIntersectionPoint(foot + std::sqrt(disc) * d, false, list);
            addIntersectionPoint(foot - std::sqrt(disc) * d, false, list);
        }
        return int(kIntersectDone);
    }, line, sphere);
}

int intersectLineCylinder(const LineRecord& line, const CylinderRecord& cylinder, IntersectionList& list) {
    return runIntersectionKernel(list, [&]() -> int {
        const aVector& d = line.direction;
        const aVector& a = cylinder.axis;
        const double r = cylinder.radius;
        const double e = d.dot(a);
        // A line along the axis is off, on or inside the surface depending only on its distance
        // delta from the axis; a line on the surface returns kIntersectDone with no point.
        if (1.0 - std::fabs(e) < kParallelTol) {
            const double delta = distancePointLine(cylinder.axisPoint, line.point, d);
            if (std::fabs(delta - r) < kZeroLengthTol) return int(kIntersectDone);
            return delta > r ? int(kIntersectNone) : int(kIntersectLineInsideCylinder);
        }
        const aVector w = line.point - cylinder.axisPoint;
        const double wa = w.dot(a);
        // Quadratic in t from |w + t·d|² − ((w + t·d)·a)² = r², the squared distance from the
        // axis, with |d| = 1 assumed for qa.
        const double qa = 1.0 - e * e;
        const double qb = 2.0 * (d.dot(w) - e * wa);
        const double qc = (w.dot(w) - wa * wa) - r * r;
        const double disc = qb * qb - 4.0 * qa * qc;
        // This discriminant tolerance is absolute; the cone routine below scales its own with the
        // coefficients.
        if (std::fabs(disc) < kDiscriminantTol) {
            addIntersectionPoint(line.point + (-qb / (2.0 * qa)) * d, true, list);
        } else if (disc < 0.0) {
            return int(kIntersectNone);
        } else {
            addIntersectionPoint(line.point + ((std::sqrt(disc) - qb) / (2.0 * qa)) * d, false, list);
            addIntersectionPoint(line.point + ((-std::sqrt(disc) - qb) / (2.0 * qa)) * d, false, list);
        }
        return int(kIntersectDone);
    }, line, cylinder);
}

int intersectLineCone(const LineRecord& line, const ConeRecord& cone, IntersectionList& list) {
    return runIntersectionKernel(list, [&]() -> int {
        const aVector& d = line.direction;
        const aVector& a = cone.axis;
        // The double cone is ((x − apex)·a)² = cos²(half angle)·|x − apex|²; substituting x =
        // line.point + t·d gives qa·t² + qb·t + qc = 0, with |d| = 1 assumed.
        const double k = cone.cosHalfAngle * cone.cosHalfAngle;
        const aVector w = line.point - cone.apex;
        const double e = d.dot(a), wa = w.dot(a);
        const double qa = e * e - k;
        const double qb = 2.0 * (wa * e - d.dot(w) * k);
        const double qc = wa * wa - w.dot(w) * k;
        // qa near zero means the line makes the half angle with the axis, parallel to a generator,
        // so the equation is linear with at most the root t = −qc/qb.
        if (std::fabs(qa) < kParallelTol) {
            if (std::fabs(qb) < kZeroLengthTol) {
                // Parallel to a generator: on the cone only when the constant term vanishes too.
                return std::fabs(qc) < kZeroLengthTol ? int(kIntersectDone) : int(kIntersectNone);
            }
            addIntersectionPoint(line.point + (-qc / qb) * d, false, list);
            return int(kIntersectDone);
        }
        const double disc = qb * qb - 4.0 * qa * qc;
        // The discriminant counts as zero when small against the larger of qb² and 4·qa·qc, so the
        // threshold scales with the coefficients.
        if (std::fabs(disc) < kDiscriminantTol * max2(qb * qb, 4.0 * qa * qc)) {
            addIntersectionPoint(line.point + (-qb / (2.0 * qa)) * d, true, list);
        } else if (disc < 0.0) {
            return int(kIntersectNone);
        } else {
            double t1 = (-qb - std::sqrt(disc)) / (2.0 * qa), t2 = (std::sqrt(disc) - qb) / (2.0 * qa);
            // The two points are added in increasing t along line.direction.
            if (t1 > t2) std::swap(t1, t2);
            addIntersectionPoint(line.point + t1 * d, false, list);
            addIntersectionPoint(line.point + t2 * d, false, list);
        }
        return int(kIntersectDone);
    }, line, cone);
}

int intersectCirclePlane(const CircleRecord& circle, const PlaneRecord& plane, IntersectionList& list) {
    return runIntersectionKernel(list, [&]() -> int {
        const aVector& n = plane.normal;
        const aVector& m = circle.normal;
        // Parallel planes give either the circle lying in the plane (kIntersectDone, nothing
        // added) or kIntersectCircleParallelOffPlane.
        if (1.0 - std::fabs(n.dot(m)) < kParallelTol) {
            return isOnPlane(circle.centre, plane) ? int(kIntersectDone) : int(kIntersectCircleParallelOffPlane);
        }
        // u is the direction of the line shared by both planes; w lies in the circle's plane
        // across u, so the line from the centre along w reaches that shared line at foot, its
        // point nearest the centre.
        const aVector u = unit(n.cross(m));
        const aVector w = unit(m.cross(u));
        IntersectionList crossing;
        if (intersectLinePlane({circle.centre, w}, plane, crossing) != kIntersectDone || crossing.count != 1) {
            return int(kIntersectNone);
        }
        const aPoint foot = *crossing.items[0].point();
        const double delta = distance3(foot, circle.centre);
        const double r = circle.radius;
        // delta against the radius decides touch, miss or chord: r = 5, delta = 3 gives h = 4 and
        // points foot ± 4·u.
        if (std::fabs(delta - r) < kZeroLengthTol) {
            addIntersectionPoint(foot, true, list);
        } else if (delta > r) {
            return int(kIntersectNone);
        } else {
            const double h = std::sqrt(r * r - delta * delta);
            addIntersectionPoint(foot + h * u, false, list);
            addIntersectionPoint(foot - h * u, false, list);
        }
        return int(kIntersectDone);
    }, circle, plane);
}

int intersectCircleSphere(const CircleRecord& circle, const SphereRecord& sphere, IntersectionList& list) {
    return runIntersectionKernel(list, [&]() -> int {
        IntersectionList section;
        // The circle's plane cuts the sphere in a point or a circle; a touching point counts only
        // if it also lies on the circle.
        if (sectionPlaneSphere(planeOf(circle), sphere, section) != kIntersectDone) return int(kIntersectNone);
        if (const aPoint* touch = section.items[0].point()) {
            if (!isOnCircle(*touch, circle)) return int(kIntersectNone);
            addIntersectionPoint(*touch, true, list);
            return int(kIntersectDone);
        }
        // Otherwise both circles share a plane; the inside code is renamed so callers see it in
        // sphere terms.
        const int result = coplanarCircleCircle(circle, std::get<CircleRecord>(section.items[0].geometry), list);
        if (result == kIntersectCircleInsideSecond) return int(kIntersectCircleInsideSphereSection);
        return result == kIntersectDone ? int(kIntersectDone) : int(kIntersectNone);
    }, circle, sphere);
}

int intersectCircleCylinder(const CircleRecord& circle, const CylinderRecord& cylinder, IntersectionList& list) {
    return runIntersectionKernel(list, [&]() -> int {
        IntersectionList sections;
        // The sections are lines, a circle or an ellipse; kIntersectDone with nothing added from
        // circleAgainstSections means the circle lies on the cylinder.
        if (sectionPlaneCylinder(planeOf(circle), cylinder, sections) != kIntersectDone) return int(kIntersectNone);
        return circleAgainstSections(circle, sections, list);
    }, circle, cylinder);
}

int intersectCircleCone(const CircleRecord& circle, const ConeRecord& cone, IntersectionList& list) {
    return runIntersectionKernel(list, [&]() -> int {
        IntersectionList sections;
        // The cone's sections may include an apex point, which circleAgainstSections skips.
        if (sectionPlaneCone(planeOf(circle), cone, sections) != kIntersectDone) return int(kIntersectNone);
        return circleAgainstSections(circle, sections, list);
    }, circle, cone);
}

double projectOntoConeFrame(const ConeRecord& cone, const aPoint& x, double& azimuth) {
    const aVector offset = x - cone.apex;
    // z is the axial coordinate from the apex and q the radial offset; on the axis (q near zero)
    // the azimuth stays 0.
    const double z = offset.dot(cone.axis);
    aVector q = offset - z * cone.axis;
    azimuth = 0.0;
    if (q.dot(q) >= kCoincidentSquaredTol) {
        normalize3(q);
        // Flipping q behind the apex gives both halves of one generator line the same azimuth,
        // measured from cone.u towards cone.v in (−π, π].
        if (z < 0.0) q = -q;
        azimuth = std::atan2(q.dot(cone.v), q.dot(cone.u));
    }
    return z;
}

int coneNormalDirection(const ConeRecord& cone, const aPoint& x, aVector& normal) {
    double azimuth;
    const double z = projectOntoConeFrame(cone, x, azimuth);
    // Points level with the apex get cone.u as a placeholder direction and code −1.
    if (std::fabs(z) < kZeroLengthTol) {
        normal = cone.u;
        return -1;
    }
    // For a point on the cone, z = |x − apex|·cos(half angle) and its normal line meets the axis
    // at |x − apex|/cos = z/cos² from the apex; e.g. half angle 60° and z = 1 put onAxis 4 along
    // the axis.
    const aPoint onAxis = cone.apex + (z / (cone.cosHalfAngle * cone.cosHalfAngle)) * cone.axis;
    normal = x - onAxis;
    normalize3(normal);
    // Returns 1 for a point behind the apex (z < 0) and 2 for one in front.
    return z < 0.0 ? 1 : 2;
}

} // namespace tracemill
