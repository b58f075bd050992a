// The drawing canvas and its child frame on the offscreen platform: the picture the canvas
// shows is the bitmap raster export writes of the same view, pixel for pixel; a resize
// regenerates once it has ended; a long regeneration shows its partial pictures; a
// regeneration never runs inside another; the wheel zooms; the overlays.
#include <QTest>
#include <QWheelEvent>

#include "app/render/drawing_object.h"
#include "app/render/partial_blit.h"
#include "app/render/raster_export.h"
#include "app/shell/busy_guard.h"
#include "app/shell/drawing_canvas.h"
#include "app/shell/shell_icons.h"
#include "temp_folder.h"
#include "test_paths.h"
#include "toolkit/display/display_access.h"
#include "window_test_support.h"

namespace tracemill::test {
namespace {

using Canvas = WindowTest;

// A clock that moves 3 seconds on at every reading: every chance of a partial picture is taken.
uint32_t fastClockNow = 0;
uint32_t fastClock() { return fastClockNow += 3000; }

class FastClock {
public:
    FastClock() : previous_(SetTickSource(fastClock)) {}
    ~FastClock() { SetTickSource(previous_); }

private:
    TickSource previous_;
};

TEST_F(Canvas, ShowsWhatRasterExportWritesOfTheSameView) {
    TM_REQUIRE_SAMPLES(samples);
    // The wheel steps in before the comparison, replayed from the cache: the texts of
    // example_2000.dwg are under three pixels high in its whole view, where an export draws
    // them as a line.
    const struct {
        const char* name;
        int wheelSteps;
    } cases[] = {{"dwg/example_2000.dwg", 3}, {"dxf/sample_r14.dxf", 1}, {"dwg/r11_entities-2d.dwg", 0}};
    for (const auto& [name, wheelSteps] : cases) {
        SCOPED_TRACE(name);
        CChildFrame* child = openForExportComparison(samples / name, 640, 430);
        ASSERT_NE(child, nullptr);
        CDrawingObject* drawing = child->GetDrawingObject();
        for (int i = 0; i < wheelSteps; ++i) child->OnMouseWheel(false, 120, QPoint(320, 215));
        const QImage shown = grabWidget(child->GetCanvas());
        const std::string stem = std::filesystem::path(name).stem().string();
        keepScreenshot(shown, "canvas_" + stem);

        expectShowsTheExport(shown, drawing, "export_" + stem);
        child->close();
        settle();
    }
}

// A view the display list does not serve is drawn straight onto the back buffer, the pixels
// raster export writes of it, and the list recorded once the window is idle: the picture shown
// does not change when the list comes, and the view then replays it
// (tests/data/pictures/small_text_2000.dxf: lines, circles and texts under three pixels).
TEST_F(Canvas, AViewIsDrawnStraightAndItsListRecordedAfterWithoutChangingThePicture) {
    CChildFrame* child = openForExportComparison(testDataDir() / "pictures" / "small_text_2000.dxf", 600, 400);
    ASSERT_NE(child, nullptr);
    CDrawingObject* drawing = child->GetDrawingObject();
    waitUntilTheListIsRecorded(child);
    drawing->ResetViewCache();
    ASSERT_TRUE(child->RegenerateView());
    EXPECT_TRUE(child->IsDisplayListOwed());
    const QImage first = grabWidget(child->GetCanvas());
    keepScreenshot(first, "canvas_straight_small_text");
    waitUntilTheListIsRecorded(child);
    EXPECT_TRUE(dbDisplayListRecorded(drawing->GetDrawing()));
    EXPECT_EQ(countDifferentPixels(grabWidget(child->GetCanvas()), first), 0) << "the list changed the picture";
    // The view replays its list now, nothing owed.
    const int regenerations = child->GetRegenerationCount();
    ASSERT_TRUE(child->RegenerateView());
    EXPECT_EQ(child->GetRegenerationCount(), regenerations + 1);
    EXPECT_FALSE(child->IsDisplayListOwed());
    // The straight picture is the export's, pixel for pixel.
    drawing->SaveViewState();
    std::string difference;
    EXPECT_EQ(countDifferentPixels(first, exportOfTheView(drawing, first.size()), &difference), 0) << difference;
}

// The back buffer is the export's picture of the view at every size: a small canvas, and
// canvases of 2 MiB and more, whose pixels lie in memory of their own (advised for huge pages).
// A picture taken from the back buffer before a resize keeps its pixels after it.
TEST_F(Canvas, TheBackBufferIsTheExportsPictureAtEverySize) {
    const QSize sizes[] = {{600, 400}, {1000, 700}, {980, 690}};
    CChildFrame* child =
        openForExportComparison(testDataDir() / "pictures" / "small_text_2000.dxf", sizes[0].width(), sizes[0].height());
    ASSERT_NE(child, nullptr);
    CDrawingObject* drawing = child->GetDrawingObject();
    QImage held;      // shares the pixels of the last size's back buffer
    QImage heldCopy;  // its own copy of them
    for (const QSize& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
        sizeCanvas(child, size.width(), size.height());
        waitUntilDrawnAtItsSize(child);
        const QImage& buffer = child->GetBackBuffer();
        ASSERT_EQ(buffer.size(), size);
        EXPECT_EQ(countDifferentPixels(grabWidget(child->GetCanvas()), buffer), 0) << "the canvas shows its back buffer";
        drawing->SaveViewState();
        std::string difference;
        EXPECT_EQ(countDifferentPixels(buffer, exportOfTheView(drawing, size), &difference), 0) << difference;
        if (!held.isNull()) {
            EXPECT_EQ(countDifferentPixels(held, heldCopy), 0) << "a picture held lost its pixels";
        }
        held = buffer;
        heldCopy = buffer.copy();
    }
}

TEST_F(Canvas, AResizeRegeneratesOnceWhenItHasEnded) {
    CChildFrame* child = open(fixtureCopy("plan.dxf"));
    ASSERT_NE(child, nullptr);
    child->showNormal();
    child->resize(500, 400);
    waitUntilDrawnAtItsSize(child);
    const int before = child->GetRegenerationCount();
    // A drag: one size after another, the resize not settling meanwhile (its delay is made
    // longer than any test runs, so that no machine is too slow for it).
    child->SetSizeSettleDelay(24 * 3600 * 1000);
    for (int step = 1; step <= 8; ++step) {
        child->resize(500 + 20 * step, 400 + 10 * step);
        settle();
        EXPECT_TRUE(child->IsSizing());
        EXPECT_EQ(child->GetRegenerationCount(), before) << "no regeneration during the drag";
    }
    // Meanwhile the canvas shows a white box with a black outline.
    const QImage during = grabWidget(child->GetCanvas());
    EXPECT_EQ(during.pixel(during.width() / 2, during.height() / 2) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(during.pixel(0, during.height() / 2) & 0xFFFFFF, 0u);
    // The drag ends: the resize settles after the usual delay (the settle timer restarts).
    child->SetSizeSettleDelay(CChildFrame::kSizeSettleMs);
    waitUntilDrawnAtItsSize(child);
    EXPECT_FALSE(child->IsSizing());
    EXPECT_EQ(child->GetRegenerationCount(), before + 1);
    EXPECT_EQ(child->GetBackBuffer().width(), child->GetCanvas()->width());
    // A move that keeps the size repaints without regenerating: no resize starts.
    child->move(child->pos() + QPoint(15, 10));
    settle();
    EXPECT_FALSE(child->IsSizing());
    EXPECT_EQ(child->GetRegenerationCount(), before + 1);
}

TEST_F(Canvas, ALongRegenerationShowsPartialPicturesAndNeverNests) {
    TM_REQUIRE_SAMPLES(samples);
    CChildFrame* child = open(samples / "dwg" / "example_2000.dwg");
    ASSERT_NE(child, nullptr);
    const int paintsBefore = child->GetCanvas()->GetPartialPaintCount();
    const int regenerations = child->GetRegenerationCount();
    int nestedRefused = 0;
    int partialBusy = 0;
    {
        FastClock clock;
        // Each partial picture also asks for a regeneration: it must not run inside this one.
        class Probe : public QObject {
        public:
            Probe(CChildFrame* frame, int& refused, int& busy) : frame_(frame), refused_(refused), busy_(busy) {}
            bool eventFilter(QObject*, QEvent* event) override {
                if (event->type() == QEvent::Paint && frame_->GetPictureInProgress()) {
                    if (!frame_->RegenerateView()) ++refused_;
                    if (CBusyGuard::IsBusy()) ++busy_;
                }
                return false;
            }

        private:
            CChildFrame* frame_;
            int& refused_;
            int& busy_;
        } probe(child, nestedRefused, partialBusy);
        child->GetCanvas()->installEventFilter(&probe);
        ASSERT_TRUE(child->RegenerateView());
        child->GetCanvas()->removeEventFilter(&probe);
    }
    const int partials = child->GetCanvas()->GetPartialPaintCount() - paintsBefore;
    EXPECT_GE(partials, 2);
    EXPECT_EQ(nestedRefused, partials);
    EXPECT_EQ(partialBusy, partials);
    EXPECT_EQ(child->GetRegenerationCount(), regenerations + 1);
    // The refused ones left no regeneration waiting: the picture is not stale.
    settle();
    EXPECT_EQ(child->GetRegenerationCount(), regenerations + 1);
}

TEST_F(Canvas, TheWheelZoomsOneStepAboutThePointer) {
    CChildFrame* child = open(fixtureCopy("plan.dxf"));
    ASSERT_NE(child, nullptr);
    CDrawingObject* drawing = child->GetDrawingObject();
    CDrawingCanvas* canvas = child->GetCanvas();
    const QPointF point(canvas->width() / 3.0, canvas->height() / 2.0);
    auto turn = [&](int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent wheel(point, canvas->mapToGlobal(point), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &wheel);
    };
    const double width = drawing->GetView().width;
    const int regenerations = child->GetRegenerationCount();
    turn(120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(drawing->GetView().width, width) << "a key held: nothing";
    turn(120, Qt::NoModifier);
    EXPECT_NEAR(drawing->GetView().width, width * 0.8, width * 1e-9);
    turn(0, Qt::NoModifier);
    EXPECT_NEAR(drawing->GetView().width, width, width * 1e-9) << "a delta of 0 zooms out";
    EXPECT_EQ(child->GetRegenerationCount(), regenerations + 2);
}

TEST_F(Canvas, OverlaysArePaintedOverTheBackBuffer) {
    CChildFrame* child = open(fixtureCopy("plan.dxf"));
    ASSERT_NE(child, nullptr);
    sizeCanvas(child, 300, 200);
    CDrawingCanvas* canvas = child->GetCanvas();
    const QImage plain = grabWidget(canvas);
    EXPECT_EQ(countDifferentPixels(plain, child->GetBackBuffer()), 0);

    // The same rubber rectangle twice leaves the picture as it was; once, it inverts.
    canvas->DrawRubberRect(QPoint(20, 30), QPoint(120, 90));
    const QImage rubber = grabWidget(canvas);
    EXPECT_EQ(rubber.pixel(20, 60) & 0xFFFFFF, ~plain.pixel(20, 60) & 0xFFFFFF);
    EXPECT_EQ(countDifferentPixels(rubber, plain), 2 * (101 + 61) - 4);
    canvas->DrawRubberRect(QPoint(20, 30), QPoint(120, 90));
    EXPECT_EQ(countDifferentPixels(grabWidget(canvas), plain), 0);

    // Pick-window mode with a window of no area shows the plain picture.
    canvas->SetWindowMode(true);
    canvas->SetPickedWindow(QRect(QPoint(50, 40), QPoint(50, 150)));
    EXPECT_EQ(countDifferentPixels(grabWidget(canvas), plain), 0);
    // A window: outside it the cross-hatch, inside the picture, red brackets at its corners.
    canvas->SetPickedWindow(QRect(QPoint(60, 40), QPoint(200, 150)));
    const QImage picked = grabWidget(canvas);
    keepScreenshot(picked, "canvas_pick_window");
    EXPECT_EQ(picked.pixel(8, 0) & 0xFFFFFF, (plain.pixel(8, 0) ^ 0x8E8E8E) & 0xFFFFFF);
    EXPECT_EQ(picked.pixel(9, 0), plain.pixel(9, 0));
    EXPECT_EQ(picked.pixel(64, 40) & 0xFFFFFF, 0xFF0000u);
    for (int y = 60; y < 140; ++y)
        for (int x = 80; x < 190; ++x) ASSERT_EQ(picked.pixel(x, y), plain.pixel(x, y)) << x << ", " << y;
    canvas->SetWindowMode(false);

    // The orbit circle of a 300 x 200 canvas.
    canvas->SetOrbitMode(true);
    const QImage orbit = grabWidget(canvas);
    const OrbitCircle& circle = canvas->GetOrbitCircle();
    EXPECT_EQ(circle.radius, 80);
    EXPECT_EQ(circle.centre, (OrbitPoint{150, 100}));
    EXPECT_EQ(circle.top, (OrbitPoint{150, 20}));
    EXPECT_EQ(circle.bottom, (OrbitPoint{150, 180}));
    EXPECT_EQ(circle.left, (OrbitPoint{70, 100}));
    EXPECT_EQ(circle.right, (OrbitPoint{230, 100}));
    // The light blue that stands out from the black ground.
    auto blueNear = [&orbit](int x, int y) {
        for (int dx = -1; dx <= 1; ++dx)
            if ((orbit.pixel(x + dx, y) & 0xFFFFFF) == 0x60A0FFu) return true;
        return false;
    };
    EXPECT_TRUE(blueNear(230, 100)) << "on the circle";
    EXPECT_TRUE(blueNear(240, 100)) << "the right handle's circle";
    EXPECT_TRUE(blueNear(150, 180 - 10)) << "the bottom handle's circle";
}

TEST_F(Canvas, ToolsAndModesShowTheirCursors) {
    CChildFrame* child = open(fixtureCopy("plan.dxf"));
    ASSERT_NE(child, nullptr);
    CDrawingCanvas* canvas = child->GetCanvas();
    EXPECT_EQ(canvas->GetTool(), CDrawingCanvas::kToolZoomWindow) << "an opened drawing starts with zoom window";
    EXPECT_EQ(canvas->cursor().shape(), Qt::BitmapCursor);
    canvas->SetTool(CDrawingCanvas::kToolNone);
    EXPECT_EQ(canvas->cursor().shape(), Qt::ArrowCursor);
    canvas->SetTool(3);
    EXPECT_EQ(canvas->cursor().shape(), Qt::ArrowCursor) << "tool 3 keeps the cursor";
    EXPECT_FALSE(GetCanvasCursor(kCursorPan).pixmap().isNull());
}

} // namespace
} // namespace tracemill::test
