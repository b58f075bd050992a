// The transmittal package window over the scan's fixtures (tests/data/transmit): the tree and
// the checked list a scan gives, references and sizes, the buttons that follow them, the
// package type and folder kept in the settings, and packages made into a folder and a zip file
// from the window, stopped midway too.
#include "app/shell/dialogs/transmit_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <deque>
#include <fstream>
#include <functional>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/convert/conversion_library.h"
#include "app/render/toolkit_lifetime.h"
#include "app/services/registry_key.h"
#include "app/shell/dialogs/dependency_scan_dialog.h"
#include "app/shell/dialogs/password_dialogs.h"
#include "app/shell/dialogs/yes_to_all_dialog.h"
#include "external_tools.h"
#include "settings_test_support.h"
#include "temp_folder.h"
#include "test_paths.h"
#include "window_test_support.h"

namespace tracemill {
namespace {

namespace fs = std::filesystem;
using test::InstalledScriptedServices;

// Answers the modal windows of type T that open, one action each in turn, and counts them.
template <class T>
class ModalAnswers {
public:
    // Every 10 ms the timer looks at the active modal window. It acts only when that window is a
    // visible T and actions remain. The front action is moved out and popped before it runs, so a
    // nested event loop started by its click, where the timer fires again, sees the next action
    // and not this one.
    explicit ModalAnswers(std::deque<std::function<void(T&)>> actions) : actions_(std::move(actions)) {
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            T* window = dynamic_cast<T*>(QApplication::activeModalWidget());
            if (!window || !window->isVisible() || actions_.empty()) return;
            ++asked;
            auto action = std::move(actions_.front());
            actions_.pop_front();
            action(*window);
        });
        timer_.start(10);
    }
    // Counts the windows answered; the tests compare it with the number of questions they expect.
    int asked = 0;

private:
    std::deque<std::function<void(T&)>> actions_;
    // The timer is a member, so polling stops when the ModalAnswers object leaves scope.
    QTimer timer_;
};

// Builds an action that presses the question's button with the given id, e.g. kAnswerNoToAll.
std::function<void(CYesToAllDialog&)> answer(int button) {
    return [button](CYesToAllDialog& question) { question.Button(button)->click(); };
}

// Reads the whole file in binary mode, so copies compare byte for byte.
std::string copiedText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

class TransmitDialog : public test::SettingsTest {
protected:
    void SetUp() override {
        test::SettingsTest::SetUp();
        // InitDLL here is paired with UninitDLL in TearDown, before the base class tears down its
        // settings.
        InitDLL();
        // Fixture A and B in folders of their own, as they are named: a/a.dxf refers to
        // ..\xref\b.dxf.
        fs::create_directories(folder.path() / "in");
        // Both fixture folders keep their relative layout under in/, so the reference from a/a.dxf
        // to ..\xref\b.dxf still resolves.
        for (const char* sub : {"a", "xref"})
            fs::copy(test::testDataDir() / "transmit" / sub, folder.path() / "in" / sub, fs::copy_options::recursive);
        // Canonical paths are stored because the tree texts and record paths are compared with
        // them as exact strings.
        a = fs::canonical(folder.path() / "in/a/a.dxf").string();
        b = fs::canonical(folder.path() / "in/xref/b.dxf").string();
    }
    void TearDown() override {
        UninitDLL();
        test::SettingsTest::TearDown();
    }

    // The texts of the list's rows: name, folder, size and "x" when checked.
    static std::vector<std::string> rows(const QTreeWidget& list) {
        std::vector<std::string> texts;
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list.topLevelItem(i);
            // Only columns 0 and 2 go into the text, e.g. "a.dxf | 1.75 Kb | x" for a checked
            // drawing.
            texts.push_back(item->text(0).toStdString() + " | " + item->text(2).toStdString() +
                            (item->checkState(0) == Qt::Checked ? " | x" : " | -"));
        }
        return texts;
    }
    // Linear search by exact path; the tests use nullptr to show that a file has left the list.
    static const TransmitFileRecord* record(const CTransmitDialog& dialog, const std::string& path) {
        for (const TransmitFileRecord& file : dialog.Files().Files())
            if (file.path == path) return &file;
        return nullptr;
    }
    // Returns the first row whose name column matches exactly, or -1 when none does.
    static int listRow(const CTransmitDialog& dialog, const std::string& name) {
        for (int i = 0; i < dialog.FileList().topLevelItemCount(); ++i)
            if (dialog.FileList().topLevelItem(i)->text(0).toStdString() == name) return i;
        return -1;
    }

    CToolkitLifetime toolkit;
    test::TempFolder folder;
    InstalledScriptedServices services;
    std::string a, b;
};

