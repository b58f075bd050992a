// CExportDlg: the save dialog of Export. Below Qt's file controls it shows the export area with
// the Pick Window button, the size with its unit or a standard page, the colours, "Constrain
// proportion" and "Use print pen sets"; the file type is one of the seven vector types. What
// the controls do is the model's (ExportDialogModel): the dialog shows it and passes the
// user's edits on.
#pragma once

#include <string>

#include "app/shell/dialogs/area_size_file_dialog.h"
#include "app/shell/dialogs/export_options.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tracemill {

class CExportDlg : public CAreaSizeFileDialog {
  public:
    // A save dialog starting at `fileName` with the extension of the type kept last.
    explicit CExportDlg(const std::string& fileName, QWidget* parent = nullptr);

    ExportDialogModel& Model() { return model_; }
    // Opens again after a window pick, on the values kept when the pick began and the picked
    // window's size in pixels.
    void ReopenAfterPick(const ExportKeptValues& kept, double windowWidth, double windowHeight);

    // After kIdOk: the choice; after kIdCancel with a pick requested: the values to keep.
    const ExportChoice& GetChoice() const { return choice_; }
    const ExportKeptValues& GetKeptValues() const { return kept_; }
    bool IsPickRequested() const { return model_.IsPickRequested(); }

    // The controls of its own, for tests and the view's own use.
    QComboBox* UnitList() const { return unit_; }
    QComboBox* PageList() const { return page_; }
    QComboBox* ColorList() const { return colors_; }
    QCheckBox* PenSetsBox() const { return penSets_; }

  protected:
    void OnInitDone() override;
    void OnTypeChange() override;
    bool OnFileNameOK() override;

  private:
    // Every control as the model has it (signals held back while it writes them).
    void ShowModel();

    ExportDialogModel model_;
    std::string startName_;
    ExportChoice choice_;
    ExportKeptValues kept_;
    QLabel* unitLabel_;
    QComboBox* unit_;
    QLabel* pageLabel_;
    QComboBox* page_;
    QLabel* colorsLabel_;
    QComboBox* colors_;
    QCheckBox* penSets_;
};

} // namespace tracemill
