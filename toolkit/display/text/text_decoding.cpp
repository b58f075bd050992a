#include "toolkit/display/text/text_decoding.h"

#include "toolkit/core/code_pages.h"
#include "toolkit/core/fonts/shape_font.h"
#include "toolkit/core/hex_text.h"
#include "toolkit/display/text/shape_text_state.h"

namespace tracemill {

namespace {

// The signs as Unicode characters.
constexpr uint16_t kDegreeSign = 0xB0;
constexpr uint16_t kPlusMinusSign = 0xB1;
constexpr uint16_t kDiameterSign = 0x2205;

// Up to four hexadecimal digits from p; p moves behind them.
uint16_t readHex(const char*& p) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = dbHexDigitOrNone(uint8_t(*p));
        if (digit < 0) break;
        value = value * 16 + uint32_t(digit);
        ++p;
    }
    return uint16_t(value);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The font's code of a sign given as its Unicode character, 0 for another character.
uint16_t signCode(uint16_t unicode, uint8_t fontFlags) {
    switch (unicode) {
    case kDegreeSign: return genDegreeCode(fontFlags);
    case kPlusMinusSign: return genPlusMinusCode(fontFlags);
    case kDiameterSign: return genDiameterCode(fontFlags);
    default: return 0;
    }
}

// The plainOut of a sign in a font of these kind bits: a unifont's and a TrueType face's signs
// are Unicode characters (176, 177, 8709 or 216: not bytes of the drawing's code page, where 216
// may be another letter); a shape font's are its own codes.
uint8_t signPlainOut(uint8_t fontFlags) {
    return (fontFlags & (kFontKindUnifont | kFontKindTrueType)) ? 0 : kFontOwnCode;
}

bool inBigFontRanges(const ShapeFont& bigFont, uint16_t code) {
    for (const BigFontRange& range : bigFont.ranges) {
        if (range.first <= code && code <= range.last) return true;
    }
    return false;
}

// Whether a character read from one byte is the lead byte of a double-byte character.
bool isLeadByte(uint16_t code, bool special, uint8_t fontFlags, const ShapeTextState& state, int codePage) {
    if (state.bigFont) return !special && inBigFontRanges(*state.bigFont, code);
    if (code > 0xFF || !(code & 0x80)) return false;
    if (fontFlags & kFontKindTrueType) return state.mainFont && genTrueTypeLeadByte(*state.mainFont, uint8_t(code), codePage);
    return dbIsLeadByte(uint8_t(code), codePage) != 0;
}

} // namespace

bool genTrueTypeLeadByte(const ShapeFont& font, uint8_t byte, int codePage) {
    if (!(byte & 0x80)) return false;
    if (font.trueType.hasDoubleByteSet()) return true;
    return font.trueType.readsDrawingCodePage() && dbIsLeadByte(byte, codePage) != 0;
}

uint16_t genDegreeCode(uint8_t fontFlags) {
    if (fontFlags & kFontKindBuiltinGdt) return 126;
    if (fontFlags & kFontKindShapes10) return 127;
    if (fontFlags & kFontKindShapes127Or248) return 248;
    if (fontFlags & (kFontKindUnifont | kFontKindTrueType)) return kDegreeSign;
    return 256;
}

uint16_t genPlusMinusCode(uint8_t fontFlags) {
    if (fontFlags & kFontKindSimplex6) return kPlusMinusSign;
    if (fontFlags & kFontKindBuiltinGdt) return 96;
    if (fontFlags & kFontKindShapes10) return 128;
    if (fontFlags & kFontKindShapes127Or248) return 241;
    if (fontFlags & (kFontKindUnifont | kFontKindTrueType)) return kPlusMinusSign;
    return 257;
}

uint16_t genDiameterCode(uint8_t fontFlags) {
    if (fontFlags & kFontKindBuiltinGdt) return 110;
    if (fontFlags & kFontKindShapes10) return 129;
    if (fontFlags & kFontKindShapes127Or248) return 237;
    if (fontFlags & kFontKindTrueType) return 216;
    if (fontFlags & kFontKindUnifont) return kDiameterSign;
    return 258;
}

