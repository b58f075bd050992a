// Details of the windows a user reads: the batch window's labels and list buttons whole, the
// run window's title after its end and its log lines whole, the PDF tool's page size, the File
// Open types each with its patterns once, and Export and Save as Bitmap opening on the folder
// they last wrote to.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell/dialogs/batch_dialog.h"
#include "app/shell/dialogs/export_dialog.h"
#include "app/shell/dialogs/open_drawing_dialog.h"
#include "app/shell/dialogs/pdf_export_tool_dialog.h"
#include "app/shell/dialogs/save_bitmap_dialog.h"
#include "app/shell/dialogs/transform_dialog.h"
#include "temp_folder.h"
#include "test_paths.h"
#include "user_window_support.h"

namespace tracemill::test {
namespace {

namespace fs = std::filesystem;

using DialogDetails = WindowTest;

// The text of a label or button as it is drawn (its mnemonic's "&" left out).
QString shownText(QString text) { return text.remove(QLatin1Char('&')); }

TEST_F(DialogDetails, TheBatchWindowsLabelsAndListButtonsShowTheirTextsWhole) {
    CBatchDialog dialog(frame());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    keepPictureOf(&dialog, "batch_window_texts");
    int labels = 0;
    // A label's text, its ink included, within the label with a pixel to spare.
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty()) continue;
        ++labels;
        const QFontMetricsF metrics(label->font());
        const QString shown = shownText(label->text());
        const qreal ink = std::max(metrics.horizontalAdvance(shown), metrics.boundingRect(shown).right());
        EXPECT_GT(label->contentsRect().width(), ink) << label->text().toStdString();
    }
    EXPECT_GE(labels, 5);
    // A button's text keeps the room of the style's margin on each side.
    const int margin = dialog.style()->pixelMetric(QStyle::PM_ButtonMargin);
    for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (!button->isVisible() || button->text().isEmpty()) continue;
        const int needed = button->fontMetrics().horizontalAdvance(shownText(button->text())) + 2 * margin;
        EXPECT_GE(button->width(), needed) << button->text().toStdString();
    }
}

TEST_F(DialogDetails, TheRunWindowsTitleSaysTheRunEndedAndItsLogLinesShowWhole) {
    TempFolder folder;
    const std::string source = folder / "a_drawing_with_a_long_name_that_the_log_names_twice.dxf";
    fs::copy_file(testDataDir() / "render" / "model_lines.dxf", source);
    BatchRunSettings settings;
    settings.formatCode = 10;  // SVG
    settings.width = 200;
    settings.height = 150;
    settings.targetFolder = folder / "a_target_folder_of_a_long_name_as_users_make_them";
    settings.files = {source};
    CTransformDialog run(settings, {}, frame());
    EXPECT_EQ(run.windowTitle().toStdString(), "Transforming...");
    run.show();
    QElapsedTimer timer;
    timer.start();
    while (!run.Finished() && timer.elapsed() < kWindowWaitMs) QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(run.Finished());
    EXPECT_EQ(run.windowTitle().toStdString(), "Transform completed!");
    // Each line within the window's width, however narrow the window is made.
    for (const int width : {560, 320}) {
        run.resize(width, run.height());
        settle();
        EXPECT_EQ(run.width(), width) << "no text makes the window wider";
        QListWidget& log = run.LogList();
        ASSERT_GE(log.count(), 1);
        for (int row = 0; row < log.count(); ++row) {
            const QRect place = log.visualItemRect(log.item(row));
            EXPECT_LE(place.right(), log.viewport()->width()) << log.item(row)->text().toStdString();
            const int textWidth = log.fontMetrics().horizontalAdvance(log.item(row)->text());
            const int lines = place.height() / log.fontMetrics().lineSpacing();
            EXPECT_GE(lines * place.width(), textWidth) << "the line's text fits its wrapped lines";
        }
        keepPictureOf(&run, "batch_run_log_" + std::to_string(width));
    }
    run.StopButton().click();  // Close, once the run has ended
}

