// The names a saved file gives its table records and blocks, checked against what the names of
// its version allow, read from the file itself (DXF groups, the tables of a DWG file before R13)
// or, for an R13 or R14 DWG file, from the drawing read back from it. Before 2000 a name has at
// most 31 characters, no lower-case letter, blank or bracket, and no other record of its table
// has it (the viewports of a configuration share theirs); a file that names no code page
// (DXF before "AC1006", DWG before "AC1009") holds no backslash in a name, which its readers
// refuse and which would begin a \U+ code; a DWG name before R13 leaves its 32-byte field a
// closing zero. Application names are written as they are and anonymous blocks by their
// position: neither is checked.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "toolkit/core/drawing.h"

namespace tracemill::test {

struct DxfCheckResult;

// One record's name as a file gives it: its table ("LAYER", "BLOCK") and the name.
struct FileName {
    std::string table;
    std::string name;
};

// The names of the table records and blocks of a saved file of `format` and `version` (an R13
// or R14 DWG file's from `back`, the drawing read back from it), in the file's order. A DXF
// file's names are taken from `checked`, its structure check, when the caller has made it.
std::vector<FileName> namesInFile(const std::filesystem::path& file, uint8_t format, int16_t version,
                                  const Drawing& back, const DxfCheckResult* checked = nullptr);

// One line per name the file's version cannot hold ("LAYER \"W\\U+00E4NDE\": a backslash in a
// file without a code page"); empty when every name is one the version holds. `back` is the
// drawing read back from the file (its code page counts the characters); `checked` as for
// namesInFile.
std::vector<std::string> namesOutsideTheVersion(const std::filesystem::path& file, uint8_t format, int16_t version,
                                                const Drawing& back, const DxfCheckResult* checked = nullptr);

} // namespace tracemill::test
