// The walk a layout switch leaves for later (CDrawingObject::SetLayoutWalkDeferred): what it
// would have run with, so that it can run later as it would have run then.
#pragma once

#include <cstdint>
#include <string>

#include "app/render/drawing_object.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/core/view_block.h"
#include "toolkit/display/display_interface.h"

namespace tracemill {

struct CDrawingObject::PendingLayoutWalk {
    int32_t layout = 0;
    // The view and device rectangle its view was prepared with (genPrepareView's arguments).
    ViewBlock view;
    HostRect device;
    // The view the display context took from them: a pass on another view resets the extents.
    ViewBlock appliedView;
    // A pass that was stopped has taken the place of its extents: only what it finds (fonts,
    // references) is still to come, and it runs without touching the extents collected.
    bool extentsTaken = false;
    // The hook table it walked with (the null hook set over what was installed, the settings
    // of display generation of the time), its scratch buffers left empty.
    OutputHookTable hooks;
    ProgressCallback loadProgress = nullptr;
    // The open it ran in, when it ran in one: references are searched beside that drawing.
    bool duringOpen = false;
    std::string openPath;
    uint8_t openStopFlag = 0;
};

} // namespace tracemill