TEST_F(TransmitDialog, AScanShowsEachDrawingWithItsFilesAndOneCheckedListOfThemAll) {
    CTransmitDialog dialog;
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Create transmittal package");
    // The scripted open-many dialog returns this list to AddDrawings.
    services.openManyAnswer = {a};
    dialog.AddDrawings();
    EXPECT_EQ(services.lastFilter, "All drawing type(*.dwg,*.dxf,*.dwt)|*.dwg;*.dxf;*.dwt|Drawing type(*.dwg)|"
                                   "*.dwg|DXF type(*.dxf)|*.dxf|drawing template file(*.dwt)|*.dwt||");
    // The tree: A with B, the image and the font below it.
    ASSERT_EQ(dialog.DrawingTree().topLevelItemCount(), 1);
    QTreeWidgetItem* root = dialog.DrawingTree().topLevelItem(0);
    EXPECT_EQ(root->text(0).toStdString(), a);
    std::vector<std::string> children;
    for (int i = 0; i < root->childCount(); ++i) children.push_back(root->child(i)->text(0).toStdString());
    // Only presence among the children is checked, not their order.
    for (const std::string& needed : {b, fs::canonical(folder.path() / "in/a/plan.bmp").string(),
                                      fs::canonical(folder.path() / "in/a/romans.shx").string()})
        EXPECT_NE(std::find(children.begin(), children.end(), needed), children.end()) << needed;
    // The list: drawings first, found files checked with their sizes; what exists nowhere is
    // listed unchecked, cannot be checked, and is reported.
    const std::vector<std::string> list = rows(dialog.FileList());
    // At least a.dxf, b.dxf, plan.bmp, romans.shx and the missing plotter.pc3.
    ASSERT_GE(list.size(), 5u);
    // Sizes of 1024 bytes and above are shown in Kb with two decimals; b.dxf's 564 stays in Bytes.
    EXPECT_EQ(list[0], "a.dxf | 1.75 Kb | x");
    EXPECT_EQ(list[1], "b.dxf | 564 Bytes | x");
    const int missing = listRow(dialog, "plotter.pc3");
    ASSERT_GE(missing, 0);
    EXPECT_EQ(list[size_t(missing)], "plotter.pc3 | missing | -");
    QTreeWidgetItem* missingItem = dialog.FileList().topLevelItem(missing);
    EXPECT_FALSE(missingItem->flags() & Qt::ItemIsUserCheckable);
    // Even a check set from code is turned back to unchecked, so the dialog resets it itself and
    // does not rely on the missing flag alone.
    missingItem->setCheckState(0, Qt::Checked);
    EXPECT_EQ(missingItem->checkState(0), Qt::Unchecked);
    // CheckAll also leaves the missing row unchecked.
    dialog.CheckAll(true);
    EXPECT_EQ(dialog.FileList().topLevelItem(missing)->checkState(0), Qt::Unchecked);
    ASSERT_EQ(services.messages.size(), 1u);
    // rfind with position 0 only matches at the start, so this is a starts-with check.
    EXPECT_EQ(services.messages[0].rfind("These files that the drawings need were not found; they are not packed:\n", 0),
              0u)
        << services.messages[0];
    EXPECT_NE(services.messages[0].find("plotter.pc3"), std::string::npos);

    // Selecting A in the tree selects its own items in the list.
    dialog.DrawingTree().setCurrentItem(root);
    // Remove is enabled only while a top-level drawing is current.
    EXPECT_TRUE(dialog.RemoveButton().isEnabled());
    // The drawing's own row plus one row for each of its children.
    EXPECT_EQ(dialog.FileList().selectedItems().size(), 1 + root->childCount());
    dialog.DrawingTree().setCurrentItem(root->child(0));
    EXPECT_FALSE(dialog.RemoveButton().isEnabled()) << "only a drawing is removed";
}

