#include "app/shell/view_command_rules.h"

namespace tracemill {
namespace {

// The canvas tools the tool commands choose.
constexpr int kToolZoomWindow = 1;
constexpr int kToolPan = 2;
constexpr int kToolZoomOut = 4;
constexpr int kToolZoomIn = 5;

bool shown(int ucsIconState) { return ucsIconState == 1 || ucsIconState == 3; }

} // namespace

int PresetViewOfCommand(int id) {
    switch (id) {
    case kCommandViewFront: return 0;
    case kCommandViewBack: return 1;
    case kCommandViewLeft: return 2;
    case kCommandViewRight: return 3;
    case kCommandViewTop: return 4;
    case kCommandViewBottom: return 5;
    case kCommandViewSwIso: return 6;
    case kCommandViewSeIso: return 7;
    case kCommandViewNeIso: return 8;
    case kCommandViewNwIso: return 9;
    default: return -1;
    }
}

bool GetViewCommandState(int id, const ViewCommandContext& c, ViewCommandState* state) {
    // "open": a drawing is open; "free": and the canvas in neither mode; "3D": open, not picking
    // a window, model space shown.
    const bool open = c.open;
    const bool free = c.open && !c.pickWindow && !c.orbit;
    const bool threeD = c.open && !c.pickWindow && c.modelSpace;
    auto tool = [&](int which) { return ViewCommandState{free, true, c.tool == which}; };
    auto tick = [&](bool enabled, bool checked) { return ViewCommandState{enabled, true, checked}; };
    ViewCommandState s;
    switch (id) {
    case kCommandZoomOut: s = tool(kToolZoomOut); break;
    case kCommandZoomIn: s = tool(kToolZoomIn); break;
    case kCommandZoomWindow: s = tool(kToolZoomWindow); break;
    case kCommandPan: s = tool(kToolPan); break;
    case kCommandZoomPrevious: s = {c.canZoomPrevious && !c.pickWindow && !c.orbit}; break;
    case kCommandZoomExtents: s = {open}; break;
    case kCommandRedraw:
    case kCommandClose: s = {true}; break;
    case kCommandBlackWhite: s = tick(true, c.colorMode == 1); break;
    case kCommandGrayColors: s = tick(true, c.colorMode == 2); break;
    case kCommand256Colors: s = tick(true, c.colorMode == 3); break;
    case kCommand3dDynamicView: s = tick(threeD, c.orbit); break;
    case kCommandUcsIconOn: s = tick(true, shown(c.ucsIconState)); break;
    case kCommandUcsIconOrigin: s = tick(open && shown(c.ucsIconState), c.ucsIconState == 3); break;
    case kCommandLayer:
    case kCommandLinetype:
    case kCommandPointStyle:
    case kCommandUnits: s = {open}; break;
    case kCommandViewpoint:
    case kCommandRotateView: s = {threeD}; break;
    case kCommandExit3dView: s = {true}; break;
    default:
        if (PresetViewOfCommand(id) < 0) return false;
        s = {threeD};
        break;
    }
    *state = s;
    return true;
}

int UcsIconStateAfterOn(int state, bool originPreferred) {
    if (shown(state)) return 0;
    return originPreferred ? 3 : 1;
}

int UcsIconStateAfterOrigin(int state) {
    if (state == 1) return 3;
    if (state == 3) return 1;
    return state;
}

} // namespace tracemill
