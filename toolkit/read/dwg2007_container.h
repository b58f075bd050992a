// The container of 2007 DWG files ("AC1021"): the plain first 0x80 bytes, the Reed-Solomon
// coded file header and its compressed 0x110-byte content, the page map and the section map
// (coded, compressed system pages), and the data pages of the named sections. It gives sections
// by name as the paged container of the other newer versions does (`DwgSectionSource`). Every
// length, offset, count and page id is checked against the file and the section's own sizes
// before it is used, damaged bytes of coded blocks are mended by their parity where it can, and
// a damaged or truncated file is refused with the number of what was found wrong.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/read/dwg_paged_container.h"

namespace tracemill {

// What the container's reader refuses (stored as the context's error). It shares with the paged
// container 332 (an encrypted drawing), 335 (damaged compressed data) and 340 (a missing section).
inline constexpr int kErrorDwg2007FileHeader = 341;   // too short for the coded header, or its fields out of range
inline constexpr int kErrorDwg2007Uncorrectable = 342; // a coded block has more damage than its parity can mend
inline constexpr int kErrorDwg2007FileSize = 343;     // the file is shorter than the size its header gives
inline constexpr int kErrorDwg2007SystemPage = 344;   // a system page lies beyond the end or has sizes out of range
inline constexpr int kErrorDwg2007PageMap = 345;      // the page map is damaged
inline constexpr int kErrorDwg2007SectionMap = 346;   // the section map is damaged
inline constexpr int kErrorDwg2007DataPage = 347;     // a data page lies beyond the end or disagrees with the maps
inline constexpr int kErrorDwg2007Unchecked = 348;    // a form of the container no checked file showed

// The fields of the decompressed file header (0x110 bytes of 64-bit values) that the reader uses.
struct Dwg2007Header {
    static constexpr size_t kSize = 0x110;
    uint64_t fileSize = 0;
    uint64_t pageMapCorrection = 0;   // how many times the page map's data is stored
    uint64_t pageMapOffset = 0;       // from the first page
    uint64_t pageMapId = 0;
    uint64_t pageMapCompressed = 0;
    uint64_t pageMapSize = 0;         // decompressed
    uint64_t pageCount = 0;
    uint64_t highestPageId = 0;
    uint64_t sectionCount = 0;        // the named sections and one empty description
    uint64_t sectionMapCompressed = 0;
    uint64_t sectionMapId = 0;
    uint64_t sectionMapSize = 0;      // decompressed
    uint64_t sectionMapCorrection = 0;
};

// Reads the fields of the decompressed header.
Dwg2007Header rdDwg2007ParseHeader(std::span<const uint8_t, Dwg2007Header::kSize> bytes);

// A page of the page map.
struct Dwg2007MappedPage {
    uint64_t id = 0;
    uint64_t address = 0;  // the file position
    uint64_t size = 0;     // its room in the file
};

// One page of a named section, as the section map lists it.
struct Dwg2007SectionPage {
    uint64_t offset = 0;          // where its data lies within the section
    uint64_t id = 0;
    uint64_t dataSize = 0;        // decompressed
    uint64_t storedSize = 0;      // compressed (as large as dataSize when stored plainly)
    uint64_t address = 0;         // the file position (from the page map)
    uint64_t room = 0;            // its room in the file (from the page map)
};

// A named section of the section map.
struct Dwg2007Section {
    std::string name;
    uint64_t size = 0;
    uint64_t pageMaximum = 0;
    uint64_t encrypted = 0;
    uint64_t hash = 0;
    bool coded = false;           // its pages are Reed-Solomon coded (else stored plainly)
    std::vector<Dwg2007SectionPage> pages;
};

// The page map's data: pages follow each other from `firstPage`; each lies within `fileSize`;
// an entry with a negative id is free room, not listed. 1, or 0 with 345.
int rdDwg2007ReadPageMap(std::span<const uint8_t> map, uint64_t firstPage, uint64_t fileSize,
                         std::vector<Dwg2007MappedPage>& pages);
// The section map's data against the page map (sorted by id): 1, or 0 with 346 (348 for an
// unknown encoding).
int rdDwg2007ReadSectionMap(std::span<const uint8_t> map, const std::vector<Dwg2007MappedPage>& pages,
                            std::vector<Dwg2007Section>& sections);

class Dwg2007Container final : public DwgSectionSource {
  public:
    static constexpr size_t kPlainHeadSize = 0x80;
    static constexpr size_t kCodedHeaderSize = 3 * 255;
    static constexpr size_t kCodedHeaderRoom = 0x400;   // the coded header's block, copied at the file's end
    static constexpr size_t kFirstPage = 0x480;
    static constexpr size_t kSystemParity = 16;         // RS(255, 239) of the header and system pages
    static constexpr unsigned kSystemField = 0x169;
    static constexpr size_t kDataParity = 4;            // RS(255, 251) of coded data pages
    static constexpr unsigned kDataField = 0x11D;
    static constexpr uint64_t kMostPageData = 0x100000;
    static constexpr uint64_t kMostCorrection = 64;
    static constexpr uint64_t kSystemPageGrowth = 4;

    // Reads the heads and both maps of `file`, which must outlive the container: 1, or 0 with
    // the reason as the context's error.
    int open(std::span<const uint8_t> file);

    const DwgPagedHead& head() const override { return head_; }
    const Dwg2007Header& header() const { return header_; }
    const std::vector<Dwg2007Section>& sections() const { return sections_; }
    // The pages of the page map, by id.
    const std::vector<Dwg2007MappedPage>& pages() const { return pages_; }
    // How many damaged bytes the parity mended so far (in the header, the maps and read pages).
    size_t corrected() const { return corrected_; }
    // The section of that name, or null.
    const Dwg2007Section* find(std::string_view name) const { return rdFindSection(sections_, name); }
    // The whole data of a section: 1, or 0 with the reason as the context's error (340 when there
    // is no section of that name).
    int readSection(std::string_view name, std::vector<uint8_t>& out) const override;
    int readSection(const Dwg2007Section& section, std::vector<uint8_t>& out) const;

  private:
    int readHead();
    int readCodedHeader(size_t at);
    // The data of a coded, compressed system page.
    int readSystemPage(uint64_t address, uint64_t room, uint64_t stored, uint64_t size, uint64_t correction,
                       std::vector<uint8_t>& out) const;
    const Dwg2007MappedPage* findPage(uint64_t id) const;
    int readDataPage(const Dwg2007Section& section, const Dwg2007SectionPage& page, std::span<uint8_t> out) const;

    std::span<const uint8_t> file_;
    DwgPagedHead head_;
    Dwg2007Header header_;
    std::vector<Dwg2007MappedPage> pages_;  // sorted by id
    std::vector<Dwg2007Section> sections_;
    mutable size_t corrected_ = 0;
};

} // namespace tracemill
