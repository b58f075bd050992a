#include "window_test_support.h"

#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QWidget>
#include <cstdlib>

#include "app/render/drawing_object.h"
#include "app/render/raster_export.h"
#include "app/shell/drawing_canvas.h"
#include "temp_folder.h"

namespace tracemill::test {

void WindowTest::settle() {
    // Windows closed go with deleteLater, which only an event loop carries out: done here.
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

bool drawnAtItsSize(const CChildFrame* child) {
    return !child->IsSizing() && child->GetBackBuffer().size() == child->GetCanvas()->size();
}

void waitUntilDrawnAtItsSize(const CChildFrame* child) {
    // The frame draws again once a resize has settled (its settle timer): that, not a time, is
    // what is waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawnAtItsSize(child); }, kWindowWaitMs))
        << "the drawing is not drawn at the canvas's size";
    WindowTest::settle();
}

bool WindowTest::showFrame(int width, int height) {
    frame()->move(0, 0);
    frame()->resize(width, height);
    return QTest::qWaitForWindowExposed(frame());
}

std::vector<CChildFrame*> WindowTest::openFixtureCopies(std::initializer_list<const char*> names) {
    std::vector<CChildFrame*> children;
    for (const char* name : names) {
        children.push_back(open(fixtureCopy(name)));
        if (!children.back()) return {};
    }
    return children;
}

CChildFrame* WindowTest::openForExportComparison(const std::filesystem::path& path, int width, int height) {
    // The view a drawing opens with follows the area it opens in: the area is given one size,
    // so that the views compared do not move with the main window's toolbar and status bar.
    const QSize area(900, 569);
    QWidget* viewport = frame()->GetMdiArea()->viewport();
    frame()->resize(frame()->size() + area - viewport->size());
    if (!QTest::qWaitFor([&] { return viewport->size() == area; }, kWindowWaitMs)) return nullptr;
    CChildFrame* child = open(path);
    if (!child) return nullptr;
    CDrawingObject* drawing = child->GetDrawingObject();
    drawing->SetUcsIconState(0);
    if (drawing->GetCurrentLayoutIndex() > 0) child->SetActiveLayout(0);
    child->move(0, 0);
    sizeCanvas(child, width, height);
    return child->RegenerateView() ? child : nullptr;
}

void sizeCanvas(CChildFrame* child, int width, int height) {
    // A maximised frame shows no title bar (the main window's menu bar takes its buttons):
    // its decoration is measured once it is shown normally.
    child->showNormal();
    WindowTest::settle();
    const QSize extra = child->size() - child->GetCanvas()->size();
    child->resize(QSize(width, height) + extra);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return child->GetCanvas()->size() == QSize(width, height) && drawnAtItsSize(child); },
        kWindowWaitMs))
        << child->GetCanvas()->width() << " x " << child->GetCanvas()->height();
    WindowTest::settle();
}

void waitUntilTheListIsRecorded(const CChildFrame* child) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !child->IsDisplayListOwed(); }, kWindowWaitMs))
        << "the display list of the picture shown was not recorded";
}

QImage grabWidget(QWidget* widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

QImage dibImage(const CDib& dib) {
    QImage image(dib.GetWidth(), dib.GetHeight(), QImage::Format_RGB32);
    for (int y = 0; y < dib.GetHeight(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < dib.GetWidth(); ++x) {
            const gdi::ColorRef c = dib.GetPixel(x, y);
            row[x] = qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
        }
    }
    return image;
}

int64_t countDifferentPixels(const QImage& a, const QImage& b, std::string* firstDifference) {
    if (a.size() != b.size()) return int64_t(std::max(a.width() * a.height(), b.width() * b.height()));
    int64_t count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb pa = a.pixel(x, y) & 0xFFFFFF;
            const QRgb pb = b.pixel(x, y) & 0xFFFFFF;
            if (pa == pb) continue;
            if (count++ == 0 && firstDifference)
                *firstDifference = "(" + std::to_string(x) + ", " + std::to_string(y) + "): " +
                                   QString::number(pa, 16).toStdString() + " against " +
                                   QString::number(pb, 16).toStdString();
        }
    }
    return count;
}