TEST_F(TransmitDialog, ADrawingAddedTwiceIsOneListItemOfTwoReferencesUntilBothGo) {
    CTransmitDialog dialog;
    // Adding a drawing again adds another top-level tree entry (3 in all) but no second list row;
    // the references count the duplicate instead.
    dialog.AddScannedDrawings({a});
    dialog.AddScannedDrawings({b});
    dialog.AddScannedDrawings({a});
    EXPECT_EQ(dialog.DrawingTree().topLevelItemCount(), 3);
    ASSERT_NE(record(dialog, a), nullptr);
    EXPECT_EQ(record(dialog, a)->references, 2);
    EXPECT_EQ(record(dialog, b)->references, 3) << "A needs B twice, and B is a drawing of its own";
    const std::string font = fs::canonical(folder.path() / "in/a/romans.shx").string();
    // The row count is saved so the first removal can be shown to keep every file.
    const size_t files = dialog.FileList().topLevelItemCount();

    // Removing A once keeps its files; removing it again keeps what B still needs.
    for (int pass = 0; pass < 2; ++pass) {
        // Pass 0 selects the last entry, the second A; after its removal, pass 1 works on entry 0,
        // the first A.
        dialog.DrawingTree().topLevelItem(dialog.DrawingTree().topLevelItemCount() - 1)->setSelected(true);
        dialog.RemoveButton().click();
        if (pass == 0) {
            EXPECT_EQ(size_t(dialog.FileList().topLevelItemCount()), files);
            EXPECT_EQ(record(dialog, a)->references, 1);
        }
        // The selection is cleared so that each click removes only the entry chosen for that pass.
        dialog.DrawingTree().clearSelection();
        if (pass == 0) dialog.DrawingTree().topLevelItem(0)->setSelected(true);
    }
    EXPECT_EQ(dialog.DrawingTree().topLevelItemCount(), 1);
    EXPECT_EQ(dialog.DrawingTree().topLevelItem(0)->text(0).toStdString(), b);
    EXPECT_EQ(record(dialog, a), nullptr);
    EXPECT_NE(record(dialog, b), nullptr);
    // A's font stays while B's references still need it; A's image goes with A.
    EXPECT_NE(record(dialog, font), nullptr) << "B's style uses A's font";
    EXPECT_EQ(record(dialog, fs::canonical(folder.path() / "in/a/plan.bmp").string()), nullptr);

    // Clear empties the tree and the list and then disables itself.
    dialog.ClearButton().click();
    EXPECT_EQ(dialog.DrawingTree().topLevelItemCount(), 0);
    EXPECT_EQ(dialog.FileList().topLevelItemCount(), 0);
    EXPECT_FALSE(dialog.ClearButton().isEnabled());
}

