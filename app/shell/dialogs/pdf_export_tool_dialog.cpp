/*
 * Builds the PDF tool's form and keeps it in step with a CPdfToolRows list and a PdfToolOptions
 * value. The table is rebuilt from rows_ after every list change, with the selection passed
 * through as one flag per row. The size, unit and page-size controls rewrite one another through
 * ReadOptions and ShowOptions, and the showing_ flag stops their signals from feeding back while
 * the code itself fills the fields. Start runs a CPdfToolRun on this same stack; its check point
 * processes events, so Stop and the progress bar work. While the run is on (inRun_), closing the
 * dialog is refused.
 */
#include "app/shell/dialogs/pdf_export_tool_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <ctime>

#include "app/services/language_texts.h"
#include "app/services/message_box.h"
#include "app/shell/dialogs/add_folder_dialog.h"
#include "app/shell/dialogs/pdf_info_dialog.h"
#include "app/shell/number_text.h"
#include "app/shell/page_size_table.h"
#include "app/shell/shell_icons.h"
#include "app/shell/ui_services.h"
#include "app/shell/ui_text.h"
#include "app/shell/widgets/text_room.h"
#include "app/shell/widgets/owner_draw_button.h"

namespace tracemill {
namespace {

using ui::text;

// A size as the form shows it: up to four decimals, without trailing zeros.
QString sizeText(double value) {
    // Example: 2.5 formats as "2.5000", the trailing zeros are dropped to give "2.5"; 3 gives
    // "3.0000", then "3.", and the bare separator is removed to give "3". Text without a
    // separator, such as "100", is left as it is.
    std::string shown = FormatNumber(value, 4);
    const size_t separator = shown.find_first_of(".,");
    if (separator != std::string::npos) {
        shown.erase(shown.find_last_not_of('0') + 1);
        if (shown.size() == separator + 1) shown.pop_back();
    }
    return QString::fromStdString(shown);
}

} // namespace

CPdfExportToolDialog::CPdfExportToolDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(text("PDFExportCaption", "PDF Convert Tool"));
    auto* layout = new QGridLayout(this);

