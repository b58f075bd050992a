/*
 * Writes the start of an R13-family drawing file: the file header with its section locators, the
 * header-end sentinel, a fixed block from AC1015 on, and then the framed header-variables section.
 * writeHeader sets that order. It builds the file header from positions and sizes held in the
 * shared Dwg13WriteState, then encodes the header variables through a bit writer.
 * wrDwgFramedSection wraps them in sentinels, a size and a CRC, and stores their position and size
 * back into that state. The locators therefore carry whatever values the state holds when
 * wrDwgFileHeaderBytes runs.
 */
#include "toolkit/write/dwg13/header_section_writer.h"

#include <array>

#include "base/byte_order.h"
#include "toolkit/core/dim_style_fixup.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/version_index.h"
#include "toolkit/read/dwg13_file_layout.h"
#include "toolkit/read/dwg13_header_section.h"
#include "toolkit/codec/crc16.h"
#include "toolkit/write/dwg13/field_writer.h"
#include "toolkit/write/dwg13/object_framing.h"
#include "toolkit/write/version_holds.h"

namespace tracemill {
namespace {

// The block that follows the file header of "AC1015" files (locator 5).
constexpr uint32_t kFixedBlockPosition = 97;
// Written unchanged after the header-end sentinel for AC1015 and later; kFixedBlockPosition and
// its length also fill the sixth locator.
constexpr std::array<uint8_t, 123> kFixedBlock = {
    0xFF, 0x77, 0x00, 0x17, 0x00, 0x06, 0x00, 0x07, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x06, 0x00, 0x01,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x16, 0x00, 0x2E, 0x00, 0x16, 0x00, 0x2E, 0x00, 0x04, 0x00, 0x65, 0x05, 0x04,
    0x00, 0x65, 0x05, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x6E, 0x67, 0x25, 0x00, 0x53, 0x43, 0x55, 0x04, 0x6F,
    0x67, 0x25, 0x00, 0x87, 0x9B, 0x50, 0x03, 0x4A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// The size of a framed section around its data: two sentinels, the size and the CRC.
constexpr uint32_t kFrameBytes = 2 * dwg13::kSentinelSize + 4 + 2;

// Returns nonzero on success and 0 as soon as any write fails, so the caller can turn a failure
// into an error code.
int writeHeader(const Drawing& drawing, OutputContext& output, Dwg13HeaderHandles& handles) {
    (void)drawing;
    Dwg13WriteState& s = *output.dwg13;
    const std::vector<uint8_t> fileHeader = wrDwgFileHeaderBytes(output);
    if (!wrDwgPutFileBytes(output, fileHeader.data(), fileHeader.size())) return 0;
    if (!wrDwgPutFileBytes(output, dwg13::kFileHeaderEnd.data(), dwg13::kSentinelSize)) return 0;
    // Only AC1015 and later carry the fixed block, which matches the sixth locator that only those
    // versions list.
    if (s.versionIndex >= kVersionAC1015 && !wrDwgPutFileBytes(output, kFixedBlock.data(), kFixedBlock.size()))
        return 0;

    BitWriter bits;
    Dwg13FieldWriter io(bits, s.versionIndex, Handle(), output.header.dwgcodepage);
    // Works on a copy, so joining the fit and text movement does not change output.header.
    HeaderBlock header = output.header;
    // The fit holds the text movement too before 2000.
    if (s.versionIndex < kVersionAC1015) header.dimatfit = dbJoinDimFit(header.dimatfit, header.dimtmove);
    uint32_t flags = dwg13JoinHeaderFlags(header) | 0x800;
    int16_t dimUnit = dwg13JoinDimUnit(header.dimlunit, header.dimfrac);
    dwg13HeaderVariables(io, header, handles, flags, dimUnit);
    // The section's start offset and full framed size go into s.headerVariablesStart and
    // s.headerVariablesSize, which feed locator 0.
    return wrDwgFramedSection(output, dwg13::kHeaderVariablesStart.data(), dwg13::kHeaderVariablesEnd.data(),
                              bits.takeBytes(), s.headerVariablesStart, s.headerVariablesSize);
}

} // namespace

int wrDwgLocatorCount(int versionIndex) {
    // AC1015 and later give 6, AC1014 gives 5 and older versions give 4; kCrcXor below is indexed
    // by this count minus 4.
    return versionIndex >= kVersionAC1015 ? 6 : versionIndex == kVersionAC1014 ? 5 : 4;
}

size_t wrDwgFileHeaderSize(int versionIndex) {
    return dwg13::kLocatorsOffset + size_t(wrDwgLocatorCount(versionIndex)) * dwg13::kLocatorSize;
}

std::vector<uint8_t> wrDwgFileHeaderBytes(const OutputContext& output) {
    const Dwg13WriteState& s = *output.dwg13;
    const int version = s.versionIndex;
    const bool r2000 = version >= kVersionAC1015;
    const int count = wrDwgLocatorCount(version);
    // The buffer is zero-filled so unset fields stay 0, and it is two bytes longer than
    // wrDwgFileHeaderSize.
    std::vector<uint8_t> bytes(wrDwgFileHeaderSize(version) + 2, 0);
    const std::string_view signature = kVersionSignatures[version];
    std::copy(signature.begin(), signature.end(), bytes.begin());
    bytes[dwg13::kMaintenanceOffset] = uint8_t(r2000 ? kMaintenanceVersion2000 : 4);
    bytes[dwg13::kMaintenanceOffset + 1] = 1;
    putLe32(&bytes[dwg13::kImageOffsetField], s.imageStart);
    if (r2000) {
        bytes[17] = 0x13;
        bytes[18] = 0x06;
    }
    putLe16(&bytes[dwg13::kCodePageOffset], uint16_t(output.header.dwgcodepage));
    putLe32(&bytes[dwg13::kLocatorCountOffset], uint32_t(count));
    // The fourth locator has size 53 only when a descriptor start is set. The fifth points 512
    // bytes before recordsStart with size 4, or is 0/0 without records. Only the first count
    // entries are written.
    const std::array<std::pair<uint32_t, uint32_t>, 6> locators = {{
        {s.headerVariablesStart, s.headerVariablesSize},
        {s.classesStart, s.classesSize},
        {s.objectMapStart, s.objectMapSize},
        {s.descriptorStart, s.descriptorStart ? 53u : 0u},
        {s.recordsStart ? s.recordsStart - 512 : 0, s.recordsStart ? 4u : 0u},
        {kFixedBlockPosition, uint32_t(kFixedBlock.size())},
    }};
    for (int i = 0; i < count; ++i) {
        uint8_t* at = &bytes[dwg13::kLocatorsOffset + size_t(i) * dwg13::kLocatorSize];
        // Each locator entry is its index byte, then a little-endian 32-bit position and a 32-bit
        // size.
        at[0] = uint8_t(i);
        putLe32(at + 1, locators[size_t(i)].first);
        putLe32(at + 5, locators[size_t(i)].second);
    }
    static constexpr uint16_t kCrcXor[3] = {0x8101, 0x3CC4, 0x8461};
    // With 6 locators, count - 4 = 2 selects 0x8461.
    wrStoreCrc(bytes.data(), bytes.size(), kCrcXor[count - 4]);
    return bytes;
}

int wrDwgFramedSection(OutputContext& output, const uint8_t* startSentinel, const uint8_t* endSentinel,
                       const std::vector<uint8_t>& data, uint32_t& position, uint32_t& size) {
    Dwg13WriteState& s = *output.dwg13;
    // The position is taken before any byte is written, so it is the offset of the start sentinel.
    position = uint32_t(s.filePosition);
    // The size covers the whole frame; for example, 100 data bytes give 100 + 2 * kSentinelSize +
    // 6.
    size = uint32_t(data.size()) + kFrameBytes;
    uint8_t sizeBytes[4];
    putLe32(sizeBytes, uint32_t(data.size()));
    // The CRC covers the four size bytes and then the data, but not the sentinels.
    uint16_t crc = wrCrc16(kCrcSeedRecords, sizeBytes, 4);
    crc = wrCrc16(crc, data.data(), data.size());
    const uint8_t crcBytes[2] = {uint8_t(crc), uint8_t(crc >> 8)};
    // The && chain stops at the first failed write and then returns 0.
    return wrDwgPutFileBytes(output, startSentinel, dwg13::kSentinelSize) && wrDwgPutFileBytes(output, sizeBytes, 4) &&
           wrDwgPutFileBytes(output, data.data(), data.size()) && wrDwgPutFileBytes(output, crcBytes, 2) &&
           wrDwgPutFileBytes(output, endSentinel, dwg13::kSentinelSize);
}

int wrWriteHeaderVarsR13(const Drawing& drawing, OutputContext& output, Dwg13HeaderHandles& handles) {
    return writeHeader(drawing, output, handles) ? 1 : dbSetError(kErrorDwgHeaderSection);
}

int wrWriteHeaderVars2000(const Drawing& drawing, OutputContext& output, Dwg13HeaderHandles& handles) {
    // Same writer as the R13 entry; version differences come only from s.versionIndex.
    return writeHeader(drawing, output, handles) ? 1 : dbSetError(kErrorDwgHeaderSection);
}

} // namespace tracemill
