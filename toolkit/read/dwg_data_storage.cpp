/*
 * Reads the data-storage section of a DWG file and hands out each record's bytes by handle. open
 * checks the file header, the segment index and the data index, and resolves every index entry to
 * a handle and the place of its record in entries_; the record bytes themselves are read and
 * checked only when locate is called. Records can instead be handed in whole through openRecords,
 * keepRecord and keepDamagedRecord, and locate answers from either source. locate returns spans
 * into the section or the kept bytes, one per blob page, and findInto copies them into one buffer.
 * Every failure becomes a reason string, never an exception, and section_ borrows the caller's
 * bytes.
 */
#include "toolkit/read/dwg_data_storage.h"

#include <algorithm>
#include <cstdio>

#include "base/byte_order.h"
#include "toolkit/read/acis_binary_text.h"


namespace tracemill {
namespace {

// Where the file header keeps what the reader uses.
constexpr size_t kHeaderSizeAt = 0x04;
constexpr size_t kSegmentIndexAt = 0x18;
constexpr size_t kSegmentCountAt = 0x20;
constexpr size_t kDataIndexSegmentAt = 0x28;
constexpr size_t kUsedSizeAt = 0x34;
// Compared through std::string_view, so only its four letters count, not its terminating zero.
constexpr char kSectionMark[] = "jard";
// Where a segment header keeps its name and its own number.
constexpr size_t kSegmentNameAt = 2;
constexpr size_t kSegmentNameLength = 6;
constexpr size_t kSegmentNumberAt = 8;
// The first two words of a record header.
constexpr uint32_t kRecordHeaderWord = 0x14;
constexpr uint32_t kRecordHeaderVersion = 1;
// The record base follows the header array padded to this with this byte.
constexpr size_t kHeaderArrayAlignment = 16;
constexpr uint8_t kHeaderArrayPadding = 0x62;

// Formats a value for reason messages as "0x" and upper-case hex digits, such as 0x80 giving
// "0x80"; 24 bytes hold "0x", sixteen digits and the terminating zero.
std::string hex(uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

// True when `count` bytes from `offset` lie within `size` bytes (without overflow).
bool fits(uint64_t offset, uint64_t count, uint64_t size) { return offset <= size && count <= size - offset; }

// Only the first two words are checked here, not the handle or the offset, so this both confirms a
// header named by the data index and finds where a segment's header array stops.
bool isRecordHeader(std::span<const uint8_t> data, size_t at) {
    return fits(at, DwgDataStorage::kRecordHeaderSize, data.size()) && getLe32(&data[at]) == kRecordHeaderWord &&
           getLe32(&data[at + 4]) == kRecordHeaderVersion;
}

} // namespace

// Drops any entries and handles gathered before the damage was found, so a partial index never
// answers; locate checks unusable_ first, so every later look-up fails with this reason. Always
// false, so open can return it directly.
bool DwgDataStorage::refuse(std::string reason) {
    unusable_ = "the data-storage section is damaged: " + std::move(reason);
    entries_.clear();
    handles_.clear();
    return false;
}

// Resetting first clears the borrowed section, both indexes and any records given whole; the
// reason then replaces the default "has not been read".
void DwgDataStorage::setUnusable(std::string reason) {
    *this = DwgDataStorage();
    unusable_ = std::move(reason);
}

// The reset leaves entries_ empty, and clearing unusable_ lets locate go on to given_. givenWhole_
// only changes the wording of the not-found message, and name_ is used in every message.
void DwgDataStorage::openRecords(std::string name) {
    *this = DwgDataStorage();
    name_ = std::move(name);
    unusable_.clear();
    givenWhole_ = true;
}

// A repeated handle is marked in givenTwice_ and its bytes are emptied, so locate refuses it
// instead of choosing one copy; handles_ keeps it only once.
void DwgDataStorage::keepRecord(uint64_t handle, std::vector<uint8_t> bytes) {
    if (given_.emplace(handle, std::move(bytes)).second) {
        handles_.push_back(handle);
        return;
    }
    givenTwice_.insert(handle);
    given_[handle].clear();
}

// Going through keepRecord means a damaged record given twice is caught as a duplicate too.
// emplace keeps the first reason if the same handle is marked damaged again.
void DwgDataStorage::keepDamagedRecord(uint64_t handle, std::string reason) {
    keepRecord(handle, {});
    givenDamaged_.emplace(handle, std::move(reason));
}

// The post-increment tests the old count, so only the first reason is kept while every call is
// counted.
void DwgDataStorage::noteDamagedRecord(std::string reason) {
    if (damagedEntries_++ == 0) firstDamage_ = std::move(reason);
}

// The reset means a second open keeps nothing from the first; unusable_ is cleared at once, and
// each refusal below sets it again.
bool DwgDataStorage::open(std::span<const uint8_t> section) {
    *this = DwgDataStorage();
    unusable_.clear();
    // Must come before any header field is read, because the header fields read below reach up to
    // 0x38.
    if (section.size() < kFileHeaderSize)
        return refuse("it holds " + std::to_string(section.size()) + " bytes, less than its " +
                      std::to_string(kFileHeaderSize) + "-byte header");
    if (std::string_view(reinterpret_cast<const char*>(section.data()), 4) != kSectionMark)
        return refuse("it does not start with \"jard\"");
    if (getLe16(&section[kHeaderSizeAt]) != kFileHeaderSize)
        return refuse("its header size is " + std::to_string(getLe16(&section[kHeaderSizeAt])) + ", not " +
                      std::to_string(kFileHeaderSize));
    // From here on, used is the bound instead of section.size(), so bytes past the last segment
    // are never read.
    const uint32_t used = getLe32(&section[kUsedSizeAt]);
    if (used > section.size() || used < kFileHeaderSize)
        return refuse("its used size " + hex(used) + " lies outside its " + hex(section.size()) + " bytes");
    section_ = section.first(used);

    // The segment index: a segment of its own, which the header finds by offset.
    segmentIndex_ = getLe32(&section[kSegmentIndexAt]);
    segmentCount_ = getLe32(&section[kSegmentCountAt]);
    // This also keeps the subtraction in the next check from wrapping below zero.
    if (!fits(segmentIndex_, kSegmentHeaderSize, used))
        return refuse("its segment index at " + hex(segmentIndex_) + " lies beyond its used size " + hex(used));
    // For example, with used 0x1000 and the index at 0xF00, (0x100 - 0x30) / 12 allows at most 17
    // entries. This bound lets segment read any index entry below segmentCount_ without a further
    // check.
    if (uint64_t(segmentCount_) > (used - segmentIndex_ - kSegmentHeaderSize) / kIndexEntrySize)
        return refuse("its segment index at " + hex(segmentIndex_) + " counts " + std::to_string(segmentCount_) +
                      " segments, more than the section holds");
    const uint8_t* indexHeader = &section_[segmentIndex_];
    if (getLe16(indexHeader) != kSegmentMark ||
        std::string_view(reinterpret_cast<const char*>(indexHeader + kSegmentNameAt), kSegmentNameLength) != "segidx")
        return refuse("its segment index at " + hex(segmentIndex_) + " is not a segment index");

    // The data index: every entry's record header is found now, so that a record is known by its
    // handle; the records are read when they are asked for.
    std::span<const uint8_t> dataIndex;
    std::string reason;
    // segment checks the number against the index, the bounds, the mark, the name "datidx" and the
    // segment's own number.
    if (!segment(getLe32(&section[kDataIndexSegmentAt]), "datidx", dataIndex, reason))
        return refuse("its data index: " + reason);
    // The count word follows the segment header, and kDataIndexHead covers it and the word after
    // it.
    if (dataIndex.size() < kSegmentHeaderSize + kDataIndexHead)
        return refuse("its data index is cut short before its count");
    const uint32_t count = getLe32(&dataIndex[kSegmentHeaderSize]);
    const size_t first = kSegmentHeaderSize + kDataIndexHead;
    if (uint64_t(count) > (dataIndex.size() - first) / kIndexEntrySize)
        return refuse("its data index counts " + std::to_string(count) + " entries, more than its segment holds");
    // Caches, for each "_data_" segment, where its records start, so its header array is scanned
    // only once while the index is read.
    std::unordered_map<uint32_t, size_t> bases;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = &dataIndex[first + size_t(i) * kIndexEntrySize];
        const uint32_t number = getLe32(e), headerOffset = getLe32(e + 4), schema = getLe32(e + 8);
        // A null entry of three zeros is skipped without counting as damage.
        if (number == 0 && headerOffset == 0 && schema == 0) continue;
        uint64_t handle = 0;
        size_t at = 0;
        // A damaged entry is counted and its reason kept, but open still succeeds; only a look-up
        // that misses a handle mentions the damage.
        if (!recordHeader(number, headerOffset, bases, handle, at, reason)) {
            if (damagedEntries_++ == 0) firstDamage_ = "entry " + std::to_string(i) + ": " + reason;
            continue;
        }
        // On a duplicate handle the first entry stays and is flagged, so locate refuses it;
        // handles_ still lists it once.
        const auto [place, added] = entries_.try_emplace(handle, Entry{number, at, false});
        if (added) {
            handles_.push_back(handle);
        } else {
            place->second.twice = true;
        }
    }
    return true;
}

// Number 0 is refused along with numbers past the count. The index entry lies 12 bytes per number
// after the index's header: segment 3 is read at segmentIndex_ + 0x30 + 36.
bool DwgDataStorage::segment(uint32_t number, std::string_view name, std::span<const uint8_t>& out,
                             std::string& reason) const {
    const std::string which = "segment " + std::to_string(number);
    if (number == 0 || number >= segmentCount_) {
        reason = which + " is not in the segment index of " + std::to_string(segmentCount_) + " entries";
        return false;
    }
    const uint8_t* entry = &section_[segmentIndex_ + kSegmentHeaderSize + size_t(number) * kIndexEntrySize];
    const uint64_t offset = getLe64(entry);
    const uint32_t size = getLe32(entry + 8);
    if (!fits(offset, size, section_.size())) {
        reason = which + " (" + hex(size) + " bytes at " + hex(offset) + ") runs past the used size " +
                 hex(section_.size());
        return false;
    }
    // The size must cover the header before the mark, the name and the segment's own number are
    // read from it.
    if (size < kSegmentHeaderSize) {
        reason = which + " is " + hex(size) + " bytes, less than its header";
        return false;
    }
    out = section_.subspan(size_t(offset), size);
    if (getLe16(out.data()) != kSegmentMark) {
        reason = which + " at " + hex(offset) + " lacks its mark";
        return false;
    }
    const std::string_view own(reinterpret_cast<const char*>(&out[kSegmentNameAt]), kSegmentNameLength);
    // An empty name skips only the name check.
    if (!name.empty() && own != name) {
        reason = which + " is a \"" + std::string(own) + "\" segment, not \"" + std::string(name) + "\"";
        return false;
    }
    if (getLe32(&out[kSegmentNumberAt]) != number) {
        reason = which + " names itself " + std::to_string(getLe32(&out[kSegmentNumberAt]));
        return false;
    }
    return true;
}

// headerOffset counts from the end of the segment header and must be a whole number of headers:
// 0x28 is header 2, read at 0x30 + 0x28 = 0x58.
bool DwgDataStorage::recordHeader(uint32_t number, uint32_t headerOffset, std::unordered_map<uint32_t, size_t>& bases,
                                  uint64_t& handle, size_t& at, std::string& reason) const {
    std::span<const uint8_t> data;
    if (!segment(number, "_data_", data, reason)) return false;
    const std::string where = "the record header at " + hex(headerOffset) + " of segment " + std::to_string(number);
    if (headerOffset % kRecordHeaderSize != 0) {
        reason = where + " is not on a header's boundary";
        return false;
    }
    const size_t header = kSegmentHeaderSize + size_t(headerOffset);
    if (!fits(header, kRecordHeaderSize, data.size())) {
        reason = where + " lies beyond its segment";
        return false;
    }
    if (!isRecordHeader(data, header)) {
        reason = where + " is not a record header";
        return false;
    }
    handle = getLe64(&data[header + 8]);
    // The array has no count: it ends at the first entry that is not a record header, and is
    // padded to 16 bytes; a header damaged in it shows as padding that is not, which would move
    // the base of every record of the segment (0: the array is damaged).
    auto [known, added] = bases.try_emplace(number, 0);
    if (added) {
        size_t headers = 0;
        while (isRecordHeader(data, kSegmentHeaderSize + headers * kRecordHeaderSize)) ++headers;
        const size_t arrayEnd = kSegmentHeaderSize + headers * kRecordHeaderSize;
        const size_t base = kSegmentHeaderSize + (arrayEnd - kSegmentHeaderSize + kHeaderArrayAlignment - 1) /
                                                     kHeaderArrayAlignment * kHeaderArrayAlignment;
        // A base past the segment's end counts as damage too.
        bool padded = base <= data.size();
        for (size_t i = arrayEnd; padded && i < base; ++i) padded = data[i] == kHeaderArrayPadding;
        known->second = padded ? base : 0;
    }
    const size_t base = known->second;
    if (base == 0) {
        reason = "the header array of segment " + std::to_string(number) + " is not followed by its padding";
        return false;
    }
    // A header that matches the pattern but lies past the padding is in the record area and is not
    // part of the array.
    if (header >= base) {
        reason = where + " lies after the end of the segment's header array";
        return false;
    }
    // The record offset follows the two words and the 64-bit handle. The check below is done in 64
    // bits, so offset + 4 cannot wrap, and it ensures the 4-byte size word is inside the segment.
    const uint32_t offset = getLe32(&data[header + 16]);
    if (!fits(base, uint64_t(offset) + 4, data.size())) {
        reason = "the record of " + where + " lies at " + hex(offset) + " from its base " + hex(base) +
                 ", beyond its segment";
        return false;
    }
    at = base + offset;
    return true;
}

// The segment is fetched and checked again on every look-up; the size word at entry.record was
// already shown to fit when the index was read.
bool DwgDataStorage::readRecord(const Entry& entry, std::vector<std::span<const uint8_t>>& pieces,
                                std::string& reason) const {
    std::span<const uint8_t> data;
    if (!segment(entry.segment, "_data_", data, reason)) return false;
    const size_t at = entry.record;
    const std::string where = "the record at " + hex(at) + " of segment " + std::to_string(entry.segment);
    const uint32_t size = getLe32(&data[at]);
    if (size == kBlobMark) return joinBlob(data.subspan(at + 4), where, pieces, reason);
    // at + 4 already fits, so only the record body still has to be checked against the segment.
    if (!fits(at + 4, size, data.size())) {
        reason = where + " (" + std::to_string(size) + " bytes) runs past its segment";
        return false;
    }
    pieces.push_back(data.subspan(at + 4, size));
    return true;
}

// reference is the rest of the "_data_" segment after the blob mark, and may run well past the
// reference itself.
bool DwgDataStorage::joinBlob(std::span<const uint8_t> reference, std::string_view where,
                              std::vector<std::span<const uint8_t>>& pieces, std::string& reason) const {
    const std::string blob = "the blob reference of " + std::string(where);
    if (reference.size() < kBlobReferenceHead) {
        reason = blob + " is cut short";
        return false;
    }
    const uint64_t total = getLe64(&reference[0]);
    const uint32_t pages = getLe32(&reference[8]);
    const uint32_t referenceSize = getLe32(&reference[12]);
    // Bounding the page count by the bytes left makes every page-entry read below fall inside
    // reference. The size must then match exactly: 3 pages need 32 + 24 = 56.
    if (pages == 0 || uint64_t(pages) > (reference.size() - kBlobReferenceHead) / kBlobPageEntrySize) {
        reason = blob + " counts " + std::to_string(pages) + " pages, which its segment cannot hold";
        return false;
    }
    if (referenceSize != kBlobReferenceHead + uint64_t(pages) * kBlobPageEntrySize) {
        reason = blob + " gives its size as " + std::to_string(referenceSize) + " for " + std::to_string(pages) +
                 " pages";
        return false;
    }
    // Every byte of the data lies in the section: what it names beyond that cannot be there.
    if (total > section_.size()) {
        reason = blob + " names " + std::to_string(total) + " bytes, more than the section holds";
        return false;
    }
    uint64_t sum = 0;
    // The sum is kept in 64 bits, so 32-bit page counts cannot overflow it; each page's byte count
    // is the second word of its entry.
    for (uint32_t i = 0; i < pages; ++i) sum += getLe32(&reference[kBlobReferenceHead + size_t(i) * kBlobPageEntrySize + 4]);
    if (sum != total) {
        reason = blob + " names " + std::to_string(total) + " bytes, its pages " + std::to_string(sum);
        return false;
    }
    uint64_t joined = 0;
    // Each "blob01" page header must repeat the total, the page's offset so far, its index, the
    // page count and its byte count. For pages of 0x1000 and 0x800 bytes, the second page must
    // give offset 0x1000 and index 1.
    for (uint32_t i = 0; i < pages; ++i) {
        const uint8_t* page = &reference[kBlobReferenceHead + size_t(i) * kBlobPageEntrySize];
        const uint32_t number = getLe32(page), count = getLe32(page + 4);
        const std::string which = "page " + std::to_string(i) + " of " + blob;
        std::span<const uint8_t> data;
        if (!segment(number, "blob01", data, reason)) {
            reason = which + ": " + reason;
            return false;
        }
        const size_t head = kSegmentHeaderSize;
        if (!fits(head, kBlobPageHead + uint64_t(count), data.size())) {
            reason = which + ": its " + std::to_string(count) + " bytes run past segment " + std::to_string(number);
            return false;
        }
        if (getLe64(&data[head]) != total || getLe64(&data[head + 8]) != joined || getLe32(&data[head + 16]) != i ||
            getLe32(&data[head + 20]) != pages || getLe64(&data[head + 24]) != count) {
            reason = which + ": segment " + std::to_string(number) + " does not say it holds that page";
            return false;
        }
        // The pieces are appended in page order, and by the sum check they add up to total bytes.
        pieces.push_back(data.subspan(head + kBlobPageHead, count));
        joined += count;
    }
    return true;
}

// pieces is cleared before anything else, so a failure never leaves spans from an earlier call.
// Records given whole are looked up before the index entries.
bool DwgDataStorage::locate(uint64_t handle, std::vector<std::span<const uint8_t>>& pieces, std::string& reason) const {
    pieces.clear();
    if (!unusable_.empty()) {
        reason = unusable_;
        return false;
    }
    if (const auto given = given_.find(handle); given != given_.end()) {
        if (givenTwice_.contains(handle)) {
            reason = name_ + " holds more than one record under its handle";
            return false;
        }
        if (const auto damaged = givenDamaged_.find(handle); damaged != givenDamaged_.end()) {
            reason = "its record in " + name_ + " is damaged: " + damaged->second;
            return false;
        }
        // The span points into the vector kept in given_, and stays valid only while this object
        // is not changed.
        pieces.push_back(given->second);
        return true;
    }
    const auto found = entries_.find(handle);
    if (found == entries_.end()) {
        reason = name_ + " holds no record under its handle";
        // The damage count is added because the missing handle may belong to one of the entries
        // that could not be read; the wording depends on whether the records came whole or from a
        // section.
        if (damagedEntries_ > 0 && givenWhole_)
            reason += " (" + std::to_string(damagedEntries_) +
                      (damagedEntries_ == 1 ? " record's handle cannot be read: "
                                            : " records' handles cannot be read; the first: ") +
                      firstDamage_ + ")";
        else if (damagedEntries_ > 0)
            reason += " (" + std::to_string(damagedEntries_) +
                      (damagedEntries_ == 1 ? " entry of its data index cannot be read; "
                                            : " entries of its data index cannot be read; the first, ") +
                      firstDamage_ + ")";
        return false;
    }
    if (found->second.twice) {
        reason = "the data index of the data-storage section names its handle more than once";
        return false;
    }
    // A blob can fail after some of its pages were appended, so those spans are cleared.
    if (!readRecord(found->second, pieces, reason)) {
        reason = "its record in the data-storage section is damaged: " + reason;
        pieces.clear();
        return false;
    }
    return true;
}

// The piece sizes are summed first so that out is resized once; each copy then goes on from where
// the previous one ended.
template <class Buffer> bool DwgDataStorage::findInto(uint64_t handle, Buffer& out, std::string& reason) const {
    out.clear();
    std::vector<std::span<const uint8_t>> pieces;
    if (!locate(handle, pieces, reason)) return false;
    size_t total = 0;
    for (const std::span<const uint8_t> piece : pieces) total += piece.size();
    out.resize(total);
    uint8_t* to = out.data();
    for (const std::span<const uint8_t> piece : pieces) to = std::copy(piece.begin(), piece.end(), to);
    return true;
}

bool DwgDataStorage::find(uint64_t handle, std::vector<uint8_t>& out, std::string& reason) const {
    return findInto(handle, out, reason);
}

bool DwgDataStorage::find(uint64_t handle, LargeBuffer<uint8_t>& out, std::string& reason) const {
    return findInto(handle, out, reason);
}

// On failure text is emptied and the converter's refusal becomes reason; on success reason is left
// as it was.
bool rdDataStorageSatText(std::span<const uint8_t> record, std::vector<uint8_t>& text, std::string& reason) {
    size_t consumed = 0;
    std::string refusal;
    if (!rdAcisBinaryToText(record, text, consumed, refusal)) {
        text.clear();
        reason = std::move(refusal);
        return false;
    }
    return true;
}

} // namespace tracemill
