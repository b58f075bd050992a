#include "toolkit/read/dwg13_classes_section.h"

#include "toolkit/read/dwg13_file_layout.h"

namespace tracemill {

namespace {

int readClasses(std::span<const uint8_t> file, uint64_t position, int versionIndex, std::vector<ClassEntry>& out) {
    out.clear();
    std::span<const uint8_t> data;
    if (!rdDwg13FramedSection(file, position, data)) return 0;
    BitReader bits(data, uint64_t(data.data() - file.data()));
    Dwg13FieldReader io(bits, versionIndex);
    if (io.is2004()) {
        uint16_t highestNumber = 0;
        dwg2004ClassesHead(io, highestNumber);
    }
    while (bits.bitsLeft() >= 16) {
        ClassEntry entry;
        dwg13ClassRecord(io, entry);
        if (bits.overrun()) break;
        out.push_back(std::move(entry));
    }
    return 1;
}

} // namespace

int rdDwg13ReadClasses(std::span<const uint8_t> file, const Dwg13FileHeader& fileHeader,
                       std::vector<ClassEntry>& out) {
    return readClasses(file, fileHeader.locators[dwg13::kLocatorClasses].position, fileHeader.versionIndex, out);
}

int rdDwg2004ReadClasses(std::span<const uint8_t> section, std::vector<ClassEntry>& out) {
    return readClasses(section, 0, kVersionAC1018, out);
}

} // namespace tracemill
