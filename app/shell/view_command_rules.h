// The view and format commands of a drawing window: when each is enabled and ticked, from the
// state of the drawing window alone (so that the rules are one table).
#pragma once

#include "app/shell/command_table.h"

namespace tracemill {

// The preset view (0 front ... 9 north-west isometric) a preset command sets; -1 for another
// command.
int PresetViewOfCommand(Command command);

// What the rules look at.
struct ViewCommandContext {
    bool open = false;        // a drawing is open
    bool pickWindow = false;  // the canvas is in pick-window mode
    bool orbit = false;       // the canvas is in orbit mode
    bool modelSpace = true;   // the drawing shows model space
    int tool = 0;             // the canvas tool
    int colorMode = 3;        // 1 black and white, 2 grey, 3 256 colours
    int ucsIconState = 1;     // 0 off, 1 on, 3 on at the origin
    bool canZoomPrevious = false;
};

using ViewCommandState = CommandState;

// The state of a view command; false for a command that is not one.
bool GetViewCommandState(Command command, const ViewCommandContext& context, ViewCommandState* state);

// What Ucs Icon On makes of the state: off when on; else on at the origin when the user last
// chose the origin, else on.
int UcsIconStateAfterOn(int state, bool originPreferred);
// What Ucs Icon Origin makes of the state (it changes only a shown icon).
int UcsIconStateAfterOrigin(int state);

} // namespace tracemill
