/*
 * Keeps the ordered list of drawing paths behind the batch tools' file list. Add appends one path
 * and refuses a repeat unless repeats are allowed. AddFolder scans a folder, sorts what it finds
 * and feeds the matching files through Add, so the same repeat rule applies to them. Remove
 * deletes entries by position.
 */
#include "app/batch/batch_file_list.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tracemill {
namespace {

// Lowers ASCII letters only, so ".DWG" and ".Dwg" both match ".dwg".
std::string lowerExtension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return extension;
}

} // namespace

bool CBatchFileList::Add(const std::string& path) {
    if (path.empty()) return false;
    if (!allowRepeats_ && std::find(paths_.begin(), paths_.end(), path) != paths_.end()) return false;
    paths_.push_back(path);
    return true;
}

int CBatchFileList::AddFolder(const std::string& folder, bool includeSubFolders, int typeMask) {
    namespace fs = std::filesystem;
    if (folder.empty()) return 0;
    std::error_code error;
    std::vector<fs::path> files;
    std::vector<fs::path> folders;
    // A read error ends the scan quietly and keeps what was gathered. An entry whose kind cannot
    // be read is skipped.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::directory_entry& entry = *it;
        std::error_code kindError;
        if (entry.is_directory(kindError)) {
            // A linked folder is not followed: a link to a folder above would never end.
            if (!entry.is_symlink(kindError)) folders.push_back(entry.path());
        } else if (entry.is_regular_file(kindError)) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    int added = 0;
    // There is one pass per type bit, so every DWG file of the folder comes before any DXF file. A
    // file that Add refuses as a repeat is not counted.
    for (const auto& [bit, extension] : {std::pair{kAddDwgFiles, ".dwg"}, std::pair{kAddDxfFiles, ".dxf"}}) {
        if (!(typeMask & bit)) continue;
        for (const fs::path& file : files) {
            if (lowerExtension(file) == extension && Add(file.string())) ++added;
        }
    }
    if (includeSubFolders) {
        for (const fs::path& sub : folders) added += AddFolder(sub.string(), true, typeMask);
    }
    return added;
}

// Example: positions {2, 0, 2} become {0, 2}, and entry 2 is erased before entry 0. Positions past
// the end are ignored.
void CBatchFileList::Remove(std::vector<size_t> positions) {
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    // From the last entry down to the first, so the positions stay valid.
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
        if (*it < paths_.size()) paths_.erase(paths_.begin() + std::ptrdiff_t(*it));
    }
}

} // namespace tracemill
