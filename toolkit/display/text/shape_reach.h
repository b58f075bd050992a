// What a shape reaches: the box of every position its pen takes (an arc: its whole circle),
// where it leaves the pen and the state it leaves, relative to where it starts. A pass that
// only measures its extents finds it the first time a shape is drawn with given fonts, scales
// and layout, and leaves out each later drawing of that shape whose box lies within the extents
// collected so far (it moves the pen on as drawing would).
#pragma once

#include <cstdint>

#include "toolkit/core/point.h"

namespace tracemill {

struct ShapeFont;

struct ShapeReachKey {
    const ShapeFont* font = nullptr; // the shape's own, and the text's two fonts (subshapes)
    const ShapeFont* mainFont = nullptr;
    const ShapeFont* bigFont = nullptr;
    uint16_t code = 0;
    uint8_t layoutFlags = 0;
    uint8_t drawFlag = 0;
    double xScale = 1.0; // at the start
    double yScale = 1.0;
    friend bool operator==(const ShapeReachKey&, const ShapeReachKey&) = default;
};

struct ShapeReach {
    Point2 low, high; // the box, from the start
    Point2 advance;   // the end, from the start
    double xScale = 1.0, yScale = 1.0; // at the end
    uint16_t penState = 0;             // the system context's shape pen state at the end
    uint32_t arcs = 0;                 // arcs drawn (each counts a segment of the display context)
};

// The reach kept for the key, or null.
const ShapeReach* genFindShapeReach(const ShapeReachKey& key);
void genKeepShapeReach(const ShapeReachKey& key, const ShapeReach& reach);
// Forgets every reach (their fonts may go): a measuring pass starts with none.
void genForgetShapeReaches();

} // namespace tracemill
