// The walk over the entities of an R13 to 2000 DWG file. Entities are chained through their
// next-entity handles: paper space and model space each from the first entity its block record
// names to the last, a block from its BLOCK entity through its entities to its ENDBLK, and the
// VERTEX or ATTRIB entities of a POLYLINE or INSERT from the first to the last and then its
// SEQEND. The walk decides which entity comes next; it never visits an entity twice, so a
// damaged chain that loops back ends instead of hanging the load.
//
// A chain that breaks (an entity that cannot be read, a link that leads nowhere, back, or to an
// entity of another owner, or a chain that ends before the last entity its owner names) goes on
// with the entities its owner still has that no walk has read: the walk asks its reader for
// them (`onBreak`), so one damaged record costs that record and not the entities after it.
#pragma once

#include <cstdint>
#include <functional>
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

    // The two spaces: first paper space (its entities are flagged so), then model space. A space
    // whose block record could not be read (`paperUnknown`, `modelUnknown`) names no chain: it
    // takes what onBreak gives, as a chain that broke at its start.
    void startSpaces(Handle paperFirst, Handle paperLast, Handle modelFirst, Handle modelLast,
                     bool paperUnknown = false, bool modelUnknown = false);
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
    // ENDBLK), and goes on with what `onBreak` gives.
    void chainBroken();
    // The entity `next()` gave belongs to another owner (the link that led to it is damaged): it
    // is not taken, and the chain ends here as after chainBroken.
    void chainStrayed();
    // The entity `next()` gave does not name the one the walk came from as its previous one:
    // the link that led to it may have passed over others, which the chain then takes at its end
    // (as a chain that broke).
    void chainSkipped() { broken_ = true; }
    // The last entity of the chain read (not a sub-entity, nor a block's BLOCK); null at the
    // start of a chain.
    Handle lastRead() const { return lastRead_; }
    // True while the sub-entities of a POLYLINE or INSERT are walked (up to their SEQEND).
    bool inSequence() const { return inSequence_; }
    // True when the entity `next()` gave is the last of its chain: the last entity its owner
    // names, or the last sub-entity of a sequence.
    bool atChainEnd(Handle own) const {
        return own == (inSequence_ ? lastChild_ : bounded_ ? boundLast_ : chainLast_);
    }
    // True when a link leads to no entity this walk may still read: null, or a handle the walk
    // read already.
    bool leadsNowhere(Handle link) const { return link.isNull() || visited(link); }

    // Where a broken chain goes on: called with the chain's last entity read and the handle it
    // broke at (null when it ended on a link that leads nowhere), again and again while it
    // gives an entity of the chain's owner that no walk has read; the zero handle when there is
    // none left. Kept from walk to walk.
    using BreakResume = std::function<Handle(Handle lastRead, Handle brokenAt)>;
    void onBreak(BreakResume resume) { onBreak_ = std::move(resume); }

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
    // Marks the record at a place of the map as one that cannot be read as an entity, in
    // whichever walk: false when it was marked already (it is told once). Places outside the map
    // are not marked: always true.
    bool markUnreadable(size_t place) {
        if (place >= readIn_.size()) return true;
        if (readIn_[place] & kUnreadable) return false;
        readIn_[place] |= kUnreadable;
        return true;
    }
    bool unreadable(size_t place) const { return place < readIn_.size() && (readIn_[place] & kUnreadable); }

  private:
    Handle next_;
    bool bounded_ = false;
    Handle alternateStart_;
    bool alternateTaken_ = false;
    Handle chainLast_;     // last entity of the space chain being walked
    Handle alternateLast_; // last entity of the model-space chain
    bool alternateBroken_ = false; // the model-space chain is broken at its start
    Handle boundLast_;     // a block's last entity
    Handle followOn_;      // a block's ENDBLK
    bool followOnGiven_ = false; // next() gave the ENDBLK: a block is given it once
    Handle blockFirst_;    // a block's first entity, read after its BLOCK
    Handle resume_;        // where the walk goes on after a sub-entity sequence
    int pending_ = 0;      // 1: go on with the follow-on after the sequence, 2: end the chain
    Handle lastChild_;
    Handle sequenceEnd_;
    bool inSequence_ = false; // between a POLYLINE or INSERT and its SEQEND
    bool reachedLast_ = false; // the last entity of the chain's owner was read
    bool broken_ = false;      // the chain broke: it goes on with what onBreak_ gives
    Handle lastRead_;          // the last entity of the chain read (not a sub-entity, nor a BLOCK)
    Handle brokenAt_;          // the handle the chain broke at
    BreakResume onBreak_;

    size_t findPlace(Handle handle) const;
    // True when the chain ended before it should have: it broke, or its owner's last entity
    // was not read.
    bool endedEarly() const;
    // Inside a sequence: the walk goes on with its SEQEND, so only the sub-entities not read are
    // lost. False outside a sequence, or when its SEQEND is the entity that failed.
    bool toSequenceEnd();
    // Goes on with the next entity onBreak_ gives: false when there is none.
    bool resumeAfterBreak();
    // What was read: by map place, an entry read in this walk holds walkNumber_ in its low
    // bits (kReadAsEntity is the mark of markReadAsEntity, kUnreadable of markUnreadable);
    // handles outside the map in the set.
    static constexpr uint16_t kReadAsEntity = 0x8000;
    static constexpr uint16_t kUnreadable = 0x4000;
    static constexpr uint16_t kWalkNumberBits = 0x3FFF;
    bool visited(Handle handle) const {
        const size_t at = placeOf(handle);
        return at != ObjectMap::kAbsent ? (readIn_[at] & kWalkNumberBits) == walkNumber_
                                        : visitedOutside_.contains(handle.value);
    }
    void markVisited(Handle handle) {
        const size_t at = placeOf(handle);
        if (at != ObjectMap::kAbsent) readIn_[at] = uint16_t((readIn_[at] & ~kWalkNumberBits) | walkNumber_);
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
