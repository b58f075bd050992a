// The colour and the line width of what display generation draws: the only way it changes the
// host's colour (output hook slot 5) and line width (slot 33). Each is sent only when it
// differs from the last one sent in the pass.
#pragma once

#include <cstdint>

#include "toolkit/core/draw_colour.h"

namespace tracemill {

struct Drawing;
struct DisplayContext;

// The display context that keeps the state of the whole pass: the host drawing's, also while
// an external reference draws.
DisplayContext* genPassContext(Drawing* drawing);

// Sends the colour (its index already mapped through the colour-index map) through slot 5 when
// it differs from the last one sent.
void genSetColour(Drawing* drawing, DrawColour colour);
// Forgets the colour last sent, so that the next colour is always sent.
void genForgetColour(Drawing* drawing);

// Sends a colour of the drawing, its index (0..255) through the colour-index map and its true
// colour as it is, as genSetColour does; an index out of that range sends nothing.
void genSetIndexColour(Drawing* drawing, DrawColour colour);
// The same for a colour index alone.
void genSetIndexColour(Drawing* drawing, int32_t colour);

// Sends the lineweight's width in drawing units, truncated to an integer, through slot 33 when
// that slot is set and the width differs from the last one sent.
void genSetLineWeight(Drawing* drawing, int32_t lineweight);

} // namespace tracemill
