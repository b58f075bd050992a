// The reaches of shapes a pass finds (toolkit/core/fonts/shape_reaches.h), kept in the font set
// of the drawing whose fonts they describe. Besides a pass that only measures its extents, a
// pass of one viewport without perspective leaves out a shape whose reach lies wholly beyond
// one edge of the viewport's rectangle and within the extents collected (clipping would leave
// nothing of it); each pass finds its reaches afresh.
#pragma once

#include <cstdint>

#include "toolkit/core/handle.h"
#include "toolkit/core/fonts/drawing_fonts.h"
#include "toolkit/core/fonts/shape_reaches.h"

namespace tracemill {

// The reach the drawing's fonts keep for the key in this measuring pass, or null.
const ShapeReach* genFindShapeReach(DrawingFonts& fonts, const ShapeReachKey& key);
void genKeepShapeReach(DrawingFonts& fonts, const ShapeReachKey& key, const ShapeReach& reach);
// The same for the usual key: a character below 256 of the text's own font (no big font),
// started at scale 1.
const ShapeReach* genFindCharacterReach(DrawingFonts& fonts, const ShapeFont* font, uint8_t layoutFlags,
                                        uint8_t drawFlag, uint8_t code);
// The fonts of a text style kept for this pass, or null.
MeasuredStyle* genFindMeasuredStyle(DrawingFonts& fonts, Handle style);
void genKeepMeasuredStyle(DrawingFonts& fonts, Handle style, const MeasuredStyle& measured);
// Starts a pass: no reach found before is taken (every drawing's set is emptied when
// the pass first uses it).
void genForgetShapeReaches();

} // namespace tracemill
