// A sample drawing changed through the property dialogs shows what raster export writes of it
// and saves the changes.
#include <QImage>
#include <gtest/gtest.h>

#include "app/shell/drawing_canvas.h"
#include "property_scenario.h"
#include "temp_folder.h"
#include "test_paths.h"
#include "window_test_support.h"

namespace tracemill::test {
namespace {

using PropertyEndToEnd = WindowTest;

TEST_F(PropertyEndToEnd, ADrawingChangedThroughTheDialogsShowsAndSavesTheChanges) {
    TM_REQUIRE_SAMPLES(samples);
    CChildFrame* child = openForExportComparison(samples / "dwg" / "example_2000.dwg", 720, 480);
    ASSERT_NE(child, nullptr);
    // Three wheel steps in, as the canvas is compared with exports: the drawing's texts are
    // under three pixels high in its whole view.
    for (int i = 0; i < 3; ++i) child->OnMouseWheel(false, 120, QPoint(360, 240));
    const PropertyChanges changes = changeThroughTheDialogs(frame());
    settle();
    const QImage shown = grabWidget(child->GetCanvas());
    keepScreenshot(shown, "canvas_properties_example_2000");
    expectShowsTheExport(shown, child->GetDrawingObject(), "export_properties_example_2000");
    TempFolder folder;
    expectSavedWithTheChanges(child->GetDrawingObject(), folder / "changed.dxf", changes);
}

} // namespace
} // namespace tracemill::test
