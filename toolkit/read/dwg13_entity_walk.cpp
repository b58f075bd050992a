#include "toolkit/read/dwg13_entity_walk.h"

#include <algorithm>
#include <utility>

#include "toolkit/core/entity_types.h"

namespace tracemill {

void Dwg13EntityWalk::useMap(const ObjectMap* map) {
    map_ = map;
    readIn_.assign(map ? map->placeCount() : 0, 0);
    walkNumber_ = 0;
    placeKnown_ = false;
}

size_t Dwg13EntityWalk::findPlace(Handle handle) const {
    place_ = map_ && map_->placeCount() == readIn_.size() ? map_->indexOf(handle) : ObjectMap::kAbsent;
    placeHandle_ = handle;
    placeKnown_ = true;
    return place_;
}

// Clears what one walk decided, and starts a new walk number (the marks of earlier walks
// then count as not read; the marks of entities read are kept).
void Dwg13EntityWalk::restart() {
    const ObjectMap* map = map_;
    LargeVector<uint16_t> readIn = std::move(readIn_);
    BreakResume onBreak = std::move(onBreak_);
    uint16_t walkNumber = uint16_t(walkNumber_ + 1);
    if (walkNumber > kWalkNumberBits) {
        for (uint16_t& mark : readIn) mark &= uint16_t(~kWalkNumberBits);
        walkNumber = 1;
    }
    *this = Dwg13EntityWalk();
    map_ = map;
    readIn_ = std::move(readIn);
    onBreak_ = std::move(onBreak);
    walkNumber_ = walkNumber;
}

void Dwg13EntityWalk::startSpaces(Handle paperFirst, Handle paperLast, Handle modelFirst, Handle modelLast,
                                  bool paperUnknown, bool modelUnknown) {
    restart();
    next_ = paperFirst;
    chainLast_ = paperLast;
    alternateStart_ = modelFirst;
    alternateLast_ = modelLast;
    broken_ = paperUnknown;
    alternateBroken_ = modelUnknown;
}

void Dwg13EntityWalk::startBlock(Handle blockEntity, Handle firstEntity, Handle lastEntity, Handle endBlockEntity) {
    restart();
    bounded_ = true;
    alternateTaken_ = true;
    next_ = blockEntity;
    blockFirst_ = firstEntity;
    boundLast_ = lastEntity;
    followOn_ = endBlockEntity;
}

bool Dwg13EntityWalk::endedEarly() const {
    if (!onBreak_) return false;
    // A block's chain is over once its ENDBLK is read.
    if (bounded_ && !followOn_.isNull() && visited(followOn_)) return false;
    if (broken_) return true;
    const Handle last = bounded_ ? boundLast_ : chainLast_;
    return !last.isNull() && !reachedLast_;
}

bool Dwg13EntityWalk::resumeAfterBreak() {
    broken_ = true;
    for (;;) {
        const Handle at = onBreak_(lastRead_, brokenAt_);
        if (at.isNull()) return false;
        if (visited(at)) continue;
        next_ = at;
        brokenAt_ = Handle();
        resume_ = lastChild_ = sequenceEnd_ = Handle();
        pending_ = 0;
        inSequence_ = false;
        return true;
    }
}

Handle Dwg13EntityWalk::next() {
    for (;;) {
        if (!next_.isNull() && !visited(next_)) {
            // A block whose chain broke, or came to its ENDBLK before its last entity, takes the
            // entities it still has before its ENDBLK.
            if (bounded_ && next_ == followOn_ && endedEarly() && resumeAfterBreak()) continue;
            if (bounded_ && next_ == followOn_) followOnGiven_ = true;
            return next_;
        }
        // The chain has ended, or it loops back to an entity already read. One that ended early
        // goes on with the entities of its owner that no walk has read.
        if (endedEarly() && resumeAfterBreak()) continue;
        if (bounded_) {
            // An ENDBLK that was given and not taken (a damaged block record names an entity of
            // another owner as its ENDBLK) ends the walk: given again, it looped for ever.
            if (!followOn_.isNull() && !visited(followOn_) && next_ != followOn_ && !followOnGiven_) {
                next_ = followOn_;
                continue;
            }
            next_ = Handle();
            return next_;
        }
        if (alternateTaken_) {
            next_ = Handle();
            return next_;
        }
        alternateTaken_ = true;
        next_ = alternateStart_;
        chainLast_ = alternateLast_;
        resume_ = lastChild_ = sequenceEnd_ = lastRead_ = brokenAt_ = Handle();
        pending_ = 0;
        inSequence_ = reachedLast_ = false;
        broken_ = alternateBroken_;
    }
}

void Dwg13EntityWalk::advance(Handle own, uint16_t kind, const Dwg13EntityLinks& links) {
    markVisited(own);
    if (kind != kEntityAttribute && kind != kEntityVertex && kind != kEntitySequenceEnd && kind != kEntityBlock)
        lastRead_ = own;
    if (own == (bounded_ ? boundLast_ : chainLast_)) reachedLast_ = true;
    Handle next = links.next;
    const bool sequence = kind == kEntityPolyline || (kind == kEntityInsert && links.hasChildren);
    const bool lastOfBlock = bounded_ && own == boundLast_;
    if (kind == kEntityInsert || kind == kEntityPolyline) {
        resume_ = links.next;
        if (lastOfBlock) resume_ = next = followOn_;
        if (sequence) {
            lastChild_ = links.lastChild;
            sequenceEnd_ = links.sequenceEnd;
            inSequence_ = true;
            if (!links.firstChild.isNull())
                next = links.firstChild;
            else if (!links.sequenceEnd.isNull())
                next = links.sequenceEnd;
            else
                inSequence_ = false;
        }
    } else if (kind == kEntitySequenceEnd) {
        next = resume_;
        if (pending_ == 1) next = followOn_;
        if (pending_ == 2) next = Handle();
        pending_ = 0;
        inSequence_ = false;
    } else if (kind == kEntityBlock) {
        next = blockFirst_.isNull() ? followOn_ : blockFirst_;
    } else if ((kind == kEntityAttribute || kind == kEntityVertex) && own == lastChild_) {
        next = sequenceEnd_;
    }
    if (!bounded_ && own == chainLast_) {
        if (sequence && inSequence_)
            pending_ = 2;
        else
            next = Handle();
    } else if (lastOfBlock) {
        if (sequence && inSequence_)
            pending_ = 1;
        else
            next = followOn_;
    }
    next_ = next;
}

bool Dwg13EntityWalk::toSequenceEnd() {
    if (!inSequence_ || sequenceEnd_.isNull() || visited(sequenceEnd_) || next_ == sequenceEnd_) return false;
    next_ = sequenceEnd_;
    return true;
}

void Dwg13EntityWalk::chainBroken() {
    // Inside a sequence the walk goes on with its SEQEND, so only the unread sub-entities are
    // lost; elsewhere the chain ends (a block's then goes on with its ENDBLK).
    if (toSequenceEnd()) return;
    markVisited(next_);
    brokenAt_ = next_;
    broken_ = true;
    next_ = Handle();
}

void Dwg13EntityWalk::chainStrayed() {
    if (toSequenceEnd()) return;
    brokenAt_ = Handle();
    broken_ = true;
    next_ = Handle();
}

} // namespace tracemill
