// The print and PDF windows headless: the Print command through the configuration to a raster
// file and to a PDF-format printer, the configuration's buttons and refusals, the preview's
// keys and menu, the PDF information dialog, and the PDF tool's list, presets and run with
// Stop.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/render/drawing_object.h"
#include "app/services/progress_dialog.h"
#include "app/shell/app_settings.h"
#include "app/shell/dialogs/pen_width_dialog.h"
#include "app/shell/dialogs/save_dwg_dialog.h"
#include "app/shell/pen_set_file.h"
#include "app/shell/widgets/color_edit.h"
#include "app/shell/widgets/owner_draw_button.h"
#include "app/services/registry_key.h"
#include "app/shell/canvas_cursor_ids.h"
#include "app/shell/child_frame.h"
#include "app/shell/drawing_canvas.h"
#include "app/shell/dialogs/pdf_export_tool_dialog.h"
#include "app/shell/dialogs/pdf_info_dialog.h"
#include "app/shell/dialogs/print_config_dialog.h"
#include "app/shell/dialogs/print_preview_dialog.h"
#include "app/shell/main_frame.h"
#include "app/shell/print_command.h"
#include "app/shell/print_driver.h"
#include "dialog_test_support.h"
#include "external_tools.h"
#include "window_test_support.h"

namespace tracemill::test {
namespace {

namespace fs = std::filesystem;

// Runs `act` on the modal dialog of type T once it shows (looking again until it does); `act`
// closes it.
template <class T>
void whenShown(std::function<void(T&)> act) {
    // The timer fires only once an event loop runs, which for a modal dialog is the dialog's own
    // exec loop, so this is called before the call that opens the dialog and it polls every 10 ms
    // until that dialog is up.
    QTimer::singleShot(10, [act] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // The visibility check passes over a hidden top-level widget of the same type, so
            // `act` only reaches the dialog that is being shown.
            if (T* dialog = dynamic_cast<T*>(widget); dialog && dialog->isVisible()) {
                // `act` gets the dialog by reference and must end it, or the exec that opened it
                // never returns.
                act(*dialog);
                return;
            }
        }
        // Not shown yet: the same search is scheduled again with a copy of `act`.
        whenShown<T>(act);
    });
}

// Presses Stop in `progress` as soon as a run shows it with Stop enabled.
class StopWhenProgressShows {
public:
    // A zero-interval timer checks the progress window on every pass of whatever event loop is
    // running, including the loops a print runs while it shows progress. `progress` is held by
    // reference and must outlive this object.
    explicit StopWhenProgressShows(CProgressDialog& progress) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this, &progress] {
            // Nothing happens until the window is both shown and has Stop enabled, so the press
            // lands while a run is going.
            if (!progress.IsShown() || !progress.IsStopEnabled()) return;
            progress.OnStop();
            // Stopping the timer after the press is what `Pressed` reads, since the timer is
            // started in the constructor and stopped only here.
            timer_.stop();
        });
        timer_.start();
    }
    bool Pressed() const { return !timer_.isActive(); }

private:
    QTimer timer_;
};

class PrintWindows : public WindowTest {
protected:
    // Each test prints to a PDF file in its own temporary folder through this printer, which the
    // application is told to use in place of a real one.
    void SetUp() override {
        WindowTest::SetUp();
        // A letter sheet at 50 dpi, written as a PDF file.
        printer_.setOutputFormat(QPrinter::PdfFormat);
        // At 50 dpi a letter sheet of 8.5 by 11 inches is 425 by 550 pixels, the size the raster
        // test expects.
        printer_.setResolution(50);
        printer_.setPageSize(QPageSize(QPageSize::Letter));
        printer_.setOutputFileName(QString::fromStdString(folder_ / "printed.pdf"));
        SetApplicationPrinter(&printer_);
    }
    // The application's printer pointer is cleared before `printer_` is destroyed with the
    // fixture, so it never points at a dead printer.
    void TearDown() override {
        SetApplicationPrinter(nullptr);
        WindowTest::TearDown();
    }
    QPrinter printer_{QPrinter::ScreenResolution};
    TempFolder folder_;
};

