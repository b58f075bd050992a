/*
 * The canvas of a drawing window: it shows the child frame's back buffer and turns mouse, wheel
 * and key input into view changes on the frame's drawing object. Each paint takes one path: a
 * plain box while the size changes, the picture still being drawn, a pan preview of the shifted
 * buffer, a picture composed off screen with the picked window and rubber rectangles, or the
 * buffer as it is; the orbit circle is drawn over the last two. Left-button input goes to orbit
 * mode, window-pick mode or the current tool, in that order of precedence, while the middle button
 * pans in any mode once a drawing is open. View changes end in Regenerate, which asks the frame to
 * redraw and the main frame to refresh its command states; pan and orbit steps wait while
 * CBusyGuard reports busy.
 */
#include "app/shell/drawing_canvas.h"

#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "app/render/drawing_object.h"
#include "app/render/screen_colors.h"
#include "app/services/language_texts.h"
#include "app/services/message_box.h"
#include "app/shell/busy_guard.h"
#include "app/shell/child_frame.h"
#include "app/shell/main_frame.h"
#include "app/shell/number_text.h"
#include "app/shell/shell_icons.h"
#include "app/shell/start_trace.h"
#include "app/shell/view_command_rules.h"
#include "platform/gdi/image_device_context.h"
#include "toolkit/core/header_block.h"
#include "toolkit/core/view_navigation.h"

