#include "app/batch/run_outputs.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "app/render/raster_export.h"
#include "app/services/file_paths.h"

namespace tracemill {
namespace {

// A file is known by its absolute, normal path, so "plan.svg" and "./plan.svg" are one.
std::string pathKey(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return (error ? std::filesystem::path(path) : absolute).lexically_normal().string();
}

// The files an output name stands for: the output, and the mask image beside a raster one.
std::vector<std::string> filesOf(const std::string& name, bool withMask) {
    std::vector<std::string> paths{name};
    if (withMask) paths.push_back(RasterMaskPath(name));
    return paths;
}

} // namespace

bool CRunOutputs::Taken(const std::string& file, bool withMask) const {
    const std::vector<std::string> paths = filesOf(file, withMask);
    return std::any_of(paths.begin(), paths.end(), [&](const std::string& path) { return taken_.count(pathKey(path)) != 0; });
}

std::string CRunOutputs::Take(const std::string& file, bool withMask, const KeptFile& kept, bool fileNamedByUser,
                              std::vector<std::string>* passedOver) {
    // Only what this run took counts: a file an earlier run left under a twin's name is
    // replaced, as the first output replaces its own, so that one command always writes the
    // same names; but never a file the caller keeps.
    const auto keptHere = [&](const std::string& name) {
        if (!kept || (fileNamedByUser && name == file)) return false;
        bool any = false;
        for (const std::string& path : filesOf(name, withMask)) {
            if (const std::string what = kept(path); !what.empty()) {
                if (passedOver) passedOver->push_back(path + " is " + what);
                any = true;
            }
        }
        return any;
    };
    std::string chosen = file;
    for (int n = 2; Taken(chosen, withMask) || keptHere(chosen); ++n)
        chosen = GetPathFolder(file) + GetPathTitle(file) + "-" + std::to_string(n) + GetPathExt(file);
    for (const std::string& path : filesOf(chosen, withMask)) taken_.insert(pathKey(path));
    return chosen;
}

} // namespace tracemill
