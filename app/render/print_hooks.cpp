// The print hook set: every point turned by the print rotation within the page and shifted by
// the print offset; drawn only while the print output flag is set.
#include <algorithm>
#include <vector>

#include "app/render/gdi_hook_primitives.h"
#include "app/render/hook_sets.h"
#include "app/render/host_images.h"
#include "app/render/picture_hooks.h"
#include "app/render/raster_data_reader.h"
#include "app/render/render_pass.h"
#include "app/render/pen_width_table.h"

namespace tracemill {
namespace {

gdi::Point printPoint(const GdiOutputState& state, int32_t x, int32_t y) {
    const int64_t w = state.width;
    const int64_t h = state.height;
    int64_t px = x;
    int64_t py = y;
    switch (state.printRotation) {
    case 1:
        px = h - y;
        py = x;
        break;
    case 2:
        px = w - x;
        py = h - y;
        break;
    case 3:
        px = y;
        py = w - x;
        break;
    default:
        break;
    }
    px += state.printOffsetX;
    py += state.printOffsetY;
    auto clamp32 = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return {clamp32(px), clamp32(py)};
}

gdi::DeviceContext* printTarget(const GdiOutputState& state) {
    return state.printOutput ? state.target : nullptr;
}

void printMoveTo(int32_t x, int32_t y, HostWord host) {
    GdiOutputState& state = OutputOfHost(host);
    const gdi::Point p = printPoint(state, x, y);
    state.lastX = p.x;
    state.lastY = p.y;
    if (gdi::DeviceContext* dc = printTarget(state)) dc->moveTo(p);
}

void printLineTo(int32_t x, int32_t y, HostWord host) {
    GdiOutputState& state = OutputOfHost(host);
    const gdi::Point p = printPoint(state, x, y);
    gdi::DeviceContext* dc = printTarget(state);
    if (!dc || (dc->drawsVectors() && !(p.x == state.lastX && p.y == state.lastY))) {
        // A printer that takes vectors draws the line to its end point: the strokes of a
        // polyline join into one path.
        if (dc) dc->lineTo(p);
        state.lastX = p.x;
        state.lastY = p.y;
        return;
    }
    DrawLengthenedLine(state, *dc, p.x, p.y, dc->pen().color);
}

std::vector<gdi::Point>& turnedPoints(const GdiOutputState& state, std::span<const gdi::Point> points) {
    static std::vector<gdi::Point> turned;
    turned.clear();
    for (const gdi::Point& p : points) turned.push_back(printPoint(state, p.x, p.y));
    return turned;
}

void printPolygon(PointRange range, const DevicePoint* points, HostWord host) {
    const GdiOutputState& state = OutputOfHost(host);
    gdi::DeviceContext* dc = printTarget(state);
    if (!dc) return;
    const std::vector<gdi::Point>& polygon = turnedPoints(state, PolygonRangePoints(range, points));
    if (!polygon.empty()) dc->polygon(polygon);
}

void printPolyPolygon(const DevicePoint* points, const int32_t* counts, int32_t polygonCount, HostWord host) {
    const GdiOutputState& state = OutputOfHost(host);
    gdi::DeviceContext* dc = printTarget(state);
    if (!dc) return;
    std::vector<int> loopCounts;
    const std::vector<gdi::Point>& loops =
        turnedPoints(state, PolyPolygonPoints(points, counts, polygonCount, loopCounts));
    if (loops.empty()) return;
    FillPolyPolygon(*dc, loops, loopCounts);
}

// A printer pen: the pen table's print width of the index (of the index beside a true colour),
// in the colour of its mapped index; a true colour whose index the table maps to itself keeps
// its own colour.
PenCacheSlot printPenSlot(DrawColour colour, HostWord host) {
    const PenWidthEntry& entry = GetPenWidthTable()[size_t(colour.index)];
    const int16_t mapped = entry.mappedColorIndex;
    const bool remapped = mapped >= 0 && size_t(mapped) < kColorIndexCount && mapped != colour.index;
    const gdi::ColorRef drawn = remapped ? PaletteOfHost(host)[size_t(mapped)] : ColourOfHost(colour, host);
    return {SolidPen(entry.printWidth, drawn), SolidBrush(drawn), uint16_t(colour.index), colour.trueColour};
}

int16_t printSetColor(DrawColour colour, HostWord host) {
    if (SelectGroundPenCacheSlot(colour.index, host)) return colour.index;
    const int16_t clamped = std::clamp<int16_t>(colour.index, 0, int16_t(kColorIndexCount - 1));
    SelectPenCacheSlot({clamped, colour.trueColour}, host, printPenSlot);
    return clamped;
}

} // namespace

gdi::Point PrintPagePoint(const GdiOutputState& state, int32_t x, int32_t y) { return printPoint(state, x, y); }

const HookSetFunctions& PrintHookSet(bool hostImages) {
    static constexpr HookSetFunctions kSet{
        .moveTo = printMoveTo, .lineTo = printLineTo, .polygon = printPolygon, .polyPolygon = printPolyPolygon,
        .triangleStrip = DeviceTriangleStrip, .color = printSetColor, .rasterImage = LoadRasterImageHook,
        .rasterData = PrintRasterData, .picture = PrintPictureHook, .lineWidth = GdiSetLineWeight};
    static constexpr HookSetFunctions kWithHostImages = WithHostImages(kSet, PrintHostImageHook);
    return hostImages ? kWithHostImages : kSet;
}

} // namespace tracemill
