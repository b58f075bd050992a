// The batch conversion window: the options it shows from the settings, the controls each
// format enables, units and page sizes, the list, and Start's check, the settings it keeps and
// the run it hands to the run window (converting in this process).
#include "app/shell/dialogs/batch_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/batch/batch_formats.h"
#include "app/render/toolkit_lifetime.h"
#include "app/services/registry_key.h"
#include "app/shell/dialogs/transform_dialog.h"
#include "settings_test_support.h"
#include "temp_folder.h"
#include "test_paths.h"
#include "window_test_support.h"

namespace tracemill {
namespace {

namespace fs = std::filesystem;

// Each test gets the settings of SettingsTest, a rendering toolkit kept alive, a temporary folder
// for drawings and output, and scripted services whose openManyAnswer answers the file chooser and
// whose messages record the message boxes.
class BatchDialog : public test::SettingsTest {
protected:
    // A copy of the small fixture drawing in the test's folder.
    std::string drawing(const std::string& name) {
        const std::string path = folder / name;
        // copy_file throws when the target exists, so each name can be made only once per test.
        fs::copy_file(test::testDataDir() / "render" / "model_lines.dxf", path);
        return path;
    }
    // The dialog with one drawing in its list, converting in this process.
    void prepare(CBatchDialog& dialog) {
        // Empty worker options make Start convert in this process, with no worker programs.
        dialog.SetWorkers({});
        services.openManyAnswer = {drawing("plan.dxf")};
        // The scripted answer above is what the file chooser returns, so plan.dxf becomes the
        // list's one entry.
        dialog.AddFiles();
        dialog.TargetFolderEdit().setText(QString::fromStdString(folder / "out"));
    }
    static void setSize(CBatchDialog& dialog, const char* width, const char* height) {
        dialog.WidthEdit().setText(width);
        dialog.HeightEdit().setText(height);
    }
    // Closes the run window once its run has ended (Start waits for it).
    static void closeRunWindowWhenDone() {
        // Start blocks in the modal run window, and only the event loop inside it fires this
        // timer; it polls every 20 ms and deletes itself once it has closed a finished run.
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, timer, [timer] {
            auto* run = dynamic_cast<CTransformDialog*>(QApplication::activeModalWidget());
            // The run window may not be open yet, or may still be converting; the poll then waits
            // for a later tick.
            if (!run || !run->Finished()) return;
            run->StopButton().click();
            timer->deleteLater();
        });
        timer->start(20);
    }
    // Start writes its settings under kBatchOptionKey, so whether the key opens tells whether
    // anything was kept.
    static bool batchKeyExists() {
        CRegistryKey key;
        return key.Open(kBatchOptionKey) == kRegSuccess;
    }

