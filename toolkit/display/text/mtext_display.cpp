/*
 * Draws and measures MTEXT by giving the shared layout (genLayoutMText) a glyph sink that runs
 * each character through the shape interpreter. prepareMText turns the body, its style and the
 * drawing header into the layout's input and the block-to-world transform. genDrawMText runs the
 * layout twice: a measuring pass, whose height is handed to the drawing pass so that middle- and
 * bottom-attached rows can be placed, and then the drawing pass; genMeasureMText runs only the
 * first. DisplayGlyphs measures in block units at the origin and draws through per-viewport
 * matrices built from the block transform. It records a matrix failure in its failed flag, which
 * genDrawMText reports after drawing.
 */
#include "toolkit/display/text/mtext_display.h"

#include <cmath>
#include <vector>

#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_bodies.h"
#include "toolkit/core/header_block.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/core/symbol_tables.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/table_records.h"
#include "toolkit/display/colour_and_width.h"
#include "toolkit/display/display_context.h"
#include "toolkit/core/fonts/shape_access.h"
#include "toolkit/core/fonts/shape_font.h"
#include "toolkit/display/linetype_drawer.h"
#include "toolkit/display/text/glyph_output.h"
#include "toolkit/display/text/mtext_layout.h"
#include "toolkit/display/text/mtext_transform.h"
#include "toolkit/display/text/shape_interpreter.h"
#include "toolkit/display/text/shape_text.h"
#include "toolkit/display/text/shape_text_state.h"
#include "toolkit/display/text/text_extents.h"
#include "toolkit/display/text/text_fonts.h"

namespace tracemill {
namespace {

// The body's drawing direction that lays the text out vertically, whatever the style's flags say.
constexpr uint8_t kDirectionVertical = 3;
// At this version index, a text that holds a line feed keeps its line feeds (see prepareMText).
constexpr int16_t kVersionIndexR13 = 5;

// Characters of MTEXT through the shape interpreter: measured with a matrix from shape units
// to the block, drawn with per-viewport matrices from shape units to the device.
class DisplayGlyphs : public MTextGlyphs {
public:
    DisplayGlyphs(Drawing* drawing, const Matrix4& blockToWorld, bool vertical)
        : drawing_(drawing), blockToWorld_(blockToWorld), vertical_(vertical) {}

    // Runs the shape with drawing off (flag 0) through a matrix at the origin that carries only
    // the format's slant, width factor and scale, so the extents come back in block units relative
    // to the pen. The advance is the pen's end converted the same way: horizontal text scales
    // pen.x by width factor and scale, and vertical text uses the downward pen.y, so a scale of
    // 0.1 with the pen ending at y = -12 gives 1.2. A character that no font has leaves the box as
    // it was and an advance of 0.
    void measure(uint16_t code, uint8_t inCodePage, const MTextFormat& format, TextBox& box,
                 double& advance) override {
        advance = 0.0;
        Matrix4 m;
        genTextMatrix({0.0, 0.0}, format.oblique, format.widthFactor, format.scale, m);
        ShapeTextState state;
        TextExtents extents;
        if (!run(code, inCodePage, format, state, 0, &extents, &m, nullptr)) return;
        // Extents with min above max mean the shape laid no ink (a space), so the box stays as it
        // was.
        if (extents.min.x <= extents.max.x) {
            genBoxAddPoint(box, extents.min.x, extents.min.y);
            genBoxAddPoint(box, extents.max.x, extents.max.y);
        }
        advance = vertical_ ? -state.pen.y * format.scale : state.pen.x * format.widthFactor * format.scale;
    }

    // Places the glyph at (x, y) in the block, takes it to the world, then builds one matrix per
    // viewport; the shape runs with drawing on (flag 1) into those matrices. When the matrices
    // cannot be made, this glyph is skipped and failed is set, while later glyphs still try.
    void draw(uint16_t code, uint8_t inCodePage, const MTextFormat& format, double x, double y) override {
        Matrix4 m;
        genTextMatrix({x, y}, format.oblique, format.widthFactor, format.scale, m);
        genMatrixMultiply(m, blockToWorld_, m);
        if (!genGlyphMatricesPerViewport(drawing_, m, matrices_)) {
            failed = true;
            return;
        }
        GlyphTarget target{matrices_.data()};
        ShapeTextState state;
        run(code, inCodePage, format, state, 1, nullptr, nullptr, &target);
    }

