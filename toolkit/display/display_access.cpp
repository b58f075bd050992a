/*
 * Gives callers read access to a drawing's display context and converts between world and device
 * coordinates through the view of viewport 0. Every accessor returns 0 or null when the drawing or
 * its context is absent. While the display-list cache is active the view matrix yields grid units.
 * Conversions and collected extents therefore pass through genDlistGridToDevice or
 * genDlistDeviceToGrid with a shift of half a unit. dbFreeDisplayContext puts off freeing while a
 * pass is running.
 */
#include "toolkit/display/display_access.h"

#include "toolkit/core/device_point.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/display/display_context.h"
#include "toolkit/display/display_list_view.h"

namespace tracemill {

int dbFreeDisplayContext(Drawing* drawing) {
    DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    if (!context) return 0;
    // While passDepth is above 0 the context is only marked, and walkContinue is cleared so the
    // walk stops. Destroying the context here would leave the running pass without the context it
    // is using.
    if (context->passDepth > 0) {
        context->freeRequested = true;
        if (gOutputHookTable) gOutputHookTable->walkContinue = 0;
        return 1;
    }
    // The display list's cell streams go with the context.
    drawing->displayContext.reset();
    return 1;
}

namespace {

// Through the view of viewport 0: a point (w 1) or a displacement (w 0, the view's translation
// left out). With the display-list cache the view transform gives grid units (half a unit on,
// as on the device), which reach the device through the window.
int mapToDevice(const Drawing* drawing, const Point3& world, double w, Point2& device) {
    const DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    if (!context) return 0;
    Point4 out;
    genPointTransform({world.x, world.y, world.z, w}, context->viewports[0].worldToDevice, out);
    device = {out.x, out.y};
    if (context->displayList.active) {
        // Half a unit is taken off the grid value before the grid-to-device map.
        device = genDlistGridToDevice(context->displayList, {out.x - 0.5, out.y - 0.5});
        if (w == 0.0) {
            // For an offset, the device image of grid point (-0.5, -0.5) is subtracted, so the
            // map's translation cancels and only its scale remains. For example, with a map of 2x
            // + 10, a grid offset of 3 gives 2 * 2.5 + 10 = 15, minus 2 * (-0.5) + 10 = 9, which
            // is 6.
            const Point2 from = genDlistGridToDevice(context->displayList, {-0.5, -0.5});
            device = {device.x - from.x, device.y - from.y};
        }
    }
    return 1;
}

int mapToWorld(const Drawing* drawing, const Point2& device, double w, Point3& world) {
    const DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    if (!context) return 0;
    Matrix4 inverse = context->viewports[0].worldToDevice;
    // A copy of viewport 0's matrix is inverted. A matrix that cannot be inverted returns 0 and
    // leaves world as it was.
    if (!genMatrixInverse(inverse)) return 0;
    Point2 in = device;
    if (context->displayList.active) {
        in = genDlistDeviceToGrid(context->displayList, device);
        in = {in.x + 0.5, in.y + 0.5};
        if (w == 0.0) {
            const Point2 from = genDlistDeviceToGrid(context->displayList, {0.0, 0.0});
            in = {in.x - 0.5 - from.x, in.y - 0.5 - from.y};
        }
    }
    Point4 out;
    // The device point enters with z = 0.
    genPointTransform({in.x, in.y, 0.0, w}, inverse, out);
    world = {out.x, out.y, out.z};
    return 1;
}

} // namespace

int dbWorldToDevice(const Drawing* drawing, const Point3& world, Point2& device) {
    return mapToDevice(drawing, world, 1.0, device);
}

int dbDeviceToWorld(const Drawing* drawing, const Point2& device, Point3& world) {
    return mapToWorld(drawing, device, 1.0, world);
}

int dbWorldToDeviceOffset(const Drawing* drawing, const Point3& world, Point2& device) {
    return mapToDevice(drawing, world, 0.0, device);
}

int dbDeviceToWorldOffset(const Drawing* drawing, const Point2& device, Point3& world) {
    return mapToWorld(drawing, device, 0.0, world);
}

uint8_t dbGetDisplayKind(const Drawing* drawing) {
    const DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    return context ? context->extentsFlag : 0;
}

int dbGetDisplayExtents(const Drawing* drawing, int32_t min[2], int32_t max[2]) {
    const DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    if (!context) return 0;
    Point2 lo{context->extentsMinX, context->extentsMinY}, hi{context->extentsMaxX, context->extentsMaxY};
    // With the display-list cache a pass collects them in grid units.
    if (context->displayList.active && context->extentsFlag) {
        // The extents are converted only when extentsFlag is set, with the same half-unit shift as
        // mapToDevice.
        lo = genDlistGridToDevice(context->displayList, {lo.x - 0.5, lo.y - 0.5});
        hi = genDlistGridToDevice(context->displayList, {hi.x - 0.5, hi.y - 0.5});
    }
    // The converted values are truncated to integers.
    min[0] = dbDeviceCoordinateTruncated(lo.x);
    min[1] = dbDeviceCoordinateTruncated(lo.y);
    max[0] = dbDeviceCoordinateTruncated(hi.x);
    max[1] = dbDeviceCoordinateTruncated(hi.y);
    return 1;
}

const ViewBlock* dbGetDisplayViewBlock(const Drawing* drawing) {
    const DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    // The pointer points into the context, so it stays usable only while the context lives;
    // dbFreeDisplayContext can end it.
    return context ? &context->extentsView : nullptr;
}

int dbGetAppliedView(const Drawing* drawing, ViewBlock& view, HostRect& device) {
    const DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    if (!context) return 0;
    view = context->lastView;
    device = context->hostRect;
    return 1;
}

int dbDisplayListActive(const Drawing* drawing) {
    const DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    return context && context->displayList.active ? 1 : 0;
}

int dbDisplayListRecorded(const Drawing* drawing) {
    const DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    // Recorded means the cache is active and its view cache is marked valid; dbDisplayListActive
    // tests the first condition alone.
    return context && context->displayList.active && context->viewCacheValid ? 1 : 0;
}

} // namespace tracemill
