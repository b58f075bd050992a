// The two text readers side by side: the plain reader of single-line text and stacked
// fractions (genNextTextToken) and the MTEXT reader (genNextMTextToken) differ on purpose, so
// every case has a column per reader. Characters print as themselves, other codes as <hex>,
// format codes as [code value].
#include "toolkit/display/text/text_tokens.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "toolkit/core/fonts/shape_font.h"
#include "toolkit/display/text/mtext_tokens.h"
#include "toolkit/display/text/text_decoding.h"

namespace tracemill {
namespace {

// Runs each string through the two token readers and prints what they yield, so that one table can
// state both readings of each escape, percent code and format code. plainReading and mtextReading
// each make a fresh cursor, start the code-page flag at 1 and print codes through codeText;
// mtextReading also prints the format tokens. The remaining tests call the readers' helpers
// directly: number reading, byte reading with line feeds passed over, the font kind used for
// symbols, stacked fraction parts, paragraph properties, and the MTEXT reader with its codes
// switched off.
std::string codeText(uint16_t code) {
    // Only printable ASCII prints as itself, so 0x7F, the code the 1.0 font gives its degree sign
    // in the table, prints as <7F>.
    if (code >= 0x20 && code < 0x7F) return std::string(1, char(code));
    char buffer[16];
    // Upper-case hex without padding: 0x100 prints as <100> and a tab as <9>.
    std::snprintf(buffer, sizeof buffer, "<%X>", code);
    return buffer;
}

std::string plainReading(const std::string& text, uint16_t kind) {
    TextCursor cursor(text);
    std::string out;
    uint16_t code = 0;
    uint8_t inCodePage = 1;
    FormatToken token;
    // The guard caps the reading at 100 tokens, so a reader that never returns 0 fails the
    // comparison instead of hanging; the plain reader's format token is never printed, so its
    // column shows codes only.
    for (int guard = 0; guard < 100 && genNextTextToken(cursor, kind, code, token, inCodePage); ++guard)
        out += codeText(code);
    return out;
}

std::string mtextReading(const std::string& text, uint16_t kind) {
    MTextCursor cursor(text);
    std::string out;
    uint16_t code = 0;
    uint8_t inCodePage = 1;
    FormatToken token;
    for (int guard = 0; guard < 100 && genNextMTextToken(nullptr, cursor, kind, code, token, inCodePage, nullptr);
         ++guard) {
        // A token code of 0 means this step yielded a character in code, not a format code.
        if (token.code == 0) {
            out += codeText(code);
            continue;
        }
        char buffer[64];
        // The default form is the code letter, the value in %g form and an x when the value is
        // relative, so \H2x; prints as [H2x].
        std::snprintf(buffer, sizeof buffer, "[%c%g%s]", char(token.code), token.value, token.relative ? "x" : "");
        // A true colour prints its value as six hex digits instead; the golden [cFF8C00] for
        // \c36095, which is 0x008CFF, shows the reader's value with the byte order turned round.
        if (token.code == 'c') std::snprintf(buffer, sizeof buffer, "[c%06X]", unsigned(token.value));
        // Font and paragraph codes print their text argument, the codes that carry a number print
        // the buffer, and every other code, the braces and \P among them, prints as its letter
        // alone.
        out += token.code == 'F' || token.code == 'p' ? "[" + std::string(1, char(token.code)) + token.argument + "]" : token.code == 'H' || token.code == 'W' ||
                                                                         token.code == 'Q' || token.code == 'T' ||
                                                                         token.code == 'c'
                                                                     ? std::string(buffer)
                                                                     : "[" + std::string(1, char(token.code)) + "]";
    }
    return out;
}

// In the table %%d and \U+00B0 read as 0x100 in this kind and as 0x7F in kVersion10, while %%c
// reads as U+2205 in kUnifont.
constexpr uint16_t kSimplexKind = kFontKindShapes11;  // the built-in fonts
constexpr uint16_t kVersion10 = kFontKindShapes10;
constexpr uint16_t kUnifont = kFontKindUnifont;

// Where a row with a backslash code has differing columns, the plain reader drops the backslash
// and prints the rest as letters, while the MTEXT reader interprets the code, passes it over or
// keeps the backslash; the MTEXT reader also drops trailing spaces and tabs and turns a line feed
// into a paragraph break.
TEST(TextReaders, EachReaderReadsTheCasesItsOwnWay) {
    const struct {
        const char* name;
        std::string text;
        uint16_t kind;
        std::string plain;
        std::string mtext;
    } cases[] = {
        {"%%d in SIMPLEX", "%%d", kSimplexKind, "<100>", "<100>"},
        {"%%D in a 1.0 font", "%%D", kVersion10, "<7F>", "<7F>"},
        {"%%p and %%c in SIMPLEX", "%%p%%C", kSimplexKind, "<101><102>", "<101><102>"},
        {"%%c in a unifont: the Unicode diameter", "%%c", kUnifont, "<2205>", "<2205>"},
        {"\\U+00B0 is the font's degree sign", "\\U+00B0", kSimplexKind, "<100>", "<100>"},
        {"\\U+00B0 in a 1.0 font", "\\U+00B0", kVersion10, "<7F>", "<7F>"},
        {"\\U+ with lower-case digits", "\\U+00b0\\U+51f1", kSimplexKind, "<100><51F1>", "<100><51F1>"},
        {"\\M+ with lower-case digits", "\\M+1b0a1", kSimplexKind, "M+1b0a1", "<B0A1>"},
        {"\\U+41: fewer than five characters after the U", "\\U+41", kSimplexKind, "U+41", "A"},
        {"\\UXY keeps its backslash in MTEXT", "\\UXY", kSimplexKind, "UXY", "\\UXY"},
        {"\\U+ at the end", "\\U+", kSimplexKind, "U+", "\\U+"},
        {"\\M+ at the end", "\\M+", kSimplexKind, "M+", "\\M+"},
        {"\\M+1 with a double-byte code", "\\M+1B0A1", kSimplexKind, "M+1B0A1", "<B0A1>"},
        {"%% as the last characters", "A%%", kSimplexKind, "A%%", "A%%"},
        {"%% before another letter", "%%x", kSimplexKind, "%%x", "%%x"},
        {"%%v is a space", "A%%vB", kSimplexKind, "A B", "A B"},
        {"a backslash at the very end", "A\\", kSimplexKind, "A\\", "A\\"},
        {"escaped backslash and braces", "\\\\\\{\\}", kSimplexKind, "\\{}", "\\{}"},
        {"{\\H2x;AB}C", "{\\H2x;AB}C", kSimplexKind, "{H2x;AB}C", "[{][H2x]AB[}]C"},
        {"font, oblique, width, tracking", "\\Fgdt;\\Q15;\\W0.8;\\T1.1;x", kSimplexKind, "Fgdt;Q15;W0.8;T1.1;x",
         "[Fgdt][Q15][W0.8][T1.1]x"},
        {"colour, decoration, stack, non-breaking space", "\\C1;\\L\\l\\O\\o\\S1/2;\\~", kSimplexKind,
         "C1;LlOoS1/2;~", "<E002><E203><E204><E201><E202><E206>1/2;<E000>"},
        {"paragraph break; trailing spaces vanish in MTEXT", "A\\PB  ", kSimplexKind, "APB  ", "A[P]B"},
        {"a space before \\P gives way to it", "A \\PB", kSimplexKind, "A PB", "A[P]B"},
        {"spaces only", "   ", kSimplexKind, "   ", ""},
        {"a line feed is a paragraph break in MTEXT", "A\nB", kSimplexKind, "A<A>B", "A[P]B"},
        {"a colour beyond 500 is passed over", "\\C501;A", kSimplexKind, "C501;A", "A"},
        {"a true colour, red in the number's low byte", "{\\c36095;A}\\c16711680B", kSimplexKind, "{c36095;A}c16711680B",
         "[{][cFF8C00]A[}][c0000FF]B"},
        {"\\c without a number is the letter", "\\cat", kSimplexKind, "cat", "cat"},
        {"a true colour of no colour is passed over", "\\c1.5;A", kSimplexKind, "c1.5;A", "A"},
        {"paragraph properties up to their ';' in MTEXT", "\\pxi-3,l3,t4;A\\pt7.1875,8.38542;B", kSimplexKind,
         "pxi-3,l3,t4;Apt7.1875,8.38542;B", "[pxi-3,l3,t4]A[pt7.1875,8.38542]B"},
        {"\\p without its ';' is a letter", "\\pl3A", kSimplexKind, "pl3A", "pl3A"},
        {"a tab is read as a space is in MTEXT, and stays a tab", "A\tB\t", kSimplexKind, "A<9>B<9>", "A<9>B"},
    };
    // Each case is read twice from its start, once per reader, with its name streamed into any
    // failure.
    for (const auto& c : cases) {
        EXPECT_EQ(plainReading(c.text, c.kind), c.plain) << c.name;
        EXPECT_EQ(mtextReading(c.text, c.kind), c.mtext) << c.name;
    }
}

// The flag each reader reports beside a code tells a byte of the drawing's code page (1) from a
// Unicode character (0) and from the font's own code (kFontOwnCode).
TEST(TextReaders, UnicodeSymbolsLeaveTheCodePage) {
    const std::string text = "%%d\\U+2205A";
    TextCursor cursor(text);
    uint16_t code = 0;
    // Starting at 9, a value no reader sets here, shows each expectation below was written by the
    // reader.
    uint8_t inCodePage = 9;
    FormatToken token;
    // In a unifont %%d yields the Unicode degree 0xB0 instead of a shape code.
    ASSERT_EQ(genNextTextToken(cursor, kUnifont, code, token, inCodePage), 1);
    EXPECT_EQ(code, 0xB0);
    EXPECT_EQ(inCodePage, 0) << "the Unicode degree of a unifont";
    ASSERT_EQ(genNextTextToken(cursor, kUnifont, code, token, inCodePage), 1);
    EXPECT_EQ(code, 0x2205);
    EXPECT_EQ(inCodePage, 0);
    // The plain letter A puts the flag back to 1.
    ASSERT_EQ(genNextTextToken(cursor, kUnifont, code, token, inCodePage), 1);
    EXPECT_EQ(inCodePage, 1);
    // At the end the reader returns 0 and leaves code at 0.
    EXPECT_EQ(genNextTextToken(cursor, kUnifont, code, token, inCodePage), 0);
    EXPECT_EQ(code, 0);
    // A sign given by its escape in a shape font is the font's own code in both readers (a
    // code of the font, no Unicode character: 256 is not U+0100).
    for (const bool mtextReader : {false, true}) {
        const std::string escaped = "\\U+00B0";
        TextCursor plainCursor(escaped);
        MTextCursor mtextCursor(escaped);
        // Reset each round so the second reader cannot pass on the value the first one left.
        inCodePage = 9;
        ASSERT_EQ(mtextReader ? genNextMTextToken(nullptr, mtextCursor, kSimplexKind, code, token, inCodePage, nullptr)
                              : genNextTextToken(plainCursor, kSimplexKind, code, token, inCodePage),
                  1);
        EXPECT_EQ(code, 0x100);
        EXPECT_EQ(inCodePage, kFontOwnCode) << (mtextReader ? "MTEXT" : "plain");
    }
    // A TrueType font's diameter is U+00D8, no byte of the drawing's code page (where D8 may
    // be another letter), in both readers.
    const std::string diameter = "%%c";
    TextCursor plain(diameter);
    // inCodePage still holds what the loop left; the plain reader overwrites it with 0.
    ASSERT_EQ(genNextTextToken(plain, kFontKindTrueType, code, token, inCodePage), 1);
    EXPECT_EQ(code, 0xD8);
    EXPECT_EQ(inCodePage, 0);
    MTextCursor mtext(diameter);
    inCodePage = 9;
    ASSERT_EQ(genNextMTextToken(nullptr, mtext, kFontKindTrueType, code, token, inCodePage, nullptr), 1);
    EXPECT_EQ(code, 0xD8);
    EXPECT_EQ(inCodePage, 0);
}

// genReadTextNumber reads the number after a format letter; an x or X after the digits marks it
// relative and is consumed, as is a closing ';', and the cursor is left on what follows.
TEST(TextReaders, NumbersOfFormatCodes) {
    const struct {
        std::string text;
        double value;
        uint8_t relative;
        std::string rest;
    } cases[] = {
        {"2.5;A", 2.5, 0, "A"},
        {"2x;A", 2.0, 1, "A"},
        {"1.5XA", 1.5, 1, "A"},
        {"-30;", -30.0, 0, ""},
        {"12345678901234567890123", 1234567890123456789.0, 0, "0123"},
        {";A", 0.0, 0, "A"},
        {"", 0.0, 0, ""},
    };
    // In the 23-digit row the reader stops after 19 digits, value 1234567890123456789, and leaves
    // 0123 unread; empty input and a bare ';' both give 0, not relative.
    for (const auto& c : cases) {
        TextCursor cursor(c.text);
        // value and relative start at -1 and 9, so a reader that wrote neither would fail every
        // row.
        double value = -1;
        uint8_t relative = 9;
        genReadTextNumber(cursor, value, relative);
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        EXPECT_EQ(relative, c.relative) << c.text;
        EXPECT_EQ(std::string(cursor.at, cursor.end), c.rest) << c.text;
    }
}

TEST(TextReaders, LineFeedsArePassedOverWhileTheSwitchIsOn) {
    const std::string text = "A\n\nB";
    TextCursor cursor(text);
    // With skipLineFeeds set both line feeds are passed over, so B follows A directly.
    cursor.skipLineFeeds = 1;
    EXPECT_EQ(genNextTextByte(cursor), 'A');
    EXPECT_EQ(genNextTextByte(cursor), 'B');
    EXPECT_EQ(genNextTextByte(cursor), 0);
    // Reading again at the end keeps returning 0 without moving past the end.
    EXPECT_EQ(genNextTextByte(cursor), 0) << "the end is not passed";
    // Five bytes with a NUL in the middle: reading stops at the NUL although CD still lies within
    // the cursor's range.
    const std::string cut("AB\0CD", 5);
    TextCursor early(cut);
    EXPECT_EQ(genNextTextByte(early), 'A');
    EXPECT_EQ(genNextTextByte(early), 'B');
    EXPECT_EQ(genNextTextByte(early), 0) << "a NUL ends the text";
}

TEST(TextReaders, SymbolKindOfAFont) {
    const struct {
        uint8_t kind;
        uint16_t symbols;
    } cases[] = {
        {kFontKindShapes11, kFontKindShapes11},
        {kFontKindBuiltinGdt | kFontKindShapes11, kFontKindBuiltinGdt},
        {kFontKindShapes127Or248, kFontKindShapes127Or248},
        {kFontKindUnifont, kFontKindUnifont},
        {kFontKindTrueType, kFontKindTrueType},
        {kFontKindBigFont, kFontKindShapes10},
        {0, kFontKindShapes10},
    };
    // The built-in GDT bit wins over the Shapes11 bit it is combined with, while a big font and a
    // kind of 0 both fall back to the 1.0 symbol set.
    for (const auto& c : cases) EXPECT_EQ(genFontKindForSymbols(c.kind), c.symbols) << int(c.kind);
    // The empty string counts as blank as well as spaces alone.
    EXPECT_EQ(genIsBlankText("   "), 1);
    EXPECT_EQ(genIsBlankText(""), 1);
    EXPECT_EQ(genIsBlankText(" a "), 0);
}

TEST(MTextReader, StackedFractionParts) {
    const struct {
        std::string text;
        std::string top, bottom;
        char separator;
        std::string rest;
    } cases[] = {
        {"1/2;x", "1", "2", '/', "x"},
        {"a^b;", "a", "b", '^', ""},
        {"3#4", "3", "4", '#', ""},
        {"1\\/2/3;", "1/2", "3", '/', ""},
        {"12;x", "12", "", 0, "x"},
    };
    // genReadStackParts splits at the first unescaped /, ^ or #, keeps an escaped \/ as a slash in
    // the top part and consumes a closing ';'; with no separator everything goes to the top, the
    // bottom stays empty and the separator becomes 0.
    for (const auto& c : cases) {
        TextCursor cursor(c.text);
        std::vector<StackCharacter> top, bottom;
        // '?' is none of the expected separators, so every row checks that the separator was
        // written.
        char separator = '?';
        genReadStackParts(cursor, kSimplexKind, top, bottom, separator);
        std::string t, b;
        // Codes are cut to char, enough for these ASCII parts.
        for (const StackCharacter& s : top) t += char(s.code);
        for (const StackCharacter& s : bottom) b += char(s.code);
        EXPECT_EQ(t, c.top) << c.text;
        EXPECT_EQ(b, c.bottom) << c.text;
        EXPECT_EQ(separator, c.separator) << c.text;
        EXPECT_EQ(std::string(cursor.at, cursor.end), c.rest) << c.text;
    }
}

// The properties of \p as newer programs write them: each code changes what it names, the
// rest holds.
TEST(MTextReader, ParagraphPropertiesChangeWhatTheyName) {
    // Worked rows: "xi-3,l3,t4" sets first indent -3, left indent 3 and one stop at 4; "t5,2,5,.5"
    // leaves the stops sorted with the repeated 5 kept once, 0.5, 2, 5; "lq,i" carries no numbers
    // and changes nothing.
    const struct {
        const char* properties;
        double leftIndent, firstIndent;
        std::vector<double> tabs;
    } steps[] = {
        {"xi-3,l3,t4", 3, -3, {4}},
        {"l0.899488,t7.1875,8.38542", 0.899488, -3, {7.1875, 8.38542}},
        {"t8.38542", 0.899488, -3, {8.38542}},    // a tab list replaces the old one
        {"qc,xqr,s1.5,r2,b0.5", 0.899488, -3, {8.38542}},  // alignment, spacing, right indent: not kept
        {"t5,2,5,.5", 0.899488, -3, {0.5, 2, 5}},  // in order, once each
        {"lq,i", 0.899488, -3, {0.5, 2, 5}},       // no number: nothing changes
        {"l0,tz", 0, -3, {}},                      // "tz" clears the stops
        {"i0", 0, 0, {}},
    };
    // One paragraph goes through all the steps, so each row's values include what the earlier rows
    // left.
    MTextParagraph paragraph;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.properties);
        genReadParagraphProperties(step.properties, paragraph);
        EXPECT_DOUBLE_EQ(paragraph.leftIndent, step.leftIndent);
        EXPECT_DOUBLE_EQ(paragraph.firstIndent, step.firstIndent);
        // Only the first tabCount entries of tabs are live, and only they are compared.
        EXPECT_EQ(std::vector<double>(paragraph.tabs.begin(), paragraph.tabs.begin() + paragraph.tabCount), step.tabs);
    }
    double stop = 0.0;
    // Replaces the stops with 2 and 5 before the nextTab checks.
    genReadParagraphProperties("t2,5", paragraph);
    // nextTab wants a stop strictly beyond the position: from 2.0 the stop at 2 is passed over and
    // 5 is returned, and from 5.0 none is left, so it returns false.
    EXPECT_TRUE(paragraph.nextTab(2.0, stop));
    EXPECT_EQ(stop, 5.0) << "the next stop lies beyond the position";
    EXPECT_FALSE(paragraph.nextTab(5.0, stop));
}

TEST(MTextReader, WithCodesOffOnlyLineBreaksAndTabsMeanAnything) {
    MTextCursor cursor(std::string_view("\\P%%d\r\nA\tB\nC"));
    // With interpretCodes off, \P and %%d come out as their letters, \r\n and \n each yield one
    // paragraph token, and the tab yields a space instead of code 9.
    cursor.interpretCodes = 0;
    std::string out;
    uint16_t code = 0;
    uint8_t inCodePage = 1;
    FormatToken token;
    while (genNextMTextToken(nullptr, cursor, kSimplexKind, code, token, inCodePage, nullptr))
        out += token.code ? "[" + std::string(1, char(token.code)) + "]" : codeText(code);
    EXPECT_EQ(out, "\\P%%d[P]A B[P]C");
}

} // namespace
} // namespace tracemill
