/*
 * Reads class records from a DWG classes section into `out`: both entry points hand their span to
 * readClasses, which unframes the section and skips the 2004 head. It then decodes records while
 * at least 16 bits are left, or 8 from 2007 on, where the newer streams set the end.
 */
#include "toolkit/read/dwg13_classes_section.h"

#include <algorithm>

#include "toolkit/read/dwg13_file_layout.h"
#include "toolkit/read/dwg2004_sections.h"

namespace tracemill {

namespace {

int readClasses(std::span<const uint8_t> file, uint64_t position, int versionIndex, int codePage,
                std::vector<ClassEntry>& out) {
    out.clear();
    std::span<const uint8_t> data;
    if (!rdDwg13FramedSection(file, position, versionIndex, data)) return 0;
    BitReader bits(data, uint64_t(data.data() - file.data()));
    Dwg13FieldReader io(bits, versionIndex);
    // From 2007 on the records end where their texts start.
    BitReader handleBits;
    uint64_t end = bits.bytes().size() * uint64_t(8);
    if (io.is2007() && !rdPlaceNewerStreams(io, bits, codePage, handleBits, end)) return 0;
    if (io.is2004()) {
        uint16_t highestNumber = 0;
        dwg2004ClassesHead(io, highestNumber);
    }
    // The min keeps the subtraction from wrapping once the position passes `end`; with end 800 and
    // position 790, 10 bits are left and the loop stops.
    while (end - std::min(end, bits.bitPosition()) >= (io.is2007() ? 8 : 16)) {
        ClassEntry entry;
        dwg13ClassRecord(io, entry);
        // A record cut off by the end of the data is dropped, not kept half-read.
        if (bits.overrun()) break;
        out.push_back(std::move(entry));
    }
    return 1;
}

} // namespace

int rdDwg13ReadClasses(std::span<const uint8_t> file, const Dwg13FileHeader& fileHeader,
                       std::vector<ClassEntry>& out) {
    return readClasses(file, fileHeader.locators[dwg13::kLocatorClasses].position, fileHeader.versionIndex, 0, out);
}

int rdDwg2004ReadClasses(std::span<const uint8_t> section, std::vector<ClassEntry>& out, int versionIndex,
                         int codePage) {
    return readClasses(section, 0, versionIndex, codePage, out);
}

} // namespace tracemill
