// The numbers of MTEXT format codes and the true-colour code "\c" of MTEXT, read alike by the
// display (which draws a run in the colour) and the writers (whose files hold no true colours
// and so write the code as a colour index, "\C").
//
// "\c" (lower case) gives a 24-bit colour as a decimal number, as programs of 2004 on write it
// when a user picks a true colour in their text editor: "{\c36095;ORANGE}". The number holds
// red in its low byte, then green, then blue (0xBBGGRR): 36095 is 0x008CFF, red 255, green
// 140, blue 0, the orange of the run it colours; the other order would make it a blue. This
// is the reverse of the 0xRRGGBB of a record's true colour (DXF group 420), which the
// toolkit keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tracemill {

// Reads the number of a format code at the start of `text`: up to 19 characters among digits,
// '.' and '-', ending after an 'x' or 'X' (which sets `relative`); a ';' after it is taken
// too. `used` is how many bytes it took; the result is the decimal number read (0 when none).
double dbReadMTextNumber(std::string_view text, size_t& used, uint8_t& relative);

// The true colour (0xRRGGBB) of the number of a "\c" code: the low 24 bits of a whole number
// from 0 to 0xFFFFFFFF (as a record's group 420 gives its colour), red the low byte;
// kNoTrueColour for another number, which gives no colour.
int32_t dbMTextTrueColour(double value);

// Whether "\c" followed by `next` is the true-colour code: a digit follows it. Otherwise the
// backslash stands before the letter c, which is drawn.
constexpr bool dbStartsMTextTrueColour(uint8_t next) { return next >= '0' && next <= '9'; }

// The MTEXT text with each true-colour code that gives a colour written as the colour index
// nearest to it: "{\c36095;ORANGE} plain" becomes "{\C30;ORANGE} plain"; everything else
// stays byte for byte. Codes are found as the MTEXT reader finds them: not in an escaped
// backslash ("\\c1;"), a font or paragraph code or the parts of a stacked fraction, nor after
// a lead byte of the code page `codePage` (a double-byte character whose second byte is a
// backslash). Gives the number of codes written so; `out` is set only when it is not 0.
int dbMTextTrueColoursAsIndices(std::string_view text, int codePage, std::string& out);

} // namespace tracemill
