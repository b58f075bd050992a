// The program installed as a user installs it, into a temporary prefix with "cmake --install":
// the program with its files, the desktop entry the desktop accepts, the icon, and the MIME
// types whose globs and magic the installed database applies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "external_tools.h"
#include "install_support.h"
#include "program_run_support.h"
#include "temp_folder.h"
#include "test_paths.h"

namespace tracemill::test {
namespace {

class DesktopInstall : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        prefix_ = new TempFolder;
        installed_ = runInFolder(prefix_->path(), installCommand(prefix_->path()) + " >install.log 2>&1") == 0;
    }
    static void TearDownTestSuite() {
        delete prefix_;
        prefix_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(installed_) << readTextFile(prefix_->path() / "install.log"); }

    static std::filesystem::path prefix() { return prefix_->path(); }
    // The types the installed database gives the files, a line each, seen by a user whose own
    // database is empty.
    static std::optional<std::string> mimeTypes(const std::string& files) {
        const TempFolder home;
        return runCommand("env XDG_DATA_HOME=" + shellQuote(home.path().string()) +
                          " XDG_DATA_DIRS=" + shellQuote((prefix() / "share").string()) + " " +
                          shellQuote(TRACEMILL_MIME_PROBE) + " " + files);
    }

private:
    static inline TempFolder* prefix_ = nullptr;
    static inline bool installed_ = false;
};

TEST_F(DesktopInstall, PutsEveryFileInItsPlaceAndTheProgramRuns) {
    for (const char* file : {"bin/tracemill", "bin/tmexport", "bin/tmsave", "bin/tmdump",
                             "share/applications/tracemill.desktop", "share/mime/packages/tracemill.xml",
                             "share/icons/hicolor/scalable/apps/tracemill.svg"})
        EXPECT_TRUE(std::filesystem::is_regular_file(prefix() / file)) << file;
    for (const char* program : {"tracemill", "tmexport", "tmsave", "tmdump"}) {
        EXPECT_EQ(runInFolder(prefix(), std::string("bin/") + program + " --version >/dev/null"), 0) << program;
        // Stripped: no symbol table is left in the programs installed.
        if (toolInstalled("readelf")) {
            const std::optional<std::string> sections =
                runCommand(std::string("readelf -S ") + shellQuote((prefix() / "bin" / program).string()));
            ASSERT_TRUE(sections) << program;
            EXPECT_EQ(sections->find(".symtab"), std::string::npos) << program;
        }
    }
    if (toolInstalled("rsvg-convert")) {
        const std::optional<RgbImage> icon = [&]() -> std::optional<RgbImage> {
            if (!runCommand("rsvg-convert -w 48 -h 48 -o " + shellQuote((prefix() / "icon.png").string()) + " " +
                            shellQuote((prefix() / "share/icons/hicolor/scalable/apps/tracemill.svg").string())))
                return std::nullopt;
            return readWithImageMagick(prefix() / "icon.png");
        }();
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->width, 48);
    }
}

TEST_F(DesktopInstall, TheDesktopAcceptsTheEntry) {
    TM_REQUIRE_TOOL("desktop-file-validate");
    const std::optional<std::string> output =
        runCommand("desktop-file-validate " + shellQuote((prefix() / "share/applications/tracemill.desktop").string()) +
                   " 2>&1");
    ASSERT_TRUE(output);
    EXPECT_EQ(*output, "");
    // The install brought the desktop's cache of handlers in line.
    if (toolInstalled("update-desktop-database")) {
        const std::string cache = readTextFile(prefix() / "share/applications/mimeinfo.cache");
        EXPECT_NE(cache.find("image/vnd.dwg=tracemill.desktop;"), std::string::npos) << cache;
    }
}

TEST_F(DesktopInstall, TheTypesAreKnownByNameAndByContent) {
    TM_REQUIRE_TOOL("update-mime-database");
    TM_REQUIRE_SAMPLES(samples);
    // The install made the database; making it again changes nothing.
    ASSERT_TRUE(std::filesystem::is_regular_file(prefix() / "share/mime/mime.cache"));
    ASSERT_TRUE(runCommand("update-mime-database " + shellQuote((prefix() / "share/mime").string()) + " 2>&1"));
    const TempFolder files;
    files.write("Plan.DWG", "");
    files.write("plan.dxf", "");
    files.write("pens.cps", "");
    // Without their extensions: a DWG sample and a pen-set file, known by their first bytes.
    std::filesystem::create_symlink(samples / "dwg" / "example_2000.dwg", files.path() / "drawing");
    files.write("pens", std::string("KirvTracemill Pen Sets\0", 23) + "Default");
    const std::optional<std::string> types =
        mimeTypes(shellQuote(files / "Plan.DWG") + " " + shellQuote(files / "plan.dxf") + " " +
                  shellQuote(files / "pens.cps") + " " + shellQuote(files / "drawing") + " " + shellQuote(files / "pens"));
    ASSERT_TRUE(types);
    EXPECT_EQ(*types, "image/vnd.dwg\nimage/vnd.dxf\napplication/x-tracemill-pen-sets\nimage/vnd.dwg\n"
                      "application/x-tracemill-pen-sets\n");
}

