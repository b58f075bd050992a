// The defaults a drawing of 2000 has and older files lack: made by the last step of
// dbCreateDrawing, and by the loader and the save driver for drawings read from older files.
#pragma once

#include "toolkit/core/drawing.h"

namespace tracemill {

// What a drawing before "AC1015" lacks against a 2000 drawing: the plot-style dictionary with
// its "Normal" placeholder, the layouts "Model" and "Layout1" when there are none, the plot
// settings dictionary, and the named object dictionary's entries for them. The objects made
// take their handles from entries 28-34 of the handle set when one is given. Also the last
// step of dbCreateDrawing.
int rdFinishLoadDefaults(Drawing& drawing, const HandleSet* handleSet);

// A drawing of 2000 whose file holds no layout (a DXF file of another program) gets the layouts
// every 2000 drawing has, "Model" and "Layout1" of its two spaces, and the named object
// dictionary's entry for them; nothing else of what rdFinishLoadDefaults adds. A drawing with a
// layout is left as it is. 1, or 0 with the error set.
int rdAddMissingLayouts(Drawing& drawing);

// The named object dictionary is the first object. A damaged file may put another object
// first: its own root (the dictionary the drawing's handles name, else the first dictionary
// that nothing owns) is moved to the front, or, when it has none, the default dictionaries are
// made and their root is moved there. 1, or 0 with the error set.
int rdPlaceRootDictionaryFirst(Drawing& drawing);

// The handle seed never stays at or below the largest handle the load met.
void rdRaiseHandleSeed(Drawing& drawing);

} // namespace tracemill
