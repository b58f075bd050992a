#include "app/render/draw_abort_hook.h"

#include "app/render/drawing_object.h"
#include "app/render/hook_sets.h"
#include "app/services/progress_step.h"
#include "toolkit/display/display_access.h"
#include "toolkit/display/display_interface.h"

namespace tracemill {
namespace {

bool abortHookOn = false;
DrawStopQuestion stopQuestion = nullptr;

} // namespace

void SetDrawAbortHook(bool on, DrawStopQuestion question) {
    dbSetProgressHook(on ? ToolkitProgressCallback : nullptr);
    abortHookOn = on;
    stopQuestion = on ? question : nullptr;
}

bool GetDrawAbortHook() { return abortHookOn; }

void ToolkitProgressCallback(int32_t percent, HostWord host) {
    if (!(stopQuestion ? stopQuestion(percent) : ProgressStep(percent) != 0)) return;
    genStopDisplay();
    const CDrawingObject* drawingObject = DrawingObjectOfHost(host);
    if (!drawingObject || !drawingObject->GetDrawing()) return;
    dbFreeDisplayContext(drawingObject->GetDrawing());
}

} // namespace tracemill