namespace tracemill {
namespace {

// Used as an exclusive-or mask, so the hatch shows as a shift of the pixels below it, and
// inverting again takes it away.
constexpr QRgb kShadingColour = 0x8E8E8E;  // the grey of the cross-hatch around a picked window
// Length in pixels of each arm of the red corner brackets of a picked window; kBracketWidth is
// their pen width.
constexpr int kBracketLength = 10;
constexpr int kBracketWidth = 4;

// Points off the image are skipped, so callers may pass corners beyond the canvas. The scan line
// is read as 32-bit pixels; every image this file inverts into is made as Format_RGB32.
void invertPixel(QImage& image, int x, int y, QRgb mask) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    row[x] ^= mask;
}

// The outline of the rectangle between two corners, every pixel once, exclusive-or `mask`;
// with `dotted` every second pixel only.
void invertOutline(QImage& image, QRect corners, QRgb mask, bool dotted) {
    // The corners may come in any order, as a rubber dragged up or to the left gives them.
    const int left = std::min(corners.left(), corners.right());
    const int right = std::max(corners.left(), corners.right());
    const int top = std::min(corners.top(), corners.bottom());
    const int bottom = std::max(corners.top(), corners.bottom());
    // The count runs along the whole outline, not per side, so the dotting continues around the
    // corners.
    int step = 0;
    auto put = [&](int x, int y) {
        if (!dotted || (step++ & 1) == 0) invertPixel(image, x, y, mask);
    };
    // Each side stops short of the corner drawn before it, because a pixel inverted twice returns
    // to its colour. For corners (0,0)-(2,2): top 3 pixels, right 2, bottom 2, left 1, which makes
    // 8, the perimeter.
    for (int x = left; x <= right; ++x) put(x, top);
    // A one-row rectangle is only its top line; going on would invert the same pixels back.
    if (bottom == top) return;
    for (int y = top + 1; y <= bottom; ++y) put(right, y);
    // A one-column rectangle is already whole after the top pixel and the right column.
    if (right == left) return;
    for (int x = right - 1; x >= left; --x) put(x, bottom);
    for (int y = bottom - 1; y > top; --y) put(left, y);
}

// Corners in any order give the box with the smaller corner first: (10,5)-(2,8) becomes
// (2,5)-(10,8).
QRect normalised(QRect corners) {
    return QRect(QPoint(std::min(corners.left(), corners.right()), std::min(corners.top(), corners.bottom())),
                 QPoint(std::max(corners.left(), corners.right()), std::max(corners.top(), corners.bottom())));
}

// The window's corners as stored (a QRect made of two points keeps them as given).
PickRect pickRectOf(QRect window) { return {window.left(), window.top(), window.right(), window.bottom()}; }
// The inverse of pickRectOf: the two stored corners become the rectangle's corners unchanged.
QRect rectOf(const PickRect& window) { return QRect(QPoint(window.x1, window.y1), QPoint(window.x2, window.y2)); }
OrbitPoint orbitPointOf(QPoint point) { return {point.x(), point.y()}; }

QColor qColourOf(gdi::ColorRef colour) { return QColor(gdi::redOf(colour), gdi::greenOf(colour), gdi::blueOf(colour)); }

// The drawings' background colour: the ground of a canvas before its first picture (a new
// window is black, not white, until its drawing shows) and beyond a picture not yet redrawn
// at a larger size.
gdi::ColorRef groundColour() { return GetAciColor(int16_t(GetApplicationBackgroundColor())); }

// The cursor over a part of the picked window.
Qt::CursorShape hitCursor(int hit) {
    // The two diagonals each share a cursor: bottom-left with top-right, bottom-right with
    // top-left. Any code not listed, such as no hit, shows the forbidden cursor.
    switch (hit) {
    case kPickHitBottomLeft:
    case kPickHitTopRight: return Qt::SizeBDiagCursor;
    case kPickHitBottomRight:
    case kPickHitTopLeft: return Qt::SizeFDiagCursor;
    case kPickHitBottom:
    case kPickHitTop: return Qt::SizeVerCursor;
    case kPickHitLeft:
    case kPickHitRight: return Qt::SizeHorCursor;
    case kPickHitInside: return Qt::SizeAllCursor;
    default: return Qt::ForbiddenCursor;
    }
}

// What a key does outside the modes: pan steps right and up (in fifths of the view), a zoom
// step, or zoom extents.
struct KeyAction {
    // Pan direction in whole steps: 1 right, -1 left; `up` is likewise 1 up, -1 down.
    int right = 0;
    int up = 0;
    int zoom = 0;  // 1 in, -1 out
    bool extents = false;
    bool any() const { return right || up || zoom || extents; }
};

// Keypad digits are read first as pan directions laid out like the keypad, so 7 pans left and up
// and 3 right and down. Keypad keys not listed there, such as 5, plus or asterisk, fall through to
// the main table, and keypad 5 does nothing. A keypad 8 pans up, while the 8 of the main block
// zooms to extents.
KeyAction keyAction(int key, bool keypad) {
    if (keypad) {
        switch (key) {
        // Aggregate order is right then up, so {-1, -1} means one step left and one down.
        case Qt::Key_1: return {-1, -1};
        case Qt::Key_2: return {0, -1};
        case Qt::Key_3: return {1, -1};
        case Qt::Key_4: return {-1, 0};
        case Qt::Key_6: return {1, 0};
        case Qt::Key_7: return {-1, 1};
        case Qt::Key_8: return {0, 1};
        case Qt::Key_9: return {1, 1};
        default: break;
        }
    }
    switch (key) {
    case Qt::Key_Left: return {-1, 0};
    case Qt::Key_Right: return {1, 0};
    case Qt::Key_Up: return {0, 1};
    case Qt::Key_Down: return {0, -1};
    case Qt::Key_Plus:
    case Qt::Key_Equal: return {.zoom = 1};
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return {.zoom = -1};
    case Qt::Key_Asterisk: return {.extents = true};
    case Qt::Key_8: return {.extents = true};  // the 8 key of the main block
    default: return {};
    }
}

} // namespace

// The paint event covers every pixel itself, so Qt need not clear the widget first. Mouse tracking
// delivers moves with no button held, which the coordinates in the status bar and the hover
// cursors depend on.
CDrawingCanvas::CDrawingCanvas(CChildFrame& frame) : QWidget(&frame), frame_(frame) {
    setObjectName("drawingCanvas");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
}

void CDrawingCanvas::SetTool(int tool) {
    tool_ = tool;
    SetToolCursor();
}

