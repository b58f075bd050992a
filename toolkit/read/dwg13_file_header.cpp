/*
 * Reads the fixed fields and section locators of an R13 to 2000 DWG file header, and finds the
 * data of a framed section. The header reader moves a ByteCursor to fixed offsets for the
 * maintenance byte, image position and code page, then reads the locator list. It reports failures
 * through dbSetError. The framed-section reader skips the sentinel, reads the size and returns a
 * view of that many bytes of `file`.
 */
#include "toolkit/read/dwg13_file_header.h"

#include "toolkit/core/system_context.h"
#include "toolkit/core/version_index.h"
#include "toolkit/read/byte_cursor.h"
#include "toolkit/read/dwg13_file_layout.h"

namespace tracemill {

int rdDwg13ReadFileHeader(std::span<const uint8_t> file, int versionIndex, Dwg13FileHeader& out) {
    // Reset first so no field of an earlier result survives.
    out = Dwg13FileHeader();
    out.versionIndex = versionIndex;
    ByteCursor cursor(file, dwg13::kMaintenanceOffset);
    out.maintenance = cursor.u8();
    cursor.seek(dwg13::kImageOffsetField);
    out.imagePosition = cursor.le32();
    cursor.seek(dwg13::kCodePageOffset);
    out.codePage = cursor.le16();
    cursor.seek(dwg13::kLocatorCountOffset);
    // Only the first byte of the count is used.
    const size_t count = cursor.le32() & 0xFF;
    // The count is at most 255, so the product cannot overflow; `remaining` bounds the whole list
    // before any record is read.
    if (cursor.overrun() || count < dwg13::kLocatorObjectMap + 1 || count * dwg13::kLocatorSize > cursor.remaining())
        return dbSetError(kErrorDwgLocatorOutside);
    out.locators.resize(count);
    for (Dwg13Locator& locator : out.locators) {
        locator.number = cursor.u8();
        locator.position = cursor.le32();
        locator.size = cursor.le32();
        if (locator.position > file.size()) return dbSetError(kErrorDwgLocatorOutside);
    }
    return 1;
}

bool rdDwg13FramedSection(std::span<const uint8_t> file, uint64_t position, std::span<const uint8_t>& data) {
    // AC1015 lies below AC1024, so no high size word is read.
    return rdDwg13FramedSection(file, position, kVersionAC1015, data);
}

bool rdDwg13FramedSection(std::span<const uint8_t> file, uint64_t position, int versionIndex,
                          std::span<const uint8_t>& data) {
    data = {};
    if (position > file.size()) return false;
    ByteCursor cursor(file, size_t(position));
    cursor.skip(dwg13::kSentinelSize);
    // The size is read whole: a section of 32 KB or more is as readable as a small one.
    const uint32_t size = cursor.le32();
    // Reading the high word also moves the cursor past it, so the data starts after both words.
    if (versionIndex >= kVersionAC1024 && cursor.le32() != 0) return false;
    // `overrun` catches a sentinel or size word cut short by the end of the file.
    if (cursor.overrun() || size > cursor.remaining()) return false;
    data = cursor.take(size);
    return true;
}

} // namespace tracemill