uint16_t genDecodeTextChar(const char*& cursor, uint8_t fontFlags, const ShapeTextState& state, int codePage,
                           uint8_t& plainOut, uint8_t& decorationFlags) {
    const char* p = cursor;
    plainOut = kCodePageCode;
    uint16_t result = 0;
    bool escape = false;   // given by \U+ or \M+
    bool special = false;  // a sign or a decimal code of %%
    bool sign = false;     // a sign of %%
    if (p[0] == '\\' && p[1] == 'U' && p[2] == '+' && dbHexDigitOrNone(uint8_t(p[3])) >= 0) {
        p += 3;
        result = readHex(p);
        plainOut = kUnicodeCode;
        escape = true;
    } else if (p[0] == '\\' && p[1] == 'M' && p[2] == '+' && p[3] >= '0' && p[3] <= '5') {
        p += 4;
        result = readHex(p);
        plainOut = kUnicodeCode;
        escape = true;
    } else {
        // Over- and underline codes toggle their flag and go on to the next character.
        for (;;) {
            const uint8_t c = uint8_t(*p);
            if (c == 0) break;
            if (c != '%') {
                result = c;
                ++p;
                break;
            }
            if (p[1] != '%') {
                result = '%';
                ++p;
                break;
            }
            const char x = p[2];
            if (x == 0) {  // "%%" ends the string: the cursor stays on its NUL
                p += 2;
                break;
            }
            p += 3;
            if (x == 'O' || x == 'o') {
                decorationFlags ^= kDecorationOverline;
                continue;
            }
            if (x == 'U' || x == 'u') {
                decorationFlags ^= kDecorationUnderline;
                continue;
            }
            if (x == 'D' || x == 'd' || x == 'P' || x == 'p' || x == 'C' || x == 'c') {
                const char letter = char(x | 0x20);
                result = letter == 'd' ? genDegreeCode(fontFlags)
                         : letter == 'p' ? genPlusMinusCode(fontFlags)
                                       : genDiameterCode(fontFlags);
                plainOut = signPlainOut(fontFlags);
                special = true;
                sign = true;
            } else if (isDigit(x)) {
                int digits = 1;
                uint16_t value = uint16_t(x - '0');
                for (; digits < 3 && isDigit(*p); ++digits, ++p) value = uint16_t(value * 10 + (*p - '0'));
                if (digits == 3 && value >= 128 && value <= 255) plainOut = kUnicodeCode;
                result = value;
                special = true;
            } else {
                result = uint8_t(x);  // "%%%" and any other code: the byte itself
            }
            break;
        }
    }
    if (!escape && result != 0 && isLeadByte(result, special, fontFlags, state, codePage)) {
        // A lead byte on the string's end has no second byte: the string ends there.
        if (*p == 0) {
            result = 0;
        } else {
            result = uint16_t((result & 0xFF) * 256 + uint8_t(*p));
            ++p;
        }
    }
    cursor = p;
    if (result == 0 || sign) return result;
    // A sign, given by its Unicode character or by the byte that means it in the text's own
    // code page, is the font's sign; a unifont converts bytes of the page itself. Any other
    // byte is the character of the page that it is, whatever the font keeps at that code.
    const uint16_t unicode = plainOut == kUnicodeCode ? result : genSignOfByte(result, codePage);
    if (unicode == 0 || ((fontFlags & kFontKindUnifont) && plainOut == kCodePageCode)) return result;
    if (const uint16_t own = signCode(unicode, fontFlags)) {
        plainOut = signPlainOut(fontFlags);
        return own;
    }
    return result;
}

uint16_t genSignOfByte(uint16_t code, int codePage) {
    if (code < 0x80 || code > 0xFF) return 0;
    uint16_t unicode = 0;
    if (!dbCodePageToUnicode(codePage, code, unicode)) return 0;
    return unicode == kDegreeSign || unicode == kPlusMinusSign || unicode == kDiameterSign ? unicode : 0;
}

} // namespace tracemill
