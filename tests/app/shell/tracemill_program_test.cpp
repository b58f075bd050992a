// The program itself, started as a user starts it: without a display, in any locale, with the
// exit status telling whether every conversion succeeded, and what a run cannot do told.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "other_user.h"
#include "program_run_support.h"
#include "temp_folder.h"

namespace tracemill::test {
namespace {

class TracemillProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        std::filesystem::copy_file(testDataDir() / "render" / "model_lines.dxf", folder_.path() / "Plan.DXF");
    }
    int run(const std::string& environment, const std::string& arguments) const {
        return runTracemill(folder_.path(), environment, arguments);
    }
    const TempFolder& folder() const { return folder_; }

private:
    TempFolder folder_;
};

TEST_F(TracemillProgram, ConvertsWithoutADisplay) {
    EXPECT_EQ(run("", "/r /l c.txt /f 101 Plan.DXF"), 0);
    EXPECT_EQ(readTextFile(folder().path() / "c.txt"), "0\n");
    EXPECT_TRUE(std::filesystem::is_regular_file(folder().path() / "Plan.svg"));
}

TEST_F(TracemillProgram, ConversionsNeverUseTheDisplay) {
    // A display that does not exist: a conversion does not even try it.
    EXPECT_EQ(run("DISPLAY=:97 WAYLAND_DISPLAY=nowhere-97", "/R /L c.txt /F 106 Plan.DXF /x12 Plan.DXF plan12.dxf"), 0);
    EXPECT_EQ(readTextFile(folder().path() / "c.txt"), "0\n0\n");
    EXPECT_TRUE(std::filesystem::is_regular_file(folder().path() / "Plan.svgz"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder().path() / "plan12.dxf"));
}

// A run leaves behind what it asked for and no more: no folder of Qt's in the temporary folder
// (it made "runtime-USER" there without XDG_RUNTIME_DIR, and left it), no settings file where
// there was none and nothing changed a setting (a conversion, one that failed and "/uninstall"
// each made one of 14,964 bytes of defaults), and a settings file that holds what it held is not
// written again (every run wrote it several times).
TEST_F(TracemillProgram, ARunLeavesNoFolderBehindAndTheSettingsAsTheyWere) {
    const std::filesystem::path temporary = folder().path() / "tmp";
    std::filesystem::create_directories(temporary);
    const std::string environment = "TMPDIR=" + shellQuote(temporary.string()) + " env -u XDG_RUNTIME_DIR";
    EXPECT_EQ(run(environment, "/r /f 101 Plan.DXF"), 0);
    EXPECT_EQ(runInFolder(folder().path(), programEnvironment(folder().path()) + " " + environment + " " +
                                               shellQuote(TMEXPORT_PATH) + " Plan.DXF plan.svg >/dev/null 2>&1"),
              0);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(temporary)) left.push_back(entry.path().string());
    EXPECT_TRUE(left.empty()) << left.front();
    const std::filesystem::path settings = folder().path() / "Quillon" / "Tracemill.ini";
    EXPECT_FALSE(std::filesystem::exists(settings)) << "a conversion made a settings file";
    EXPECT_EQ(run(environment, "/r /e /f 101 missing.dxf"), 1);
    EXPECT_FALSE(std::filesystem::exists(settings)) << "a failed conversion made a settings file";
    EXPECT_EQ(run(environment, "/uninstall"), 0);
    EXPECT_FALSE(std::filesystem::exists(settings)) << "/uninstall made a settings file";

    // Settings the user has: a background colour and a pen set of its own, current.
    std::filesystem::create_directories(settings.parent_path());
    const std::string held = "[Option]\nBackgroundColor=3\n\n[PenWidths]\nCurPenWidthColorSets=Thin\n\n"
                             "[PenWidths/Thin]\nC1=5\n";
    std::ofstream(settings, std::ios::binary) << held;
    struct stat first {};
    ASSERT_EQ(::stat(settings.c_str(), &first), 0);
    EXPECT_EQ(run(environment, "/r /f 101 Plan.DXF"), 0);
    struct stat second {};
    ASSERT_EQ(::stat(settings.c_str(), &second), 0);
    EXPECT_EQ(second.st_ino, first.st_ino) << "the settings file was written again";
    EXPECT_EQ(second.st_mtim.tv_nsec, first.st_mtim.tv_nsec) << "the settings file was written again";
    EXPECT_EQ(readTextFile(settings), held);
}

TEST_F(TracemillProgram, ExitStatusTellsOfAnyFailure) {
    EXPECT_EQ(run("", "/r /l c.txt Plan.DXF nope.dwg"), 1);
    EXPECT_EQ(readTextFile(folder().path() / "c.txt"), "0\n4\n");
    EXPECT_EQ(run("", "/r Plan.DXF nope.dwg"), 1);  // without a result file too
    EXPECT_EQ(run("", "/r /l nofolder/c.txt Plan.DXF"), 1);
}

