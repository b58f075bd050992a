#include "toolkit/display/text/text_extents.h"

#include <algorithm>

namespace tracemill {

// A bound moves only to a value strictly beyond it, so a point added again moves none of them.
void genExtentsAddPoint(const Point3& p, TextExtents& extents, const Matrix4* matrix) {
    Point4 t{p.x, p.y, p.z, 1.0};
    if (matrix) genPointTransform(t, *matrix, t);
    extents.min.x = std::min(extents.min.x, t.x);
    extents.min.y = std::min(extents.min.y, t.y);
    extents.max.x = std::max(extents.max.x, t.x);
    extents.max.y = std::max(extents.max.y, t.y);
}

void genExtentsAddSegment(const Point3& p, const Point3& q, TextExtents& extents, const Matrix4* matrix) {
    genExtentsAddPoint(p, extents, matrix);
    genExtentsAddPoint(q, extents, matrix);
}

} // namespace tracemill
