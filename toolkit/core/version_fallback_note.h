// How a drawing file of a version the reader does not read as it is was read. A DXF file of
// the versions after 2000 that the program reads as DWG ("AC1018" to "AC1032") is read with the
// rules of 2000 and becomes a 2000 drawing, nothing of it dropped at the load; a DXF file whose
// $ACADVER names another version the reader does not know is read as "AC1009", and its classes
// and objects are not kept. The note keeps the version the file named and what was left out,
// so that the load is not passed off as the file's own version.
#pragma once

#include <cstdint>
#include <string>

namespace tracemill {

struct VersionFallbackNote {
    std::string fileVersion;     // $ACADVER as the file gives it; empty when the file was read as it is
    bool readAs2000 = false;     // a newer file read whole with the rules of 2000 ("AC1015")
    int64_t classesNotKept = 0;  // CLASS records of the file's CLASSES sections
    int64_t objectsNotKept = 0;  // records of the file's OBJECTS section

    bool any() const { return !fileVersion.empty(); }
    // Records of the file the load did not keep (a file read as "AC1009").
    bool lostRecords() const { return any() && !readAs2000; }
    int64_t recordsNotKept() const { return classesNotKept + objectsNotKept; }
};

} // namespace tracemill
