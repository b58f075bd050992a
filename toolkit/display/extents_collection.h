// The extents a pass collects: the box, in device units of viewport 0, of what the pass draws,
// kept in the display context of the drawing the pass belongs to until its extents flag is
// set.
#pragma once

#include <cstdint>

#include "toolkit/core/matrix4.h"
#include "toolkit/core/point.h"
#include "toolkit/display/display_context.h"

namespace tracemill {

struct Drawing;

// The context whose extents grow with output in this viewport, or null: only output in
// viewport 0 counts, only while the pass's extents flag is clear, and not while a clip region
// of a reference or a raster image is drawn (nor for lines without extents).
DisplayContext* genExtentsCollector(Drawing* drawing, int16_t viewport);

// Drawing coordinates beyond this are damage (a proxy graphic's 1e304), not geometry.
inline constexpr double kFarthestCoordinate = 1e18;

// genWidenExtents for a point that does not lie within the extents collected so far.
void genWidenExtentsOutside(DisplayContext& context, const Point2& p);

// Widens the collected extents by the point; a point that is not finite, or that comes from
// drawing coordinates beyond kFarthestCoordinate, is left out (the rest of its entity still
// counts).
inline void genWidenExtents(DisplayContext& context, const Point2& p) {
    // A point within the extents widens nothing, whatever its range: most points, told here
    // without a call.
    if (p.x >= context.extentsMinX && p.x <= context.extentsMaxX && p.y >= context.extentsMinY &&
        p.y <= context.extentsMaxY)
        return;
    genWidenExtentsOutside(context, p);
}

// Clears the extents collected: the next output collects them afresh.
void genClearCollectedExtents(DisplayContext& context);

// Whether the box [low, high] (device units of viewport 0) lies within the extents collected
// so far: nothing inside it can widen them.
bool genWithinCollectedExtents(Drawing* drawing, const Point2& low, const Point2& high);

// Whether p m keeps w at 1 for every point (no perspective): a box of points' images then holds
// the images of every point between them.
inline bool genAffine(const Matrix4& m) {
    return m.at(0, 3) == 0.0 && m.at(1, 3) == 0.0 && m.at(2, 3) == 0.0 && m.at(3, 3) == 1.0;
}

// Whether output in viewport `viewport` within the box [low, high] (device units of that
// viewport) changes nothing: the box lies wholly beyond one edge of the viewport's rectangle
// (clipping tests the ends of every piece against it first and leaves nothing, whatever clip
// region is in force) and cannot widen the extents collected (they are not collected, which
// is so in every viewport but 0, or the box lies within them). The box must hold every point
// of the output, after an affine transform.
bool genBoxChangesNothingIn(Drawing* drawing, int viewport, const Point2& low, const Point2& high);

// The same in a pass of one viewport (viewport 0); false in a pass of several.
bool genBoxChangesNothing(Drawing* drawing, const Point2& low, const Point2& high);

} // namespace tracemill
