/*
 * Converts the view's device corners to drawing units and scales them evenly to fit the page, with
 * the leftover page split into equal margins.
 */
#include "app/render/page_print.h"

#include <algorithm>
#include <cmath>

#include "app/render/drawing_object.h"

namespace tracemill {

bool PlaceViewOnPage(const CDrawingObject& drawing, int32_t pageWidth, int32_t pageHeight, PagePlacement* placement) {
    const HostRect rect = drawing.GetDeviceRect();
    PagePlacement p;
    drawing.DeviceToWorld(rect.left, rect.top, &p.corner1);
    drawing.DeviceToWorld(rect.right, rect.bottom, &p.corner2);
    const double unitsWide = std::abs(p.corner2.x - p.corner1.x);
    const double unitsHigh = std::abs(p.corner2.y - p.corner1.y);
    if (!(unitsWide > 0.0) || !(unitsHigh > 0.0)) return false;
    // The tighter axis sets the scale: 200 by 100 units on a 1000 by 1000 pixel page gives min(5,
    // 10) = 5, and offsetY (1000 - 500) / 2 = 250.
    p.pixelsPerUnit = std::min(pageWidth / unitsWide, pageHeight / unitsHigh);
    p.offsetX = int32_t((pageWidth - unitsWide * p.pixelsPerUnit) / 2);
    p.offsetY = int32_t((pageHeight - unitsHigh * p.pixelsPerUnit) / 2);
    if (placement) *placement = p;
    return true;
}

} // namespace tracemill
