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
// model layout first, then each paper layout whose block holds an entity (a viewport, or a
// title block drawn on the paper alone), in the order of the drawing's objects. An empty paper
// layout (one never set up, or emptied) is left out, so a drawing may list its model layout
// alone. The one rule of the tabs, the command line's layout numbers, the PDF tool's pages and
// tmdump's report. A drawing whose objects hold
// paper layouts but no "Model" gets one named so for its model space. 0 (and `out` empty) for
// a drawing older than 2000 or one without LAYOUT objects. Throws std::bad_alloc.
int dbListShownLayouts(Drawing* drawing, std::vector<LayoutBody>& out);

// 1 when the block record `block` of a paper layout holds a VIEWPORT entity, on or off; 0 for
// one without (its paper-space view is not stored: it has no sheet viewport) or a block that
// cannot be read.
int dbLayoutBlockHasViewport(Drawing* drawing, Handle block);

} // namespace tracemill
