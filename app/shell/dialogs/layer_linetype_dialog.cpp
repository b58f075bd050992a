/*
 * Builds a two-tab sheet for a drawing's layers and linetypes. The layer page keeps each layer as
 * a QTreeWidget row whose kStateRole data holds the on state, the colour index and the name last
 * accepted. The details group below the list edits every selected row, and Rows() turns the rows
 * back into LayerListRow values for the drawing. The linetype page lists the linetypes, loads more
 * through LinetypeLoadDialog and holds the global scale. Each page fills itself from the drawing
 * only the first time its tab shows. The sheet's OK validates the linetype page, then writes back
 * only the pages that were filled.
 */
#include "app/shell/dialogs/layer_linetype_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/render/screen_colors.h"
#include "app/services/language_texts.h"
#include "app/shell/dialogs/dialog_texts.h"
#include "app/shell/dialogs/linetype_load_dialog.h"
#include "app/shell/dialogs/select_color_dialog.h"
#include "app/shell/number_text.h"
#include "app/shell/property_dialog_rules.h"
#include "app/shell/ui_services.h"
#include "app/shell/widgets/color_cells.h"
#include "app/shell/widgets/color_edit.h"

namespace tracemill {
namespace {

// Where a row keeps its state: the on/off state in column 1, the colour index in column 2,
// the name last accepted in column 0.
constexpr int kStateRole = Qt::UserRole;

// A light bulb: yellow when the layer is on, grey when it is off.
QIcon bulbIcon(bool on) {
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(64, 64, 64), 1));
    painter.setBrush(on ? QColor(255, 255, 0) : QColor(160, 160, 160));
    // The half-pixel offsets put the one-pixel outline on pixel centres. The 9-pixel bulb from x
    // 3.5 is centred near x 8 in the 16-pixel picture, with the grey base below it from y 10.5.
    painter.drawEllipse(QRectF(3.5, 1.5, 9, 9));
    painter.setBrush(QColor(128, 128, 128));
    painter.drawRect(QRectF(6.5, 10.5, 3, 4));
    return QIcon(picture);
}

// The colour of an index in a one-pixel black frame.
QIcon swatchIcon(int colorIndex) {
    QPixmap picture(16, 16);
    picture.fill(ColorOfIndex(colorIndex));
    QPainter painter(&picture);
    // A width-0 pen is Qt's cosmetic one-pixel pen, so the rectangle from 0 to 15 traces the
    // outermost pixels of the 16 x 16 picture.
    painter.setPen(QPen(Qt::black, 0));
    painter.drawRect(0, 0, 15, 15);
    return QIcon(picture);
}

QString colorName(int colorIndex) {
    std::string name;
    // The index is narrowed to int16_t for GetAciColor, which writes the name into `name`.
    GetAciColor(int16_t(colorIndex), &name, true);
    return QString::fromStdString(name);
}

// Only the names are edited in place.
class NoEditDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Every item is made editable, so returning no editor is what keeps the On, Color and Linetype
    // cells from opening one; clicks on them go to OnCellClicked instead.
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
};

// Used by the linetype page when its scale text does not parse.
void showParamError(QWidget* parent) {
    CUiServices::Get().ShowMessage(DialogText("ParamError", "Parameter error!").toStdString(), parent);
}

} // namespace

// ---- Layer page.