// Runs that cannot do all they are asked end at once with status 1 and say why on standard
// error: the main window without a display (nor a platform named for Qt), and a drawing named
// before "/r", which a run that converts shows nowhere.
TEST_F(TracemillProgram, WhatARunCannotDoIsToldAndFailsIt) {
    const struct Row {
        const char* name;
        const char* arguments;
        std::vector<std::string> told;
    } rows[] = {
        {"a drawing in the window",
         "Plan.DXF",
         {"tracemill: the main window needs a display", "tracemill /r"}},
        {"the window alone", "", {"tracemill: the main window needs a display"}},
        {"a drawing before /r",
         "Plan.DXF /r /f 101 Plan.DXF",
         {"tracemill: Plan.DXF: left out: this run converts and shows no window"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A run that waits for a window it never shows is stopped after a minute (status 124).
        const int status = runInFolder(folder().path(), programEnvironment(folder().path()) + " timeout 60 " +
                                                            shellQuote(TRACEMILL_PROGRAM) + " " +
                                                            row.arguments + " 2>errors.txt");
        EXPECT_EQ(status, 1);
        const std::string errors = readTextFile(folder().path() / "errors.txt");
        for (const std::string& text : row.told)
            EXPECT_NE(errors.find(text), std::string::npos) << text << "\n" << errors;
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(folder().path() / "Plan.svg"))
        << "named after /r, it is converted";
}

// A drawing whose handles the reader repaired is told once on standard error, however often the
// run reads it (converted twice and exported); the run still succeeds. A drawing without
// repairs is told nothing.
TEST_F(TracemillProgram, HandlesTheReaderRepairedAreToldOncePerDrawing) {
    std::filesystem::copy_file(testDataDir() / "dxf" / "shared_handles_40.dxf", folder().path() / "shared.dxf");
    std::filesystem::copy_file(testDataDir() / "dxf" / "line_handle_17.dxf", folder().path() / "clean.dxf");
    EXPECT_EQ(runInFolder(folder().path(), programEnvironment(folder().path()) + " " + shellQuote(TRACEMILL_PROGRAM) +
                                               " /x15 shared.dxf a.dxf /g15 shared.dxf a.dwg /r /f 101 shared.dxf "
                                               "clean.dxf 2>errors.txt"),
              0);
    const std::string errors = readTextFile(folder().path() / "errors.txt");
    const std::string told = "tracemill: shared.dxf: warning: 40 handles held by two records of the file: ";
    const size_t first = errors.find(told);
    EXPECT_NE(first, std::string::npos) << errors;
    EXPECT_EQ(errors.find(told, first + 1), std::string::npos) << errors;
    EXPECT_EQ(errors.find("clean.dxf"), std::string::npos) << errors;
}

// A DXF file of a version the reader does not know ("AC1099") is read as "AC1009", one of 2004 to
// 2018 as a 2000 drawing: the run says so once for the drawing, however often it reads it, and
// still succeeds.
TEST_F(TracemillProgram, AFileReadAsAnotherVersionIsToldOnce) {
    const struct {
        const char* fixture;
        const char* name;
        const char* told;
    } cases[] = {
        {"dxf/newer_version.dxf", "newer.dxf",
         "tracemill: newer.dxf: warning: the file names version \"AC1099\", which this program does not read; read "
         "as AC1009, 2 classes and 3 objects were not kept\n"},
        {"newer_dxf/strings_2004.dxf", "plan.dxf",
         "tracemill: plan.dxf: warning: the file names version \"AC1018\"; read as AC1015, a 2000 drawing\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::copy_file(testDataDir() / c.fixture, folder().path() / c.name);
        const std::string name = c.name;
        const std::string run = " /x14 " + name + " a.dxf /r /f 101 " + name + " 2>errors.txt";
        EXPECT_EQ(runInFolder(folder().path(),
                              programEnvironment(folder().path()) + " " + shellQuote(TRACEMILL_PROGRAM) + run),
                  0);
        const std::string errors = readTextFile(folder().path() / "errors.txt");
        const size_t first = errors.find(c.told);
        EXPECT_NE(first, std::string::npos) << errors;
        EXPECT_EQ(errors.find(c.told, first + 1), std::string::npos) << errors;
    }
}

TEST_F(TracemillProgram, NumbersReadTheSameInEveryLocale) {
    TM_REQUIRE_TOOL("identify");
    EXPECT_EQ(run("LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8", "/r /l c.txt /f 1 /w 640.5 /h 0480.9 Plan.DXF"), 0);
    const std::optional<std::string> size =
        runCommand("identify -format '%w %h' " + shellQuote((folder().path() / "Plan.bmp").string()));
    ASSERT_TRUE(size);
    EXPECT_EQ(*size, "640 480");
}

// The folders of a user whose DWG and DXF files open with this program, which replaced
// another program ("othercad") as the handler of DWG files; every folder under `root`. The
// environment assignments that name them.
std::string writeAssociatedUser(const std::filesystem::path& root) {
    const auto write = [&root](const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((root / relative).parent_path());
        std::ofstream(root / relative, std::ios::binary) << text;
    };
    write("system/mime/globs2", "50:image/vnd.dwg:*.dwg\n50:image/vnd.dxf:*.dxf\n");
    write("system/applications/othercad.desktop",
          "[Desktop Entry]\nType=Application\nName=OtherCAD\nExec=othercad %f\nMimeType=image/vnd.dwg;\n");
    write("data/applications/tracemill.desktop",
          "[Desktop Entry]\nType=Application\nName=Tracemill\nExec=\"/opt/tracemill\" %F\n");
    write("config/mimeapps.list",
          "# the user's own\n[Default Applications]\nimage/vnd.dwg=tracemill.desktop;\nimage/vnd.dxf=tracemill.desktop;\n");
    write("config/Quillon/Tracemill.ini", "[OldFileType]\ndwgFileType=othercad.desktop\ndwgExecutablePath=othercad %f\n"
                                          "dwgFileDesc=OtherCAD\ndwgMIMEType=image/vnd.dwg\n");
    return "XDG_CONFIG_HOME=" + shellQuote((root / "config").string()) +
           " XDG_DATA_HOME=" + shellQuote((root / "data").string()) +
           " XDG_DATA_DIRS=" + shellQuote((root / "system").string());
}

// Every file under the folder with its bytes.
std::map<std::string, std::string> filesUnder(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().string()] = readTextFile(entry.path());
    return files;
}

TEST_F(TracemillProgram, UninstallPutsTheOldHandlersBackWithoutADisplay) {
    const std::filesystem::path user = folder().path() / "user";
    const std::string environment = writeAssociatedUser(user);
    // A display that does not exist: "/uninstall" does not even try it; nothing after it is read.
    EXPECT_EQ(run("DISPLAY=:97 WAYLAND_DISPLAY=nowhere-97 " + environment, "/UnInstall /r Plan.DXF"), 0);
    EXPECT_EQ(readTextFile(user / "config/mimeapps.list"),
              "# the user's own\n[Default Applications]\nimage/vnd.dwg=othercad.desktop;\n");
    EXPECT_FALSE(std::filesystem::exists(user / "data/applications/tracemill.desktop"));
    EXPECT_FALSE(std::filesystem::exists(folder().path() / "Plan.bmp"));
    // Again: nothing left to restore, nothing changed, still a success.
    const auto before = filesUnder(user / "config");
    EXPECT_EQ(run(environment, "/uninstall"), 0);
    EXPECT_EQ(filesUnder(user / "config"), before);
}

TEST_F(TracemillProgram, UninstallInAReadOnlyConfigFolderChangesNothingAndSaysWhy) {
    // Root writes into read-only folders: the program runs as another user then.
    std::filesystem::permissions(folder().path(), std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    const OtherUser other(folder().path(), {{"tracemill", TRACEMILL_PROGRAM}});
    if (!other.available()) GTEST_SKIP() << other.how();
    const std::filesystem::path user = folder().path() / "user";
    const std::string environment = writeAssociatedUser(user);
    using std::filesystem::perms;
    const perms readOnly = perms::owner_read | perms::owner_exec | perms::group_read | perms::group_exec |
                           perms::others_read | perms::others_exec;
    for (const char* folder : {"config", "data/applications"}) std::filesystem::permissions(user / folder, readOnly);
    const auto before = filesUnder(user);
    const int status = runInFolder(folder().path(), programEnvironment(folder().path()) + " " + environment + " " +
                                                        other.command("tracemill") + "/uninstall 2>errors.txt");
    EXPECT_EQ(status, 1);
    const std::string errors = readTextFile(folder().path() / "errors.txt");
    EXPECT_NE(errors.find("The old file association could not be restored; nothing was changed."), std::string::npos)
        << errors;
    EXPECT_NE(errors.find("Permission denied"), std::string::npos) << errors;
    EXPECT_EQ(filesUnder(user), before);
    for (const char* folder : {"config", "data/applications"})
        std::filesystem::permissions(user / folder, perms::owner_write, std::filesystem::perm_options::add);
}

} // namespace
} // namespace tracemill::test
