// The device context over any Qt paint device: a printer, a widget, a PDF writer or an
// image, through one QPainter, without antialiasing. On pixels (an image, a widget) everything
// reaches the device as filled pixel blocks, bitmaps and text. A printer or a picture takes
// vectors: the strokes of one pen gather into one path until the pen or the kind of output
// changes, and fills are polygons, as a vector file draws them (the rasterised pixel blocks
// made a printed page a hundred times as large and slow).
#pragma once

#include <QPainter>
#include <QPainterPath>
#include <optional>

#include "platform/gdi/device_context.h"

class QPaintDevice;

namespace tracemill::gdi {

class PainterDeviceContext : public DeviceContext {
public:
    // Starts painting on `device`, which must outlive this context. `vectors` chooses the
    // output; none: vectors for printers and pictures, pixels for everything else.
    explicit PainterDeviceContext(QPaintDevice* device, std::optional<bool> vectors = std::nullopt);
    ~PainterDeviceContext() override;

    // False when the device could not be painted on.
    bool isActive() const { return painter_.isActive(); }
    // Ends painting (the destructor does it too); later drawing is dropped.
    void end();

    Size deviceSize() const override;
    bool drawsVectors() const override { return vectors_; }

protected:
    void deviceFillRects(std::span<const PixelRect> rects, ColorRef color) override;
    void deviceDrawBitmap(int32_t x, int32_t y, const Bitmap32& bitmap, RasterOp op, bool keyed) override;
    void deviceDrawText(Point topLeft, std::string_view text, const Font& font, ColorRef color,
                        std::optional<ColorRef> background) override;
    Size deviceTextExtent(std::string_view text, const Font& font) override;
    void deviceSetClip(const std::vector<std::vector<Point>>& polygons) override;
    bool deviceStroke(Point from, Point to, double width, ColorRef color) override;
    bool deviceFillPolygons(std::span<const Point> points, std::span<const int> counts, FillMode mode,
                            ColorRef color) override;
    // What a backend writes before painting ends (end() calls it; the destructor of a backend
    // that has anything to write must end painting itself).
    virtual void beforeEnd() {}

private:
    // Draws the strokes gathered so far (before anything else is drawn, and at the end).
    void flushStrokes();

    QPaintDevice* device_;
    QPainter painter_;
    bool vectors_ = false;
    // The strokes of one pen not drawn yet, and where the last of them ended.
    QPainterPath strokes_;
    ColorRef strokeColor_ = 0;
    double strokeWidth_ = 0.0;
    Point strokeEnd_;
    int strokeElements_ = 0;
};

} // namespace tracemill::gdi
