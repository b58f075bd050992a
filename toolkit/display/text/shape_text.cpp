#include "toolkit/display/text/shape_text.h"

#include <algorithm>
#include <cmath>

#include "base/math_constants.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/code_pages.h"
#include "toolkit/core/header_block.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/fonts/builtin_fonts.h"
#include "toolkit/core/fonts/font_resolver.h"
#include "toolkit/core/fonts/shape_access.h"
#include "toolkit/core/fonts/shape_font.h"
#include "toolkit/core/matrix4.h"
#include "toolkit/display/text/shape_interpreter.h"
#include "toolkit/display/text/shape_text_state.h"
#include "toolkit/display/text/text_decoding.h"

namespace tracemill {

namespace {

// a / b, or 0 where a font's height is 0 (a font without its information shape): such text
// measures as a point instead of growing without bound.
double ratio(double a, double b) { return b != 0.0 ? a / b : 0.0; }

// The matrix from shape units to the text's own axes: (s w x + t s y, s y), s the height per
// shape unit, w the width factor and t the slant.
Matrix4 measuringMatrix(double scale, double widthFactor, double obliqueAngle) {
    if (obliqueAngle > kPi / 2.0) obliqueAngle -= 2.0 * kPi;
    const double slant = obliqueAngle == 0.0 ? 0.0 : std::tan(obliqueAngle);
    Matrix4 m = kIdentityMatrix4;
    m.at(0, 0) = scale * widthFactor;
    m.at(1, 0) = slant * scale;
    m.at(1, 1) = scale;
    return m;
}

// The face a host glyph is asked of: none by name, so that the host takes an installed face
// that has the character.
const TrueTypeLookup kAnyInstalledFace{};

// Capitals of a glyph outline stand this high.
constexpr double kGlyphCapitalHeight = 1000.0;
// Codes from here on are no ASCII characters.
constexpr uint16_t kFirstHostCode = 0x80;
// Codes from here on are double-byte characters of a code page.
constexpr uint16_t kFirstDoubleByteCode = 0x100;

// Whether a Unicode character is one that CJK text sets in a square cell (the ideographs, kana,
// Hangul, their punctuation and the full-width forms), as a big font draws them.
bool fullWidthCharacter(uint16_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6);
}

// Whether the font keeps a sign (degree, plus/minus, diameter) at a code above ASCII, where
// text of a code page has a character of its own (248 is "ø" in "ansi_1252").
bool signAtCode(const ShapeFont& font, uint16_t code) {
    if (code < kFirstHostCode || (font.kind & kFontKindUnifont)) return false;
    return code == genDegreeCode(font.kind) || code == genPlusMinusCode(font.kind) ||
           code == genDiameterCode(font.kind);
}

} // namespace

bool genDrawHostGlyph(Drawing* drawing, uint16_t code, uint8_t plain, ShapeFont* primary, ShapeFont* bigFont,
                      ShapeTextState& state, TextExtents* extents, const Matrix4* matrix) {
    if (!primary || (primary->kind & kFontKindTrueType) || plain == kFontOwnCode || code < kFirstHostCode) return false;
    if (!gSystemContext || !gSystemContext->glyphFill || !gOutputHookTable || !gOutputHookTable->glyphOutline)
        return false;
    const ShapeFont* own =
        genFindOwnShape(drawing, primary, bigFont, code, plain == kCodePageCode ? kFindShapeConvertCode : 0);
    if (own && !(own == primary && signAtCode(*primary, code))) return false;
    uint16_t unicode = code;
    if (plain == kCodePageCode) {
        const int codePage = drawing && drawing->header ? drawing->header->dwgcodepage : 0;
        if (!dbCodePageToUnicode(codePage, code, unicode) || unicode < kFirstHostCode) return false;
    }
    const double height = bigFont && bigFont->bigHeight != 0 ? bigFont->bigHeight : primary->above;
    if (!(height > 0.0)) return false;
    GlyphFillArguments glyph{&state, unicode, &kAnyInstalledFace, drawing, state.hostWord, int8_t(state.layoutFlags),
                             extents, matrix, 0, state.drawFlag};
    glyph.scale = height / kGlyphCapitalHeight;
    // A character a big font would have drawn fills the big font's square cell, one text height
    // wide, as the text's layout counts on; a face's own proportions set it about 1.4 heights
    // apart.
    if ((plain == kCodePageCode && code >= kFirstDoubleByteCode) || fullWidthCharacter(unicode)) glyph.cell = height;
    glyph.unicode = true;
    gSystemContext->glyphFill(glyph);
    // A host that has no face with the character leaves it to the font's '?'.
    return glyph.found;
}

