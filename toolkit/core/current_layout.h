// The layout of the space that is shown: a 2000 drawing's model and paper space block records
// each name a LAYOUT object with the plot settings of that space.
#pragma once

#include <vector>

#include "toolkit/core/drawing.h"
#include "toolkit/core/object_record.h"

namespace tracemill {

// The LAYOUT named by the block record of the current space (`paperSpace` chooses it), copied
// into `out`. 0 for a drawing older than 2000 or when the block record names no LAYOUT.
int dbApplyCurrentLayout(Drawing* drawing, bool paperSpace, LayoutBody& out);

// The layouts a drawing of 2000 or later is shown in, from its LAYOUT objects, into `out`: the
// model layout first, then each paper layout whose block holds a viewport entity, in the order
// of the drawing's objects. A paper layout without a viewport (one never set up, or emptied)
// is left out, so a drawing may list its model layout alone. A drawing whose objects hold
// paper layouts but no "Model" gets one named so for its model space. 0 (and `out` empty) for
// a drawing older than 2000 or one without LAYOUT objects. Throws std::bad_alloc.
int dbListShownLayouts(Drawing* drawing, std::vector<LayoutBody>& out);

} // namespace tracemill
