#include "toolkit/read/dwg13_object_map_repair.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "toolkit/read/dwg_bit_reader.h"
#include "toolkit/read/dwg_handle_refs.h"
#include "toolkit/read/dwg_object_prologue.h"

namespace tracemill {
namespace {

// How far after the classes section the first record is looked for when the map places none
// rightly (R14 and 2000 files put 4 bytes between them, R13 files some 500).
constexpr uint64_t kFirstRecordSearch = 4096;

// The object types of R13-2000 files: the fixed types below 83, the two proxies (498, 499) and
// the drawing's classes from 500 on.
constexpr uint16_t kFirstUnknownFixedType = 83;
constexpr uint16_t kFirstProxyType = 498;
constexpr uint16_t kLastClassType = 500 + 4096;

// A record as its own bytes give it.
struct RecordAt {
    bool sized = false;  // its size fits in the file: `next` is where the record after it starts
    bool intact = false; // and its CRC matches
    uint16_t type = 0;
    Handle handle;       // its own handle, of an intact record of a type other than 0
    uint64_t next = 0;
};

RecordAt recordAt(std::span<const uint8_t> file, uint64_t position, int versionIndex) {
    RecordAt out;
    BitReader reader(file.first(0));
    ObjectPrologue prologue;
    if (position >= file.size() || !rdEnterObjectRecord(file, position, reader, prologue, versionIndex)) return out;
    const uint64_t end = prologue.dataPosition + prologue.dataSize;
    if (end + 2 > file.size()) return out;
    out.sized = true;
    out.next = end + 2;
    const uint16_t type = rdReadObjectType(reader, versionIndex, prologue);
    const Handle handle = type != 0 ? Handle(rdReadRawHandle(reader).value) : Handle();
    // Bytes that are no record mostly give a type no file has or no handle: the CRC is spared.
    const bool typeKnown = type < kFirstUnknownFixedType || (type >= kFirstProxyType && type < kLastClassType);
    if (reader.overrun() || !typeKnown || (type != 0 && handle.isNull()) || !rdObjectRecordCrcMatches(file, prologue))
        return out;
    out.intact = true;
    out.type = type;
    out.handle = handle;
    return out;
}

// Whether the record at `position` is the one of `handle`.
bool holds(std::span<const uint8_t> file, uint64_t position, int versionIndex, Handle handle) {
    const RecordAt record = recordAt(file, position, versionIndex);
    return record.intact && record.handle == handle;
}

// Whether the map names a record that is not where it says: the first and the last entry of
// each section are looked at (a byte put into or taken out of the records moves every record
// after it).
bool placesAnyWrongly(std::span<const uint8_t> file, int versionIndex, const ObjectMap& map,
                      const ObjectMapCheck& check) {
    std::vector<size_t> looked;
    size_t first = 0;
    for (const ObjectMapSection& section : check.sections) {
        if (section.entries == 0) continue;
        looked.push_back(first);
        looked.push_back(first + section.entries - 1);
        first += section.entries;
    }
    size_t index = 0;
    size_t next = 0;
    bool wrong = false;
    map.forEachInFileOrder([&](const ObjectMapEntry& entry) {
        while (next < looked.size() && looked[next] < index) ++next;
        if (!wrong && next < looked.size() && looked[next] == index &&
            !holds(file, entry.position, versionIndex, entry.handle))
            wrong = true;
        ++index;
    });
    return wrong;
}

// The first record after `from` (and before `end`) that is intact and followed by an intact
// record; `end` when there is none.
uint64_t firstRecordAfter(std::span<const uint8_t> file, int versionIndex, uint64_t from, uint64_t end) {
    const uint64_t last = std::min<uint64_t>({end, file.size(), from + kFirstRecordSearch});
    for (uint64_t at = from; at < last; ++at) {
        const RecordAt record = recordAt(file, at, versionIndex);
        if (!record.intact || record.type == 0 || record.handle.isNull()) continue;
        if (recordAt(file, record.next, versionIndex).intact) return at;
    }
    return end;
}

} // namespace

void rdRepairObjectMap(std::span<const uint8_t> file, int versionIndex, uint64_t mapOffset, uint64_t recordsFrom,
                       const ObjectMapCheck& check, ObjectMap& map, UnreadRecordsNote& note) {
    note.mapSections = uint32_t(check.sections.size());
    note.damagedSections = uint32_t(check.damagedSections());
    for (const ObjectMapSection& section : check.sections) {
        if (section.intact) continue;
        note.firstDamagedSection = section.position;
        break;
    }
    note.mapCutOffAt = check.cutOffAt;
    if (!check.damaged() && map.size() != 0 && !placesAnyWrongly(file, versionIndex, map, check)) return;

    // Every entry with whether its section is intact and whether its record is where it says.
    struct Entry {
        Handle handle;
        uint32_t position;
        bool intactSection;
        bool confirmed;
    };
    std::vector<Entry> entries;
    entries.reserve(map.size());
    {
        size_t section = 0;
        uint32_t leftInSection = check.sections.empty() ? 0 : check.sections[0].entries;
        map.forEachInFileOrder([&](const ObjectMapEntry& entry) {
            while (leftInSection == 0 && section + 1 < check.sections.size())
                leftInSection = check.sections[++section].entries;
            const bool intact = section < check.sections.size() && check.sections[section].intact;
            if (leftInSection != 0) --leftInSection;
            entries.push_back({entry.handle, entry.position, intact,
                               holds(file, entry.position, versionIndex, entry.handle)});
            if (!intact) {
                ++note.damagedEntries;
                if (entries.back().confirmed) ++note.entriesConfirmed;
            }
        });
    }

    // Walks from every record the map places rightly, and from the first record of the file.
    std::vector<uint64_t> starts;
    for (const Entry& entry : entries)
        if (entry.confirmed) starts.push_back(entry.position);
    if (const uint64_t first = firstRecordAfter(file, versionIndex, recordsFrom, mapOffset); first < mapOffset)
        starts.push_back(first);
    std::sort(starts.begin(), starts.end());
    std::unordered_set<uint64_t> visited;
    std::unordered_map<uint64_t, uint32_t> walked; // handle -> position, the first found
    for (const uint64_t start : starts) {
        for (uint64_t at = start; at < file.size() && visited.insert(at).second;) {
            RecordAt record = recordAt(file, at, versionIndex);
            // A damaged record whose size still holds is stepped over when the record after it
            // is intact.
            if (!record.intact && !(record.sized && recordAt(file, record.next, versionIndex).intact)) break;
            if (record.intact && !record.handle.isNull() && at <= UINT32_MAX) walked.emplace(record.handle.value, uint32_t(at));
            at = record.next;
        }
    }

    // A file none of whose records matches its CRC (a writer that leaves them out) gives the
    // checks nothing to go by: its map is taken as it reads, and its sections' CRCs are no sign
    // of damage.
    if (note.entriesConfirmed == 0 && walked.empty() &&
        std::none_of(entries.begin(), entries.end(), [](const Entry& e) { return e.confirmed; })) {
        note.damagedSections = 0;
        note.firstDamagedSection = 0;
        note.damagedEntries = 0;
        return;
    }

    // Each handle once: where the map places it rightly, else where the walk found it, else where
    // an intact section says (its record is damaged; the passes read what they can of it).
    std::unordered_map<uint64_t, uint32_t> placed;
    for (const Entry& entry : entries)
        if (entry.confirmed) placed.emplace(entry.handle.value, entry.position);
    for (const auto& [handle, position] : walked)
        if (placed.emplace(handle, position).second) ++note.foundByWalking;
    for (const Entry& entry : entries)
        if (entry.intactSection && !entry.confirmed) placed.emplace(entry.handle.value, entry.position);

    std::vector<ObjectMapEntry> mended;
    mended.reserve(placed.size());
    for (const auto& [handle, position] : placed) mended.push_back({Handle(handle), position});
    std::sort(mended.begin(), mended.end(),
              [](const ObjectMapEntry& a, const ObjectMapEntry& b) { return a.handle < b.handle; });
    const size_t rejected = map.rejected;
    map.clear();
    map.expect(mended.size());
    for (const ObjectMapEntry& entry : mended) map.append(entry.handle, entry.position);
    map.finish();
    map.damaged = check.cutOffAt != 0;
    map.rejected = rejected;
}

} // namespace tracemill
