// The point style and viewpoint dialogs: their painted cells and dials, what clicks and typed
// angles make of them, and what they give back.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>

#include "app/render/drawing_object.h"
#include "app/shell/dialogs/point_style_dialog.h"
#include "app/shell/dialogs/viewpoint_dialog.h"
#include "app/shell/property_dialog_rules.h"
#include "app/shell/widgets/color_edit.h"
#include "window_test_support.h"

namespace tracemill {
namespace {

using test::InstalledScriptedServices;

// Fills the cell with magenta before painting it, so any pixel the painter leaves untouched fails
// every colour check below.
QImage cellPicture(int mode, bool selected) {
    QImage image(PointStyleDialog::kCellWidth, PointStyleDialog::kCellHeight, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    DrawPointStyleCell(painter, image.rect(), mode, selected);
    return image;
}

// In each mode the cell's corners show its frame (grey 128 when selected, silver otherwise), the
// ground is black when selected and silver otherwise, and the figure is white on black or black on
// silver.
TEST(PointStyleDialog, CellsShowTheirSymbols) {
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255), silver = qRgb(192, 192, 192);
    const int cx = 20, cy = 17;  // the middle of a 40 x 35 cell
    struct Case {
        int mode;
        QPoint ink;    // a pixel of the figure
        QPoint blank;  // a pixel the figure leaves
    };
    // Each case names one pixel that must carry the figure and one that must show the ground; mode
    // 1 draws nothing, so its ink pixel has a negative x and the loop skips that check.
    const Case cases[] = {
        {0, {cx, cy}, {cx + 5, cy}},           // a dot
        {1, {-1, -1}, {cx, cy}},               // nothing
        {2, {cx + 13, cy}, {cx + 5, cy + 5}},  // a plus reaching 14 out
        {3, {cx + 12, cy + 12}, {cx + 5, cy}}, // a cross
        {4, {cx, cy - 10}, {cx, cy + 5}},      // a tick upwards
        {32, {cx, cy - 9}, {cx + 5, cy}},      // a circle round the dot
        {64, {cx - 10, cy + 3}, {cx, cy + 5}}, // a square
        {98, {cx + 10, cy - 10}, {cx + 5, cy + 5}},
    };
    for (const Case& c : cases) {
        for (const bool selected : {false, true}) {
            SCOPED_TRACE(std::to_string(c.mode) + (selected ? " selected" : ""));
            const QImage picture = cellPicture(c.mode, selected);
            const QRgb ground = selected ? black : silver, figure = selected ? white : black;
            // Pixels (0, 0) and (39, 34) are the two opposite corners of the 40 x 35 cell.
            EXPECT_EQ(picture.pixel(0, 0), selected ? qRgb(128, 128, 128) : silver);
            EXPECT_EQ(picture.pixel(39, 34), selected ? qRgb(128, 128, 128) : silver);
            if (c.ink.x() >= 0) {
                EXPECT_EQ(picture.pixel(c.ink), figure);
            }
            EXPECT_EQ(picture.pixel(c.blank), ground);
        }
    }
}

// A negative size is relative and shows as a percentage of its magnitude with four decimals; OK
// hands it back negative. So -5.0 shows "5.0000" and returns -5.0, and a relative zero returns
// -0.0. Mode 5 matches no cell, so no cell is selected (-1).
TEST(PointStyleDialog, TheHeaderValuesAndWhatOkGivesBack) {
    InstalledScriptedServices services;
    struct Case {
        const char* what;
        int mode;
        double size;
        int cell;
        bool absolute;
        const char* shown;
        double written;
    };
    const Case cases[] = {
        {"a circle with a cross, relative 5", 35, -5.0, 8, false, "5.0000", -5.0},
        {"relative zero", 0, 0.0, 0, false, "0.0000", -0.0},
        {"absolute", 66, 2.0, 12, true, "2.0000", 2.0},
        {"a mode of no symbol", 5, 1.5, -1, true, "1.5000", 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PointStyleDialog dialog(c.mode, c.size, nullptr);
        EXPECT_EQ(dialog.GetSelectedCell(), c.cell);
        EXPECT_EQ(dialog.AbsoluteRadio()->isChecked(), c.absolute);
        EXPECT_EQ(dialog.RelativeRadio()->isChecked(), !c.absolute);
        EXPECT_EQ(dialog.UnitLabel()->text().toStdString(), c.absolute ? "Units" : "%");
        EXPECT_EQ(dialog.SizeEdit()->text().toStdString(), c.shown);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.GetMode(), c.mode);
        // EXPECT_EQ treats -0.0 and 0.0 as equal, so the signbit check below is the only one that
        // tells a relative zero from an absolute zero.
        EXPECT_EQ(dialog.GetHeaderSize(), c.written);
        EXPECT_EQ(std::signbit(dialog.GetHeaderSize()), std::signbit(c.written));
    }
    // No case, not even the mode without a cell, raises a message.
    EXPECT_TRUE(services.messages.empty());
}

TEST(PointStyleDialog, ClicksChooseTheCellAndTheSizeMode) {
    InstalledScriptedServices services;
    // The dialog starts with mode 5, which has no cell, and a relative size of 5.
    PointStyleDialog dialog(5, -5.0, nullptr);
    dialog.show();
    // Clicking cell 13 selects it, and the dialog reports mode 67.
    QTest::mouseClick(dialog.Cell(13), Qt::LeftButton);
    EXPECT_EQ(dialog.GetSelectedCell(), 13);
    EXPECT_EQ(dialog.GetMode(), 67);
    dialog.AbsoluteRadio()->click();
    EXPECT_EQ(dialog.UnitLabel()->text().toStdString(), "Units");
    // An empty size makes OK report "Parameter error!" and leaves the dialog open rather than
    // accepting it.
    dialog.SizeEdit()->setText("");
    dialog.accept();
    EXPECT_EQ(services.messages, std::vector<std::string>{"Parameter error!"});
    EXPECT_TRUE(dialog.isVisible());
    // The edit refuses the minus key, so the text becomes "2". With Absolute chosen, OK then
    // returns a positive 2.0.
    QTest::keyClicks(dialog.SizeEdit(), "-2");  // the minus is not typed
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetHeaderSize(), 2.0);

