// The Set Language dialog in a program folder of the test's own: which ".lan" files it lists
// under which names and which one it selects; OK stores the file name and loads the texts,
// Cancel and OK without a selection change nothing; from the main window a language chosen
// relabels the menus at once and the next start loads it.
#include "app/shell/dialogs/set_language_dialog.h"

#include <sys/stat.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <optional>

#include "app/services/registry_key.h"
#include "temp_folder.h"
#include "window_test_support.h"

namespace tracemill::test::language_dialog_tests {
namespace {

namespace fs = std::filesystem;

// Gives nullopt when the "Language" key or its value is missing, so "not stored" stays distinct
// from a stored empty name.
std::optional<std::string> storedLanguageName() {
    CRegistryKey key;
    std::string name;
    if (key.Open("Language") != kRegSuccess || key.QueryString(name, "LanguageFileName") != kRegSuccess)
        return std::nullopt;
    return name;
}

// The key is created first, and the test stops at once if that fails.
void storeLanguageName(const std::string& name) {
    CRegistryKey key;
    ASSERT_EQ(key.Create("Language"), kRegSuccess);
    key.SetString(name, "LanguageFileName");
}

// The texts of the list in row order.
std::vector<std::string> listed(const CSetLanguageDialog& dialog) {
    std::vector<std::string> names;
    for (int row = 0; row < dialog.List().count(); ++row) names.push_back(dialog.List().item(row)->text().toStdString());
    return names;
}

// The text of the first selected item, or an empty string when nothing is selected.
std::string selected(const CSetLanguageDialog& dialog) {
    const QList<QListWidgetItem*> items = dialog.List().selectedItems();
    return items.isEmpty() ? std::string() : items.front()->text().toStdString();
}

// A program installed into a prefix of the test's own: "bin/" is its folder, the shared
// files lie in "share/tracemill/".
class LanguageFolder : public SettingsTest {
protected:
    // The base SetUp runs first. The language table is cleared so the dialog's own texts are the
    // built-in English ones. Both the program folder and the shared folder are created empty.
    void SetUp() override {
        SettingsTest::SetUp();
        GetLanguageTable().Clear();
        fs::create_directories(prefix.path() / "bin");
        fs::create_directories(prefix.path() / "share" / "tracemill");
    }
    // Clears the table before the base teardown so a language loaded here cannot relabel another
    // test.
    void TearDown() override {
        GetLanguageTable().Clear();
        SettingsTest::TearDown();
    }
    // The folder is passed with its trailing slash, in the same form the dialogs below receive.
    std::string programFolder() const { return prefix / "bin/"; }

