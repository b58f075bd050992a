#include "toolkit/core/mtext_colour_codes.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "toolkit/core/code_pages.h"
#include "toolkit/core/colour_palette.h"
#include "toolkit/core/decimal_text.h"

namespace tracemill {
namespace {

constexpr size_t kNumberLength = 19;

// Where the parts of a stacked fraction that start at `at` end: after their ';' (or at the end
// of the text). They are read as plain text, where a backslash only escapes the character after
// it and "\U+" takes four characters more.
size_t afterStackParts(std::string_view text, size_t at) {
    while (at < text.size()) {
        if (text[at] == ';') return at + 1;
        if (text[at] != '\\' || at + 1 >= text.size()) {
            ++at;
            continue;
        }
        at += text[at + 1] == 'U' && at + 6 < text.size() && text[at + 2] == '+' ? 7 : 2;
    }
    return at;
}

} // namespace

double dbReadMTextNumber(std::string_view text, size_t& used, uint8_t& relative) {
    used = 0;
    relative = 0;
    size_t digits = 0;
    while (used < text.size() && digits < kNumberLength) {
        const char c = text[used];
        if (c == 'x' || c == 'X') {
            ++used;
            relative = 1;
            break;
        }
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-')) break;
        ++used;
        ++digits;
    }
    const double value = dbAtof(text.substr(0, digits));
    if (used < text.size() && text[used] == ';') ++used;
    return value;
}

int32_t dbMTextTrueColour(double value) {
    if (!(value >= 0.0 && value <= 4294967295.0) || std::floor(value) != value) return kNoTrueColour;
    const uint32_t bgr = uint32_t(value) & 0xFFFFFF;
    return dbTrueColour(uint8_t(bgr), uint8_t(bgr >> 8), uint8_t(bgr >> 16));
}

int dbMTextTrueColoursAsIndices(std::string_view text, int codePage, std::string& out) {
    // The reader ends the text at a NUL; what follows one is kept as it is.
    const std::string_view read = text.substr(0, text.find('\0'));
    const std::span<const uint8_t> leadBytes = dbCodePageLeadBytes(codePage);
    int written = 0;
    std::string result;
    size_t copied = 0;  // the text before it is in `result`
    size_t at = 0;
    while (at < read.size()) {
        const uint8_t c = uint8_t(read[at]);
        if (c != '\\') {
            const bool lead = (c & 0x80) && std::find(leadBytes.begin(), leadBytes.end(), c) != leadBytes.end();
            at += lead ? 2 : 1;
            continue;
        }
        if (at + 1 >= read.size()) break;
        const char code = read[at + 1];
        const size_t from = at;
        at += 2;
        switch (code) {
        case 'F': case 'f': {
            const size_t end = read.find(';', at);
            at = end == std::string_view::npos ? read.size() : end + 1;
            break;
        }
        case 'p': {
            const size_t end = read.find(';', at);
            if (end != std::string_view::npos) at = end + 1;
            break;
        }
        case 'S': at = afterStackParts(read, at); break;
        case 'c': {
            if (at >= read.size() || !dbStartsMTextTrueColour(uint8_t(read[at]))) break;
            size_t used = 0;
            uint8_t relative = 0;
            const int32_t rgb = dbMTextTrueColour(dbReadMTextNumber(read.substr(at), used, relative));
            at += used;
            if (rgb == kNoTrueColour) break;
            result.append(text.substr(copied, from - copied));
            result += "\\C" + std::to_string(dbNearestColourIndex(rgb)) + ";";
            copied = at;
            ++written;
            break;
        }
        default: break;  // another code, or an escaped character: what follows is text again
        }
    }
    if (written == 0) return 0;
    result.append(text.substr(copied));
    out = std::move(result);
    return written;
}

} // namespace tracemill
