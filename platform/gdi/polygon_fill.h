// Polygon interiors as GDI fills them: a pixel is inside when its centre is, under the
// alternate (even-odd) or winding (non-zero) rule; right and bottom edges stay outside. The
// same keeping parts thinner than a pixel, as glyphs of small text need them; and the interior
// of loops outlined with a pen, taken where the outline's lines put their pixels.
#pragma once

#include <span>
#include <vector>

#include "platform/gdi/gdi_types.h"

namespace tracemill::gdi {

// Appends one-row spans covering the interior of the loops (`counts` points each, taken in
// turn from `points`, each closed back to its first point), cut to `bounds`.
void fillPolygonSpans(std::span<const Point> points, std::span<const int> counts, FillMode mode,
                      const Rect& bounds, std::vector<PixelRect>& spans);

// The interior of loops whose outline is drawn beside it: a pixel (x, y) is inside when the
// point (x, y) is, the point a line through it lights that pixel for (the integer coordinates
// are the pixels' centres for lines, their corners for the plain fill). Taken at the pixel
// centres instead, the fill lies half a pixel off its outline: on a slanted edge the outline's
// steps leave a pixel of the ground between them and the fill once a step, and elsewhere the
// fill reaches a pixel beyond the outline. Edges along the axes give the plain fill's pixels.
void fillOutlinedPolygonSpans(std::span<const Point> points, std::span<const int> counts, FillMode mode,
                              const Rect& bounds, std::vector<PixelRect>& spans);

// The same interior, and where a part of the loops runs between pixel centres without holding
// one (an interval between two crossings of a row's or a column's centre line), the pixel that
// holds the middle of that interval: a stem or bar thinner than a pixel stays one pixel wide
// instead of breaking up, and nothing is added where the interior holds pixel centres.
void fillPolygonSpansKeepingThinParts(std::span<const Point> points, std::span<const int> counts,
                                      FillMode mode, const Rect& bounds, std::vector<PixelRect>& spans);

} // namespace tracemill::gdi
