// Choosing, installing and restoring the hook sets (hook_sets.h).
#include "app/render/hook_sets.h"

#include "app/render/gdi_hook_primitives.h"
#include "app/render/host_images.h"
#include "app/render/render_pass.h"

namespace tracemill {
namespace {

constexpr HookSet kAllSets[] = {HookSet::Screen, HookSet::Null,  HookSet::Extents,
                                HookSet::Device, HookSet::Print, HookSet::Dc};

const HookSetFunctions& tableOf(HookSet set, bool hostImages) {
    switch (set) {
    case HookSet::Null: return NullHookSet();
    case HookSet::Extents: return ExtentsHookSet();
    case HookSet::Device: return DeviceHookSet();
    case HookSet::Print: return PrintHookSet(hostImages);
    case HookSet::Dc: return DcHookSet(hostImages);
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
