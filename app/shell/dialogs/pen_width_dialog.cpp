/*
 * Edits a copy of the pen table in a three-column list: per colour index, a width and a
 * destination colour index. The side controls act on every selected row at once. Widths are kept
 * in inches, and the inch/mm choice only changes how they are shown and read. The combo box lists
 * the named sets of the settings. Choosing, making, deleting or importing a set first offers to
 * save pending edits under currentName_, then loads into the copy and the pen table. A typed width
 * is taken when the field loses focus. OK writes the copy to the pen table, the unit to the
 * registry, and the set under the combo's name.
 */
#include "app/shell/dialogs/pen_width_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "app/render/screen_colors.h"
#include "app/services/language_texts.h"
#include "app/services/message_box.h"
#include "app/services/registry_key.h"
#include "app/shell/app_settings.h"
#include "app/shell/dialogs/dialog_texts.h"
#include "app/shell/dialogs/input_text_dialog.h"
#include "app/shell/dialogs/pen_sets_dialog.h"
#include "app/shell/dialogs/select_color_dialog.h"
#include "app/shell/dialogs/yes_to_all_dialog.h"
#include "app/shell/number_text.h"
#include "app/shell/ui_services.h"
#include "app/shell/widgets/color_cells.h"
#include "app/shell/widgets/color_edit.h"

