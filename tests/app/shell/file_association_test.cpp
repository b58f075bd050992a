// The file association over the freedesktop files, with every folder in a temporary one: a
// system that knows the DWG and DXF types and another program that opens DWG files, the
// user's mimeapps.list naming it.
#include "app/shell/file_association.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/services/registry_key.h"
#include "app/shell/association_files.h"
#include "app/shell/desktop_files.h"
#include "external_tools.h"
#include "settings_test_support.h"
#include "xdg_test_folders.h"

namespace tracemill {
namespace {

using test::XdgTestFolders;

constexpr const char* kProgram = "/opt/trace mill/bin/tracemill";
constexpr const char* kOwnCommand = "\"/opt/trace mill/bin/tracemill\" %F";
constexpr const char* kUserList = "config/mimeapps.list";
constexpr const char* kUserEntry = "data/applications/tracemill.desktop";
// The user's list as a hand-edited file may be: comments, another group, malformed lines,
// CR LF ends, no end on the last line.
constexpr const char* kOtherProgramList =
    "# my associations\n"
    "[Added Associations]\r\n"
    "image/vnd.dwg=othercad.desktop;viewer.desktop;\n"
    "\n"
    "[Default Applications]\n"
    "text/plain=editor.desktop;\n"
    "image/vnd.dwg=othercad.desktop;\n"
    "this line is no key\n"
    "=nor this\n"
    "\n"
    "[X-Unknown Group]\n"
    "image/vnd.dxf=something.desktop;";

struct Association {
    std::string command;
    std::string progId;
    std::string description;
    std::string mimeType;
};

Association association(std::string_view extension) {
    Association found;
    found.command = GetAssociation(extension, found.progId, found.description, found.mimeType);
    return found;
}

std::string savedValue(const char* name) {
    CRegistryKey key;
    std::string value = "(missing)";
    if (key.Open("OldFileType") == kRegSuccess) key.QueryString(value, name);
    return value;
}

// The pen-set file type registered as one change of its own.
bool registerPenSetFileType() {
    CAssociationFiles files(XdgFolders::FromEnvironment());
    std::string reason;
    return RegisterPenSetFileType(files, reason) && files.Apply(reason);
}

class FileAssociation : public test::SettingsTest {
protected:
    void SetUp() override {
        test::SettingsTest::SetUp();
        // The system's MIME database knows both drawing types; the other program is installed.
        folders_.write("system/mime/globs2", "# made by hand\n50:image/vnd.dwg:*.dwg\n50:image/vnd.dxf:*.dxf\n"
                                             "10:text/plain:*.txt\n");
        folders_.write("system/applications/othercad.desktop",
                       "[Desktop Entry]\nType=Application\nName=OtherCAD\nExec=othercad --open %f\n"
                       "MimeType=image/vnd.dwg;\n");
        folders_.write(kUserList, kOtherProgramList);
    }
    void TearDown() override { test::SettingsTest::TearDown(); }

