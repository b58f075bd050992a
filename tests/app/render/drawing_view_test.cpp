// The view of a drawing object: zoom, pan, zoom window and the view history, the extents and
// the client size, the 3D viewpoint, the UCS icon setting and the view state of a pass.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "drawing_object_test_support.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/symbol_tables.h"

namespace tracemill::test {
namespace {

constexpr double kPi = std::numbers::pi;

// Compares only the target, direction, up, width and height, one number at a time; a tolerance of
// 0.0 demands exact equality, which the tests use where an operation must leave the view
// untouched.
void expectSameView(const ViewBlock& a, const ViewBlock& b, double tolerance) {
    EXPECT_NEAR(a.target.x, b.target.x, tolerance);
    EXPECT_NEAR(a.target.y, b.target.y, tolerance);
    EXPECT_NEAR(a.target.z, b.target.z, tolerance);
    EXPECT_NEAR(a.direction.x, b.direction.x, tolerance);
    EXPECT_NEAR(a.direction.y, b.direction.y, tolerance);
    EXPECT_NEAR(a.direction.z, b.direction.z, tolerance);
    EXPECT_NEAR(a.up.x, b.up.x, tolerance);
    EXPECT_NEAR(a.up.y, b.up.y, tolerance);
    EXPECT_NEAR(a.up.z, b.up.z, tolerance);
    EXPECT_NEAR(a.width, b.width, tolerance);
    EXPECT_NEAR(a.height, b.height, tolerance);
}

// The drawing point under a window pixel (y downwards) of the object's device rectangle.
Point3 worldUnder(const CDrawingObject& object, int32_t x, int32_t y) {
    Point3 world;
    // DeviceToWorld counts y upwards from the rectangle's bottom, so a window pixel is flipped
    // first. For example, with a bottom of 400, window pixel (100, 300) is device point (100,
    // 100).
    object.DeviceToWorld(x, object.GetDeviceRect().bottom - y, &world);
    return world;
}

using DrawingView = DrawingObjectTest;

// ZoomIn scales the view by 0.8 and ZoomOut by 1.25, and 0.8 × 1.25 = 1 restores the size. Each
// call pushes one view onto the history, hence the count of 2.
TEST_F(DrawingView, ZoomInThenZoomOutGivesTheSizeBack) {
    openFixture("model_lines.dxf", true);
    const ViewBlock before = object().GetView();
    object().ZoomIn(true);
    EXPECT_NEAR(object().GetView().width, before.width * 0.8, 1e-9);
    EXPECT_NEAR(object().GetLastViewHeight(), before.height * 0.8, 1e-9);
    object().ZoomOut(true);
    expectSameView(object().GetView(), before, 1e-9);
    EXPECT_NEAR(object().GetLastViewWidth(), before.width, 1e-9);
    EXPECT_EQ(object().GetViewHistoryCount(), 2u);
}

// Every PanRight pushes one history entry. Ten ZoomPrevious calls pop them all; an eleventh
// returns 0 and leaves the view as it is. The 1e-12 tolerance asks for the first view back without
// drift from the ten moves.
TEST_F(DrawingView, TenPansAndTenStepsBackGiveTheFirstView) {
    openFixture("model_lines.dxf", true);
    const ViewBlock first = object().GetView();
    for (int i = 0; i < 10; ++i) object().PanRight();
    EXPECT_EQ(object().GetViewHistoryCount(), 10u);
    // Each pan moves a fifth of the last view width; with a width of 100, ten pans add 10 × 20 =
    // 200 to target.x.
    EXPECT_NEAR(object().GetView().target.x, first.target.x + 10 * object().GetLastViewWidth() / 5, 1e-9);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(object().ZoomPrevious(), 1);
    expectSameView(object().GetView(), first, 1e-12);
    EXPECT_FALSE(object().CanZoomPrevious());
    EXPECT_EQ(object().ZoomPrevious(), 0);
    expectSameView(object().GetView(), first, 1e-12);
}

TEST_F(DrawingView, EachPanMovesAFifthOfTheViewAlongItsAxis) {
    openFixture("model_lines.dxf", true);
    const ViewBlock first = object().GetView();
    const double w = object().GetLastViewWidth() / 5;
    const double h = object().GetLastViewHeight() / 5;
    struct Case {
        // A pointer to a member function lets one loop drive all four pans.
        void (CDrawingObject::*pan)();
        double dx, dy;
    };
    for (const Case& c : {Case{&CDrawingObject::PanRight, w, 0}, Case{&CDrawingObject::PanLeft, -w, 0},
                          Case{&CDrawingObject::PanUp, 0, h}, Case{&CDrawingObject::PanDown, 0, -h}}) {
        (object().*c.pan)();
        EXPECT_NEAR(object().GetView().target.x, first.target.x + c.dx, 1e-9);
        EXPECT_NEAR(object().GetView().target.y, first.target.y + c.dy, 1e-9);
        // Undoing each pan makes every case measure from the first view rather than from the
        // previous case.
        object().ZoomPrevious();
    }
}

// Corners sharing a point, then sharing only a y, give a window of no area. The view stays exactly
// as it was, yet each call still pushes a history entry.
TEST_F(DrawingView, ZoomWindowWithEqualCornersOnlyPushesTheView) {
    openFixture("model_lines.dxf", true);
    const ViewBlock before = object().GetView();
    object().ZoomWindow(120, 80, 120, 80);
    expectSameView(object().GetView(), before, 0.0);
    EXPECT_EQ(object().GetViewHistoryCount(), 1u);
    object().ZoomWindow(120, 80, 300, 80);
    expectSameView(object().GetView(), before, 0.0);
    EXPECT_EQ(object().GetViewHistoryCount(), 2u);
}

TEST_F(DrawingView, ZoomWindowShowsTheWindowWhole) {
    openFixture("model_lines.dxf", true);
    const Point3 a = worldUnder(object(), 100, 300);
    const Point3 b = worldUnder(object(), 300, 100);
    // The corners are given in the opposite order to a and b (a is the lower left in drawing
    // units, because window y runs down), so ZoomWindow must order them itself.
    object().ZoomWindow(300, 100, 100, 300);
    // The window's centre is the view's centre and the window lies within the view.
    EXPECT_NEAR(object().GetView().target.x, (a.x + b.x) / 2, object().GetView().width / 400);
    EXPECT_NEAR(object().GetView().target.y, (a.y + b.y) / 2, object().GetView().height / 300);
    EXPECT_GE(object().GetView().width, (b.x - a.x) * 0.999);
    EXPECT_GE(object().GetView().height, (b.y - a.y) * 0.999);
    // It fills the view in one direction: here the height, the view being wider than the window.
    EXPECT_NEAR(object().GetView().height / (b.y - a.y), 1.0, 0.02);
}

TEST_F(DrawingView, ZoomAtTheCursorKeepsThePointUnderIt) {
    openFixture("model_lines.dxf", true);
    struct Case {
        int32_t x, y;
        bool in;
    };
    // Nothing is undone between cases, so each zoom starts from the view the last one left. Two
    // zoom in and two zoom out, including points near opposite corners.
    for (const Case& c : {Case{250, 200, true}, Case{10, 15, true}, Case{480, 390, false}, Case{123, 321, false}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << (c.in ? " in" : " out"));
        const Point3 under = worldUnder(object(), c.x, c.y);
        const double width = object().GetView().width;
        if (c.in) object().ZoomInAt(c.x, c.y, true);
        else object().ZoomOutAt(c.x, c.y, true);
        // For example, a width of 100 becomes 80 on a zoom in and 125 on a zoom out.
        EXPECT_NEAR(object().GetView().width, width * (c.in ? 0.8 : 1.25), 1e-9);
        int32_t x = 0, y = 0;
        object().WorldToDevice(&under, &x, &y);
        // One pixel of slack covers rounding to integer device coordinates; the y check converts
        // back to window y through the rectangle's bottom.
        EXPECT_LE(std::abs(x - c.x), 1);
        EXPECT_LE(std::abs(object().GetDeviceRect().bottom - y - c.y), 1);
    }
}

TEST_F(DrawingView, PanMovesThePointUnderTheFirstPixelToTheSecond) {
    openFixture("model_lines.dxf", true);
    const Point3 grabbed = worldUnder(object(), 100, 100);
    // The point grabbed at window pixel (100, 100) must land within a pixel of (220, 40).
    object().Pan(100, 100, 220, 40, true);
    int32_t x = 0, y = 0;
    object().WorldToDevice(&grabbed, &x, &y);
    EXPECT_LE(std::abs(x - 220), 1);
    EXPECT_LE(std::abs(object().GetDeviceRect().bottom - y - 40), 1);
}

// Device points at the ends of the 32-bit range, as a corner far outside the view maps to
// (WorldToDevice holds it there): the view operations measure between them without wrapping.
TEST_F(DrawingView, ViewOperationsMeasureBetweenTheEndsOfTheDeviceRange) {
    openFixture("model_lines.dxf", true);
    const ViewBlock before = object().GetView();
    const HostRect device = object().GetDeviceRect();
    // Taking the rectangle's left and top as zero, these are the drawing units one device pixel
    // covers on each axis.
    const double unitsPerPixelX = before.width / double(device.right);
    const double unitsPerPixelY = before.height / double(device.bottom);
    // This is 2^32 − 1, worked out in double; in int32 the difference would overflow.
    const double span = double(INT32_MAX) - double(INT32_MIN);
    const gdi::Point low{INT32_MIN, INT32_MIN}, high{INT32_MAX, INT32_MAX};

    double dx = 0.0, dy = 0.0;
    // The x runs from the lowest to the highest value and the y from the highest to the lowest.
    // Both results must be the full span, positive, with no wrap to a small or negative value.
    object().PixelsToUnits(INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN, &dx, &dy);
    EXPECT_DOUBLE_EQ(dx, span * unitsPerPixelX);
    EXPECT_DOUBLE_EQ(dy, span * unitsPerPixelY);

    ViewBlock view = before;
    // Dragging from high to low must move the target up and right by the whole span, to a relative
    // 1e-9.
    object().PanByPixels(&high, &low, &view);
    EXPECT_NEAR(view.target.x - before.target.x, span * unitsPerPixelX, span * unitsPerPixelX * 1e-9);
    EXPECT_NEAR(view.target.y - before.target.y, span * unitsPerPixelY, span * unitsPerPixelY * 1e-9);

    // Both corners far up and right: the centre lies there, not past the other end.
    view = before;
    // In 32-bit arithmetic INT32_MAX + INT32_MAX wraps to −2, which would put the midpoint near
    // the origin. The checks demand a centre more than 1e9 pixels up and right.
    object().CentreViewOnRect(&high, &high, &view);
    EXPECT_GT(view.target.x - before.target.x, 1e9 * unitsPerPixelX);
    EXPECT_GT(view.target.y - before.target.y, 1e9 * unitsPerPixelY);

    view = before;
    // The fitted view must cover the whole span on both axes; the 1e-9 slack allows for rounding
    // only.
    object().FitViewToRect(&low, &high, &view);
    EXPECT_GE(view.width, span * unitsPerPixelX * (1.0 - 1e-9));
    EXPECT_GE(view.height, span * unitsPerPixelY * (1.0 - 1e-9));

    // The window picked between them, shown on a target of 200 x 100.
    object().SetViewToWindow(&low, &high, 200, 100);
    EXPECT_GE(object().GetView().width, span * unitsPerPixelX * (1.0 - 1e-9));
    EXPECT_GE(object().GetView().height, span * unitsPerPixelY * (1.0 - 1e-9));
}

TEST_F(DrawingView, ASizeGivenInOneDimensionIsCompletedFromTheExtents) {
    struct Case {
        const char* fixture;
        int32_t width, height;
        int32_t expectedWidth, expectedHeight, tolerance;
    };
    // The missing dimension is filled from the extents' aspect. For model_lines' 100 × 50, a
    // height of 300 gives a width of 600 and a width of 800 gives a height of 400, within 6
    // pixels. A line of no width gives a width of at least 2, and an empty drawing counts as
    // square.
    const Case cases[] = {
        {"tall_line.dxf", 0, 1, 2, 1, 0},           // a drawing of no width: at least 2
        {"tall_line.dxf", 0, 600, 2, 600, 0},
        {"model_lines.dxf", 0, 300, 600, 300, 6},   // 100 x 50
        {"model_lines.dxf", 800, 0, 800, 400, 6},
        {"empty_2000.dxf", 0, 300, 300, 300, 0},    // nothing drawn: taken as square
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        // Each case opens its own object with a settling pass, so no case inherits another's view.
        CDrawingObject drawing;
        ASSERT_EQ(drawing.Open(renderFixture(c.fixture).c_str(), nullptr, true, ""), 0);
        int32_t width = c.width, height = c.height;
        drawing.FitSizeToExtents(&width, &height);
        EXPECT_NEAR(width, c.expectedWidth, c.tolerance);
        EXPECT_NEAR(height, c.expectedHeight, c.tolerance);
    }
}

TEST_F(DrawingView, ADrawingThatDrawsNothingKeepsItsClientSize) {
    openFixture("empty_2000.dxf", true);
    const HostRect rect = object().GetDeviceRect();
    // With nothing drawn the aspect is exactly 1.0, and client sizes with a zero side leave the
    // device rectangle unchanged.
    EXPECT_EQ(object().GetExtentsAspect(), 1.0);
    EXPECT_EQ(object().GetDeviceRect(), rect);
    object().SetClientSize(0, 300);
    object().SetClientSize(300, 0);
    EXPECT_EQ(object().GetDeviceRect(), rect);
}

TEST_F(DrawingView, TheClientSizeZoomsToTheExtents) {
    openFixture("model_lines.dxf", true);
    object().SetClientSize(800, 400);
    EXPECT_EQ(object().GetDeviceRect(), (HostRect{0, 0, 800, 400}));
    // The toolkit view is restated after the new client size so that WorldToDevice uses it.
    prepareView();
    // The 100 x 50 drawing fills the device: its corners map near the device's corners.
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const Point3 low{0, 0, 0}, high{100, 50, 0};
    object().WorldToDevice(&low, &x0, &y0);
    object().WorldToDevice(&high, &x1, &y1);
    // 40 and 20 are 5% of 800 and 400, which allows a margin around the extents.
    EXPECT_NEAR(x1 - x0, 800, 40);
    EXPECT_NEAR(y1 - y0, 400, 20);
    EXPECT_GE(x0, 0);
    EXPECT_LE(x1, 800);
    EXPECT_EQ(object().GetLastViewWidth(), object().GetView().width);
}

TEST_F(DrawingView, ADrawingFarFromTheOriginZoomsToItsExtentsAgainAndAgain) {
    // The frame of model_lines.dxf at (1e9, -1e9): the open zooms to it, and each new client
    // size zooms again from the view before: a window's canvas, and an export's page of 800 x
    // 600 points at a thousand device units a point.
    openFixture("far_lines.dxf", true);
    for (const HostRect size : {HostRect{0, 0, 800, 400}, HostRect{0, 0, 800000, 600000}, HostRect{0, 0, 600, 600},
                                HostRect{0, 0, 800000, 600000}}) {
        SCOPED_TRACE(testing::Message() << size.right << " x " << size.bottom);
        object().SetClientSize(size.right, size.bottom);
        const ViewBlock& view = object().GetView();
        // The expected target is the middle of the 100 × 50 frame. A tolerance of one unit still
        // sits far above double spacing at 1e9, about 1.2e-7.
        EXPECT_NEAR(view.target.x, 1e9 + 50.0, 1.0);
        EXPECT_NEAR(view.target.y, -1e9 + 25.0, 1.0);
        EXPECT_NEAR(view.width / view.height, double(size.right) / double(size.bottom), 1e-6);
        // The frame's 100 x 50 fills the device along one side.
        EXPECT_NEAR(std::max(100.0 / view.width, 50.0 / view.height), 1.0, 0.1);
    }
}

TEST_F(DrawingView, ViewpointAnglesComeBackFromTheViewTheyMake) {
    openFixture("model_lines.dxf", true);
    struct Case {
        double in, from;
    };
    // These cases include angles past 2π and negative from-angles, plus views straight down (π/2)
    // and straight up (−π/2), where the in-angle has to come from the up vector.
    const Case cases[] = {{0.0, 0.0},          {kPi / 4, kPi / 6},  {kPi / 2, kPi / 4}, {kPi, -kPi / 6},
                          {3 * kPi / 2, kPi / 3}, {5.0, -1.0},      {0.3, 0.0},         {2.0, kPi / 2},
                          {4.0, -kPi / 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in << " " << c.from);
        object().SetViewpointAngles(c.in, c.from);
        const ViewBlock& view = object().GetView();
        // The view made must have a unit up vector perpendicular to its direction.
        EXPECT_NEAR(std::hypot(view.up.x, view.up.y, view.up.z), 1.0, 1e-9);
        EXPECT_NEAR(view.up.x * view.direction.x + view.up.y * view.direction.y + view.up.z * view.direction.z, 0.0,
                    1e-9);
        double in = 0, from = 0;
        CDrawingObject::GetViewpointAngles(&view, &in, &from);
        // The in-angle is compared modulo 2π, so 5.0 may come back reduced; the from-angle is
        // compared directly.
        EXPECT_NEAR(std::remainder(in - c.in, 2 * kPi), 0.0, 1e-9);
        EXPECT_NEAR(from, c.from, 1e-9);
    }
    // Each SetViewpointAngles pushes one history entry, one per case.
    EXPECT_EQ(object().GetViewHistoryCount(), std::size(cases));
}

TEST_F(DrawingView, ViewpointAnglesOfAViewSeenFromAbove) {
    struct Case {
        Point4 direction, up;
        double in, from;
    };
    // The direction need not be unit length: (0, −1, 1) still gives π/4 above the plane, with in =
    // 3π/2 because it points along −y. Looking straight down with up (−1, 0, 0) gives 2π, not 0. A
    // zero up vector looking straight up gives π/2.
    const Case cases[] = {
        {{1, 0, 0, 0}, {0, 0, 1, 0}, 0.0, 0.0},
        {{0, -1, 1, 0}, {0, 1, 1, 0}, 3 * kPi / 2, kPi / 4},
        {{0, 0, 1, 0}, {0, 1, 0, 0}, 3 * kPi / 2, kPi / 2},
        {{0, 0, 1, 0}, {-1, 0, 0, 0}, 2 * kPi, kPi / 2},
        {{0, 0, -1, 0}, {0, 0, 0, 0}, kPi / 2, -kPi / 2},
    };
    for (const Case& c : cases) {
        ViewBlock view;
        view.direction = c.direction;
        view.up = c.up;
        double in = -1, from = -1;
        CDrawingObject::GetViewpointAngles(&view, &in, &from);
        EXPECT_NEAR(in, c.in, 1e-12);
        EXPECT_NEAR(from, c.from, 1e-12);
    }
}

TEST_F(DrawingView, TheUcsIconSettingIsTheActiveViewportsElseTheHeaders) {
    // With nothing open the setting is 1, and the fixture's active viewport holds 3.
    EXPECT_EQ(object().GetUcsIconState(), 1);  // nothing open
    openFixture("two_layouts_2000.dxf");
    EXPECT_EQ(object().GetUcsIconState(), 3);
    object().SetUcsIconState(0);
    EXPECT_EQ(object().GetUcsIconState(), 0);
    EXPECT_EQ(object().GetHeaderBlock()->ucsicon, 0);

    // Without an "*ACTIVE" viewport the header's word is the setting.
    VportRecord active;
    dbVportRewind(object().GetDrawing());
    // The empty-bodied loop scans viewport records until *ACTIVE turns up or the records run out;
    // the assertion below catches running out.
    while (dbVportNext(object().GetDrawing(), active) && active.name != "*ACTIVE") {
    }
    ASSERT_EQ(active.name, "*ACTIVE");
    EXPECT_EQ(active.ucsIcon, 0);
    active.name = "SAVED";
    active.ucsIcon = 3;
    // The active record is rewritten under another name, so no viewport called *ACTIVE is left and
    // the header's ucsicon of 2 decides.
    ASSERT_EQ(dbVportUpdate(object().GetDrawing(), active), 1);
    object().GetHeaderBlock()->ucsicon = 2;
    EXPECT_EQ(object().GetUcsIconState(), 2);
}

TEST_F(DrawingView, TheActiveViewportAndHeaderTakeTheView) {
    openFixture("model_lines.dxf", true);
    // Preset 7 gives a view that is not a plan view, so the header's viewdir is checked with more
    // than z set.
    object().SetPresetView(7);
    object().WriteActiveViewport();
    const ViewBlock& view = object().GetView();
    const HeaderBlock& header = *object().GetHeaderBlock();
    EXPECT_EQ(header.viewdir, (Point3{view.direction.x, view.direction.y, view.direction.z}));
    EXPECT_EQ(header.viewsize, view.height);
    EXPECT_EQ(header.viewctr, (Point3{view.target.x, view.target.y, 0.0}));

    // The display reads the view back from the viewport record.
    const ViewBlock written = view;
    // The display restates the view from the viewport record, and the compared fields must survive
    // that round trip.
    object().BeginDisplay();
    EXPECT_NEAR(object().GetView().direction.x, written.direction.x, 1e-9);
    EXPECT_NEAR(object().GetView().direction.z, written.direction.z, 1e-9);
    EXPECT_NEAR(object().GetView().up.x, written.up.x, 1e-9);
    EXPECT_NEAR(object().GetView().up.y, written.up.y, 1e-9);
    EXPECT_NEAR(object().GetView().up.z, written.up.z, 1e-9);
    EXPECT_NEAR(object().GetView().height, written.height, 1e-9);
}

TEST_F(DrawingView, APlanViewsTwistIsThreeQuartersOfATurnLessItsAngle) {
    openFixture("model_lines.dxf", true);
    for (double roll : {0.0, 0.5, kPi / 2, 2.0, kPi, 4.5}) {
        SCOPED_TRACE(roll);
        ViewBlock view = object().GetView();
        view.direction = {0, 0, 1, 0};
        // Rolling up about the z direction. At roll 0, up is (0, 1, 0), which gives in = 3π/2 and
        // so a twist of 0.
        view.up = {-std::sin(roll), std::cos(roll), 0, 0};
        VportRecord record;
        object().WriteViewToViewport(&view, &record);
        double in = 0;
        CDrawingObject::GetViewpointAngles(&view, &in, nullptr);
        // The twist is compared modulo 2π; the viewport's aspect must be the view's width over its
        // height.
        EXPECT_NEAR(std::remainder(record.twist - (3 * kPi / 2 - in), 2 * kPi), 0.0, 1e-9);
        EXPECT_NEAR(record.aspect, view.width / view.height, 1e-12);
    }
}

TEST_F(DrawingView, TheViewStateComesBackAfterAPass) {
    openFixture("model_lines.dxf", true);
    object().SetColorMode(2);
    // Only what SaveViewState captured must come back: the view, device rectangle, colour mode,
    // palette and last view width, despite the resize, zoom and mode change that follow.
    object().SaveViewState();
    const ViewBlock saved = object().GetView();
    const HostRect rect = object().GetDeviceRect();
    object().SetClientSize(1000, 100);
    object().ZoomIn(false);
    object().SetColorMode(1);
    object().RestoreViewState();
    expectSameView(object().GetView(), saved, 0.0);
    EXPECT_EQ(object().GetDeviceRect(), rect);
    EXPECT_EQ(object().GetColorMode(), 2);
    // The palette is compared by address, so the restore must select the very table object that
    // colour mode 2 had selected before.
    EXPECT_EQ(&object().GetPalette(), &GrayWorkingTable());
    EXPECT_EQ(object().GetLastViewWidth(), saved.width);
}

TEST_F(DrawingView, PresetViewsTurnTheViewAndAnyOtherIndexOnlyPushesIt) {
    openFixture("model_lines.dxf", true);
    const ViewBlock before = object().GetView();
    // Indices 10 and −1 are not presets: the view stays exact, but each call pushes a history
    // entry, giving 2.
    object().SetPresetView(10);
    expectSameView(object().GetView(), before, 0.0);
    object().SetPresetView(-1);
    expectSameView(object().GetView(), before, 0.0);
    EXPECT_EQ(object().GetViewHistoryCount(), 2u);
    const double s = std::sqrt(0.375);
    struct Case {
        int16_t index;
        Point4 direction, up;
    };
    const Case cases[] = {{0, {0, -1, 0, 0}, {0, 0, 1, 0}}, {3, {1, 0, 0, 0}, {0, 0, 1, 0}},
                          {5, {0, 0, -1, 0}, {0, 1, 0, 0}},
                          {8, {s, s, 0.5, 0}, {-1 / std::sqrt(8.0), -1 / std::sqrt(8.0), std::sqrt(3.0) / 2, 0}}};
    for (const Case& c : cases) {
        object().SetPresetView(c.index);
        EXPECT_EQ(object().GetView().direction, c.direction);
        EXPECT_EQ(object().GetView().up, c.up);
    }
}

TEST_F(DrawingView, AWindowPickedOnTheDeviceBecomesTheView) {
    openFixture("model_lines.dxf", true);
    // This gives one drawing unit per pixel, so pixels (50, 25)–(150, 75) span 100 × 50 units
    // centred on drawing point (50, 25).
    planView(50, 25, 200, 100);
    const gdi::Point p1{50, 25}, p2{150, 75};
    object().SetViewToWindow(&p1, &p2, 400, 100);
    EXPECT_EQ(object().GetDeviceRect(), (HostRect{0, 0, 400, 100}));
    EXPECT_NEAR(object().GetView().target.x, 50, 1e-9);
    EXPECT_NEAR(object().GetView().target.y, 25, 1e-9);
    // A 100 x 50 window onto a 4 : 1 target: the height stays, the width grows.
    EXPECT_NEAR(object().GetLastViewWidth(), 100, 1e-9);
    EXPECT_NEAR(object().GetView().height, 50, 1e-9);
    EXPECT_NEAR(object().GetView().width, 200, 1e-9);
    double dx = 0, dy = 0;
    object().PixelsToUnits(10, 10, 110, 60, &dx, &dy);
    // 100 pixels across a 400-pixel device showing 200 units gives 50; 50 pixels of 100 showing 50
    // units gives 25.
    EXPECT_NEAR(dx, 100 * 200.0 / 400, 1e-9);
    EXPECT_NEAR(dy, 50 * 50.0 / 100, 1e-9);
}

// No drawing is opened here. Every operation below must leave the view exact and push no history,
// and the extents aspect stays 1.0.
TEST_F(DrawingView, AClosedObjectIgnoresViewOperations) {
    const ViewBlock before = object().GetView();
    object().ZoomIn(true);
    object().ZoomOutAt(10, 10, true);
    object().PanRight();
    object().Pan(0, 0, 10, 10, true);
    object().ZoomWindow(0, 0, 100, 100);
    object().SetClientSize(100, 100);
    object().SetViewpointAngles(1, 1);
    expectSameView(object().GetView(), before, 0.0);
    EXPECT_EQ(object().GetViewHistoryCount(), 0u);
    EXPECT_EQ(object().GetExtentsAspect(), 1.0);
}

} // namespace
} // namespace tracemill::test
