/*
 * Routes the output of shape text and TrueType glyphs into the drawing. GlyphDrawingScope installs
 * genTextLineOutput and genTextArcOutput as the system context's shape callbacks for its lifetime
 * and marks the drawn entity as text. Both callbacks find the per-viewport matrices through the
 * host word, a GlyphTarget. TrueType glyphs come from the host as outlines through the
 * glyphOutline output hook; they are scaled to the cell, measured into the extents, then filled or
 * stroked, and then the pen advances. genTextMatrix and genGlyphMatricesPerViewport build the
 * matrices these draws use.
 */
#include "toolkit/display/text/glyph_output.h"

#include <cmath>
#include <new>

#include "base/math_constants.h"
#include "toolkit/core/code_pages.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/header_block.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/glyph_request.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/display/arc_drawer.h"
#include "toolkit/display/display_context.h"
#include "toolkit/display/hatch/glyph_fill.h"
#include "toolkit/display/linetype_drawer.h"
#include "toolkit/display/text/shape_interpreter.h"
#include "toolkit/display/text/shape_text_state.h"
#include "toolkit/display/text/text_extents.h"

namespace tracemill {
namespace {

// The host word is read as a GlyphTarget. A null word gives no matrices, so the callbacks measure
// or skip instead of drawing.
const Matrix4* targetMatrices(void* hostWord) {
    return hostWord ? static_cast<const GlyphTarget*>(hostWord)->matrices : nullptr;
}

} // namespace

void genTextLineOutput(Drawing* drawing, const Point3& from, const Point3& to, void* hostWord) {
    const Matrix4* matrices = targetMatrices(hostWord);
    // Passes no linetype and run 0, so glyph strokes are drawn solid.
    if (!drawing || !drawing->displayContext || !matrices) return;
    genDrawLinetypedSegment(drawing, from, to, matrices, nullptr, nullptr, 0, 0.0);
}

void genTextArcOutput(Drawing* drawing, const Point3& centre, double start, double end, double radius, void* hostWord,
                      uint8_t penState, uint8_t penDown, TextExtents* extents, const Matrix4* matrix) {
    const Matrix4* matrices = targetMatrices(hostWord);
    if (!drawing || !drawing->displayContext || !matrices) {
        // Measuring without a drawing target: the arc still widens the box.
        genExtentsArc(drawing, centre, start, end, radius, hostWord, penState, penDown, extents, matrix);
        return;
    }
    // The pen is down only when both flags are non-zero.
    genDrawArc(drawing, centre, start, end, radius, matrices, penState != 0 && penDown != 0, extents, matrix, nullptr);
}

void genFillTrueTypeGlyph(GlyphFillArguments& arguments) {
    // Without the glyph hook or a text state the call does nothing, not even advancing the pen.
    if (!gOutputHookTable || !gOutputHookTable->glyphOutline || !arguments.state) return;
    ShapeTextState& state = *arguments.state;
    GlyphRequest request;
    request.code = arguments.code;
    request.unicode = arguments.unicode;
    if (!request.unicode && arguments.face && arguments.face->readsDrawingCodePage()) {
        // The face's character set says nothing of the text's bytes: the drawing's code page
        // does. A code the page does not convert is left to the host as a byte of the set.
        const Drawing* drawing = arguments.drawing;
        uint16_t unicode = 0;
        if (drawing && drawing->header && dbCodePageToUnicode(drawing->header->dwgcodepage, request.code, unicode) &&
            unicode != 0) {
            request.code = unicode;
            request.unicode = true;
        }
    }
    request.origin = state.pen;
    request.face = arguments.face;
    void* host = arguments.drawing ? arguments.drawing->hostContext : nullptr;
    // A non-zero hook result drops the glyph: it is not drawn or measured, and the pen does not
    // advance.
    if (gOutputHookTable->glyphOutline(request, host) != 0) return;
    GlyphOutline& outline = request.outline;
    // found is set when the glyph has contours or a non-zero advance, as a space does.
    arguments.found = !outline.contours.empty() || outline.advance != 0.0;
    // Example: a cell of 1.0 and an advance of 0.5 give a scale of 2, so every point doubles its
    // distance from the pen and the advance becomes 1.0. Without a positive cell and advance, the
    // caller's scale stays.
    if (arguments.cell > 0.0 && outline.advance > 0.0) arguments.scale = arguments.cell / outline.advance;
    if (arguments.scale != 1.0) {
        const auto scaled = [&](Point2 p) {
            return Point2{request.origin.x + (p.x - request.origin.x) * arguments.scale,
                          request.origin.y + (p.y - request.origin.y) * arguments.scale};
        };
        for (HatchSegments& contour : outline.contours) {
            for (HatchSegment& s : contour) {
                s.start = scaled(s.start);
                s.end = scaled(s.end);
            }
        }
        outline.advance *= arguments.scale;
    }
    // Extents are taken with z = 0 through arguments.matrix before any drawing, so measuring works
    // without a target.
    if (arguments.extents) {
        for (const HatchSegments& contour : outline.contours)
            for (const HatchSegment& s : contour)
                genExtentsAddSegment({s.start.x, s.start.y, 0.0}, {s.end.x, s.end.y, 0.0}, *arguments.extents,
                                     arguments.matrix);
    }
    const Matrix4* matrices = targetMatrices(arguments.hostWord);
    if (arguments.drawFlag && matrices && arguments.drawing && arguments.drawing->displayContext) {
        // A fill outline takes precedence over a line outline; an outline with neither flag is
        // measured but not drawn.
        if (outline.flags & kGlyphOutlineFill) {
            genFillGlyphLoops(arguments.drawing, matrices, outline.contours);
        } else if (outline.flags & kGlyphOutlineLines) {
            for (const HatchSegments& contour : outline.contours)
                for (const HatchSegment& s : contour)
                    genDrawLinetypedSegment(arguments.drawing, {s.end.x, s.end.y, 0.0}, {s.start.x, s.start.y, 0.0},
                                            matrices, nullptr, nullptr, 0, 0.0);
        }
    }
    // The pen moves by the scaled advance along x only, whether or not the glyph was drawn.
    state.pen.x += outline.advance;
}

// Saves the callbacks, the entity kind and the view scale so the destructor can put them back, so
// nested scopes must end in reverse order. The view scale is multiplied by |shapeScale|; a shape
// scale of -4 multiplies it by 4.
GlyphDrawingScope::GlyphDrawingScope(Drawing* drawing, double shapeScale) : drawing_(drawing) {
    SystemContext* system = gSystemContext;
    if (system) {
        line_ = system->shapeLineCallback;
        arc_ = system->shapeArcCallback;
        system->shapeLineCallback = genTextLineOutput;
        system->shapeArcCallback = genTextArcOutput;
    }
    genResetShapePositionStack();
    DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    if (context) {
        kind_ = context->entity.kind;
        viewScale_ = context->viewScale;
        context->entity.kind = kEntityText;
        context->viewScale *= std::fabs(shapeScale);
    }
}

// Restores the kind and view scale only when a context exists, just as the constructor saved them
// only then.
GlyphDrawingScope::~GlyphDrawingScope() {
    if (gSystemContext) {
        gSystemContext->shapeLineCallback = line_;
        gSystemContext->shapeArcCallback = arc_;
    }
    DisplayContext* context = drawing_ ? drawing_->displayContext.get() : nullptr;
    if (context) {
        context->entity.kind = kind_;
        context->viewScale = viewScale_;
    }
}

void genTextMatrix(const Point2& origin, double oblique, double widthFactor, double scale, Matrix4& out) {
    // Angles beyond a quarter turn are taken one full turn lower.
    if (oblique > kPi / 2.0) oblique -= 2.0 * kPi;
    out = kIdentityMatrix4;
    // The entries scale x by widthFactor·scale and y by scale, shear by tan(oblique)·scale, and
    // place the origin at `origin`. Example: width factor 0.8 and scale 2 stretch x by 1.6.
    out.at(0, 0) = widthFactor * scale;
    out.at(1, 0) = std::tan(oblique) * scale;
    out.at(1, 1) = scale;
    out.at(3, 0) = origin.x;
    out.at(3, 1) = origin.y;
}

bool genGlyphMatricesPerViewport(Drawing* drawing, const Matrix4& base, std::vector<Matrix4>& out) {
    const DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    // Builds one matrix per viewport: base followed by that viewport's world-to-device matrix.
    // Gives false without a display context or when the vector cannot grow.
    if (!context) return false;
    try {
        out.resize(size_t(context->viewportCount));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int i = 0; i < context->viewportCount; ++i)
        genMatrixMultiply(base, context->viewports[size_t(i)].worldToDevice, out[size_t(i)]);
    return true;
}

} // namespace tracemill
