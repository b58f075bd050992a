// A SHAPE as each file format names its shape: DWG by number and the text style of its shape
// file, DXF by name. A SHAPE read from one format holds only what that format gives; a save to
// the other finds the rest in the shape files of the drawing's text styles, so that a SHAPE is
// kept in every direction wherever its shape file can be found.
#pragma once

#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_bodies.h"

namespace tracemill {

// Gives `shape` a number of at most `largest` for a DWG file: one it has is kept; one that has
// only a name (read from DXF) takes the number and style of the first shape-file style whose
// file has a shape of that name. False when it has no number and its name names no shape.
bool wrShapeWithNumber(const Drawing& drawing, ShapeBody& shape, int largest);

// Gives `shape` a name for a DXF file: one it has is kept; one that has only a number (read from
// DWG) takes the name its style's shape file gives that number. False when it has no name and
// the shape file cannot be found or has no shape of that number.
bool wrShapeWithName(const Drawing& drawing, ShapeBody& shape);

} // namespace tracemill
