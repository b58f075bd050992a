// A writer of the data-storage section of 2013 and 2018 DWG files for tests: small sections
// whose every byte is known, laid out as the files have them (a file header, a segment index,
// a data index, one "_data_" segment with the records inline or as blob references, "blob01"
// segments for the pages of the large ones), so that the reader is checked on them and on
// damaged copies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tracemill::test {

struct DataStorageTestRecord {
    uint64_t handle = 0;
    std::vector<uint8_t> bytes;
    // 0: inline; else the bytes are split into that many "blob01" pages.
    uint32_t blobPages = 0;
};

struct DataStorageTestOptions {
    // An older copy of the first record, with other bytes, kept in the "_data_" segment before
    // the records but named by no entry of the data index.
    bool staleCopy = false;
    // A null entry (three zeros) in the data index before the records' entries.
    bool nullEntry = false;
};

// Where the writer put the structures, as offsets in the section (for tests that damage them).
struct DataStorageTestLayout {
    size_t segmentIndex = 0;  // the segment-index segment
    size_t dataIndex = 0;     // the data-index segment
    size_t dataSegment = 0;   // the "_data_" segment
    std::vector<size_t> entries;  // the data-index entry of each record
    std::vector<size_t> headers;  // the record header of each record
    std::vector<size_t> records;  // each record's size word (or blob mark)
    std::vector<std::vector<size_t>> blobPages;  // each record's "blob01" segments
    // Segment numbers, for entries that name them.
    uint32_t segmentIndexNumber = 0, dataIndexNumber = 0, dataSegmentNumber = 0;
};

// Segment-index entries (by number) and segment-header fields, for tests that damage them.
inline constexpr size_t kDataStorageSegmentEntrySize = 12;
inline constexpr size_t kDataStorageSegmentHeaderSize = 0x30;

std::vector<uint8_t> writeDataStorageSection(const std::vector<DataStorageTestRecord>& records,
                                             const DataStorageTestOptions& options = {},
                                             DataStorageTestLayout* layout = nullptr);

} // namespace tracemill::test
