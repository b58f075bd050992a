#include "app/shell/dialogs/transform_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "app/services/language_texts.h"
#include "app/shell/dialogs/dialog_texts.h"
#include "app/shell/ui_services.h"

namespace tracemill {
CTransformDialog::CTransformDialog(BatchRunSettings settings, BatchWorkerOptions workers, QWidget* parent)
    : QDialog(parent), run_(std::make_unique<CBatchRun>(std::move(settings), *this)), log_(new QListWidget(this)),
      totalBar_(new QProgressBar(this)), status_(new QLabel(this)), fileBar_(new QProgressBar(this)),
      stop_(new QPushButton(DialogText("TransformClose", "&Close"), this)),
      saveReport_(new QPushButton(DialogText("TransformSaveReport", "Save &Report"), this)) {
    run_->SetWorkers(std::move(workers));
    setWindowTitle(DialogText("TransformDlgCaption", "Transforming..."));
    totalBar_->setRange(0, 1);
    totalBar_->setValue(0);
    fileBar_->setRange(0, 100);
    fileBar_->setValue(0);
    status_->setTextFormat(Qt::PlainText);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(stop_);
    buttons->addWidget(saveReport_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(log_, 1);
    layout->addWidget(new QLabel(DialogText("TransformTotalProgress", "Total progress"), this));
    layout->addWidget(totalBar_);
    layout->addWidget(status_);
    layout->addWidget(fileBar_);
    layout->addLayout(buttons);
    resize(560, 420);

    connect(stop_, &QPushButton::clicked, this, [this] { OnStopOrClose(); });
    connect(saveReport_, &QPushButton::clicked, this, [this] { OnSaveReport(); });
}

CTransformDialog::~CTransformDialog() = default;

BatchWorkerOptions CTransformDialog::ProgramWorkers() {
    BatchWorkerOptions workers;
    workers.count = std::max(1, QThread::idealThreadCount());
    workers.program = QCoreApplication::applicationFilePath().toStdString();
    return workers;
}

void CTransformDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The run starts once the window is on the screen, from the event loop.
    if (started_) return;
    started_ = true;
    QTimer::singleShot(0, this, [this] { RunBatch(); });
}

void CTransformDialog::RunBatch() {
    saveReport_->setEnabled(false);
    stop_->setText(DialogText("TransformStop", "&Stop"));
    run_->RunTransform();
    stop_->setText(DialogText("TransformClose", "&Close"));
    saveReport_->setEnabled(true);
    finished_ = true;
}

void CTransformDialog::OnStopOrClose() {
    if (run_->IsRunning()) {
        run_->RequestStop();
    } else {
        QDialog::reject();
    }
}

void CTransformDialog::reject() { OnStopOrClose(); }

void CTransformDialog::closeEvent(QCloseEvent* event) {
    // Closing the window while the run is under way is Stop: the window closes with Close.
    if (run_->IsRunning()) {
        run_->RequestStop();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CTransformDialog::OnSaveReport() {
    const std::string path = CUiServices::Get().AskSaveFileName(
        "", "TracemillReport.txt", LookupText("TextFileName", "Text file(*.txt)") + "|*.txt||", "txt", this);
    if (path.empty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::string reason;
    const bool saved = run_->SaveReport(path, reason);
    QApplication::restoreOverrideCursor();
    if (!saved) CUiServices::Get().ShowMessage(LookupText("TransformSaveReportError", "Save report error") + "\n" + reason, this);
}

void CTransformDialog::SetTotalRange(int files) { totalBar_->setRange(0, std::max(files, 1)); }
void CTransformDialog::SetTotalPos(int done) { totalBar_->setValue(done); }
void CTransformDialog::SetFilePos(int percent) { fileBar_->setValue(std::clamp(percent, 0, 100)); }
void CTransformDialog::SetStatus(const std::string& line) { status_->setText(QString::fromStdString(line)); }

void CTransformDialog::AddLogLine(const std::string& line) {
    log_->addItem(QString::fromStdString(line));
    log_->scrollToBottom();
}

void CTransformDialog::ShowMessage(const std::string& message) { CUiServices::Get().ShowMessage(message, this); }

bool CTransformDialog::AskOverwrite(const std::string& question) { return CUiServices::Get().AskYesNo(question, this); }

std::string CTransformDialog::AskTargetName(const std::string& name, const std::string& filter) {
    return CUiServices::Get().AskSaveFileName("", name, filter, "", this);
}

void CTransformDialog::Pump() { QApplication::processEvents(); }

} // namespace tracemill
