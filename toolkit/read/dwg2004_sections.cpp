#include "toolkit/read/dwg2004_sections.h"

#include "base/byte_order.h"
#include "toolkit/core/system_context.h"
#include "toolkit/read/dwg13_file_header.h"
#include "toolkit/read/dwg13_header_section.h"
#include "toolkit/read/dwg2007_container.h"
#include "toolkit/read/dwg_data_storage.h"
#include "toolkit/read/dwg_bit_reader.h"
#include "toolkit/read/dwg_string_stream.h"

namespace tracemill {

bool rdPlaceNewerStreams(Dwg13FieldReader& io, BitReader& bits, int codePage, BitReader& handleBits,
                         uint64_t& dataEnd) {
    const uint64_t end = uint32_t(rdRawLong(bits)) + kNewerStreamsEndOffset;
    const StringStreamPlace place = rdLocateStringStream(bits, end);
    if (bits.overrun() || place.status == StringStreamStatus::Damaged) return dbSetError(kErrorNewerStrings) != 0;
    BitReader strings = bits;
    strings.seekBit(place.status == StringStreamStatus::Present ? place.start : strings.bytes().size() * uint64_t(8));
    handleBits = bits;
    handleBits.seekBit(end);
    io.setStrings(strings, codePage);
    io.setHandleReader(&handleBits);
    dataEnd = place.start;
    io.setDataEnd(dataEnd);
    return true;
}

namespace {

// The four sections that hold the drawing, from whichever container gives them.
int readDrawingSections(const DwgSectionSource& container, Dwg2004Sections& out) {
    out.head = container.head();
    if (!container.readSection("AcDb:Header", out.header) || !container.readSection("AcDb:Classes", out.classes) ||
        !container.readSection("AcDb:Handles", out.handles) || !container.readSection("AcDb:AcDbObjects", out.objects))
        return 0;
    if (out.objects.size() < 4 || getLe32(out.objects.data()) != kDwg2004ObjectsMark)
        return dbSetError(kErrorPagedSectionMissing);
    return 1;
}

// The data-storage section, when the file has one. The error the container gives for it is
// kept with the sections and not left as the context's: the drawing does not need the section.
void readDataStorage(const DwgPagedContainer& container, Dwg2004Sections& out) {
    const DwgPagedSection* section = container.find(kDataStorageSectionName);
    if (!section) return;
    out.hasDataStorage = true;
    const int before = dbGetError();
    if (!container.readSection(*section, out.dataStorage)) {
        out.dataStorageError = dbGetError();
        out.dataStorage.clear();
        dbSetError(before);
    }
}

} // namespace

int rdDwg2004ReadSections(std::span<const uint8_t> file, Dwg2004Sections& out) {
    out = Dwg2004Sections();
    const int version =
        file.size() < 6 ? kVersionUnknown : dbNewerDwgVersionIndex({reinterpret_cast<const char*>(file.data()), 6});
    if (version < 0) return dbSetError(kErrorDwgUnknownVersion);
    out.versionIndex = version;
    // 2007 files have a container of their own.
    if (version == kVersionAC1021) {
        Dwg2007Container container;
        return container.open(file) && readDrawingSections(container, out);
    }
    DwgPagedContainer container;
    if (!container.open(file) || !readDrawingSections(container, out)) return 0;
    if (version >= kVersionAC1027) readDataStorage(container, out);
    return 1;
}

int rdDwg2004ReadHeader(const Dwg2004Sections& sections, HeaderBlock& header, Dwg13HeaderHandles& handles) {
    std::span<const uint8_t> data;
    if (!rdDwg13FramedSection(sections.header, 0, sections.versionIndex, data)) return 0;
    BitReader bits(data, uint64_t(data.data() - sections.header.data()));
    Dwg13FieldReader io(bits, sections.versionIndex);
    // From 2007 on the texts and the handles have streams of their own after the other fields.
    BitReader handleBits;
    uint64_t dataEnd = 0;
    if (io.is2007() && !rdPlaceNewerStreams(io, bits, int(sections.head.codePage), handleBits, dataEnd)) return 0;
    uint32_t flags = 0;
    int16_t dimUnit = header.dimlunit;
    dwg13HeaderVariables(io, header, handles, flags, dimUnit);
    if (bits.overrun() || handleBits.overrun()) return 0;
    if (io.is2007() && bits.bitPosition() != dataEnd) return dbSetError(kErrorNewerHeaderLayout);
    dwg13SplitHeaderFlags(flags, header);
    // Where a 2004 file keeps MEASUREMENT is not known: it follows the drawing's units, metric
    // for the metric ones (millimetres to kilometres, micrometres to gigametres, nanometres),
    // else the template's.
    switch (header.insunits) {
    case 4: case 5: case 6: case 7: case 12: case 13: case 14: case 15: case 16: case 17:
        header.measurement = 1;
        break;
    default:
        break;
    }
    // The drawing becomes a 2000 drawing.
    header.acadver = std::string(kVersionSignatures[kVersionAC1015]);
    header.acadmaintver = sections.head.maintenance;
    header.dwgcodepage = int16_t(sections.head.codePage);
    header.handling = 1;
    return 1;
}

void rdDwg2004ReadObjectMap(const Dwg2004Sections& sections, ObjectMap& map) {
    rdReadObjectMap(sections.handles, 0, sections.objects.size(), map);
}

} // namespace tracemill
