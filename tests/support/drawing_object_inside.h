// The tests' oracles of a drawing object's zoom to the extents, which reach inside the object:
// a zoom computed afresh (the kept zooms forgotten, so that the walk runs), and a walk for the
// extents that draws every entity instead of leaving out what cannot widen the extents
// collected so far (the way the walk went before it left anything out).
#pragma once

#include "app/render/drawing_object.h"
#include "app/render/extents_pass_cache.h"

namespace tracemill::test {

struct DrawingObjectInside {
    // The next zoom to the extents walks the drawing.
    static void forgetKeptZooms(CDrawingObject& object) { object.extentsCache_->Clear(); }
    // While set, the walk for the extents draws every entity.
    static void drawEveryEntityForTheExtents(CDrawingObject& object, bool every) {
        object.extentsWalkLeavesOut_ = !every;
    }
};

} // namespace tracemill::test