TEST_F(DialogDetails, ThePdfToolsPageSizeTellsThePage) {
    CPdfExportToolDialog tool(frame());
    tool.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tool));
    keepPictureOf(&tool, "pdf_tool_page_size");
    // 11 x 8.5 inches, which no row names.
    EXPECT_EQ(tool.PageSizeBox().currentIndex(), -1);
    EXPECT_EQ(tool.PageSizeBox().placeholderText().toStdString(), "11 x 8.5 inch");
    // Sizes typed that a row names select it.
    tool.WidthEdit().setText("8.5");
    tool.HeightEdit().clear();
    QTest::keyClicks(&tool.HeightEdit(), "11");
    EXPECT_EQ(tool.PageSizeBox().currentText().toStdString(), "Letter 8 1/2 x 11 inch");
    QTest::keyClicks(&tool.HeightEdit(), "0");
    EXPECT_EQ(tool.PageSizeBox().currentIndex(), -1);
    EXPECT_EQ(tool.PageSizeBox().placeholderText().toStdString(), "8.5 x 110 inch");
    tool.reject();
}

TEST_F(DialogDetails, EachFileOpenTypeShowsItsPatternsOnce) {
    struct RealOpen : ScriptedServices {
        std::string AskOpenDrawingName(const std::string& caption, const std::string& filter, QWidget* parent) override {
            return CUiServices::AskOpenDrawingName(caption, filter, parent);
        }
    } realOpen;
    CUiServices::Install(&realOpen);
    std::vector<std::string> types;
    WhenModalShows([&](QWidget& shown) {
        auto& dialog = dynamic_cast<COpenDrawingDlg&>(shown);
        const auto* list = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->count(); ++i) types.push_back(list->itemText(i).toStdString());
        keepPictureOf(&dialog, "file_open_types");
        dialog.reject();
    });
    ASSERT_TRUE(frame()->RunCommand(Command::FileOpen));
    settle();
    CUiServices::Install(&services);
    EXPECT_EQ(types, (std::vector<std::string>{"All drawing type(*.dwg,*.dxf,*.dwt,*.dwf)", "Drawing type(*.dwg)",
                                               "DXF type(*.dxf)", "drawing template file(*.dwt)", "DWF type(*.dwf)"}));
}

// Export and Save as Bitmap open where they last wrote, beside the drawing before that.
TEST_F(DialogDetails, ExportAndSaveAsBitmapOpenOnTheFolderTheyLastWroteTo) {
    TempFolder elsewhere;
    CChildFrame* child = open(fixtureCopy("plan.dxf"));
    ASSERT_NE(child, nullptr);
    const std::string drawingFolder = fs::path(child->GetDrawingObject()->GetSourcePath()).parent_path().string();
    const struct {
        Command command;
        const char* extension;
    } commands[] = {{Command::Export, ".svg"}, {Command::SaveAsBitmap, ".bmp"}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.extension);
        std::vector<std::string> opened;
        for (int time = 0; time < 2; ++time) {
            WhenModalShows([&](QWidget& shown) {
                auto& dialog = dynamic_cast<QFileDialog&>(shown);
                opened.push_back(dialog.directory().absolutePath().toStdString() + "/" + nameField(dialog));
                acceptName(dialog, elsewhere / ("written" + std::to_string(time) + c.extension));
            });
            frame()->UpdateCommandStates();
            ASSERT_TRUE(frame()->RunCommand(c.command));
            settle();
        }
        EXPECT_EQ(opened, (std::vector<std::string>{drawingFolder + "/plan" + c.extension,
                                                    elsewhere.path().string() + "/plan" + c.extension}));
        EXPECT_TRUE(fs::is_regular_file(elsewhere / (std::string("written1") + c.extension)));
    }
    EXPECT_TRUE(services.messages.empty()) << services.messages.front();
}

} // namespace
} // namespace tracemill::test
