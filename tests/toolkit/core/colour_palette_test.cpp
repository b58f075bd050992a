// The colour index nearest to a true colour, which saves write in place of true colours: every
// colour of the table gives its own index (the lowest of equal ones), index 7 stands for black
// and white, colours between the table's go to the nearest, and a value that is no colour to 7.
#include "toolkit/core/colour_palette.h"

#include <gtest/gtest.h>

namespace tracemill {
namespace {

TEST(ColourPalette, TheNearestIndexOfATrueColour) {
    struct Case {
        const char* name;
        int32_t rgb;
        int16_t index;
    };
    const Case cases[] = {
        {"red, the first of its two entries", 0xFF0000, 1},
        {"white is the foreground colour", 0xFFFFFF, 7},
        {"black is the foreground colour too", 0x000000, 7},
        {"a grey of the table", 0x989898, 8},
        {"the last grey", 0xDDDDDD, 254},
        {"orange between 30 and 40", 0xFF8C00, 30},
        {"a dark grey nearest a dark brown", 0x222222, 49},
        {"a green between the table's greens", 0x00A03C, 102},
        {"a teal", 0x14788C, 134},
        {"no true colour", kNoTrueColour, 7},
        {"beyond 24 bits", 0x1000000, 7},
    };
    for (const Case& c : cases) EXPECT_EQ(dbNearestColourIndex(c.rgb), c.index) << c.name;
}

TEST(ColourPalette, EveryColourOfTheTableIsItsOwnNearestIndex) {
    for (size_t index = 1; index < kColourIndexCount; ++index) {
        const int16_t nearest = dbNearestColourIndex(int32_t(kColourIndexRgb[index]));
        EXPECT_EQ(kColourIndexRgb[size_t(nearest)], kColourIndexRgb[index]) << index;
        EXPECT_LE(size_t(nearest), index) << "the lowest index of the colour";
    }
}

TEST(ColourPalette, TrueColoursAreWrittenAsSixHexadecimalDigits) {
    EXPECT_EQ(dbTrueColourText(0xFF8C00), "FF8C00");
    EXPECT_EQ(dbTrueColourText(0x00000A), "00000A");
    EXPECT_EQ(dbTrueColour(0x12, 0x34, 0x56), 0x123456);
    EXPECT_EQ(dbRedOf(0x123456), 0x12);
    EXPECT_EQ(dbGreenOf(0x123456), 0x34);
    EXPECT_EQ(dbBlueOf(0x123456), 0x56);
}

} // namespace
} // namespace tracemill
