/*
 * Tests of the screen output hooks on a drawn image, through the HookSetTest fixture: startImage
 * sets up an image and its device context, the hook calls (color, moveTo, lineTo, polygon) draw
 * into it, finishImage makes `image` ready to read, and pixelsOf lists the points of a colour.
 * They pin down the one-pixel line lengthening, the pen cache of eight fixed slots and eight
 * rotating ones, the three colour modes, true colours, fills with wide pens, the working colour
 * tables a background index gives, colour names and the bitmap palettes.
 */
#include <cmath>

#include "app/render/drawing_object.h"
#include "app/render/gdi_hook_primitives.h"
#include "app/render/screen_colors.h"
#include "app/services/language_texts.h"
#include "hook_test_support.h"

namespace tracemill::test {
namespace {

// The colour of pixels the hooks leave untouched, as the checks of unfilled places compare against
// it.
constexpr QRgb kWhiteRgb = qRgb(255, 255, 255);

using ScreenHooks = HookSetTest;

// A line from `from` to `to` as the hooks are given it, and `drawnTo`, the end the device line is
// drawn to. With s = 8 × dy / dx, these cases lengthen x alone for |s| of 2 and 2.8 and flat
// lines, both for |s| from 3 to 19.8, and y alone for 20 and steeper. Each coordinate grows by one
// in its own direction of travel.
struct LengtheningCase {
    const char* name;
    gdi::Point from;
    gdi::Point to;
    gdi::Point drawnTo;
};

// The line is drawn one pixel further so that its end point is drawn too.
const LengtheningCase kLengtheningCases[] = {
    {"horizontal", {0, 0}, {10, 0}, {11, 0}},
    {"horizontal backwards", {10, 5}, {0, 5}, {-1, 5}},
    {"vertical downwards", {0, 0}, {0, -5}, {0, -6}},
    {"s = 3 lengthens both", {0, 0}, {8, 3}, {9, 4}},
    {"s = 2 lengthens x only", {0, 0}, {8, 2}, {9, 2}},
    {"s = 19 lengthens both", {0, 0}, {8, 19}, {9, 20}},
    {"s = 20 lengthens y only", {0, 0}, {8, 20}, {8, 21}},
    {"s = 19.8 (99 / 40 x 8) lengthens both", {0, 0}, {40, 99}, {41, 100}},
    {"s = 2.8 (14 / 40 x 8) lengthens x only", {0, 0}, {40, 14}, {41, 14}},
    {"s = -19.8 lengthens both backwards", {0, 0}, {40, -99}, {41, -100}},
    {"s = -3 lengthens both backwards", {0, 0}, {-8, 3}, {-9, 4}},
    {"steep short line lengthens y", {0, 0}, {2, 8}, {2, 9}},
    {"flat line lengthens x", {0, 0}, {10, 1}, {11, 1}},
    {"at the end of the coordinate range", {0, 0}, {INT32_MAX, 0}, {INT32_MAX, 0}},
};

// Checks the rule on its own, without drawing; the INT32_MAX case shows that an end at the edge of
// the coordinate range is not pushed past it.
TEST(LineLengthening, FollowsTheSlopeRule) {
    for (const LengtheningCase& c : kLengtheningCases) {
        EXPECT_EQ(LengthenedLineEnd(c.from, c.to), c.drawnTo) << c.name;
    }
}

// Draws each case through the hooks, then draws the device line straight to `drawnTo` with a
// zero-width red pen in a fresh image; the two images must be equal. The shift of 15 keeps the
// backwards cases inside the 40 by 40 image. The INT32_MAX case is skipped because adding the
// shift would overflow. The current position must stay at the true end, so the next line starts
// where the drawing says, not a pixel past it.
TEST_F(ScreenHooks, LinesAreDrawnToTheLengthenedEndAndLeaveThePenAtTheTrueEnd) {
    for (const LengtheningCase& c : kLengtheningCases) {
        if (c.to.x == INT32_MAX) continue;
        startImage(40, 40);
        const gdi::Point shift{15, 15};
        color(1);
        moveTo(c.from.x + shift.x, c.from.y + shift.y);
        lineTo(c.to.x + shift.x, c.to.y + shift.y);
        EXPECT_EQ(dc->currentPosition(), (gdi::Point{c.to.x + shift.x, c.to.y + shift.y})) << c.name;
        finishImage();
        const QImage drawn = image.copy();

        startImage(40, 40);
        dc->selectPen(SolidPen(0, gdi::rgb(255, 0, 0)));
        dc->moveTo({c.from.x + shift.x, c.from.y + shift.y});
        dc->lineTo({c.drawnTo.x + shift.x, c.drawnTo.y + shift.y});
        finishImage();
        EXPECT_EQ(drawn, image) << c.name;
    }
}

// From x = 0 to 10 inclusive is 11 pixels, and a line whose ends coincide still marks its one
// pixel at (5, 2).
TEST_F(ScreenHooks, HorizontalLineColoursElevenPixelsAndAZeroLengthLineOne) {
    startImage(20, 4);
    color(1);
    moveTo(0, 0);
    lineTo(10, 0);
    moveTo(5, 2);
    lineTo(5, 2);
    finishImage();
    std::vector<gdi::Point> expected;
    for (int x = 0; x <= 10; ++x) expected.push_back({x, 0});
    expected.push_back({5, 2});
    EXPECT_EQ(pixelsOf(qRgb(255, 0, 0)), expected);
}

// The vertical line at x = 70000 lies wholly right of the 4500-pixel image, so no blue may appear
// off row 8; the horizontal line fills all 4500 pixels of that row.
TEST_F(ScreenHooks, CoordinatesBeyondSixteenBitsDrawNoStrayLine) {
    startImage(4500, 16);
    color(5);
    moveTo(70000, 2);   // 70,000 cut to 16 bits would be 4,464, inside the image
    lineTo(70000, 12);
    moveTo(0, 8);
    lineTo(70000, 8);
    finishImage();
    const std::vector<gdi::Point> blue = pixelsOf(qRgb(0, 0, 255));
    ASSERT_EQ(blue.size(), 4500u);
    for (const gdi::Point& p : blue) EXPECT_EQ(p.y, 8);
}

// Colours 20 to 29 take the rotating slots 8 to 15 and wrap back to 8, so 28 and 29 replace slots
// 8 and 9 and nextSlot ends at 10. Colour 22 sits in slot 10 untouched, so it is found there.
// Indexes below 0 clamp to 0 and those above 255 to 255.
TEST_F(ScreenHooks, ColoursTwentyToTwentyNineTakeTheRotatingSlotsInTurn) {
    startImage(4, 4);
    const GdiOutputState& state = GetGdiOutputState();
    const int16_t expectedSlots[] = {8, 9, 10, 11, 12, 13, 14, 15, 8, 9};
    for (int16_t i = 0; i < 10; ++i) {
        color(int16_t(20 + i));
        EXPECT_EQ(state.currentSlot, expectedSlots[i]) << "colour " << 20 + i;
        EXPECT_EQ(state.penCache[size_t(expectedSlots[i])].colorIndex, 20 + i);
        EXPECT_EQ(dc->pen().color, DefaultAciColors()[size_t(20 + i)]);
    }
    EXPECT_EQ(state.nextSlot, 10);
    color(22); // still in slot 10: found, nothing replaced
    EXPECT_EQ(state.currentSlot, 10);
    EXPECT_EQ(state.nextSlot, 10);
    color(3); // a fixed slot
    EXPECT_EQ(state.currentSlot, 3);
    color(-4);
    EXPECT_EQ(state.colorIndex, 0);
    color(999);
    EXPECT_EQ(state.colorIndex, 255);
}

// With a line weight set, even colour 1, which has a fixed slot, takes a new rotating slot on each
// call (8, then 9), with the pen width from state.penWidth.
TEST_F(ScreenHooks, WithALineWeightEveryColourChangeMakesANewPen) {
    startImage(4, 4);
    GdiOutputState& state = GetGdiOutputState();
    state.lineWeightValue = 30;
    state.penWidth = 2;
    color(1);
    EXPECT_EQ(state.currentSlot, 8);
    color(1);
    EXPECT_EQ(state.currentSlot, 9);
    EXPECT_EQ(dc->pen().width, 2);
    EXPECT_EQ(dc->pen().color, gdi::rgb(255, 0, 0));
}

// While lineWeightFlag is 0 the lineWidth hook stores nothing and colour 2 keeps its fixed slot.
// Once it is 1, the width 50 is kept and the pen is made anew in rotating slot 8 for the same
// colour index.
TEST_F(ScreenHooks, LineWeightsMakeThePenAnewOnlyWhileTheyAreShown) {
    startImage(4, 4);
    GdiOutputState& state = GetGdiOutputState();
    color(2);
    gOutputHookTable->lineWidth(50, nullptr);
    EXPECT_EQ(state.lineWeightValue, 0);
    EXPECT_EQ(state.currentSlot, 2);
    state.lineWeightFlag = 1;
    gOutputHookTable->lineWidth(50, nullptr);
    EXPECT_EQ(state.lineWeightValue, 50);
    EXPECT_EQ(state.currentSlot, 8);
    EXPECT_EQ(state.penCache[8].colorIndex, 2);
}

TEST_F(ScreenHooks, BlackAndWhiteModeDrawsEverythingWithTheBlackPen) {
    CDrawingObject drawingObject;
    drawIn(drawingObject);
    startImage(12, 4);
    drawingObject.SetColorMode(kColorModeBlackWhite);
    GdiOutputState& state = GetGdiOutputState();
    color(5, drawingObject.PassHostWord());
    EXPECT_EQ(state.currentSlot, 0);
    EXPECT_EQ(state.colorIndex, 5);
    EXPECT_EQ(dc->pen().color, gdi::ColorRef(0));
    moveTo(0, 1, drawingObject.PassHostWord());
    lineTo(9, 1, drawingObject.PassHostWord());
    moveTo(3, 3, drawingObject.PassHostWord());
    lineTo(3, 3, drawingObject.PassHostWord());
    finishImage();
    EXPECT_EQ(pixelsOf(qRgb(0, 0, 0)).size(), 11u);
}

// In the grey mode a colour in a rotating slot is drawn with the grey value of its default palette
// colour.
TEST_F(ScreenHooks, ARotatingPenTakesTheDrawingObjectsPalette) {
    CDrawingObject drawingObject;
    drawIn(drawingObject);
    startImage(4, 4);
    drawingObject.SetColorMode(kColorModeGray);
    color(30, drawingObject.PassHostWord());
    const int grey = GrayValue(DefaultAciColors()[30]);
    EXPECT_EQ(dc->pen().color, gdi::rgb(uint8_t(grey), uint8_t(grey), uint8_t(grey)));
}

// A true colour draws as the file gives it in the 256-colour mode, as its grey value in the
// grey mode and black in black and white, whatever the index beside it; it takes a rotating
// slot of its own, found again while it stays there, never the fixed slot of its index.
TEST_F(ScreenHooks, TrueColoursDrawAsTheyAreGivenInEachColourMode) {
    CDrawingObject drawingObject;
    drawIn(drawingObject);
    const HostWord host = drawingObject.PassHostWord();
    const DrawColour orange{1, 0xFF8C00};
    const gdi::ColorRef orangePen = gdi::rgb(255, 140, 0);
    const uint8_t grey = uint8_t(GrayValue(orangePen));
    struct Case {
        const char* name;
        int16_t mode;
        gdi::ColorRef pen;
    };
    const Case cases[] = {
        {"256 colours", kColorModeColors, orangePen},
        {"grey", kColorModeGray, gdi::rgb(grey, grey, grey)},
        {"black and white", kColorModeBlackWhite, gdi::ColorRef(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drawingObject.SetColorMode(c.mode);
        startImage(12, 4);
        color(orange, host);
        EXPECT_EQ(dc->pen().color, c.pen);
        moveTo(0, 1, host);
        lineTo(9, 1, host);
        moveTo(3, 3, host);
        lineTo(3, 3, host);
        finishImage();
        // Ten pixels of the line and one of the zero-length line, all in the mode's pen colour.
        EXPECT_EQ(pixelsOf(qRgb(gdi::redOf(c.pen), gdi::greenOf(c.pen), gdi::blueOf(c.pen))).size(), 11u)
            << "the line and the pixel";
    }
    drawingObject.SetColorMode(kColorModeColors);
    startImage(4, 4);
    const GdiOutputState& state = GetGdiOutputState();
    color(1, host);
    EXPECT_EQ(state.currentSlot, 1) << "the index alone has its fixed slot";
    color(orange, host);
    const int16_t slot = state.currentSlot;
    EXPECT_GE(slot, 8) << "the true colour a rotating one";
    EXPECT_EQ(state.trueColour, 0xFF8C00);
    // A second true colour beside the same index 1 must not reuse orange's slot; the slot goes by
    // the true colour as well as the index.
    color(DrawColour{1, 0x00A03C}, host);
    EXPECT_NE(state.currentSlot, slot) << "another true colour beside the same index";
    EXPECT_EQ(dc->pen().color, gdi::rgb(0, 160, 60));
    color(orange, host);
    EXPECT_EQ(state.currentSlot, slot) << "found where it was made";
    EXPECT_EQ(dc->pen().color, orangePen);
}

// With pen width 5 and the cache rebuilt for it, the outline stays one pixel wide: (15, 15) is the
// outline's last corner, and (16, 10) stays white. The DC was set to winding before polyPolygon,
// yet the inner square at (23, 7) stays unfilled. Both rings run the same way, so a winding fill
// would cover it; the hook fills alternate and puts the DC's mode back, as the check that follows
// it shows.
TEST_F(ScreenHooks, FilledShapesKeepAOnePixelOutlineWithWidePens) {
    startImage(30, 30);
    GdiOutputState& state = GetGdiOutputState();
    state.penWidth = 5;
    RebuildPenCache(5, ColorWorkingTable());
    color(3);
    polygon({{5, 5}, {15, 5}, {15, 15}, {5, 15}});
    const gdi::FillMode before = dc->setPolyFillMode(gdi::FillMode::Winding);
    polyPolygon({{18, 2}, {28, 2}, {28, 12}, {18, 12}, {21, 5}, {25, 5}, {25, 9}, {21, 9}}, {4, 4});
    EXPECT_EQ(dc->polyFillMode(), gdi::FillMode::Winding);
    dc->setPolyFillMode(before);
    EXPECT_EQ(dc->pen().width, 5); // the cached pen is back after the fill
    finishImage();
    const QRgb green = qRgb(0, 255, 0);
    EXPECT_EQ(image.pixel(10, 10), green);
    EXPECT_EQ(image.pixel(15, 15), green);    // the outline's last corner
    EXPECT_EQ(image.pixel(16, 10), kWhiteRgb);  // a 5-pixel outline would reach here
    EXPECT_EQ(image.pixel(23, 7), kWhiteRgb);   // the hole of the alternate fill
    EXPECT_EQ(image.pixel(19, 3), green);
}

// Points 1 to 4 outline the square from (2, 2) to (12, 12), 11 by 11 = 121 red pixels. Points 0
// and 5 are not drawn, so (19, 19) stays white, and the second call adds nothing.
TEST_F(ScreenHooks, APolygonRangeSelectsItsPoints) {
    startImage(20, 20);
    color(1);
    const std::vector<DevicePoint> points{{0, 0}, {2, 2}, {12, 2}, {12, 12}, {2, 12}, {19, 19}};
    gOutputHookTable->polygon(PointRange{1, 4}, points.data(), nullptr);
    gOutputHookTable->polygon(PointRange{3, 1}, points.data(), nullptr); // an empty range
    finishImage();
    EXPECT_EQ(pixelsOf(qRgb(255, 0, 0)).size(), 121u);
    EXPECT_EQ(image.pixel(19, 19), kWhiteRgb);
}

// Every one of the 6 × 5 = 30 pixels turns black, while the selected pen and brush are the ones
// chosen before.
TEST_F(ScreenHooks, FillDcBlackClearsTheRectangleAndKeepsPenAndBrush) {
    startImage(6, 5);
    const gdi::Pen pen = SolidPen(3, gdi::rgb(1, 2, 3));
    dc->selectPen(pen);
    dc->selectBrush(SolidBrush(gdi::rgb(4, 5, 6)));
    FillDcBlack(*dc, 6, 5);
    EXPECT_EQ(dc->pen().color, pen.color);
    EXPECT_EQ(dc->brush().color, gdi::rgb(4, 5, 6));
    finishImage();
    EXPECT_EQ(pixelsOf(qRgb(0, 0, 0)).size(), 30u);
}

// Each slot i below kPenCacheSlots holds colour index i, with pen and brush of default colour i.
// The next rotating slot is 8, and the colour index map sends each index to itself.
TEST_F(ScreenHooks, StartUpStateHasTheFixedPensAndTheIdentityColourMap) {
    const GdiOutputState& state = GetGdiOutputState();
    for (uint16_t i = 0; i < kPenCacheSlots; ++i) {
        EXPECT_EQ(state.penCache[i].colorIndex, i);
        EXPECT_EQ(state.penCache[i].pen.color, DefaultAciColors()[i]);
        EXPECT_EQ(state.penCache[i].brush.color, DefaultAciColors()[i]);
    }
    EXPECT_EQ(state.nextSlot, 8);
    EXPECT_EQ(state.whitePen.color, gdi::rgb(255, 255, 255));
    const ColorIndexMap& remap = *dbGetColorIndexMap();
    for (size_t i = 0; i < remap.size(); ++i) EXPECT_EQ(remap[i], int16_t(i));
}

TEST_F(ScreenHooks, BackgroundSevenThenOne) {
    SetBackgroundColorIndex(7);
    EXPECT_EQ(ColorWorkingTable()[7], gdi::ColorRef(0));
    EXPECT_EQ(GrayWorkingTable()[7], gdi::ColorRef(0));
    for (size_t i = 0; i < kColorIndexCount; ++i) {
        if (i != 7) {
            EXPECT_EQ(ColorWorkingTable()[i], DefaultAciColors()[i]) << i;
        }
    }
    SetBackgroundColorIndex(1);
    EXPECT_EQ(ColorWorkingTable()[7], gdi::rgb(255, 255, 255)); // red's grey value 76 is dark
    EXPECT_EQ(ColorWorkingTable()[1], gdi::rgb(0xCC, 0, 0));
    EXPECT_EQ(GrayWorkingTable()[1], gdi::rgb(60, 60, 60)); // 0.299 x 204, truncated
    EXPECT_EQ(GetBackgroundColorIndex(), 1);
    SetBackgroundColorIndex(2); // yellow is light: black stands out; red is red again
    EXPECT_EQ(ColorWorkingTable()[7], gdi::ColorRef(0));
    EXPECT_EQ(ColorWorkingTable()[1], gdi::rgb(255, 0, 0));
    EXPECT_EQ(ColorWorkingTable()[2], gdi::rgb(0xCC, 0xCC, 0));
    SetBackgroundColorIndex(256); // no such index: nothing changes
    EXPECT_EQ(GetBackgroundColorIndex(), 2);
}

// One GetAciColor case: the index, whether entry 7 is forced white, and the colour and name
// expected.
struct AciColourCase {
    int16_t index;
    bool forceWhite7;
    gdi::ColorRef colour;
    const char* name;
};

// With background 7, index 7 comes back black unless forced white. Indexes outside 0 to 255, such
// as 300 and -1, give 0xDE grey and a numbered name. The language table then replaces the words
// "Color" and "Red", and Clear restores the defaults for the tests that follow.
TEST_F(ScreenHooks, AciColoursAndTheirNames) {
    SetBackgroundColorIndex(7);
    const AciColourCase cases[] = {
        {1, false, gdi::rgb(255, 0, 0), "Red"},
        {7, false, gdi::rgb(0, 0, 0), "White"},
        {7, true, gdi::rgb(255, 255, 255), "White"},
        {8, false, gdi::rgb(0x98, 0x98, 0x98), "Dark Gray"},
        {9, false, gdi::rgb(0xC0, 0xC0, 0xC0), "Color 9"},
        {255, false, gdi::rgb(255, 255, 255), "Color 255"},
        {300, false, gdi::rgb(0xDE, 0xDE, 0xDE), "Color 300"},
        {-1, false, gdi::rgb(0xDE, 0xDE, 0xDE), "Color -1"},
    };
    for (const AciColourCase& c : cases) {
        std::string name;
        EXPECT_EQ(GetAciColor(c.index, &name, c.forceWhite7), c.colour) << c.index;
        EXPECT_EQ(name, c.name) << c.index;
    }
    GetLanguageTable().LoadBytes("Test\nclColor=Farbe\nclRed=Rot\n");
    std::string name;
    GetAciColor(300, &name);
    EXPECT_EQ(name, "Farbe 300");
    GetAciColor(1, &name);
    EXPECT_EQ(name, "Rot");
    GetLanguageTable().Clear();
}

// The colour and grey palettes have 256 entries each; grey entry 77 is the grey of level 77. The
// mono palette has two entries, black then white.
TEST(ScreenPalettes, ColourGreyAndMonoPalettes) {
    const Palette& colour = GetColorDibPalette();
    ASSERT_EQ(colour.size(), 256u);
    EXPECT_EQ(colour[10], (PaletteEntry{255, 0, 0, 2}));
    EXPECT_EQ(colour[250], (PaletteEntry{0x54, 0x54, 0x54, 2}));
    const Palette& grey = GetGrayDibPalette();
    ASSERT_EQ(grey.size(), 256u);
    EXPECT_EQ(grey[77], (PaletteEntry{77, 77, 77, 2}));
    EXPECT_EQ(GetMonoDibPalette(), (Palette{{0, 0, 0, 2}, {255, 255, 255, 2}}));
}

} // namespace
} // namespace tracemill::test
