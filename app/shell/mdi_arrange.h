// The arrangements of the drawing windows that the Window menu offers: the cascade, the
// horizontal tile, and the minimised windows lined up along the bottom of the MDI area. (Qt's
// own cascade gives each window the size its contents hint at, which for a drawing is none.)
#pragma once

class QMdiArea;

namespace tracemill {

// Lines the minimised windows up along the bottom edge of the area, left to right in the order
// they were made, a row above the last when it is full. The height the rows take (0 without a
// minimised window).
int ArrangeMinimizedSubWindows(QMdiArea& area);
// Arranges the minimised windows, then places the other shown windows one under another, each
// as wide as the area, sharing its height above the minimised ones; the active window comes
// first. A maximised window is restored to take its place.
void TileSubWindowsHorizontally(QMdiArea& area);
// Arranges the minimised windows, then steps the other shown windows down and to the right by
// the height of a title bar, the active one last (on top), each of one size: the room above the
// minimised ones less the steps, but two thirds of it at least (further windows then start
// again at the top left). A maximised window is restored to take its place.
void CascadeSubWindows(QMdiArea& area);

} // namespace tracemill
