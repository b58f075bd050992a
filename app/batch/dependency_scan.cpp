/*
 * Opens each drawing in turn through the conversion library, which reports every file the drawing
 * names to addDependency through a DrawingScan. That scan carries the drawing's folder, the files
 * seen so far and the run's shared list of missing files. After each drawing, its files are sorted
 * by kind and appended after its path.
 */
#include "app/batch/dependency_scan.h"

#include <algorithm>
#include <memory>

#include "app/convert/conversion_drawing.h"
#include "app/services/file_paths.h"
#include "toolkit/core/name_compare.h"

namespace tracemill {
namespace {

struct DrawingScan {
    std::string folder;  // of the drawing being scanned, with its '/'
    std::vector<std::string> files;
    // Points into the result's list, shared by all drawings, so a file missing from several is
    // kept once.
    std::vector<std::string>* missing = nullptr;
};

bool listed(const std::vector<std::string>& list, const std::string& path) {
    // A case-insensitive linear search.
    return std::any_of(list.begin(), list.end(), [&](const std::string& e) { return dbEqualsNoCase(e, path); });
}

// A name without folder is taken in the drawing's folder.
void addDependency(const char* fileName, int /*kind*/, int found, void* user) {
    DrawingScan& scan = *static_cast<DrawingScan*>(user);
    std::string path = fileName ? fileName : "";
    if (path.empty()) return;
    // A bare name such as "a.ctb" in folder "C:/dwg/" becomes "C:/dwg/a.ctb"; a name holding a
    // backslash is kept as given.
    if (GetPathFolder(path).empty() && path.find('\\') == std::string::npos) path = scan.folder + path;
    if (listed(scan.files, path)) return;
    scan.files.push_back(path);
    // Only files the library did not find are counted as missing.
    if (!found && !listed(*scan.missing, path)) scan.missing->push_back(path);
}

} // namespace

DependencyScanResult RunDependencyScan(const std::vector<std::string>& drawings,
                                       const std::function<void(size_t done)>& drawingDone,
                                       DwgProgressStep percent) {
    DependencyScanResult result;
    if (percent) DWG_SetProgressCallBackFuns(nullptr, percent, nullptr);
    for (size_t i = 0; i < drawings.size(); ++i) {
        const std::string& path = drawings[i];
        // The marker goes before every block but the first.
        if (!result.entries.empty()) result.entries.push_back(kDependencyScanMarker);
        result.entries.push_back(path);
        DrawingScan scan{GetPathFolder(path), {}, &result.missing};
        std::unique_ptr<CDrawing> drawing(CDrawing::CreateDrawing());
        // The path then stays in entries with no files and is not listed as unreadable.
        if (!drawing) continue;
        if (percent) percent(0.0);
        if (drawing->Open(path.c_str(), 0) == 0) {
            drawing->ListDependencies(addDependency, &scan);
            drawing->EndDependencyList();
        } else {
            result.unreadable.push_back(path);
        }
        drawing.reset();
        std::sort(scan.files.begin(), scan.files.end(),
                  [](const std::string& a, const std::string& b) { return CompareFilesByKind(a, b) < 0; });
        result.entries.insert(result.entries.end(), scan.files.begin(), scan.files.end());
        if (drawingDone) drawingDone(i + 1);
    }
    // Clearing the callbacks keeps later reads from reporting to percent.
    if (percent) DWG_SetProgressCallBackFuns(nullptr, nullptr, nullptr);
    return result;
}

} // namespace tracemill