TEST_F(TransmitDialog, SizesTheSummaryAndWhenAPackageCanBeMade) {
    CTransmitDialog dialog;
    struct File {
        const char* name;
        size_t bytes;
        const char* shown;
    };
    // 700 stays in Bytes; 2048 = 2 × 1024 gives "2.00 Kb"; 3145728 = 3 × 1024 × 1024 gives "3.00
    // Mb"; 0 gives "0 Bytes".
    const File files[] = {{"small.txt", 700, "700 Bytes"}, {"two.txt", 2048, "2.00 Kb"},
                          {"three.dat", 3145728, "3.00 Mb"}, {"empty.txt", 0, "0 Bytes"}};
    // folder.write returns the new file's path, which the scripted open dialog then hands to
    // AddFiles.
    for (const File& file : files) services.openManyAnswer.push_back(folder.write(file.name, std::string(file.bytes, 'x')));
    dialog.AddFiles();
    EXPECT_EQ(services.lastFilter, "All files(*.*)|*.*||");
    EXPECT_EQ(dialog.DrawingTree().topLevelItemCount(), 0) << "extra files go to the list only";
    for (const File& file : files) {
        const int row = listRow(dialog, file.name);
        ASSERT_GE(row, 0) << file.name;
        EXPECT_EQ(dialog.FileList().topLevelItem(row)->text(2).toStdString(), file.shown) << file.name;
    }
    // The buttons: Create needs a destination and a checked file.
    EXPECT_FALSE(dialog.CreateButton().isEnabled()) << "no destination";
    dialog.DestinationEdit().setText(QString::fromStdString(folder / "out"));
    EXPECT_TRUE(dialog.CreateButton().isEnabled());
    // Check Selected needs a selected row.
    EXPECT_FALSE(dialog.CheckSelectedButton().isEnabled());
    dialog.UncheckAllButton().click();
    EXPECT_FALSE(dialog.CreateButton().isEnabled()) << "nothing checked";
    EXPECT_EQ(dialog.SummaryLabel().text().toStdString(),
              "Total files: 4, pack files: 0, total size of pack files: 0 Bytes");
    dialog.FileList().topLevelItem(listRow(dialog, "three.dat"))->setSelected(true);
    EXPECT_TRUE(dialog.CheckSelectedButton().isEnabled());
    dialog.CheckSelectedButton().click();
    // The summary shows three decimals where the list column shows two.
    EXPECT_EQ(dialog.SummaryLabel().text().toStdString(),
              "Total files: 4, pack files: 1, total size of pack files: 3.000 Mb");
    EXPECT_TRUE(dialog.CreateButton().isEnabled());
    // A click on an item's box.
    dialog.FileList().topLevelItem(listRow(dialog, "small.txt"))->setCheckState(0, Qt::Checked);
    // 3145728 + 700 = 3146428 bytes, and 3146428 / 1048576 ≈ 3.0007, shown as 3.001 Mb.
    EXPECT_EQ(dialog.SummaryLabel().text().toStdString(),
              "Total files: 4, pack files: 2, total size of pack files: 3.001 Mb");
    dialog.DestinationEdit().clear();
    EXPECT_FALSE(dialog.CreateButton().isEnabled());
}

TEST_F(TransmitDialog, TheTypeAndFolderAreKeptAndEachTypeRemembersItsDestination) {
    {
        // The settings are written and the key is closed before any dialog reads them.
        CRegistryKey key;
        ASSERT_EQ(key.Create("Option/Transmit"), kRegSuccess);
        key.SetDword(40, "PackageType");
        key.SetString("/somewhere/packages", "DestFolder");
    }
    {
        CTransmitDialog dialog;
        EXPECT_EQ(dialog.PackageType(), kTransmitPackPasswordZip) << "above 2 becomes 2";
        EXPECT_EQ(dialog.DestinationEdit().text().toStdString(), "") << "a zip type shows no folder";
        // Each type keeps its own destination in the dialog: switching to folder shows the saved
        // folder, and switching back to zip brings back the typed zip path.
        dialog.DestinationEdit().setText("/tmp/one.zip");
        dialog.SetPackageType(kTransmitPackFolder);
        EXPECT_EQ(dialog.DestinationEdit().text().toStdString(), "/somewhere/packages");
        dialog.SetPackageType(kTransmitPackZip);
        EXPECT_EQ(dialog.DestinationEdit().text().toStdString(), "/tmp/one.zip");
        // The zip type is entry 1 of the package type list.
        EXPECT_EQ(dialog.PackageTypeList().currentIndex(), 1);
    }
    {
        CRegistryKey key;
        ASSERT_EQ(key.Create("Option/Transmit"), kRegSuccess);
        // Type 0 is the folder type, which shows the folder saved earlier.
        key.SetDword(0, "PackageType");
    }
    CTransmitDialog dialog;
    EXPECT_EQ(dialog.PackageType(), kTransmitPackFolder);
    EXPECT_EQ(dialog.DestinationEdit().text().toStdString(), "/somewhere/packages");
}

