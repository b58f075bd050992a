/*
 * Finds support files by searching a semicolon-separated folder list. The list starts with the CAD
 * support folder and is followed by the drawing's folder, the SHX folders, the program folder and
 * the working directory. The program and drawing folders are static strings that stay empty until
 * their setters run. The search first tries the bare name, then each folder of the list in order,
 * and the first hit wins; hits are returned as normalised absolute paths.
 */
#include "app/render/support_file_search.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/render/cad_support_folder.h"
#include "app/render/drawing_object.h"
#include "app/render/hook_sets.h"
#include "app/render/shx_search_dirs.h"
#include "app/services/file_paths.h"
#include "toolkit/core/file_name_resolver.h"

namespace tracemill {
namespace {

constexpr const char* kSearchVariable = "KirvGlintviewTempEnv";

std::string& programFolder() {
    static std::string folder;
    return folder;
}

std::string& currentDrawingFolder() {
    static std::string folder;
    return folder;
}

std::string absolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // If the path cannot be made absolute, the input is returned unchanged rather than an empty
    // string.
    return error ? path : absolute.lexically_normal().string();
}

std::string joinFolder(const std::string& folder, const std::string& name) {
    // An empty folder yields the name alone, and a trailing slash or backslash is not doubled; for
    // example "fonts/" plus "a.shx" gives "fonts/a.shx".
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder + name;
    return folder + "/" + name;
}

} // namespace

void SetProgramFolder(std::string folder) { programFolder() = std::move(folder); }
const std::string& GetProgramFolder() { return programFolder(); }

void SetCurrentDrawingFolder(std::string folder) { currentDrawingFolder() = std::move(folder); }
const std::string& GetCurrentDrawingFolder() { return currentDrawingFolder(); }

std::string GetCurrentDir() {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::string() : current.string();
}

void AppendSearchFolder(std::string& list, const std::string& folder) {
    // The separator always comes first, so an empty folder still adds an empty entry to the list.
    list += ';';
    list += folder;
}

void AppendDrawingSearchFolders(std::string& list, const CDrawingObject* drawingObject) {
    // The order of these calls is the search order: the drawing's own folder wins over the SHX
    // folders, the program folder and the working directory.
    if (drawingObject) AppendSearchFolder(list, GetPathFolder(drawingObject->GetSourcePath()));
    if (const std::optional<std::vector<std::string>> dirs = GetShxDirList()) {
        for (const std::string& dir : *dirs) AppendSearchFolder(list, dir);
    }
    AppendSearchFolder(list, GetProgramFolder());
    AppendSearchFolder(list, GetCurrentDir());
}

void SearchFileOnEnvPath(const std::string& fileName, const std::string& dirList, std::string& foundPath) {
    // On empty input the function returns before foundPath is cleared, so any value the caller
    // left there stays.
    if (fileName.empty() || dirList.empty()) return;
    ::setenv(kSearchVariable, dirList.c_str(), 1);
    foundPath.clear();
    if (std::optional<std::string> here = dbResolveFileName(fileName)) {
        foundPath = absolutePath(*here);
        return;
    }
    for (const std::string& folder : dbSplitSearchList(dirList)) {
        if (std::optional<std::string> found = dbResolveFileName(joinFolder(folder, fileName))) {
            foundPath = absolutePath(*found);
            return;
        }
    }
}

std::string SearchableFileName(const std::string& name) {
    const std::string_view file = dbFilePart(name);
    // A name whose second character is a dot, such as "a.shx" or "..", is refused with an empty
    // result.
    if (file.size() >= 2 && file[1] == '.') return {};
    return std::string(file);
}

int FindSupportFile(const char* name, std::string& outPath, HostWord host) {
    const std::string given = name ? name : "";
    if (std::optional<std::string> direct = dbResolveFileName(given)) {
        outPath = *direct;
        return 1;
    }
    const std::string fileName = SearchableFileName(given);
    // On failure outPath keeps the name as given, and the return value of 0 reports the miss.
    outPath = given;
    if (fileName.empty()) return 0;

    std::string list = GetCadSupportDir();
    AppendDrawingSearchFolders(list, DrawingObjectOfHost(host));
    std::string found;
    SearchFileOnEnvPath(fileName, list, found);
    // A hit that no longer exists is treated as a miss.
    if (found.empty() || !FileExists(found)) return 0;
    outPath = found;
    return 1;
}

bool FindAcadLinFile(std::string& outPath) {
    std::string list = GetCadSupportDir();
    AppendSearchFolder(list, GetCurrentDrawingFolder());
    AppendSearchFolder(list, GetProgramFolder());
    AppendSearchFolder(list, GetCurrentDir());
    std::string found;
    SearchFileOnEnvPath("acad.lin", list, found);
    // On a miss outPath is left as the caller had it, and the hit is not checked with FileExists.
    if (found.empty()) return false;
    outPath = found;
    return true;
}

} // namespace tracemill