    // Column 0 holds the editable bookmark; column 1 holds the path, which ShowRows makes
    // read-only.
    list_ = new QTableWidget(0, 2, this);
    list_->setHorizontalHeaderLabels(
        {text("PDFFileListBookMark", "Book Mark"), text("PDFFileListFile", "File")});
    list_->setColumnWidth(0, 200);
    list_->setColumnWidth(1, 400);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked);
    list_->verticalHeader()->hide();
    layout->addWidget(list_, 0, 0, 1, 4);

    auto* listButtons = new QHBoxLayout;
    auto* addFiles = new QPushButton(text("PDFExportAddFiles", "&Add Files"), this);
    auto* addFolder = new QPushButton(text("PDFExportAddFolder", "Add all drawing files of &folder"), this);
    remove_ = new QPushButton(text("PDFExportRemoveFiles", "&Remove files"), this);
    clear_ = new QPushButton(text("PDFExportClearFiles", "&Clear all files"), this);
    up_ = new OwnerDrawButton(text("PDFExportUp", "&Up"), this);
    up_->SetImage(GetShellImage(ShellIcon::MoveUp, 16));
    down_ = new OwnerDrawButton(text("PDFExportDown", "&Down"), this);
    down_->SetImage(GetShellImage(ShellIcon::MoveDown, 16));
    for (QPushButton* button : std::initializer_list<QPushButton*>{addFiles, addFolder, remove_, clear_, up_, down_})
        listButtons->addWidget(button);
    layout->addLayout(listButtons, 1, 0, 1, 4);

    auto* pageSizeLabel = new QLabel(text("PDFExportPageSize", "Page Si&ze"), this);
    pageSize_ = new QComboBox(this);
    // Combo index i is the table's i-th page size, in PageSizeTable order.
    for (const PageSize& size : PageSizeTable()) pageSize_->addItem(QString::fromUtf8(size.name.data(), int(size.name.size())));
    pageSizeLabel->setBuddy(pageSize_);
    layout->addWidget(pageSizeLabel, 2, 0);
    layout->addWidget(pageSize_, 2, 1);
    auto* unitsLabel = new QLabel(text("PDFExportUnits", "&Units"), this);
    units_ = new QComboBox(this);
    // Index 1 means millimetres; ShowOptions and OnUnits rely on this order.
    units_->addItems({text("PDFExportInch", "Inch"), text("PDFExportmm", "mm")});
    layout->addWidget(unitsLabel, 2, 2);
    layout->addWidget(units_, 2, 3);

    auto* widthLabel = new QLabel(text("PDFExportPageWidth", "Page &Width"), this);
    width_ = new QLineEdit(this);
    auto* heightLabel = new QLabel(text("PDFExportPageHeight", "Page &Height"), this);
    height_ = new QLineEdit(this);
    auto* marginLabel = new QLabel(text("PDFExportPageMargin", "Page &Margin"), this);
    margin_ = new QLineEdit(this);
    layout->addWidget(widthLabel, 3, 0);
    layout->addWidget(width_, 3, 1);
    layout->addWidget(heightLabel, 3, 2);
    layout->addWidget(height_, 3, 3);
    layout->addWidget(marginLabel, 4, 0);
    layout->addWidget(margin_, 4, 1);

    auto* colourLabel = new QLabel(text("PDFExportColor", "Color"), this);
    colour_ = new QComboBox(this);
    // The index is stored as options.colour; ReadOptions uses 2 ("256 colors") when nothing is
    // selected.
    colour_->addItems({text("ExportDlgBlack", "All are Black"), text("ExportDlgGray", "Gray colors"),
                       text("ExportDlg256Colors", "256 colors")});
    layout->addWidget(colourLabel, 4, 2);
    layout->addWidget(colour_, 4, 3);
    auto* layoutLabel = new QLabel(text("PDFExportLayout", "Lay&out"), this);
    layout_ = new QComboBox(this);
    layout_->addItems({text("BatchCurrentLayout", "Current layout"), text("BatchModelSpace", "Model space only"),
                       text("BatchAllLayouts", "All layouts")});
    layout->addWidget(layoutLabel, 5, 0);
    layout->addWidget(layout_, 5, 1);
    zoom_ = new QCheckBox(text("PDFExportZoomExt", "Auto Zoom &Extent"), this);
    layout->addWidget(zoom_, 5, 2, 1, 2);

    unitsLabel->setBuddy(units_);
    widthLabel->setBuddy(width_);
    heightLabel->setBuddy(height_);
    marginLabel->setBuddy(margin_);
    colourLabel->setBuddy(colour_);
    layoutLabel->setBuddy(layout_);

    auto* outputLabel = new QLabel(text("PDFExportPDFFile", "Output &PDF File"), this);
    output_ = new QLineEdit(this);
    output_->setMaxLength(260);
    outputLabel->setBuddy(output_);
    auto* browse = new QPushButton("...", this);
    auto* info = new QPushButton(text("PDFExportPDFFileInfo", "PDF File &Info"), this);
    layout->addWidget(outputLabel, 6, 0);
    layout->addWidget(output_, 6, 1, 1, 2);
    layout->addWidget(browse, 6, 3);

    progress_ = new QProgressBar(this);
    // The bar stays hidden until a run reports its first progress.
    progress_->hide();
    layout->addWidget(progress_, 7, 0, 1, 4);
    auto* bottom = new QHBoxLayout;
    start_ = new QPushButton(text("PDFExportStart", "&Start"), this);
    auto* close = new QPushButton(text("PDFExportClose", "Close"), this);
    bottom->addWidget(info);
    bottom->addStretch();
    bottom->addWidget(start_);
    bottom->addWidget(close);
    layout->addLayout(bottom, 8, 0, 1, 4);

    // start_ is left out of this list because it serves as Stop while a run goes on.
    idleOnly_ = {list_,      addFiles,   addFolder, remove_,   clear_,  up_,     down_,   outputLabel, output_,
                 browse,     widthLabel, width_,    heightLabel, height_, marginLabel, margin_, unitsLabel, units_,
                 colourLabel, colour_,   layoutLabel, layout_,  zoom_,   info,    close};

    const PdfToolOptions options = LoadPdfToolOptions();
    currentMm_ = options.mm;
    ShowOptions(options);
    UpdateButtons();
    GiveTextsRoom(*this);

    // Signals are connected only after the saved options are shown, so filling the form in the
    // constructor runs no handler.
    connect(addFiles, &QPushButton::clicked, this, [this] { OnAddFiles(); });
    connect(addFolder, &QPushButton::clicked, this, [this] { OnAddFolder(); });
    connect(remove_, &QPushButton::clicked, this, [this] { OnRemove(); });
    // Nothing is left to select, so the table is shown with no selection.
    connect(clear_, &QPushButton::clicked, this, [this] {
        rows_.Clear();
        ShowRows({});
    });
    connect(up_, &QPushButton::clicked, this, [this] { OnMoveUp(); });
    connect(down_, &QPushButton::clicked, this, [this] { OnMoveDown(); });
    connect(info, &QPushButton::clicked, this, [this] { OnInfo(); });
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(start_, &QPushButton::clicked, this, [this] { OnStartStop(); });
    connect(close, &QPushButton::clicked, this, [this] { reject(); });
    connect(pageSize_, &QComboBox::activated, this, [this](int index) { OnPageSize(index); });
    // currentIndexChanged also fires when the code itself sets the index; OnUnits ignores it while
    // showing_ is set.
    connect(units_, &QComboBox::currentIndexChanged, this, [this](int index) { OnUnits(index); });
    // Only width and height are watched, because the margin takes no part in matching a page size.
    for (QLineEdit* size : {width_, height_}) {
        connect(size, &QLineEdit::textEdited, this, [this] { ShowPageOfSizes(); });
    }
    connect(output_, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    connect(list_, &QTableWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    // itemChanged also fires when ShowRows or the restore below sets a text; showing_ filters
    // those calls out. When SetBookmark refuses the text, the cell gets back the bookmark the row
    // keeps.
    connect(list_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (showing_ || item->column() != 0) return;
        const size_t row = size_t(item->row());
        if (!rows_.SetBookmark(row, item->text().toStdString()) && row < rows_.Size()) {
            showing_ = true;
            item->setText(QString::fromStdString(rows_.Rows()[row].bookmark));
            showing_ = false;
        }
    });
}