// A tool value not listed keeps whatever cursor is showing.
void CDrawingCanvas::SetToolCursor() {
    switch (tool_) {
    case kToolNone: setCursor(Qt::ArrowCursor); break;
    case kToolZoomWindow: SetCurrentCursor(kCursorZoomWindow); break;
    case kToolPan: SetCurrentCursor(kCursorPan); break;
    case kToolZoomOut: SetCurrentCursor(kCursorZoomOut); break;
    case kToolZoomIn: SetCurrentCursor(kCursorZoomIn); break;
    default: break;  // the cursor stays
    }
}

void CDrawingCanvas::SetCurrentCursor(int number) { setCursor(GetCanvasCursor(number)); }

// The hit code is reset on entry, so a hit left over from an earlier pick cannot let a double
// click confirm before the pointer has moved over the new window.
void CDrawingCanvas::SetWindowMode(bool on) {
    // The main frame shows the pick prompt, or takes it away.
    frame_.GetMainFrame().PostActiveDrawingChanged();
    windowMode_ = on;
    if (on) {
        SetCurrentCursor(kCursorPickWindow);
        hitCode_ = kPickHitNone;
    } else {
        SetToolCursor();
    }
    update();
}

// The window as stored is tested by PickRect's own rule; a window that is only a point or a line
// cannot be confirmed.
bool CDrawingCanvas::CanConfirmPick() const { return pickRectOf(window_).HasArea(); }

// Enter confirms only a window that passes CanConfirmPick; Escape, or a window without area,
// reports no pick to the frame.
void CDrawingCanvas::EndWindowPick(bool confirmed) {
    const bool picked = confirmed && CanConfirmPick();
    SetWindowMode(false);
    frame_.PostPickWindowDone(picked);
    update();
}

// The circle is recomputed for the present size, and any drag in progress is dropped, both on
// entry and on exit.
void CDrawingCanvas::SetOrbitMode(bool on) {
    // Zoom Previous goes back to the view before the orbit.
    if (on && !orbitMode_) frame_.GetDrawingObject()->PushViewHistory();
    orbitMode_ = on;
    orbitDragging_ = false;
    orbit_ = OrbitCircleFor(width(), height());
    if (!on) SetToolCursor();
    update();
}

// Rubbers are kept as a list and toggled, which mirrors exclusive-or drawing: drawing (anchor,
// last) again removes it, and drawing (anchor, p) adds the new one. The dotted style applies only
// when the second point lies left of the first.
void CDrawingCanvas::DrawRubberRect(QPoint first, QPoint second, bool dottedWhenReversed) {
    const Rubber rubber{QRect(first, second), dottedWhenReversed && second.x() < first.x()};
    // Exclusive-or: drawing it again takes it away.
    const auto found = std::find(rubbers_.begin(), rubbers_.end(), rubber);
    if (found != rubbers_.end()) {
        rubbers_.erase(found);
    } else {
        rubbers_.push_back(rubber);
    }
    update();
}

// repaint paints at once rather than queueing as update does, so a picture in progress shows while
// the long draw is still running.
void CDrawingCanvas::PaintPartial() {
    repaint();
}

