/*
 * Runs the add-folder dialog: a folder tree and a path field pick one folder, and OK is enabled
 * only while that folder passes CanConfirmAddFolder and exists. The tree's selection handler and
 * the field's edits both end in ChooseFolder, and typing_ keeps the two from overwriting each
 * other. The check box and radio buttons start from the stored add-folder options, and accept
 * writes the choices back before closing.
 */
#include "app/shell/dialogs/add_folder_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/batch/batch_file_list.h"
#include "app/batch/batch_options.h"
#include "app/services/file_paths.h"
#include "app/services/language_texts.h"
#include "app/shell/dialogs/dialog_texts.h"
#include "app/shell/widgets/folder_tree.h"

namespace tracemill {
CAddFolderDialog::CAddFolderDialog(QWidget* parent, const std::string& start)
    : QDialog(parent), tree_(new FolderTree(this)), folderEdit_(new QLineEdit(this)),
      subFolders_(new QCheckBox(DialogText("AddFolderDlgIncludeSub", "Include subfolders"), this)),
      types_{new QRadioButton(DialogText("AddFolderDlgOnlyDWG", "Only DWG file")),
             new QRadioButton(DialogText("AddFolderDlgOnlyDXF", "Only DXF file")),
             new QRadioButton(DialogText("AddFolderDlgDWGDXF", "&Both DWG and DXF files"))},
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
    setWindowTitle(DialogText("AddFloderDlgCap", "Select folder to add"));
    SetOkCancelTexts(*buttons_);

    auto* typeGroup = new QGroupBox(DialogText("AddFolderDlgFileTypeGrp", "Adding file type"), this);
    auto* typeLayout = new QVBoxLayout(typeGroup);
    for (QRadioButton* button : types_) typeLayout->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tree_, 1);
    layout->addWidget(folderEdit_);
    layout->addWidget(subFolders_);
    layout->addWidget(typeGroup);
    layout->addWidget(buttons_);
    resize(420, 480);

    const AddFolderOptions options = LoadAddFolderOptions();
    subFolders_->setChecked(options.includeSubFolders);
    // options.fileType indexes the three buttons directly, so it is expected to be 0, 1 or 2.
    types_[options.fileType]->setChecked(true);

    // OK waits for a folder: an empty choice would search from the root of the file system.
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(false);
    connect(buttons_, &QDialogButtonBox::accepted, this, [this] { accept(); });
    connect(buttons_, &QDialogButtonBox::rejected, this, [this] { reject(); });
    tree_->SetSelectionHandler([this](const std::string& folder) { ChooseFolder(folder); });
    // textEdited fires only on the user's edits and not on setText, so ChooseFolder writing the
    // field does not call back here.
    connect(folderEdit_, &QLineEdit::textEdited, this,
            [this](const QString& text) { OnFolderTyped(text.toStdString()); });
    const bool lastIsThere = !options.lastFolder.empty() && DirectoryExists(options.lastFolder);
    // A remembered folder that no longer exists is passed over; with no start and no usable last
    // folder an empty path goes to the tree.
    tree_->ShowFolders(!start.empty() ? start : lastIsThere ? options.lastFolder : std::string());
}

void CAddFolderDialog::ChooseFolder(const std::string& folder) {
    folder_ = folder;
    // The field keeps what the user types while the tree follows it.
    if (!typing_ && folderEdit_->text().toStdString() != folder) folderEdit_->setText(QString::fromStdString(folder));
    // A typed path that is not yet a folder, such as a half-typed name, is still shown in the
    // field and kept as folder_, but OK stays disabled.
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(CanConfirmAddFolder(folder_) && DirectoryExists(folder_));
}

void CAddFolderDialog::OnFolderTyped(const std::string& folder) {
    typing_ = true;
    // Only an existing folder that differs from the tree's selection is shown, so each keystroke
    // does not reload the tree; typing_ stays set meanwhile, so ChooseFolder leaves the field's
    // text untouched.
    if (DirectoryExists(folder) && folder != tree_->SelectedPath()) tree_->ShowFolders(folder);
    ChooseFolder(folder);
    typing_ = false;
}

void CAddFolderDialog::accept() {
    // accept is public and can run without the OK button, so the check is repeated here.
    if (!CanConfirmAddFolder(folder_)) return;
    includeSubFolders_ = subFolders_->isChecked();
    for (int type = 0; type < 3; ++type) {
        // The buttons are exclusive, so one is checked; if none were, fileType_ would keep its
        // value, 2 by default.
        if (types_[type]->isChecked()) fileType_ = type;
    }
    AddFolderOptions options;
    options.includeSubFolders = includeSubFolders_;
    options.fileType = fileType_;
    options.lastFolder = folder_;
    SaveAddFolderOptions(options);  // when the key cannot be made nothing is stored
    QDialog::accept();
}

} // namespace tracemill
