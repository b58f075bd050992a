/*
 * Keeps the drawing's viewport index in order. Entries are added at the front or end by status,
 * removed by handle, moved to the front by node, and listed sorted by number.
 */
#include "toolkit/core/viewport_index.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "toolkit/core/entity_types.h"

namespace tracemill {

int dbViewportIndexAdd(Drawing& drawing, EntityNode* viewport) {
    const auto* body = viewport->record.body.getIf<ViewportBody>();
    ViewportIndexEntry entry;
    entry.viewport = viewport->record.header.handle;
    entry.node = viewport;
    if (body) entry.viewportEntityHeader = body->viewportEntityHeader;
    // A body with status 1 goes to the front; any other status, or a node without a viewport body,
    // goes to the end.
    const uint16_t code = body && body->status == 1 ? kInsertAtFront : kInsertAtEnd;
    return dbListInsertRecord(StoredRecord<ViewportIndexEntry>(entry), &drawing.viewportIndex, code, nullptr)
               ? 1
               : 0;
}

int dbViewportIndexRemove(Drawing& drawing, Handle viewport) {
    // Only the first entry with this handle is removed; 0 when none has it.
    for (auto& node : drawing.viewportIndex) {
        if (node.record.viewport == viewport) {
            dbListUnlinkOne(&drawing.viewportIndex, &node);
            // Returning right after freeing keeps the loop from stepping on from the freed node.
            ViewportIndexList::freeNode(&node);
            return 1;
        }
    }
    return 0;
}

int dbViewportIndexMoveFirst(Drawing& drawing, const EntityNode* viewport) {
    for (auto& entry : drawing.viewportIndex) {
        if (entry.record.node != viewport) continue;
        // Entries are matched by node pointer, not by handle; an entry already first is left in
        // place and still gives 1.
        if (&entry != drawing.viewportIndex.first) {
            dbListUnlinkOne(&drawing.viewportIndex, &entry);
            dbListPlaceNode(&drawing.viewportIndex, &entry, kInsertAtFront, nullptr);
        }
        return 1;
    }
    return 0;
}

std::vector<const ViewportIndexEntry*> dbViewportsByNumber(const Drawing& drawing) {
    std::vector<const ViewportIndexEntry*> entries;
    // The pointers point into the list's records and stay valid only while the list is unchanged.
    for (const auto& node : drawing.viewportIndex) entries.push_back(&node.record);
    // Without a number a viewport's place in the stacking order (68) stands in for it.
    const auto key = [](const ViewportIndexEntry* entry) {
        const auto* body = entry->node ? entry->node->record.body.getIf<ViewportBody>() : nullptr;
        // Zero or negative values become INT32_MAX and sort last, and the stable sort keeps list
        // order among ties: ids 2, 1 and 0 sort as 1, 2, then the 0.
        const auto positive = [](int16_t value) { return value > 0 ? int32_t(value) : INT32_MAX; };
        return body ? std::pair(positive(body->id), positive(body->status)) : std::pair(INT32_MAX, INT32_MAX);
    };
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const ViewportIndexEntry* a, const ViewportIndexEntry* b) { return key(a) < key(b); });
    return entries;
}

} // namespace tracemill
