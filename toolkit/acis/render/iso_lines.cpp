// The surface-curve pass of a face: each surface curve is cut at its partition points and the
// pieces inside the face are drawn; curves that the boundary does not cross are drawn whole
// when a point of them lies inside.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "base/math_constants.h"
#include "toolkit/acis/geometry/geometry_tolerances.h"
#include "toolkit/acis/geometry/line.h"
#include "toolkit/acis/geometry/nurbs_curve.h"
#include "toolkit/acis/geometry/quadric_surface.h"
#include "toolkit/acis/render/gl_output.h"
#include "toolkit/acis/render/gl_renderer.h"
#include "toolkit/acis/sat/acis_chain.h"
#include "toolkit/acis/sat/acis_surface.h"
#include "toolkit/acis/sat/acis_topology.h"

namespace tracemill {
namespace {

// Compares the name the curve reports, so it matches only that exact name.
bool isCurveClass(const c_Curve& curve, const char* name) { return std::strcmp(curve.className(), name) == 0; }
bool isConic(const c_Curve& curve) { return isCurveClass(curve, "c_Circle") || isCurveClass(curve, "c_Ellipse"); }

// A cut of a curve, and whether the stretch after it runs along the boundary.
struct Cut {
    // Curve parameter of the cut.
    double t;
    // True for the first parameter of a two-parameter node: the stretch to the next cut lies on
    // the boundary and is not drawn.
    bool alongBoundary;
};

} // namespace

// Falls back to classify2 when classify cannot decide; still undetermined counts as outside.
bool GL_Renderer::insideFace(const aPoint& p) {
    int result = mFace->classify(p);
    if (result == kFaceUndetermined) result = mFace->classify2(p);
    return result == kFaceInside;
}

// Runs after every coedge of the face has cut the curves. Straight pieces of consecutive curves
// share one segments primitive, opened by drawPiece and closed before any other drawing or at the
// end.
void GL_Renderer::drawIsoLines() {
    mFaceBoxesOn = false;
    const bool cone = mSurfaceKind == kConeSurface || mSurfaceKind == kEllConeSurface;
    bool degenerateLoop = false;
    // Any loop without a curve makes the face count as having a degenerate loop.
    for (const acis_Loop* loop : acisChain(mFace->loop(), [](const acis_Loop* l) { return l->next(); })) {
        degenerateLoop = degenerateLoop || loop->hasNoCurve();
    }
    bool segmentsBegun = false, generatedColour = false, silhouetteColour = false;
    for (SurfaceCurve& record : mCurves) {
        // The curve colours are set only when no colour attribute is in force, each once, on the
        // first curve of its kind; generated curves come first in mCurves.
        if (mPushDepth == 0 && record.generated && !generatedColour) {
            const auto& c = mSettings.curveColour;
            mOutput.color(c[0], c[1], c[2]);
            generatedColour = true;
        }
        if (mPushDepth == 0 && record.silhouette && !silhouetteColour) {
            const auto& c = mSettings.silhouetteColour;
            mOutput.color(c[0], c[1], c[2]);
            silhouetteColour = true;
        }
        const c_Curve& curve = *record.curve;
        // An odd number of nodes leaves one crossing without a partner; the two checks below may
        // add an end to pair it.
        const bool odd = record.partitions.size() % 2 == 1;
        // Only a cone opening wider than 0.02 in half angle with a degenerate loop gets the apex
        // added to its line curves.
        if (cone && mConeHalfAngle > 0.02 && degenerateLoop && isCurveClass(curve, "c_Line") && odd) {
            // The ruling ends at the apex, which no edge crosses.
            const aPoint apex = static_cast<const c_AxialQuadric*>(mSurface)->basePoint();
            addPartitionPoint(record, apex, curve.getParameterOf(apex), nullptr);
        }
        if (isCurveClass(curve, "c_NURBSCurve") && odd) addNURBSEndPartition(record);
        // A cut curve is drawn piece by piece, an uncut one whole.
        if (!record.partitions.empty()) {
            cutAtPartitions(record, segmentsBegun);
            continue;
        }
        // A line with no cuts draws nothing here, so an open segments primitive may stay open for
        // later straight pieces; anything else closes it first.
        if (segmentsBegun && !isCurveClass(curve, "c_Line")) {
            mOutput.end();
            segmentsBegun = false;
        }
        if (isConic(curve)) {
            drawWholeConic(record);
        } else if (isCurveClass(curve, "c_NURBSCurve")) {
            drawWholeFreeForm(record);
        }
    }
    if (segmentsBegun) mOutput.end();
    // The body colour comes back only if this pass changed it.
    if (mPushDepth == 0 && (generatedColour || silhouetteColour)) {
        const auto& c = mSettings.bodyColour;
        mOutput.color(c[0], c[1], c[2]);
    }
    mFaceBoxesOn = true;
}

// Adds one end of the curve as a cut. With several nodes it is the end with the larger gap:
// parameters 0 to 10 and nodes from 1 to 7 give 1 ≤ 3, so 10.
void GL_Renderer::addNURBSEndPartition(SurfaceCurve& record) {
    const auto& curve = static_cast<const c_NURBSCurve&>(*record.curve);
    const double low = curve.minParam(), high = curve.maxParam();
    const double tolerance = geometryTolerances().BasicAngleTol;
    const auto& nodes = record.partitions;
    const double first = nodes.front().parameters[0], last = nodes.back().parameters[nodes.back().pairs - 1];
    double end = first - low <= high - last ? high : low;
    // A single node at one end takes the other. Elsewhere, at a = 3 in 0 to 10, the farther end is
    // 10 and the point at 6.5 decides: outside picks 0, inside keeps 10, undetermined keeps the
    // default, also 10.
    if (nodes.size() == 1) {
        const double a = first;
        if (std::fabs(a - low) < tolerance) {
            end = high;
        } else if (std::fabs(a - high) < tolerance) {
            end = low;
        } else {
            const double farther = a - low > high - a ? low : high;
            const double nearer = farther == low ? high : low;
            aPoint middle;
            if (curve.getPointAt(0.5 * (a + farther), middle)) {
                const int result = mFace->classify(middle);
                if (result == kFaceOutside) end = nearer;
                else if (result != kFaceUndetermined) end = farther;
            }
        }
    }
    aPoint p;
    // No point at that end, no cut.
    if (curve.getPointAt(end, p)) addPartitionPoint(record, p, end, nullptr);
}

// Needs at least one node, as drawIsoLines calls it only then.
void GL_Renderer::cutAtPartitions(SurfaceCurve& record, bool& segmentsBegun) {
    const c_Curve& curve = *record.curve;
    std::vector<Cut> cuts;
    for (const PartitionNode& node : record.partitions) {
        cuts.push_back({node.parameters[0], node.pairs == 2});
        if (node.pairs == 2) cuts.push_back({node.parameters[1], false});
    }
    // A period closes the curve: a full conic wraps from the last cut to the first, as does a
    // closed NURBS curve over its parameter length; other curves do not wrap.
    double period = 0.0;
    if (isConic(curve) && !record.periodic) {
        period = 2.0 * kPi;
    } else if (isCurveClass(curve, "c_NURBSCurve") && curve.isClosed()) {
        const auto& nurbs = static_cast<const c_NURBSCurve&>(curve);
        period = nurbs.maxParam() - nurbs.minParam();
    }
    if (record.periodic) {
        // The curve ends at its bounds.
        const double tolerance = geometryTolerances().BasicAngleTol;
        // A bound is added unless a cut lies within tolerance of it.
        if (cuts.front().t - -record.bound >= tolerance) cuts.insert(cuts.begin(), Cut{-record.bound, false});
        if (record.bound - cuts.back().t >= tolerance) cuts.push_back(Cut{record.bound, false});
    }
    std::vector<std::pair<double, double>> pieces;
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        if (!cuts[i].alongBoundary) pieces.emplace_back(cuts[i].t, cuts[i + 1].t);
    }
    // Conic cuts at 1 and 4 give the pieces 1 to 4 and 4 to 1 + 2π ≈ 7.28.
    if (period > 0.0 && !cuts.back().alongBoundary) pieces.emplace_back(cuts.back().t, cuts.front().t + period);
    for (const auto& [t0, t1] : pieces) {
        // Pieces shorter than the angle tolerance are skipped.
        if (!(t1 - t0 >= geometryTolerances().BasicAngleTol)) continue;
        double middle = 0.5 * (t0 + t1);
        // A NURBS midpoint past the end of the parameters is taken back by one period to find its
        // point.
        if (period > 0.0 && isCurveClass(curve, "c_NURBSCurve") && middle > static_cast<const c_NURBSCurve&>(curve).maxParam()) {
            middle -= period;
        }
        aPoint p;
        // A piece is drawn only when its midpoint lies inside the face.
        if (!curve.getPointAt(middle, p) || !insideFace(p)) continue;
        drawPiece(record, t0, t1, segmentsBegun);
    }
}

