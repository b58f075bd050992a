// tmdump --report FILE: what a person wants to know of a drawing at first sight, in words:
// its format and version, its tables, its entities by kind and its extents.
#pragma once

#include <cstdio>
#include <string_view>

namespace tracemill {
struct Drawing;
}

namespace tracemill::tmdump {

// The version as users know it: "AC1015 (2000)", "AC1009 (R11/R12)".
std::string_view versionName(int versionIndex);

// Writes the report of a loaded drawing; `fileName` heads it. `fileVersion` is the signature
// the file itself gives (a DWG), told beside the version it was read as where the two differ
// (a 2013 file read through the conversion says both: "AC1027, read as AC1015 (2000)").
// The layouts are the ones the program shows the drawing in, by their names in UTF-8.
void writeDrawingReport(Drawing& drawing, std::string_view fileName, std::FILE* out,
                        std::string_view fileVersion = {});

} // namespace tracemill::tmdump
