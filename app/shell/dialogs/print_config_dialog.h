// The print configuration dialog: what is printed (the display, a picked window or the current
// layout), the scale, rotation, offsets or centring, colours, copies, the printer setup, the
// pen widths and the preview, and whether the page goes to the printer or to a raster file.
// The form's rules are CPrintConfig's; the dialog shows them and hands the settings on.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "app/shell/print_config.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tracemill {

class CDrawingObject;
class ColorEdit;

class CPrintConfigDialog : public QDialog {
public:
    // The result that asks the print command for a window pick.
    static constexpr int kResultWindowPick = 6;

    // `config` holds the caller's areas, flags and raster file name; Start runs here. The
    // printer is measured from the application's printer.
    CPrintConfigDialog(CDrawingObject* drawing, const CPrintConfig& config, QWidget* parent = nullptr);

    // Told whether the window outline is to show on the canvas (the window area in force).
    std::function<void(bool show)> onShowPrintWindow;

    // After OK: the settings of the print.
    const PrintSettings& Settings() const { return settings_; }
    const CPrintConfig& Config() const { return config_; }

    void accept() override;
    // The buttons' work, also for tests.
    void OnWindowPick();
    void OnPreview();
    // The raster file's save dialog: it opens on the type of the name's extension, and a type
    // chosen gives the name that type's extension.
    void OnRasterFile();
    void OnPrinterSetup();
    // The pen-width dialog (the button is disabled without the program's settings); what its
    // OK puts into the pen table is what the print draws with.
    void OnPenWidths();

    QRadioButton& AreaButton(int area) const { return *areas_[area - 1]; }
    QCheckBox& ToFileBox() const { return *toFile_; }
    QLabel& RasterFileLabel() const { return *rasterFile_; }
    QPushButton& RasterFileButton() const { return *rasterButton_; }
    QComboBox& ColoursBox() const { return *colours_; }
    QComboBox& RotationBox() const { return *rotation_; }
    QRadioButton& UnitButton(bool mm) const { return *units_[mm ? 1 : 0]; }
    QLabel& PaperSizeLabel() const { return *paperSize_; }
    QLabel& PaperUnitLabel() const { return *paperUnit_; }
    ColorEdit& OffsetXEdit() const { return *offsetX_; }
    ColorEdit& OffsetYEdit() const { return *offsetY_; }
    ColorEdit& PaperUnitsEdit() const { return *paperUnits_; }
    ColorEdit& DrawingUnitsEdit() const { return *drawingUnits_; }
    QCheckBox& CentreBox() const { return *centre_; }
    QCheckBox& FitBox() const { return *fit_; }
    QSpinBox& CopiesBox() const { return *copies_; }
    QPushButton& PenWidthsButton() const { return *penWidths_; }

private:
    void ReadForm();
    void ShowForm();
    void ShowPaper();
    void TellWindowShown();
    QLineEdit* EditOf(PrintConfigField field) const;

    CDrawingObject* drawing_;
    CPrintConfig config_;
    PrintSettings settings_;
    QRadioButton* areas_[3];
    QCheckBox* toFile_;
    QLabel* rasterFile_;
    QPushButton* rasterButton_;
    QComboBox* colours_;
    QComboBox* rotation_;
    QRadioButton* units_[2];
    QLabel* paperSize_;
    QLabel* paperUnit_;
    ColorEdit* offsetX_;
    ColorEdit* offsetY_;
    ColorEdit* paperUnits_;
    ColorEdit* drawingUnits_;
    QCheckBox* centre_;
    QCheckBox* fit_;
    QSpinBox* copies_;
    QPushButton* penWidths_;
    bool showing_ = false;  // the form is being shown: the widgets' signals change nothing
};

} // namespace tracemill