void CDrawingCanvas::paintEvent(QPaintEvent*) {
    const QImage& buffer = frame_.GetBackBuffer();
    const int w = width();
    const int h = height();
    const QSize bufferSize = buffer.size();

    if (sizing_ && bufferSize != size()) {
        // No regeneration while the size changes: a white box until the size settles.
        gdi::PainterDeviceContext dc(this);
        dc.rectangle({0, 0, w, h});
        return;
    }
    // A stale frame only asks for a regeneration here; this paint still shows the buffer it has
    // now.
    if (frame_.IsStale()) frame_.RequestRegeneration();

    // A picture being drawn is shown as it is, with no overlays, and each such paint is counted.
    if (const QImage* drawing = frame_.GetPictureInProgress()) {
        ++partialPaints_;
        QPainter painter(this);
        painter.drawImage(0, 0, *drawing);
        return;
    }

    // While a pan drag is on, the shifted preview replaces everything else.
    if (panOffset_) {
        QImage picture(w, h, QImage::Format_RGB32);
        PaintPan(picture);
        QPainter painter(this);
        painter.drawImage(0, 0, picture);
        return;
    }

    // A window only begun, a point or a line with zero width or height, draws nothing.
    const bool picked = windowMode_ && window_.left() != window_.right() && window_.top() != window_.bottom();
    // Composition is needed when there is no buffer, when overlays must be mixed in, or when the
    // buffer's size differs. The ground fill covers what the buffer does not: a canvas grown from
    // 800 to 1000 pixels wide shows the ground colour in columns 800 to 999.
    if (buffer.isNull() || picked || !rubbers_.empty() || bufferSize != size()) {
        // Composed off screen and copied in one piece.
        QImage picture(w, h, QImage::Format_RGB32);
        picture.fill(qColourOf(groundColour()));
        if (!buffer.isNull()) QPainter(&picture).drawImage(0, 0, buffer);
        if (picked) PaintPickedWindow(picture);
        for (const Rubber& rubber : rubbers_) invertOutline(picture, rubber.rect, 0xFFFFFF, rubber.dotted);
        QPainter painter(this);
        painter.drawImage(0, 0, picture);
        PaintOverlays(painter);
        return;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, buffer);
    PaintOverlays(painter);
    // The start is noted only when the current picture was shown straight from the buffer.
    if (!frame_.IsStale()) NoteStartEvent(StartEvent::FirstFullPicture);
}

void CDrawingCanvas::PaintPan(QImage& picture) const {
    // The empty view around the back buffer shifted by the drag so far; the picture is
    // drawn again when the drag ends.
    {
        // The device context's scope ends before a QPainter draws on the same image.
        gdi::ImageDeviceContext dc(picture);
        frame_.GetDrawingObject()->DrawPaperBackground(dc, picture.width(), picture.height(), true);
    }
    const QImage& buffer = frame_.GetBackBuffer();
    // The buffer is drawn at the drag's total offset: a drag 30 right and 10 down puts it at (30,
    // 10).
    if (!buffer.isNull()) QPainter(&picture).drawImage(*panOffset_, buffer);
}

void CDrawingCanvas::PaintPickedWindow(QImage& picture) const {
    // Order matters: the outline is inverted first, then the brackets are painted over it, then
    // the hatch is inverted outside the window.
    invertOutline(picture, window_, 0xFFFFFF, false);
    const QRect box = normalised(window_);
    {
        QPainter painter(&picture);
        painter.setPen(QPen(Qt::red, kBracketWidth));
        const int l = box.left(), r = box.right(), t = box.top(), b = box.bottom();
        const int n = kBracketLength;
        painter.drawPolyline(QPolygon({QPoint(l + n, b), QPoint(l, b), QPoint(l, b - n)}));
        painter.drawPolyline(QPolygon({QPoint(l, t + n), QPoint(l, t), QPoint(l + n, t)}));
        painter.drawPolyline(QPolygon({QPoint(r - n, t), QPoint(r, t), QPoint(r, t + n)}));
        painter.drawPolyline(QPolygon({QPoint(r - n, b), QPoint(r, b), QPoint(r, b - n)}));
    }
    // Outside the window (its outline included in the window), a grey diagonal cross-hatch
    // inverted into the picture.
    const QRect clear(QPoint(window_.left(), window_.top()), QPoint(window_.right(), window_.bottom()));
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Two families of diagonals 8 pixels apart. Adding 8 times the height keeps x - y from
            // going negative before the remainder is taken.
            const bool onHatch = (x + y) % 8 == 0 || (x - y + 8 * picture.height()) % 8 == 0;
            if (onHatch && !clear.contains(x, y)) invertPixel(picture, x, y, kShadingColour);
        }
    }
}

// The circle is recomputed on each paint so that it fits the canvas's present size. A pen width of
// 0 is Qt's one-pixel cosmetic pen.
void CDrawingCanvas::PaintOverlays(QPainter& painter) {
    if (!orbitMode_) return;
    orbit_ = OrbitCircleFor(width(), height());
    painter.setPen(QPen(qColourOf(OrbitCircleColour(groundColour())), 0));
    painter.setBrush(Qt::NoBrush);
    auto point = [](OrbitPoint p) { return QPoint(p.x, p.y); };
    painter.drawEllipse(point(orbit_.centre), orbit_.radius, orbit_.radius);
    for (const OrbitPoint& handle : {orbit_.top, orbit_.bottom, orbit_.left, orbit_.right})
        painter.drawEllipse(point(handle), kHandleRadius, kHandleRadius);
}

