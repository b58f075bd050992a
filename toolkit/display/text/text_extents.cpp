#include "toolkit/display/text/text_extents.h"

#include <algorithm>

namespace tracemill {

// A bound moves only to a value strictly beyond it, so a point added again moves none of them.
void genExtentsAddPoint(const Point3& p, TextExtents& extents, const Matrix4* matrix) {
    genExtentsAddPointInline(p.x, p.y, p.z, extents, matrix);
}

void genExtentsAddSegment(const Point3& p, const Point3& q, TextExtents& extents, const Matrix4* matrix) {
    genExtentsAddPoint(p, extents, matrix);
    genExtentsAddPoint(q, extents, matrix);
}

} // namespace tracemill
