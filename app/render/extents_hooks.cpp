// The extents hook set: the bounding box of every point drawn, in device units.
#include <algorithm>

#include "app/render/gdi_hook_primitives.h"
#include "app/render/hook_sets.h"
#include "app/render/render_pass.h"

namespace tracemill {
namespace {

ExtentsState& extents(HostWord host) { return PassOfHost(host).extents; }

void addPoint(ExtentsState& e, int32_t x, int32_t y) {
    // The first point sets all four bounds; after it each point can only widen them.
    if (e.firstPoint) {
        e.minX = e.maxX = x;
        e.minY = e.maxY = y;
        e.firstPoint = 0;
        return;
    }
    e.minX = std::min(e.minX, x);
    e.maxX = std::max(e.maxX, x);
    e.minY = std::min(e.minY, y);
    e.maxY = std::max(e.maxY, y);
}

// A move adds nothing on its own: its point counts only when a line is drawn from it, so a move
// with no line after it leaves the extents as they were.
void extentsMoveTo(int32_t x, int32_t y, HostWord host) {
    ExtentsState& e = extents(host);
    e.pendingX = x;
    e.pendingY = y;
    e.pendingMove = 1;
}

void extentsLineTo(int32_t x, int32_t y, HostWord host) {
    ExtentsState& e = extents(host);
    if (e.pendingMove) {
        e.pendingMove = 0;
        addPoint(e, e.pendingX, e.pendingY);
    }
    addPoint(e, x, y);
}

void extentsPolygon(PointRange range, const DevicePoint* points, HostWord host) {
    ExtentsState& e = extents(host);
    // A polygon drops any pending move, so the point of a move before it never counts.
    e.pendingMove = 0;
    if (!points || range.first < 0) return;
    // The range includes both ends: first 2 and last 4 add points 2, 3 and 4.
    for (int32_t i = range.first; i <= range.last; ++i) addPoint(e, points[i].x, points[i].y);
}

void extentsPolyPolygon(const DevicePoint* points, const int32_t* counts, int32_t polygonCount, HostWord host) {
    ExtentsState& e = extents(host);
    e.pendingMove = 0;
    if (!points || !counts) return;
    int64_t total = 0;
    // Negative counts count as 0, and the points are taken as one run: counts 3 and 4 add points 0
    // to 6.
    for (int32_t k = 0; k < polygonCount; ++k) total += std::max(counts[k], 0);
    for (int64_t i = 0; i < total; ++i) addPoint(e, points[i].x, points[i].y);
}

} // namespace

const ExtentsState& GetExtentsState() { return CurrentRenderPass().extents; }

const HookSetFunctions& ExtentsHookSet() {
    static constexpr HookSetFunctions kSet =
        ColourlessHookSet(extentsMoveTo, extentsLineTo, extentsPolygon, extentsPolyPolygon);
    return kSet;
}

} // namespace tracemill
