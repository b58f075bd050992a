/*
 * A maximised preview of one printed page. All zoom, pan and mode state lives in state_. Each
 * mouse, wheel and resize handler passes its input to state_ and repaints only when state_ reports
 * a change. The page image is rendered lazily in PageImage, only when state_ says the zoom made it
 * stale, and cached in page_ between paints. A right-click menu and the keys F, P and Z reach the
 * same OnCommand as the menu actions.
 */
#include "app/shell/dialogs/print_preview_dialog.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>

#include "app/services/language_texts.h"
#include "app/shell/shell_icons.h"
#include "app/shell/ui_text.h"

namespace tracemill {
namespace {

using ui::text;

} // namespace

CPrintPreviewDialog::CPrintPreviewDialog(const PrintPreviewInput& input, QWidget* parent)
    : QDialog(parent), input_(input), menu_(new QMenu(this)) {
    setWindowTitle(text("PreviewDlgCaption",
                        "Print Preview - Press ESC  or Enter to exit, Right click mouse button to popup menu"));
    // paintEvent fills the whole window itself, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Mouse tracking lets Move see the pointer even with no button held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Each menu action captures its command and runs through OnCommand, as the keys do.
    auto add = [this](Command command) {
        return menu_->addAction(QString::fromStdString(GetCommandMenuText(command)), [this, command] { OnCommand(command); });
    };
    panAction_ = add(Command::PreviewPan);
    zoomAction_ = add(Command::PreviewZoom);
    add(Command::PreviewZoomFit);
    menu_->addSeparator();
    add(Command::PreviewExit);
    panAction_->setCheckable(true);
    zoomAction_->setCheckable(true);
    // The screen's working area first: without a window manager nothing maximises the window.
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    // Starts from the size set just above. Later size changes, such as a window manager's
    // maximise, arrive through resizeEvent.
    state_.Start(width(), height(), input_.printer.physicalWidth, input_.printer.physicalHeight);
    UpdateCursor();
}

void CPrintPreviewDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The page follows the window at every size it is given, the window manager's included.
    if (state_.Resize(width(), height())) update();
}

const QImage& CPrintPreviewDialog::PageImage() {
    // Rendering happens only when state_ asks for it. A wait cursor is shown meanwhile, and
    // Rendered clears the request.
    if (state_.RenderNeeded()) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        page_ = RenderPreviewPage(input_, state_.Zoom());
        QGuiApplication::restoreOverrideCursor();
        state_.Rendered();
    }
    return page_;
}

void CPrintPreviewDialog::paintEvent(QPaintEvent*) {
    const QImage& page = PageImage();
    QPainter painter(this);
    painter.fillRect(rect(), QColor(192, 192, 192));
    painter.drawImage(state_.PageLeft(), state_.PageTop(), page);
}

void CPrintPreviewDialog::OnCommand(Command command) {
    switch (command) {
    case Command::PreviewPan: state_.SetZoomMode(false); break;
    case Command::PreviewZoom: state_.SetZoomMode(true); break;
    case Command::PreviewZoomFit:
        state_.ZoomFit();
        update();
        break;
    // Exit returns at once, since the cursor no longer matters once the dialog closes.
    case Command::PreviewExit: accept(); return;
    default: return;
    }
    UpdateCursor();
}

void CPrintPreviewDialog::UpdateCursor() { setCursor(GetCanvasCursor(state_.Cursor())); }

void CPrintPreviewDialog::wheelEvent(QWheelEvent* event) {
    if (state_.Wheel(event->angleDelta().y())) update();
    UpdateCursor();
}

void CPrintPreviewDialog::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        state_.LeftDown(p.x(), p.y());
    } else if (event->button() == Qt::MiddleButton) {
        state_.MiddleDown(p.x(), p.y());
    } else if (event->button() == Qt::RightButton) {
        // The menu's check marks are set to the current mode just before it opens. The right
        // button changes no state.
        panAction_->setChecked(!state_.ZoomMode());
        zoomAction_->setChecked(state_.ZoomMode());
        menu_->popup(mapToGlobal(p));
        return;
    }
    UpdateCursor();
}

void CPrintPreviewDialog::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (state_.Move(p.x(), p.y())) {
        update();
        UpdateCursor();
    }
}

void CPrintPreviewDialog::mouseReleaseEvent(QMouseEvent* event) {
    // Other buttons do not end a drag.
    if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) state_.ButtonUp();
    UpdateCursor();
}

void CPrintPreviewDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F: OnCommand(Command::PreviewZoomFit); break;
    case Qt::Key_P: OnCommand(Command::PreviewPan); break;
    case Qt::Key_Z: OnCommand(Command::PreviewZoom); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: accept(); break;
    // Other keys, Escape among them, get QDialog's handling. Escape rejects the dialog.
    default: QDialog::keyPressEvent(event); break;
    }
}

} // namespace tracemill