// Installs into `prefix` as a user does, the build folder's manifest as this install left it
// copied into `root`/build (which must exist), the install's output in `root`/install.log.
int installKeepingTheManifest(const std::filesystem::path& root, const std::filesystem::path& prefix) {
    return runInFolder(root, installCommand(prefix, "cp " + shellQuote(std::string(TRACEMILL_BUILD_DIR) +
                                                                       "/install_manifest.txt") +
                                                        " build/") +
                                 " >install.log 2>&1");
}

// The removal the README gives, of the install whose manifest is in `root`/build; its output
// in `root`/removal.log.
int removeInstall(const std::filesystem::path& root) {
    return runInFolder(root, shellQuote((testDataDir().parent_path().parent_path() / "scripts" / "remove-install").string()) +
                                 " build >removal.log 2>&1");
}

// Makes `root`/prefix a prefix another program shares: its desktop entry for DWG files and a
// MIME type of its own, and the desktop's caches made from them. False when the tools fail.
bool shareWithAnotherProgram(const TempFolder& root) {
    std::filesystem::create_directories(root.path() / "prefix/share/applications");
    std::filesystem::create_directories(root.path() / "prefix/share/mime/packages");
    root.write("prefix/share/applications/othercad.desktop",
               "[Desktop Entry]\nType=Application\nName=OtherCAD\nExec=othercad %f\nMimeType=image/vnd.dwg;\n");
    root.write("prefix/share/mime/packages/othercad.xml",
               "<?xml version=\"1.0\"?>\n<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"application/x-othercad\"><glob pattern=\"*.ocd\"/></mime-type>\n</mime-info>\n");
    return runInFolder(root.path(), "update-desktop-database prefix/share/applications && "
                                    "update-mime-database prefix/share/mime") == 0;
}

// The removal the README gives (scripts/remove-install), after an install into a prefix of
// its own that was not there before: the files the install listed go, the caches it made among
// them, and then the folders they leave empty, up to the prefix itself (it stayed, empty).
TEST(DesktopRemoval, LeavesNoFolderOfAPrefixItMade) {
    const TempFolder root;
    const std::filesystem::path prefix = root.path() / "prefix";
    // The build folder's manifest as this install left it, in a build folder of the test's.
    const std::filesystem::path build = root.path() / "build";
    std::filesystem::create_directories(build);
    ASSERT_EQ(installKeepingTheManifest(root.path(), prefix), 0) << readTextFile(root.path() / "install.log");
    const std::string listed = readTextFile(build / "install_manifest.txt");
    EXPECT_NE(listed.find(prefix.string() + "/bin/tmexport"), std::string::npos) << listed;
    if (toolInstalled("update-mime-database")) {
        EXPECT_NE(listed.find(prefix.string() + "/share/mime/mime.cache\n"), std::string::npos) << listed;
    }
    ASSERT_EQ(removeInstall(root.path()), 0) << readTextFile(root.path() / "removal.log");
    std::vector<std::string> left;
    if (std::filesystem::exists(prefix))
        for (const auto& entry : std::filesystem::recursive_directory_iterator(prefix)) left.push_back(entry.path());
    EXPECT_TRUE(left.empty()) << left.front();
    EXPECT_FALSE(std::filesystem::exists(prefix)) << "the prefix the install made is left behind";
    // Nothing outside the prefix is touched.
    EXPECT_TRUE(std::filesystem::exists(root.path() / "install.log"));
    EXPECT_TRUE(std::filesystem::exists(build / "install_manifest.txt"));
}

// The removal of an install into folders of the prefix that were there before it, empty (the
// README's ~/.local/bin): they stay, empty, and the prefix is as it was; what the install made
// goes.
TEST(DesktopRemoval, KeepsTheFoldersThatWereThereBefore) {
    const TempFolder root;
    const std::filesystem::path prefix = root.path() / "prefix";
    for (const char* folder : {"bin", "share/applications"}) std::filesystem::create_directories(prefix / folder);
    std::filesystem::create_directories(root.path() / "build");
    ASSERT_EQ(installKeepingTheManifest(root.path(), prefix), 0) << readTextFile(root.path() / "install.log");
    ASSERT_TRUE(std::filesystem::exists(prefix / "bin/tracemill"));
    ASSERT_EQ(removeInstall(root.path()), 0) << readTextFile(root.path() / "removal.log");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(prefix))
        left.push_back(std::filesystem::relative(entry.path(), prefix).string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"bin", "share", "share/applications"}));
}