    // The selected cell is painted black, the others silver.
    const QImage selected = dialog.Cell(13)->grab().toImage(), other = dialog.Cell(0)->grab().toImage();
    EXPECT_EQ(selected.pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(other.pixel(5, 5), qRgb(192, 192, 192));
}

TEST(ViewpointDials, NeedlesShowTheAnglesAtOpeningAndNow) {
    QImage image(220, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // Draws the X axis dial with the angle at opening 0 and the angle now 90, on a background
        // of grey 240.
        DrawXAxisDial(painter, image.size(), QColor(240, 240, 240), 0.0, 90.0);
    }
    // XAxisDialGeometry is called with the image's own size, so its centre and frame match the
    // painted dial.
    const XAxisDial dial = XAxisDialGeometry(220, 200);
    EXPECT_EQ(image.pixel(dial.cx, dial.cy - 20), qRgb(0, 0, 0));     // now: straight up
    EXPECT_EQ(image.pixel(dial.cx + 20, dial.cy), qRgb(255, 0, 0));   // at opening: along X
    EXPECT_EQ(image.pixel(dial.cx - 20, dial.cy + 20), qRgb(240, 240, 240));
    EXPECT_EQ(image.pixel(dial.left, dial.top + 30), qRgb(255, 0, 0));  // the frame
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));                  // outside the frame

    QImage half(130, 200, QImage::Format_RGB32);
    half.fill(Qt::white);
    {
        QPainter painter(&half);
        DrawXYPlaneDial(painter, half.size(), QColor(240, 240, 240), 90.0, 0.0);
    }
    // The XY plane dial's centre sits on the image's left edge at half height (y 100). The needle
    // for now (0 degrees) runs right along that row, and the needle at opening (90 degrees) runs
    // up the edge.
    EXPECT_EQ(half.pixel(20, 100), qRgb(0, 0, 0));   // now: flat
    EXPECT_EQ(half.pixel(0, 80), qRgb(255, 0, 0));   // at opening: straight up, along the edge
}

class ViewpointDialog : public test::WindowTest {
protected:
    // Returns null when the fixture fails to open, so each test asserts on the result before using
    // it.
    CDrawingObject* openFixture() {
        CChildFrame* child = open(test::testDataDir() / "render" / "two_layouts_2000.dxf");
        return child ? child->GetDrawingObject() : nullptr;
    }
};

