// The batch tools' add-folder dialog: a folder chosen in a folder tree, whether its
// sub-folders are searched too and which drawing files are taken (DWG, DXF or both). The two
// choices are kept under "Option/Batch" from one opening to the next.
#pragma once

#include <QDialog>
#include <string>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QRadioButton;

namespace tracemill {

class FolderTree;

class CAddFolderDialog : public QDialog {
public:
    // `start`: the folder the tree opens at (the user's home folder when empty).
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
    QLabel& FolderLabel() const { return *folderLabel_; }
    QDialogButtonBox& Buttons() const { return *buttons_; }

private:
    void ChooseFolder(const std::string& folder);

    FolderTree* tree_;
    QLabel* folderLabel_;
    QCheckBox* subFolders_;
    QRadioButton* types_[3];
    QDialogButtonBox* buttons_;
    std::string folder_;
    bool includeSubFolders_ = true;
    int fileType_ = 2;
};

} // namespace tracemill
