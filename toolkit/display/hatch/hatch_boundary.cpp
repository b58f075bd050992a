/*
 * Turns hatch boundary paths into straight segments (chords). Line edges pass through as they are.
 * Arc edges, ellipse edges and bulged polyline spans become chords of their curves, and spline
 * edges go through genDrawSpline. The number of chords comes from dbArcSegmentCount, fed by the
 * device size of the circle when the resolution is 0. Each arc or ellipse adds one to the display
 * context's segment counter. genSegmentAngle and genTurnAngle give the direction of a segment and
 * the turn between two segments.
 */
#include "toolkit/display/hatch/hatch_boundary.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <variant>
#include <vector>

#include "base/math_constants.h"
#include "toolkit/core/arc_segments.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_bodies.h"
#include "toolkit/core/vector_utilities.h"
#include "toolkit/display/arc_drawer.h"
#include "toolkit/display/display_context.h"
#include "toolkit/display/spline_tessellation.h"

namespace tracemill {
namespace {

// An axis direction whose x is smaller than this is vertical.
constexpr double kVerticalAxis = 1e-8;
// Spline flags of the tessellation.
constexpr int16_t kHatchSplineRational = 4;
constexpr int16_t kSplinePeriodic = 2;

// A sweep limited to one turn either way: more would draw the curve over itself (and a
// damaged value would ask for endless chords).
double oneTurnAtMost(double sweep) { return std::fmax(-kTwoPi, std::fmin(kTwoPi, sweep)); }

// The chords of a curve whose point at step i of n is `at(i)`.
template <class PointAt>
void addChords(int32_t n, PointAt at, HatchSegments& out) {
    out.reserve(out.size() + size_t(n));
    // Yields n chords from n + 1 points. Each point is asked for once, in order from 0 to n, which
    // the stateful point lambdas below rely on.
    Point2 from = at(0);
    for (int32_t i = 1; i <= n; ++i) {
        const Point2 to = at(i);
        out.push_back({from, to});
        from = to;
    }
}

void countPrimitive(Drawing* drawing) {
    // Counts one primitive per arc or ellipse, not per chord, and only when a display context
    // exists.
    if (drawing && drawing->displayContext) ++drawing->displayContext->segmentCounter;
}

int32_t chordCount(Drawing* drawing, double sweep, double radius, int32_t resolution) {
    const DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    // A resolution of 0 with a display context sizes the circle from the radius on the device.
    // Otherwise 4 is passed as the circle count.
    const int32_t circle = resolution == 0 && context ? genCircleSegmentCount(*context, radius) : 4;
    return dbArcSegmentCount(resolution, sweep, circle);
}

// The end angle moved on by whole turns until it is not below the start.
double endNotBelowStart(double start, double end) {
    if (end >= start) return end;
    // Adds whole turns. For example, start 5 and end 1 give (5 - 1) / 2pi ≈ 0.64, which rounds up
    // to 1, so the end becomes 1 + 2pi ≈ 7.28.
    end += std::ceil((start - end) / kTwoPi) * kTwoPi;
    // If rounding still leaves the end below the start, the end is set to the start, giving an
    // empty sweep.
    return end >= start ? end : start;
}

bool finite(std::initializer_list<double> values) {
    for (double v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

// The angles (or parameters) an arc edge is drawn between: the end moved on to at least the
// start, then, for a clockwise edge, both mirrored (4 pi - angle). false when either is not a
// number.
bool arcEdgeAngles(double startAngle, double endAngle, int16_t counterClockwise, double& start, double& end) {
    if (!finite({startAngle, endAngle})) return false;
    start = startAngle;
    end = endNotBelowStart(start, endAngle);
    if (counterClockwise == 0) {
        // Mirroring turns the sweep negative. Start 0 and end pi/2 become 4pi and 3.5pi, a sweep
        // of -pi/2, so the chords run clockwise.
        start = 2.0 * kTwoPi - start;
        end = 2.0 * kTwoPi - end;
    }
    return true;
}

void splineSegments(Drawing* drawing, const HatchSplineEdge& edge, int32_t resolution, const Matrix4* matrices,
                    HatchSegments& out) {
    SplineBody spline;
    // The degree is clamped to the int16 range before narrowing.
    spline.degree = int16_t(std::clamp<int32_t>(edge.degree, INT16_MIN, INT16_MAX));
    // A non-rational edge gets no weights, because weights are pushed only when the rational flag
    // is set.
    spline.flags = int16_t((edge.rational ? kHatchSplineRational : 0) | (edge.periodic ? kSplinePeriodic : 0));
    spline.data.knots = edge.knots;
    for (const HatchSplineControlPoint& control : edge.controlPoints) {
        spline.data.controlPoints.push_back({control.point.x, control.point.y, 0.0});
        if (edge.rational) spline.data.weights.push_back(control.weight);
    }
    std::vector<Point2> chords;
    genDrawSpline(drawing, spline, matrices, nullptr, nullptr, resolution, &chords);
    // The tessellated points are read as pairs of chord end points. A trailing unpaired point is
    // dropped.
    for (size_t i = 0; i + 1 < chords.size(); i += 2) out.push_back({chords[i], chords[i + 1]});
}

void edgeSegments(Drawing* drawing, const HatchEdge& edge, int32_t resolution, const Matrix4* matrices,
                  HatchSegments& out) {
    // Any edge kind not matched below adds no segments.
    if (const auto* line = std::get_if<HatchLineEdge>(&edge)) {
        out.push_back({line->start, line->end});
    } else if (const auto* arc = std::get_if<HatchArcEdge>(&edge)) {
        double start = 0.0, end = 0.0;
        if (arcEdgeAngles(arc->startAngle, arc->endAngle, arc->counterClockwise, start, end))
            genHatchArcSegments(drawing, arc->centre, arc->radius, start, end, resolution, out);
    } else if (const auto* ellipse = std::get_if<HatchEllipseEdge>(&edge)) {
        double start = 0.0, end = 0.0;
        if (arcEdgeAngles(ellipse->startParameter, ellipse->endParameter, ellipse->counterClockwise, start, end))
            genHatchEllipseSegments(drawing, ellipse->centre, ellipse->majorAxisEnd, ellipse->axisRatio, start, end,
                                    resolution, out);
    } else if (const auto* spline = std::get_if<HatchSplineEdge>(&edge)) {
        splineSegments(drawing, *spline, resolution, matrices, out);
    }
}

} // namespace

void genHatchBulgeSegment(Drawing* drawing, const Point2& start, const Point2& end, double bulge, int32_t resolution,
                          HatchSegments& out) {
    // A zero or non-finite bulge gives a straight segment.
    if (bulge == 0.0 || !std::isfinite(bulge)) {
        out.push_back({start, end});
        return;
    }
    // The included angle is 4 atan(bulge). A bulge of 1 gives pi (a half circle), and a negative
    // bulge gives a negative angle, so the arc runs clockwise.
    const double included = 4.0 * std::atan(bulge);
    const ArcFromChord arc = dbArcCenterFromChord(start, end, included);
    const double dx = start.x - arc.centre.x, dy = start.y - arc.centre.y;
    // The angle of the start point about the centre: atan of dy/dx, plus pi on the left half, and
    // ±pi/2 when dx is exactly 0.
    const double from = dx == 0.0 ? (dy >= 0.0 ? kPi / 2.0 : -kPi / 2.0) : std::atan(dy / dx) + (dx < 0.0 ? kPi : 0.0);
    genHatchArcSegments(drawing, arc.centre, arc.radius, from, from + included, resolution, out);
}

void genHatchArcSegments(Drawing* drawing, const Point2& centre, double radius, double start, double end,
                         int32_t resolution, HatchSegments& out) {
    // The sweep is clamped to one turn either way before the chord count is taken from it.
    const double sweep = oneTurnAtMost(end - start);
    const int32_t n = chordCount(drawing, sweep, radius, resolution);
    // The cosine and sine of one step are computed once. Each later point rotates the previous
    // offset by that step instead of calling the trigonometric functions again.
    const double step = sweep / n, c = std::cos(step), s = std::sin(step);
    double x = radius * std::cos(start), y = radius * std::sin(start);
    addChords(
        n,
        [&](int32_t i) {
            // Point 0 is the unrotated start. Each later call rotates once, so the lambda is only
            // correct when called in order.
            if (i > 0) {
                const double nx = x * c - y * s;
                y = x * s + y * c;
                x = nx;
            }
            return Point2{centre.x + x, centre.y + y};
        },
        out);
    countPrimitive(drawing);
}

void genHatchEllipseSegments(Drawing* drawing, const Point2& centre, const Point2& majorAxis, double ratio,
                             double start, double end, int32_t resolution, HatchSegments& out) {
    // a is the length of the major axis and b = a × ratio is the minor semi-axis. The axis
    // direction theta is ±pi/2 when |x| is below 1e-8.
    const double a = std::hypot(majorAxis.x, majorAxis.y);
    const double b = a * ratio;
    const double theta = std::fabs(majorAxis.x) < kVerticalAxis ? (majorAxis.y >= 0.0 ? kPi / 2.0 : -kPi / 2.0)
                                                                 : std::atan(majorAxis.y / majorAxis.x) +
                                                                       (majorAxis.x < 0.0 ? kPi : 0.0);
    const double sweep = oneTurnAtMost(end - start);
    // The chord count is taken from the major radius.
    const int32_t n = chordCount(drawing, sweep, a, resolution);
    const double step = sweep / n, cs = std::cos(step), ss = std::sin(step);
    const double ct = std::cos(theta), st = std::sin(theta);
    // The parameter t is advanced by rotating (cos t, sin t) by the step. Each point is the centre
    // plus (a cos t, b sin t) turned by theta.
    double cosT = std::cos(start), sinT = std::sin(start);
    addChords(
        n,
        [&](int32_t i) {
            if (i > 0) {
                const double next = cosT * cs - sinT * ss;
                sinT = sinT * cs + cosT * ss;
                cosT = next;
            }
            const double u = a * cosT, v = b * sinT;
            return Point2{centre.x + u * ct - v * st, centre.y + u * st + v * ct};
        },
        out);
    countPrimitive(drawing);
}

void genHatchPathSegments(Drawing* drawing, const HatchPath& path, int32_t resolution, const Matrix4* matrices,
                          HatchSegments& out) {
    // An edge path adds its edges' chords in edge order.
    if (!path.isPolyline()) {
        for (const HatchEdge& edge : path.edges) edgeSegments(drawing, edge, resolution, matrices, out);
        return;
    }
    const std::vector<HatchPolylineVertex>& vertices = path.vertices;
    // A vertex's bulge shapes the span from it to the next vertex. Bulges are ignored when the
    // path has none.
    auto bulgeOf = [&](const HatchPolylineVertex& v) { return path.hasBulges ? v.bulge : 0.0; };
    for (size_t i = 1; i < vertices.size(); ++i)
        genHatchBulgeSegment(drawing, vertices[i - 1].point, vertices[i].point, bulgeOf(vertices[i - 1]), resolution,
                             out);
    // A closed path adds the span from the last vertex back to the first, using the last vertex's
    // bulge. A lone vertex closes onto itself.
    if (path.closed && !vertices.empty())
        genHatchBulgeSegment(drawing, vertices.back().point, vertices.front().point, bulgeOf(vertices.back()),
                             resolution, out);
}

double genSegmentAngle(const Point2& p1, const Point2& p2) {
    const double dx = p2.x - p1.x, dy = p2.y - p1.y;
    // Nearly vertical segments give ±pi/2, downward when dy ≤ 0, which includes a zero-length
    // segment.
    if (std::fabs(dx) < kVerticalAxis) return dy <= 0.0 ? -kPi / 2.0 : kPi / 2.0;
    return dbVectorAngle2d(dx, dy);
}

double genTurnAngle(const Point2& p1, const Point2& p2, const Point2& p3) {
    // The difference is wrapped into [-pi, pi]. For example, segment angles of 170° and then -170°
    // give -340°, which wraps to +20°.
    double turn = genSegmentAngle(p2, p3) - genSegmentAngle(p1, p2);
    if (turn > kPi) turn -= kTwoPi;
    if (turn < -kPi) turn += kTwoPi;
    return turn;
}

} // namespace tracemill
