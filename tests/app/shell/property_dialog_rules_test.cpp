/*
 * Checks the pure rules behind the property dialogs with tables of cases: layer renaming and which
 * layer controls are enabled, point modes against point-style cells, the sign of the point size,
 * the precision samples of each unit format, and how viewpoint angles are normalised and snapped
 * on the two dials. Each row runs under SCOPED_TRACE so a failure names its case. Dial clicks pass
 * through dxAt and dyAt, so each expected angle is that of whole-pixel offsets.
 */
#include "app/shell/property_dialog_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace tracemill {
namespace {

// Row 0 holds layer "0". Other rows' names are compared without regard to case, so row 1 may
// become "walls" but not "DOORS", and row 2 may not become "0". Row 0 may keep "0" but may not
// become "ZERO".
TEST(LayerRename, TheRuleOfTheNameEditAndOfInPlaceEdits) {
    const std::vector<std::string> names{"0", "WALLS", "Doors"};
    struct Case {
        const char* what;
        size_t row;
        std::string name;
        LayerRename expected;
    };
    const Case cases[] = {
        {"a new name", 1, "PARTITIONS", LayerRename::Accepted},
        {"its own name in other letters", 1, "walls", LayerRename::Accepted},
        {"another row's name in other letters", 1, "DOORS", LayerRename::Duplicate},
        {"the name of layer 0", 2, "0", LayerRename::Duplicate},
        {"empty", 2, "", LayerRename::Empty},
        {"layer 0 renamed", 0, "ZERO", LayerRename::Protected},
        {"layer 0 keeping its name", 0, "0", LayerRename::Accepted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CheckLayerRename(names, c.row, c.name), c.expected);
    }
}

// The name edit is on only for exactly one selected layer other than "0". The other details are on
// for any selection at all.
TEST(LayerRename, DetailControlsFollowTheSelection) {
    struct Case {
        size_t selected;
        const char* first;
        bool name, details;
    };
    const Case cases[] = {{0, "", false, false}, {1, "WALLS", true, true}, {1, "0", false, true}, {2, "WALLS", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.selected) + " " + c.first);
        const LayerDetailState state = GetLayerDetailState(c.selected, c.first);
        EXPECT_EQ(state.nameEnabled, c.name);
        EXPECT_EQ(state.detailsEnabled, c.details);
    }
}

