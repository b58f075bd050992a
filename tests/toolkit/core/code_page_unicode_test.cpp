/*
 * Checks text conversion between a drawing's code page and UTF-8 in both directions. Decoding
 * reads the page's single- and double-byte characters and expands \U+ escapes, joining a high and
 * a low surrogate into one character above U+FFFF. It also expands \M+ escapes and keeps a
 * backslash that starts no valid escape. It yields U+FFFD for a lone surrogate, a lead byte cut
 * off at the end or an undefined byte. Encoding writes characters the page holds as its bytes and
 * any other character as \U+ escapes, as a surrogate pair above U+FFFF, and malformed or overlong
 * UTF-8 as U+FFFD escapes.
 */
#include "toolkit/core/code_page_unicode.h"

#include <gtest/gtest.h>

#include "toolkit_fixture.h"

namespace tracemill::code_page_unicode_test {
namespace {

using CodePageUnicode = test::ToolkitTest;

// Indices the conversions take to select a page, each beside the page it selects.
constexpr int kBig5 = 41;     // ansi_950
constexpr int kGbk = 39;      // ansi_936
constexpr int kShiftJis = 38; // ansi_932
constexpr int kLatin1 = 30;   // ansi_1252

TEST_F(CodePageUnicode, NamesOfDoubleBytePagesReadAsTheirCharacters) {
    struct Case {
        const char* name;
        std::string text;
        int page;
        std::string utf8;
    } cases[] = {
        {"a layout of a Big5 drawing", "\xB0t\xB8m1", kBig5, "配置1"},
        {"a layout of a GBK drawing", "\xB2\xBC\xBE\xD6" "1", kGbk, "布局1"},
        {"a Latin letter of a single-byte page", "Caf\xE9", kLatin1, "Café"},
        {"plain ASCII", "Layout1", kBig5, "Layout1"},
        {"an escape of a character the page lacks", "A\\U+00E9B", kBig5, "AéB"},
        {"a character beyond U+FFFF as its two escapes", "\\U+D83D\\U+DE00", kLatin1, "😀"},
        {"a lone surrogate escape", "\\U+D83Dx", kLatin1, "\uFFFDx"},
        {"an M escape names its own page", "\\M+2B074", kLatin1, "配"},
        {"a backslash starting no escape", "a\\U+00G0", kLatin1, "a\\U+00G0"},
        {"a lead byte at the very end", "a\xB0", kBig5, "a\uFFFD"},
        {"a byte the page leaves undefined", "\x81", kLatin1, "\uFFFD"},
        {"empty", "", kBig5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dbCodePageTextToUtf8(c.text, c.page), c.utf8);
    }
}

TEST_F(CodePageUnicode, NamesTypedGoBackIntoThePageOrAsEscapes) {
    struct Case {
        const char* name;
        std::string utf8;
        int page;
        std::string text;
    } cases[] = {
        {"Big5 characters", "配置1", kBig5, "\xB0t\xB8m1"},
        {"GBK characters", "布局1", kGbk, "\xB2\xBC\xBE\xD6" "1"},
        {"a character the page lacks", "é", kShiftJis, "\\U+00E9"},
        {"a character beyond U+FFFF", "😀", kBig5, "\\U+D83D\\U+DE00"},
        {"a malformed sequence", "a\xC3(", kLatin1, "a\\U+FFFD("},
        {"an overlong form", "\xC0\xAF", kLatin1, "\\U+FFFD\\U+FFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = dbUtf8ToCodePageText(c.utf8, c.page);
        EXPECT_EQ(text, c.text);
        // Skips the round trip for the malformed and overlong inputs, which hold 0xC3 or 0xC0:
        // they become U+FFFD escapes, which decode to U+FFFD and not to the original bytes.
        if (c.utf8.find('\xC3') == std::string::npos && c.utf8.find('\xC0') == std::string::npos) {
            EXPECT_EQ(dbCodePageTextToUtf8(text, c.page), c.utf8) << "there and back";
        }
    }
}

} // namespace
} // namespace tracemill::code_page_unicode_test
