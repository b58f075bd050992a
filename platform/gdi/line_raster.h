// Thin lines as GDI draws them: one pixel wide, from the start point up to but without the
// end point.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/gdi/gdi_types.h"

namespace tracemill::gdi {

// The parameter range [t0, t1] of the segment from (x0, y0) along (dx, dy) inside the
// rectangle (Liang-Barsky); false when none of it is.
bool clipLineParameter(double x0, double y0, double dx, double dy, double left, double top, double right,
                       double bottom, double& t0, double& t1);

// The walk of a thin line from the first to the last of its steps that may lie in a rectangle:
// Bresenham along the major axis, the minor coordinate the nearest one, a tie going towards
// the start point's side. The minor offset of step i is (2 i minor + major - 1) / (2 major),
// kept as a quotient and a remainder that each step adds 2 minor to.
struct ThinLineWalk {
    int64_t first = 0;       // the first and last steps that may lie inside
    int64_t last = -1;
    bool xMajor = true;
    int64_t minor = 0;       // the minor and major extents of the whole line
    int64_t denominator = 1; // 2 major
    int64_t majorStep = 1;   // +1 or -1
    int64_t minorStep = 1;
    int64_t majorAt = 0;     // the major and minor coordinates of step `first`
    int64_t minorAt = 0;
    int64_t remainder = 0;

    // One step on along the major axis.
    void step() {
        majorAt += majorStep;
        remainder += 2 * minor;
        if (remainder >= denominator) {
            remainder -= denominator;
            minorAt += minorStep;
        }
    }
    int64_t x() const { return xMajor ? majorAt : minorAt; }
    int64_t y() const { return xMajor ? minorAt : majorAt; }
};

// The walk of the line from `from` to `to` (without `to`) over the steps that may lie inside
// `bounds` (a few either side); false when none can or the line has no length. Lines far
// outside `bounds` cost nothing.
bool startThinLineWalk(Point from, Point to, const Rect& bounds, ThinLineWalk& walk);

// Calls visit(x, y, i) for each pixel of the line from `from` to `to` that lies inside
// `bounds`, in drawing order, leaving out `to`; i is the pixel's position along the line (for
// dash patterns).
template <typename Visit> void forEachThinLinePixel(Point from, Point to, const Rect& bounds, Visit&& visit) {
    ThinLineWalk walk;
    if (!startThinLineWalk(from, to, bounds, walk)) return;
    for (int64_t i = walk.first; i <= walk.last; ++i) {
        const int64_t x = walk.x();
        const int64_t y = walk.y();
        if (x >= bounds.left && x < bounds.right && y >= bounds.top && y < bounds.bottom)
            visit(int32_t(x), int32_t(y), i);
        walk.step();
    }
}

// The pixels of forEachThinLinePixel as one run of address steps in an array of 32-bit
// pixels: both coordinates move one way only, so the pixels inside a rectangle are the steps
// [0, count) from the first of them, each moving the address by a pixel or a row (and by
// both where the minor coordinate moves). Found once, a run is drawn whole or in stretches of
// rows (the bands of BandedLines) without clipping again.
struct ThinLineRun {
    std::ptrdiff_t at = 0;       // the first pixel's index
    int64_t count = 0;           // pixels
    int32_t y = 0;               // the first pixel's row
    int32_t rowStep = 1;         // the way the rows go: +1 or -1
    bool xMajor = true;          // a row per step when false
    int32_t x = 0;               // the first pixel's column
    int64_t remainder = 0;       // the Bresenham remainder at the first pixel
    int64_t twiceMinor = 0;      // what a step adds to it
    int64_t denominator = 1;     // where the minor coordinate moves
    std::ptrdiff_t majorDelta = 0, minorDelta = 0; // index steps

    // The row of step `i`.
    int32_t rowAt(int64_t i) const;
    // The steps [first, end) whose pixels lie in the rows [top, bottom).
    void stepsInRows(int32_t top, int32_t bottom, int64_t& first, int64_t& end) const;
    // Sets the pixels of steps [first, end).
    void fill(uint32_t* pixels, int64_t first, int64_t end, uint32_t value) const;
    // Sets those pixels of steps [first, end) whose bit in `covered` is clear, and sets their
    // bits: pixel index i has bit i - `base`. Drawn from the last line to the first, a pixel
    // takes the value of the last line that reaches it, as drawn in order.
    void fillUncovered(uint32_t* pixels, int64_t first, int64_t end, uint32_t value, uint64_t* covered,
                       std::ptrdiff_t base) const;
    // The same for a line across the rows (a row a step), without a branch on the bit.
    void fillUncoveredAcrossRows(uint32_t* pixels, int64_t first, int64_t end, uint32_t value,
                                 uint64_t* covered, std::ptrdiff_t base) const;

private:
    // The index and the remainder at step `first`.
    void seek(int64_t first, std::ptrdiff_t& index, int64_t& left) const;
    // Calls visit(index) for the pixels of steps [first, end).
    template <typename Visit> void visitSteps(int64_t first, int64_t end, Visit&& visit) const;
};

// The run of the line from `from` to `to` inside `bounds` (which must lie within the pixels)
// in rows of `rowPixels` pixels; false (count 0) when no pixel of it is inside.
bool prepareThinLineRun(Point from, Point to, const Rect& bounds, std::ptrdiff_t rowPixels, ThinLineRun& run);

// Sets the pixels of forEachThinLinePixel to `value` in 32-bit pixels at `bits`, rows
// `stride` bytes apart (a multiple of 4); `bounds` must lie within the pixels. The pixels inside are found
// before the first is written (a ThinLineRun): no pixel is tested on its own.
void fillThinLine32(Point from, Point to, const Rect& bounds, uint8_t* bits, std::ptrdiff_t stride, uint32_t value);

// Appends the pixels of the line inside `bounds`, in drawing order, leaving out `to`.
// `firstStep` receives the position along the line of the first pixel appended.
void rasterizeThinLine(Point from, Point to, const Rect& bounds, std::vector<Point>& pixels,
                       int64_t* firstStep = nullptr);

// Number of pixels of the whole line (the longer of |dx| and |dy|).
int64_t thinLineLength(Point from, Point to);

} // namespace tracemill::gdi
