// Captures of a window on the real X platform (CTest runs this program under xvfb-run with
// QT_QPA_PLATFORM=xcb): a window that shows a known bitmap is captured whole, by its client
// area, by a rectangle of it and from the screen, and each capture equals the bitmap pixel for
// pixel. The window's capture is kept as a PNG in screenshots/ of the build folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/image/dib.h"
#include "app/image/dib_capture.h"
#include "platform/gdi/painter_device_context.h"
#include "qt_application_test.h"

namespace tracemill {
namespace {

// How long a capture may take at most (under load, in the sanitizer build) before the test
// fails: a bound on a condition, never a time waited for.
constexpr int kCaptureWaitMs = 120000;

constexpr int32_t kWidth = 64, kHeight = 40;

// Bands of colour, a diagonal and single pixels: any shift or lost pixel shows.
CDib knownPicture() {
    CDib dib;
    EXPECT_TRUE(dib.Create(kWidth, kHeight, 24));
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            uint32_t c = 0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y * 6) << 8 | uint32_t((x + y) % 7 * 36);
            if (x == y) c = 0xFFFFFFFFu;
            if ((x * 7 + y * 3) % 29 == 0) c = 0xFF00FF00u;
            pixels.push_back(c);
        }
    EXPECT_TRUE(dib.StorePixels32(pixels));
    return dib;
}

class PictureWindow : public QWidget {
public:
    explicit PictureWindow(const CDib& picture) : picture_(picture) {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(kWidth, kHeight);
    }
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        gdi::PainterDeviceContext dc(this);
        picture_.Draw(dc, 0, 0);
        ++paints;
    }

private:
    const CDib& picture_;
};

// Whether the capture shows the picture's pixels from (left, top) on.
bool showsPicture(const CDib& capture, const CDib& picture, int32_t left = 0, int32_t top = 0) {
    if (capture.IsEmpty()) return false;
    for (int32_t y = 0; y < capture.GetHeight(); ++y)
        for (int32_t x = 0; x < capture.GetWidth(); ++x)
            if (capture.GetPixel(x, y) != picture.GetPixel(left + x, top + y)) return false;
    return true;
}

// Captures until the capture shows the picture (the X server shows a window a little after
// it was painted); false when it never does. The last capture is left in `capture`.
bool capturedInTime(const std::function<bool(CDib&)>& take, CDib& capture, const std::function<bool(const CDib&)>& good) {
    return QTest::qWaitFor([&] { return take(capture) && good(capture); }, kCaptureWaitMs);
}

class WindowCaptures : public test::QtApplicationTest<QApplication> {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
        window = std::make_unique<PictureWindow>(picture);
        window->move(50, 60);
        window->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->paints > 0; }, kCaptureWaitMs))
            << "the window was never painted";
    }
    void TearDown() override { window.reset(); }

    static void keepScreenshot(CDib& capture, const char* name) {
        const char* folder = std::getenv("TRACEMILL_SCREENSHOTS");
        const std::filesystem::path dir = folder && *folder ? folder : "screenshots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(capture.GetBitmap().save(QString::fromStdString((dir / name).string()), "PNG"));
    }

    CDib picture = knownPicture();
    std::unique_ptr<PictureWindow> window;
};

TEST_F(WindowCaptures, TheClientAreaAndTheWholeWindowShowThePicture) {
    const auto equal = [&](const CDib& c) { return showsPicture(c, picture); };
    CDib capture;
    ASSERT_TRUE(capturedInTime([&](CDib& c) { return c.CreateFromWindow(window.get(), kCaptureClientArea); }, capture,
                               equal));
    EXPECT_EQ(capture.GetWidth(), kWidth);
    EXPECT_EQ(capture.GetHeight(), kHeight);
    EXPECT_EQ(capture.GetBitCount(), 24);
    keepScreenshot(capture, "dib_capture_client_area.png");
    // The whole window: a frameless window is its client area, as the screen shows it.
    CDib whole;
    ASSERT_TRUE(capturedInTime([&](CDib& c) { return c.CreateFromWindow(window.get(), kCaptureWholeWindow); },
                               whole, equal));
    keepScreenshot(whole, "dib_capture_whole_window.png");
    // Other areas fail and keep the old image.
    EXPECT_FALSE(whole.CreateFromWindow(window.get(), 3));
    EXPECT_FALSE(whole.CreateFromWindow(nullptr, kCaptureClientArea));
    EXPECT_TRUE(showsPicture(whole, picture));
}

TEST_F(WindowCaptures, ARectangleOfTheClientAreaShowsThatPartOfThePicture) {
    CDib capture;
    ASSERT_TRUE(capturedInTime([&](CDib& c) { return c.CreateFromClientRect(window.get(), {8, 4, 40, 30}); }, capture,
                               [&](const CDib& c) { return showsPicture(c, picture, 8, 4); }));
    EXPECT_EQ(capture.GetWidth(), 32);
    EXPECT_EQ(capture.GetHeight(), 26);
    // A rectangle reaching out of the client area is cut to it.
    ASSERT_TRUE(capture.CreateFromClientRect(window.get(), {50, 30, 100, 100}));
    EXPECT_EQ(capture.GetWidth(), kWidth - 50);
    EXPECT_EQ(capture.GetHeight(), kHeight - 30);
    EXPECT_FALSE(capture.CreateFromClientRect(window.get(), {70, 50, 90, 60})) << "wholly outside";
}

TEST_F(WindowCaptures, TheScreenUnderTheWindowShowsThePicture) {
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    const gdi::Rect onScreen{origin.x(), origin.y(), origin.x() + kWidth, origin.y() + kHeight};
    CDib capture;
    ASSERT_TRUE(capturedInTime([&](CDib& c) { return c.CreateFromScreen(onScreen); }, capture,
                               [&](const CDib& c) { return showsPicture(c, picture); }));
    keepScreenshot(capture, "dib_capture_screen.png");
    // An empty rectangle captures nothing; one reaching beyond the screen is cut at its edge.
    EXPECT_TRUE(CopyScreenToBitmap({10, 10, 10, 20}).isNull());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPixmap edge = CopyScreenToBitmap({screen.right() - 9, 0, screen.right() + 31, 5});
    EXPECT_EQ(edge.width(), 10);
    EXPECT_EQ(edge.height(), 5);
}

} // namespace
} // namespace tracemill
