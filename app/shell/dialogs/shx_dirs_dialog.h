// The search directories dialog: the folders in which fonts, referenced drawings and raster
// images are looked for, in search order. Ok replaces the program's list with the entries
// shown; entries stay as typed (duplicates and missing folders too, until "Delete invalid
// paths").
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace tracemill {

class ShxDirsDialog : public QDialog {
public:
    explicit ShxDirsDialog(QWidget* parent = nullptr);

    std::vector<std::string> Entries() const;
    QListWidget* List() const { return list_; }
    QLineEdit* DirectoryEdit() const { return edit_; }
    QPushButton* BrowseButton() const { return browse_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* ReplaceButton() const { return replace_; }
    QPushButton* DeleteButton() const { return delete_; }
    QPushButton* DeleteInvalidButton() const { return deleteInvalid_; }

    void accept() override;

private:
    void OnEditChanged();
    void OnBrowse();
    void OnAdd();
    void OnReplace();
    void OnDelete();
    void OnDeleteInvalid();
    // After the list changed: "Delete invalid paths" while it has entries, then the buttons.
    void AfterListChange();
    // Delete and Replace by the selection; the edit takes the entry with the focus.
    void UpdateButtons();
    std::vector<int> SelectedRows() const;

    QListWidget* list_;
    QLineEdit* edit_;
    QPushButton* browse_;
    QPushButton* add_;
    QPushButton* replace_;
    QPushButton* delete_;
    QPushButton* deleteInvalid_;
};

} // namespace tracemill
