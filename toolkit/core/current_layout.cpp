#include "toolkit/core/current_layout.h"

#include <iterator>

#include "toolkit/core/entity_types.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/symbol_tables.h"

namespace tracemill {
namespace {

constexpr const char* kModelLayoutName = "Model";

// True when the block record `block` can be read and holds an entity of its own (its BLOCK and
// ENDBLK are the block's frame, not its content) that `wanted` takes by its type. False for a
// block that cannot be read.
template <class Wanted>
bool blockHolds(Drawing* drawing, Handle block, BlockRecord& scratch, Wanted wanted) {
    if (!dbBlockGet(drawing, block, scratch) || !scratch.entities) return false;
    for (const EntityNode& node : *scratch.entities) {
        const uint16_t type = node.record.header.type;
        if (type != kEntityBlock && type != kEntityEndBlock && wanted(type)) return true;
    }
    return false;
}

} // namespace

int dbApplyCurrentLayout(Drawing* drawing, bool paperSpace, LayoutBody& out) {
    if (!drawing || drawing->versionIndex < kVersionIndex2000) return 0;
    const BlockNode* block =
        dbLookupBlock(*drawing, paperSpace ? drawing->handles.paperSpaceBlock : drawing->handles.modelSpaceBlock);
    if (!block) return 0;
    const ObjectRecord* layout = dbFindStoredObject(drawing, block->record.layout);
    const uint16_t layoutClass = dbClassLayout(drawing->classes);
    if (!layout || layoutClass == 0 || layout->header.type != layoutClass) return 0;
    const LayoutBody* body = layout->body.getIf<LayoutBody>();
    if (!body) return 0;
    out = *body;
    return 1;
}

int dbListShownLayouts(Drawing* drawing, std::vector<LayoutBody>& out) {
    out.clear();
    if (!drawing || drawing->versionIndex < kVersionIndex2000) return 0;
    const uint16_t layoutClass = dbClassLayout(drawing->classes);
    if (layoutClass == 0) return 0;
    bool anyLayout = false;
    bool modelFound = false;
    std::vector<LayoutBody> paper;
    ObjectRecord object;
    BlockRecord block;
    dbObjectRewind(drawing);
    while (dbObjectRead(drawing, object)) {
        if (object.header.type != layoutClass) continue;
        const LayoutBody* layout = object.body.getIf<LayoutBody>();
        if (!layout || !dbBlockGet(drawing, layout->block, block)) continue;
        anyLayout = true;
        if (dbEqualsNoCase(layout->name, kModelLayoutName)) {
            if (modelFound) continue;
            modelFound = true;
            out.insert(out.begin(), *layout);
        } else if (blockHolds(drawing, layout->block, block, [](uint16_t) { return true; })) {
            // A viewport onto model space, or anything drawn on the paper alone (a title
            // block): a layout the user opens, exports and prints.
            paper.push_back(*layout);
        }
    }
    if (!anyLayout) return 0;
    if (!modelFound) {
        LayoutBody model;
        model.name = kModelLayoutName;
        model.block = drawing->handles.modelSpaceBlock;
        out.insert(out.begin(), std::move(model));
    }
    out.insert(out.end(), std::make_move_iterator(paper.begin()), std::make_move_iterator(paper.end()));
    return 1;
}

int dbLayoutBlockHasViewport(Drawing* drawing, Handle block) {
    BlockRecord scratch;
    return blockHolds(drawing, block, scratch, [](uint16_t type) { return type == kEntityViewport; }) ? 1 : 0;
}

} // namespace tracemill
