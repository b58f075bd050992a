#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPdfWriter>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/gdi/image_device_context.h"
#include "platform/gdi/line_raster.h"
#include "qt_application_test.h"

namespace tracemill::gdi {
namespace {

class ImageContext : public test::QtApplicationTest<> {
protected:
    static int count(const QImage& image, QRgb colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
        return n;
    }
};

TEST_F(ImageContext, LineOfTenPixelsAndPolygonInterior) {
    QImage image(30, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        ImageDeviceContext dc(image);
        dc.selectPen({PenStyle::Solid, 0, rgb(255, 0, 0)});
        dc.moveTo({0, 0});
        dc.lineTo({10, 0});
        dc.selectPen({PenStyle::Null, 0, 0});
        dc.selectBrush({BrushStyle::Solid, rgb(0, 0, 255)});
        const Point square[4] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
        dc.polygon(square);
    }
    EXPECT_EQ(count(image, qRgb(255, 0, 0)), 10);
    EXPECT_EQ(image.pixel(10, 0), qRgb(255, 255, 255));
    EXPECT_EQ(count(image, qRgb(0, 0, 255)), 100);
    EXPECT_EQ(image.pixel(19, 19), qRgb(0, 0, 255));
}

TEST_F(ImageContext, PolygonClipUntilRestore) {
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        ImageDeviceContext dc(image);
        dc.saveDc();
        const Point triangle[3] = {{0, 0}, {20, 0}, {0, 20}};
        ASSERT_TRUE(dc.intersectClipPolygon(triangle));
        dc.fillRect({0, 0, 20, 20}, rgb(0, 128, 0));
        dc.restoreDc();
        dc.setPixel({19, 19}, rgb(0, 128, 0)); // no clip any more
    }
    EXPECT_EQ(image.pixel(2, 2), qRgb(0, 128, 0));
    EXPECT_EQ(image.pixel(15, 15), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(19, 19), qRgb(0, 128, 0));
    EXPECT_EQ(count(image, qRgb(0, 128, 0)), 190 + 1); // as a polygon fills: x + y <= 18
}

TEST_F(ImageContext, TextStaysInsideItsExtent) {
    QImage image(120, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    Size extent;
    {
        ImageDeviceContext dc(image);
        dc.setBkMode(BackgroundMode::Transparent);
        dc.setTextColor(rgb(0, 0, 0));
        extent = dc.textExtent("Xy");
        dc.textOut({10, 5}, "Xy");
    }
    EXPECT_GT(extent.cx, 5);
    EXPECT_GT(extent.cy, 8);
    int inside = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(255, 255, 255)) continue;
            const bool in = x >= 10 && x < 10 + extent.cx && y >= 5 && y < 5 + extent.cy;
            (in ? inside : outside)++;
            // No antialiasing: only the text colour is put down.
            EXPECT_EQ(image.pixel(x, y), qRgb(0, 0, 0));
        }
    EXPECT_GT(inside, 10);
    EXPECT_EQ(outside, 0);
}

// Any paint device works: here a PDF writer, as a printer would be.
TEST_F(ImageContext, AnyPaintDevice) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        PainterDeviceContext dc(&pdf);
        ASSERT_TRUE(dc.isActive());
        EXPECT_GT(dc.deviceSize().cx, 100);
        dc.selectPen({PenStyle::Solid, 5, rgb(0, 0, 0)});
        dc.moveTo({100, 100});
        dc.lineTo({2000, 1500});
        dc.textOut({100, 200}, "Tracemill");
    }
    EXPECT_TRUE(buffer.data().startsWith("%PDF"));
}

// The pixels of the first `rows` rows in which two images differ.
int differingPixels(const QImage& a, const QImage& b, int rows) {
    int differing = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
}

// A paint device whose engine writes down what reaches it: "stroke N" for a stroked path of N
// elements, "fill N" for a filled one, "rects N" for N filled rectangles.
class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { calls.push_back("pixmap"); }
    void drawPath(const QPainterPath& path) override {
        const bool filled = painter()->brush().style() != Qt::NoBrush;
        calls.push_back((filled ? "fill " : "stroke ") + std::to_string(path.elementCount()));
    }
    void drawRects(const QRect*, int count) override { calls.push_back("rects " + std::to_string(count)); }
    void drawRects(const QRectF*, int count) override { calls.push_back("rects " + std::to_string(count)); }
    Type type() const override { return QPaintEngine::User; }
    std::vector<std::string> calls;
};

class RecordingDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable RecordingEngine engine;

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
        case PdmHeight: return 1000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 600;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }
};

// A printer takes vectors: the strokes of one pen join into one path until the pen changes or
// something else is drawn, and a polygon is one filled path; drawn in pixels the same strokes
// are hundreds of pixel blocks.
TEST_F(ImageContext, VectorOutputGathersTheStrokesOfAPenIntoOnePath) {
    auto draw = [](PainterDeviceContext& dc) {
        dc.selectPen({PenStyle::Solid, 1, rgb(0, 0, 0)});
        dc.moveTo({10, 10});
        for (int i = 1; i <= 50; ++i) dc.lineTo({10 + 7 * i, 10 + (i % 2) * 300});
        dc.moveTo({500, 500});
        dc.lineTo({900, 520});
        dc.selectPen({PenStyle::Solid, 6, rgb(255, 0, 0)});
        dc.lineTo({900, 900});
        dc.selectPen({PenStyle::Null, 0, 0});
        dc.selectBrush({BrushStyle::Solid, rgb(0, 0, 255)});
        const Point triangle[] = {{100, 800}, {300, 800}, {200, 950}};
        dc.polygon(triangle);
    };
    RecordingDevice vectors;
    {
        PainterDeviceContext dc(&vectors, true);
        ASSERT_TRUE(dc.drawsVectors());
        draw(dc);
    }
    EXPECT_EQ(vectors.engine.calls, (std::vector<std::string>{"stroke 53", "stroke 2", "fill 4"}))
        << "a path of 51 + 2 elements in black, one of 2 in red, the triangle closed";
    RecordingDevice pixels;
    {
        PainterDeviceContext dc(&pixels);
        EXPECT_FALSE(dc.drawsVectors()) << "a device of no known kind takes pixels";
        draw(dc);
    }
    EXPECT_GT(pixels.engine.calls.size(), 100u);
    for (const std::string& call : pixels.engine.calls) EXPECT_TRUE(call.starts_with("rects")) << call;
}

// Thin lines are gathered and written band by band on an image of a million pixels or more, and
// drawn on a second thread behind the caller on a smaller one: either way what is drawn between
// lines (large and small fills, single pixels) lies over the lines before it and under those
// after it, as when each line is written at once.
TEST_F(ImageContext, LinesKeepTheirOrderWithFillsAtEverySize) {
    constexpr int kWidth = 1024;
    const struct {
        const char* name;
        int height;
        bool queued;
    } sizes[] = {{"banded", 1024, false}, {"queued on a second thread", 640, true}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.name);
        const int height = size.height;
        if (size.queued && !QueuedLines::worthwhile(int64_t(kWidth) * height))
            std::printf("one core only: the lines of the smaller image are drawn at once\n");
        QImage image(kWidth, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        std::vector<uint32_t> expected(size_t(kWidth) * height, 0xFFFFFFFFu);
        uint8_t* const reference = reinterpret_cast<uint8_t*>(expected.data());
        const Rect all{0, 0, kWidth, height};
        std::mt19937 random(3);
        std::uniform_int_distribution<int32_t> coordinate(-100, kWidth + 100);
        {
            ImageDeviceContext dc(image);
            auto lines = [&](int count, int colours) {
                for (int i = 0; i < count; ++i) {
                    const ColorRef colour = rgb(uint8_t(i % 251), uint8_t(colours), uint8_t(i / 251));
                    const Point from{coordinate(random), coordinate(random)}, to{coordinate(random), coordinate(random)};
                    dc.selectPen({PenStyle::Solid, 0, colour});
                    dc.moveTo(from);
                    dc.lineTo(to);
                    fillThinLine32(from, to, all, reference, kWidth * 4,
                                   0xFF000000u | (uint32_t(i % 251) << 16) | (uint32_t(colours) << 8) | uint32_t(i / 251));
                }
            };
            lines(20000, 1);
            dc.fillRect({100, 200, 900, 300}, rgb(0, 0, 255));
            for (int y = 200; y < 300; ++y) std::fill_n(expected.begin() + y * kWidth + 100, 800, 0xFF0000FFu);
            lines(100, 2); // fewer than a batch, then a pixel over them
            dc.setPixel({512, 250}, rgb(0, 255, 0));
            expected[250 * kWidth + 512] = 0xFF00FF00u;
            lines(300, 5);
            dc.fillRect({1000, 600, 1030, 608}, rgb(255, 0, 0)); // a small block, partly outside
            for (int y = 600; y < 608; ++y) std::fill_n(expected.begin() + y * kWidth + 1000, 24, 0xFFFF0000u);
            lines(20000, 3);
            dc.flushLines();
            // What is drawn so far is in the image before painting ends.
            int same = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < kWidth; ++x) same += image.pixel(x, y) == expected[size_t(y) * kWidth + x];
            EXPECT_EQ(same, kWidth * height);
            lines(5000, 4);
        }
        int differing = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < kWidth; ++x) differing += image.pixel(x, y) != expected[size_t(y) * kWidth + x];
        EXPECT_EQ(differing, 0);
    }
}

