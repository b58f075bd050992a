/*
 * Connects the file dialog's type-change and accept hooks to what the owner registered. A type
 * change records the new filter index and lets the owner's handler rewrite the file name, and
 * accepting a name goes through an optional check.
 */
#include "app/shell/dialogs/save_dwg_dialog.h"

namespace tracemill {

CSaveDwgDlg::CSaveDwgDlg(bool open, const std::string& defaultExtension, const std::string& fileName,
                         uint32_t flags, const std::string& filter, QWidget* parent)
    : CFileDialogEx(open, defaultExtension, fileName, flags, filter, parent) {}

void CSaveDwgDlg::SetTypeChangeHandler(void* context, TypeChangeHandler handler) {
    context_ = context;
    handler_ = handler;
}

void CSaveDwgDlg::SetTypeIndex(int index) {
    typeIndex_ = index;
    SetFilterIndex(index);
}

void CSaveDwgDlg::OnTypeChange() {
    // The index is recorded before the handler test, so GetTypeIndex follows the user's choice
    // even when no handler is set.
    typeIndex_ = GetFilterIndex();
    if (!handler_) return;
    std::string name = GetFileNameText();
    handler_(context_, *this, typeIndex_, name);
    // The handler's edits to the name reach the field only through this write-back.
    SetFileNameText(name);
}

bool CSaveDwgDlg::OnFileNameOK() {
    return !acceptCheck_ || acceptCheck_(GetPathName());
}

} // namespace tracemill
