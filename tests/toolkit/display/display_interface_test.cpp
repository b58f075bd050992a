// The display interface: the display context's life, the extents view, passes, stopping a pass
// and releasing the context in the middle of one, and the mapping between world and device.
#include "toolkit/display/display_interface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display_fixture.h"

namespace tracemill {
namespace {

// Adds nothing to the fixture, so each test starts from a new drawing with display-list mode off
// and the hook recorder installed, and begins no display unless it calls begin.
class DisplayInterfaceTest : public test::DisplayTest {};

TEST_F(DisplayInterfaceTest, TheAppliedViewIsTheViewAndDeviceTheHostPreparedLast) {
    ViewBlock view;
    HostRect device;
    // Until begin gives the drawing a display context, the applied view cannot be read and the
    // call returns 0.
    EXPECT_EQ(dbGetAppliedView(drawing, view, device), 0) << "no display context yet";
    EXPECT_EQ(dbDisplayListActive(drawing), 0);
    ViewBlock shifted = squareView();
    shifted.target = {30.0, 40.0, 0.0, 1.0};
    const HostRect wide{0, 0, 200, 100};
    // A 200 by 100 device and a target at (30, 40) differ from the defaults, so the checks below
    // show that the applied view and device are the ones prepared last.
    begin(nullptr, wide, shifted);
    ASSERT_EQ(dbGetAppliedView(drawing, view, device), 1);
    EXPECT_TRUE(view == context().lastView);
    EXPECT_DOUBLE_EQ(view.target.x, 30.0);
    EXPECT_DOUBLE_EQ(view.target.y, 40.0);
    EXPECT_EQ(device, wide);
    EXPECT_EQ(dbDisplayListActive(drawing), 0) << "display-list mode is off";
}

TEST_F(DisplayInterfaceTest, AnEmptyDrawingShowsALetterSheetFittedToTheView) {
    // Extents whose minimum lies above their maximum leave the header with no drawn area, which is
    // the case that falls back to the sheet.
    drawing->header->extmin = {1e20, 1e20, 1e20};
    drawing->header->extmax = {-1e20, -1e20, -1e20};
    ViewBlock view = squareView();
    view.width = 200.0;  // the view is twice as wide as high
    begin(nullptr, kDevice, view);
    EXPECT_EQ(genDrawDrawing(drawing), 1);
    ViewBlock extents;
    ASSERT_EQ(genGetViewBlock(drawing, extents), 1);
    EXPECT_DOUBLE_EQ(extents.target.x, 5.5);
    EXPECT_DOUBLE_EQ(extents.target.y, 4.25);
    // The expected centre (5.5, 4.25) fits a sheet 11 wide and 8.5 high; its height grows by the
    // factor 1.0000001, and the width is then twice that height to keep the 200 by 100 view's
    // aspect.
    EXPECT_NEAR(extents.height, 8.5 * 1.0000001, 1e-12);
    EXPECT_NEAR(extents.width, 2.0 * extents.height, 1e-12) << "the last view's aspect stays";
}

TEST_F(DisplayInterfaceTest, ExtentsOfOnlyOneSideOfTheHeaderAreMirroredAboutZero) {
    // An unset corner holds the 1e20 sentinel; in each expected result the centre and larger side
    // fit the unset corner standing at the origin, as with max (4, 2), where x runs from 0 to 4,
    // so centre 2 and side 4.
    const struct {
        const char* name;
        Point3 min, max;
        double targetX, width;
    } cases[] = {
        {"min unset", {1e20, 1e20, 1e20}, {4, 2, 0}, 2.0, 4.0},
        {"max unset", {-6, 3, 0}, {-1e20, -1e20, -1e20}, -3.0, 6.0},
        {"both set", {1, 1, 0}, {3, 5, 0}, 2.0, 4.0},
    };
    for (const auto& c : cases) {
        drawing->header->extmin = c.min;
        drawing->header->extmax = c.max;
        // Begins again on each case so that the context rebuilds its extents view from the header
        // just changed.
        begin();
        const ViewBlock& extents = context().extentsView;
        EXPECT_DOUBLE_EQ(extents.target.x, c.targetX) << c.name;
        // The larger side is compared because the view is square, so the extents view widens its
        // shorter side.
        EXPECT_NEAR(std::max(extents.width, extents.height), c.width * 1.0000001, 1e-9) << c.name;
    }
}

TEST_F(DisplayInterfaceTest, TheExtentsViewShowsWhatThePassDrew) {
    add(lineFrom({10, 20, 0}, {30, 60, 0}));
    begin();
    // The extents of the pass replace the header's: the line spans x from 10 to 30 and y from 20
    // to 60, so the centre is (20, 40) and the height is 40.
    genDrawDrawing(drawing);
    Point3 min, max;
    ASSERT_EQ(genCollectedExtents(drawing, min, max), 1);
    EXPECT_NEAR(min.x, 10, 1e-9);
    EXPECT_NEAR(min.y, 20, 1e-9);
    EXPECT_NEAR(max.x, 30, 1e-9);
    EXPECT_NEAR(max.y, 60, 1e-9);
    const ViewBlock& extents = context().extentsView;
    EXPECT_NEAR(extents.target.x, 20, 1e-9);
    EXPECT_NEAR(extents.target.y, 40, 1e-9);
    EXPECT_NEAR(extents.height, 40 * 1.0000001, 1e-9);
    // The x span is only 20, but the view is square, so the width is widened to the height.
    EXPECT_NEAR(extents.width, 40 * 1.0000001, 1e-9) << "square like the view";
    EXPECT_EQ(dbGetDisplayKind(drawing), 1);
    int32_t lo[2], hi[2];
    ASSERT_EQ(dbGetDisplayExtents(drawing, lo, hi), 1);
    EXPECT_EQ(lo[0], 10);
    EXPECT_EQ(hi[1], 60);
    // The view block returned is the context's own extents view, the same address rather than a
    // copy.
    EXPECT_EQ(dbGetDisplayViewBlock(drawing), &context().extentsView);
}

TEST_F(DisplayInterfaceTest, WorldAndDeviceMapBothWays) {
    // Under the default view, world (12, 34) lands on device (12.5, 34.5), and mapping that device
    // point back returns the world point.
    begin();
    Point2 device;
    ASSERT_EQ(dbWorldToDevice(drawing, {12, 34, 0}, device), 1);
    EXPECT_DOUBLE_EQ(device.x, 12.5);
    EXPECT_DOUBLE_EQ(device.y, 34.5);
    Point3 world;
    ASSERT_EQ(dbDeviceToWorld(drawing, device, world), 1);
    EXPECT_NEAR(world.x, 12, 1e-12);
    EXPECT_NEAR(world.y, 34, 1e-12);
}

TEST_F(DisplayInterfaceTest, TheAcadApplicationIsFoundWithoutCase) {
    for (auto& app : drawing->appIds) {
        // Only the case of the name changes, so the lookup at begin still has to find it.
        if (app.record.name == "ACAD") app.record.name = "Acad";
    }
    begin();
    EXPECT_FALSE(drawing->acadAppId.isNull());
    drawing->appIds.clear();
    begin();
    EXPECT_TRUE(drawing->acadAppId.isNull()) << "a drawing without the application keeps the zero handle";
}

TEST_F(DisplayInterfaceTest, DrawingsBeforeR12AlwaysShowModelSpace) {
    // A tilemode of 0 asks for paper space, which the older version index still ignores and the
    // later one honours.
    drawing->versionIndex = kVersionAC1006;
    drawing->header->tilemode = 0;
    begin();
    EXPECT_EQ(context().paperSpace, 0);
    drawing->versionIndex = kVersionAC1015;
    begin();
    EXPECT_EQ(context().paperSpace, 1);
}

TEST_F(DisplayInterfaceTest, APassWithoutAContextFailsAndDrawsNothing) {
    add(lineFrom({10, 10, 0}, {20, 20, 0}));
    // begin was never called, so the pass fails with kErrorNotDisplayed before any hook runs, and
    // there is no context to free.
    EXPECT_EQ(genDrawDrawing(drawing), 0);
    EXPECT_EQ(dbGetError(), kErrorNotDisplayed);
    EXPECT_TRUE(recorder.lines().empty());
    ViewBlock view;
    EXPECT_EQ(genGetViewBlock(drawing, view), 0);
    EXPECT_EQ(dbFreeDisplayContext(drawing), 0);
}

// The progress hook gets only a percentage and a host word, so the tests reach it through these
// globals; a negative gStopAt leaves the hook doing nothing.
int gStopAt = -1;
Drawing* gFreed = nullptr;

void stopAtHalf(int32_t percent, HostWord) {
    if (percent >= gStopAt && gStopAt >= 0) genStopDisplay();
}
void freeAtHalf(int32_t percent, HostWord) {
    if (percent >= 50 && percent < 100 && gFreed) dbFreeDisplayContext(gFreed);
}

TEST_F(DisplayInterfaceTest, TheHostStopsAPassFromItsProgressHook) {
    for (int i = 0; i < 20; ++i) add(lineFrom({double(i), 0, 0}, {double(i), 10, 0}));
    begin();
    gStopAt = 50;
    dbSetProgressHook(stopAtHalf);
    genDrawDrawing(drawing);
    gStopAt = -1;
    // Each vertical line records one move-to and one line-to, so 22 strokes mean 11 of the 20
    // lines were drawn.
    EXPECT_EQ(strokes().size(), 2u * 11u) << "the entity at 50 per cent is the last one drawn";
    recorder.clear();
    // The hook is still installed, but gStopAt is back to -1, so this pass draws all 20 lines.
    genDrawDrawing(drawing);
    EXPECT_EQ(strokes().size(), 2u * 20u) << "the next pass starts again";
}

TEST_F(DisplayInterfaceTest, FreeingTheContextDuringAPassStopsItAndTakesEffectAfter) {
    for (int i = 0; i < 20; ++i) add(lineFrom({double(i), 0, 0}, {double(i), 10, 0}));
    begin();
    gFreed = drawing;
    dbSetProgressHook(freeAtHalf);
    // The pass that freed its own context still returns 1; the context goes once the pass has
    // returned.
    EXPECT_EQ(genDrawDrawing(drawing), 1);
    gFreed = nullptr;
    EXPECT_EQ(drawing->displayContext, nullptr) << "freed when the pass returned";
    EXPECT_LT(strokes().size(), 2u * 20u) << "the pass stopped";
    EXPECT_EQ(genDrawDrawing(drawing), 0) << "no context: no pass";
}

TEST_F(DisplayInterfaceTest, TheDrawingPathIsTheFileItCameFrom) {
    drawing->filePath = "/somewhere/plan.dwg";
    EXPECT_STREQ(genDrawingPath(drawing), "/somewhere/plan.dwg");
}

} // namespace
} // namespace tracemill
