// The texts of a drawing by where they stand, each as Unicode (UTF-8) read through the
// drawing's code page as display generation reads it: for the tests that check that a drawing
// keeps its characters through a read and a save, whatever form a file gives them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "toolkit/core/drawing.h"

namespace tracemill::test {

// Place ("LAYER name", "TEXT text", "ATTRIB tag", "XDATA 1000", "XRECORD text", "HEADER clayer"
// ...) to its texts, sorted. The names of the table records, of the blocks (not the spaces and
// anonymous blocks, whose names a save gives) and of the layouts; the texts of TEXT, ATTRIB,
// ATTDEF, MTEXT and DIMENSION entities of every block; the 1000 items of every entity's extended
// data (not a VIEWPORT's, whose settings the files before 2000 keep there); the texts of every
// XRECORD; and the name of the header's current layer.
using DrawingTexts = std::map<std::string, std::vector<std::string>>;
DrawingTexts drawingTexts(const Drawing& drawing);

} // namespace tracemill::test
