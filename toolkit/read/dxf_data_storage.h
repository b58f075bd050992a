// The ACDSDATA section of DXF files from 2013 on: where the file keeps the modeller (ACIS) data
// of its REGION, 3DSOLID and BODY entities apart from them, as the data-storage section of a
// DWG file of those versions does. Each ACDSRECORD of the section is one record of the
// data-storage section: a property "AcDbDs::ID" whose handle (320) names the entity, and a
// property "ASM_Data" whose bytes (94 their count, then 310 chunks) are the entity's binary
// modeller stream. The records other properties make (the thumbnails of layouts) are passed
// over, and so are the ACDSSCHEMA entries that describe the properties.
#pragma once

namespace tracemill {

struct Drawing;

// Gives every REGION, 3DSOLID and BODY entity of the drawing that came without SAT text the
// SAT text of the record its file's ACDSDATA section keeps under its handle (read as the
// entities of a DWG file of 2013 on are, dwg13_acis.h). A file from 2013 on whose solid the
// section does not give (no section, no record, a record refused) keeps the solid without
// data and counts it, with why, in Drawing::solidDataRefused. 1, or 0 when memory is exhausted.
int rdDxfTakeStoredSolidData(Drawing& drawing);

} // namespace tracemill
