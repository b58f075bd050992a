// Captures of what the screen shows, as device bitmaps (QPixmap) and as blocks: a rectangle
// of the screen (QScreen::grabWindow of the desktop), a window whole with its frame (the
// screen under the window's frame), a window's client area or a rectangle of it (rendered
// by the widget itself, QWidget::grab, so windows lying over it do not show).
#pragma once

#include <QPixmap>
#include <optional>

#include "app/image/packed_dib.h"
#include "platform/gdi/gdi_types.h"

class QWidget;

namespace tracemill {

// A rectangle of the desktop, cut at the edges of the screen it lies on (the primary screen
// when none); a null pixmap for an empty rectangle or without a screen.
QPixmap CopyScreenToBitmap(const gdi::Rect& screenRect);
// area kCaptureWholeWindow (1): the window's frame rectangle from the screen; kCaptureClientArea
// (2): its client area; a null pixmap for other areas or no window.
QPixmap CopyWindowToBitmap(QWidget* window, int area);
// A rectangle in the window's client coordinates, cut to its client area.
QPixmap CopyClientRectToBitmap(QWidget* window, const gdi::Rect& clientRect);

// The same captures as blocks at the display's depth rounded (24 bits on true-colour screens).
std::optional<PackedDib> CopyScreenToDib(const gdi::Rect& screenRect);
std::optional<PackedDib> CopyWindowToDib(QWidget* window, int area);
std::optional<PackedDib> CopyClientRectToDib(QWidget* window, const gdi::Rect& clientRect);

} // namespace tracemill