// The fixture's view opens as 270 and 90. Return brings a typed angle back into range and leaves
// the dialog open: 450 becomes 90 and -30 becomes 330 on the X axis, while 360 is kept as it is.
// On the XY plane, 120 becomes 30.
TEST_F(ViewpointDialog, TypedAnglesAreNormalisedWhenEnteredAndTheDialogStays) {
    CDrawingObject* drawing = openFixture();
    ASSERT_NE(drawing, nullptr);
    ViewpointPresetsDialog dialog(*drawing, frame());
    dialog.show();
    EXPECT_EQ(dialog.XAxisEdit()->text().toStdString(), "270.000000");
    EXPECT_EQ(dialog.XYPlaneEdit()->text().toStdString(), "90.000000");
    struct Case {
        bool xAxis;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {{true, "450", "90.000000"},   {true, "-30", "330.000000"}, {true, "360", "360.000000"},
                          {false, "120", "30.000000"},  {false, "-200", "70.000000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ColorEdit* edit = c.xAxis ? dialog.XAxisEdit() : dialog.XYPlaneEdit();
        edit->setText(c.typed);
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(edit->text().toStdString(), c.shown);
        EXPECT_TRUE(dialog.isVisible());
    }
    EXPECT_EQ(services.messages.size(), 0u);
    // A bare minus is not a number, so Return raises exactly one parameter error.
    dialog.XAxisEdit()->setText("-");
    QTest::keyClick(dialog.XAxisEdit(), Qt::Key_Return);
    EXPECT_EQ(services.messages, std::vector<std::string>{"Parameter error!"});
    dialog.reject();
}

TEST_F(ViewpointDialog, DialClicksSnapOutsideAndPlanViewTurnsTheViewOnOk) {
    CDrawingObject* drawing = openFixture();
    ASSERT_NE(drawing, nullptr);
    // Preset view 6 is set before the dialog opens, so the dialog reads its opening angles from
    // that view.
    drawing->SetPresetView(6);
    ViewpointPresetsDialog dialog(*drawing, frame());
    dialog.show();
    QWidget* xDial = dialog.XAxisDial();
    const XAxisDial x = XAxisDialGeometry(xDial->width(), xDial->height());
    // Turns an angle and a distance into a point in the widget. The y part is negated because
    // widget y grows downward, and lround picks the nearest pixel.
    auto clickAt = [](QWidget* dial, QPoint centre, double degrees, double distance) {
        const double a = degrees * std::numbers::pi / 180.0;
        QTest::mouseClick(dial, Qt::LeftButton, {},
                          centre + QPoint(int(std::lround(std::cos(a) * distance)), -int(std::lround(std::sin(a) * distance))));
    };
    // A click 20 pixels beyond the dial's radius snaps the angle: 100 becomes 90, and 340 becomes
    // 0.
    clickAt(xDial, {x.cx, x.cy}, 100, x.radius + 20);
    EXPECT_EQ(dialog.GetXAxisAngle(), 90.0);
    clickAt(xDial, {x.cx, x.cy}, 340, x.radius + 20);
    EXPECT_EQ(dialog.GetXAxisAngle(), 0.0);
    // A click inside the radius keeps the angle it points at. Pixel rounding allows a few degrees
    // of error, but the angle must not be snapped to 90.
    clickAt(xDial, {x.cx, x.cy}, 100, x.radius / 2);
    EXPECT_NEAR(dialog.GetXAxisAngle(), 100.0, 3.0);
    EXPECT_NE(dialog.GetXAxisAngle(), 90.0);

    QWidget* xyDial = dialog.XYPlaneDial();
    const QPoint middle(0, xyDial->height() / 2);
    const int inner = XYPlaneDialInnerRadius(xyDial->height());
    // Clicks beyond the inner radius snap the angle: 20 becomes 30, -80 becomes -90, and 5 becomes
    // 0.
    for (const auto& [degrees, expected] : {std::pair{20.0, 30.0}, {-80.0, -90.0}, {5.0, 0.0}}) {
        clickAt(xyDial, middle, degrees, inner + 10);
        EXPECT_EQ(dialog.GetXYPlaneAngle(), expected) << degrees;
    }

    // Plan view puts 270 and 90 back into the edits without closing the dialog.
    dialog.PlanViewButton()->click();
    EXPECT_EQ(dialog.XAxisEdit()->text().toStdString(), "270.000000");
    EXPECT_EQ(dialog.XYPlaneEdit()->text().toStdString(), "90.000000");
    const size_t history = drawing->GetViewHistoryCount();
    dialog.PlanViewButton()->setFocus();
    // OK applies the view and adds exactly one entry to the drawing's view history. The plan view
    // looks along +Z with +Y up.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(drawing->GetViewHistoryCount(), history + 1);
    const ViewBlock view = drawing->GetView();
    EXPECT_NEAR(view.direction.z, 1.0, 1e-9);
    EXPECT_NEAR(view.up.y, 1.0, 1e-9);
}

} // namespace
} // namespace tracemill
