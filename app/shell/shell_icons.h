// The program's own icons and cursors, drawn from the SVG pictures in its resources
// (resources/icons/): the window and drawing icons, the toolbar's, the layout tabs' buttons,
// and the canvas cursors under the numbers the canvas knows them by.
#pragma once

#include <QCursor>
#include <QIcon>

namespace tracemill {

enum class ShellIcon {
    Application,
    DrawingDwg,
    DrawingDxf,
    DrawingDwf,
    FileOpen,
    FullScreen,
    CloseAll,
    Help,
    TabFirst,
    TabPrevious,
    TabNext,
    TabLast,
    ZoomIn,
    ZoomOut,
    ZoomWindow,
    Pan,
    ZoomPrevious,
    ZoomExtents,
    Redraw,
    Orbit,
};

QIcon GetShellIcon(ShellIcon icon);

// Cursor numbers of the canvas.
inline constexpr int kCursorZoomWindow = 134;
inline constexpr int kCursorPickWindow = 139;
inline constexpr int kCursorOrbitVertical = 140;   // over the top or bottom handle
inline constexpr int kCursorOrbitHorizontal = 141; // over the left or right handle
inline constexpr int kCursorOrbitRoll = 142;       // outside the orbit circle
inline constexpr int kCursorOrbitFree = 143;       // inside the orbit circle
inline constexpr int kCursorZoomOut = 144;
inline constexpr int kCursorZoomIn = 145;
inline constexpr int kCursorPan = 146;
inline constexpr int kCursorPanDrag = 147;

// The cursor of that number; the arrow for a number it does not know. Made once.
QCursor GetCanvasCursor(int number);

} // namespace tracemill
