// Texts of a drawing (kept in its code page) as Unicode and back: the names a host shows and
// takes from its user (layouts, layers, linetypes), read as display generation reads texts.
// Each character of the page (a byte, or a lead byte with the byte after it) and each escape
// \U+XXXX (four hexadecimal digits) and \M+nXXXX (n from 1 to 5 naming a double-byte page)
// is one Unicode character. The way back writes a character in the page where the page has
// it, and as \U+XXXX where it has not, as the reader of the newer DWG files stores texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tracemill {

// The UTF-8 form of a text of `codePage`. A byte or double-byte character the page does not
// map (or a page without tables) becomes U+FFFD.
std::string dbCodePageTextToUtf8(std::string_view text, int codePage);

// The text of `codePage` of UTF-8 text, at most `limit` bytes of whole characters (an escape
// is one). A malformed sequence counts as U+FFFD; characters beyond U+FFFF become the escapes
// of their two UTF-16 units.
std::string dbUtf8ToCodePageText(std::string_view utf8, int codePage, size_t limit = SIZE_MAX);

// Whether the text is well-formed UTF-8: every byte is part of a character.
bool dbIsUtf8(std::string_view text);

// The text of `codePage` of UTF-16 units (surrogates, which no page holds, each as its escape).
std::string dbUtf16ToCodePageText(const uint16_t* units, size_t count, int codePage);

} // namespace tracemill
