// The box that measurements grow: the extents of a text, and of the arcs and chords a
// measurement takes through its matrix.
#pragma once

#include <algorithm>

#include "toolkit/core/point.h"
#include "toolkit/core/matrix4.h"

namespace tracemill {

// Two homogeneous corners in the units of the matrix that measures into the box, of which
// only x and y change. A new box is empty (min above max).
struct TextExtents {
    Point4 min{1e300, 1e300, 0.0, 1.0};
    Point4 max{-1e300, -1e300, 0.0, 1.0};
};

// Widens the x and y bounds of the extents by the point taken through the matrix (w 1; null:
// identity). A point already added leaves the box as it is, to the bit.
void genExtentsAddPoint(const Point3& p, TextExtents& extents, const Matrix4* matrix);

// The same, inline for the shape interpreter's every pen-down move: only x and y of the point
// taken through the matrix, by genPointTransform's own columns.
[[gnu::always_inline]] inline void genExtentsAddPointInline(double x, double y, double z, TextExtents& extents,
                                                            const Matrix4* matrix) {
    if (matrix) {
        const Matrix4& m = *matrix;
        const double tx = genPointTransformColumn(x, y, z, 1.0, m, 0);
        const double ty = genPointTransformColumn(x, y, z, 1.0, m, 1);
        x = tx;
        y = ty;
    }
    extents.min.x = std::min(extents.min.x, x);
    extents.min.y = std::min(extents.min.y, y);
    extents.max.x = std::max(extents.max.x, x);
    extents.max.y = std::max(extents.max.y, y);
}

// Widens the x and y bounds of the extents by both points taken through the matrix.
void genExtentsAddSegment(const Point3& p, const Point3& q, TextExtents& extents, const Matrix4* matrix);

} // namespace tracemill