    // Stack bars and frames are already in block coordinates, so only the block transform applies;
    // the segment is drawn with the current linetype.
    void line(double x1, double y1, double x2, double y2) override {
        if (!genGlyphMatricesPerViewport(drawing_, blockToWorld_, matrices_)) {
            failed = true;
            return;
        }
        genDrawLinetypedSegment(drawing_, {x1, y1, 0.0}, {x2, y2, 0.0}, matrices_.data(), nullptr, nullptr, 0, 0.0);
    }

    void colour(DrawColour colour) override { genSetIndexColour(drawing_, colour); }

    // Set by any draw or line call whose matrices could not be made, never cleared; genDrawMText
    // reads it after the drawing pass.
    bool failed = false;

private:
    // Finds the character's shape and runs it from the pen at the origin; false when no font
    // has it.
    bool run(uint16_t code, uint8_t inCodePage, const MTextFormat& format, ShapeTextState& state, uint8_t drawFlag,
             TextExtents* extents, const Matrix4* matrix, GlyphTarget* target) {
        if (!format.font) return false;
        state.mainFont = format.font;
        state.bigFont = format.bigFont;
        state.above = uint16_t(format.font->above > 0 ? format.font->above : kDefaultFontAbove);
        state.layoutFlags = vertical_ ? kShapeTextVertical : 0;
        state.drawFlag = drawFlag;
        state.hostWord = target;
        // A glyph the host draws itself ends the run here; otherwise the shape is taken from the
        // fonts.
        if (genDrawHostGlyph(drawing_, code, inCodePage, format.font, format.bigFont, state, extents, matrix))
            return true;
        const bool trueType = (format.font->kind & kFontKindTrueType) != 0;
        // A TrueType font is run as it stands; for shape fonts, the font holding the code is
        // looked up, converting the code first when it came from the code page.
        ShapeFont* font = trueType ? format.font
                                   : genFindShape(drawing_, format.font, format.bigFont, code,
                                                  inCodePage == kCodePageCode ? kFindShapeConvertCode : 0);
        if (!font) return false;
        // A character found outside the big font, while a big font is in use, is scaled by the big
        // font's height over the main font's above, e.g. bigHeight 8 with above 6 gives 1.333.
        if (format.bigFont && font != format.bigFont && !trueType) {
            const double mainScale = format.bigFont->bigHeight / double(state.above);
            state.xScale = state.yScale = mainScale;
        }
        state.inCodePage = inCodePage != 0;
        ShapeInterpreter(drawing_, code, *font, state, format.decoration, extents, matrix);
        return true;
    }

