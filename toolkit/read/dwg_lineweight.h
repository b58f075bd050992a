// Lineweights as DWG files of 2000 code them: a 5-bit index into the table of standard widths
// (in 1/100 mm) or one of the codes BYLAYER, BYBLOCK and DEFAULT. The database keeps the width
// itself (entity_header.h), as DXF files store it.
#pragma once

#include <array>
#include <cstdint>

#include "toolkit/core/entity_header.h"

namespace tracemill {

// The widths of the indexes 0..31: 0..23 the standard widths, 24..27 0, 28 and 29 BYLAYER, 30
// BYBLOCK, 31 DEFAULT.
inline constexpr std::array<int16_t, 32> kDwgLineweightOfIndex = {
    0,  5,  9,  13, 15, 18,  20,  25,  30,  35,  40,  50, 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211,
    0,  0,  0,  0,  kLineweightByLayer, kLineweightByLayer, kLineweightByBlock, kLineweightDefault};
// Indexes below it are standard widths.
inline constexpr int kDwgStandardLineweights = 24;

// The width of an index: 0..23 the standard widths, 24..27 0, 28 and 29 BYLAYER (-1), 30
// BYBLOCK (-2), 31 DEFAULT (-3); an index outside 0..31 gives 0.
inline int16_t rdLineweightFromIndex(int index) {
    return unsigned(index) < kDwgLineweightOfIndex.size() ? kDwgLineweightOfIndex[size_t(index)] : 0;
}

// The index of a width: a standard width gives its index, -1, -2 and -3 give 29, 30 and 31; any
// other width the index of the largest standard width below it (0 for widths below 5).
int rdLineweightToIndex(int16_t lineweight);

} // namespace tracemill
