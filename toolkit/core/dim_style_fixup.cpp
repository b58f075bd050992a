/*
 * Resolves arrowhead block names after a load and converts the fit values of drawings older than
 * 2000. A reader passes every DIMSTYLE arrow name through dbStyleArrowBlock, which returns a block
 * found at once or queues the name. dbFixupDimStyles must run once the blocks are read: it puts
 * each queued name's block into its style's field and clears the queue. dbSplitDimFit and
 * dbJoinDimFit convert between the combined fit value and the DIMATFIT and DIMTMOVE pair.
 */
#include "toolkit/core/dim_style_fixup.h"

#include <algorithm>

#include "toolkit/core/arrow_blocks.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/symbol_tables.h"
#include "toolkit/core/system_context.h"

namespace tracemill {
namespace {

constexpr int32_t kMaxArrowFit = 3;

// The block a deferred name stands for. A name the file also defined as a block (a DXF file
// reads its BLOCKS after its TABLES) is that block; building another block of the same name
// would give the drawing two blocks of one name.
Handle arrowheadBlock(Drawing& drawing, const std::string& name) {
    Handle block;
    if (dbFindArrowBlock(&drawing, name, block)) return block;
    dbCreateArrowBlock(&drawing, block, name);
    return block;
}

Handle* arrowField(DimStyleRecord& style, ArrowheadField field) {
    switch (field) {
    case ArrowheadField::Dimblk:
        return &style.dimblk;
    case ArrowheadField::Dimblk1:
        return &style.dimblk1;
    case ArrowheadField::Dimblk2:
        return &style.dimblk2;
    }
    return nullptr;
}

// Splits in place only above 3, so a record already holding a DIMATFIT of 0 to 3 keeps its
// DIMTMOVE.
void splitFit(uint8_t& atfit, int16_t& tmove) {
    if (atfit > kMaxArrowFit) dbSplitDimFit(atfit, atfit, tmove);
}

} // namespace

void dbSplitDimFit(int32_t fit, uint8_t& atfit, int16_t& tmove) {
    // 5 gives DIMATFIT 3 and DIMTMOVE 2; 2 gives 2 and 0.
    if (fit > kMaxArrowFit) {
        atfit = uint8_t(kMaxArrowFit);
        tmove = int16_t(fit - kMaxArrowFit);
    } else {
        atfit = uint8_t(fit);
        tmove = 0;
    }
}

uint8_t dbJoinDimFit(uint8_t atfit, int16_t tmove) {
    if (tmove <= 0) return atfit;
    // DIMTMOVE counts at most 2, so the joined value is at most 5. An atfit of 1 with a tmove of 1
    // gives 4, and the arrow fit 1 is lost.
    return uint8_t(kMaxArrowFit + std::min<int16_t>(tmove, 2));
}

bool dbJoinDimFitLosesArrowFit(uint8_t atfit, int16_t tmove) { return tmove > 0 && atfit != kMaxArrowFit; }

Handle dbStyleArrowBlock(Drawing& drawing, const DimStyleRecord& style, ArrowheadField field, const std::string& name) {
    Handle block;
    if (name.empty() || dbFindArrowBlock(&drawing, name, block)) return block;
    // Without a context that builds arrowheads nothing is queued, and the field stays null.
    if (gSystemContext && gSystemContext->arrowBlocks) drawing.deferredArrowheads.push_back({style.handle, field, name});
    return block;
}

int dbFixupDimStyles(Drawing* drawing) {
    if (!drawing) return 0;
    for (const DeferredArrowhead& deferred : drawing->deferredArrowheads) {
        auto* node = dbLookupNode(*drawing, drawing->dimStyles, deferred.dimStyle);
        // A queued name whose style is no longer in the table is skipped.
        if (!node) continue;
        const Handle block = arrowheadBlock(*drawing, deferred.blockName);
        Handle* field = arrowField(node->record, deferred.field);
        if (field && !block.isNull()) *field = block;
    }
    drawing->deferredArrowheads = {};
    if (drawing->versionIndex < kVersionIndex2000) {
        // The header's fit is always split, so a header value of 0 to 3 also sets its DIMTMOVE to
        // 0; the records are split only above 3.
        if (HeaderBlock* header = drawing->header.get()) dbSplitDimFit(header->dimatfit, header->dimatfit, header->dimtmove);
        for (auto& node : drawing->dimStyles) splitFit(node.record.dimatfit, node.record.dimtmove);
    }
    return 1;
}

} // namespace tracemill
