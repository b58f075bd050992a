// Reading the characters of a text string as text drawing sees them: single bytes of the
// drawing's code page, double-byte characters, the escapes \U+XXXX and \M+nXXXX, and the
// control codes that start with %% (over- and underline, degree, plus/minus, diameter, a
// decimal character code, a percent sign); and the codes at which a font keeps the three
// special signs.
#pragma once

#include <cstdint>

namespace tracemill {

struct ShapeFont;
struct ShapeTextState;

// The code of the degree, plus/minus and diameter sign in a font of these kind flags
// (kFontKind... bits): GDT 126, 96, 110; shape font 1.0: 127, 128, 129; a font that defines
// shapes 127 and 248: 248, 241, 237; unifonts and TrueType 176, 177 and 8709 (unifont) or 216
// (TrueType); "SIMPLEX6.SHX" plus/minus 177; any other font 256, 257, 258.
uint16_t genDegreeCode(uint8_t fontFlags);
uint16_t genPlusMinusCode(uint8_t fontFlags);
uint16_t genDiameterCode(uint8_t fontFlags);

// What a decoded code is (`plainOut` of genDecodeTextChar, `inCodePage` of the MTEXT and
// plain readers): a character of the drawing's code page, a Unicode character (an escape, a
// unifont's or TrueType face's sign, %%nnn from 128 to 255), or a sign of a shape font at the
// code that font keeps it (genDegreeCode ...), which may be the code of a character of the page
// (byte 248 is the degree sign of some fonts and "ø" in "ansi_1252").
inline constexpr uint8_t kUnicodeCode = 0;
inline constexpr uint8_t kCodePageCode = 1;
inline constexpr uint8_t kFontOwnCode = 2;

// Reads the next character of a NUL-terminated string and moves `cursor` past it; 0 at the
// end of the string (the cursor then stays on the NUL). `fontFlags` are the main font's kind
// bits; of `state` only the main and big font are read (a big font's lead-byte ranges and a
// TrueType main font's character set make double-byte characters, else the code page's lead
// bytes do). `plainOut` says what the code is (kCodePageCode ...). %%o and %%u toggle
// kDecorationOverline and kDecorationUnderline in `decorationFlags`. The degree, plus/minus and
// diameter signs come out as the font's own codes: from %%d, %%p, %%c, from the escapes of
// their Unicode characters and from the bytes that mean them in the text's code page `codePage`
// (genSignOfByte; a unifont converts those itself). Every other byte is the character of the
// page that it is: "ø" of "ansi_1252" stays 248 (a code page character), even in a font whose
// degree sign is 248.
uint16_t genDecodeTextChar(const char*& cursor, uint8_t fontFlags, const ShapeTextState& state, int codePage,
                           uint8_t& plainOut, uint8_t& decorationFlags);

// The sign (0xB0 degree, 0xB1 plus/minus, 0x2205 diameter) that a byte means in the
// code page `codePage`, 0 for a byte that means another character (or none).
uint16_t genSignOfByte(uint16_t code, int codePage);

// Whether a byte of text in a TrueType font starts a double-byte character: every byte above
// 0x7F in a face of a double-byte character set, a lead byte of the drawing's code page
// `codePage` in a face that reads it (the ANSI and default sets), none in other faces.
bool genTrueTypeLeadByte(const ShapeFont& font, uint8_t byte, int codePage);

} // namespace tracemill
