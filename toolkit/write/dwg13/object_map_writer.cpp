#include "toolkit/write/dwg13/object_map_writer.h"

#include <algorithm>
#include <utility>

#include "toolkit/core/system_context.h"
#include "toolkit/codec/bit_writer.h"
#include "toolkit/codec/crc16.h"
#include "toolkit/write/dwg13/object_framing.h"

namespace tracemill {
namespace {

Dwg13MapEntries& gathered(OutputContext& output) { return output.dwg13->map; }

bool byHandle(const Dwg13MapEntry& a, const Dwg13MapEntry& b) { return a.handle < b.handle; }

// The bytes of one entry: at most 10 for the handle difference and 5 for the position's.
constexpr size_t kLongestEntry = 15;

// Writes the sections of the map from its entries in handle order, checking that no handle
// comes twice.
class MapSections {
  public:
    explicit MapSections(OutputContext& output) : output_(output) {}

    // Enters the next entry in handle order: 1, or 0 with the error set.
    int enter(const Dwg13MapEntry& entry) {
        if (written_ > 0 && entry.handle == last_) {
            if (gSystemContext) gSystemContext->errorHandle = entry.handle;
            return dbSetError(kErrorDwgMapRepeatedHandle);
        }
        last_ = entry.handle;
        length_ += size_t(wrModularChar(bytes_ + length_, Handle(entry.handle.value - previousHandle_.value)));
        length_ += size_t(wrSignedModularChar(bytes_ + length_, int32_t(int64_t(entry.position) - previousPosition_)));
        previousHandle_ = entry.handle;
        previousPosition_ = entry.position;
        ++written_;
        if (length_ >= kDwgMapSectionFull) {
            if (!writeSection()) return dbSetError(kErrorDwgMapNotWritten);
            previousHandle_ = Handle();
            previousPosition_ = 0;
        }
        return 1;
    }

    // Writes the last section, if it holds entries, and the empty one that ends the map: the
    // number of entries, or 0 with error 203.
    int end() {
        if (length_ > 2 && !writeSection()) return dbSetError(kErrorDwgMapNotWritten);
        if (!writeSection()) return dbSetError(kErrorDwgMapNotWritten);
        return int(written_);
    }

  private:
    // Fills in the size and the CRC of the section gathered and writes it; a new one starts.
    bool writeSection() {
        bytes_[0] = uint8_t(length_ >> 8);
        bytes_[1] = uint8_t(length_);
        const uint16_t crc = wrCrc16(kCrcSeedRecords, bytes_, length_);
        bytes_[length_] = uint8_t(crc >> 8);
        bytes_[length_ + 1] = uint8_t(crc);
        const bool put = wrDwgPutFileBytes(output_, bytes_, length_ + 2) != 0;
        length_ = 2;
        return put;
    }

    OutputContext& output_;
    uint8_t bytes_[kDwgMapSectionFull + kLongestEntry + 2];
    size_t length_ = 2; // the size bytes, then the data
    Handle previousHandle_;
    int64_t previousPosition_ = 0;
    Handle last_;
    size_t written_ = 0;
};

// Puts stretches of rising handles in handle order by merging them in pairs, each round from
// one buffer into the other; a merge keeps the earlier of two equal handles first.
void mergeStretches(std::vector<Dwg13MapEntry>& entries, std::vector<size_t> starts) {
    std::vector<Dwg13MapEntry> scratch;
    const auto at = [](std::vector<Dwg13MapEntry>& v, size_t i) { return v.begin() + ptrdiff_t(i); };
    while (starts.size() > 2) {
        scratch.resize(entries.size());
        std::vector<size_t> merged = {0};
        size_t j = 0;
        for (; j + 2 < starts.size(); j += 2) {
            std::merge(at(entries, starts[j]), at(entries, starts[j + 1]), at(entries, starts[j + 1]),
                       at(entries, starts[j + 2]), at(scratch, starts[j]), byHandle);
            merged.push_back(starts[j + 2]);
        }
        if (j + 1 < starts.size()) {
            std::copy(at(entries, starts[j]), entries.end(), at(scratch, starts[j]));
            merged.push_back(starts.back());
        }
        entries.swap(scratch);
        starts = std::move(merged);
    }
}

} // namespace

void wrAppendMapEntry(std::vector<uint8_t>& section, Handle handleDifference, int32_t positionDifference) {
    uint8_t bytes[16];
    const int n = wrModularChar(bytes, handleDifference);
    const int m = wrSignedModularChar(bytes + n, positionDifference);
    section.insert(section.end(), bytes, bytes + n + m);
}

int wrMapBegin(OutputContext& output, size_t expected) {
    Dwg13MapEntries& map = gathered(output);
    map = Dwg13MapEntries();
    map.entries.reserve(expected);
    return 1;
}

void wrMapReserve(OutputContext& output, size_t expected) { gathered(output).entries.reserve(expected); }

int wrMapRecord(OutputContext& output, Handle handle, uint32_t position) {
    gathered(output).entries.push_back({handle, position});
    return 1;
}

int wrWriteObjectMap(OutputContext& output) {
    std::vector<Dwg13MapEntry> entries = std::move(gathered(output).entries);
    gathered(output) = Dwg13MapEntries();
    if (entries.empty()) return dbSetError(kErrorDwgMapNotWritten);
    // The stretches of rising handles, in the order of writing.
    std::vector<size_t> starts = {0};
    for (size_t i = 1; i < entries.size(); ++i)
        if (entries[i].handle < entries[i - 1].handle) starts.push_back(i);
    starts.push_back(entries.size());
    // A save's stretches usually cover ranges of handles apart from one another: then the
    // stretches in the order of their first handles give the map as it stands, without a merge.
    std::vector<std::pair<size_t, size_t>> stretches; // begin, end
    for (size_t j = 0; j + 1 < starts.size(); ++j) stretches.emplace_back(starts[j], starts[j + 1]);
    std::sort(stretches.begin(), stretches.end(), [&](const auto& a, const auto& b) {
        return entries[a.first].handle < entries[b.first].handle;
    });
    bool apart = true;
    for (size_t j = 1; j < stretches.size() && apart; ++j)
        apart = entries[stretches[j - 1].second - 1].handle < entries[stretches[j].first].handle;
    if (!apart) {
        mergeStretches(entries, std::move(starts));
        stretches.assign(1, {0, entries.size()});
    }
    MapSections sections(output);
    for (const auto& [begin, end] : stretches)
        for (size_t i = begin; i < end; ++i)
            if (!sections.enter(entries[i])) return 0;
    return sections.end();
}

} // namespace tracemill
