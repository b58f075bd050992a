/*
 * Tests BrowseForFolder, which blocks in a modal QFileDialog, by queuing a timer beforehand that
 * finds the dialog and answers it. The first test records the dialog's title and start folder and
 * then accepts a subfolder. The second test cancels the dialog and checks what happens to the path
 * text.
 */
#include "app/shell/browse_for_folder.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include "temp_folder.h"

namespace tracemill {
namespace {

// Answers the folder dialog once it shows (looking again until it does): `answer` gets the
// dialog and ends it.
void answerDialog(std::function<void(QFileDialog&)> answer) {
    // Re-arms itself through answerDialog every 10 ms until a QFileDialog is the active modal
    // widget, so it works however late the dialog appears.
    QTimer::singleShot(10, [answer] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            answer(*dialog);
        else
            answerDialog(answer);
    });
}

// Filled inside the callback while the dialog is open, then read after BrowseForFolder returns.
struct Shown {
    std::string title;
    std::string directory;
};

TEST(BrowseForFolder, StartsAtTheFolderAndReturnsTheChoice) {
    const test::TempFolder folder;
    const std::string start = folder.path().string();
    const std::string chosen = folder / "chosen";
    std::filesystem::create_directory(chosen);

    Shown shown;
    answerDialog([&](QFileDialog& dialog) {
        shown = {dialog.windowTitle().toStdString(), dialog.directory().absolutePath().toStdString()};
        dialog.setDirectory(QString::fromStdString(chosen));
        static_cast<QDialog&>(dialog).accept(); // QFileDialog::accept, which checks the choice
    });
    // The same string gives the start folder and receives the choice.
    std::string path = start;
    EXPECT_TRUE(BrowseForFolder(nullptr, "Choose the fonts folder", path));
    EXPECT_EQ(shown.title, "Choose the fonts folder");
    EXPECT_EQ(shown.directory, start);
    EXPECT_EQ(path, chosen);
}

TEST(BrowseForFolder, CancelKeepsAnExistingFolderAndEmptiesAnotherText) {
    const test::TempFolder folder;
    // A cancel keeps an existing folder, but clears a missing path or a file.
    struct Case {
        std::string given;
        std::string after;
    } const cases[] = {
        {folder.path().string(), folder.path().string()},
        {folder / "missing", ""},
        {folder.write("file.txt", "x"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        // A new answer is queued for each call, because each singleShot timer fires only once.
        answerDialog([](QFileDialog& dialog) { dialog.reject(); });
        std::string path = c.given;
        EXPECT_FALSE(BrowseForFolder(nullptr, "Folder", path));
        EXPECT_EQ(path, c.after);
    }
}

} // namespace
} // namespace tracemill
