// The canvas's gestures as pure functions: the parts of a picked window under the mouse, how a
// drag edits the window, and the orbit's drags, cursors and angles.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/shell/canvas_cursor_ids.h"
#include "app/shell/orbit_drag.h"
#include "app/shell/pick_window_edit.h"

namespace tracemill {
namespace {

constexpr double pi = std::numbers::pi;

TEST(PickWindow, HitCodesFindCornersAndEdgesWithinFourPixels) {
    const PickRect window{100, 50, 300, 200};
    struct Case {
        int x, y;
        int code;
    } const cases[] = {
        {100, 50, kPickHitTopLeft},     {96, 46, kPickHitTopLeft},      {104, 54, kPickHitTopLeft},
        {95, 50, kPickHitNone},         {100, 45, kPickHitNone},        {100, 55, kPickHitLeft},
        {100, 195, kPickHitLeft},       {100, 196, kPickHitBottomLeft}, {103, 204, kPickHitBottomLeft},
        {100, 205, kPickHitNone},       {300, 50, kPickHitTopRight},    {304, 120, kPickHitRight},
        {305, 120, kPickHitNone},       {300, 200, kPickHitBottomRight}, {200, 50, kPickHitTop},
        {200, 46, kPickHitTop},         {200, 45, kPickHitNone},        {200, 203, kPickHitBottom},
        {105, 50, kPickHitTop},         {296, 204, kPickHitBottomRight}, {95, 46, kPickHitNone},
        {200, 120, kPickHitInside},     {105, 55, kPickHitInside},      {350, 120, kPickHitNone},
        {200, 10, kPickHitNone},
    };
    for (const Case& c : cases) EXPECT_EQ(PickWindowHitCode(window, c.x, c.y), c.code) << c.x << ", " << c.y;
    // A window narrower than the tolerance: the left edge wins.
    EXPECT_EQ(PickWindowHitCode(PickRect{100, 50, 103, 200}, 102, 120), kPickHitLeft);
}

TEST(PickWindow, DragsMoveEdgesUntilFourPixelsFromTheOppositeOneAndStayInTheClientArea) {
    const PickRect start{100, 50, 300, 200};
    struct Case {
        int hit;
        int x, y;
        PickRect result;
        bool changed;
    } const cases[] = {
        {kPickHitBottomLeft, 80, 220, {80, 50, 300, 220}, true},
        {kPickHitBottomLeft, 296, 54, {100, 50, 300, 200}, false},  // 4 pixels or less from the opposite edges
        {kPickHitBottomLeft, 295, 54, {295, 50, 300, 200}, true},
        {kPickHitBottomLeft, 296, 220, {100, 50, 300, 220}, true},  // y moves, x stays
        {kPickHitBottomLeft, 80, 54, {80, 50, 300, 200}, true},
        {kPickHitBottomLeft, 80, 55, {80, 50, 300, 55}, true},
        {kPickHitBottom, 10, 220, {100, 50, 300, 220}, true},       // an edge keeps the other coordinate
        {kPickHitBottomRight, 350, 260, {100, 50, 350, 260}, true},
        {kPickHitBottomRight, 104, 260, {100, 50, 300, 260}, true},
        {kPickHitRight, 105, 0, {100, 50, 105, 200}, true},
        {kPickHitTopRight, 320, 30, {100, 30, 320, 200}, true},
        {kPickHitTop, 200, 196, {100, 50, 300, 200}, false},
        {kPickHitTop, 200, 195, {100, 195, 300, 200}, true},
        {kPickHitTopLeft, -20, -30, {0, 0, 300, 200}, true},         // clamped to the client area
        {kPickHitLeft, 295, 120, {295, 50, 300, 200}, true},
        {kPickHitLeft, 296, 120, {100, 50, 300, 200}, false},
        {kPickHitRight, 900, 120, {100, 50, 399, 200}, true},        // the last column of a 400-pixel canvas
        {kPickHitNone, 10, 10, {100, 50, 300, 200}, false},
    };
    for (const Case& c : cases) {
        PickRect window = start;
        int32_t ax = 0, ay = 0;
        EXPECT_EQ(EditPickWindow(window, c.hit, c.x, c.y, ax, ay, 400, 300), c.changed) << c.hit << " " << c.x;
        EXPECT_EQ(window, c.result) << c.hit << " to " << c.x << ", " << c.y;
        EXPECT_EQ(ax, 0) << "only a move of the whole window takes the point as its anchor";
    }
}

TEST(PickWindow, TheInsideMovesTheWholeWindowOnlyWhileItStaysInTheClientArea) {
    PickRect window{100, 50, 300, 200};
    int32_t ax = 150, ay = 100;
    EXPECT_TRUE(EditPickWindow(window, kPickHitInside, 170, 90, ax, ay, 400, 300));
    EXPECT_EQ(window, (PickRect{120, 40, 320, 190}));
    EXPECT_EQ(ax, 170);
    EXPECT_EQ(ay, 90);
    // 80 pixels further right would leave the area: nothing moves, the anchor stays.
    EXPECT_FALSE(EditPickWindow(window, kPickHitInside, 250, 90, ax, ay, 400, 300));
    EXPECT_EQ(window, (PickRect{120, 40, 320, 190}));
    EXPECT_EQ(ax, 170);
    // Up to the edge it moves.
    EXPECT_TRUE(EditPickWindow(window, kPickHitInside, 170 + 79, 90 - 40, ax, ay, 400, 300));
    EXPECT_EQ(window, (PickRect{199, 0, 399, 150}));
}

TEST(PickWindow, NormalisingSwapsCorners) {
    EXPECT_EQ(NormalisedPickRect({300, 200, 100, 50}), (PickRect{100, 50, 300, 200}));
    EXPECT_FALSE((PickRect{10, 20, 100, 20}).HasArea());
    EXPECT_FALSE((PickRect{10, 20, 10, 80}).HasArea());
    EXPECT_TRUE((PickRect{10, 20, 11, 21}).HasArea());
}

// The circle stands out from the ground: contrast of at least 4.5 to 1 (relative luminance of
// the sRGB colours) on black, white, the grey of paper layouts and a dark blue ground.
TEST(Orbit, TheCircleStandsOutFromTheGround) {
    const auto luminance = [](gdi::ColorRef colour) {
        const auto channel = [](uint8_t value) {
            const double c = value / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(gdi::redOf(colour)) + 0.7152 * channel(gdi::greenOf(colour)) +
               0.0722 * channel(gdi::blueOf(colour));
    };
    for (const gdi::ColorRef ground : {gdi::rgb(0, 0, 0), gdi::rgb(255, 255, 255), gdi::rgb(192, 192, 192),
                                       gdi::rgb(0, 0, 128)}) {
        SCOPED_TRACE(ground);
        const double a = luminance(ground) + 0.05;
        const double b = luminance(OrbitCircleColour(ground)) + 0.05;
        EXPECT_GE(std::max(a, b) / std::min(a, b), 4.5);
    }
}

TEST(Orbit, ThePressChoosesTheDragAndTheHoverItsCursor) {
    const OrbitCircle circle = OrbitCircleFor(300, 200);
    ASSERT_EQ(circle.radius, 80);
    ASSERT_EQ(circle.top, (OrbitPoint{150, 20}));
    struct Case {
        OrbitPoint point;
        int kind;
        int hoverCursor;
    } const cases[] = {
        {{150, 20}, kOrbitVertical, kCursorOrbitVertical},
        {{150, 30}, kOrbitVertical, kCursorOrbitFree},      // 10 away: a press takes the handle, the hover not
        {{156, 186}, kOrbitVertical, kCursorOrbitVertical},
        {{150, 31}, kOrbitFree, kCursorOrbitFree},
        {{70, 100}, kOrbitHorizontal, kCursorOrbitHorizontal},
        {{240, 100}, kOrbitHorizontal, kCursorOrbitRoll},   // outside the circle, on the handle's rim
        {{150, 100}, kOrbitFree, kCursorOrbitFree},
        {{150 + 56, 100 + 56}, kOrbitFree, kCursorOrbitFree},
        {{150 + 57, 100 + 57}, kOrbitRoll, kCursorOrbitRoll},
        {{5, 5}, kOrbitRoll, kCursorOrbitRoll},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OrbitDragKindAt(circle, c.point), c.kind) << c.point.x << ", " << c.point.y;
        EXPECT_EQ(OrbitHoverCursor(circle, c.point), c.hoverCursor) << c.point.x << ", " << c.point.y;
    }
}

TEST(Orbit, AFreeOrbitBecomesARollWhereItLeavesTheCircleAndAHandlesDragStays) {
    const OrbitCircle circle = OrbitCircleFor(300, 200);
    EXPECT_EQ(OrbitDragKindAfterMove(circle, kOrbitFree, {220, 100}), kOrbitFree);
    EXPECT_EQ(OrbitDragKindAfterMove(circle, kOrbitFree, {231, 100}), kOrbitRoll);
    EXPECT_EQ(OrbitDragKindAfterMove(circle, kOrbitRoll, {200, 100}), kOrbitFree);
    EXPECT_EQ(OrbitDragKindAfterMove(circle, kOrbitVertical, {5, 5}), kOrbitVertical);
    EXPECT_EQ(OrbitDragKindAfterMove(circle, kOrbitHorizontal, {150, 100}), kOrbitHorizontal);
    EXPECT_EQ(OrbitCursorOfDrag(kOrbitVertical), kCursorOrbitVertical);
    EXPECT_EQ(OrbitCursorOfDrag(kOrbitHorizontal), kCursorOrbitHorizontal);
    EXPECT_EQ(OrbitCursorOfDrag(kOrbitRoll), kCursorOrbitRoll);
    EXPECT_EQ(OrbitCursorOfDrag(kOrbitFree), kCursorOrbitFree);
}

TEST(Orbit, DragsTurnByTheirShareOfTheHandlesDistance) {
    const OrbitCircle circle = OrbitCircleFor(300, 200);  // centre (150, 100), radius 80
    struct Case {
        int kind;
        OrbitPoint start, point;
        double roll, vertical, horizontal;
    } const cases[] = {
        // 40 pixels down from the top handle: a quarter of the handles' 160 pixels, pi/4.
        {kOrbitVertical, {150, 25}, {150, 65}, 0, pi / 4, 0},
        {kOrbitVertical, {150, 65}, {170, 25}, 0, -pi / 4, 0},
        {kOrbitHorizontal, {70, 100}, {150, 100}, 0, 0, pi / 2},
        {kOrbitFree, {150, 100}, {190, 60}, 0, -pi / 4, pi / 4},
        // A roll from the right of the centre to below it (y downwards): a quarter turn, taken
        // as a0 - a1 with a1 not below a0.
        {kOrbitRoll, {250, 100}, {150, 200}, -pi / 2, 0, 0},
        {kOrbitRoll, {150, 200}, {250, 100}, -3 * pi / 2, 0, 0},
        {kOrbitRoll, {250, 100}, {250, 100}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const OrbitTurn turn = OrbitTurnOfDrag(circle, c.kind, c.start, c.point);
        EXPECT_NEAR(turn.roll, c.roll, 1e-12) << c.kind << " to " << c.point.x << ", " << c.point.y;
        EXPECT_NEAR(turn.vertical, c.vertical, 1e-12) << c.kind << " to " << c.point.x << ", " << c.point.y;
        EXPECT_NEAR(turn.horizontal, c.horizontal, 1e-12) << c.kind << " to " << c.point.x << ", " << c.point.y;
    }
    // A canvas too small for a circle turns nothing about the axes (no division by zero).
    const OrbitTurn none = OrbitTurnOfDrag(OrbitCircleFor(2, 2), kOrbitFree, {1, 1}, {2, 3});
    EXPECT_EQ(none.vertical, 0);
    EXPECT_EQ(none.horizontal, 0);
}

} // namespace
} // namespace tracemill