TEST_F(TransmitDialog, AZipOfADrawingHoldsItsFilesAndTheTypeIsKept) {
    // The unzip tool is needed for the listing below.
    TM_REQUIRE_TOOL("unzip");
    CTransmitDialog dialog;
    dialog.AddScannedDrawings({a});
    dialog.SetPackageType(kTransmitPackZip);
    const std::string zip = folder / "package.zip";
    dialog.DestinationEdit().setText(QString::fromStdString(zip));
    // Clearing here leaves only the messages from Create to compare.
    services.messages.clear();
    dialog.CreateButton().click();
    EXPECT_EQ(services.messages, std::vector<std::string>{"Pack in the following ZIP file successfully:\n" + zip});
    // The bar has one step for each checked file.
    EXPECT_EQ(dialog.ProgressBar().maximum(), int(dialog.Files().CheckedCount()));
    EXPECT_FALSE(dialog.ProgressBar().isVisible());
    // isVisibleTo tests visibility relative to the dialog, so it holds without the dialog being
    // shown.
    EXPECT_TRUE(dialog.CheckAllButton().isVisibleTo(&dialog)) << "the list buttons come back";
    const std::optional<std::string> listing = test::runCommand("unzip -Z1 " + test::shellQuote(zip));
    ASSERT_TRUE(listing);
    // The package is flat: each file sits under its bare name, b.dxf included, although it came
    // from xref/. The missing plotter.pc3 is not packed.
    EXPECT_EQ(*listing, "a.dxf\nb.dxf\nplan.bmp\nromans.shx\n");
    CRegistryKey key;
    uint32_t type = 0;
    ASSERT_EQ(key.Open("Option/Transmit"), kRegSuccess);
    ASSERT_EQ(key.QueryDword(type, "PackageType"), kRegSuccess);
    // Creating a package saves its type, 1 for zip, to the settings.
    EXPECT_EQ(type, 1u);
}

TEST_F(TransmitDialog, FilesOfOneNameFromTwoFoldersAreReportedBeforeAnythingIsWritten) {
    CTransmitDialog dialog;
    fs::create_directories(folder.path() / "one");
    fs::create_directories(folder.path() / "two");
    // The two names differ only in case and are still reported as the same name.
    services.openManyAnswer = {folder.write("one/notes.txt", "first"), folder.write("two/NOTES.txt", "second")};
    dialog.AddFiles();
    ASSERT_EQ(dialog.FileList().topLevelItemCount(), 2);
    for (int type : {kTransmitPackZip, kTransmitPackFolder}) {
        dialog.SetPackageType(type);
        const std::string target = folder / (type == kTransmitPackZip ? "same.zip" : "same");
        // The folder target exists already, so no create question comes before the name check.
        if (type == kTransmitPackFolder) fs::create_directory(target);
        dialog.DestinationEdit().setText(QString::fromStdString(target));
        services.messages.clear();
        dialog.CreateButton().click();
        ASSERT_EQ(services.messages.size(), 1u) << type;
        EXPECT_NE(services.messages[0].find("These files have the same name and would replace each other:"),
                  std::string::npos)
            << services.messages[0];
        // Nothing was written: no zip file, and the folder is left empty.
        EXPECT_TRUE(type == kTransmitPackZip ? !fs::exists(target) : fs::is_empty(target)) << type;
    }
}

TEST_F(TransmitDialog, StopWhilePackingLeavesNoPackage) {
    CTransmitDialog dialog;
    dialog.AddScannedDrawings({a});
    for (int type : {kTransmitPackZip, kTransmitPackFolder}) {
        dialog.SetPackageType(type);
        const std::string target = folder / (type == kTransmitPackZip ? "stopped.zip" : "stopped");
        if (type == kTransmitPackFolder) fs::create_directory(target);
        dialog.DestinationEdit().setText(QString::fromStdString(target));
        services.messages.clear();
        // Stop is pressed as the first file goes in.
        QTimer::singleShot(0, &dialog, [&] {
            EXPECT_TRUE(dialog.IsPacking());
            EXPECT_TRUE(dialog.StopButton().isVisibleTo(&dialog));
            EXPECT_FALSE(dialog.CreateButton().isEnabled());
            dialog.StopButton().click();
        });
        dialog.CreateButton().click();
        ASSERT_EQ(services.messages.size(), 1u) << type;
        EXPECT_NE(services.messages[0].find("User cancel."), std::string::npos) << services.messages[0];
        // A stopped zip leaves no file, and a stopped folder copy leaves the folder empty.
        if (type == kTransmitPackZip) {
            EXPECT_FALSE(fs::exists(target));
        } else {
            EXPECT_TRUE(fs::is_empty(target));
        }
        EXPECT_FALSE(dialog.IsPacking());
    }
}