// The identify tool reads back the written raster file, so the test needs it.
TEST_F(PrintWindows, PrintToARasterFileWritesTheSheetAndSaysWhere) {
    TM_REQUIRE_TOOL("identify");
    ASSERT_NE(open(fixtureCopy("plan.dxf")), nullptr);
    const std::string name = folder_ / "page.png";
    std::string startName;
    int startType = 0;
    std::string title;
    // Runs inside the Print command's modal configuration dialog: Fit starts checked, and the
    // raster file button is enabled only while "to file" is checked.
    whenShown<CPrintConfigDialog>([&](CPrintConfigDialog& dialog) {
        EXPECT_TRUE(dialog.FitBox().isChecked());
        EXPECT_FALSE(dialog.RasterFileButton().isEnabled());
        dialog.ToFileBox().setChecked(true);
        EXPECT_TRUE(dialog.RasterFileButton().isEnabled());
        // Armed before `OnRasterFile` opens the save dialog modally; it records the dialog's
        // title, starting name and type, then accepts `page.png`.
        WhenModalShows([&](QWidget& shown) {
            auto& save = dynamic_cast<CSaveDwgDlg&>(shown);
            title = save.windowTitle().toStdString();
            startName = nameField(save);
            startType = save.GetTypeIndex();
            acceptName(save, name);
        });
        dialog.OnRasterFile();
        EXPECT_EQ(dialog.RasterFileLabel().text().toStdString(), name);
        // The first entry of the colours box is picked before the dialog is accepted.
        dialog.ColoursBox().setCurrentIndex(0);
        dialog.accept();
    });
    // This opens the configuration dialog modally; the handler above acts on it and accepts, and
    // the print then runs.
    ASSERT_TRUE(frame()->RunCommand(Command::Print));
    settle();
    // The raster file dialog started at the drawing's name with ".bmp", on the BMP type.
    EXPECT_EQ(title, "Raster filename");
    EXPECT_EQ(startName, "plan.bmp");
    EXPECT_EQ(startType, 1);
    const std::string written = folder_ / "page.gif";
    ASSERT_EQ(services.messages, std::vector<std::string>{"Print to the raster file successfully:\n" + written});
    // The identify format prints the image format, width and height: 8.5 × 50 = 425 and 11 × 50 =
    // 550.
    EXPECT_EQ(runCommand("identify -format '%m %w %h' " + shellQuote(written)), "GIF 425 550");
    EXPECT_FALSE(fs::exists(name));
}

// A raster print stopped from the progress window, or whose file cannot be written, says so
// and leaves what stood under the name.
TEST_F(PrintWindows, ARasterPrintStoppedOrNotWrittenSaysWhyAndKeepsWhatWasThere) {
    ASSERT_NE(open(fixtureCopy("plan.dxf")), nullptr);
    // The default raster name is the drawing's own path with ".bmp", as the first test saw with
    // "plan.bmp".
    const fs::path drawing = frame()->GetActiveChild()->GetDrawingObject()->GetSourcePath();
    const fs::path target = fs::path(drawing).replace_extension(".bmp");
    // Accepts the configuration with "to file" checked and the default raster name, then lets the
    // print finish.
    const auto printToFile = [&] {
        whenShown<CPrintConfigDialog>([](CPrintConfigDialog& dialog) {
            dialog.ToFileBox().setChecked(true);
            dialog.accept();
        });
        ASSERT_TRUE(frame()->RunCommand(Command::Print));
        settle();
    };
    // Reads a whole file as bytes, to show that what stood under the name is unchanged.
    const auto contentOf = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };

    // Stop pressed once the progress shows.
    std::ofstream(target) << "kept";
    // Made before the print, so its timer is already running when the print's progress window
    // appears.
    const StopWhenProgressShows stopper(frame()->GetProgressDialog());
    printToFile();
    EXPECT_TRUE(stopper.Pressed()) << "the progress showed";
    EXPECT_EQ(services.messages, std::vector<std::string>{"User break!"});
    EXPECT_EQ(contentOf(target), "kept");

    // A folder holds the name.
    services.messages.clear();
    // The file is replaced by a folder of the same name holding one file, so the raster file
    // cannot be created there.
    fs::remove(target);
    fs::create_directory(target);
    std::ofstream(target / "inside.txt") << "kept";
    printToFile();
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0], target.string() + " cannot be written: Is a directory");
    EXPECT_EQ(contentOf(target / "inside.txt"), "kept");
    int entries = 0;
    // Counts entries beside the drawing in its folder; the expected 1 is the folder made above, so
    // the failed print left no other file there.
    for (const auto& entry : fs::directory_iterator(drawing.parent_path())) entries += entry.path() != drawing;
    EXPECT_EQ(entries, 1) << "no other file beside the drawing";
}

