// The canvas under the mouse and the keys, on the offscreen platform: zoom-window drags, the
// keys that pan and zoom, the middle button's pan, the orbit drags, the window pick, the
// drawing point in the status bar, the context menus, and input dropped while the picture is
// being drawn.
#include <QContextMenuEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "app/render/drawing_object.h"
#include "app/render/extents_pass_cache.h"
#include "app/shell/busy_guard.h"
#include "app/shell/drawing_canvas.h"
#include "app/shell/number_text.h"
#include "app/shell/view_command_rules.h"
#include "temp_folder.h"
#include "toolkit/core/header_block.h"
#include "toolkit/core/view_navigation.h"
#include "window_test_support.h"

namespace tracemill::test {
namespace {

using CanvasInput = WindowTest;

void mouse(QWidget* widget, QEvent::Type type, QPoint point, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(point), widget->mapToGlobal(QPointF(point)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A drag of `button` from `from` through `through` to `to`.
void drag(QWidget* widget, Qt::MouseButton button, QPoint from, std::initializer_list<QPoint> through, QPoint to) {
    mouse(widget, QEvent::MouseButtonPress, from, button, button);
    for (QPoint point : through) mouse(widget, QEvent::MouseMove, point, Qt::NoButton, button);
    mouse(widget, QEvent::MouseMove, to, Qt::NoButton, button);
    mouse(widget, QEvent::MouseButtonRelease, to, button, Qt::NoButton);
}

void keyUp(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(widget, &release);
}

void expectSameView(const ViewBlock& actual, const ViewBlock& expected) {
    const double scale = std::max(expected.width, expected.height);
    EXPECT_NEAR(actual.width, expected.width, scale * 1e-9);
    EXPECT_NEAR(actual.height, expected.height, scale * 1e-9);
    EXPECT_NEAR(actual.target.x, expected.target.x, scale * 1e-9);
    EXPECT_NEAR(actual.target.y, expected.target.y, scale * 1e-9);
    EXPECT_NEAR(actual.target.z, expected.target.z, scale * 1e-9);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR((&actual.direction.x)[i], (&expected.direction.x)[i], 1e-9) << "direction " << i;
        EXPECT_NEAR((&actual.up.x)[i], (&expected.up.x)[i], 1e-9) << "up " << i;
    }
}

// Runs `gesture` on the frame's canvas and expects the view it leaves to be the one `direct`
// makes of the view before, followed by a regeneration; and that one regeneration ran.
void expectGestureIs(CChildFrame* child, const std::function<void()>& gesture,
                     const std::function<void(CDrawingObject&)>& direct) {
    CDrawingObject& drawing = *child->GetDrawingObject();
    const ViewBlock before = drawing.GetView();
    const double lastWidth = drawing.GetLastViewWidth();
    const double lastHeight = drawing.GetLastViewHeight();
    const int regenerations = child->GetRegenerationCount();
    gesture();
    WindowTest::settle();
    EXPECT_EQ(child->GetRegenerationCount(), regenerations + 1);
    const ViewBlock after = drawing.GetView();
    drawing.SetView(before);
    drawing.SetLastViewSize(lastWidth, lastHeight);
    direct(drawing);
    ASSERT_TRUE(child->RegenerateView());
    expectSameView(after, drawing.GetView());
}

TEST_F(CanvasInput, AZoomWindowDragZoomsToItsRectangleAndAClickDoesNothing) {
    CChildFrame* child = open(fixtureCopy("plan.dxf"));
    ASSERT_NE(child, nullptr);
    sizeCanvas(child, 400, 300);
    CDrawingCanvas* canvas = child->GetCanvas();
    ASSERT_EQ(canvas->GetTool(), CDrawingCanvas::kToolZoomWindow);
    const ViewBlock before = child->GetDrawingObject()->GetView();
    const int regenerations = child->GetRegenerationCount();
    drag(canvas, Qt::LeftButton, {10, 10}, {}, {10, 10});
    settle();
    EXPECT_EQ(child->GetDrawingObject()->GetView(), before);
    EXPECT_EQ(child->GetRegenerationCount(), regenerations);

    // While dragging, the rubber rectangle shows over the picture, and goes with the release.
    const QImage plain = grabWidget(canvas);
    mouse(canvas, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    mouse(canvas, QEvent::MouseMove, {60, 30}, Qt::NoButton, Qt::LeftButton);
    mouse(canvas, QEvent::MouseMove, {110, 60}, Qt::NoButton, Qt::LeftButton);
    const QImage rubber = grabWidget(canvas);
    EXPECT_EQ(countDifferentPixels(rubber, plain), 2 * (101 + 51) - 4) << "one outline, the earlier one gone";
    EXPECT_EQ(rubber.pixel(60, 10) & 0xFFFFFF, ~plain.pixel(60, 10) & 0xFFFFFF);
    mouse(canvas, QEvent::MouseButtonRelease, {10, 10}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(countDifferentPixels(grabWidget(canvas), plain), 0);

    expectGestureIs(
        child, [&] { drag(canvas, Qt::LeftButton, {10, 10}, {{50, 30}}, {110, 60}); },
        [](CDrawingObject& drawing) { drawing.ZoomWindow(10, 10, 110, 60); });
}

TEST_F(CanvasInput, ZoomToolsZoomAboutTheClickAndPanDragsShiftThePicture) {
    CChildFrame* child = open(fixtureCopy("plan.dxf"));
    ASSERT_NE(child, nullptr);
    sizeCanvas(child, 400, 300);
    CDrawingCanvas* canvas = child->GetCanvas();
    canvas->SetTool(CDrawingCanvas::kToolZoomIn);
    expectGestureIs(
        child, [&] { drag(canvas, Qt::LeftButton, {100, 80}, {}, {100, 80}); },
        [](CDrawingObject& drawing) { drawing.ZoomInAt(100, 80, true); });
    canvas->SetTool(CDrawingCanvas::kToolZoomOut);
    expectGestureIs(
        child, [&] { drag(canvas, Qt::LeftButton, {300, 200}, {}, {300, 200}); },
        [](CDrawingObject& drawing) { drawing.ZoomOutAt(300, 200, true); });

    canvas->SetTool(CDrawingCanvas::kToolPan);
    const size_t history = child->GetDrawingObject()->GetViewHistoryCount();
    expectGestureIs(
        child, [&] { drag(canvas, Qt::LeftButton, {100, 100}, {{120, 90}, {130, 80}}, {150, 70}); },
        [](CDrawingObject& drawing) { drawing.Pan(100, 100, 150, 70, false); });
    EXPECT_EQ(child->GetDrawingObject()->GetViewHistoryCount(), history + 1) << "one step back for the whole drag";
    // A pan released where it began does not draw again.
    const int regenerations = child->GetRegenerationCount();
    drag(canvas, Qt::LeftButton, {100, 100}, {}, {100, 100});
    settle();
    EXPECT_EQ(child->GetRegenerationCount(), regenerations);
}

TEST_F(CanvasInput, TheMiddleButtonPansByShiftingThePictureAndDrawsItOnceReleased) {
    CChildFrame* child = open(fixtureCopy("plan.dxf"));
    ASSERT_NE(child, nullptr);
    sizeCanvas(child, 400, 300);
    CDrawingCanvas* canvas = child->GetCanvas();
    const QImage plain = grabWidget(canvas);
    const int regenerations = child->GetRegenerationCount();
    mouse(canvas, QEvent::MouseButtonPress, {100, 100}, Qt::MiddleButton, Qt::MiddleButton);
    mouse(canvas, QEvent::MouseMove, {120, 105}, Qt::NoButton, Qt::MiddleButton);
    mouse(canvas, QEvent::MouseMove, {140, 120}, Qt::NoButton, Qt::MiddleButton);
    settle();
    EXPECT_EQ(child->GetRegenerationCount(), regenerations) << "no drawing while the drag runs";
    const QImage shifted = grabWidget(canvas);
    keepScreenshot(shifted, "canvas_middle_pan");
    for (int y = 0; y < 300 - 20; y += 7)
        for (int x = 0; x < 400 - 40; x += 5)
            ASSERT_EQ(shifted.pixel(x + 40, y + 20), plain.pixel(x, y)) << x << ", " << y;
    const QRgb ground = plain.pixel(399, 299);
    EXPECT_EQ(shifted.pixel(5, 5), ground) << "the uncovered strip shows the empty view";
    mouse(canvas, QEvent::MouseButtonRelease, {140, 120}, Qt::MiddleButton, Qt::NoButton);
    settle();
    EXPECT_EQ(child->GetRegenerationCount(), regenerations + 1);

    expectGestureIs(
        child, [&] { drag(canvas, Qt::MiddleButton, {200, 150}, {{150, 170}}, {120, 180}); },
        [](CDrawingObject& drawing) { drawing.Pan(200, 150, 120, 180, false); });

    // A release dropped while another operation ran: the next move without the button ends
    // the pan where it was, and the picture is drawn again unshifted.
    expectGestureIs(
        child,
        [&] {
            mouse(canvas, QEvent::MouseButtonPress, {100, 100}, Qt::MiddleButton, Qt::MiddleButton);
            mouse(canvas, QEvent::MouseMove, {130, 110}, Qt::NoButton, Qt::MiddleButton);
            {
                CBusyGuard guard;
                mouse(canvas, QEvent::MouseButtonRelease, {130, 110}, Qt::MiddleButton, Qt::NoButton);
            }
            mouse(canvas, QEvent::MouseMove, {170, 150}, Qt::NoButton, Qt::NoButton);
        },
        [](CDrawingObject& drawing) { drawing.Pan(100, 100, 130, 110, false); });
    EXPECT_EQ(countDifferentPixels(grabWidget(canvas), child->GetBackBuffer()), 0);
}

TEST_F(CanvasInput, KeysPanAndZoomWithOneRegenerationEach) {
    CChildFrame* child = open(fixtureCopy("plan.dxf"));
    ASSERT_NE(child, nullptr);
    sizeCanvas(child, 400, 300);
    CDrawingCanvas* canvas = child->GetCanvas();
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::function<void(CDrawingObject&)> direct;
    } const cases[] = {
        {Qt::Key_9, keypad, [](CDrawingObject& d) { d.PanUp(), d.PanRight(); }},
        {Qt::Key_1, keypad, [](CDrawingObject& d) { d.PanDown(), d.PanLeft(); }},
        {Qt::Key_7, keypad, [](CDrawingObject& d) { d.PanUp(), d.PanLeft(); }},
        {Qt::Key_3, keypad, [](CDrawingObject& d) { d.PanDown(), d.PanRight(); }},
        {Qt::Key_4, keypad, [](CDrawingObject& d) { d.PanLeft(); }},
        {Qt::Key_8, keypad, [](CDrawingObject& d) { d.PanUp(); }},
        {Qt::Key_Left, {}, [](CDrawingObject& d) { d.PanLeft(); }},
        {Qt::Key_Right, {}, [](CDrawingObject& d) { d.PanRight(); }},
        {Qt::Key_Up, {}, [](CDrawingObject& d) { d.PanUp(); }},
        {Qt::Key_Down, {}, [](CDrawingObject& d) { d.PanDown(); }},
        {Qt::Key_Plus, keypad, [](CDrawingObject& d) { d.ZoomIn(true); }},
        {Qt::Key_Equal, {}, [](CDrawingObject& d) { d.ZoomIn(true); }},
        {Qt::Key_Minus, {}, [](CDrawingObject& d) { d.ZoomOut(true); }},
        {Qt::Key_8, {}, [](CDrawingObject& d) { d.SetClientSizeWithMargin(400, 300, CChildFrame::kZoomExtentsMargin); }},
        {Qt::Key_Asterisk, keypad, [](CDrawingObject& d) { d.SetClientSizeWithMargin(400, 300, CChildFrame::kZoomExtentsMargin); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString() + (c.modifiers ? " keypad" : ""));
        expectGestureIs(child, [&] { keyUp(canvas, c.key, c.modifiers); }, c.direct);
    }
    // A key held repeats; only its release at the end counts.
    const ViewBlock before = child->GetDrawingObject()->GetView();
    QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(canvas, &repeated);
    EXPECT_EQ(child->GetDrawingObject()->GetView(), before);
}

// The window's zoom to the extents keeps what its walk found: zoomed back to the view it
// started from, the drawing unchanged, the next zoom takes the kept result and shows the same
// picture; another layout made current makes it walk again.
TEST_F(CanvasInput, AZoomToTheExtentsFromTheSameViewIsKeptUntilTheLayoutChanges) {
    CChildFrame* child = open(fixtureCopy("plan.dxf"));
    ASSERT_NE(child, nullptr);
    sizeCanvas(child, 400, 300);
    CDrawingCanvas* canvas = child->GetCanvas();
    CDrawingObject* drawing = child->GetDrawingObject();
    ASSERT_TRUE(frame()->RunCommand(Command::ZoomExtents));
    settle();
    const ViewBlock zoomed = drawing->GetView();
    const QImage picture = grabWidget(canvas);
    ASSERT_TRUE(frame()->RunCommand(Command::ZoomPrevious));
    settle();
    const uint64_t served = ExtentsPassCache::Served();
    ASSERT_TRUE(frame()->RunCommand(Command::ZoomExtents));
    settle();
    EXPECT_EQ(ExtentsPassCache::Served(), served + 1);
    EXPECT_EQ(drawing->GetView(), zoomed);
    EXPECT_EQ(countDifferentPixels(grabWidget(canvas), picture), 0);

    ASSERT_TRUE(frame()->RunCommand(Command::ZoomPrevious));
    child->SetActiveLayout(1);
    child->SetActiveLayout(0);
    settle();
    ASSERT_TRUE(frame()->RunCommand(Command::ZoomExtents));
    settle();
    EXPECT_EQ(ExtentsPassCache::Served(), served + 1) << "the layouts made current count as edits";
}

// Zoom Extents leaves a few pixels free around the drawing: the frame of plan.dxf (100 x 50,
// wider than the canvas's shape) keeps about 4 pixels from the left and right edges instead of
// lying on them, where a line or a circle lost a pixel or two.
TEST_F(CanvasInput, ZoomExtentsLeavesAMarginAroundTheDrawing) {
    CChildFrame* child = open(fixtureCopy("plan.dxf"));
    ASSERT_NE(child, nullptr);
    child->GetDrawingObject()->SetUcsIconState(0);
    sizeCanvas(child, 400, 300);
    ASSERT_TRUE(frame()->RunCommand(Command::ZoomExtents));
    settle();
    const QImage picture = grabWidget(child->GetCanvas());
    keepScreenshot(picture, "canvas_zoom_extents_margin");
    const QRgb ground = picture.pixel(picture.width() / 2, 1);
    QRect ink;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != ground) ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    const int left = ink.left();
    const int right = picture.width() - 1 - ink.right();
    EXPECT_GE(left, 3);
    EXPECT_GE(right, 3);
    EXPECT_LE(std::min(left, right), 6) << "the drawing fills the canvas's width less its margins";
    EXPECT_GE(ink.top(), 3);
    EXPECT_GE(picture.height() - 1 - ink.bottom(), 3);
}

// A rectangle of width x height drawing units with one diagonal, as a DXF file.
std::string rectangleDrawing(int width, int height) {
    std::string entities;
    const int corners[][4] = {{0, 0, width, 0}, {width, 0, width, height}, {width, height, 0, height},
                              {0, height, 0, 0}, {0, 0, width, height}};
    for (const auto& c : corners)
        entities += "0\nLINE\n8\n0\n10\n" + std::to_string(c[0]) + "\n20\n" + std::to_string(c[1]) +
                    "\n11\n" + std::to_string(c[2]) + "\n21\n" + std::to_string(c[3]) + "\n";
    return "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

// The box of the picture's ink: the pixels not of its most frequent colour (its ground).
QRect inkOf(const QImage& picture) {
    QHash<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) ++counts[picture.pixel(x, y)];
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) most = it.value(), ground = it.key();
    QRect ink;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != ground) ink |= QRect(x, y, 1, 1);
    return ink;
}

// Zoom Extents is the bitmap export of the same size at the extents made smaller by one margin,
// whichever side the drawing fills: 4 pixels free at both ends of that side, and the other side
// scaled alike. The view grew by the larger of the two sides' factors, which left 7 to 12 pixels
// where the drawing filled the window's longer side (a wide drawing in a wide window, a tall one
// in a tall window), a picture 1.4 to 3.4 % smaller than the export.
TEST_F(CanvasInput, ZoomExtentsIsTheExportOfTheExtentsLessOneMarginOnTheSideTheDrawingFills) {
    const TempFolder folder;
    const std::string wide = folder.write("wide.dxf", rectangleDrawing(100, 20));
    const std::string tall = folder.write("tall.dxf", rectangleDrawing(20, 100));
    struct Case {
        const char* name;
        const std::string& drawing;
        int width, height;
        bool acrossFills;
    } const cases[] = {
        {"a wide drawing in a wide window", wide, 640, 240, true},
        {"a tall drawing in a wide window", tall, 640, 240, false},
        {"a tall drawing in a tall window", tall, 240, 640, false},
        {"a wide drawing in a tall window", wide, 240, 640, true},
    };
    constexpr int margin = CChildFrame::kZoomExtentsMargin;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CChildFrame* child = open(c.drawing);
        ASSERT_NE(child, nullptr);
        child->GetDrawingObject()->SetUcsIconState(0);
        sizeCanvas(child, c.width, c.height);
        ASSERT_TRUE(frame()->RunCommand(Command::ZoomExtents));
        settle();
        const QImage picture = grabWidget(child->GetCanvas());
        const QImage exported = exportOfTheView(child->GetDrawingObject(), picture.size(), true);
        ASSERT_FALSE(exported.isNull());
        const QRect shown = inkOf(picture);
        const QRect whole = inkOf(exported);
        ASSERT_FALSE(shown.isEmpty());
        ASSERT_FALSE(whole.isEmpty());
        // The side filled: the margin at both ends.
        const int before = c.acrossFills ? shown.left() : shown.top();
        const int after =
            c.acrossFills ? picture.width() - 1 - shown.right() : picture.height() - 1 - shown.bottom();
        EXPECT_NEAR(before, margin, 1);
        EXPECT_NEAR(after, margin, 1);
        // The picture is the export's made smaller by the margins of the side filled (on the
        // other side each end of the ink may round a pixel the other way).
        const int filled = c.acrossFills ? c.width : c.height;
        const double scale = double(filled - 2 * margin) / double(filled);
        EXPECT_NEAR(shown.width(), whole.width() * scale, c.acrossFills ? 1.5 : 2.0)
            << "the export's ink: " << whole.width() << " wide";
        EXPECT_NEAR(shown.height(), whole.height() * scale, c.acrossFills ? 2.0 : 1.5)
            << "the export's ink: " << whole.height() << " high";
        child->close();
        settle();
    }
}

TEST_F(CanvasInput, OrbitDragsTurnTheViewAndAFreeOrbitBecomesARollOutsideTheCircle) {
    CChildFrame* child = open(fixtureCopy("plan.dxf"));
    ASSERT_NE(child, nullptr);
    sizeCanvas(child, 300, 200);
    CDrawingCanvas* canvas = child->GetCanvas();
    CDrawingObject* drawing = child->GetDrawingObject();
    ASSERT_TRUE(frame()->RunCommand(Command::DynamicView3d));
    ASSERT_TRUE(canvas->IsOrbitMode());
    settle();

    // Within 10 pixels of the top handle (150, 20) and 40 pixels down: pi/4 about the
    // horizontal axis, in steps whose paints are taken together.
    const ViewBlock before = drawing->GetView();
    const int regenerations = child->GetRegenerationCount();
    mouse(canvas, QEvent::MouseButtonPress, {150, 25}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(canvas->GetOrbitDragKind(), kOrbitVertical);
    for (int y : {35, 50, 65}) mouse(canvas, QEvent::MouseMove, {150, y}, Qt::NoButton, Qt::LeftButton);
    ViewBlock expected = before;
    dbViewOrbitVertical(expected, std::numbers::pi / 4);
    expectSameView(drawing->GetView(), expected);
    EXPECT_EQ(canvas->cursor().shape(), GetCanvasCursor(kCursorOrbitVertical).shape());
    settle();
    EXPECT_EQ(child->GetRegenerationCount(), regenerations + 1) << "one regeneration for the three moves";
    mouse(canvas, QEvent::MouseButtonRelease, {150, 65}, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(canvas->IsOrbitDragging());

    // Inside the circle a free orbit; crossing the circle (radius 80 about (150, 100)) makes it a roll.
    mouse(canvas, QEvent::MouseButtonPress, {160, 100}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(canvas->GetOrbitDragKind(), kOrbitFree);
    mouse(canvas, QEvent::MouseMove, {200, 100}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(canvas->GetOrbitDragKind(), kOrbitFree);
    mouse(canvas, QEvent::MouseMove, {229, 100}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(canvas->GetOrbitDragKind(), kOrbitFree);
    const ViewBlock beforeRoll = drawing->GetView();
    mouse(canvas, QEvent::MouseMove, {231, 100}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(canvas->GetOrbitDragKind(), kOrbitRoll);
    // The move that crossed turned as a free orbit; the next one rolls about the direction.
    mouse(canvas, QEvent::MouseMove, {150, 181}, Qt::NoButton, Qt::LeftButton);
    const ViewBlock afterRoll = drawing->GetView();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR((&afterRoll.direction.x)[i], (&beforeRoll.direction.x)[i], 0.05) << "a roll keeps the direction";
    mouse(canvas, QEvent::MouseButtonRelease, {150, 181}, Qt::LeftButton, Qt::NoButton);

    // Moves that come while the picture is being drawn leave the view to the walk; the next
    // move after it turns by the whole way.
    const ViewBlock beforeBusy = drawing->GetView();
    mouse(canvas, QEvent::MouseButtonPress, {150, 25}, Qt::LeftButton, Qt::LeftButton);
    {
        CBusyGuard guard;
        mouse(canvas, QEvent::MouseMove, {150, 45}, Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(drawing->GetView(), beforeBusy);
    }
    mouse(canvas, QEvent::MouseMove, {150, 65}, Qt::NoButton, Qt::LeftButton);
    ViewBlock quarter = beforeBusy;
    dbViewOrbitVertical(quarter, std::numbers::pi / 4);
    expectSameView(drawing->GetView(), quarter);
    mouse(canvas, QEvent::MouseButtonRelease, {150, 65}, Qt::LeftButton, Qt::NoButton);

    // Hovering shows the handle's cursor; Enter leaves the mode and Zoom Previous the orbit.
    mouse(canvas, QEvent::MouseMove, {70, 103}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(canvas->cursor().shape(), GetCanvasCursor(kCursorOrbitHorizontal).shape());
    keyUp(canvas, Qt::Key_Return);
    EXPECT_FALSE(canvas->IsOrbitMode());
    frame()->UpdateCommandStates();
    ASSERT_TRUE(frame()->RunCommand(Command::ZoomPrevious));
    expectSameView(drawing->GetView(), before);
}

TEST_F(CanvasInput, AWindowIsPickedEditedAndConfirmedOrCancelled) {
    CChildFrame* child = open(fixtureCopy("plan.dxf"));
    ASSERT_NE(child, nullptr);
    sizeCanvas(child, 400, 300);
    CDrawingCanvas* canvas = child->GetCanvas();
    std::vector<bool> results;
    child->onPickWindowDone = [&results](bool picked) { results.push_back(picked); };
    canvas->SetWindowMode(true);
    settle();
    EXPECT_TRUE(frame()->GetStatusPrompt()->isVisible());
    EXPECT_EQ(frame()->GetStatusPrompt()->text().toStdString(),
              " <Pick window: press Enter key to confirm, press ESC key to cancel>");

    // A click is no window: the user is told and picks again.
    drag(canvas, Qt::LeftButton, {80, 80}, {}, {80, 80});
    EXPECT_EQ(services.messages, std::vector<std::string>{"Invalid window! Please pick again!"});
    EXPECT_TRUE(canvas->IsWindowMode());
    EXPECT_FALSE(canvas->IsWindowDefined());

    // A drag from the bottom right to the top left is kept with its corners in order.
    drag(canvas, Qt::LeftButton, {200, 150}, {{120, 100}}, {50, 40});
    ASSERT_TRUE(canvas->IsWindowDefined());
    EXPECT_EQ(canvas->GetPickedWindow(), QRect(QPoint(50, 40), QPoint(200, 150)));

    // The top-left corner follows the mouse; the inside moves the whole window.
    mouse(canvas, QEvent::MouseMove, {52, 43}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(canvas->GetHitCode(), kPickHitTopLeft);
    EXPECT_EQ(canvas->cursor().shape(), Qt::SizeFDiagCursor);
    drag(canvas, Qt::LeftButton, {52, 43}, {}, {60, 45});
    EXPECT_EQ(canvas->GetPickedWindow(), QRect(QPoint(60, 45), QPoint(200, 150)));
    mouse(canvas, QEvent::MouseMove, {100, 100}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(canvas->GetHitCode(), kPickHitInside);
    drag(canvas, Qt::LeftButton, {100, 100}, {}, {110, 90});
    EXPECT_EQ(canvas->GetPickedWindow(), QRect(QPoint(70, 35), QPoint(210, 140)));
    keepScreenshot(grabWidget(canvas), "canvas_pick_window_edited");

    // A double click inside confirms.
    mouse(canvas, QEvent::MouseButtonDblClick, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(canvas->IsWindowMode());
    settle();
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_FALSE(frame()->GetStatusPrompt()->isVisible());

    struct Case {
        QRect window;
        int key;
        bool picked;
    } const cases[] = {
        {QRect(QPoint(10, 20), QPoint(100, 20)), Qt::Key_Return, false},  // no height: the cancel result
        {QRect(QPoint(10, 20), QPoint(100, 80)), Qt::Key_Enter, true},
        {QRect(QPoint(10, 20), QPoint(100, 80)), Qt::Key_Escape, false},
    };
    for (const Case& c : cases) {
        results.clear();
        canvas->SetWindowMode(true);
        canvas->SetPickedWindow(c.window);
        canvas->SetWindowDefined(true);
        keyUp(canvas, Qt::Key_Left);
        EXPECT_TRUE(canvas->IsWindowMode()) << "other keys do nothing";
        keyUp(canvas, c.key);
        EXPECT_FALSE(canvas->IsWindowMode());
        settle();
        EXPECT_EQ(results, std::vector<bool>{c.picked}) << c.key;
    }
}

TEST_F(CanvasInput, TheStatusBarShowsTheDrawingPointUnderTheMouseInTheDrawingsUnits) {
    CChildFrame* child = open(fixtureCopy("plan.dxf"));
    ASSERT_NE(child, nullptr);
    sizeCanvas(child, 400, 300);
    CDrawingCanvas* canvas = child->GetCanvas();
    CDrawingObject* drawing = child->GetDrawingObject();
    HeaderBlock* header = drawing->GetHeaderBlock();
    ASSERT_NE(header, nullptr);
    // A plan view of 16 by 12 units around (6, 4), 0.04 units a pixel (the drawing stores no view
    // and opens zoomed to its extents, 100 by 50).
    ViewBlock view;
    view.target = {6.0, 4.0, 0.0, 1.0};
    view.width = 16.0;
    view.height = 12.0;
    drawing->SetView(view);
    drawing->SetLastViewSize(view.width, view.height);
    ASSERT_TRUE(child->RegenerateView());
    // The point (6, 4) among the fixture's lines, as a pixel of the canvas.
    const Point3 corner{6.0, 4.0, 0.0};
    int32_t x = 0, y = 0;
    drawing->WorldToDevice(&corner, &x, &y);
    const QPoint pixel(x, canvas->height() - y);
    ASSERT_TRUE(canvas->rect().contains(pixel)) << x << ", " << y;
    struct Case {
        int units, precision;
        const char* text;
    } const cases[] = {
        {2, 0, " X:6 Y:4 Z:0"},
        {1, 1, "X:6.0E+00 Y:4.0E+00 Z:0.0E+00"},
        {5, 2, " X:6 Y:4 Z:0"},
        {2, 1, " X:6.0 Y:4.0 Z:0.0"},  // within a pixel (0.04 units)
    };
    for (const Case& c : cases) {
        header->lunits = int16_t(c.units);
        header->luprec = int16_t(c.precision);
        mouse(canvas, QEvent::MouseMove, pixel, Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(frame()->GetStatusText()->text().toStdString(), c.text);
    }
}

TEST_F(CanvasInput, ContextMenusOfferTheCommandsOfTheMode) {
    CChildFrame* child = open(fixtureCopy("plan.dxf"));
    ASSERT_NE(child, nullptr);
    CDrawingCanvas* canvas = child->GetCanvas();
    auto show = [canvas] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(50, 50), canvas->mapToGlobal(QPoint(50, 50)));
        QApplication::sendEvent(canvas, &event);
        QMenu* menu = canvas->GetContextMenu();
        std::vector<std::string> texts;
        if (!menu) return texts;
        for (QAction* action : menu->actions())
            texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
        return texts;
    };
    // Every command of the canvas's menu runs now: print, the layer sheet and the viewpoint dialog
    // are there.
    EXPECT_EQ(show(), (std::vector<std::string>{"&Open...\tCtrl+O", "&Print...\tT", "-", "Zoom &Out\tU", "Zoom &In\tI",
                                                "zoom &Window\tW", "&Pan\tP", "-", "zoom &Extents\tE",
                                                "zoom Pre&vious\tQ", "&Redraw\tR", "-", "&Colors",
                                                "&Layer...\tL", "Sele&ct view point...", "3D D&ynamic view\tD",
                                                "-", "&Full Screen\tF"}));
    canvas->GetContextMenu()->close();
    settle();

    ASSERT_TRUE(frame()->RunCommand(Command::DynamicView3d));
    EXPECT_EQ(show(), (std::vector<std::string>{"E&xit", "-", "&Top", "&Bottom", "&Left", "&Right", "&Front",
                                                "Bac&k", "-", "&SW Isometric", "S&E Isometric", "&NE Isometric",
                                                "N&W Isometric"}));
    // Its Exit leaves the orbit.
    canvas->GetContextMenu()->actions().front()->trigger();
    EXPECT_FALSE(canvas->IsOrbitMode());
    canvas->GetContextMenu()->close();
    settle();

    std::vector<bool> results;
    child->onPickWindowDone = [&results](bool picked) { results.push_back(picked); };
    canvas->SetWindowMode(true);
    canvas->SetPickedWindow(QRect(QPoint(10, 20), QPoint(100, 20)));
    EXPECT_EQ(show(), (std::vector<std::string>{"Ok", "Cancel"}));
    const QList<QAction*> pick = canvas->GetContextMenu()->actions();
    EXPECT_FALSE(pick[0]->isEnabled()) << "Ok wants a window with an area";
    EXPECT_TRUE(pick[1]->isEnabled());
    pick[1]->trigger();
    canvas->GetContextMenu()->close();
    settle();
    EXPECT_FALSE(canvas->IsWindowMode());
    EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_F(CanvasInput, AfterZoomsAndPansTheCanvasStillShowsWhatRasterExportWrites) {
    TM_REQUIRE_SAMPLES(samples);
    CChildFrame* child = openForExportComparison(samples / "dxf" / "sample_r14.dxf", 640, 430);
    ASSERT_NE(child, nullptr);
    CDrawingObject* drawing = child->GetDrawingObject();
    CDrawingCanvas* canvas = child->GetCanvas();
    const ViewBlock start = drawing->GetView();
    keyUp(canvas, Qt::Key_Plus, Qt::KeypadModifier);
    keyUp(canvas, Qt::Key_Plus, Qt::KeypadModifier);
    keyUp(canvas, Qt::Key_Left);
    drag(canvas, Qt::MiddleButton, {300, 200}, {{320, 215}}, {345, 230});
    settle();
    EXPECT_NE(drawing->GetView(), start);
    const QImage shown = grabWidget(canvas);
    keepScreenshot(shown, "canvas_navigated_sample_r14");
    expectShowsTheExport(shown, drawing, "export_navigated_sample_r14");
}

TEST_F(CanvasInput, KeysWheelAndButtonsDuringARegenerationAreDropped) {
    CChildFrame* child = open(fixtureCopy("plan.dxf"));
    ASSERT_NE(child, nullptr);
    CDrawingCanvas* canvas = child->GetCanvas();
    CDrawingObject* drawing = child->GetDrawingObject();
    const ViewBlock before = drawing->GetView();
    {
        CBusyGuard guard;
        keyUp(canvas, Qt::Key_Left);
        keyUp(canvas, Qt::Key_9, Qt::KeypadModifier);
        QWheelEvent wheel(QPointF(50, 50), canvas->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &wheel);
        drag(canvas, Qt::LeftButton, {10, 10}, {}, {110, 60});
        drag(canvas, Qt::MiddleButton, {10, 10}, {}, {110, 60});
    }
    settle();
    EXPECT_EQ(drawing->GetView(), before);
}

} // namespace
} // namespace tracemill::test
