/*
 * Turns GDI-style calls into device pixels for a backend. State setters swap a value in state_ and
 * hand back the old one, and every change to the mapping recomputes shift_ through remap, so
 * logicalToDevice can use integer offsets and mirroring whenever the extents are equal in size,
 * and doubles otherwise. A line goes to the direct queue, to the backend's stroke or thin-line
 * hooks, or is rasterized into spans_, runs of pixels joined by appendPixel, which flushSpans then
 * fills in one colour. Filled shapes first offer the backend deviceFillPolygons and fall back to
 * span fills; blits build a clipped Bitmap32 for deviceDrawBitmap.
 */
#include "platform/gdi/device_context.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "base/math_constants.h"
#include "platform/gdi/line_raster.h"
#include "platform/gdi/polygon_fill.h"
#include "platform/gdi/queued_lines.h"
#include "platform/gdi/wide_stroke.h"

namespace tracemill::gdi {
namespace {

// GDI's dash: 18 pixels drawn, 6 left out.
constexpr int64_t kDashOn = 18;
constexpr int64_t kDashPeriod = 24;

// A NaN fails the first test and so gives the minimum. Other values round half up: 2.5 gives 3 and
// -2.5 gives -2.
int32_t clampToInt32(double v) {
    if (!(v > double(std::numeric_limits<int32_t>::min()))) return std::numeric_limits<int32_t>::min();
    if (v >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return int32_t(std::floor(v + 0.5));
}

// Alpha is always 0xFF and red sits in bits 16 to 23, which is the 0xAARRGGBB layout Bitmap32
// expects.
uint32_t toArgb(ColorRef c) {
    return 0xFF000000u | (uint32_t(redOf(c)) << 16) | (uint32_t(greenOf(c)) << 8) | blueOf(c);
}

// Appends a pixel to the spans, joining it to the last span when it continues it.
void appendPixel(std::vector<PixelRect>& spans, Point p) {
    // Only the last span is checked. A one-row span grows at either end and a one-column span
    // grows up or down; a 1x1 span takes whichever direction the next neighbour gives. For
    // example, {x 5, y 7, width 3, height 1} plus (8, 7) becomes width 4, and plus (4, 7) becomes
    // x 4, width 4. Any other pixel, a repeated one included, starts a new 1x1 span.
    if (!spans.empty()) {
        PixelRect& last = spans.back();
        if (last.height == 1 && p.y == last.y && p.x == last.x + last.width) {
            ++last.width;
            return;
        }
        if (last.height == 1 && p.y == last.y && p.x == last.x - 1 && last.width >= 1) {
            --last.x;
            ++last.width;
            return;
        }
        if (last.width == 1 && p.x == last.x && p.y == last.y + last.height) {
            ++last.height;
            return;
        }
        if (last.width == 1 && p.x == last.x && p.y == last.y - 1) {
            --last.y;
            ++last.height;
            return;
        }
    }
    spans.push_back({p.x, p.y, 1, 1});
}

} // namespace

DeviceContext::DeviceContext() = default;
DeviceContext::~DeviceContext() = default;

// These setters change nothing derived from the state, so unlike the mapping setters they need no
// remap.
Pen DeviceContext::selectPen(const Pen& pen) { return std::exchange(state_.pen, pen); }
Brush DeviceContext::selectBrush(const Brush& brush) { return std::exchange(state_.brush, brush); }
FillMode DeviceContext::setPolyFillMode(FillMode mode) { return std::exchange(state_.fillMode, mode); }
ColorRef DeviceContext::setTextColor(ColorRef color) { return std::exchange(state_.textColor, color); }
ColorRef DeviceContext::setBkColor(ColorRef color) { return std::exchange(state_.bkColor, color); }
BackgroundMode DeviceContext::setBkMode(BackgroundMode mode) { return std::exchange(state_.bkMode, mode); }
Font DeviceContext::selectFont(const Font& font) { return std::exchange(state_.font, font); }

MapMode DeviceContext::setMapMode(MapMode mode) {
    const MapMode old = std::exchange(state_.mapMode, mode);
    // Entering the text mode resets both extents to 1 by 1, so a later switch to Anisotropic stays
    // unscaled until new extents are set. Every mode change then runs remap.
    if (mode == MapMode::Text) {
        state_.windowExt = {1, 1};
        state_.viewportExt = {1, 1};
    }
    remap();
    return old;
}

Point DeviceContext::setWindowOrg(Point origin) {
    const Point old = std::exchange(state_.windowOrg, origin);
    remap();
    return old;
}

Point DeviceContext::setViewportOrg(Point origin) {
    const Point old = std::exchange(state_.viewportOrg, origin);
    remap();
    return old;
}

Size DeviceContext::setWindowExt(Size extent) {
    const Size old = state_.windowExt;
    // A zero extent is refused because scaledToDevice divides by the window extent; the old value
    // is returned either way.
    if (state_.mapMode == MapMode::Anisotropic && extent.cx != 0 && extent.cy != 0) state_.windowExt = extent;
    remap();
    return old;
}

Size DeviceContext::setViewportExt(Size extent) {
    const Size old = state_.viewportExt;
    if (state_.mapMode == MapMode::Anisotropic && extent.cx != 0 && extent.cy != 0) state_.viewportExt = extent;
    remap();
    return old;
}

void DeviceContext::remap() {
    const State& s = state_;
    // Extents of one size (the text mode's; the mirrored y of a drawing pass) only move and
    // mirror: the integers give what the doubles, scaled and rounded, give.
    const bool text = s.mapMode == MapMode::Text;
    // int64 keeps abs() of INT32_MIN exact. Example: window ext (1000, -1000), viewport ext (1000,
    // 1000), window org (0, 800) and viewport org (0, 0) give shifts and flipY with y = 800, so
    // logical y 100 maps to 800 - 100 = 700. The scaled formula gives the same: (100 - 800) * 1000
    // / -1000 = 700.
    shift_.shifts = text || (std::abs(int64_t(s.windowExt.cx)) == std::abs(int64_t(s.viewportExt.cx)) &&
                             std::abs(int64_t(s.windowExt.cy)) == std::abs(int64_t(s.viewportExt.cy)));
    // An axis mirrors when exactly one of its two extents is negative.
    shift_.flipX = !text && (s.windowExt.cx < 0) != (s.viewportExt.cx < 0);
    shift_.flipY = !text && (s.windowExt.cy < 0) != (s.viewportExt.cy < 0);
    // device = viewport origin + (logical - window origin), each mirrored or not
    shift_.x = int64_t(s.viewportOrg.x) + (shift_.flipX ? int64_t(s.windowOrg.x) : -int64_t(s.windowOrg.x));
    shift_.y = int64_t(s.viewportOrg.y) + (shift_.flipY ? int64_t(s.windowOrg.y) : -int64_t(s.windowOrg.y));
}

Point DeviceContext::scaledToDevice(Point p) const {
    const State& s = state_;
    // Example: window ext 2, viewport ext 3, both origins 0 and logical x 5 give 7.5, which rounds
    // to 8. The divisor is never 0, since the extents start at 1 and the setters refuse 0.
    return {clampToInt32((double(p.x) - s.windowOrg.x) * s.viewportExt.cx / s.windowExt.cx + s.viewportOrg.x),
            clampToInt32((double(p.y) - s.windowOrg.y) * s.viewportExt.cy / s.windowExt.cy + s.viewportOrg.y)};
}

int DeviceContext::saveDc() {
    saved_.push_back(state_);
    // The level is the stack depth after the push, so the first save returns 1.
    return int(saved_.size());
}

bool DeviceContext::restoreDc(int level) {
    // A negative level counts from the top: with 3 saves, -1 means 3. That save becomes the state,
    // and it and every later save are dropped; 0 or a level past the top returns false. shift_ and
    // the backend's clip are outside State, so both are rebuilt here.
    if (level < 0) level = int(saved_.size()) + 1 + level;
    if (level < 1 || level > int(saved_.size())) return false;
    state_ = std::move(saved_[size_t(level - 1)]);
    saved_.resize(size_t(level - 1));
    remap();
    deviceSetClip(state_.clip);
    return true;
}

bool DeviceContext::intersectClipPolygon(std::span<const Point> points) {
    if (points.size() < 3) return false;
    std::vector<Point> device;
    device.reserve(points.size());
    // Points are mapped at call time, so later mapping changes do not move this clip. The polygon
    // is appended and the backend intersects all of them.
    for (Point p : points) device.push_back(logicalToDevice(p));
    state_.clip.push_back(std::move(device));
    deviceSetClip(state_.clip);
    return true;
}

Rect DeviceContext::deviceBounds() const {
    const Size s = deviceSize();
    return {0, 0, s.cx, s.cy};
}

double DeviceContext::penDeviceWidth() const {
    double w = state_.pen.width;
    // Width 0 stays 0 and, outside Anisotropic, the width counts as device pixels. Only the x
    // ratio scales it: width 10 with viewport 500 over window 1000 gives 5.
    if (w != 0.0 && state_.mapMode == MapMode::Anisotropic)
        w *= std::abs(double(state_.viewportExt.cx) / double(state_.windowExt.cx));
    return w;
}

void DeviceContext::flushSpans(ColorRef color) {
    // All spans go out in one colour, and the cleared list starts the next shape empty.
    if (!spans_.empty()) deviceFillRects(spans_, color);
    spans_.clear();
}

void DeviceContext::strokeSegment(Point from, Point to) {
    const double width = penDeviceWidth();
    // The hooks are tried in order: a vector stroke for solid pens, then the backend's own thin
    // line for any pen that is not dashed. Each path advances dashPhase_ by thinLineLength, so a
    // dashed segment that follows keeps its place in the pattern.
    if (state_.pen.style == PenStyle::Solid && deviceStroke(from, to, width, state_.pen.color)) {
        dashPhase_ += thinLineLength(from, to);
        return;
    }
    // Nearly every segment: a thin line the backend draws itself.
    if (!(width > 1.5) && state_.pen.style != PenStyle::Dash &&
        deviceThinLine(from, to, deviceBounds(), state_.pen.color)) {
        dashPhase_ += thinLineLength(from, to);
        return;
    }
    strokeSegmentAsPixels(from, to, width);
}

void DeviceContext::strokeSegmentAsPixels(Point from, Point to, double width) {
    if (width > 1.5) {
        // Wide segments add their pixels to spans_ through strokeWideSegment, with no dash test.
        strokeWideSegment(from, to, width, deviceBounds(), spans_);
        return;
    }
    const bool dashed = state_.pen.style == PenStyle::Dash;
    pixels_.clear();
    int64_t firstStep = 0;
    rasterizeThinLine(from, to, deviceBounds(), pixels_, &firstStep);
    for (size_t k = 0; k < pixels_.size(); ++k) {
        // Pixel k is step dashPhase_ + firstStep + k of the pattern, and it is left out when that
        // step mod 24 is 18 or more. With dashPhase_ 20 and firstStep 0, pixels 0 to 3 are skipped
        // and pixel 4 (step 24) is drawn.
        if (dashed && (dashPhase_ + firstStep + int64_t(k)) % kDashPeriod >= kDashOn) continue;
        appendPixel(spans_, pixels_[k]);
    }
    dashPhase_ += thinLineLength(from, to);
}

void DeviceContext::strokeClosed(std::span<const Point> device) {
    // Each loop starts the dash pattern afresh, and the last segment closes back to the first
    // point.
    dashPhase_ = 0;
    for (size_t i = 0; i < device.size(); ++i) strokeSegment(device[i], device[(i + 1) % device.size()]);
}

void DeviceContext::lineTo(Point p) {
    const Point from = logicalToDevice(state_.position);
    const Point to = logicalToDevice(p);
    // The position moves even when nothing is drawn (null pen or zero length), so the next lineTo
    // starts from p.
    state_.position = p;
    if (state_.pen.style == PenStyle::Null || from == to) return;
    // This shortcut clips to directBounds_ rather than deviceBounds and bypasses deviceStroke.
    if (directLines_ && state_.pen.style == PenStyle::Solid && !(penDeviceWidth() > 1.5)) {
        // What strokeSegment does with it, without the calls on the way.
        directLines_->add(from, to, directBounds_, toArgb(state_.pen.color));
        dashPhase_ += thinLineLength(from, to);
        return;
    }
    strokeSegment(from, to);
    // Pixel spans are filled after each line, in that line's pen colour.
    if (!spans_.empty()) flushSpans(state_.pen.color);
}

void DeviceContext::setPixel(Point p, ColorRef color) {
    const Point d = logicalToDevice(p);
    const Rect b = deviceBounds();
    // Only pixels inside the target reach deviceFillRects.
    if (d.x < b.left || d.y < b.top || d.x >= b.right || d.y >= b.bottom) return;
    const PixelRect r{d.x, d.y, 1, 1};
    deviceFillRects({&r, 1}, color);
}

void DeviceContext::polygon(std::span<const Point> points) {
    const int count = int(points.size());
    polyPolygon(points, {&count, 1});
}

bool DeviceContext::deviceLoops(std::span<const Point> points, std::span<const int> counts,
                                std::vector<Point>& device) const {
    uint64_t total = 0;
    for (int c : counts) {
        // Each loop needs at least two points. The sum is 64-bit so that large counts cannot wrap;
        // empty counts give total 0 and so false; points beyond the total are ignored.
        if (c < 2) return false;
        total += uint64_t(c);
    }
    if (total == 0 || total > points.size()) return false;
    device.reserve(size_t(total));
    for (size_t i = 0; i < total; ++i) device.push_back(logicalToDevice(points[i]));
    return true;
}

void DeviceContext::polyPolygon(std::span<const Point> points, std::span<const int> counts) {
    std::vector<Point> device;
    if (!deviceLoops(points, counts, device)) return;
    const bool outlined = state_.pen.style != PenStyle::Null;
    // The interior is drawn before the outline so that the pen's pixels lie on top. When the
    // backend fills, no spans are made.
    if (state_.brush.style != BrushStyle::Null &&
        !deviceFillPolygons(device, counts, state_.fillMode, state_.brush.color)) {
        if (outlined) fillOutlinedPolygonSpans(device, counts, state_.fillMode, deviceBounds(), spans_);
        else fillPolygonSpans(device, counts, state_.fillMode, deviceBounds(), spans_);
        flushSpans(state_.brush.color);
    }
    if (outlined) {
        size_t start = 0;
        for (int c : counts) {
            // Each loop is stroked with its own dash phase, and all of their pixels go out in one
            // flush.
            strokeClosed(std::span<const Point>(device).subspan(start, size_t(c)));
            start += size_t(c);
        }
        flushSpans(state_.pen.color);
    }
}

void DeviceContext::fillGlyphs(std::span<const Point> points, std::span<const int> counts) {
    std::vector<Point> device;
    if (state_.brush.style == BrushStyle::Null || !deviceLoops(points, counts, device)) return;
    // The alternate rule applies whatever the selected fill mode.
    if (deviceFillPolygons(device, counts, FillMode::Alternate, state_.brush.color)) return;
    fillPolygonSpansKeepingThinParts(device, counts, FillMode::Alternate, deviceBounds(), spans_);
    flushSpans(state_.brush.color);
}

void DeviceContext::rectangle(const Rect& r) {
    const Point a = logicalToDevice({r.left, r.top});
    const Point b = logicalToDevice({r.right, r.bottom});
    // Sorting the mapped corners makes mirrored mappings give the same rectangle.
    const int32_t x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const int32_t y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    const bool outline = state_.pen.style != PenStyle::Null;
    // With the null pen, (0, 0, 10, 10) fills 9 by 9 pixels; with a pen it fills 10 by 10 and the
    // outline covers columns and rows 0 to 9.
    const int32_t shrink = outline ? 0 : 1;
    if (state_.brush.style != BrushStyle::Null) {
        const Rect bounds = deviceBounds();
        // The bounds are clamped in int64 so that subtracting shrink from x1 cannot wrap.
        const int64_t fx0 = std::max<int64_t>(x0, bounds.left), fy0 = std::max<int64_t>(y0, bounds.top);
        const int64_t fx1 = std::min<int64_t>(int64_t(x1) - shrink, bounds.right);
        const int64_t fy1 = std::min<int64_t>(int64_t(y1) - shrink, bounds.bottom);
        if (fx1 > fx0 && fy1 > fy0) {
            const PixelRect fill{int32_t(fx0), int32_t(fy0), int32_t(fx1 - fx0), int32_t(fy1 - fy0)};
            deviceFillRects({&fill, 1}, state_.brush.color);
        }
    }
    if (outline && x1 > x0 && y1 > y0) {
        // The corners are the last pixels inside the rectangle, so the border lies within [left,
        // right) x [top, bottom).
        const Point corners[4] = {{x0, y0}, {x1 - 1, y0}, {x1 - 1, y1 - 1}, {x0, y1 - 1}};
        strokeClosed(corners);
        // When the rectangle is one pixel wide or high, its corner (x1 - 1, y1 - 1) is added
        // outright so that this pixel is in the outline whatever the back-and-forth loop yields.
        if (x1 - x0 == 1 || y1 - y0 == 1) appendPixel(spans_, corners[2]);
        flushSpans(state_.pen.color);
    }
}

void DeviceContext::fillRect(const Rect& r, ColorRef color) {
    const Point a = logicalToDevice({r.left, r.top});
    const Point b = logicalToDevice({r.right, r.bottom});
    const Rect bounds = deviceBounds();
    // Unlike rectangle, there is no shrink: the whole mapped rectangle, clipped to the target, is
    // filled.
    const int32_t x0 = std::max(std::min(a.x, b.x), bounds.left), x1 = std::min(std::max(a.x, b.x), bounds.right);
    const int32_t y0 = std::max(std::min(a.y, b.y), bounds.top), y1 = std::min(std::max(a.y, b.y), bounds.bottom);
    if (x1 <= x0 || y1 <= y0) return;
    const PixelRect fill{x0, y0, x1 - x0, y1 - y0};
    deviceFillRects({&fill, 1}, color);
}

void DeviceContext::fullArc(const Rect& box) {
    if (state_.pen.style == PenStyle::Null) return;
    const Point a = logicalToDevice({box.left, box.top});
    const Point b = logicalToDevice({box.right, box.bottom});
    const double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const double y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    // The ellipse lies in the pixels [x0, x1 - 1] x [y0, y1 - 1].
    const double cx = (x0 + x1 - 1) / 2, cy = (y0 + y1 - 1) / 2;
    const double rx = std::max(0.0, (x1 - x0 - 1) / 2), ry = std::max(0.0, (y1 - y0 - 1) / 2);
    const double bounds = double(std::max(deviceSize().cx, deviceSize().cy)) * 4 + 64;
    // There are four points per pixel of the larger radius, from 8 up to the smaller of four times
    // the larger target side plus 64 and 65536; radius 100 gives 400 points.
    const int steps = int(std::clamp(std::ceil(4 * std::max(rx, ry)), 8.0, std::min(bounds, 65536.0)));
    std::vector<Point> outline;
    for (int i = 0; i < steps; ++i) {
        const double t = kTwoPi * i / steps;
        const Point p{clampToInt32(cx + rx * std::cos(t)), clampToInt32(cy + ry * std::sin(t))};
        if (outline.empty() || !(outline.back() == p)) outline.push_back(p);
    }
    while (outline.size() > 1 && outline.back() == outline.front()) outline.pop_back();
    if (outline.size() == 1) {
        // An ellipse that rounds to one pixel becomes a single dot, made wide by the pen when it
        // is thick.
        if (penDeviceWidth() > 1.5) strokeWideSegment(outline[0], outline[0], penDeviceWidth(), deviceBounds(), spans_);
        else appendPixel(spans_, outline[0]);
    } else {
        strokeClosed(outline);
    }
    flushSpans(state_.pen.color);
}

void DeviceContext::textOut(Point p, std::string_view text) {
    if (text.empty()) return;
    std::optional<ColorRef> background;
    // In the transparent mode, no background is passed to the backend.
    if (state_.bkMode == BackgroundMode::Opaque) background = state_.bkColor;
    deviceDrawText(logicalToDevice(p), text, state_.font, state_.textColor, background);
}

Size DeviceContext::textExtent(std::string_view text) {
    Size s = deviceTextExtent(text, state_.font);
    if (state_.mapMode == MapMode::Anisotropic) {
        // The backend measures in device pixels, so Anisotropic converts back by window over
        // viewport: 200 pixels with window 1000 and viewport 500 give 400. abs() keeps mirrored
        // mappings positive.
        s.cx = clampToInt32(s.cx * std::abs(double(state_.windowExt.cx) / state_.viewportExt.cx));
        s.cy = clampToInt32(s.cy * std::abs(double(state_.windowExt.cy) / state_.viewportExt.cy));
    }
    return s;
}

void DeviceContext::stretchDib(const Rect& destination, const Rect& source, const DibView& bitmap, RasterOp op) {
    const Point d0 = logicalToDevice({destination.left, destination.top});
    const Point d1 = logicalToDevice({destination.right, destination.bottom});
    const double dw = double(d1.x) - d0.x, dh = double(d1.y) - d0.y;
    const double sw = source.width(), sh = source.height();
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0 || bitmap.width <= 0 || bitmap.height <= 0) return;
    const Rect bounds = deviceBounds();
    const int32_t x0 = std::max(std::min(d0.x, d1.x), bounds.left), x1 = std::min(std::max(d0.x, d1.x), bounds.right);
    const int32_t y0 = std::max(std::min(d0.y, d1.y), bounds.top), y1 = std::min(std::max(d0.y, d1.y), bounds.bottom);
    if (x1 <= x0 || y1 <= y0) return;
    // Only the part of the destination inside the target is built.
    Bitmap32 out{x1 - x0, y1 - y0, {}};
    out.pixels.resize(size_t(out.width) * size_t(out.height));
    // A 24-bit picture drawn at its own size (a drawing's preview): its rows as they are.
    const int32_t sx0 = source.left + (x0 - d0.x), sy0 = source.top + (y0 - d0.y);
    // 24-bit rows are padded to 4 bytes, so width 10 gives 30 bytes rounded up to 32.
    const uint64_t stride = ((uint64_t(bitmap.width) * 24 + 31) / 32) * 4;
    // The fast path needs an unmirrored same-size copy whose visible part lies wholly inside the
    // bitmap, with enough bytes for every row.
    if (bitmap.bitCount == 24 && dw == sw && dh == sh && sw > 0 && sh > 0 && sx0 >= 0 && sy0 >= 0 &&
        sx0 + out.width <= bitmap.width && sy0 + out.height <= bitmap.height &&
        bitmap.bits.size() >= stride * uint64_t(bitmap.height)) {
        for (int32_t y = 0; y < out.height; ++y) {
            // Rows are stored bottom-up, so source row r is at height - 1 - r, and each pixel's
            // bytes run blue, green, red.
            const uint8_t* from = bitmap.bits.data() + uint64_t(bitmap.height - 1 - (sy0 + y)) * stride + uint64_t(sx0) * 3;
            uint32_t* row = out.pixels.data() + size_t(y) * size_t(out.width);
            for (int32_t x = 0; x < out.width; ++x, from += 3)
                row[x] = toArgb(rgb(from[2], from[1], from[0]));
        }
        deviceDrawBitmap(x0, y0, out, op, false);
        return;
    }
    // Nearest neighbour: each device pixel takes the source pixel under its centre.
    std::vector<int32_t> columns(size_t(x1 - x0));
    for (int32_t x = x0; x < x1; ++x)
        columns[size_t(x - x0)] = int32_t(std::floor(source.left + (x + 0.5 - d0.x) / dw * sw));
    for (int32_t y = y0; y < y1; ++y) {
        const int32_t sy = int32_t(std::floor(source.top + (y + 0.5 - d0.y) / dh * sh));
        uint32_t* row = out.pixels.data() + size_t(y - y0) * size_t(out.width);
        for (int32_t x = x0; x < x1; ++x) row[x - x0] = toArgb(dibViewPixel(bitmap, columns[size_t(x - x0)], sy));
    }
    deviceDrawBitmap(x0, y0, out, op, false);
}

void DeviceContext::transparentDib(Point p, const DibView& bitmap, ColorRef key) {
    const Point d = logicalToDevice(p);
    const Rect bounds = deviceBounds();
    const int32_t x0 = std::max(d.x, bounds.left), y0 = std::max(d.y, bounds.top);
    // The bitmap is placed unstretched; int64 keeps d.x plus the width from wrapping.
    const int32_t x1 = int32_t(std::min<int64_t>(int64_t(d.x) + bitmap.width, bounds.right));
    const int32_t y1 = int32_t(std::min<int64_t>(int64_t(d.y) + bitmap.height, bounds.bottom));
    if (x1 <= x0 || y1 <= y0) return;
    Bitmap32 out{x1 - x0, y1 - y0, {}};
    out.pixels.resize(size_t(out.width) * size_t(out.height));
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x) {
            const ColorRef c = dibViewPixel(bitmap, x - d.x, y - d.y);
            // Key-coloured pixels get alpha 0, and keyed = true tells the backend to skip them.
            out.pixels[size_t(y - y0) * size_t(out.width) + size_t(x - x0)] = c == key ? 0 : toArgb(c);
        }
    deviceDrawBitmap(x0, y0, out, RasterOp::SrcCopy, true);
}

