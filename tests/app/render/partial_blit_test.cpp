/*
 * Checks when the refresh hook repaints the window through a partial blit. A settable fake clock
 * replaces the tick source. Each test sets the object's last blit tick and the fake time, then
 * calls the hook through the global output hook table. The test counts the repaints that reach the
 * attached window callback. SetUp must install the fake source before any refresh, and TearDown
 * restores the previous source so later tests see the real clock.
 */
#include <QImage>

#include "app/render/drawing_object.h"
#include "app/render/render_pass.h"
#include "app/render/hook_sets.h"
#include "app/render/partial_blit.h"
#include "host_test_support.h"
#include "platform/gdi/image_device_context.h"

namespace tracemill::test {
namespace {

// Shared by every test and never reset by SetUp, so each test sets it before its first refresh.
uint32_t fakeNow = 0;
uint32_t fakeTicks() { return fakeNow; }

class PartialBlit : public HostCallbackTest {
protected:
    void SetUp() override {
        HostCallbackTest::SetUp();
        // Keeps the old tick source so TearDown can put it back; until then every refresh reads
        // fakeNow.
        previousSource = SetTickSource(fakeTicks);
        drawingObject.AttachWindow([this] { ++repaints; });
    }
    void TearDown() override {
        SetTickSource(previousSource);
        HostCallbackTest::TearDown();
    }
    // The refresh hook as the toolkit calls it.
    void refresh(HostWord host) { gOutputHookTable->refresh(host); }

    TickSource previousSource = nullptr;
    CDrawingObject drawingObject;
    int repaints = 0;
};

// Traced: the last blit is at 10000. At 12500, 2500 ms have passed, so there is no repaint and the
// tick stays. At 12501, 2501 ms have passed, so there is one repaint and the tick moves to 12501.
// At 12600 only 99 ms have passed since that repaint, so there is no second one.
TEST_F(PartialBlit, RepaintsOnlyAfterTwoThousandFiveHundredAndOneMilliseconds) {
    drawingObject.SetLastBlitTick(10000);
    fakeNow = 12500;
    refresh(drawingObject.PassHostWord());
    EXPECT_EQ(repaints, 0);
    EXPECT_EQ(drawingObject.GetLastBlitTick(), 10000u);
    fakeNow = 12501;
    refresh(drawingObject.PassHostWord());
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(drawingObject.GetLastBlitTick(), 12501u);
    fakeNow = 12600;
    refresh(drawingObject.PassHostWord());
    EXPECT_EQ(repaints, 1);
}

// The new time is numerically below the last tick, yet a repaint is expected because the 32-bit
// difference wraps to a small positive span.
TEST_F(PartialBlit, TheClockMayWrapAround) {
    drawingObject.SetLastBlitTick(0xFFFFF000u);
    fakeNow = 0x00000200u; // 4,608 ms later
    refresh(drawingObject.PassHostWord());
    EXPECT_EQ(repaints, 1);
}

TEST_F(PartialBlit, NothingWithoutAWindowOrDuringADevicePass) {
    // This is far past a last tick of 0, so elapsed time cannot be what stops any of these
    // refreshes; only the null host, the Device set or the missing window can.
    fakeNow = 100000;
    refresh(nullptr);
    PassHost pair{&drawingObject, nullptr};
    {
        // The Device hook set is current only until the closing brace, so just the refresh inside
        // it runs as a device pass.
        HookSetScope deviceSet(HookSet::Device);
        refresh(&pair);
    }
    CDrawingObject withoutWindow;
    refresh(withoutWindow.PassHostWord());
    EXPECT_EQ(repaints, 0);
    // A refresh that does not repaint leaves the object's last blit tick untouched.
    EXPECT_EQ(withoutWindow.GetLastBlitTick(), 0u);
    drawingObject.DetachWindow();
    refresh(drawingObject.PassHostWord());
    EXPECT_EQ(repaints, 0);
}

// A large back buffer gathers its lines before writing them: the partial picture has them.
TEST_F(PartialBlit, ThePartialPictureHasTheLinesDrawnSoFar) {
    QImage image(1024, 1024, QImage::Format_RGB32);
    image.fill(Qt::white);
    gdi::ImageDeviceContext dc(image);
    GdiOutputState& state = drawingObject.PassState().output; // the pass state of its walk
    // Points the walk's output at the image for this test; the old target is restored on the last
    // line.
    gdi::DeviceContext* const previousTarget = std::exchange(state.target, &dc);
    QRgb shown = 0;
    // Replaces the counting window with one that samples a pixel on the drawn row at repaint time,
    // so it sees only what had reached the image by then.
    drawingObject.AttachWindow([&] { shown = image.pixel(500, 300); });
    dc.selectPen({gdi::PenStyle::Solid, 0, gdi::rgb(255, 0, 0)});
    dc.moveTo({0, 300});
    dc.lineTo({1024, 300});
    // 10000 ms is well past the 2500 ms threshold, so this refresh must repaint.
    fakeNow = drawingObject.GetLastBlitTick() + 10000;
    refresh(drawingObject.PassHostWord());
    // Alpha is masked off; red means the line reached the image before the blit.
    EXPECT_EQ(shown & 0xFFFFFFu, 0xFF0000u);
    state.target = previousTarget;
}

} // namespace
} // namespace tracemill::test
