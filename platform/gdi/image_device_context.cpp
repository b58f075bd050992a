#include "platform/gdi/image_device_context.h"

#include <algorithm>

#include "platform/gdi/line_raster.h"

namespace tracemill::gdi {

QImage* ImageDeviceContext::prepared(QImage& image) {
    const QImage::Format f = image.format();
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_RGB32);
    // Its own copy of the pixels before painting begins, so that the pixels written here and
    // those the painter writes are the same.
    if (!image.isNull()) image.bits();
    return &image;
}

ImageDeviceContext::ImageDeviceContext(QImage& image) : PainterDeviceContext(prepared(image)) {
    if (!isActive() || image.isNull()) return;
    bits_ = image.bits();
    bytesPerLine_ = image.bytesPerLine();
    width_ = image.width();
    height_ = image.height();
    const int64_t pixels = int64_t(width_) * height_;
    if (BandedLines::worthwhile(pixels))
        lines_ = std::make_unique<BandedLines>(bits_, bytesPerLine_, width_, height_, BandedLines::threadsFor(height_));
    else if (QueuedLines::worthwhile(pixels))
        queued_ = std::make_unique<QueuedLines>(bits_, bytesPerLine_);
    updateDirectLines();
}

// deviceThinLine queues a line when there are pixels, no clip, no bands and a queue; the
// bounds it queues with are then the whole image.
void ImageDeviceContext::updateDirectLines() {
    const bool queues = bits_ && !clipped_ && !lines_ && queued_ && !drawsVectors();
    setDirectThinLines(queues ? queued_.get() : nullptr, {0, 0, width_, height_});
}

// The lines are written while the painter still paints, as end() does when the base's
// destructor calls it.
ImageDeviceContext::~ImageDeviceContext() { end(); }

// The image's size, kept: every line asks for it.
Size ImageDeviceContext::deviceSize() const {
    return bits_ ? Size{width_, height_} : PainterDeviceContext::deviceSize();
}

void ImageDeviceContext::flushLines() {
    if (lines_) lines_->flush();
    if (queued_) queued_->flush();
}

// The pixels are the painter's again: nothing more is written into them here.
void ImageDeviceContext::beforeEnd() {
    flushLines();
    bits_ = nullptr;
    updateDirectLines();
}

namespace {

// Blocks of more pixels than this are filled at once, after the gathered lines.
constexpr int64_t kLeastDirectFill = 256;

uint32_t opaqueArgb(ColorRef color) {
    return 0xFF000000u | (uint32_t(redOf(color)) << 16) | (uint32_t(greenOf(color)) << 8) | uint32_t(blueOf(color));
}

} // namespace

bool ImageDeviceContext::deviceThinLine(Point from, Point to, const Rect& bounds, ColorRef color) {
    if (!bits_ || clipped_) return false;
    const uint32_t argb = opaqueArgb(color);
    const Rect inside{std::max(bounds.left, 0), std::max(bounds.top, 0), std::min(bounds.right, width_),
                      std::min(bounds.bottom, height_)};
    if (lines_) lines_->add(from, to, inside, argb);
    else if (queued_) queued_->add(from, to, inside, argb);
    else fillThinLine32(from, to, inside, bits_, bytesPerLine_, argb);
    return true;
}

void ImageDeviceContext::deviceDrawBitmap(int32_t x, int32_t y, const Bitmap32& bitmap, RasterOp op, bool keyed) {
    flushLines();
    PainterDeviceContext::deviceDrawBitmap(x, y, bitmap, op, keyed);
}

void ImageDeviceContext::deviceDrawText(Point topLeft, std::string_view text, const Font& font, ColorRef color,
                                        std::optional<ColorRef> background) {
    flushLines();
    PainterDeviceContext::deviceDrawText(topLeft, text, font, color, background);
}

void ImageDeviceContext::deviceFillRects(std::span<const PixelRect> rects, ColorRef color) {
    if (!bits_ || clipped_) {
        flushLines();
        PainterDeviceContext::deviceFillRects(rects, color);
        return;
    }
    const uint32_t argb = opaqueArgb(color);
    const Rect all{0, 0, width_, height_};
    for (const PixelRect& r : rects) {
        const int32_t left = std::max(r.x, 0);
        const int32_t right = std::min<int64_t>(int64_t(r.x) + r.width, width_);
        const int32_t top = std::max(r.y, 0);
        const int32_t bottom = std::min<int64_t>(int64_t(r.y) + r.height, height_);
        if (left >= right || top >= bottom) continue;
        // A small block (the single pixels of lines that end where they begin, the pixel runs of
        // dashes) joins the gathered lines as rows of pixels: a row is the line from its first
        // pixel to the one after its last.
        if ((lines_ || queued_) && int64_t(right - left) * (bottom - top) <= kLeastDirectFill) {
            for (int32_t y = top; y < bottom; ++y) {
                if (lines_) lines_->add({left, y}, {right, y}, all, argb);
                else queued_->add({left, y}, {right, y}, all, argb);
            }
            continue;
        }
        flushLines();
        for (int32_t y = top; y < bottom; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(bits_ + y * bytesPerLine_);
            std::fill(row + left, row + right, argb);
        }
    }
}

void ImageDeviceContext::deviceSetClip(const std::vector<std::vector<Point>>& polygons) {
    flushLines();
    clipped_ = !polygons.empty();
    updateDirectLines();
    PainterDeviceContext::deviceSetClip(polygons);
}

} // namespace tracemill::gdi
