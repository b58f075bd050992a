/*
 * Finds the actual path of a file named in DOS or Unix style by matching each component against
 * directory entries without regard to case, so "C:\Dwg\Plan.DWG" can reach a file stored as
 * "/dwg/plan.dwg". dbResolveFileNameFrom resolves a name against a folder and falls back to the
 * bare file name in that folder. The splitting helpers break separated lists into their non-empty
 * fields.
 */
#include "toolkit/core/file_name_resolver.h"

#include <filesystem>

#include "toolkit/core/name_compare.h"

namespace tracemill {

namespace fs = std::filesystem;

namespace {

// The error_code overloads here and below make a path that cannot be examined count as absent or
// not a directory, instead of throwing.
bool isDirectory(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool pathExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// The entry of `dir` named `component` in any case: the exact name when it exists, else the
// first case-insensitive match in byte order; empty when none.
std::string matchComponent(const fs::path& dir, const std::string& component) {
    // The direct check spares a listing of the directory when the case already matches.
    if (pathExists(dir / component)) return component;
    std::string best;
    std::error_code ec;
    // A directory that cannot be listed, or a failed step, ends the scan with what was found so
    // far.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (dbEqualsNoCase(entry, component) && (best.empty() || entry < best)) best = entry;
    }
    return best;
}

} // namespace

// Only an ASCII letter followed by a colon counts: "c:x" does, "1:" and "C" do not.
bool dbHasDrivePrefix(std::string_view name) {
    return name.size() >= 2 && name[1] == ':' &&
           ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

std::string_view dbFilePart(std::string_view name) {
    // For example, "C:\a\b.dwg" and "C:b.dwg" both give "b.dwg".
    if (dbHasDrivePrefix(name)) name.remove_prefix(2);
    const size_t slash = name.find_last_of("\\/");
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

std::optional<std::string> dbResolveFileNameFrom(std::string_view name, std::string_view folder) {
    if (name.empty()) return std::nullopt;
    std::string base(folder);
    if (!base.empty() && base.back() != '/' && base.back() != '\\') base += '/';
    // name[0] is readable because empty names returned above; an absolute name ignores the folder.
    const bool absolute = dbHasDrivePrefix(name) || name[0] == '\\' || name[0] == '/';
    if (std::optional<std::string> found =
            dbResolveFileName(absolute ? std::string(name) : base + std::string(name)))
        return found;
    // Fallback: "sub\x.dwg" missing under the folder is tried again as the folder plus "x.dwg".
    const std::string_view file = dbFilePart(name);
    if (file.empty()) return std::nullopt;
    return dbResolveFileName(base + std::string(file));
}

std::optional<std::string> dbResolveFileName(std::string_view name) {
    std::string text(name);
    for (char& c : text) {
        if (c == '\\') c = '/';
    }
    bool absolute = false;
    // The drive letter is dropped and the rest is resolved from the root "/", even for "C:x".
    if (dbHasDrivePrefix(text)) {
        text.erase(0, 2);
        absolute = true;
    }
    if (!text.empty() && text[0] == '/') absolute = true;

    std::vector<std::string> components;
    // Empty components are skipped, so "a//b/" yields "a" and "b".
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('/', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) components.emplace_back(text, start, end - start);
        start = end + 1;
    }
    if (components.empty()) return std::nullopt;

    fs::path path = absolute ? fs::path("/") : fs::path();
    for (size_t i = 0; i < components.size(); ++i) {
        const std::string& component = components[i];
        const bool last = i + 1 == components.size();
        // Dot components are appended unmatched; a name ending in one fails, because the result
        // must name a file.
        if (component == "." || component == "..") {
            path /= component;
            if (last) return std::nullopt;
            continue;
        }
        const fs::path dir = path.empty() ? fs::path(".") : path;
        const std::string match = matchComponent(dir, component);
        if (match.empty()) return std::nullopt;
        path /= match;
        // Every component before the last must be a directory, and the last must not be one.
        if (last ? isDirectory(path) : !isDirectory(path)) return std::nullopt;
    }
    return path.string();
}

// For example, "a;;b;" gives "a" and "b".
std::vector<std::string> dbSplitSearchList(std::string_view list) { return dbSplitNonEmptyFields(list, ';'); }

std::vector<std::string> dbSplitNonEmptyFields(std::string_view text, char separator) {
    std::vector<std::string> fields;
    size_t start = 0;
    // Using <= lets a final field with no separator after it be taken; empty text gives no fields.
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) fields.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

} // namespace tracemill
