/*
 * Installs or removes the toolkit's progress hook, and at each progress report decides whether to
 * stop the walk, by the installed question or else the main frame's progress step; a stop ends the
 * display walk and, when the host has a drawing, releases its display context.
 */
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
    // A question is kept only while the hook is on, so turning it on again without one falls back
    // to the progress step.
    stopQuestion = on ? question : nullptr;
}

bool GetDrawAbortHook() { return abortHookOn; }

void ToolkitProgressCallback(int32_t percent, HostWord host) {
    const CDrawingObject* drawingObject = DrawingObjectOfHost(host);
    if (stopQuestion) {
        // The question's walk ends whatever it draws for (an open's layout walk has no host).
        if (!stopQuestion(percent)) return;
        genStopDisplay();
    } else {
        // Without a question, a stop needs both a true progress step and a host with a drawing.
        if (!ProgressStep(percent) || !drawingObject || !drawingObject->GetDrawing()) return;
        genStopDisplay();
    }
    if (drawingObject && drawingObject->GetDrawing()) dbFreeDisplayContext(drawingObject->GetDrawing());
}

} // namespace tracemill
