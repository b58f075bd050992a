// How the command-line programs start Qt: on its offscreen platform when the caller needs no
// display, or when neither a display nor a platform (QT_QPA_PLATFORM) is set, and without Qt's
// note that XDG_RUNTIME_DIR is not set, which tells the user of a converter nothing (Qt makes
// the folder it needs itself; one it makes for this run is removed at the exit while it is
// empty, and by a signal that ends the run). Called before the QApplication is made.
#pragma once

namespace tracemill {

void PrepareQtStart(bool offscreen);
// True when a window can be shown: a display is set (DISPLAY or WAYLAND_DISPLAY), or Qt is
// told which platform to use (QT_QPA_PLATFORM, or "-platform" among the program's arguments).
bool WindowPlatformGiven(int argc, char** argv);

} // namespace tracemill
