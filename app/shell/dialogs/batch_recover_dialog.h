// The batch recover window: a list of drawings (files or the drawings of a folder, the same
// file as often as it is added), Recover, which audits each one and saves the repaired ones,
// a row per drawing with its outcome and the file it was saved as, a summary line, and a text
// report that is saved and opened.
#pragma once

#include <QDialog>
#include <memory>
#include <string>

#include "app/batch/batch_file_list.h"
#include "app/shell/dialogs/drawing_list_rows.h"
#include "app/batch/batch_recover.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace tracemill {

class CBatchRecoverDialog : public QDialog {
public:
    explicit CBatchRecoverDialog(QWidget* parent = nullptr);
    ~CBatchRecoverDialog() override;

    // The buttons' work, also for tests.
    void AddFiles();
    void AddFolder(const std::string& folder, bool includeSubFolders, int typeMask) {
        drawings_.AddFolder(folder, includeSubFolders, typeMask);
    }
    void RemoveSelected() { drawings_.RemoveSelected(); }
    void ClearList() { drawings_.Clear(); }
    void Recover();
    void SaveAndShowReport();

    const CBatchFileList& Files() const { return drawings_.Files(); }
    const CBatchRecover* LastRun() const { return recover_.get(); }
    QListWidget& InputList() const { return *input_; }
    QTreeWidget& ResultList() const { return *results_; }
    QLabel& SummaryLabel() const { return *summary_; }
    QProgressBar& ProgressBar() const { return *progress_; }
    QCheckBox& AppendSuffixBox() const { return *appendSuffix_; }
    QCheckBox& SaveWithoutErrorsBox() const { return *saveWithoutErrors_; }
    QPushButton& AddButton() const { return *add_; }
    QPushButton& AddFolderButton() const { return *addFolder_; }
    QPushButton& RemoveButton() const { return *remove_; }
    QPushButton& ClearButton() const { return *clear_; }
    QPushButton& RecoverButton() const { return *recoverButton_; }
    QPushButton& ReportButton() const { return *report_; }

private:
    void UpdateButtons();
    void ShowEditButtons(bool shown);

    std::unique_ptr<CBatchRecover> recover_;
    QListWidget* input_;
    QTreeWidget* results_;
    QProgressBar* progress_;
    QLabel* summary_;
    QCheckBox* appendSuffix_;
    QCheckBox* saveWithoutErrors_;
    QPushButton* add_;
    QPushButton* addFolder_;
    QPushButton* remove_;
    QPushButton* clear_;
    QPushButton* recoverButton_;
    QPushButton* report_;
    CDrawingListRows drawings_;  // after its list box
};

} // namespace tracemill