CLayerPage::CLayerPage(CDrawingObject& drawing, QWidget* parent)
    : QWidget(parent), drawing_(drawing),
      chooseColor_([](int current, QWidget* owner) { return int(RunSelectColorDialog(uint16_t(current), owner)); }),
      list_(new QTreeWidget(this)), nameLabel_(new QLabel(DialogText("LayerName", "&Name"), this)),
      nameEdit_(new QLineEdit(this)), linetypeLabel_(new QLabel(DialogText("LayerLtype", "&Linetype"), this)),
      linetypeCombo_(new QComboBox(this)), colorButton_(new QPushButton(DialogText("LayerColor", "&Color"), this)),
      swatch_(new ColorCell(7, this)), colorName_(new QLabel(this)),
      onBox_(new QCheckBox(DialogText("LayerOn", "&On"), this)),
      selectAll_(new QPushButton(DialogText("LayerSelAll", "Select &All"), this)),
      inverse_(new QPushButton(DialogText("LayerSelInverse", "&Inverse"), this)) {
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Editing starts only on a click on a row that is already selected, or on the platform's edit
    // key. The clicks that toggle On or pick a colour therefore don't open the name editor.
    list_->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    list_->setHeaderLabels({DialogText("LayerListViewName", "Name"), DialogText("LayerListViewOn", "On"),
                            DialogText("LayerListViewColor", "Color"), DialogText("LayerListViewLtype", "Linetype")});
    const int widths[] = {145, 60, 90, 130};
    for (int column = 0; column < 4; ++column) list_->setColumnWidth(column, widths[column]);
    for (int column : {kOn, kColor, kLinetype}) list_->setItemDelegateForColumn(column, new NoEditDelegate(list_));
    // LoadRow, ApplyNameEdit and OnNameEdited cut names to the same limit.
    nameEdit_->setMaxLength(int(kLayerNameEditLimit));
    nameLabel_->setBuddy(nameEdit_);
    linetypeLabel_->setBuddy(linetypeCombo_);
    swatch_->setFixedSize(24, 16);
    // These buttons never become the default button, so Enter goes to OK, or, in the name edit, to
    // the sheet's filter.
    for (QPushButton* button : {colorButton_, selectAll_, inverse_}) button->setAutoDefault(false);

    auto* details = new QGroupBox(DialogText("LayerDetail", "Details"), this);
    auto* grid = new QGridLayout(details);
    grid->addWidget(nameLabel_, 0, 0);
    grid->addWidget(nameEdit_, 0, 1, 1, 3);
    grid->addWidget(linetypeLabel_, 1, 0);
    grid->addWidget(linetypeCombo_, 1, 1, 1, 3);
    grid->addWidget(colorButton_, 2, 0);
    grid->addWidget(swatch_, 2, 1);
    grid->addWidget(colorName_, 2, 2);
    grid->addWidget(onBox_, 2, 3);
    auto* selection = new QHBoxLayout;
    selection->addStretch(1);
    selection->addWidget(selectAll_);
    selection->addWidget(inverse_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(selection);
    layout->addWidget(details);

    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    connect(list_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int column) { OnCellClicked(list_->indexOfTopLevelItem(item), column); });
    // itemChanged also fires for texts, icons and data set in code. SetRowOn, SetRowColor and the
    // rename paths block the list's signals, so only in-place name edits reach OnNameEdited.
    connect(list_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (column == kName) OnNameEdited(item);
    });
    // `clicked` comes only from the user, so LoadRow's setChecked doesn't rewrite the selected
    // rows.
    connect(onBox_, &QCheckBox::clicked, this, [this](bool on) {
        for (QTreeWidgetItem* item : SelectedRows()) SetRowOn(item, on);
    });
    // `activated` comes only from the user's choice, never from LoadRow's setCurrentIndex, so
    // loading a row leaves the others alone.
    connect(linetypeCombo_, &QComboBox::activated, this, [this] {
        for (QTreeWidgetItem* item : SelectedRows()) item->setText(kLinetype, linetypeCombo_->currentText());
    });
    connect(colorButton_, &QPushButton::clicked, this, [this] { ChooseColor(nullptr); });
    swatch_->onClicked = [this](int) { ChooseColor(nullptr); };
    connect(selectAll_, &QPushButton::clicked, this, [this] {
        list_->selectAll();
        // Moves the focus row to the first row without touching the selection.
        if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    });
    connect(inverse_, &QPushButton::clicked, this, [this] {
        for (int row = 0; row < list_->topLevelItemCount(); ++row) {
            QTreeWidgetItem* item = list_->topLevelItem(row);
            item->setSelected(!item->isSelected());
        }
    });
    // Renames when the edit loses its focus. Enter never reaches the edit: the sheet's event
    // filter takes it and calls ApplyNameEdit.
    connect(nameEdit_, &QLineEdit::editingFinished, this, [this] { ApplyNameEdit(); });
}

