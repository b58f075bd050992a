// The transmittal package window ("Create transmittal package"): drawings added one by one or
// every drawing of a folder are scanned for the files they need and shown as a tree (each
// drawing with its files below it) and as one checked list of every file with its folder and
// size (drawings, their files and extra files; a file several drawings need is listed once
// and counted); the checked files are copied into a folder or packed into a zip file, with or
// without a password. The package type and the folder are kept under "Option/Transmit".
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "app/batch/transmit_file_list.h"
#include "app/batch/transmit_packing.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tracemill {

// Package types, in the order of the type list.
inline constexpr int kTransmitPackFolder = 0;
inline constexpr int kTransmitPackZip = 1;
inline constexpr int kTransmitPackPasswordZip = 2;

class CTransmitDialog : public QDialog {
public:
    explicit CTransmitDialog(QWidget* parent = nullptr);
    ~CTransmitDialog() override;

    // The buttons' work, also for tests.
    void AddDrawings();
    void AddFolder(const std::string& folder, bool includeSubFolders, int typeMask);
    // Scans the drawings (the scan window shows meanwhile) and adds what it found; the files
    // that exist nowhere and the drawings that could not be read are reported.
    void AddScannedDrawings(const std::vector<std::string>& paths);
    void AddFiles();
    void RemoveSelectedDrawing();
    void ClearAll();
    void CheckSelected(bool checked);
    void CheckAll(bool checked);
    void BrowseDestination();
    void SetPackageType(int type);
    void CreatePackage();
    // Stop while a package is made: the package is left as it was before.
    void RequestStop() { stopRequested_ = true; }

    const TransmitFileList& Files() const { return files_; }
    int PackageType() const { return packageType_; }
    bool IsPacking() const { return packing_; }
    QTreeWidget& DrawingTree() const { return *tree_; }
    QTreeWidget& FileList() const { return *list_; }
    QLabel& SummaryLabel() const { return *summary_; }
    QLineEdit& DestinationEdit() const { return *destination_; }
    QComboBox& PackageTypeList() const { return *type_; }
    QProgressBar& ProgressBar() const { return *progress_; }
    QPushButton& CreateButton() const { return *create_; }
    QPushButton& StopButton() const { return *stop_; }
    QPushButton& RemoveButton() const { return *remove_; }
    QPushButton& ClearButton() const { return *clear_; }
    QPushButton& CheckAllButton() const { return *checkAll_; }
    QPushButton& UncheckAllButton() const { return *uncheckAll_; }
    QPushButton& CheckSelectedButton() const { return *checkSelected_; }
    QPushButton& UncheckSelectedButton() const { return *uncheckSelected_; }
    QPushButton& AddFilesButton() const { return *addFiles_; }

    // The model's list row of a list item, and the tree's drawing index of a root item.
    static int RowOf(const QTreeWidgetItem* item);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;
    void accept() override {}

private:
    void ShowAll();
    // The check marks as the list holds them (the items and their selection stay).
    void ShowChecks();
    void Refresh();
    void OnTreeSelection();
    void OnItemChanged(QTreeWidgetItem* item);
    void PackIntoFolder(const std::vector<std::string>& paths);
    void PackIntoZip(const std::vector<std::string>& paths, bool withPassword);
    bool Progress(size_t index);
    // The package's message, the bar full first when it was made whole.
    void TellOutcome(const TransmitPackOutcome& outcome);
    void ShowPackingControls(bool packing);

    TransmitFileList files_;
    int packageType_ = kTransmitPackFolder;
    std::string zipPath_;
    std::string destFolder_;
    std::string zipPassword_;
    bool packing_ = false;
    bool stopRequested_ = false;
    bool filling_ = false;

    QTreeWidget* tree_;
    QTreeWidget* list_;
    QComboBox* type_;
    QLineEdit* destination_;
    QLabel* summary_;
    QProgressBar* progress_;
    QPushButton* addDrawings_;
    QPushButton* addFolder_;
    QPushButton* remove_;
    QPushButton* clear_;
    QPushButton* addFiles_;
    QPushButton* checkSelected_;
    QPushButton* uncheckSelected_;
    QPushButton* checkAll_;
    QPushButton* uncheckAll_;
    QPushButton* browse_;
    QPushButton* create_;
    QPushButton* stop_;
    QPushButton* close_;
};

} // namespace tracemill
