/*
 * Keeps handles below coveredEnd as bits in words_ and the rest in beyond_. cover grows the bits
 * and moves the handles they now reach out of beyond_; count_ counts distinct inserts across both
 * parts.
 */
#include "toolkit/write/handle_bit_set.h"

#include <algorithm>

namespace tracemill {

void HandleBitSet::cover(uint64_t end, uint64_t largest) {
    end = std::min(end, largest);
    // Rounds up to whole words: an end of 65 gives 2 words, covering handles 0 to 127.
    const uint64_t words = (end + 63) / 64;
    if (words <= words_.size()) return;
    words_.resize(size_t(words), 0);
    for (auto it = beyond_.begin(); it != beyond_.end();) {
        // Each handle lives in one part only, so moving it leaves count_ unchanged.
        if (*it < coveredEnd()) {
            words_[size_t(*it / 64)] |= uint64_t(1) << (*it % 64);
            it = beyond_.erase(it);
        } else {
            ++it;
        }
    }
}

bool HandleBitSet::insert(uint64_t handle) {
    bool added;
    if (handle < coveredEnd()) {
        uint64_t& word = words_[size_t(handle / 64)];
        const uint64_t bit = uint64_t(1) << (handle % 64);
        added = (word & bit) == 0;
        word |= bit;
    } else {
        added = beyond_.insert(handle).second;
    }
    count_ += added ? 1 : 0;
    return added;
}

bool HandleBitSet::contains(uint64_t handle) const {
    if (handle < coveredEnd()) return (words_[size_t(handle / 64)] >> (handle % 64)) & 1;
    return beyond_.count(handle) != 0;
}

} // namespace tracemill
