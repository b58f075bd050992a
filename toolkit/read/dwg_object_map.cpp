#include "toolkit/read/dwg_object_map.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "toolkit/codec/crc16.h"
#include "toolkit/read/byte_cursor.h"
#include "toolkit/read/dwg_modular.h"

namespace tracemill {

void ObjectMap::clear() {
    count_ = 0;
    entries_.clear();
    byHandle_.clear();
    dense_.clear();
    positions_.clear();
    base_ = 0;
    buildingCompact_ = false;
    maxRise_ = 0;
    damaged = false;
    rejected = 0;
}

void ObjectMap::expect(size_t count) {
    // The compact form holds a span of at most four times the entries (see finish); its room is
    // taken for twice the entries, and grows beyond when the handles lie further apart.
    buildingCompact_ = entries_.empty() && positions_.empty() && count < UINT32_MAX;
    if (!buildingCompact_) return;
    maxRise_ = 4 * uint64_t(count) + 4;
    positions_.reserve(2 * count + 1);
}

void ObjectMap::leaveCompact() {
    buildingCompact_ = false;
    entries_.reserve(count_);
    forEachCompact([&](size_t, const ObjectMapEntry& entry) { entries_.push_back(entry); });
    count_ = 0;
    base_ = 0;
    LargeVector<uint32_t>().swap(positions_);
}

namespace {

bool handleBefore(const ObjectMapEntry& a, const ObjectMapEntry& b) { return a.handle < b.handle; }
bool handleNotAfter(const ObjectMapEntry& a, const ObjectMapEntry& b) { return a.handle <= b.handle; }

} // namespace

void ObjectMap::finish() {
    if (buildingCompact_) {
        buildingCompact_ = false;
        // Each handle came once, rising: kept when the span is at most four times the entries.
        if (count_ != 0 && (positions_.size() - 1) / 4 < count_) return;
        leaveCompact();
    }
    count_ = entries_.size();
    byHandle_.clear();
    dense_.clear();
    positions_.clear();
    base_ = 0;
    if (entries_.empty() || entries_.size() >= UINT32_MAX) return;
    // Each handle once, rising, close together (a span of at most four times the entries):
    // the positions by handle alone, 4 bytes a handle of the span instead of 16 an entry and
    // 4 a handle.
    const bool rising = std::adjacent_find(entries_.begin(), entries_.end(), std::not_fn(handleBefore)) ==
                        entries_.end();
    const uint64_t first = entries_.front().handle.value;
    const uint64_t rise = entries_.back().handle.value - first;
    if (rising && rise / 4 < entries_.size() &&
        std::none_of(entries_.begin(), entries_.end(), [](const ObjectMapEntry& e) { return e.position == kNoPosition; })) {
        base_ = first;
        positions_.assign(size_t(rise) + 1, kNoPosition);
        for (const ObjectMapEntry& entry : entries_) positions_[size_t(entry.handle.value - first)] = entry.position;
        LargeVector<ObjectMapEntry>().swap(entries_);
        return;
    }
    if (std::adjacent_find(entries_.begin(), entries_.end(), std::not_fn(handleNotAfter)) != entries_.end()) {
        byHandle_ = entries_;
        std::stable_sort(byHandle_.begin(), byHandle_.end(), handleBefore);
    }
    const LargeVector<ObjectMapEntry>& sorted = byHandle_.empty() ? entries_ : byHandle_;
    // The direct index costs 4 bytes a handle of the span: kept when the span is at most four
    // times the number of entries (at most 16 bytes an entry).
    const uint64_t low = sorted.front().handle.value;
    const uint64_t span = sorted.back().handle.value - low;
    if (span / 4 >= sorted.size()) return;
    base_ = low;
    dense_.assign(size_t(span) + 1, 0);
    for (size_t i = sorted.size(); i-- > 0;) dense_[size_t(sorted[i].handle.value - low)] = uint32_t(i + 1);
}

size_t ObjectMap::indexOfOther(Handle handle) const {
    if (!dense_.empty()) {
        const uint64_t at = handle.value - base_;
        if (handle.value < base_ || at >= dense_.size() || dense_[size_t(at)] == 0) return kAbsent;
        return dense_[size_t(at)] - 1;
    }
    const LargeVector<ObjectMapEntry>& sorted = byHandle_.empty() ? entries_ : byHandle_;
    auto it = std::lower_bound(sorted.begin(), sorted.end(), handle,
                               [](const ObjectMapEntry& e, Handle h) { return e.handle < h; });
    if (it == sorted.end() || it->handle != handle) return kAbsent;
    return size_t(it - sorted.begin());
}

bool ObjectMap::find(Handle handle, uint32_t& position) const {
    const size_t at = indexOf(handle);
    if (at == kAbsent) return false;
    position = positionAt(at);
    return true;
}

namespace {

// Reads the pairs of one section's data; false when the data is damaged. `appended` counts the
// entries the map took.
bool readSectionPairs(std::span<const uint8_t> data, uint64_t fileSize, ObjectMap& map, size_t& pairs,
                      uint32_t& appended) {
    ByteCursor cursor(data);
    Handle handle;
    int64_t position = 0;
    pairs = 0;
    appended = 0;
    while (!cursor.atEnd()) {
        Handle delta;
        int64_t offsetDelta = 0;
        int length = 0;
        // Mostly a handle delta of one byte and a position delta of one or two bytes (records
        // of less than 8,192 bytes): read straight, each byte's high bit saying whether one follows.
        const uint8_t* at = data.data() + cursor.position();
        const size_t left = cursor.remaining();
        if (left >= 3 && !(at[0] & 0x80) && !(at[2] & 0x80)) {
            delta = Handle(at[0]);
            uint64_t magnitude = 0;
            uint8_t last = at[1];
            size_t used = 2;
            if (at[1] & 0x80) {
                magnitude = at[1] & 0x7F;
                last = at[2];
                used = 3;
            }
            magnitude |= uint64_t(last & 0x3F) << (used == 3 ? 7 : 0);
            offsetDelta = (last & 0x40) ? -int64_t(magnitude) : int64_t(magnitude);
            cursor.skip(used);
        } else if (!rdModularHandle(cursor, delta, length) || !rdModularChar(cursor, offsetDelta, length)) {
            return false;
        }
        handle = Handle(handle.value + delta.value);
        position += offsetDelta;
        ++pairs;
        if (position < 0 || uint64_t(position) >= fileSize) {
            ++map.rejected;
        } else {
            map.append(handle, uint32_t(position));
            ++appended;
        }
    }
    return true;
}

} // namespace

bool ObjectMapCheck::damaged() const { return cutOffAt != 0 || damagedSections() != 0; }

size_t ObjectMapCheck::damagedSections() const {
    return size_t(std::count_if(sections.begin(), sections.end(), [](const ObjectMapSection& s) { return !s.intact; }));
}

int rdReadObjectMap(std::span<const uint8_t> file, uint64_t offset, ObjectMap& map, ObjectMapCheck* check) {
    return rdReadObjectMap(file, offset, file.size(), map, check);
}

int rdReadObjectMap(std::span<const uint8_t> file, uint64_t offset, uint64_t recordsSize, ObjectMap& map,
                    ObjectMapCheck* check) {
    map.clear();
    if (check) *check = ObjectMapCheck();
    if (offset >= file.size()) {
        map.damaged = true;
        if (check) check->cutOffAt = offset;
        return 0;
    }
    // Each pair takes two bytes at least: the map holds at most half the bytes from its start.
    map.expect(size_t((file.size() - offset) / 2));
    ByteCursor cursor(file, size_t(offset));
    for (;;) {
        const size_t start = cursor.position();
        const uint16_t sectionSize = cursor.be16();
        // The size counts its own two bytes; the data and 2 CRC bytes follow.
        if (cursor.overrun() || sectionSize < 2 || cursor.remaining() < size_t(sectionSize - 2)) {
            map.damaged = true;
            if (check) check->cutOffAt = start;
            break;
        }
        std::span<const uint8_t> data = cursor.take(sectionSize - 2);
        const bool crcPresent = cursor.remaining() >= 2;
        const uint16_t stored = crcPresent ? uint16_t(file[cursor.position()] << 8 | file[cursor.position() + 1]) : 0;
        cursor.skip(std::min<size_t>(2, cursor.remaining()));
        size_t pairs = 0;
        uint32_t appended = 0;
        const bool read = readSectionPairs(data, recordsSize, map, pairs, appended);
        if (check && pairs != 0)
            check->sections.push_back(
                {start, appended, crcPresent && wrCrc16(kCrcSeedRecords, file.data() + start, sectionSize) == stored});
        if (!read) {
            map.damaged = true;
            if (check) check->cutOffAt = start;
            break;
        }
        if (pairs == 0) break;
    }
    map.finish();
    return 1;
}

int rdLocateObjectByHandle(const ObjectMap& map, Handle handle, uint32_t& position) {
    if (handle.isNull()) return 0;
    return map.find(handle, position) ? 1 : 0;
}

} // namespace tracemill
