// The commands of a drawing window that write what it shows elsewhere: Save as (DWG or DXF of
// another version), Save as Bitmap and Export, and the window pick between their dialogs and
// the canvas (docs/save-and-export.md).
#include <QDir>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/convert/drawing_file_version.h"
#include "app/render/drawing_object.h"
#include "app/render/export_progress.h"
#include "app/render/raster_export.h"
#include "app/render/vector_export.h"
#include "app/services/file_paths.h"
#include "app/services/language_texts.h"
#include "app/services/message_box.h"
#include "app/services/registry_key.h"
#include "app/shell/busy_guard.h"
#include "app/shell/child_frame.h"
#include "app/shell/dialogs/dialog_results.h"
#include "app/shell/dialogs/export_dialog.h"
#include "app/shell/dialogs/export_options.h"
#include "app/shell/dialogs/save_as_types.h"
#include "app/shell/dialogs/save_bitmap_dialog.h"
#include "app/shell/dialogs/save_bitmap_options.h"
#include "app/shell/dialogs/save_dwg_dialog.h"
#include "app/shell/drawing_canvas.h"
#include "app/shell/ui_services.h"
#include "app/shell/wait_cursor.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/file_problems.h"
#include "toolkit/write/save_driver.h"

namespace tracemill {
namespace {

// The export progress (the main frame's progress dialog with Stop) for one call.
class ExportProgressScope {
  public:
    // Keeps the export-progress setting in force before this scope and turns it on; the destructor
    // puts that earlier value back rather than switching it off, so a scope nested inside another
    // leaves the outer one's setting intact. Copying is deleted so the restore happens exactly
    // once.
    ExportProgressScope() : before_(GetExportProgress()) { SetExportProgress(true); }
    ~ExportProgressScope() { SetExportProgress(before_); }
    ExportProgressScope(const ExportProgressScope&) = delete;
    ExportProgressScope& operator=(const ExportProgressScope&) = delete;