TEST_F(TransmitDialog, AFolderCopyCreatesTheFolderWhenAskedAndKeepsIt) {
    CTransmitDialog dialog;
    dialog.AddScannedDrawings({a});
    // Neither new/ nor package/ exists yet, so Create asks whether to make the folder.
    const std::string target = folder / "new/package";
    dialog.DestinationEdit().setText(QString::fromStdString(target));
    // No to the create question.
    services.yes = false;
    services.messages.clear();
    dialog.CreateButton().click();
    EXPECT_EQ(services.questions,
              std::vector<std::string>{"The destination folder does not exist, do you want to create it?"});
    EXPECT_TRUE(services.messages.empty()) << "Cancel ends the copy without a message";
    EXPECT_FALSE(fs::exists(target));
    services.yes = true;
    dialog.CreateButton().click();
    EXPECT_EQ(services.messages, std::vector<std::string>{"Pack in the following folder successfully:\n" + target});
    for (const char* name : {"a.dxf", "b.dxf", "plan.bmp", "romans.shx"})
        EXPECT_TRUE(fs::is_regular_file(fs::path(target) / name)) << name;
    CRegistryKey key;
    std::string kept;
    ASSERT_EQ(key.Open("Option/Transmit"), kRegSuccess);
    // After a successful copy, the folder is saved as DestFolder.
    key.QueryString(kept, "DestFolder");
    EXPECT_EQ(kept, target);
}

TEST_F(TransmitDialog, AnExistingFileIsReplacedOnlyAsTheUserAnswers) {
    CTransmitDialog dialog;
    dialog.AddScannedDrawings({a});
    const fs::path target = folder.path() / "package";
    struct Case {
        const char* name;
        std::vector<const char*> existing;  // files in the folder before, "old" each
        std::deque<std::function<void(CYesToAllDialog&)>> answers;
        int asked;
        std::vector<const char*> replaced;  // of the existing ones
        bool cancelled;
    };
    Case cases[] = {
        {"No to All skips the rest unasked", {"a.dxf", "b.dxf", "plan.bmp"}, {answer(kAnswerNoToAll)}, 1, {}, false},
        {"Yes to All replaces the rest unasked", {"a.dxf", "b.dxf"}, {answer(kAnswerYesToAll)}, 1, {"a.dxf", "b.dxf"},
         false},
        {"No, then Yes", {"a.dxf", "b.dxf"}, {answer(kAnswerNo), answer(kAnswerYes)}, 2, {"b.dxf"}, false},
        {"Cancel stops at once", {"a.dxf"}, {answer(kAnswerCancel)}, 1, {}, true},
    };
    for (Case& c : cases) {
        // Each case starts from an empty package folder holding only its own "old" files.
        fs::remove_all(target);
        fs::create_directory(target);
        for (const char* name : c.existing) std::ofstream(target / name) << "old";
        dialog.DestinationEdit().setText(QString::fromStdString(target.string()));
        services.messages.clear();
        // Its timer answers the overwrite questions this Create click raises; it stops when the
        // loop body ends.
        ModalAnswers<CYesToAllDialog> answers(std::move(c.answers));
        dialog.CreateButton().click();
        EXPECT_EQ(answers.asked, c.asked) << c.name;
        for (const char* name : c.existing) {
            const bool replaced = std::find_if(c.replaced.begin(), c.replaced.end(), [&](const char* r) {
                                      return std::string(r) == name;
                                  }) != c.replaced.end();
            // A file counts as replaced when its text is no longer "old".
            EXPECT_EQ(copiedText(target / name) != "old", replaced) << c.name << ": " << name;
        }
        ASSERT_EQ(services.messages.size(), 1u) << c.name;
        if (c.cancelled) {
            EXPECT_EQ(services.messages[0], "User cancel.") << c.name;
            // romans.shx did not exist before, so its absence shows that nothing more was copied
            // after Cancel.
            EXPECT_FALSE(fs::exists(target / "romans.shx")) << c.name << ": nothing after Cancel";
        } else {
            EXPECT_EQ(services.messages[0], "Pack in the following folder successfully:\n" + target.string()) << c.name;
            // In the other cases the new romans.shx is copied whole, whatever was answered for the
            // others.
            EXPECT_EQ(copiedText(target / "romans.shx"), copiedText(folder.path() / "in/a/romans.shx")) << c.name;
        }
    }
}

