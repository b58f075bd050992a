// The state of the passes over one drawing: what the hook sets read and update while a pass
// draws (the GDI output state with its pen cache, the extents an extents pass collects, the
// device scale and fill buffer of the device set, the raster-data reader with its paints, the
// embedded-object stream being read). Each drawing object owns one. The hooks take the state of
// the drawing object their host word names (PassOfHost). A pass also makes its drawing's state
// current with a RenderPassScope, which puts back the state that was current before, and the
// procedural calls of the drivers (GetGdiOutputState, GetExtentsState, GetDeviceScale,
// FitDeviceScale, GetRasterDataReader, OleStreamOpen ..) and the installers of the hook sets
// reach the current one. Outside every pass the idle state is current: start-up fills it, and
// hooks called without a drawing object use the current state.
//
// One walk at a time: the output hook table and display generation serve one walk of one
// drawing. A pass of another drawing started while a walk runs (from a progress callback of
// that walk, say) is refused: its scope reports Refused() and the pass draws nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "app/render/devices/output_device.h"
#include "app/render/embedded_objects.h"
#include "app/render/gdi_output_state.h"
#include "app/render/hook_sets.h"
#include "app/render/raster_data_reader.h"

namespace tracemill {

// The device set's factor at start and after a size that cannot be fitted.
inline constexpr double kInitialDeviceScale = 100.0;

struct RenderPassState {
    GdiOutputState output;
    ExtentsState extents;
    double deviceScale = kInitialDeviceScale;
    std::vector<render::DevicePoint> deviceFill;  // the device set's points of one fill
    RasterDataReader rasterReader;
    std::vector<RasterPaint> rasterPaints;        // the paints of one block of raster rows
    OleStreamState oleStream;
    int walking = 0;                              // walks of this state in progress
};

// The state passes reach now: the innermost scope's, else the idle state.
RenderPassState& CurrentRenderPass();
// The state a hook works in: that of the drawing object of its host word (DrawingObjectOfHost);
// for a walk without a host (the layout walk left for later) the current one.
RenderPassState& PassOfHost(HostWord host);
inline GdiOutputState& OutputOfHost(HostWord host) { return PassOfHost(host).output; }
// The state used outside every pass.
RenderPassState& IdleRenderPass();

// A new pass state as start-up leaves the idle one: the pens and brushes of colours 0 to 15 of
// the working colour table, the white pen and brush, the device scale 100.
void InitRenderPassState(RenderPassState& state);

class RenderPassScope {
public:
    explicit RenderPassScope(RenderPassState& state);
    ~RenderPassScope();
    RenderPassScope(const RenderPassScope&) = delete;
    RenderPassScope& operator=(const RenderPassScope&) = delete;
    // A walk of another state is in progress: the pass must not draw (the current state is
    // left as it was).
    bool Refused() const { return refused_; }

private:
    RenderPassState* previous_ = nullptr;
    bool refused_ = false;
};

// Marks the current state as walking for the length of one walk of display generation.
class RenderWalkScope {
public:
    RenderWalkScope() : state_(CurrentRenderPass()) { ++state_.walking; }
    ~RenderWalkScope() { --state_.walking; }
    RenderWalkScope(const RenderWalkScope&) = delete;
    RenderWalkScope& operator=(const RenderWalkScope&) = delete;

private:
    RenderPassState& state_;
};

} // namespace tracemill
