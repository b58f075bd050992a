#include "platform/gdi/line_raster.h"


namespace tracemill::gdi {

bool clipLineParameter(double x0, double y0, double dx, double dy, double left, double top, double right,
                       double bottom, double& t0, double& t1) {
    t0 = 0;
    t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - left, right - x0, y0 - top, bottom - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
    }
    return t0 <= t1;
}

bool startThinLineWalk(Point from, Point to, const Rect& bounds, ThinLineWalk& walk) {
    const int64_t dx = int64_t(to.x) - from.x;
    const int64_t dy = int64_t(to.y) - from.y;
    const int64_t adx = std::llabs(dx);
    const int64_t ady = std::llabs(dy);
    const int64_t steps = std::max(adx, ady);
    if (steps == 0) return false;
    double t0 = 0, t1 = 0;
    if (!clipLineParameter(double(from.x), double(from.y), double(dx), double(dy), bounds.left - 2.0,
                           bounds.top - 2.0, bounds.right + 2.0, bounds.bottom + 2.0, t0, t1))
        return false;
    walk.first = std::max<int64_t>(0, int64_t(std::floor(t0 * double(steps))) - 1);
    walk.last = std::min<int64_t>(steps - 1, int64_t(std::ceil(t1 * double(steps))) + 1);
    walk.xMajor = adx >= ady;
    const int64_t major = walk.xMajor ? adx : ady;
    walk.minor = walk.xMajor ? ady : adx;
    walk.denominator = 2 * major;
    walk.majorStep = walk.xMajor ? (dx < 0 ? -1 : 1) : (dy < 0 ? -1 : 1);
    walk.minorStep = walk.xMajor ? (dy < 0 ? -1 : 1) : (dx < 0 ? -1 : 1);
    const int64_t numerator = 2 * walk.first * walk.minor + major - 1;
    walk.remainder = numerator % walk.denominator;
    walk.majorAt = (walk.xMajor ? from.x : from.y) + walk.majorStep * walk.first;
    walk.minorAt = (walk.xMajor ? from.y : from.x) + walk.minorStep * (numerator / walk.denominator);
    return true;
}

void fillThinLine32(Point from, Point to, const Rect& bounds, uint8_t* bits, std::ptrdiff_t stride, uint32_t value) {
    ThinLineWalk walk;
    if (!startThinLineWalk(from, to, bounds, walk)) return;
    const int64_t majorLow = walk.xMajor ? bounds.left : bounds.top;
    const int64_t majorHigh = (walk.xMajor ? bounds.right : bounds.bottom) - 1;
    const int64_t minorLow = walk.xMajor ? bounds.top : bounds.left;
    const int64_t minorHigh = (walk.xMajor ? bounds.bottom : bounds.right) - 1;
    // Both coordinates move one way only, so the steps inside are one run: find its start.
    int64_t count = walk.last - walk.first + 1;
    while (count > 0 && (walk.majorAt < majorLow || walk.majorAt > majorHigh || walk.minorAt < minorLow ||
                         walk.minorAt > minorHigh)) {
        walk.step();
        --count;
    }
    if (count == 0) return;
    // The run ends where the major coordinate leaves the bounds, or the minor one reaches `minorEnd`.
    count = std::min(count, (walk.majorStep > 0 ? majorHigh - walk.majorAt : walk.majorAt - majorLow) + 1);
    const int64_t minorEnd = walk.minorStep > 0 ? minorHigh + 1 : minorLow - 1;
    const std::ptrdiff_t row = stride / std::ptrdiff_t(sizeof(uint32_t)); // in pixels
    const std::ptrdiff_t majorDelta = walk.majorStep * (walk.xMajor ? 1 : row);
    const std::ptrdiff_t minorDelta = walk.minorStep * (walk.xMajor ? row : 1);
    std::ptrdiff_t at = std::ptrdiff_t(walk.y()) * row + std::ptrdiff_t(walk.x());
    // Locals, as the pixel writes could alias the walk's fields.
    const int64_t twiceMinor = 2 * walk.minor;
    const int64_t denominator = walk.denominator;
    const int64_t minorStep = walk.minorStep;
    int64_t minorAt = walk.minorAt;
    int64_t remainder = walk.remainder;
    uint32_t* const pixels = reinterpret_cast<uint32_t*>(bits);
    for (; count > 0; --count) {
        pixels[at] = value;
        at += majorDelta;
        remainder += twiceMinor;
        if (remainder >= denominator) {
            remainder -= denominator;
            minorAt += minorStep;
            if (minorAt == minorEnd) return;
            at += minorDelta;
        }
    }
}

int64_t thinLineLength(Point from, Point to) {
    return std::max(std::llabs(int64_t(to.x) - from.x), std::llabs(int64_t(to.y) - from.y));
}

void rasterizeThinLine(Point from, Point to, const Rect& bounds, std::vector<Point>& pixels,
                       int64_t* firstStep) {
    if (firstStep) *firstStep = 0;
    bool any = false;
    forEachThinLinePixel(from, to, bounds, [&](int32_t x, int32_t y, int64_t i) {
        if (!any && firstStep) *firstStep = i;
        any = true;
        pixels.push_back(Point{x, y});
    });
}

} // namespace tracemill::gdi