void CPdfExportToolDialog::ShowOptions(const PdfToolOptions& options) {
    // While showing_ is set, setting units_ does not convert the sizes being shown.
    showing_ = true;
    width_->setText(sizeText(options.pageWidth));
    height_->setText(sizeText(options.pageHeight));
    margin_->setText(sizeText(options.margin));
    units_->setCurrentIndex(options.mm ? 1 : 0);
    currentMm_ = options.mm;
    colour_->setCurrentIndex(options.colour);
    layout_->setCurrentIndex(options.layoutMode);
    zoom_->setChecked(options.zoomExtents);
    showing_ = false;
    ShowPageOfSizes();
}

void CPdfExportToolDialog::ShowPageOfSizes() {
    // A page no row names shows its sizes in the field, as the rows name theirs: an empty
    // field told nothing of the page the run would make.
    const PdfToolOptions options = ReadOptions();
    // A negative row means no page in the table has these sizes; index -1 leaves the combo empty
    // so that its placeholder shows.
    const int row = PageSizeRowOf(options.pageWidth, options.pageHeight, options.mm ? kPageSizeMm : kPageSizeInch);
    pageSize_->setCurrentIndex(row);
    // The placeholder is set only when both sizes are positive and no row matches. Example: 8.5 by
    // 11 in inches with no matching row shows "8.5 x 11 inch".
    const bool sized = options.pageWidth > 0 && options.pageHeight > 0;
    pageSize_->setPlaceholderText(row >= 0 || !sized ? QString()
                                                     : sizeText(options.pageWidth) + " x " + sizeText(options.pageHeight) +
                                                           (options.mm ? " mm" : " inch"));
}

