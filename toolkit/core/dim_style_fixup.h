// The dimension-style fix-up after a load: the arrowhead blocks that DIMSTYLE records named
// before the blocks were read, and the old DIMFIT value split into DIMATFIT and DIMTMOVE.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/core/drawing.h"

namespace tracemill {

// An old fit value above 3 is DIMATFIT 3 and DIMTMOVE the rest; others stay with DIMTMOVE 0.
void dbSplitDimFit(int32_t fit, uint8_t& atfit, int16_t& tmove);
// The fit value of files before 2000, which holds both: DIMATFIT, or, when the text moves,
// 3 and DIMTMOVE above it (those files have one value for both).
uint8_t dbJoinDimFit(uint8_t atfit, int16_t tmove);
// Whether dbJoinDimFit loses the arrow fit: the text moves and the fit is not 3.
bool dbJoinDimFitLosesArrowFit(uint8_t atfit, int16_t tmove);

// The arrow block a reader's DIMSTYLE record names in one of its arrow fields: the block the
// name stands for when the drawing has it (dbFindArrowBlock), else a null handle and, when the
// context builds arrowheads, the name kept among the deferred arrowheads for the fix-up. Every
// reader takes its names through this, so that one name means one block in every format.
Handle dbStyleArrowBlock(Drawing& drawing, const DimStyleRecord& style, ArrowheadField field, const std::string& name);

// Resolves every deferred arrowhead: the block of that name when the drawing has one by now,
// else the standard arrowhead block built for the name (dbCreateArrowBlock), goes into the
// DIMSTYLE field the record names; a name that is neither leaves the field as it is. Then the
// deferred records are dropped. In a drawing read from a version before R2000 (index below 7)
// the header's DIMFIT and every DIMSTYLE's fit value above 3 are split (dbSplitDimFit). 1, 0
// for a null drawing.
int dbFixupDimStyles(Drawing* drawing);

} // namespace tracemill
