/*
 * Records each change a save makes to the drawing as an undo step in undo_, a stack of closures
 * that undo() runs newest first. Each keep or note method captures what it needs (copied records,
 * names by list position, handles) at the moment it is called, so callers must call it before or
 * right after the change it covers. Steps capture the drawing by reference and raw node pointers,
 * so the drawing and any detached nodes must stay alive until the undo runs; kept_ only filters
 * repeat keepObject calls.
 */
#include "toolkit/write/save_changes.h"

#include <algorithm>
#include <memory>

#include "toolkit/core/block_name_index.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/object_access.h"

namespace tracemill {

SaveChanges::SaveChanges(Drawing& drawing) : drawing_(drawing) {}

int SaveChanges::detachObjectTree(Handle handle, const std::function<void(const ObjectRecord&)>& detached) {
    // Only a handle whose node sits in the object list is detached; no match, or a node of another
    // list, returns 1 with nothing done.
    ListLink* link = dbHandleTreeFind(drawing_.handleIndex, handle);
    if (!link || link->owner != &drawing_.objects) return 1;
    auto* node = static_cast<ObjectNode*>(link);
    if (node->record.header.type == kObjectDictionary) {
        if (const auto* dictionary = node->record.body.getIf<DictionaryBody>()) {
            // The entries are copied, so the loop does not walk the dictionary body while its
            // children are detached.
            const std::vector<DictionaryEntry> entries = dictionary->entries;
            for (const DictionaryEntry& entry : entries) {
                // Children are detached first, so the parent's undo step sits above theirs and is
                // relinked before them. A child failing returns 0 and leaves the siblings already
                // detached on the stack.
                if (!detachObjectTree(entry.handle, detached)) return 0;
            }
        }
    }
    if (detached) detached(node->record);
    // The predecessor is remembered so the undo can relink the node at the same place.
    ListLink* previous = node->previous;
    if (!dbListUnlinkOne(&drawing_.objects, node)) return 0;
    dbHandleTreeRemove(drawing_.handleIndex, handle);
    Drawing& d = drawing_;
    undo_.push_back([&d, node, previous, handle] {
        // If the predecessor has left the object list by then, the node is reinserted after a null
        // position instead.
        ListLink* after = previous && previous->owner == &d.objects ? previous : nullptr;
        dbListInsertChainAfter(&d.objects, after, node);
        dbHandleTreeInsert(d.handleIndex, handle, node);
    });
    return 1;
}

void SaveChanges::keepObject(Handle handle) {
    // Only the first keep of a handle counts, so the undo restores the object from before the
    // first change, not an intermediate state.
    if (std::find(kept_.begin(), kept_.end(), handle) != kept_.end()) return;
    const ObjectRecord* stored = dbFindStoredObject(&drawing_, handle);
    if (!stored) return;
    kept_.push_back(handle);
    // The copy is held in a shared_ptr because std::function needs a copyable closure; the undo
    // moves out of it, so the step works once.
    auto copy = std::make_shared<ObjectRecord>(*stored);
    Drawing& d = drawing_;
    undo_.push_back([&d, handle, copy] {
        // If no stored object has the handle at undo time, the step does nothing.
        if (ObjectRecord* object = dbFindStoredObject(&d, handle)) *object = std::move(*copy);
    });
}

void SaveChanges::noteAddedObject(Handle handle) {
    Drawing& d = drawing_;
    undo_.push_back([&d, handle] { dbDeleteObject(&d, handle); });
}

void SaveChanges::noteAddedEntity(EntityList* list, Handle handle) {
    Drawing& d = drawing_;
    undo_.push_back([&d, list, handle] { dbDeleteEntity(&d, list, handle); });
}

void SaveChanges::keepDrawingState() {
    // The header is copied through its pointer, and the undo assigns back into the same
    // HeaderBlock rather than replacing the pointer.
    auto header = std::make_shared<HeaderBlock>(*drawing_.header);
    auto classes = std::make_shared<ClassList>(drawing_.classes);
    const DrawingHandles handles = drawing_.handles;
    const Handle seed = drawing_.handleSeed;
    Drawing& d = drawing_;
    undo_.push_back([&d, header, classes, handles, seed] {
        *d.header = *header;
        d.classes = *classes;
        d.handles = handles;
        d.handleSeed = seed;
    });
}

namespace {

template <class List>
std::vector<std::string> namesOf(const List& list) {
    std::vector<std::string> names;
    for (const auto& node : list) names.push_back(node.record.name);
    return names;
}

template <class List>
void restoreNames(List& list, const std::vector<std::string>& names) {
    size_t i = 0;
    for (auto& node : list) {
        // If the list grew, the extra nodes keep their names; if it shrank, the extra names are
        // dropped.
        if (i < names.size()) node.record.name = names[i++];
    }
}

struct KeptBlock {
    std::string name;
    Handle layout;
    Handle extensionDictionary;
    std::string beginName;  // the name of its BLOCK entity
};

// What puts the values at the places back as they are now.
template <class T>
std::function<void()> restoreValues(const std::vector<T*>& places) {
    // Each pointer is saved with a copy of its value, so every place must stay valid until the
    // undo.
    auto kept = std::make_shared<std::vector<std::pair<T*, T>>>();
    kept->reserve(places.size());
    for (T* place : places) kept->emplace_back(place, *place);
    return [kept] {
        for (auto& [place, value] : *kept) *place = std::move(value);
    };
}

} // namespace

void SaveChanges::keepColourIndices(const std::vector<int16_t*>& places) {
    // An empty list pushes no step.
    if (!places.empty()) undo_.push_back(restoreValues(places));
}

void SaveChanges::keepTexts(const std::vector<std::string*>& places) {
    if (!places.empty()) undo_.push_back(restoreValues(places));
}

void SaveChanges::keepTableRecords() {
    struct Kept {
        std::vector<std::string> layers, linetypes, styles, views, ucss, vports, appIds, dimStyles;
        std::vector<Handle> plotStyles;
        std::vector<KeptBlock> blocks;
    };
    auto kept = std::make_shared<Kept>();
    kept->layers = namesOf(drawing_.layers);
    kept->linetypes = namesOf(drawing_.linetypes);
    kept->styles = namesOf(drawing_.styles);
    kept->views = namesOf(drawing_.views);
    kept->ucss = namesOf(drawing_.ucss);
    kept->vports = namesOf(drawing_.vports);
    kept->appIds = namesOf(drawing_.appIds);
    kept->dimStyles = namesOf(drawing_.dimStyles);
    // Plot styles are kept only for layers, paired by position like the names.
    for (const auto& layer : drawing_.layers) kept->plotStyles.push_back(layer.record.plotStyle);
    for (const BlockNode& block : drawing_.blocks) {
        KeptBlock k{block.record.name, block.record.layout, block.record.extensionDictionary, {}};
        if (block.entityList) {
            for (const auto& node : *block.entityList) {
                // Only the first BlockBeginBody of each block's list is kept, and the undo
                // restores only that one.
                if (const auto* begin = node.record.body.getIf<BlockBeginBody>()) {
                    k.beginName = begin->name;
                    break;
                }
            }
        }
        kept->blocks.push_back(std::move(k));
    }
    Drawing& d = drawing_;
    undo_.push_back([&d, kept] {
        restoreNames(d.layers, kept->layers);
        restoreNames(d.linetypes, kept->linetypes);
        restoreNames(d.styles, kept->styles);
        restoreNames(d.views, kept->views);
        restoreNames(d.ucss, kept->ucss);
        restoreNames(d.vports, kept->vports);
        restoreNames(d.appIds, kept->appIds);
        restoreNames(d.dimStyles, kept->dimStyles);
        size_t i = 0;
        for (auto& layer : d.layers) {
            if (i < kept->plotStyles.size()) layer.record.plotStyle = kept->plotStyles[i++];
        }
        i = 0;
        for (BlockNode& block : d.blocks) {
            // Blocks past the kept count, such as ones added after this call, are left as they
            // are.
            if (i >= kept->blocks.size()) break;
            const KeptBlock& k = kept->blocks[i++];
            block.record.name = k.name;
            block.record.layout = k.layout;
            block.record.extensionDictionary = k.extensionDictionary;
            if (!block.entityList) continue;
            for (auto& node : *block.entityList) {
                if (auto* begin = node.record.body.getIf<BlockBeginBody>()) {
                    begin->name = k.beginName;
                    break;
                }
            }
        }
        // Block names may have changed back, so the block name index is marked stale.
        dbMarkBlockIndexStale(&d);
    });
}

void SaveChanges::undo() {
    while (!undo_.empty()) {
        // Each step is popped before it runs, so a step that pushes onto undo_ adds a step this
        // loop then runs as well.
        std::function<void()> step = std::move(undo_.back());
        undo_.pop_back();
        step();
    }
    // Clearing kept_ lets a later keepObject of the same handle record again. The destructor also
    // calls undo, where an empty stack makes it do nothing.
    kept_.clear();
}

} // namespace tracemill
