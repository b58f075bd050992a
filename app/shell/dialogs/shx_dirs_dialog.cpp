/*
 * Edits the list of folders searched for SHX fonts, xref block files and raster files; the list
 * starts from GetShxDirList and is written back with SetShxDirList only on OK. The edit field
 * holds a path that is typed, chosen by browsing or copied from the clicked entry. Add appends it,
 * Replace puts it in place of the single selected entry, and Delete and Delete invalid paths
 * remove entries. UpdateButtons and AfterListChange keep the buttons' enabled states in step with
 * the edit text and the selection.
 */
#include "app/shell/dialogs/shx_dirs_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "app/render/shx_search_dirs.h"
#include "app/services/file_paths.h"
#include "app/shell/browse_for_folder.h"
#include "app/shell/dialogs/dialog_texts.h"

namespace tracemill {

ShxDirsDialog::ShxDirsDialog(QWidget* parent)
    : QDialog(parent), list_(new QListWidget(this)), edit_(new QLineEdit(this)), browse_(new QPushButton("...", this)),
      add_(new QPushButton(DialogText("ShxDirAdd", "&Add"), this)),
      replace_(new QPushButton(DialogText("ShxDirReplace", "&Replace"), this)),
      delete_(new QPushButton(DialogText("ShxDirDelete", "D&elete"), this)),
      deleteInvalid_(new QPushButton(DialogText("ShxDirDelInvalid", "Delete invalid &paths"), this)) {
    setWindowTitle(DialogText("ShxDirDlgCaption", "Set searching directories"));
    // A click toggles an entry; several may be selected.
    list_->setSelectionMode(QAbstractItemView::MultiSelection);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // When GetShxDirList yields nothing, the list starts empty.
    if (const auto dirs = GetShxDirList()) {
        for (const std::string& dir : *dirs) list_->addItem(QString::fromStdString(dir));
    }
    // Nothing is typed or selected yet, so only Delete invalid paths can start enabled, and only
    // when there are entries.
    add_->setEnabled(false);
    replace_->setEnabled(false);
    delete_->setEnabled(false);
    deleteInvalid_->setEnabled(list_->count() > 0);

    auto* title = new QLabel(DialogText("ShxDirDlgTitle",
                                        "Set directories of searching shx font file, xref block file, and raster file"),
                             this);
    title->setWordWrap(true);
    auto* directory = new QLabel(DialogText("ShxDirDirectory", "&Directory"), this);
    directory->setBuddy(edit_);
    auto* grid = new QGridLayout;
    grid->addWidget(directory, 0, 0);
    grid->addWidget(edit_, 0, 1);
    grid->addWidget(browse_, 0, 2);
    auto* listButtons = new QVBoxLayout;
    // With auto-default off, Enter is not taken by these buttons when they have focus and goes to
    // the dialog's default button.
    for (QPushButton* button : {add_, replace_, delete_, deleteInvalid_}) {
        button->setAutoDefault(false);
        listButtons->addWidget(button);
    }
    browse_->setAutoDefault(false);
    listButtons->addStretch(1);
    grid->addWidget(list_, 1, 0, 1, 2);
    grid->addLayout(listButtons, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(grid, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetOkCancelTexts(*buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(560, 360);

    connect(edit_, &QLineEdit::textChanged, this, [this] { OnEditChanged(); });
    connect(browse_, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(add_, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(replace_, &QPushButton::clicked, this, [this] { OnReplace(); });
    connect(delete_, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(deleteInvalid_, &QPushButton::clicked, this, [this] { OnDeleteInvalid(); });
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
}

// Rows are read top to bottom as text; this order is what accept stores.
std::vector<std::string> ShxDirsDialog::Entries() const {
    std::vector<std::string> entries;
    for (int i = 0; i < list_->count(); ++i) entries.push_back(list_->item(i)->text().toStdString());
    return entries;
}

std::vector<int> ShxDirsDialog::SelectedRows() const {
    std::vector<int> rows;
    for (int i = 0; i < list_->count(); ++i) {
        if (list_->item(i)->isSelected()) rows.push_back(i);
    }
    return rows;
}

void ShxDirsDialog::OnEditChanged() {
    const bool typed = !edit_->text().isEmpty();
    add_->setEnabled(typed);
    // Replace needs a typed path and exactly one selected row.
    replace_->setEnabled(typed && SelectedRows().size() == 1);
}

void ShxDirsDialog::OnBrowse() {
    // The current text is where browsing starts; it is replaced only when a folder is chosen.
    std::string folder = edit_->text().toStdString();
    if (BrowseForFolder(this, DialogText("SelectShxDirDlgCap", "Select shx font search directory").toStdString(), folder))
        edit_->setText(QString::fromStdString(folder));
}

void ShxDirsDialog::OnAdd() {
    if (!edit_->text().isEmpty()) {
        // Signals are held while the list changes, and AfterListChange then updates the buttons
        // once; duplicates are not checked, so the same path can be added twice.
        const QSignalBlocker quiet(list_);
        list_->addItem(edit_->text());
    }
    // This runs even when nothing was added.
    AfterListChange();
}

void ShxDirsDialog::OnReplace() {
    const std::vector<int> rows = SelectedRows();
    if (edit_->text().isEmpty() || rows.size() != 1) return;
    const QSignalBlocker quiet(list_);
    // With row 2 selected, the text goes in at 2, and the old entry, now at 3, is taken out and
    // deleted.
    list_->insertItem(rows.front(), edit_->text());
    delete list_->takeItem(rows.front() + 1);
}

void ShxDirsDialog::OnDelete() {
    {
        const QSignalBlocker quiet(list_);
        const std::vector<int> rows = SelectedRows();
        // Rows go from last to first so that taking one out does not shift those still to go: with
        // rows 1 and 3 selected, removing 1 first would move 3 to 2.
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) delete list_->takeItem(*row);
    }
    AfterListChange();
}

void ShxDirsDialog::OnDeleteInvalid() {
    {
        const QSignalBlocker quiet(list_);
        // The loop runs backward for the same reason; each path's existence is checked at the
        // moment of the click.
        for (int i = list_->count() - 1; i >= 0; --i) {
            if (!DirectoryExists(list_->item(i)->text().toStdString())) delete list_->takeItem(i);
        }
    }
    AfterListChange();
}

void ShxDirsDialog::AfterListChange() {
    // The button stays enabled whenever the list has entries, whether or not any of them is
    // invalid.
    deleteInvalid_->setEnabled(list_->count() > 0);
    UpdateButtons();
}

void ShxDirsDialog::UpdateButtons() {
    const size_t selected = SelectedRows().size();
    delete_->setEnabled(selected > 0);
    replace_->setEnabled(selected == 1 && !edit_->text().isEmpty());
    // Clicking an entry copies it into the edit for editing.
    if (QListWidgetItem* caret = list_->currentItem()) edit_->setText(caret->text());
}

void ShxDirsDialog::accept() {
    // The entries are stored in list order, in place of the previous list, before the dialog
    // closes.
    SetShxDirList(Entries());
    QDialog::accept();
}

} // namespace tracemill
