// The true-colour code of MTEXT ("\c", red in the number's low byte) and its writing as the
// nearest colour index for files that hold no true colours: codes are found where the MTEXT
// reader finds them, and nothing else of the text changes.
#include "toolkit/core/mtext_colour_codes.h"

#include <gtest/gtest.h>

#include <string>

#include "toolkit/core/colour_palette.h"
#include "toolkit_fixture.h"

namespace tracemill {
namespace {

using MTextColourCodes = test::ToolkitTest;  // the code pages

constexpr int kJapanesePage = 38;  // ansi_932: lead bytes 81-9F, E0-FC

TEST_F(MTextColourCodes, TheNumberHoldsRedInItsLowByte) {
    const struct {
        const char* name;
        double value;
        int32_t rgb;
    } cases[] = {
        {"36095 = 0x008CFF: orange", 36095, 0xFF8C00},
        {"255: red", 255, 0xFF0000},
        {"65280: green", 65280, 0x00FF00},
        {"16711680: blue", 16711680, 0x0000FF},
        {"0: black", 0, 0x000000},
        {"above 24 bits: the low 24", 0xC2000000u + 255.0, 0xFF0000},
        {"a fraction: no colour", 1.5, kNoTrueColour},
        {"negative: no colour", -1, kNoTrueColour},
        {"beyond 32 bits: no colour", 4294967296.0, kNoTrueColour},
    };
    for (const auto& c : cases) EXPECT_EQ(dbMTextTrueColour(c.value), c.rgb) << c.name;
}

TEST_F(MTextColourCodes, EachCodeIsWrittenAsTheNearestIndex) {
    const struct {
        const char* name;
        std::string text;
        int codePage;
        std::string written;  // empty: the text as it is
        int codes;
    } cases[] = {
        {"a run of orange", "{\\c36095;ORANGE} plain", 0, "{\\C30;ORANGE} plain", 1},
        {"two codes; the one without ';' gets one", "\\c255;A\\c65280B", 0, "\\C1;A\\C3;B", 2},
        {"beside an index code", "{\\C1;RED}{\\c16711680;BLUE}", 0, "{\\C1;RED}{\\C5;BLUE}", 1},
        {"an escaped backslash before c", "\\\\c255;", 0, "", 0},
        {"in a font's name", "\\Farial|c0;\\c255;x", 0, "\\Farial|c0;\\C1;x", 1},
        {"in the parts of a stacked fraction", "\\S\\c1/2;\\c0;", 0, "\\S\\c1/2;\\C7;", 1},
        {"after paragraph properties", "\\pxi-3,l3,t4;\\c65280;", 0, "\\pxi-3,l3,t4;\\C3;", 1},
        {"no number: the letter c", "\\cat", 0, "", 0},
        {"a number that is no colour", "\\c1.5;A", 0, "", 0},
        {"the second byte of a double-byte character", "\x83\\c255;", kJapanesePage, "", 0},
        {"the same bytes in a page of single bytes", "\x83\\c255;", 0, "\x83\\C1;", 1},
        {"what follows a NUL stays", std::string("\\c255;A\0\\c255;", 14), 0, std::string("\\C1;A\0\\c255;", 12), 1},
    };
    for (const auto& c : cases) {
        std::string out = "untouched";
        EXPECT_EQ(dbMTextTrueColoursAsIndices(c.text, c.codePage, out), c.codes) << c.name;
        EXPECT_EQ(out, c.codes ? c.written : "untouched") << c.name;
    }
}

} // namespace
} // namespace tracemill
