// The sections of a 2004 DWG file ("AC1018") that hold the drawing, taken from its paged
// container: the header variables, the classes, the object map and the objects. Their records
// are read by the layouts of the R13-2000 reader in their 2004 form.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "toolkit/core/class_list.h"
#include "toolkit/core/header_block.h"
#include "toolkit/read/dwg13_header_layout.h"
#include "toolkit/read/dwg_object_map.h"
#include "toolkit/read/dwg_paged_container.h"

namespace tracemill {

// The first bytes of the objects section.
inline constexpr uint32_t kDwg2004ObjectsMark = 0x0DCA;

struct Dwg2004Sections {
    DwgPagedHead head;
    std::vector<uint8_t> header;   // AcDb:Header, framed as in R13-2000 files
    std::vector<uint8_t> classes;  // AcDb:Classes, framed likewise
    std::vector<uint8_t> handles;  // AcDb:Handles, the object map
    std::vector<uint8_t> objects;  // AcDb:AcDbObjects: the records at the positions the map gives
};

// Reads the container of an "AC1018" file and the four sections: 1, or 0 with the reason as
// the context's error (8 for a file of another version, the container's errors, 340 when a
// section is missing or the objects section lacks its mark).
int rdDwg2004ReadSections(std::span<const uint8_t> file, Dwg2004Sections& out);

// The header variables into `header` (reset by the caller) and `handles`: 1, or 0 when the
// section's data does not fit or its variables run past its end.
int rdDwg2004ReadHeader(const Dwg2004Sections& sections, HeaderBlock& header, Dwg13HeaderHandles& handles);

// The object map; its positions lie within the objects section.
void rdDwg2004ReadObjectMap(const Dwg2004Sections& sections, ObjectMap& map);

} // namespace tracemill
