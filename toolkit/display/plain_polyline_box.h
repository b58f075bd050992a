// The points whose box holds everything a light polyline without width draws, in its own plane:
// shared by the walk that leaves out what cannot widen the extents (a polyline's device box)
// and the boxes of blocks (block_box.h).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "toolkit/core/entity_bodies.h"
#include "toolkit/display/wide_polyline.h"

namespace tracemill {

// Calls add(x, y) for each vertex and, for each arc, for the four corners of its chord's box
// grown by |b| c / 2 on every side (an arc of bulge b on a chord of length c stands that far
// from the chord, and its ends overshoot the chord's ends by c (|b| - 1)^2 / (4 |b|), which is
// less). False, part of the points given, when a width is not below `widthTolerance` (widths
// below it are drawn as none) or the polyline has no vertex; `bulged` tells whether an arc was
// met (its points come from a centre and angles, which asks for a little room for rounding).
template <class Add>
bool genPlainPolylineBoxPoints(const LwpolylineBody& body, double widthTolerance, bool& bulged, Add&& add) {
    bulged = false;
    if (body.vertices.empty()) return false;
    const bool constant = (body.flags & kLwpolylineConstantWidth) != 0;
    const size_t count = body.vertices.size();
    for (size_t i = 0; i < count; ++i) {
        const LwpolylineVertex& v = body.vertices[i];
        const double startWidth = constant ? body.constantWidth : v.startWidth;
        const double endWidth = constant ? body.constantWidth : v.endWidth;
        if (!(startWidth < widthTolerance) || !(endWidth < widthTolerance)) return false;
        add(v.point.x, v.point.y);
        if (std::fabs(v.bulge) < kStraightBulgeLimit) continue;
        const Point2& next = body.vertices[(i + 1) % count].point;
        const double grow = std::fabs(v.bulge) * std::hypot(next.x - v.point.x, next.y - v.point.y) / 2.0;
        const double x0 = std::min(v.point.x, next.x) - grow, x1 = std::max(v.point.x, next.x) + grow;
        const double y0 = std::min(v.point.y, next.y) - grow, y1 = std::max(v.point.y, next.y) + grow;
        add(x0, y0);
        add(x0, y1);
        add(x1, y0);
        add(x1, y1);
        bulged = true;
    }
    return true;
}

} // namespace tracemill
