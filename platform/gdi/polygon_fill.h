// Polygon interiors as GDI fills them: a pixel is inside when its centre is, under the
// alternate (even-odd) or winding (non-zero) rule; right and bottom edges stay outside. And the
// same keeping parts thinner than a pixel, as glyphs of small text need them.
#pragma once

#include <span>
#include <vector>

#include "platform/gdi/gdi_types.h"

namespace tracemill::gdi {

// Appends one-row spans covering the interior of the loops (`counts` points each, taken in
// turn from `points`, each closed back to its first point), cut to `bounds`.
void fillPolygonSpans(std::span<const Point> points, std::span<const int> counts, FillMode mode,
                      const Rect& bounds, std::vector<PixelRect>& spans);

// The same interior, and where a part of the loops runs between pixel centres without holding
// one (an interval between two crossings of a row's or a column's centre line), the pixel that
// holds the middle of that interval: a stem or bar thinner than a pixel stays one pixel wide
// instead of breaking up, and nothing is added where the interior holds pixel centres.
void fillPolygonSpansKeepingThinParts(std::span<const Point> points, std::span<const int> counts,
                                      FillMode mode, const Rect& bounds, std::vector<PixelRect>& spans);

} // namespace tracemill::gdi