// Draws one piece from t0 to t1, keeping segmentsBegun true while a segments primitive is open.
void GL_Renderer::drawPiece(const SurfaceCurve& record, double t0, double t1, bool& segmentsBegun) {
    const c_Curve& curve = *record.curve;
    if (isCurveClass(curve, "c_Line")) {
        aPoint a, b;
        curve.getPointAt(t0, a);
        curve.getPointAt(t1, b);
        // The segments primitive opens on the first straight piece and stays open for the next
        // ones.
        if (!segmentsBegun) {
            mOutput.begin(GlOutput::kSegments);
            segmentsBegun = true;
        }
        mOutput.vertex(a.x, a.y, a.z);
        mOutput.vertex(b.x, b.y, b.z);
        return;
    }
    if (segmentsBegun) {
        // The straight pieces of the face go out as one primitive of segments before it.
        mOutput.end();
        segmentsBegun = false;
    }
    if (isConic(curve)) {
        mOutput.drawCurve(curve, t0, t1, this);
        return;
    }
    // Only lines, conics and NURBS curves are drawn.
    if (!isCurveClass(curve, "c_NURBSCurve")) return;
    const auto& nurbs = static_cast<const c_NURBSCurve&>(curve);
    const auto pointAt = [&nurbs](double t, aPoint& p) { return nurbs.getPointAt(t, p); };
    const double low = nurbs.minParam(), high = nurbs.maxParam();
    // With parameters 0 to 10, the piece 8 to 12 draws 8 to 10 and then 0 to 2.
    if (t1 > high && curve.isClosed()) {
        // Across the seam of a closed curve: up to its end, then on from its start.
        drawStrip(pointAt, std::max(t0, low), high);
        drawStrip(pointAt, low, std::min(t1 - (high - low), high));
        return;
    }
    // An end outside the range falls back to the curve's end on that side of the piece, not the
    // nearest one: t0 = 12 in 0 to 10 becomes 0.
    if (t0 < low || t0 > high) t0 = low;
    if (t1 < low || t1 > high) t1 = high;
    if (t0 > t1) std::swap(t0, t1);
    drawStrip(pointAt, t0, t1);
}

