/*
 * Holds a replaceable millisecond clock and the partial-regeneration hook it paces.
 * BlitPartialRegen compares the clock with the drawing object's last blit tick, and records the
 * new tick only after it repaints.
 */
#include "app/render/partial_blit.h"

#include <chrono>
#include <utility>

#include "app/render/drawing_object.h"
#include "app/render/gdi_output_state.h"
#include "app/render/hook_sets.h"
#include "app/render/render_pass.h"
#include "platform/gdi/image_device_context.h"

namespace tracemill {
namespace {

uint32_t steadyTicks() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

TickSource tickSource = steadyTicks;

} // namespace

// A null source restores the steady clock, so tickSource is never null when it is read.
TickSource SetTickSource(TickSource source) { return std::exchange(tickSource, source ? source : steadyTicks); }

uint32_t GetTickCount() { return tickSource(); }

void BlitPartialRegen(HostWord host) {
    if (DeviceSetInstalled() || !host) return;
    CDrawingObject* drawingObject = DrawingObjectOfHost(host);
    if (!drawingObject || !drawingObject->HasWindow()) return;
    const uint32_t now = tickSource();
    // The unsigned difference survives the 2^32 wrap: last 4294967000 and now 200 give 496, still
    // under the interval.
    if (now - drawingObject->GetLastBlitTick() < kPartialBlitInterval) return;
    // The lines gathered so far go into the back buffer first, so that the window shows them.
    if (auto* image = dynamic_cast<gdi::ImageDeviceContext*>(drawingObject->PassState().output.target))
        image->flushLines();
    drawingObject->RepaintWindow();
    drawingObject->SetLastBlitTick(now);
}

} // namespace tracemill
