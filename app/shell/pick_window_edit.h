// The window the user picks on the canvas for printing or export: which part of it the mouse
// is over, and how dragging that part changes it. Client coordinates, y downwards.
#pragma once

#include <cstdint>

namespace tracemill {

struct PickRect {
    int32_t x1 = 0;  // left
    int32_t y1 = 0;  // top
    int32_t x2 = 0;  // right
    int32_t y2 = 0;  // bottom
    // Whether the rectangle has an area (x2 != x1 and y2 != y1).
    bool HasArea() const { return x2 != x1 && y2 != y1; }
    friend bool operator==(const PickRect&, const PickRect&) = default;
};

// The parts of a picked window under the mouse.
enum PickHit {
    kPickHitNone = 0,
    kPickHitBottomLeft = 1,
    kPickHitBottom = 2,
    kPickHitBottomRight = 3,
    kPickHitRight = 4,
    kPickHitTopRight = 5,
    kPickHitTop = 6,
    kPickHitTopLeft = 7,
    kPickHitLeft = 8,
    kPickHitInside = 9,
};

// Edges and corners are this many pixels wide on either side, and an edge dragged towards
// the opposite one stops this far from it.
inline constexpr int32_t kPickTolerance = 4;

// The rectangle with x1 <= x2 and y1 <= y2.
PickRect NormalisedPickRect(PickRect rect);

// The part of the (normalised) window at (x, y).
int PickWindowHitCode(const PickRect& window, int32_t x, int32_t y);

// Drags the part `hit` of the normalised window to (x, y) on a client area of width x
// height pixels: a corner or edge follows the point while it stays more than kPickTolerance
// from the opposite edge, and is then kept inside the client area; the inside moves the
// window by the point minus `anchor` when the window stays inside the client area, and the
// anchor then becomes the point. True when the window changed.
bool EditPickWindow(PickRect& window, int hit, int32_t x, int32_t y, int32_t& anchorX, int32_t& anchorY,
                    int32_t clientWidth, int32_t clientHeight);

} // namespace tracemill
