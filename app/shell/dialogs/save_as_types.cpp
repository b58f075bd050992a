/*
 * Maps Save as filter indexes (positions from 1 in a fixed table of DWG and DXF versions) to an
 * extension, a version and a stored number. It reads and writes the remembered choice under the
 * "Option" key, and it derives the file names and replace questions that a type change calls for.
 * Every function taking a filter index goes through SaveAsTypeOf, so an index outside the table
 * falls to its nearest end rather than failing.
 */
#include "app/shell/dialogs/save_as_types.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "app/convert/drawing_file_version.h"
#include "app/services/file_paths.h"
#include "app/services/language_texts.h"
#include "app/services/registry_key.h"
#include "app/shell/dialogs/dialog_numbers.h"

namespace tracemill {
namespace {

// The stored numbers 1 and 5 name the release after "AC1015", which is not offered.
constexpr std::array<SaveAsType, 6> kSaveAsTypes{{
    {2, "DwgTypeVer2000", "AutoCAD 2000 drawing(*.dwg)", false, 7, "2000"},
    {3, "DwgTypeVer14", "AutoCAD R14 drawing(*.dwg)", false, 6, "R14"},
    {4, "DwgTypeVer12", "AutoCAD R12 drawing(*.dwg)", false, 4, "R12"},
    {6, "DxfTypeVer2000", "AutoCAD 2000 dxf(*.dxf)", true, 7, "2000"},
    {7, "DxfTypeVer14", "AutoCAD R14 dxf(*.dxf)", true, 6, "R14"},
    {8, "DxfTypeVer12", "AutoCAD R12 dxf(*.dxf)", true, 4, "R12"},
}};
// These two stored numbers belong to types that have no row here. LoadSaveAsFilterIndex moves each
// up by one, onto the row of the same format that follows it.
constexpr int kStoredDwg2004 = 1;
constexpr int kStoredDxf2004 = 5;
// Bounds the stored number read back; it equals the highest storedIndex in the table.
constexpr int kStoredLast = 8;

} // namespace

std::span<const SaveAsType> SaveAsTypes() {
    return kSaveAsTypes;
}

const SaveAsType& SaveAsTypeOf(int filterIndex) {
    // Clamping comes before the minus one, so 0 or a negative gives the first row (2000 DWG) and 9
    // gives the sixth (R12 DXF).
    return kSaveAsTypes[size_t(std::clamp(filterIndex, 1, int(kSaveAsTypes.size())) - 1)];
}

std::string SaveAsFilter() {
    std::string filter;
    for (const SaveAsType& type : kSaveAsTypes) {
        // Each type adds its text and its pattern, both ending in "|". The extra "|" returned
        // after the loop closes the filter with "||".
        filter += LookupText(type.key, type.englishText) + (type.dxf ? "|*.dxf|" : "|*.dwg|");
    }
    return filter + "|";
}

int LoadSaveAsFilterIndex() {
    CRegistryKey key;
    uint32_t stored = kStoredDwg2004;
    // A missing key or value leaves stored at 1, so a first Save as opens on filter index 1.
    if (key.Open(kSaveAsOptionKey) == kRegSuccess) stored = QueryDwordOr(key, "VectorFormat", kStoredDwg2004);
    stored = std::clamp<uint32_t>(stored, 1, kStoredLast);
    // Example: a stored 5 becomes 6, which is the fourth row's storedIndex, so the result is
    // filter index 4 (2000 DXF). After the clamp and this step, each remaining number from 2 to 8
    // matches a row.
    if (stored == kStoredDwg2004 || stored == kStoredDxf2004) ++stored;
    for (size_t i = 0; i < kSaveAsTypes.size(); ++i) {
        if (kSaveAsTypes[i].storedIndex == int(stored)) return int(i) + 1;
    }
    return 1;
}

int SaveAsFilterIndexOverSource(int remembered, bool proposesTheSource, int16_t drawingVersion) {
    const SaveAsType& chosen = SaveAsTypeOf(remembered);
    // The remembered type stands when the proposed name is not the source or when the versions
    // already agree. Otherwise the same format is searched for the drawing's version: remembered 1
    // (2000 DWG) over a drawing of version index 6 gives 2. A version that no row has keeps
    // remembered.
    if (!proposesTheSource || chosen.versionIndex == drawingVersion) return remembered;
    for (size_t i = 0; i < kSaveAsTypes.size(); ++i) {
        if (kSaveAsTypes[i].dxf == chosen.dxf && kSaveAsTypes[i].versionIndex == drawingVersion) return int(i) + 1;
    }
    return remembered;
}

std::string SaveAsProposedName(const std::string& source, int sourceVersion, int filterIndex) {
    const std::string name = ChangePathExt(source, SaveAsExtension(filterIndex));
    // The tagged name is needed only when the new extension leaves the name equal to the source
    // and the source's version is not one the program writes.
    if (name != source || WritesDrawingsOfVersion(sourceVersion)) return name;
    // Example: source "plan.dwg" with filter index 1 gives the folder, then "plan-2000.dwg".
    return GetPathFolder(source) + GetPathTitle(source) + "-" + SaveAsTypeOf(filterIndex).fileTag +
           SaveAsExtension(filterIndex);
}

std::string SaveAsNameForType(const std::string& fieldName, const std::string& folder, const std::string& source,
                              int sourceVersion, int filterIndex) {
    // A blank field is not filled in by a type change.
    if (fieldName.empty()) return fieldName;
    const std::string name = GetPathFileName(ChangePathExt(fieldName, SaveAsExtension(filterIndex)));
    // Only the field's file part is used. Joining it to the dialog's folder and normalising both
    // paths lets a spelling such as "a/./plan.dwg" compare equal to "a/plan.dwg"; the comparison
    // is purely textual.
    const std::string path = (std::filesystem::path(folder) / name).lexically_normal().string();
    if (path != std::filesystem::path(source).lexically_normal().string() || WritesDrawingsOfVersion(sourceVersion))
        return name;
    return GetPathFileName(SaveAsProposedName(source, sourceVersion, filterIndex));
}

std::string SaveAsReplaceQuestion(const std::string& fileName, int fileVersion, int writtenVersion) {
    const std::string file = DrawingReleaseName(fileVersion);
    const std::string written = DrawingReleaseName(writtenVersion);
    // When either version has no release name, or both versions are the same, only the plain
    // replace question is asked.
    if (file.empty() || written.empty() || fileVersion == writtenVersion)
        return FormatLanguageText(LookupText("SaveAsReplaceFile", "%s already exists.\nDo you want to replace it?"),
                                  {fileName});
    // A smaller written version is worded as older, and the text warns of lost content. Otherwise
    // the text warns that readers of only the file's version cannot open the new file.
    if (writtenVersion < fileVersion) {
        return FormatLanguageText(
            LookupText("SaveAsReplaceByOlderVersion",
                       "%s is a %s drawing; it would be replaced by a %s drawing, which leaves out what a %s drawing "
                       "cannot hold.\nDo you want to replace it?"),
            {fileName, file, written, written});
    }
    return FormatLanguageText(LookupText("SaveAsReplaceByNewerVersion",
                                         "%s is a %s drawing; it would be replaced by a %s drawing, which programs that "
                                         "read only %s drawings cannot open.\nDo you want to replace it?"),
                              {fileName, file, written, file});
}

void StoreSaveAsFilterIndex(int filterIndex) {
    CRegistryKey key;
    // A key that cannot be made or opened skips storing without notice. What is kept is the row's
    // storedIndex, not the filter index.
    if (key.Create(kSaveAsOptionKey) == kRegSuccess)
        key.SetDword(uint32_t(SaveAsTypeOf(filterIndex).storedIndex), "VectorFormat");
}

const char* SaveAsExtension(int filterIndex) {
    return SaveAsTypeOf(filterIndex).dxf ? ".dxf" : ".dwg";
}

} // namespace tracemill
