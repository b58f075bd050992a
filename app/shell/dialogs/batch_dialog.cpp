/*
 * Runs the batch transform dialog: a list of drawings with buttons that fill it, and a grid of
 * output options whose enabled state follows the chosen target format. ShowOptions loads a
 * BatchOptions into the controls and ReadOptions reads it back; the batch code converts that value
 * for unit changes and page sizes and turns it into run settings. Start saves the options and
 * opens a CTransformDialog for the listed files. currentUnits_ records the units the size fields
 * are in, and sizing_ marks size texts written by the dialog itself so they do not clear the
 * page-size choice.
 */
#include "app/shell/dialogs/batch_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "app/batch/batch_formats.h"
#include "app/services/language_texts.h"
#include "app/shell/browse_for_folder.h"
#include "app/shell/dialogs/drawing_list_rows.h"
#include "app/shell/dialogs/transform_dialog.h"
#include "app/shell/number_text.h"
#include "app/shell/page_size_table.h"
#include "app/shell/ui_services.h"
#include "app/shell/ui_text.h"
#include "app/shell/widgets/text_room.h"

namespace tracemill {
namespace {

using ui::text;
using ui::qs;

// The line width's text as a signed integer; 0 when it is none.
int32_t parseLineWidth(const QString& shown) {
    // strtoll reads a leading number and ignores the rest, so "25 px" gives 25; text with no
    // number, or a number outside the long long range, gives 0. Example: "4294967295" passes
    // through uint32_t and comes back as -1, the value ShowOptions printed as unsigned.
    const std::string value = shown.trimmed().toStdString();
    errno = 0;
    char* end = nullptr;
    const long long number = std::strtoll(value.c_str(), &end, 10);
    if (end == value.c_str() || errno == ERANGE) return 0;
    return int32_t(uint32_t(number));  // typed as it was kept: unsigned texts come back as they were
}

// The types Add Files offers.
std::string addFilesFilter() {
    // The filter is a series of pairs, each a description and its patterns separated by '|', ended
    // by an empty pair "||"; the descriptions are translated and the patterns are not.
    return LookupText("AllDrawingType", "All drawing type(*.dwg,*.dxf,*.dwt,*.dwf)") +
           "|*.dwg;*.dxf;*.dwt;*.dwf|" + LookupText("DrawingType", "Drawing type(*.dwg)") +
           "|*.dwg|" + LookupText("DxfType", "DXF type(*.dxf)") + "|*.dxf|" +
           LookupText("DwtType", "drawing template file(*.dwt)") + "|*.dwt|" +
           LookupText("DwfType", "DWF type(*.dwf)") + "|*.dwf||";
}

} // namespace

// workers_ is read once from CTransformDialog::ProgramWorkers and used for every run started here,
// and drawings_ gets UpdateButtons as its callback.
CBatchDialog::CBatchDialog(QWidget* parent)
    : QDialog(parent), workers_(CTransformDialog::ProgramWorkers()), list_(new QListWidget(this)),
      targetFolder_(new QLineEdit(this)), format_(new QComboBox(this)), sameFile_(new QComboBox(this)),
      layout_(new QComboBox(this)), width_(new QLineEdit(this)), height_(new QLineEdit(this)),
      units_(new QComboBox(this)), color_(new QComboBox(this)), lineWidth_(new QComboBox(this)),
      pageSize_(new QComboBox(this)), zoomExtents_(new QCheckBox(text("BatchZoomExt", "Auto &zoom extend"), this)),
      mask_(new QCheckBox(text("BatchMask", "Include &mask bitmap"), this)),
      printPenSets_(new QCheckBox(text("BatchUsePintColorSet", "Use print pen sets"), this)),
      jpeg_(new QSlider(Qt::Horizontal, this)), widthLabel_(new QLabel(text("BatchWidth", "&Width"), this)),
      heightLabel_(new QLabel(text("BatchHeight", "&Height"), this)),
      layoutLabel_(new QLabel(text("BatchConvertLayout", "Convert layout"), this)),
      lineWidthLabel_(new QLabel(text("LineWidth", "Line Width"), this)),
      colorLabel_(new QLabel(text("BatchColor", "Colo&r"), this)),
      jpegLabel_(new QLabel(text("JpegQuality", "&Jpeg quality"), this)),
      jpegLow_(new QLabel(text("JpegLow", "low"), this)), jpegHigh_(new QLabel(text("JpegHigh", "high"), this)),
      unitsLabel_(new QLabel(text("BatchUnits", "&Units"), this)),
      pageSizeLabel_(new QLabel(text("PDFExportPageSize", "Page Si&ze"), this)),
      addFiles_(new QPushButton(text("BatchAddFiles", "&Add Files"), this)),
      addFolder_(new QPushButton(text("BatchAddFolder", "Add all drawing files of &folder"), this)),
      remove_(new QPushButton(text("BatchDelFiles", "Remo&ve files"), this)),
      clear_(new QPushButton(text("BatchClearFiles", "C&lear all files"), this)), browse_(new QPushButton("...", this)),
      start_(new QPushButton(text("BatchStart", "&Start"), this)),
      close_(new QPushButton(text("BatchClose", "&Close"), this)), drawings_(false, *list_, [this] { UpdateButtons(); }) {
    setWindowTitle(text("BatchCaption", "Batch transform"));
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The format list follows the batch format table row by row, so a combo index is the row
    // number that BatchControlsOfRow and the stored formatRow use.
    for (int row = 0; row < kBatchRowCount; ++row) {
        const BatchFormatRow& entry = BatchFormatRowText(row);
        format_->addItem(text(entry.key, entry.english));
    }
    sameFile_->addItems({text("BatchOverwrite", "Overwrite without prompt"), text("BatchPrompt", "Prompt"),
                         text("BatchGenerate", "Auto generate filenames")});
    layout_->addItems({text("BatchCurrentLayout", "Current layout"), text("BatchModelSpace", "Model space only"),
                       text("BatchAllLayouts", "All layouts")});
    color_->addItems({text("ExportDlgBlack", "All are Black"), text("ExportDlgGray", "Gray colors"),
                      text("ExportDlg256Colors", "256 colors")});
    units_->addItems({text("ExportDlgPixel", "Pixel"), text("ExportDlgInch", "Inch"), text("ExportDlgmm", "mm")});
    for (const PageSize& size : PageSizeTable()) pageSize_->addItem(QString::fromUtf8(size.name.data(), int(size.name.size())));
    // At first no page size is selected; one shows only after the user picks it, and any edit of
    // the width or height clears it again.
    pageSize_->setCurrentIndex(-1);
    // The line width is editable so any number can be typed; ReadOptions parses whatever text is
    // there.
    lineWidth_->setEditable(true);
    // JPEG quality runs from 1 to 10 with a tick for each step.
    jpeg_->setRange(1, 10);
    jpeg_->setTickInterval(1);
    jpeg_->setTickPosition(QSlider::TicksBelow);
    widthLabel_->setBuddy(width_);
    heightLabel_->setBuddy(height_);
    colorLabel_->setBuddy(color_);
    jpegLabel_->setBuddy(jpeg_);
    unitsLabel_->setBuddy(units_);
    pageSizeLabel_->setBuddy(pageSize_);
    // Start is left out of this list, so among the dialog's push buttons only Start stays
    // auto-default.
    for (QPushButton* button : {addFiles_, addFolder_, remove_, clear_, browse_, close_}) button->setAutoDefault(false);

    auto* listButtons = new QVBoxLayout;
    for (QPushButton* button : {addFiles_, addFolder_, remove_, clear_}) listButtons->addWidget(button);
    listButtons->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(list_, 1);
    top->addLayout(listButtons);

    auto* targetLabel = new QLabel(text("BatchTargetDir", "Target f&older"), this);
    targetLabel->setBuddy(targetFolder_);
    auto* formatLabel = new QLabel(text("BatchTargetFormat", "&Target file format"), this);
    formatLabel->setBuddy(format_);
    auto* sameFileLabel = new QLabel(text("BatchSameFile", "Same files option"), this);
    auto* options = new QGridLayout;
    int row = 0;
    options->addWidget(targetLabel, row, 0);
    options->addWidget(targetFolder_, row, 1, 1, 4);
    options->addWidget(browse_, row++, 5);
    options->addWidget(formatLabel, row, 0);
    options->addWidget(format_, row, 1, 1, 2);
    options->addWidget(sameFileLabel, row, 3);
    options->addWidget(sameFile_, row++, 4, 1, 2);
    options->addWidget(widthLabel_, row, 0);
    options->addWidget(width_, row, 1);
    options->addWidget(heightLabel_, row, 2);
    options->addWidget(height_, row, 3);
    options->addWidget(unitsLabel_, row, 4);
    options->addWidget(units_, row++, 5);
    options->addWidget(pageSizeLabel_, row, 0);
    options->addWidget(pageSize_, row, 1, 1, 2);
    options->addWidget(layoutLabel_, row, 3);
    options->addWidget(layout_, row++, 4, 1, 2);
    options->addWidget(colorLabel_, row, 0);
    options->addWidget(color_, row, 1, 1, 2);
    options->addWidget(lineWidthLabel_, row, 3);
    options->addWidget(lineWidth_, row++, 4, 1, 2);
    auto* jpegRow = new QHBoxLayout;
    jpegRow->addWidget(jpegLow_);
    jpegRow->addWidget(jpeg_, 1);
    jpegRow->addWidget(jpegHigh_);
    options->addWidget(jpegLabel_, row, 0);
    options->addLayout(jpegRow, row++, 1, 1, 5);
    options->addWidget(zoomExtents_, row, 0, 1, 2);
    options->addWidget(mask_, row, 2, 1, 2);
    options->addWidget(printPenSets_, row++, 4, 1, 2);

    auto* runButtons = new QHBoxLayout;
    runButtons->addStretch(1);
    runButtons->addWidget(start_);
    runButtons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(options);
    layout->addLayout(runButtons);
    resize(760, 560);

    // drawings_ wires the four list buttons itself, with the same filter AddFiles uses.
    drawings_.ConnectButtons(*this, addFilesFilter(), *addFiles_, *addFolder_, *remove_, *clear_);
    connect(browse_, &QPushButton::clicked, this, [this] { BrowseTargetFolder(); });
    connect(start_, &QPushButton::clicked, this, [this] { Start(); });
    connect(close_, &QPushButton::clicked, this, [this] { reject(); });
    connect(format_, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
    connect(units_, &QComboBox::currentIndexChanged, this, [this](int units) { OnUnitsChanged(units); });
    // activated fires only on a pick by the user, so setCurrentIndex(-1) does not apply a page
    // size.
    connect(pageSize_, &QComboBox::activated, this, [this](int row) { OnPageSizeChosen(row); });
    for (QLineEdit* edit : {width_, height_}) {
        connect(edit, &QLineEdit::textChanged, this, [this] {
            // ShowSizes sets sizing_, so sizes the dialog writes keep a page size that was just
            // chosen; only the user's edits clear it.
            if (!sizing_) pageSize_->setCurrentIndex(-1);
        });
    }

    ShowOptions(LoadBatchOptions());
    UpdateButtons();
    GiveTextsRoom(*this);
}

CBatchDialog::~CBatchDialog() = default;

// --- The options.

void CBatchDialog::ShowSizes(double width, double height, bool asIntegers) {
    // With asIntegers the value is cut toward zero, so 800.7 shows as 800; otherwise it goes
    // through FormatNumber.
    sizing_ = true;
    width_->setText(qs(asIntegers ? std::to_string(int64_t(width)) : FormatNumber(width, 2)));
    height_->setText(qs(asIntegers ? std::to_string(int64_t(height)) : FormatNumber(height, 2)));
    sizing_ = false;
}

void CBatchDialog::ShowOptions(const BatchOptions& options) {
    targetFolder_->setText(qs(options.targetFolder));
    sameFile_->setCurrentIndex(options.sameFileOption);
    layout_->setCurrentIndex(options.layoutOption);
    jpeg_->setValue(options.jpegQuality);
    // The line width is shown as unsigned, so -1 appears as 4294967295; parseLineWidth turns that
    // text back into -1.
    lineWidth_->setEditText(QString::number(uint32_t(options.lineWidth)));
    zoomExtents_->setChecked(options.autoZoomExtents);
    mask_->setChecked(options.includeMask);
    color_->setCurrentIndex(options.colorRow);
    printPenSets_->setChecked(options.usePrintPenSets);
    ShowSizes(options.width, options.height, options.sizesAsIntegers);
    // currentUnits_ is set before the combo changes, so the sizes just shown count as being in
    // these units.
    currentUnits_ = options.units;
    {
        // Signals are blocked so OnUnitsChanged does not convert sizes that are already in the
        // stored units.
        const QSignalBlocker blocker(units_);
        units_->setCurrentIndex(options.units);
    }
    {
        // Blocked as well so that UpdateControls runs only once, below, after the units are set.
        const QSignalBlocker blocker(format_);
        format_->setCurrentIndex(options.formatRow);
    }
    UpdateControls();
}

BatchOptions CBatchDialog::ReadOptions() const {
    BatchOptions options;
    options.targetFolder = targetFolder_->text().toStdString();
    options.formatRow = format_->currentIndex();
    options.sameFileOption = sameFile_->currentIndex();
    options.layoutOption = layout_->currentIndex();
    options.jpegQuality = jpeg_->value();
    options.lineWidth = parseLineWidth(lineWidth_->currentText());
    options.autoZoomExtents = zoomExtents_->isChecked();
    options.includeMask = mask_->isChecked();
    options.colorRow = color_->currentIndex();
    options.usePrintPenSets = printPenSets_->isChecked();
    // A width or height that does not parse is stored as 0.
    if (!ParseNumber(width_->text().toStdString(), options.width)) options.width = 0;
    if (!ParseNumber(height_->text().toStdString(), options.height)) options.height = 0;
    options.units = units_->currentIndex();
    // Sizes read back from the fields may hold decimals, so they are never marked as integers.
    options.sizesAsIntegers = false;
    return options;
}

void CBatchDialog::UpdateControls() {
    const int row = format_->currentIndex();
    // Each flag of the row's BatchControls enables one group of controls, labels together with
    // their fields.
    const BatchControls controls = BatchControlsOfRow(row);
    for (QWidget* widget : std::initializer_list<QWidget*>{widthLabel_, width_, heightLabel_, height_, layoutLabel_,
                                                           layout_, zoomExtents_})
        widget->setEnabled(controls.size);
    for (QWidget* widget : std::initializer_list<QWidget*>{mask_, lineWidthLabel_, lineWidth_})
        widget->setEnabled(controls.rasterOnly);
    colorLabel_->setEnabled(controls.color);
    color_->setEnabled(controls.color);
    for (QWidget* widget : std::initializer_list<QWidget*>{jpegLabel_, jpeg_, jpegLow_, jpegHigh_})
        widget->setEnabled(controls.jpegQuality);
    printPenSets_->setEnabled(controls.printPenSets);
    for (QWidget* widget : std::initializer_list<QWidget*>{unitsLabel_, units_, pageSizeLabel_, pageSize_})
        widget->setEnabled(controls.units);
    // A format sized in pixels shows Pixel; one with units shows the units its sizes are in.
    const QSignalBlocker blocker(units_);
    if (controls.unitsToPixel) {
        // Pixel is forced without changing currentUnits_, so a later format that has units shows
        // again the units the sizes were last in.
        units_->setCurrentIndex(kBatchUnitsPixel);
    } else if (controls.units) {
        units_->setCurrentIndex(currentUnits_);
    }
}

void CBatchDialog::OnUnitsChanged(int units) {
    BatchOptions options = ReadOptions();
    // Rows up to kBatchRowSvgz are not converted, and nothing happens when the choice repeats the
    // current units.
    if (options.formatRow <= kBatchRowSvgz || units == currentUnits_) return;
    // ReadOptions has already read the new index, so the old units are put back for
    // ChangeBatchUnits to start from; for Inch (1) to mm (2), options.units becomes 1 and 2 is
    // passed as the new units.
    options.units = currentUnits_;
    ChangeBatchUnits(options, units);
    // After a change of units the sizes are shown with decimals, never as integers.
    ShowSizes(options.width, options.height, false);
    currentUnits_ = units;
}

void CBatchDialog::OnPageSizeChosen(int row) {
    const PageSize* size = PageSizeRow(row);
    // PageSizeRow gives null for a row it does not hold, and then nothing changes.
    if (!size) return;
    BatchOptions options = ReadOptions();
    // The last argument tells whether this page size is measured in millimetres.
    ChooseBatchPageSize(options, size->width, size->height, size->unit == kPageSizeMm);
    ShowSizes(options.width, options.height, false);
    // The units are taken from what ChooseBatchPageSize left in options; signals stay blocked so
    // OnUnitsChanged does not convert the new sizes a second time.
    currentUnits_ = options.units;
    const QSignalBlocker blocker(units_);
    units_->setCurrentIndex(options.units);
}

// --- The list.

void CBatchDialog::AddFiles() { drawings_.AskAndAdd(addFilesFilter(), this); }

void CBatchDialog::UpdateButtons() {
    // drawings_ enables Remove, Clear and Start from the state of the list.
    drawings_.EnableButtons(*remove_, *clear_, *start_);
}

void CBatchDialog::BrowseTargetFolder() {
    // The browser starts at the folder now in the field, and the field changes only when a folder
    // is chosen.
    std::string folder = targetFolder_->text().toStdString();
    if (BrowseForFolder(this, LookupText("BatchTargetDirDlgCap", "Select target directory"), folder))
        targetFolder_->setText(qs(folder));
}

// --- Start.

bool CBatchDialog::Start() {
    // Returns false without running when the list cannot start, and also when the options cannot
    // become run settings, after telling the user.
    if (!drawings_.Files().CanStart()) return false;
    const BatchOptions options = ReadOptions();
    BatchRunSettings settings;
    if (!MakeBatchRunSettings(options, settings)) {
        CUiServices::Get().ShowMessage(LookupText("ParamError", "Paremetaer error!"), this);
        return false;
    }
    // Settings that cannot be kept do not stop the run.
    SaveBatchOptions(options);
    // The file paths are added after the options are saved, and lastRun_ keeps a copy of the
    // settings of the last run started.
    settings.files = drawings_.Files().Paths();
    lastRun_ = settings;
    CTransformDialog run(settings, workers_, this);
    // exec blocks until the transform dialog closes; Start then returns true whatever the run did.
    run.exec();
    return true;
}

} // namespace tracemill