// An uncut conic is drawn whole if inside. Test points sit at 0.1324 of its range and on by
// thirds, up to four, until classify decides; classify2 at the first point settles what stays
// undetermined.
void GL_Renderer::drawWholeConic(const SurfaceCurve& record) {
    const double start = record.periodic ? -record.bound : 0.0;
    const double range = record.periodic ? 2.0 * record.bound : 2.0 * kPi;
    int result = kFaceUndetermined;
    aPoint first;
    for (int k = 0; k < 4 && result == kFaceUndetermined; ++k) {
        aPoint p;
        if (!record.curve->getPointAt(start + 0.1324 * range + k * range / 3.0, p)) continue;
        if (k == 0) first = p;
        result = mFace->classify(p);
    }
    if (result == kFaceUndetermined) result = mFace->classify2(first);
    if (result == kFaceInside) mOutput.drawCurve(*record.curve, start, start + range, this);
}

void GL_Renderer::drawWholeFreeForm(const SurfaceCurve& record) {
    const auto& curve = static_cast<const c_NURBSCurve&>(*record.curve);
    const double low = curve.minParam(), high = curve.maxParam();
    // On a surface of revolution the curve is drawn whole only when a test point is found inside.
    if (mSurfaceKind == kRevolutionSurface) {
        // Test points at 0.213 of the range and on in steps of 0.31 while inside it.
        int result = kFaceUndetermined;
        for (int k = 0; k < 3 && result == kFaceUndetermined; ++k) {
            aPoint p;
            if (curve.getPointAt(low + (0.213 + 0.31 * k) * (high - low), p)) result = mFace->classify(p);
        }
        if (result == kFaceInside) mOutput.drawNURBSCurve(curve, this);
        return;
    }
    const acis_Surface* surface = mFace->surface();
    // With no face surface, or a curve not made along a spline direction, the curve is drawn whole
    // without a test.
    if (!surface || record.direction == 0) {
        mOutput.drawNURBSCurve(curve, this);
        return;
    }
    // The curve within the face surface's parameter range in the curve's direction.
    const c_Interval& range = record.direction == 1 ? surface->uRange() : surface->vRange();
    double t0 = low, t1 = high, bound;
    // An open side of the range leaves that end of the curve as it is.
    if (range.lower(bound)) t0 = std::max(t0, bound);
    if (range.upper(bound)) t1 = std::min(t1, bound);
    // A trimmed curve goes out as a strip, an untrimmed one as its NURBS form.
    if (t0 > low || t1 < high) {
        drawStrip([&curve](double t, aPoint& p) { return curve.getPointAt(t, p); }, t0, t1);
    } else {
        mOutput.drawNURBSCurve(curve, this);
    }
}

} // namespace tracemill
