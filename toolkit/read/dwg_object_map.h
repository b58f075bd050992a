// The object map of an R13 to 2000 DWG file, which gives the file position of every object
// record by its handle, and the lookup by handle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "toolkit/core/handle.h"
#include "toolkit/core/large_block.h"

namespace tracemill {

struct ObjectMapEntry {
    Handle handle;
    uint32_t position = 0; // file offset of the record's size field
};

class ObjectMap {
  public:
    // What indexOf gives for a handle that is not in the map.
    static constexpr size_t kAbsent = size_t(-1);

    void clear();
    // Entries arrive in file order; `finish` makes them searchable. While each handle comes
    // once, rising and close to the one before (as files list them), the entries go straight
    // into the compact form.
    void append(Handle handle, uint32_t position) {
        if (buildingCompact_) {
            if (positions_.empty()) base_ = handle.value;
            const uint64_t at = handle.value - base_;
            if (handle.value >= base_ && at >= positions_.size() && at < maxRise_ && position != kNoPosition) {
                if (at > positions_.size()) positions_.resize(size_t(at), kNoPosition);
                positions_.push_back(position);
                ++count_;
                return;
            }
            leaveCompact();
        }
        entries_.push_back({handle, position});
    }
    // Before the entries are appended: at most `count` of them come (a bound, not a count: the
    // compact form is given up for a handle further than four times it from the first).
    void expect(size_t count);
    void finish();

    // The number of entries.
    size_t size() const { return count_; }
    // The place of a handle, the first of equal handles; kAbsent when the map does not hold it.
    // Places are below placeCount() and follow the handles' order, so callers may keep a mark
    // per place.
    size_t indexOf(Handle handle) const {
        // Mostly the compact form: the place is the handle's distance from the first.
        if (!positions_.empty()) {
            const uint64_t at = handle.value - base_;
            if (handle.value < base_ || at >= positions_.size() || positions_[size_t(at)] == kNoPosition)
                return kAbsent;
            return size_t(at);
        }
        return indexOfOther(handle);
    }
    size_t placeCount() const { return positions_.empty() ? count_ : positions_.size(); }
    // The position of a handle; the first entry in file order when a handle occurs twice.
    bool find(Handle handle, uint32_t& position) const;
    // The position of the handle at a place indexOf gave (below placeCount()), as find gives it.
    uint32_t positionAt(size_t place) const {
        return !positions_.empty() ? positions_[place]
                                   : (byHandle_.empty() ? entries_ : byHandle_)[place].position;
    }

    // Calls visit(const ObjectMapEntry&) for every entry in file order.
    template <class Visit> void forEachInFileOrder(Visit&& visit) const {
        if (positions_.empty()) {
            for (const ObjectMapEntry& entry : entries_) visit(entry);
        } else {
            forEachCompact([&](size_t, const ObjectMapEntry& entry) { visit(entry); });
        }
    }
    // Calls visit(size_t place, const ObjectMapEntry&) for every entry in handle order (file
    // order among equal handles; each of them gets the place of the first).
    template <class Visit> void forEachByHandle(Visit&& visit) const {
        if (!positions_.empty()) return forEachCompact(visit);
        const LargeVector<ObjectMapEntry>& sorted = byHandle_.empty() ? entries_ : byHandle_;
        size_t place = 0;
        for (size_t i = 0; i < sorted.size(); ++i) {
            if (i == 0 || sorted[i].handle != sorted[i - 1].handle) place = i;
            visit(place, sorted[i]);
        }
    }

    // The highest handle of the map; the null handle when it is empty.
    Handle highest() const {
        if (!positions_.empty()) {
            for (size_t place = positions_.size(); place-- > 0;)
                if (positions_[place] != kNoPosition) return Handle(base_ + place);
            return Handle();
        }
        const LargeVector<ObjectMapEntry>& sorted = byHandle_.empty() ? entries_ : byHandle_;
        return sorted.size() == 0 ? Handle() : sorted[sorted.size() - 1].handle;
    }

    // Set when the map ended early on damaged data (what was read before stays usable).
    bool damaged = false;
    // Entries dropped because their position lies outside the file.
    size_t rejected = 0;

  private:
    static constexpr uint32_t kNoPosition = UINT32_MAX;
    size_t indexOfOther(Handle handle) const; // indexOf of the forms other than the compact one
    // The entries put in the compact form so far go to `entries_` in file order, where the
    // entries that follow are appended.
    void leaveCompact();
    template <class Visit> void forEachCompact(Visit&& visit) const {
        for (size_t place = 0; place < positions_.size(); ++place)
            if (positions_[place] != kNoPosition) visit(place, ObjectMapEntry{Handle(base_ + place), positions_[place]});
    }

    size_t count_ = 0;
    // The entries in file order, while the map is read and when it is not kept compact.
    LargeVector<ObjectMapEntry> entries_;
    // A copy sorted by handle, made only when the file's order is not already that order
    // (files list their records by rising handle, so it is usually left empty).
    LargeVector<ObjectMapEntry> byHandle_;
    // When the handles lie close together (as they do in files), the place + 1 of each handle
    // from base_ on, 0 for a handle not in the map: a lookup without a search.
    uint64_t base_ = 0;
    LargeVector<uint32_t> dense_;
    // The compact form, kept instead of the three above when the file lists each handle once
    // in rising order and close together (as files do): the position of each handle from base_
    // on (kNoPosition for a handle not in the map), whose place is its distance from base_.
    LargeVector<uint32_t> positions_;
    // While the map is read: the entries still go into the compact form, and its span.
    bool buildingCompact_ = false;
    uint64_t maxRise_ = 0;
};

// How the sections of a map read: each section with its place, how many entries it gave (in
// file order, after those of the sections before it) and whether it matches its CRC, and where
// the map ended on data that cannot be read. For a reader that mends a damaged map.
struct ObjectMapSection {
    uint64_t position = 0; // file offset of its size
    uint32_t entries = 0;  // the entries it gave (those whose position lies outside the file not counted)
    bool intact = true;    // its CRC matches
};
struct ObjectMapCheck {
    std::vector<ObjectMapSection> sections;
    uint64_t cutOffAt = 0; // the offset of the section the map ended on as damaged; 0 when it ended well

    bool damaged() const;
    size_t damagedSections() const;
};

// Reads the map at `offset` of the file: sections of a big-endian 2-byte size (counting itself
// and the data), pairs of (handle delta as unsigned modular char, position delta as signed
// modular char) from 0 in each section, and the section's CRC (2 bytes, big-endian, seed 0xC0C1
// over the size and the data). A section without pairs ends the map. A section that does not fit
// in the file, or a pair cut off or overlong, ends it as damaged. A section whose CRC does not
// match is read all the same; `check` (when given) hears of it. Result 0 only when the offset
// lies outside the file.
int rdReadObjectMap(std::span<const uint8_t> file, uint64_t offset, ObjectMap& map, ObjectMapCheck* check = nullptr);
// The same for a map whose positions lie in another range of `recordsSize` bytes (the objects
// section of a 2004 file) rather than in `file`.
int rdReadObjectMap(std::span<const uint8_t> file, uint64_t offset, uint64_t recordsSize, ObjectMap& map,
                    ObjectMapCheck* check = nullptr);

// The file position of an object by its handle; 0 for the null handle or a handle that is not
// in the map (the caller treats the object as missing).
int rdLocateObjectByHandle(const ObjectMap& map, Handle handle, uint32_t& position);

} // namespace tracemill
