/*
 * Shows the progress of a dependency scan on two bars and ends the window when the scan is done.
 * Showing the window posts Scan, which runs RunDependencyScan in this thread. Scan puts itself in
 * gScanningDialog so that the static OnDrawingProgress, passed as a plain function, can reach the
 * bars. closeEvent refuses to close until finished_ is set, and Scan alone ends the window through
 * done.
 */
#include "app/shell/dialogs/dependency_scan_dialog.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/services/language_texts.h"
#include "app/shell/ui_text.h"

namespace tracemill {
namespace {

// The dialog that is scanning; the library's progress reaches it through this.
DependencyScanDialog* gScanningDialog = nullptr;

using ui::text;

} // namespace

DependencyScanDialog::DependencyScanDialog(QWidget* parent)
    : QDialog(parent), totalBar_(new QProgressBar(this)), drawingBar_(new QProgressBar(this)),
      totalLabel_(new QLabel(text("GetDependencyTotalProgress", "Total progress"), this)),
      drawingLabel_(new QLabel(this)) {
    setWindowTitle(text("GetDependencyCaption", "Get dependency files"));
    // No close box: the scan ends the window.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowCloseButtonHint);
    drawingLabel_->setTextFormat(Qt::PlainText);
    drawingLabel_->setMinimumWidth(420);
    drawingBar_->setRange(0, 100);
    drawingBar_->setValue(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(drawingLabel_);
    layout->addWidget(drawingBar_);
    layout->addWidget(totalLabel_);
    layout->addWidget(totalBar_);
}

DependencyScanDialog::~DependencyScanDialog() {
    // A window destroyed during a scan clears the pointer, so that progress callbacks stop
    // reaching freed widgets.
    if (gScanningDialog == this) gScanningDialog = nullptr;
}

void DependencyScanDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showEvent runs on every show, but the scan runs only once.
    if (started_) return;
    started_ = true;
    // With no drawings the range is 0..1 rather than 0..0, which Qt would draw as a busy
    // indicator.
    totalBar_->setRange(0, std::max(int(drawings_.size()), 1));
    totalBar_->setValue(0);
    // The scan runs once the window is on the screen.
    QTimer::singleShot(0, this, [this] { Scan(); });
}

void DependencyScanDialog::closeEvent(QCloseEvent* event) {
    // Closing is refused until Scan has set finished_.
    if (!finished_) event->ignore();
}

void DependencyScanDialog::keyPressEvent(QKeyEvent* event) {
    // Enter and Esc end nothing.
    event->accept();
}

void DependencyScanDialog::OnDrawingProgress(double percent) {
    if (!gScanningDialog) return;
    // The value is truncated and then clamped. For example, 130.7 becomes 130 and then 100.
    gScanningDialog->drawingBar_->setValue(std::clamp(int(percent), 0, 100));
    gScanningDialog->drawingBar_->repaint();
}

void DependencyScanDialog::Scan() {
    // This is set before the run starts so that OnDrawingProgress can reach this window.
    gScanningDialog = this;
    size_t index = 0;
    auto showDrawing = [this, &index] {
        // Once index reaches the list's size, after the last drawing, the label is cleared.
        drawingLabel_->setText(index < drawings_.size() ? QString::fromStdString(drawings_[index]) : QString());
        drawingLabel_->repaint();
    };
    showDrawing();
    result_ = RunDependencyScan(
        drawings_,
        [&](size_t done) {
            totalBar_->setValue(int(done));
            totalBar_->repaint();
            index = done;
            showDrawing();
        },
        &DependencyScanDialog::OnDrawingProgress);
    gScanningDialog = nullptr;
    finished_ = true;
    // done is used because accept and reject are overridden to do nothing.
    done(QDialog::Accepted);
}

} // namespace tracemill
