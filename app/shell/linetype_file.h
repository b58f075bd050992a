// Linetype files (".lin"): the simple linetypes a file defines, and a linetype record filled
// from one of them.
//
// A definition is a header line "*NAME,description" followed by a pattern line that starts
// with the alignment letter, "A,.5,-.25": the dash lengths (positive a dash, negative a gap,
// 0 a dot). Lines beginning with ';' are comments. A pattern with a shape or text element
// ("[...]") is not a simple linetype and is left out.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "toolkit/core/table_records.h"

namespace tracemill {

// One simple linetype of a file.
struct LinetypeFileEntry {
    static constexpr size_t kTextLimit = 511;  // characters kept of a name or a description

    std::string name;
    std::string description;  // empty when the header has none
    char alignment = 'A';
    double patternLength = 0.0;  // the sum of the elements' absolute lengths
    int16_t elementCount = 0;    // at most kMaxLinetypeDashes; later elements are dropped
    std::array<double, kMaxLinetypeDashes> elements{};
    friend bool operator==(const LinetypeFileEntry&, const LinetypeFileEntry&) = default;
};

// The linetypes of the file's text, in file order. Lines may be of any length; a header whose
// name is empty (blanks only) is left out.
std::vector<LinetypeFileEntry> ReadLinetypeFile(std::istream& file);

// Why a linetype file could not be read.
enum class LinetypeFileError { None, Missing, Unreadable, Binary };

// Reads the file at `path` into `entries` (replacing them); on an error `entries` stay as they
// were. A file with NUL bytes or control characters other than white space and the end-of-file
// mark (Ctrl+Z) is binary.
LinetypeFileError ReadLinetypeFile(const std::string& path, std::vector<LinetypeFileEntry>* entries);

// The record's name, description, dash count, pattern length and dashes from the entry; every
// dash a plain one (scale 1, no shape, text, rotation or offset), those beyond the entry's
// count of length 0. Alignment, handle, flags and text area stay as the record had them.
void FillLinetypeRecord(const LinetypeFileEntry& entry, LinetypeRecord& record);

} // namespace tracemill