void CLayerPage::Initialise() {
    if (initialised_) return;
    initialised_ = true;
    std::vector<LayerListRow> rows;
    drawing_.FillLayerList(&rows);
    {
        // Rows are added with the list's signals blocked, so no itemChanged or selection handler
        // runs on half-built rows.
        const QSignalBlocker quiet(list_);
        for (const LayerListRow& row : rows) AddRow(row);
    }
    // The linetype combo is filled after the rows exist; RefillLinetypes reloads the details only
    // when a row is selected.
    RefillLinetypes();
    UpdateEnabled();
}

void CLayerPage::AddRow(const LayerListRow& row) {
    auto* item = new QTreeWidgetItem;
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setText(kName, QString::fromStdString(row.name));
    // Column 0's kStateRole copy is the name last accepted. OnNameEdited restores it when an
    // in-place edit is refused, and Names() hands it to the rename checks.
    item->setData(kName, kStateRole, QString::fromStdString(row.name));
    item->setText(kLinetype, QString::fromStdString(row.linetype));
    list_->addTopLevelItem(item);
    // The on state and colour go through the setters, which keep the kStateRole value, the shown
    // text and the icon in step.
    SetRowOn(item, row.on);
    SetRowColor(item, row.colorIndex);
}

void CLayerPage::SetRowOn(QTreeWidgetItem* item, bool on) {
    const QSignalBlocker quiet(list_);
    item->setData(kOn, kStateRole, on);
    item->setText(kOn, on ? DialogText("LayerListViewOn", "On") : DialogText("LayerListViewOff", "Off"));
    item->setIcon(kOn, bulbIcon(on));
}

void CLayerPage::SetRowColor(QTreeWidgetItem* item, int colorIndex) {
    const QSignalBlocker quiet(list_);
    item->setData(kColor, kStateRole, colorIndex);
    item->setText(kColor, colorName(colorIndex));
    item->setIcon(kColor, swatchIcon(colorIndex));
}

std::vector<LayerListRow> CLayerPage::Rows() const {
    // The rows are rebuilt in their shown order: name and linetype from the texts, on state and
    // colour from kStateRole, the colour narrowed to int16_t.
    std::vector<LayerListRow> rows;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list_->topLevelItem(i);
        rows.push_back({item->text(kName).toStdString(), item->data(kOn, kStateRole).toBool(),
                        int16_t(item->data(kColor, kStateRole).toInt()), item->text(kLinetype).toStdString()});
    }
    return rows;
}

void CLayerPage::Apply() {
    // A page that never showed writes nothing, so the drawing's layers stay as they were.
    if (initialised_) drawing_.ApplyLayerList(Rows());
}

void CLayerPage::RefillLinetypes() {
    std::vector<std::string> names;
    drawing_.FillLinetypeCombo(&names, false);
    // Sorted without regard to case, e.g. "border" before "Center".
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) < 0;
    });
    linetypeCombo_->clear();
    for (const std::string& name : names) linetypeCombo_->addItem(QString::fromStdString(name));
    // Clearing the combo lost its choice, so the selected current row is loaded again to show its
    // linetype.
    if (QTreeWidgetItem* item = list_->currentItem(); item && item->isSelected()) LoadRow(item);
}

// Runs each time the layer tab shows. When a row was selected, clearing goes through
// OnSelectionChanged and refreshes the enabled controls.
void CLayerPage::OnSetActive() { list_->clearSelection(); }

std::vector<QTreeWidgetItem*> CLayerPage::SelectedRows() const {
    std::vector<QTreeWidgetItem*> rows;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        if (list_->topLevelItem(i)->isSelected()) rows.push_back(list_->topLevelItem(i));
    }
    return rows;
}

std::vector<std::string> CLayerPage::Names() const {
    // These are the last accepted names by row, not the texts, which an in-place edit has already
    // changed.
    std::vector<std::string> names;
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        names.push_back(list_->topLevelItem(i)->data(kName, kStateRole).toString().toStdString());
    return names;
}

