/*
 * Builds a DWG data-storage section in memory from test records, placing every byte itself. Each
 * record becomes either an inline size word with its bytes or a blob reference whose pages go into
 * "blob01" segments. The "_data_" segment holds one record header per stored record, padding, and
 * then the records; the data index points at those headers. The segment index maps each segment
 * number to an offset and size, and the file header at offset 0 names the segment index.
 * Optionally the offsets of each structure are reported through layout so that tests can damage
 * them.
 */
#include "data_storage_writer.h"

#include "base/byte_order.h"
#include "toolkit/read/dwg_data_storage.h"

namespace tracemill::test {
namespace {

// Every segment is padded with 0x70 to a multiple of 0x80 bytes.
constexpr size_t kSegmentAlignment = 0x80;
constexpr uint8_t kSegmentPadding = 0x70;
constexpr size_t kRecordHeaderSize = DwgDataStorage::kRecordHeaderSize;
constexpr uint32_t kBlobMark = DwgDataStorage::kBlobMark;

void append32(std::vector<uint8_t>& out, uint32_t value) { appendLe(out, value, 4); }
void append64(std::vector<uint8_t>& out, uint64_t value) { appendLe(out, value, 8); }

// A segment: its 0x30-byte header and its data, padded to the alignment. The header of a blob
// page gives 0x30 as its size and 1 as its flag.
std::vector<uint8_t> segment(const char (&name)[7], uint32_t number, const std::vector<uint8_t>& data,
                             bool blobPage = false) {
    std::vector<uint8_t> out;
    appendLe(out, DwgDataStorage::kSegmentMark, 2);
    out.insert(out.end(), name, name + 6);
    append32(out, number);
    append32(out, blobPage ? 1 : 0);
    // Header plus data rounded up: 0x20 data bytes give 0x50, which rounds to 0x80; 0x51 bytes
    // give 0x81, which rounds to 0x100.
    const size_t size = (kDataStorageSegmentHeaderSize + data.size() + kSegmentAlignment - 1) / kSegmentAlignment *
                        kSegmentAlignment;
    append32(out, blobPage ? uint32_t(kDataStorageSegmentHeaderSize) : uint32_t(size));
    append32(out, 0);
    append32(out, 1); // the save that wrote it
    append32(out, 0);
    append32(out, 0);
    append32(out, 0);
    // These 8 bytes complete the header: 2+6 bytes of mark and name and eight 4-byte words make
    // 40, and 8 more make 0x30.
    out.insert(out.end(), 8, 0x55);
    out.insert(out.end(), data.begin(), data.end());
    // A blob page is still padded to its full size, even though its header gives the size as 0x30.
    out.resize(size, kSegmentPadding);
    return out;
}

} // namespace

std::vector<uint8_t> writeDataStorageSection(const std::vector<DataStorageTestRecord>& records,
                                             const DataStorageTestOptions& options, DataStorageTestLayout* layout) {
    DataStorageTestLayout where;
    // Numbers: 1 the segment index, 2 the data index, 3 the records, then the blob pages.
    where.segmentIndexNumber = 1;
    where.dataIndexNumber = 2;
    where.dataSegmentNumber = 3;
    // Numbers from 4 go to blob pages in creation order; the final value is the segment count.
    uint32_t nextNumber = 4;

    // The "_data_" segment: the headers (a stale copy first), padded to 16 with 0x62, then the
    // records; blob pages get their segments.
    struct Stored {
        uint64_t handle;
        std::vector<uint8_t> record;  // the size word and bytes, or the blob mark and reference
    };
    std::vector<Stored> stored;
    std::vector<std::vector<uint8_t>> pageSegments;
    std::vector<std::vector<uint32_t>> pageNumbers(records.size());
    // The stale copy takes the first record's handle and 5 bytes, and it comes first, so
    // firstRecord becomes 1 and every real record's header moves down by one.
    if (options.staleCopy && !records.empty()) {
        std::vector<uint8_t> record;
        append32(record, 5);
        record.insert(record.end(), {'s', 't', 'a', 'l', 'e'});
        stored.push_back({records[0].handle, record});
    }
    const size_t firstRecord = stored.size();
    for (size_t r = 0; r < records.size(); ++r) {
        const DataStorageTestRecord& in = records[r];
        std::vector<uint8_t> record;
        if (in.blobPages == 0) {
            append32(record, uint32_t(in.bytes.size()));
            record.insert(record.end(), in.bytes.begin(), in.bytes.end());
        } else {
            const uint32_t pages = in.blobPages;
            append32(record, kBlobMark);
            append64(record, in.bytes.size());
            append32(record, pages);
            // The reference's own size: 32 bytes of fixed fields plus 8 (number and count) per
            // page.
            append32(record, 32 + 8 * pages);
            append32(record, uint32_t(in.bytes.size()));
            append32(record, uint32_t(in.bytes.size()));
            append32(record, 0);
            append32(record, 0);
            size_t offset = 0;
            for (uint32_t p = 0; p < pages; ++p) {
                // Pages get equal shares and the last takes the remainder: 10 bytes over 3 pages
                // give 3, 3 and 4.
                const size_t count = p + 1 == pages ? in.bytes.size() - offset : in.bytes.size() / pages;
                const uint32_t number = nextNumber++;
                append32(record, number);
                append32(record, uint32_t(count));
                std::vector<uint8_t> page;
                // Each page's data starts with the total size, its offset, its index, the page
                // count and its byte count, then its slice.
                append64(page, in.bytes.size());
                append64(page, offset);
                append32(page, p);
                append32(page, pages);
                append64(page, count);
                page.insert(page.end(), in.bytes.begin() + ptrdiff_t(offset), in.bytes.begin() + ptrdiff_t(offset + count));
                pageSegments.push_back(segment("blob01", number, page, true));
                pageNumbers[r].push_back(number);
                offset += count;
            }
        }
        stored.push_back({in.handle, record});
    }
    std::vector<uint8_t> data;
    uint32_t recordOffset = 0;
    for (const Stored& s : stored) {
        // Each header has four fields: the header size word, 1, the handle, and the record's
        // offset counted from the first record after the padding.
        append32(data, uint32_t(kRecordHeaderSize));
        append32(data, 1);
        append64(data, s.handle);
        append32(data, recordOffset);
        recordOffset += uint32_t(s.record.size());
    }
    // The headers are 20 bytes each, so two of them (40 bytes) are padded to 48.
    const size_t base = (data.size() + 15) / 16 * 16;
    data.resize(base, 0x62);
    std::vector<size_t> recordInData;
    for (const Stored& s : stored) {
        recordInData.push_back(data.size());
        data.insert(data.end(), s.record.begin(), s.record.end());
    }

    // The data index: the count, a word, the entries.
    std::vector<uint8_t> index;
    // A null entry counts in the total and takes 12 zero bytes before the records' entries.
    const uint32_t entries = uint32_t(records.size() + (options.nullEntry ? 1 : 0));
    append32(index, entries);
    append32(index, 0);
    if (options.nullEntry) index.insert(index.end(), 12, 0);
    const size_t firstEntry = index.size();
    for (size_t r = 0; r < records.size(); ++r) {
        append32(index, where.dataSegmentNumber);
        // The entry gives the offset of the record's header within the segment's data; firstRecord
        // skips the stale copy's header.
        append32(index, uint32_t((firstRecord + r) * kRecordHeaderSize));
        append32(index, 5);
    }

    // Laid out: the file header, the segment index, the data index, the records, the pages.
    const uint32_t segmentCount = nextNumber;
    // One 12-byte entry per number from 0 up; number 0 names no segment and stays zero.
    std::vector<uint8_t> indexData(size_t(segmentCount) * kDataStorageSegmentEntrySize, 0);
    const std::vector<uint8_t> dataIndexSegment = segment("datidx", where.dataIndexNumber, index);
    const std::vector<uint8_t> dataSegment = segment("_data_", where.dataSegmentNumber, data);
    // The size comes from the still-zero index, since filling in the entries later doesn't change
    // the size.
    const size_t indexSize = segment("segidx", where.segmentIndexNumber, indexData).size();
    where.segmentIndex = 0x80;
    where.dataIndex = where.segmentIndex + indexSize;
    where.dataSegment = where.dataIndex + dataIndexSegment.size();
    size_t end = where.dataSegment + dataSegment.size();
    // Each entry holds an 8-byte offset and then a 4-byte size.
    auto place = [&](uint32_t number, size_t offset, size_t size) {
        putLe64(&indexData[number * kDataStorageSegmentEntrySize], offset);
        putLe32(&indexData[number * kDataStorageSegmentEntrySize + 8], uint32_t(size));
    };
    place(where.segmentIndexNumber, where.segmentIndex, indexSize);
    place(where.dataIndexNumber, where.dataIndex, dataIndexSegment.size());
    place(where.dataSegmentNumber, where.dataSegment, dataSegment.size());
    std::vector<size_t> pageAt;
    for (size_t p = 0; p < pageSegments.size(); ++p) {
        // Page p got number 4+p when it was made, so its entry goes there.
        place(uint32_t(4 + p), end, pageSegments[p].size());
        pageAt.push_back(end);
        end += pageSegments[p].size();
    }

    std::vector<uint8_t> out;
    out.insert(out.end(), {'j', 'a', 'r', 'd'});
    appendLe(out, 0x80, 2);
    appendLe(out, 1, 2);
    append32(out, 8);
    append32(out, 2);
    append32(out, 0);
    append32(out, 1);                                  // save counter
    append32(out, uint32_t(where.segmentIndex));       // 0x18
    append32(out, 0);
    append32(out, segmentCount);                       // 0x20
    append32(out, 0);                                  // schema index: none here
    append32(out, where.dataIndexNumber);              // 0x28
    append32(out, 0);                                  // search segment: none here
    append32(out, 0);                                  // previous save: none
    append32(out, uint32_t(end));                      // 0x34 used size
    // Zeros up to 0x80, where the segment index starts, as its offset at 0x18 says.
    out.resize(0x80, 0);
    // Built again now that place has filled in the entries.
    const std::vector<uint8_t> indexSegment = segment("segidx", where.segmentIndexNumber, indexData);
    out.insert(out.end(), indexSegment.begin(), indexSegment.end());
    out.insert(out.end(), dataIndexSegment.begin(), dataIndexSegment.end());
    out.insert(out.end(), dataSegment.begin(), dataSegment.end());
    for (const std::vector<uint8_t>& page : pageSegments) out.insert(out.end(), page.begin(), page.end());

    if (layout) {
        for (size_t r = 0; r < records.size(); ++r) {
            where.entries.push_back(where.dataIndex + kDataStorageSegmentHeaderSize + firstEntry + r * 12);
            where.headers.push_back(where.dataSegment + kDataStorageSegmentHeaderSize +
                                    (firstRecord + r) * kRecordHeaderSize);
            where.records.push_back(where.dataSegment + kDataStorageSegmentHeaderSize + recordInData[firstRecord + r]);
            std::vector<size_t> pages;
            // pageAt is indexed from 0 while page numbers start at 4.
            for (uint32_t number : pageNumbers[r]) pages.push_back(pageAt[number - 4]);
            where.blobPages.push_back(pages);
        }
        *layout = where;
    }
    return out;
}

} // namespace tracemill::test
