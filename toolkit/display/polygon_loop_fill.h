// Filling polygons with holes on hosts that cannot fill them in one call
// (dbFillPolygonLoops, display_interface.h): the loops become a region, the region triangle
// strips, and the strips leave through the strip or polygon hook.
#pragma once

#include "toolkit/core/output_hook_table.h"
#include "toolkit/display/clip/loop_set.h"
#include "toolkit/display/display_interface.h"

namespace tracemill {

// Sends each strip, its points taken to device coordinates, through output hook slot 4, or
// without it one triangle at a time through slot 2.
void dbSendTriangleStrips(const StripSet& strips, HostWord host);

} // namespace tracemill
