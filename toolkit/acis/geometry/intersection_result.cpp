/*
 * Builds the intersection of two curves, a curve and a surface, or two surfaces, filling an item
 * list and a status in the constructors. Each constructor picks a route by exact class name. NURBS
 * curves use their own point-finding routines, a few analytic pairs go to the surface's own
 * intersect, and every other pair is converted to old-style records and handed to the generic
 * dispatch routines. Status 2 marks a result, and an empty item list with status 2 reads back as a
 * single overlap. The static accessors turn an item view into a kind, a point or a line.
 */
#include "toolkit/acis/geometry/intersection_result.h"

#include <array>
#include <cstring>
#include <numbers>
#include <ostream>

#include "base/math_constants.h"
#include "toolkit/acis/geometry/circle.h"
#include "toolkit/acis/geometry/ellipse.h"
#include "toolkit/acis/geometry/ell_cylinder.h"
#include "toolkit/acis/geometry/line.h"
#include "toolkit/acis/geometry/nurbs_curve.h"
#include "toolkit/acis/geometry/plane.h"
#include "toolkit/acis/geometry/sphere.h"
#include "toolkit/acis/geometry/torus.h"
#include "toolkit/acis/intersect/intersection_dispatch.h"
#include "toolkit/acis/kernel_diagnostics.h"

