// The DC hook set of the raster export: every primitive drawn into the target in its colour
// and into the mask in white, each context turned to y-up coordinates for the call.
#include "app/render/gdi_hook_primitives.h"
#include "app/render/hook_sets.h"
#include "app/render/host_images.h"
#include "app/render/picture_hooks.h"
#include "app/render/raster_data_reader.h"
#include "app/render/render_pass.h"

namespace tracemill {
namespace {

// For one drawing call: the anisotropic mapping with window extent (saved x, -saved y) and
// window origin (0, height), and afterwards the saved origin, extent and mapping mode.
class YUpMapping {
public:
    YUpMapping(gdi::DeviceContext& dc, const SavedMapping& saved, int32_t height) : dc_(dc), saved_(saved) {
        dc.setMapMode(gdi::MapMode::Anisotropic);
        dc.setWindowExt({saved.windowExt.cx, -saved.windowExt.cy});
        dc.setWindowOrg({0, height});
    }
    ~YUpMapping() {
        dc_.setWindowOrg(saved_.windowOrg);
        dc_.setWindowExt(saved_.windowExt);
        dc_.setMapMode(saved_.mapMode);
    }

private:
    gdi::DeviceContext& dc_;
    const SavedMapping& saved_;
};

// Calls draw(dc) for the target and then for the mask, each under its y-up mapping.
template <class Draw> void drawInBoth(const GdiOutputState& state, Draw draw) {
    if (state.target) {
        YUpMapping mapping(*state.target, state.targetMapping, state.height);
        draw(*state.target, false);
    }
    if (state.mask) {
        YUpMapping mapping(*state.mask, state.maskMapping, state.height);
        draw(*state.mask, true);
    }
}

void dcMoveTo(int32_t x, int32_t y, HostWord host) {
    GdiOutputState& state = OutputOfHost(host);
    state.lastX = x;
    state.lastY = y;
    drawInBoth(state, [&](gdi::DeviceContext& dc, bool) { dc.moveTo({x, y}); });
}

void dcLineTo(int32_t x, int32_t y, HostWord host) {
    GdiOutputState& state = OutputOfHost(host);
    const int32_t fromX = state.lastX;
    const int32_t fromY = state.lastY;
    const gdi::ColorRef colour = CurrentColourOfHost(host);
    drawInBoth(state, [&](gdi::DeviceContext& dc, bool isMask) {
        state.lastX = fromX;
        state.lastY = fromY;
        DrawLengthenedLine(state, dc, x, y, isMask ? state.whitePen.color : colour);
    });
    state.lastX = x;
    state.lastY = y;
}

// Selects the current pen and brush into the target; in the mask, a fill of the ground (a
// wipeout) clears what it covers: black, no ink, while it lives.
class GroundInMask {
public:
    GroundInMask(const GdiOutputState& state, gdi::DeviceContext& dc, bool isMask) : dc_(dc) {
        if (!isMask) {
            SelectCurrentPenCacheSlot(state, dc);
        } else if (state.colorIndex == kGroundColour) {
            pen_ = dc.selectPen(SolidPen(0, gdi::rgb(0, 0, 0)));
            brush_ = dc.selectBrush(SolidBrush(gdi::rgb(0, 0, 0)));
        }
    }
    ~GroundInMask() {
        if (pen_) dc_.selectPen(*pen_);
        if (brush_) dc_.selectBrush(*brush_);
    }
    GroundInMask(const GroundInMask&) = delete;
    GroundInMask& operator=(const GroundInMask&) = delete;

private:
    gdi::DeviceContext& dc_;
    std::optional<gdi::Pen> pen_;
    std::optional<gdi::Brush> brush_;
};

void dcPolygon(PointRange range, const DevicePoint* points, HostWord host) {
    const std::span<const gdi::Point> polygon = PolygonRangePoints(range, points);
    if (polygon.empty()) return;
    const GdiOutputState& state = OutputOfHost(host);
    drawInBoth(state, [&](gdi::DeviceContext& dc, bool isMask) {
        const GroundInMask pens(state, dc, isMask);
        dc.polygon(polygon);
    });
}

void dcPolyPolygon(const DevicePoint* points, const int32_t* counts, int32_t polygonCount, HostWord host) {
    std::vector<int> loopCounts;
    const std::span<const gdi::Point> loops = PolyPolygonPoints(points, counts, polygonCount, loopCounts);
    if (loops.empty()) return;
    const GdiOutputState& state = OutputOfHost(host);
    drawInBoth(state, [&](gdi::DeviceContext& dc, bool isMask) {
        const GroundInMask pens(state, dc, isMask);
        FillPolyPolygon(dc, loops, loopCounts);
    });
}

} // namespace

void DrawInTargetAndMask(const GdiOutputState& state,
                         const std::function<void(gdi::DeviceContext& dc, bool isMask)>& draw) {
    drawInBoth(state, draw);
}

const HookSetFunctions& DcHookSet(bool hostImages) {
    static constexpr HookSetFunctions kSet{
        .moveTo = dcMoveTo, .lineTo = dcLineTo, .polygon = dcPolygon, .polyPolygon = dcPolyPolygon,
        .triangleStrip = DeviceTriangleStrip, .color = ScreenSetColor, .rasterImage = LoadRasterImageHook,
        .rasterData = DcRasterData, .picture = DcPictureHook, .lineWidth = GdiSetLineWeight};
    static constexpr HookSetFunctions kWithHostImages = WithHostImages(kSet, DcHostImageHook);
    return hostImages ? kWithHostImages : kSet;
}

} // namespace tracemill
