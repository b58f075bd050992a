/*
 * Captures screen rectangles, whole windows and client areas as QPixmaps, and turns each into a
 * block through BitmapToDib at the display's rounded depth. Screen rectangles and whole windows
 * are read off the screen through grabScreen, which picks the screen at the rectangle's centre and
 * cuts the rectangle to that screen. Client areas are rendered by the widget itself. The CDib
 * members pass each result to Replace.
 */
#include "app/image/dib_capture.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include "app/image/dib.h"
#include "app/image/dib_bitmaps.h"

namespace tracemill {
namespace {

// gdi::Rect holds the right and bottom edges, so left 10 and right 30 give a width of 20.
QRect toQRect(const gdi::Rect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

QScreen* screenOf(const QRect& rect) {
    // A rectangle spanning two screens is taken only from the screen holding its centre.
    QScreen* screen = QGuiApplication::screenAt(rect.center());
    return screen ? screen : QGuiApplication::primaryScreen();
}

QPixmap grabScreen(const QRect& rect) {
    if (rect.isEmpty()) return {};
    QScreen* screen = screenOf(rect);
    if (!screen) return {};
    // Cutting to that screen's geometry drops any part lying on another screen.
    const QRect cut = rect.intersected(screen->geometry());
    if (cut.isEmpty()) return {};
    // The desktop window's coordinates are those of the virtual desktop.
    return screen->grabWindow(0, cut.x(), cut.y(), cut.width(), cut.height());
}

} // namespace

QPixmap CopyScreenToBitmap(const gdi::Rect& screenRect) { return grabScreen(toQRect(screenRect)); }

QPixmap CopyWindowToBitmap(QWidget* window, int area) {
    if (!window) return {};
    if (area == kCaptureWholeWindow) {
        // The frame of a top-level window is the window manager's; a child's is its geometry.
        const QRect frame = window->isWindow() ? window->frameGeometry()
                                               : QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
        return grabScreen(frame);
    }
    if (area == kCaptureClientArea) return window->grab();
    return {};
}

QPixmap CopyClientRectToBitmap(QWidget* window, const gdi::Rect& clientRect) {
    if (!window) return {};
    // window->rect() starts at (0, 0), so the rectangle is clipped in client coordinates, and a
    // rectangle lying outside gives a null pixmap.
    const QRect cut = toQRect(clientRect).intersected(window->rect());
    if (cut.isEmpty()) return {};
    return window->grab(cut);
}

std::optional<PackedDib> CopyScreenToDib(const gdi::Rect& screenRect) {
    // A failed capture gives a null pixmap, for which BitmapToDib returns none.
    return BitmapToDib(CopyScreenToBitmap(screenRect));
}

std::optional<PackedDib> CopyWindowToDib(QWidget* window, int area) { return BitmapToDib(CopyWindowToBitmap(window, area)); }

std::optional<PackedDib> CopyClientRectToDib(QWidget* window, const gdi::Rect& clientRect) {
    return BitmapToDib(CopyClientRectToBitmap(window, clientRect));
}

// --- The members of CDib that capture.

bool CDib::CreateFromScreen(const gdi::Rect& screenRect) { return Replace(CopyScreenToDib(screenRect)); }

bool CDib::CreateFromWindow(QWidget* window, int area) { return Replace(CopyWindowToDib(window, area)); }

bool CDib::CreateFromClientRect(QWidget* window, const gdi::Rect& clientRect) {
    return Replace(CopyClientRectToDib(window, clientRect));
}

} // namespace tracemill
