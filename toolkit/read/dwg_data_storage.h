// The data-storage section of 2013 and 2018 DWG files ("AcDb:AcDsPrototype_1b"): a small file of
// numbered segments in which the drawing keeps the data of some records apart from them, under
// the record's handle (the ACIS data of 3DSOLID, REGION and BODY entities, the thumbnails of
// layouts). It is read through its data index, the only list of the records in use: a segment
// may keep older copies of a record, which nothing names, and the index may hold null entries.
//
// The layout (all numbers little-endian, offsets from the start of the section):
//   file header (0x80): "jard", a 16-bit header size 0x80, ..., at 0x18 the offset of the
//     segment-index segment, at 0x20 its entry count, at 0x28 the number of the data-index
//     segment, at 0x34 the used size (the end of the last segment).
//   segment: a 0x30-byte header (16-bit mark 0xD5AC, a 6-character name, its own number, ...,
//     at 0x10 its size) and its data.
//   segment index ("segidx"): 12-byte entries by segment number: 64-bit offset, 32-bit size.
//   data index ("datidx"): a count, a word, then 12-byte entries: the "_data_" segment, the
//     offset of the record's header in that segment's header array, the schema number; an
//     entry of three zeros is a null entry.
//   "_data_" segment: an array of 0x14-byte record headers (0x14, 1, 64-bit handle, the offset
//     of the record from the record base), padded to 16 bytes; the record base follows. A
//     record is a 32-bit size and its bytes, or the mark 0xBB106BB1 and a blob reference: the
//     total size, the page count, the reference's size (32 + 8 per page), four words, then per
//     page its "blob01" segment and byte count.
//   "blob01" segment: after its header the total size, the page's offset in the data, its
//     index and the page count, its byte count (0x20 bytes), then the bytes.
//
// Every offset, size and count is checked against the section's used size and the segment's
// size before it is used. A damaged section is not a damaged drawing: a look-up says why the
// data of that handle cannot be had, and the record that asked for it goes on without it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "toolkit/core/large_block.h"

namespace tracemill {

// The name of the section in the file's section map.
inline constexpr std::string_view kDataStorageSectionName = "AcDb:AcDsPrototype_1b";

class DwgDataStorage {
  public:
    // The sizes and marks of the section's structures.
    static constexpr size_t kFileHeaderSize = 0x80;
    static constexpr size_t kSegmentHeaderSize = 0x30;
    static constexpr uint16_t kSegmentMark = 0xD5AC;
    static constexpr size_t kIndexEntrySize = 12;
    static constexpr size_t kDataIndexHead = 8;
    static constexpr size_t kRecordHeaderSize = 0x14;
    static constexpr uint32_t kBlobMark = 0xBB106BB1;
    static constexpr size_t kBlobReferenceHead = 32;
    static constexpr size_t kBlobPageEntrySize = 8;
    static constexpr size_t kBlobPageHead = 0x20;

    // Reads the file header, the segment index and the data index of `section`, which must
    // outlive this. False when the section cannot be used at all (then every look-up gives
    // why); the records themselves are read, and checked, only when they are looked up.
    bool open(std::span<const uint8_t> section);
    // The file has no such section, or it could not be taken from the file: every look-up gives
    // `reason`.
    void setUnusable(std::string reason);
    // A section whose records come whole, each with its handle (the ACDSDATA section of a DXF
    // file, named `name` in what a look-up tells): openRecords begins it empty, keepRecord adds
    // a record. A handle given twice is told as one the data index names twice.
    void openRecords(std::string name);
    void keepRecord(uint64_t handle, std::vector<uint8_t> bytes);
    // A record given whole that is damaged (`reason`): a look-up of its handle tells why; one
    // whose handle cannot be read is told with a look-up that finds no record.
    void keepDamagedRecord(uint64_t handle, std::string reason);
    void noteDamagedRecord(std::string reason);

    // The data kept under `handle`: true with its bytes in `out`; false with why in `reason`
    // (no section, a damaged one, no record under the handle, a damaged record).
    bool find(uint64_t handle, std::vector<uint8_t>& out, std::string& reason) const;
    // The same into a buffer that is not cleared first (a solid's stream may be megabytes).
    bool find(uint64_t handle, LargeBuffer<uint8_t>& out, std::string& reason) const;

    // Why the section cannot be used; empty when it can.
    const std::string& unusable() const { return unusable_; }
    // The handles the data index names, in its order, each once.
    const std::vector<uint64_t>& handles() const { return handles_; }

  private:
    struct Entry {
        uint32_t segment = 0;
        size_t record = 0;  // where the record's size word (or blob mark) lies in the segment
        bool twice = false; // the data index names the handle more than once
    };

    bool refuse(std::string reason);
    // The bytes of segment `number` (its header first), checked against the segment index and
    // its header: its mark, its own number and, when `name` is given, its name.
    bool segment(uint32_t number, std::string_view name, std::span<const uint8_t>& out, std::string& reason) const;
    // The record whose header lies at `headerOffset` of the array of `_data_` segment `number`:
    // its handle, and where its size word or blob mark lies. The base of the records of each
    // segment (after its header array, which has no count) is found once, in `bases`.
    bool recordHeader(uint32_t number, uint32_t headerOffset, std::unordered_map<uint32_t, size_t>& bases,
                      uint64_t& handle, size_t& at, std::string& reason) const;
    // The data under `handle` as the pieces of the section (or the record given whole) that
    // hold it, in order: false with why in `reason`, as find.
    bool locate(uint64_t handle, std::vector<std::span<const uint8_t>>& pieces, std::string& reason) const;
    template <class Buffer> bool findInto(uint64_t handle, Buffer& out, std::string& reason) const;
    bool readRecord(const Entry& entry, std::vector<std::span<const uint8_t>>& pieces, std::string& reason) const;
    // The pages a blob reference names, checked, as pieces of the section.
    bool joinBlob(std::span<const uint8_t> reference, std::string_view where,
                  std::vector<std::span<const uint8_t>>& pieces, std::string& reason) const;

    std::span<const uint8_t> section_;
    std::string name_ = "the data-storage section";
    std::string unusable_ = "the data-storage section has not been read";
    // The records given whole (openRecords), by handle; those given twice name no bytes.
    std::unordered_map<uint64_t, std::vector<uint8_t>> given_;
    std::unordered_set<uint64_t> givenTwice_;
    std::unordered_map<uint64_t, std::string> givenDamaged_;
    bool givenWhole_ = false;  // the records come whole (openRecords), not from a section's bytes
    uint64_t segmentIndex_ = 0;  // the offset of the segment-index segment
    uint32_t segmentCount_ = 0;
    std::unordered_map<uint64_t, Entry> entries_;
    std::vector<uint64_t> handles_;
    // Entries of the data index whose record header cannot be read (records given whole whose
    // handle cannot be read): how many, and the first one's reason (a handle not found may be
    // among them).
    uint32_t damagedEntries_ = 0;
    std::string firstDamage_;
};

// The SAT text of a solid's record (its bytes as DwgDataStorage::find gives them, or as a DXF
// file's copy of the section holds them): the binary ACIS stream read into text
// (acis_binary_text.h), made straight in `text` (the stream that keeps it). True with the text in
// `text`; false (`text` empty) with why in `reason`.
bool rdDataStorageSatText(std::span<const uint8_t> record, std::vector<uint8_t>& text, std::string& reason);

} // namespace tracemill
