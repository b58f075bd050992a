#include "toolkit/read/dwg2004_sections.h"

#include "toolkit/core/byte_order.h"
#include "toolkit/core/system_context.h"
#include "toolkit/read/dwg13_file_header.h"
#include "toolkit/read/dwg13_header_section.h"
#include "toolkit/read/dwg_bit_reader.h"

namespace tracemill {

int rdDwg2004ReadSections(std::span<const uint8_t> file, Dwg2004Sections& out) {
    out = Dwg2004Sections();
    DwgPagedContainer container;
    if (file.size() < 6 || std::string_view(reinterpret_cast<const char*>(file.data()), 6) != "AC1018")
        return dbSetError(kErrorDwgUnknownVersion);
    if (!container.open(file)) return 0;
    out.head = container.head();
    if (!container.readSection("AcDb:Header", out.header) || !container.readSection("AcDb:Classes", out.classes) ||
        !container.readSection("AcDb:Handles", out.handles) || !container.readSection("AcDb:AcDbObjects", out.objects))
        return 0;
    if (out.objects.size() < 4 || getLe32(out.objects.data()) != kDwg2004ObjectsMark)
        return dbSetError(kErrorPagedSectionMissing);
    return 1;
}

int rdDwg2004ReadHeader(const Dwg2004Sections& sections, HeaderBlock& header, Dwg13HeaderHandles& handles) {
    std::span<const uint8_t> data;
    if (!rdDwg13FramedSection(sections.header, 0, data)) return 0;
    BitReader bits(data, uint64_t(data.data() - sections.header.data()));
    Dwg13FieldReader io(bits, kVersionAC1018);
    uint32_t flags = 0;
    int16_t dimUnit = header.dimlunit;
    dwg13HeaderVariables(io, header, handles, flags, dimUnit);
    if (bits.overrun()) return 0;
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
