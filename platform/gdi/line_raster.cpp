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

namespace {

bool inside(Point p, const Rect& bounds) {
    return p.x >= bounds.left && p.x < bounds.right && p.y >= bounds.top && p.y < bounds.bottom;
}

} // namespace

bool prepareThinLineRun(Point from, Point to, const Rect& bounds, std::ptrdiff_t rowPixels, ThinLineRun& run) {
    run.count = 0;
    if (inside(from, bounds) && inside(to, bounds)) {
        // Both ends inside (the common case on a screen): every step is, and the walk starts at
        // `from` with the remainder of its first step, without a clip or a division.
        const int64_t dx = int64_t(to.x) - from.x;
        const int64_t dy = int64_t(to.y) - from.y;
        const int64_t adx = dx < 0 ? -dx : dx;
        const int64_t ady = dy < 0 ? -dy : dy;
        const bool xMajor = adx >= ady;
        const int64_t major = xMajor ? adx : ady;
        if (major == 0) return false;
        const int32_t xStep = dx < 0 ? -1 : 1;
        const int32_t yStep = dy < 0 ? -1 : 1;
        run.count = major;
        run.at = std::ptrdiff_t(from.y) * rowPixels + from.x;
        run.y = from.y;
        run.x = from.x;
        run.xMajor = xMajor;
        run.rowStep = yStep;
        run.remainder = major - 1;
        run.twiceMinor = 2 * (xMajor ? ady : adx);
        run.denominator = 2 * major;
        run.majorDelta = xMajor ? xStep : yStep * rowPixels;
        run.minorDelta = xMajor ? yStep * rowPixels : xStep;
        return true;
    }
    ThinLineWalk walk;
    if (!startThinLineWalk(from, to, bounds, walk)) return false;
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
    if (count == 0) return false;
    // The run ends where the major coordinate leaves the bounds, or the minor one does: at the
    // first step whose minor offset from here reaches `minorLeft`.
    count = std::min(count, (walk.majorStep > 0 ? majorHigh - walk.majorAt : walk.majorAt - majorLow) + 1);
    const int64_t minorLeft = walk.minorStep > 0 ? minorHigh + 1 - walk.minorAt : walk.minorAt - minorLow + 1;
    if (walk.minor > 0)
        count = std::min(count, (minorLeft * walk.denominator - walk.remainder + 2 * walk.minor - 1) / (2 * walk.minor));
    run.count = count;
    run.at = std::ptrdiff_t(walk.y()) * rowPixels + std::ptrdiff_t(walk.x());
    run.y = int32_t(walk.y());
    run.x = int32_t(walk.x());
    run.xMajor = walk.xMajor;
    run.rowStep = int32_t(walk.xMajor ? walk.minorStep : walk.majorStep);
    run.remainder = walk.remainder;
    run.twiceMinor = 2 * walk.minor;
    run.denominator = walk.denominator;
    run.majorDelta = walk.majorStep * (walk.xMajor ? 1 : rowPixels);
    run.minorDelta = walk.minorStep * (walk.xMajor ? rowPixels : 1);
    return true;
}

namespace {

// The first step from a run's start whose minor offset is `offset` (or more), `count` when none.
int64_t stepReachingMinor(const ThinLineRun& run, int64_t offset) {
    if (offset <= 0) return 0;
    if (run.twiceMinor == 0) return run.count;
    return std::min(run.count, (offset * run.denominator - run.remainder + run.twiceMinor - 1) / run.twiceMinor);
}

} // namespace

int32_t ThinLineRun::rowAt(int64_t i) const {
    const int64_t moved = xMajor ? (remainder + i * twiceMinor) / denominator : i;
    return int32_t(y + rowStep * moved);
}

void ThinLineRun::stepsInRows(int32_t top, int32_t bottom, int64_t& first, int64_t& end) const {
    // The offsets along the rows from the first pixel's row to the rows' first and past their last.
    const int64_t enter = rowStep > 0 ? int64_t(top) - y : int64_t(y) - (bottom - 1);
    const int64_t leave = rowStep > 0 ? int64_t(bottom) - y : int64_t(y) - top + 1;
    if (xMajor) {
        first = stepReachingMinor(*this, enter);
        end = stepReachingMinor(*this, leave);
    } else {
        first = std::clamp<int64_t>(enter, 0, count);
        end = std::clamp<int64_t>(leave, 0, count);
    }
}

