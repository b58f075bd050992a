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
    setWindowTitle(QString::fromStdString(dialog_.GetCaption()));
    stop_->setText(QString::fromStdString(dialog_.GetStopCaption().empty() ? "&Stop" : dialog_.GetStopCaption()));
    stop_->setEnabled(dialog_.IsStopEnabled());
    message_->setText(QString::fromStdString(dialog_.GetMessage()));
    bar_->setRange(dialog_.GetLower(), dialog_.GetUpper());
    bar_->setValue(std::clamp<int>(dialog_.GetPos(), dialog_.GetLower(), dialog_.GetUpper()));
    bar_->setVisible(dialog_.IsProgressBarShown());
    if (dialog_.IsShown() && !isVisible()) {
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
    } else if (!dialog_.IsShown() && isVisible()) {
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
        hide();
    }
    // The program pumps events only now and then: what changed is painted at once.
    if (isVisible()) repaint();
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