void CDrawingCanvas::resizeEvent(QResizeEvent*) {
    orbit_ = OrbitCircleFor(width(), height());
    frame_.OnCanvasResized();
}

void CDrawingCanvas::wheelEvent(QWheelEvent* event) {
    // The first argument is true when any modifier key or any mouse button is held during the
    // wheel turn.
    frame_.OnMouseWheel(event->modifiers() != Qt::NoModifier || event->buttons() != Qt::NoButton,
                        event->angleDelta().y(), event->position().toPoint());
    event->accept();
}

void CDrawingCanvas::Regenerate() {
    frame_.RegenerateView();
    frame_.GetMainFrame().UpdateCommandStates();
}

void CDrawingCanvas::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::MiddleButton) {
        BeginPan(p);
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    // The press sets both the anchor and the last point, so a release without a move counts as no
    // move.
    anchor_ = last_ = p;
    if (windowMode_) {
        // With no window defined yet, a press starts a window of one point; with one defined, the
        // press begins an edit of the part under the pointer given by hitCode_.
        if (!windowDefined_) {
            window_ = QRect(p, p);
            update();
        }
        buttonDown_ = true;
    } else if (orbitMode_) {
        orbit_ = OrbitCircleFor(width(), height());
        orbitKind_ = OrbitDragKindAt(orbit_, orbitPointOf(p));
        orbitStart_ = p;
        orbitDragging_ = true;
    } else {
        // A zero-size rubber is drawn so that the first move's toggle takes it away again.
        if (tool_ == kToolZoomWindow) DrawRubberRect(p, p);
        if (tool_ == kToolPan) {
            // Zoom Previous goes back to the view before the pan.
            frame_.GetDrawingObject()->PushViewHistory();
            SetCurrentCursor(kCursorPanDrag);
        }
        buttonDown_ = true;
    }
}

void CDrawingCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // A middle button let go while its release was dropped (a long operation ran) ends the
    // pan where it was.
    if (middlePan_ && !(event->buttons() & Qt::MiddleButton) && !CBusyGuard::IsBusy()) {
        EndPan();
        SetToolCursor();
        if (last_ != anchor_) Regenerate();
    }
    if (orbitMode_) {
        OnOrbitMove(p);
    } else if (windowMode_) {
        OnPickWindowMove(p, buttonDown_);
    } else if (buttonDown_) {
        if (tool_ == kToolZoomWindow) {
            // The old rubber is toggled away, the new point recorded, and the new rubber drawn.
            DrawRubberRect(anchor_, last_);
            last_ = p;
            DrawRubberRect(anchor_, p);
        } else if (tool_ == kToolPan) {
            PanStep(p);
        }
    }
    // When the left-button pan already stepped to p in this move, last_ equals p and this step
    // does nothing, so the view is not panned twice.
    if ((event->buttons() & Qt::MiddleButton) && middlePan_) PanStep(p);
    if (frame_.GetDrawingObject()->IsOpen()) ShowStatusCoordinates(p);
}

