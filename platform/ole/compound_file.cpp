/*
 * Reads a compound file held in memory and returns the streams directly under its root storage by
 * name. open checks the header; then readFat gathers the allocation table from the header's list
 * and any further list sectors, readDirectory reads the entries along the directory's chain, and
 * readMiniStream loads the mini table and the mini stream that the root entry holds. Any failure
 * goes through fail, which records a reason and empties every table. bytes_ is a span over the
 * caller's bytes, which must outlive the reading of streams.
 */
#include "platform/ole/compound_file.h"

#include <algorithm>

#include "base/byte_order.h"
#include "platform/ole/compound_file_format.h"

namespace tracemill::ole {
namespace {

// Only a-z is folded to upper case; every other character compares as it is.
char16_t upperAscii(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; }

bool sameStorageName(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
               return upperAscii(x) == upperAscii(y);
           });
}

} // namespace

std::u16string AnsiToWide(std::string_view text) {
    std::u16string wide;
    wide.reserve(text.size());
    // Each byte becomes the code point of the same value, so 0xE9 becomes U+00E9; no code page is
    // applied.
    for (char c : text) wide.push_back(char16_t(uint8_t(c)));
    return wide;
}

bool CompoundFile::fail(std::string reason) {
    error_ = std::move(reason);
    // Emptying the tables leaves no half-read state after a failed open; returning false lets
    // callers write return fail(...).
    fat_.clear();
    miniFat_.clear();
    entries_.clear();
    miniStream_.clear();
    return false;
}

std::span<const uint8_t> CompoundFile::sector(uint32_t number) const {
    // The header takes the first sectorSize_ bytes, so with 512-byte sectors sector 0 starts at
    // 512 and sector 3 at 2048; 64-bit arithmetic keeps the product from overflowing.
    const uint64_t start = (uint64_t(number) + 1) * sectorSize_;
    if (number >= sectorCount_ || start >= bytes_.size()) return {};
    // The last sector may be cut short by the end of the file, and a sector past the file gives an
    // empty span.
    const uint64_t length = std::min<uint64_t>(sectorSize_, bytes_.size() - start);
    return bytes_.subspan(size_t(start), size_t(length));
}

std::optional<std::vector<uint32_t>> CompoundFile::chain(uint32_t first, const std::vector<uint32_t>& table) const {
    std::vector<uint32_t> sectors;
    std::vector<bool> seen(table.size(), false);
    // An index outside the table or one seen before (a loop) gives nullopt; with table {1,
    // kEndOfChain}, first 0 gives {0, 1}, and a first of kEndOfChain gives an empty chain.
    for (uint32_t s = first; s != kEndOfChain;) {
        if (s >= table.size() || seen[s]) return std::nullopt;
        seen[s] = true;
        sectors.push_back(s);
        s = table[s];
    }
    return sectors;
}

bool CompoundFile::readFat() {
    const uint8_t* h = bytes_.data();
    const uint32_t fatSectors = getLe32(h + kHeaderFatSectorCount);
    // Each FAT sector describes sectorSize / 4 sectors: more than the file holds is damage.
    const uint64_t perSector = sectorSize_ / 4;
    if (fatSectors == 0 || fatSectors > sectorCount_) return fail("the allocation table does not fit the file");
    std::vector<uint32_t> fatList;
    for (size_t i = 0; i < kHeaderDifatEntries && fatList.size() < fatSectors; ++i) {
        const uint32_t s = getLe32(h + kHeaderDifat + 4 * i);
        if (s == kFreeSector) break;
        fatList.push_back(s);
    }
    // Further list sectors: sectorSize / 4 - 1 entries each and the next list sector last.
    std::vector<bool> seenList(sectorCount_, false);
    uint32_t list = getLe32(h + kHeaderFirstDifatSector);
    while (fatList.size() < fatSectors && list != kEndOfChain && list != kFreeSector) {
        // seenList stops a list whose sectors lead back to each other.
        if (list >= sectorCount_ || seenList[list]) return fail("the list of allocation sectors is damaged");
        seenList[list] = true;
        const std::span<const uint8_t> s = sector(list);
        if (s.size() < sectorSize_) return fail("a list sector lies beyond the file");
        for (uint64_t i = 0; i + 1 < perSector && fatList.size() < fatSectors; ++i) {
            const uint32_t n = getLe32(s.data() + 4 * i);
            if (n == kFreeSector) break;
            fatList.push_back(n);
        }
        list = getLe32(s.data() + sectorSize_ - 4);
    }
    if (fatList.size() < fatSectors) return fail("allocation sectors are missing");
    fat_.clear();
    // The table holds at most one entry per sector of the file, so chains through entries beyond
    // it fail in chain.
    fat_.reserve(size_t(std::min<uint64_t>(uint64_t(fatSectors) * perSector, sectorCount_)));
    for (uint32_t f : fatList) {
        const std::span<const uint8_t> s = sector(f);
        if (s.size() < sectorSize_) return fail("an allocation sector lies beyond the file");
        for (uint64_t i = 0; i < perSector && fat_.size() < sectorCount_; ++i) fat_.push_back(getLe32(s.data() + 4 * i));
    }
    return true;
}