void ThinLineRun::seek(int64_t first, std::ptrdiff_t& index, int64_t& left) const {
    index = at;
    left = remainder;
    if (first > 0) {
        const int64_t moved = left + first * twiceMinor;
        const int64_t minorSteps = moved / denominator;
        left = moved - minorSteps * denominator;
        index += first * majorDelta + minorSteps * minorDelta;
    }
}

// Runs from this many steps on are filled as two halves side by side.
constexpr int64_t kInterleavedSteps = 16;

template <typename Visit> void ThinLineRun::visitSteps(int64_t first, int64_t end, Visit&& visit) const {
    std::ptrdiff_t index = 0;
    int64_t left = 0;
    seek(first, index, left);
    // Locals, as the pixel writes could alias the run's fields; no branch on the remainder.
    const int64_t step = twiceMinor;
    const int64_t over = denominator;
    const std::ptrdiff_t plain = majorDelta;
    const std::ptrdiff_t both = majorDelta + minorDelta;
    for (int64_t n = end - first; n > 0; --n) {
        visit(index);
        left += step;
        const bool moves = left >= over;
        left -= moves ? over : 0;
        index += moves ? both : plain;
    }
}

void ThinLineRun::fill(uint32_t* pixels, int64_t first, int64_t end, uint32_t value) const {
    // Each step's remainder waits for the one before, so a longer run is walked from its
    // start and from its middle side by side: the two halves' steps overlap in the processor.
    // The pixels of a run are distinct, so the order they are set in does not matter.
    const int64_t count = end - first;
    if (count < kInterleavedSteps) {
        visitSteps(first, end, [pixels, value](std::ptrdiff_t index) { pixels[index] = value; });
        return;
    }
    const int64_t half = count / 2;
    std::ptrdiff_t a = 0, b = 0;
    int64_t leftA = 0, leftB = 0;
    seek(first, a, leftA);
    seek(first + half, b, leftB);
    const int64_t step = twiceMinor;
    const int64_t over = denominator;
    const std::ptrdiff_t plain = majorDelta;
    const std::ptrdiff_t both = majorDelta + minorDelta;
    for (int64_t n = half; n > 0; --n) {
        pixels[a] = value;
        pixels[b] = value;
        leftA += step;
        leftB += step;
        const bool movesA = leftA >= over;
        const bool movesB = leftB >= over;
        leftA -= movesA ? over : 0;
        leftB -= movesB ? over : 0;
        a += movesA ? both : plain;
        b += movesB ? both : plain;
    }
    // An odd count leaves the last step to the second half.
    if (count % 2 != 0) pixels[b] = value;
}

void ThinLineRun::fillUncoveredAcrossRows(uint32_t* pixels, int64_t first, int64_t end, uint32_t value,
                                          uint64_t* covered, std::ptrdiff_t base) const {
    // Whether a pixel is covered follows no pattern a branch could learn: each bit is set
    // whether or not it was, and a covered pixel's write goes to a scratch value instead. (Along
    // a row, where the next step reads the word this one wrote, the branch costs less.)
    uint32_t scratch = 0;
    visitSteps(first, end, [pixels, value, covered, base, &scratch](std::ptrdiff_t index) {
        const std::ptrdiff_t bit = index - base;
        uint64_t& word = covered[bit >> 6];
        const uint64_t mask = uint64_t(1) << (bit & 63);
        const uint64_t was = word;
        word = was | mask;
        *((was & mask) ? &scratch : pixels + index) = value;
    });
}

void ThinLineRun::fillUncovered(uint32_t* pixels, int64_t first, int64_t end, uint32_t value, uint64_t* covered,
                                std::ptrdiff_t base) const {
    visitSteps(first, end, [pixels, value, covered, base](std::ptrdiff_t index) {
        const std::ptrdiff_t bit = index - base;
        uint64_t& word = covered[bit >> 6];
        const uint64_t mask = uint64_t(1) << (bit & 63);
        if (!(word & mask)) {
            word |= mask;
            pixels[index] = value;
        }
    });
}

void fillThinLine32(Point from, Point to, const Rect& bounds, uint8_t* bits, std::ptrdiff_t stride, uint32_t value) {
    ThinLineRun run;
    if (prepareThinLineRun(from, to, bounds, stride / std::ptrdiff_t(sizeof(uint32_t)), run))
        run.fill(reinterpret_cast<uint32_t*>(bits), 0, run.count, value);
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
