/*
 * Renders SVG pictures from the compiled-in Qt resources. An icon value maps to a file name, the
 * name to a resource path, and a QSvgRenderer draws that path into square transparent pixmaps,
 * with every entry point registering the resources first. Icons hold the picture at four sizes,
 * while cursors are drawn at 32 pixels with a hot spot and cached by number for the life of the
 * process.
 */
#include "app/shell/shell_icons.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The resources are linked into a static library: they are registered by hand, once (the
// registration cannot be written inside a namespace).
static void initShellResources() { Q_INIT_RESOURCE(shell); }

namespace tracemill {
namespace {

void initResources() {
    // The static's initialiser runs only on the first call. Each rendering path calls this before
    // building a renderer, since the resource path resolves only after registration.
    static const bool registered = [] {
        initShellResources();
        return true;
    }();
    (void)registered;
}

// "zoom_in" gives ":/tracemill/icons/zoom_in.svg".
QString iconPath(const char* name) { return QString(":/tracemill/icons/%1.svg").arg(QLatin1String(name)); }

QPixmap renderIcon(QSvgRenderer& renderer, int size) {
    QPixmap pixmap(size, size);
    // Filled first so that a picture that fails to load still gives a blank square of the asked
    // size.
    pixmap.fill(Qt::transparent);
    if (!renderer.isValid()) return pixmap;
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

QPixmap renderIcon(const char* name, int size) {
    initResources();
    // A renderer is made per call, so each image and each new cursor reads its file again.
    QSvgRenderer renderer(iconPath(name));
    return renderIcon(renderer, size);
}

const char* iconFile(ShellIcon icon) {
    switch (icon) {
    case ShellIcon::Application: return "tracemill";
    case ShellIcon::DrawingDwg: return "drawing_dwg";
    case ShellIcon::DrawingDxf: return "drawing_dxf";
    case ShellIcon::DrawingDwf: return "drawing_dwf";
    case ShellIcon::FileOpen: return "file_open";
    case ShellIcon::FullScreen: return "full_screen";
    case ShellIcon::CloseAll: return "close_all";
    case ShellIcon::Help: return "help";
    case ShellIcon::TabFirst: return "tab_first";
    case ShellIcon::TabPrevious: return "tab_previous";
    case ShellIcon::TabNext: return "tab_next";
    case ShellIcon::TabLast: return "tab_last";
    case ShellIcon::ZoomIn: return "zoom_in";
    case ShellIcon::ZoomOut: return "zoom_out";
    case ShellIcon::ZoomWindow: return "zoom_window";
    case ShellIcon::Pan: return "pan";
    case ShellIcon::ZoomPrevious: return "zoom_previous";
    case ShellIcon::ZoomExtents: return "zoom_extents";
    case ShellIcon::Redraw: return "redraw";
    case ShellIcon::Orbit: return "orbit";
    case ShellIcon::MoveUp: return "move_up";
    case ShellIcon::MoveDown: return "move_down";
    }
    // Reached only by a value outside the enum, which gets the application's picture.
    return "tracemill";
}

struct CursorPicture {
    const char* file;
    int hotX;
    int hotY;
};

CursorPicture cursorPicture(int number) {
    switch (number) {
    case kCursorZoomWindow: return {"cursor_zoom_window", 16, 16};
    case kCursorPickWindow: return {"cursor_pick_window", 16, 16};
    case kCursorOrbitVertical: return {"cursor_orbit_vertical", 16, 16};
    case kCursorOrbitHorizontal: return {"cursor_orbit_horizontal", 16, 16};
    case kCursorOrbitRoll: return {"cursor_orbit_roll", 16, 16};
    case kCursorOrbitFree: return {"cursor_orbit_free", 16, 16};
    // The zoom cursors' hot spot sits at 12, 12 of the 32-pixel picture, and the others' at its
    // centre.
    case kCursorZoomOut: return {"cursor_zoom_out", 12, 12};
    case kCursorZoomIn: return {"cursor_zoom_in", 12, 12};
    case kCursorPan: return {"cursor_pan", 16, 16};
    case kCursorPanDrag: return {"cursor_pan_drag", 16, 16};
    default: return {nullptr, 0, 0};
    }
}

} // namespace

QIcon GetShellIcon(ShellIcon icon) {
    // The picture is read once and drawn at each size (the main window's start takes dozens).
    initResources();
    QSvgRenderer renderer(iconPath(iconFile(icon)));
    QIcon result;
    // Qt takes whichever added pixmap is nearest the size it needs.
    for (int size : {16, 24, 32, 48}) result.addPixmap(renderIcon(renderer, size));
    return result;
}

QImage GetShellImage(ShellIcon icon, int size) { return renderIcon(iconFile(icon), size).toImage(); }

QCursor GetCanvasCursor(int number) {
    // Kept to the end of the process: a cursor must not outlive the application's end in a
    // static destructor.
    static QHash<int, QCursor>& made = *new QHash<int, QCursor>;
    const auto found = made.constFind(number);
    if (found != made.constEnd()) return *found;
    // A miss builds the cursor (the arrow for an unknown number) and stores it, so each number is
    // rendered at most once.
    const CursorPicture picture = cursorPicture(number);
    const QCursor cursor =
        picture.file ? QCursor(renderIcon(picture.file, 32), picture.hotX, picture.hotY) : QCursor(Qt::ArrowCursor);
    made.insert(number, cursor);
    return cursor;
}

} // namespace tracemill
