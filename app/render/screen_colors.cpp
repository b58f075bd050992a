/*
 * Holds the colours of the 256 colour indices: a fixed table unpacked once at compile time, plus
 * three working tables kept in one lazily built static that drawing reads. SetBackgroundColorIndex
 * is the only code here that changes the working tables after a reset, and it edits just the
 * entries it touches: it restores the previous background's entry, rewrites entry 7 and dims the
 * new background's entry. ResetColorTables copies the defaults back and forgets the background.
 * The bitmap palettes are built from the fixed table or from constants, never from the working
 * tables.
 */
#include "app/render/screen_colors.h"

#include <algorithm>

#include "app/services/language_texts.h"
#include "toolkit/core/colour_palette.h"

namespace tracemill {
namespace {

// The colours of the indices as the toolkit gives them (one table for the drawings and the
// files written of them).
constexpr ColorTable makeDefaultTable() {
    // Each packed value is 0xRRGGBB; for example 0x123456 gives red 0x12, green 0x34 and blue
    // 0x56, and the uint8_t casts drop the higher bytes.
    ColorTable table{};
    for (size_t i = 0; i < kColorIndexCount; ++i) {
        const uint32_t rgb = kColourIndexRgb[i];
        table[i] = gdi::rgb(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
    }
    return table;
}

constexpr ColorTable kDefaultTable = makeDefaultTable();
constexpr gdi::ColorRef kUnknownIndexColour = gdi::rgb(0xDE, 0xDE, 0xDE);
constexpr gdi::ColorRef kWhite = gdi::rgb(0xFF, 0xFF, 0xFF);
constexpr gdi::ColorRef kBlack = 0;
constexpr uint16_t kContrastIndex = 7;

gdi::ColorRef greyOf(gdi::ColorRef colour) {
    const uint8_t g = uint8_t(GrayValue(colour));
    return gdi::rgb(g, g, g);
}

struct WorkingTables {
    WorkingTables() { reset(); }
    void reset() {
        colour = kDefaultTable;
        // The grey table is rebuilt from the colour table each time, so both tables always start
        // out matching.
        for (size_t i = 0; i < kColorIndexCount; ++i) grey[i] = greyOf(colour[i]);
        black.fill(kBlack);
        // A value of -1 means no background has been set, so the next SetBackgroundColorIndex has
        // nothing to restore.
        previousBackground = -1;
    }
    ColorTable colour;
    ColorTable grey;
    ColorTable black;
    int16_t previousBackground = -1;
};

WorkingTables& tables() {
    // The tables are built on the first call and live until the program exits.
    static WorkingTables instance;
    return instance;
}

Palette paletteOf(const ColorTable& table, size_t count) {
    Palette palette(count);
    for (size_t i = 0; i < count; ++i)
        palette[i] = {gdi::redOf(table[i]), gdi::greenOf(table[i]), gdi::blueOf(table[i]), 2};
    return palette;
}

gdi::ColorRef dimmed(gdi::ColorRef colour) {
    // Each channel is scaled by 0.8 and truncated, so 255 becomes 204.
    return gdi::rgb(uint8_t(gdi::redOf(colour) * 0.8), uint8_t(gdi::greenOf(colour) * 0.8),
                    uint8_t(gdi::blueOf(colour) * 0.8));
}

struct ColourName {
    const char* key;
    const char* english;
};

constexpr ColourName kColourNames[] = {
    {"clBlack", "Black"}, {"clRed", "Red"},         {"clYellow", "Yellow"},
    {"clGreen", "Green"}, {"clAqua", "Aqua"},       {"clBlue", "Blue"},
    {"clFuchsia", "Fuchsia"}, {"clWhite", "White"}, {"clDarkGray", "Dark Gray"},
};

} // namespace

const ColorTable& DefaultAciColors() { return kDefaultTable; }

bool IsFixedAciColor(gdi::ColorRef colour) {
    return std::find(kDefaultTable.begin(), kDefaultTable.end(), colour) != kDefaultTable.end();
}
const ColorTable& ColorWorkingTable() { return tables().colour; }
const ColorTable& GrayWorkingTable() { return tables().grey; }
const ColorTable& BlackColorTable() { return tables().black; }

int GrayValue(gdi::ColorRef colour) {
    // The weighted sum is truncated toward zero; pure red (255, 0, 0) gives 76.245, which becomes
    // 76.
    return int(0.299 * gdi::redOf(colour) + 0.587 * gdi::greenOf(colour) + 0.114 * gdi::blueOf(colour));
}

void SetBackgroundColorIndex(uint16_t index) {
    if (index >= kColorIndexCount) return;
    WorkingTables& t = tables();
    // The old entry goes back first, so choosing the same index twice dims its fixed colour once
    // rather than dimming it again.
    if (t.previousBackground >= 0) {
        const size_t previous = size_t(t.previousBackground);
        t.colour[previous] = kDefaultTable[previous];
        t.grey[previous] = greyOf(kDefaultTable[previous]);
    }
    gdi::ColorRef contrast = kBlack;
    // The darkness test reads the new background's entry before it is dimmed. For example, an
    // entry whose grey value is 50 makes entry 7 white.
    if (index != kContrastIndex && GrayValue(t.colour[index]) < 128) contrast = kWhite;
    t.colour[kContrastIndex] = contrast;
    // Black and white are their own grey values, so the grey table takes the contrast colour
    // unchanged.
    t.grey[kContrastIndex] = contrast;
    if (index != kContrastIndex) {
        t.colour[index] = dimmed(kDefaultTable[index]);
        t.grey[index] = greyOf(t.colour[index]);
    }
    t.previousBackground = int16_t(index);
}

uint16_t GetBackgroundColorIndex() {
    const int16_t previous = tables().previousBackground;
    // The -1 "none" marker is reported as index 0.
    return previous < 0 ? 0 : uint16_t(previous);
}

namespace {
uint16_t applicationBackground = 0;
} // namespace

void SetApplicationBackgroundColor(uint16_t index) {
    if (index < kColorIndexCount) applicationBackground = index;
}

uint16_t GetApplicationBackgroundColor() { return applicationBackground; }

void ResetColorTables() { tables().reset(); }

gdi::ColorRef GetAciColor(int16_t index, std::string* nameOut, bool forceWhite7) {
    const bool known = index >= 0 && size_t(index) < kColorIndexCount;
    if (nameOut) {
        // Only the first nine indices have names. Any other index, including a negative one, is
        // named "Color" followed by its number, for example "Color -3", even though its colour is
        // the fixed grey.
        if (index >= 0 && size_t(index) < std::size(kColourNames)) {
            *nameOut = LookupText(kColourNames[index].key, kColourNames[index].english);
        } else {
            *nameOut = LookupText("clColor", "Color") + " " + std::to_string(index);
        }
    }
    if (!known) return kUnknownIndexColour;
    // This overrides whatever contrast colour SetBackgroundColorIndex put in entry 7.
    if (index == kContrastIndex && forceWhite7) return kWhite;
    return tables().colour[size_t(index)];
}

const Palette& GetColorDibPalette() {
    // The palette is built once from the fixed table, so later background changes never reach it.
    static const Palette palette = paletteOf(kDefaultTable, kColorIndexCount);
    return palette;
}

const Palette& GetGrayDibPalette() {
    static const Palette palette = [] {
        Palette p(kColorIndexCount);
        // Entry i is the grey level i, so index and intensity are the same number.
        for (size_t i = 0; i < kColorIndexCount; ++i) p[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 2};
        return p;
    }();
    return palette;
}

const Palette& GetMonoDibPalette() {
    static const Palette palette = {{0, 0, 0, 2}, {0xFF, 0xFF, 0xFF, 2}};
    return palette;
}

} // namespace tracemill
