// The PDF tool: a list of drawings with their bookmarks, the page, margin, colours, layouts and
// zoom of the book, the output file and its document information, and Start, which runs the
// list into one PDF file and turns into Stop while it runs. The rules are CPdfToolRows' and
// CPdfToolRun's; the dialog shows them.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "app/batch/pdf_tool_run.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace tracemill {

class OwnerDrawButton;

class CPdfExportToolDialog : public QDialog {
public:
    explicit CPdfExportToolDialog(QWidget* parent = nullptr);

    // The clock of the runs' creation dates (the system's unless a test gives one).
    void SetClock(CPdfToolRun::Clock clock) { clock_ = std::move(clock); }

    // The buttons' work, also for tests.
    void OnAddFiles();
    void OnAddFolder();
    void OnRemove();
    void OnMoveUp();
    void OnMoveDown();
    void OnInfo();
    void OnBrowse();
    void OnStartStop();
    void OnPageSize(int index);
    void OnUnits(int index);

    // Close and Esc: nothing while a run is on.
    void reject() override;

    bool IsRunning() const { return running_; }
    const CPdfToolRows& Rows() const { return rows_; }
    const PdfDocumentTexts& Texts() const { return texts_; }
    void SetTexts(const PdfDocumentTexts& texts) { texts_ = texts; }
    // The form's values as they stand.
    PdfToolOptions ReadOptions() const;
    // What the last run told: its outcome and the drawings without a page.
    PdfToolOutcome LastOutcome() const { return lastOutcome_; }
    const std::vector<PdfToolProblem>& LastProblems() const { return lastProblems_; }

    QTableWidget& List() const { return *list_; }
    QLineEdit& OutputEdit() const { return *output_; }
    QLineEdit& WidthEdit() const { return *width_; }
    QLineEdit& HeightEdit() const { return *height_; }
    QLineEdit& MarginEdit() const { return *margin_; }
    QComboBox& PageSizeBox() const { return *pageSize_; }
    QComboBox& UnitsBox() const { return *units_; }
    QComboBox& ColourBox() const { return *colour_; }
    QComboBox& LayoutBox() const { return *layout_; }
    QCheckBox& ZoomBox() const { return *zoom_; }
    QPushButton& StartButton() const { return *start_; }
    OwnerDrawButton& UpButton() const { return *up_; }
    OwnerDrawButton& DownButton() const { return *down_; }
    QPushButton& RemoveButton() const { return *remove_; }
    QPushButton& ClearButton() const { return *clear_; }
    QProgressBar& Progress() const { return *progress_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowOptions(const PdfToolOptions& options);
    // Selects the row of the page the size fields give, or shows their sizes in the empty field.
    void ShowPageOfSizes();
    void ShowRows(const std::vector<bool>& selected);
    std::vector<bool> Selected() const;
    void UpdateButtons();
    void SetRunning(bool running);

    CPdfToolRows rows_;
    PdfDocumentTexts texts_;
    CPdfToolRun::Clock clock_;
    PdfToolOutcome lastOutcome_ = PdfToolOutcome::NothingPrinted;
    std::vector<PdfToolProblem> lastProblems_;
    bool running_ = false;
    bool inRun_ = false;  // a run is on the stack (also between Stop and its next check point)
    bool stopRequested_ = false;
    bool showing_ = false;
    bool currentMm_ = false;
    QTableWidget* list_;
    QLineEdit* output_;
    QLineEdit* width_;
    QLineEdit* height_;
    QLineEdit* margin_;
    QComboBox* pageSize_;
    QComboBox* units_;
    QComboBox* colour_;
    QComboBox* layout_;
    QCheckBox* zoom_;
    QPushButton* start_;
    OwnerDrawButton* up_;
    OwnerDrawButton* down_;
    QPushButton* remove_;
    QPushButton* clear_;
    QProgressBar* progress_;
    std::vector<QWidget*> idleOnly_;  // disabled while a run goes on
};

} // namespace tracemill
