// The colour dialog on the offscreen platform: each standard and grey cell and every cell of
// the two palette grids selects its index (and a click between grid cells nothing), the cells
// are painted with their colours, Cancel gives back the index the dialog was given; the main
// window's Background colour command makes the chosen index the background of every drawing.
#include "app/shell/dialogs/select_color_dialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <set>

#include "app/render/drawing_object.h"
#include "app/render/screen_colors.h"
#include "app/shell/drawing_canvas.h"
#include "app/shell/widgets/color_cells.h"
#include "window_test_support.h"

namespace tracemill::test::color_dialog_tests {
namespace {

using ColorDialogInWindow = WindowTest;

// Clicks the left button with no modifier keys at a point given in the widget's own coordinates.
void click(QWidget& widget, QPoint point) { QTest::mouseClick(&widget, Qt::LeftButton, {}, point); }
// Clicks the middle of the widget, which lies inside every 20 by 20 cell.
void click(QWidget& widget) { click(widget, widget.rect().center()); }

// Gives the RGB that the palette shows for an index. No name pointer is passed, because only the
// colour is wanted. forceWhite7 defaults to true because the dialog paints 7 white whatever the
// background.
QRgb rgbOfIndex(int index, bool forceWhite7 = true) {
    const gdi::ColorRef colour = GetAciColor(int16_t(index), nullptr, forceWhite7);
    return qRgb(gdi::redOf(colour), gdi::greenOf(colour), gdi::blueOf(colour));
}

// The left top corner of the square of index 10 c + u, as the palette lays it out: 24 columns
// on an 18-pixel pitch from x 3; the upper grid has the even u from 8 at y 4 down to 0, the
// lower the odd u from 1 at y 2 down to 9.
QPoint squareCorner(int index) {
    // Example: index 25 gives c 2, u 5, so x is 21 and, u being odd, y is 4 * 18 / 2 + 2 = 38 in
    // the lower grid. Index 248 gives c 24, u 8, so it sits at (417, 4), the top row and last
    // column of the upper grid.
    const int c = index / 10, u = index % 10;
    const int x = (c - 1) * 18 + 3;
    return u % 2 == 0 ? QPoint(x, (8 - u) * 18 / 2 + 4) : QPoint(x, (u - 1) * 18 / 2 + 2);
}

// The cells in the order they stand on the screen, left to right.
template <class Cells>
std::vector<ColorCell*> leftToRight(const SelectColorDialog& dialog, const Cells& cells) {
    // The cells are sorted by their x in dialog coordinates, so the expected indices follow what
    // the user sees and not the order of the accessor's argument.
    std::vector<ColorCell*> sorted(cells.begin(), cells.end());
    std::sort(sorted.begin(), sorted.end(), [&](ColorCell* a, ColorCell* b) {
        return a->mapTo(&dialog, QPoint()).x() < b->mapTo(&dialog, QPoint()).x();
    });
    return sorted;
}

class ShownColorDialog : public ::testing::Test {
protected:
    // The language table is cleared so every text is the built-in one. The colour tables are reset
    // so 7 and the background start from their defaults.
    void SetUp() override {
        GetLanguageTable().Clear();
        ResetColorTables();
        // The dialog starts at index 3, and the tests treat 3 as "nothing new selected". A click
        // that hits no cell must leave 3 in place.
        dialog = std::make_unique<SelectColorDialog>(3);
        // The dialog must be shown and exposed before any click or grab, or those would act on a
        // widget that was never laid out or painted.
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    std::unique_ptr<SelectColorDialog> dialog;
};

TEST_F(ShownColorDialog, StandardAndGreyCellsSelectTheirIndicesAndTheRightmostStandardCellIsZero) {
    std::vector<ColorCell*> standard, gray;
    for (int i = 0; i < SelectColorDialog::kStandardCells; ++i) standard.push_back(&dialog->StandardCell(i));
    for (int i = 0; i < SelectColorDialog::kGrayCells; ++i) gray.push_back(&dialog->GrayCell(i));
    const struct {
        const char* row;
        std::vector<ColorCell*> cells;
        std::vector<int> expected;
    } rows[] = {
        {"standard", leftToRight(*dialog, standard), {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}},
        {"grey", leftToRight(*dialog, gray), {250, 251, 252, 253, 254, 255}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        std::vector<int> selected;
        for (ColorCell* cell : row.cells) {
            EXPECT_EQ(cell->size(), QSize(20, 20));
            click(*cell);
            selected.push_back(dialog->GetSelectedColor());
            // The swatch must follow the selection after every click, not only at the end.
            EXPECT_EQ(dialog->Swatch().GetColorIndex(), dialog->GetSelectedColor());
        }
        // The rightmost standard cell selects 0, after 1 to 9.
        EXPECT_EQ(selected, row.expected);
    }
}

TEST_F(ShownColorDialog, EveryIndexFrom10To249IsReachableFromTheGridsAndAClickBetweenCellsSelectsNothing) {
    ColorGrid& upper = dialog->Grid(0);
    ColorGrid& lower = dialog->Grid(1);
    EXPECT_EQ(upper.size(), QSize(450, 95));
    EXPECT_EQ(lower.size(), QSize(450, 95));
    // The lower grid's origin is the upper grid's point (0, 97), that is, 2 pixels below its
    // 95-pixel height.
    EXPECT_EQ(lower.mapTo(dialog.get(), QPoint()), upper.mapTo(dialog.get(), QPoint(0, 95 + 2)))
        << "the lower grid stands 2 pixels below the upper one, at its left edge";

    std::set<int> reached;
    // Even indices are in the upper grid and odd ones in the lower grid, so each index is clicked
    // in its own grid.
    for (int index = 10; index <= 249; ++index) {
        ColorGrid& grid = index % 2 == 0 ? upper : lower;
        const QPoint corner = squareCorner(index);
        for (const QPoint offset : {QPoint(8, 8), QPoint(0, 0), QPoint(16, 16)}) {  // edges belong to the cell
            // Resetting to 3 before each click makes a click that hits nothing fail, instead of
            // passing on the previous index.
            dialog->SelectColor(3);
            click(grid, corner + offset);
            EXPECT_EQ(dialog->GetSelectedColor(), index) << "at " << (corner + offset).x() << "," << (corner + offset).y();
        }
        reached.insert(dialog->GetSelectedColor());
    }
    // 249 - 10 + 1 = 240, so each index in the range was reached once and no click landed on a
    // neighbour.
    EXPECT_EQ(reached.size(), 240u);

    const struct {
        const char* where;
        int half;
        QPoint point;
        int expected;
    } clicks[] = {
        {"upper grid, second row, first column", 0, QPoint(10, 29), 16},
        {"upper grid, top row, last column", 0, QPoint(23 * 18 + 10, 10), 248},
        {"lower grid, bottom row, last column", 1, QPoint(23 * 18 + 10, 80), 249},
        {"between two columns", 0, QPoint(3 + 17, 10), 3},
        {"between two rows", 1, QPoint(10, 2 + 17), 3},
        {"left of the first column", 0, QPoint(1, 10), 3},
        {"below the last row", 0, QPoint(10, 93), 3},
    };
    // The column pitch is 18 from x 3, so x 20 falls in the gap after the first column's pixels 3
    // to 19. The lower grid's rows start at y 2, so y 19 is a gap. Below the upper grid's last
    // row, which spans y 76 to 92, y 93 is empty, and x 1 is left of x 3. Each such click must
    // leave the 3 set before it.
    for (const auto& row : clicks) {
        SCOPED_TRACE(row.where);
        dialog->SelectColor(3);
        click(dialog->Grid(row.half), row.point);
        EXPECT_EQ(dialog->GetSelectedColor(), row.expected);
    }
}

TEST_F(ShownColorDialog, CellsAndSquaresArePaintedInTheirColoursAndSevenIsWhite) {
    const QImage upper = grabWidget(&dialog->Grid(0));
    const QImage lower = grabWidget(&dialog->Grid(1));
    for (int index = 10; index <= 249; ++index) {
        const QImage& grid = index % 2 == 0 ? upper : lower;
        const QPoint corner = squareCorner(index);
        // The alpha byte is masked off so only the RGB is compared. Offset (8, 8) is the middle of
        // a square.
        ASSERT_EQ(grid.pixel(corner + QPoint(8, 8)) & 0xFFFFFF, rgbOfIndex(index) & 0xFFFFFF) << index;
        ASSERT_EQ(grid.pixel(corner) & 0xFFFFFF, 0u) << index << ": a black frame";
        // The frame is black at offsets 0 and 15 but not at 16. The painted square is 16 pixels
        // wide, even though a click at offset 16 still selects the cell.
        ASSERT_EQ(grid.pixel(corner + QPoint(15, 15)) & 0xFFFFFF, 0u) << index;
        ASSERT_NE(grid.pixel(corner + QPoint(16, 8)) & 0xFFFFFF, 0u) << index << ": the frame is 16 pixels wide";
    }
    for (int i = 0; i < SelectColorDialog::kGrayCells; ++i) {
        const QImage cell = grabWidget(&dialog->GrayCell(i));
        // (10, 10) is the middle of a 20 by 20 grey cell. The cells are taken in accessor order,
        // which for the grey row matches the screen order of 250 to 255.
        EXPECT_EQ(cell.pixel(10, 10) & 0xFFFFFF, rgbOfIndex(250 + i) & 0xFFFFFF);
    }

    // With a dark background 7 is drawn white; with a light one black, but the dialog shows it
    // white either way.
    SetBackgroundColorIndex(2);
    SelectColorDialog seven(7);
    seven.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&seven));
    // After SetBackgroundColorIndex(2), the swatch of a dialog opened at 7 is still white.
    EXPECT_EQ(grabWidget(&seven.Swatch()).pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
    std::string name;
    // The name edit must show the same name that GetAciColor gives for 7.
    GetAciColor(7, &name);
    EXPECT_EQ(seven.NameEdit().text().toStdString(), name);
    EXPECT_FALSE(name.empty());
    // Resets the colour tables so the background set above does not reach later tests.
    ResetColorTables();
}

TEST(ColorDialog, OkGivesTheLastIndexClickedAndCancelTheIndexGiven) {
    GetLanguageTable().Clear();
    const struct {
        const char* ending;
        bool ok;
        uint16_t expected;
    } endings[] = {{"OK", true, 250}, {"Cancel", false, 42}, {"Esc", false, 42}};
    for (const auto& row : endings) {
        SCOPED_TRACE(row.ending);
        uint16_t result = 0;
        std::string caption, okText, cancelText;
        // The texts are read inside the answer callback because the dialog is gone once
        // RunSelectColorDialog returns. answerModal's result says whether the dialog appeared at
        // all.
        const bool shown = answerModal<SelectColorDialog>([&] { result = RunSelectColorDialog(42); },
                                                          [&](SelectColorDialog& dialog) {
            caption = dialog.windowTitle().toStdString();
            okText = dialog.Buttons().button(QDialogButtonBox::Ok)->text().toStdString();
            cancelText = dialog.Buttons().button(QDialogButtonBox::Cancel)->text().toStdString();
            EXPECT_EQ(dialog.GetSelectedColor(), 42);
            // Two clicks are made so that OK is seen to return the last one, the grey 250, and not
            // the first.
            click(dialog.StandardCell(0));
            click(dialog.GrayCell(0));
            if (row.ok) {
                dialog.Buttons().button(QDialogButtonBox::Ok)->click();
            } else if (std::string(row.ending) == "Esc") {
                QTest::keyClick(&dialog, Qt::Key_Escape);
            } else {
                dialog.Buttons().button(QDialogButtonBox::Cancel)->click();
            }
        });
        EXPECT_TRUE(shown);
        // Cancel and Escape both return the 42 the dialog was given, despite the clicks.
        EXPECT_EQ(result, row.expected);
        EXPECT_EQ(caption, "Select Color");
        EXPECT_EQ(okText, "Ok");
        EXPECT_EQ(cancelText, "Cancel");
    }
}

TEST_F(ColorDialogInWindow, BackgroundColourFiveRedrawsEveryDrawingAsRasterExportWritesIt) {
    ASSERT_NE(open(fixtureCopy("first.dxf")), nullptr);
    // The second drawing is opened at a 480 by 320 canvas so its screen can be compared with the
    // raster export.
    CChildFrame* child = openForExportComparison(fixtureCopy("second.dxf"), 480, 320);
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(frame()->GetChildFrames().size(), 2u);
    QAction* command = frame()->FindCommand(Command::BackgroundColor);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text().toStdString(), "&Background color...");