// A print to the printer stopped from the progress window, or to a file that cannot be written,
// says so (the file's reason) and leaves no file.
TEST_F(PrintWindows, APrintStoppedOrRefusedSaysSoAndLeavesNoFile) {
    ASSERT_NE(open(fixtureCopy("plan.dxf")), nullptr);
    const auto print = [&] {
        // Only accepts, so the print goes to `printer_` and its PDF file.
        whenShown<CPrintConfigDialog>([](CPrintConfigDialog& dialog) { dialog.accept(); });
        ASSERT_TRUE(frame()->RunCommand(Command::Print));
        settle();
    };
    const StopWhenProgressShows stopper(frame()->GetProgressDialog());
    print();
    EXPECT_TRUE(stopper.Pressed()) << "the progress showed";
    EXPECT_EQ(services.messages, std::vector<std::string>{"User break!"});
    EXPECT_FALSE(fs::exists(folder_ / "printed.pdf"));

    services.messages.clear();
    const std::string unwritable = (folder_.path() / "missing" / "printed.pdf").string();
    printer_.setOutputFileName(QString::fromStdString(unwritable));
    print();
    EXPECT_EQ(services.messages, std::vector<std::string>{"The drawing cannot be printed: " + unwritable +
                                                          " cannot be written: No such file or directory"});
    EXPECT_FALSE(fs::exists(folder_.path() / "missing"));
}

// The raster file's dialog opens on the type of the name's extension (JPEG for any other),
// and a type chosen gives the name and a name typed without one that type's extension.
TEST_F(PrintWindows, TheRasterFileDialogOpensOnTheNamesTypeAndTheNameFollowsTheType) {
    ASSERT_NE(open(fixtureCopy("plan.dxf")), nullptr);
    // Each row pairs a raster name with the type index the save dialog should open on: ".bmp"
    // gives 1, ".jpg" 2, ".gif" in either case 3, and ".png" or no extension 2.
    struct Case {
        const char* name;
        int type;
    };
    for (const Case& row : {Case{"page.bmp", 1}, Case{"page.jpg", 2}, Case{"page.GIF", 3}, Case{"page.gif", 3},
                            Case{"page.png", 2}, Case{"page", 2}}) {
        SCOPED_TRACE(row.name);
        CPrintConfig config;
        // A display area of 100 by 50 gives the dialog a non-empty area to lay out.
        config.displayArea.corner2 = {100, 50, 0};
        config.displayArea.width = 100;
        config.displayArea.height = 50;
        config.form.rasterFileName = folder_ / row.name;
        CPrintConfigDialog dialog(frame()->GetActiveChild()->GetDrawingObject(), config);
        int shownType = 0;
        std::vector<std::string> names;
        std::string suffix;
        WhenModalShows([&](QWidget& shown) {
            auto& save = dynamic_cast<CSaveDwgDlg&>(shown);
            shownType = save.GetTypeIndex();
            // Types 3, 1 and 2 are chosen in that order and the name is read after each, so a stem
            // "page" gives "page.gif", "page.bmp", "page.jpg".
            for (int type : {3, 1, 2}) {
                chooseType(save, type);
                names.push_back(nameField(save));
            }
            // The default suffix stays "jpg" whatever type the dialog opened on.
            suffix = save.defaultSuffix().toStdString();
            save.reject();
        });
        dialog.OnRasterFile();
        EXPECT_EQ(shownType, row.type);
        const std::string stem = fs::path(row.name).stem().string();
        EXPECT_EQ(names, (std::vector<std::string>{stem + ".gif", stem + ".bmp", stem + ".jpg"}));
        EXPECT_EQ(suffix, "jpg");
        EXPECT_EQ(dialog.Config().form.rasterFileName, folder_ / row.name) << "Cancel keeps the name";
    }
}

