// The colour of what display generation draws, as the colour hook (output hook slot 5) receives
// it and the display-list cache keeps it: a colour index, and beside it the true colour the
// drawing gives, when it gives one.
#pragma once

#include <cstdint>

#include "toolkit/core/colour_palette.h"

namespace tracemill {

struct DrawColour {
    // The colour index: 0..255 (through the colour-index map), kGroundColour for the ground
    // the picture is drawn on. Beside a true colour it is the index the drawing gives with it,
    // which everything that goes by colour index takes (pen widths, plot styles by colour).
    int16_t index = 0;
    // 0xRRGGBB, drawn instead of the index's colour; kNoTrueColour for an index alone.
    int32_t trueColour = kNoTrueColour;

    constexpr bool isTrueColour() const { return trueColour != kNoTrueColour; }
    friend constexpr bool operator==(const DrawColour&, const DrawColour&) = default;
};

// A colour index alone.
constexpr DrawColour dbIndexColour(int16_t index) { return {index, kNoTrueColour}; }

} // namespace tracemill
