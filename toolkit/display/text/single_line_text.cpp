/*
 * Draws one single-line text entity. It resolves the style's fonts, then takes one of two ways. In
 * QTEXTMODE, or when the text is below the minimum height, it draws a baseline, and sometimes a
 * box, as linetyped segments. Otherwise it builds the matrix from shape units to drawing units,
 * makes one copy of it per viewport and runs the string through genDrawShapeText, with those
 * matrices handed on as the host word. genTextShapeMatrix also returns the scale that
 * GlyphDrawingScope takes.
 */
#include "toolkit/display/text/single_line_text.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "base/math_constants.h"
#include "toolkit/core/code_pages.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_bodies.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/header_block.h"
#include "toolkit/core/system_context.h"
#include "toolkit/display/cos_sin_cache.h"
#include "toolkit/core/table_records.h"
#include "toolkit/display/display_context.h"
#include "toolkit/display/display_list_recorder.h"
#include "toolkit/core/fonts/shape_font.h"
#include "toolkit/display/linetype_drawer.h"
#include "toolkit/display/text/glyph_output.h"
#include "toolkit/display/text/shape_text.h"
#include "toolkit/display/text/shape_text_state.h"
#include "toolkit/display/text/text_fonts.h"
#include "toolkit/display/text/text_tokens.h"

