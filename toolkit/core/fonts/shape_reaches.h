// What a shape reaches, kept with the fonts of the drawing that drew it (DrawingFonts): the
// box of every position its pen takes (an arc: its whole circle), where it leaves the pen and
// the state it leaves, relative to where it starts. A pass that only measures its extents finds
// it the first time a shape is drawn with given fonts, scales and layout, and leaves out each
// later drawing of that shape whose box lies within the extents collected so far (it moves the
// pen on as drawing would). The keys name fonts by address: the reaches go when the drawing's
// fonts go (genFreeDrawingFonts, or the drawing), so that no key outlives its font and a font
// loaded later at a freed font's address finds none of the old font's reaches.
#pragma once

#include <array>
#include <bit>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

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

struct ShapeReachKeyHash {
    // A scale's bits (both zeros, which compare equal, as one): std::hash of a double hashes
    // its bytes through a library call, once a glyph.
    static size_t scaleBits(double scale) { return scale == 0.0 ? 0 : std::bit_cast<uint64_t>(scale); }
    size_t operator()(const ShapeReachKey& k) const {
        size_t h = std::hash<const void*>()(k.font);
        const auto mix = [&h](size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
        mix(std::hash<const void*>()(k.mainFont));
        mix(std::hash<const void*>()(k.bigFont));
        mix(size_t(k.code) | size_t(k.layoutFlags) << 16 | size_t(k.drawFlag) << 24);
        mix(scaleBits(k.xScale));
        mix(scaleBits(k.yScale));
        return h;
    }
};

// One command of a shape as its run took effect, its operands read and scaled: what a later
// drawing of the shape in the same pass does again without reading the font's bytes. A move
// holds the displacement its run added to the pen (the scales of that moment applied), so that
// the pen takes the very positions it took when the bytes were read.
struct ShapeStep {
    enum Kind : uint8_t {
        kMove,        // the pen moved by (dx, dy)
        kPenDown,
        kPenUp,
        kMultiplyScale, // by factor
        kDivideScale,   // by factor (not 0)
        kPushPosition,
        kPopPosition,
        kOctantArc,   // startOffset, endOffset, octants; the radius in dx
        kBulgeArc,    // (bulgeX, bulgeY) and bulge
    };
    Kind kind = kMove;
    uint8_t factor = 0;      // of a scale
    uint8_t startOffset = 0; // of an octant arc
    uint8_t endOffset = 0;
    uint8_t octants = 0;
    int8_t bulgeX = 0, bulgeY = 0, bulge = 0;
    double dx = 0.0, dy = 0.0;
};

struct ShapeReach {
    Point2 low, high; // the box, from the start
    Point2 advance;   // the end, from the start
    double xScale = 1.0, yScale = 1.0; // at the end
    uint16_t penState = 0;             // the system context's shape pen state at the end
    uint32_t arcs = 0;                 // arcs drawn (each counts a segment of the display context)
    // The shape's commands as its first run took them, for a shape that ran no subshape: a
    // later drawing in the pass that starts at the same bytes of the same font runs these.
    std::vector<ShapeStep> steps;
    uint32_t firstByte = 0;            // where the font's cursor stood at the start
    uint32_t endByte = 0;              // and at the end
    bool stepsKept = false;
};

// The reaches of the characters below 256 of one font run at scale 1 without a big font (the
// usual key: a text's own characters), kept by character instead of by a hashed key.
struct CharacterReaches {
    const ShapeFont* font = nullptr;
    uint8_t layoutFlags = 0;
    uint8_t drawFlag = 0;
    std::bitset<256> known;
    std::array<ShapeReach, 256> reach;
};

// A text style's fonts as a measuring pass resolved them for the first text it measured in the
// style: the texts after it that the pass leaves out whole take them from here.
struct MeasuredStyle {
    bool found = false;          // the style's record was read
    const ShapeFont* primary = nullptr; // null: the style's texts are drawn (a big font, TrueType, a unifont)
    double heightFactor = 1.0;   // of a font file drawn at part of the height
    double unitsPerHeight = 1.0; // shape units per unit of the text's height
    uint16_t above = 0;          // the font's height above the baseline
    uint8_t layoutFlags = 0;     // vertical text
};

// The reaches found by one measuring pass (`pass`: the number of the pass that found them; a
// later pass starts with none), and the styles it measured texts in.
struct ShapeReaches {
    std::unordered_map<ShapeReachKey, ShapeReach, ShapeReachKeyHash> kept;
    std::vector<std::unique_ptr<CharacterReaches>> byCharacter;
    std::unordered_map<uint64_t, MeasuredStyle> styles; // by the style's handle
    uint64_t pass = 0;

    void clear() {
        kept.clear();
        byCharacter.clear();
        styles.clear();
    }
};

} // namespace tracemill