// On an image small enough for the second thread, solid thin lines go from lineTo straight to
// its queue while nothing else is wanted of them; every other line (under a clip, dashed, wide,
// with a pen that a mapping widens, with the null pen) takes the way of the pixel rules. Each
// scene draws the pixels it draws on a large image, whose lines are banded: the scenes keep to
// the rows both images have.
TEST_F(ImageContext, AQueuedImageDrawsEveryKindOfLineAsABandedOne) {
    constexpr int kWidth = 1024, kQueuedHeight = 640, kBandedHeight = 1024, kLowest = 600;
    const Point square[4] = {{200, 100}, {800, 150}, {750, 580}, {150, 500}};
    const struct {
        const char* name;
        std::function<void(ImageDeviceContext&)> scene;
    } scenes[] = {
        {"a clip, then none",
         [&](ImageDeviceContext& dc) {
             dc.saveDc();
             dc.intersectClipPolygon(square);
             dc.selectPen({PenStyle::Solid, 0, rgb(7, 70, 7)});
             dc.moveTo({0, 0});
             dc.lineTo({kWidth, kLowest});
             dc.restoreDc();
             dc.moveTo({kWidth, 0});
             dc.lineTo({0, kLowest});
         }},
        {"dashed, wide and null pens",
         [&](ImageDeviceContext& dc) {
             dc.selectPen({PenStyle::Dash, 0, rgb(8, 8, 80)});
             dc.moveTo({0, 10});
             dc.lineTo({kWidth, 590});
             dc.selectPen({PenStyle::Solid, 9, rgb(60, 6, 6)});
             dc.moveTo({1000, 10});
             dc.lineTo({20, 560});
             dc.selectPen({PenStyle::Null, 0, rgb(0, 0, 0)});
             dc.moveTo({0, 300});
             dc.lineTo({kWidth, 300});
         }},
        {"a mapping that halves, with pens of one and of two pixels",
         [&](ImageDeviceContext& dc) {
             dc.setMapMode(MapMode::Anisotropic);
             dc.setWindowExt({2, 2});
             dc.setViewportExt({1, 1});
             dc.selectPen({PenStyle::Solid, 2, rgb(5, 50, 5)});
             dc.moveTo({0, 0});
             dc.lineTo({2 * kWidth, 2 * kLowest});
             dc.selectPen({PenStyle::Solid, 4, rgb(50, 5, 50)});
             dc.moveTo({2 * kWidth, 0});
             dc.lineTo({0, 2 * kLowest});
         }},
    };
    const auto draw = [&](const auto& scene, int height) {
        QImage image(kWidth, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        std::mt19937 random(5);
        std::uniform_int_distribution<int32_t> x(-50, kWidth + 50), y(-50, kLowest);
        {
            ImageDeviceContext dc(image);
            const auto lines = [&](int count) {
                for (int i = 0; i < count; ++i) {
                    dc.selectPen({PenStyle::Solid, 0, rgb(uint8_t(i), uint8_t(i >> 8), uint8_t(count))});
                    dc.moveTo({x(random), y(random)});
                    dc.lineTo({x(random), y(random)});
                }
            };
            lines(10000);
            scene.scene(dc);
            lines(10000);
        }
        return image;
    };
    if (!QueuedLines::worthwhile(int64_t(kWidth) * kQueuedHeight))
        std::printf("one core only: the lines of the smaller image are drawn at once\n");
    for (const auto& scene : scenes) {
        EXPECT_EQ(differingPixels(draw(scene, kQueuedHeight), draw(scene, kBandedHeight), kQueuedHeight), 0) << scene.name;
    }
}

// Many lines over a large image, so many that they cover it tens of times over and a flush draws
// them from the last on, with one other kind of drawing between two such runs of lines: each
// scene gives the pixels of the same calls drawn with every line written at once.
TEST_F(ImageContext, LinesDrawnFromTheLastGiveThePixelsOfTheLinesInOrder) {
    constexpr int kSide = 1024;
    const uint32_t checker[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFF00FFFFu};
    const DibView tile{2, 2, 32, {}, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(checker), sizeof checker)};
    const Point square[4] = {{200, 200}, {800, 250}, {750, 820}, {150, 700}};
    const struct {
        const char* name;
        std::function<void(ImageDeviceContext&)> between;
    } scenes[] = {
        {"nothing", [](ImageDeviceContext&) {}},
        {"a large fill", [](ImageDeviceContext& dc) { dc.fillRect({100, 90, 900, 600}, rgb(1, 2, 3)); }},
        {"single pixels and small blocks",
         [](ImageDeviceContext& dc) {
             for (int i = 0; i < 2000; ++i) dc.setPixel({(i * 37) % kSide, (i * 91) % kSide}, rgb(9, 9, uint8_t(i)));
             dc.fillRect({500, 500, 510, 520}, rgb(4, 5, 6));
         }},
        {"an inverting blit",
         [&](ImageDeviceContext& dc) { dc.stretchDib({50, 60, 950, 990}, {0, 0, 2, 2}, tile, RasterOp::SrcInvert); }},
        {"lines inside a clip",
         [&](ImageDeviceContext& dc) {
             dc.saveDc();
             dc.intersectClipPolygon(square);
             for (int i = 0; i < 300; ++i) {
                 dc.selectPen({PenStyle::Solid, 0, rgb(7, uint8_t(i), 7)});
                 dc.moveTo({(i * 53) % kSide, 0});
                 dc.lineTo({(i * 29) % kSide, kSide});
             }
             dc.restoreDc();
         }},
        {"dashed and wide lines, a filled polygon",
         [&](ImageDeviceContext& dc) {
             dc.selectPen({PenStyle::Dash, 0, rgb(8, 8, 8)});
             dc.moveTo({0, 10});
             dc.lineTo({kSide, 1000});
             dc.selectPen({PenStyle::Solid, 9, rgb(6, 6, 6)});
             dc.moveTo({1000, 0});
             dc.lineTo({20, 1010});
             dc.selectPen({PenStyle::Solid, 0, rgb(5, 5, 5)});
             dc.selectBrush({BrushStyle::Solid, rgb(3, 3, 3)});
             dc.polygon(square);
         }},
        {"text", [](ImageDeviceContext& dc) { dc.textOut({300, 400}, "Tracemill 0123456789"); }},
    };
    // Expected: the lines of the runs written into the pixels one by one, in order: flushed in
    // groups of fewer lines than a flush bands.
    const auto draw = [&](const auto& scene, bool banded) {
        QImage image(kSide, kSide, QImage::Format_RGB32);
        image.fill(Qt::white);
        std::mt19937 random(11);
        std::uniform_int_distribution<int32_t> coordinate(-50, kSide + 50);
        {
            ImageDeviceContext dc(image);
            const auto lines = [&](int count) {
                for (int i = 0; i < count; ++i) {
                    dc.selectPen({PenStyle::Solid, 0, rgb(uint8_t(i), uint8_t(i >> 8), uint8_t(count))});
                    dc.moveTo({coordinate(random), coordinate(random)});
                    dc.lineTo({coordinate(random), coordinate(random)});
                    if (!banded && (i + 1) % (BandedLines::kLeastBandedLines - 1) == 0) dc.flushLines();
                }
            };
            lines(60000);
            scene.between(dc);
            lines(60000);
        }
        return image;
    };
    for (const auto& scene : scenes) {
        EXPECT_EQ(differingPixels(draw(scene, true), draw(scene, false), kSide), 0) << scene.name;
    }
}

} // namespace
} // namespace tracemill::gdi