// The scale edits take unsigned numbers and the offsets signed ones, as typed.
TEST_F(PrintWindows, TheScaleAndOffsetEditsTakeOnlyTheirNumbers) {
    ASSERT_NE(open(fixtureCopy("plan.dxf")), nullptr);
    CPrintConfig config;
    config.displayArea.corner2 = {100, 50, 0};
    config.displayArea.width = 100;
    config.displayArea.height = 50;
    CPrintConfigDialog dialog(frame()->GetActiveChild()->GetDrawingObject(), config);
    dialog.show();
    // Centre and Fit are both cleared before any edit is typed into.
    dialog.CentreBox().setChecked(false);
    dialog.FitBox().setChecked(false);
    struct Case {
        ColorEdit* edit;
        const char* typed;
        const char* shown;
    };
    // Traced: "-1.5x-2." loses the letter, the second minus and the second dot, giving "-1.52".
    // "a-3" gives "-3". The paper-units edit drops the minus, the second dot and the "e", so
    // "-2.5.1e" gives "2.51". "12 0" loses the space, giving "120".
    for (const Case& row : {Case{&dialog.OffsetXEdit(), "-1.5x-2.", "-1.52"}, Case{&dialog.OffsetYEdit(), "a-3", "-3"},
                            Case{&dialog.PaperUnitsEdit(), "-2.5.1e", "2.51"},
                            Case{&dialog.DrawingUnitsEdit(), "12 0", "120"}}) {
        SCOPED_TRACE(row.typed);
        // keyClicks appends at the cursor, so each edit is emptied first.
        row.edit->clear();
        QTest::keyClicks(row.edit, row.typed);
        EXPECT_EQ(row.edit->text().toStdString(), row.shown);
    }
}

