/*
 * Sends colour and line width to the host's output hooks only when they change, and keeps the
 * values last sent on the display context that genPassContext picks. genSetIndexColour takes an
 * index from 0 to 255 through the hook table's colorIndexMap and then hands the result to
 * genSetColour, which compares and sends it. genForgetColour resets the kept colour to
 * kNoColourSent.
 */
#include "toolkit/display/colour_and_width.h"

#include "toolkit/core/drawing.h"
#include "toolkit/display/lineweights.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/display/display_context.h"

namespace tracemill {

DisplayContext* genPassContext(Drawing* drawing) {
    DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    // When the context's ownerDrawing is another drawing that has a context of its own, that
    // owner's context is used. The whole pass then shares one record of what was sent.
    if (context && context->ownerDrawing && context->ownerDrawing != drawing && context->ownerDrawing->displayContext)
        return context->ownerDrawing->displayContext.get();
    return context;
}

void genSetColour(Drawing* drawing, DrawColour colour) {
    DisplayContext* context = genPassContext(drawing);
    if (!context || !gOutputHookTable) return;
    if (colour != context->colourSent && gOutputHookTable->color)
        gOutputHookTable->color(colour, drawing->hostContext);
    // The colour is recorded even when the color hook is unset.
    context->colourSent = colour;
}

void genForgetColour(Drawing* drawing) {
    if (DisplayContext* context = genPassContext(drawing)) context->colourSent = kNoColourSent;
}

void genSetIndexColour(Drawing* drawing, DrawColour colour) {
    if (colour.index >= 0 && colour.index <= 255 && gOutputHookTable)
        genSetColour(drawing, {gOutputHookTable->colorIndexMap[size_t(colour.index)], colour.trueColour});
}

void genSetIndexColour(Drawing* drawing, int32_t colour) {
    if (colour >= 0 && colour <= 255) genSetIndexColour(drawing, dbIndexColour(int16_t(colour)));
}

void genSetLineWeight(Drawing* drawing, int32_t lineweight) {
    DisplayContext* context = genPassContext(drawing);
    if (!context || !gOutputHookTable || !gOutputHookTable->lineWidth) return;
    // The width is truncated before the comparison, so lineweights that give the same integer
    // width are sent once.
    const int32_t width = int32_t(dbLineweightToDrawingUnits(drawing, lineweight));
    if (width == context->lineWidthSent) return;
    gOutputHookTable->lineWidth(width, drawing->hostContext);
    context->lineWidthSent = width;
}

} // namespace tracemill
