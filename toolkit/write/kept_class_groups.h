// Records a DXF file gave as the groups of a class that the reader has no form of its own for
// (an entity or object known only from its CLASS entry, or from its name): the reader keeps
// each group as it came (toolkit/read/dxf_bit_data.h), and a DXF writer gives them back as
// read. A DWG file holds a record of a class only in that class's own binary form, which these
// groups are not: a DWG save leaves such records out and tells it, instead of writing a record
// that a reader knowing the class would take for garbage.
#pragma once

#include "toolkit/core/drawing.h"

namespace tracemill {

// Whether the entity is kept as its class's DXF groups (not a proxy, not a DWG record's bits).
bool wrEntityKeepsClassGroups(const Drawing& drawing, const EntityRecord& entity);

// Whether the object is kept as its class's DXF groups (not a proxy, not a DWG record's bits).
bool wrObjectKeepsClassGroups(const Drawing& drawing, const ObjectRecord& object);

} // namespace tracemill