    TempFolder prefix;
};

TEST_F(LanguageFolder, ListsTheNamedLanguageFilesAndSelectsTheStoredOne) {
    const struct {
        const char* what;
        std::vector<std::pair<const char*, const char*>> files;  // a null text makes a folder
        std::optional<std::string> stored;                       // none: no "Language" key
        std::vector<std::string> expectedList;
        std::string expectedSelected;
        std::string expectedCurrent;
    } cases[] = {
        {"no language file", {}, std::nullopt, {}, "", "English"},
        {"the stored name in other case selects its file",
         {{"bin/english.lan", "English\n"}, {"bin/french.lan", "Fran\xC3\xA7" "ais\nOkCaption=D'accord\n"}},
         "FRENCH.LAN", {"English", "Fran\xC3\xA7" "ais"}, "Fran\xC3\xA7" "ais", "Fran\xC3\xA7" "ais"},
        {"no key: English.lan is current", {{"bin/english.lan", "English\n"}}, std::nullopt, {"English"}, "English", "English"},
        {"an empty stored name means english.lan", {{"bin/english.lan", "English\n"}}, "", {"English"}, "English", "English"},
        {"blank lines and a byte-order mark before the name line",
         {{"bin/deutsch.lan", "\xEF\xBB\xBF\r\n\r\n   \nDeutsch \r\nOkCaption=Gut\n"}}, "deutsch.lan", {"Deutsch"},
         "Deutsch", "Deutsch"},
        {"a name in Windows-1252", {{"bin/espanol.lan", "Espa\xF1ol\n"}}, std::nullopt, {"Espa\xC3\xB1ol"}, "", ""},
        {"a folder, an empty file, blank lines only and another extension are not listed",
         {{"bin/x.lan", nullptr}, {"bin/empty.lan", ""}, {"bin/blank.lan", "\n  \n"}, {"bin/notes.txt", "Notes\n"},
          {"bin/suomi.LAN", "Suomi\n"}},
         std::nullopt, {"Suomi"}, "", ""},
        {"the program's folder first, then the shared folder; a name there only once",
         {{"bin/english.lan", "English\n"}, {"share/tracemill/english.lan", "Shared English\n"},
          {"share/tracemill/polski.lan", "Polski\n"}},
         "polski.lan", {"English", "Polski"}, "Polski", "Polski"},
    };
    // Each case gets cleared settings and a new folder, so a name stored or a file written by an
    // earlier case cannot change its list. Among the cases, the stored "FRENCH.LAN" matches
    // french.lan despite the case. The stored empty name and the missing key both make english.lan
    // current. The byte-order mark, blank lines and the trailing space are skipped. A folder, an
    // empty file, a blank-lines-only file and a .txt file are left out, while the upper-case
    // ".LAN" is listed.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        clearSettings();
        TempFolder fresh;
        fs::create_directories(fresh.path() / "bin");
        fs::create_directories(fresh.path() / "share" / "tracemill");
        for (const auto& [name, text] : row.files) {
            if (text) {
                fresh.write(name, text);
            } else {
                fs::create_directories(fresh.path() / name);
            }
        }
        if (row.stored) storeLanguageName(*row.stored);

        // The dialog reads the folders and the stored name when it is constructed, so everything
        // must exist before this line.
        CSetLanguageDialog dialog(fresh / "bin/");
        EXPECT_EQ(listed(dialog), row.expectedList);
        EXPECT_EQ(selected(dialog), row.expectedSelected);
        EXPECT_EQ(dialog.CurrentName().text().toStdString(), row.expectedCurrent);
        // OK and both labels are enabled only when something is listed. With an empty list the
        // dialog offers nothing to accept.
        const bool any = !row.expectedList.empty();
        EXPECT_EQ(dialog.Buttons().button(QDialogButtonBox::Ok)->isEnabled(), any);
        EXPECT_EQ(dialog.ListLabel().isEnabled(), any);
        EXPECT_EQ(dialog.CurrentLabel().isEnabled(), any);
    }
}

TEST_F(LanguageFolder, AFifoIsNotReadAndAFileOfAnotherKindNamesNoLanguage) {
    // A FIFO with no writer would block a read that opens it. Listing Italiano proves the dialog
    // passed over it.
    ASSERT_EQ(::mkfifo((prefix / "bin/pipe.lan").c_str(), 0600), 0);
    // 10000 bytes with no line end give no name line, so the file is not listed.
    prefix.write("bin/binary.lan", std::string(10000, 'x'));  // no line end in the first 4 KB
    prefix.write("bin/italiano.lan", "Italiano\n");
    CSetLanguageDialog dialog(programFolder());
    EXPECT_EQ(listed(dialog), (std::vector<std::string>{"Italiano"}));
    // A file that does not exist names no language.
    EXPECT_EQ(ReadLanguageName(prefix / "bin/gone.lan"), "");
}

TEST_F(LanguageFolder, OkStoresTheFileNameAndLoadsItsTextsCancelAndNoSelectionChangeNothing) {
    prefix.write("bin/english.lan", "English\n");
    prefix.write("share/tracemill/deutsch.lan", "Deutsch\nSetLanDlgCaption=Sprache\nOkCaption=Gut\n");
    storeLanguageName("english.lan");
    {
        CSetLanguageDialog dialog(programFolder());
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Set Language");
        EXPECT_EQ(dialog.Buttons().button(QDialogButtonBox::Ok)->text().toStdString(), "Ok");
        EXPECT_EQ(dialog.Buttons().button(QDialogButtonBox::Cancel)->text().toStdString(), "Cancel");
        EXPECT_EQ(dialog.ListLabel().text().toStdString(), "Language List");
        // Row 1 is the shared Deutsch, because the program folder's English comes first. Choosing
        // a row updates the current name at once, before OK.
        dialog.List().setCurrentRow(1);
        EXPECT_EQ(dialog.CurrentName().text().toStdString(), "Deutsch");
        dialog.reject();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(storedLanguageName(), "english.lan");
    // Cancel loaded nothing: the table is still empty.
    EXPECT_EQ(GetLanguageTable().Size(), 0u);
    {
        // The current file is not among those listed (another folder's) and nothing is chosen.
        storeLanguageName("klingon.lan");
        CSetLanguageDialog dialog(programFolder());
        EXPECT_EQ(selected(dialog), "");
        EXPECT_EQ(dialog.CurrentName().text().toStdString(), "");
        dialog.accept();
        // Accept with nothing selected ends as Rejected and changes neither the stored name nor
        // the table.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(storedLanguageName(), "klingon.lan");
        EXPECT_EQ(GetLanguageTable().Size(), 0u);
    }
    {
        CSetLanguageDialog dialog(programFolder());
        dialog.List().setCurrentRow(1);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // The name is stored without its folder, even though the file lies in the shared folder.
        EXPECT_EQ(storedLanguageName(), "deutsch.lan") << "the file name, without its folder";
        EXPECT_EQ(LookupText("SetLanDlgCaption", "Set Language"), "Sprache");
    }
    // A new dialog already shows the loaded texts and selects the stored file.
    CSetLanguageDialog relabelled(programFolder());
    EXPECT_EQ(relabelled.windowTitle().toStdString(), "Sprache");
    EXPECT_EQ(relabelled.Buttons().button(QDialogButtonBox::Ok)->text().toStdString(), "Gut");
    EXPECT_EQ(selected(relabelled), "Deutsch");
}

// The main window of a program whose folder holds English and the German fixture.
class LanguageInWindow : public WindowTest {
protected:
    void SetUp() override {
        // The language files are written before the base SetUp, so they exist whatever it reads
        // from appFolder() while starting the window.
        fs::create_directories(prefix_.path() / "bin");
        prefix_.write("bin/english.lan", "English\n");
        fs::copy_file(testDataDir() / "shell" / "german_menus.lan", prefix_.path() / "bin" / "deutsch.lan");
        WindowTest::SetUp();
    }
    // Points the program's folder at the prefix, so the window finds only these two files.
    std::string appFolder() const override { return prefix_ / "bin/"; }

    TempFolder prefix_;
};

// The top-level menu texts in bar order.
std::vector<std::string> menuTitles(QMenuBar* bar) {
    std::vector<std::string> titles;
    for (QAction* action : bar->actions()) titles.push_back(action->text().toStdString());
    return titles;
}

TEST_F(LanguageInWindow, AChosenLanguageRelabelsTheOpenWindowAtOnceAndTheNextStartLoadsIt) {
    ASSERT_NE(open(fixtureCopy("a.dxf")), nullptr);
    EXPECT_EQ(menuTitles(frame()->menuBar())[0], "&File");
    std::vector<std::string> offered;
    EXPECT_TRUE(answerModal<CSetLanguageDialog>([&] { EXPECT_TRUE(frame()->RunCommand(Command::Language)); },
                                                [&](CSetLanguageDialog& dialog) {
        offered = listed(dialog);
        // English is selected, so the start stored english.lan, the file it loaded.
        EXPECT_EQ(selected(dialog), "English") << "the start stored the file it loaded";
        // Row 0 is Deutsch, since both files lie in one folder and Deutsch is listed first.
        dialog.List().setCurrentRow(0);
        dialog.Buttons().button(QDialogButtonBox::Ok)->click();
    }));
    settle();
    EXPECT_EQ(offered, (std::vector<std::string>{"Deutsch", "English"}));
    // The menus of the open window are relabelled from the German file without a restart.
    EXPECT_EQ(menuTitles(frame()->menuBar()),
              (std::vector<std::string>{"&Datei", "&Ansicht", "For&mat", "&Option", "&Window", "&Help"}));
    // The action text keeps its tab and shortcut after relabelling.
    EXPECT_EQ(frame()->FindCommand(Command::FileOpen)->text().toStdString(), "Ö&ffnen...\tCtrl+O");
    EXPECT_EQ(storedLanguageName(), "deutsch.lan");

    // Clearing the table stands for a new process. A new application on the same folder must load
    // the stored deutsch.lan at startup.
    GetLanguageTable().Clear();
    CDrawingApp next({}, appFolder());
    EXPECT_TRUE(next.LoadLanguageAtStartup());
    EXPECT_EQ(LookupText("MainMenuFile", "&File"), "&Datei");
}

} // namespace
} // namespace tracemill::test::language_dialog_tests
