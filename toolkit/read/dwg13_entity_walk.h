// The walk over the entities of an R13 to 2000 DWG file. Entities are chained through their
// next-entity handles: paper space and model space each from the first entity its block record
// names to the last, a block from its BLOCK entity through its entities to its ENDBLK, and the
// VERTEX or ATTRIB entities of a POLYLINE or INSERT from the first to the last and then its
// SEQEND. The walk decides which entity comes next; it never visits an entity twice, so a
// damaged chain that loops back ends instead of hanging the load.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "toolkit/core/handle.h"
#include "toolkit/core/large_block.h"
#include "toolkit/read/dwg13_entity_reader.h"
#include "toolkit/read/dwg_object_map.h"

namespace tracemill {

class Dwg13EntityWalk {
  public:
    // The map of the file walked: the entities read are marked by their place in it (a mark
    // an entry, kept from walk to walk) instead of in a set of handles. Without a map, or for
    // handles the map lacks, the walk keeps a set.
    void useMap(const ObjectMap* map);

    // The two spaces: first paper space (its entities are flagged so), then model space.
    void startSpaces(Handle paperFirst, Handle paperLast, Handle modelFirst, Handle modelLast);
    // One block: from its BLOCK entity through its first to its last entity, then its ENDBLK.
    void startBlock(Handle blockEntity, Handle firstEntity, Handle lastEntity, Handle endBlockEntity);

    // The entity to read next; the zero handle when the walk is over. Moves on to the model-space
    // chain when the paper-space chain has ended.
    Handle next();
    // True while the chain of paper space is walked.
    bool inPaperSpace() const { return !bounded_ && !alternateTaken_; }

    // After reading the entity `next()` gave: works out the entity after it.
    void advance(Handle own, uint16_t kind, const Dwg13EntityLinks& links);
    // The entity `next()` gave could not be read: its chain ends here (a block goes on with its
    // ENDBLK).
    void chainBroken();

    // The place of a handle in the map (ObjectMap::kAbsent without a map or outside it). The
    // place of the handle asked last is kept: the walk and its reader ask for the place of the
    // entity read several times.
    size_t placeOf(Handle handle) const {
        if (placeKnown_ && handle == placeHandle_) return place_;
        return findPlace(handle);
    }

    // Marks the record at a place of the map (placeOf) as read as an entity, in whichever walk;
    // the marks are kept from walk to walk. Places outside the map are not marked.
    void markReadAsEntity(size_t place) {
        if (place < readIn_.size()) readIn_[place] |= kReadAsEntity;
    }
    bool readAsEntity(size_t place) const { return place < readIn_.size() && (readIn_[place] & kReadAsEntity); }

  private:
    Handle next_;
    bool bounded_ = false;
    Handle alternateStart_;
    bool alternateTaken_ = false;
    Handle chainLast_;     // last entity of the space chain being walked
    Handle alternateLast_; // last entity of the model-space chain
    Handle boundLast_;     // a block's last entity
    Handle followOn_;      // a block's ENDBLK
    Handle blockFirst_;    // a block's first entity, read after its BLOCK
    Handle resume_;        // where the walk goes on after a sub-entity sequence
    int pending_ = 0;      // 1: go on with the follow-on after the sequence, 2: end the chain
    Handle lastChild_;
    Handle sequenceEnd_;
    bool inSequence_ = false; // between a POLYLINE or INSERT and its SEQEND

    size_t findPlace(Handle handle) const;
    // What was read: by map place, an entry read in this walk holds walkNumber_ in its low
    // bits (kReadAsEntity is the mark of markReadAsEntity); handles outside the map in the set.
    static constexpr uint16_t kReadAsEntity = 0x8000;
    static constexpr uint16_t kWalkNumberBits = 0x7FFF;
    bool visited(Handle handle) const {
        const size_t at = placeOf(handle);
        return at != ObjectMap::kAbsent ? (readIn_[at] & kWalkNumberBits) == walkNumber_
                                        : visitedOutside_.contains(handle.value);
    }
    void markVisited(Handle handle) {
        const size_t at = placeOf(handle);
        if (at != ObjectMap::kAbsent) readIn_[at] = uint16_t((readIn_[at] & kReadAsEntity) | walkNumber_);
        else visitedOutside_.insert(handle.value);
    }
    void restart();
    const ObjectMap* map_ = nullptr;
    LargeVector<uint16_t> readIn_;
    uint16_t walkNumber_ = 0;
    std::unordered_set<uint64_t> visitedOutside_;
    mutable bool placeKnown_ = false;
    mutable Handle placeHandle_;
    mutable size_t place_ = ObjectMap::kAbsent;
};

} // namespace tracemill
