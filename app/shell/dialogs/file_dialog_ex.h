// CFileDialogEx: every open and save dialog of the program. It is Qt's own file dialog (never
// the desktop's native one), so that a dialog of ours can put controls of its own beside or
// under the file list (`AddPanel`) and hear of the user's choices while the dialog runs: the
// selected file, the folder and the file type, and the name about to be accepted (the
// `On...` members a dialog overrides).
//
// Filters are given in the program's form, "Label|*.a;*.b|Label 2|*.c||", and filter
// indices count from 1 in the order of the filter. A dialog object runs once (`DoModal`).
#pragma once

#include <QFileDialog>
#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;

namespace tracemill {

// What a file dialog allows, combined with |.
enum FileDialogFlags : uint32_t {
    // Save: an existing file is replaced only after the user said yes.
    kFileOverwritePrompt = 1u << 0,
    // Open: only existing files can be chosen (without it a new name is accepted too).
    kFileMustExist = 1u << 1,
    // Open: several files at once (they must exist).
    kFileAllowMultiSelect = 1u << 2,
    // A file, or for a new name its folder, that cannot be written is refused with a message.
    kFileNoReadOnlyReturn = 1u << 3,
    // Accepted for the callers' lists and changes nothing: Qt's dialog has no read-only box
    // and can always be resized.
    kFileHideReadOnly = 1u << 4,
    kFileEnableSizing = 1u << 5,
};

class CFileDialogEx : public QFileDialog {
public:
    // Where a dialog's own controls go.
    enum class PanelPlace { Right, Below };

    // `open`: an open dialog, else a save dialog. `defaultExtension` (with or without its dot;
    // empty for none) is added to a name typed without an extension. `fileName` (with or
    // without a folder; empty for none) is the name the dialog starts with, in its folder when
    // it has one. `filter` in the program's form; empty shows every file.
    CFileDialogEx(bool open, const std::string& defaultExtension = {}, const std::string& fileName = {},
                  uint32_t flags = 0, const std::string& filter = {}, QWidget* parent = nullptr);
    ~CFileDialogEx() override;

    // Shows the dialog modal over its parent and returns kIdOk when a name was accepted, else
    // kIdCancel; the widget that had the focus before gets it back.
    int DoModal();

    // An empty title keeps Qt's own ("Open", "Save As").
    void SetTitle(const std::string& title);
    // Puts `panel` (the dialog takes it) beside the file list on the right, from the top to
    // the bottom, or under the file-type row across the whole width.
    void AddPanel(QWidget* panel, PanelPlace place);

    // The chosen file after kIdOk, the selected one while the dialog runs (the first of
    // several); empty when none. A folder is no file.
    std::string GetPathName() const;
    // Every chosen file (one unless several may be chosen).
    std::vector<std::string> GetPathNames() const;
    // Parts of GetPathName: the name without folder, its extension without the dot, the name
    // without folder and extension.
    std::string GetFileName() const;
    std::string GetFileExt() const;
    std::string GetFileTitle() const;

    // The file-name field as the user sees it (what was typed or picked), and setting it.
    std::string GetFileNameText() const;
    void SetFileNameText(const std::string& text);

    // The file type chosen, from 1; 0 without a filter. Setting it before the dialog shows
    // selects the type it opens with (an index outside the filter is ignored); the name in the
    // field stays as it is.
    int GetFilterIndex() const;
    void SetFilterIndex(int index);

    uint32_t GetFlags() const { return flags_; }

protected:
    // Notifications, each after Qt's own handling; the base versions do nothing.
    // The dialog's controls exist and it is about to show for the first time.
    virtual void OnInitDone() {}
    // The current file or folder of the list changed (`path` empty when none is current).
    virtual void OnSelChange(const std::string& path) { (void)path; }
    // The list shows another folder.
    virtual void OnFolderChange() {}
    // The user chose another file type (GetFilterIndex tells which). The file-name field
    // keeps what it held: Qt's own change of its extension is undone.
    virtual void OnTypeChange() {}
    // The user accepted a name that passed Qt's checks (and the overwrite question); false
    // keeps the dialog open.
    virtual bool OnFileNameOK() { return true; }
    // The dialog ends, accepted or not.
    virtual void OnDestroy() {}

    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    bool RefusedAsReadOnly(const std::string& path);
    // Sizes the window and the list's columns from the font, once, before it first shows.
    void FitToFont();

    uint32_t flags_;
    bool initDone_ = false;
    QComboBox* typeCombo_ = nullptr;
    QLineEdit* nameEdit_ = nullptr;
    std::string nameBeforeTypeChange_;
    bool typeChangePending_ = false;  // the list's index changed, its activation not yet handled
};

} // namespace tracemill