  private:
    bool before_;
};

// Used when the width and height chosen in a bitmap or export dialog do not name a picture
// (sizeNamesPicture).
void showParamError() {
    ShowMessageBox(LookupText("ParamError", "Paremetaer error!"));
}

// A file that could not be written: its path and the reason.
void showWriteFailure(const std::string& path, std::string reason) {
    // An empty reason is filled from dbWriteProblem for the path; when that is empty too, the
    // message names only the path.
    if (reason.empty()) reason = dbWriteProblem(path);
    std::string text = LookupText("SaveFileFailure", "The file could not be written:") + "\n" + path;
    if (!reason.empty()) text += "\n" + reason;
    ShowMessageBox(text);
}

// A size names a picture: both sides, or one with the drawing's extents to complete it.
bool sizeNamesPicture(int32_t width, int32_t height, bool zoomExtents) {
    // With 0 x 0 nothing is named. With 800 x 0 a picture is named only when zoomExtents is set,
    // since the drawing's extents then fix the missing side. With 800 x 600 a picture is always
    // named. Negative sides are not handled here; SaveBitmap checks them itself.
    if (width == 0 && height == 0) return false;
    return zoomExtents || (width != 0 && height != 0);
}

// The dialog models take window corners as CanvasPoint rather than QPoint.
CanvasPoint cornerOf(QPoint point) {
    return {point.x(), point.y()};
}

// The folder Save as Bitmap and Export last wrote to, under each one's key.
constexpr const char* kLastFolderValue = "LastFolder";

// The name a bitmap or export dialog opens with: the drawing's title with `extension`, in the
// folder the command last wrote to while that folder is there, else beside the drawing.
std::string outputNameFor(const char* key, const std::string& source, const char* extension) {
    // The stored folder is used only when the key opens, the value reads, it is not empty and the
    // folder still exists. Otherwise, for example after that folder was deleted, the name falls
    // back to the source path with its extension changed, beside the drawing.
    CRegistryKey stored;
    std::string folder;
    if (stored.Open(key) == kRegSuccess && stored.QueryString(folder, kLastFolderValue) == kRegSuccess &&
        !folder.empty() && DirectoryExists(folder))
        return (std::filesystem::path(folder) / (GetPathTitle(source) + extension)).string();
    return ChangePathExt(source, extension);
}

// Create rather than Open, so the key is made the first time a command writes. When it cannot be
// made, the folder is simply not remembered.
void keepOutputFolder(const char* key, const std::string& written) {
    CRegistryKey stored;
    if (stored.Create(key) == kRegSuccess) stored.SetString(GetPathFolder(written), kLastFolderValue);
}

} // namespace

// False while a CBusyGuard is alive, so these commands cannot start during another long operation
// of the program.
bool CChildFrame::CanSaveOrExport() const {
    return drawing_ && drawing_->IsOpen() && !canvas_->IsWindowMode() && !CBusyGuard::IsBusy();
}

// `context` is the CChildFrame given with SetTypeChangeHandler in OnSaveAs. `fileName` comes in as
// the dialog's current name and is replaced by the name for the newly chosen type, proposed in the
// dialog's current folder.
void CChildFrame::GetDefaultSaveName(void* context, CSaveDwgDlg& dialog, int filterIndex, std::string& fileName) {
    const CDrawingObject* drawing = static_cast<CChildFrame*>(context)->drawing_.get();
    fileName = SaveAsNameForType(fileName, dialog.directory().absolutePath().toStdString(), drawing->GetSourcePath(),
                                 drawing->GetSourceVersionIndex(), filterIndex);
}

// Any non-zero mode means on. The canvas is told only when its mode actually changes.
void CChildFrame::SetPickWindowMode(int mode) {
    if (canvas_->IsWindowMode() != (mode != 0)) canvas_->SetWindowMode(mode != 0);
}

// Example with a device bottom of 600: a window with top 100 and bottom 400 in client pixels
// becomes device y 500 and 200.
void CChildFrame::ViewPickedWindow(int32_t width, int32_t height) {
    // Device points count y upwards from the bottom of the device, as Zoom Window takes them.
    const int32_t h = drawing_->GetDeviceRect().bottom;
    const gdi::Point p1{pickedWindow_.left(), h - pickedWindow_.top()};
    const gdi::Point p2{pickedWindow_.right(), h - pickedWindow_.bottom()};
    drawing_->SetViewToWindow(&p1, &p2, width, height);
}

// --- Save as.

void CChildFrame::OnSaveAs() {
    if (!CanSaveOrExport()) return;
    const std::string& source = drawing_->GetSourcePath();
    const int sourceVersion = drawing_->GetSourceVersionIndex();
    // The stored type is adjusted against the source: whether the source's name with that type's
    // extension is the source path itself, and which version the source was opened in.
    int index = LoadSaveAsFilterIndex();
    index = SaveAsFilterIndexOverSource(index, ChangePathExt(source, SaveAsExtension(index)) == source,
                                        int16_t(sourceVersion));
    // The dialog asks no question of its own: the file written is the name with the type's
    // extension, which the question must be about.
    CSaveDwgDlg dialog(false, {}, SaveAsProposedName(source, sourceVersion, index), 0, SaveAsFilter(), this);
    dialog.SetTypeIndex(index);
    dialog.SetTypeChangeHandler(this, &CChildFrame::GetDefaultSaveName);
    // The check runs with the type selected when the dialog is accepted. It asks about the path
    // with that type's extension, because that is the file Save writes.
    dialog.SetAcceptCheck([&](const std::string& path) {
        const int type = dialog.GetTypeIndex();
        return MayReplace(ChangePathExt(path, SaveAsExtension(type)), SaveAsTypeOf(type).versionIndex, &dialog);
    });
    // A cancel writes nothing and leaves the stored type as it was.
    if (dialog.DoModal() != kIdOk) return;
    index = dialog.GetTypeIndex();
    const SaveAsType& type = SaveAsTypeOf(index);
    const std::string target = ChangePathExt(dialog.GetPathName(), SaveAsExtension(index));
    int16_t written = 0;
    {
        WaitCursor wait;
        CBusyGuard busy;
        CDrawingObject::SaveOptions options;
        options.asDxf = type.dxf;
        options.versionIndex = type.versionIndex;
        written = drawing_->Save(target.c_str(), options);
    }
    // The type is stored whether or not the write succeeded.
    StoreSaveAsFilterIndex(index);
    if (!written) {
        showWriteFailure(target, drawing_->GetSaveFailure());
        return;
    }
    // The file is written without what its version cannot hold: the user hears what that is, in
    // the words the command line and the batch use.
    if (const std::string& leftOut = drawing_->GetSaveLeftOut(); !leftOut.empty())
        CUiServices::Get().ShowMessage(GetPathFileName(target) + ": " + leftOut, this);
}

bool CChildFrame::MayReplace(const std::string& target, int writtenVersion, QWidget* parent) const {
    std::error_code error;
    // A missing path, a path that is not a regular file, or one whose status cannot be read is
    // written without asking.
    if (!std::filesystem::is_regular_file(target, error)) return true;
    // The source's version is the one it was opened in (the file itself may not name it).
    const std::string& source = drawing_->GetSourcePath();
    // `equivalent` compares file identity, so the source reached by another spelling of its path
    // still counts as the source. When `equivalent` fails, the version is read from the target
    // file.
    const int fileVersion = std::filesystem::equivalent(target, source, error) ? drawing_->GetSourceVersionIndex()
                                                                               : DrawingFileVersionIndex(target);
    return CUiServices::Get().AskToReplace(SaveAsReplaceQuestion(GetPathFileName(target), fileVersion, writtenVersion),
                                           parent);
}

template <class Dialog, class KeptValues, class Accept>
void CChildFrame::RunPickingDialog(Dialog& dialog, KeptValues& kept, PickCommand command, const Accept& accept) {
    // Three outcomes. OK leaves window mode and runs `accept` while the dialog still lives. A pick
    // request keeps the dialog's values and leaves the canvas in window mode for the pick. Any
    // other end leaves window mode.
    if (dialog.DoModal() == kIdOk) {
        SetPickWindowMode(0);
        accept();
    } else if (dialog.IsPickRequested()) {
        kept = dialog.GetKeptValues();
        BeginWindowPick(command);
    } else {
        SetPickWindowMode(0);
    }
}

// --- Save as Bitmap.

void CChildFrame::OnSaveAsBitmap() {
    // The reopen after a pick skips the usual check, so the dialog comes back whatever state the
    // canvas is in.
    if (!CanSaveOrExport() && !reopenAfterPick_) return;
    CSaveBmpDlg dialog(outputNameFor(kSaveBitmapOptionKey, drawing_->GetSourcePath(), ".bmp"), this);
    SaveBitmapDialogModel& model = dialog.Model();
    dialog.SetViewSize(canvas_->width(), canvas_->height());
    model.SetViewExtent(drawing_->GetView().width, drawing_->GetView().height);
    double paperWidth = 0, paperHeight = 0;
    // The paper size is given only for a current paper layout whose size query succeeds with a
    // positive height, because the height divides the ratio.
    if (drawing_->IsPaperLayoutCurrent() && drawing_->GetLayoutPaperSize(-1, &paperWidth, &paperHeight) &&
        paperHeight > 0) {
        model.SetLayout(RoundedSize(paperWidth, 1.0), RoundedSize(paperHeight, 1.0),
                        paperWidth / paperHeight);
    }
    // The dialog starts from the window picked last, which is empty before any pick.
    model.SetWindow(cornerOf(pickedWindow_.topLeft()), cornerOf(pickedWindow_.bottomRight()));
    model.onPickWindowMode = [this](int mode) { SetPickWindowMode(mode); };
    // The flag is cleared once used, so the next menu call opens a fresh dialog.
    if (reopenAfterPick_) {
        dialog.ReopenAfterPick(keptBitmap_);
        reopenAfterPick_ = false;
    }
    RunPickingDialog(dialog, keptBitmap_, PickCommand::Bitmap,
                     [&] { SaveBitmap(dialog.GetChoice(), dialog.GetPathName()); });
}

void CChildFrame::SaveBitmap(const BitmapChoice& choice, const std::string& path) {
    int32_t width = choice.width;
    int32_t height = choice.height;
    // For the two whole-view areas a negative side means the canvas's side; for example, width -1
    // on a 1024-pixel canvas becomes 1024. For the other areas a negative side fails the check
    // below.
    const bool whole = choice.area == kBitmapCurrentDisplay || choice.area == kBitmapZoomExtent;
    if (whole) {
        if (width < 0) width = canvas_->width();
        if (height < 0) height = canvas_->height();
    }
    if (!sizeNamesPicture(width, height, choice.area == kBitmapZoomExtent) || width < 0 || height < 0) {
        showParamError();
        return;
    }
    bool written = false;
    {
        WaitCursor wait;
        CBusyGuard busy;
        ExportProgressScope progress;
        if (choice.area == kBitmapCurrentLayout) {
            double paperWidth = 0, paperHeight = 0;
            drawing_->GetLayoutPaperSize(-1, &paperWidth, &paperHeight);
            // Pixels per paper unit, the smaller of the two ratios so that the whole sheet fits.
            // For example, 1000 x 800 pixels on a 400 x 200 sheet gives min(2.5, 4) = 2.5. When
            // the paper size is unknown, the value is 1.0.
            const double perUnit = paperWidth > 0 && paperHeight > 0
                                       ? std::min(double(width) / paperWidth, double(height) / paperHeight)
                                       : 1.0;
            written = ExportLayoutRasterImage(drawing_.get(), width, height, -1, perUnit, choice.lineWidth,
                                              choice.format, choice.jpegQuality, choice.includeMask, path);
        } else {
            // The view is saved because ViewPickedWindow changes it for the export. It is restored
            // afterwards and the view cache reset, so the canvas goes on showing what it showed
            // before.
            drawing_->SaveViewState();
            if (choice.area == kBitmapPickWindow) ViewPickedWindow(width, height);
            written = ExportRasterImage(drawing_.get(), width, height, choice.lineWidth,
                                        choice.area == kBitmapZoomExtent, choice.format, choice.jpegQuality,
                                        choice.includeMask, path);
            drawing_->RestoreViewState();
            drawing_->ResetViewCache();
        }
    }
    // The folder is remembered only after a successful write.
    if (written) {
        keepOutputFolder(kSaveBitmapOptionKey, path);
        return;
    }
    // A memory failure gets its own message. Any other failure names the path with the chosen
    // format's extension.
    if (GetLastRasterExportFailure() == RasterExportFailure::Memory) {
        ShowMessageBox(LookupText("NoMemory", "No enough memory!"));
    } else {
        showWriteFailure(ChangePathExt(path, RasterFormatExtension(choice.format)), {});
    }
}

// --- Export.

void CChildFrame::OnExport() {
    if (!CanSaveOrExport() && !reopenAfterPick_) return;
    CExportDlg dialog(outputNameFor(kExportOptionKey, drawing_->GetSourcePath(), ".svg"), this);
    ExportDialogModel& model = dialog.Model();
    model.SetSize(canvas_->width(), canvas_->height());
    model.SetViewSize(drawing_->GetView().width, drawing_->GetView().height);
    model.SetWindow(cornerOf(pickedWindow_.topLeft()), cornerOf(pickedWindow_.bottomRight()));
    model.onPickWindowMode = [this](int mode) { SetPickWindowMode(mode); };
    if (reopenAfterPick_) {
        // Besides the kept values, the reopen passes the picked window's width and height, taken
        // as absolute corner differences so the corners' order does not matter.
        dialog.ReopenAfterPick(keptExport_, std::abs(pickedWindow_.right() - pickedWindow_.left()),
                               std::abs(pickedWindow_.bottom() - pickedWindow_.top()));
        reopenAfterPick_ = false;
    }
    RunPickingDialog(dialog, keptExport_, PickCommand::Export, [&] {
        canvas_->update();
        ExportVector(dialog.GetChoice(), dialog.GetPathName());
    });
}

void CChildFrame::ExportVector(const ExportChoice& choice, const std::string& path) {
    const bool zoomExtents = choice.area == kExportZoomExtent;
    const bool picked = choice.area == kExportPickWindow;
    // One side may be zero only for the zoom-extents area; every other area needs both sides.
    if (!sizeNamesPicture(choice.width, choice.height, zoomExtents && !picked)) {
        showParamError();
        return;
    }
    bool written = false;
    {
        WaitCursor wait;
        CBusyGuard busy;
        ExportProgressScope progress;
        drawing_->SaveViewState();
        if (picked) ViewPickedWindow(choice.width, choice.height);
        VectorExportRequest request;
        request.path = path;
        request.formatId = ExportDeviceId(choice.type);
        request.width = choice.width;
        request.height = choice.height;
        request.zoomExtents = zoomExtents;
        // The request's colour mode is one above the dialog's colour choice; for example, choice 0
        // gives mode 1.
        request.colourMode = int16_t(choice.colors + 1);
        request.usePenWidths = choice.usePenSets;
        written = ExportVectorFile(drawing_.get(), request);
        drawing_->RestoreViewState();
        drawing_->ResetViewCache();
    }
    if (written)
        keepOutputFolder(kExportOptionKey, path);
    else
        showWriteFailure(ChangePathExt(path, ExportTypeOf(choice.type).extension), {});
}

// --- The window pick.

void CChildFrame::BeginWindowPick(PickCommand command) {
    // Remembered so that OnPickWindowDone knows which dialog to reopen.
    pendingPick_ = command;
    // The canvas's window, held within the canvas.
    const QRect window = canvas_->GetPickedWindow();
    // Clamps to 0 .. width-1. The `max` with 0 keeps the upper bound from going to -1 on a
    // zero-width canvas, which would put it below the lower bound. For example, on an 800-pixel
    // canvas x 900 becomes 799 and x -5 becomes 0.
    const auto clampX = [this](int x) { return std::clamp(x, 0, std::max(canvas_->width() - 1, 0)); };
    const auto clampY = [this](int y) { return std::clamp(y, 0, std::max(canvas_->height() - 1, 0)); };
    pickedWindow_ = QRect(QPoint(clampX(window.left()), clampY(window.top())),
                          QPoint(clampX(window.right()), clampY(window.bottom())));
    canvas_->SetPickedWindow(pickedWindow_);
    // A window with no width or height after clamping is marked as not defined on the canvas.
    if (pickedWindow_.left() == pickedWindow_.right() || pickedWindow_.top() == pickedWindow_.bottom()) {
        canvas_->SetWindowDefined(false);
    }
    canvas_->SetWindowMode(true);
    canvas_->update();
}

void CChildFrame::OnPickWindowDone(bool picked) {
    // Only a pending bitmap or export pick is answered; with no pick pending, or a Print pick,
    // nothing happens.
    const PickCommand command = pendingPick_;
    if (command != PickCommand::Bitmap && command != PickCommand::Export) return;
    pendingPick_ = PickCommand::None;
    // Set before the command is called, so it skips its usual check and restores the kept values.
    reopenAfterPick_ = true;
    // A confirmed pick takes the canvas's new window. A cancelled pick puts the earlier window
    // back on the canvas, so the reopened dialog and the canvas agree.
    if (picked)
        pickedWindow_ = canvas_->GetPickedWindow();
    else
        canvas_->SetPickedWindow(pickedWindow_);
    if (command == PickCommand::Bitmap)
        OnSaveAsBitmap();
    else
        OnExport();
}

} // namespace tracemill
