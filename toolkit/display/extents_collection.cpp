#include "toolkit/display/extents_collection.h"

#include <algorithm>
#include <cmath>

#include "toolkit/core/drawing.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/display/block_box.h"
#include "toolkit/display/clip_stack.h"
#include "toolkit/display/colour_and_width.h"
#include "toolkit/display/display_context.h"
#include "toolkit/display/display_interface.h"
#include "toolkit/display/text/shape_reach.h"

namespace tracemill {

DisplayContext* genExtentsCollector(Drawing* drawing, int16_t viewport) {
    if (viewport != 0 || !gOutputHookTable || gOutputHookTable->regenFlags != 0) return nullptr;
    DisplayContext* pass = genPassContext(drawing);
    return pass && pass->extentsFlag == 0 ? pass : nullptr;
}

namespace {

// True when the device point comes from drawing coordinates within the farthest coordinate:
// the bound is taken to device units through viewport 0's scale and offset.
bool withinDrawingRange(const DisplayContext& context, const Point2& p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    const Matrix4& m = context.viewports[0].worldToDevice;
    // Nearly every point: within half the bound taken through the largest column sum, as the
    // scale (the sums' root mean square) is at least 0.577 times that; no root is taken. A NaN
    // or an infinite scale lets every point in below, as does a scale of 0.
    const double dx = std::fabs(p.x - m.at(3, 0));
    const double dy = std::fabs(p.y - m.at(3, 1));
    const double largest = std::max({std::fabs(m.at(0, 0) + m.at(1, 0) + m.at(2, 0)),
                                      std::fabs(m.at(0, 1) + m.at(1, 1) + m.at(2, 1)),
                                      std::fabs(m.at(0, 2) + m.at(1, 2) + m.at(2, 2))});
    const double sure = 0.5 * kFarthestCoordinate * largest;
    if (dx <= sure && dy <= sure) return true;
    const double scale = genMatrixDeviceScale(m);
    if (!std::isfinite(scale) || scale <= 0.0) return true;
    const double reach = kFarthestCoordinate * scale;
    return std::fabs(p.x - m.at(3, 0)) <= reach && std::fabs(p.y - m.at(3, 1)) <= reach;
}

} // namespace

void genWidenExtentsOutside(DisplayContext& context, const Point2& p) {
    if (!withinDrawingRange(context, p)) return;
    // As std::fmin and std::fmax with a finite p (a NaN bound takes p), without their calls.
    if (!(context.extentsMinX <= p.x)) context.extentsMinX = p.x;
    if (!(context.extentsMinY <= p.y)) context.extentsMinY = p.y;
    if (!(context.extentsMaxX >= p.x)) context.extentsMaxX = p.x;
    if (!(context.extentsMaxY >= p.y)) context.extentsMaxY = p.y;
}

void genMeasureExtentsOnly(bool on) {
    if (!gOutputHookTable) return;
    gOutputHookTable->measuresExtents = on ? 1 : 0;
    if (!on) return;
    genForgetShapeReaches();
    genForgetBlockBoxes();
}

void genClearCollectedExtents(DisplayContext& context) {
    context.extentsFlag = 0;
    context.extentsMinX = context.extentsMinY = 1e300;
    context.extentsMaxX = context.extentsMaxY = -1e300;
}

void genForgetCollectedExtents(Drawing* drawing) {
    DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    if (!context) return;
    genClearCollectedExtents(*context);
    genComputeExtentsView(drawing);
}

bool genWithinCollectedExtents(Drawing* drawing, const Point2& low, const Point2& high) {
    const DisplayContext* collector = genExtentsCollector(drawing, 0);
    return collector && low.x >= collector->extentsMinX && high.x <= collector->extentsMaxX &&
           low.y >= collector->extentsMinY && high.y <= collector->extentsMaxY;
}

bool genBoxChangesNothingIn(Drawing* drawing, int viewport, const Point2& low, const Point2& high) {
    const DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    if (!context || viewport < 0 || viewport >= context->viewportCount) return false;
    const DeviceRect& rect = context->viewports[size_t(viewport)].clampedRect;
    if (!(high.x < rect.x0 || low.x > rect.x1 || high.y < rect.y0 || low.y > rect.y1)) return false;
    return !genExtentsCollector(drawing, int16_t(viewport)) || genWithinCollectedExtents(drawing, low, high);
}

bool genBoxChangesNothing(Drawing* drawing, const Point2& low, const Point2& high) {
    const DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    return context && context->viewportCount == 1 && genBoxChangesNothingIn(drawing, 0, low, high);
}

} // namespace tracemill