    // Declared first, the toolkit is built before the folder and services and destroyed after
    // them.
    CToolkitLifetime toolkit;
    test::TempFolder folder;
    test::InstalledScriptedServices services;
};

// First the defaults, with no stored settings, then values that are out of range or at an edge.
TEST_F(BatchDialog, WithoutSettingsItShowsTheDefaultsAndStoredValuesWithinTheirBounds) {
    {
        CBatchDialog dialog;
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Batch transform");
        EXPECT_EQ(dialog.FormatCombo().count(), 17);
        EXPECT_EQ(dialog.FormatCombo().currentIndex(), 0);
        EXPECT_EQ(dialog.WidthEdit().text().toStdString(), "800");
        EXPECT_EQ(dialog.HeightEdit().text().toStdString(), "600");
        EXPECT_EQ(dialog.ColorCombo().currentText().toStdString(), "256 colors");
        EXPECT_EQ(dialog.JpegSlider().value(), 10);
        EXPECT_EQ(dialog.LineWidthCombo().currentText().toStdString(), "0");
        // Index -1 means no page size is chosen among the 13.
        EXPECT_EQ(dialog.PageSizeCombo().currentIndex(), -1);
        EXPECT_EQ(dialog.PageSizeCombo().count(), 13);
        EXPECT_FALSE(dialog.StartButton().isEnabled()) << "nothing to convert";
    }
    {
        CRegistryKey key;
        ASSERT_EQ(key.Create(kBatchOptionKey), kRegSuccess);
        // 40 is past the 17 rows, and the dialog shows the EPS row for it; Units 9 shows mm, and
        // JpegCompress 0 is raised to the slider's 1.
        key.SetDword(40, "BatchOuputFormat");
        key.SetDword(0, "Colors");
        key.SetDword(9, "Units");
        key.SetDword(0, "JpegCompress");
        // uint32_t(-3) is 4294967293: the combo shows the stored value unsigned, and ReadOptions
        // turns it back into -3.
        key.SetDword(uint32_t(-3), "LineWidth");
        key.SetString("/data/out", "TargetFolder");
    }
    CBatchDialog dialog;
    EXPECT_EQ(dialog.FormatCombo().currentText().toStdString(), "Encapsulated PostScript(*.eps)");
    EXPECT_EQ(dialog.ColorCombo().currentText().toStdString(), "All are Black");
    EXPECT_EQ(dialog.UnitsCombo().currentText().toStdString(), "mm");
    EXPECT_EQ(dialog.JpegSlider().value(), 1);
    EXPECT_EQ(dialog.LineWidthCombo().currentText().toStdString(), "4294967293") << "shown unsigned";
    EXPECT_EQ(dialog.ReadOptions().lineWidth, -3) << "and read back signed";
    EXPECT_EQ(dialog.TargetFolderEdit().text().toStdString(), "/data/out");
    // With the key present, the width shows two decimals, "800.00", where the defaults above
    // showed "800".
    EXPECT_EQ(dialog.WidthEdit().text().toStdString(), "800.00");
}

// size covers width, layout and zoom extents; mask covers mask and line width; units covers units
// and page size.
TEST_F(BatchDialog, EachFormatEnablesItsOwnControls) {
    CBatchDialog dialog;
    struct Row {
        int row;
        bool size, mask, color, jpeg, pens, units;
    };
    const Row rows[] = {
        {0, false, false, false, false, false, false},         // DWG 2000
        {kBatchRowBmp, true, true, true, false, false, false},
        {kBatchRowJpeg, true, true, true, true, false, false},
        {kBatchRowSvg, true, false, true, false, true, false},
        {kBatchRowSvgz, true, false, false, false, true, false},
        {kBatchRowPlt, true, false, false, false, true, true},
        {kBatchRowPdf, true, false, true, false, true, true},
        {kBatchRowCgm, true, false, false, false, true, false},
        {kBatchRowEps, true, false, false, false, true, true},
    };
    for (const Row& row : rows) {
        dialog.FormatCombo().setCurrentIndex(row.row);
        EXPECT_EQ(dialog.WidthEdit().isEnabled(), row.size) << row.row;
        EXPECT_EQ(dialog.LayoutCombo().isEnabled(), row.size) << row.row;
        EXPECT_EQ(dialog.ZoomExtentsBox().isEnabled(), row.size) << row.row;
        EXPECT_EQ(dialog.MaskBox().isEnabled(), row.mask) << row.row;
        EXPECT_EQ(dialog.LineWidthCombo().isEnabled(), row.mask) << row.row;
        EXPECT_EQ(dialog.ColorCombo().isEnabled(), row.color) << row.row;
        EXPECT_EQ(dialog.JpegSlider().isEnabled(), row.jpeg) << row.row;
        EXPECT_EQ(dialog.PrintPenSetsBox().isEnabled(), row.pens) << row.row;
        EXPECT_EQ(dialog.UnitsCombo().isEnabled(), row.units) << row.row;
        EXPECT_EQ(dialog.PageSizeCombo().isEnabled(), row.units) << row.row;
        // A row without units forces the units back to pixels.
        if (!row.units) {
            EXPECT_EQ(dialog.UnitsCombo().currentIndex(), kBatchUnitsPixel) << row.row;
        }
    }
}

TEST_F(BatchDialog, UnitsAndPageSizesConvertTheSizeAndStartGivesDeviceUnits) {
    CBatchDialog dialog;
    prepare(dialog);
    struct Case {
        int row;
        int units;
        const char* width;
        const char* height;
        int32_t deviceWidth, deviceHeight;
    };
    // Device width per unit, worked: PDF inches times 72 (11 in gives 792, 8.5 gives 612); HGL
    // millimetres times 40 (25.4 mm gives 1016, 50.8 gives 2032); pixels are cut to whole numbers
    // (300.9 gives 300).
    const Case cases[] = {
        {kBatchRowPdf, kBatchUnitsInch, "11", "8.5", 792, 612},
        {kBatchRowHgl, kBatchUnitsMm, "25.4", "50.8", 1016, 2032},
        {kBatchRowEps, kBatchUnitsPixel, "300.9", "200", 300, 200},
    };
    for (const Case& c : cases) {
        dialog.FormatCombo().setCurrentIndex(c.row);
        dialog.UnitsCombo().setCurrentIndex(c.units);
        setSize(dialog, c.width, c.height);
        // Every passing Start opens a new run window, so a closer is armed before each one.
        closeRunWindowWhenDone();
        ASSERT_TRUE(dialog.Start()) << c.row;
        EXPECT_EQ(dialog.LastRun().width, c.deviceWidth) << c.row;
        EXPECT_EQ(dialog.LastRun().height, c.deviceHeight) << c.row;
        EXPECT_EQ(dialog.LastRun().formatCode, BatchCodeOfRow(c.row));
    }
    // CGM takes the typed numbers whatever units were chosen before.
    dialog.FormatCombo().setCurrentIndex(kBatchRowCgm);
    // The CGM row disables the units and resets them to pixels, so 640.7 is cut to 640.
    setSize(dialog, "640.7", "480");
    closeRunWindowWhenDone();
    ASSERT_TRUE(dialog.Start());
    EXPECT_EQ(dialog.LastRun().width, 640);

    // Inch to mm with the PDF row, and a page chosen, then a typed width.
    dialog.FormatCombo().setCurrentIndex(kBatchRowPdf);
    EXPECT_EQ(dialog.UnitsCombo().currentIndex(), kBatchUnitsPixel) << "the sizes were last in pixels";
    dialog.UnitsCombo().setCurrentIndex(kBatchUnitsInch);
    setSize(dialog, "1", "2");
    // Switching from inch to mm converts the fields: 1 in becomes 25.40 and 2 in becomes 50.80.
    dialog.UnitsCombo().setCurrentIndex(kBatchUnitsMm);
    EXPECT_EQ(dialog.WidthEdit().text().toStdString(), "25.40");
    EXPECT_EQ(dialog.HeightEdit().text().toStdString(), "50.80");
    const int a4 = dialog.PageSizeCombo().findText("A4 210 x 297 mm");
    ASSERT_GE(a4, 0);
    // The units go back to inch first, so that picking A4 is seen to switch them to mm and fill in
    // 210 x 297.
    dialog.UnitsCombo().setCurrentIndex(kBatchUnitsInch);
    dialog.PageSizeCombo().setCurrentIndex(a4);
    // setCurrentIndex does not emit activated, which is the signal the dialog's page handler
    // follows, so it is emitted by hand as a user's pick would.
    Q_EMIT dialog.PageSizeCombo().activated(a4);
    EXPECT_EQ(dialog.WidthEdit().text().toStdString(), "210.00");
    EXPECT_EQ(dialog.HeightEdit().text().toStdString(), "297.00");
    EXPECT_EQ(dialog.UnitsCombo().currentIndex(), kBatchUnitsMm);
    EXPECT_EQ(dialog.PageSizeCombo().currentIndex(), a4);
    dialog.WidthEdit().setText("200");
    EXPECT_EQ(dialog.PageSizeCombo().currentIndex(), -1) << "a typed size is no standard page";
}

TEST_F(BatchDialog, StartRefusesASizeThatNamesNoPictureAndKeepsNothing) {
    CBatchDialog dialog;
    prepare(dialog);
    struct Case {
        int row;
        const char* width;
        const char* height;
        bool zoomExtents;
        bool passes;
    };
    // With zoom extents off, a zero width or height is refused; with it on, one non-zero side is
    // enough, but 0 x 0 is still refused. The failing cases come first, because once a Start
    // passes the settings key exists and the check below could no longer tell.
    const Case cases[] = {
        {kBatchRowJpeg, "100", "0", false, false},
        {kBatchRowJpeg, "0", "0", true, false},
        {kBatchRowSvg, "wide", "100", true, true},   // a width that does not parse counts as 0
        {kBatchRowJpeg, "100", "0", true, true},
        {1, "0", "0", false, true},                  // DXF: no size needed
    };
    for (const Case& c : cases) {
        services.messages.clear();
        dialog.FormatCombo().setCurrentIndex(c.row);
        setSize(dialog, c.width, c.height);
        dialog.ZoomExtentsBox().setChecked(c.zoomExtents);
        // Only a passing Start opens a run window that needs closing.
        if (c.passes) closeRunWindowWhenDone();
        EXPECT_EQ(dialog.Start(), c.passes) << c.row << " " << c.width << " " << c.height;
        if (!c.passes) {
            EXPECT_EQ(services.messages, std::vector<std::string>{"Paremetaer error!"});
            // A refusal must come before anything is written to the settings.
            EXPECT_FALSE(batchKeyExists()) << "nothing kept before a run";
            EXPECT_EQ(dialog.WidthEdit().text().toStdString(), c.width) << "the fields stay as they were";
        }
    }
}

TEST_F(BatchDialog, StartKeepsTheSettingsAndRunsTheListInItsOrder) {
    CBatchDialog dialog;
    prepare(dialog);
    // second.dxf is new, and folder / "plan.dxf" is the path already listed, so it must not be
    // added twice.
    services.openManyAnswer = {drawing("second.dxf"), folder / "plan.dxf"};
    dialog.AddFiles();
    // lastFilter records what the file chooser was given: description|pattern pairs, ending with
    // "||".
    EXPECT_EQ(services.lastFilter, "All drawing type(*.dwg,*.dxf,*.dwt,*.dwf)|*.dwg;*.dxf;*.dwt;*.dwf|Drawing "
                                   "type(*.dwg)|*.dwg|DXF type(*.dxf)|*.dxf|drawing template file(*.dwt)|*.dwt|"
                                   "DWF type(*.dwf)|*.dwf||");
    EXPECT_EQ(dialog.FileList().count(), 2) << "a file listed already is not added again";
    dialog.FormatCombo().setCurrentIndex(kBatchRowBmp);
    setSize(dialog, "320", "240");
    // Colour row 1 is handed to the run as colorMode 2, so the run's code is not the combo index.
    dialog.ColorCombo().setCurrentIndex(1);
    dialog.SameFileCombo().setCurrentIndex(2);
    // The line width combo is editable, and the typed text is read as the width.
    dialog.LineWidthCombo().setEditText("3");
    closeRunWindowWhenDone();
    ASSERT_TRUE(dialog.Start());
    // The run takes the files in the list's order.
    EXPECT_EQ(dialog.LastRun().files, (std::vector<std::string>{folder / "plan.dxf", folder / "second.dxf"}));
    EXPECT_EQ(dialog.LastRun().colorMode, 2);
    EXPECT_EQ(dialog.LastRun().lineWidth, 3);
    // Each output is named after its drawing, with the format's extension, in the target folder.
    EXPECT_TRUE(fs::exists(folder / "out/plan.bmp"));
    EXPECT_TRUE(fs::exists(folder / "out/second.bmp"));
    EXPECT_EQ(dialog.FileList().count(), 2) << "the list stays";

    // The next opening shows what Start kept.
    CBatchDialog again;
    EXPECT_EQ(again.FormatCombo().currentIndex(), kBatchRowBmp);
    EXPECT_EQ(again.TargetFolderEdit().text().toStdString(), folder / "out");
    EXPECT_EQ(again.WidthEdit().text().toStdString(), "320.00");
    EXPECT_EQ(again.ColorCombo().currentIndex(), 1);
    EXPECT_EQ(again.SameFileCombo().currentIndex(), 2);
    EXPECT_EQ(again.LineWidthCombo().currentText().toStdString(), "3");
}

TEST_F(BatchDialog, TheListComparesWholePathsAndItsButtonsFollowIt) {
    CBatchDialog dialog;
    const std::string longer = drawing("plan.dxf.old.dxf");
    const std::string shorter = drawing("plan.dxf");
    services.openManyAnswer = {longer, shorter, shorter};
    dialog.AddFiles();
    // The longer name comes first and the shorter one is a prefix of it; the shorter is still
    // added, and its repeat is dropped.
    EXPECT_EQ(dialog.FileList().count(), 2) << "a path at the start of another entry is still added, once";
    EXPECT_TRUE(dialog.StartButton().isEnabled());
    EXPECT_TRUE(dialog.ClearButton().isEnabled());
    EXPECT_FALSE(dialog.RemoveButton().isEnabled());
    dialog.FileList().item(0)->setSelected(true);
    // Remove is enabled only while an entry is selected.
    EXPECT_TRUE(dialog.RemoveButton().isEnabled());
    dialog.RemoveButton().click();
    ASSERT_EQ(dialog.FileList().count(), 1);
    EXPECT_EQ(dialog.FileList().item(0)->text().toStdString(), shorter);
    fs::create_directories(folder.path() / "more/sub");
    fs::copy_file(shorter, folder.path() / "more/sub/deep.dxf");
    fs::copy_file(shorter, folder.path() / "more/top.DWG");
    // With sub-folders and mask 3, both deep.dxf in the sub-folder and top.DWG with its upper-case
    // extension are added, making three.
    dialog.AddFolder(folder / "more", true, 3);
    EXPECT_EQ(dialog.FileList().count(), 3);
    dialog.ClearButton().click();
    EXPECT_EQ(dialog.FileList().count(), 0);
    // An empty list leaves nothing to convert, so Start is disabled.
    EXPECT_FALSE(dialog.StartButton().isEnabled());
}

using BatchCommand = test::WindowTest;

TEST_F(BatchCommand, CtrlBOpensTheBatchWindowOverTheMainWindow) {
    QWidget* opened = nullptr;
    // The zero-delay shot runs inside the batch dialog's modal loop, once the key press has opened
    // it; reject ends that loop so the key press returns.
    QTimer::singleShot(0, frame(), [&] {
        opened = dynamic_cast<CBatchDialog*>(QApplication::activeModalWidget());
        if (opened) {
            EXPECT_EQ(opened->parentWidget(), frame());
            dynamic_cast<CBatchDialog*>(opened)->reject();
        }
    });
    // The shortcut reaches the main window only while it is active.
    frame()->activateWindow();
    QTest::keyClick(frame(), Qt::Key_B, Qt::ControlModifier);
    // This stays null if Ctrl+B opened no modal batch dialog.
    EXPECT_NE(opened, nullptr);
}

} // namespace
} // namespace tracemill
