// The batch conversion's run window: it converts the list it was given when it shows, with the
// total and the file's bars, a status line, one log line per file, Stop (Close once the run has
// ended) and Save Report, which writes the log as a text file. A press of Stop is answered at
// once: the button greys out and the status line says what the run still waits for.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>
#include <string>

#include "app/batch/batch_run.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace tracemill {

class CTransformDialog : public QDialog, public CBatchRunView {
public:
    // `workers`: the worker processes of the run (none: every file in this process).
    CTransformDialog(BatchRunSettings settings, BatchWorkerOptions workers, QWidget* parent = nullptr);
    ~CTransformDialog() override;

    // The worker processes the program runs: this program, as many as the machine has cores.
    static BatchWorkerOptions ProgramWorkers();

    const CBatchRun& Run() const { return *run_; }
    CBatchRun& Batch() { return *run_; }
    bool Finished() const { return finished_; }
    QListWidget& LogList() const { return *log_; }
    QProgressBar& TotalBar() const { return *totalBar_; }
    QProgressBar& FileBar() const { return *fileBar_; }
    QLabel& StatusLabel() const { return *status_; }
    QPushButton& StopButton() const { return *stop_; }
    QPushButton& SaveReportButton() const { return *saveReport_; }

    // CBatchRunView
    void SetTotalRange(int files) override;
    void SetTotalPos(int done) override;
    void SetFilePos(int percent) override;
    void SetStatus(const std::string& text) override;
    void AddLogLine(const std::string& line) override;
    void ShowMessage(const std::string& text) override;
    bool AskOverwrite(const std::string& question) override;
    std::string AskTargetName(const std::string& name, const std::string& filter) override;
    void Pump() override;
    void RunStopping(const std::string& waitingFor) override;
    void RunEnded(const std::string& outcome) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void RunBatch();
    void ShowStatus();
    void OnStopOrClose();
    void OnSaveReport();

    std::unique_ptr<CBatchRun> run_;
    QListWidget* log_;
    QProgressBar* totalBar_;
    QLabel* status_;
    QString statusText_;
    QProgressBar* fileBar_;
    QPushButton* stop_;
    QPushButton* saveReport_;
    bool started_ = false;
    bool finished_ = false;
    bool stopping_ = false;  // Stop was pressed: the status line tells what the run waits for
};

} // namespace tracemill
