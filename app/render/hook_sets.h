// The hook sets: each fills the drawing slots of the output hook table for one kind of display
// pass. Each is one constant table (HookSetFunctions, toolkit/display/hook_sets/hook_set.h)
// installed with one call; a HookSetScope installs one for its lifetime and puts the set
// installed before back. The screen set is the resting set, installed at start-up.
//
//   Screen   draws on the target device context of the pass's GDI output state (a window's
//            back buffer)
//   Null     draws nothing: passes that only settle the view
//   ListOnly the screen set without its drawing hooks: a pass that records the window's display
//            list and draws nothing (the list of a view drawn straight onto the device before)
//   Extents  collects the bounding box of everything drawn
//   Device   forwards every primitive to a vector output device, divided by the device scale
//            (export); the device is the host word's
//   Print    turns and shifts every primitive onto a printer page, drawn only while the print
//            output flag is set
//   Dc       draws every primitive into the target and, in white, into the pass's mask (raster
//            export)
//
// The host word of every pass is a PassHost (pass_host.h), or none.
#pragma once

#include <cstdint>

#include "app/render/pass_host.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/display/hook_sets/hook_set.h"

namespace tracemill {

class CDrawingObject;
namespace render {
class COutputDevice;
}
namespace gdi {
class DeviceContext;
}

enum class HookSet : uint8_t { Screen, Null, Extents, Device, Print, Dc, ListOnly };

// The set's table: with host-drawn images (host_images.h) the screen, print and DC sets fill
// slots 19 and 20 too.
const HookSetFunctions& HookSetTable(HookSet set);

// Installs the set and starts what it keeps in the current pass state: the screen, print and
// DC sets forget the raster rows of a stopped pass, the extents set starts collecting anew, the
// DC set selects the white pen and brush into the mask (without a mask it installs the screen
// set).
void InstallHookSet(HookSet set);
// The DC set drawing into `mask` as well; null forgets the mask and installs the screen set.
void InstallDcHookSet(gdi::DeviceContext* mask);

// The device set is installed.
bool DeviceSetInstalled();

// Installs a set for its lifetime and then the set installed before, as InstallHookSet does.
class HookSetScope {
public:
    explicit HookSetScope(HookSet set);
    ~HookSetScope();
    HookSetScope(const HookSetScope&) = delete;
    HookSetScope& operator=(const HookSetScope&) = delete;

private:
    const HookSetFunctions* previous_;
};

// The drawing object of a pass's host word (a PassHost); null for none.
inline CDrawingObject* DrawingObjectOfHost(HostWord host) {
    return host ? static_cast<PassHost*>(host)->drawingObject : nullptr;
}

// What an extents pass collected, in device units. firstPoint stays 1 while nothing was added.
struct ExtentsState {
    uint8_t firstPoint = 1;
    uint8_t pendingMove = 0;
    int32_t pendingX = 0;
    int32_t pendingY = 0;
    int32_t minX = 0;
    int32_t maxX = 0;
    int32_t minY = 0;
    int32_t maxY = 0;
};
// What the current pass collected (render_pass.h).
const ExtentsState& GetExtentsState();

// The factor by which the device set divides device coordinates in the current pass: 100 at
// start.
double GetDeviceScale();
// 100, multiplied by 10 while width and height times the scale both stay below 500,000, so a
// picture of that size is drawn on a virtual device of enough resolution. A size that is not
// positive and finite leaves the scale at 100 and gives false.
bool FitDeviceScale(double width, double height);

} // namespace tracemill
