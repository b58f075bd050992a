// The batch tools' windows on the real X platform (run under xvfb-run with
// QT_QPA_PLATFORM=xcb): each shows on the screen, does its work there, and is kept as a
// screenshot.
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <filesystem>

#include "app/convert/conversion_library.h"
#include "app/shell/dialogs/add_folder_dialog.h"
#include "app/shell/dialogs/batch_recover_dialog.h"
#include "app/shell/dialogs/transform_dialog.h"
#include "app/shell/widgets/folder_tree.h"
#include "temp_folder.h"
#include "window_test_support.h"

namespace tracemill::test {
namespace {

namespace fs = std::filesystem;

struct BatchWindowsFixture {
    BatchWindowsFixture() { InitDLL(); }
    ~BatchWindowsFixture() { UninitDLL(); }
    CToolkitLifetime toolkit;
    TempFolder folder;
    InstalledScriptedServices services;
};

TEST(BatchWindowsOnScreen, EachWindowShowsAndWorksOnTheRealScreen) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    BatchWindowsFixture fixture;
    fs::create_directories(fixture.folder.path() / "plans/old");
    const std::string drawing = fixture.folder / "plans/lines.dxf";
    fs::copy_file(testDataDir() / "render" / "model_lines.dxf", drawing);

    {
        CAddFolderDialog dialog(nullptr, fixture.folder.path().string());
        dialog.move(0, 0);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.Folder(), fixture.folder.path().string()) << "the start folder is the first choice";
        EXPECT_EQ(dialog.FolderEdit().text().toStdString(), fixture.folder.path().string());
        const QImage shown = screenOf(&dialog, true);
        keepScreenshot(shown, "xvfb_batch_add_folder");
        EXPECT_GE(countColours(shown), 2);
        // A path typed into the field and Enter: that folder is added.
        const std::string typed = (fixture.folder.path() / "plans/old").string();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        dialog.FolderEdit().setFocus();
        dialog.FolderEdit().selectAll();
        QTest::keyClicks(&dialog.FolderEdit(), QString::fromStdString(typed));
        EXPECT_EQ(dialog.Tree().SelectedPath(), typed) << "the tree follows the path typed";
        keepScreenshot(screenOf(&dialog, true), "xvfb_batch_add_folder_typed");
        QTest::keyClick(&dialog.FolderEdit(), Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.Folder(), typed);
    }
    {
        // The next one starts at the folder added last.
        CAddFolderDialog dialog(nullptr);
        dialog.move(0, 0);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const std::string last = (fixture.folder.path() / "plans/old").string();
        EXPECT_EQ(dialog.FolderEdit().text().toStdString(), last);
        EXPECT_EQ(dialog.Tree().SelectedPath(), last);
        EXPECT_EQ(dialog.Folder(), last);
    }
    {
        BatchRunSettings settings;
        settings.formatCode = 6;  // BMP
        settings.width = 320;
        settings.height = 240;
        settings.autoZoomExtents = true;
        settings.targetFolder = fixture.folder / "out";
        settings.files = {drawing};
        CTransformDialog dialog(settings, {});
        dialog.move(0, 0);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Finished(); }, kWindowWaitMs));
        const QImage shown = screenOf(&dialog, true);
        keepScreenshot(shown, "xvfb_batch_run");
        EXPECT_GE(countColours(shown), 2);
        const QImage bitmap(QString::fromStdString(fixture.folder / "out/lines.bmp"));
        EXPECT_EQ(bitmap.size(), QSize(320, 240));
        EXPECT_GE(countColours(bitmap), 2);
        EXPECT_EQ(fixture.services.messages, std::vector<std::string>{"Transform completed!\nDone: 1\nFailed: 0\nSkipped: 0"});
    }
    {
        const std::string clean = fixture.folder / "clean.dxf";
        fs::copy_file(testDataDir() / "audit" / "clean.dxf", clean);
        fixture.services.openManyAnswer = {clean};
        CBatchRecoverDialog dialog;
        dialog.move(0, 0);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.AddButton().click();
        dialog.RecoverButton().click();
        const QImage shown = screenOf(&dialog, true);
        keepScreenshot(shown, "xvfb_batch_recover");
        EXPECT_GE(countColours(shown), 2);
        EXPECT_EQ(dialog.SummaryLabel().text().toStdString(), "No error files: 1, Fix files: 0, Fault files: 0");
    }
}

} // namespace
} // namespace tracemill::test
