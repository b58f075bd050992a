// Choosing, installing and restoring the hook sets (hook_sets.h).
#include "app/render/hook_sets.h"

#include "app/render/gdi_hook_primitives.h"
#include "app/render/host_images.h"
#include "app/render/render_pass.h"

namespace tracemill {
namespace {

constexpr HookSet kAllSets[] = {HookSet::Screen, HookSet::Null, HookSet::Extents, HookSet::Device,
                                HookSet::Print,  HookSet::Dc,   HookSet::ListOnly};

// The screen set without the hooks that draw: the display list's recorders keep every
// primitive and, without the host's line and raster hooks, take none of those to the device.
// Fills and the frames of images the host draws go to hooks that ignore them, as the drawers
// shape what they send by the hooks the host has (loops with holes for a host that takes them,
// an image clipped by the host that has a frame hook); colours, line widths and the requests
// for raster images stay the screen's. So the list records what the screen's own pass records.
HookSetFunctions withoutDrawing(HookSetFunctions set) {
    set.moveTo = nullptr;
    set.lineTo = nullptr;
    set.polygon = IgnorePolygon;
    set.polyPolygon = IgnorePolyPolygon;
    set.rasterData = nullptr;
    set.picture = nullptr;
    if (set.fillRecord) set.fillRecord = IgnoreFillRecord;
    return set;
}

const HookSetFunctions& listOnlySet(bool hostImages) {
    static const HookSetFunctions kSet = withoutDrawing(ScreenHookSet(false));
    static const HookSetFunctions kWithHostImages = withoutDrawing(ScreenHookSet(true));
    return hostImages ? kWithHostImages : kSet;
}

const HookSetFunctions& tableOf(HookSet set, bool hostImages) {
    switch (set) {
    case HookSet::Null: return NullHookSet();
    case HookSet::Extents: return ExtentsHookSet();
    case HookSet::Device: return DeviceHookSet();
    case HookSet::Print: return PrintHookSet(hostImages);
    case HookSet::Dc: return DcHookSet(hostImages);
    case HookSet::ListOnly: return listOnlySet(hostImages);
    case HookSet::Screen: break;
    }
    return ScreenHookSet(hostImages);
}

// What the pass state starts from when the set is installed.
void startSet(HookSet set, RenderPassState& pass) {
    GdiOutputState& output = pass.output;
    switch (set) {
    case HookSet::Extents:
        pass.extents.firstPoint = 1;
        pass.extents.pendingMove = 1;
        return;
    case HookSet::Null:
    case HookSet::Device: return;
    case HookSet::Dc:
        output.mask->selectPen(output.whitePen);
        output.mask->selectBrush(output.whiteBrush);
        break;
    case HookSet::Screen:
    case HookSet::ListOnly:
    case HookSet::Print: break;
    }
    // A pass stopped inside a raster image leaves no pixels expected of the next.
    pass.rasterReader.reset();
}

} // namespace

const HookSetFunctions& HookSetTable(HookSet set) { return tableOf(set, GetHostDrawnImages()); }

bool DeviceSetInstalled() { return dbInstalledHookSet() == &DeviceHookSet(); }

void InstallHookSet(HookSet set) {
    RenderPassState& pass = CurrentRenderPass();
    if (set == HookSet::Dc && !pass.output.mask) set = HookSet::Screen;
    dbInstallHookSet(&HookSetTable(set));
    startSet(set, pass);
}

void InstallDcHookSet(gdi::DeviceContext* mask) {
    CurrentRenderPass().output.mask = mask;
    InstallHookSet(HookSet::Dc);
}

HookSetScope::HookSetScope(HookSet set) : previous_(dbInstalledHookSet()) { InstallHookSet(set); }

HookSetScope::~HookSetScope() {
    for (HookSet set : kAllSets) {
        for (bool hostImages : {false, true}) {
            if (&tableOf(set, hostImages) != previous_) continue;
            InstallHookSet(set);
            return;
        }
    }
    dbInstallHookSet(previous_);
}

} // namespace tracemill
