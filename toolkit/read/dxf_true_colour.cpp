/*
 * Parses integer values that DXF groups give as text and builds on that parse. The true colour
 * comes from it, the colour index stored beside a true colour is chosen, and a true colour is
 * shown in the dump only when one was read.
 */
#include "toolkit/read/dxf_true_colour.h"

#include <charconv>
#include <cstdlib>

namespace tracemill {

bool rdDxfIntegerText(const DxfGroup& group, int64_t& value) {
    std::string_view text = group.text;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    // Blanks are trimmed first because from_chars accepts none, and all the remaining text must be
    // consumed, so "12x" fails.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

int32_t rdDxfTrueColour(const DxfGroup& group) {
    // Masking keeps the low 24 bits: 0x1FF8000 gives 0xFF8000, and -1 gives 0xFFFFFF.
    int64_t value = 0;
    return rdDxfIntegerText(group, value) ? int32_t(uint64_t(value) & 0xFFFFFF) : kNoTrueColour;
}

int16_t rdIndexBesideTrueColour(int16_t given, int32_t trueColour) {
    const int magnitude = std::abs(int(given));
    // A negative index such as -7 passes as 7 and is returned unchanged, while 0 or 256 falls
    // through.
    if (magnitude >= 1 && magnitude <= 255) return given;
    return dbNearestColourIndex(trueColour);
}

void rdDumpTrueColour(DumpFields& out, std::string_view name, const void* address, int32_t trueColour) {
    if (trueColour == kNoTrueColour) return;
    out.add(name, address) = dbTrueColourText(trueColour);
}

} // namespace tracemill
