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
    const char* fileTag;  // the version in a name Save as proposes: "2000", "R14", "R12"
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
// The name Save as proposes for the type of a filter index: the source's name with the type's
// extension, unless that is the source itself and the source is of a version the program does
// not write it in (WritesDrawingsOfVersion: a newer DWG, R13, older releases); then the title
// is followed by the version written ("plan-2000.dwg"), so that Enter never puts a drawing
// of another version in the source's place.
std::string SaveAsProposedName(const std::string& source, int sourceVersion, int filterIndex);
// The name in the file-name field after a change to the type of `filterIndex`: the name's file
// part with the type's extension (empty stays empty), or, where that would name the source
// (in `folder`, the dialog's) of a version not written as it is, the name SaveAsProposedName
// gives.
std::string SaveAsNameForType(const std::string& fieldName, const std::string& folder, const std::string& source,
                              int sourceVersion, int filterIndex);
// The question before Save as replaces the file `fileName`, a drawing of `fileVersion`
// (kVersionUnknown when it is none known) with a drawing of `writtenVersion`: in words that
// name both versions where they differ, else whether to replace the file.
std::string SaveAsReplaceQuestion(const std::string& fileName, int fileVersion, int writtenVersion);

// Keeps the filter index's type as "VectorFormat" (the key made when missing).
void StoreSaveAsFilterIndex(int filterIndex);

// The extension of a filter index's files: ".dwg" or ".dxf".
const char* SaveAsExtension(int filterIndex);

} // namespace tracemill
