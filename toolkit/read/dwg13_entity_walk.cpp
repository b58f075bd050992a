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
    uint16_t walkNumber = uint16_t(walkNumber_ + 1);
    if (walkNumber > kWalkNumberBits) {
        for (uint16_t& mark : readIn) mark &= kReadAsEntity;
        walkNumber = 1;
    }
    *this = Dwg13EntityWalk();
    map_ = map;
    readIn_ = std::move(readIn);
    walkNumber_ = walkNumber;
}

void Dwg13EntityWalk::startSpaces(Handle paperFirst, Handle paperLast, Handle modelFirst, Handle modelLast) {
    restart();
    next_ = paperFirst;
    chainLast_ = paperLast;
    alternateStart_ = modelFirst;
    alternateLast_ = modelLast;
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

Handle Dwg13EntityWalk::next() {
    for (;;) {
        if (!next_.isNull() && !visited(next_)) return next_;
        // The chain has ended, or it loops back to an entity already read.
        if (bounded_) {
            if (!followOn_.isNull() && !visited(followOn_) && next_ != followOn_) {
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
        resume_ = lastChild_ = sequenceEnd_ = Handle();
        pending_ = 0;
        inSequence_ = false;
    }
}

void Dwg13EntityWalk::advance(Handle own, uint16_t kind, const Dwg13EntityLinks& links) {
    markVisited(own);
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

void Dwg13EntityWalk::chainBroken() {
    // Inside a sequence the walk goes on with its SEQEND, so only the unread sub-entities are
    // lost; elsewhere the chain ends (a block's then goes on with its ENDBLK).
    if (inSequence_ && !sequenceEnd_.isNull() && !visited(sequenceEnd_) && next_ != sequenceEnd_) {
        next_ = sequenceEnd_;
        return;
    }
    markVisited(next_);
    next_ = Handle();
}

} // namespace tracemill
