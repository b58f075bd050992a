/*
 * Builds the Save as Bitmap dialog on CAreaSizeFileDialog's area and size rows and adds the scale,
 * mask, JPEG quality, line width and estimate controls, all wired to a SaveBitmapDialogModel. Each
 * edit goes to the model first, and ShowModel then sets the controls from the model's state.
 * OnInitDone fills the area list and opens the model. OnTypeChange passes filter changes on, and
 * OnFileNameOK keeps the choice that the model's Accept returns.
 */
#include "app/shell/dialogs/save_bitmap_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "app/services/file_paths.h"
#include "app/services/message_box.h"
#include "app/shell/dialogs/option_panel.h"

namespace tracemill {

// The starting name's extension comes from the kept format and is worked out in the initializer
// list, because the base constructor takes the name.
CSaveBmpDlg::CSaveBmpDlg(const std::string& fileName, QWidget* parent)
    : CAreaSizeFileDialog(ChangePathExt(fileName, BitmapFormatOf(LoadBitmapFormat()).extension), BitmapFilter(),
                          {PanelText("SaveBmpSaveArea", "Save Area"), PanelText("PickWindow", "Pick window <"),
                           PanelText("SaveBmpWidth", "Width"), PanelText("SaveBmpHeight", "Height"),
                           PanelText("SaveBmpLockSize", "Constrain proportion")},
                          parent) {
    // Named by its command, not Qt's "Save As" of every save dialog.
    setWindowTitle(PanelText("SaveBmpDlgTitle", "Save as Bitmap"));
    // The filter is set from the format the model's constructor loaded, so the selected type
    // agrees with the extension of the starting name.
    SetFilterIndex(model_.GetFormat());
    estimate_ = new QGroupBox;
    auto* grid = new QGridLayout(estimate_);
    windowSize_ = new QPushButton(PanelText("SaveBmpWinSize", "Window size"));
    scaleMode_ = new QCheckBox(PanelText("SaveBmpInputScale", "Sca&le"));
    scale_ = NewUnsignedNumberField();
    mask_ = new QCheckBox(PanelText("SaveBmpIncludeMask", "Include mask bitmap"));
    qualityLabel_ = new QLabel(PanelText("JpegQuality", "Jpeg quality"));
    quality_ = new QSlider(Qt::Horizontal);
    qualityLow_ = new QLabel(PanelText("JpegLow", "low"));
    qualityHigh_ = new QLabel(PanelText("JpegHigh", "high"));
    lineWidthLabel_ = new QLabel(PanelText("LineWidth", "Line Width"));
    lineWidth_ = new QComboBox;
    lineWidth_->setEditable(true);
    lineWidth_->setLineEdit(NewUnsignedNumberField());
    // Widths 0 to 5 are offered as presets. The field stays editable, and the model clamps
    // whatever is typed.
    for (int width = 0; width <= 5; ++width)
        lineWidth_->addItem(QString::number(width));
    // The range 1 to 10 is the same one SetJpegQuality clamps to.
    quality_->setRange(1, 10);
    quality_->setTickInterval(1);
    quality_->setTickPosition(QSlider::TicksBelow);
    quality_->setPageStep(2);

    // The widgets added here take columns 3 and 4 of row 0 and column 4 of row 1 beside the base's
    // rows. Row 2 holds constrain, scale and mask, and row 3 holds the quality slider across
    // columns 1 to 4.
    PlaceAreaRow(grid);
    grid->addWidget(lineWidthLabel_, 0, 3);
    grid->addWidget(lineWidth_, 0, 4);
    PlaceSizeRow(grid);
    grid->addWidget(windowSize_, 1, 4);
    grid->addWidget(constrain_, 2, 0, 1, 2);
    grid->addWidget(scaleMode_, 2, 2);
    grid->addWidget(scale_, 2, 3);
    grid->addWidget(mask_, 2, 4);
    auto* qualityRow = new QHBoxLayout;
    qualityRow->addWidget(qualityLow_);
    qualityRow->addWidget(quality_, 1);
    qualityRow->addWidget(qualityHigh_);
    grid->addWidget(qualityLabel_, 3, 0);
    grid->addLayout(qualityRow, 3, 1, 1, 4);
    AddPanel(estimate_, PanelPlace::Below);

    // Model messages, such as the warning when Pick Window is chosen with no window picked, are
    // shown in a message box.
    model_.onMessage = [](const std::string& text) { ShowMessageBox(text); };
    ConnectAreaAndSizeTo(model_, kept_, [this] { ShowModel(); });
    // Window size resets width and height to the current area's size, and for the display and
    // extent areas also resets the proportion.
    connect(windowSize_, &QPushButton::clicked, this, [this] {
        model_.TakeAreaSize();
        ShowModel();
    });
    // Constrain and mask change only the model's state and nothing shown, so ShowModel is not
    // called.
    connect(constrain_, &QCheckBox::clicked, this, [this](bool ticked) { model_.SetConstrain(ticked); });
    connect(scaleMode_, &QCheckBox::clicked, this, [this](bool on) {
        model_.SetScaleMode(on);
        ShowModel();
    });
    connect(scale_, &QLineEdit::textEdited, this, [this](const QString& text) {
        model_.EditScale(text.toStdString());
        ShowModel();
    });
    connect(mask_, &QCheckBox::clicked, this, [this](bool include) { model_.SetIncludeMask(include); });
    // The label follows the slider: value 7 shows the looked-up quality text followed by " : 7".
    connect(quality_, &QSlider::valueChanged, this, [this](int value) {
        model_.SetJpegQuality(value);
        qualityLabel_->setText(QString::fromStdString(model_.GetJpegQualityLabel()));
    });
    // Typed text is kept in the field, while the model stores it clamped to the width range; text
    // that does not parse stores 0.
    connect(lineWidth_, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { model_.SetLineWidthText(text.toStdString()); });
}

void CSaveBmpDlg::ReopenAfterPick(const BitmapKeptValues& kept) {
    model_.Reopen(kept);
    SetFilterIndex(model_.GetFormat());
    // The file name field takes the kept format's extension. An empty field gives an empty name,
    // which is set as it is.
    SetFileNameText(model_.ChangeFormat(model_.GetFormat(), GetFileNameText()));
}

void CSaveBmpDlg::OnInitDone() {
    // Signals are blocked so that clearing and refilling the list does not send area choices to
    // the model part way through. The item order must match the area numbers that ShowModel uses
    // as indexes.
    const QSignalBlocker quiet(area_);
    area_->clear();
    area_->addItems({PanelText("SaveBmpCurDisplay", "Current Display"),
                     PanelText("SaveBmpPickWindow", "Pick Window"),
                     PanelText("SaveBmpZoomExt", "Zoom Extent")});
    // Current Layout is listed only when a layout was set, matching ChooseArea, which otherwise
    // clamps to Zoom Extent.
    if (model_.HasLayout()) area_->addItem(PanelText("SaveBmpCurLayout", "Current Layout"));
    model_.Open();
    // Blocked so that loading the model's values does not run the change handlers and write them
    // back.
    const QSignalBlocker quietSlider(quality_), quietWidth(lineWidth_);
    quality_->setValue(model_.GetJpegQuality());
    lineWidth_->setCurrentText(QString::number(model_.GetLineWidth()));
    ShowModel();
}

void CSaveBmpDlg::OnTypeChange() {
    const std::string name = model_.ChangeFormat(GetFilterIndex(), GetFileNameText());
    // An empty name means the field was empty, and it is left untouched.
    if (!name.empty()) SetFileNameText(name);
    ShowModel();
}

bool CSaveBmpDlg::OnFileNameOK() {
    // Accept reads the fields and writes the settings. Returning true lets every name through
    // without a further check here.
    choice_ = model_.Accept();
    return true;
}

void CSaveBmpDlg::ShowModel() {
    // Blocking the list keeps setting its index from running ChooseArea again.
    const QSignalBlocker quietArea(area_);
    area_->setCurrentIndex(model_.GetArea());
    ShowFieldText(width_, model_.GetWidthText());
    ShowFieldText(height_, model_.GetHeightText());
    ShowFieldText(scale_, model_.GetScaleText());
    const bool scaleMode = model_.GetScaleMode();
    scaleMode_->setChecked(scaleMode);
    scale_->setEnabled(scaleMode);
    // In scale mode the size follows the scale, so width, height and Window size are disabled
    // while the scale field is enabled; otherwise the reverse applies.
    for (QWidget* control : {static_cast<QWidget*>(widthLabel_), static_cast<QWidget*>(width_),
                             static_cast<QWidget*>(heightLabel_), static_cast<QWidget*>(height_),
                             static_cast<QWidget*>(windowSize_)}) {
        control->setEnabled(!scaleMode);
    }
    constrain_->setChecked(model_.GetConstrain());
    constrain_->setEnabled(model_.IsConstrainEnabled());
    mask_->setChecked(model_.GetIncludeMask());
    const bool jpeg = model_.AreJpegControlsEnabled();
    for (QWidget* control : {static_cast<QWidget*>(qualityLabel_), static_cast<QWidget*>(quality_),
                             static_cast<QWidget*>(qualityLow_), static_cast<QWidget*>(qualityHigh_)}) {
        control->setEnabled(jpeg);
    }
    // The estimate text is shown as the group box's title rather than in a separate label.
    estimate_->setTitle(QString::fromStdString(model_.GetEstimateText()));
}

} // namespace tracemill
