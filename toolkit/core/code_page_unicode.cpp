#include "toolkit/core/code_page_unicode.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "toolkit/core/code_page_text.h"
#include "toolkit/core/code_pages.h"
#include "toolkit/core/hex_text.h"

namespace tracemill {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The double-byte pages the digit of a \M+nXXXX escape names: 1 Japanese, 2 traditional
// Chinese, 3 Korean (Wansung), 4 Korean (Johab), 5 simplified Chinese.
constexpr int kMifPages[6] = {-1, 38, 41, 40, 26, 39};

// The value of the `digits` hexadecimal digits (of either case) at the start of `text`, -1
// when they are not all there.
int32_t hexAt(std::string_view text, size_t digits) {
    if (text.size() < digits) return -1;
    int32_t value = 0;
    for (size_t i = 0; i < digits; ++i) {
        if (!dbIsHexDigit(uint8_t(text[i]))) return -1;
        value = value * 16 + dbHexDigitValue(uint8_t(text[i]));
    }
    return value;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// A code of a page as Unicode; U+FFFD where the page has none.
char32_t unicodeOf(int codePage, uint16_t code) {
    uint16_t unicode = 0;
    if (code < 0x80) return code;
    if (!dbCodePageToUnicode(codePage, code, unicode) || unicode == 0) return kReplacement;
    // Surrogates are no characters of their own; no page maps to them.
    return unicode >= 0xD800 && unicode <= 0xDFFF ? kReplacement : char32_t(unicode);
}

// The next character of well-formed UTF-8; U+FFFD for a byte that starts none (the cursor
// then moves by that byte alone).
char32_t nextUtf8(std::string_view& text) {
    const auto byte = [&](size_t i) { return uint8_t(text[i]); };
    const uint8_t first = byte(0);
    size_t length = 1;
    char32_t c = kReplacement;
    char32_t minimum = 0;
    if (first < 0x80) {
        c = first;
    } else if (first >= 0xC2 && first <= 0xDF) {
        length = 2, c = first & 0x1F, minimum = 0x80;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3, c = first & 0x0F, minimum = 0x800;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4, c = first & 0x07, minimum = 0x10000;
    }
    if (length > 1) {
        bool wellFormed = text.size() >= length;
        for (size_t i = 1; wellFormed && i < length; ++i) {
            wellFormed = (byte(i) & 0xC0) == 0x80;
            c = (c << 6) | (byte(i) & 0x3F);
        }
        if (!wellFormed || c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            text.remove_prefix(1);
            return kReplacement;
        }
    }
    text.remove_prefix(length);
    return c;
}

void appendCodePageUnit(std::string& text, uint16_t unit, int codePage) {
    uint16_t code = 0;
    // Surrogates have no code of any page: each stays as its escape.
    if ((unit < 0xD800 || unit > 0xDFFF) && dbUnicodeToCodePage(codePage, unit, code)) {
        if (code > 0xFF) text.push_back(char(code >> 8));
        text.push_back(char(code & 0xFF));
        return;
    }
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\U+%04X", unsigned(unit));
    text += escape;
}

} // namespace

std::string dbCodePageTextToUtf8(std::string_view text, int codePage) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        if (text.size() >= 7 && text.starts_with("\\U+")) {
            if (const int32_t unit = hexAt(text.substr(3), 4); unit >= 0) {
                text.remove_prefix(7);
                char32_t c = char32_t(unit);
                // A character beyond U+FFFF is kept as the escapes of its two UTF-16 units.
                if (c >= 0xD800 && c <= 0xDBFF && text.size() >= 7 && text.starts_with("\\U+")) {
                    const int32_t low = hexAt(text.substr(3), 4);
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        c = 0x10000 + ((c - 0xD800) << 10) + char32_t(low - 0xDC00);
                        text.remove_prefix(7);
                    }
                }
                appendUtf8(out, c >= 0xD800 && c <= 0xDFFF ? kReplacement : c);
                continue;
            }
        }
        if (text.size() >= 8 && text.starts_with("\\M+") && text[3] >= '1' && text[3] <= '5') {
            if (const int32_t code = hexAt(text.substr(4), 4); code >= 0) {
                appendUtf8(out, unicodeOf(kMifPages[text[3] - '0'], uint16_t(code)));
                text.remove_prefix(8);
                continue;
            }
        }
        appendUtf8(out, unicodeOf(codePage, dbNextChar(text, codePage)));
    }
    return out;
}

std::string dbUtf16ToCodePageText(const uint16_t* units, size_t count, int codePage) {
    std::string text;
    text.reserve(count);
    for (size_t i = 0; i < count; ++i)
        appendCodePageUnit(text, units[i], codePage);
    return text;
}

bool dbIsUtf8(std::string_view text) {
    while (!text.empty()) {
        const size_t before = text.size();
        // A byte that starts no character is passed over alone; U+FFFD written out takes three.
        if (nextUtf8(text) == kReplacement && before - text.size() == 1) return false;
    }
    return true;
}

std::string dbUtf8ToCodePageText(std::string_view utf8, int codePage, size_t limit) {
    std::string text;
    text.reserve(utf8.size());
    while (!utf8.empty()) {
        const size_t before = text.size();
        const char32_t c = nextUtf8(utf8);
        if (c < 0x10000) {
            appendCodePageUnit(text, uint16_t(c), codePage);
        } else {
            appendCodePageUnit(text, uint16_t(0xD800 + ((c - 0x10000) >> 10)), codePage);
            appendCodePageUnit(text, uint16_t(0xDC00 + ((c - 0x10000) & 0x3FF)), codePage);
        }
        if (text.size() > limit) {
            text.resize(before);
            break;
        }
    }
    return text;
}

} // namespace tracemill
