// The program's own icons and cursors, drawn from the SVG pictures in its resources
// (resources/icons/): the window and drawing icons, the toolbar's, the layout tabs' buttons,
// the list buttons' arrows, and the canvas cursors under the numbers the canvas knows them by.
#pragma once

#include <QCursor>
#include <QIcon>
#include <QImage>

#include "app/shell/canvas_cursor_ids.h"
#include "app/shell/shell_icon_ids.h"

namespace tracemill {

QIcon GetShellIcon(ShellIcon icon);
// The picture of `icon` at `size` x `size` pixels.
QImage GetShellImage(ShellIcon icon, int size);


// The cursor of that number; the arrow for a number it does not know. Made once.
QCursor GetCanvasCursor(int number);

} // namespace tracemill
