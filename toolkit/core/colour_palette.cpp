/*
 * Formats a true colour as hexadecimal text and finds the colour index whose palette RGB lies
 * nearest to a given colour.
 */
#include "toolkit/core/colour_palette.h"

#include <algorithm>

namespace tracemill {

namespace {

// Squared RGB distance; `other` is packed as 0xRRGGBB, and the largest result, 3 × 255², fits in
// int32.
int32_t squaredDistance(int32_t rgb, uint32_t other) {
    const int32_t dr = int32_t(dbRedOf(rgb)) - int32_t(other >> 16 & 0xFF);
    const int32_t dg = int32_t(dbGreenOf(rgb)) - int32_t(other >> 8 & 0xFF);
    const int32_t db = int32_t(dbBlueOf(rgb)) - int32_t(other & 0xFF);
    return dr * dr + dg * dg + db * db;
}

} // namespace

std::string dbTrueColourText(int32_t rgb) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    // Six uppercase digits from bit 23 down to bit 0; higher bits are dropped, so 0x12AB3C gives
    // "12AB3C".
    for (int shift = 20; shift >= 0; shift -= 4) text += kDigits[(uint32_t(rgb) >> shift) & 0xF];
    return text;
}

int16_t dbNearestColourIndex(int32_t rgb) {
    constexpr int16_t kForeground = 7;
    if (rgb < 0 || rgb > 0xFFFFFF) return kForeground;
    // Index 0 is never a result; the strict comparison below keeps the lowest index on ties.
    int16_t best = 1;
    int32_t bestDistance = squaredDistance(rgb, kColourIndexRgb[1]);
    for (int16_t index = 2; index < int16_t(kColourIndexCount); ++index) {
        int32_t distance = squaredDistance(rgb, kColourIndexRgb[size_t(index)]);
        // Index 7 is also measured against black, so pure black reaches distance 0 there unless a
        // lower index is exactly black.
        if (index == kForeground) distance = std::min(distance, squaredDistance(rgb, 0x000000));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = index;
        }
    }
    return best;
}

} // namespace tracemill
