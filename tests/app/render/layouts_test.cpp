// The layouts of a drawing object with their remembered views and plot areas, and the layer
// and linetype rows of the drawing-property dialogs.
#include <string>
#include <vector>

#include "app/render/plot_area.h"
#include "drawing_object_test_support.h"
#include "layout_list_fixtures.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/symbol_tables.h"

namespace tracemill::test {
namespace {

using Layouts = DrawingObjectTest;

// The layout of the plot-area table: A4 landscape in millimetres, margins 10, 20, 30 and 40,
// limits of the sheet, extents (10, 20)-(110, 70), plot window (0, 0)-(50, 50), scaled to fit.
LayoutBody tableLayout(int16_t rotation, int16_t plotType, bool centred) {
    // Fields not set here keep the LayoutBody defaults, so every case differs only in rotation,
    // plot type and the centred flag.
    LayoutBody layout;
    PlotSettings& s = layout.settings;
    s.leftMargin = 10;
    s.bottomMargin = 20;
    s.rightMargin = 30;
    s.topMargin = 40;
    s.paperWidth = 297;
    s.paperHeight = 210;
    // paperUnits 1 keeps the margins in millimetres; the inches test below shows that 0 divides
    // each margin by 25.4.
    s.paperUnits = 1;
    s.plotRotation = rotation;
    s.plotType = plotType;
    s.plotLayoutFlags = centred ? kPlotCentred : 0;
    s.windowMin = {0, 0};
    s.windowMax = {50, 50};
    layout.limitsMin = {0, 0};
    layout.limitsMax = {297, 210};
    layout.extentsMin = {10, 20, 0};
    layout.extentsMax = {110, 70, 0};
    return layout;
}

// One row of the hand-worked table: the inputs given to tableLayout, and the corners
// LayoutPrintableArea must return for them.
struct PlotAreaCase {
    int16_t rotation;
    int16_t plotType;
    bool centred;
    Point2 min, max;
};

// Worked out by hand from the plot settings (margins turned with the page, rotation 2 half a
// turn round).
const PlotAreaCase kPlotAreas[] = {
    {0, 1, false, {10, 20}, {110, 78.3699416}},
    {0, 1, true, {10, 15.8150292}, {110, 74.1849708}},
    {0, 2, false, {9.995, 19.99}, {266.985, 169.98}},
    {0, 4, false, {0, 0}, {85.6488333, 50}},
    {0, 4, true, {-17.8244167, 0}, {67.8244167, 50}},
    {0, 5, false, {9.995, 19.99}, {266.985, 169.98}},
    {1, 1, false, {10, 20}, {110, 191.394}},
    {1, 1, true, {10, -40.697}, {110, 130.697}},
    {1, 2, false, {39.98, 29.985}, {276.99, 199.995}},
    {1, 4, false, {0, 0}, {50, 85.6845}},
    {1, 4, true, {0, -17.84225}, {50, 67.84225}},
    {1, 5, false, {39.98, 29.985}, {276.99, 199.995}},
    {2, 1, false, {10, 20}, {110, 78.3699416}},
    {2, 1, true, {10, 15.8150292}, {110, 74.1849708}},
    {2, 2, false, {29.985, 39.98}, {286.995, 189.99}},
    {2, 4, false, {0, 0}, {85.6488333, 50}},
    {2, 4, true, {-17.8244167, 0}, {67.8244167, 50}},
    {2, 5, false, {29.985, 39.98}, {286.995, 189.99}},
    {3, 1, false, {10, 20}, {110, 191.394}},
    {3, 1, true, {10, -40.697}, {110, 130.697}},
    {3, 2, false, {19.99, 9.995}, {256.98, 179.985}},
    {3, 4, false, {0, 0}, {50, 85.6845}},
    {3, 4, true, {0, -17.84225}, {50, 67.84225}},
    {3, 5, false, {19.99, 9.995}, {256.98, 179.985}},
};

TEST(PlotArea, EachRotationAndPlotTypeGivesItsArea) {
    for (const PlotAreaCase& c : kPlotAreas) {
        // The loop runs every row in one test, so the trace names the row that failed.
        SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << " type " << c.plotType
                                        << (c.centred ? " centred" : ""));
        // Every row is checked with the second argument true; the sheet test below reads the same
        // function with false.
        const Rect2 area = LayoutPrintableArea(tableLayout(c.rotation, c.plotType, c.centred), true);
        EXPECT_NEAR(area.min.x, c.min.x, 1e-6);
        EXPECT_NEAR(area.min.y, c.min.y, 1e-6);
        EXPECT_NEAR(area.max.x, c.max.x, 1e-6);
        EXPECT_NEAR(area.max.y, c.max.y, 1e-6);
    }
}

// Display and view plots are expected to give the same corners as the rotation 0, type 1,
// uncentred row of the table: min x 10 and max y 78.3699416.
TEST(PlotArea, PlotTypesWithoutAnAreaOfTheirOwnPlotTheExtents) {
    for (int16_t type : {kPlotTypeDisplay, kPlotTypeView}) {
        const Rect2 area = LayoutPrintableArea(tableLayout(0, type, false), true);
        EXPECT_NEAR(area.min.x, 10, 1e-6);
        EXPECT_NEAR(area.max.y, 78.3699416, 1e-6);
    }
}

// For each rotation, the extents and window plots, and both centrings, the printable area and the
// sheet must share one scale, with the margins scaled by it.
TEST(PlotArea, TheSheetIsThePaperAtThePlotsScaleAroundThePrintableArea) {
    for (int16_t rotation = 0; rotation < 4; ++rotation) {
        for (int16_t type : {kPlotTypeExtents, kPlotTypeWindow}) {
            for (bool centred : {false, true}) {
                SCOPED_TRACE(testing::Message() << rotation << " " << type << " " << centred);
                const LayoutBody layout = tableLayout(rotation, type, centred);
                const Rect2 sheet = LayoutSheet(layout);
                const Rect2 printable = LayoutPrintableArea(layout, false);
                const PageMargins m = RotatedPageMargins(layout.settings);
                // Odd rotations turn the page a quarter turn, so the A4 paper's width and height
                // swap: 210 by 297 instead of 297 by 210.
                const bool turned = rotation % 2 == 1;
                const double paperWidth = turned ? 210 : 297;
                const double paperHeight = turned ? 297 : 210;
                // The scale is the printable width over the paper width left after the left and
                // right margins.
                const double scale = (printable.max.x - printable.min.x) / (paperWidth - m.left - m.right);
                // The same scale measured vertically shows the area keeps the paper's aspect, with
                // no stretching on one axis.
                EXPECT_NEAR((printable.max.y - printable.min.y) / (paperHeight - m.bottom - m.top), scale, 1e-9);
                EXPECT_NEAR(sheet.max.x - sheet.min.x, paperWidth * scale, 1e-9);
                EXPECT_NEAR(sheet.max.y - sheet.min.y, paperHeight * scale, 1e-9);
                // The printable area sits inside the sheet, offset by the scaled left and bottom
                // margins.
                EXPECT_NEAR(printable.min.x - sheet.min.x, m.left * scale, 1e-9);
                EXPECT_NEAR(printable.min.y - sheet.min.y, m.bottom * scale, 1e-9);
            }
        }
    }
    // A plot of the limits: the sheet is the limits.
    const Rect2 sheet = LayoutSheet(tableLayout(2, kPlotTypeLayout, false));
    // With the layout plot type, the sheet is exactly the limits set in tableLayout, whatever the
    // rotation.
    EXPECT_EQ(sheet.min, (Point2{0, 0}));
    EXPECT_EQ(sheet.max, (Point2{297, 210}));
}

TEST(PlotArea, MarginsInInchesAreMillimetresOver25Point4) {
    LayoutBody layout = tableLayout(1, kPlotTypeLayout, false);
    layout.settings.paperUnits = 0;
    // 25.4 mm with paperUnits 0 gives 1.0 on every side, after turning by rotation 1.
    layout.settings.leftMargin = layout.settings.bottomMargin = layout.settings.rightMargin =
        layout.settings.topMargin = 25.4;
    const PageMargins m = RotatedPageMargins(layout.settings);
    EXPECT_DOUBLE_EQ(m.left, 1.0);
    EXPECT_DOUBLE_EQ(m.bottom, 1.0);
    EXPECT_DOUBLE_EQ(m.right, 1.0);
    EXPECT_DOUBLE_EQ(m.top, 1.0);
    // A rotation outside 0 to 3 is expected to give a left margin of exactly 0.
    layout.settings.plotRotation = 4;
    EXPECT_EQ(RotatedPageMargins(layout.settings).left, 0.0);
}

TEST_F(Layouts, APaperLayoutWithoutViewportIsNotListed) {
    openFixture("two_layouts_2000.dxf", true);
    std::vector<std::string> names;
    // GetLayoutNames returns the index of the current layout, which is 0 for model space here.
    EXPECT_EQ(object().GetLayoutNames(&names), 0);
    EXPECT_EQ(names, (std::vector<std::string>{"Model", "Layout1"}));
    EXPECT_EQ(object().GetLayoutCount(), 2);
    EXPECT_EQ(object().GetActiveLayoutName(), "Model");
    // In model space there is no layout block, so its handle is null.
    EXPECT_TRUE(object().GetLayoutBlockHandle().isNull());

    // Making a paper layout current writes tilemode 0 into the header, and a layout block handle
    // appears.
    object().SetActiveLayout(1);
    EXPECT_EQ(object().GetActiveLayoutName(), "Layout1");
    EXPECT_EQ(object().GetHeaderBlock()->tilemode, 0);
    EXPECT_FALSE(object().GetLayoutBlockHandle().isNull());
    EXPECT_TRUE(object().IsPaperLayoutCurrent());
    // Going back to index 0 restores tilemode 1.
    object().SetActiveLayout(0);
    EXPECT_EQ(object().GetHeaderBlock()->tilemode, 1);
}

// A drawing with layout records lists its own layouts by their names (in its code page): model
// space and each paper layout that holds entities, a viewport or a title block without one. An
// empty paper layout is left out, and one current in the file opens as model space; a drawing
// whose paper layouts are all empty lists "Model" alone, never the built-in "Modal" and "Paper".
TEST_F(Layouts, ADrawingWithLayoutRecordsListsItsOwnLayoutsThatHoldEntities) {
    // Each fixture supplies its expected names and the index current when the file opens.
    for (const LayoutListFixture& c : LayoutListFixtures()) {
        SCOPED_TRACE(c.fixture);
        openFixture(c.fixture, true);
        std::vector<std::string> names;
        EXPECT_EQ(object().GetLayoutNames(&names), c.current);
        EXPECT_EQ(names, c.layouts);
        EXPECT_EQ(object().GetLayoutCount(), int32_t(c.layouts.size()));
        EXPECT_EQ(object().GetActiveLayoutName(), c.layouts[size_t(c.current)]);
        // tilemode is 1 only when model space, index 0, is current.
        EXPECT_EQ(object().GetHeaderBlock()->tilemode, c.current == 0 ? 1 : 0);
        EXPECT_EQ(object().IsPaperLayoutCurrent(), c.current != 0);
        // Every index after 0 must be a paper layout, so each is made current in turn.
        for (int32_t i = 1; i < int32_t(c.layouts.size()); ++i) {
            object().SetActiveLayout(i);
            EXPECT_EQ(object().GetActiveLayoutName(), c.layouts[size_t(i)]);
            EXPECT_TRUE(object().IsPaperLayoutCurrent());
        }
    }
}

TEST_F(Layouts, AnOlderDrawingHasAModelAndAPaperLayout) {
    openFixture("paper_r12.dxf", true);
    std::vector<std::string> names;
    // This file has no layout records, so the two built-in names are listed; index 1 is current
    // because the file's tilemode is 0.
    EXPECT_EQ(object().GetLayoutNames(&names), 1);
    EXPECT_EQ(names, (std::vector<std::string>{"Modal", "Paper"}));
    EXPECT_EQ(object().GetActiveLayoutName(), "Paper");
    // Setting tilemode on the header alone, without SetActiveLayout, changes the returned index
    // and the active name: the current layout is read from tilemode.
    object().GetHeaderBlock()->tilemode = 1;
    EXPECT_EQ(object().GetLayoutNames(&names), 0);
    EXPECT_EQ(object().GetActiveLayoutName(), "Modal");
    double width = 0, height = 0;
    // Without layout records there is no paper size to return, so the call returns 0.
    EXPECT_EQ(object().GetLayoutPaperSize(1, &width, &height), 0);
}

TEST_F(Layouts, ALayoutGetsBackTheViewItWasLeftIn) {
    openFixture("plot_layouts_2000.dxf", true);
    std::vector<std::string> names;
    object().GetLayoutNames(&names);
    ASSERT_EQ(names, (std::vector<std::string>{"Model", "Rot0Extents", "Rot1Limits", "Rot2Window", "Rot3Layout"}));
    // Zooming and panning in layout 2 leaves a view that layout must keep when another layout is
    // current.
    object().SetActiveLayout(2);
    object().ZoomIn(false);
    object().PanRight();
    const ViewBlock left = object().GetView();
    object().SetActiveLayout(0);
    // Model space shows its own view, not the one left in layout 2.
    EXPECT_FALSE(object().GetView() == left);
    // Zoom history does not follow a layout switch; after switching there is no previous view to
    // return to.
    EXPECT_FALSE(object().CanZoomPrevious());
    object().SetActiveLayout(2);
    // Coming back restores the whole view block and the last view width, again with no zoom
    // history.
    EXPECT_TRUE(object().GetView() == left);
    EXPECT_EQ(object().GetLastViewWidth(), left.width);
    EXPECT_FALSE(object().CanZoomPrevious());
}

TEST_F(Layouts, ThePlotAreaOfEachLayoutComesFromItsOwnSettings) {
    openFixture("plot_layouts_2000.dxf", true);
    struct Case {
        int32_t index;
        Point2 min, max;
        // Whether this layout's settings write the z slots of the block; the others must keep the
        // sentinel.
        bool zWritten;
    };
    const Case cases[] = {
        {1, {10, 20}, {110, 78.3699416}, false},
        {2, {39.98, 29.985}, {276.99, 199.995}, true},
        {3, {-17.8244167, 0}, {67.8244167, 50}, false},
        {4, {0.787007874, 0.393503937}, {295.424409, 208.818307}, true},  // margins in inches
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        double block[8];
        // The -7 sentinel shows which of the eight slots GetLayoutPlotSettings writes. Slots 0 to
        // 2 are the min corner, 3 to 5 the max corner, 6 and 7 the width and height.
        std::fill(std::begin(block), std::end(block), -7.0);
        ASSERT_EQ(object().GetLayoutPlotSettings(c.index, block), 1);
        EXPECT_NEAR(block[0], c.min.x, 1e-6);
        EXPECT_NEAR(block[1], c.min.y, 1e-6);
        EXPECT_NEAR(block[3], c.max.x, 1e-6);
        EXPECT_NEAR(block[4], c.max.y, 1e-6);
        EXPECT_EQ(block[2], c.zWritten ? 0.0 : -7.0);
        EXPECT_EQ(block[5], c.zWritten ? 0.0 : -7.0);
        // Slots 6 and 7 hold the area's size. For index 1 that is 110 - 10 = 100 by 78.3699416 -
        // 20 = 58.3699416.
        EXPECT_NEAR(block[6], c.max.x - c.min.x, 1e-6);
        EXPECT_NEAR(block[7], c.max.y - c.min.y, 1e-6);
        double width = 0, height = 0;
        ASSERT_EQ(object().GetLayoutPaperSize(c.index, &width, &height), 1);
        // The paper size is the plot area's size, compared exactly.
        EXPECT_EQ(width, block[6]);
        EXPECT_EQ(height, block[7]);
    }
    double block[8];
    // Model space (0) and an index past the four paper layouts (5) have no plot settings.
    EXPECT_EQ(object().GetLayoutPlotSettings(0, block), 0);
    EXPECT_EQ(object().GetLayoutPlotSettings(5, block), 0);
    // Index -1 means the current layout, so it fails while model space is current.
    EXPECT_EQ(object().GetLayoutPlotSettings(-1, block), 0);  // model space is current
    object().SetActiveLayout(3);
    // After layout 3 becomes current, -1 gives layout 3's area, whose min x is -17.8244167.
    EXPECT_EQ(object().GetLayoutPlotSettings(-1, block), 1);
    EXPECT_NEAR(block[0], -17.8244167, 1e-6);
}

TEST_F(Layouts, TheLayerRowsShowAndChangeTheLayers) {
    openFixture("two_layouts_2000.dxf");
    std::vector<LayerListRow> rows;
    object().FillLayerList(&rows);
    const std::vector<LayerListRow> expected{
        {"0", true, 7, "Continuous"}, {"WALLS", false, 3, "DASHED"}, {"DOORS", true, 1, "Continuous"}};
    EXPECT_EQ(rows, expected);

    rows[1].on = true;
    rows[1].colorIndex = 5;
    rows[1].linetype = "Continuous";
    rows[2].name = "DOORS2";
    rows[2].on = false;
    // An unknown linetype name leaves the layer's linetype unchanged; DOORS2 stays Continuous.
    rows[2].linetype = "NO SUCH LINETYPE";
    // The rename, the on/off switches, the colour and the linetype are all applied from rows
    // matched to layers by position.
    EXPECT_EQ(object().ApplyLayerList(rows), 3);
    std::vector<LayerListRow> applied;
    object().FillLayerList(&applied);
    EXPECT_EQ(applied, (std::vector<LayerListRow>{
                           {"0", true, 7, "Continuous"}, {"WALLS", true, 5, "Continuous"}, {"DOORS2", false, 1, "Continuous"}}));

    // Switching layers on and off keeps them frozen and locked.
    Handle walls, doors;
    ASSERT_EQ(dbLayerFindByName(object().GetDrawing(), "WALLS", walls), 1);
    ASSERT_EQ(dbLayerFindByName(object().GetDrawing(), "DOORS2", doors), 1);
    int16_t on = 0, frozen = 0, frozenNew = 0, locked = 0;
    // WALLS was switched on, yet its frozen state survives; DOORS2 was switched off and stays
    // locked.
    dbLayerGetState(object().GetDrawing(), walls, on, frozen, frozenNew, locked);
    EXPECT_NE(frozen, 0);
    dbLayerGetState(object().GetDrawing(), doors, on, frozen, frozenNew, locked);
    EXPECT_NE(locked, 0);
    EXPECT_EQ(on, 0);
}

// A layer of a true colour shows the index beside it; applied as it was, it keeps its true
// colour; given another colour index, it is drawn in that index and its true colour goes.
TEST_F(Layouts, AColourChosenForALayerReplacesItsTrueColour) {
    ASSERT_EQ(object().Open((testDataDir() / "pictures" / "true_colours_2004.dxf").c_str(), nullptr, false, ""), 0);
    // The layer is looked up again on each call, so every check reads the record as it is after
    // the latest apply. A missing TEAL returns a default record, so the checks fail instead of
    // reading a dangling reference.
    auto teal = [&]() -> const LayerRecord& {
        for (const auto& node : object().GetDrawing()->layers)
            if (node.record.name == "TEAL") return node.record;
        static const LayerRecord none;
        return none;
    };
    std::vector<LayerListRow> rows;
    object().FillLayerList(&rows);
    ASSERT_EQ(rows.size(), 2u);
    // The true-colour layer shows colour index 3 in its row.
    EXPECT_EQ(rows[1], (LayerListRow{"TEAL", true, 3, "Continuous"}));
    object().ApplyLayerList(rows);
    // Applying the row unchanged keeps the file's true colour.
    EXPECT_EQ(teal().trueColour, 0x14788C);
    rows[1].colorIndex = 5;
    object().ApplyLayerList(rows);
    EXPECT_EQ(teal().colour, 5);
    // A new index replaces the colour and clears the true colour to kNoTrueColour.
    EXPECT_EQ(teal().trueColour, kNoTrueColour);
}

TEST_F(Layouts, TheLinetypeRowsLeaveOutByLayerAndByBlock) {
    openFixture("two_layouts_2000.dxf");
    std::vector<LinetypeListRow> rows;
    object().FillLinetypeList(&rows);
    EXPECT_EQ(rows, (std::vector<LinetypeListRow>{{"Continuous", "Solid line"}, {"DASHED", "Dashed __ __ __"}}));
    std::vector<std::string> names;
    // With true, ByBlock and ByLayer are appended after the table's own linetypes; the dialog rows
    // above never include them.
    object().FillLinetypeCombo(&names, true);
    EXPECT_EQ(names, (std::vector<std::string>{"Continuous", "DASHED", "ByBlock", "ByLayer"}));
    object().FillLinetypeCombo(&names, false);
    EXPECT_EQ(names, (std::vector<std::string>{"Continuous", "DASHED"}));

    Handle dashed;
    // The lowercase name finds DASHED, so this lookup ignores case.
    ASSERT_EQ(object().FindLinetypeHandle("dashed", &dashed), 1);
    LinetypeRecord record;
    ASSERT_EQ(object().GetLinetypeRecord(dashed, &record), 1);
    EXPECT_EQ(record.dashCount, 2);
    record.description = "Long dashes";
    // UpdateLinetypeRecord writes the edited record back by its handle, and returns 1 when it
    // succeeds.
    EXPECT_EQ(object().UpdateLinetypeRecord(record), 1);
    object().FillLinetypeList(&rows);
    EXPECT_EQ(rows[1].description, "Long dashes");
}

} // namespace
} // namespace tracemill::test
