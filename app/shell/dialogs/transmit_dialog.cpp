/*
 * The window that builds a transmittal package. Drawings are added by file or by folder and
 * scanned for the files they need. They show as a tree of drawings with their files, above a
 * checkable list of every file the package would hold. The files_ model holds both: ShowAll
 * rebuilds the widgets from it, ShowChecks copies its check marks back, and filling_ mutes
 * itemChanged while the code sets check states itself. Refresh sets the buttons and the summary
 * after each change. CreatePackage swaps in the packing controls, copies the checked files into a
 * folder or packs them into a ZIP, optionally with a password, then restores the controls.
 */
#include "app/shell/dialogs/transmit_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/batch/batch_file_list.h"
#include "app/services/file_paths.h"
#include "app/services/language_texts.h"
#include "app/services/registry_key.h"
#include "app/shell/browse_for_folder.h"
#include "app/shell/dialogs/add_folder_dialog.h"
#include "app/shell/dialogs/dependency_scan_dialog.h"
#include "app/shell/dialogs/password_dialogs.h"
#include "app/shell/dialogs/yes_to_all_dialog.h"
#include "app/shell/ui_services.h"
#include "app/shell/ui_text.h"
#include "app/shell/wait_cursor.h"
#include "toolkit/core/name_compare.h"

