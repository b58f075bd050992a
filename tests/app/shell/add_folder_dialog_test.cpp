// The batch tools' add-folder dialog and its folder tree, on a folder made for each test.
#include "app/shell/dialogs/add_folder_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "app/batch/batch_options.h"
#include "app/services/registry_key.h"
#include "app/shell/widgets/folder_tree.h"
#include "dialog_test_support.h"
#include "temp_folder.h"

namespace tracemill {
namespace {

namespace fs = std::filesystem;

// The model reads folders in a thread of its own: the events are run until `done` holds.
bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > test::kWindowWaitMs) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

std::vector<std::string> childNames(const QFileSystemModel& model, const QModelIndex& parent) {
    std::vector<std::string> names;
    for (int row = 0; row < model.rowCount(parent); ++row)
        names.push_back(model.fileName(model.index(row, 0, parent)).toStdString());
    return names;
}

// The model sorts the rows it has read a little later, once its sort timer fires: the events
// are run until the children are `names`, in that order.
bool waitForChildren(const QFileSystemModel& model, const QModelIndex& parent, const std::vector<std::string>& names) {
    return waitFor([&] { return childNames(model, parent) == names; });
}

// The child of `parent` called `name`, wherever the model has put it.
QModelIndex child(const QFileSystemModel& model, const QModelIndex& parent, const std::string& name) {
    for (int row = 0; row < model.rowCount(parent); ++row)
        if (model.fileName(model.index(row, 0, parent)).toStdString() == name) return model.index(row, 0, parent);
    return {};
}

// plans/old/deep, plans/new, empty, .hidden and two files.
struct FolderFixture {
    FolderFixture() {
        for (const char* folder : {"plans/old/deep", "plans/new", "empty", ".hidden"})
            fs::create_directories(root.path() / folder);
        root.write("site.dwg", "x");
        root.write("plans/a.dxf", "x");
    }
    std::string path(const char* name = nullptr) const {
        return QDir(QString::fromStdString(name ? root / name : root.path().string())).absolutePath().toStdString();
    }
    test::TempFolder root;
};

TEST(FolderTree, ShowsFoldersOnlyAndReadsEachBranchWhenFirstOpened) {
    const FolderFixture fixture;
    FolderTree tree;
    tree.ShowFolders(fixture.path());
    QFileSystemModel& model = tree.Model();
    const QModelIndex top = model.index(QString::fromStdString(fixture.path()));
    // Files and hidden folders are left out; the folders come in name order.
    ASSERT_TRUE(waitForChildren(model, top, {"empty", "plans"})) << testing::PrintToString(childNames(model, top));
    EXPECT_EQ(tree.SelectedPath(), fixture.path());

    // "plans" shows its expand button but is not read until it is opened.
    const QModelIndex plans = child(model, top, "plans");
    EXPECT_TRUE(model.hasChildren(plans));
    EXPECT_EQ(model.rowCount(plans), 0);
    tree.expand(plans);
    ASSERT_TRUE(waitForChildren(model, plans, {"new", "old"})) << testing::PrintToString(childNames(model, plans));
    const QModelIndex old = child(model, plans, "old");
    EXPECT_EQ(model.rowCount(old), 0) << "a branch is read only when it is opened";

    // Opened again, a branch keeps its children once. The model reads folders in the order
    // asked: once a branch opened after it has been read, a second reading would show.
    tree.collapse(plans);
    tree.expand(plans);
    tree.expand(old);
    ASSERT_TRUE(waitForChildren(model, old, {"deep"})) << testing::PrintToString(childNames(model, old));
    EXPECT_EQ(childNames(model, plans), (std::vector<std::string>{"new", "old"}));
}

TEST(FolderTree, SelectingAFolderGivesItsPathAndReadsItsBranch) {
    const FolderFixture fixture;
    FolderTree tree;
    std::vector<std::string> told;
    tree.SetSelectionHandler([&](const std::string& path) { told.push_back(path); });
    tree.ShowFolders(fixture.path("plans"));
    QFileSystemModel& model = tree.Model();
    const QModelIndex plans = model.index(QString::fromStdString(fixture.path("plans")));
    ASSERT_TRUE(waitFor([&] { return model.rowCount(plans) == 2; }));
    ASSERT_EQ(told, (std::vector<std::string>{fixture.path("plans")}));

    const QModelIndex old = child(model, plans, "old");
    ASSERT_TRUE(old.isValid());
    tree.setCurrentIndex(old);
    EXPECT_EQ(tree.SelectedPath(), fixture.path("plans/old"));
    EXPECT_EQ(told.back(), fixture.path("plans/old"));
    // Selected without being opened, its sub-folders are read at once.
    EXPECT_TRUE(waitFor([&] { return model.rowCount(old) == 1; }));
    EXPECT_FALSE(tree.isExpanded(old));

    tree.setCurrentIndex({});
    EXPECT_EQ(tree.SelectedPath(), "");
    EXPECT_EQ(told.size(), 2u) << "no path for no selection";
}

TEST(FolderTree, StartsAtTheHomeFolderWithoutAnExistingStart) {
    const FolderFixture fixture;
    for (const std::string& start : {std::string(), fixture.path("missing"), fixture.root / "site.dwg"}) {
        SCOPED_TRACE(start);
        FolderTree tree;
        tree.ShowFolders(start);
        EXPECT_EQ(tree.SelectedPath(), QDir::homePath().toStdString());
    }
}

// Stores the dialog's two values (nullopt: missing) under a key made afresh.
void storeAddFolderValues(std::optional<uint32_t> includeSubFolders, std::optional<uint32_t> fileType) {
    CRegistryKey option;
    ASSERT_EQ(option.Create("Option"), kRegSuccess);
    option.RecurseDeleteKey("Batch");
    CRegistryKey key;
    ASSERT_EQ(key.Create(kBatchOptionKey), kRegSuccess);
    if (includeSubFolders) key.SetDword(*includeSubFolders, "IncludeSubFolders");
    if (fileType) key.SetDword(*fileType, "AddFileType");
}

TEST(AddFolderDialog, ShowsTheStoredChoicesWithinBounds) {
    const FolderFixture fixture;
    struct Case {
        std::optional<uint32_t> includeSubFolders, fileType;
        bool boxOn;
        int typeShown;
    } const cases[] = {
        {std::nullopt, std::nullopt, true, 2},
        {0, 0, false, 0},
        {7, 1, true, 1},
        {1, 40, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.includeSubFolders.value_or(99) << " " << c.fileType.value_or(99));
        storeAddFolderValues(c.includeSubFolders, c.fileType);
        const CAddFolderDialog dialog(nullptr, fixture.path());
        EXPECT_EQ(dialog.SubFoldersBox().isChecked(), c.boxOn);
        for (int type = 0; type < 3; ++type) EXPECT_EQ(dialog.TypeButton(type).isChecked(), type == c.typeShown);
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Select folder to add");
    }
}

TEST(AddFolderDialog, OkTakesTheChosenFolderAndStoresTheChoices) {
    const FolderFixture fixture;
    storeAddFolderValues(std::nullopt, std::nullopt);
    CAddFolderDialog dialog(nullptr, fixture.path());
    QPushButton& ok = *dialog.Buttons().button(QDialogButtonBox::Ok);
    // The start folder is selected, so it is the choice and OK can be pressed.
    EXPECT_EQ(dialog.FolderEdit().text().toStdString(), fixture.path());
    EXPECT_TRUE(ok.isEnabled());

    FolderTree& tree = dialog.Tree();
    const QModelIndex top = tree.Model().index(QString::fromStdString(fixture.path()));
    ASSERT_TRUE(waitFor([&] { return tree.Model().rowCount(top) == 2; }));
    tree.setCurrentIndex(child(tree.Model(), top, "plans"));
    EXPECT_EQ(dialog.FolderEdit().text().toStdString(), fixture.path("plans"));

    dialog.SubFoldersBox().setChecked(false);
    dialog.TypeButton(1).setChecked(true);
    ok.click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Folder(), fixture.path("plans"));
    EXPECT_FALSE(dialog.IncludeSubFolders());
    EXPECT_EQ(dialog.FileType(), 1);
    EXPECT_EQ(dialog.TypeMask(), 2);
    const AddFolderOptions stored = LoadAddFolderOptions();
    EXPECT_FALSE(stored.includeSubFolders);
    EXPECT_EQ(stored.fileType, 1);
}

TEST(AddFolderDialog, CancelStoresNothing) {
    const FolderFixture fixture;
    storeAddFolderValues(1, 0);
    CAddFolderDialog dialog(nullptr, fixture.path());
    dialog.SubFoldersBox().setChecked(false);
    dialog.TypeButton(2).setChecked(true);
    dialog.Buttons().button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    const AddFolderOptions stored = LoadAddFolderOptions();
    EXPECT_TRUE(stored.includeSubFolders);
    EXPECT_EQ(stored.fileType, 0);
}

} // namespace
} // namespace tracemill
