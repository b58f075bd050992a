/*
 * Turns the export progress flag into a dialog for one export, chosen once when an ExportProgress
 * is built, so that every later call does nothing while there is no dialog. StopSwitch turns the
 * walk's abort hook on for one step, and only when a dialog is shown. ExportPassScope turns the
 * display-list cache off for an export and, when it ends, on again, then starts a new display and
 * restores the view saved on the drawing.
 */
#include "app/render/export_progress.h"

#include "app/render/draw_abort_hook.h"
#include "app/render/drawing_object.h"
#include "app/services/progress_dialog.h"
#include "app/services/progress_step.h"
#include "toolkit/core/output_hook_table.h"

namespace tracemill {
namespace {

bool exportProgress = false;

} // namespace

void SetExportProgress(bool on) { exportProgress = on; }
bool GetExportProgress() { return exportProgress; }

// The flag is read only here; setting it later does not change this object.
ExportProgress::ExportProgress() : dialog_(exportProgress ? GetMainProgressDialog() : nullptr) {}

void ExportProgress::Begin() {
    if (!dialog_) return;
    dialog_->EnableStop(true);
    dialog_->SetRange(0, 100);
    dialog_->Begin();
}

void ExportProgress::Message(const std::string& text) {
    if (dialog_) dialog_->SetMessage(text);
}

void ExportProgress::SetPos(int position) {
    if (dialog_) dialog_->SetPos(position);
}

void ExportProgress::ShowBar(bool show) {
    if (dialog_) dialog_->ShowProgressBar(show);
}

void ExportProgress::EnableStop(bool enable) {
    if (dialog_) dialog_->EnableStop(enable);
}

ExportProgress::StopSwitch::StopSwitch(ExportProgress& progress) : progress_(progress) {
    if (progress_.dialog_) SetDrawAbortHook(true);
}

ExportProgress::StopSwitch::~StopSwitch() {
    if (progress_.dialog_) SetDrawAbortHook(false);
}

bool ExportProgress::Stopped() const { return dialog_ && dialog_->StopFlag(); }

void ExportProgress::End() {
    if (dialog_) dialog_->End();
}

ExportPassScope::ExportPassScope(CDrawingObject& drawing, ColourMode colourMode)
    : drawing_(drawing), colourMode_(colourMode) {
    dbSetDisplayListMode(0);
}

ExportPassScope::~ExportPassScope() {
    dbSetDisplayListMode(1);
    drawing_.BeginDisplay();
    // The mode the export drew in is read before RestoreViewState puts back the saved one, so that
    // Keep can set it again.
    const int16_t drawnIn = drawing_.GetColorMode();
    drawing_.RestoreViewState();
    if (colourMode_ == ColourMode::Keep) drawing_.SetColorMode(drawnIn);
}

} // namespace tracemill
