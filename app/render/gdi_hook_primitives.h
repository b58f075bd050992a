// What the hook sets that draw on a device context share: the conversion of the toolkit's
// device points, the one-pixel lengthening of lines, the colour selection through the pen
// cache, and the hooks that do nothing.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <span>
#include <vector>

#include "app/render/gdi_output_state.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/display/hook_sets/hook_set.h"

namespace tracemill {

inline gdi::Point ToGdiPoint(const DevicePoint& p) { return {p.x, p.y}; }

// The points[first..last] of a polygon hook as device-context points in a buffer reused from
// call to call; empty for a range that selects nothing.
std::span<const gdi::Point> PolygonRangePoints(PointRange range, const DevicePoint* points);
// All points of a poly-polygon hook (the sum of the counts, a negative count counting as 0),
// with the counts as the device context takes them.
std::span<const gdi::Point> PolyPolygonPoints(const DevicePoint* points, const int32_t* counts, int32_t polygonCount,
                                              std::vector<int>& countsOut);

// Fills the loops of a poly-polygon hook on `dc` under the alternate rule: a glyph of TrueType
// text (while the toolkit's `glyphFill` is set) without the pen, its thin parts kept
// (DeviceContext::fillGlyphs); any other fill outlined with the pen selected. The toolkit
// sends glyphs through the poly-polygon hook, which every set that draws pixels has.
void FillPolyPolygon(gdi::DeviceContext& dc, std::span<const gdi::Point> loops, std::span<const int> counts);

// The point a line from `from` to `to` is drawn to so that the device context, which leaves
// out a line's last pixel, draws `to`: one unit further along y when the line is vertical,
// along x when horizontal; otherwise with s = 8 dy / dx (integer division) along both when
// 3 <= |s| <= 19, else along the longer axis.
inline gdi::Point LengthenedLineEnd(gdi::Point from, gdi::Point to) {
    // One unit further in the direction of delta, staying inside the 32-bit range.
    const auto stepOn = [](int32_t value, int64_t delta) {
        if (delta > 0) return value == INT32_MAX ? value : value + 1;
        return value == INT32_MIN ? value : value - 1;
    };
    const int64_t dx = int64_t(to.x) - from.x;
    const int64_t dy = int64_t(to.y) - from.y;
    gdi::Point end = to;
    bool moveX = dy == 0;
    bool moveY = dx == 0;
    if (dx != 0 && dy != 0) {
        // Both when |8 dy / dx|, rounded toward 0, lies in [3, 19]: without the division.
        const int64_t eight = 8 * std::llabs(dy), run = std::llabs(dx);
        const bool both = eight >= 3 * run && eight < 20 * run;
        moveY = both || std::llabs(dy) > std::llabs(dx);
        moveX = both || !moveY;
    }
    if (moveX) end.x = stepOn(end.x, dx);
    if (moveY) end.y = stepOn(end.y, dy);
    return end;
}

// Draws a line from the pen position of the GDI output state to (x, y) on `dc` as the screen set
// does: a zero-length line sets the one pixel in `pixelColour`, any other is drawn to the
// lengthened end and the position left at (x, y). The state's pen position becomes (x, y).
// (Inline: every thin line of a pass on the screen comes this way.)
inline void DrawLengthenedLine(GdiOutputState& state, gdi::DeviceContext& dc, int32_t x, int32_t y,
                               gdi::ColorRef pixelColour) {
    const gdi::Point from{state.lastX, state.lastY};
    const gdi::Point to{x, y};
    state.lastX = x;
    state.lastY = y;
    if (from == to) {
        dc.setPixel(to, pixelColour);
        return;
    }
    dc.lineTo(LengthenedLineEnd(from, to));
    dc.moveTo(to);
}

// The colour table the host's drawing object draws with (the colour working table without one).
const ColorTable& PaletteOfHost(HostWord host);
// The colour a colour (0..255) is drawn in for the host: an index in that table; a true colour
// as it is in the 256-colour mode, as its grey value in the grey mode, as the table's colour
// of its index in black and white.
gdi::ColorRef ColourOfHost(DrawColour colour, HostWord host);
// The colour of the current colour in that way (the target's pen colour while no colour is
// selected).
gdi::ColorRef CurrentColourOfHost(HostWord host);

// Makes the pen and brush of a rotating pen cache slot for a colour.
using MakePenCacheSlot = PenCacheSlot (*)(DrawColour colour, HostWord host);
// Makes the colour (index 0..255, or the ground) current and selects its slot's pen and brush
// into the target: slot = index for 0 to 7 while no line weight is kept and the index has no
// true colour beside it; otherwise the rotating slot (8 to 15) made for the colour, or, when
// there is none or a line weight is kept, the next rotating slot in turn, made anew by `make`.
void SelectPenCacheSlot(DrawColour colour, HostWord host, MakePenCacheSlot make);
// For kGroundColour: selects a pen cache slot of the pass's ground colour and returns true;
// false for any other colour.
bool SelectGroundPenCacheSlot(int16_t colour, HostWord host);
// Selects the current slot's pen and brush into a device context.
void SelectCurrentPenCacheSlot(const GdiOutputState& state, gdi::DeviceContext& dc);

// The colour hook of the screen and DC sets: selects the pen cache slot of the colour (its
// index clamped to 0..255) into the target. Returns the index.
int16_t ScreenSetColor(DrawColour colour, HostWord host);
// The line-width hook of the screen and print sets: with line weights shown, keeps the value
// and selects the current colour again, so its pen is made anew.
void GdiSetLineWeight(int32_t value, HostWord host);

// A point of the toolkit's device turned by the print rotation within the page and shifted by
// the print offset, as the print set draws it.
gdi::Point PrintPagePoint(const GdiOutputState& state, int32_t x, int32_t y);
// Calls draw(dc, isMask) for the target and then for the mask of the DC set, each turned to
// y-up coordinates for the call.
void DrawInTargetAndMask(const GdiOutputState& state,
                         const std::function<void(gdi::DeviceContext& dc, bool isMask)>& draw);

// Hooks that do nothing, and the raster-image hook that offers no picture.
void IgnorePoint(int32_t x, int32_t y, HostWord host);
void IgnorePolygon(PointRange range, const DevicePoint* points, HostWord host);
void IgnorePolyPolygon(const DevicePoint* points, const int32_t* counts, int32_t polygonCount, HostWord host);
int16_t IgnoreColor(DrawColour colour, HostWord host);
void IgnoreLineWidth(int32_t width, HostWord host);
void IgnoreRasterData(const uint8_t* block, uint32_t byteCount, HostWord host);
void IgnoreFillRecord(const ClippedRasterRecord& image, HostWord host);
void RefuseRasterImage(const char* fileName, PagedStream*& picture, HostWord host);

// The strip hook every set holds: in a device pass the triangles go to the device, otherwise
// each through the polygon hook of the set installed.
void DeviceTriangleStrip(const DevicePoint* points, int32_t count, HostWord host);

// A set's lines and fills with what the sets that draw no colour and no picture hold: colour
// and line width ignored, raster images refused, no raster data and no picture hook.
constexpr HookSetFunctions ColourlessHookSet(PointHook moveTo, PointHook lineTo, PolygonHook polygon,
                                             PolyPolygonHook polyPolygon) {
    return {.moveTo = moveTo, .lineTo = lineTo, .polygon = polygon, .polyPolygon = polyPolygon,
            .triangleStrip = DeviceTriangleStrip, .color = IgnoreColor, .rasterImage = RefuseRasterImage,
            .rasterData = IgnoreRasterData, .lineWidth = IgnoreLineWidth};
}

// The tables of the sets (HookSetTable chooses among them).
const HookSetFunctions& ScreenHookSet(bool hostImages);
const HookSetFunctions& NullHookSet();
const HookSetFunctions& ExtentsHookSet();
const HookSetFunctions& DeviceHookSet();
const HookSetFunctions& PrintHookSet(bool hostImages);
const HookSetFunctions& DcHookSet(bool hostImages);

} // namespace tracemill
