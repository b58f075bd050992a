// The dependency scan's window ("Get dependency files"): once shown it opens each drawing of
// its list, asks it for the files it needs, shows the whole list's progress and the progress
// of the drawing being read on two bars, and closes itself when the scan ends. The user can
// neither start nor stop it: Enter, Esc and the close box do nothing.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "app/batch/dependency_scan.h"

class QLabel;
class QProgressBar;

namespace tracemill {

class DependencyScanDialog : public QDialog {
public:
    explicit DependencyScanDialog(QWidget* parent = nullptr);
    ~DependencyScanDialog() override;

    // The drawings to scan (full paths), filled before the dialog runs.
    void AddDrawing(const std::string& path) { drawings_.push_back(path); }
    const std::vector<std::string>& Drawings() const { return drawings_; }
    // After exec(): each drawing followed by its files sorted by kind, "*****" between
    // drawings, and the missing files and unreadable drawings met.
    const DependencyScanResult& Result() const { return result_; }

    QProgressBar& TotalBar() const { return *totalBar_; }
    QProgressBar& DrawingBar() const { return *drawingBar_; }
    QLabel& DrawingLabel() const { return *drawingLabel_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override {}
    void accept() override {}

private:
    void Scan();
    // The conversion library's progress of the drawing being read, on the current dialog.
    static void OnDrawingProgress(double percent);

    std::vector<std::string> drawings_;
    DependencyScanResult result_;
    QProgressBar* totalBar_;
    QProgressBar* drawingBar_;
    QLabel* totalLabel_;
    QLabel* drawingLabel_;
    bool started_ = false;
    bool finished_ = false;
};

} // namespace tracemill