int genDrawShapeText(Drawing* drawing, const char* text, ShapeTextState& state, double mainFontScale,
                     TextExtents* extents, const Matrix4* matrix, bool extentsOnly) {
    state.pen = {0.0, 0.0};
    state.drawFlag = extentsOnly ? 0 : 1;
    state.xScale = 1.0;
    state.yScale = 1.0;
    uint8_t decorationFlags = 0;
    const int codePage = drawing && drawing->header ? drawing->header->dwgcodepage : 0;
    const uint8_t fontFlags = state.mainFont ? state.mainFont->kind : 0;
    const char* cursor = text ? text : "";
    for (;;) {
        uint8_t plain = 0;
        const uint16_t code = genDecodeTextChar(cursor, fontFlags, state, codePage, plain, decorationFlags);
        if (code == 0) return 1;
        if (genDrawHostGlyph(drawing, code, plain, state.mainFont, state.bigFont, state, extents, matrix)) continue;
        ShapeFont* font = (fontFlags & kFontKindTrueType)
                              ? state.mainFont
                              : genFindShape(drawing, state.mainFont, state.bigFont, code,
                                             plain == kCodePageCode ? kFindShapeConvertCode : 0);
        if (!font) return 0;
        if (state.bigFont) {
            const double scale = font == state.bigFont ? 1.0 : mainFontScale;
            state.xScale = scale;
            state.yScale = scale;
        }
        state.inCodePage = plain != 0;
        ShapeInterpreter(drawing, code, *font, state, decorationFlags, extents, matrix);
    }
}

int genMeasureShapeText(Drawing* drawing, const char* text, const TextParameters& params, bool vertical,
                        std::string_view fontFile, std::string_view bigFontFile, bool useBuiltinFallback,
                        TextExtents& extentsOut, double& descentOut) {
    if (!gSystemContext) return 0;
    SystemContext& context = *gSystemContext;
    const bool withBigFont = !bigFontFile.empty();
    ShapeFont* fallback = useBuiltinFallback ? context.builtinFonts[kBuiltinSimplexFont].get() : nullptr;
    ShapeFont* mainFont = FontResolver(drawing, fontFile, withBigFont ? kAcceptPrimaryBesideBigFont : kAcceptPrimaryFont,
                                       fallback, {}, -1);
    if (!mainFont) return dbSetError(kErrorTextFontNotFound);
    ShapeFont* bigFont = nullptr;
    if (withBigFont) {
        bigFont = FontResolver(drawing, bigFontFile, kAcceptBigFont, nullptr, {}, -1);
        if (!bigFont) return dbSetError(kErrorTextBigFontNotFound);
    }
    return genMeasureFontText(drawing, text, params, vertical, mainFont, bigFont, extentsOut, descentOut);
}

int genMeasureFontText(Drawing* drawing, const char* text, const TextParameters& params, bool vertical,
                       ShapeFont* mainFont, ShapeFont* bigFont, TextExtents& extentsOut, double& descentOut) {
    if (!gSystemContext || !mainFont) return 0;
    SystemContext& context = *gSystemContext;
    double descent = -ratio(mainFont->below * params.height, mainFont->above);
    double mainFontScale = 1.0;
    if (bigFont) {
        mainFontScale = ratio(bigFont->bigHeight, mainFont->above);
        if (mainFont->below != 0) descent = std::min(descent, -(bigFont->below * params.height / mainFont->below));
    }

    double height = params.height;
    double widthFactor = params.widthFactor;
    if (params.generation & kTextUpsideDown) {
        height = -height;
        widthFactor = -widthFactor;
    }
    if (params.generation & kTextBackwards) widthFactor = -widthFactor;
    const double unitsPerShapeUnit = ratio(height, bigFont ? bigFont->bigHeight : mainFont->above);
    const Matrix4 matrix = measuringMatrix(unitsPerShapeUnit, widthFactor, params.obliqueAngle);

    ShapeTextState state;
    state.mainFont = mainFont;
    state.bigFont = bigFont;
    state.layoutFlags = vertical ? kShapeTextVertical : 0;
    state.above = uint16_t(mainFont->above);
    genResetShapePositionStack();
    const ShapeLineCallback savedLine = context.shapeLineCallback;
    const ShapeArcCallback savedArc = context.shapeArcCallback;
    context.shapeLineCallback = nullptr;
    context.shapeArcCallback = genExtentsArc;
    extentsOut = TextExtents{};
    if (params.horizontalAlign == kAlignFit) context.extentsTakeAdvance = 1;
    genDrawShapeText(drawing, text, state, mainFontScale, &extentsOut, &matrix,
                     (mainFont->kind & kFontKindTrueType) != 0);
    context.extentsTakeAdvance = 0;
    context.shapeLineCallback = savedLine;
    context.shapeArcCallback = savedArc;
    descentOut = descent;
    return 1;
}

} // namespace tracemill