// Modes 0 to 4, 32 to 36, 64 to 68 and 96 to 100 map in order to cells 0 to 19, so 35 is cell 5 +
// 3 = 8. The other modes tried have no cell.
TEST(PointStyle, ModesAndCells) {
    struct Case {
        int mode;
        int cell;  // -1: no cell
    };
    const Case cases[] = {{0, 0},   {4, 4},   {32, 5},  {35, 8},  {64, 10}, {68, 14}, {96, 15}, {100, 19},
                          {5, -1},  {31, -1}, {37, -1}, {101, -1}, {-1, -1}, {128, -1}, {1000, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(PointStyleCellOfMode(c.mode), c.cell);
        // The reverse mapping is checked only where a cell exists, giving the round trip mode,
        // cell, mode.
        if (c.cell >= 0) {
            EXPECT_EQ(PointStyleModeOfCell(c.cell), c.mode);
        }
    }
    // 35, a circle with a cross: the fourth cell of the second row.
    EXPECT_EQ(PointStyleCellOfMode(35) / kPointStyleCellsPerRow, 1);
    // Cell 8 lands in row 1 and column 3 only with five cells per row: 8 / 5 = 1 and 8 % 5 = 3.
    EXPECT_EQ(PointStyleCellOfMode(35) % kPointStyleCellsPerRow, 3);
}

// A negative header value is a relative size shown by its magnitude, and a positive one is an
// absolute size. 0 counts as relative. So -5.0 reads as relative 5.0 and is written back as -5.0.
TEST(PointStyle, SizeSignTellsRelativeFromAbsolute) {
    struct Case {
        double pdsize;
        bool absolute;
        double shown;
    };
    for (const Case& c : {Case{-5.0, false, 5.0}, Case{0.0, false, 0.0}, Case{2.0, true, 2.0}, Case{-0.5, false, 0.5}}) {
        SCOPED_TRACE(c.pdsize);
        const PointSizeSetting setting = PointSizeOfHeader(c.pdsize);
        EXPECT_EQ(setting.absolute, c.absolute);
        EXPECT_EQ(setting.size, c.shown);
        // Written back unchanged, but for 0, which becomes the relative -0.0.
        EXPECT_EQ(HeaderPointSize(setting), c.pdsize == 0.0 ? -0.0 : c.pdsize);
    }
    // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign of the written-back zero is checked with
    // std::signbit.
    EXPECT_TRUE(std::signbit(HeaderPointSize({false, 0.0})));
    EXPECT_EQ(HeaderPointSize({true, 2.0}), 2.0);
    EXPECT_EQ(HeaderPointSize({false, 2.0}), -2.0);
}

// Each format has nine samples, one for each precision from 0 to 8. The decimal-based formats add
// a digit after the separator at each step, while Architectural and Fractional halve the fraction,
// so precision 4 gives 1/16. Code 0, which is none of the five, gets the Decimal samples.
TEST(Units, PrecisionSamplesOfEachFormat) {
    struct Case {
        int format;
        std::vector<std::string> samples;
    };
    const Case cases[] = {
        {kUnitsScientific,
         {"0E+01", "0,0E+01", "0,00E+01", "0,000E+01", "0,0000E+01", "0,00000E+01", "0,000000E+01", "0,0000000E+01",
          "0,00000000E+01"}},
        {kUnitsDecimal, {"0", "0,0", "0,00", "0,000", "0,0000", "0,00000", "0,000000", "0,0000000", "0,00000000"}},
        {kUnitsEngineering,
         {"0'-0\"", "0'-0,0\"", "0'-0,00\"", "0'-0,000\"", "0'-0,0000\"", "0'-0,00000\"", "0'-0,000000\"",
          "0'-0,0000000\"", "0'-0,00000000\""}},
        {kUnitsArchitectural,
         {"0'-0\"", "0'-0 1/2\"", "0'-0 1/4\"", "0'-0 1/8\"", "0'-0 1/16\"", "0'-0 1/32\"", "0'-0 1/64\"",
          "0'-0 1/128\"", "0'-0 1/256\""}},
        {kUnitsFractional, {"0", "0 1/2", "0 1/4", "0 1/8", "0 1/16", "0 1/32", "0 1/64", "0 1/128", "0 1/256"}},
        {0, {"0", "0,0", "0,00", "0,000", "0,0000", "0,00000", "0,000000", "0,0000000", "0,00000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(UnitPrecisionSamples(c.format, ','), c.samples);
    }
    EXPECT_EQ(UnitPrecisionSamples(kUnitsScientific, '.')[3], "0.000E+01");
    EXPECT_EQ(UnitPrecisionSamples(kUnitsEngineering, '.')[1], "0'-0.0\"");
}

TEST(Units, CodesOutsideTheFiveShowDecimal) {
    // Codes 1, 3 and 5 show as themselves, while 0, 6, 7 and -1 all show as 2.
    for (const auto& [code, shown] : {std::pair{0, 2}, {1, 1}, {3, 3}, {5, 5}, {6, 2}, {7, 2}, {-1, 2}}) {
        EXPECT_EQ(ShownUnitFormat(code), shown) << code;
    }
}

// The X-axis angle ends in [0, 360]: -30 gives 330, positive whole turns give 360 and -360 gives
// 0. The XY-plane angle ends in [-90, 90]: 120 gives 30, -200 gives 70 and 540 gives 90.
TEST(Viewpoint, AnglesAreNormalised) {
    struct Case {
        double typed, xAxis, xyPlane;
    };
    const Case cases[] = {
        {450, 90, 90},    {-30, 330, -30},  {360, 360, 0},   {720, 360, 0},   {0, 0, 0},      {120, 120, 30},
        {-200, 160, 70},  {180, 180, 90},   {-180, 180, -90}, {90, 90, 90},   {-90, 270, -90}, {540, 180, 90},
        {-540, 180, -90}, {91, 91, 1},      {-360, 0, 0},    {1e300, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const double x = NormaliseXAxisAngle(c.typed), xy = NormaliseXYPlaneAngle(c.typed);
        // A negative expected X-axis angle marks 1e300, for which no exact result is expected.
        // Only the ranges below are checked for it.
        if (c.xAxis >= 0) {
            EXPECT_EQ(x, c.xAxis);
            EXPECT_EQ(xy, c.xyPlane);
        }
        // signbit rules out -0.0, which EXPECT_EQ would pass as 0, for -360 and the like.
        EXPECT_FALSE(std::signbit(x));
        EXPECT_TRUE(x >= 0 && x <= 360);
        EXPECT_TRUE(xy >= -90 && xy <= 90);
    }
    // 360 degrees less a little stays below 360; a little below 0 comes just below 360.
    EXPECT_NEAR(NormaliseXAxisAngle(-1e-9), 360.0, 1e-6);
}

// A click at `degrees` and `distance` from the centre (y upwards).
int dxAt(double degrees, double distance) { return int(std::lround(std::cos(degrees * std::numbers::pi / 180) * distance)); }
// Offsets are rounded to whole pixels: 100 degrees at 80 gives (-14, 79). The dials therefore see
// those integers rather than the exact angle.
int dyAt(double degrees, double distance) { return int(std::lround(std::sin(degrees * std::numbers::pi / 180) * distance)); }

TEST(Viewpoint, ClicksOnTheXAxisDialSnapOutsideTheCircle) {
    const XAxisDial dial = XAxisDialGeometry(220, 200);
    EXPECT_EQ(dial.cx, 110);
    EXPECT_EQ(dial.cy, 100);
    EXPECT_EQ(dial.radius, 52);  // 180 x 7 / 24
    struct Case {
        double degrees, distance, expected;
    };
    // Beyond the 52-pixel radius a click snaps to the nearest multiple of 45 degrees, with 360
    // wrapping to 0. So 22 degrees, below the half-way 22.5, gives 0, while 23 gives 45 and 340
    // gives 0. At distance 30 the click is inside and keeps its exact angle, and the centre gives
    // 0.
    const Case cases[] = {{100, 80, 90}, {340, 80, 0}, {330, 80, 315}, {22, 80, 0}, {23, 80, 45}, {200, 80, 180},
                          {0, 0, 0},     {100, 30, -1}, {340, 30, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.degrees) + " at " + std::to_string(c.distance));
        const int dx = dxAt(c.degrees, c.distance), dy = dyAt(c.degrees, c.distance);
        const double angle = XAxisDialClickAngle(dx, dy, dial.radius);
        if (c.expected >= 0) {
            EXPECT_EQ(angle, c.expected);
        } else {  // inside: the exact angle of the click
            // atan2 returns (-180, 180]. Adding 360 to negatives gives the [0, 360) that the dial
            // reports.
            double exact = std::atan2(dy, dx) * 180 / std::numbers::pi;
            if (exact < 0) exact += 360;
            EXPECT_DOUBLE_EQ(angle, exact);
        }
    }
}

TEST(Viewpoint, ClicksOnTheXYPlaneDialSnapBeyondTheInnerCircle) {
    const int inner = XYPlaneDialInnerRadius(200);
    EXPECT_EQ(inner, 60);
    EXPECT_EQ(XYPlaneDialOuterRadius(200), 90);
    struct Case {
        double degrees, distance, expected;
    };
    // Beyond the inner circle of 60 the angle snaps: 20 gives 30, 50 gives 45, 5 and -5 give 0, 88
    // gives 90 and -80 gives -90. The value 99, which no snap gives, marks a click inside, which
    // keeps its exact atan2 angle.
    const Case cases[] = {{20, 80, 30}, {-80, 80, -90}, {5, 80, 0}, {88, 80, 90}, {-5, 80, 0}, {50, 80, 45},
                          {20, 30, 99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.degrees) + " at " + std::to_string(c.distance));
        const int dx = dxAt(c.degrees, c.distance), dy = dyAt(c.degrees, c.distance);
        const double angle = XYPlaneDialClickAngle(dx, dy, inner);
        if (c.expected != 99) {
            EXPECT_EQ(angle, c.expected);
        } else {
            EXPECT_DOUBLE_EQ(angle, std::atan2(dy, dx) * 180 / std::numbers::pi);
        }
    }
    // Left of the edge the angle folds back by a quarter turn: 135 degrees gives 45.
    EXPECT_DOUBLE_EQ(XYPlaneDialClickAngle(-10, 10, inner), 45.0);
    // A click on the centre has no direction and gives 0.
    EXPECT_EQ(XYPlaneDialClickAngle(0, 0, inner), 0.0);
}

} // namespace
} // namespace tracemill