namespace tracemill {
namespace {

// Three quarters of a turn (3π/2), added to the rotation of vertical text so that its simplified
// baseline runs down.
constexpr double kVerticalTurn = 4.71238898038469;

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// A NUL is no hex digit, so a run cut short by the end of the string fails before reading past it.
bool hexRun(const char* p, int n) {
    for (int i = 0; i < n; ++i)
        if (!isHex(p[i])) return false;
    return true;
}


// The entity's own coordinate system, then the list's transform.
Matrix4 planeTransform(Drawing* drawing, const Matrix4& transform) {
    Matrix4 m = transform;
    const DrawnEntity& entity = drawing->displayContext->entity;
    // Without an extrusion the list's transform is used unchanged.
    if (entity.flags & kEntityHasExtrusion) genMatrixMultiply(entity.objectMatrix, transform, m);
    return m;
}

// QTEXTMODE and text below the minimum height: the baseline, and with the rectangle the
// other three sides of the text's box.
void drawSimplified(Drawing* drawing, const TextFields& text, const StyleRecord& style, const Matrix4* matrices,
                    double height, bool rectangle) {
    double length;
    // Alignment 5 is "fit": the length is the distance between the two points along x. Otherwise
    // it is counted, e.g. "ABC" at height 2.5 and width factor 0.8 gives 3 × 2.5 × 0.8 = 6.
    if (text.horizontalAlign == 5) {
        length = std::fabs(text.alignment.x - text.insertion.x);
    } else {
        const int codePage = drawing->header ? drawing->header->dwgcodepage : 0;
        length = genTextCharacterCount(text.text.c_str(), codePage) * height * text.widthFactor;
    }
    if (text.generation & kTextBackwards) length = -length;
    double rotation = text.rotation;
    if (style.flags & kStyleVertical) rotation += kVerticalTurn;
    const CosSin turn = genCosSin(rotation);
    const Point3 start = text.insertion;
    const Point3 end{start.x + length * turn.cosine, start.y + length * turn.sine, start.z};
    genDrawLinetypedSegment(drawing, start, end, matrices, nullptr, nullptr, 0, 0.0);
    if (!rectangle) return;
    // The up side is the baseline turned a quarter turn; for upside-down text it lies below. The
    // three segments close the box with the baseline.
    const double h = (text.generation & kTextUpsideDown) ? -height : height;
    const Point3 up{-h * turn.sine, h * turn.cosine, 0.0};
    const Point3 startUp{start.x + up.x, start.y + up.y, start.z}, endUp{end.x + up.x, end.y + up.y, end.z};
    genDrawLinetypedSegment(drawing, start, startUp, matrices, nullptr, nullptr, 0, 0.0);
    genDrawLinetypedSegment(drawing, startUp, endUp, matrices, nullptr, nullptr, 0, 0.0);
    genDrawLinetypedSegment(drawing, endUp, end, matrices, nullptr, nullptr, 0, 0.0);
}

} // namespace

bool genPfbFontName(const std::string& name) {
    return name.find(".PFB") != std::string::npos || name.find(".pfb") != std::string::npos;
}

Matrix4 genTextShapeMatrix(Drawing* drawing, const TextFields& text, const Matrix4& transform, double height,
                           double oblique, double unitsPerHeight, double& shapeScale) {
    // The text's own generation flags decide: a style's backward and upside-down flags are the
    // defaults that new text takes from it, and text that cleared them draws unmirrored.
    const bool mirrorX = (text.generation & kTextBackwards) != 0;
    const bool mirrorY = (text.generation & kTextUpsideDown) != 0;
    if (mirrorY) height = -height;
    double widthFactor = text.widthFactor;
    // A negative height flips both axes, since shapeScale scales x and y. Upside-down alone
    // therefore needs x flipped back. Backwards alone flips x only. With both flags, both axes end
    // up flipped.
    if (mirrorX != mirrorY) widthFactor = -widthFactor;
    // For example, height 2.5 at 10 shape units per height gives 0.25 drawing units per shape
    // unit.
    shapeScale = height / unitsPerHeight;

    // One matrix is built from the entity's plane, the insertion point, the rotation, the slant
    // (tan of the oblique angle) and last the scale.
    Matrix4 base = planeTransform(drawing, transform);
    genMatrixTranslate(text.insertion, base);
    if (text.rotation != 0.0) genMatrixRotateZ(text.rotation, base);
    Matrix4 shear = kIdentityMatrix4;
    shear.at(1, 0) = std::tan(oblique);
    genMatrixMultiply(shear, base, base);
    genMatrixScale(shapeScale * widthFactor, shapeScale, 1.0, base);
    return base;
}

int genTextCharacterCount(const char* text, int codePage) {
    const std::span<const uint8_t> lead = dbCodePageLeadBytes(codePage);
    int count = 0;
    const char* p = text;
    while (*p) {
        // A \U+XXXX escape (7 bytes) and a \M+nXXXX escape (8 bytes, n from 0 to 5) each count as
        // one character. A lead byte of the code page counts with its trail byte. A lead byte at
        // the very end counts alone.
        if (p[0] == '\\' && (p[1] == 'U' || p[1] == 'u') && p[2] == '+' && hexRun(p + 3, 4)) {
            p += 7;
        } else if (p[0] == '\\' && (p[1] == 'M' || p[1] == 'm') && p[2] == '+' && p[3] >= '0' && p[3] <= '5' &&
                   hexRun(p + 4, 4)) {
            p += 8;
        } else if (!lead.empty() && std::binary_search(lead.begin(), lead.end(), uint8_t(p[0])) && p[1] != 0) {
            p += 2;
        } else {
            ++p;
        }
        ++count;
    }
    return count;
}

int genDrawText(Drawing* drawing, const TextFields& text, const StyleRecord& style, const Matrix4& transform,
                double minimumHeight) {
    if (!drawing || !drawing->displayContext) return 1;
    double oblique = text.obliqueAngle;
    // Wraps the angle into a negative range, e.g. 6.109 rad becomes about -0.174 rad, before it is
    // compared with the limit.
    if (oblique >= kPi / 2.0) oblique -= 2.0 * kPi;
    // Text with too steep a slant, and blank text, draw nothing but still succeed.
    if (oblique > kMaxTextOblique || genIsBlankText(text.text)) return 1;

    const StyleFonts fonts = genResolveStyleFonts(drawing, style);
    if (!fonts.primary) return 1;
    double height = text.height;
    if (genPfbFontName(style.fontFile)) height *= kPfbHeightFactor;
    // A font whose height is 0 takes the default, so bigScale and the over- and underline unit
    // never divide by 0.
    const double above = fonts.primary->above > 0 ? fonts.primary->above : kDefaultFontAbove;
    const double bigScale = fonts.bigFont ? fonts.bigFont->bigHeight / above : 1.0;

    const bool quick = drawing->header && drawing->header->qtextmode != 0;
    // In QTEXTMODE, text at or above the minimum height gets the whole box. Text below it gets
    // only the baseline.
    if (quick || std::fabs(height) < minimumHeight) {
        if (!quick) genDlistNoteBaselineText(drawing, std::fabs(height) / minimumHeight);
        std::vector<Matrix4> matrices;
        if (!genGlyphMatricesPerViewport(drawing, planeTransform(drawing, transform), matrices)) {
            dbReportError(kErrorTextMatrices, kErrorReasonNoMemory);
            return 0;
        }
        // The entity kind reads as text while the simplified segments are drawn, then gets its own
        // value back.
        const uint16_t kind = drawing->displayContext->entity.kind;
        drawing->displayContext->entity.kind = kEntityText;
        drawSimplified(drawing, text, style, matrices.data(), height, std::fabs(height) >= minimumHeight);
        drawing->displayContext->entity.kind = kind;
        return 1;
    }

    double s = 0.0;
    const Matrix4 base = genTextShapeMatrix(drawing, text, transform, height, oblique,
                                            genShapeUnitsPerHeight(fonts.primary, fonts.bigFont), s);

    std::vector<Matrix4> matrices;
    if (!genGlyphMatricesPerViewport(drawing, base, matrices)) {
        dbReportError(kErrorTextMatrices, kErrorReasonNoMemory);
        return 0;
    }
    // The per-viewport matrices reach every stroke through the host word, so the vector must stay
    // alive until genDrawShapeText returns.
    GlyphTarget target{matrices.data()};
    ShapeTextState state;
    state.mainFont = fonts.primary;
    state.bigFont = fonts.bigFont;
    state.above = uint16_t(above);
    state.layoutFlags = (style.flags & kStyleVertical) ? kShapeTextVertical : 0;
    state.hostWord = &target;
    GlyphDrawingScope scope(drawing, s);
    // No extents are kept while drawing, and a character without any shape still leaves 1 as the
    // result.
    genDrawShapeText(drawing, text.text.c_str(), state, bigScale, nullptr, nullptr, false);
    return 1;
}

} // namespace tracemill
