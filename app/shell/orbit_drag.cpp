/*
 * Computes the screen geometry of an orbit drag in viewport pixels: a circle with four handles on
 * its axes, the kind of drag a press starts and whether it changes while moving, the cursor to
 * show, and the angles a drag from its start point turns the view by. OrbitDragKindAfterMove and
 * OrbitTurnOfDrag take a kind such as OrbitDragKindAt returns.
 */
#include "app/shell/orbit_drag.h"

#include <algorithm>
#include <cmath>

#include "app/shell/canvas_cursor_ids.h"
#include "base/math_constants.h"

namespace tracemill {
namespace {

// Differences are taken in double, so int32 points far apart cannot overflow.
double distance(OrbitPoint a, OrbitPoint b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

} // namespace

OrbitCircle OrbitCircleFor(int32_t width, int32_t height) {
    OrbitCircle circle;
    // 800 x 600 gives radius 240, centre (400, 300), and handles at (400, 60), (400, 540), (160,
    // 300) and (640, 300).
    circle.radius = int32_t(std::min(width, height) * 0.4);
    circle.centre = {width / 2, height / 2};
    const OrbitPoint c = circle.centre;
    circle.top = {c.x, c.y - circle.radius};
    circle.bottom = {c.x, c.y + circle.radius};
    circle.left = {c.x - circle.radius, c.y};
    circle.right = {c.x + circle.radius, c.y};
    return circle;
}

int OrbitDragKindAt(const OrbitCircle& circle, OrbitPoint point) {
    // Top and bottom handles are tested first; a point exactly on the circle counts as inside.
    if (distance(point, circle.top) <= kOrbitHandleRadius || distance(point, circle.bottom) <= kOrbitHandleRadius)
        return kOrbitVertical;
    if (distance(point, circle.left) <= kOrbitHandleRadius || distance(point, circle.right) <= kOrbitHandleRadius)
        return kOrbitHorizontal;
    return distance(point, circle.centre) <= circle.radius ? kOrbitFree : kOrbitRoll;
}

int OrbitDragKindAfterMove(const OrbitCircle& circle, int kind, OrbitPoint point) {
    // Handle drags keep their kind for the whole drag, while free and roll swap as the pointer
    // crosses the circle.
    if (kind == kOrbitVertical || kind == kOrbitHorizontal) return kind;
    return distance(point, circle.centre) > circle.radius ? kOrbitRoll : kOrbitFree;
}

int OrbitCursorOfDrag(int kind) {
    switch (kind) {
    case kOrbitVertical: return kCursorOrbitVertical;
    case kOrbitHorizontal: return kCursorOrbitHorizontal;
    case kOrbitRoll: return kCursorOrbitRoll;
    default: return kCursorOrbitFree;
    }
}

int OrbitHoverCursor(const OrbitCircle& circle, OrbitPoint point) {
    if (distance(point, circle.top) < kOrbitHandleRadius || distance(point, circle.bottom) < kOrbitHandleRadius)
        return kCursorOrbitVertical;
    if (distance(point, circle.left) < kOrbitHandleRadius || distance(point, circle.right) < kOrbitHandleRadius)
        return kCursorOrbitHorizontal;
    return distance(point, circle.centre) > circle.radius ? kCursorOrbitRoll : kCursorOrbitFree;
}

OrbitTurn OrbitTurnOfDrag(const OrbitCircle& circle, int kind, OrbitPoint start, OrbitPoint point) {
    OrbitTurn turn;
    const OrbitPoint c = circle.centre;
    // The kind is read as bit flags: 1 adds a roll, 2 or 8 a vertical turn, and 4 or 16 a
    // horizontal one.
    if (kind & 1) {
        const double a0 = std::atan2(double(start.y) - c.y, double(start.x) - c.x);
        double a1 = std::atan2(double(point.y) - c.y, double(point.x) - c.x);
        // Lifting a1 to at least a0 keeps the roll in (-2π, 0]: with a start at angle 0 and the
        // point at π/2, the roll is -π/2.
        if (a1 < a0) a1 += 2 * kPi;
        turn.roll = a0 - a1;
    }
    const double height = double(circle.bottom.y) - circle.top.y;
    const double width = double(circle.right.x) - circle.left.x;
    // A drag across the full diameter turns the view by π; a zero-radius circle turns it by
    // nothing.
    if ((kind & (2 | 8)) && height != 0) turn.vertical = (double(point.y) - start.y) / height * kPi;
    if ((kind & (4 | 16)) && width != 0) turn.horizontal = (double(point.x) - start.x) / width * kPi;
    return turn;
}

gdi::ColorRef OrbitCircleColour(gdi::ColorRef background) {
    // Integer luma with weights 0.299, 0.587 and 0.114: a black background gives 0 and the lighter
    // blue, while white gives 255 and pure blue.
    const int grey = (299 * gdi::redOf(background) + 587 * gdi::greenOf(background) + 114 * gdi::blueOf(background)) / 1000;
    return grey < 128 ? gdi::rgb(96, 160, 255) : gdi::rgb(0, 0, 255);
}

} // namespace tracemill
