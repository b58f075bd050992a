/*
 * Table-driven tests of the path helpers, where each case pairs an input path with the folder,
 * file name, title, extension or other result the helpers must give. Tests that touch the disk
 * work inside their own TempFolder, whose write makes a file and whose path joins with "/". The
 * MakeTempFileName test changes TMPDIR and XDG_RUNTIME_DIR for its own calls and puts back their
 * saved values at the end, so later tests see the environment as it was.
 */
#include "app/services/file_paths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "temp_folder.h"

namespace tracemill {
namespace {

// The folder keeps its trailing slash and is empty for a bare name, and the extension starts at
// the last dot of the file name only, so "/a.b/file" has none and "plan." has "." as its
// extension.
TEST(Paths, PiecesOfAPath) {
    struct Case {
        const char* path;
        const char* folder;
        const char* fileName;
        const char* title;
        const char* extension;
    } const cases[] = {
        {"/data/plan.dwg", "/data/", "plan.dwg", "plan", ".dwg"},
        {"/a.b/file", "/a.b/", "file", "file", ""},
        {"file.dwg", "", "file.dwg", "file", ".dwg"},
        {"rel/dir/archive.tar.gz", "rel/dir/", "archive.tar.gz", "archive.tar", ".gz"},
        {"/data/", "/data/", "", "", ""},
        {"/", "/", "", "", ""},
        {"plan.", "", "plan.", "plan", "."},
        {"", "", "", "", ""},
        // A backslash is part of a POSIX file name.
        {"C:\\x\\a.dwg", "", "C:\\x\\a.dwg", "C:\\x\\a", ".dwg"},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE tags every failure with the path, since one loop runs all the cases.
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetPathFolder(c.path), c.folder);
        EXPECT_EQ(GetPathFileName(c.path), c.fileName);
        EXPECT_EQ(GetPathTitle(c.path), c.title);
        EXPECT_EQ(GetPathExt(c.path), c.extension);
    }
}

// Only the last extension is replaced, so "plan.tar.gz" with ".zip" gives "plan.tar.zip". A path
// ending in a slash has an empty title, so ".x" is simply appended to "/data/".
TEST(Paths, ChangePathExt) {
    struct Case {
        const char* path;
        const char* extension;
        const char* result;
    } const cases[] = {
        {"/data/plan.dwg", ".dxf", "/data/plan.dxf"},
        {"/data/plan.dwg", "", "/data/plan"},
        {"/a.b/file", ".bmp", "/a.b/file.bmp"},
        {"plan.tar.gz", ".zip", "plan.tar.zip"},
        {"/data/", ".x", "/data/.x"},
    };
    for (const Case& c : cases) EXPECT_EQ(ChangePathExt(c.path, c.extension), c.result) << c.path;
}

// Each case is exactly one of file or folder, or neither: a trailing slash still names the folder,
// but after a file name it names nothing, and the empty path is neither.
TEST(Paths, FilesAndFolders) {
    const test::TempFolder folder;
    const std::string file = folder.write("plan.dwg", "12345");
    const std::string dir = folder.path().string();
    struct Case {
        std::string path;
        bool isFile;
        bool isFolder;
    } const cases[] = {
        {file, true, false},
        {dir, false, true},
        {dir + "/", false, true},
        {folder / "missing.dwg", false, false},
        {file + "/", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileExists(c.path), c.isFile);
        EXPECT_EQ(DirectoryExists(c.path), c.isFolder);
    }
    // The file holds the five bytes "12345". A missing name and a folder both report 0 rather than
    // failing.
    EXPECT_EQ(GetFileSizeByName(file), 5);
    EXPECT_EQ(GetFileSizeByName(folder / "missing.dwg"), 0);
    EXPECT_EQ(GetFileSizeByName(dir), 0);
}

TEST(Paths, CreateDirectoryPath) {
    const test::TempFolder folder;
    const std::string file = folder.write("file", "x");
    // Counts every entry below the temporary folder at any depth, so that calls on folders that
    // already exist can be shown to add nothing.
    const auto entries = [&] {
        size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::recursive_directory_iterator(folder.path())) ++n;
        return n;
    };

    EXPECT_TRUE(CreateDirectoryPath(folder.path().string()));
    EXPECT_TRUE(CreateDirectoryPath(folder.path().string() + "/"));
    EXPECT_TRUE(CreateDirectoryPath(""));
    // Only the file written above exists, so the count stays 1 after the calls on the folder
    // itself, the folder with a slash and the empty path.
    EXPECT_EQ(entries(), 1u) << "existing folders create nothing";

    // Missing parents are made in one call, a trailing slash is accepted, and repeating a call on
    // a folder that exists still succeeds.
    EXPECT_TRUE(CreateDirectoryPath(folder / "a/b/c"));
    EXPECT_TRUE(DirectoryExists(folder / "a/b/c"));
    EXPECT_TRUE(CreateDirectoryPath(folder / "x/y/"));
    EXPECT_TRUE(DirectoryExists(folder / "x/y"));
    EXPECT_TRUE(CreateDirectoryPath(folder / "a/b/c")) << "again";

