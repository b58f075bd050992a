// Where the current view of a drawing lands when it is printed whole onto a page: centred and
// as large as the page's printable area allows, as the print driver (CDrawingObject::Print)
// takes it.
#pragma once

#include <cstdint>

#include "toolkit/core/point.h"

namespace tracemill {

class CDrawingObject;

struct PagePlacement {
    Point3 corner1;  // the view's corners in drawing units
    Point3 corner2;
    double pixelsPerUnit = 0.0;
    int32_t offsetX = 0;  // of the view's corner on the page, in device pixels
    int32_t offsetY = 0;
};

// The placement on a printable area of pageWidth x pageHeight device pixels; false when the
// view has no size.
bool PlaceViewOnPage(const CDrawingObject& drawing, int32_t pageWidth, int32_t pageHeight, PagePlacement* placement);

} // namespace tracemill