namespace tracemill {
namespace {

// Millimetres are inches times 25.4: a stored width of 0.5 is shown as 12.7 in mm mode, passed to
// FormatNumber with kWidthDecimals decimals.
constexpr double kMillimetresPerInch = 25.4;
constexpr int kWidthDecimals = 4;
// The unit is stored under this registry key and value: nonzero means millimetres, and accept
// writes 1 or 0.
constexpr const char* kUnitKey = "PenWidthSet";
constexpr const char* kUnitValue = "unit";
enum Column { kColorColumn = 0, kWidthColumn = 1, kDestinationColumn = 2 };

// A 16 x 16 square of the index's colour, framed in grey, for the rows of the list.
QIcon MakeColorIcon(int colorIndex) {
    // With a one-pixel pen, drawRect(0, 0, 15, 15) frames the outermost pixels of the 16 x 16
    // square. The painter is ended before the icon is made from the pixmap.
    QPixmap square(16, 16);
    square.fill(ColorOfIndex(colorIndex));
    QPainter painter(&square);
    painter.setPen(Qt::gray);
    painter.drawRect(0, 0, 15, 15);
    painter.end();
    return QIcon(square);
}

// Orders set names without regard to case, so "alpha" sorts before "Beta" even though 'B' comes
// before 'a' in code units.
bool lessNoCase(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; }

} // namespace

CPenWidthDialog::CPenWidthDialog(QWidget* parent)
    : QDialog(parent), sets_(new QComboBox), new_(new QPushButton(DialogText("PenWidthSetsNew", "&New"))),
      delete_(new QPushButton(DialogText("PenWidthSetsDel", "&Delete"))), list_(new QTreeWidget),
      colorSwatch_(new ColorCell(0)), colorName_(new QLabel), widthLabel_(new QLabel(DialogText("PenWidthWidth", "&Width"))),
      widthEdit_(new ColorEdit), inch_(new QRadioButton(DialogText("PenWidthInch", "&Inch"))),
      mm_(new QRadioButton(DialogText("PenWidthmm", "&mm"))),
      destButton_(new QPushButton(DialogText("PenWidthDestColor", "Des&tination Color"))), destSwatch_(new ColorCell(0)),
      destName_(new QLabel), reset_(new QPushButton(DialogText("PenWidthDefault", "&Reset"))),
      import_(new QPushButton(DialogText("PenWidthImport", "Im&port..."))),
      export_(new QPushButton(DialogText("PenWidthExport", "&Export..."))),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel)) {
    setWindowTitle(DialogText("PenWidthDlgCaption", "Pen Sets"));
    SetOkCancelTexts(*buttons_);
    connect(buttons_, &QDialogButtonBox::accepted, this, [this] { accept(); });
    connect(buttons_, &QDialogButtonBox::rejected, this, [this] { reject(); });

    list_->setColumnCount(3);
    list_->setHeaderLabels({DialogText("PenWidthListViewColor", "Color Index"), DialogText("PenWidthListViewWidth", "Width"),
                            DialogText("PenWidthListViewDestColor", "Destination Color Index")});
    list_->setColumnWidth(kColorColumn, 95);
    list_->setColumnWidth(kWidthColumn, 65);
    list_->setColumnWidth(kDestinationColumn, 160);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The list gets exactly kPenSetEntryCount rows once, and later code addresses them by row,
    // which equals the colour index.
    for (size_t i = 0; i < kPenSetEntryCount; ++i) list_->addTopLevelItem(new QTreeWidgetItem);
    colorSwatch_->setFixedSize(ColorCell::kSize, ColorCell::kSize);
    destSwatch_->setFixedSize(ColorCell::kSize, ColorCell::kSize);
    widthEdit_->SetKeyFilter(nullptr, UnsignedNumberFilter);
    widthLabel_->setBuddy(widthEdit_);
    // The dialog filters the width edit's events so that losing focus commits the typed width.
    widthEdit_->installEventFilter(this);

    auto* setsGroup = new QGroupBox(DialogText("PenWidthSets", "Color sets"));
    auto* setsRow = new QHBoxLayout(setsGroup);
    setsRow->addWidget(sets_, 1);
    setsRow->addWidget(new_);
    setsRow->addWidget(delete_);
    auto* colorGroup = new QGroupBox(DialogText("PenWidthColor", "Color"));
    auto* colorRow = new QHBoxLayout(colorGroup);
    colorRow->addWidget(colorSwatch_);
    colorRow->addWidget(colorName_, 1);
    auto* unitGroup = new QGroupBox(DialogText("PenWidthUnit", "Unit"));
    auto* unitRow = new QHBoxLayout(unitGroup);
    unitRow->addWidget(inch_);
    unitRow->addWidget(mm_);
    auto* widthRow = new QHBoxLayout;
    widthRow->addWidget(widthLabel_);
    widthRow->addWidget(widthEdit_, 1);
    auto* destRow = new QHBoxLayout;
    destRow->addWidget(destButton_);
    destRow->addWidget(destSwatch_);
    destRow->addWidget(destName_, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(colorGroup);
    side->addLayout(widthRow);
    side->addWidget(unitGroup);
    side->addLayout(destRow);
    side->addStretch(1);
    side->addWidget(reset_);
    side->addWidget(import_);
    side->addWidget(export_);
    auto* middle = new QHBoxLayout;
    middle->addWidget(list_, 1);
    middle->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(setsGroup);
    layout->addLayout(middle, 1);
    layout->addWidget(buttons_);
    resize(640, 480);

    CRegistryKey key;
    uint32_t unit = 0;
    // Millimetres only if the key opens, the value reads, and it is nonzero: any failure means
    // inches.
    const bool millimetres = key.Open(kUnitKey) == kRegSuccess && key.QueryDword(unit, kUnitValue) == kRegSuccess && unit != 0;
    key.Close();
    (millimetres ? mm_ : inch_)->setChecked(true);
    entries_ = GetPenTableAsPenSet();
    FillList();
    currentName_ = Settings().GetCurrentPenSetName();
    FillSets(currentName_);
    modified_ = false;

    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    // activated fires only on a user's choice, not on FillSets' setCurrentIndex, so refilling the
    // combo loads no set. OnDelete therefore calls OnSetChosen itself.
    connect(sets_, &QComboBox::activated, this, [this] { OnSetChosen(); });
    connect(new_, &QPushButton::clicked, this, [this] { OnNew(); });
    connect(delete_, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(reset_, &QPushButton::clicked, this, [this] { OnReset(); });
    connect(import_, &QPushButton::clicked, this, [this] { OnImport(); });
    connect(export_, &QPushButton::clicked, this, [this] { OnExport(); });
    connect(destButton_, &QPushButton::clicked, this, [this] { OnDestinationColor(); });
    // The swatch is enabled only while rows are selected, so a click with no selection does
    // nothing.
    destSwatch_->onClicked = [this](int) {
        if (destSwatch_->isEnabled()) OnDestinationColor();
    };
    for (QRadioButton* unitButton : {inch_, mm_})
        connect(unitButton, &QRadioButton::toggled, this, [this](bool on) {
            if (on) ShowWidths();
        });
}

CAppSettings& CPenWidthDialog::Settings() const { return *CAppSettings::Get(); }

const QIcon& CPenWidthDialog::ColorIcon(int colorIndex) {
    // Icons are made on first use and kept for the dialog's life. The reference returned points
    // into the fixed array, so it stays valid.
    QIcon& icon = icons_[size_t(colorIndex) % kPenSetEntryCount];
    if (icon.isNull()) icon = MakeColorIcon(colorIndex);
    return icon;
}

bool CPenWidthDialog::IsMillimetres() const { return mm_->isChecked(); }

std::string CPenWidthDialog::WidthText(double inches) const {
    // Only the shown text is converted: 0.1 inch reads as 2.54 in millimetres, and entries_ stays
    // in inches.
    return FormatNumber(IsMillimetres() ? inches * kMillimetresPerInch : inches, kWidthDecimals);
}

std::vector<int> CPenWidthDialog::SelectedRows() const {
    std::vector<int> rows;
    // Rows come in ascending order, so rows[0] is the lowest selected row.
    for (int row = 0; row < list_->topLevelItemCount(); ++row)
        if (list_->topLevelItem(row)->isSelected()) rows.push_back(row);
    return rows;
}

void CPenWidthDialog::FillList() {
    for (int row = 0; row < int(kPenSetEntryCount); ++row) {
        QTreeWidgetItem* item = list_->topLevelItem(row);
        const PenSetEntry& entry = entries_[size_t(row)];
        item->setText(kColorColumn, QString::number(row));
        item->setIcon(kColorColumn, ColorIcon(row));
        item->setText(kWidthColumn, QString::fromStdString(WidthText(entry.width)));
        item->setText(kDestinationColumn, QString::number(entry.destinationColor));
        item->setIcon(kDestinationColumn, ColorIcon(entry.destinationColor));
    }
    // The side panel is refreshed because the selected rows may now hold different values.
    OnSelectionChanged();
}

void CPenWidthDialog::ShowWidths() {
    for (int row = 0; row < int(kPenSetEntryCount); ++row)
        list_->topLevelItem(row)->setText(kWidthColumn, QString::fromStdString(WidthText(entries_[size_t(row)].width)));
    const std::vector<int> rows = SelectedRows();
    // With several rows selected, the width field keeps whatever text it had.
    if (rows.size() == 1) widthEdit_->setText(QString::fromStdString(WidthText(entries_[size_t(rows[0])].width)));
}

void CPenWidthDialog::OnSelectionChanged() {
    const std::vector<int> rows = SelectedRows();
    // One row shows that row's colour, width and destination. Several rows only change the colour
    // name to "varies", and the other controls keep their last values. No selection disables the
    // width and destination controls below.
    if (rows.size() == 1) {
        const PenSetEntry& entry = entries_[size_t(rows[0])];
        std::string name;
        GetAciColor(int16_t(rows[0]), &name);
        colorSwatch_->SetColorIndex(rows[0]);
        colorName_->setText(QString::fromStdString(name));
        widthEdit_->setText(QString::fromStdString(WidthText(entry.width)));
        GetAciColor(entry.destinationColor, &name);
        destSwatch_->SetColorIndex(entry.destinationColor);
        destName_->setText(QString::fromStdString(name));
    } else if (rows.size() > 1) {
        colorName_->setText(DialogText("PenWidthColorVaries", "Color varies"));
    }
    const bool any = !rows.empty();
    for (QWidget* control : {static_cast<QWidget*>(widthLabel_), static_cast<QWidget*>(widthEdit_),
                             static_cast<QWidget*>(destButton_), static_cast<QWidget*>(destSwatch_)})
        control->setEnabled(any);
}

void CPenWidthDialog::CommitWidth() {
    const std::vector<int> rows = SelectedRows();
    // With nothing selected, the typed text is dropped.
    if (rows.empty()) return;
    double width = 0;
    const std::string typed = widthEdit_->text().toStdString();
    // A pen is never narrower than nothing.
    if (!ParseNumber(typed, width) || width < 0) {
        widthEdit_->setText("0");
        widthEdit_->selectAll();
        ShowMessageBox(LookupText("InvalidNumberMsg", "Invalid number!"));
        return;
    }
    // A width typed as 25.4 in millimetres is stored as 1.0 inch.
    if (IsMillimetres()) width /= kMillimetresPerInch;
    for (int row : rows) {
        entries_[size_t(row)].width = width;
        // The list shows the text as typed, such as "2", until FillList or ShowWidths formats it
        // again.
        list_->topLevelItem(row)->setText(kWidthColumn, widthEdit_->text());
    }
    modified_ = true;
}

bool CPenWidthDialog::eventFilter(QObject* watched, QEvent* event) {
    // Focus-out commits only while the field is enabled, that is, while rows are selected. The
    // event still goes on to the base filter.
    if (watched == widthEdit_ && event->type() == QEvent::FocusOut && widthEdit_->isEnabled()) CommitWidth();
    return QDialog::eventFilter(watched, event);
}

void CPenWidthDialog::OnDestinationColor() {
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) return;
    // The colour dialog starts on the lowest selected row's destination, and its result is given
    // to every selected row, which is marked modified.
    const uint16_t chosen = RunSelectColorDialog(uint16_t(entries_[size_t(rows[0])].destinationColor), this);
    std::string name;
    GetAciColor(int16_t(chosen), &name);
    destSwatch_->SetColorIndex(chosen);
    destName_->setText(QString::fromStdString(name));
    for (int row : rows) {
        entries_[size_t(row)].destinationColor = int16_t(chosen);
        QTreeWidgetItem* item = list_->topLevelItem(row);
        item->setText(kDestinationColumn, QString::number(chosen));
        item->setIcon(kDestinationColumn, ColorIcon(chosen));
    }
    modified_ = true;
}

void CPenWidthDialog::OnReset() {
    // Reset loads the defaults into the copy only: the pen table and the stored set change only
    // when saved or on OK.
    entries_ = DefaultPenSetEntries();
    FillList();
    modified_ = true;
}

void CPenWidthDialog::FillSets(const std::string& name) {
    std::vector<std::string> names;
    Settings().ListPenSets(names);
    QStringList sorted;
    for (const std::string& stored : names) sorted.push_back(QString::fromStdString(stored));
    const QString wanted = QString::fromStdString(name);
    bool found = false;
    // A name missing from the settings (compared without case) is added, so a new set shows before
    // it is stored. For example, sets "Plot" and "draft" with name "Work" give "draft", "Plot",
    // "Work", with "Work" current.
    for (const QString& stored : sorted) found = found || stored.compare(wanted, Qt::CaseInsensitive) == 0;
    if (!found) sorted.push_back(wanted);
    std::sort(sorted.begin(), sorted.end(), lessNoCase);
    sets_->clear();
    sets_->addItems(sorted);
    for (int i = 0; i < sets_->count(); ++i)
        if (sets_->itemText(i).compare(wanted, Qt::CaseInsensitive) == 0) sets_->setCurrentIndex(i);
}

void CPenWidthDialog::AskToSaveChanges() {
    if (!modified_) return;
    // The flag is cleared before asking, so answering No leaves the edits in entries_ without
    // asking again. The caller then reloads the entries or saves them.
    modified_ = false;
    if (CUiServices::Get().AskYesNo(
            LookupText("PenWidthSavePrmpt", "The pen sets have been modified, do you wanto to save it?"), this)) {
        // The copy reaches the pen table before SavePenSet is called with the name alone. OnNew,
        // OnDelete and accept keep the same order.
        SetPenTableFromPenSet(entries_);
        Settings().SavePenSet(currentName_);
    }
}

void CPenWidthDialog::OnSetChosen() {
    AskToSaveChanges();
    currentName_ = sets_->currentText().toStdString();
    // The chosen set goes into the pen table at once, before OK, as well as into the list.
    Settings().LoadPenSet(entries_, currentName_);
    SetPenTableFromPenSet(entries_);
    FillList();
}

void CPenWidthDialog::OnNew() {
    AskToSaveChanges();
    std::string name;
    // Cancel or an empty name leaves everything unchanged, after the save prompt has already run.
    if (RunInputDialog("Input", LookupText("PenWidthNewSetsPrompt", "New Color Sets"), name, this) !=
            kDialogOk ||
        name.empty())
        return;
    // The new set starts as the entries shown. Typing "plot" while "Plot" exists selects "Plot"
    // and saves the shown entries over it.
    FillSets(name);
    currentName_ = sets_->currentText().toStdString();
    SetPenTableFromPenSet(entries_);
    Settings().SavePenSet(currentName_);
}

void CPenWidthDialog::OnDelete() {
    // At least one set must remain.
    if (sets_->count() <= 1) {
        ShowMessageBox(LookupText("PenWidthSetsWarining", "there must be at least one sets!\nCan't delete this sets!"));
        return;
    }
    if (!CUiServices::Get().AskYesNo(LookupText("PenWidthSetsInquire", "Are you sure to delete this sets?"), this))
        return;
    DeletePenSet(currentName_);
    // MatchFixedString compares without case, matching FillSets' lookup.
    sets_->removeItem(sets_->findText(QString::fromStdString(currentName_), Qt::MatchFixedString));
    // The changes of the set deleted go with it.
    modified_ = false;
    // The first remaining set in sorted order is loaded without a save prompt, then stored again
    // under its name.
    sets_->setCurrentIndex(0);
    OnSetChosen();
    Settings().SavePenSet(currentName_);
}

void CPenWidthDialog::OnExport() {
    // A width still in the field (the export's key took no focus from it) is taken first.
    if (widthEdit_->hasFocus() && widthEdit_->isEnabled()) CommitWidth();
    std::vector<std::string> names;
    Settings().ListPenSets(names);
    CPenSetsDialog chooser(CPenSetsDialog::Mode::Export, this);
    chooser.SetCaption(LookupText("ExportPenSetsTitle", "Export pen sets"));
    chooser.SetPrompt(LookupText("ExportPenSetsPrompt", "Please select pen sets to export"));
    chooser.SetFilePrompt(LookupText("ExportPenSetsSelFilePrompt", "Please select export file"));
    chooser.SetNames(names);
    // Cancelling, or choosing no names, writes no file.
    if (chooser.exec() != QDialog::Accepted || chooser.ChosenNames().empty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The set shown is written as the list shows it, stored or not.
    const bool written = Settings().ExportPenSets(chooser.FilePath(), chooser.ChosenNames(), currentName_, &entries_);
    QApplication::restoreOverrideCursor();
    if (!written)
        ShowMessageBox(LookupText("ExportPenSetsFail", "The pen sets could not be written to:") + "\n" +
                       chooser.FilePath());
}

void CPenWidthDialog::OnImport() {
    // Pending edits are offered for saving first, since the import may overwrite the set shown.
    AskToSaveChanges();
    CPenSetsDialog chooser(CPenSetsDialog::Mode::Import, this);
    chooser.SetCaption(LookupText("ImportPenSetsTitle", "Import pen sets"));
    chooser.SetPrompt(LookupText("ImportPenSetsPrompt", "Please select pen sets to import"));
    chooser.SetFilePrompt(LookupText("ImportPenSetsSelFilePrompt", "Please select import file"));
    if (chooser.exec() != QDialog::Accepted || chooser.ChosenNames().empty()) return;
    const std::string title = LookupText("ImportPenSetsOverWriteTitle", "Overwrite pen sets");
    const std::string prompt =
        LookupText("ImportPenSetsOverWritePrompt", "The pen sets \"%s\" already exists, overwrite it?");
    const bool read = Settings().ImportPenSets(chooser.FilePath(), chooser.ChosenNames(), [&](const std::string& name) {
        CYesToAllDialog question(this);
        question.SetCaption(title);
        question.SetQuestion(FormatLanguageText(prompt, {name}));
        // Any DoModal result other than the four answers, such as closing the question, becomes
        // Cancel.
        switch (question.DoModal()) {
        case kAnswerYes: return PenSetOverwrite::Yes;
        case kAnswerYesToAll: return PenSetOverwrite::YesToAll;
        case kAnswerNo: return PenSetOverwrite::No;
        case kAnswerNoToAll: return PenSetOverwrite::NoToAll;
        default: return PenSetOverwrite::Cancel;
        }
    });
    // If the import fails, a message names the file, and the list and combo box are left as they
    // were.
    if (!read) {
        ShowMessageBox(LookupText("OpenFileFail", "Open file failure!") + "\n" + chooser.FilePath());
        return;
    }
    // A set imported over the one shown is shown as imported.
    for (const std::string& name : chooser.ChosenNames())
        if (QString::fromStdString(name).compare(QString::fromStdString(currentName_), Qt::CaseInsensitive) == 0) {
            Settings().LoadPenSet(entries_, currentName_);
            FillList();
        }
    // The combo box is refilled so imported names appear, with currentName_ still selected.
    FillSets(currentName_);
}

void CPenWidthDialog::accept() {
    // Enter in the width field presses the default Ok. This takes the width and keeps the dialog
    // open.
    if (focusWidget() == widthEdit_) {
        CommitWidth();
        return;
    }
    SetPenTableFromPenSet(entries_);
    CRegistryKey key;
    // If the key cannot be created, the unit is not stored, and the dialog still closes.
    if (key.Create(kUnitKey) == kRegSuccess) key.SetDword(IsMillimetres() ? 1 : 0, kUnitValue);
    key.Close();
    // The set is stored under the combo box's text, which OnSetChosen and OnNew keep equal to
    // currentName_.
    Settings().SavePenSet(sets_->currentText().toStdString());
    QDialog::accept();
}

} // namespace tracemill
