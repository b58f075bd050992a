// The list of drawing files of the batch tools without its list box: files added one by one or
// every DWG and DXF file of a folder (with its subfolders when asked), removed, cleared, and the
// buttons that the list's state enables.
#pragma once

#include <string>
#include <vector>

namespace tracemill {

// The type mask of a folder search: bit 1 DWG, bit 2 DXF.
inline constexpr int kAddDwgFiles = 1;
inline constexpr int kAddDxfFiles = 2;

class CBatchFileList {
public:
    // `allowRepeats`: every path is appended, also when the list holds it already (batch
    // recover); otherwise a path the list holds is not added again. Paths are compared whole.
    explicit CBatchFileList(bool allowRepeats = false) : allowRepeats_(allowRepeats) {}

    // Appends the path unless it is there already (see above); true when appended.
    bool Add(const std::string& path);
    // Every file of the folder whose extension is ".dwg" (mask bit 1) or ".dxf" (bit 2), any
    // case, DWG files first, in name order; then each subfolder the same way, depth first, in
    // name order, when asked. A folder that is empty or cannot be read adds nothing. The number
    // of paths appended.
    int AddFolder(const std::string& folder, bool includeSubFolders, int typeMask);
    // Deletes the entries at these positions (any order, repeats ignored).
    void Remove(std::vector<size_t> positions);
    void Clear() { paths_.clear(); }

    const std::vector<std::string>& Paths() const { return paths_; }
    size_t Size() const { return paths_.size(); }

    // The buttons: Remove with a selection, Start (Recover) and Clear with any entry.
    static bool CanRemove(size_t selected) { return selected > 0; }
    bool CanStart() const { return !paths_.empty(); }
    bool CanClear() const { return !paths_.empty(); }

private:
    bool allowRepeats_;
    std::vector<std::string> paths_;
};

// The add-folder dialog's OK: enabled once a folder was chosen in its tree (an empty choice
// would search from the root of the file system).
inline bool CanConfirmAddFolder(const std::string& chosenFolder) { return !chosenFolder.empty(); }

} // namespace tracemill
