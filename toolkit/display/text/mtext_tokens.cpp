/*
 * Reads MTEXT byte by byte into characters and format tokens, reads the properties of a \p code
 * into a paragraph's indents and sorted tab stops, and splits a stacked fraction into its top and
 * bottom characters. genNextMTextToken takes one token per call from an MTextCursor and leaves the
 * cursor just past it; spaces, %% codes and backslash codes may look ahead several bytes.
 * Double-byte characters are joined by codePageCharacter, using the current format's big font,
 * TrueType font or the cursor's code page. genReadParagraphProperties works on the argument text
 * that a 'p' token carries.
 */
#include "toolkit/display/text/mtext_tokens.h"

#include <algorithm>

#include "toolkit/core/code_pages.h"
#include "toolkit/core/fonts/shape_font.h"
#include "toolkit/core/hex_text.h"
#include "toolkit/core/mtext_colour_codes.h"
#include "toolkit/display/text/text_decoding.h"

namespace tracemill {
namespace {

// Up to four hexadecimal digits.
uint16_t readHex(TextCursor& cursor) {
    // Reads at most four digits and stops at the first byte that is not a hex digit: "00B0;" gives
    // 0xB0 with the cursor on ';', and "2F x" gives 0x2F after two digits.
    uint16_t value = 0;
    for (int i = 0; i < 4 && dbHexDigitOrNone(cursor.peek()) >= 0; ++i)
        value = uint16_t(value * 16 + dbHexDigitOrNone(uint8_t(*cursor.at++)));
    return value;
}

// The 0 that ends the text is excluded, so a look-ahead scan always stops there.
bool isSpaceOrControl(uint8_t c) { return c != 0 && c <= 0x20; }

// A big font's lead-byte ranges are checked first, even for bytes below 0x80. Without a big font,
// only a byte with the high bit set can lead: a TrueType font's own rule decides, and otherwise
// the code page does.
bool startsDoubleByte(uint8_t c, const MTextCursor& cursor, const MTextFormat* format) {
    if (format && format->bigFont) {
        for (const BigFontRange& range : format->bigFont->ranges)
            if (c >= range.first && c <= range.last) return true;
        return false;
    }
    if (!(c & 0x80)) return false;
    if (format && format->font && (format->font->kind & kFontKindTrueType))
        return genTrueTypeLeadByte(*format->font, c, cursor.codePage);
    return dbIsLeadByte(c, cursor.codePage) != 0;
}

// A character of the code page at the cursor (its first byte read): a double-byte code is
// joined; 0 when a lead byte ends the text.
uint16_t codePageCharacter(uint8_t c, MTextCursor& cursor, const MTextFormat* format, uint16_t symbolKind,
                           uint8_t& inCodePage) {
    inCodePage = 1;
    if (startsDoubleByte(c, cursor, format)) {
        const uint8_t low = cursor.peek();
        // The lead byte is already read but no low byte follows; the 0 makes the caller report the
        // end of the text.
        if (low == 0) return 0;
        ++cursor.at;
        // For example, lead 0x81 and low 0x40 join to 0x8140.
        return uint16_t(c << 8 | low);
    }
    // A byte that means a sign in the text's code page is the font's sign (a unifont converts
    // it itself); any other byte is the character of the page it is.
    const bool unifont = format && format->font && (format->font->kind & kFontKindUnifont);
    const uint16_t sign = unifont ? 0 : genSignOfByte(c, cursor.codePage);
    if (sign != 0) {
        const uint16_t code = genSymbolCode(sign, symbolKind);
        inCodePage = genSymbolInCodePage(code, sign, symbolKind);
        return code;
    }
    return c;
}

} // namespace

int genNextMTextToken(Drawing*, MTextCursor& cursor, uint16_t symbolKind, uint16_t& code, FormatToken& token,
                      uint8_t& inCodePage, const MTextFormat* format) {
    // The loop repeats only when a \C or \c colour is passed over; every other path returns. Each
    // pass clears the outputs first.
    for (;;) {
        token.code = 0;
        code = 0;
        inCodePage = 1;
        uint8_t c = genNextTextByte(cursor);
        if (c == 0) return 0;
        // With codes off, a lone '\r' is not a break and falls through to an ordinary character.
        if (!cursor.interpretCodes) {
            if (c == '\n' || (c == '\r' && cursor.peek() == '\n')) {
                if (c == '\r') ++cursor.at;
                token.code = 'P';
                return 1;
            }
            if (c == '\t') {
                code = ' ';
                return 1;
            }
            code = codePageCharacter(c, cursor, format, symbolKind, inCodePage);
            // This is 0 only when a lead byte ended the text.
            return code != 0;
        }
        if (c == '{' || c == '}') {
            token.code = c;
            return 1;
        }
        // With codes on, a line feed is always a paragraph break; skipLineFeeds affects only the
        // space look-ahead below.
        if (c == '\n') {
            token.code = 'P';
            return 1;
        }
        // A tab is read as a space is, and given as kMTextTab: the layout moves it to the next
        // tab stop (the fonts have no character for it).
        const bool tab = c == '\t';
        if (tab) c = ' ';
        if (c == ' ') {
            // Spaces before the end vanish; a space before \P gives way to it.
            size_t ahead = 0;
            while (isSpaceOrControl(cursor.peek(ahead)) && !(cursor.peek(ahead) == '\n' && !cursor.skipLineFeeds)) ++ahead;
            if (cursor.peek(ahead) == 0) {
                cursor.at += ahead;
                return 0;
            }
            if (cursor.peek(ahead) == '\\' && cursor.peek(ahead + 1) == 'P') {
                cursor.at += ahead + 2;
                token.code = 'P';
                return 1;
            }
            code = tab ? kMTextTab : ' ';
            return 1;
        }
        // "%%d", "%%p" and "%%c" give symbols, and "%%v" gives a space. Any other byte after "%%"
        // gives one '%', and the second '%' is read on the next call as a character, so "%%x"
        // stays "%%x".
        if (c == '%' && cursor.peek() == '%') {
            const uint8_t which = cursor.peek(1);
            uint16_t unicode = 0;
            if (which == 'd' || which == 'D') unicode = kUnicodeDegree;
            else if (which == 'p' || which == 'P') unicode = kUnicodePlusMinus;
            else if (which == 'c' || which == 'C') unicode = kUnicodeDiameter;
            if (unicode != 0) {
                cursor.at += 2;
                code = genSymbolCode(unicode, symbolKind);
                inCodePage = genSymbolInCodePage(code, unicode, symbolKind);
                return 1;
            }
            if (which == 'v') {
                cursor.at += 2;
                code = ' ';
                return 1;
            }
            code = '%';
            return 1;
        }
        if (c != '\\') {
            code = codePageCharacter(c, cursor, format, symbolKind, inCodePage);
            return code != 0;
        }
        const uint8_t n = cursor.peek();
        // A backslash that ends the text is kept as a character.
        if (n == 0) {
            code = '\\';
            return 1;
        }
        switch (n) {
        case 'F': case 'f': {
            ++cursor.at;
            token.argument.clear();
            while (cursor.peek() != 0 && cursor.peek() != ';') {
                // Names longer than kFontNameLength - 1 bytes are cut, but the rest is still read
                // up to the ';'.
                if (token.argument.size() + 1 < kFontNameLength) token.argument += char(cursor.peek());
                ++cursor.at;
            }
            if (cursor.peek() == ';') ++cursor.at;
            token.code = 'F';
            return 1;
        }
        case 'H': case 'Q': case 'W': case 'T':
            ++cursor.at;
            genReadTextNumber(cursor, token.value, token.relative);
            token.code = n;
            return 1;
        case 'A':
            ++cursor.at;
            // One byte after \A is always taken, so a non-digit gives alignment 0 and is consumed
            // too; a ';' after it is optional.
            token.alignment = cursor.peek() >= '0' && cursor.peek() <= '9' ? uint8_t(cursor.peek() - '0') : 0;
            if (cursor.peek() != 0) ++cursor.at;
            if (cursor.peek() == ';') ++cursor.at;
            token.code = 'A';
            return 1;
        case 'C': {
            ++cursor.at;
            double value = 0.0;
            uint8_t relative = 0;
            genReadTextNumber(cursor, value, relative);
            // A negative, NaN or over-500 value produces nothing, and the loop reads the next
            // token. "\C256;" gives kMTextColourBase + 256, and a fraction is truncated by int.
            if (!(value >= 0.0 && value <= 500.0)) continue;  // no such colour: passed over
            code = uint16_t(kMTextColourBase + int(value));
            return 1;
        }
        case 'c': {
            // A true colour (mtext_colour_codes.h) when a number follows; a number that is no
            // colour is passed over, as \C passes over a colour beyond 500.
            if (!dbStartsMTextTrueColour(cursor.peek(1))) break;
            ++cursor.at;
            uint8_t relative = 0;
            genReadTextNumber(cursor, token.value, relative);
            const int32_t rgb = dbMTextTrueColour(token.value);
            if (rgb == kNoTrueColour) continue;
            token.value = rgb;
            token.code = 'c';
            return 1;
        }
        case 'L': ++cursor.at; code = kMTextUnderlineOn; return 1;
        case 'l': ++cursor.at; code = kMTextUnderlineOff; return 1;
        case 'O': ++cursor.at; code = kMTextOverlineOn; return 1;
        case 'o': ++cursor.at; code = kMTextOverlineOff; return 1;
        case 'S': ++cursor.at; code = kMTextStack; return 1;
        case '~': ++cursor.at; code = kMTextNonBreakingSpace; return 1;
        case 'P': ++cursor.at; token.code = 'P'; return 1;
        case 'p': {
            // Paragraph properties up to their ';' (indents, tab stops, alignment, spacing,
            // as "\pxi-3,l3,t4;"). Without a ';' after it the 'p' is a letter, as any other
            // unknown code.
            const char* end = cursor.at + 1;
            while (end < cursor.end && *end != 0 && *end != ';') ++end;
            // The search is bounded by both cursor.end and a 0 byte.
            if (end == cursor.end || *end != ';') break;
            token.argument.assign(cursor.at + 1, end);
            cursor.at = end + 1;
            token.code = 'p';
            return 1;
        }
        case 'U':
            // Only "\U+" followed by a hex digit is a code point. Otherwise the backslash alone is
            // returned, and the 'U' is read on the next call.
            if (cursor.peek(1) == '+' && dbHexDigitOrNone(cursor.peek(2)) >= 0) {
                cursor.at += 2;
                const uint16_t unicode = readHex(cursor);
                code = genSymbolCode(unicode, symbolKind);
                inCodePage = genSymbolInCodePage(code, unicode, symbolKind);
                return 1;
            }
            code = '\\';  // the backslash is an ordinary character
            return 1;
        case 'M':
            if (cursor.peek(1) == '+' && cursor.peek(2) >= '0' && cursor.peek(2) <= '5') {
                // The jump skips "M+" and the one digit 0 to 5 before the hex code: "\M+18140"
                // gives 0x8140, and the digit plays no part in the code.
                cursor.at += 3;
                code = readHex(cursor);
                return 1;
            }
            code = '\\';
            return 1;
        default:
            break;
        }
        // Any other escaped byte drops the backslash and becomes a character, so "\\" gives one
        // '\' and "\{" gives a literal brace instead of a group.
        ++cursor.at;
        code = n;
        return 1;
    }
}

namespace {

// A number at the start of the text, as the properties of \p write them ("-3", "0.899488",
// ".5"); false when none starts there. The text is passed beyond it.
bool readPropertyNumber(std::string_view& text, double& value) {
    // For example, "1.25" accumulates whole 125 with scale 0.01, giving 1.25, and ".5" gives 0.5.
    // A second '.' ends the number. A lone "-" or "." reads nothing and leaves the text unchanged.
    size_t used = 0;
    if (used < text.size() && (text[used] == '-' || text[used] == '+')) ++used;
    const size_t digitsFrom = used;
    bool digits = false;
    double whole = 0.0, scale = 1.0;
    bool fraction = false;
    for (; used < text.size(); ++used) {
        const char c = text[used];
        if (c == '.' && !fraction) {
            fraction = true;
            continue;
        }
        if (c < '0' || c > '9') break;
        digits = true;
        if (fraction) scale /= 10.0;
        whole = whole * 10.0 + (c - '0');
    }
    if (!digits || used == digitsFrom) return false;
    // The sign comes from text[0], the only place a sign can stand.
    value = (text[0] == '-' ? -whole : whole) * scale;
    text.remove_prefix(used);
    return true;
}

void addTab(MTextParagraph& paragraph, double stop) {
    // The stops stay ascending and without duplicates, up to kMaxTabs; a negative or NaN stop is
    // dropped. Adding 5 to {3, 8}: lower_bound finds 8, copy_backward shifts it one place, and the
    // result is {3, 5, 8}.
    if (paragraph.tabCount >= MTextParagraph::kMaxTabs || !(stop >= 0.0)) return;
    auto* first = paragraph.tabs.data();
    auto* last = first + paragraph.tabCount;
    auto* at = std::lower_bound(first, last, stop);
    if (at != last && *at == stop) return;
    std::copy_backward(at, last, last + 1);
    *at = stop;
    ++paragraph.tabCount;
}

} // namespace

void genReadParagraphProperties(std::string_view text, MTextParagraph& paragraph) {
    bool inTabs = false;  // bare numbers after "t" are further tab stops
    // Items are split at commas. For "l0.9,t7.1875,8.38542", leftIndent becomes 0.9 and the tabs
    // become {7.1875, 8.38542}. A bare number outside a tab list is read as an unknown key and
    // ignored.
    while (!text.empty()) {
        const size_t comma = text.find(',');
        std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        while (!item.empty() && item.front() == 'x') item.remove_prefix(1);
        if (item.empty()) continue;
        const char key = item.front();
        double value = 0.0;
        // Inside a tab list, an item that reads as a number adds a stop; anything else ends the
        // list and is read as a key.
        if (inTabs && readPropertyNumber(item, value)) {
            addTab(paragraph, value);
            continue;
        }
        inTabs = false;
        item.remove_prefix(1);
        switch (key) {
        case 'i':
            if (readPropertyNumber(item, value)) paragraph.firstIndent = value;
            break;
        case 'l':
            if (readPropertyNumber(item, value)) paragraph.leftIndent = value;
            break;
        case 't':
            // Each 't' replaces the whole list, and "tz" leaves it empty.
            paragraph.tabCount = 0;
            if (!item.empty() && item.front() == 'z') break;
            inTabs = true;
            if (readPropertyNumber(item, value)) addTab(paragraph, value);
            break;
        default: break;
        }
    }
}

void genReadStackParts(TextCursor& cursor, uint16_t symbolKind, std::vector<StackCharacter>& top,
                       std::vector<StackCharacter>& bottom, char& separator) {
    top.clear();
    bottom.clear();
    separator = 0;
    std::vector<StackCharacter>* part = &top;
    for (;;) {
        const uint8_t c = cursor.peek();
        if (c == 0) return;
        if (c == ';') {
            ++cursor.at;
            return;
        }
        // Only the first '^', '/' or '#' switches to the bottom; later ones are read as characters
        // of the bottom.
        if (part == &top && (c == '^' || c == '/' || c == '#')) {
            ++cursor.at;
            separator = char(c);
            part = &bottom;
            continue;
        }
        uint16_t code = 0;
        uint8_t inCodePage = 1;
        FormatToken ignored;
        // Reading stops without a ';' when the plain reader reports the end of the text.
        if (!genNextTextToken(cursor, symbolKind, code, ignored, inCodePage)) return;
        part->push_back({code, inCodePage});
    }
}

} // namespace tracemill