namespace tracemill {
namespace {

// Settings key that keeps the package type and the destination folder: the constructor reads it,
// and each package attempt writes it again.
constexpr const char* kTransmitKey = "Option/Transmit";
// Each list item keeps its index into files_.Files() under this role, so RowOf can find the model
// record for a visible item.
constexpr int kRowRole = Qt::UserRole + 1;

using ui::text;
using ui::qs;

// Each line is preceded by a newline, so after a heading each one starts on its own line: {"a",
// "b"} gives "\na\nb", and an empty vector gives "".
std::string joinedLines(const std::vector<std::string>& lines) {
    std::string joined;
    for (const std::string& line : lines) joined += "\n" + line;
    return joined;
}

} // namespace

CTransmitDialog::CTransmitDialog(QWidget* parent)
    : QDialog(parent), tree_(new QTreeWidget(this)), list_(new QTreeWidget(this)), type_(new QComboBox(this)),
      destination_(new QLineEdit(this)), summary_(new QLabel(this)), progress_(new QProgressBar(this)),
      addDrawings_(new QPushButton(text("TransmitAddDwg", "&Add drawings"), this)),
      addFolder_(new QPushButton(text("TransmitAddFolder", "Add All drawings of &folder"), this)),
      remove_(new QPushButton(text("TransmitRemoveDwg", "Remo&ve drawings"), this)),
      clear_(new QPushButton(text("TransmitClearDwg", "C&lear"), this)),
      addFiles_(new QPushButton(text("TransmitAddFiles", "Add file&s"), this)),
      checkSelected_(new QPushButton(text("TransmitChkSel", "C&heck selected"), this)),
      uncheckSelected_(new QPushButton(text("TransmitUnchkSel", "U&ncheck selected"), this)),
      checkAll_(new QPushButton(text("TransmitChkAll", "Chec&k all"), this)),
      uncheckAll_(new QPushButton(text("TransmitUnchkAll", "&Uncheck all"), this)),
      browse_(new QPushButton("...", this)),
      create_(new QPushButton(text("TransmitCreatePackage", "&Create package"), this)),
      stop_(new QPushButton(text("TransmitStop", "&Stop"), this)),
      close_(new QPushButton(text("TransmitClose", "Close"), this)) {
    setWindowTitle(text("TransmitDlgCaption", "Create transmittal package"));
    tree_->setHeaderHidden(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setColumnCount(3);
    list_->setHeaderLabels({text("TransmitListFile", "File"), text("TransmitListPath", "Path"),
                            text("TransmitListSize", "Size")});
    list_->setColumnWidth(0, 250);
    list_->setColumnWidth(1, 400);
    list_->setColumnWidth(2, 100);
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    type_->addItems({text("TransmitPackFolder", "Pack in folder"), text("TransmitPackZIP", "Pack in ZIP file"),
                     text("TransmitPackPwZIP", "Pack in password ZIP")});
    summary_->setTextFormat(Qt::PlainText);
    progress_->hide();
    stop_->hide();
    // No button is auto-default, so Enter never presses Create or any other button; keyPressEvent
    // also swallows Enter and Esc.
    for (QPushButton* button : {addDrawings_, addFolder_, remove_, clear_, addFiles_, checkSelected_,
                                uncheckSelected_, checkAll_, uncheckAll_, browse_, create_, stop_, close_})
        button->setAutoDefault(false);

    auto* drawingButtons = new QVBoxLayout;
    for (QPushButton* button : {addDrawings_, addFolder_, remove_, clear_}) drawingButtons->addWidget(button);
    drawingButtons->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(tree_, 1);
    top->addLayout(drawingButtons);
    auto* listButtons = new QHBoxLayout;
    for (QPushButton* button : {addFiles_, checkSelected_, uncheckSelected_, checkAll_, uncheckAll_})
        listButtons->addWidget(button);
    listButtons->addStretch(1);
    auto* destinationRow = new QHBoxLayout;
    destinationRow->addWidget(type_);
    destinationRow->addWidget(destination_, 1);
    destinationRow->addWidget(browse_);
    auto* runButtons = new QHBoxLayout;
    runButtons->addWidget(progress_, 1);
    runButtons->addWidget(stop_);
    runButtons->addStretch(0);
    runButtons->addWidget(create_);
    runButtons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(list_, 2);
    layout->addLayout(listButtons);
    layout->addWidget(summary_);
    layout->addLayout(destinationRow);
    layout->addLayout(runButtons);
    resize(820, 620);

    connect(addDrawings_, &QPushButton::clicked, this, [this] { AddDrawings(); });
    connect(addFolder_, &QPushButton::clicked, this, [this] {
        CAddFolderDialog dialog(this);
        if (dialog.exec() == QDialog::Accepted)
            AddFolder(dialog.Folder(), dialog.IncludeSubFolders(), dialog.TypeMask());
    });
    connect(remove_, &QPushButton::clicked, this, [this] { RemoveSelectedDrawing(); });
    connect(clear_, &QPushButton::clicked, this, [this] { ClearAll(); });
    connect(addFiles_, &QPushButton::clicked, this, [this] { AddFiles(); });
    connect(checkSelected_, &QPushButton::clicked, this, [this] { CheckSelected(true); });
    connect(uncheckSelected_, &QPushButton::clicked, this, [this] { CheckSelected(false); });
    connect(checkAll_, &QPushButton::clicked, this, [this] { CheckAll(true); });
    connect(uncheckAll_, &QPushButton::clicked, this, [this] { CheckAll(false); });
    connect(browse_, &QPushButton::clicked, this, [this] { BrowseDestination(); });
    connect(create_, &QPushButton::clicked, this, [this] { CreatePackage(); });
    connect(stop_, &QPushButton::clicked, this, [this] { RequestStop(); });
    connect(close_, &QPushButton::clicked, this, [this] {
        if (!packing_) done(QDialog::Accepted);
    });
    // activated fires only on a user's choice, not on setCurrentIndex, so the setCurrentIndex
    // inside SetPackageType does not call it again.
    connect(type_, &QComboBox::activated, this, [this](int row) { SetPackageType(row); });
    // Each keystroke in the destination reevaluates whether Create can be enabled.
    connect(destination_, &QLineEdit::textChanged, this, [this] { Refresh(); });
    connect(tree_, &QTreeWidget::itemSelectionChanged, this, [this] { OnTreeSelection(); });
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { Refresh(); });
    connect(list_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { OnItemChanged(item); });

    CRegistryKey key;
    if (key.Open(kTransmitKey) == kRegSuccess) {
        uint32_t type = 0;
        // A stored type above 2 is clamped to the last of the three combo entries: 7 becomes 2.
        if (key.QueryDword(type, "PackageType") == kRegSuccess) packageType_ = int(std::min<uint32_t>(type, 2));
        key.QueryString(destFolder_, "DestFolder");
    }
    type_->setCurrentIndex(packageType_);
    // The key holds no ZIP path, so with a ZIP type stored the destination edit starts empty.
    if (packageType_ == kTransmitPackFolder) destination_->setText(qs(destFolder_));
    ShowAll();
}

CTransmitDialog::~CTransmitDialog() = default;

// Null gives -1; OnItemChanged treats a negative row as no record.
int CTransmitDialog::RowOf(const QTreeWidgetItem* item) { return item ? item->data(0, kRowRole).toInt() : -1; }

// --- Adding and removing.

void CTransmitDialog::AddDrawings() {
    // Pairs of description and pattern separated by '|', with the list ended by "||".
    const std::string filter = LookupText("OnlyDrawingType", "All drawing type(*.dwg,*.dxf,*.dwt)") +
                               "|*.dwg;*.dxf;*.dwt|" + LookupText("DrawingType", "Drawing type(*.dwg)") + "|*.dwg|" +
                               LookupText("DxfType", "DXF type(*.dxf)") + "|*.dxf|" +
                               LookupText("DwtType", "drawing template file(*.dwt)") + "|*.dwt||";
    AddScannedDrawings(
        CUiServices::Get().AskOpenFileNames(LookupText("BatchQuarvexDlgTitle", "Open AutoCAD file"), filter, this));
}

void CTransmitDialog::AddFolder(const std::string& folder, bool includeSubFolders, int typeMask) {
    CBatchFileList found(true);
    {
        // The wait cursor covers only the folder scan; it ends before the dependency scan dialog
        // opens.
        WaitCursor wait;
        found.AddFolder(folder, includeSubFolders, typeMask);
    }
    AddScannedDrawings(found.Paths());
}

void CTransmitDialog::AddScannedDrawings(const std::vector<std::string>& paths) {
    // An empty list (a cancelled file dialog or a folder with no drawings) opens no scan dialog
    // and changes nothing.
    if (paths.empty()) return;
    DependencyScanDialog scan(this);
    for (const std::string& path : paths) scan.AddDrawing(path);
    // The scan runs modally; its result is read once the dialog has closed.
    scan.exec();
    const DependencyScanResult& result = scan.Result();
    {
        WaitCursor wait;
        files_.AddScanResult(result.entries);
        // The rebuild stays under the wait cursor, because the merge and the new tree and list may
        // take a while.
        ShowAll();
    }
    std::string report;
    if (!result.unreadable.empty())
        report += LookupText("TransmitUnreadableDrawings", "These drawings could not be read:") +
                  joinedLines(result.unreadable);
    // Unreadable drawings and missing dependencies share one message, with a blank line between
    // the two parts.
    if (!result.missing.empty()) {
        if (!report.empty()) report += "\n\n";
        report += LookupText("TransmitMissingDependencies",
                             "These files that the drawings need were not found; they are not packed:") +
                  joinedLines(result.missing);
    }
    if (!report.empty()) CUiServices::Get().ShowMessage(report, this);
}

void CTransmitDialog::AddFiles() {
    const std::vector<std::string> paths = CUiServices::Get().AskOpenFileNames(
        LookupText("TransmitAddFileTitle", "Add files"), LookupText("Allfiles", "All files(*.*)") + "|*.*||", this);
    // Every chosen path goes to the model first, then one rebuild shows them all.
    for (const std::string& path : paths) files_.AddExtraFile(path);
    ShowAll();
}

void CTransmitDialog::RemoveSelectedDrawing() {
    const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
    // Only a top-level item, a drawing, can be removed; with one of a drawing's files selected,
    // nothing happens.
    if (selected.isEmpty() || selected.front()->parent()) return;
    // The top-level index equals the index in Drawings(), because ShowAll adds the drawings in
    // that order.
    files_.RemoveDrawing(size_t(tree_->indexOfTopLevelItem(selected.front())));
    ShowAll();
}

void CTransmitDialog::ClearAll() {
    files_.Clear();
    ShowAll();
}

// --- Check marks.

void CTransmitDialog::CheckSelected(bool checked) {
    // The model may refuse a mark, so ShowChecks reads every mark back from it instead of trusting
    // the request.
    for (QTreeWidgetItem* item : list_->selectedItems()) files_.SetChecked(size_t(RowOf(item)), checked);
    ShowChecks();
}

void CTransmitDialog::CheckAll(bool checked) {
    files_.SetAllChecked(checked);
    ShowChecks();
}

void CTransmitDialog::ShowChecks() {
    // With filling_ set, the itemChanged signals raised by setCheckState do not reach
    // OnItemChanged and write back into the model.
    filling_ = true;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list_->topLevelItem(i);
        item->setCheckState(0, files_.Files()[size_t(RowOf(item))].checked ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
    Refresh();
}

void CTransmitDialog::OnItemChanged(QTreeWidgetItem* item) {
    if (filling_) return;
    const int row = RowOf(item);
    // Only a null item gives a negative row.
    if (row < 0) return;
    files_.SetChecked(size_t(row), item->checkState(0) == Qt::Checked);
    // The model may refuse (a missing file stays unchecked): show what it holds.
    filling_ = true;
    item->setCheckState(0, files_.Files()[size_t(row)].checked ? Qt::Checked : Qt::Unchecked);
    filling_ = false;
    Refresh();
}

// --- Showing.

void CTransmitDialog::ShowAll() {
    filling_ = true;
    // Both views are rebuilt from the model, so any selection in them is lost.
    tree_->clear();
    for (const TransmitDrawingItem& drawing : files_.Drawings()) {
        auto* root = new QTreeWidgetItem(tree_, {qs(drawing.path)});
        for (const std::string& child : drawing.children) new QTreeWidgetItem(root, {qs(child)});
        root->setExpanded(true);
    }
    list_->clear();
    const std::string bytes = LookupText("TransmitBytes", "Bytes");
    const std::vector<TransmitFileRecord>& files = files_.Files();
    for (size_t row = 0; row < files.size(); ++row) {
        const TransmitFileRecord& record = files[row];
        const std::string size =
            record.missing ? LookupText("TransmitFileMissing", "missing") : FormatTransmitSize(record.size, false, bytes);
        auto* item = new QTreeWidgetItem(list_, {qs(GetPathFileName(record.path)), qs(GetPathFolder(record.path)),
                                                 qs(size)});
        item->setData(0, kRowRole, int(row));
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        if (!record.missing) flags |= Qt::ItemIsUserCheckable;
        item->setFlags(flags);
        item->setCheckState(0, record.checked ? Qt::Checked : Qt::Unchecked);
        item->setToolTip(0, qs(record.path));
    }
    filling_ = false;
    Refresh();
}

void CTransmitDialog::Refresh() {
    const QList<QTreeWidgetItem*> drawing = tree_->selectedItems();
    // Remove needs a selected drawing rather than one of its files; Remove and Clear are both off
    // while packing.
    remove_->setEnabled(!packing_ && !drawing.isEmpty() && !drawing.front()->parent());
    clear_->setEnabled(!packing_ && tree_->topLevelItemCount() > 0);
    const bool anyFile = list_->topLevelItemCount() > 0;
    // The check buttons ignore packing_ because ShowPackingControls hides them while packing.
    checkAll_->setEnabled(anyFile);
    uncheckAll_->setEnabled(anyFile);
    const bool anySelected = !list_->selectedItems().isEmpty();
    checkSelected_->setEnabled(anySelected);
    uncheckSelected_->setEnabled(anySelected);
    summary_->setText(qs(files_.Summary()));
    // Whether Create is enabled is decided by the model, using the destination as typed.
    create_->setEnabled(!packing_ && files_.CanCreatePackage(destination_->text().toStdString()));
}

void CTransmitDialog::OnTreeSelection() {
    const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
    // A selected file in the tree changes no list selection; only a drawing does.
    if (!selected.isEmpty() && !selected.front()->parent()) {
        // A drawing selects its own list item and those of its files.
        const TransmitDrawingItem& drawing = files_.Drawings()[size_t(tree_->indexOfTopLevelItem(selected.front()))];
        list_->clearSelection();
        for (int i = 0; i < list_->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = list_->topLevelItem(i);
            const std::string& path = files_.Files()[size_t(RowOf(item))].path;
            // The drawing and each of its files are compared with dbEqualsNoCase against every
            // record's path; each setSelected also raises the list's itemSelectionChanged, which
            // calls Refresh.
            const bool own = dbEqualsNoCase(path, drawing.path) ||
                             std::any_of(drawing.children.begin(), drawing.children.end(),
                                         [&](const std::string& child) { return dbEqualsNoCase(path, child); });
            if (own) item->setSelected(true);
        }
    }
    Refresh();
}

// --- Destination.

void CTransmitDialog::SetPackageType(int type) {
    // An index above 2 is clamped to 2 and a negative one to 0.
    type = std::clamp(type, 0, 2);
    // The text typed is kept as the old type's value; the new type's value shows.
    const std::string shown = destination_->text().toStdString();
    // The typed text is filed under the old type before the switch: typing a folder and then
    // choosing ZIP keeps that text in destFolder_ and shows zipPath_ instead.
    if (packageType_ == kTransmitPackFolder) {
        destFolder_ = shown;
    } else {
        zipPath_ = shown;
    }
    packageType_ = type;
    // Keeps the combo in step when the type was clamped or set from code.
    type_->setCurrentIndex(type);
    destination_->setText(qs(type == kTransmitPackFolder ? destFolder_ : zipPath_));
    Refresh();
}

void CTransmitDialog::BrowseDestination() {
    if (packageType_ == kTransmitPackFolder) {
        std::string folder = destination_->text().toStdString();
        // The folder dialog starts from the typed text; destFolder_ changes only when a folder was
        // chosen.
        if (BrowseForFolder(this, LookupText("TransmitSelDestFolder", "Select folder"), folder)) {
            destFolder_ = folder;
            destination_->setText(qs(folder));
        }
    } else {
        const std::string path = CUiServices::Get().AskSaveFileName(
            LookupText("TransmitDlgInputZipFile", "Input zip file name"), destination_->text().toStdString(),
            LookupText("Zipfile", "ZIP file(*.zip)") + "|*.zip||", "zip", this);
        if (!path.empty()) {
            zipPath_ = path;
            destination_->setText(qs(path));
        }
    }
    // setText already triggers Refresh through textChanged; this call covers a cancelled dialog.
    Refresh();
}

// --- Packing.

void CTransmitDialog::ShowPackingControls(bool packing) {
    // packing_ is set before the widgets change, so the Refresh at the end sees the new state.
    packing_ = packing;
    for (QPushButton* button : {addFiles_, checkSelected_, uncheckSelected_, checkAll_, uncheckAll_})
        button->setVisible(!packing);
    // The list is spelled out as QWidget* because the pointers have different types, and the
    // braces alone would not deduce one element type.
    for (QWidget* widget : std::initializer_list<QWidget*>{addDrawings_, addFolder_, tree_, list_, type_, destination_,
                                                           browse_, close_})
        widget->setEnabled(!packing);
    progress_->setVisible(packing);
    stop_->setVisible(packing);
    Refresh();
}

bool CTransmitDialog::Progress(size_t index) {
    // index is the file about to be handled, so the bar shows the files already done.
    progress_->setValue(int(index));
    // Stop is the one input that reaches the window meanwhile (the rest is disabled).
    QApplication::processEvents();
    // Returning false tells the packer to stop, once stopRequested_ has been set.
    return !stopRequested_;
}

void CTransmitDialog::TellOutcome(const TransmitPackOutcome& outcome) {
    // The bar moves before each file: a package made whole shows it full before the message
    // says so (it stood at the last file's start, 50 % of two files).
    if (outcome.success) {
        progress_->setValue(progress_->maximum());
        progress_->repaint();
    }
    CUiServices::Get().ShowMessage(outcome.message, this);
}

void CTransmitDialog::CreatePackage() {
    // Create is disabled while packing; this guard also covers a second press delivered by
    // processEvents during Progress.
    if (packing_ || !files_.CanCreatePackage(destination_->text().toStdString())) return;
    // Only checked files are packed.
    const std::vector<std::string> paths = files_.CheckedPaths();
    stopRequested_ = false;
    ShowPackingControls(true);
    // The range is the file count: two files give 0..2, and the bar stands at 1 while the second
    // is handled.
    progress_->setRange(0, int(paths.size()));
    progress_->setValue(0);
    if (packageType_ == kTransmitPackFolder) {
        PackIntoFolder(paths);
    } else {
        PackIntoZip(paths, packageType_ == kTransmitPackPasswordZip);
    }
    CRegistryKey key;
    // The type is saved after every attempt, including ones cancelled at a prompt or that failed.
    if (key.Create(kTransmitKey) == kRegSuccess) key.SetDword(uint32_t(packageType_), "PackageType");
    ShowPackingControls(false);
}

void CTransmitDialog::PackIntoFolder(const std::vector<std::string>& paths) {
    std::string folder = destination_->text().toStdString();
    std::error_code error;
    // With an error_code, is_directory does not throw; a missing or unreadable path both lead to
    // the question.
    if (!std::filesystem::is_directory(folder, error)) {
        if (!CUiServices::Get().AskYesNo(LookupText("TransmitCreateFolder", "The destination folder does not exist, "
                                                                             "do you want to create it?"),
                                         this))
            return;
        // create_directories also makes every missing parent folder; a failure reports the folder
        // and the system message, and nothing is copied.
        std::filesystem::create_directories(folder, error);
        if (error) {
            CUiServices::Get().ShowMessage(folder + ": " + error.message(), this);
            return;
        }
    }
    // The folder is remembered, in memory and in the key, only once it exists.
    destFolder_ = folder;
    CRegistryKey key;
    if (key.Create(kTransmitKey) == kRegSuccess) key.SetString(folder, "DestFolder");
    FolderCopyHooks hooks;
    hooks.askOverwrite = [this](const std::string& target) {
        CYesToAllDialog question(this);
        question.SetCaption(LookupText("TransmitOverwriteInquireDlgCaption", "Overwrite"));
        question.SetQuestion(
            LookupText("TransmitOverwritePrompt", "The below file already exists, do you want to overwrite it?") +
            "\n" + target);
        // Closing the question without an answer falls to the default case, which is Cancel.
        switch (question.DoModal()) {
        case kAnswerYes: return OverwriteAnswer::Yes;
        case kAnswerYesToAll: return OverwriteAnswer::YesToAll;
        case kAnswerNo: return OverwriteAnswer::No;
        case kAnswerNoToAll: return OverwriteAnswer::NoToAll;
        default: return OverwriteAnswer::Cancel;
        }
    };
    hooks.progress = [this](size_t index) { return Progress(index); };
    TransmitPackOutcome outcome;
    {
        WaitCursor wait;
        outcome = CopyTransmittalFiles(paths, folder, hooks);
    }
    TellOutcome(outcome);
}

void CTransmitDialog::PackIntoZip(const std::vector<std::string>& paths, bool withPassword) {
    const std::string zipPath = destination_->text().toStdString();
    // Cancelling the password dialog returns before anything is packed.
    if (withPassword && !RunZipPasswordDialog(LookupText("InputZipPassword", "Input the password for the zip file"),
                                              zipPath, zipPassword_, this))
        return;
    // A plain ZIP always gets an empty password, whatever zipPassword_ holds.
    const std::string password = withPassword ? zipPassword_ : std::string();
    TransmitPackOutcome outcome;
    {
        WaitCursor wait;
        // The packer's callback also passes a name; only the index is used, to move the bar and
        // check for Stop.
        outcome = PackTransmittalZip(paths, zipPath, password,
                                     [this](size_t index, const std::string&) { return Progress(index); });
    }
    TellOutcome(outcome);
}

// --- Closing: only Close ends the window, never while a package is made.

void CTransmitDialog::closeEvent(QCloseEvent* event) {
    // While packing, the close box is ignored; packing itself stops only through Stop.
    if (packing_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CTransmitDialog::keyPressEvent(QKeyEvent* event) {
    // Enter and Esc end nothing.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepting the key keeps it from QDialog, which would reject on Esc and press a default
        // button on Enter.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CTransmitDialog::reject() {
    // The close box: the window closes unless a package is being made.
    if (!packing_) done(QDialog::Accepted);
}

} // namespace tracemill
