/*
 * Numbers a drawing's table records as a file before R13 numbers them: each record's place in its
 * table's list, counted from 0 and kept per table by handle value. The constructor does all the
 * numbering, and linetype() and position() then look records up. The BYLAYER and BYBLOCK linetypes
 * get codes instead of places, and layout blocks get no place, so the records after them close up.
 * Blocks also keep their nodes and converted names in lists indexed by that place.
 */
#include "toolkit/write/dwg12/dwg12_table_plan.h"

#include "toolkit/core/name_compare.h"
#include "toolkit/read/dwg12_header_layout.h"
#include "toolkit/write/dxf/dxf_group_writer.h"
#include "toolkit/write/dxf/dxf_names.h"
#include "toolkit/write/save_driver.h"

namespace tracemill {

bool wrDwg12IsLayoutBlock(const Drawing& drawing, const BlockRecord& record) {
    if (record.handle == drawing.handles.modelSpaceBlock || record.handle == drawing.handles.paperSpaceBlock)
        return true;
    // Layout blocks whose handles are not the drawing's own are caught by name: any name whose
    // first 12 characters are "*PAPER_SPACE" in any case, such as "*Paper_Space3", or exactly
    // "*MODEL_SPACE".
    return dbCompareNoCaseN(record.name, "*PAPER_SPACE", 12) == 0 || dbEqualsNoCase(record.name, "*MODEL_SPACE");
}

bool wrDwg12IsByLayerOrByBlock(const Drawing& drawing, const LinetypeRecord& record) {
    // A null handle is kept out of the handle test, so a record with no handle is judged by its
    // name alone.
    if (!record.handle.isNull() &&
        (record.handle == drawing.handles.byLayerLinetype || record.handle == drawing.handles.byBlockLinetype))
        return true;
    return dbEqualsNoCase(record.name, "BYLAYER") || dbEqualsNoCase(record.name, "BYBLOCK");
}

template <class List> void Dwg12TablePlan::number(Dwg12Table table, const List& list) {
    int32_t position = 0;
    // A handle value that appears twice keeps the later place, but the count still moves past
    // both.
    for (const auto& node : list) positions_[table][node.record.handle.value] = position++;
}

Dwg12TablePlan::Dwg12TablePlan(const Drawing& drawing, const OutputContext& output) {
    number(kDwg12Layer, drawing.layers);
    number(kDwg12Style, drawing.styles);
    number(kDwg12View, drawing.views);
    number(kDwg12Ucs, drawing.ucss);
    number(kDwg12Vport, drawing.vports);
    number(kDwg12AppId, drawing.appIds);
    number(kDwg12DimStyle, drawing.dimStyles);
    // Worked: linetypes BYBLOCK, BYLAYER, CONTINUOUS and DASHED give CONTINUOUS place 0 and DASHED
    // place 1.
    for (const auto& node : drawing.linetypes) {
        if (wrDwg12IsByLayerOrByBlock(drawing, node.record)) {
            const bool byBlock = node.record.handle == drawing.handles.byBlockLinetype ||
                                 dbEqualsNoCase(node.record.name, "BYBLOCK");
            linetypeCodes_[node.record.handle.value] = byBlock ? kDwg12LinetypeByBlock : kDwg12LinetypeByLayer;
            continue;
        }
        positions_[kDwg12Linetype][node.record.handle.value] = int32_t(linetypes_.size());
        linetypes_.push_back(&node);
    }
    for (const BlockNode& node : drawing.blocks) {
        const BlockRecord& record = node.record;
        if (wrDwg12IsLayoutBlock(drawing, record)) continue;
        const int32_t position = int32_t(blocks_.size());
        // A deleted block still takes a place, so places stay in step with blocks_ and
        // blockNames_.
        positions_[kDwg12Block][record.handle.value] = position;
        blocks_.push_back(&node);
        // An external reference's name keeps the room its dependent names leave. An anonymous
        // block takes its position as its number, as in DXF files: a name of its own, whatever
        // the drawing names it ("*U" bare, or a name another anonymous block has too).
        const bool xref = (record.flags & (kBlockExternalReference | kBlockOverlay)) || record.overlay;
        const int limit = xref ? wrXrefNameBudget(output, record.handle) : wrSymbolNameLimit();
        blockNames_.push_back(
            wrConvertSymbolName(drawing, &output, wrRenumberedBlockName(record.name, position), position, limit));
        if (record.deleted) ++deletedBlocks_;
    }
}

int32_t Dwg12TablePlan::linetype(Handle handle) const {
    if (handle.isNull()) return kDwg12LinetypeByLayer;
    const auto code = linetypeCodes_.find(handle.value);
    // A special linetype answers with its code; any other linetype answers with its place, or -1
    // if the plan never saw it.
    return code != linetypeCodes_.end() ? code->second : position(kDwg12Linetype, handle);
}

int32_t Dwg12TablePlan::position(Dwg12Table table, Handle handle) const {
    if (handle.isNull()) return -1;
    const auto found = positions_[table].find(handle.value);
    return found == positions_[table].end() ? -1 : found->second;
}

} // namespace tracemill