bool CompoundFile::readDirectory() {
    const std::optional<std::vector<uint32_t>> sectors = chain(getLe32(bytes_.data() + kHeaderFirstDirectorySector), fat_);
    if (!sectors || sectors->empty()) return fail("the directory chain is damaged");
    entries_.clear();
    for (uint32_t s : *sectors) {
        const std::span<const uint8_t> data = sector(s);
        // Only whole entries are read, so a sector cut short by the end of the file yields fewer.
        for (size_t at = 0; at + kDirectoryEntrySize <= data.size(); at += kDirectoryEntrySize) {
            const uint8_t* e = data.data() + at;
            Entry entry;
            const uint16_t nameBytes = getLe16(e + kEntryNameLength);
            // The stored length is in bytes and counts the terminating null: 18 bytes give 8
            // characters; a length outside the field gives an empty name.
            const size_t chars = nameBytes >= 2 && nameBytes <= kEntryNameBytes ? nameBytes / 2 - 1 : 0;
            for (size_t i = 0; i < chars; ++i) entry.name.push_back(char16_t(getLe16(e + kEntryName + 2 * i)));
            entry.type = e[kEntryType];
            entry.left = getLe32(e + kEntryLeftSibling);
            entry.right = getLe32(e + kEntryRightSibling);
            entry.child = getLe32(e + kEntryChild);
            entry.start = getLe32(e + kEntryStartSector);
            // With 512-byte sectors, only the low 32 bits of the size are taken; 4,096-byte
            // sectors take all 64.
            entry.size = uint64_t(getLe32(e + kEntryStreamSize)) |
                         (sectorSize_ == 512 ? 0 : uint64_t(getLe32(e + kEntryStreamSize + 4)) << 32);
            entries_.push_back(std::move(entry));
        }
    }
    // Entry 0 must be the root, whose start and size describe the mini stream.
    if (entries_.empty() || entries_[0].type != kEntryRoot) return fail("the directory has no root entry");
    return true;
}

bool CompoundFile::readMiniStream() {
    const uint8_t* h = bytes_.data();
    miniFat_.clear();
    miniStream_.clear();
    const uint32_t firstMiniFat = getLe32(h + kHeaderFirstMiniFatSector);
    if (firstMiniFat == kEndOfChain || firstMiniFat == kFreeSector) return true;  // no small streams
    const std::optional<std::vector<uint32_t>> fatSectors = chain(firstMiniFat, fat_);
    if (!fatSectors) return fail("the mini allocation chain is damaged");
    for (uint32_t s : *fatSectors) {
        const std::span<const uint8_t> data = sector(s);
        for (size_t i = 0; i + 4 <= data.size(); i += 4) miniFat_.push_back(getLe32(data.data() + i));
    }
    const Entry& root = entries_[0];
    const std::optional<std::vector<uint32_t>> streamSectors = chain(root.start, fat_);
    // The root's size may not exceed what its chain of regular sectors holds.
    if (!streamSectors || root.size > uint64_t(streamSectors->size()) * sectorSize_)
        return fail("the mini stream is damaged");
    miniStream_.reserve(size_t(root.size));
    for (uint32_t s : *streamSectors) {
        const std::span<const uint8_t> data = sector(s);
        const size_t take = size_t(std::min<uint64_t>(data.size(), root.size - miniStream_.size()));
        miniStream_.insert(miniStream_.end(), data.begin(), data.begin() + std::ptrdiff_t(take));
        if (miniStream_.size() == root.size) break;
    }
    if (miniStream_.size() < root.size) return fail("the mini stream lies beyond the file");
    // Mini sectors beyond the stream cannot be reached.
    const size_t miniSectors = miniStream_.size() >> kMiniSectorShift;
    // Entries past the mini sectors the stream holds are dropped, so chains through them fail in
    // chain.
    if (miniFat_.size() > miniSectors) miniFat_.resize(miniSectors);
    return true;
}