    Drawing* drawing_;
    Matrix4 blockToWorld_;
    bool vertical_;
    // Refilled by every draw and line call with the current per-viewport matrices.
    std::vector<Matrix4> matrices_;
};

// The style of the handle, or the first style in the drawing's list when the handle is null or not
// found; false only when the list is empty, which leaves `style` as passed in.
bool findStyle(Drawing* drawing, Handle handle, StyleRecord& style) {
    if (!handle.isNull() && dbGetStyleByHandle(drawing, handle, style)) return true;
    ListLink* first = drawing->styles.first;
    if (!first) return false;
    style = StyleList::asNode(first)->record;
    return true;
}

} // namespace

namespace {

// The layout's input for the MTEXT, and the transform of its block; false for a blank text.
bool prepareMText(Drawing* drawing, const MtextBody& body, const Matrix4& transform, DrawColour colour,
                  DrawColour byLayerColour, DrawColour byBlockColour, uint8_t interpretCodes, MTextLayoutInput& input,
                  Matrix4& blockToWorld) {
    input.text = genPrepareMTextText(body.text);
    if (genIsBlankText(input.text)) return false;
    input.interpretCodes = interpretCodes;
    // When codes are read, raw line feeds are skipped, except at this version index when the text
    // holds one; the layout wraps at the reference width only while line feeds are skipped.
    const bool r13LineFeeds = drawing->versionIndex == kVersionIndexR13 && input.text.find('\n') != std::string::npos;
    input.skipLineFeeds = interpretCodes && !r13LineFeeds;
    input.codePage = drawing->header ? drawing->header->dwgcodepage : 0;
    input.textHeight = body.textHeight;
    // A reference width not above a tenth of the text height counts as none, and 1e300 turns
    // wrapping off; e.g. height 2.5 with width 0.2 does not wrap.
    input.referenceWidth = body.referenceWidth > body.textHeight / 10.0 ? body.referenceWidth : 1e300;
    input.attachment = body.attachment;
    input.lineSpacingStyle = body.lineSpacingStyle;
    input.lineSpacingFactor = body.lineSpacingFactor;
    input.byLayerColour = byLayerColour;
    input.byBlockColour = byBlockColour;

    StyleRecord style;
    // Without any style the record keeps its defaults; only the vertical flag waits on haveStyle,
    // while the width factor and oblique are read from the record either way.
    const bool haveStyle = findStyle(drawing, body.style, style);
    const StyleFonts fonts = genResolveStyleFonts(drawing, style);
    input.vertical = body.drawingDirection == kDirectionVertical || (haveStyle && (style.flags & kStyleVertical));
    MTextFormat& f = input.initial;
    f.height = body.textHeight;
    // A width factor of 0 is taken as 1.
    f.widthFactor = style.widthFactor != 0.0 ? style.widthFactor : 1.0;
    f.oblique = style.obliqueAngle;
    f.font = fonts.primary;
    f.bigFont = fonts.bigFont;
    // Drawing units per shape unit, e.g. height 2.5 over fonts of 10 units per height gives 0.25.
    f.scale = f.height / genShapeUnitsPerHeight(f.font, f.bigFont);
    f.colour = colour;

    const DrawnEntity& entity = drawing->displayContext->entity;
    // The extrusion is passed only when the entity has one; insertion and x direction place the
    // block, and `transform` takes it on into the world.
    genMtextTransform(body.insertion, body.xDirection,
                      (entity.flags & kEntityHasExtrusion) ? &entity.extrusion : nullptr, transform, blockToWorld, 1.0);
    return true;
}

} // namespace

// Returns 1 without drawing when there is no drawing or context and for a blank text, so only a
// matrix failure yields 0. The body holds the reference width while the measuring pass runs and
// the measured size after it. The measured height also goes into the input, where the drawing pass
// uses it to place middle and bottom rows.
int genDrawMText(Drawing* drawing, MtextBody& body, const Matrix4& transform, DrawColour colour,
                 DrawColour byLayerColour, DrawColour byBlockColour, uint8_t interpretCodes, double frameMargin) {
    if (!drawing || !drawing->displayContext) return 1;
    MTextLayoutInput input;
    Matrix4 blockToWorld;
    if (!prepareMText(drawing, body, transform, colour, byLayerColour, byBlockColour, interpretCodes, input,
                      blockToWorld))
        return 1;
    input.frameMargin = frameMargin;
    DisplayGlyphs glyphs(drawing, blockToWorld, input.vertical);
    GlyphDrawingScope scope(drawing, input.initial.scale);
    MTextLayoutResult measured;
    body.extentsWidth = input.referenceWidth;
    body.extentsHeight = 0.0;
    genLayoutMText(drawing, input, 0, glyphs, measured);
    body.extentsWidth = measured.width;
    body.extentsHeight = measured.height;
    input.extentsHeight = measured.height;
    MTextLayoutResult drawn;
    genLayoutMText(drawing, input, 1, glyphs, drawn);
    // Checked only after both passes, so a pass with failed glyphs still draws the others.
    if (glyphs.failed) {
        dbReportError(kErrorMTextMatrices, kErrorReasonNoMemory);
        return 0;
    }
    return 1;
}

// Zeroes the extents first, so a missing context or a blank text leaves 0 by 0. Colours and codes
// are fixed because only the measuring pass runs, and it never draws or sets a colour.
void genMeasureMText(Drawing* drawing, MtextBody& body, const Matrix4& transform) {
    body.extentsWidth = body.extentsHeight = 0.0;
    if (!drawing || !drawing->displayContext) return;
    MTextLayoutInput input;
    Matrix4 blockToWorld;
    if (!prepareMText(drawing, body, transform, dbIndexColour(-1), dbIndexColour(7), dbIndexColour(7), 1, input,
                      blockToWorld))
        return;
    DisplayGlyphs glyphs(drawing, blockToWorld, input.vertical);
    GlyphDrawingScope scope(drawing, input.initial.scale);
    MTextLayoutResult measured;
    genLayoutMText(drawing, input, 0, glyphs, measured);
    body.extentsWidth = measured.width;
    body.extentsHeight = measured.height;
}

} // namespace tracemill
