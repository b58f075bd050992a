/*
 * Reads text one token at a time for single-line and MTEXT drawing. genNextTextToken takes bytes
 * through genNextTextByte, which honours the cursor's line-feed switch. It maps %% signs and \U+
 * escapes to font codes with genSymbolCode, and sets inCodePage through genSymbolInCodePage.
 */
#include "toolkit/display/text/text_tokens.h"

#include "toolkit/core/fonts/shape_font.h"
#include "toolkit/core/hex_text.h"
#include "toolkit/core/mtext_colour_codes.h"
#include "toolkit/display/text/text_decoding.h"

namespace tracemill {

uint8_t genNextTextByte(TextCursor& cursor) {
    for (;;) {
        if (cursor.atEnd()) return 0;
        const uint8_t c = uint8_t(*cursor.at++);
        if (c == '\n' && cursor.skipLineFeeds) continue;
        return c;
    }
}

void genReadTextNumber(TextCursor& cursor, double& value, uint8_t& relative) {
    size_t used = 0;
    // The length clamps to 0 once at has passed end, so the view never runs backwards.
    value = dbReadMTextNumber(std::string_view(cursor.at, cursor.at < cursor.end ? size_t(cursor.end - cursor.at) : 0),
                              used, relative);
    cursor.at += used;
}

uint16_t genFontKindForSymbols(uint8_t kind) {
    // The first bit found wins: a kind holding both the GDT and the TrueType bit reads as GDT, and
    // a kind with none of them takes the shape font 1.0 codes.
    for (uint8_t bit : {kFontKindBuiltinGdt, kFontKindShapes11, kFontKindShapes127Or248, kFontKindUnifont,
                        kFontKindTrueType})
        if (kind & bit) return bit;
    return kFontKindShapes10;
}

uint16_t genSymbolCode(uint16_t unicode, uint16_t symbolKind) {
    const uint8_t kind = uint8_t(symbolKind);
    if (unicode == kUnicodeDegree) return genDegreeCode(kind);
    if (unicode == kUnicodePlusMinus) return genPlusMinusCode(kind);
    if (unicode == kUnicodeDiameter) return genDiameterCode(kind);
    return unicode;
}

uint8_t genSymbolInCodePage(uint16_t code, uint16_t unicode, uint16_t symbolKind) {
    // Example: a degree sign in a shape font 1.0 is 127, not 176, so it is kFontOwnCode; a
    // TrueType diameter is 216, not 8709, yet stays kUnicodeCode.
    return code == unicode || (symbolKind & kFontKindTrueType) ? kUnicodeCode : kFontOwnCode;
}

int genNextTextToken(TextCursor& cursor, uint16_t symbolKind, uint16_t& code, FormatToken& token,
                     uint8_t& inCodePage) {
    inCodePage = 1;
    const uint8_t c = genNextTextByte(cursor);
    if (c == 0) {
        code = 0;
        return 0;
    }
    code = c;
    // Any third byte but d, p, c or v leaves the cursor after the first '%', so the second '%'
    // comes out as the next token.
    if (c == '%' && cursor.peek() == '%') {
        uint16_t unicode = 0;
        switch (cursor.peek(1)) {
        case 'd': case 'D': unicode = kUnicodeDegree; break;
        case 'p': case 'P': unicode = kUnicodePlusMinus; break;
        case 'c': case 'C': unicode = kUnicodeDiameter; break;
        case 'v':
            cursor.at += 2;
            code = ' ';
            token = FormatToken{};
            return 1;
        default: return 1;  // an ordinary '%'
        }
        cursor.at += 2;
        code = genSymbolCode(unicode, symbolKind);
        inCodePage = genSymbolInCodePage(code, unicode, symbolKind);
        return 1;
    }
    if (c != '\\') return 1;
    const uint8_t next = cursor.peek();
    if (next == 0) return 1;  // a backslash that ends the text stays one
    ++cursor.at;
    code = next;
    if (next != 'U') return 1;
    // "\U+XXXX": five characters must follow the 'U', the first a '+'.
    for (size_t i = 0; i < 5; ++i)
        if (cursor.peek(i) == 0) return 1;
    // With all five bytes present, the loop reads four of them without passing the end, and a
    // non-hex byte is skipped, so \U+0G41 gives 0x41. Without the '+', the 'U' comes out alone.
    if (cursor.peek() != '+') return 1;
    ++cursor.at;
    uint16_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = dbHexDigitOrNone(uint8_t(*cursor.at++));
        if (digit >= 0) value = uint16_t(value * 16 + digit);
    }
    code = genSymbolCode(value, symbolKind);
    inCodePage = genSymbolInCodePage(code, value, symbolKind);
    return 1;
}

int genIsBlankText(std::string_view text) {
    for (char c : text) {
        if (c == 0) break;
        if (c != ' ') return 0;
    }
    return 1;
}

} // namespace tracemill
