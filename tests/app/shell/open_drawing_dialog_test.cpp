// The File Open dialog with its preview: a file selected in the list shows its preview in the
// pane, "Preview all drawing files" opens large files too and is kept for the next dialog, and
// the main window's File Open opens the drawing chosen in it.
#include <QCheckBox>
#include <QFileSystemModel>
#include <QListView>
#include <QPixmap>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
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

// Filter text: a description, '|', the patterns joined by ';', and "||" to end.
const char* const kDrawingFilter = "All drawing type(*.dwg,*.dxf)|*.dwg;*.dxf||";

// The toolkit and the folder are members, so they outlive every dialog a test creates.
class OpenDrawingDialogTest : public SettingsTest {
protected:
    CToolkitLifetime toolkit;
    TempFolder folder;
};

// The two dialog scopes share the settings file. The first dialog leaves PreviewAll=1. The second
// starts with the box ticked and leaves PreviewAll=0. The large file is written the same way as
// the one open_preview_test shows passing kPreviewOpenLimit.
TEST_F(OpenDrawingDialogTest, TheFileSelectedShowsItsPreviewAndPreviewAllIsKept) {
    const std::string small = folder / "small.dxf";
    fs::copy_file(testDataDir() / "render" / "model_lines.dxf", small);
    const std::string large = WriteLargeDxf(folder / "large.dxf", 300000);
    {
        COpenDrawingDlg dialog("", folder / "", kFileMustExist, kDrawingFilter);
        dialog.show();
        EXPECT_FALSE(dialog.PreviewAllBox().isChecked()) << "nothing stored yet";
        EXPECT_EQ(dialog.PreviewAllBox().text().toStdString(), "Preview all drawing files");
        EXPECT_FALSE(dialog.ProgressBar().isVisible());

        // BarWatch catches the Show event, so a bar that is shown and hidden again during the open
        // is still noticed. isVisible afterwards checks that it was hidden again.
        BarWatch bar(dialog.ProgressBar());
        SelectInList(dialog, small);
        EXPECT_EQ(dialog.ShownPreview(), OpenPreview::Drawn);
        EXPECT_TRUE(bar.shown) << "the bar shows while the drawing opens";
        EXPECT_FALSE(dialog.ProgressBar().isVisible());
        EXPECT_EQ(countDifferentPixels(PaneImage(dialog), dibImage(dialog.Picture())), 0)
            << "the pane shows the picture";

        // Reset, so the next check sees only what the large file does.
        bar.shown = false;
        SelectInList(dialog, large);
        EXPECT_EQ(dialog.ShownPreview(), OpenPreview::None);
        EXPECT_FALSE(bar.shown) << "a large file is not opened";
        // Clicking the box previews the file already selected, without selecting it again.
        dialog.PreviewAllBox().click();
        EXPECT_EQ(dialog.ShownPreview(), OpenPreview::Drawn) << "ticking the box previews the file selected";
        EXPECT_TRUE(bar.shown);
        dialog.reject();
    }
    // By the time the first dialog's scope has ended, the box's state is in the settings file.
    EXPECT_NE(settingsFileText().find("PreviewAll=1"), std::string::npos) << settingsFileText();
    {
        COpenDrawingDlg dialog("", folder / "", kFileMustExist, kDrawingFilter);
        dialog.show();
        EXPECT_TRUE(dialog.PreviewAllBox().isChecked()) << "the box as the last dialog left it";
        SelectInList(dialog, large);
        EXPECT_EQ(dialog.ShownPreview(), OpenPreview::Drawn);
        dialog.PreviewAllBox().click();
        EXPECT_EQ(dialog.ShownPreview(), OpenPreview::None);
        // The name is typed, not picked, and GetPathName gives it back joined to the folder.
        dialog.SetFileNameText("small.dxf");
        static_cast<QDialog&>(dialog).accept();
        EXPECT_EQ(dialog.GetPathName(), small);
    }
    EXPECT_NE(settingsFileText().find("PreviewAll=0"), std::string::npos) << settingsFileText();
}

class OpenFromTheMainWindow : public WindowTest {};

// Services passes the question on to the real dialog but records the filter it was given. Install
// returns the services it replaces, which are put back after the command.
TEST_F(OpenFromTheMainWindow, FileOpenChoosesTheDrawingInTheDialogWithItsPreview) {
    // The program's own dialog, the other questions by script.
    struct Services : ScriptedServices {
        std::string AskOpenDrawingName(const std::string& caption, const std::string& filter,
                                       QWidget* parent) override {
            lastFilter = filter;
            return CUiServices::AskOpenDrawingName(caption, filter, parent);
        }
    } real;
    CUiServices* const scripted = CUiServices::Install(&real);
    const std::string drawing = fixtureCopy("chosen.dxf");
    OpenPreview shown = OpenPreview::None;
    std::string title;
    // The dialog runs modal inside the command: it is answered from a timer once it shows.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<COpenDrawingDlg*>(QApplication::activeModalWidget());
        if (!dialog) return;
        answer.stop();
        title = dialog->windowTitle().toStdString();
        // The folder is set first, so the list holds the file when SelectInList looks for it.
        dialog->setDirectory(QString::fromStdString(fs::path(drawing).parent_path().string()));
        SelectInList(*dialog, drawing);
        dialog->SetFileNameText(fs::path(drawing).filename().string());
        shown = dialog->ShownPreview();
        static_cast<QDialog*>(dialog)->accept();
    });
    answer.start(10);
    frame()->RunCommand(Command::FileOpen);
    settle();
    CUiServices::Install(scripted);
    EXPECT_EQ(title, "Open");
    EXPECT_EQ(shown, OpenPreview::Drawn);
    // The main window's filter lists more types than this file's filter. Only its first 41
    // characters, the description, are compared.
    EXPECT_EQ(real.lastFilter.substr(0, 41), "All drawing type(*.dwg,*.dxf,*.dwt,*.dwf)");
    ASSERT_NE(frame()->GetActiveChild(), nullptr);
    // The child's title is the canonical path of the copy, so the expected path is made canonical
    // too.
    EXPECT_EQ(frame()->GetActiveChild()->windowTitle().toStdString(), fs::canonical(drawing).string());
}

} // namespace
} // namespace tracemill::test
