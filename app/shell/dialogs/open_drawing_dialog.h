// COpenDrawingDlg: the program's File Open dialog. Beside the files it shows a preview of the
// file selected (what open_preview.h draws), a box "Preview all drawing files" that also
// opens large files for their preview (kept in the settings), and a progress bar while a
// drawing is being opened for it.
#pragma once

#include <string>

#include "app/image/dib.h"
#include "app/shell/dialogs/file_dialog_ex.h"
#include "app/shell/dialogs/open_preview.h"
#include "app/shell/widgets/dib_preview.h"

class QCheckBox;
class QProgressBar;

namespace tracemill {

class COpenDrawingDlg : public CFileDialogEx {
public:
    // The arguments of CFileDialogEx; always an open dialog.
    COpenDrawingDlg(const std::string& defaultExtension, const std::string& fileName, uint32_t flags,
                    const std::string& filter, QWidget* parent = nullptr);
    ~COpenDrawingDlg() override;

    // The preview of `path` into the pane, as a new selection shows it.
    void ShowPreview(const std::string& path);

    // What the pane shows, and its parts, for tests.
    OpenPreview ShownPreview() const { return shown_; }
    const CDib& Picture() const { return pane_->Image(); }
    DibPreview& PreviewPane() const { return *pane_; }
    QCheckBox& PreviewAllBox() const { return *previewAll_; }
    QProgressBar& ProgressBar() const { return *progress_; }

protected:
    void OnInitDone() override;
    void OnSelChange(const std::string& path) override;
    void OnDestroy() override;

private:
    static void OpenProgress(int percent);

    DibPreview* pane_;
    QCheckBox* previewAll_;
    QProgressBar* progress_;
    std::string previewed_;
    OpenPreview shown_ = OpenPreview::None;
};

} // namespace tracemill