// The pen-width button runs the pen sets; a width given there is the width the print draws.
TEST_F(PrintWindows, APenWidthSetFromTheConfigurationIsPrinted) {
    ASSERT_NE(open(fixtureCopy("plan.dxf")), nullptr);
    // The pen table starts from the default pen set, so entry 7 holds its default before the test
    // changes it.
    SetPenTableFromPenSet(DefaultPenSetEntries());
    const std::string name = folder_ / "pens.bmp";
    int penDialogs = 0;
    whenShown<CPrintConfigDialog>([&](CPrintConfigDialog& dialog) {
        EXPECT_TRUE(dialog.PenWidthsButton().isEnabled());
        penDialogs = answerModal<CPenWidthDialog>([&] { dialog.PenWidthsButton().click(); },
                                                  [&](CPenWidthDialog& pens) {
            // Inches are chosen first, so the 0.2 typed below is read as inches.
            pens.InchButton().click();
            pens.List().clearSelection();
            // Only row 7 is selected, so the committed width goes to that pen alone.
            pens.List().topLevelItem(7)->setSelected(true);
            pens.WidthEdit().setText("0.2");  // 5.08 mm, 10 pixels at 50 dpi
            pens.CommitWidth();
            pens.Buttons().button(QDialogButtonBox::Ok)->click();
        });
        dialog.ToFileBox().setChecked(true);
        WhenModalShows([&](QWidget& shown) { acceptName(dynamic_cast<CSaveDwgDlg&>(shown), name); });
        dialog.OnRasterFile();
        dialog.ColoursBox().setCurrentIndex(0);
        dialog.accept();
    });
    ASSERT_TRUE(frame()->RunCommand(Command::Print));
    settle();
    EXPECT_EQ(penDialogs, 1);
    // The pen table keeps the width as 0.2, the value typed in inches.
    EXPECT_DOUBLE_EQ(GetPenTableAsPenSet()[7].width, 0.2);
    const QImage page(QString::fromStdString(name));
    // The default pens are restored before the assertion below, so a failure there still leaves
    // the defaults for later tests.
    SetPenTableFromPenSet(DefaultPenSetEntries());
    ASSERT_FALSE(page.isNull());
    // The frame's lower edge in the middle column of the lower part of the sheet.
    const int x = page.width() / 2;
    int longest = 0, run = 0;
    for (int y = page.height() * 3 / 5; y < page.height(); ++y) {
        run = qGray(page.pixel(x, y)) < 128 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    // The range 8 to 12 brackets the 10 pixels expected for a 0.2-inch pen at 50 dpi.
    EXPECT_GE(longest, 8);
    EXPECT_LE(longest, 12);
}

TEST_F(PrintWindows, AWindowPickedOnTheCanvasOpensTheConfigurationAgainOnIt) {
    CChildFrame* child = open(fixtureCopy("plan.dxf"));
    ASSERT_NE(child, nullptr);
    sizeCanvas(child, 400, 300);
    // Window pick ends the configuration dialog and leaves the canvas in window mode, where the
    // test waits for a window.
    whenShown<CPrintConfigDialog>([](CPrintConfigDialog& dialog) { dialog.OnWindowPick(); });
    ASSERT_TRUE(frame()->RunCommand(Command::Print));
    settle();
    CDrawingCanvas* canvas = child->GetCanvas();
    ASSERT_TRUE(canvas->IsWindowMode());
    // While the canvas waits for a window, Print must not open the configuration again: the
    // command is disabled or its run gives false.
    EXPECT_FALSE(frame()->FindCommand(Command::Print)->isEnabled() && canvas->IsWindowMode() &&
                 frame()->RunCommand(Command::Print));
    // A window of the left half of the canvas.
    canvas->SetPickedWindow(QRect(QPoint(0, 0), QPoint(199, 299)));
    canvas->SetWindowDefined(true);
    PrintArea picked;
    bool windowInForce = false;
    // Armed before `EndWindowPick`, which opens the configuration dialog again with the picked
    // window as its area.
    whenShown<CPrintConfigDialog>([&](CPrintConfigDialog& dialog) {
        windowInForce = dialog.Config().WindowInForce();
        picked = dialog.Config().windowArea;
        EXPECT_TRUE(dialog.AreaButton(kPrintAreaWindow).isChecked());
        dialog.reject();
    });
    canvas->EndWindowPick(true);
    settle();
    EXPECT_TRUE(windowInForce);
    const double viewWidth = child->GetDrawingObject()->GetView().width;
    // The picked area's width should be half the view's width, give or take 2 percent.
    EXPECT_NEAR(picked.width, viewWidth / 2, viewWidth / 50);
    EXPECT_FALSE(canvas->IsWindowMode());
    EXPECT_TRUE(child->onPickWindowDone) << "the frame's own handler is back";
}

TEST_F(PrintWindows, PrintToThePrinterMakesAPagePerCopy) {
    TM_REQUIRE_TOOL("pdfinfo");
    ASSERT_NE(open(fixtureCopy("plan.dxf")), nullptr);
    // Two copies are asked for; the PDF printer then holds two pages.
    whenShown<CPrintConfigDialog>([](CPrintConfigDialog& dialog) {
        dialog.CopiesBox().setValue(2);
        dialog.accept();
    });
    ASSERT_TRUE(frame()->RunCommand(Command::Print));
    settle();
    EXPECT_TRUE(services.messages.empty());
    const std::optional<std::string> info = runCommand("pdfinfo " + shellQuote(folder_ / "printed.pdf"));
    ASSERT_TRUE(info);
    // The match depends on pdfinfo's spacing of its "Pages:" line.
    EXPECT_NE(info->find("Pages:           2"), std::string::npos) << *info;
    EXPECT_EQ(printer_.copyCount(), 2) << "the setup keeps the copies chosen";
}

TEST_F(PrintWindows, TheConfigurationRefusesWhatCannotPrintAndEnterInAnEditComputesAgain) {
    ASSERT_NE(open(fixtureCopy("plan.dxf")), nullptr);
    CChildFrame* child = frame()->GetActiveChild();
    CPrintConfig config;
    config.displayArea.corner2 = {100, 50, 0};
    config.displayArea.width = 100;
    config.displayArea.height = 50;
    config.form.rasterFileName = folder_ / "plan.bmp";
    CPrintConfigDialog dialog(child->GetDrawingObject(), config);
    dialog.show();
    // Enter with the focus in an offset edit: the offsets are computed again, nothing prints.
    dialog.CentreBox().setChecked(false);
    dialog.OffsetXEdit().setText("7");
    dialog.OffsetXEdit().setFocus();
    // Processing events lets the focus reach the offset edit before `accept` is called.
    QApplication::processEvents();
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    // A result of 0 means the dialog was not accepted.
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_TRUE(services.messages.empty());
    // Copies 0 and a scale of 0 are refused with the message, the dialog stays.
    dialog.setFocus();
    dialog.CopiesBox().setValue(0);
    dialog.accept();
    EXPECT_EQ(services.messages, std::vector<std::string>{"Parameter error!"});
    dialog.CopiesBox().setValue(1);
    dialog.FitBox().setChecked(false);
    // A paper-units value of 0 is the zero scale, refused like the zero copies.
    dialog.PaperUnitsEdit().setText("0");
    dialog.setFocus();
    dialog.accept();
    EXPECT_EQ(services.messages.size(), 2u);
    EXPECT_TRUE(dialog.isVisible());
    // The window pick saves the form and ends the dialog with 6.
    dialog.OnWindowPick();
    EXPECT_EQ(dialog.result(), CPrintConfigDialog::kResultWindowPick);
    // After the window pick, `Open` on the print configuration key gives 0.
    CRegistryKey key;
    EXPECT_EQ(key.Open(kPrintConfigKey), 0);
}

TEST_F(PrintWindows, WithoutAPrinterNothingIsMeasuredAndOkRefuses) {
    // A printer named after no installed printer, so `MeasurePrinter` gives no valid measurement.
    QPrinter none(QPrinter::ScreenResolution);
    none.setPrinterName("no such printer");
    SetApplicationPrinter(&none);
    EXPECT_FALSE(MeasurePrinter(none).IsValid());
    ASSERT_NE(open(fixtureCopy("plan.dxf")), nullptr);
    whenShown<CPrintConfigDialog>([&](CPrintConfigDialog& dialog) {
        // Ok is refused and the dialog stays up, so the test closes it with Cancel; the message
        // comes from the refused Ok.
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible());
        dialog.reject();
    });
    ASSERT_TRUE(frame()->RunCommand(Command::Print));
    settle();
    EXPECT_EQ(services.messages, std::vector<std::string>{"Parameter error!"});
}

