/*
 * Turns the handles a drawing keeps into the names DXF writes, and numbers records by their
 * position in their lists. wrIndexRecordPositions must run first: it fills the context's
 * recordPositions map (keyed by handle value) and blockOrder, which wrRecordPosition and
 * wrBlockNameInFile then read. The layer, style, dimension-style, UCS and APPID lookups share
 * nameOf, which fails with the table's own error for a null or unknown handle, while linetypes
 * fall back to fixed names. Header arrow names come either from the given name or from the block's
 * name in the file, built by a function the caller supplies.
 */
#include "toolkit/write/dxf/dxf_names.h"

#include "toolkit/core/name_compare.h"
#include "toolkit/core/version_index.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/symbol_table_list.h"
#include "toolkit/core/system_context.h"
#include "toolkit/write/dxf/dxf_group_writer.h"

namespace tracemill {
namespace {

// Numbers one table's records 0, 1, 2… in list order; a handle that occurs twice keeps the later
// position.
template <class List>
void indexList(const List& list, OutputContext& output) {
    int32_t position = 0;
    for (const auto& node : list) output.recordPositions[node.record.handle.value] = position++;
}

template <class Record>
int nameOf(const Drawing& drawing, const RecordList<StoredRecord<Record>>& list, Handle handle, std::string& name,
           int error) {
    // A null handle is never looked up; null and not found both return dbSetError(error) and leave
    // `name` as it was.
    const auto* node = handle.isNull() ? nullptr : dbLookupNode(drawing, list, handle);
    if (!node) return dbSetError(error);
    name = node->record.name;
    return 1;
}

} // namespace

void wrIndexRecordPositions(const Drawing& drawing, OutputContext& output) {
    output.recordPositions.clear();
    // The block-record table is skipped here because blocks are numbered in the loop below, from
    // drawing.blocks, by their own rule.
    for (const SymbolTableRow& row : kSymbolTables) {
        if (row.table != SymbolTable::BlockRecord)
            dbVisitSymbolTable(drawing, row.table, [&](const auto& list) { indexList(list, output); });
    }
    // Blocks are numbered among the blocks other than the two layout blocks: the same numbers
    // whether a drawing keeps its layout blocks last (as the formats' readers do) or first.
    // A deleted block keeps its number but is not written.
    output.blockOrder.clear();
    int32_t position = 0;
    for (const BlockNode& node : drawing.blocks) {
        const Handle handle = node.record.handle;
        const bool layout = handle == drawing.handles.modelSpaceBlock || handle == drawing.handles.paperSpaceBlock;
        // Before 2000 the paper-space blocks of further layouts are not written nor counted.
        const bool extraLayout = output.versionIndex < kVersionAC1015 &&
                                 dbCompareNoCaseN(node.record.name, "*PAPER_SPACE", 12) == 0;
        // Such blocks get position 0 without advancing the counter: for blocks [*MODEL_SPACE, *U1,
        // *PAPER_SPACE, *U5], *U1 is 0 and *U5 is 1.
        if (layout || extraLayout) {
            output.recordPositions[handle.value] = 0;
            continue;
        }
        output.recordPositions[handle.value] = position++;
        // A deleted block has already taken its number above, so the blocks after it keep theirs.
        if (!node.record.deleted) output.blockOrder.push_back(&node);
    }
}

int32_t wrRecordPosition(const OutputContext& output, Handle handle) {
    const auto found = output.recordPositions.find(handle.value);
    // An unknown handle reads as 0, the same as a first record's position, so 0 does not tell the
    // two apart.
    return found == output.recordPositions.end() ? 0 : found->second;
}

int wrLinetypeNameByHandle(const Drawing& drawing, Handle handle, std::string& name) {
    // ByBlock is matched before any lookup, so the BYBLOCK record's own name is never written.
    if (!handle.isNull() && handle == drawing.handles.byBlockLinetype) {
        name = "ByBlock";
        return 1;
    }
    const auto* node = handle.isNull() ? nullptr : dbLookupNode(drawing, drawing.linetypes, handle);
    // A null or unknown handle reads as ByLayer rather than failing, which is why this function
    // always returns 1.
    if (!node || handle == drawing.handles.byLayerLinetype) {
        name = "ByLayer";
        return 1;
    }
    name = node->record.name;
    return 1;
}

int wrLayerNameByHandle(const Drawing& drawing, Handle handle, std::string& name) {
    return nameOf(drawing, drawing.layers, handle, name, kErrorNoSuchLayer);
}

int wrStyleNameByHandle(const Drawing& drawing, Handle handle, std::string& name) {
    return nameOf(drawing, drawing.styles, handle, name, kErrorNoSuchStyle);
}

int wrDimStyleNameByHandle(const Drawing& drawing, Handle handle, std::string& name) {
    // Without this, nameOf would fail for the null handle.
    if (handle.isNull()) {
        name = "*UNNAMED";
        return 1;
    }
    return nameOf(drawing, drawing.dimStyles, handle, name, kErrorNoSuchDimStyle);
}

int wrUcsNameByHandle(const Drawing& drawing, Handle handle, std::string& name) {
    return nameOf(drawing, drawing.ucss, handle, name, kErrorNoSuchUcs);
}

int wrAppIdNameByHandle(const Drawing& drawing, Handle handle, std::string& name) {
    return nameOf(drawing, drawing.appIds, handle, name, kErrorNoSuchAppId);
}

std::string wrRenumberedBlockName(std::string_view name, int32_t position) {
    // Only names beginning with '*' are renumbered; the layout checks compare just the first 12
    // characters ignoring case, so "*Paper_Space3" also stays.
    if (name.empty() || name[0] != '*' || dbCompareNoCaseN(name, "*PAPER_SPACE", 12) == 0 ||
        dbCompareNoCaseN(name, "*MODEL_SPACE", 12) == 0) {
        return std::string(name);
    }
    // Keeps '*' and the next character and appends the position: "*U12" at position 3 becomes
    // "*U3".
    std::string renumbered(name.substr(0, 2));
    renumbered += std::to_string(position);
    return renumbered;
}

std::string wrBlockNameInFile(const Drawing& drawing, const OutputContext& output, const BlockRecord& block) {
    const int32_t position = wrRecordPosition(output, block.handle);
    const std::string name = wrRenumberedBlockName(block.name, position);
    // From AC1015 on the renumbered name is final; earlier versions convert it using the position
    // and the symbol name limit.
    if (output.versionIndex >= kVersionAC1015) return name;
    return wrConvertSymbolName(drawing, &output, name, position, wrSymbolNameLimit());
}

int wrBlockNameByHandle(const Drawing& drawing, const OutputContext& output, Handle handle, std::string& name) {
    const BlockNode* node = handle.isNull() ? nullptr : dbLookupBlock(drawing, handle);
    if (!node) return dbSetError(kErrorNoSuchBlock);
    name = wrBlockNameInFile(drawing, output, node->record);
    return 1;
}

std::string wrHeaderArrowName(const Drawing& drawing, int16_t versionIndex, const std::string& given, Handle handle,
                              const std::function<std::string(const BlockRecord&)>& nameInFile) {
    const BlockNode* block = handle.isNull() ? nullptr : dbLookupBlock(drawing, handle);
    if (!given.empty()) {
        // "ARCHTICK" is kept for a block named "_ARCHTICK"; it is also kept when the handle names
        // no block.
        if (!block || dbEqualsNoCase(block->record.name, "_" + given)) return given;
        if (versionIndex >= kVersionAC1015 && dbEqualsNoCase(block->record.name, given)) return given;
    }
    // An empty given name with no block gives an empty string.
    return block ? nameInFile(block->record) : std::string();
}

void wrSetHeaderArrowNames(const Drawing& drawing, OutputContext& output,
                           const std::function<std::string(const BlockRecord&)>& nameInFile) {
    HeaderBlock& header = output.header;
    const DimensionArrowHandles& arrows = header.arrowBlocks;
    // Each variable is rewritten in place from its own handle in arrowBlocks.
    header.dimblk = wrHeaderArrowName(drawing, output.versionIndex, header.dimblk, arrows.dimblk, nameInFile);
    header.dimblk1 = wrHeaderArrowName(drawing, output.versionIndex, header.dimblk1, arrows.dimblk1, nameInFile);
    header.dimblk2 = wrHeaderArrowName(drawing, output.versionIndex, header.dimblk2, arrows.dimblk2, nameInFile);
}

} // namespace tracemill
