/*
 * Turns the drawing window's state, passed in as a ViewCommandContext, into each view command's
 * enabled and ticked state, so that every rule lives in one switch. GetViewCommandState first
 * derives three flags from the context, then builds each state with one of two lambdas or as a
 * bare enabled flag. Preset views are recognised by PresetViewOfCommand in the default case. The
 * two UcsIconStateAfter functions give the next icon state for the two icon commands.
 */
#include "app/shell/view_command_rules.h"

namespace tracemill {
namespace {

// The canvas tools the tool commands choose.
constexpr int kToolZoomWindow = 1;
constexpr int kToolPan = 2;
constexpr int kToolZoomOut = 4;
constexpr int kToolZoomIn = 5;

// 1 and 3 are the two shown states; 0 or any other value counts as hidden.
bool shown(int ucsIconState) { return ucsIconState == 1 || ucsIconState == 3; }

} // namespace

int PresetViewOfCommand(Command command) {
    switch (command) {
    case Command::ViewFront: return 0;
    case Command::ViewBack: return 1;
    case Command::ViewLeft: return 2;
    case Command::ViewRight: return 3;
    case Command::ViewTop: return 4;
    case Command::ViewBottom: return 5;
    case Command::ViewSwIso: return 6;
    case Command::ViewSeIso: return 7;
    case Command::ViewNeIso: return 8;
    case Command::ViewNwIso: return 9;
    default: return -1;
    }
}

bool GetViewCommandState(Command command, const ViewCommandContext& c, ViewCommandState* state) {
    // "open": a drawing is open; "free": and the canvas in neither mode; "3D": open, not picking
    // a window, model space shown.
    const bool open = c.open;
    // For example, a drawing that is open with orbit on gives free false, so the tools are
    // disabled while orbiting.
    const bool free = c.open && !c.pickWindow && !c.orbit;
    const bool threeD = c.open && !c.pickWindow && c.modelSpace;
    // Both lambdas build {enabled, true, checked}; a tool command ticks when the canvas tool
    // matches, so c.tool == 2 ticks Pan.
    auto tool = [&](int which) { return ViewCommandState{free, true, c.tool == which}; };
    auto tick = [&](bool enabled, bool checked) { return ViewCommandState{enabled, true, checked}; };
    ViewCommandState s;
    switch (command) {
    case Command::ZoomOut: s = tool(kToolZoomOut); break;
    case Command::ZoomIn: s = tool(kToolZoomIn); break;
    case Command::ZoomWindow: s = tool(kToolZoomWindow); break;
    case Command::Pan: s = tool(kToolPan); break;
    // The brace form sets only the first field; the others keep CommandState's defaults.
    case Command::ZoomPrevious: s = {c.canZoomPrevious && !c.pickWindow && !c.orbit}; break;
    case Command::ZoomExtents: s = {open}; break;
    case Command::Redraw:
    case Command::Close: s = {true}; break;
    // The colour modes are always enabled and tick as a group; a colorMode outside 1 to 3 ticks
    // none.
    case Command::BlackWhite: s = tick(true, c.colorMode == 1); break;
    case Command::GrayColors: s = tick(true, c.colorMode == 2); break;
    case Command::Colors256: s = tick(true, c.colorMode == 3); break;
    // threeD does not exclude orbit, so this command stays enabled while orbiting and can turn it
    // off.
    case Command::DynamicView3d: s = tick(threeD, c.orbit); break;
    case Command::UcsIconOn: s = tick(true, shown(c.ucsIconState)); break;
    case Command::UcsIconOrigin: s = tick(open && shown(c.ucsIconState), c.ucsIconState == 3); break;
    case Command::Layer:
    case Command::Linetype:
    case Command::PointStyle:
    case Command::Units: s = {open}; break;
    case Command::Viewpoint:
    case Command::RotateView: s = {threeD}; break;
    case Command::Exit3dView: s = {true}; break;
    default:
        // Preset views share the threeD rule; any other command returns false and leaves *state as
        // it was.
        if (PresetViewOfCommand(command) < 0) return false;
        s = {threeD};
        break;
    }
    *state = s;
    return true;
}

int UcsIconStateAfterOn(int state, bool originPreferred) {
    // State 3 becomes 0; state 0 becomes 3 with originPreferred and 1 without.
    if (shown(state)) return 0;
    return originPreferred ? 3 : 1;
}

int UcsIconStateAfterOrigin(int state) {
    // 1 and 3 swap; 0 and any other value are returned unchanged.
    if (state == 1) return 3;
    if (state == 3) return 1;
    return state;
}

} // namespace tracemill