    // Cancel changes nothing and draws nothing again.
    std::vector<int> before;
    // The regeneration count of each window is recorded so the test can tell that Cancel redraws
    // nothing and OK redraws each window exactly once.
    for (CChildFrame* frameOfDrawing : frame()->GetChildFrames()) before.push_back(frameOfDrawing->GetRegenerationCount());
    EXPECT_TRUE(answerModal<SelectColorDialog>([&] { EXPECT_TRUE(frame()->RunCommand(Command::BackgroundColor)); },
                                               [&](SelectColorDialog& dialog) {
        // The dialog opens at the current background, 0.
        EXPECT_EQ(dialog.GetSelectedColor(), 0);
        click(dialog.StandardCell(4));
        dialog.reject();
    }));
    EXPECT_EQ(CAppSettings::Get()->GetBackgroundColor(), 0);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(frame()->GetChildFrames()[i]->GetRegenerationCount(), before[i]);

    EXPECT_TRUE(answerModal<SelectColorDialog>([&] { EXPECT_TRUE(frame()->RunCommand(Command::BackgroundColor)); },
                                               [&](SelectColorDialog& dialog) {
        click(dialog.StandardCell(4));
        ASSERT_EQ(dialog.GetSelectedColor(), 5);
        dialog.Buttons().button(QDialogButtonBox::Ok)->click();
    }));
    // Lets the queued redraws run before the counts are read.
    settle();
    EXPECT_EQ(CAppSettings::Get()->GetBackgroundColor(), 5);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(frame()->GetChildFrames()[i]->GetRegenerationCount(), before[i] + 1) << "window " << i;

    const QImage shown = grabWidget(child->GetCanvas());
    keepScreenshot(shown, "canvas_background_5");
    // The canvas is compared with the export of the same drawing.
    expectShowsTheExport(shown, child->GetDrawingObject(), "export_background_5");
    // The ground is the background's own colour, not black.
    const gdi::ColorRef ground = DefaultAciColors()[5];
    // Pixel (1, 1) is read because it lies in the corner of the canvas, where the background
    // shows.
    EXPECT_EQ(shown.pixel(1, 1) & 0xFFFFFF, qRgb(gdi::redOf(ground), gdi::greenOf(ground), gdi::blueOf(ground)) & 0xFFFFFF);
    // Puts the background back to 0 so the setting does not reach later tests.
    frame()->SetBackgroundColor(0);
}

} // namespace
} // namespace tracemill::test::color_dialog_tests