namespace {

// At most one pixel of ink in this many may differ: the samples' pictures differ in 1 to 10 per
// cent of their ink. A picture one pixel off leaves ink farther than a pixel from its colour,
// and in most drawings two thirds of its ink differs.
constexpr int64_t kMostPixelsDifferingOfTheInk = 4;

QRgb mostFrequentColour(const QImage& image) {
    QHash<QRgb, int64_t> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y) & 0xFFFFFF];
    QRgb best = 0;
    int64_t most = -1;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return best;
}

bool colourBeside(const QImage& image, int x, int y, QRgb colour) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if ((dx || dy) && image.valid(nx, ny) && (image.pixel(nx, ny) & 0xFFFFFF) == colour) return true;
        }
    return false;
}

} // namespace

PictureAgreement comparePictures(const QImage& screen, const QImage& exported) {
    PictureAgreement agreement;
    if (screen.size() != exported.size()) {
        agreement.inkFartherThanAPixel = agreement.differing = int64_t(screen.width()) * screen.height();
        agreement.first = "the sizes differ";
        return agreement;
    }
    const QRgb background = mostFrequentColour(exported);
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            const QRgb s = screen.pixel(x, y) & 0xFFFFFF;
            const QRgb e = exported.pixel(x, y) & 0xFFFFFF;
            if (s != background || e != background) ++agreement.ink;
            if (s == e) continue;
            ++agreement.differing;
            // Ink on both: where primitives cross or join, which lies on top differs (the cache
            // replays its cells one after the other).
            if (s != background && e != background) continue;
            const bool screenInkFar = s != background && !colourBeside(exported, x, y, s);
            const bool exportInkFar = e != background && !colourBeside(screen, x, y, e);
            if (!screenInkFar && !exportInkFar) continue;
            if (agreement.inkFartherThanAPixel++ == 0)
                agreement.first = "(" + std::to_string(x) + ", " + std::to_string(y) + "): " +
                                  QString::number(s, 16).toStdString() + " against " +
                                  QString::number(e, 16).toStdString();
        }
    }
    return agreement;
}

QImage exportOfTheView(CDrawingObject* drawing, QSize size, bool zoomExtents) {
    TempFolder folder;
    const std::string path = folder / "view.bmp";
    CDib exported;
    if (!ExportRasterImage(drawing, size.width(), size.height(), 0, zoomExtents, kRasterBmp, 10, false, path) ||
        !exported.Load(path))
        return {};
    return dibImage(exported);
}

void expectShowsTheExport(const QImage& shown, CDrawingObject* drawing, const std::string& name) {
    const QImage exported = exportOfTheView(drawing, shown.size());
    ASSERT_FALSE(exported.isNull()) << "the view cannot be exported";
    expectShowsThePicture(shown, exported, name);
}

void expectShowsThePicture(const QImage& shown, const QImage& exportedImage, const std::string& name) {
    keepScreenshot(exportedImage, name);
    const PictureAgreement agreement = comparePictures(shown, exportedImage);
    EXPECT_EQ(agreement.inkFartherThanAPixel, 0) << agreement.first;
    EXPECT_LE(agreement.differing * kMostPixelsDifferingOfTheInk, agreement.ink)
        << agreement.differing << " of " << agreement.ink << " pixels of ink differ";
    EXPECT_GE(countColours(shown), 2);
}

void paintedOnTheScreen(QWidget* widget) {
    // A repaint paints and hands the window's picture to the X server at once; the server
    // carries out a connection's requests in order, so a grab asked for after it sees it.
    QApplication::processEvents();
    QWidget* window = widget->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->repaint();
}

QImage screenOf(QWidget* widget, bool withFrame) {
    paintedOnTheScreen(widget);
    return screenArea(withFrame ? widget->frameGeometry() : QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
}

QImage screenArea(const QRect& area) {
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

int countColours(const QImage& image, int enough) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            colours.insert(image.pixel(x, y) & 0xFFFFFF);
            if (colours.size() >= enough) return int(colours.size());
        }
    return int(colours.size());
}

void keepScreenshot(const QImage& image, const std::string& name) {
    const char* named = std::getenv("TRACEMILL_SCREENSHOTS");
    const QString folder = QString(named && *named ? named : TRACEMILL_SCREENSHOTS);
    QDir().mkpath(folder);
    image.save(folder + "/" + QString::fromStdString(name) + ".png");
}

} // namespace tracemill::test
