// The names of the program's own icons (shell_icons.h draws them), without Qt, so that the
// command table can name each command's toolbar image.
#pragma once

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
    MoveUp,
    MoveDown,
};

} // namespace tracemill
