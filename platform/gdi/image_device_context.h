// The device context over a QImage: the back buffers and the bitmaps of raster export. The
// image is kept in a 32-bit format while it is drawn on. Without a clip, thin solid lines and
// the pixel blocks of everything else are written straight into the image's pixels: a line
// would otherwise reach the painter as runs of a pixel or a few, each costing a painter call
// many times the price of its pixels. On a large image the thin lines are gathered and
// written band by band of rows, on several threads (BandedLines), before anything else is
// drawn and when painting ends; on a smaller one they are drawn on a second thread behind the
// caller (QueuedLines), with the same flushes.
#pragma once

#include <QImage>
#include <memory>

#include "platform/gdi/banded_lines.h"
#include "platform/gdi/painter_device_context.h"
#include "platform/gdi/queued_lines.h"

namespace tracemill::gdi {

class ImageDeviceContext : public PainterDeviceContext {
public:
    // Draws into `image` (converted to QImage::Format_RGB32 first unless it is a 32-bit
    // format); `image` must outlive this context, and holds the drawing once end() ran.
    explicit ImageDeviceContext(QImage& image);
    ~ImageDeviceContext() override;

    // Writes the gathered thin lines into the image: the image holds everything drawn so far.
    void flushLines();

    Size deviceSize() const override;

protected:
    void deviceFillRects(std::span<const PixelRect> rects, ColorRef color) override;
    void deviceSetClip(const std::vector<std::vector<Point>>& polygons) override;
    bool deviceThinLine(Point from, Point to, const Rect& bounds, ColorRef color) override;
    // These draw after the gathered lines (an image takes no strokes or polygons as vectors).
    void deviceDrawBitmap(int32_t x, int32_t y, const Bitmap32& bitmap, RasterOp op, bool keyed) override;
    void deviceDrawText(Point topLeft, std::string_view text, const Font& font, ColorRef color,
                        std::optional<ColorRef> background) override;
    void beforeEnd() override;

private:
    static QImage* prepared(QImage& image);
    // Names the queue to the base for its lines while deviceThinLine would queue them.
    void updateDirectLines();

    uchar* bits_ = nullptr;  // the image's pixels; null when the painter is not drawing
    qsizetype bytesPerLine_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    bool clipped_ = false;
    std::unique_ptr<BandedLines> lines_;  // on a large image
    std::unique_ptr<QueuedLines> queued_; // on a smaller one, with a second core
};

} // namespace tracemill::gdi
