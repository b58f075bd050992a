// The file types of the Save as command: DWG and DXF of the versions the toolkit's writer
// writes, in the order of the dialog's filter, with the type index kept in "Option" /
// "VectorFormat" from one Save as to the next, and the names a type change proposes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tracemill {

inline constexpr const char* kSaveAsOptionKey = "Option";

struct SaveAsType {
    int storedIndex; // the number kept in "VectorFormat"
    const char* key; // language key of the filter text
    const char* englishText;
    bool dxf;             // ASCII DXF, else DWG
    int16_t versionIndex; // the toolkit's: 7 "AC1015", 6 "AC1014", 4 "AC1009"
};

// The offered types; a filter index is the position in this list from 1.
std::span<const SaveAsType> SaveAsTypes();
// The type of a filter index (outside the list: the nearest).
const SaveAsType& SaveAsTypeOf(int filterIndex);
// The filter in the user's language: "... drawing(*.dwg)|*.dwg|...||".
std::string SaveAsFilter();

// The filter index Save as opens on: "VectorFormat" (1 when missing or 0, at most 8); a stored
// type of a version nothing here writes (1 DWG, 5 DXF of the release after "AC1015") gives
// the "AC1015" type of its format.
int LoadSaveAsFilterIndex();
// The filter index Save as offers first: `remembered` (LoadSaveAsFilterIndex), unless the name
// it proposes is the drawing's own file and its version is not the drawing's (`drawingVersion`,
// a version index); then the type of the same format in the drawing's version, where there is
// one. A file saved over itself in another version is lost to the programs that read it now.
int SaveAsFilterIndexOverSource(int remembered, bool proposesTheSource, int16_t drawingVersion);
// Keeps the filter index's type as "VectorFormat" (the key made when missing).
void StoreSaveAsFilterIndex(int filterIndex);

// The extension of a filter index's files: ".dwg" or ".dxf".
const char* SaveAsExtension(int filterIndex);

} // namespace tracemill
