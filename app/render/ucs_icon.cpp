// The UCS icon drawn over the picture: three labelled arrows along the x, y and z axes, at the
// origin of the drawing when the setting asks for it and room allows, else in the lower left
// corner.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "app/render/drawing_object.h"
#include "app/render/gdi_output_state.h"
#include "platform/gdi/device_context.h"
#include "toolkit/display/display_access.h"

namespace tracemill {
namespace {

constexpr int32_t kArmPixels = 35;
constexpr int32_t kCornerOffset = 45;
constexpr int32_t kOriginRing = 5;
constexpr int32_t kLabelGap = 2;
constexpr uint16_t kIconOff = 0;
constexpr uint16_t kIconOffOrigin = 2;
constexpr uint16_t kIconAtOrigin = 3;

struct Arm {
    size_t colourIndex;
    Point3 axis;   // unit direction of the arm
    Point3 side;   // across the arrow head
    const char* label;
};

constexpr std::array<Arm, 3> kArms{{
    {1, {1, 0, 0}, {0, 1, 0}, "X"},
    {3, {0, 1, 0}, {1, 0, 0}, "Y"},
    {5, {0, 0, 1}, {1, 0, 0}, "Z"},
}};

Point3 along(const Point3& p, const Point3& direction, double length) {
    return {p.x + direction.x * length, p.y + direction.y * length, p.z + direction.z * length};
}

} // namespace

void CDrawingObject::DrawUcsIcon(gdi::DeviceContext& dc, int32_t width, int32_t height) {
    const uint16_t state = GetUcsIconState();
    if (state == kIconOff || state == kIconOffOrigin) return;
    dc.setBkMode(gdi::BackgroundMode::Transparent);
    const int32_t bottom = deviceRect_.bottom;
    const gdi::Pen oldPen = dc.pen();

    gdi::Point origin{kCornerOffset, kCornerOffset};
    if (state == kIconAtOrigin) {
        const Point3 worldOrigin{};
        gdi::Point o;
        WorldToDevice(&worldOrigin, &o.x, &o.y);
        if (o.x >= kArmPixels && o.x <= width - kArmPixels && o.y >= kArmPixels && o.y <= height - kArmPixels) {
            origin = o;
            dc.selectPen(SolidPen(0, ColorWorkingTable()[7]));
            dc.fullArc({o.x - kOriginRing, bottom - o.y - kOriginRing, o.x + kOriginRing, bottom - o.y + kOriginRing});
        }
    }

    // The arms as displacements from the origin pixel, so that a view far from the drawing's
    // origin (where the difference of two drawing points would lose the arm's length) draws the
    // same icon as one near it. L is the length in drawing units of 35 pixels along x.
    Point3 armWorld;
    if (!dbDeviceToWorldOffset(drawing_, Point2{double(kArmPixels), 0.0}, armWorld)) return;
    const double length = std::sqrt(armWorld.x * armWorld.x + armWorld.y * armWorld.y + armWorld.z * armWorld.z);
    const int32_t labelHeight = dc.textExtent("X").cy;

    auto device = [&](const Point3& offset) {
        Point2 moved;
        if (!dbWorldToDeviceOffset(drawing_, offset, moved)) moved = {};
        // Not a finite pixel: as far as the integers reach, which leaves the arm out.
        const auto pixel = [](int32_t from, double by) {
            const double p = std::round(double(from) + by);
            return std::isnan(p) ? INT32_MAX : int32_t(std::clamp(p, double(INT32_MIN), double(INT32_MAX)));
        };
        return gdi::Point{pixel(origin.x, moved.x), pixel(origin.y, moved.y)};
    };
    auto onTarget = [&](const gdi::Point& p) { return gdi::Point{p.x, bottom - p.y}; };
    auto nearTarget = [&](const gdi::Point& p) {
        constexpr int64_t kReach = 1 << 24;
        return std::llabs(int64_t(p.x) - origin.x) < kReach && std::llabs(int64_t(p.y) - origin.y) < kReach;
    };
    for (const Arm& arm : kArms) {
        const gdi::ColorRef colour = ColorWorkingTable()[arm.colourIndex];
        const Point3 endOffset = along({}, arm.axis, length);
        const Point3 headBase = along(endOffset, arm.axis, -length / 5.0);
        gdi::Point end = device(endOffset);
        const gdi::Point headA = device(along(headBase, arm.side, -length / 6.0));
        const gdi::Point headB = device(along(headBase, arm.side, length / 6.0));
        // A view that makes an arm miles long (a damaged or degenerate one) shows no arm: its
        // device points, saturated, would overflow the label's and the target's arithmetic.
        if (!nearTarget(end) || !nearTarget(headA) || !nearTarget(headB)) continue;
        // An end one pixel beside the origin's row or column is drawn straight along it.
        if (std::abs(origin.x - end.x) == 1) end.x = origin.x;
        if (std::abs(origin.y - end.y) == 1) end.y = origin.y;
        dc.selectPen(SolidPen(0, colour));
        if (!(end == origin)) {
            dc.moveTo(onTarget(origin));
            dc.lineTo(onTarget(end));
            dc.moveTo(onTarget(headA));
            dc.lineTo(onTarget(end));
            dc.lineTo(onTarget(headB));
        }
        dc.setTextColor(colour);
        dc.textOut({end.x + kLabelGap, bottom - (end.y + labelHeight)}, arm.label);
    }
    dc.selectPen(oldPen);
}

} // namespace tracemill
