/*
 * Finds the display list inside a drawing's display context and returns its cells to their state
 * before any record. The reset frees each cell's bytes and puts back every per-cell marker, while
 * the init step touches only the last colour and width, so a clear does both in that order.
 */
#include "toolkit/display/display_list.h"

#include "toolkit/core/drawing.h"
#include "toolkit/core/paged_stream.h"
#include "toolkit/display/display_context.h"

namespace tracemill {
namespace {

// lastX and lastY go back to kDlistNoPoint so the next move or line is written in full, colour and
// width go back to their no-state markers so the first record states both, and refused is cleared
// so the cell takes records again.
void resetCells(DisplayList& list) {
    for (DisplayListCell& cell : list.cells) {
        cell.bytes.clear();
        cell.lastX = kDlistNoPoint;
        cell.lastY = kDlistNoPoint;
        cell.lastColour = kDlistNoColour;
        cell.lastWidth = kDlistNoState;
        cell.refused = false;
    }
}

} // namespace

DisplayList::~DisplayList() {
    resetCells(*this);
    dbStreamDestroy(scratch.picture);
}

// Null for a null drawing as well as for one without a display context, so the reset, init and
// clear below do nothing then.
DisplayList* genDisplayListOf(Drawing* drawing) {
    return drawing && drawing->displayContext ? &drawing->displayContext->displayList : nullptr;
}

const DisplayList* genDisplayListOf(const Drawing* drawing) {
    return drawing && drawing->displayContext ? &drawing->displayContext->displayList : nullptr;
}

void genDlistResetCells(Drawing* drawing) {
    if (DisplayList* list = genDisplayListOf(drawing)) resetCells(*list);
}

void genDlistInitCells(Drawing* drawing) {
    DisplayList* list = genDisplayListOf(drawing);
    if (!list) return;
    for (DisplayListCell& cell : list->cells) {
        cell.lastColour = kDlistNoColour;
        cell.lastWidth = kDlistNoState;
    }
}

void genDlistClear(Drawing* drawing) {
    genDlistResetCells(drawing);
    genDlistInitCells(drawing);
}

} // namespace tracemill
