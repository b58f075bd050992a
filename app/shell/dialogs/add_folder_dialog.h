// The batch tools' add-folder dialog: a folder chosen in a folder tree or typed into the path
// field under it, whether its sub-folders are searched too and which drawing files are taken
// (DWG, DXF or both). The two choices and the folder are kept under "Option/Batch" from one
// opening to the next: the dialog starts at the folder added last.
#pragma once

#include <QDialog>
#include <string>

class QCheckBox;
class QDialogButtonBox;
class QLineEdit;
class QRadioButton;

namespace tracemill {

class FolderTree;

class CAddFolderDialog : public QDialog {
public:
    // `start`: the folder the tree opens at (when empty, the folder added last, else the user's
    // home folder).
    explicit CAddFolderDialog(QWidget* parent = nullptr, const std::string& start = {});

    // After OK: the chosen folder, the sub-folders choice and the file type (0 DWG, 1 DXF,
    // 2 both).
    const std::string& Folder() const { return folder_; }
    bool IncludeSubFolders() const { return includeSubFolders_; }
    int FileType() const { return fileType_; }
    // The search's type mask: bit 1 DWG, bit 2 DXF.
    int TypeMask() const { return fileType_ + 1; }

    // Reads the choices and stores them, then closes the dialog.
    void accept() override;

    FolderTree& Tree() const { return *tree_; }
    QCheckBox& SubFoldersBox() const { return *subFolders_; }
    QRadioButton& TypeButton(int fileType) const { return *types_[fileType]; }
    QLineEdit& FolderEdit() const { return *folderEdit_; }
    QDialogButtonBox& Buttons() const { return *buttons_; }

private:
    void ChooseFolder(const std::string& folder);
    // A path typed into the field: the choice, shown in the tree when it is a folder.
    void OnFolderTyped(const std::string& folder);

    FolderTree* tree_;
    QLineEdit* folderEdit_;
    QCheckBox* subFolders_;
    QRadioButton* types_[3];
    QDialogButtonBox* buttons_;
    std::string folder_;
    bool typing_ = false;  // the tree follows the field: it leaves the field's text alone
    bool includeSubFolders_ = true;
    int fileType_ = 2;
};

} // namespace tracemill
