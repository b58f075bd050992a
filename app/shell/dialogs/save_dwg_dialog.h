// CSaveDwgDlg: a save dialog whose owner needs the chosen file type and wants the file name to
// follow a type change: Save as offers DWG and DXF of several versions in it, the print
// configuration its raster target. It keeps the type index that is current while it shows,
// and on each change of the type asks its owner's handler for the name to show.
#pragma once

#include <functional>
#include <string>

#include "app/shell/dialogs/file_dialog_ex.h"

namespace tracemill {

class CSaveDwgDlg : public CFileDialogEx {
  public:
    // Called on a type change with the context given, the dialog, the new type index and the
    // file-name field's text, which the handler may change; the field then shows it.
    using TypeChangeHandler = void (*)(void* context, CSaveDwgDlg& dialog, int filterIndex,
                                       std::string& fileName);

    CSaveDwgDlg(bool open, const std::string& defaultExtension, const std::string& fileName, uint32_t flags,
                const std::string& filter, QWidget* parent = nullptr);

    void SetTypeChangeHandler(void* context, TypeChangeHandler handler);
    // The type index: 1 after construction, the type the user chose last while the dialog
    // shows. Setting it before the dialog shows opens the dialog on that type.
    int GetTypeIndex() const { return typeIndex_; }
    void SetTypeIndex(int index);
    // Asked with the path the user accepts, after Qt's own checks: false keeps the dialog open
    // (Save as asks there before it replaces a file, since the file it writes is the path with
    // the type's extension, which Qt's question does not know).
    void SetAcceptCheck(std::function<bool(const std::string& path)> check) { acceptCheck_ = std::move(check); }

  protected:
    void OnTypeChange() override;
    bool OnFileNameOK() override;

  private:
    std::function<bool(const std::string& path)> acceptCheck_;
    int typeIndex_ = 1;
    void* context_ = nullptr;
    TypeChangeHandler handler_ = nullptr;
};

} // namespace tracemill
