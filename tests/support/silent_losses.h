// What a save loses without a word, by the save's rule: every count a save changes is one its
// "left out" line names. A saved file read back must hold the drawing's entities by kind less
// those the line names (kind_counts.h), the drawing's header values but those the line names,
// and its lineweights and extended data less those the line counts.
#pragma once

#include <string>
#include <vector>

#include "toolkit/core/drawing.h"
#include "toolkit/write/left_out.h"

namespace tracemill::test {

// One line per loss the save did not tell: a kind of entities whose count changed, a header
// variable whose value went back to the one a reader takes without it ("$INSUNITS: 4 in the
// drawing, 0 in the file, not named"), lineweights or extended data fewer in the file than the
// drawing's less what the line counts (of entities, less those it left out whole). Empty when
// everything lost is named. `told` is the tally of the save of `drawing` that wrote `back`'s file.
std::vector<std::string> silentLosses(const Drawing& drawing, const Drawing& back, const LeftOutTally& told);

} // namespace tracemill::test
