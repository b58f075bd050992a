/*
 * Lets the user pick pen-set names and a ".cps" file, for an export or for an import. For an
 * export, the caller lists the names with SetNames, and the user types or browses to a path to
 * save to. For an import, the path field is read-only, and Browse fills the list through
 * ListFileNames from the file chosen. UpdateOk runs on every selection or path change and enables
 * Ok only when the input is complete. accept copies the selected names and the path into chosen_
 * and path_, which the caller reads after exec returns.
 */
#include "app/shell/dialogs/pen_sets_dialog.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <fstream>

#include "app/services/file_paths.h"
#include "app/services/language_texts.h"
#include "app/services/message_box.h"
#include "app/shell/app_settings.h"
#include "app/shell/dialogs/dialog_texts.h"
#include "app/shell/pen_set_file.h"
#include "app/shell/ui_services.h"

namespace tracemill {
namespace {

// The wait cursor for as long as it lives.
class WaitCursorScope {
public:
    // The override cursor set here is restored by the destructor, so one set matches one restore
    // even if reading throws. Copying is deleted so that a copy cannot restore it a second time.
    WaitCursorScope() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursorScope() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;
};

} // namespace

CPenSetsDialog::CPenSetsDialog(Mode mode, QWidget* parent)
    : QDialog(parent), mode_(mode), prompt_(new QLabel), list_(new QListWidget),
      selectAll_(new QPushButton(DialogText("PenSetsSelectAll", "Select &All"))), filePrompt_(new QLabel),
      pathEdit_(new QLineEdit), browse_(new QPushButton("...")),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel)) {
    SetOkCancelTexts(*buttons_);
    // The lambdas call the virtual accept, so the override's enabled check and its gathering of
    // names run.
    connect(buttons_, &QDialogButtonBox::accepted, this, [this] { accept(); });
    connect(buttons_, &QDialogButtonBox::rejected, this, [this] { reject(); });
    // ExtendedSelection lets Shift and Ctrl pick several names at once.
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The names listed for an import are those of the file browsed to: a path typed by hand
    // would not match them.
    pathEdit_->setReadOnly(mode_ == Mode::Import);

    // The widgets made without a parent in the initialiser list become the dialog's children once
    // their layouts hang under the layout set on the dialog below.
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(list_, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(selectAll_);
    side->addStretch(1);
    listRow->addLayout(side);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(pathEdit_, 1);
    fileRow->addWidget(browse_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt_);
    layout->addLayout(listRow, 1);
    layout->addWidget(filePrompt_);
    layout->addLayout(fileRow);
    layout->addWidget(buttons_);
    resize(380, 340);

    connect(selectAll_, &QPushButton::clicked, this, [this] {
        list_->selectAll();
        UpdateOk();
    });
    connect(browse_, &QPushButton::clicked, this, [this] { Browse(); });
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { UpdateOk(); });
    connect(pathEdit_, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    // With the list still empty, Ok starts disabled until names arrive and one is selected.
    UpdateOk();
}

void CPenSetsDialog::SetCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }
void CPenSetsDialog::SetPrompt(const std::string& prompt) { prompt_->setText(QString::fromStdString(prompt)); }
void CPenSetsDialog::SetFilePrompt(const std::string& prompt) { filePrompt_->setText(QString::fromStdString(prompt)); }

void CPenSetsDialog::SetNames(const std::vector<std::string>& names) {
    // The list is replaced as a whole, and every new name starts selected.
    list_->clear();
    for (const std::string& name : names) list_->addItem(QString::fromStdString(name));
    list_->selectAll();
    UpdateOk();
}

void CPenSetsDialog::UpdateOk() {
    const bool any = !list_->selectedItems().isEmpty();
    // For an import the path counts as present, since the path field there is filled only by
    // browsing. For an export, a name must be selected and some path typed or chosen.
    const bool hasFile = mode_ == Mode::Import || !pathEdit_->text().isEmpty();
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(any && hasFile);
}

void CPenSetsDialog::Browse() {
    // The filter joins description and pattern pairs with '|' and ends with "||".
    const std::string filter = LookupText("ExportPenSetsFileName", "Tracemill Pen Sets(*.cps)") + "|*.cps|" +
                               LookupText("ExportPenSetsAllFileName", "All files(*.*)") + "|*.*||";
    const std::string caption = windowTitle().toStdString();
    std::string path;
    if (mode_ == Mode::Export) {
        // An export starts the save dialog at the path already typed and gives "cps" as the
        // default extension.
        path = CUiServices::Get().AskSaveFileName(caption, pathEdit_->text().toStdString(), filter, "cps", this);
    } else {
        path = CUiServices::Get().AskOpenFileName(caption, filter, this);
    }
    // An empty path means the file dialog was cancelled: the field and the list keep what they
    // had.
    if (path.empty()) return;
    pathEdit_->setText(QString::fromStdString(path));
    if (mode_ == Mode::Import) ListFileNames(path);
}

void CPenSetsDialog::ListFileNames(const std::string& path) {
    std::vector<std::string> names;
    {
        WaitCursorScope wait;
        std::ifstream file(path, std::ios::binary);
        // A record cut short would not import: it is not offered.
        if (file)
            for (const std::string& name : ReadPenSetFileNames(file))
                if (ReadPenSetFileRecord(file, name)) names.push_back(name);
    }
    // SetNames runs even with no names, so the names of a file read earlier do not stay listed.
    SetNames(names);
    if (names.empty())
        ShowMessageBox(LookupText("ImportPenSetsNoSets", "The file holds no pen sets:") + "\n" + path);
}

void CPenSetsDialog::accept() {
    // An accept while Ok is disabled, for example from Enter, is ignored, and chosen_ and path_
    // keep their earlier values.
    if (!buttons_->button(QDialogButtonBox::Ok)->isEnabled()) return;
    chosen_.clear();
    // Scanning the rows rather than taking selectedItems keeps the names in list order, whatever
    // order they were clicked in.
    for (int row = 0; row < list_->count(); ++row)
        if (list_->item(row)->isSelected()) chosen_.push_back(list_->item(row)->text().toStdString());
    path_ = pathEdit_->text().toStdString();
    // A file named without an extension gets ".cps", as the file dialog gives it: an import
    // lists only such files.
    if (mode_ == Mode::Export && GetPathExt(path_).empty()) path_ += ".cps";
    QDialog::accept();
}

} // namespace tracemill
