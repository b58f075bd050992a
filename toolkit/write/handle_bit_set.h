// A set of handles kept compact for the dense run a drawing's handles form: one bit for each
// handle below the end the set covers, and a hash set for the rare handle beyond it (a damaged
// file's, or one given after the cover was set). A save of a million records checks each handle
// it writes in some 125 KB instead of the 40 bytes a handle of a hash set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace tracemill {

class HandleBitSet {
public:
    // Bits for the handles below `end`, but never more than `largest` of them (a damaged
    // drawing's handle seed may lie far beyond its records); handles held stay held.
    void cover(uint64_t end, uint64_t largest);
    // True when `handle` was not held before.
    bool insert(uint64_t handle);
    bool contains(uint64_t handle) const;
    size_t size() const { return count_; }
    // The handles the bits cover: those from 0 to the one before this.
    uint64_t coveredEnd() const { return uint64_t(words_.size()) * 64; }

private:
    std::vector<uint64_t> words_;
    std::unordered_set<uint64_t> beyond_;
    size_t count_ = 0;
};

} // namespace tracemill
