/*
 * Draws a REGION, 3DSOLID or BODY entity by filling a SolidHookParameters block and handing it to
 * the solid slot of the output hook table. The block gets the entity's handle and SAT text, the
 * drawing, the transforms and the linetype, and it carries back the number of segments drawn.
 */
#include "toolkit/display/acis_entity.h"

#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_header.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/display/arc_drawer.h"
#include "toolkit/display/display_context.h"
#include "toolkit/display/solid_hook_parameters.h"

namespace tracemill {

int32_t genDrawAcisEntity(Drawing* drawing, const Matrix4& transform, const Matrix4* matrices,
                          const LinetypeRecord* linetype, const EntityHeader& header, const PagedStream* satText) {
    DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    // The display context is needed for its segment counter.
    if (!context || !gOutputHookTable || !gOutputHookTable->solid) return -1;
    SolidHookParameters parameters;
    parameters.satText = satText;
    parameters.drawing = drawing;
    parameters.handle = header.handle;
    parameters.transform = &transform;
    parameters.matrices = matrices;
    parameters.linetype = linetype;
    // The pre-increment gives every segment the slot draws for this solid one identity of its own.
    parameters.identity = ++context->segmentCounter;
    parameters.curveResolution = genCurveResolution(header.flags);
    gOutputHookTable->solid(parameters);
    return parameters.segmentsDrawn;
}

} // namespace tracemill
