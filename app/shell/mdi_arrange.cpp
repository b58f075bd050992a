#include "app/shell/mdi_arrange.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <algorithm>
#include <vector>

namespace tracemill {
namespace {

// The windows shown in the area, minimised or not, in `order`.
std::vector<QMdiSubWindow*> shownWindows(const QMdiArea& area, bool minimized, QMdiArea::WindowOrder order) {
    std::vector<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : area.subWindowList(order))
        if (!window->isHidden() && window->isMinimized() == minimized) windows.push_back(window);
    return windows;
}

// The viewport's rectangle as it is without scroll bars: windows that reach beyond the viewport
// now give it scroll bars that go once they are arranged.
QRect viewportRoom(const QMdiArea& area) {
    return QRect(QPoint(0, 0), area.contentsRect().size());
}

// The room the windows other than the minimised ones share: the area's viewport above the
// rows of minimised windows (which are arranged first).
QSize roomAboveIcons(QMdiArea& area) {
    const int iconRows = ArrangeMinimizedSubWindows(area);
    const QRect room = viewportRoom(area);
    return QSize(room.width(), std::max(room.height() - iconRows, 0));
}

void place(QMdiSubWindow* window, const QRect& geometry) {
    if (window->isMaximized()) window->showNormal();
    window->setGeometry(geometry);
}

} // namespace

int ArrangeMinimizedSubWindows(QMdiArea& area) {
    const QRect room = viewportRoom(area);
    int left = 0;
    int rowBottom = room.height();
    int rowHeight = 0;
    for (QMdiSubWindow* window : shownWindows(area, true, QMdiArea::CreationOrder)) {
        const QSize size = window->size();
        if (left > 0 && left + size.width() > room.width()) {
            rowBottom -= rowHeight;
            left = 0;
            rowHeight = 0;
        }
        window->move(left, rowBottom - size.height());
        left += size.width();
        rowHeight = std::max(rowHeight, size.height());
    }
    return room.height() - rowBottom + rowHeight;
}

void TileSubWindowsHorizontally(QMdiArea& area) {
    const QSize room = roomAboveIcons(area);
    std::vector<QMdiSubWindow*> windows = shownWindows(area, false, QMdiArea::ActivationHistoryOrder);
    // The history ends with the active window.
    std::reverse(windows.begin(), windows.end());
    const int count = int(windows.size());
    for (int i = 0; i < count; ++i) {
        const int top = room.height() * i / count;
        place(windows[size_t(i)], QRect(0, top, room.width(), room.height() * (i + 1) / count - top));
    }
}

void CascadeSubWindows(QMdiArea& area) {
    const QSize room = roomAboveIcons(area);
    const std::vector<QMdiSubWindow*> windows = shownWindows(area, false, QMdiArea::ActivationHistoryOrder);
    if (windows.empty()) return;
    QStyleOptionTitleBar titleBar;
    titleBar.initFrom(windows.front());
    const int step = std::max(
        windows.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight, &titleBar, windows.front()), 1);
    const int count = int(windows.size());
    const QSize least = room * 2 / 3;
    QSize size = room - QSize(step, step) * (count - 1);
    int run = count; // windows stepped before the next starts again at the top left
    if (size.width() < least.width() || size.height() < least.height()) {
        size = least;
        const QSize free = room - least;
        run = std::max(std::min(free.width(), free.height()) / step + 1, 1);
    }
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* window = windows[size_t(i)];
        const int offset = step * (i % run);
        place(window, QRect(QPoint(offset, offset), size));
        // Each window above the ones before it, the active one on top.
        window->raise();
    }
}

} // namespace tracemill
