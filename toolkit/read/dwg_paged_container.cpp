/*
 * Turns a paged DWG file into its named sections. open() reads the plain head, reveals the hidden
 * header with the key stream and checks its mark and CRC, then reads the page map (a system page)
 * into pages_ sorted by id, finds the section map through it and reads that into sections_,
 * checking every page each section lists. readSection() then takes a section's pages in turn: each
 * data page header is unmasked, checked against the maps and its checksums, and its data copied or
 * decompressed into place. Every read goes through file_, so open() must succeed and the file must
 * outlive the container.
 */
#include "toolkit/read/dwg_paged_container.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <zlib.h>

#include "base/byte_order.h"
#include "toolkit/core/system_context.h"
#include "toolkit/read/byte_cursor.h"
#include "toolkit/read/dwg_page_codec.h"

namespace tracemill {
namespace {

// The plain head.
constexpr size_t kMaintenanceOffset = 0x0B;
constexpr size_t kPreviewAddressOffset = 0x0D;
constexpr size_t kCodePageOffset = 0x13;
constexpr size_t kSecurityFlagsOffset = 0x18;
// The field that says where the hidden header starts; rdDwgReadPlainHead accepts the file only
// when it holds 0x80.
constexpr size_t kHiddenHeaderOffsetField = 0x28;
constexpr uint32_t kSecurityDataEncrypted = 0x1;

// The hidden header.
constexpr char kHiddenHeaderMark[12] = "AcFssFcAJMB";
// Offsets within the revealed hidden header of 0x6C bytes; the CRC is its last word (0x68 + 4 =
// 0x6C).
constexpr size_t kPageMapIdOffset = 0x50;
constexpr size_t kPageMapAddressOffset = 0x54;
constexpr size_t kSectionMapIdOffset = 0x5C;
constexpr size_t kHiddenHeaderCrcOffset = 0x68;

// The compression codes used by system page headers and by section descriptions.
constexpr uint32_t kCompressionStored = 1;
constexpr uint32_t kCompressionType2 = 2;
constexpr uint32_t kSectionEncrypted = 1;
// Five 32-bit words: the section count first, the other four skipped.
constexpr size_t kSectionMapHeadSize = 5 * 4;
constexpr size_t kSectionNameSize = 64;
// Each page map entry is an id and a size; a gap (negative id) carries 16 more bytes.
constexpr size_t kPageMapEntrySize = 8;
constexpr size_t kPageMapGapExtra = 16;

// The checksum words: at 0x10 of a system page header, at 0x18 of a data page header (whose data
// checksum is at 0x1C).
constexpr size_t kPageChecksumField = 0x10;
constexpr size_t kDataHeaderChecksumField = 0x18;

// Gives 0 when fewer than 8 bytes remain, leaving the caller to test the cursor's overrun.
uint64_t le64(ByteCursor& cursor) {
    const std::span<const uint8_t> bytes = cursor.take(8);
    return bytes.size() == 8 ? getLe64(bytes.data()) : 0;
}

} // namespace

// Each field is read at its fixed offset, whatever was read before it.
bool rdDwgReadPlainHead(std::span<const uint8_t> file, DwgPagedHead& head) {
    ByteCursor plain(file);
    const std::span<const uint8_t> version = plain.take(6);
    head.version.assign(version.begin(), version.end());
    plain.seek(kMaintenanceOffset);
    head.maintenance = plain.u8();
    plain.seek(kPreviewAddressOffset);
    head.previewAddress = plain.le32();
    plain.seek(kCodePageOffset);
    head.codePage = plain.le16();
    plain.seek(kSecurityFlagsOffset);
    head.securityFlags = plain.le32();
    plain.seek(kHiddenHeaderOffsetField);
    return plain.le32() == DwgPagedContainer::kPlainHeadSize && !plain.overrun();
}

// Resets all state first, so a failed or repeated open keeps nothing from an earlier file. The
// order is fixed: the page map must be read before the section map can be found by id.
int DwgPagedContainer::open(std::span<const uint8_t> file) {
    file_ = file;
    head_ = DwgPagedHead();
    pages_.clear();
    sections_.clear();
    if (!readHead()) return 0;
    std::vector<uint8_t> map;
    if (!readSystemPage(head_.pageMapAddress, kPageMapType, map) || !readPageMap(map)) return 0;
    // The page map names its own page: it must lie where the header says.
    if (pageAddress(head_.pageMapId) != head_.pageMapAddress) return dbSetError(kErrorPagedPageMap);
    // Every mapped address is at least kFirstPage (0x100), so 0 can only mean the id is not in the
    // page map.
    head_.sectionMapAddress = pageAddress(head_.sectionMapId);
    if (head_.sectionMapAddress == 0) return dbSetError(kErrorPagedPageMap);
    if (!readSystemPage(head_.sectionMapAddress, kSectionMapType, map) || !readSectionMap(map)) return 0;
    return 1;
}

int DwgPagedContainer::readHead() {
    // 0x100 bytes cover the plain head (0x80) and the hidden header (0x6C) that ends at 0xEC, so
    // neither read below leaves the file.
    if (file_.size() < kFirstPage) return dbSetError(kErrorPagedFileHeader);
    if (!rdDwgReadPlainHead(file_, head_)) return dbSetError(kErrorPagedFileHeader);

    std::array<uint8_t, kHiddenHeaderSize> header;
    // A copy, because the key stream works in place and the file is read-only.
    std::memcpy(header.data(), file_.data() + kPlainHeadSize, header.size());
    rdDwgPagedKeyStream(header);
    if (std::memcmp(header.data(), kHiddenHeaderMark, sizeof kHiddenHeaderMark) != 0)
        return dbSetError(kErrorPagedFileHeader);
    const uint32_t storedCrc = getLe32(header.data() + kHiddenHeaderCrcOffset);
    // The CRC is taken over the header with its own field zeroed.
    putLe32(header.data() + kHiddenHeaderCrcOffset, 0);
    if (uint32_t(crc32(0, header.data(), uInt(header.size()))) != storedCrc) return dbSetError(kErrorPagedHeaderCrc);
    // Encrypted drawings are not read: nothing we have describes how their data is hidden.
    if (head_.securityFlags & kSecurityDataEncrypted) return dbSetError(kErrorPagedEncrypted);
    head_.pageMapId = getLe32(header.data() + kPageMapIdOffset);
    // The stored address counts from the first page. A stored value near 2^64 wraps below 0x100,
    // which the check below refuses.
    head_.pageMapAddress = getLe64(header.data() + kPageMapAddressOffset) + kFirstPage;
    head_.sectionMapId = getLe32(header.data() + kSectionMapIdOffset);
    // An address that wrapped round is as far outside the file as one beyond its end.
    if (head_.pageMapAddress < kFirstPage) return dbSetError(kErrorPagedSystemPage);
    return 1;
}

int DwgPagedContainer::readSystemPage(uint64_t address, uint32_t type, std::vector<uint8_t>& out) const {
    out.clear();
    // Compares before subtracting, so neither expression can wrap.
    if (address > file_.size() || file_.size() - address < kSystemPageHeaderSize) return dbSetError(kErrorPagedSystemPage);
    std::array<uint8_t, kSystemPageHeaderSize> header;
    std::memcpy(header.data(), file_.data() + address, header.size());
    const uint32_t decompressedSize = getLe32(header.data() + 4);
    const uint32_t storedSize = getLe32(header.data() + 8);
    const uint32_t compression = getLe32(header.data() + 12);
    const uint32_t checksum = getLe32(header.data() + kPageChecksumField);
    // The decompressed size is capped at four bytes per byte of the file, which bounds the
    // allocation a damaged header can ask for; only type 2 pages are accepted.
    if (getLe32(header.data()) != type || storedSize > file_.size() - address - kSystemPageHeaderSize ||
        uint64_t(decompressedSize) > kSystemPageGrowth * file_.size() ||
        compression != kCompressionType2)
        return dbSetError(kErrorPagedSystemPage);
    const std::span<const uint8_t> data = file_.subspan(size_t(address) + kSystemPageHeaderSize, storedSize);
    putLe32(header.data() + kPageChecksumField, 0);
    // The checksum runs over the header (checksum field zeroed) from seed 0, then continues over
    // the stored data.
    if (rdDwgPageChecksum(rdDwgPageChecksum(0, header), data) != checksum) return dbSetError(kErrorPagedSystemChecksum);
    out.resize(decompressedSize);
    size_t produced = 0;
    // The page must decompress to exactly its stated size, no more and no less.
    if (rdDwgDecompressPage(data, out, produced) != DwgDecompressResult::Done || produced != decompressedSize)
        return dbSetError(kErrorPagedDecompress);
    return 1;
}

// Pages lie end to end from 0x100, gaps included. For example, entries (1, 0x7400) then (2, 0x80)
// put page 1 at 0x100 and page 2 at 0x7500.
int DwgPagedContainer::readPageMap(std::span<const uint8_t> map) {
    ByteCursor cursor(map);
    uint64_t address = kFirstPage;
    while (!cursor.atEnd()) {
        const int32_t id = int32_t(cursor.le32());
        const uint32_t size = cursor.le32();
        // A page must start inside the file and take room; its end is checked when it is read
        // (the map's own page is listed with a size that runs past the end of the file).
        if (cursor.overrun() || size == 0 || address >= file_.size()) return dbSetError(kErrorPagedPageMap);
        if (id < 0) {
            // A gap: free room, with four values of its own.
            if (!cursor.skip(kPageMapGapExtra)) return dbSetError(kErrorPagedPageMap);
        } else {
            pages_.push_back(MappedPage{uint32_t(id), address, size});
        }
        address += size;
    }
    // Sorting lets findPage search by halves. An empty map, or an id listed twice, is refused.
    std::sort(pages_.begin(), pages_.end(), [](const MappedPage& a, const MappedPage& b) { return a.id < b.id; });
    const auto same = [](const MappedPage& a, const MappedPage& b) { return a.id == b.id; };
    if (pages_.empty() || std::adjacent_find(pages_.begin(), pages_.end(), same) != pages_.end())
        return dbSetError(kErrorPagedPageMap);
    return 1;
}

const DwgPagedContainer::MappedPage* DwgPagedContainer::findPage(uint32_t id) const {
    const auto found = std::lower_bound(pages_.begin(), pages_.end(), id,
                                        [](const MappedPage& page, uint32_t value) { return page.id < value; });
    return found != pages_.end() && found->id == id ? &*found : nullptr;
}

uint64_t DwgPagedContainer::pageAddress(uint32_t id) const {
    const MappedPage* page = findPage(id);
    return page ? page->address : 0;
}

// Each description is 0x60 bytes: the 8-byte size, six 32-bit words and the 64-byte name.
int DwgPagedContainer::readSectionMap(std::span<const uint8_t> map) {
    ByteCursor cursor(map);
    const uint32_t count = cursor.le32();
    cursor.skip(kSectionMapHeadSize - 4);
    // The count is bounded by what the map holds before sections_ is sized, so a huge count cannot
    // make a huge allocation.
    if (cursor.overrun() || count > cursor.remaining() / kSectionDescriptionSize)
        return dbSetError(kErrorPagedSectionMap);
    std::vector<uint32_t> usedPages;
    sections_.resize(count);
    for (DwgPagedSection& section : sections_) {
        section.size = le64(cursor);
        const uint32_t pageCount = cursor.le32();
        section.pageMaximum = cursor.le32();
        cursor.le32();
        const uint32_t compression = cursor.le32();
        section.id = cursor.le32();
        section.encrypted = cursor.le32();
        const std::span<const uint8_t> name = cursor.take(kSectionNameSize);
        // The page count is bounded the same way. The size must fit in its pages: 3 pages of at
        // most 0x7400 bytes allow a section of at most 0x15C00 bytes.
        if (cursor.overrun() || pageCount > cursor.remaining() / kSectionPageEntrySize ||
            (compression != kCompressionStored && compression != kCompressionType2) ||
            section.pageMaximum > kMostPageData ||
            (pageCount != 0 && section.size > uint64_t(pageCount) * section.pageMaximum))
            return dbSetError(kErrorPagedSectionMap);
        section.compressed = compression == kCompressionType2;
        // The name ends at its first zero byte, or runs all 64 bytes.
        section.name.assign(reinterpret_cast<const char*>(name.data()),
                            std::find(name.begin(), name.end(), 0) - name.begin());
        section.pages.resize(pageCount);
        for (DwgPagedSectionPage& page : section.pages) {
            page.id = cursor.le32();
            page.dataSize = cursor.le32();
            page.offset = le64(cursor);
            const MappedPage* mapped = findPage(page.id);
            page.address = mapped ? mapped->address : 0;
            // Each page is found in the page map, holds its data within its room there, and
            // places it within the section.
            if (!mapped || page.dataSize > mapped->size || mapped->size - page.dataSize < kDataPageHeaderSize ||
                page.offset >= section.size)
                return dbSetError(kErrorPagedSectionMap);
            usedPages.push_back(page.id);
        }
    }
    // No page serves twice: what a section holds is bounded by the file.
    std::sort(usedPages.begin(), usedPages.end());
    if (std::adjacent_find(usedPages.begin(), usedPages.end()) != usedPages.end())
        return dbSetError(kErrorPagedSectionMap);
    return 1;
}

int DwgPagedContainer::readSection(std::string_view name, std::vector<uint8_t>& out) const {
    out.clear();
    const DwgPagedSection* section = find(name);
    if (!section) return dbSetError(kErrorPagedSectionMissing);
    return readSection(*section, out);
}

// On failure `out` is emptied, so no part of a section is ever handed back.
template <class Buffer> int DwgPagedContainer::readSectionInto(const DwgPagedSection& section, Buffer& out) const {
    out.clear();
    if (section.encrypted == kSectionEncrypted) return dbSetError(kErrorPagedEncrypted);
    // A LargeBuffer is sized without clearing: placePages writes every byte.
    out.resize(section.pages.empty() ? 0 : size_t(section.size));
    if (!placePages(section, out)) {
        out.clear();
        return 0;
    }
    return 1;
}

int DwgPagedContainer::readSection(const DwgPagedSection& section, std::vector<uint8_t>& out) const {
    return readSectionInto(section, out);
}

int DwgPagedContainer::readSection(const DwgPagedSection& section, LargeBuffer<uint8_t>& out) const {
    return readSectionInto(section, out);
}

// For example, a section of 0x1800 bytes with pageMaximum 0x1000 and pages at offsets 0 and
// 0x1000: the first decompresses straight into `out`. The second has only 0x800 bytes of room, so
// it goes into a scratch page of 0x1000 and only its first 0x800 bytes are copied. That keeps the
// decompression, which may fill a whole page, inside its target.
int DwgPagedContainer::placePages(const DwgPagedSection& section, std::span<uint8_t> out) const {
    // A section that lists no pages holds nothing, whatever size it names.
    if (section.pages.empty()) return 1;
    std::vector<uint8_t> page;
    // Every byte before `written` has been written (a page's data or zeros); none after it.
    // A byte no page places is zero: the gap before a page that starts beyond it, and the end.
    size_t written = 0;
    const auto reach = [&](size_t end) {
        if (end <= written) return;
        std::fill(out.begin() + ptrdiff_t(written), out.begin() + ptrdiff_t(end), uint8_t(0));
        written = end;
    };
    for (const DwgPagedSectionPage& entry : section.pages) {
        // The page's data in place, zeros after what it holds; the last page, padded beyond the
        // end of the section, by way of a page of its own.
        const size_t room = size_t(section.size - entry.offset);
        const std::span<uint8_t> place(out.data() + entry.offset, std::min<size_t>(room, section.pageMaximum));
        reach(size_t(entry.offset));
        const bool whole = room >= section.pageMaximum;
        if (!whole) page.assign(section.pageMaximum, 0);
        size_t produced = 0;
        const std::span<uint8_t> target = whole ? place : std::span<uint8_t>(page);
        if (!readDataPage(section, entry, target, produced)) return 0;
        // What the page does not fill is zeros (the decompression may leave bytes after its data).
        std::fill(target.begin() + ptrdiff_t(std::min(produced, target.size())), target.end(), uint8_t(0));
        if (!whole) std::copy_n(page.begin(), place.size(), place.begin());
        // Taking the maximum keeps `written` from moving back when pages are listed out of order.
        written = std::max(written, size_t(entry.offset) + place.size());
    }
    reach(out.size());
    return 1;
}

// The data is copied when stored and decompressed when compressed; `produced` may be less than
// `out`.
int DwgPagedContainer::readDataPage(const DwgPagedSection& section, const DwgPagedSectionPage& entry,
                                    std::span<uint8_t> out, size_t& produced) const {
    produced = 0;
    const uint64_t address = entry.address;
    if (address > file_.size() || file_.size() - address < kDataPageHeaderSize + uint64_t(entry.dataSize))
        return dbSetError(kErrorPagedDataPage);
    std::array<uint8_t, kDataPageHeaderSize> header;
    // The header's words are unmasked with the mask XORed with the low 32 bits of the page's file
    // position.
    const uint32_t mask = kDataPageMask ^ uint32_t(address);
    for (size_t i = 0; i < header.size(); i += 4) putLe32(header.data() + i, getLe32(file_.data() + address + i) ^ mask);
    // The header must agree with the maps on page type, section id, stored size and offset.
    if (getLe32(header.data()) != kDataPageType || getLe32(header.data() + 4) != section.id ||
        getLe32(header.data() + 8) != entry.dataSize || getLe32(header.data() + 0x10) != entry.offset)
        return dbSetError(kErrorPagedDataPage);
    const std::span<const uint8_t> data = file_.subspan(size_t(address) + kDataPageHeaderSize, entry.dataSize);
    const uint32_t dataChecksum = rdDwgPageChecksum(0, data);
    const uint32_t headerChecksum = getLe32(header.data() + kDataHeaderChecksumField);
    putLe32(header.data() + kDataHeaderChecksumField, 0);
    // The data checksum (seed 0) must match the word at 0x1C. The header checksum is seeded with
    // it and taken over the header with its field at 0x18 zeroed.
    if (getLe32(header.data() + 0x1C) != dataChecksum || rdDwgPageChecksum(dataChecksum, header) != headerChecksum)
        return dbSetError(kErrorPagedDataChecksum);
    if (!section.compressed) {
        // Stored data longer than the page's place is refused, not cut short.
        if (data.size() > out.size()) return dbSetError(kErrorPagedDataPage);
        std::copy(data.begin(), data.end(), out.begin());
        produced = data.size();
        return 1;
    }
    if (rdDwgDecompressPage(data, out, produced) != DwgDecompressResult::Done) return dbSetError(kErrorPagedDecompress);
    return 1;
}

} // namespace tracemill