void DeviceContext::parallelogramDib(Point topLeft, Point topRight, Point bottomLeft, const Rect& source,
                                     const DibView& bitmap) {
    const Point a = logicalToDevice(topLeft), b = logicalToDevice(topRight), c = logicalToDevice(bottomLeft);
    const double ux = double(b.x) - a.x, uy = double(b.y) - a.y;  // along the source's rows
    const double vx = double(c.x) - a.x, vy = double(c.y) - a.y;  // down its columns
    const double det = ux * vy - uy * vx;
    const double sw = source.width(), sh = source.height();
    if (det == 0 || sw <= 0 || sh <= 0 || bitmap.width <= 0 || bitmap.height <= 0) return;
    // The fourth corner is b + c - a, and the pixel box is the corners' bounding box clipped to
    // the target.
    const double xs[4] = {double(a.x), double(b.x), double(c.x), double(b.x) + c.x - a.x};
    const double ys[4] = {double(a.y), double(b.y), double(c.y), double(b.y) + c.y - a.y};
    const Rect bounds = deviceBounds();
    const int32_t x0 = int32_t(std::max<double>(std::floor(*std::min_element(xs, xs + 4)), bounds.left));
    const int32_t x1 = int32_t(std::min<double>(std::ceil(*std::max_element(xs, xs + 4)), bounds.right));
    const int32_t y0 = int32_t(std::max<double>(std::floor(*std::min_element(ys, ys + 4)), bounds.top));
    const int32_t y1 = int32_t(std::min<double>(std::ceil(*std::max_element(ys, ys + 4)), bounds.bottom));
    if (x1 <= x0 || y1 <= y0) return;
    Bitmap32 out{x1 - x0, y1 - y0, {}};
    // Pixels outside the parallelogram stay 0, and the keyed draw leaves them out.
    out.pixels.assign(size_t(out.width) * size_t(out.height), 0);
    for (int32_t y = y0; y < y1; ++y) {
        uint32_t* row = out.pixels.data() + size_t(y - y0) * size_t(out.width);
        const double dy = y + 0.5 - a.y;
        for (int32_t x = x0; x < x1; ++x) {
            const double dx = x + 0.5 - a.x;
            // The pixel centre as a + s (b - a) + t (c - a).
            const double s = (dx * vy - dy * vx) / det, t = (ux * dy - uy * dx) / det;
            if (s < 0 || s >= 1 || t < 0 || t >= 1) continue;
            const int32_t column = int32_t(std::floor(source.left + s * sw));
            const int32_t sourceRow = int32_t(std::floor(source.top + t * sh));
            row[x - x0] = toArgb(dibViewPixel(bitmap, column, sourceRow));
        }
    }
    deviceDrawBitmap(x0, y0, out, RasterOp::SrcCopy, true);
}

} // namespace tracemill::gdi