TEST_F(TransmitDialog, APasswordZipAsksForThePasswordAndNeedsItToUnpack) {
    TM_REQUIRE_TOOL("unzip");
    CTransmitDialog dialog;
    dialog.AddScannedDrawings({a});
    dialog.SetPackageType(kTransmitPackPasswordZip);
    const std::string zip = folder / "secret.zip";
    dialog.DestinationEdit().setText(QString::fromStdString(zip));
    services.messages.clear();
    {
        // Cancel: no package, no message.
        ModalAnswers<ZipPasswordDialog> answers(
            {[](ZipPasswordDialog& ask) { ask.Buttons().button(QDialogButtonBox::Cancel)->click(); }});
        dialog.CreateButton().click();
        EXPECT_EQ(answers.asked, 1);
        EXPECT_TRUE(services.messages.empty());
        EXPECT_FALSE(fs::exists(zip));
    }
    // The password is typed twice, matching, before OK.
    ModalAnswers<ZipPasswordDialog> answers({[&](ZipPasswordDialog& ask) {
        EXPECT_EQ(ask.Prompt().text().toStdString(), "Input the password for the zip file");
        EXPECT_EQ(ask.FileLabel().text().toStdString(), zip);
        ask.PasswordEdit().setText("Sesame 1");
        ask.SecondEdit().setText("Sesame 1");
        ask.Buttons().button(QDialogButtonBox::Ok)->click();
    }});
    dialog.CreateButton().click();
    EXPECT_EQ(answers.asked, 1);
    EXPECT_EQ(services.messages, std::vector<std::string>{"Pack in the following ZIP file successfully:\n" + zip});
    // unzip's integrity test passes with the password given and fails with another one.
    EXPECT_TRUE(test::runCommand("unzip -t -P 'Sesame 1' " + test::shellQuote(zip) + " >/dev/null 2>&1"));
    EXPECT_FALSE(test::runCommand("unzip -t -P wrong " + test::shellQuote(zip) + " >/dev/null 2>&1"));
}

using TransmitCommand = test::WindowTest;

TEST_F(TransmitCommand, TheFileMenusEntryOpensTheTransmittalWindowOverTheMainWindow) {
    // The Transmit command is an entry of the main window's File menu.
    QMenu* file = frame()->FindMenu("MainMenuFile");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->actions().contains(frame()->FindCommand(Command::Transmit)));
    QWidget* opened = nullptr;
    // The single shot runs inside the modal loop that RunCommand enters. It checks that the open
    // modal is the transmittal window with the main window as its parent, then rejects it so
    // RunCommand returns.
    QTimer::singleShot(0, frame(), [&] {
        opened = dynamic_cast<CTransmitDialog*>(QApplication::activeModalWidget());
        if (opened) {
            EXPECT_EQ(opened->parentWidget(), frame());
            static_cast<QDialog*>(opened)->reject();
        }
    });
    ASSERT_TRUE(frame()->RunCommand(Command::Transmit));
    // A non-null pointer proves that the window did open as a modal.
    EXPECT_NE(opened, nullptr);
}

} // namespace
} // namespace tracemill
