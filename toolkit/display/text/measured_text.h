// Texts in a pass that only measures its extents (genMeasureExtentsOnly): a TEXT, ATTRIB or
// ATTDEF whose every character has a kept reach (toolkit/core/fonts/shape_reaches.h) and whose
// box of those reaches, taken through the text's matrix to the device, lies within the extents
// collected can widen nothing, since each of its characters would be left out in its turn. The
// pass leaves such a text out whole, without making its fonts, matrices and glyph state.
#pragma once

#include <string>

#include "toolkit/core/handle.h"
#include "toolkit/core/matrix4.h"

namespace tracemill {

struct Drawing;
struct TextFields;

// Whether the text (`text` with the placement of `fields`, in the style of the handle, through
// `transform`, drawn as genDrawText draws it with `minimumHeight`) changes nothing in the
// measuring pass under way; the pass's state (the segment counter, the shape pen) then moves on
// as drawing it would. False in other passes, and for text whose strokes are not known so: a
// text aligned by its measure, a big font, a TrueType font or a unifont, decorations,
// characters of 256 on, a character not yet drawn in the pass, a box beyond the extents.
bool genMeasuredTextChangesNothing(Drawing* drawing, const TextFields& fields, const std::string& text, Handle style,
                                   const Matrix4& transform, double minimumHeight);

} // namespace tracemill