    // A path that runs through or onto a regular file fails, and no folder is left behind under
    // that file.
    EXPECT_FALSE(CreateDirectoryPath(file + "/sub/deeper")) << "a file in the way";
    EXPECT_FALSE(CreateDirectoryPath(file)) << "a file of the name";
    EXPECT_FALSE(DirectoryExists(file + "/sub"));
}

TEST(Paths, MakeTempFileNameCreatesNewFilesInTheTemporaryFolder) {
    const test::TempFolder folder;
    // The old value is copied into a string before setenv, because the pointer from getenv need
    // not stay valid once the environment changes. A null result is remembered apart from an empty
    // one, so the variable can be unset again rather than set empty.
    const char* saved = std::getenv("TMPDIR");
    const std::string savedValue = saved ? saved : "";
    setenv("TMPDIR", folder.path().c_str(), 1);

    const std::string first = MakeTempFileName();
    const std::string second = MakeTempFileName();
    // Each name lies in the TMPDIR folder, starts with "dwg", already exists as an empty file, and
    // differs from the name of the call before.
    EXPECT_EQ(GetPathFolder(first), folder.path().string() + "/");
    EXPECT_EQ(GetPathFileName(first).substr(0, 3), "dwg");
    EXPECT_TRUE(FileExists(first));
    EXPECT_EQ(GetFileSizeByName(first), 0);
    EXPECT_TRUE(FileExists(second));
    EXPECT_NE(first, second);

    // Without TMPDIR the runtime folder (in memory) takes them, when it can be written.
    const test::TempFolder runtime;
    // XDG_RUNTIME_DIR is saved in the same way as TMPDIR, so both can be put back below.
    const char* savedRuntime = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedRuntimeValue = savedRuntime ? savedRuntime : "";
    unsetenv("TMPDIR");
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    const std::string inRuntime = MakeTempFileName();
    EXPECT_EQ(GetPathFolder(inRuntime), runtime.path().string() + "/");
    EXPECT_TRUE(FileExists(inRuntime));
    // A runtime folder that does not exist must not stop the call: a file is still made, in some
    // other folder. It is removed here by hand, because it does not lie in either of the test's
    // own folders.
    setenv("XDG_RUNTIME_DIR", (runtime.path() / "missing").c_str(), 1);
    const std::string elsewhere = MakeTempFileName();
    EXPECT_TRUE(FileExists(elsewhere));
    EXPECT_NE(GetPathFolder(elsewhere), runtime.path().string() + "/missing/");
    std::remove(elsewhere.c_str());

    // Restores both variables either to their saved text or to unset, matching how each was found.
    if (savedRuntime)
        setenv("XDG_RUNTIME_DIR", savedRuntimeValue.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
    if (saved)
        setenv("TMPDIR", savedValue.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

// Kinds are chosen by extension without regard to case, and the leading dot is required. Thus
// "dwg", ".dwgx", ".txt" and "" all fall to kind 10, and every image extension shares kind 3.
TEST(Paths, FileKinds) {
    struct Case {
        const char* extension;
        int kind;
    } const cases[] = {
        {".dwg", 0}, {".DWG", 0}, {".dxf", 1},  {".dwt", 2}, {".bmp", 3}, {".jpg", 3},  {".JPEG", 3},
        {".tif", 3}, {".tiff", 3}, {".rle", 3}, {".dib", 3}, {".pcx", 3}, {".pct", 3},  {".png", 3},
        {".tga", 3}, {".shx", 4}, {".ttf", 5},  {".ttc", 6}, {".pc3", 7}, {".stb", 8},  {".fmp", 9},
        {".txt", 10}, {"", 10},   {"dwg", 10},  {".dwgx", 10},
    };
    for (const Case& c : cases) EXPECT_EQ(GetFileKind(c.extension), c.kind) << c.extension;
}

// Files are ordered by kind first, then by extension, then by title, and by folder last, all
// without regard to case. For example, "a.png" and "b.jpg" are both kind 3, and ".png" sorts after
// ".jpg", so the result is positive even though "a" comes before "b".
TEST(Paths, CompareFilesByKind) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } const cases[] = {
        {"b.dwg", "a.dxf", -1},          // kind 0 before kind 1
        {"a.dwg", "b.dwg", -1},          // then the title
        {"/z/x.fmp", "/a/a.txt", -1},    // kind 9 before kind 10
        {"A.DWG", "a.dwg", 0},           // no regard to case
        {"/z/a.dwg", "/y/a.dwg", 1},     // the folder last
        {"a.png", "b.jpg", 1},           // same kind: the extension before the title
        {"a.dwt", "a.dwg", 1},
        {"/p/plan.dwg", "/p/PLAN.DWG", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        const int result = CompareFilesByKind(c.a, c.b);
        // (result > 0) - (result < 0) turns any comparison result into -1, 0 or 1. The swapped
        // call must give the opposite sign, so the order is the same from both sides.
        EXPECT_EQ((result > 0) - (result < 0), c.sign);
        const int reverse = CompareFilesByKind(c.b, c.a);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign);
    }
}

} // namespace
} // namespace tracemill