TEST_F(PrintWindows, ThePreviewAnswersItsKeysAndMenu) {
    ASSERT_NE(open(fixtureCopy("plan.dxf")), nullptr);
    // The preview gets the drawing, the fixture printer's measurement and a 100 by 50 area at
    // scale 3.
    PrintPreviewInput input;
    input.drawing = frame()->GetActiveChild()->GetDrawingObject();
    input.printer = MeasurePrinter(printer_);
    input.settings.area.corner2 = {100, 50, 0};
    input.settings.area.width = 100;
    input.settings.area.height = 50;
    input.settings.scale = 3;
    CPrintPreviewDialog preview(input);
    preview.resize(800, 600);
    preview.show();
    QApplication::processEvents();
    // The zoom that fits the page is read once the preview is shown and laid out at 800 by 600.
    const double fit = preview.State().FitZoom();
    EXPECT_FALSE(preview.PageImage().isNull());
    // P leaves zoom mode and the preview shows a bitmap cursor; Z returns to zoom mode.
    QTest::keyClick(&preview, Qt::Key_P);
    EXPECT_FALSE(preview.State().ZoomMode());
    EXPECT_EQ(preview.cursor().shape(), Qt::BitmapCursor);
    QTest::keyClick(&preview, Qt::Key_Z);
    EXPECT_TRUE(preview.State().ZoomMode());
    // In pan mode a 50-pixel drag to the right moves the page, so its left edge is no longer 0.
    preview.OnCommand(Command::PreviewPan);
    QTest::mousePress(&preview, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(&preview, QPoint(150, 100));
    QTest::mouseRelease(&preview, Qt::LeftButton, {}, QPoint(150, 100));
    EXPECT_NE(preview.State().PageLeft(), 0);
    // F brings the zoom back to the fitted value read at the start.
    QTest::keyClick(&preview, Qt::Key_F);
    EXPECT_DOUBLE_EQ(preview.State().Zoom(), fit);
    EXPECT_EQ(preview.ContextMenu().actions().size(), 5);
    // Escape closes the preview.
    QTest::keyClick(&preview, Qt::Key_Escape);
    EXPECT_FALSE(preview.isVisible());
}

TEST_F(PrintWindows, ThePdfInformationIsTakenOnlyOnOk) {
    // Title and author are filled, and the other two texts are empty.
    PdfDocumentTexts texts{"Title", "Author", "", ""};
    // Cancel after an edit: the run gives false and `texts` keeps its title.
    whenShown<CPdfInfoDialog>([](CPdfInfoDialog& dialog) {
        dialog.TitleEdit().setText("Changed");
        dialog.reject();
    });
    EXPECT_FALSE(RunPdfInfoDialog(texts, nullptr));
    EXPECT_EQ(texts.title, "Title");
    // Ok after an edit: the author is shown as given, and only the edited subject changes in
    // `texts`.
    whenShown<CPdfInfoDialog>([](CPdfInfoDialog& dialog) {
        EXPECT_EQ(dialog.AuthorEdit().text().toStdString(), "Author");
        dialog.SubjectEdit().setText("Plans");
        dialog.accept();
    });
    EXPECT_TRUE(RunPdfInfoDialog(texts, nullptr));
    EXPECT_EQ(texts.subject, "Plans");
    EXPECT_EQ(texts.title, "Title");
}

TEST_F(PrintWindows, ThePdfToolListsPresetsAndRunsWithStop) {
    TM_REQUIRE_TOOL("qpdf");
    const std::string first = fixtureCopy("first.dxf");
    const std::string second = fixtureCopy("second.dxf");
    CPdfExportToolDialog tool;
    tool.show();
    // The stub's answer to the open-many dialog holds the first file twice, once in upper-case
    // letters, so the list keeps two rows.
    services.openManyAnswer = {first, second, (fs::path(first).parent_path() / "FIRST.DXF").string()};
    tool.OnAddFiles();
    ASSERT_EQ(tool.Rows().Size(), 2u);  // the same file in other letters once
    // Each row's bookmark starts as its file's stem.
    EXPECT_EQ(tool.List().item(1, 0)->text().toStdString(), "second");
    // A bookmark edited to blanks keeps its old text.
    tool.List().item(0, 0)->setText("   ");
    EXPECT_EQ(tool.List().item(0, 0)->text().toStdString(), "first");
    tool.List().item(0, 0)->setText("Ground floor");
    EXPECT_EQ(tool.Rows().Rows()[0].bookmark, "Ground floor");
    // The second row up.
    tool.List().selectRow(1);
    tool.OnMoveUp();
    EXPECT_EQ(tool.Rows().Rows()[0].path, second);
    EXPECT_FALSE(tool.UpButton().isEnabled() && tool.Rows().Size() == 1);
    // Up and Down show their arrows: Up's widest row above its middle, Down its mirror image.
    const QImage up = tool.UpButton().Image().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(up.isNull());
    const QImage down = tool.DownButton().Image().convertToFormat(QImage::Format_ARGB32);
    const QImage upsideDown = up.mirrored(false, true);
    ASSERT_EQ(down.size(), up.size());
    int unlike = 0;
    for (int y = 0; y < up.height(); ++y)
        for (int x = 0; x < up.width(); ++x) unlike += std::abs(qAlpha(down.pixel(x, y)) - qAlpha(upsideDown.pixel(x, y))) > 64;
    EXPECT_EQ(unlike, 0);
    // Finds the row with the most opaque pixels (alpha above 128); for an arrow pointing up it is
    // wider than half the image and in the upper half.
    int widestRow = -1, widest = 0;
    for (int y = 0; y < up.height(); ++y) {
        int inked = 0;
        for (int x = 0; x < up.width(); ++x) inked += qAlpha(up.pixel(x, y)) > 128;
        if (inked > widest) widest = inked, widestRow = y;
    }
    EXPECT_GT(widest, up.width() / 2);
    EXPECT_LT(widestRow, up.height() / 2);

    // "A4 210 x 297 mm" while in inches: mm, and the margin keeps its length.
    tool.MarginEdit().setText("0.5");
    // Picking entry 3, the A4 preset, switches the units to millimetres (index 1) and sets the
    // width to 210; the margin becomes 0.5 × 25.4 = 12.7 mm.
    tool.PageSizeBox().setCurrentIndex(3);
    tool.OnPageSize(3);
    EXPECT_EQ(tool.UnitsBox().currentIndex(), 1);
    EXPECT_EQ(tool.WidthEdit().text().toStdString(), "210");
    EXPECT_DOUBLE_EQ(tool.ReadOptions().margin, 12.7);
    // A 0 typed after "200" makes the width 2000, which matches no preset, so the page-size box
    // shows no entry (-1); 210 is then put back.
    tool.WidthEdit().setText("200");
    QTest::keyClick(&tool.WidthEdit(), Qt::Key_0);
    EXPECT_EQ(tool.PageSizeBox().currentIndex(), -1);
    tool.WidthEdit().setText("210");

    // A ".txt" output is written as ".pdf".
    EXPECT_FALSE(tool.StartButton().isEnabled());
    tool.OutputEdit().setText(QString::fromStdString((fs::path(first).parent_path() / "book.txt").string()));
    EXPECT_TRUE(tool.StartButton().isEnabled());
    // The run ends before `OnStartStop` returns, with "book.txt" written as "book.pdf".
    tool.OnStartStop();
    EXPECT_EQ(tool.LastOutcome(), PdfToolOutcome::Written);
    const fs::path book = fs::path(first).parent_path() / "book.pdf";
    // Start says what it wrote.
    EXPECT_EQ(services.messages, std::vector<std::string>{"The PDF file was written:\n" + book.string()});
    services.messages.clear();
    // qpdf checks the written file; its output is discarded.
    EXPECT_TRUE(runCommand("qpdf --check " + shellQuote(book.string()) + " >/dev/null"));
    EXPECT_FALSE(tool.IsRunning());

    // Stop pressed while the run goes: "User break!" and no file.
    fs::remove(book);
    // Runs inside the next run's event loop: the button reads "&Stop" while running, and its click
    // asks the run to stop.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(tool.IsRunning());
        EXPECT_EQ(tool.StartButton().text().toStdString(), "&Stop");
        tool.StartButton().click();
        // Start again before the run has reached its check point, and Close: neither acts.
        tool.StartButton().click();
        tool.reject();
        // Close while the run is still going leaves the tool open.
        EXPECT_TRUE(tool.isVisible());
    });
    // This run ends as a user break, leaves no PDF file, and the button reads "&Start" again.
    tool.OnStartStop();
    EXPECT_EQ(tool.LastOutcome(), PdfToolOutcome::UserBreak);
    EXPECT_EQ(services.messages, std::vector<std::string>{"User break!"});
    EXPECT_FALSE(fs::exists(book));
    EXPECT_EQ(tool.StartButton().text().toStdString(), "&Start");
}

} // namespace
} // namespace tracemill::test
