// The Set Language dialog: the language files (".lan") the program carries, listed by the
// language names their first lines give, with the current one selected. OK stores the chosen
// file's name under "Language" "LanguageFileName" and loads its texts at once; the caller
// relabels its windows then.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QDialogButtonBox;
class QLabel;
class QListWidget;

namespace tracemill {

// The language name of a ".lan" file: its first line that is not empty, trimmed, as UTF-8;
// empty when the file cannot be read.
std::string ReadLanguageName(const std::string& path);

struct LanguageFileEntry {
    std::string path;
    std::string name;
};
// The language files among the program's files (its folder, then the shared folder of an
// installed program), each folder's in the order of their names; a file name found in an
// earlier folder hides the same name in a later one, as the start-up takes the first. Files
// without a name and anything but plain files are left out.
std::vector<LanguageFileEntry> ListLanguageFiles(const std::string& programFolder);

class CSetLanguageDialog : public QDialog {
public:
    // `programFolder` with its trailing '/'.
    explicit CSetLanguageDialog(const std::string& programFolder, QWidget* parent = nullptr);

    // Stores the selected file and loads it; without a selection the dialog ends as Cancel.
    void accept() override;

    const std::vector<LanguageFileEntry>& Files() const { return files_; }
    QListWidget& List() const { return *list_; }
    QLabel& ListLabel() const { return *listLabel_; }
    QLabel& CurrentLabel() const { return *currentLabel_; }
    QLabel& CurrentName() const { return *currentName_; }
    QDialogButtonBox& Buttons() const { return *buttons_; }

private:
    std::vector<LanguageFileEntry> files_;
    QLabel* listLabel_;
    QListWidget* list_;
    QLabel* currentLabel_;
    QLabel* currentName_;
    QDialogButtonBox* buttons_;
};

} // namespace tracemill
