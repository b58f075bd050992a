/*
 * Creates, resets and releases the GDI output state held in the current render pass. Pen cache
 * slot i gets a solid pen and brush of palette entry i, tagged with index i and no true colour.
 * Start-up maps the colour remap to the identity and resets the colour tables before initialising
 * the pass state. Shut-down replaces the pass state with a default one.
 */
#include "app/render/gdi_output_state.h"

#include "app/render/render_pass.h"
#include "toolkit/core/output_hook_table.h"

namespace tracemill {
namespace {

void rebuildPenCache(GdiOutputState& state, int32_t width, const ColorTable& palette) {
    // palette[i] is read for i up to 15, so the table must hold at least 16 colours.
    for (uint16_t i = 0; i < kPenCacheSlots; ++i)
        state.penCache[i] = {SolidPen(width, palette[i]), SolidBrush(palette[i]), i, kNoTrueColour};
}

} // namespace

GdiOutputState& GetGdiOutputState() { return CurrentRenderPass().output; }

gdi::Pen SolidPen(int32_t width, gdi::ColorRef colour) { return {gdi::PenStyle::Solid, width, colour}; }
gdi::Brush SolidBrush(gdi::ColorRef colour) { return {gdi::BrushStyle::Solid, colour}; }

void RebuildPenCache(int32_t width, const ColorTable& palette) { rebuildPenCache(GetGdiOutputState(), width, palette); }

void InitGdiOutputPens(GdiOutputState& state) {
    // The whole state is reset first, clearing the target, mask, pen position and colour before
    // the cache is rebuilt at width 0.
    state = GdiOutputState{};
    rebuildPenCache(state, 0, ColorWorkingTable());
    state.nextSlot = kFirstRotatingSlot;
    const gdi::ColorRef white = gdi::rgb(0xFF, 0xFF, 0xFF);
    state.whitePen = SolidPen(0, white);
    state.whiteBrush = SolidBrush(white);
}

void InitGdiOutputState() {
    // The identity remap maps each entry i to i. Without a map, the remap step is skipped.
    if (ColorIndexMap* remap = dbGetColorIndexMap()) {
        for (size_t i = 0; i < remap->size(); ++i) (*remap)[i] = int16_t(i);
    }
    ResetColorTables();
    InitRenderPassState(CurrentRenderPass());
}

void FillDcBlack(gdi::DeviceContext& dc, int32_t width, int32_t height) {
    // Each select returns the object it replaced, which is put back afterwards so the caller's pen
    // and brush survive.
    const gdi::Pen previousPen = dc.selectPen(SolidPen(0, 0));
    const gdi::Brush previousBrush = dc.selectBrush(SolidBrush(0));
    dc.rectangle({0, 0, width, height});
    dc.selectPen(previousPen);
    dc.selectBrush(previousBrush);
}

// Replacing the whole pass state also clears the output state's target and mask pointers.
void ReleaseGdiOutputState() { CurrentRenderPass() = RenderPassState{}; }

} // namespace tracemill