void CDrawingCanvas::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::MiddleButton) {
        if (!middlePan_) return;
        EndPan();
        SetToolCursor();
        // The view is redrawn only when the pointer ended away from where the pan began.
        if (p != anchor_) Regenerate();
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    if (orbitMode_) {
        orbitDragging_ = false;
        return;
    }
    // A release whose press did not start here, or was already handled, is ignored.
    if (!buttonDown_) return;
    buttonDown_ = false;
    CDrawingObject* drawing = frame_.GetDrawingObject();
    if (windowMode_) {
        // A release after editing a defined window only ends the edit.
        if (windowDefined_) {
            update();
            return;
        }
        // The release point completes the window. When it has no area, windowDefined_ stays false,
        // so the next press starts a new window.
        window_.setBottomRight(p);
        if (CanConfirmPick()) {
            window_ = rectOf(NormalisedPickRect(pickRectOf(window_)));
            windowDefined_ = true;
        } else {
            ShowMessageBox(LookupText("InvalidPickWinPrompt", "Invalid window! Please pick again!"));
        }
        update();
        return;
    }
    switch (tool_) {
    case kToolZoomWindow:
        // The last rubber drawn is taken away; a click without a drag zooms nothing.
        DrawRubberRect(anchor_, last_);
        if (p != anchor_) {
            drawing->ZoomWindow(anchor_.x(), anchor_.y(), p.x(), p.y());
            Regenerate();
        }
        break;
    case kToolPan:
        EndPan();
        if (p != anchor_) Regenerate();
        SetCurrentCursor(kCursorPan);
        break;
    case kToolZoomOut:
        drawing->ZoomOutAt(p.x(), p.y(), true);
        Regenerate();
        break;
    case kToolZoomIn:
        drawing->ZoomInAt(p.x(), p.y(), true);
        Regenerate();
        break;
    default: break;
    }
}

void CDrawingCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    // Outside a window pick the second click of a double click does nothing.
    if (event->button() == Qt::LeftButton && windowMode_ && hitCode_ == kPickHitInside) EndWindowPick(true);
}

// Four cases: editing a defined window, stretching a new one, hovering before one exists, and
// hovering over a defined one, where the cursor shows the part under the pointer.
void CDrawingCanvas::OnPickWindowMove(QPoint p, bool buttonDown) {
    if (buttonDown && windowDefined_) {
        PickRect window = pickRectOf(window_);
        int32_t anchorX = anchor_.x();
        int32_t anchorY = anchor_.y();
        // The anchor is passed in and written back, so the next edit counts from the point
        // EditPickWindow left it at.
        EditPickWindow(window, hitCode_, p.x(), p.y(), anchorX, anchorY, width(), height());
        window_ = rectOf(window);
        anchor_ = QPoint(anchorX, anchorY);
        update();
    } else if (buttonDown) {
        window_.setBottomRight(p);
        update();
    } else if (!windowDefined_) {
        SetCurrentCursor(kCursorPickWindow);
    } else {
        hitCode_ = PickWindowHitCode(pickRectOf(window_), p.x(), p.y());
        setCursor(hitCursor(hitCode_));
    }
}

void CDrawingCanvas::OnOrbitMove(QPoint p) {
    if (!orbitDragging_) {
        SetCurrentCursor(OrbitHoverCursor(orbit_, orbitPointOf(p)));
        return;
    }
    // Not while the picture is being drawn (the moves come from its progress step): the view
    // stays for the walk, and the next move turns by the whole way since the last one taken.
    if (CBusyGuard::IsBusy()) return;
    CDrawingObject* drawing = frame_.GetDrawingObject();
    const OrbitTurn turn = OrbitTurnOfDrag(orbit_, orbitKind_, orbitPointOf(orbitStart_), orbitPointOf(p));
    if (p != orbitStart_ && drawing->IsOpen()) {
        ViewBlock view = drawing->GetView();
        // Bits of orbitKind_ choose the turns applied: bit 1 roll, bit 2 or 8 vertical orbit, bit
        // 4 or 16 horizontal orbit; one kind may carry several of them.
        if (orbitKind_ & 1) dbViewRoll(view, turn.roll);
        if (orbitKind_ & (2 | 8)) dbViewOrbitVertical(view, turn.vertical);
        if (orbitKind_ & (4 | 16)) dbViewOrbitHorizontal(view, turn.horizontal);
        drawing->SetView(view);
        drawing->ResetViewCache();
        // The next paint regenerates: moves that come faster than that are taken together.
        frame_.SetStale();
        update();
    }
    // The kind is worked out again after each move, so the drag's turn and cursor can change as
    // the pointer moves across the circle.
    orbitKind_ = OrbitDragKindAfterMove(orbit_, orbitKind_, orbitPointOf(p));
    SetCurrentCursor(OrbitCursorOfDrag(orbitKind_));
    orbitStart_ = p;
}

