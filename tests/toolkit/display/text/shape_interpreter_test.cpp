/*
 * Tests the shape interpreter by building small shape-font images whose shape 65 holds a chosen
 * byte sequence, running that shape and comparing what the recorder captured, plus the final pen
 * position, with an expected string. The fixture's run helper finds the shape through genFindShape
 * from the state's main and big fonts, constructs a ShapeInterpreter to execute it, and formats
 * the recorder's lines and arcs. The cases cover each command byte, shapes cut short by the end of
 * the font, the pen and draw flag, extents through a matrix, arc measuring, decorations, TrueType
 * characters, and subshapes of unifonts and big fonts. The last test checks that shape reaches are
 * kept per drawing's fonts and freed with them. Global settings in gSystemContext and the shape
 * position stack persist between runs, so the tests set or reset them before use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_test_support.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/fonts/font_resolver.h"
#include "toolkit/core/fonts/shape_access.h"
#include "toolkit/display/text/shape_interpreter.h"
#include "toolkit/display/text/shape_reach.h"
#include "toolkit/display/text/shape_text_state.h"

namespace tracemill {
namespace {

using test::ShapeImage;
using test::shapeBytes;
using test::roundedText;
using test::joinedLines;
using test::textBox;
using test::shapeNumbered;

// Fixture that builds one throwaway shape font per case and runs a single character of it against
// a ShapeTextState.
class ShapeInterpreterTest : public test::ShapeTextTest {
protected:
    // Runs the shape of `code` (found in the state's fonts) and returns what it output and
    // where it left the pen.
    std::string run(uint16_t code, ShapeTextState& state, uint8_t decoration = 0, TextExtents* extents = nullptr,
                    const Matrix4* matrix = nullptr) {
        // The recorder accumulates across runs, so it is emptied first so that the result holds
        // only this character's output.
        recorder.lines.clear();
        ShapeFont* font = genFindShape(drawing, state.mainFont, state.bigFont, code, 0);
        EXPECT_NE(font, nullptr);
        // When no font is found, the failure is already recorded by EXPECT_NE, and an empty string
        // makes the comparison fail as well.
        if (!font) return {};
        // The interpreter runs the whole shape inside its constructor; the temporary is discarded,
        // and its effects are the recorder's entries and the changes it makes to state.
        ShapeInterpreter(drawing, code, *font, state, decoration, extents, matrix);
        std::string out = joinedLines(recorder.lines);
        return out + (out.empty() ? "" : "; ") + "pen " + roundedText(state.pen.x) + "," + roundedText(state.pen.y);
    }

    // A 1.0 font (above 10) whose shape 65 has the codes (the end code added unless `open`)
    // and is the last shape of the file, with the other shapes before it.
    ShapeFont* fontWith(std::vector<int> codes, std::vector<ShapeImage> others = {}, bool open = false) {
        // Shape 65 normally gets the end code 0; `open` leaves it off so a test can let the codes
        // run to the last byte of the font.
        if (!open) codes.push_back(0);
        // The font-information shape comes first, then any subshapes, so shape 65 is always the
        // final entry of the image.
        std::vector<ShapeImage> shapes{test::fontInformation(10, 3)};
        shapes.insert(shapes.end(), others.begin(), others.end());
        // Shape 65 starts with its name bytes, and the test's codes follow them.
        ShapeImage tested{65, shapeBytes("TESTED", {})};
        // Each code is truncated to one byte, so the tables can write operands such as 0xFE for
        // -2.
        for (int code : codes) tested.bytes.push_back(uint8_t(code));
        shapes.push_back(tested);
        // The counter gives each font its own file name (case1.shx, case2.shx, …), so no two cases
        // share a font.
        return addFont("case" + std::to_string(++fonts_) + ".shx", test::shapeFontImage(shapes));
    }

    // Counts the fonts made by fontWith; it is used only to name them.
    int fonts_ = 0;
};

TEST_F(ShapeInterpreterTest, EveryCommand) {
    // One row per command: `others` are extra shapes (subshapes) placed before shape 65;
    // `vertical` turns on vertical layout; the scales start the state at those values.
    const struct {
        const char* name;
        std::vector<int> codes;
        std::string expected;
        std::vector<ShapeImage> others = {};
        bool vertical = false;
        double xScale = 1.0, yScale = 1.0;
    } cases[] = {
        {"end code ends the shape", {0x10, 0, 0x10}, "line 0,0 1,0; pen 1,0"},
        {"pen down and up", {1, 0x10, 2, 0x10}, "line 0,0 1,0; pen 2,0"},
        {"divide the scales", {4, 2, 3, 4, 0x10}, "line 0,0 0.5,0; pen 0.5,0"},
        {"a divisor of 0 is passed over", {3, 0, 0x10}, "line 0,0 1,0; pen 1,0"},
        {"multiply the scales", {4, 3, 0x1C}, "line 0,0 0,-3; pen 0,-3"},
        {"push and pop", {5, 0x10, 6, 0x14}, "line 0,0 1,0; line 0,0 0,1; pen 0,1"},
        {"pop on an empty stack", {6, 0x10}, "line 0,0 1,0; pen 1,0"},
        {"a sixth push is ignored",
         {5, 0x10, 5, 0x10, 5, 0x10, 5, 0x10, 5, 0x10, 5, 6, 0x14, 6, 6, 6, 6, 6, 0x14},
         "line 0,0 1,0; line 1,0 2,0; line 2,0 3,0; line 3,0 4,0; line 4,0 5,0; line 4,0 4,1; "
         "line 0,0 0,1; pen 0,1"},
        {"subshape continues where it ended", {7, 66, 0x14}, "line 0,0 1,0; line 1,0 1,1; pen 1,1",
         {shapeNumbered(66, {0x10})}},
        {"displacement", {8, 3, 0xFE}, "line 0,0 3,-2; pen 3,-2"},
        {"displacements to a pair 0,0", {9, 1, 1, 0xFE, 0, 0, 0, 0x10},
         "line 0,0 1,1; line 1,1 -1,1; line -1,1 0,1; pen 0,1"},
        {"octant arc: a full circle", {10, 1, 0x00}, "arc -1,0 r1 0..360 pen 1/1; pen 0,0"},
        {"octant arc counter-clockwise", {10, 2, 0x12},
         "arc -1.414213562,-1.414213562 r2 45..135 pen 1/1; pen -2.828427125,0"},
        {"octant arc clockwise", {10, 2, 0x92},
         "arc -1.414213562,-1.414213562 r2 315..405 pen 1/1; pen 0,-2.828427125"},
        {"octant arc clockwise full circle", {10, 1, 0x80}, "arc -1,0 r1 0..360 pen 1/1; pen 0,0"},
        {"fractional arc with an end offset", {11, 0, 128, 0, 2, 0x12},
         "arc -1.414213562,-1.414213562 r2 45..112.5 pen 1/1; pen -2.179580427,0.433545503"},
        {"fractional arc clockwise with a start offset", {11, 64, 0, 0, 3, 0x92},
         "arc -2.494408837,-1.666710699 r3 315..393.75 pen 1/1; pen -0.373088493,-3.788031043"},
        {"fractional arc radius of two bytes", {11, 0, 0, 1, 0, 0x04},
         "arc -256,0 r256 0..180 pen 1/1; pen -512,0"},
        {"bulge arc counter-clockwise", {12, 2, 0, 127}, "arc 1,0 r1 180..360 pen 1/1; pen 2,0"},
        {"bulge arc clockwise", {12, 2, 0, 0x81}, "arc 1,0 r1 360..540 pen 1/1; pen 2,0"},
        {"bulge 0 is a straight move", {12, 2, 0, 0}, "line 0,0 2,0; pen 2,0"},
        {"bulge pair 0,0 has no bulge byte", {12, 0, 0, 0x10}, "line 0,0 1,0; pen 1,0"},
        {"bulge arcs to a pair 0,0", {13, 2, 0, 127, 0, 2, 127, 0, 0, 0x10},
         "arc 1,0 r1 180..360 pen 1/1; arc 2,1 r1 270..450 pen 1/1; line 2,2 3,2; pen 3,2"},
        {"vertical-only arc skipped in horizontal text", {14, 10, 1, 0, 0x10}, "line 0,0 1,0; pen 1,0"},
        {"vertical-only arc drawn in vertical text", {14, 10, 1, 0, 0x10},
         "arc -1,0 r1 0..360 pen 1/1; line 0,0 1,0; pen 1,0", {}, true},
        {"two vertical-only commands", {14, 8, 1, 1, 14, 0x10, 0x14}, "line 0,0 0,1; pen 0,1"},
        {"vertical-only displacements", {14, 9, 1, 1, 2, 2, 0, 0, 0x10}, "line 0,0 1,0; pen 1,0"},
        {"vertical-only bulge arcs", {14, 13, 1, 1, 10, 0, 0, 0x10}, "line 0,0 1,0; pen 1,0"},
        {"vertical-only fractional arc", {14, 11, 1, 2, 3, 4, 5, 0x10}, "line 0,0 1,0; pen 1,0"},
        {"vertical-only scale", {14, 4, 9, 0x10}, "line 0,0 1,0; pen 1,0"},
        {"vertical-only subshape", {14, 7, 66, 0x10}, "line 0,0 1,0; pen 1,0", {shapeNumbered(66, {0x14})}},
        {"vertical-only pen up", {14, 2, 0x10}, "line 0,0 1,0; pen 1,0"},
        {"vertical-only end code still ends", {14, 0, 0x10}, "pen 0,0"},
        {"code 15 has no effect", {15, 0x10}, "line 0,0 1,0; pen 1,0"},
        {"vector 2A with scales", {0x2A}, "line 0,0 -3,-1; pen -3,-1", {}, false, 1.5, 0.5},
        {"the 16 directions",
         {0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F},
         "line 0,0 2,0; line 2,0 4,1; line 4,1 6,3; line 6,3 7,5; line 7,5 7,7; line 7,7 6,9; line 6,9 4,11; "
         "line 4,11 2,12; line 2,12 0,12; line 0,12 -2,11; line -2,11 -4,9; line -4,9 -5,7; line -5,7 -5,5; "
         "line -5,5 -4,3; line -4,3 -2,1; line -2,1 0,0; pen 0,0"},
        {"a subshape that calls itself ends at the nesting limit", {0x10, 7, 65},
         "line 0,0 1,0; line 1,0 2,0; line 2,0 3,0; line 3,0 4,0; line 4,0 5,0; line 5,0 6,0; line 6,0 7,0; "
         "line 7,0 8,0; line 8,0 9,0; line 9,0 10,0; line 10,0 11,0; line 11,0 12,0; line 12,0 13,0; "
         "line 13,0 14,0; line 14,0 15,0; line 15,0 16,0; pen 16,0"},
        {"two subshapes that call each other", {0x10, 7, 66},
         "line 0,0 1,0; line 1,0 1,1; line 1,1 2,1; line 2,1 2,2; line 2,2 3,2; line 3,2 3,3; line 3,3 4,3; "
         "line 4,3 4,4; line 4,4 5,4; line 5,4 5,5; line 5,5 6,5; line 6,5 6,6; line 6,6 7,6; line 7,6 7,7; "
         "line 7,7 8,7; line 8,7 8,8; pen 8,8",
         {shapeNumbered(66, {0x14, 7, 65})}},
    };
    // Each case traces a byte program; e.g. "multiply the scales" {4, 3, 0x1C}: 4 multiplies the
    // scales by 3, then 0x1C is a length-1 vector downward, so the line runs from 0,0 to 0,-3.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new font and state per case, so the pen, scales and drawing state of one case never
        // carry into the next.
        ShapeTextState state = stateFor(fontWith(c.codes, c.others));
        state.layoutFlags = c.vertical ? kShapeTextVertical : 0;
        state.xScale = c.xScale;
        state.yScale = c.yScale;
        // Cases such as "a sixth push is ignored" exercise the position stack, which lives outside
        // the state, so it is reset before each run.
        genResetShapePositionStack();
        EXPECT_EQ(run(65, state), c.expected);
    }
}

TEST_F(ShapeInterpreterTest, ACharacterThatCallsItselfOverAndOverStopsWithinItsWork) {
    // Shape 65 draws a stroke and calls itself three times: 3^15 calls at the sixteenth level.
    // A character of a real font runs a few thousand commands; this one stops within 65,536
    // (a bound of a million let every such character of a string cost a tenth of a second).
    ShapeTextState state = stateFor(fontWith({0x10, 7, 65, 7, 65, 7, 65}));
    // The stack is reset so pushes left over from earlier tests cannot change this run.
    genResetShapePositionStack();
    run(65, state);
    // The lower bound shows that the recursion really does go deep before it stops; the upper
    // bound is the work limit this test is about.
    EXPECT_GT(recorder.lines.size(), 1000u);
    EXPECT_LT(recorder.lines.size(), 65536u);
}

TEST_F(ShapeInterpreterTest, ShapesEndWithTheFontsBytes) {
    const struct {
        const char* name;
        std::vector<int> codes;
        std::string expected;
    } cases[] = {
        {"operands of a displacement past the end", {0x10, 8, 5}, "line 0,0 1,0; pen 1,0"},
        {"operand of a subshape past the end", {0x10, 7}, "line 0,0 1,0; pen 1,0"},
        {"bulge byte past the end", {0x10, 12, 1, 1}, "line 0,0 1,0; pen 1,0"},
        {"displacement list without its pair 0,0", {9, 1, 0, 0, 1}, "line 0,0 1,0; line 1,0 1,1; pen 1,1"},
        {"skipped command past the end", {0x10, 14}, "line 0,0 1,0; pen 1,0"},
        {"no end code", {0x10, 0x14}, "line 0,0 1,0; line 1,0 1,1; pen 1,1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built with `open`, so every shape here ends at the font's last byte instead of an end
        // code.
        ShapeTextState state = stateFor(fontWith(c.codes, {}, true));
        EXPECT_EQ(run(65, state), c.expected);
    }
    // A shape whose name runs to the end of the font has no codes.
    std::vector<uint8_t> image = test::shapeFontImage({test::fontInformation(10, 3), {65, {'N', 'A', 'M', 'E'}}});
    // Shape 65 holds only its name, so the interpreter has no code bytes at all and must leave the
    // pen at 0,0.
    ShapeTextState state = stateFor(addFont("nameless.shx", image));
    EXPECT_EQ(run(65, state), "pen 0,0");
}

TEST_F(ShapeInterpreterTest, PenStateDrawFlagAndExtents) {
    // Pen down: 0,0 to 1,0; pen up to 2,0; pen down to 2,1; an arc with the pen up.
    ShapeTextState state = stateFor(fontWith({0x10, 2, 0x10, 10, 1, 0x00, 1, 0x14}));
    TextExtents box;
    // A matrix that doubles x and y: the strokes reach at most 2,1, yet the box comes out as 4,2,
    // so extents are taken after the matrix is applied.
    Matrix4 twice = kIdentityMatrix4;
    twice.at(0, 0) = 2.0;
    twice.at(1, 1) = 2.0;
    EXPECT_EQ(run(65, state, 0, &box, &twice),
              "line 0,0 1,0; arc 1,0 r1 0..360 pen 0/0; line 2,0 2,1; pen 2,1");
    EXPECT_EQ(textBox(box), "0,0 4,2") << "the pen-up move is not measured; the arc is the output's";

    // The same state is run again from the origin with the draw flag cleared; lines disappear, but
    // the arc callback is still invoked, now with pen 0.
    state.pen = {0.0, 0.0};
    state.drawFlag = 0;
    EXPECT_EQ(run(65, state), "arc 1,0 r1 0..360 pen 0/0; pen 2,1") << "draw flag 0: no lines, arcs with pen 0";

    // Pen down 0,0 to 1,0; pen up to 1,-2; pen down back to 1,0: the lowest point is where the
    // second stroke starts, away from the first one's end.
    state = stateFor(fontWith({0x10, 2, 0x2C, 1, 0x24}));
    TextExtents strokes;
    // The pen-up move to 1,-2 is not drawn, but the following stroke starts there, so the box's
    // bottom edge comes from that stroke's start.
    EXPECT_EQ(run(65, state, 0, &strokes), "line 0,0 1,0; line 1,-2 1,0; pen 1,0");
    EXPECT_EQ(textBox(strokes), "0,-2 1,0") << "a stroke that starts apart is measured from its start";
}

TEST_F(ShapeInterpreterTest, MeasuringArcs) {
    // genExtentsArc is installed as the arc callback, so the interpreter's arcs add to the extents
    // box instead of only being recorded.
    gSystemContext->shapeArcCallback = genExtentsArc;
    ShapeTextState state = stateFor(fontWith({2, 10, 1, 0x00}));
    TextExtents box;
    run(65, state, 0, &box);
    // The pen-up full circle has center -1,0 and radius 1, so it spans x -2..0 and y -1..1.
    EXPECT_EQ(textBox(box), "-2,-1 0,1") << "a pen-up arc is measured too";

    // Each row calls genExtentsArc directly with center 0,5 and radius 2 and the angles in
    // radians; e.g. 0..π covers the upper half, giving -2,5 2,7.
    const struct {
        const char* name;
        double start, end;
        std::string expected;
    } cases[] = {
        {"half circle", 0.0, 3.14159265358979323846, "-2,5 2,7"},
        {"quarter", 1.5707963267948966, 3.14159265358979323846, "-2,5 0,7"},
        {"shorter than a 64th of the circle", 0.0, 0.09, "1e+300 -1e+300"},
        {"no extents", 0.0, 1.0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextExtents arcBox;
        const bool measured = c.expected != "";
        // The "no extents" row passes a null box and only checks that the call returns.
        genExtentsArc(drawing, {0.0, 5.0, 0.0}, c.start, c.end, 2.0, nullptr, 0, 0, measured ? &arcBox : nullptr,
                      nullptr);
        if (!measured) continue;
        // 0.09 rad is less than 2π/64 ≈ 0.098, so the arc adds no points and the box keeps its
        // initial empty values: min 1e300, max -1e300.
        if (c.expected == "1e+300 -1e+300") {
            EXPECT_EQ(arcBox.min.x, 1e300);
            EXPECT_EQ(arcBox.max.x, -1e300);
        } else {
            EXPECT_EQ(textBox(arcBox), c.expected);
        }
    }
}

TEST_F(ShapeInterpreterTest, AdvanceAndDecorations) {
    // Pen down 0,0 to 1,0, pen up to 3,0: the advance of 3.
    const std::vector<int> codes{0x10, 2, 0x20};
    // `takeAdvance` is copied into gSystemContext->extentsTakeAdvance; with 1, the box grows from
    // the drawn 1,0 to the advance 3,0.
    const struct {
        const char* name;
        uint8_t decoration;
        bool vertical;
        uint32_t takeAdvance;
        std::string expected;
        std::string extents;
    } cases[] = {
        {"no decoration", 0, false, 0, "line 0,0 1,0; pen 3,0", "0,0 1,0"},
        {"advance measured", 0, false, 1, "line 0,0 1,0; pen 3,0", "0,0 3,0"},
        {"overline and underline", kDecorationOverline | kDecorationUnderline, false, 0,
         "line 0,0 1,0; line 0,12 3,12; line 0,-2 3,-2; pen 3,0", "0,0 1,0"},
        {"underline of vertical text", kDecorationUnderline, true, 0, "line 0,0 1,0; line -1.3,-2 -1.3,-2; pen 3,0",
         "0,0 1,0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeTextState state = stateFor(fontWith(codes));
        state.layoutFlags = c.vertical ? kShapeTextVertical : 0;
        // This is a global setting, so it is set in every case and restored to 0 after the loop
        // for the tests that follow.
        gSystemContext->extentsTakeAdvance = c.takeAdvance;
        TextExtents box;
        EXPECT_EQ(run(65, state, c.decoration, &box), c.expected);
        EXPECT_EQ(textBox(box), c.extents) << "decorations are measured only with the pen down at the end";
    }
    // Restored so that later tests measure without the advance.
    gSystemContext->extentsTakeAdvance = 0;

    // With the pen down at the end the decorations are measured; vertical text draws them
    // left of its advance.
    ShapeTextState state = stateFor(fontWith({0x1C, 0x1C}));
    state.layoutFlags = kShapeTextVertical;
    TextExtents box;
    EXPECT_EQ(run(65, state, kDecorationOverline | kDecorationUnderline, &box),
              "line 0,0 0,-1; line 0,-1 0,-2; line -1.3,12 -1.3,10; line -1.3,-2 -1.3,-4; pen 0,-2");
    EXPECT_EQ(textBox(box), "-1.3,-4 0,12");
    state.pen = {0.0, 0.0};
    // Clearing the draw flag suppresses the decorations too; only the pen's final position
    // remains.
    state.drawFlag = 0;
    EXPECT_EQ(run(65, state, kDecorationOverline), "pen 0,-2") << "nothing is drawn without the draw flag";
}

TEST_F(ShapeInterpreterTest, TrueTypeCharactersGoToTheGlyphRoutine) {
    // A TrueType face is routed to the glyph routine, and the recorder shows that call with its
    // code, flags and face name.
    ShapeFont* face = addTrueType("face.ttf", 0);
    ShapeTextState state = stateFor(face);
    state.layoutFlags = kShapeTextVertical;
    state.pen = {100.0, 0.0};
    TextExtents box;
    EXPECT_EQ(run(65, state, kDecorationUnderline, &box),
              "glyph 65 draw 1 deco 2 layout 4 face face.ttf; line -30,-200 -30,-200; pen 700,0");
    EXPECT_EQ(textBox(box), "-30,-200 700,1000") << "a TrueType character's decorations are always measured";
    // With no glyph fill routine set, a TrueType character neither draws nor moves the pen.
    gSystemContext->glyphFill = nullptr;
    state.pen = {0.0, 0.0};
    EXPECT_EQ(run(66, state), "pen 0,0") << "without a glyph routine nothing happens";
}

TEST_F(ShapeInterpreterTest, SubshapesOfUnifontsAndBigFonts) {
    // Shape 0x41 calls subshape 7 with the two bytes 0x04, 0x10, i.e. shape 0x0410, which draws
    // 0,0 to 1,0 before the caller's own two vectors.
    ShapeFont* unifont = addFont("uni.shx", test::unifontImage({test::fontInformation(10, 2), shapeNumbered(0x41, {7, 0x04, 0x10, 0x14}),
                                                                shapeNumbered(0x410, {0x10})}));
    ShapeTextState uniState = stateFor(unifont);
    EXPECT_EQ(run(0x41, uniState), "line 0,0 1,0; line 1,0 1,1; pen 1,1") << "two-byte subshape number";

    ShapeFont* mainFont = fontWith({0x10});
    ShapeFont* bigFont = addFont(
        "big.shx", test::bigFontImage({{0x81, 0x9F}}, 10,
                                      {
                                          shapeNumbered(0x8140, {7, 0, 0x81, 0x41, 2, 3, 20, 5, 0x10}),
                                          shapeNumbered(0x8141, {0x10, 0x14}),
                                          shapeNumbered(0x8142, {7, 0x81, 0x41, 0x10}),
                                          shapeNumbered(0x8143, {14, 7, 0, 0x81, 0x41, 2, 3, 20, 5, 0x10}),
                                          shapeNumbered(0x8144, {7, 65, 0x14}),
                                      }));
    // 65 is not a lead byte, so this subshape is taken from the main font.
    ASSERT_NE(bigFont, nullptr);
    const struct {
        const char* name;
        uint16_t code;
        uint8_t height;
        std::string expected;
    } cases[] = {
        {"extended form: origin and cell, then back", 0x8140, 10,
         "line 2,3 4,3; line 4,3 4,3.5; line 0,0 1,0; pen 1,0"},
        {"extended form of a font without height", 0x8140, 0, "line 2,3 3,3; line 3,3 3,4; line 0,0 1,0; pen 1,0"},
        {"lead byte of a range takes the next byte", 0x8142, 10, "line 0,0 1,0; line 1,0 1,1; line 1,1 2,1; pen 2,1"},
        {"extended form skipped whole", 0x8143, 10, "line 0,0 1,0; pen 1,0"},
        {"subshape of the main font", 0x8144, 10, "line 0,0 1,0; line 1,0 1,1; pen 1,1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets bigHeight on the shared big font; with 0, the cell 20×5 leaves the scales
        // at 1, which moves the subshape's strokes to 3,3 and 3,4.
        bigFont->bigHeight = c.height;
        ShapeTextState state = stateFor(mainFont, bigFont);
        EXPECT_EQ(run(c.code, state), c.expected);
        EXPECT_EQ(state.xScale, 1.0) << "the scales come back";
        EXPECT_EQ(state.yScale, 1.0);
    }
}

// The reaches a measuring pass finds are kept with the drawing's fonts, keyed by their
// addresses: they go with the fonts, so that a font loaded later at a freed font's address
// does not take the freed font's reach for its own, and another drawing never sees them.
TEST_F(ShapeInterpreterTest, ShapeReachesGoWithTheFontsTheyDescribe) {
    // Clears every kept reach, so this test starts from none.
    genForgetShapeReaches();
    ShapeFont* font = fontWith({0x10});
    ASSERT_NE(font, nullptr);
    // The key holds the fonts' addresses and the character code 65.
    const ShapeReachKey key{font, font, nullptr, 65};
    ShapeReach reach;
    reach.advance = {1, 0};
    genKeepShapeReach(drawing->fonts, key, reach);
    const ShapeReach* found = genFindShapeReach(drawing->fonts, key);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->advance.x, 1.0);

    // An empty DrawingFonts never sees reaches kept in the fixture's drawing.
    DrawingFonts otherDrawing;
    EXPECT_EQ(genFindShapeReach(otherDrawing, key), nullptr) << "another drawing's fonts keep their own";

    genForgetShapeReaches();
    EXPECT_EQ(genFindShapeReach(drawing->fonts, key), nullptr) << "a new measuring pass starts with none";
    genKeepShapeReach(drawing->fonts, key, reach);

    // Freeing the drawing's fonts also empties its kept reaches, so neither the old key nor the
    // new font's key finds anything.
    genFreeDrawingFonts(drawing);
    EXPECT_TRUE(drawing->fonts.shapeReaches.kept.empty()) << "freed with the fonts";
    // Whatever address the next font takes (the freed one's, possibly), it finds no reach.
    ShapeFont* next = fontWith({0x14});
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(genFindShapeReach(drawing->fonts, key), nullptr);
    EXPECT_EQ(genFindShapeReach(drawing->fonts, ShapeReachKey{next, next, nullptr, 65}), nullptr);
}

} // namespace
} // namespace tracemill