void CLayerPage::OnSelectionChanged() {
    // The row that became selected: the one with the focus when it is selected.
    QTreeWidgetItem* item = list_->currentItem();
    // When the current row is not selected (a ctrl-click that deselected it), the first selected
    // row in list order is loaded. With none selected, the details keep their last contents.
    if (!item || !item->isSelected()) {
        const std::vector<QTreeWidgetItem*> selected = SelectedRows();
        item = selected.empty() ? nullptr : selected.front();
    }
    if (item) LoadRow(item);
    UpdateEnabled();
}

void CLayerPage::LoadRow(QTreeWidgetItem* item) {
    nameEdit_->setText(item->text(kName).left(int(kLayerNameEditLimit)));
    ShowSwatch(item->data(kColor, kStateRole).toInt());
    // Finds the first entry that starts with the row's text; no match gives -1, which leaves the
    // combo blank. An empty linetype text matches the first entry.
    const int entry = linetypeCombo_->findText(item->text(kLinetype), Qt::MatchStartsWith);
    linetypeCombo_->setCurrentIndex(entry);
    onBox_->setChecked(item->data(kOn, kStateRole).toBool());
}

void CLayerPage::ShowSwatch(int colorIndex) {
    // swatchColor_ is the colour the Color button and the swatch start the picker from.
    swatchColor_ = colorIndex;
    swatch_->SetColorIndex(colorIndex);
    colorName_->setText(colorName(colorIndex));
}

void CLayerPage::UpdateEnabled() {
    const std::vector<QTreeWidgetItem*> selected = SelectedRows();
    // GetLayerDetailState decides from the number of selected rows and the first one's name.
    const LayerDetailState state =
        GetLayerDetailState(selected.size(), selected.empty() ? std::string() : selected.front()->text(kName).toStdString());
    nameLabel_->setEnabled(state.nameEnabled);
    nameEdit_->setEnabled(state.nameEnabled);
    for (QWidget* control : std::initializer_list<QWidget*>{linetypeLabel_, linetypeCombo_, colorButton_, swatch_,
                                                            colorName_, onBox_})
        control->setEnabled(state.detailsEnabled);
}

void CLayerPage::OnCellClicked(int row, int column) {
    QTreeWidgetItem* item = list_->topLevelItem(row);
    // Clicks on names are left to the list's own selection and in-place editing.
    if (!item || column == kName) return;
    if (column == kOn) {
        // A click in On flips that row alone, not every selected row, and the check box shows the
        // row's new state.
        const bool on = !item->data(kOn, kStateRole).toBool();
        SetRowOn(item, on);
        onBox_->setChecked(on);
    } else if (column == kColor) {
        ChooseColor(item);
    }
    // The clicked row stays selected, even after a ctrl-click deselected it, and becomes current
    // without resetting the selection.
    item->setSelected(true);
    list_->setCurrentItem(item, column, QItemSelectionModel::NoUpdate);
}

void CLayerPage::ChooseColor(QTreeWidgetItem* clicked) {
    // From a clicked cell the picker starts at that row's colour; from the button or swatch it
    // starts at the shown swatch colour.
    const int current = clicked ? clicked->data(kColor, kStateRole).toInt() : swatchColor_;
    const int chosen = chooseColor_(current, this);
    // An unchanged colour, or a value outside 0 to 255, changes nothing.
    if (chosen == current || chosen < 0 || chosen > 255) return;
    ShowSwatch(chosen);
    if (clicked) {
        SetRowColor(clicked, chosen);
        return;
    }
    // From the button or swatch, every selected row takes the colour.
    for (QTreeWidgetItem* item : SelectedRows()) SetRowColor(item, chosen);
}

void CLayerPage::ApplyNameEdit() {
    const std::vector<QTreeWidgetItem*> selected = SelectedRows();
    const std::string name = nameEdit_->text().left(int(kLayerNameEditLimit)).toStdString();
    // An empty name is ignored without a message, and the row keeps its name.
    if (selected.empty() || name.empty()) return;
    // With several rows selected, only the first in list order is renamed.
    QTreeWidgetItem* item = selected.front();
    // Verdicts other than Accepted and Duplicate leave the row unchanged without a message.
    switch (CheckLayerRename(Names(), size_t(list_->indexOfTopLevelItem(item)), name)) {
    case LayerRename::Accepted: {
        // Blocked so the renamed text doesn't run OnNameEdited a second time.
        const QSignalBlocker quiet(list_);
        item->setText(kName, QString::fromStdString(name));
        item->setData(kName, kStateRole, QString::fromStdString(name));
        break;
    }
    case LayerRename::Duplicate:
        CUiServices::Get().ShowMessage(LookupText("LayerListViewDuplicateLayer", "There has duplicate layer name!"), this);
        break;
    default: break;
    }
}

