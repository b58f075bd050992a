#include "app/shell/drawing_canvas.h"

#include <QImage>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "app/image/dib.h"
#include "app/render/drawing_object.h"
#include "app/render/screen_colors.h"
#include "app/shell/child_frame.h"
#include "app/shell/shell_icons.h"
#include "platform/gdi/image_device_context.h"

namespace tracemill {
namespace {

constexpr QRgb kShadingColour = 0x8E8E8E;  // the grey of the cross-hatch around a picked window
constexpr int kBracketLength = 10;
constexpr int kBracketWidth = 4;

void invertPixel(QImage& image, int x, int y, QRgb mask) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    row[x] ^= mask;
}

// The outline of the rectangle between two corners, every pixel once, exclusive-or `mask`;
// with `dotted` every second pixel only.
void invertOutline(QImage& image, QRect corners, QRgb mask, bool dotted) {
    const int left = std::min(corners.left(), corners.right());
    const int right = std::max(corners.left(), corners.right());
    const int top = std::min(corners.top(), corners.bottom());
    const int bottom = std::max(corners.top(), corners.bottom());
    int step = 0;
    auto put = [&](int x, int y) {
        if (!dotted || (step++ & 1) == 0) invertPixel(image, x, y, mask);
    };
    for (int x = left; x <= right; ++x) put(x, top);
    if (bottom == top) return;
    for (int y = top + 1; y <= bottom; ++y) put(right, y);
    if (right == left) return;
    for (int x = right - 1; x >= left; --x) put(x, bottom);
    for (int y = bottom - 1; y > top; --y) put(left, y);
}

QRect normalised(QRect corners) {
    return QRect(QPoint(std::min(corners.left(), corners.right()), std::min(corners.top(), corners.bottom())),
                 QPoint(std::max(corners.left(), corners.right()), std::max(corners.top(), corners.bottom())));
}

} // namespace

CDrawingCanvas::CDrawingCanvas(CChildFrame& frame) : QWidget(&frame), frame_(frame) {
    setObjectName("drawingCanvas");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
}

void CDrawingCanvas::SetTool(int tool) {
    tool_ = tool;
    switch (tool) {
    case kToolNone: setCursor(Qt::ArrowCursor); break;
    case kToolZoomWindow: setCursor(GetCanvasCursor(kCursorZoomWindow)); break;
    case kToolPan: setCursor(GetCanvasCursor(kCursorPan)); break;
    case kToolZoomOut: setCursor(GetCanvasCursor(kCursorZoomOut)); break;
    case kToolZoomIn: setCursor(GetCanvasCursor(kCursorZoomIn)); break;
    default: break;  // the cursor stays
    }
}

void CDrawingCanvas::SetWindowMode(bool on) {
    windowMode_ = on;
    if (on) setCursor(GetCanvasCursor(kCursorPickWindow));
    update();
}

void CDrawingCanvas::SetOrbitMode(bool on) {
    // Zoom Previous goes back to the view before the orbit.
    if (on && !orbitMode_) frame_.GetDrawingObject()->PushViewHistory();
    orbitMode_ = on;
    if (!on) SetTool(tool_);
    update();
}

CDrawingCanvas::OrbitCircle CDrawingCanvas::OrbitCircleFor(int width, int height) {
    OrbitCircle circle;
    circle.radius = int(std::min(width, height) * 0.4);
    circle.centre = QPoint(width / 2, height / 2);
    const QPoint c = circle.centre;
    circle.top = c - QPoint(0, circle.radius);
    circle.bottom = c + QPoint(0, circle.radius);
    circle.left = c - QPoint(circle.radius, 0);
    circle.right = c + QPoint(circle.radius, 0);
    return circle;
}

void CDrawingCanvas::DrawRubberRect(QPoint first, QPoint second, bool dottedWhenReversed) {
    const Rubber rubber{QRect(first, second), dottedWhenReversed && second.x() < first.x()};
    // Exclusive-or: drawing it again takes it away.
    const auto found = std::find(rubbers_.begin(), rubbers_.end(), rubber);
    if (found != rubbers_.end()) {
        rubbers_.erase(found);
    } else {
        rubbers_.push_back(rubber);
    }
    repaint();
}

void CDrawingCanvas::PaintPartial() {
    repaint();
}

void CDrawingCanvas::paintEvent(QPaintEvent*) {
    const CDib& buffer = frame_.GetBackBuffer();
    const int w = width();
    const int h = height();
    const QSize bufferSize(buffer.GetWidth(), buffer.GetHeight());

    if (sizing_ && bufferSize != size()) {
        // No regeneration while the size changes: a white box until the size settles.
        gdi::PainterDeviceContext dc(this);
        dc.rectangle({0, 0, w, h});
        return;
    }
    if (frame_.IsStale()) frame_.RequestRegeneration();

    if (const QImage* drawing = frame_.GetPictureInProgress()) {
        ++partialPaints_;
        QPainter painter(this);
        painter.drawImage(0, 0, *drawing);
        return;
    }

    const bool picked = windowMode_ && window_.left() != window_.right() && window_.top() != window_.bottom();
    if (buffer.IsEmpty() || picked || !rubbers_.empty() || bufferSize != size()) {
        // Composed off screen and copied in one piece.
        QImage picture(w, h, QImage::Format_RGB32);
        picture.fill(palette().color(QPalette::Window));
        if (!buffer.IsEmpty()) {
            gdi::ImageDeviceContext dc(picture);
            buffer.Draw(dc, 0, 0);
            dc.end();
        }
        if (picked) PaintPickedWindow(picture);
        for (const Rubber& rubber : rubbers_) invertOutline(picture, rubber.rect, 0xFFFFFF, rubber.dotted);
        QPainter painter(this);
        painter.drawImage(0, 0, picture);
        PaintOverlays(painter);
        return;
    }
    {
        gdi::PainterDeviceContext dc(this);
        buffer.Draw(dc, 0, 0);
    }
    QPainter painter(this);
    PaintOverlays(painter);
}

void CDrawingCanvas::PaintPickedWindow(QImage& picture) const {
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
            const bool onHatch = (x + y) % 8 == 0 || (x - y + 8 * picture.height()) % 8 == 0;
            if (onHatch && !clear.contains(x, y)) invertPixel(picture, x, y, kShadingColour);
        }
    }
}

void CDrawingCanvas::PaintOverlays(QPainter& painter) {
    if (!orbitMode_) return;
    orbit_ = OrbitCircleFor(width(), height());
    const gdi::ColorRef ref = GetAciColor(5);
    painter.setPen(QPen(QColor(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF)), 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(orbit_.centre, orbit_.radius, orbit_.radius);
    for (const QPoint& handle : {orbit_.top, orbit_.bottom, orbit_.left, orbit_.right})
        painter.drawEllipse(handle, kHandleRadius, kHandleRadius);
}

void CDrawingCanvas::resizeEvent(QResizeEvent*) { frame_.OnCanvasResized(); }

void CDrawingCanvas::wheelEvent(QWheelEvent* event) {
    frame_.OnMouseWheel(event->modifiers() != Qt::NoModifier || event->buttons() != Qt::NoButton,
                        event->angleDelta().y(), event->position().toPoint());
    event->accept();
}

} // namespace tracemill
