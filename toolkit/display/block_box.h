// The boxes of blocks in a pass that only measures its extents (genMeasureExtentsOnly): a block
// holding only lines, circles, arcs and light polylines without width or thickness, and
// references to such blocks, draws every point within a box found from its entities' points
// and radii, once per block and pass. A reference whose box, taken through the reference's
// transform to the device, lies within the extents collected can widen nothing: the pass
// leaves it out instead of walking the block's entities again for each reference.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "toolkit/core/entity_record.h"
#include "toolkit/core/matrix4.h"
#include "toolkit/core/point.h"

namespace tracemill {

struct Drawing;
struct DisplayContext;
struct LayerRecord;
struct LinetypeRecord;

struct BlockBox {
    // Whether the block's entities are all of the kinds above (else nothing is known).
    bool known = false;
    // Whether they draw nothing at all (no entity, or references to such blocks only).
    bool empty = true;
    // The box of every point drawn, in the coordinates of the block's entities (before its
    // BLOCK's base point is taken off).
    Point3 low;
    Point3 high;
    // The BLOCK that opens the list, whose base point lands on the reference's insertion point.
    bool based = false;
    Point3 base;
    // What the pass's segment counter rises by when each entity is left out in its turn.
    uint64_t strokes = 0;
    // Some entity's linetype follows the reference (BYBLOCK, or BYLAYER on layer "0").
    bool inherits = false;
};

// The boxes a drawing's measuring pass found, kept in the drawing's display context
// (`DisplayContext::blockBoxes`) by the entity list of each block: they go with the drawing, and
// a later measuring pass (`pass`, its number) finds them afresh.
struct BlockBoxes {
    struct Kept {
        BlockBox box;
        bool finished = false; // false while its entities are being boxed: a block inside itself
    };
    uint64_t pass = 0;
    std::unordered_map<const EntityList*, Kept> boxes;
};

// The box of the block whose list is given, in a pass that only measures (kept for the pass in
// the drawing's display context, which `context` is), or null: in another pass, when the block
// holds anything else, or when the host fetches the entities or hears each one begin.
const BlockBox* genMeasuringBlockBox(Drawing* drawing, DisplayContext& context, const EntityList& list);

// Whether the block drawn with this list transform (before its base point is taken off) can
// change nothing in the measuring pass: only viewport 0 shows it, and its box on the device
// lies within the extents collected (or it draws nothing).
bool genBlockChangesNothing(Drawing* drawing, const DisplayContext& context, const BlockBox& box,
                            const Matrix4& transform);

// Whether a box whose entities follow the reference (BlockBox::inherits) holds them with the
// reference's linetype and layer: neither linetype draws a shape or text beside the geometry.
bool genReferenceKeepsToGeometry(const Drawing& drawing, const LinetypeRecord* linetype,
                                 const LayerRecord& layer);

// Starts a measuring pass: boxes found before are not taken.
void genForgetBlockBoxes();

} // namespace tracemill
