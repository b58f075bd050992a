/*
 * Clips device-space segments to a viewport's clamped rectangle and, when the top of the display
 * context's clip-boundary stack holds a region for that viewport, to that region's loops.
 * clipSegment is the shared path: it ticks the refresh hook, widens the collected extents with the
 * whole segment or only its visible ends depending on an entity flag, rejects segments wholly off
 * one side of the rectangle, and then clips either to the region or to the rectangle.
 * genClipSegment returns the visible pieces as {start, end} pairs, and genDrawClippedLine sends
 * them to the host. SegmentsInsideScope marks a viewport whose segments skip every test. Region
 * clipping reuses scratch vectors held in the global output hook table, and the geometric tests
 * below serve it.
 */
#include "toolkit/display/clip/clipped_line.h"

#include <cmath>
#include <utility>

#include "toolkit/core/drawing.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/display/display_context.h"
#include "toolkit/display/clip/segment_inside.h"
#include "toolkit/display/extents_collection.h"
#include "toolkit/display/hatch/crossing_sort.h"

namespace tracemill {
namespace {

// One bit per side of the rectangle; two ends sharing a bit lie wholly beyond that side.
constexpr int kLeft = 1, kRight = 2, kBelow = 4, kAbove = 8;
// Cohen-Sutherland needs at most one move per side; more means coordinates that are not numbers.
constexpr int kMaxClipMoves = 8;

// Comparisons are strict, so a point on an edge counts as inside. With a rectangle of 0..100, (-5,
// 50) gives kLeft (1) and (150, 120) gives kRight|kAbove (10).
int regionCode(const Point2& p, const DeviceRect& r) {
    int code = 0;
    if (p.x < r.x0) code |= kLeft;
    if (p.x > r.x1) code |= kRight;
    if (p.y < r.y0) code |= kBelow;
    if (p.y > r.y1) code |= kAbove;
    return code;
}

// A box test, not a distance test: each axis separately within tol.
bool within(const Point2& a, const Point2& b, double tol) {
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

// Coordinates differ unless they agree to about nine digits.
bool differ(double a, double b) { return std::fabs(a - b) >= (std::fabs(a) + std::fabs(b)) * 1e-9 + 1e-10; }
// The threshold is relative (1e-9) plus an absolute 1e-10, so values near zero still compare. For
// 1000 and 1000.0000001 the gap is 1e-7, below about 2e-6, so they do not differ.
bool pointsDiffer(const Point2& a, const Point2& b) { return differ(a.x, b.x) || differ(a.y, b.y); }

double squared(double v) { return v * v; }

// Pieces are stored flat, each piece as two consecutive points.
void addPiece(std::vector<Point2>& pieces, const Point2& a, const Point2& b) {
    pieces.push_back(a);
    pieces.push_back(b);
}

// The pieces of the segment inside the region, found from its crossings with the region's
// edges and a test of the midpoint of each stretch between them.
void clipToRegion(const Point2& p1, const Point2& p2, const LoopSet& region, const DeviceRect& rect,
                  std::vector<Point2>& pieces) {
    // The tolerance scales with the rectangle, e.g. 1e-3 for a width of 1000.
    const double tol = (rect.x1 - rect.x0) * 1e-6;
    // The output hook table's shared vector is cleared here, so anything it held is lost.
    std::vector<Point2>& crossings = gOutputHookTable->clipCrossings;
    crossings.clear();
    for (const Loop& loop : region.loops) {
        const size_t n = loop.points.size();
        for (size_t i = 0; i < n; ++i) {
            Point2 found[2];
            // Each edge runs from the previous point to the current one, with i = 0 pairing the
            // last point with the first, so the closing edge is included.
            const int count = genIntersectSegments(p1, p2, loop.points[(i + n - 1) % n], loop.points[i], found);
            for (int k = 0; k < count; ++k) crossings.push_back(found[k]);
        }
    }
    if (crossings.size() > 1) {
        // Sorts along the axis of larger travel (y on a tie), in the direction from p1 to p2, so
        // the crossings come in order along the segment.
        const int axis = std::fabs(p2.x - p1.x) <= std::fabs(p2.y - p1.y) ? 1 : 0;
        const bool ascending = axis == 0 ? p2.x > p1.x : p2.y > p1.y;
        genSortCrossings(crossings.data(), int32_t(crossings.size()), nullptr, axis, ascending);
    }
    // p2 ends the list, so the last stretch up to the segment's end is also walked.
    crossings.push_back(p2);

    // start opens the current stretch, and check says whether its midpoint must be tested. For
    // (0,0)-(10,0) across a square spanning x 2..8, the crossings are 2 and 8, then 10. The
    // midpoint at 1 is outside, so start moves to 2. The piece 2..8 is added, start becomes 10,
    // and the walk ends.
    Point2 start = p1;
    bool check = true;
    size_t next = 0;
    while (next < crossings.size()) {
        const Point2 q = crossings[next];
        // A crossing that coincides with start (p1 lying on an edge, or a crossing found twice at
        // a vertex) is skipped, and the next stretch is tested.
        if (within(q, start, tol)) {
            check = true;
            ++next;
        } else if (check && !genPointInLoops((start.x + q.x) / 2.0, (start.y + q.y) / 2.0, region, tol)) {
            // The outside stretch is dropped. The stretch after it is taken as inside without a
            // test, since crossings alternate.
            start = q;
            check = false;
            ++next;
        } else {
            // Adds the inside stretch and skips the following one as outside. When the next
            // crossing coincides with q, check is set so the stretch after it is tested rather
            // than assumed.
            addPiece(pieces, start, q);
            // q was p2, so nothing follows.
            if (next + 1 >= crossings.size()) break;
            start = crossings[next + 1];
            check = within(start, q, tol);
            next += 2;
        }
    }
}

} // namespace

void genRefreshTick(Drawing* drawing) {
    // Does nothing when no output hook table is installed.
    if (OutputHookTable* table = gOutputHookTable) genRefreshTickOf(*table, drawing);
}

bool genClipSegmentToRect(Point2& p1, Point2& p2, const DeviceRect& rect) {
    int code1 = regionCode(p1, rect);
    int code2 = regionCode(p2, rect);
    // Bounds the loop to kMaxClipMoves + 1 passes, after which the segment is rejected.
    for (int moves = 0; moves <= kMaxClipMoves; ++moves) {
        if (code1 & code2) return false;
        if ((code1 | code2) == 0) return true;
        // Always moves an outside end, swapping so that p1 is the one outside; this is why the
        // ends may come back swapped.
        if (code1 == 0) {
            std::swap(p1, p2);
            std::swap(code1, code2);
        }
        if (code1 & kAbove) {
            p1 = {p1.x + (p2.x - p1.x) / (p2.y - p1.y) * (rect.y1 - p1.y), rect.y1};
        } else if (code1 & kBelow) {
            p1 = {p1.x + (p2.x - p1.x) / (p2.y - p1.y) * (rect.y0 - p1.y), rect.y0};
        } else if (code1 & kRight) {
            p1 = {rect.x1, p1.y + (p2.y - p1.y) / (p2.x - p1.x) * (rect.x1 - p1.x)};
        } else {
            p1 = {rect.x0, p1.y + (p2.y - p1.y) / (p2.x - p1.x) * (rect.x0 - p1.x)};
        }
        // Only p1 moved, so only its code is recomputed.
        code1 = regionCode(p1, rect);
    }
    return false;
}

namespace {

// The clip region that cuts what is drawn in the viewport, or null.
const LoopSet* clipRegionOf(const DisplayContext& context, int16_t viewport) {
    // Region clipping applies only when the viewport has its own clip boundary or more than one
    // boundary is stacked, and never when the stack is empty.
    if (!(context.viewports[size_t(viewport)].hasClipBoundary || context.clipBoundaries.size() > 1) ||
        context.clipBoundaries.empty())
        return nullptr;
    const auto& regions = context.clipBoundaries.back().regions;
    // A viewport with no region, or an empty one, falls back to rectangle clipping.
    if (size_t(viewport) >= regions.size() || regions[size_t(viewport)].loops.empty()) return nullptr;
    return &regions[size_t(viewport)];
}

} // namespace

// Stays out of force (context_ null) whenever a test fails, and then changes nothing.
SegmentsInsideScope::SegmentsInsideScope(Drawing* drawing, int viewport, const Point2& low, const Point2& high) {
    DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    if (!context || !gOutputHookTable || viewport < 0 || viewport >= kMaxViewports) return;
    const DeviceRect& rect = context->viewports[size_t(viewport)].clampedRect;
    // Written so that a NaN fails every test.
    const bool inside = low.x >= rect.x0 && high.x <= rect.x1 && low.y >= rect.y0 && high.y <= rect.y1;
    // The box must lie wholly inside the rectangle, and no region may cut the viewport.
    if (!inside || clipRegionOf(*context, int16_t(viewport))) return;
    // While extents are collected, the box must already lie within them, so the skipped widening
    // loses nothing.
    if (genExtentsCollector(drawing, int16_t(viewport)) && !genWithinCollectedExtents(drawing, low, high)) return;
    context_ = context;
    // Keeps the previous viewport so that nested scopes restore it in turn.
    previous_ = context->segmentsInside;
    context->segmentsInside = int16_t(viewport);
}

SegmentsInsideScope::~SegmentsInsideScope() {
    // Restores only what this scope changed.
    if (context_) context_->segmentsInside = previous_;
}

namespace {

// What clipping leaves of a segment: nothing, one piece (left in the segment's points), or the
// pieces a clip region leaves (in a vector as {start, end} pairs).
enum class Clipped { Nothing, OnePiece, Pieces };

// Clips as genClipSegment does; one piece stays in p1 and p2, the pieces of a region go to
// `pieces` (cleared first).
Clipped clipSegment(Drawing* drawing, Point2& p1, Point2& p2, int16_t viewport, std::vector<Point2>& pieces) {
    DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    if (!context || !gOutputHookTable || viewport < 0 || viewport >= kMaxViewports) return Clipped::Nothing;
    // Ticks before any rejection, so every segment counts, even one drawing nothing.
    genRefreshTick(drawing);
    // Within a box tested as a whole: inside the rectangle, no region, no wider extents.
    if (viewport == context->segmentsInside) return Clipped::OnePiece;

    // Chooses whether extents widen with the segment's original ends (here) or with the visible
    // ends after clipping (below).
    const bool afterClipping = (context->entity.flags & kEntityExtentsAfterClipping) != 0;
    DisplayContext* collector = genExtentsCollector(drawing, viewport);
    if (collector && !afterClipping) {
        genWidenExtents(*collector, p1);
        genWidenExtents(*collector, p2);
    }

    const ViewportRecord& record = context->viewports[size_t(viewport)];
    const DeviceRect& rect = record.clampedRect;
    const int code1 = regionCode(p1, rect);
    const int code2 = regionCode(p2, rect);
    // Both ends beyond one side: nothing is visible, even through a region.
    if (code1 & code2) return Clipped::Nothing;

    if (const LoopSet* region = clipRegionOf(*context, viewport)) {
        pieces.clear();
        clipToRegion(p1, p2, *region, rect, pieces);
        if (pieces.empty()) return Clipped::Nothing;
        if (collector && afterClipping) {
            // Only the first piece's start and the last piece's end widen the extents.
            genWidenExtents(*collector, pieces.front());
            genWidenExtents(*collector, pieces.back());
        }
        return Clipped::Pieces;
    }
    // Inside the rectangle (most segments) it stays as it is.
    if ((code1 | code2) != 0 && !genClipSegmentToRect(p1, p2, rect)) return Clipped::Nothing;
    if (collector && afterClipping) {
        genWidenExtents(*collector, p1);
        genWidenExtents(*collector, p2);
    }
    return Clipped::OnePiece;
}

} // namespace

void genDrawSegmentInside(Drawing* drawing, const Point2& p1, const Point2& p2) {
    genDrawSegmentInsideInline(drawing, p1, p2);
}

// The ends are taken by value, so clipping leaves the caller's points unchanged.
int32_t genClipSegment(Drawing* drawing, Point2 p1, Point2 p2, int16_t viewport, std::vector<Point2>& pieces) {
    switch (clipSegment(drawing, p1, p2, viewport, pieces)) {
    case Clipped::Nothing:
        pieces.clear();
        return 0;
    case Clipped::OnePiece:
        pieces.clear();
        addPiece(pieces, p1, p2);
        return 1;
    case Clipped::Pieces:
        break;
    }
    // Pieces come as pairs, so the count is half the points.
    return int32_t(pieces.size() / 2);
}

void genDrawClippedLine(Drawing* drawing, Point2 p1, Point2 p2, int16_t viewport) {
    OutputHookTable* table = gOutputHookTable;
    if (!table || !drawing) return;
    // Within a box tested as a whole (the usual glyph stroke and chord), as clipSegment takes it.
    if (const DisplayContext* context = drawing->displayContext.get(); context && viewport == context->segmentsInside) {
        genDrawSegmentInside(drawing, p1, p2);
        return;
    }
    // The pieces go to the table's shared vector, overwriting what it held.
    std::vector<Point2>& pieces = table->clipPieces;
    switch (clipSegment(drawing, p1, p2, viewport, pieces)) {
    case Clipped::Nothing:
        return;
    case Clipped::OnePiece:
        // p1 and p2 hold the clipped ends here, possibly swapped.
        genDrawPiece(drawing, *table, p1, p2);
        return;
    case Clipped::Pieces:
        for (size_t i = 0; i + 1 < pieces.size(); i += 2) genDrawPiece(drawing, *table, pieces[i], pieces[i + 1]);
        return;
    }
}

int genPointNearSegment(const Point2& p, const Point2& a, const Point2& b, double tol) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    const double tol2 = tol * tol;
    // A segment shorter than tol is treated as the point a.
    if (length2 < tol2) return squared(p.x - a.x) + squared(p.y - a.y) <= tol2;
    // t is the projection of p onto a-b, as a fraction of its length. Below 0 or above 1, the
    // nearer end is used. For a (0,0), b (10,0), p (5,1) and tol 2, t is 0.5 and the squared
    // distance of 1 is within 4.
    const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2;
    if (t <= 0.0) return squared(p.x - a.x) + squared(p.y - a.y) <= tol2;
    if (t >= 1.0) return squared(p.x - b.x) + squared(p.y - b.y) <= tol2;
    return squared(p.x - (a.x + t * dx)) + squared(p.y - (a.y + t * dy)) <= tol2;
}

// An even-odd ray test toward +x, where a point within tol of any edge counts as inside.
int genPointInLoop(const Point2& p, int32_t n, const Point2* points, double tol) {
    if (n <= 0) return 0;
    Point2 previous = points[n - 1];
    int inside = 0;
    for (int32_t i = 0; i < n; ++i) {
        const Point2& current = points[i];
        if (genPointNearSegment(p, previous, current, tol)) return 1;
        // The half-open test counts a vertex on the ray once and never takes a horizontal edge, so
        // the division below is by a nonzero value.
        if ((previous.y <= p.y && p.y < current.y) || (current.y <= p.y && p.y < previous.y)) {
            // The x where the edge meets the horizontal line through p.
            const double x = (p.y - current.y) * (previous.x - current.x) / (previous.y - current.y) + current.x;
            if (std::fabs(p.x - x) < tol) return 1;
            if (p.x < x) inside ^= 1;
        }
        previous = current;
    }
    return inside;
}

// A point in an outer loop and in a hole inside it sums to 0, so it is outside. Overlapping outer
// loops still count as inside.
int genPointInLoops(double x, double y, const LoopSet& region, double tol) {
    int sum = 0;
    for (const Loop& loop : region.loops) {
        if (genPointInLoop({x, y}, int32_t(loop.points.size()), loop.points.data(), tol)) sum += loop.hole ? -1 : 1;
    }
    return sum > 0 ? 1 : 0;
}

int genIntersectSegments(const Point2& p1, const Point2& p2, const Point2& q1, const Point2& q2, Point2 out[2]) {
    const Point2 d{p2.x - p1.x, p2.y - p1.y};
    const Point2 e{q2.x - q1.x, q2.y - q1.y};
    // The cross product of the directions. It counts as nonzero only against 1e-6 times the dot
    // product, so nearly parallel pairs, and any pair with a zero-length segment, go to the
    // overlap branch.
    const double cross = e.x * d.y - e.y * d.x;
    if (std::fabs(cross) > 1e-6 * std::fabs(d.x * e.x + d.y * e.y)) {
        // t is the position along p1-p2, u along q1-q2. The slight margins below admit crossings
        // at the segments' ends.
        const double t = (e.x * (q1.y - p1.y) - e.y * (q1.x - p1.x)) / cross;
        const double u = (d.x * (q1.y - p1.y) - d.y * (q1.x - p1.x)) / cross;
        constexpr double kLow = -1e-12, kHigh = 1.000000000001;
        if (t < kLow || t > kHigh || u < kLow || u > kHigh) return 0;
        out[0] = {p1.x + t * d.x, p1.y + t * d.y};
        return 1;
    }
    // Parallel or degenerate: the shared points are ends lying on the other segment, at most two.
    int count = 0;
    if (genPointNearSegment(p1, q1, q2, 1e-6)) out[count++] = p1;
    if (genPointNearSegment(p2, q1, q2, 1e-6)) out[count++] = p2;
    // q1 is skipped when it equals p1 or p2, which would already have been counted.
    if (count < 2 && pointsDiffer(q1, p1) && pointsDiffer(q1, p2) && genPointNearSegment(q1, p1, p2, 1e-6))
        out[count++] = q1;
    if (count < 2 && genPointNearSegment(q2, p1, p2, 1e-5)) out[count++] = q2;
    return count;
}

} // namespace tracemill
