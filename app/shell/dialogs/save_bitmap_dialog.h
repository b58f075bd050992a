// CSaveBmpDlg: the save dialog of Save as Bitmap. Below Qt's file controls it shows the area
// with the Pick window button, the size in pixels with Window size, "Constrain proportion", the
// scale, the mask, the JPEG quality, the line width and the estimate of the file size; the file
// type is one of the four raster formats. What the controls do is the model's
// (SaveBitmapDialogModel): the dialog shows it and passes the user's edits on.
#pragma once

#include <string>

#include "app/shell/dialogs/area_size_file_dialog.h"
#include "app/shell/dialogs/save_bitmap_options.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace tracemill {

class CSaveBmpDlg : public CAreaSizeFileDialog {
  public:
    // A save dialog starting at `fileName` with the extension of the format kept last.
    explicit CSaveBmpDlg(const std::string& fileName, QWidget* parent = nullptr);

    SaveBitmapDialogModel& Model() { return model_; }
    // The canvas client size in pixels.
    void SetViewSize(int32_t width, int32_t height) { model_.SetViewSize(width, height); }
    // Opens again after a window pick with the values kept when the pick began.
    void ReopenAfterPick(const BitmapKeptValues& kept);

    const BitmapChoice& GetChoice() const { return choice_; }
    const BitmapKeptValues& GetKeptValues() const { return kept_; }
    bool IsPickRequested() const { return model_.IsPickRequested(); }

    QPushButton* WindowSizeButton() const { return windowSize_; }
    QCheckBox* ScaleBox() const { return scaleMode_; }
    QLineEdit* ScaleField() const { return scale_; }
    QCheckBox* MaskBox() const { return mask_; }
    QSlider* QualitySlider() const { return quality_; }
    QComboBox* LineWidthList() const { return lineWidth_; }
    QGroupBox* EstimateBox() const { return estimate_; }

  protected:
    void OnInitDone() override;
    void OnTypeChange() override;
    bool OnFileNameOK() override;

  private:
    void ShowModel();

    SaveBitmapDialogModel model_;
    BitmapChoice choice_;
    BitmapKeptValues kept_;
    QPushButton* windowSize_;
    QCheckBox* scaleMode_;
    QLineEdit* scale_;
    QCheckBox* mask_;
    QLabel* qualityLabel_;
    QSlider* quality_;
    QLabel* qualityLow_;
    QLabel* qualityHigh_;
    QLabel* lineWidthLabel_;
    QComboBox* lineWidth_;
    QGroupBox* estimate_;
};

} // namespace tracemill
