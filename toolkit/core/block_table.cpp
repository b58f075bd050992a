// The BLOCK table: block records with the entity lists of their blocks. The two layout blocks
// ("*Model_Space" and the current "*Paper_Space") stand last, and new blocks go in front of
// them.
#include <memory>
#include <new>

#include "toolkit/core/block_name_index.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_release.h"
#include "toolkit/core/viewport_index.h"

namespace tracemill {
namespace {

// Compared with dbEqualsNoCase, so a block named "*Model_Space" matches too.
constexpr std::string_view kModelSpaceName = "*MODEL_SPACE";
constexpr std::string_view kPaperSpaceName = "*PAPER_SPACE";

// The node a new block goes in front of: "*MODEL_SPACE" among the last three nodes, else the
// earliest of the nodes looked at; null for an empty list.
ListLink* placementOf(const BlockList& list) {
    ListLink* before = nullptr;
    ListLink* node = list.last;
    // Walks back from the last node over three nodes at most. With [A, *MODEL_SPACE, *PAPER_SPACE]
    // it stops at *MODEL_SPACE; when none of the three matches, `before` ends on the third node
    // from the end, or on the first node of a shorter list.
    for (int examined = 0; node && examined < 3; ++examined, node = node->previous) {
        before = node;
        if (dbEqualsNoCase(BlockList::asNode(node)->record.name, kModelSpaceName)) break;
    }
    return before;
}

// Rebuilds the viewport index from the VIEWPORT entities of the current paper space.
void rebuildViewportIndex(Drawing& drawing) {
    // Cleared first so that no entry of an earlier paper space survives; without a paper space the
    // index stays empty.
    drawing.viewportIndex.clear();
    if (!drawing.paperSpace) return;
    for (EntityNode& node : *drawing.paperSpace) {
        if (node.record.header.type == kEntityViewport) dbViewportIndexAdd(drawing, &node);
    }
}

} // namespace

int dbBlockRewind(Drawing* drawing) { return drawing ? table::rewind(drawing->blocks) : 0; }

int dbBlockNext(Drawing* drawing, BlockRecord& out) { return drawing ? table::next(drawing->blocks, out) : 0; }

int dbBlockGet(Drawing* drawing, Handle handle, BlockRecord& out) {
    return drawing ? table::get(*drawing, drawing->blocks, handle, out) : 0;
}

int dbBlockFindByName(Drawing* drawing, std::string_view name, Handle& out) {
    // Reset first so that every failure leaves the null handle in `out`.
    out = Handle();
    if (!drawing) return 0;
    // The name index is rebuilt lazily, only when dbBlockIndexNeedsRebuild reports it for the
    // current record count; a failed rebuild gives 0.
    if (dbBlockIndexNeedsRebuild(drawing, dbListCount(&drawing->blocks)) && !dbRebuildBlockNameIndex(drawing)) {
        return 0;
    }
    return dbFindBlockInIndex(drawing, name, out);
}

int dbBlockUpdate(Drawing* drawing, const BlockRecord& record) {
    if (!drawing) return 0;
    BlockNode* node = table::storedNodeOf(*drawing, drawing->blocks, record.handle);
    if (!node) return 0;
    if (node->record.name != record.name) dbMarkBlockIndexStale(drawing);
    // The caller's INSERT references and entity-list pointer are ignored: the node keeps its own
    // references, and `entities` stays bound to the node's list.
    HandleList references = std::move(node->record.insertReferences);
    node->record = record;
    node->record.insertReferences = std::move(references);
    node->record.entities = node->entityList.get();
    dbNoteDrawingChanged(drawing);
    return 1;
}

int32_t dbBlockCount(Drawing* drawing) { return drawing ? table::count(drawing->blocks) : 0; }

int dbBlockAdd(Drawing* drawing, const BlockRecord& record) {
    if (!drawing) return 0;
    BlockNode node(record);
    // A new block starts with no INSERT references and with an empty entity list of its own.
    node.record.insertReferences.clear();
    node.entityList.reset(new (std::nothrow) EntityList());
    if (!node.entityList) return dbReportError(kErrorNoMemoryForBlock, kErrorReasonNoMemory);
    node.record.entities = node.entityList.get();
    ListLink* before = placementOf(drawing->blocks);
    // When the record cannot be added, the block name index is left unmarked.
    if (!dbAddTableRecord(record.handle, drawing->handleIndex, std::move(node), &drawing->blocks,
                          before ? kInsertBefore : kInsertAtEnd, before)) {
        return 0;
    }
    dbMarkBlockIndexStale(drawing);
    dbNoteDrawingChanged(drawing);
    return 1;
}

int dbBlockDelete(Drawing* drawing, Handle handle) {
    // Cleared first so that a caller's dbGetError reflects this call only.
    dbSetError(0);
    if (!drawing) return 0;
    BlockList& list = drawing->blocks;
    if (dbListCount(&list) == 0) return dbSetError(kErrorBlockTableEmpty);
    for (BlockNode& node : list) {
        if (node.record.handle != handle) continue;
        EntityList* entities = node.entityList.get();
        if (entities) {
            dbFreeEntityList(drawing, entities);
            // The drawing's space pointers are cleared when they name the freed list, so that
            // neither keeps pointing at it.
            if (drawing->modelSpace == entities) drawing->modelSpace = nullptr;
            if (drawing->paperSpace == entities) drawing->paperSpace = nullptr;
        }
        dbListUnlinkOne(&list, &node);
        BlockList::freeNode(&node);
        dbHandleTreeRemove(drawing->handleIndex, handle);
        dbMarkBlockIndexStale(drawing);
        dbNoteDrawingChanged(drawing);
        // Returns at once, since the node iterated over has just been freed.
        return 1;
    }
    return dbSetError(kErrorBlockRecordNotFound);
}

int dbMakeLayoutBlockCurrent(Drawing* drawing, Handle block) {
    if (!drawing) return 0;
    // The null handle and model space leave nothing to switch.
    if (block.isNull()) return 1;  // model space
    BlockNode* chosen = table::storedNodeOf(*drawing, drawing->blocks, block);
    if (!chosen) return 0;
    const std::string& name = chosen->record.name;
    if (dbEqualsNoCase(name, kModelSpaceName)) return 1;
    // Only names beginning with "*PAPER_SPACE" in any case, such as "*Paper_Space0", are layout
    // blocks.
    if (dbCompareNoCaseN(name, kPaperSpaceName, long(kPaperSpaceName.size())) != 0) return dbSetError(kErrorBlockRecordNotFound);
    BlockNode* current = dbLookupBlock(*drawing, drawing->handles.paperSpaceBlock);
    if (current == chosen) return 1;

    // Swapping the names gives the chosen block the current block's name, so the current paper
    // space keeps it, while the previous block takes the chosen one's name.
    if (current) std::swap(current->record.name, chosen->record.name);
    drawing->handles.paperSpaceBlock = chosen->record.handle;
    drawing->handles.paperSpaceBlockEntity = chosen->record.blockEntity;
    drawing->handles.paperSpaceEndBlockEntity = chosen->record.endBlockEntity;
    drawing->paperSpace = chosen->entityList.get();
    if (current) {
        // The previously current block is moved to the end of the block list.
        dbListUnlinkOne(&drawing->blocks, current);
        dbListAppendNode(&drawing->blocks, current);
    }
    dbMarkBlockIndexStale(drawing);
    // The viewports of the new paper space replace those of the old one in the index.
    rebuildViewportIndex(*drawing);
    dbNoteDrawingChanged(drawing);
    return 1;
}

int dbBuildBlockHandleTable(Drawing* drawing) {
    if (!drawing) return 0;
    drawing->blockHandleTable.clear();
    try {
        // None of the functions here update this table, so it reflects the block list as it stood
        // at the last build.
        for (const BlockNode& node : drawing->blocks) drawing->blockHandleTable.push_back(node.record.handle);
    } catch (const std::bad_alloc&) {
        // Assigning an empty table leaves it with nothing on a failed build.
        drawing->blockHandleTable = {};
        return dbReportError(kErrorNoMemoryForList, kErrorReasonNoMemory);
    }
    return 1;
}

Handle dbBlockHandleAt(const Drawing* drawing, int32_t i) {
    // A negative or out-of-range index gives the null handle.
    if (!drawing || i < 0 || size_t(i) >= drawing->blockHandleTable.size()) return Handle();
    return drawing->blockHandleTable[size_t(i)];
}

} // namespace tracemill
