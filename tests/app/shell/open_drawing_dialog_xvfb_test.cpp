// The File Open dialog on the real X platform (run under xvfb-run with QT_QPA_PLATFORM=xcb):
// a click on a file in its list shows the preview on the screen, the picture a DWG file
// carries, a small DXF file drawn, a large one "(None)" until "Preview all drawing files" is
// ticked; kept as screenshots.
#include <QCheckBox>
#include <QGuiApplication>
#include <QImage>
#include <QListView>
#include <QScreen>
#include <QTest>
#include <filesystem>

#include "app/render/toolkit_lifetime.h"
#include "app/shell/dialogs/open_drawing_dialog.h"
#include "open_dialog_test_support.h"
#include "preview_test_files.h"
#include "settings_test_support.h"
#include "temp_folder.h"
#include "window_test_support.h"

namespace tracemill::test {
namespace {

namespace fs = std::filesystem;

// What the screen shows of a widget, painted first.
QImage dialogOnScreen(QWidget& widget) { return screenOf(&widget); }

// Clicks the file in the dialog's list, as the user does.
void clickInList(QFileDialog& dialog, const fs::path& file) {
    auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_NE(list, nullptr);
    auto* model = qobject_cast<QFileSystemModel*>(list->model());
    QModelIndex index;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        index = model->index(QString::fromStdString(file.string()));
        return index.isValid() && index.parent() == list->rootIndex() && list->visualRect(index).isValid();
    }, kWindowWaitMs));
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(index).center());
}

class OpenDialogOnScreen : public SettingsTest {
protected:
    CToolkitLifetime toolkit;
};

TEST_F(OpenDialogOnScreen, AClickShowsThePreviewOnTheScreen) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    TM_REQUIRE_SAMPLES(samples);
    COpenDrawingDlg dialog("", (samples / "dwg" / "").string(), kFileMustExist,
                           "All drawing type(*.dwg,*.dxf)|*.dwg;*.dxf||");
    dialog.move(0, 0);
    dialog.resize(900, 520);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    struct Step {
        fs::path file;
        OpenPreview shown;
        const char* screenshot;
    };
    const Step steps[] = {
        {samples / "dwg" / "example_2000.dwg", OpenPreview::Stored, "xvfb_open_dialog_stored"},
        {testDataDir() / "render" / "model_lines.dxf", OpenPreview::Drawn, "xvfb_open_dialog_drawn"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.file.string());
        dialog.setDirectory(QString::fromStdString(step.file.parent_path().string()));
        clickInList(dialog, step.file);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.ShownPreview() == step.shown; }, kWindowWaitMs));
        EXPECT_EQ(countDifferentPixels(dialogOnScreen(dialog.PreviewPane()), dibImage(dialog.Picture())), 0)
            << "the screen shows the preview picture";
        EXPECT_GE(countColours(dibImage(dialog.Picture())), 2);
        keepScreenshot(dialogOnScreen(dialog), step.screenshot);
    }

    // A large drawing without a picture shows "(None)" until the box is ticked.
    TempFolder folder;
    const std::string large = WriteLargeDxf(folder / "large.dxf", 300000);
    dialog.setDirectory(QString::fromStdString(folder.path().string()));
    clickInList(dialog, large);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.ShownPreview() == OpenPreview::None; }, kWindowWaitMs));
    keepScreenshot(dialogOnScreen(dialog), "xvfb_open_dialog_none");
    QCheckBox& box = dialog.PreviewAllBox();
    QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box.height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.ShownPreview() == OpenPreview::Drawn; }, kWindowWaitMs));
    EXPECT_EQ(countDifferentPixels(dialogOnScreen(dialog.PreviewPane()), dibImage(dialog.Picture())), 0);
    keepScreenshot(dialogOnScreen(dialog), "xvfb_open_dialog_preview_all");
    dialog.reject();
}

} // namespace
} // namespace tracemill::test