namespace tracemill {
namespace {

// The NURBS pair routine fills an array of 15; 15 points count as no result.
constexpr int kNURBSPairCapacity = 15;
constexpr int kNURBSPairMaximum = 14;

// Compares the exact class name the object reports, so a derived type matches only if it reports
// the same name.
bool is(const c_Curve& c, const char* name) { return std::strcmp(c.className(), name) == 0; }
bool is(const c_Surface& s, const char* name) { return std::strcmp(s.className(), name) == 0; }

} // namespace

// Both curves are treated as NURBS curves. Points go into the item list, and the status becomes 2,
// only when the count is between 1 and 14. A count of zero or a full array leaves the result
// empty.
void c_IntersectionResult::intersectNURBSPair(const c_Curve& a, const c_Curve& b) {
    std::array<aPoint, kNURBSPairCapacity> points;
    const int count = static_cast<const c_NURBSCurve&>(a).intersect(static_cast<const c_NURBSCurve&>(b), points);
    if (count < 1 || count > kNURBSPairMaximum) return;
    for (int i = 0; i < count; ++i) addIntersectionPoint(points[size_t(i)], false, mItems);
    mStatus = 2;
}

// Two NURBS curves go to the pair routine. One NURBS curve against a line, circle or ellipse uses
// the NURBS curve's own routines, and an ellipse is first rebuilt as a NURBS arc over one full
// turn from 0 to 2π.
c_IntersectionResult::c_IntersectionResult(const c_Curve& a, const c_Curve& b) {
    const bool nurbsA = is(a, "c_NURBSCurve"), nurbsB = is(b, "c_NURBSCurve");
    if (nurbsA && nurbsB) {
        intersectNURBSPair(a, b);
        return;
    }
    if (nurbsA || nurbsB) {
        const auto& nurbs = static_cast<const c_NURBSCurve&>(nurbsA ? a : b);
        const c_Curve& other = nurbsA ? b : a;
        if (is(other, "c_Line")) {
            mStatus = nurbs.intersectLine(static_cast<const c_Line&>(other), mItems);
            return;
        }
        if (is(other, "c_Circle")) {
            mStatus = nurbs.intersectConic(static_cast<const c_Circle&>(other), mItems);
            return;
        }
        if (is(other, "c_Ellipse")) {
            const c_NURBSArc arc(static_cast<const c_Ellipse&>(other), 0.0, 2.0 * kPi);
            intersectNURBSPair(nurbs, arc);
            return;
        }
        // Any other partner of a NURBS curve is logged here and then falls through to the
        // old-style path below.
        kernelDiagnostics() << "**** ERROR: " << "Bad type in c_IntersectionResult::(curve,curve)\n";
    }
    const OldStyleRecord ra = a.makeOldStyleEntity(), rb = b.makeOldStyleEntity();
    // A record of no kind means that entity could not be converted, so the result stays empty.
    if (recordKind(ra) == RecordKind::None || recordKind(rb) == RecordKind::None) return;
    if (intersectCurveCurve(ra, rb, mItems) == kIntersectDone) mStatus = 2;
}

c_IntersectionResult::c_IntersectionResult(const c_Curve& curve, const c_Surface& surface) {
    // Only these analytic pairs reach the surface's or torus's own routines, which return the
    // status directly.
    if (is(curve, "c_Line") && (is(surface, "c_EllCylinder") || is(surface, "c_Torus"))) {
        mStatus = surface.intersect(curve, mItems);
        return;
    }
    if (is(curve, "c_Circle") && is(surface, "c_EllCylinder")) {
        mStatus = surface.intersect(curve, mItems);
        return;
    }
    if (is(curve, "c_Circle") && is(surface, "c_Torus")) {
        mStatus = static_cast<const c_Torus&>(surface).intersectCircle(static_cast<const c_Circle&>(curve), mItems);
        return;
    }
    // A NURBS curve is intersected only with planes and spheres here; any other surface is logged
    // and gives no result.
    if (is(curve, "c_NURBSCurve")) {
        const auto& nurbs = static_cast<const c_NURBSCurve&>(curve);
        std::optional<std::vector<CurvePoint>> points;
        if (is(surface, "c_Plane")) {
            points = nurbs.intersectPlane(static_cast<const c_Plane&>(surface));
        } else if (is(surface, "c_Sphere")) {
            points = nurbs.intersectSphere(static_cast<const c_Sphere&>(surface));
        } else {
            kernelDiagnostics() << "Cannot intersect a NURBS curve with a " << surface.className() << '\n';
            return;
        }
        // No value means no crossing. A present but empty vector means the whole curve lies on the
        // surface: it adds no items but sets status 2, so it reads back as one overlap.
        if (!points) return;
        for (const CurvePoint& p : *points) addIntersectionPoint(p.point, false, mItems);
        mStatus = 2;
        return;
    }
    const OldStyleRecord rc = curve.makeOldStyleEntity(), rs = surface.makeOldStyleEntity();
    if (recordKind(rc) == RecordKind::None || recordKind(rs) == RecordKind::None) return;
    if (intersectCurveSurface(rc, rs, mItems) == kIntersectDone) mStatus = 2;
}

c_IntersectionResult::c_IntersectionResult(const c_Surface& a, const c_Surface& b) {
    const OldStyleRecord ra = a.makeOldStyleEntity(), rb = b.makeOldStyleEntity();
    if (recordKind(ra) == RecordKind::None || recordKind(rb) == RecordKind::None) return;
    if (intersectSurfaceSurface(ra, rb, mItems) == kIntersectDone) mStatus = 2;
}

// Returns the stored count when items exist; otherwise 1 for an overlap (status 2), or 0.
int c_IntersectionResult::itemCount() const {
    if (mItems.count == 0) return mStatus == 2 ? 1 : 0;
    return mItems.count;
}

// Any status but 2 gives an empty view. An overlap yields the overlap flag with no item at any
// index, and an index outside the list gives an empty view.
c_IntersectionResult::ItemView c_IntersectionResult::item(int i) const {
    if (mStatus != 2) return {};
    if (mItems.count == 0) return {true, nullptr};
    if (i < 0 || i >= mItems.count) return {};
    return {false, &mItems.items[size_t(i)]};
}

// Kind codes are 1 for an overlap, 2 for a point, 3 for a line, circle or ellipse, and 0 for an
// empty view or any other record kind.
int c_IntersectionResult::kind(const ItemView& view) {
    if (view.overlap) return 1;
    if (!view.item) return 0;
    switch (view.item->kind()) {
    case RecordKind::Point: return 2;
    case RecordKind::Line:
    case RecordKind::Circle:
    case RecordKind::Ellipse: return 3;
    default: return 0;
    }
}

// On failure p is set to the origin and false is returned, so callers must check the result before
// using p.
bool c_IntersectionResult::point(const ItemView& view, aPoint& p) {
    const aPoint* at = view.item ? view.item->point() : nullptr;
    p = at ? *at : kOrigin;
    return at != nullptr;
}

// Only line records qualify; anything else yields a line through the origin along the x axis, and
// false.
bool c_IntersectionResult::line(const ItemView& view, c_Line& out) {
    const auto* record = view.item ? std::get_if<LineRecord>(&view.item->geometry) : nullptr;
    out = record ? c_Line(record->point, record->direction) : c_Line(kOrigin, kXAxis);
    return record != nullptr;
}

} // namespace tracemill
