// The paged container of DWG files from "AC1018" on (also "AC1024", "AC1027", "AC1032"): the
// plain first 0x80 bytes, the hidden file header with its CRC, the page map and the section
// map (system pages), and the data pages that make up the named sections. Every length,
// offset, count and page id is checked against the file and the section's own sizes before it
// is used; a damaged or truncated file is refused with the number of what was found wrong, and
// nothing outside the file is read.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/core/large_block.h"

namespace tracemill {

// What the container's reader refuses (stored as the context's error).
inline constexpr int kErrorPagedFileHeader = 330;   // the file is too short for its headers, or the hidden header lacks its mark
inline constexpr int kErrorPagedHeaderCrc = 331;    // the hidden header does not match its CRC
inline constexpr int kErrorPagedEncrypted = 332;    // the drawing's data is encrypted
inline constexpr int kErrorPagedSystemPage = 333;   // a system page lies beyond the end or has sizes out of range
inline constexpr int kErrorPagedSystemChecksum = 334; // a system page does not match its checksum
inline constexpr int kErrorPagedDecompress = 335;   // compressed data is damaged
inline constexpr int kErrorPagedPageMap = 336;      // the page map is damaged
inline constexpr int kErrorPagedSectionMap = 337;   // the section map is damaged
inline constexpr int kErrorPagedDataPage = 338;     // a data page's header does not agree with the maps, or lies beyond the end
inline constexpr int kErrorPagedDataChecksum = 339; // a data page does not match its checksum
inline constexpr int kErrorPagedSectionMissing = 340; // a section the drawing needs is missing

// One page of a named section, as the section map lists it.
struct DwgPagedSectionPage {
    uint32_t id = 0;
    uint32_t dataSize = 0;  // the stored (compressed) size of its data
    uint64_t offset = 0;    // where its data lies within the section
    uint64_t address = 0;   // the page's position in the file (from the page map)
};

// A named section of the section map.
struct DwgPagedSection {
    std::string name;
    uint32_t id = 0;
    uint64_t size = 0;          // the size of the whole section's data
    uint32_t pageMaximum = 0;   // the largest size of one page's data once decompressed
    bool compressed = false;
    uint32_t encrypted = 0;     // 1: encrypted (refused when read)
    std::vector<DwgPagedSectionPage> pages;
};

// The fields of the plain head and of the hidden header that a reader uses.
struct DwgPagedHead {
    std::string version;          // "AC1018" ...
    uint8_t maintenance = 0;
    uint32_t previewAddress = 0;  // the file position of the preview's data
    uint16_t codePage = 0;
    uint32_t securityFlags = 0;
    uint32_t pageMapId = 0;
    uint64_t pageMapAddress = 0;  // the file position of the page map's page
    uint32_t sectionMapId = 0;
    uint64_t sectionMapAddress = 0;  // found in the page map
};

// What gives the named sections of a newer DWG file, whichever container holds them: the paged
// container of "AC1018", "AC1024", "AC1027" and "AC1032", or that of "AC1021".
class DwgSectionSource {
  public:
    virtual ~DwgSectionSource() = default;
    // The plain head's fields (version, maintenance release, code page, the preview's position).
    virtual const DwgPagedHead& head() const = 0;
    // The whole data of the named section: 1, or 0 with the reason as the context's error (340
    // when there is no section of that name).
    virtual int readSection(std::string_view name, std::vector<uint8_t>& out) const = 0;
};

// Reads the fields of the plain first 0x80 bytes that the newer versions share into `head` (the
// file must hold them): false when the header after them is not said to start at 0x80.
bool rdDwgReadPlainHead(std::span<const uint8_t> file, DwgPagedHead& head);

// The section of that name among `sections` (of either container), or null.
template <class Section> const Section* rdFindSection(const std::vector<Section>& sections, std::string_view name) {
    for (const Section& section : sections) {
        if (section.name == name) return &section;
    }
    return nullptr;
}

class DwgPagedContainer final : public DwgSectionSource {
  public:
    // The sizes of the container's structures.
    static constexpr size_t kPlainHeadSize = 0x80;
    static constexpr size_t kHiddenHeaderSize = 0x6C;
    static constexpr size_t kFirstPage = 0x100;
    static constexpr size_t kSystemPageHeaderSize = 0x14;
    static constexpr size_t kDataPageHeaderSize = 0x20;
    static constexpr size_t kSectionDescriptionSize = 0x60;
    static constexpr size_t kSectionPageEntrySize = 16;
    // The page types.
    static constexpr uint32_t kPageMapType = 0x41630E3B;
    static constexpr uint32_t kSectionMapType = 0x4163003B;
    static constexpr uint32_t kDataPageType = 0x4163043B;
    // The mask that hides the words of a data page header (with the page's file position).
    static constexpr uint32_t kDataPageMask = 0x4164536B;
    // The largest page that is decompressed, and the most a system page may grow to for each
    // byte of the file.
    static constexpr uint32_t kMostPageData = 0x100000;
    static constexpr uint64_t kSystemPageGrowth = 4;

    // Reads the heads and both maps of `file`, which must outlive the container: 1, or 0 with
    // the reason as the context's error.
    int open(std::span<const uint8_t> file);

    const DwgPagedHead& head() const override { return head_; }
    const std::vector<DwgPagedSection>& sections() const { return sections_; }
    // The section of that name, or null.
    const DwgPagedSection* find(std::string_view name) const { return rdFindSection(sections_, name); }
    // The whole data of a section (pages checked, decompressed and placed): 1, or 0 with the
    // reason as the context's error (340 when there is no section of that name).
    int readSection(std::string_view name, std::vector<uint8_t>& out) const override;
    int readSection(const DwgPagedSection& section, std::vector<uint8_t>& out) const;
    // The same into a buffer that is not cleared first (a large section is written once).
    int readSection(const DwgPagedSection& section, LargeBuffer<uint8_t>& out) const;

  private:
    int readHead();
    template <class Buffer> int readSectionInto(const DwgPagedSection& section, Buffer& out) const;
    // Reads every page of `section` into `out` (its size): each byte is written once, those no
    // page places with zeros.
    int placePages(const DwgPagedSection& section, std::span<uint8_t> out) const;
    // The data of the system page at `address` of `type`, decompressed.
    int readSystemPage(uint64_t address, uint32_t type, std::vector<uint8_t>& out) const;
    int readPageMap(std::span<const uint8_t> map);
    int readSectionMap(std::span<const uint8_t> map);
    // The file position of page `id`, or 0 when the page map has no such page.
    uint64_t pageAddress(uint32_t id) const;
    struct MappedPage;
    const MappedPage* findPage(uint32_t id) const;
    // Checks data page `page` and puts its data in `out`; `produced` gets how many bytes it holds.
    int readDataPage(const DwgPagedSection& section, const DwgPagedSectionPage& page, std::span<uint8_t> out,
                     size_t& produced) const;

    std::span<const uint8_t> file_;
    DwgPagedHead head_;
    // Page id and file position of each page, and its size in the map.
    struct MappedPage {
        uint32_t id = 0;
        uint64_t address = 0;
        uint32_t size = 0;
    };
    std::vector<MappedPage> pages_;  // sorted by id
    std::vector<DwgPagedSection> sections_;
};

} // namespace tracemill
