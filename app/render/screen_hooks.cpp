// The screen hook set: every primitive as a drawing call on the target device context.
#include <algorithm>
#include <optional>

#include "app/render/drawing_object.h"
#include "app/render/gdi_hook_primitives.h"
#include "app/render/hook_sets.h"
#include "app/render/host_images.h"
#include "app/render/picture_hooks.h"
#include "app/render/raster_data_reader.h"
#include "app/render/render_pass.h"

namespace tracemill {
namespace {

constexpr int16_t kLastColorIndex = int16_t(kColorIndexCount - 1);

// Outlines of filled shapes are one pixel wide: a wider cached pen gives way to a one-pixel
// pen of the current colour for the call.
class ThinOutline {
public:
    ThinOutline(gdi::DeviceContext& dc, HostWord host) : dc_(dc) {
        if (OutputOfHost(host).penWidth >= 1) previous_ = dc.selectPen(SolidPen(0, CurrentColourOfHost(host)));
    }
    ~ThinOutline() {
        if (previous_) dc_.selectPen(*previous_);
    }

private:
    gdi::DeviceContext& dc_;
    std::optional<gdi::Pen> previous_;
};

void screenMoveTo(int32_t x, int32_t y, HostWord host) {
    GdiOutputState& state = OutputOfHost(host);
    state.lastX = x;
    state.lastY = y;
    if (state.target) state.target->moveTo({x, y});
}

void screenLineTo(int32_t x, int32_t y, HostWord host) {
    GdiOutputState& state = OutputOfHost(host);
    if (!state.target) {
        state.lastX = x;
        state.lastY = y;
        return;
    }
    // The colour is wanted only where the line ends where it begins: a pixel.
    const bool pixel = state.lastX == x && state.lastY == y;
    DrawLengthenedLine(state, *state.target, x, y, pixel ? CurrentColourOfHost(host) : gdi::ColorRef(0));
}

void screenPolygon(PointRange range, const DevicePoint* points, HostWord host) {
    gdi::DeviceContext* dc = OutputOfHost(host).target;
    if (!dc) return;
    const std::span<const gdi::Point> polygon = PolygonRangePoints(range, points);
    if (polygon.empty()) return;
    ThinOutline outline(*dc, host);
    dc->polygon(polygon);
}

void screenPolyPolygon(const DevicePoint* points, const int32_t* counts, int32_t polygonCount, HostWord host) {
    gdi::DeviceContext* dc = OutputOfHost(host).target;
    if (!dc) return;
    std::vector<int> loopCounts;
    const std::span<const gdi::Point> loops = PolyPolygonPoints(points, counts, polygonCount, loopCounts);
    if (loops.empty()) return;
    ThinOutline outline(*dc, host);
    FillPolyPolygon(*dc, loops, loopCounts);
}

PenCacheSlot screenPenSlot(DrawColour colour, HostWord host) {
    const gdi::ColorRef drawn = ColourOfHost(colour, host);
    return {SolidPen(OutputOfHost(host).penWidth, drawn), SolidBrush(drawn), uint16_t(colour.index), colour.trueColour};
}

} // namespace

int16_t ScreenSetColor(DrawColour colour, HostWord host) {
    if (SelectGroundPenCacheSlot(colour.index, host)) return colour.index;
    const int16_t clamped = std::clamp<int16_t>(colour.index, 0, kLastColorIndex);
    GdiOutputState& state = OutputOfHost(host);
    const CDrawingObject* drawingObject = DrawingObjectOfHost(host);
    if (drawingObject && drawingObject->GetColorMode() == kColorModeBlackWhite) {
        state.colorIndex = uint16_t(clamped);
        state.trueColour = colour.trueColour;
        if (state.currentSlot == 0) return clamped;
        state.currentSlot = 0;
        if (state.target) SelectCurrentPenCacheSlot(state, *state.target);
        return clamped;
    }
    SelectPenCacheSlot({clamped, colour.trueColour}, host, screenPenSlot);
    return clamped;
}

void GdiSetLineWeight(int32_t value, HostWord host) {
    GdiOutputState& state = OutputOfHost(host);
    if (!state.lineWeightFlag) return;
    state.lineWeightValue = value;
    // The colour hook of the set installed (the print set's own for printing), so that the pen
    // made anew is the one that set makes.
    if (gOutputHookTable && gOutputHookTable->hostColor && state.colorIndex < kColorIndexCount)
        gOutputHookTable->hostColor({int16_t(state.colorIndex), state.trueColour}, host);
}

const HookSetFunctions& ScreenHookSet(bool hostImages) {
    static constexpr HookSetFunctions kSet{
        .moveTo = screenMoveTo, .lineTo = screenLineTo, .polygon = screenPolygon, .polyPolygon = screenPolyPolygon,
        .triangleStrip = DeviceTriangleStrip, .color = ScreenSetColor, .rasterImage = LoadRasterImageHook,
        .rasterData = ScreenRasterData, .picture = ScreenPictureHook, .lineWidth = GdiSetLineWeight};
    static constexpr HookSetFunctions kWithHostImages = WithHostImages(kSet, ScreenHostImageHook);
    return hostImages ? kWithHostImages : kSet;
}

} // namespace tracemill
