#include "app/shell/dialogs/progress_window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QWindow>
#include <algorithm>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/services/progress_dialog.h"

namespace tracemill {

CProgressWindow::CProgressWindow(CProgressDialog& dialog, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), dialog_(dialog),
      message_(new QLabel(this)), bar_(new QProgressBar(this)), stop_(new QPushButton(this)) {
    setObjectName("progressWindow");
    setModal(false);
    message_->setAlignment(Qt::AlignCenter);
    message_->setMinimumWidth(300);
    bar_->setTextVisible(false);
    stop_->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message_);
    layout->addWidget(bar_);
    layout->addWidget(stop_, 0, Qt::AlignHCenter);
    connect(stop_, &QPushButton::clicked, this, [this] { dialog_.OnStop(); });
    dialog_.SetChangeListener([this] { Follow(); });
    Follow();
}

CProgressWindow::~CProgressWindow() { dialog_.SetChangeListener(nullptr); }

void CProgressWindow::Follow() {
    const Look look{QString::fromStdString(dialog_.GetCaption()),
                    QString::fromStdString(dialog_.GetStopCaption().empty() ? "&Stop" : dialog_.GetStopCaption()),
                    dialog_.IsStopEnabled(),
                    QString::fromStdString(dialog_.GetMessage()),
                    dialog_.GetLower(),
                    dialog_.GetUpper(),
                    dialog_.IsProgressBarShown(),
                    dialog_.IsShown()};
    const int position = std::clamp<int>(dialog_.GetPos(), look.lower, look.upper);
    // The program pumps events only now and then: what changed is painted at once. A step that
    // only moves the bar on is painted by the bar itself (it repaints at once what it shows
    // anew); the whole window is not: an open reports its progress a hundred times a second,
    // and each paint of the window costs as much as reading thousands of entities.
    if (paintedOnScreen_ && look == painted_ && isVisible()) {
        bar_->setValue(position);
        return;
    }
    setWindowTitle(look.caption);
    stop_->setText(look.stopCaption);
    stop_->setEnabled(look.stopEnabled);
    message_->setText(look.message);
    bar_->setRange(look.lower, look.upper);
    bar_->setValue(position);
    bar_->setVisible(look.barShown);
    if (look.shown && !isVisible()) {
        adjustSize();
        const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
        const QRect area = over && over->isVisible() ? over->frameGeometry()
                           : screen()                ? screen()->availableGeometry()
                                                     : QRect();
        if (area.isValid()) move(area.center() - rect().center());
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        show();
        raise();
        WaitUntilOnScreen();
    } else if (!look.shown && isVisible()) {
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
        hide();
    }
    if (isVisible()) repaint();
    painted_ = look;
    // A window the window system has not put on the screen yet is painted whole at the next
    // step again.
    paintedOnScreen_ = isVisible() && windowHandle() && windowHandle()->isExposed();
}

void CProgressWindow::WaitUntilOnScreen() {
    // The program pumps events only now and then, maybe seconds apart: a window shown between
    // two steps would stay unpainted (black) until the next one. So the window system's answer
    // to the show is waited for here (a short bound: a window that is not mapped then is
    // painted at the next step), the user's input left waiting.
    QElapsedTimer waited;
    waited.start();
    QWindow* window = windowHandle();
    while (window && !window->isExposed() && waited.elapsed() < kOnScreenWaitMs)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
}

} // namespace tracemill
