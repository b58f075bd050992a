// The batch conversion window ("Batch transform"): a list of drawings (files, or every DWG and
// DXF file of a folder), a target folder, one of 17 target formats with the options that
// format takes (size in pixels, inches or millimetres or a standard page, layouts, colours,
// line width, JPEG quality, mask, print pens, what to do with a target that exists), and
// Start, which checks the size, keeps every setting under "Option/Batch" and runs the list in
// the run window. The window stays open with its list afterwards.
#pragma once

#include <QDialog>
#include <string>

#include "app/batch/batch_file_list.h"
#include "app/shell/dialogs/drawing_list_rows.h"
#include "app/batch/batch_options.h"
#include "app/batch/batch_run.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;

namespace tracemill {

class CBatchDialog : public QDialog {
public:
    explicit CBatchDialog(QWidget* parent = nullptr);
    ~CBatchDialog() override;

    // The worker processes of a run (the program's own by default; tests convert in this
    // process).
    void SetWorkers(BatchWorkerOptions workers) { workers_ = std::move(workers); }

    // The buttons' work, also for tests.
    void AddFiles();
    void AddFolder(const std::string& folder, bool includeSubFolders, int typeMask) {
        drawings_.AddFolder(folder, includeSubFolders, typeMask);
    }
    void RemoveSelected() { drawings_.RemoveSelected(); }
    void ClearList() { drawings_.Clear(); }
    void BrowseTargetFolder();
    // Start: false when the size is refused ("Paremetaer error!", nothing kept or run);
    // otherwise the settings are kept and the run window has run the list.
    bool Start();

    // The options the controls show now (width and height parsed, 0 when they do not parse).
    BatchOptions ReadOptions() const;
    // The run settings Start handed to the run window last.
    const BatchRunSettings& LastRun() const { return lastRun_; }

    const CBatchFileList& Files() const { return drawings_.Files(); }
    QListWidget& FileList() const { return *list_; }
    QLineEdit& TargetFolderEdit() const { return *targetFolder_; }
    QComboBox& FormatCombo() const { return *format_; }
    QComboBox& SameFileCombo() const { return *sameFile_; }
    QComboBox& LayoutCombo() const { return *layout_; }
    QLineEdit& WidthEdit() const { return *width_; }
    QLineEdit& HeightEdit() const { return *height_; }
    QComboBox& UnitsCombo() const { return *units_; }
    QComboBox& ColorCombo() const { return *color_; }
    QComboBox& LineWidthCombo() const { return *lineWidth_; }
    QComboBox& PageSizeCombo() const { return *pageSize_; }
    QCheckBox& ZoomExtentsBox() const { return *zoomExtents_; }
    QCheckBox& MaskBox() const { return *mask_; }
    QCheckBox& PrintPenSetsBox() const { return *printPenSets_; }
    QSlider& JpegSlider() const { return *jpeg_; }
    QPushButton& RemoveButton() const { return *remove_; }
    QPushButton& ClearButton() const { return *clear_; }
    QPushButton& StartButton() const { return *start_; }

private:
    void ShowOptions(const BatchOptions& options);
    void UpdateButtons();
    // Enables the controls the format row takes.
    void UpdateControls();
    void OnUnitsChanged(int units);
    void OnPageSizeChosen(int row);
    void ShowSizes(double width, double height, bool asIntegers);

    BatchWorkerOptions workers_;
    BatchRunSettings lastRun_;
    int currentUnits_ = kBatchUnitsPixel;
    bool sizing_ = false;

    QListWidget* list_;
    QLineEdit* targetFolder_;
    QComboBox* format_;
    QComboBox* sameFile_;
    QComboBox* layout_;
    QLineEdit* width_;
    QLineEdit* height_;
    QComboBox* units_;
    QComboBox* color_;
    QComboBox* lineWidth_;
    QComboBox* pageSize_;
    QCheckBox* zoomExtents_;
    QCheckBox* mask_;
    QCheckBox* printPenSets_;
    QSlider* jpeg_;
    QLabel* widthLabel_;
    QLabel* heightLabel_;
    QLabel* layoutLabel_;
    QLabel* lineWidthLabel_;
    QLabel* colorLabel_;
    QLabel* jpegLabel_;
    QLabel* jpegLow_;
    QLabel* jpegHigh_;
    QLabel* unitsLabel_;
    QLabel* pageSizeLabel_;
    QPushButton* addFiles_;
    QPushButton* addFolder_;
    QPushButton* remove_;
    QPushButton* clear_;
    QPushButton* browse_;
    QPushButton* start_;
    QPushButton* close_;
    CDrawingListRows drawings_;  // after its list box
};

} // namespace tracemill
