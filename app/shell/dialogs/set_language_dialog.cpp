/*
 * Finds the program's language files, reads each one's language name from its first non-blank
 * line, and lists them with the file the settings name already selected. ListLanguageFiles walks
 * the program's folders and calls ReadLanguageName for each ".lan" file. The dialog keeps that
 * result in files_ and adds the list rows in the same order, so a row number indexes files_
 * directly. On OK, accept writes the file name to the settings and loads the file's texts before
 * the dialog closes.
 */
#include "app/shell/dialogs/set_language_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/services/file_paths.h"
#include "app/services/language_texts.h"
#include "app/shell/dialogs/dialog_texts.h"
#include "app/services/registry_key.h"
#include "app/services/text_encoding.h"
#include "app/services/text_file_reading.h"
#include "app/shell/program_files.h"

namespace tracemill {
namespace {

namespace fs = std::filesystem;

// This settings key and value hold the chosen language's file name: they are read when the dialog
// opens and written on OK.
constexpr const char* kLanguageKey = "Language";
constexpr const char* kLanguageValue = "LanguageFileName";
// The name line lies at the start of the file: a file that holds none in this many bytes
// (a large file of something else) names no language.
constexpr std::streamsize kNameSearchBytes = 4096;

// Only A to Z are lowered, so the result does not depend on the locale, and other bytes, UTF-8
// included, pass through unchanged.
std::string lowerAscii(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return s;
}

// These are the blanks trimmed from a name line; '\r' and '\n' are not among them.
bool isInlineBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// The file name of the language the settings name (compared without regard to case).
std::string currentLanguageFileName() {
    CRegistryKey key;
    if (key.Open(kLanguageKey) != kRegSuccess) return "English.lan";
    std::string value;
    // This default differs in case from the one above; the caller lowercases both sides before
    // comparing, so either one matches English.lan.
    if (key.QueryString(value, kLanguageValue) != kRegSuccess || value.empty()) value = "english.lan";
    // Only the name part of a stored value is kept, so a value that holds a folder still matches
    // by file name.
    return GetPathFileName(value);
}

} // namespace

std::string ReadLanguageName(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    std::string start(size_t(kNameSearchBytes), '\0');
    file.read(start.data(), kNameSearchBytes);
    // Trimming to gcount means a file shorter than 4,096 bytes leaves no trailing zero bytes.
    start.resize(size_t(file.gcount()));
    // A line that runs on beyond the bytes read is no name line.
    if (file.peek() != std::char_traits<char>::eof()) start.resize(start.find_last_of(std::string("\r\n\0", 3)) + 1);
    // When no line end lies within the bytes read and more follow, find_last_of gives npos and
    // npos + 1 wraps to 0, so the head is emptied and no name is found.
    std::istringstream head(start);
    // Blank lines (a byte-order mark alone included) before the name line are passed over.
    for (std::string raw = ReadTextLine(head); !raw.empty(); raw = ReadTextLine(head)) {
        // Each line is decoded on its own; trailing blanks are dropped first, then the leading
        // ones by substr, so "  Deutsch \t" gives "Deutsch".
        std::string line = DecodeTextFile(raw);
        while (!line.empty() && isInlineBlank(line.back())) line.pop_back();
        const size_t first = line.find_first_not_of(" \t\v\f");
        if (first != std::string::npos) return line.substr(first);
    }
    return {};
}

std::vector<LanguageFileEntry> ListLanguageFiles(const std::string& programFolder) {
    std::vector<LanguageFileEntry> files;
    // Holds file names already seen in any folder, so an earlier folder's file hides the same name
    // later on.
    std::set<std::string> taken;
    for (const std::string& folder : ProgramFileFolders(programFolder)) {
        std::vector<std::string> names;
        std::error_code error;
        // On an error the folder's listing ends there; a missing folder adds no names, and the
        // next folder is still searched.
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            const std::string name = it->path().filename().string();
            // A FIFO or a device would block the read; folders are no files.
            if (lowerAscii(it->path().extension().string()) == ".lan" && it->is_regular_file(error))
                names.push_back(name);
        }
        // Sorting is done per folder by byte order, so each folder's files keep together in the
        // list.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            // A name is marked as taken before its file is read, so a file in an earlier folder
            // that has no language name still hides a same-named file in a later one.
            if (!taken.insert(name).second) continue;
            // The path joins the folder and the name without adding a separator.
            const std::string path = folder + name;
            std::string languageName = ReadLanguageName(path);
            if (!languageName.empty()) files.push_back({path, std::move(languageName)});
        }
    }
    return files;
}

CSetLanguageDialog::CSetLanguageDialog(const std::string& programFolder, QWidget* parent)
    : QDialog(parent), files_(ListLanguageFiles(programFolder)),
      listLabel_(new QLabel(DialogText("SetLanLanList", "Language List"))), list_(new QListWidget),
      currentLabel_(new QLabel(DialogText("SetLanCurLan", "Current Language"))), currentName_(new QLabel),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel)) {
    setWindowTitle(DialogText("SetLanDlgCaption", "Set Language"));
    SetOkCancelTexts(*buttons_);
    connect(buttons_, &QDialogButtonBox::accepted, this, [this] { accept(); });
    connect(buttons_, &QDialogButtonBox::rejected, this, [this] { reject(); });
    list_->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* currentRow = new QHBoxLayout;
    currentRow->addWidget(currentLabel_);
    currentRow->addWidget(currentName_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listLabel_);
    layout->addWidget(list_, 1);
    layout->addLayout(currentRow);
    layout->addWidget(buttons_);
    resize(360, 320);

    // With no files the labels and OK are disabled, and "English" is shown as the current
    // language.
    const bool any = !files_.empty();
    listLabel_->setEnabled(any);
    currentLabel_->setEnabled(any);
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(any);
    if (!any) currentName_->setText("English");

    // The comparison uses lowercased file names; when two listed names differ only in case, the
    // later row ends up selected.
    const std::string current = lowerAscii(currentLanguageFileName());
    for (const LanguageFileEntry& file : files_) {
        list_->addItem(QString::fromStdString(file.name));
        if (lowerAscii(GetPathFileName(file.path)) == current) {
            list_->setCurrentRow(list_->count() - 1);
            currentName_->setText(QString::fromStdString(file.name));
        }
    }
    // A new selection only changes the label shown; nothing is stored before accept.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = list_->selectedItems();
        if (!selected.isEmpty()) currentName_->setText(selected.front()->text());
    });
}

void CSetLanguageDialog::accept() {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    // No files or no selection ends the dialog as Cancel, with nothing written or loaded.
    if (files_.empty() || selected.isEmpty()) {
        reject();
        return;
    }
    // The row indexes files_ because the rows were added in files_ order and the list is never
    // re-sorted.
    const std::string& path = files_[size_t(list_->row(selected.front()))].path;
    CRegistryKey key;
    // When the key cannot be made the next start keeps the old language; this run changes.
    if (key.Create(kLanguageKey) == kRegSuccess) key.SetString(GetPathFileName(path), kLanguageValue);
    key.Close();
    // The file is loaded whether or not the settings write succeeded.
    LoadLanguageFile(path);
    QDialog::accept();
}

} // namespace tracemill
