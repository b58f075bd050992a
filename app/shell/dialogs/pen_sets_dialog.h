// The choice of pen sets to export or import: the names with a multiple selection (all
// selected at first), Select All, and the ".cps" file. For an export the caller gives the
// stored sets and the user names the file; for an import the names come from the file the
// user chooses (a file without pen sets says so and lists nothing).
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tracemill {

class CPenSetsDialog : public QDialog {
public:
    enum class Mode { Import, Export };

    explicit CPenSetsDialog(Mode mode, QWidget* parent = nullptr);

    void SetCaption(const std::string& caption);
    void SetPrompt(const std::string& prompt);
    void SetFilePrompt(const std::string& prompt);
    // The names listed, all selected.
    void SetNames(const std::vector<std::string>& names);

    // After OK: the selected names in list order, and the file.
    const std::vector<std::string>& ChosenNames() const { return chosen_; }
    const std::string& FilePath() const { return path_; }

    // The file dialog: the path chosen fills the file field; for an import the file's pen
    // sets replace the list.
    void Browse();
    // Takes the names of the ".cps" file's complete records into the list (a message when it
    // holds none).
    void ListFileNames(const std::string& path);

    void accept() override;

    QListWidget& List() const { return *list_; }
    QLabel& Prompt() const { return *prompt_; }
    QLabel& FilePrompt() const { return *filePrompt_; }
    QLineEdit& PathEdit() const { return *pathEdit_; }
    QPushButton& SelectAllButton() const { return *selectAll_; }
    QPushButton& BrowseButton() const { return *browse_; }
    QDialogButtonBox& Buttons() const { return *buttons_; }

private:
    void UpdateOk();

    Mode mode_;
    QLabel* prompt_;
    QListWidget* list_;
    QPushButton* selectAll_;
    QLabel* filePrompt_;
    QLineEdit* pathEdit_;
    QPushButton* browse_;
    QDialogButtonBox* buttons_;
    std::vector<std::string> chosen_;
    std::string path_;
};

} // namespace tracemill