void CDrawingCanvas::BeginPan(QPoint p) {
    CDrawingObject* drawing = frame_.GetDrawingObject();
    // A closed drawing starts no pan, so middlePan_ stays false and its moves and release do
    // nothing.
    if (!drawing->IsOpen()) return;
    drawing->PushViewHistory();
    anchor_ = last_ = p;
    SetCurrentCursor(kCursorPanDrag);
    middlePan_ = true;
}

void CDrawingCanvas::PanStep(QPoint p) {
    // As the orbit: the view stays while the picture is being drawn.
    if (p == last_ || CBusyGuard::IsBusy()) return;
    // The view pans step by step from the last point, while the shown offset is the total since
    // the anchor. From (100,100), moves to (110,100) then (125,105) pan by (10,0) and then (15,5),
    // and the offset becomes (25,5).
    frame_.GetDrawingObject()->Pan(last_.x(), last_.y(), p.x(), p.y(), false);
    // The picture follows by a shift of the back buffer; it is drawn again once the drag ends.
    panOffset_ = p - anchor_;
    last_ = p;
    update();
}

void CDrawingCanvas::EndPan() {
    panOffset_.reset();
    middlePan_ = false;
    update();
}

void CDrawingCanvas::ShowStatusCoordinates(QPoint p) {
    CDrawingObject* drawing = frame_.GetDrawingObject();
    Point3 world;
    // The y coordinate is flipped from the widget's top-down rows to bottom-up before conversion.
    // A drawing without a header block formats its coordinates with units 2 and precision 4.
    drawing->DeviceToWorld(p.x(), height() - p.y(), &world);
    const HeaderBlock* header = drawing->GetHeaderBlock();
    const int units = header ? header->lunits : 2;
    const int precision = header ? header->luprec : 4;
    frame_.GetMainFrame().SetStatusCoordinates(FormatCoordinateText(units, precision, world.x, world.y, world.z));
}

// Keys act when they are released, not pressed.
void CDrawingCanvas::keyReleaseEvent(QKeyEvent* event) {
    QWidget::keyReleaseEvent(event);
    // A key held repeats its presses; it is let go once.
    if (event->isAutoRepeat()) return;
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (orbitMode_) {
        if (enter || key == Qt::Key_Escape) {
            SetOrbitMode(false);
            frame_.GetMainFrame().UpdateCommandStates();
        }
        return;
    }
    if (windowMode_) {
        if (enter || key == Qt::Key_Escape) EndWindowPick(enter);
        return;
    }
    CDrawingObject* drawing = frame_.GetDrawingObject();
    const KeyAction action = keyAction(key, event->modifiers() & Qt::KeypadModifier);
    if (!action.any() || !drawing->IsOpen()) return;
    if (action.extents) {
        frame_.OnViewCommand(Command::ZoomExtents);
        return;
    }
    // Each part of the action is applied to the view, then the view is regenerated once.
    if (action.zoom > 0) drawing->ZoomIn(true);
    if (action.zoom < 0) drawing->ZoomOut(true);
    if (action.right > 0) drawing->PanRight();
    if (action.right < 0) drawing->PanLeft();
    if (action.up > 0) drawing->PanUp();
    if (action.up < 0) drawing->PanDown();
    Regenerate();
}

void CDrawingCanvas::contextMenuEvent(QContextMenuEvent* event) {
    CMainFrame& main = frame_.GetMainFrame();
    // The command states are refreshed before the menu is filled, so its items show what can be
    // done now. The menu deletes itself when it closes.
    main.UpdateCommandStates();
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName("canvasContextMenu");
    main.ConnectMenuHints(menu);
    main.FillMenu(menu, orbitMode_    ? GetOrbitContextMenu()
                        : windowMode_ ? GetPickContextMenu()
                                      : GetCanvasContextMenu());
    CMainFrame::TidyMenu(menu);
    contextMenu_ = menu;
    menu->popup(event->globalPos());
    event->accept();
}

} // namespace tracemill
