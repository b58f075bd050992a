/*
 * Edits a CPrintConfig through a dialog, with a single round trip for every change. ReadForm
 * copies the widgets into config_.form, a config_ rule is applied (choose area, unit, rotation,
 * centre or fit), and ShowForm writes the result back. During ShowForm the showing_ flag is set,
 * so the signals that its own setChecked and setText calls raise do not start the round trip
 * again. Print validates through config_.Accept into settings_. Window Pick saves the form and
 * closes with kResultWindowPick. Preview, pen widths, raster file and device setup each open their
 * own dialog and then refresh the form.
 */
#include "app/shell/dialogs/print_config_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/services/language_texts.h"
#include "app/services/file_paths.h"
#include "app/services/message_box.h"
#include "app/shell/app_settings.h"
#include "app/shell/dialogs/dialog_results.h"
#include "app/shell/dialogs/pen_width_dialog.h"
#include "app/shell/dialogs/print_preview_dialog.h"
#include "app/shell/dialogs/save_dwg_dialog.h"
#include "app/shell/print_driver.h"
#include "app/shell/ui_text.h"
#include "app/shell/widgets/color_edit.h"

namespace tracemill {
namespace {

using ui::text;
// The edit's text is taken raw, with no parsing. Checking numbers is left to config_.
std::string edited(const QLineEdit* edit) { return edit->text().toStdString(); }

} // namespace

CPrintConfigDialog::CPrintConfigDialog(CDrawingObject* drawing, const CPrintConfig& config, QWidget* parent)
    : QDialog(parent), drawing_(drawing), config_(config) {
    setWindowTitle(text("PrintDlgCaption", "Print Configuration Dialog"));
    auto* layout = new QGridLayout(this);

    auto* areaGroup = new QGroupBox(text("PrintGroupArea", "Print Area"), this);
    auto* areaLayout = new QVBoxLayout(areaGroup);
    areas_[0] = new QRadioButton(text("PrintDisplay", "Dis&play"), areaGroup);
    areas_[1] = new QRadioButton(text("PrintWindow", "&Window"), areaGroup);
    areas_[2] = new QRadioButton(text("PrintLayout", "&Current Layout"), areaGroup);
    for (QRadioButton* button : areas_) areaLayout->addWidget(button);
    auto* pick = new QPushButton(text("PrintWinPick", "Wi&ndow Pick<"), areaGroup);
    areaLayout->addWidget(pick);
    layout->addWidget(areaGroup, 0, 0);

    auto* rasterGroup = new QGroupBox(text("PrintGroupRaster", "Raster Export"), this);
    auto* rasterLayout = new QVBoxLayout(rasterGroup);
    toFile_ = new QCheckBox(text("PrintRasterExport", "Export Ra&ster &File"), rasterGroup);
    rasterButton_ = new QPushButton(text("PrintRasterFile", "File N&ame ..."), rasterGroup);
    rasterFile_ = new QLabel(rasterGroup);
    rasterFile_->setWordWrap(true);
    rasterLayout->addWidget(toFile_);
    rasterLayout->addWidget(rasterButton_);
    rasterLayout->addWidget(rasterFile_);
    layout->addWidget(rasterGroup, 0, 1);

    auto* paperGroup = new QGroupBox(text("PrintGroupPapaSize", "Paper Size"), this);
    auto* paperLayout = new QVBoxLayout(paperGroup);
    units_[0] = new QRadioButton(text("PrintInch", "&Inch"), paperGroup);
    units_[1] = new QRadioButton(text("Printmm", "&mm"), paperGroup);
    paperSize_ = new QLabel(paperGroup);
    paperLayout->addWidget(units_[0]);
    paperLayout->addWidget(units_[1]);
    paperLayout->addWidget(paperSize_);
    layout->addWidget(paperGroup, 1, 0);

    auto* colourRow = new QWidget(this);
    auto* colourLayout = new QVBoxLayout(colourRow);
    auto* colourLabel = new QLabel(text("PrintColor", "Print C&olors"), colourRow);
    colourLayout->addWidget(colourLabel);
    colours_ = new QComboBox(colourRow);
    colourLabel->setBuddy(colours_);
    colours_->addItem(text("PrintBlackColor", "All are Black Color"));
    colours_->addItem(text("PrintGrayColor", "Gray Color"));
    colours_->addItem(text("Print256Colors", "256 Colors"));
    colourLayout->addWidget(colours_);
    auto* copiesLabel = new QLabel(text("PrintCopies", "Print &Copies"), colourRow);
    colourLayout->addWidget(copiesLabel);
    copies_ = new QSpinBox(colourRow);
    copiesLabel->setBuddy(copies_);
    // Copies are limited to 0 to 9999.
    copies_->setRange(0, 9999);
    colourLayout->addWidget(copies_);
    layout->addWidget(colourRow, 1, 1);

    auto* scaleGroup = new QGroupBox(text("PrintGroupScale", "Scale, Rotation and Origin"), this);
    auto* scaleLayout = new QGridLayout(scaleGroup);
    auto* rotationLabel = new QLabel(text("PrintRotate", "&Rotation degree"), scaleGroup);
    scaleLayout->addWidget(rotationLabel, 0, 0);
    rotation_ = new QComboBox(scaleGroup);
    rotationLabel->setBuddy(rotation_);
    // The combo's index, 0 to 3, is what the form stores, not the degree text.
    for (const char* degrees : {"0", "90", "180", "270"}) rotation_->addItem(degrees);
    scaleLayout->addWidget(rotation_, 0, 1);
    auto* offsetXLabel = new QLabel(text("PrintOffsetX", "Offset &X"), scaleGroup);
    scaleLayout->addWidget(offsetXLabel, 1, 0);
    offsetX_ = new ColorEdit(scaleGroup);
    offsetXLabel->setBuddy(offsetX_);
    scaleLayout->addWidget(offsetX_, 1, 1);
    auto* offsetYLabel = new QLabel(text("PrintOffsetY", "&Y"), scaleGroup);
    scaleLayout->addWidget(offsetYLabel, 1, 2);
    offsetY_ = new ColorEdit(scaleGroup);
    offsetYLabel->setBuddy(offsetY_);
    scaleLayout->addWidget(offsetY_, 1, 3);
    centre_ = new QCheckBox(text("PrintCenter", "C&enter print"), scaleGroup);
    scaleLayout->addWidget(centre_, 2, 0, 1, 2);
    paperUnit_ = new QLabel(scaleGroup);
    scaleLayout->addWidget(paperUnit_, 3, 0);
    paperUnits_ = new ColorEdit(scaleGroup);
    scaleLayout->addWidget(paperUnits_, 3, 1);
    drawingUnits_ = new ColorEdit(scaleGroup);
    scaleLayout->addWidget(drawingUnits_, 3, 2);
    scaleLayout->addWidget(new QLabel(text("PrintDrawingUnit", "Drawing Units"), scaleGroup), 3, 3);
    fit_ = new QCheckBox(text("PrintScaleFit", "Scaled &to Fit"), scaleGroup);
    scaleLayout->addWidget(fit_, 4, 0, 1, 2);
    layout->addWidget(scaleGroup, 2, 0, 1, 2);

    auto* buttons = new QDialogButtonBox(this);
    auto* print = buttons->addButton(text("PrintPrint", "Print"), QDialogButtonBox::AcceptRole);
    buttons->addButton(text("CancelCaption", "Cancel"), QDialogButtonBox::RejectRole);
    auto* device = buttons->addButton(text("PrintDevice", "&Device Set ..."), QDialogButtonBox::ActionRole);
    penWidths_ = buttons->addButton(text("PrintPenWidth", "Pen Widt&h Set ..."), QDialogButtonBox::ActionRole);
    auto* preview = buttons->addButton(text("PrintPreview", "Pre&view ..."), QDialogButtonBox::ActionRole);
    print->setDefault(true);
    layout->addWidget(buttons, 3, 0, 1, 2);

    // The form from the settings, measured on the application's printer.
    config_.printer = MeasurePrinter(ApplicationPrinter());
    config_.form.copies = ApplicationPrinter().copyCount();
    config_.Start();
    // Without a layout in the drawing, Current Layout cannot be chosen.
    areas_[2]->setEnabled(config_.hasLayout);
    ShowPaper();
    ShowForm();
    // Queued so the call runs after the constructor returns. Only then can the caller have set
    // onShowPrintWindow.
    if (config_.StartedFromSettings()) QMetaObject::invokeMethod(this, [this] { TellWindowShown(); }, Qt::QueuedConnection);
    // The scale takes numbers without a sign, the offsets signed ones.
    for (ColorEdit* scale : {paperUnits_, drawingUnits_}) scale->SetKeyFilter(nullptr, UnsignedNumberFilter);
    for (ColorEdit* offset : {offsetX_, offsetY_}) offset->SetKeyFilter(nullptr, SignedNumberFilter);

    for (int i = 0; i < 3; ++i) {
        // toggled fires both for the button that turns off and for the one that turns on. Skipping
        // off makes each change run once. Button i stands for area i + 1. The canvas is then told
        // whether a window outline should show.
        connect(areas_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on || showing_) return;
            ReadForm();
            config_.ChooseArea(i + 1);
            TellWindowShown();
            ShowForm();
        });
    }
    for (int i = 0; i < 2; ++i) {
        // Button 1 is millimetres. ShowPaper runs again because the paper size and the unit label
        // depend on the unit.
        connect(units_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on || showing_) return;
            ReadForm();
            config_.ChooseUnit(i == 1);
            ShowPaper();
            ShowForm();
        });
    }
    // No rule applies here. Re-showing the form enables or disables the raster file button and
    // label to match the box.
    connect(toFile_, &QCheckBox::toggled, this, [this](bool) {
        if (showing_) return;
        ReadForm();
        ShowForm();
    });
    connect(centre_, &QCheckBox::toggled, this, [this](bool on) {
        if (showing_) return;
        ReadForm();
        config_.SetCentre(on);
        ShowForm();
    });
    connect(fit_, &QCheckBox::toggled, this, [this](bool on) {
        if (showing_) return;
        ReadForm();
        config_.SetFit(on);
        ShowForm();
    });
    // An index of -1 (an empty combo) is ignored.
    connect(rotation_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (showing_ || index < 0) return;
        ReadForm();
        config_.ChooseRotation(index);
        ShowForm();
    });
    for (QLineEdit* scale : {paperUnits_, drawingUnits_}) {
        // editingFinished fires on Enter or on losing focus. Recentre runs only while centring is
        // on.
        connect(scale, &QLineEdit::editingFinished, this, [this] {
            if (showing_) return;
            ReadForm();
            if (config_.form.centre) config_.Recentre();
            ShowForm();
        });
    }
    connect(pick, &QPushButton::clicked, this, [this] { OnWindowPick(); });
    connect(rasterButton_, &QPushButton::clicked, this, [this] { OnRasterFile(); });
    connect(device, &QPushButton::clicked, this, [this] { OnPrinterSetup(); });
    connect(penWidths_, &QPushButton::clicked, this, [this] { OnPenWidths(); });
    connect(preview, &QPushButton::clicked, this, [this] { OnPreview(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &CPrintConfigDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPrintConfigDialog::reject);
}

void CPrintConfigDialog::ReadForm() {
    PrintConfigForm& form = config_.form;
    for (int i = 0; i < 3; ++i) {
        // If no area button is checked, form.area keeps its previous value.
        if (areas_[i]->isChecked()) form.area = i + 1;
    }
    form.printToFile = toFile_->isChecked();
    // With no current item, colours fall back to index 2 and rotation to 0.
    form.colours = colours_->currentIndex() < 0 ? 2 : colours_->currentIndex();
    form.mm = units_[1]->isChecked();
    form.rotation = rotation_->currentIndex() < 0 ? 0 : rotation_->currentIndex();
    form.offsetX = edited(offsetX_);
    form.offsetY = edited(offsetY_);
    form.centre = centre_->isChecked();
    form.paperUnits = edited(paperUnits_);
    form.drawingUnits = edited(drawingUnits_);
    form.fit = fit_->isChecked();
    form.copies = copies_->value();
}

// Expects form.area to be in 1 to 3, because it indexes areas_ directly.
void CPrintConfigDialog::ShowForm() {
    showing_ = true;
    const PrintConfigForm& form = config_.form;
    areas_[form.area - 1]->setChecked(true);
    toFile_->setChecked(form.printToFile);
    rasterButton_->setEnabled(form.printToFile);
    rasterFile_->setEnabled(form.printToFile);
    rasterFile_->setText(QString::fromStdString(form.rasterFileName));
    colours_->setCurrentIndex(form.colours);
    units_[form.mm ? 1 : 0]->setChecked(true);
    rotation_->setCurrentIndex(form.rotation);
    offsetX_->setText(QString::fromStdString(form.offsetX));
    offsetY_->setText(QString::fromStdString(form.offsetY));
    centre_->setChecked(form.centre);
    // A centred print takes no offsets, and a fitted one takes no scale, so those edits are
    // disabled.
    offsetX_->setEnabled(!form.centre);
    offsetY_->setEnabled(!form.centre);
    paperUnits_->setText(QString::fromStdString(form.paperUnits));
    drawingUnits_->setText(QString::fromStdString(form.drawingUnits));
    fit_->setChecked(form.fit);
    paperUnits_->setEnabled(!form.fit);
    drawingUnits_->setEnabled(!form.fit);
    copies_->setValue(form.copies);
    // Matches the check in OnPenWidths.
    penWidths_->setEnabled(CAppSettings::Get() != nullptr);
    showing_ = false;
}

void CPrintConfigDialog::ShowPaper() {
    paperSize_->setText(QString::fromStdString(config_.PaperSizeText()));
    paperUnit_->setText(QString::fromStdString(config_.PaperUnitLabel()));
}

void CPrintConfigDialog::TellWindowShown() {
    if (onShowPrintWindow) onShowPrintWindow(config_.WindowInForce());
}

// Only the four edits map to a widget. None, Copies and any other field give null, so callers must
// check the result.
QLineEdit* CPrintConfigDialog::EditOf(PrintConfigField field) const {
    switch (field) {
    case PrintConfigField::OffsetX: return offsetX_;
    case PrintConfigField::OffsetY: return offsetY_;
    case PrintConfigField::PaperUnits: return paperUnits_;
    case PrintConfigField::DrawingUnits: return drawingUnits_;
    default: return nullptr;
    }
}

void CPrintConfigDialog::accept() {
    // Enter in an edit of the scale or offsets computes again instead of printing.
    for (QLineEdit* edit : {offsetX_, offsetY_, paperUnits_, drawingUnits_}) {
        if (edit->hasFocus()) {
            edit->selectAll();
            ReadForm();
            // Fit is applied before centring. The centring then works from the fitted scale.
            if (config_.form.fit) config_.Refit();
            if (config_.form.centre) config_.Recentre();
            ShowForm();
            // ShowForm's setText clears the selection, so it is selected again to leave the new
            // value ready to overtype.
            edit->selectAll();
            return;
        }
    }
    ReadForm();
    PrintConfigField bad = PrintConfigField::None;
    // On success, Accept fills settings_, which Settings() returns after exec. On failure it names
    // the field to focus.
    if (!config_.Accept(&settings_, &bad)) {
        ShowMessageBox(LookupText("ParamError", "Parameter error!"));
        if (QLineEdit* edit = EditOf(bad)) edit->setFocus();
        // Copies has no edit in EditOf, so it is focused here.
        if (bad == PrintConfigField::Copies) copies_->setFocus();
        return;
    }
    // The copy count reaches the application printer only once the form is accepted.
    ApplicationPrinter().setCopyCount(config_.form.copies);
    QDialog::accept();
}

void CPrintConfigDialog::OnWindowPick() {
    ReadForm();
    // The form is saved before closing, so the caller can reopen the dialog after the pick with
    // the same values.
    config_.SaveSettings();
    done(kResultWindowPick);
}

void CPrintConfigDialog::OnPreview() {
    ReadForm();
    PrintSettings settings;
    PrintConfigField bad = PrintConfigField::None;
    // The settings go into a local, not settings_, so a preview never counts as an accepted print.
    if (!config_.MakeSettings(&settings, &bad)) {
        ShowMessageBox(LookupText("ParamError", "Parameter error!"));
        if (QLineEdit* edit = EditOf(bad)) edit->setFocus();
        return;
    }
    // Without a valid printer the preview is skipped with no message.
    if (!config_.printer.IsValid()) return;
    CPrintPreviewDialog preview({drawing_, settings, config_.printer}, this);
    preview.exec();
}

void CPrintConfigDialog::OnRasterFile() {
    ReadForm();
    // Pairs of description and pattern separated by "|", ended by "||". Their order gives type
    // indices 0 to 2.
    const std::string filter = LookupText("BmpType", "Bitmap type(*.bmp)") + "|*.bmp|" +
                               LookupText("JpegType", "JPEG type(*.jpg)") + "|*.jpg|" +
                               LookupText("GifType", "Graphics Interchange Format(*.gif)") + "|*.gif||";
    // The save dialog opens on the type matching the current name's extension.
    const int type = RasterPrintFilterOf(config_.form.rasterFileName);
    CSaveDwgDlg dialog(false, RasterPrintFilterExtension(type), config_.form.rasterFileName,
                       kFileHideReadOnly | kFileOverwritePrompt, filter, this);
    dialog.SetTitle(LookupText("PrintExportToRasterTitle", "Raster filename"));
    dialog.SetTypeIndex(type);
    dialog.SetTypeChangeHandler(nullptr, [](void*, CSaveDwgDlg& shown, int index, std::string& fileName) {
        const char* extension = RasterPrintFilterExtension(index);
        // extension + 1 skips the extension's first character, the dot, because setDefaultSuffix
        // takes the suffix without it. An empty name is left empty.
        shown.setDefaultSuffix(QString::fromLatin1(extension + 1));
        if (!fileName.empty()) fileName = ChangePathExt(fileName, extension);
    });
    // Cancel keeps the previous raster file name.
    if (dialog.DoModal() != kIdOk) return;
    config_.form.rasterFileName = dialog.GetPathName();
    ShowForm();
}

void CPrintConfigDialog::OnPenWidths() {
    // The button is disabled without settings, but this guard also covers direct calls.
    if (!CAppSettings::Get()) return;
    CPenWidthDialog dialog(this);
    dialog.exec();
}

void CPrintConfigDialog::OnPrinterSetup() {
    // If the setup is cancelled, nothing changes. Otherwise the form is read first, so typed
    // values survive the printer change.
    if (!RunPrinterSetup(this)) return;
    ReadForm();
    config_.PrinterChanged(MeasurePrinter(ApplicationPrinter()), ApplicationPrinter().copyCount());
    // The paper size and unit label may change with the new printer.
    ShowPaper();
    ShowForm();
}

} // namespace tracemill
