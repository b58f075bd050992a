#include "toolkit/read/dwg2007_container.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/byte_order.h"
#include "toolkit/core/system_context.h"
#include "toolkit/read/byte_cursor.h"
#include "toolkit/read/dwg2007_codec.h"
#include "toolkit/read/reed_solomon.h"

namespace tracemill {
namespace {

// The plain head's security flag of encrypted data.
constexpr uint32_t kSecurity2007DataEncrypted = 0x1;

// The coded header's data: the compressed header's length at 0x18, its bytes from 0x20.
constexpr size_t kCompressedLengthOffset = 0x18;
constexpr size_t kCompressedHeaderOffset = 0x20;

// The section map.
constexpr size_t kSectionFieldCount = 8;
constexpr size_t kSectionPageFieldCount = 7;
constexpr uint64_t kEncodingStored = 1;
constexpr uint64_t kEncodingCoded = 4;
constexpr uint64_t kSection2007Encrypted = 1;
constexpr uint64_t kMostNameBytes = 512;

uint64_t takeLe64(ByteCursor& cursor) {
    const std::span<const uint8_t> bytes = cursor.take(8);
    return bytes.size() == 8 ? getLe64(bytes.data()) : 0;
}

uint64_t roundUp8(uint64_t value) {
    return (value + 7) / 8 * 8;
}

// How many interleaved words of `dataPerWord` bytes hold `stored` bytes repeated `copies` times.
uint64_t wordCount(uint64_t stored, uint64_t copies, uint64_t dataPerWord) {
    return (roundUp8(stored) * copies + dataPerWord - 1) / dataPerWord;
}

// Takes the data of `words` interleaved code words at `coded`, correcting what the parity can.
int decodeWords(const ReedSolomonCode& code, std::span<const uint8_t> coded, uint64_t words,
                std::vector<uint8_t>& out, size_t& corrected) {
    out.clear();
    const ReedSolomonResult result = rdReedSolomonData(code, coded, size_t(words), out);
    if (!result.ok) return dbSetError(kErrorDwg2007Uncorrectable);
    corrected += result.corrected;
    return 1;
}

const ReedSolomonCode& systemCode() {
    static const ReedSolomonCode code(Dwg2007Container::kSystemParity, Dwg2007Container::kSystemField);
    return code;
}

const ReedSolomonCode& dataCode() {
    static const ReedSolomonCode code(Dwg2007Container::kDataParity, Dwg2007Container::kDataField);
    return code;
}

// Decompresses `in` into exactly `out.size()` bytes: 1, or 0 with 335.
int decompressExactly(std::span<const uint8_t> in, std::span<uint8_t> out) {
    size_t produced = 0;
    if (rdDwg2007Decompress(in, out, produced) != DwgDecompressResult::Done || produced != out.size())
        return dbSetError(kErrorPagedDecompress);
    return 1;
}

} // namespace

Dwg2007Header rdDwg2007ParseHeader(std::span<const uint8_t, Dwg2007Header::kSize> bytes) {
    const auto at = [&](size_t offset) { return getLe64(bytes.data() + offset); };
    Dwg2007Header header;
    header.fileSize = at(0x08);
    header.pageMapCorrection = at(0x18);
    header.pageMapOffset = at(0x38);
    header.pageMapId = at(0x40);
    header.pageMapCompressed = at(0x50);
    header.pageMapSize = at(0x58);
    header.pageCount = at(0x60);
    header.highestPageId = at(0x68);
    header.sectionCount = at(0xA0);
    header.sectionMapCompressed = at(0xB0);
    header.sectionMapId = at(0xC0);
    header.sectionMapSize = at(0xC8);
    header.sectionMapCorrection = at(0xD8);
    return header;
}

int rdDwg2007ReadPageMap(std::span<const uint8_t> map, uint64_t firstPage, uint64_t fileSize,
                         std::vector<Dwg2007MappedPage>& pages) {
    pages.clear();
    if (map.size() % 16 != 0) return dbSetError(kErrorDwg2007PageMap);
    ByteCursor cursor(map);
    uint64_t address = firstPage;
    while (!cursor.atEnd()) {
        const uint64_t size = takeLe64(cursor);
        const int64_t id = int64_t(takeLe64(cursor));
        // A page starts inside the file and takes room there.
        if (size == 0 || address >= fileSize || size > fileSize - address) return dbSetError(kErrorDwg2007PageMap);
        // A negative id marks free room, which takes its place in the file like a page.
        if (id >= 0) pages.push_back(Dwg2007MappedPage{uint64_t(id), address, size});
        address += size;
    }
    std::sort(pages.begin(), pages.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    const auto same = [](const auto& a, const auto& b) { return a.id == b.id; };
    if (pages.empty() || std::adjacent_find(pages.begin(), pages.end(), same) != pages.end())
        return dbSetError(kErrorDwg2007PageMap);
    return 1;
}

int rdDwg2007ReadSectionMap(std::span<const uint8_t> map, const std::vector<Dwg2007MappedPage>& pages,
                            std::vector<Dwg2007Section>& sections) {
    sections.clear();
    ByteCursor cursor(map);
    std::vector<uint64_t> usedPages;
    const auto mapped = [&](uint64_t id) -> const Dwg2007MappedPage* {
        const auto found = std::lower_bound(pages.begin(), pages.end(), id,
                                            [](const Dwg2007MappedPage& page, uint64_t value) { return page.id < value; });
        return found != pages.end() && found->id == id ? &*found : nullptr;
    };
    while (!cursor.atEnd()) {
        if (cursor.remaining() < kSectionFieldCount * 8) return dbSetError(kErrorDwg2007SectionMap);
        Dwg2007Section section;
        section.size = takeLe64(cursor);
        section.pageMaximum = takeLe64(cursor);
        section.encrypted = takeLe64(cursor);
        section.hash = takeLe64(cursor);
        const uint64_t nameBytes = takeLe64(cursor);
        takeLe64(cursor);
        const uint64_t encoding = takeLe64(cursor);
        const uint64_t pageCount = takeLe64(cursor);
        if (nameBytes % 2 != 0 || nameBytes > kMostNameBytes || nameBytes > cursor.remaining() ||
            section.pageMaximum > Dwg2007Container::kMostPageData)
            return dbSetError(kErrorDwg2007SectionMap);
        const std::span<const uint8_t> name = cursor.take(size_t(nameBytes));
        // Names are ASCII in UTF-16LE, ending with a zero unit.
        for (size_t i = 0; i + 1 < name.size(); i += 2) {
            const uint16_t unit = getLe16(name.data() + i);
            if (unit == 0) break;
            if (unit >= 0x80) return dbSetError(kErrorDwg2007SectionMap);
            section.name.push_back(char(unit));
        }
        if (pageCount > cursor.remaining() / (kSectionPageFieldCount * 8)) return dbSetError(kErrorDwg2007SectionMap);
        if (pageCount != 0 && encoding != kEncodingStored && encoding != kEncodingCoded)
            return dbSetError(kErrorDwg2007Unchecked);
        section.coded = encoding == kEncodingCoded;
        section.pages.resize(size_t(pageCount));
        uint64_t pagesData = 0;
        for (Dwg2007SectionPage& page : section.pages) {
            page.offset = takeLe64(cursor);
            takeLe64(cursor);  // a size (the section's largest page in the files seen)
            page.id = takeLe64(cursor);
            page.dataSize = takeLe64(cursor);
            page.storedSize = takeLe64(cursor);
            takeLe64(cursor);  // checksum
            takeLe64(cursor);  // CRC
            const Dwg2007MappedPage* where = mapped(page.id);
            // Each page is in the page map and places its data within the section. (A page may
            // hold more than the section's "largest page": 0xFC00 bytes under 0xF800 were seen.)
            if (!where || page.dataSize > Dwg2007Container::kMostPageData ||
                page.storedSize > Dwg2007Container::kMostPageData || page.offset > section.size ||
                page.dataSize > section.size - page.offset)
                return dbSetError(kErrorDwg2007SectionMap);
            page.address = where->address;
            page.room = where->size;
            pagesData += page.dataSize;
            usedPages.push_back(page.id);
        }
        // The pages hold the whole section: its size is bounded by theirs.
        if (pageCount != 0 && section.size > pagesData) return dbSetError(kErrorDwg2007SectionMap);
        sections.push_back(std::move(section));
    }
    // No page serves twice: what the sections hold is bounded by the file.
    std::sort(usedPages.begin(), usedPages.end());
    if (std::adjacent_find(usedPages.begin(), usedPages.end()) != usedPages.end())
        return dbSetError(kErrorDwg2007SectionMap);
    return 1;
}

int Dwg2007Container::open(std::span<const uint8_t> file) {
    file_ = file;
    head_ = DwgPagedHead();
    header_ = Dwg2007Header();
    pages_.clear();
    sections_.clear();
    corrected_ = 0;
    if (!readHead()) return 0;
    // The page map first, from where the header says; its own page must be listed there.
    std::vector<uint8_t> map;
    if (header_.pageMapOffset > file_.size()) return dbSetError(kErrorDwg2007SystemPage);
    const uint64_t pageMapAddress = kFirstPage + header_.pageMapOffset;
    if (!readSystemPage(pageMapAddress, file_.size() - std::min<uint64_t>(file_.size(), pageMapAddress),
                        header_.pageMapCompressed, header_.pageMapSize, header_.pageMapCorrection, map) ||
        !rdDwg2007ReadPageMap(map, kFirstPage, file_.size(), pages_))
        return 0;
    const Dwg2007MappedPage* own = findPage(header_.pageMapId);
    // The header counts the map's entries, free room included.
    if (!own || own->address != pageMapAddress || map.size() / 16 != header_.pageCount ||
        pages_.back().id > header_.highestPageId)
        return dbSetError(kErrorDwg2007PageMap);
    const Dwg2007MappedPage* sectionMap = findPage(header_.sectionMapId);
    if (!sectionMap) return dbSetError(kErrorDwg2007PageMap);
    if (!readSystemPage(sectionMap->address, sectionMap->size, header_.sectionMapCompressed, header_.sectionMapSize,
                        header_.sectionMapCorrection, map) ||
        !rdDwg2007ReadSectionMap(map, pages_, sections_))
        return 0;
    if (sections_.size() != header_.sectionCount) return dbSetError(kErrorDwg2007SectionMap);
    return 1;
}

int Dwg2007Container::readHead() {
    if (file_.size() < kFirstPage) return dbSetError(kErrorDwg2007FileHeader);
    if (!rdDwgReadPlainHead(file_, head_)) return dbSetError(kErrorDwg2007FileHeader);
    // Encrypted drawings are not read: nothing we have describes how their data is hidden.
    if (head_.securityFlags & kSecurity2007DataEncrypted) return dbSetError(kErrorPagedEncrypted);
    // The coded header, or its copy at the end of the file when the first cannot be mended.
    if (!readCodedHeader(kPlainHeadSize)) {
        const int first = dbGetError();
        if (file_.size() < kFirstPage + kCodedHeaderRoom || !readCodedHeader(file_.size() - kCodedHeaderRoom))
            return dbSetError(first);
    }
    // A file cut short is refused here; one with bytes after its end is read.
    if (header_.fileSize > file_.size()) return dbSetError(kErrorDwg2007FileSize);
    if (header_.pageMapCorrection == 0 || header_.pageMapCorrection > kMostCorrection ||
        header_.sectionMapCorrection == 0 || header_.sectionMapCorrection > kMostCorrection)
        return dbSetError(kErrorDwg2007FileHeader);
    return 1;
}

int Dwg2007Container::readCodedHeader(size_t at) {
    std::vector<uint8_t> data;
    if (!decodeWords(systemCode(), file_.subspan(at, kCodedHeaderSize), 3, data, corrected_)) return 0;
    const int32_t length = int32_t(getLe32(data.data() + kCompressedLengthOffset));
    // A negative length would mean a header stored as is: no checked file showed one.
    if (length < 0) return dbSetError(kErrorDwg2007Unchecked);
    if (length == 0 || size_t(length) > data.size() - kCompressedHeaderOffset)
        return dbSetError(kErrorDwg2007FileHeader);
    std::array<uint8_t, Dwg2007Header::kSize> header;
    if (!decompressExactly(std::span(data).subspan(kCompressedHeaderOffset, size_t(length)), header)) return 0;
    header_ = rdDwg2007ParseHeader(header);
    return 1;
}

int Dwg2007Container::readSystemPage(uint64_t address, uint64_t room, uint64_t stored, uint64_t size,
                                     uint64_t correction, std::vector<uint8_t>& out) const {
    out.clear();
    if (stored == 0 || stored > kMostPageData || size > kSystemPageGrowth * file_.size() || address > file_.size())
        return dbSetError(kErrorDwg2007SystemPage);
    // The compressed data, padded to a multiple of 8, is coded `correction` times in a row.
    const uint64_t words = wordCount(stored, correction, systemCode().dataSize());
    if (words * ReedSolomonCode::kWordSize > std::min<uint64_t>(room, file_.size() - address))
        return dbSetError(kErrorDwg2007SystemPage);
    std::vector<uint8_t> data;
    if (!decodeWords(systemCode(), file_.subspan(size_t(address), size_t(words) * ReedSolomonCode::kWordSize), words,
                     data, corrected_))
        return 0;
    out.resize(size_t(size));
    if (!decompressExactly(std::span(data).first(size_t(stored)), out)) {
        out.clear();
        return 0;
    }
    return 1;
}

const Dwg2007MappedPage* Dwg2007Container::findPage(uint64_t id) const {
    const auto found = std::lower_bound(pages_.begin(), pages_.end(), id,
                                        [](const Dwg2007MappedPage& page, uint64_t value) { return page.id < value; });
    return found != pages_.end() && found->id == id ? &*found : nullptr;
}

int Dwg2007Container::readSection(std::string_view name, std::vector<uint8_t>& out) const {
    out.clear();
    const Dwg2007Section* section = find(name);
    if (!section) return dbSetError(kErrorPagedSectionMissing);
    return readSection(*section, out);
}

int Dwg2007Container::readSection(const Dwg2007Section& section, std::vector<uint8_t>& out) const {
    out.clear();
    if (section.encrypted == kSection2007Encrypted) return dbSetError(kErrorPagedEncrypted);
    if (section.pages.empty()) return 1;
    out.assign(size_t(section.size), 0);
    for (const Dwg2007SectionPage& page : section.pages) {
        if (!readDataPage(section, page, std::span(out).subspan(size_t(page.offset), size_t(page.dataSize)))) {
            out.clear();
            return 0;
        }
    }
    return 1;
}

int Dwg2007Container::readDataPage(const Dwg2007Section& section, const Dwg2007SectionPage& page,
                                   std::span<uint8_t> out) const {
    if (page.address > file_.size() || page.room > file_.size() - page.address) return dbSetError(kErrorDwg2007DataPage);
    const std::span<const uint8_t> room = file_.subspan(size_t(page.address), size_t(page.room));
    if (!section.coded) {
        // Stored plainly: the page holds the data itself.
        if (page.storedSize != page.dataSize || page.dataSize > room.size()) return dbSetError(kErrorDwg2007DataPage);
        std::copy_n(room.begin(), out.size(), out.begin());
        return 1;
    }
    const uint64_t words = wordCount(page.storedSize, 1, dataCode().dataSize());
    if (page.storedSize == 0 || page.storedSize > page.dataSize || words * ReedSolomonCode::kWordSize > room.size())
        return dbSetError(kErrorDwg2007DataPage);
    std::vector<uint8_t> data;
    if (!decodeWords(dataCode(), room.first(size_t(words) * ReedSolomonCode::kWordSize), words, data, corrected_))
        return 0;
    const std::span<const uint8_t> stored = std::span<const uint8_t>(data).first(size_t(page.storedSize));
    if (page.storedSize == page.dataSize) {
        std::copy(stored.begin(), stored.end(), out.begin());
        return 1;
    }
    return decompressExactly(stored, out);
}

} // namespace tracemill
