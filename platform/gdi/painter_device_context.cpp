/*
 * Draws the device context's output on a Qt paint device through one QPainter, with antialiasing
 * off. In vector mode, deviceStroke gathers segments of one colour and width into strokes_, and
 * every other drawing call flushes them first, so the output keeps the order of the calls. When
 * painting never began or has ended, the drawing calls draw nothing. end() runs beforeEnd, then
 * draws the pending strokes, then ends the painter.
 */
#include "platform/gdi/painter_device_context.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPolygonF>
#include <QRegion>
#include <QString>

#include "platform/gdi/polygon_fill.h"

namespace tracemill::gdi {
namespace {

QColor toQColor(ColorRef c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }

QFont toQFont(const Font& font) {
    QFont f(QString::fromStdString(font.face));
    // A zero or negative height becomes one pixel, since Qt takes only positive pixel sizes.
    f.setPixelSize(std::max(1, font.height));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// Maps a bitmap raster operation to a Qt raster composition mode; SrcCopy falls to SourceOver,
// which with an unkeyed RGB32 image replaces the destination's pixels.
QPainter::CompositionMode compositionOf(RasterOp op) {
    switch (op) {
    case RasterOp::SrcAnd:
        return QPainter::RasterOp_SourceAndDestination;
    case RasterOp::SrcPaint:
        return QPainter::RasterOp_SourceOrDestination;
    case RasterOp::SrcInvert:
        return QPainter::RasterOp_SourceXorDestination;
    case RasterOp::NotSrcCopy:
        return QPainter::RasterOp_NotSource;
    case RasterOp::SrcCopy:
        break;
    }
    return QPainter::CompositionMode_SourceOver;
}

} // namespace

namespace {

// A path flushed at this many elements keeps a page's paths of a size every reader takes.
constexpr int kMostStrokeElements = 8192;
// Strokes up to this width in device pixels are thin lines.
constexpr double kThinLineWidth = 1.5;

} // namespace

PainterDeviceContext::PainterDeviceContext(QPaintDevice* device, std::optional<bool> vectors) : device_(device) {
    // Without an explicit choice, only printer and picture devices take vectors; a null device
    // takes pixels.
    vectors_ = vectors.value_or(device_ && (device_->devType() == QInternal::Printer ||
                                            device_->devType() == QInternal::Picture));
    if (device_ && painter_.begin(device_)) {
        painter_.setRenderHint(QPainter::Antialiasing, false);
        painter_.setRenderHint(QPainter::TextAntialiasing, false);
        painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter_.setPen(Qt::NoPen);
    }
}

PainterDeviceContext::~PainterDeviceContext() { end(); }

void PainterDeviceContext::end() {
    beforeEnd();
    flushStrokes();
    if (painter_.isActive()) painter_.end();
}

void PainterDeviceContext::flushStrokes() {
    if (strokeElements_ == 0) return;
    if (painter_.isActive()) {
        // A thin line is the device's thinnest, as a pen of width 0 draws it (one pixel).
        const double width = strokeWidth_ > kThinLineWidth ? strokeWidth_ : 0.0;
        QPen pen(toQColor(strokeColor_), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter_.strokePath(strokes_, pen);
    }
    // The path is cleared even when the painter is inactive, so strokes after end() do not pile
    // up.
    strokes_.clear();
    strokeElements_ = 0;
}

bool PainterDeviceContext::deviceStroke(Point from, Point to, double width, ColorRef color) {
    // In pixel mode nothing is gathered and false is returned, so the stroke is not drawn here.
    if (!vectors_) return false;
    // A change of colour or width draws the path gathered so far, since one path is stroked with
    // one pen; widths are compared exactly.
    if (strokeElements_ > 0 && (color != strokeColor_ || width != strokeWidth_)) flushStrokes();
    if (strokeElements_ >= kMostStrokeElements) flushStrokes();
    strokeColor_ = color;
    strokeWidth_ = width;
    // A segment starting where the last one ended continues the same subpath: (0,0)-(5,0) then
    // (5,0)-(5,5) adds one moveTo and two lineTo, three elements.
    if (strokeElements_ == 0 || !(from == strokeEnd_)) {
        strokes_.moveTo(from.x, from.y);
        ++strokeElements_;
    }
    strokes_.lineTo(to.x, to.y);
    ++strokeElements_;
    strokeEnd_ = to;
    return true;
}

bool PainterDeviceContext::deviceFillPolygons(std::span<const Point> points, std::span<const int> counts,
                                              FillMode mode, ColorRef color) {
    if (!vectors_) return false;
    // Pending strokes go first, so the fill lands on top of them in call order.
    flushStrokes();
    if (!painter_.isActive()) return true;
    QPainterPath path;
    path.setFillRule(mode == FillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    size_t start = 0;
    // Each count takes the next points in turn: counts {4, 3} make loops of points 0-3 and 4-6;
    // the counts together must not exceed the points.
    for (int count : counts) {
        QPolygonF polygon;
        polygon.reserve(count);
        for (int i = 0; i < count; ++i) polygon.append(QPointF(points[start + size_t(i)].x, points[start + size_t(i)].y));
        path.addPolygon(polygon);
        path.closeSubpath();
        start += size_t(count);
    }
    painter_.fillPath(path, toQColor(color));
    return true;
}

Size PainterDeviceContext::deviceSize() const {
    if (!device_) return {};
    return {device_->width(), device_->height()};
}

void PainterDeviceContext::deviceFillRects(std::span<const PixelRect> rects, ColorRef color) {
    flushStrokes();
    if (!painter_.isActive()) return;
    const QColor c = toQColor(color);
    for (const PixelRect& r : rects) painter_.fillRect(QRect(r.x, r.y, r.width, r.height), c);
}

void PainterDeviceContext::deviceDrawBitmap(int32_t x, int32_t y, const Bitmap32& bitmap, RasterOp op,
                                            bool keyed) {
    flushStrokes();
    if (!painter_.isActive() || bitmap.width <= 0 || bitmap.height <= 0) return;
    // The QImage wraps the bitmap's pixels without copying them, with rows width * 4 bytes apart;
    // a keyed bitmap is read with its alpha, an unkeyed one as opaque RGB32.
    const QImage image(reinterpret_cast<const uchar*>(bitmap.pixels.data()), bitmap.width, bitmap.height,
                       bitmap.width * 4, keyed ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    painter_.save();
    // A keyed bitmap blends by alpha whatever op says; save and restore put the previous
    // composition mode back.
    painter_.setCompositionMode(keyed ? QPainter::CompositionMode_SourceOver : compositionOf(op));
    painter_.drawImage(QPoint(x, y), image);
    painter_.restore();
}

void PainterDeviceContext::deviceDrawText(Point topLeft, std::string_view text, const Font& font, ColorRef color,
                                          std::optional<ColorRef> background) {
    flushStrokes();
    if (!painter_.isActive()) return;
    const QFont f = toQFont(font);
    const QFontMetrics metrics(f, device_);
    const QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
    if (background)
        painter_.fillRect(QRect(topLeft.x, topLeft.y, metrics.horizontalAdvance(s), metrics.height()),
                          toQColor(*background));
    painter_.save();
    painter_.setFont(f);
    painter_.setPen(toQColor(color));
    // drawText places the baseline, so the ascent is added: a top of 10 with an ascent of 12 puts
    // the baseline at 22.
    painter_.drawText(QPoint(topLeft.x, topLeft.y + metrics.ascent()), s);
    painter_.restore();
}

Size PainterDeviceContext::deviceTextExtent(std::string_view text, const Font& font) {
    const QFontMetrics metrics(toQFont(font), device_);
    const QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
    return {metrics.horizontalAdvance(s), metrics.height()};
}

void PainterDeviceContext::deviceSetClip(const std::vector<std::vector<Point>>& polygons) {
    flushStrokes();
    if (!painter_.isActive()) return;
    // Clipping is turned off first, so an empty list of polygons leaves the device unclipped.
    painter_.setClipping(false);
    // Each polygon becomes the region of pixels a polygon fill would cover, so that a clip
    // and a fill of the same outline agree on every pixel.
    const Size size = deviceSize();
    const Rect bounds{0, 0, size.cx, size.cy};
    bool first = true;
    std::vector<PixelRect> spans;
    for (const auto& polygon : polygons) {
        spans.clear();
        const int count = int(polygon.size());
        // Each polygon is filled under the alternate rule, and its spans are cut to the device's
        // size.
        fillPolygonSpans(polygon, {&count, 1}, FillMode::Alternate, bounds, spans);
        QList<QRect> rects;
        rects.reserve(qsizetype(spans.size()));
        for (const PixelRect& r : spans) rects.append(QRect(r.x, r.y, r.width, r.height));
        QRegion region;
        region.setRects(rects.constData(), int(rects.size()));
        // The first polygon replaces any earlier clip and each later one intersects it, so drawing
        // stays inside all of them.
        painter_.setClipRegion(region, first ? Qt::ReplaceClip : Qt::IntersectClip);
        first = false;
    }
}

} // namespace tracemill::gdi
