// The 3D orbit of the canvas: the circle with its four handles, which drag a press starts,
// which cursor shows where, and how far a drag turns the view. Client coordinates, y downwards.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi_types.h"

namespace tracemill {

// A pixel of the canvas.
using OrbitPoint = gdi::Point;

struct OrbitCircle {
    OrbitPoint centre;
    int32_t radius = 0;
    OrbitPoint top, bottom, left, right;  // the handle centres
};

// The handles' radius, and how near a handle's centre a press or the hover must be.
inline constexpr int32_t kOrbitHandleRadius = 10;

// The drags (bits: 1 roll about the view direction, 2 and 8 turn about the horizontal axis,
// 4 and 16 about the vertical axis).
enum OrbitDragKind { kOrbitRoll = 1, kOrbitFree = 6, kOrbitVertical = 8, kOrbitHorizontal = 16 };

// The circle for a canvas of width x height pixels: in the middle, radius 0.4 of the shorter side.
OrbitCircle OrbitCircleFor(int32_t width, int32_t height);
// The colour of the circle and its handles on a ground of `background`: the blue of colour 5
// on a light ground, a light blue on a dark one (pure blue on black is hard to see).
gdi::ColorRef OrbitCircleColour(gdi::ColorRef background);

// The drag a press at the point starts: on the top or bottom handle (not farther than
// kOrbitHandleRadius), on the left or right handle, inside the circle, else outside.
int OrbitDragKindAt(const OrbitCircle& circle, OrbitPoint point);

// The drag once the cursor has moved to the point: a handle's drag stays; otherwise a roll
// outside the circle and a free orbit inside, so that a free orbit becomes a roll where the
// cursor leaves the circle.
int OrbitDragKindAfterMove(const OrbitCircle& circle, int kind, OrbitPoint point);

// The cursor id of a drag.
int OrbitCursorOfDrag(int kind);
// The cursor id shown over the point while no drag runs (closer than kOrbitHandleRadius to a
// handle: that handle's).
int OrbitHoverCursor(const OrbitCircle& circle, OrbitPoint point);

// How far a drag of `kind` from `start` to `point` turns the view (radians): the roll about
// the view direction, the turn about the horizontal axis (half a turn for the handles'
// height) and about the vertical axis (half a turn for their width). A circle without size
// turns nothing about the axes.
struct OrbitTurn {
    double roll = 0;
    double vertical = 0;
    double horizontal = 0;
};
OrbitTurn OrbitTurnOfDrag(const OrbitCircle& circle, int kind, OrbitPoint start, OrbitPoint point);

} // namespace tracemill
