// The version of a drawing file as its user knows it ("a 2018 drawing"), and the versions the
// program writes a drawing in as it is. A drawing file of any other version (a newer DWG read
// through its conversion, a DXF of a newer version, R13 and the releases before R11) cannot be
// written again in its own version: whatever replaces it is another version, and from a newer
// one it leaves things out. Save as asks before it replaces such a file; batch recover never
// replaces one.
#pragma once

#include <string>

namespace tracemill {

struct Drawing;

// The version index a drawing file names: a DWG file by its first six bytes, a DXF file (ASCII
// or binary) by its $ACADVER; the versions after "AC1015" as kVersionAC1018 to
// kVersionAC1032. kVersionUnknown when the file cannot be read or names no version known.
int DrawingFileVersionIndex(const std::string& path);

// The version of a drawing read from `path`: the one the file names, else the one the reader
// took it for (a DXF file without $ACADVER).
int LoadedDrawingVersionIndex(const std::string& path, const Drawing& drawing);

// The name users know a version by: "Release 12", "Release 14", "2000", "2018"; empty for a
// version index unknown.
std::string DrawingReleaseName(int versionIndex);

// The versions Save as offers and batch recover writes drawings in: "AC1009", "AC1014" and
// "AC1015".
bool WritesDrawingsOfVersion(int versionIndex);

} // namespace tracemill
