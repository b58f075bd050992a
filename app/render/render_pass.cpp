/*
 * Keeps one pointer to the current pass state and falls back to a static idle state while it is
 * null. RenderPassScope installs its state for its lifetime and puts the earlier pointer back on
 * destruction. A refused scope never installs its state.
 */
#include "app/render/render_pass.h"

#include "app/render/drawing_object.h"

namespace tracemill {
namespace {

RenderPassState* current = nullptr;

bool anotherIsWalking(const RenderPassState& state) {
    const RenderPassState& now = CurrentRenderPass();
    return &now != &state && now.walking > 0;
}

} // namespace

RenderPassState& IdleRenderPass() {
    static RenderPassState idle;
    return idle;
}

RenderPassState& CurrentRenderPass() { return current ? *current : IdleRenderPass(); }

RenderPassState& PassOfHost(HostWord host) {
    CDrawingObject* drawingObject = DrawingObjectOfHost(host);
    return drawingObject ? drawingObject->PassState() : CurrentRenderPass();
}

void InitRenderPassState(RenderPassState& state) {
    state = RenderPassState{};
    InitGdiOutputPens(state.output);
}

RenderPassScope::RenderPassScope(RenderPassState& state) : previous_(current) {
    // A state already walking, or none walking, lets the scope in; only a different, walking state
    // refuses it.
    if (anotherIsWalking(state)) {
        refused_ = true;
        return;
    }
    current = &state;
}

RenderPassScope::~RenderPassScope() {
    // A refused scope changed nothing, so restoring previous_ here could undo a newer scope's
    // state.
    if (!refused_) current = previous_;
}

} // namespace tracemill
