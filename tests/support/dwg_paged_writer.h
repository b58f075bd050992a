// A writer of the paged DWG container for tests: our own "type 2" compressor and a container
// built from named sections, so that the reader is checked on small files whose every byte is
// known, and damaged copies of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tracemill::test {

// Compresses `data` into a "type 2" stream (greedy matching over the whole reach of the
// format, every instruction form used where it fits). Data of 1 to 3 bytes cannot be written
// in the format and gives an empty stream.
std::vector<uint8_t> compressType2(const std::vector<uint8_t>& data);

struct PagedTestSection {
    std::string name;
    std::vector<uint8_t> data;
    bool compressed = true;
    uint32_t pageMaximum = 0x7400;
};

struct PagedTestOptions {
    std::string version = "AC1018";
    uint32_t securityFlags = 0;
    bool gapBeforeMaps = false;   // a free gap listed in the page map before the system pages
    uint32_t encryptedSection = 0; // the section-map "encrypted" value of every section
};

// Where the writer put the container's structures (for tests that damage them).
struct PagedTestLayout {
    struct Page {
        uint32_t address = 0;
        uint32_t size = 0;  // the page's room in the file
        uint32_t headerSize = 0;
    };
    std::vector<Page> dataPages;
    Page sectionMap;
    Page pageMap;
};

// A whole file holding the sections in their order (section ids from 1 on).
std::vector<uint8_t> writePagedContainer(const std::vector<PagedTestSection>& sections,
                                         const PagedTestOptions& options = {}, PagedTestLayout* layout = nullptr);

} // namespace tracemill::test