// The removal from a prefix the program shares with another, whose entry and file type the
// desktop's caches held before the install: the caches stay, made again without the program
// (they named its entry and its pen-set type after the install).
TEST(DesktopRemoval, ASharedPrefixKeepsItsCachesWithoutTheProgram) {
    TM_REQUIRE_TOOL("update-desktop-database");
    TM_REQUIRE_TOOL("update-mime-database");
    const TempFolder root;
    const std::filesystem::path prefix = root.path() / "prefix";
    ASSERT_TRUE(shareWithAnotherProgram(root));
    std::filesystem::create_directories(root.path() / "build");
    ASSERT_EQ(installKeepingTheManifest(root.path(), prefix), 0) << readTextFile(root.path() / "install.log");
    const std::filesystem::path desktopCache = prefix / "share/applications/mimeinfo.cache";
    ASSERT_NE(readTextFile(desktopCache).find("tracemill.desktop"), std::string::npos);
    ASSERT_NE(readTextFile(prefix / "share/mime/globs2").find("x-tracemill-pen-sets"), std::string::npos);
    ASSERT_EQ(removeInstall(root.path()), 0) << readTextFile(root.path() / "removal.log");
    const std::string cache = readTextFile(desktopCache);
    EXPECT_EQ(cache.find("tracemill"), std::string::npos) << cache;
    EXPECT_NE(cache.find("image/vnd.dwg=othercad.desktop;"), std::string::npos) << cache;
    const std::string globs = readTextFile(prefix / "share/mime/globs2");
    EXPECT_EQ(globs.find("tracemill"), std::string::npos) << globs;
    EXPECT_NE(globs.find("*.ocd"), std::string::npos) << globs;
    EXPECT_FALSE(std::filesystem::exists(prefix / "bin"));
}

// The prefix file by file: each path under it with its bytes, a folder as "(folder)".
std::map<std::string, std::string> prefixContents(const std::filesystem::path& prefix) {
    std::map<std::string, std::string> contents;
    if (!std::filesystem::exists(prefix)) return contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(prefix))
        contents[std::filesystem::relative(entry.path(), prefix).string()] =
            entry.is_directory() ? std::string("(folder)") : readTextFile(entry.path());
    return contents;
}

// An upgrade (the program installed twice) and then the removal leave the prefix as it was
// before the first install, file by file, the prefix itself kept (it was there): a prefix of the
// program's own, and one whose desktop caches serve another program. The second install found
// the first one's caches there and left them out of its manifest, so that the removal left
// mimeinfo.cache and the MIME database with the program's types in the prefix.
TEST(DesktopRemoval, AnUpgradeAndTheRemovalLeaveThePrefixAsItWas) {
    const bool cacheTools = toolInstalled("update-desktop-database") && toolInstalled("update-mime-database");
    std::printf("[ upgrade ] a prefix of its own: runs; a shared prefix: %s\n",
                cacheTools ? "runs" : "skipped, the desktop's cache tools are not installed");
    for (const bool shared : {false, true}) {
        if (shared && !cacheTools) continue;
        SCOPED_TRACE(shared ? "a shared prefix" : "a prefix of its own");
        const TempFolder root;
        const std::filesystem::path prefix = root.path() / "prefix";
        std::filesystem::create_directories(prefix);
        if (shared) {
            ASSERT_TRUE(shareWithAnotherProgram(root));
        }
        const std::map<std::string, std::string> before = prefixContents(prefix);
        std::filesystem::create_directories(root.path() / "build");
        for (int install = 1; install <= 2; ++install)
            ASSERT_EQ(installKeepingTheManifest(root.path(), prefix), 0)
                << install << ": " << readTextFile(root.path() / "install.log");
        ASSERT_TRUE(std::filesystem::exists(prefix / "bin/tracemill"));
        ASSERT_EQ(removeInstall(root.path()), 0) << readTextFile(root.path() / "removal.log");
        EXPECT_TRUE(std::filesystem::is_directory(prefix)) << "the prefix was there before the install";
        const std::map<std::string, std::string> after = prefixContents(prefix);
        for (const auto& [path, bytes] : after) {
            const auto found = before.find(path);
            EXPECT_TRUE(found != before.end()) << path << " is left behind";
            if (found != before.end()) {
                EXPECT_TRUE(found->second == bytes) << path << " is not as it was";
            }
        }
        for (const auto& [path, bytes] : before) EXPECT_TRUE(after.count(path)) << path << " is gone";
    }
}

} // namespace
} // namespace tracemill::test