void CLayerPage::OnNameEdited(QTreeWidgetItem* item) {
    // In-place edits follow the rule of the name edit: a name another row has, an empty name
    // and a new name for layer "0" are refused and the row keeps its name.
    const QString before = item->data(kName, kStateRole).toString();
    const std::string name = item->text(kName).left(int(kLayerNameEditLimit)).toStdString();
    const LayerRename verdict = CheckLayerRename(Names(), size_t(list_->indexOfTopLevelItem(item)), name);
    // Blocked so restoring or trimming the text doesn't call this method again through
    // itemChanged.
    const QSignalBlocker quiet(list_);
    if (verdict != LayerRename::Accepted) {
        item->setText(kName, before);
        if (verdict == LayerRename::Duplicate)
            CUiServices::Get().ShowMessage(LookupText("LayerListViewDuplicateLayer", "There has duplicate layer name!"),
                                           this);
        return;
    }
    item->setText(kName, QString::fromStdString(name));
    item->setData(kName, kStateRole, QString::fromStdString(name));
    // The details edit shows the accepted name too.
    nameEdit_->setText(QString::fromStdString(name));
}

// ---- Linetype page.

CLineTypePage::CLineTypePage(CDrawingObject& drawing, QWidget* parent)
    : QWidget(parent), drawing_(drawing), list_(new QTreeWidget(this)), scaleEdit_(new ColorEdit(this)),
      scaleLabel_(new QLabel(DialogText("LayerLtScale", "&Globe linetype scale"), this)),
      paperSpace_(new QCheckBox(DialogText("LayerPsLtScale", "&Use paper space units for scale"), this)),
      load_(new QPushButton(DialogText("LayerLoadLtype", "&Load..."), this)) {
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setHeaderLabels({DialogText("LayerLtypeListViewLtype", "Linetype"),
                            DialogText("LayerLtypeListViewDescription", "Description")});
    list_->setColumnWidth(0, 145);
    list_->setColumnWidth(1, 220);
    // The scale edit takes only the keys UnsignedNumberFilter lets through.
    scaleEdit_->SetKeyFilter(nullptr, UnsignedNumberFilter);
    scaleLabel_->setBuddy(scaleEdit_);
    load_->setAutoDefault(false);
    auto* scaleRow = new QHBoxLayout;
    scaleRow->addWidget(scaleLabel_);
    scaleRow->addWidget(scaleEdit_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addWidget(load_, 0, Qt::AlignRight);
    layout->addLayout(scaleRow);
    layout->addWidget(paperSpace_);
    // Only the user's click calls this; Initialise calls UpdateScaleEnabled itself after
    // setChecked.
    connect(paperSpace_, &QCheckBox::clicked, this, [this] { UpdateScaleEnabled(); });
    connect(load_, &QPushButton::clicked, this, [this] { OnLoad(); });
}

void CLineTypePage::Initialise() {
    if (initialised_) return;
    initialised_ = true;
    FillList();
    int16_t paperSpace = 0, format = 0, precision = 4;
    // When the drawing gives no scale, the edit stays empty and the box unchecked.
    if (drawing_.GetLinetypeScale(&scale_, &paperSpace)) {
        drawing_.GetLinearUnits(&format, &precision);
        // A precision from a damaged header is taken between 0 and 17 decimals.
        scaleEdit_->setText(QString::fromStdString(FormatNumber(scale_, std::clamp(int(precision), 0, 17))));
        paperSpace_->setChecked(paperSpace != 0);
    }
    UpdateScaleEnabled();
}

void CLineTypePage::FillList() {
    std::vector<LinetypeListRow> rows;
    drawing_.FillLinetypeList(&rows);
    // Cleared first, so a refill after loading shows each linetype once.
    list_->clear();
    for (const LinetypeListRow& row : rows)
        list_->addTopLevelItem(new QTreeWidgetItem({QString::fromStdString(row.name), QString::fromStdString(row.description)}));
}

void CLineTypePage::UpdateScaleEnabled() {
    // Paper-space units disable the global scale edit, but its text is still validated and saved.
    scaleEdit_->setEnabled(!paperSpace_->isChecked());
    scaleLabel_->setEnabled(!paperSpace_->isChecked());
}

bool CLineTypePage::Validate() {
    double scale = 0.0;
    // Runs whatever the check box says; a text that doesn't parse keeps the sheet open with the
    // focus in the edit.
    if (!ParseNumber(scaleEdit_->text().toStdString(), scale)) {
        scaleEdit_->setFocus();
        showParamError(this);
        return false;
    }
    // scale_ changes only here, so Apply writes the value of the last successful parse, or the
    // drawing's own.
    scale_ = scale;
    return true;
}

void CLineTypePage::Apply() {
    // A page that never showed leaves the drawing's scale as it was.
    if (initialised_) drawing_.SetLinetypeScale(scale_, paperSpace_->isChecked() ? 1 : 0);
}

void CLineTypePage::OnLoad() {
    LinetypeLoadDialog dialog(drawing_, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // The list is refilled, and onLoaded lets the sheet refresh the layer page's linetype combo.
    FillList();
    if (onLoaded) onLoaded();
}

// ---- The sheet.

CLayerLinetypeDlg::CLayerLinetypeDlg(CDrawingObject& drawing, int firstPage, QWidget* parent)
    : QDialog(parent), tabs_(new QTabWidget(this)), layerPage_(new CLayerPage(drawing, tabs_)),
      linetypePage_(new CLineTypePage(drawing, tabs_)) {
    setWindowTitle(DialogText("LayerDlgCaption", "Layer & linetype properties"));
    tabs_->addTab(layerPage_, DialogText("LayerLayerSheet", "Layer"));
    tabs_->addTab(linetypePage_, DialogText("LayerLtypeSheet", "Linetype"));
    linetypePage_->onLoaded = [this] {
        // Only a layer page already filled needs its combo refilled; a later Initialise reads the
        // loaded linetypes anyway.
        if (layerPage_->IsInitialised()) layerPage_->RefillLinetypes();
    };
    // Enter in the name edit renames and keeps the sheet open.
    layerPage_->NameEdit()->installEventFilter(this);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetOkCancelTexts(*buttons);
    // accept is virtual, so OK reaches this class's accept with its validation.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_, 1);
    layout->addWidget(buttons);
    resize(520, 520);

    // Any page number other than kLinetypePage opens on the layer page.
    tabs_->setCurrentIndex(firstPage == kLinetypePage ? kLinetypePage : kLayerPage);
    // The connection is made after this line, and setCurrentIndex on the tab already current emits
    // nothing, so the starting page is filled here.
    OnPageShown(tabs_->currentIndex());
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { OnPageShown(index); });
}

void CLayerLinetypeDlg::OnPageShown(int index) {
    // The layer page's selection is cleared on each visit, but Initialise fills it only the first
    // time.
    if (index == kLayerPage) {
        layerPage_->Initialise();
        layerPage_->OnSetActive();
    } else if (index == kLinetypePage) {
        linetypePage_->Initialise();
    }
}

bool CLayerLinetypeDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == layerPage_->NameEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return and keypad Enter both rename. Returning true stops the key, so the default OK
        // button doesn't close the sheet.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            layerPage_->ApplyNameEdit();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CLayerLinetypeDlg::accept() {
    // An unshown linetype page is not validated. A scale that fails to parse keeps the sheet open
    // before anything is written; then layers are written before the linetype scale.
    if (linetypePage_->IsInitialised() && !linetypePage_->Validate()) return;
    layerPage_->Apply();
    linetypePage_->Apply();
    QDialog::accept();
}

} // namespace tracemill
