/*
 * Builds the Export save dialog. The base file dialog gets the start name with the kept type's
 * extension and the filter, and a panel of unit, page, colour and pen-set controls is placed below
 * it. Each edit goes to ExportDialogModel; where it can change other fields, ShowModel rewrites
 * every control from the model. The base's hooks drive the model: OnInitDone opens it,
 * OnTypeChange switches type and file name, and OnFileNameOK checks the size and accepts.
 * ReopenAfterPick feeds back the values kept across a window pick.
 */
#include "app/shell/dialogs/export_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/services/file_paths.h"
#include "app/services/message_box.h"
#include "app/shell/dialogs/option_panel.h"
#include "app/shell/page_size_table.h"

namespace tracemill {

// startName_ is initialised after model_, in declaration order, so model_.GetType() already holds
// the loaded type that the base name used.
CExportDlg::CExportDlg(const std::string& fileName, QWidget* parent)
    : CAreaSizeFileDialog(ChangePathExt(fileName, ExportTypeOf(LoadExportType()).extension), ExportFilter(),
                          {PanelText("ExportDlgExportArea", "Export Area"),
                           PanelText("ExportDlgPickWindowBtn", "Pick Window <"), PanelText("ExportDlgWidth", "Width"),
                           PanelText("ExportDlgHeight", "Height"),
                           PanelText("ExportDlgLockSize", "Constrain proportion")},
                          parent),
      startName_(ChangePathExt(fileName, ExportTypeOf(model_.GetType()).extension)) {
    // Named by its command, not Qt's "Save As" of every save dialog.
    setWindowTitle(PanelText("ExportDlgTitle", "Export"));
    // The filter row follows the model's type; the filter lists the types in order 1 to 7.
    SetFilterIndex(model_.GetType());
    auto* panel = new QWidget;
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    unitLabel_ = new QLabel(PanelText("ExportDlgUseUnits", "Units"));
    unit_ = new QComboBox;
    pageLabel_ = new QLabel(PanelText("ExportDlgPageSize", "Page Size"));
    page_ = new QComboBox;
    colorsLabel_ = new QLabel(PanelText("ExportDlgColors", "Colors"));
    colors_ = new QComboBox;
    penSets_ = new QCheckBox(PanelText("ExportDlgUsePrintColor", "Use print pen sets"));
    // The base places its area and size rows; the rows added here are row 2 (unit and page) and
    // row 3 (colours, box and pen sets).
    PlaceAreaRow(grid);
    PlaceSizeRow(grid);
    grid->addWidget(unitLabel_, 2, 0);
    grid->addWidget(unit_, 2, 1);
    grid->addWidget(pageLabel_, 2, 2);
    grid->addWidget(page_, 2, 3);
    grid->addWidget(colorsLabel_, 3, 0);
    grid->addWidget(colors_, 3, 1);
    grid->addWidget(constrain_, 3, 2);
    grid->addWidget(penSets_, 3, 3);
    AddPanel(panel, PanelPlace::Below);

    // Item order must match the model's numbers: areas 0 to 2, colours 0 to 2, units pixel, inch,
    // mm, and pages in the table's row order.
    area_->addItems({PanelText("ExportDlgCurDisplay", "Current Display"),
                     PanelText("ExportDlgZoomExt", "Zoom extent"),
                     PanelText("ExportDlgPickWindow", "Pick window")});
    colors_->addItems({PanelText("ExportDlgBlack", "All are Black"),
                       PanelText("ExportDlgGray", "Gray colors"),
                       PanelText("ExportDlg256Colors", "256 colors")});
    unit_->addItems({PanelText("ExportDlgPixel", "Pixel"), PanelText("ExportDlgInch", "Inch"),
                     PanelText("ExportDlgmm", "mm")});
    for (const PageSize& row : PageSizeTable())
        page_->addItem(QString::fromUtf8(row.name.data(), int(row.name.size())));

    model_.onMessage = [](const std::string& text) { ShowMessageBox(text); };
    // kept_ is handed to the base's wiring; nothing in this class itself writes it.
    ConnectAreaAndSizeTo(model_, kept_, [this] { ShowModel(); });
    // Unit and page changes rewrite the size fields, so the whole view is shown again; colours and
    // the two boxes change nothing else on screen.
    connect(unit_, &QComboBox::activated, this, [this](int index) {
        model_.ChangeUnit(index);
        ShowModel();
    });
    connect(page_, &QComboBox::activated, this, [this](int index) {
        model_.ChoosePageSize(index);
        ShowModel();
    });
    connect(colors_, &QComboBox::activated, this, [this](int index) { model_.SetColors(index); });
    connect(constrain_, &QCheckBox::clicked, this, [this](bool ticked) { model_.SetConstrain(ticked); });
    connect(penSets_, &QCheckBox::clicked, this, [this](bool ticked) { model_.SetUsePenSets(ticked); });
}

void CExportDlg::ReopenAfterPick(const ExportKeptValues& kept, double windowWidth, double windowHeight) {
    model_.Reopen(kept, windowWidth, windowHeight);
    startName_ = ChangePathExt(startName_, ExportTypeOf(model_.GetType()).extension);
    SetFilterIndex(model_.GetType());
    SetFileNameText(GetPathFileName(startName_));
}

void CExportDlg::OnInitDone() {
    // The settings are read only once the base reports its set-up done; then every control is
    // filled.
    model_.Open();
    ShowModel();
}

void CExportDlg::OnTypeChange() {
    // The filter index is the type; the returned start name, with that type's extension and no
    // folder, replaces the file-name field.
    SetFileNameText(model_.ChangeType(GetFilterIndex(), startName_));
    ShowModel();
}

bool CExportDlg::OnFileNameOK() {
    // A size the export would cut is told, and the dialog stays for the user to mend it.
    if (const std::string problem = model_.SizeProblem(); !problem.empty()) {
        ShowMessageBox(problem);
        return false;
    }
    // Accept stores the settings, and choice_ holds the size only after this.
    choice_ = model_.Accept();
    return true;
}

void CExportDlg::ShowModel() {
    // Blocking keeps programmatic index changes from reaching the lists' slots; the boxes are
    // wired to clicked, which setChecked does not emit.
    const QSignalBlocker quietArea(area_), quietUnit(unit_), quietPage(page_), quietColors(colors_);
    area_->setCurrentIndex(model_.GetArea());
    ShowFieldText(width_, model_.GetWidthText());
    ShowFieldText(height_, model_.GetHeightText());
    unit_->setCurrentIndex(model_.GetUnit());
    page_->setCurrentIndex(model_.GetPageRow());
    colors_->setCurrentIndex(model_.GetColors());
    constrain_->setChecked(model_.GetConstrain());
    constrain_->setEnabled(model_.IsConstrainEnabled());
    penSets_->setChecked(model_.GetUsePenSets());
    const ExportControls controls = model_.GetControls();
    // The colour list and its label are off for HP-GL; the unit and page lists are on only for
    // types with device units.
    for (QWidget* control : {static_cast<QWidget*>(colorsLabel_), static_cast<QWidget*>(colors_)}) {
        control->setEnabled(controls.colors);
    }
    for (QWidget* control : {static_cast<QWidget*>(unitLabel_), static_cast<QWidget*>(unit_),
                             static_cast<QWidget*>(pageLabel_), static_cast<QWidget*>(page_)}) {
        control->setEnabled(controls.units);
    }
}

} // namespace tracemill
