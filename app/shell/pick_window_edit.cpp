/*
 * Hit-tests and drags the edges, corners and inside of a rectangle on the canvas.
 * PickWindowHitCode maps a point to a PickHit code using bands kPickTolerance wide on each side of
 * every edge, and EditPickWindow applies a drag of the part named by such a code to the rectangle.
 * Both expect the rectangle normalised, as NormalisedPickRect returns it.
 */
#include "app/shell/pick_window_edit.h"

#include <algorithm>
#include <utility>

namespace tracemill {
namespace {

// The code along one edge: `along` is the coordinate along the edge, `from` and `to` the
// edge's ends, and the codes those of the near end, the edge and the far end.
int alongEdge(int32_t along, int32_t from, int32_t to, int nearCode, int edgeCode, int farCode) {
    // With the tolerance 4, from 10 and to 50: along 6 to 14 gives the near code, 15 to 45 the
    // edge code and 46 to 54 the far code; anything below 6 or above 54 gives none.
    const int32_t t = kPickTolerance;
    if (along < from - t) return kPickHitNone;
    if (along <= from + t) return nearCode;
    if (along < to - t) return edgeCode;
    if (along <= to + t) return farCode;
    return kPickHitNone;
}

bool near(int32_t value, int32_t edge) { return edge - kPickTolerance <= value && value <= edge + kPickTolerance; }

} // namespace

PickRect NormalisedPickRect(PickRect rect) {
    if (rect.x1 > rect.x2) std::swap(rect.x1, rect.x2);
    if (rect.y1 > rect.y2) std::swap(rect.y1, rect.y2);
    return rect;
}

int PickWindowHitCode(const PickRect& w, int32_t x, int32_t y) {
    // The left and right edges are tested first, so corners come from these two lines, and on a
    // window at most 8 pixels wide the left edge wins.
    if (near(x, w.x1)) return alongEdge(y, w.y1, w.y2, kPickHitTopLeft, kPickHitLeft, kPickHitBottomLeft);
    if (near(x, w.x2)) return alongEdge(y, w.y1, w.y2, kPickHitTopRight, kPickHitRight, kPickHitBottomRight);
    if (near(y, w.y1)) return alongEdge(x, w.x1, w.x2, kPickHitTopLeft, kPickHitTop, kPickHitTopRight);
    if (near(y, w.y2)) return alongEdge(x, w.x1, w.x2, kPickHitBottomLeft, kPickHitBottom, kPickHitBottomRight);
    // Only points strictly between the edges count as inside; points in the bands were handled
    // above.
    if (w.x1 < x && x < w.x2 && w.y1 < y && y < w.y2) return kPickHitInside;
    return kPickHitNone;
}

bool EditPickWindow(PickRect& window, int hit, int32_t x, int32_t y, int32_t& anchorX, int32_t& anchorY,
                    int32_t clientWidth, int32_t clientHeight) {
    const PickRect before = window;
    const int32_t t = kPickTolerance;
    // These are the last pixel indices; a client area with no size clamps every coordinate to 0.
    const int32_t right = std::max(clientWidth - 1, 0);
    const int32_t bottom = std::max(clientHeight - 1, 0);
    PickRect& w = window;
    if (hit == kPickHitInside) {
        const int32_t dx = x - anchorX;
        const int32_t dy = y - anchorY;
        // The move is all or nothing: if any edge would leave 0..right or 0..bottom, the window
        // and the anchor stay, so the next move is measured from the old anchor.
        if (w.x1 + dx >= 0 && w.y1 + dy >= 0 && w.x2 + dx <= right && w.y2 + dy <= bottom) {
            w = {w.x1 + dx, w.y1 + dy, w.x2 + dx, w.y2 + dy};
            anchorX = x;
            anchorY = y;
        }
        return !(w == before);
    }
    const bool left = hit == kPickHitBottomLeft || hit == kPickHitTopLeft || hit == kPickHitLeft;
    const bool rightEdge = hit == kPickHitBottomRight || hit == kPickHitTopRight || hit == kPickHitRight;
    const bool top = hit == kPickHitTopLeft || hit == kPickHitTopRight || hit == kPickHitTop;
    const bool bottomEdge = hit == kPickHitBottomLeft || hit == kPickHitBottomRight || hit == kPickHitBottom;
    // With x2 at 50, a left edge dragged to 46 or beyond leaves x1 where it was, since 46 is not
    // below 50 - 4.
    if (left && x < w.x2 - t) w.x1 = std::clamp(x, 0, right);
    if (rightEdge && x > w.x1 + t) w.x2 = std::clamp(x, 0, right);
    if (top && y < w.y2 - t) w.y1 = std::clamp(y, 0, bottom);
    if (bottomEdge && y > w.y1 + t) w.y2 = std::clamp(y, 0, bottom);
    return !(w == before);
}

} // namespace tracemill
