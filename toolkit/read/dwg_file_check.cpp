/*
 * Checks the head of a pre-R13 DWG file before it is read. Only files with the AC1009 signature
 * and the checksummed layout number are examined. The check reads the file head, bounds the header
 * block, and compares its CRC-16 with the two bytes stored at its end. It then makes sure each
 * section end and each table offset lies within the file. The result is -1 when the signature is
 * not one this check handles, 0 when the file passed or was not examined, and 1 when it failed
 * with its error number set.
 */
#include "toolkit/read/dwg_file_check.h"

#include <string_view>

#include "base/byte_order.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/version_index.h"
#include "toolkit/read/dwg12_file_layout.h"
#include "toolkit/codec/crc16.h"

namespace tracemill {
namespace {

// The largest header block the check accepts.
constexpr uint32_t kMaxCheckedHeader = 2048;

// Records the error number and gives 1, the result that marks a failed check.
int fail(int number) {
    dbSetError(number);
    return 1;
}

} // namespace

int rdCheckDwgFile(std::span<const uint8_t> file, int /*mode*/) {
    if (file.size() < kDwg12SignatureSize) return -1;
    const int version =
        dbVersionIndex(std::string_view(reinterpret_cast<const char*>(file.data()), kDwg12SignatureSize));
    // Unknown signatures and those older than AC1009 are not this check's to judge, and -1 tells
    // the caller so.
    if (version == kVersionUnknown || version < kVersionAC1009) return -1;
    if (version > kVersionAC1009) return 0;
    // A file too short to reach the block start, or one with another layout number, has no header
    // checksum to compare and passes.
    if (file.size() < kDwg12BlockStartOffset ||
        getLe16(file.data() + kDwg12LayoutNumberOffset) != kDwg12ChecksummedLayout) {
        return 0;
    }

    Dwg12FileHead head;
    if (!rdReadDwg12FileHead(file, version, head)) return fail(kErrorDwgCheckHeaderSize);
    // The header block runs up to the entities' begin sentinel; its last two bytes are its
    // checksum.
    const uint32_t headerSize = head.headerSize();
    // A header below 2 bytes leaves no room for its checksum, and headerSize - 2 would wrap.
    if (head.entityStart > kMaxCheckedHeader || headerSize < 2) return fail(kErrorDwgCheckHeaderSize);
    if (head.entityStart > file.size()) return fail(kErrorDwgCheckEntitiesStart);
    const uint16_t stored = getLe16(file.data() + headerSize - 2);
    // The CRC runs from seed 0 over every header byte except the last two, and the stored value is
    // that CRC xored with kDwg12HeaderCrcXor.
    if (uint16_t(wrCrc16(0, file.data(), headerSize - 2) ^ kDwg12HeaderCrcXor) != stored) {
        return fail(kErrorDwgCheckHeaderCrc);
    }

    const uint64_t length = file.size();
    // Each start plus its size is summed in 64 bits, so two 32-bit fields cannot wrap below the
    // file length. Each end pairs by index with its own error number.
    const std::array<uint64_t, kDwgCheckSectionErrors.size()> sections = {
        head.entityStart, head.entityEnd, head.blockStart, uint64_t(head.blockStart) + head.blockSize,
        uint64_t(head.extraStart) + head.extraSize};
    for (size_t i = 0; i < sections.size(); ++i) {
        if (sections[i] > length) return fail(kDwgCheckSectionErrors[i]);
    }
    for (int t = 0; t < kDwg12TableCount; ++t) {
        const Dwg12TableHead& table = head.tables[size_t(t)];
        // The record size and count are taken as signed, so one with its top bit set counts as
        // negative and fails with that table's own error.
        if (int16_t(table.recordSize) < 0 || int32_t(table.count) < 0 || table.offset > length) {
            return fail(kDwgCheckTableErrors[size_t(t)]);
        }
    }
    return 0;
}

} // namespace tracemill
