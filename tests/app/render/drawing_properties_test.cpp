// What the drawing-property dialogs change through the drawing object: new handles for the
// linetypes they copy in, the header values of point style, units and linetype scale as the
// writers save them, and the view turned about its direction.
#include <QPointF>
#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include "drawing_object_test_support.h"
#include "render_test_support.h"
#include "toolkit/core/default_records.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/symbol_tables.h"
#include "toolkit/write/save_driver.h"

namespace tracemill::test {
namespace {

using DrawingProperties = DrawingObjectTest;

std::set<uint64_t> handlesInUse(const Drawing& drawing) {
    std::set<uint64_t> used;
    drawing.handleIndex.forEach([&](Handle handle, ListLink*) { used.insert(handle.value); });
    return used;
}

TEST_F(DrawingProperties, NewHandlesAreHandlesNoRecordHasEvenAfterADamagedSeed) {
    openFixture("two_layouts_2000.dxf");
    Drawing* drawing = object().GetDrawing();
    const std::set<uint64_t> used = handlesInUse(*drawing);
    ASSERT_FALSE(used.empty());

    Handle first, second;
    ASSERT_EQ(object().NewHandle(&first), 1);
    ASSERT_EQ(object().NewHandle(&second), 1);
    EXPECT_FALSE(first.isNull());
    EXPECT_EQ(used.count(first.value), 0u);
    EXPECT_GT(second.value, first.value);

    // A seed a damaged file left among the handles in use: those are passed over.
    dbSetHandleSeed(drawing, Handle(*used.begin()));
    Handle fresh;
    ASSERT_EQ(object().NewHandle(&fresh), 1);
    EXPECT_EQ(used.count(fresh.value), 0u);
    LinetypeRecord record;
    dbInitLinetypeRecord(record);
    record.name = "LOADED";
    record.handle = fresh;
    EXPECT_EQ(object().AddLinetypeRecord(record), 1);
    Handle found;
    ASSERT_EQ(object().FindLinetypeHandle("loaded", &found), 1);
    EXPECT_EQ(found, fresh);

    CDrawingObject closed;
    EXPECT_EQ(closed.NewHandle(&fresh), 0);
}

TEST_F(DrawingProperties, TheHeaderValuesTheDialogsSetAreSaved) {
    openFixture("two_layouts_2000.dxf");
    int16_t mode = -1, format = -1, precision = -1, paperScale = -1;
    double size = -1.0, scale = -1.0;
    ASSERT_TRUE(object().GetPointStyle(&mode, &size));
    ASSERT_TRUE(object().GetLinearUnits(&format, &precision));
    ASSERT_TRUE(object().GetLinetypeScale(&scale, &paperScale));
    EXPECT_EQ(object().GetHeaderBlock()->pdmode, mode);
    EXPECT_EQ(object().GetHeaderBlock()->luprec, precision);

    object().SetPointStyle(35, -5.0);
    object().SetLinearUnits(4, 3);
    object().SetLinetypeScale(2.5, 1);
    ScratchFolder folder("drawing-properties");
    for (const bool asDxf : {true, false}) {
        SCOPED_TRACE(asDxf ? "DXF" : "DWG");
        const std::string target = (folder / (asDxf ? "saved.dxf" : "saved.dwg")).string();
        ASSERT_EQ(wrSaveDrawing(object().GetDrawing(), target.c_str(), asDxf ? 1 : 0, 7, 1, 6, 0, 1), 1);
        CDrawingObject saved;
        ASSERT_EQ(saved.Open(target.c_str(), nullptr, false, ""), 0);
        ASSERT_TRUE(saved.GetPointStyle(&mode, &size));
        ASSERT_TRUE(saved.GetLinearUnits(&format, &precision));
        ASSERT_TRUE(saved.GetLinetypeScale(&scale, &paperScale));
        EXPECT_EQ(mode, 35);
        EXPECT_EQ(size, -5.0);
        EXPECT_EQ(format, 4);
        EXPECT_EQ(precision, 3);
        EXPECT_EQ(scale, 2.5);
        EXPECT_EQ(paperScale, 1);
    }

    CDrawingObject closed;
    mode = 7;
    EXPECT_FALSE(closed.GetPointStyle(&mode, &size));
    EXPECT_EQ(mode, 7);
    closed.SetLinearUnits(1, 1);  // nothing to change, no failure
}

// The device point of a drawing point, relative to the middle of the device rectangle.
QPointF devicePoint(CDrawingObject& object, const Point3& world) {
    int32_t x = 0, y = 0;
    object.WorldToDevice(&world, &x, &y);
    const HostRect& r = object.GetDeviceRect();
    return {x - (r.left + r.right) / 2.0, y - (r.top + r.bottom) / 2.0};
}

TEST_F(DrawingProperties, RotatingTheViewTurnsThePictureAboutTheViewCentreAndCanBeTakenBack) {
    openFixture("model_lines.dxf");
    planView(50.0, 25.0, 400, 400);
    const ViewBlock before = object().GetView();
    const size_t history = object().GetViewHistoryCount();
    const Point3 corner{200.0, 25.0, 0.0};  // 150 pixels right of the centre
    const QPointF shownBefore = devicePoint(object(), corner);

    object().RotateView(30.0 / 180.0 * std::numbers::pi);
    EXPECT_EQ(object().GetViewHistoryCount(), history + 1);
    const ViewBlock& after = object().GetView();
    EXPECT_EQ(after.direction, before.direction);
    EXPECT_EQ(after.width, before.width);
    // The point keeps its distance from the centre and moves by 30 degrees about it,
    // counter-clockwise on the screen.
    const QPointF shownAfter = devicePoint(object(), corner);
    EXPECT_NEAR(std::hypot(shownAfter.x(), shownAfter.y()), std::hypot(shownBefore.x(), shownBefore.y()), 1.5);
    const double turned = std::atan2(shownAfter.y(), shownAfter.x()) - std::atan2(shownBefore.y(), shownBefore.x());
    EXPECT_NEAR(turned * 180.0 / std::numbers::pi, 30.0, 0.5);

    ASSERT_EQ(object().ZoomPrevious(), 1);
    EXPECT_EQ(object().GetView().up, before.up);
}

} // namespace
} // namespace tracemill::test