    XdgTestFolders folders_;
};

TEST_F(FileAssociation, CreateMakesTheProgramTheHandlerAndRestoreBringsTheOtherBack) {
    const Association before = association(".dwg");
    EXPECT_EQ(before.command, "othercad --open %f");
    EXPECT_EQ(before.progId, "othercad.desktop");
    EXPECT_EQ(before.description, "OtherCAD");
    EXPECT_EQ(before.mimeType, "image/vnd.dwg");
    EXPECT_FALSE(IsProgramAssociated(kProgram)); // the entry reads "Create association"

    const AssociationOutcome created = RunCreateAssociation(kProgram);
    EXPECT_TRUE(created.succeeded) << created.reason;
    EXPECT_STREQ(created.textKey, "CreateAssociationSuccessfully");
    EXPECT_EQ(created.Message(), "Create the file association successfully!");
    for (const char* extension : {"dwg", "dxf"}) {
        const Association now = association(extension);
        EXPECT_EQ(now.command, kOwnCommand) << extension;
        EXPECT_EQ(now.progId, kTracemillDesktopId) << extension;
        EXPECT_EQ(now.description, "Tracemill") << extension;
    }
    EXPECT_TRUE(IsProgramAssociated(kProgram)); // the entry reads "Restore association"
    EXPECT_EQ(savedValue("dwgFileType"), "othercad.desktop");
    EXPECT_EQ(savedValue("dwgExecutablePath"), "othercad --open %f");
    EXPECT_EQ(savedValue("dwgFileDesc"), "OtherCAD");
    EXPECT_EQ(savedValue("dwgMIMEType"), "image/vnd.dwg");
    EXPECT_EQ(savedValue("dxfFileType"), ""); // DXF files had no handler
    // Only the two default lines changed; the other program's entry is untouched.
    std::string expected = kOtherProgramList;
    expected.replace(expected.find("image/vnd.dwg=othercad.desktop;\nthis"), 31, "image/vnd.dwg=tracemill.desktop;");
    expected.insert(expected.find("this line"), "image/vnd.dxf=tracemill.desktop;\n");
    EXPECT_EQ(folders_.read(kUserList), expected);
    ASSERT_TRUE(folders_.read(kUserEntry));
    EXPECT_NE(folders_.read(kUserEntry)->find("\nExec=\"/opt/trace mill/bin/tracemill\" %F\n"), std::string::npos);

    const AssociationOutcome restored = RunRestoreAssociation();
    EXPECT_TRUE(restored.succeeded) << restored.reason;
    EXPECT_EQ(restored.Message(), "Restore the old file association successfully!");
    const Association after = association("dwg");
    EXPECT_EQ(after.command, "othercad --open %f");
    EXPECT_EQ(after.progId, "othercad.desktop");
    EXPECT_EQ(association("dxf").command, "");
    EXPECT_FALSE(IsProgramAssociated(kProgram));
    // Byte for byte the user's file as it was, and the program's entry gone with its last use.
    EXPECT_EQ(folders_.read(kUserList), kOtherProgramList);
    EXPECT_FALSE(folders_.read(kUserEntry));
    EXPECT_TRUE(folders_.read("system/applications/othercad.desktop"));
}

TEST_F(FileAssociation, TheProgramsOwnEntryIsOneTheDesktopAccepts) {
    TM_REQUIRE_TOOL("desktop-file-validate");
    ASSERT_TRUE(RunCreateAssociation(kProgram).succeeded);
    const std::string entry = (folders_ / kUserEntry).string();
    const std::optional<std::string> output = test::runCommand("desktop-file-validate " + test::shellQuote(entry) + " 2>&1");
    ASSERT_TRUE(output) << *folders_.read(kUserEntry);
    EXPECT_EQ(*output, "");
}

TEST_F(FileAssociation, CreatingTwiceKeepsTheUsersRealPreviousHandler) {
    ASSERT_TRUE(RunCreateAssociation(kProgram).succeeded);
    ASSERT_TRUE(RunCreateAssociation("/usr/local/bin/tracemill").succeeded);
    EXPECT_EQ(association("dwg").command, "\"/usr/local/bin/tracemill\" %F");
    EXPECT_EQ(savedValue("dwgFileType"), "othercad.desktop");
    ASSERT_TRUE(RunRestoreAssociation().succeeded);
    EXPECT_EQ(association("dwg").progId, "othercad.desktop");
    EXPECT_EQ(folders_.read(kUserList), kOtherProgramList);
}

// Restoring takes back only a default that names this program: another program's handler,
// whether or not anything was saved, stays byte for byte, and what was kept is told.
TEST_F(FileAssociation, RestoreLeavesAnotherProgramsHandler) {
    const auto before = folders_.snapshot();
    std::string reason, kept;
    EXPECT_TRUE(RestoreAssociations(&reason, &kept)) << reason;
    EXPECT_EQ(association("dwg").command, "othercad --open %f");
    EXPECT_EQ(folders_.snapshot(), before);
    EXPECT_EQ(kept, ".dwg: othercad.desktop is another program's handler and is kept; "
                    ".dxf: no handler of this program to remove");

    // Created, then the user picks another handler for DWG: Restore takes back only DXF.
    ASSERT_TRUE(RunCreateAssociation(kProgram).succeeded);
    ASSERT_TRUE(RegisterAssociation("dwg", "othercad.desktop", "", "image/vnd.dwg", "othercad --open %f", -1));
    const AssociationOutcome restored = RunRestoreAssociation();
    ASSERT_TRUE(restored.succeeded) << restored.reason;
    EXPECT_EQ(restored.kept, ".dwg: othercad.desktop is another program's handler and is kept");
    EXPECT_EQ(association("dwg").progId, "othercad.desktop");
    EXPECT_EQ(association("dxf").command, "");
    EXPECT_EQ(folders_.read(kUserList), kOtherProgramList);
}

TEST_F(FileAssociation, RegisterGivesAPlainProgramPathItsFilePlaceholder) {
    struct Row {
        const char* command;
        const char* exec;
    };
    for (const Row& row : {Row{"/usr/bin/tracemill", "\"/usr/bin/tracemill\" %F"},
                           Row{"/usr/bin/tracemill --view %u", "/usr/bin/tracemill --view %u"},
                           Row{"/a$b/100%/x\"y", "\"/a\\$b/100%%/x\\\"y\" %F"}}) {
        ASSERT_TRUE(RegisterAssociation(".dwg", kTracemillDesktopId, "AutoCAD Drawing", "", row.command, 1));
        EXPECT_EQ(association("dwg").command, row.exec) << row.command;
    }
}

TEST_F(FileAssociation, RegisterWritesNoIconForIndexMinusOne) {
    ASSERT_TRUE(RegisterAssociation("dwg", kTracemillDesktopId, "AutoCAD Drawing", "", "/usr/bin/tracemill", -1));
    EXPECT_EQ(folders_.read(kUserEntry)->find("Icon="), std::string::npos);
    ASSERT_TRUE(RegisterAssociation("dwg", kTracemillDesktopId, "AutoCAD Drawing", "", "/usr/bin/tracemill", 1));
    EXPECT_NE(folders_.read(kUserEntry)->find("\nIcon=tracemill\n"), std::string::npos);
}

TEST_F(FileAssociation, RegisterWritesAnotherProgramsEntryOnlyWhenItHasNone) {
    ASSERT_TRUE(RegisterAssociation("dwg", "othercad.desktop", "Other", "image/vnd.dwg", "/elsewhere/othercad", -1));
    EXPECT_FALSE(folders_.read("data/applications/othercad.desktop"));
    ASSERT_TRUE(RegisterAssociation("dxf", "gone.desktop", "Gone CAD", "image/vnd.dxf", "/opt/gone/bin/gone", -1));
    const Association gone = association("dxf");
    EXPECT_EQ(gone.progId, "gone.desktop");
    EXPECT_EQ(gone.description, "Gone CAD");
    EXPECT_EQ(gone.command, "\"/opt/gone/bin/gone\" %F");
}

TEST_F(FileAssociation, ATypeWithoutHandlerGivesAnEmptyCommand) {
    ASSERT_TRUE(registerPenSetFileType());
    for (const char* extension : {".cps", ".txt", ".nosuchtype", ""}) {
        Association found{"x", "x", "x", "x"};
        found.command = GetAssociation(extension, found.progId, found.description, found.mimeType);
        EXPECT_EQ(found.command, "") << extension;
        EXPECT_EQ(found.progId, "") << extension;
        EXPECT_EQ(found.description, "") << extension;
        EXPECT_EQ(found.mimeType, "") << extension;
    }
    // Another program's entry that is hidden for this user counts as not installed.
    folders_.write("data/applications/othercad.desktop", "[Desktop Entry]\nHidden=true\n");
    EXPECT_EQ(association("dwg").command, "");
}

TEST_F(FileAssociation, UnregisteringATypeNeverRegisteredChangesNothing) {
    // A default only the system names is not the user's to remove.
    folders_.write("etc/mimeapps.list", "[Default Applications]\nimage/vnd.dxf=othercad.desktop\n");
    folders_.write("config/mimeapps.list", "[Default Applications]\nimage/vnd.dwg=\n");
    EXPECT_EQ(association("dxf").progId, "othercad.desktop");
    const auto before = folders_.snapshot();
    EXPECT_FALSE(UnregisterAssociation(".dxf"));
    EXPECT_FALSE(UnregisterAssociation(".dwg")); // a default that names nothing
    EXPECT_FALSE(UnregisterAssociation(".nosuchtype"));
    EXPECT_FALSE(RegisterAssociation("", kTracemillDesktopId, "", "", "/usr/bin/tracemill", 1));
    EXPECT_FALSE(RegisterAssociation("dwg", "not an id", "", "", "/usr/bin/tracemill", 1));
    EXPECT_EQ(folders_.snapshot(), before);
}

TEST_F(FileAssociation, PenSetFilesBecomeATypeOnceWithTheAssociation) {
    // The system knows the drawing types but not the pen-set files: Create association makes
    // them known with the program's package.
    ASSERT_TRUE(RunCreateAssociation(kProgram).succeeded);
    const std::optional<std::string> package = folders_.read("data/mime/packages/tracemill.xml");
    ASSERT_TRUE(package);
    EXPECT_EQ(*package, TracemillMimePackage());
    if (test::toolInstalled("update-mime-database")) {
        const std::optional<std::string> globs = folders_.read("data/mime/globs2");
        ASSERT_TRUE(globs);
        EXPECT_NE(globs->find(":application/x-tracemill-pen-sets:*.cps"), std::string::npos) << *globs;
    }
    // Known now: registering the type again writes nothing and runs nothing.
    const auto before = folders_.snapshot();
    ASSERT_TRUE(registerPenSetFileType());
    EXPECT_EQ(folders_.snapshot(), before);
}

TEST_F(FileAssociation, DrawingTypesNoDatabaseKnowsComeFromTheProgramsPackage) {
    std::filesystem::remove(folders_ / "system/mime/globs2");
    ASSERT_TRUE(RunCreateAssociation(kProgram).succeeded);
    EXPECT_EQ(folders_.read("data/mime/packages/tracemill.xml"), TracemillMimePackage());
    EXPECT_EQ(association("dxf").mimeType, "image/vnd.dxf");
    EXPECT_EQ(association("dwg").command, kOwnCommand);
}

// "/uninstall" after Create association gives the user's list back byte for byte, a default
// line written without its last ';' included (it came back with one), and takes away the MIME
// package Create association put into the user's folder (it stayed).
TEST_F(FileAssociation, RestoreGivesBackTheLinesAsWrittenAndTakesThePackageAway) {
    std::filesystem::remove(folders_ / "system/mime/globs2");
    const std::string list = "[Default Applications]\r\nimage/vnd.dwg = othercad.desktop\r\ntext/plain=editor.desktop\r\n";
    folders_.write(kUserList, list);
    ASSERT_TRUE(RunCreateAssociation(kProgram).succeeded);
    ASSERT_EQ(folders_.read("data/mime/packages/tracemill.xml"), TracemillMimePackage());
    ASSERT_EQ(association("dwg").progId, kTracemillDesktopId);
    const AssociationOutcome restored = RunRestoreAssociation();
    ASSERT_TRUE(restored.succeeded) << restored.reason;
    EXPECT_EQ(folders_.read(kUserList), list);
    EXPECT_FALSE(folders_.read("data/mime/packages/tracemill.xml")) << "the package Create association wrote";
    // A package that was there before Create association stays.
    folders_.write("data/mime/packages/tracemill.xml", std::string(TracemillMimePackage()));
    ASSERT_TRUE(RunCreateAssociation(kProgram).succeeded);
    ASSERT_TRUE(RunRestoreAssociation().succeeded);
    EXPECT_EQ(folders_.read("data/mime/packages/tracemill.xml"), TracemillMimePackage());
    EXPECT_EQ(folders_.read(kUserList), list);
}

// Create and Restore when a folder they need cannot be written: the failure message with the
// file and the reason, and nothing changed anywhere. A folder whose parent is a file stops root
// as well.
TEST_F(FileAssociation, AConfigFolderThatCannotBeWrittenChangesNothing) {
    folders_.write("blocker", "a file, not a folder");
    XdgTestFolders::UseConfigFolder(folders_ / "blocker/config");
    const auto before = folders_.snapshot();
    const AssociationOutcome created = RunCreateAssociation(kProgram);
    EXPECT_FALSE(created.succeeded);
    EXPECT_STREQ(created.textKey, "CreateAssociationFailed");
    EXPECT_NE(created.Message().find("blocker/config"), std::string::npos) << created.Message();
    EXPECT_NE(created.Message().find("Not a directory"), std::string::npos) << created.Message();
    EXPECT_EQ(folders_.snapshot(), before);
}

TEST_F(FileAssociation, AMimeappsListThatCannotBeReadChangesNothing) {
    std::filesystem::remove(folders_ / kUserList);
    std::filesystem::create_directory(folders_ / kUserList);
    const auto before = folders_.snapshot();
    const AssociationOutcome created = RunCreateAssociation(kProgram);
    EXPECT_FALSE(created.succeeded);
    const AssociationOutcome restored = RunRestoreAssociation();
    EXPECT_FALSE(restored.succeeded);
    EXPECT_STREQ(restored.textKey, "RestoreAssociationFailed");
    EXPECT_NE(restored.Message().find("mimeapps.list"), std::string::npos) << restored.Message();
    EXPECT_EQ(folders_.snapshot(), before);
}

TEST_F(FileAssociation, SettingsThatCannotBeWrittenPutTheFilesBack) {
    folders_.write("blocker", "a file, not a folder");
    XdgTestFolders::UseSettingsFolder(folders_ / "blocker/settings");
    const auto before = folders_.snapshot();
    const AssociationOutcome created = RunCreateAssociation(kProgram);
    EXPECT_FALSE(created.succeeded);
    EXPECT_NE(created.Message().find("settings"), std::string::npos) << created.Message();
    EXPECT_EQ(folders_.snapshot(), before); // the entry and its new folders gone, the list as it was
    EXPECT_EQ(association("dwg").progId, "othercad.desktop");
}

TEST_F(FileAssociation, ADataFolderThatCannotBeWrittenChangesNothing) {
    folders_.write("blocker", "a file, not a folder");
    ::setenv("XDG_DATA_HOME", (folders_ / "blocker/data").c_str(), 1);
    const auto before = folders_.snapshot();
    const AssociationOutcome created = RunCreateAssociation(kProgram);
    EXPECT_FALSE(created.succeeded);
    EXPECT_NE(created.Message().find("blocker/data: Not a directory"), std::string::npos) << created.Message();
    EXPECT_EQ(folders_.snapshot(), before);
    EXPECT_EQ(savedValue("dwgFileType"), "(missing)");
}

TEST_F(FileAssociation, ASavedHandlerNoListCanHoldIsRefused) {
    ASSERT_TRUE(RunCreateAssociation(kProgram).succeeded);
    {
        CRegistryKey key;
        ASSERT_EQ(key.Create("OldFileType"), kRegSuccess);
        key.SetString("evil.desktop\nimage/png=evil.desktop", "dwgFileType");
    }
    const auto before = folders_.snapshot();
    const AssociationOutcome restored = RunRestoreAssociation();
    EXPECT_FALSE(restored.succeeded);
    EXPECT_NE(restored.Message().find("no handler a desktop can name"), std::string::npos) << restored.Message();
    EXPECT_EQ(folders_.snapshot(), before);
}

TEST_F(FileAssociation, AListThatIsALinkStaysALink) {
    std::filesystem::rename(folders_ / kUserList, folders_ / "dotfiles-mimeapps.list");
    std::filesystem::create_symlink(folders_ / "dotfiles-mimeapps.list", folders_ / kUserList);
    ASSERT_TRUE(RunCreateAssociation(kProgram).succeeded);
    EXPECT_TRUE(std::filesystem::is_symlink(folders_ / kUserList));
    EXPECT_EQ(association("dwg").progId, kTracemillDesktopId);
    ASSERT_TRUE(RunRestoreAssociation().succeeded);
    EXPECT_EQ(folders_.read("dotfiles-mimeapps.list"), kOtherProgramList);
}

} // namespace
} // namespace tracemill
