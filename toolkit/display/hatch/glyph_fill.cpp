/*
 * Turns the outline loops of a glyph into the point lists that genFillLoops takes, and fills them
 * with the hook table's glyph flag set. genGlyphLoopPoints takes the start point of each segment.
 * When the host takes poly-polygons, each non-empty loop keeps its own count. Otherwise all loops
 * are joined into one polygon by bridge points. genFillGlyphLoopsInto builds the lists and passes
 * them to a sink, and it drops the glyph when allocation fails. genFillGlyphLoops gives it a sink
 * that fills inside a GlyphFillScope.
 */
#include "toolkit/display/hatch/glyph_fill.h"

#include <new>
#include <utility>

#include "toolkit/core/output_hook_table.h"
#include "toolkit/display/device_fill.h"

namespace tracemill {
namespace {

// Marks the fills sent while it lives as glyphs (OutputHookTable::glyphFill).
class GlyphFillScope {
public:
    // Sets the flag to 1 and keeps its earlier value, so nested scopes restore the outer value as
    // they end in reverse order.
    GlyphFillScope() : outer_(std::exchange(gOutputHookTable->glyphFill, uint8_t(1))) {}
    ~GlyphFillScope() { gOutputHookTable->glyphFill = outer_; }
    GlyphFillScope(const GlyphFillScope&) = delete;
    GlyphFillScope& operator=(const GlyphFillScope&) = delete;

private:
    uint8_t outer_;
};

} // namespace

// Each segment contributes its start point only, because a loop's segments run end to start, so
// the loop's closing point is the next start.
void genGlyphLoopPoints(const std::vector<HatchSegments>& loops, bool polyPolygon,
                        std::vector<Point3>& points, std::vector<int32_t>& counts) {
    points.clear();
    counts.clear();
    size_t total = 0;
    size_t used = 0;
    for (const HatchSegments& loop : loops) {
        total += loop.size();
        used += !loop.empty();
    }
    // With no points at all, both lists stay empty and the caller sends nothing.
    if (total == 0) return;
    // Reserves room for every start point plus at most two bridge points for each non-empty loop.
    points.reserve(total + 2 * used);
    std::vector<const HatchSegments*> order; // the loops that have points
    for (const HatchSegments& loop : loops) {
        if (loop.empty()) continue;
        order.push_back(&loop);
        for (const HatchSegment& s : loop)
            points.push_back({s.start.x, s.start.y, 0.0});
        counts.push_back(int32_t(loop.size()));
    }
    // A poly-polygon host keeps one count per non-empty loop, with empty loops left out.
    if (polyPolygon) return;
    // Walks back from the last loop to the second. For loops A, B and C the points become A, B, C,
    // then C's first point (to close C unless it is already closed), then B's last, then B's
    // first, then A's last, so the single polygon returns along its bridges.
    for (size_t k = order.size(); k-- > 1;) {
        const Point2 first = order[k]->front().start;
        const Point2 last = order[k]->back().start;
        if (!(first == last)) points.push_back({first.x, first.y, 0.0});
        const Point2 back = order[k - 1]->back().start;
        points.push_back({back.x, back.y, 0.0});
    }
    // The whole point list becomes a single polygon.
    counts.assign(1, int32_t(points.size()));
}

void genFillGlyphLoopsInto(const std::vector<HatchSegments>& loops, const FillLoopsSink& sink) {
    // A missing hook table counts as no poly-polygon support.
    const bool polyPolygon = gOutputHookTable && gOutputHookTable->hostPolyPolygon;
    try {
        std::vector<Point3> points;
        std::vector<int32_t> counts;
        genGlyphLoopPoints(loops, polyPolygon, points, counts);
        if (!points.empty()) sink(points, counts);
    } catch (const std::bad_alloc&) {
        // a glyph that cannot be filled is left out; the text goes on
    }
}

void genFillGlyphLoops(Drawing* drawing, const Matrix4* matrices, const std::vector<HatchSegments>& loops) {
    genFillGlyphLoopsInto(loops, [&](const std::vector<Point3>& points, const std::vector<int32_t>& counts) {
        // Without a hook table the glyph is not filled.
        if (!gOutputHookTable) return;
        const GlyphFillScope glyph;
        genFillLoops(drawing, points.data(), counts.data(), int32_t(counts.size()), matrices);
    });
}

} // namespace tracemill