bool CompoundFile::open(std::span<const uint8_t> bytes) {
    bytes_ = bytes;
    error_.clear();
    if (bytes.size() < kCompoundHeaderSize ||
        !std::equal(kCompoundFileSignature.begin(), kCompoundFileSignature.end(), bytes.begin()))
        return fail("not a compound file");
    const uint8_t* h = bytes.data();
    const uint16_t shift = getLe16(h + kHeaderSectorShift);
    // Only sector shifts of 9 and 12, meaning 512- and 4,096-byte sectors, are accepted.
    if (getLe16(h + kHeaderByteOrder) != kByteOrderMark || (shift != 9 && shift != 12) ||
        getLe16(h + kHeaderMiniSectorShift) != kMiniSectorShift)
        return fail("the compound file header is damaged");
    sectorSize_ = 1u << shift;
    // Version 4 headers fill a whole 4,096-byte sector.
    if (bytes.size() < sectorSize_) return fail("the compound file is truncated");
    // Sectors after the header, a partial last one included, capped at kMaxRegularSector: with
    // 512-byte sectors, 2,000 bytes give (1,488 + 511) / 512 = 3.
    sectorCount_ = uint32_t(std::min<uint64_t>((bytes.size() - sectorSize_ + sectorSize_ - 1) / sectorSize_,
                                               kMaxRegularSector));
    miniCutoff_ = getLe32(h + kHeaderMiniStreamCutoff);
    if (miniCutoff_ != kMiniStreamCutoff) return fail("the compound file header is damaged");
    // The directory is read through fat_, and the mini stream needs the root entry, so the order
    // is fixed; && stops at the first failure.
    return readFat() && readDirectory() && readMiniStream();
}

std::optional<uint32_t> CompoundFile::findChild(std::u16string_view name) const {
    // Every entry of the root's sibling tree is visited once, whatever order the tree keeps.
    std::vector<bool> seen(entries_.size(), false);
    // The search starts at the root's first child; with no entries every index is out of range and
    // nothing is found.
    std::vector<uint32_t> pending{entries_.empty() ? kNoStream : entries_[0].child};
    while (!pending.empty()) {
        const uint32_t i = pending.back();
        pending.pop_back();
        // Indices outside the entries are skipped, and seen stops a tree whose links loop.
        if (i >= entries_.size() || seen[i]) continue;
        seen[i] = true;
        const Entry& e = entries_[i];
        // Only stream entries match, and children of storages are never visited, so only streams
        // directly under the root are found.
        if (e.type == kEntryStream && sameStorageName(e.name, name)) return i;
        pending.push_back(e.left);
        pending.push_back(e.right);
    }
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> CompoundFile::readStream(std::u16string_view name) const {
    const std::optional<uint32_t> index = findChild(name);
    if (!index) return std::nullopt;
    const Entry& e = entries_[*index];
    // A stream smaller than the cutoff lives in the mini stream and is read through miniFat_ in
    // mini sectors; a larger one is read in regular sectors through fat_.
    const bool mini = e.size < miniCutoff_;
    const std::vector<uint32_t>& table = mini ? miniFat_ : fat_;
    const uint32_t unit = mini ? 1u << kMiniSectorShift : sectorSize_;
    std::vector<uint8_t> out;
    if (e.size == 0) return out;
    const std::optional<std::vector<uint32_t>> sectors = chain(e.start, table);
    if (!sectors || e.size > uint64_t(sectors->size()) * unit) return std::nullopt;
    out.reserve(size_t(e.size));
    for (uint32_t s : *sectors) {
        std::span<const uint8_t> data;
        if (mini) {
            const size_t at = size_t(s) << kMiniSectorShift;
            // A mini sector must lie wholly inside the mini stream.
            if (at + unit > miniStream_.size()) return std::nullopt;
            data = std::span<const uint8_t>(miniStream_).subspan(at, unit);
        } else {
            data = sector(s);
        }
        // Only the part of the last sector that the size still needs is taken.
        const size_t take = size_t(std::min<uint64_t>(data.size(), e.size - out.size()));
        out.insert(out.end(), data.begin(), data.begin() + std::ptrdiff_t(take));
        if (out.size() == e.size) break;
        if (data.size() < unit) return std::nullopt;  // a sector cut short by the end of the file
    }
    if (out.size() < e.size) return std::nullopt;
    return out;
}

} // namespace tracemill::ole
