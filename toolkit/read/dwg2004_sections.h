// The sections of a DWG file of 2004 on that hold the drawing, taken from its container (the
// paged container of "AC1018", "AC1024", "AC1027" and "AC1032", the container of its own of
// "AC1021"): the header variables, the
// classes, the object map and the objects. Their records are read by the layouts of the
// R13-2000 reader in the form of the file's version.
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

// Errors of the newer files' sections.
inline constexpr int kErrorNewerHeaderLayout = 356; // the header variables do not end where their size says
inline constexpr int kErrorNewerStrings = 357;      // a section's texts lie outside its data

// The sections as a container gives them, by name; the records in them are read the same way
// whichever container held them.
struct Dwg2004Sections {
    DwgPagedHead head;
    int versionIndex = kVersionAC1018; // the file's version: kVersionAC1018 to kVersionAC1032
    std::vector<uint8_t> header;   // AcDb:Header, framed as in R13-2000 files
    std::vector<uint8_t> classes;  // AcDb:Classes, framed likewise
    std::vector<uint8_t> handles;  // AcDb:Handles, the object map
    std::vector<uint8_t> objects;  // AcDb:AcDbObjects: the records at the positions the map gives
    // AcDb:AcDsPrototype_1b of 2013 files on (dwg_data_storage.h), where solids keep their ACIS
    // data. A file without it, or whose container cannot give it, is still read: the records
    // that look for their data there are told why it is not to be had.
    bool hasDataStorage = false;
    int dataStorageError = 0;  // the container's error when it could not give the section
    LargeBuffer<uint8_t> dataStorage;  // megabytes in a drawing with large solids
};

// Reads the container of an "AC1018", "AC1021", "AC1024", "AC1027" or "AC1032" file (the 2007
// container for "AC1021", the paged one for the others) and the four sections: 1, or 0 with the
// reason as the context's error (8 for a file of another version, the container's errors, 340
// when a section is missing or the objects section lacks its mark). The data-storage section of
// 2013 files on is taken too when there is one; its failure does not fail the file.
int rdDwg2004ReadSections(std::span<const uint8_t> file, Dwg2004Sections& out);

// The header variables into `header` (reset by the caller) and `handles`: 1, or 0 when the
// section's data does not fit or its variables run past its end (from 2007 on also when they do
// not end where the section's size says, 356, or its texts cannot be placed, 357).
int rdDwg2004ReadHeader(const Dwg2004Sections& sections, HeaderBlock& header, Dwg13HeaderHandles& handles);

// The header variables and classes of 2007 files on begin with the bits their fields and texts
// take (counted from `kNewerStreamsEndOffset`); the texts end there and the handles follow.
// Reads that size from `bits` and sets `io` up to read texts (converted to `codePage`) and
// handles from their streams (`handleBits`, which must outlive `io`); `dataEnd` is where the
// other fields end. False (error 357) when the texts cannot be placed.
inline constexpr uint64_t kNewerStreamsEndOffset = 0;
bool rdPlaceNewerStreams(Dwg13FieldReader& io, BitReader& bits, int codePage, BitReader& handleBits,
                         uint64_t& dataEnd);

// The object map; its positions lie within the objects section.
void rdDwg2004ReadObjectMap(const Dwg2004Sections& sections, ObjectMap& map);

} // namespace tracemill
