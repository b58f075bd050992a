#include "toolkit/display/text/measured_text.h"

#include <algorithm>
#include <cmath>

#include "base/math_constants.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_bodies.h"
#include "toolkit/core/header_block.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/table_records.h"
#include "toolkit/core/fonts/shape_font.h"
#include "toolkit/display/display_context.h"
#include "toolkit/display/extents_collection.h"
#include "toolkit/display/text/shape_interpreter.h"
#include "toolkit/display/text/shape_reach.h"
#include "toolkit/display/text/shape_text_state.h"
#include "toolkit/display/text/single_line_text.h"
#include "toolkit/display/text/text_decoding.h"
#include "toolkit/display/text/text_fonts.h"
#include "toolkit/display/text/text_tokens.h"

namespace tracemill {
namespace {

// The style's fonts for this pass, resolved as genDrawText resolves them the first time the
// pass measures a text in it; null when the style's record cannot be read.
const MeasuredStyle* measuredStyle(Drawing* drawing, Handle handle) {
    if (const MeasuredStyle* kept = genFindMeasuredStyle(drawing->fonts, handle)) return kept->found ? kept : nullptr;
    MeasuredStyle measured;
    StyleRecord style;
    if (dbGetStyleByHandle(drawing, handle, style)) {
        measured.found = true;
        const StyleFonts fonts = genResolveStyleFonts(drawing, style);
        const uint16_t drawnOtherwise = kFontKindTrueType | kFontKindUnifont;
        if (fonts.primary && !fonts.bigFont && style.bigFontFile.empty() && !(fonts.primary->kind & drawnOtherwise)) {
            measured.primary = fonts.primary;
            measured.heightFactor = genPfbFontName(style.fontFile) ? kPfbHeightFactor : 1.0;
            measured.unitsPerHeight = genShapeUnitsPerHeight(fonts.primary, nullptr);
            measured.above = uint16_t(fonts.primary->above > 0 ? fonts.primary->above : kDefaultFontAbove);
            measured.layoutFlags = (style.flags & kStyleVertical) ? kShapeTextVertical : 0;
        }
    }
    genKeepMeasuredStyle(drawing->fonts, handle, measured);
    return measured.found ? genFindMeasuredStyle(drawing->fonts, handle) : nullptr;
}

} // namespace

bool genMeasuredTextChangesNothing(Drawing* drawing, const TextFields& fields, const std::string& text, Handle style,
                                   const Matrix4& transform, double minimumHeight) {
    if (!drawing || !drawing->displayContext || !drawing->header || !gSystemContext || !gOutputHookTable ||
        !gOutputHookTable->measuresExtents)
        return false;
    DisplayContext& context = *drawing->displayContext;
    // A text placed by its own measure, and a text of thickness, are drawn.
    if (gOutputHookTable->alignTextFlag && (fields.horizontalAlign != 0 || fields.verticalAlign != 0)) return false;
    if (context.entity.thickness != 0.0 || drawing->header->qtextmode != 0) return false;
    double oblique = fields.obliqueAngle;
    if (oblique >= kPi / 2.0) oblique -= 2.0 * kPi;
    if (oblique > kMaxTextOblique || genIsBlankText(text)) return false;
    const MeasuredStyle* measured = measuredStyle(drawing, style);
    if (!measured || !measured->primary) return false;
    const double height = fields.height * measured->heightFactor;
    if (std::fabs(height) < minimumHeight) return false;

    // The box of the characters' kept reaches, each from where the pen starts it, in shape
    // units; the pen moves on by each one's advance (as leaving each out in its turn would).
    ShapeTextState state;
    state.mainFont = const_cast<ShapeFont*>(measured->primary);
    state.above = measured->above;
    state.layoutFlags = measured->layoutFlags;
    const int codePage = drawing->header->dwgcodepage;
    const uint8_t fontFlags = measured->primary->kind;
    uint8_t decorationFlags = 0;
    Point2 low{HUGE_VAL, HUGE_VAL}, high{-HUGE_VAL, -HUGE_VAL};
    uint32_t arcs = 0;
    uint16_t penState = 0;
    bool ran = false;
    const char* cursor = text.c_str();
    for (;;) {
        uint8_t plain = 0;
        const uint16_t code = genDecodeTextChar(cursor, fontFlags, state, codePage, plain, decorationFlags);
        if (code == 0) break;
        // Decorations draw beyond the reaches, and wide codes may be a host's glyphs.
        if (decorationFlags != 0 || code >= 256 || state.xScale != 1.0 || state.yScale != 1.0) return false;
        const ShapeReach* reach =
            genFindCharacterReach(drawing->fonts, measured->primary, state.layoutFlags, state.drawFlag, uint8_t(code));
        if (!reach) return false;
        const Point2 start = state.pen;
        low = {std::min(low.x, start.x + reach->low.x), std::min(low.y, start.y + reach->low.y)};
        high = {std::max(high.x, start.x + reach->high.x), std::max(high.y, start.y + reach->high.y)};
        state.pen = {start.x + reach->advance.x, start.y + reach->advance.y};
        state.xScale = reach->xScale;
        state.yScale = reach->yScale;
        arcs += reach->arcs;
        penState = reach->penState;
        ran = true;
    }
    if (!ran) return false;

    // The box on the device, by its corners (each coordinate of an affine image is monotonic in
    // x and in y, rounding included, so a character's box lies within it), with twice the room
    // each character's box takes for rounding.
    double shapeScale = 0.0;
    Matrix4 device;
    genMatrixMultiply(genTextShapeMatrix(drawing, fields, transform, height, oblique, measured->unitsPerHeight, shapeScale),
                      context.viewports[0].worldToDevice, device);
    Point2 deviceLow{HUGE_VAL, HUGE_VAL}, deviceHigh{-HUGE_VAL, -HUGE_VAL};
    for (const double x : {low.x, high.x}) {
        for (const double y : {low.y, high.y}) {
            const Point2 d{x * device.at(0, 0) + y * device.at(1, 0) + device.at(3, 0),
                           x * device.at(0, 1) + y * device.at(1, 1) + device.at(3, 1)};
            deviceLow = {std::min(deviceLow.x, d.x), std::min(deviceLow.y, d.y)};
            deviceHigh = {std::max(deviceHigh.x, d.x), std::max(deviceHigh.y, d.y)};
        }
    }
    const double margin = 3e-9 * (std::fabs(deviceLow.x) + std::fabs(deviceLow.y) + std::fabs(deviceHigh.x) +
                                  std::fabs(deviceHigh.y)) + 2e-9;
    if (!std::isfinite(margin)) return false;
    if (!genWithinCollectedExtents(drawing, {deviceLow.x - margin, deviceLow.y - margin},
                                   {deviceHigh.x + margin, deviceHigh.y + margin}))
        return false;
    context.segmentCounter += arcs;
    gSystemContext->shapePenState = penState;
    genResetShapePositionStack();
    return true;
}

} // namespace tracemill
