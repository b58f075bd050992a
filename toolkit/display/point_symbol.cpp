/*
 * Turns the points of a point symbol's segment about the view centre kept in the drawing's display
 * context, then draws the segment through the linetype drawer with the context's symbol matrices.
 * Nothing is drawn when there is no drawing, no display context or no symbol matrices.
 */
#include "toolkit/display/point_symbol.h"

#include <cmath>

#include "base/math_constants.h"
#include "toolkit/core/drawing.h"
#include "toolkit/display/display_context.h"
#include "toolkit/display/linetype_drawer.h"

namespace tracemill {

// Without a drawing or display context the point is left as it is. With centre (1,1), point (2,1),
// cos 0 and sin 1, dx=1 and dy=0 give (1,2).
void genRotateAboutViewCentre(Drawing* drawing, Point2& point, double cos, double sin) {
    const DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    if (!context) return;
    const Point2 c = context->symbol.viewCentre;
    const double dx = point.x - c.x, dy = point.y - c.y;
    point = {c.x + dx * cos - dy * sin, c.y + dx * sin + dy * cos};
}

void genDrawSymbolSegment(Drawing* drawing, const Point3& p, const Point3& q, const LinetypeRecord* linetype) {
    DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    if (!context || !context->symbol.matrices) return;
    // Turning by 2π minus the twist undoes the twist: a twist of π/2 gives an angle of 3π/2, so
    // cos 0 and sin -1.
    const double angle = kTwoPi - context->symbol.twist;
    const double c = std::cos(angle), s = std::sin(angle);
    Point2 a{p.x, p.y}, b{q.x, q.y};
    genRotateAboutViewCentre(drawing, a, c, s);
    genRotateAboutViewCentre(drawing, b, c, s);
    // Only x and y are turned; each end keeps its own z. The counter is raised before the call, so
    // each segment gets a new value.
    genDrawLinetypedSegment(drawing, {a.x, a.y, p.z}, {b.x, b.y, q.z}, context->symbol.matrices, linetype, nullptr,
                            ++context->segmentCounter, 0.0);
}

} // namespace tracemill
