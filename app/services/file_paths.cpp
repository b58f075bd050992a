/*
 * Splits POSIX paths into folder, title and extension with one helper that every path getter,
 * ChangePathExt, OutputPathWithExt and CompareFilesByKind share. Files and folders are tested with
 * stat and created with mkdir, temporary files with mkstemp. Files are ranked by a fixed table of
 * extensions, then by the path pieces.
 */
#include "app/services/file_paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "toolkit/core/file_problems.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/core/temporary_outputs.h"

namespace tracemill {

namespace {

struct PathPieces {
    std::string_view folder;
    std::string_view title;
    std::string_view extension;
};

// The pieces are views into `path` and live only as long as it; every caller copies them into
// strings at once. Example: "/data/plan.dwg" gives slash 5, folder "/data/", name "plan.dwg", dot
// 4, title "plan", extension ".dwg"; "notes" gives title "notes" and no extension; ".bashrc" gives
// an empty title and extension ".bashrc".
PathPieces splitPath(std::string_view path) {
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::string_view name = path.substr(nameStart);
    const size_t dot = name.rfind('.');
    PathPieces pieces;
    pieces.folder = path.substr(0, nameStart);
    pieces.title = name.substr(0, dot);
    if (dot != std::string_view::npos) pieces.extension = name.substr(dot);
    return pieces;
}

// stat follows links, so a link counts as what it points to; anything that is not a directory, a
// device included, passes as a file.
bool statIs(const std::string& path, bool directory) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) == directory;
}

bool makeDirectory(const std::string& path) {
    // mkdir failing with EEXIST counts as success only when a directory stands there; a file of
    // that name makes it fail.
    return ::mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && DirectoryExists(path));
}

} // namespace

std::string GetPathFolder(std::string_view path) { return std::string(splitPath(path).folder); }

std::string GetPathFileName(std::string_view path) {
    const PathPieces p = splitPath(path);
    return std::string(p.title) + std::string(p.extension);
}

std::string GetPathTitle(std::string_view path) { return std::string(splitPath(path).title); }

std::string GetPathExt(std::string_view path) { return std::string(splitPath(path).extension); }

std::string ChangePathExt(std::string_view path, std::string_view extension) {
    const PathPieces p = splitPath(path);
    return std::string(p.folder) + std::string(p.title) + std::string(extension);
}

std::string OutputPathWithExt(std::string_view path, std::string_view extension) {
    const std::string_view own = splitPath(path).extension;
    // Example: "o.SVG" with ".svg" comes back unchanged, and "p.jpeg" with ".jpg" is kept as well.
    const bool jpeg = dbCompareNoCase(extension, ".jpg") == 0 && dbCompareNoCase(own, ".jpeg") == 0;
    return dbCompareNoCase(own, extension) == 0 || jpeg ? std::string(path) : ChangePathExt(path, extension);
}

bool NamesSameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    // equivalent reports failure through `error` instead of throwing, which happens when either
    // path is missing; the paths are then compared as normalised absolute paths, so "/a/./b"
    // matches "/a/b".
    if (std::filesystem::equivalent(a, b, error)) return true;
    const auto normal = [](const std::string& path) {
        std::error_code absoluteError;
        const std::filesystem::path absolute = std::filesystem::absolute(path, absoluteError);
        return (absoluteError ? std::filesystem::path(path) : absolute).lexically_normal();
    };
    return normal(a) == normal(b);
}

bool FileExists(const std::string& path) { return statIs(path, false); }

bool DirectoryExists(const std::string& path) { return statIs(path, true); }

bool CreateDirectoryPath(const std::string& path) {
    // Every folder on the way; the empty prefix before a leading '/' is the root.
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (prefix.empty() || DirectoryExists(prefix)) continue;
        if (!makeDirectory(prefix)) return false;
    }
    // A path ending in '/' has had its last folder made as a prefix.
    if (path.empty() || path.back() == '/') return true;
    return DirectoryExists(path) || makeDirectory(path);
}

std::string MakeTempFileName(std::string* reason) {
    const std::string folder = dbTemporaryFolder();
    std::string name = (std::filesystem::path(folder) / "dwgXXXXXX").string();
    // mkstemp replaces the six X's in place, which needs the writable buffer of `name`.
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        if (reason) *reason = dbNoTemporaryFile(folder, dbNewFileProblem(errno));
        return {};
    }
    ::close(fd);
    return name;
}

int64_t GetFileSizeByName(const std::string& path) {
    struct stat info {};
    // A missing path and a directory give 0 like an empty file.
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return 0;
    return int64_t(info.st_size);
}

int GetFileKind(std::string_view extension) {
    struct Kind {
        std::string_view extension;
        int kind;
    };
    static constexpr Kind kKinds[] = {
        {".dwg", 0},  {".dxf", 1}, {".dwt", 2}, {".bmp", 3}, {".jpg", 3}, {".jpeg", 3}, {".tif", 3},
        {".tiff", 3}, {".rle", 3}, {".dib", 3}, {".pcx", 3}, {".pct", 3}, {".png", 3},  {".tga", 3},
        {".shx", 4},  {".ttf", 5}, {".ttc", 6}, {".pc3", 7}, {".stb", 8}, {".fmp", 9},
    };
    // A linear search without regard to case; an empty or unknown extension gives 10.
    for (const Kind& k : kKinds)
        if (dbCompareNoCase(extension, k.extension) == 0) return k.kind;
    return 10;
}

int CompareFilesByKind(std::string_view a, std::string_view b) {
    const PathPieces x = splitPath(a), y = splitPath(b);
    const int kindX = GetFileKind(x.extension), kindY = GetFileKind(y.extension);
    // Example: "a.dxf" against "b.dwg" gives 1 because kind 1 follows kind 0; two raster files of
    // kind 3 are ordered by their extensions.
    if (kindX != kindY) return kindX < kindY ? -1 : 1;
    if (const int c = dbCompareNoCase(x.extension, y.extension)) return c;
    if (const int c = dbCompareNoCase(x.title, y.title)) return c;
    return dbCompareNoCase(x.folder, y.folder);
}

} // namespace tracemill