PdfToolOptions CPdfExportToolDialog::ReadOptions() const {
    PdfToolOptions options;
    // Text that is no number reads as 0, which the run refuses.
    const auto number = [](const QLineEdit* edit) {
        double value = 0.0;
        return ParseNumber(edit->text().toStdString(), value) ? value : 0.0;
    };
    options.pageWidth = number(width_);
    options.pageHeight = number(height_);
    options.margin = number(margin_);
    // The unit comes from currentMm_ rather than the combo. When OnUnits runs, the combo already
    // shows the new unit, but the fields still hold numbers in the old one.
    options.mm = currentMm_;
    // With no item selected, colour falls back to "256 colors" and layout to "Current layout".
    options.colour = colour_->currentIndex() < 0 ? 2 : colour_->currentIndex();
    options.layoutMode = layout_->currentIndex() < 0 ? 0 : layout_->currentIndex();
    options.zoomExtents = zoom_->isChecked();
    return options;
}

void CPdfExportToolDialog::ShowRows(const std::vector<bool>& selected) {
    showing_ = true;
    // Every item is replaced, so painting is held until the whole table is rebuilt.
    list_->setUpdatesEnabled(false);
    list_->clearSelection();
    list_->setRowCount(int(rows_.Size()));
    for (size_t i = 0; i < rows_.Size(); ++i) {
        const PdfToolRow& row = rows_.Rows()[i];
        auto* mark = new QTableWidgetItem(QString::fromStdString(row.bookmark));
        auto* path = new QTableWidgetItem(QString::fromStdString(row.path));
        path->setFlags(path->flags() & ~Qt::ItemIsEditable);
        list_->setItem(int(i), 0, mark);
        list_->setItem(int(i), 1, path);
    }
    // Flags beyond the current row count are ignored, so a flag vector from before a removal is
    // harmless.
    for (size_t i = 0; i < selected.size() && i < rows_.Size(); ++i) {
        if (selected[i]) list_->selectionModel()->select(list_->model()->index(int(i), 0),
                                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    list_->setUpdatesEnabled(true);
    showing_ = false;
    UpdateButtons();
}

std::vector<bool> CPdfExportToolDialog::Selected() const {
    std::vector<bool> selected(rows_.Size(), false);
    for (const QModelIndex& index : list_->selectionModel()->selectedRows()) {
        if (size_t(index.row()) < selected.size()) selected[size_t(index.row())] = true;
    }
    return selected;
}

void CPdfExportToolDialog::UpdateButtons() {
    // While a run goes on, SetRunning keeps these buttons disabled; selection changes must not
    // enable them again.
    if (running_) return;
    const std::vector<bool> selected = Selected();
    const size_t count = size_t(std::count(selected.begin(), selected.end(), true));
    // Moving needs some rows selected but not all: when every row is selected, there is nowhere to
    // move them.
    up_->setEnabled(count > 0 && count < rows_.Size());
    down_->setEnabled(count > 0 && count < rows_.Size());
    remove_->setEnabled(count > 0);
    clear_->setEnabled(rows_.Size() > 0);
    // Start needs at least one drawing and an output path.
    start_->setEnabled(rows_.Size() > 0 && !output_->text().isEmpty());
}

void CPdfExportToolDialog::OnAddFiles() {
    // The filter alternates descriptions and patterns, split by '|' and ended by "||".
    const std::string filter =
        LookupText("AllDrawingType", "All drawing type(*.dwg,*.dxf,*.dwt,*.dwf)") + "|*.dwg;*.dxf;*.dwt;*.dwf|" +
        LookupText("DrawingType", "Drawing type(*.dwg)") + "|*.dwg|" + LookupText("DxfType", "DXF type(*.dxf)") +
        "|*.dxf|" + LookupText("DwtType", "drawing template file(*.dwt)") + "|*.dwt|" +
        LookupText("DwfType", "DWF type(*.dwf)") + "|*.dwf||";
    const std::vector<std::string> paths =
        CUiServices::Get().AskOpenFileNames(LookupText("BatchQuarvexDlgTitle", "Open AutoCAD file"), filter, this);
    for (const std::string& path : paths) rows_.Add(path);
    // The selection is kept by row index, so the rows that were selected stay selected.
    ShowRows(Selected());
}

void CPdfExportToolDialog::OnAddFolder() {
    CAddFolderDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted) return;
    // The wait cursor shows while the folder is scanned and is restored before the table is
    // rebuilt.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    rows_.AddFolder(dialog.Folder(), dialog.IncludeSubFolders(), dialog.TypeMask());
    QApplication::restoreOverrideCursor();
    ShowRows(Selected());
}

void CPdfExportToolDialog::OnRemove() {
    rows_.Remove(Selected());
    // Removing rows shifts the indices, so the old selection would point at other rows; it is
    // cleared.
    ShowRows({});
}

void CPdfExportToolDialog::OnMoveUp() {
    std::vector<bool> selected = Selected();
    rows_.MoveUp(selected);
    // The vector given to MoveUp is then passed to ShowRows, so whatever MoveUp leaves in it
    // becomes the selection shown.
    ShowRows(selected);
    const auto first = std::find(selected.begin(), selected.end(), true);
    if (first != selected.end()) list_->scrollToItem(list_->item(int(first - selected.begin()), 0));
    // Focus goes back to the button, so the move can be repeated from the keyboard.
    up_->setFocus();
}

void CPdfExportToolDialog::OnMoveDown() {
    std::vector<bool> selected = Selected();
    rows_.MoveDown(selected);
    ShowRows(selected);
    const auto last = std::find(selected.rbegin(), selected.rend(), true);
    // The reverse iterator is turned into an index. Example: with flags {f, t, t, f}, find stops
    // at element 2; rend() - last is 3, and minus 1 gives 2.
    if (last != selected.rend()) list_->scrollToItem(list_->item(int(selected.rend() - last - 1), 0));
    down_->setFocus();
}

void CPdfExportToolDialog::OnInfo() { RunPdfInfoDialog(texts_, this); }

void CPdfExportToolDialog::OnBrowse() {
    const std::string chosen = CUiServices::Get().AskSaveFileName(
        LookupText("PDFSelDlgTitle", "Select PDF file"), output_->text().toStdString(),
        LookupText("PDFFileType", "Adobe PDF file(*.pdf)") + "|*.pdf||", "pdf", this);
    // Cancelling the file dialog leaves the current path in place.
    if (!chosen.empty()) output_->setText(QString::fromStdString(chosen));
}

void CPdfExportToolDialog::OnPageSize(int index) {
    const PageSize* size = PageSizeRow(index);
    if (!size) return;
    PdfToolOptions options = ReadOptions();
    ApplyPdfToolPreset(options, size->width, size->height, size->unit == kPageSizeMm);
    ShowOptions(options);
    // ShowOptions reselects by matching the sizes it just showed, and that may find another row or
    // none; the row the user picked is set again.
    pageSize_->setCurrentIndex(index);
}

void CPdfExportToolDialog::OnUnits(int index) {
    if (showing_ || index < 0) return;
    PdfToolOptions options = ReadOptions();
    // The sizes are read in the old unit (currentMm_) and converted into the new one before
    // ShowOptions stores the new unit.
    ChangePdfToolUnit(options, index == 1);
    const int preset = pageSize_->currentIndex();
    ShowOptions(options);
    // After conversion and rounding to four decimals, the sizes may no longer match the chosen row
    // exactly, so that row is set again.
    pageSize_->setCurrentIndex(preset);
}

void CPdfExportToolDialog::SetRunning(bool running) {
    // running_ is set first, because UpdateButtons does nothing while it is true.
    running_ = running;
    for (QWidget* widget : idleOnly_) widget->setEnabled(!running);
    start_->setText(running ? text("TransformStop", "&Stop") : text("PDFExportStart", "&Start"));
    if (!running) {
        progress_->hide();
        UpdateButtons();
    }
}

void CPdfExportToolDialog::OnStartStop() {
    if (running_) {
        // Back to idle at once; the run ends at its next check point.
        stopRequested_ = true;
        SetRunning(false);
        return;
    }
    // A stopped run that has not reached its check point yet starts nothing new.
    if (inRun_) return;
    const PdfToolOptions options = ReadOptions();
    // The options are saved before the run, so they are kept even when the run refuses them.
    SavePdfToolOptions(options);
    stopRequested_ = false;
    SetRunning(true);
    inRun_ = true;
    CPdfToolRun run(clock_ ? clock_ : CPdfToolRun::Clock([] { return std::time(nullptr); }));
    // The dialog can take events only here. Processing them lets Stop, progress painting and
    // closing attempts through; returning false ends the run.
    run.checkPoint = [this] {
        QApplication::processEvents();
        return !stopRequested_;
    };
    run.progress = [this](int position, int range) {
        progress_->setRange(0, range);
        progress_->setValue(position);
        // The bar is shown at the first progress report and hidden again by SetRunning(false).
        progress_->show();
    };
    lastOutcome_ = run.Run(rows_.Rows(), options, texts_, output_->text().toStdString());
    lastProblems_ = run.Problems();
    inRun_ = false;
    // After a Stop, the dialog is already idle; this call only recomputes the buttons for the list
    // as it is now.
    SetRunning(false);
    switch (lastOutcome_) {
    // A parameter error or a user break shows only its message, with no list of drawings.
    case PdfToolOutcome::ParameterError: ShowMessageBox(LookupText("ParamError", "Parameter error!")); return;
    case PdfToolOutcome::UserBreak: ShowMessageBox(LookupText("TransformUserBreak", "User break!")); return;
    default: break;
    }
    // A PDF written says where it went, and which drawings have no page in it.
    std::string report;
    if (lastOutcome_ == PdfToolOutcome::Written) {
        report = LookupText("PDFExportWritten", "The PDF file was written:") + "\n" + run.OutputPath();
        if (!lastProblems_.empty())
            report += "\n\n" + LookupText("PDFExportSkipped", "These drawings have no page in the PDF file:");
    } else {
        report = LookupText("PDFExportNotWritten", "No PDF file was written:");
    }
    // Problems are listed both when a PDF was written and when none was.
    for (const PdfToolProblem& problem : lastProblems_) report += "\n" + problem.path + ": " + problem.reason;
    // Pages that lack part of their drawing say what, as every output that draws it does.
    if (lastOutcome_ == PdfToolOutcome::Written && !run.Notices().empty()) {
        report += "\n\n" + LookupText("PDFExportLacking", "These pages lack part of their drawing:");
        for (const PdfToolProblem& notice : run.Notices()) report += "\n" + notice.path + ": " + notice.reason;
    }
    ShowMessageBox(report);
}

void CPdfExportToolDialog::closeEvent(QCloseEvent* event) {
    // A close is refused as long as the run is on the stack, even after Stop, because the run's
    // callbacks still use this dialog.
    if (inRun_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CPdfExportToolDialog::reject() {
    // Close and Esc both end here; they do nothing while a run is on the stack, for the same
    // reason as closeEvent.
    if (!inRun_) QDialog::reject();
}

} // namespace tracemill
