// Save as, Save as Bitmap and Export of a drawing window, run as the user runs them: the
// command, its dialog answered from a timer, the window pick on the canvas between two
// dialogs, and the files written checked by their readers.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/convert/conversion_library.h"
#include "app/image/dib.h"
#include "app/render/conversion_calls.h"
#include "app/render/drawing_object.h"
#include "app/render/raster_export.h"
#include "app/shell/dialogs/export_dialog.h"
#include "app/shell/dialogs/save_as_types.h"
#include "app/shell/dialogs/save_bitmap_dialog.h"
#include "app/shell/dialogs/save_dwg_dialog.h"
#include "app/shell/drawing_canvas.h"
#include "app/shell/number_text.h"
#include "dialog_test_support.h"
#include "external_tools.h"
#include "tmdump_summary.h"
#include "window_test_support.h"

namespace tracemill::test {
namespace {

// Types into a field as the user does (the field's edit signal).
void type(QLineEdit* field, const std::string& text) {
    field->setText(QString::fromStdString(text));
    Q_EMIT field->textEdited(field->text());
}
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void choose(QComboBox* list, int index) {
    list->setCurrentIndex(index);
    Q_EMIT list->activated(index);
}

class SaveExportCommands : public WindowTest {
  protected:
    // The canvas's pick ends with `window` picked (or cancelled) and `act` runs on the dialog
    // that opens again.
    template <class Dialog>
    void endPick(CChildFrame* child, QRect window, bool confirm, std::function<void(Dialog&)> act) {
        CDrawingCanvas* canvas = child->GetCanvas();
        ASSERT_TRUE(canvas->IsWindowMode());
        canvas->SetPickedWindow(window);
        canvas->SetWindowDefined(true);
        bool shown = false;
        WhenModalShows([&](QWidget& widget) {
            auto* dialog = dynamic_cast<Dialog*>(&widget);
            ASSERT_NE(dialog, nullptr);
            shown = true;
            act(*dialog);
        });
        canvas->EndWindowPick(confirm);
        settle();
        settle();
        EXPECT_TRUE(shown);
    }
    TempFolder out;
};

// Every type Save as offers, for every drawing the program reads: the file reads back at the
// version of the type.
TEST_F(SaveExportCommands, SaveAsWritesEveryTypeOfEverySampleAtItsVersion) {
    TM_REQUIRE_SAMPLES(samples);
    for (const char* kind : {"dwg", "dxf"}) {
        for (const auto& entry : std::filesystem::directory_iterator(samples / kind)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("r1.4")) continue;
            SCOPED_TRACE(name);
            CChildFrame* child = open(entry.path());
            ASSERT_NE(child, nullptr);
            services.messages.clear(); // what the open said of the file
            for (int index = 1; index <= int(SaveAsTypes().size()); ++index) {
                const SaveAsType& saveType = SaveAsTypeOf(index);
                // The type's extension takes the place of what follows a name's last dot.
                std::string title = entry.path().stem().string();
                std::replace(title.begin(), title.end(), '.', '_');
                const std::string target = out / (title + "_" + kind + "_" + std::to_string(index));
                runCommandWithDialog<CSaveDwgDlg>(Command::SaveAs, [&](CSaveDwgDlg& dialog) {
                    chooseType(dialog, index);
                    acceptName(dialog, target);
                });
                const std::string written = target + (saveType.dxf ? ".dxf" : ".dwg");
                // Read back as tmdump reads it, by the program's running toolkit beside the
                // drawing of the window.
                const std::string summary = TmdumpSummaryHead(written);
                ASSERT_FALSE(summary.empty()) << written
                                              << (services.messages.empty() ? "" : services.messages.back());
                EXPECT_TRUE(summary.starts_with("DRAWING version=" + std::to_string(saveType.versionIndex) + " "))
                    << written << ": " << summary;
                EXPECT_EQ(LoadSaveAsFilterIndex(), index) << "the type is kept for the next Save as";
                // What the version cannot hold is told, and nothing else.
                const std::string leftOut = std::filesystem::path(written).filename().string() + ": left out ";
                for (const std::string& message : services.messages)
                    EXPECT_TRUE(message.starts_with(leftOut)) << message;
                services.messages.clear();
            }
            child->close();
            settle();
        }
    }
}

// A Save as to a version that cannot hold all the drawing holds tells what the file leaves out,
// in the line the command line's conversion of the same file tells; one that holds all tells
// nothing. Save as told nothing.
TEST_F(SaveExportCommands, SaveAsTellsWhatTheFileLeavesOutAsTheConversionDoes) {
    const std::filesystem::path source = testDataDir() / "save" / "values_of_2000.dxf";
    CChildFrame* child = open(source);
    ASSERT_NE(child, nullptr);
    services.messages.clear();
    for (int index = 1; index <= int(SaveAsTypes().size()); ++index) {
        const SaveAsType& type = SaveAsTypeOf(index);
        SCOPED_TRACE(type.englishText);
        const std::string target = out / ("values_" + std::to_string(index));
        runCommandWithDialog<CSaveDwgDlg>(Command::SaveAs, [&](CSaveDwgDlg& dialog) {
            chooseType(dialog, index);
            acceptName(dialog, target);
        });
        const std::string written = target + (type.dxf ? ".dxf" : ".dwg");
        const std::string converted = out / ("converted_" + std::to_string(index) + (type.dxf ? ".dxf" : ".dwg"));
        ASSERT_EQ(ConvertDrawingFile(source.c_str(), nullptr, converted.c_str(), type.versionIndex + 1,
                                     type.dxf ? kConvertFormatDxf : kConvertFormatDwg),
                  kConvertDone);
        const std::string line = DWG_GetLastLeftOut();
        if (type.versionIndex == kVersionAC1015) {
            EXPECT_EQ(line, "");
            EXPECT_TRUE(services.messages.empty()) << services.messages.front();
        } else {
            EXPECT_NE(line.find("header values ($CELWEIGHT, "), std::string::npos) << line;
            ASSERT_EQ(services.messages.size(), 1u);
            EXPECT_EQ(services.messages.front(),
                      std::filesystem::path(written).filename().string() + ": " + line);
        }
        services.messages.clear();
    }
}

// The dialog proposes the drawing's name with the extension of the type kept last, and a
// type change gives the name in the field the type's extension.
TEST_F(SaveExportCommands, SaveAsProposesTheNameOfTheTypeAndFollowsTypeChanges) {
    CChildFrame* child = open(fixtureCopy("plan.dxf"));
    ASSERT_NE(child, nullptr);
    StoreSaveAsFilterIndex(3);
    runCommandWithDialog<CSaveDwgDlg>(Command::SaveAs, [&](CSaveDwgDlg& dialog) {
        EXPECT_EQ(nameField(dialog), "plan.dwg");
        EXPECT_EQ(dialog.GetTypeIndex(), 3);
        chooseType(dialog, 5);
        EXPECT_EQ(nameField(dialog), "plan.dxf");
        EXPECT_EQ(dialog.GetTypeIndex(), 5);
        chooseType(dialog, 1);
        EXPECT_EQ(nameField(dialog), "plan.dwg");
        dialog.reject();
    });
    EXPECT_EQ(LoadSaveAsFilterIndex(), 3) << "Cancel keeps nothing";

    // Without a handler the field keeps what the user typed; the last type chosen is returned.
    CSaveDwgDlg dialog(false, {}, "plan.dwg", 0, SaveAsFilter());
    EXPECT_EQ(dialog.GetTypeIndex(), 1);
    WhenModalShows([&](QWidget&) {
        dialog.SetFileNameText("mine.txt");
        chooseType(dialog, 4);
        chooseType(dialog, 6);
        EXPECT_EQ(nameField(dialog), "mine.txt");
        dialog.reject();
    });
    dialog.DoModal();
    EXPECT_EQ(dialog.GetTypeIndex(), 6);
}

// A layer renamed in the window is renamed in the file; a target that cannot be written shows
// why and leaves what stood there.
TEST_F(SaveExportCommands, SaveAsWritesTheWindowsEditsOrSaysWhyItCannot) {
    CChildFrame* child = open(fixtureCopy("plan.dxf"));
    ASSERT_NE(child, nullptr);
    CDrawingObject* drawing = child->GetDrawingObject();
    std::vector<LayerListRow> rows;
    drawing->FillLayerList(&rows);
    ASSERT_FALSE(rows.empty());
    rows.front().name = "RENAMED";
    drawing->ApplyLayerList(rows);
    runCommandWithDialog<CSaveDwgDlg>(Command::SaveAs, [&](CSaveDwgDlg& dialog) {
        chooseType(dialog, 4);
        acceptName(dialog, out / "renamed");
    });
    const std::optional<std::string> dump =
        runCommand(shellQuote(TRACEMILL_TMDUMP) + " " + shellQuote(out / "renamed.dxf"));
    ASSERT_TRUE(dump);
    EXPECT_NE(dump->find("RENAMED"), std::string::npos);

    // A folder stands where the file would go (the name typed takes the type's extension):
    // its content stays.
    std::filesystem::create_directory(out.path() / "taken.dwg");
    std::ofstream(out.path() / "taken.dwg" / "inside.txt") << "kept";
    runCommandWithDialog<CSaveDwgDlg>(Command::SaveAs, [&](CSaveDwgDlg& dialog) {
        chooseType(dialog, 1);
        acceptName(dialog, out / "taken.dxf");
    });
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_TRUE(services.messages[0].starts_with("The file could not be written:\n" + (out / "taken.dwg")))
        << services.messages[0];
    EXPECT_TRUE(std::filesystem::is_directory(out / "taken.dwg"));
    EXPECT_EQ(fileText(out.path() / "taken.dwg" / "inside.txt"), "kept");
    EXPECT_EQ(child->GetDrawingObject()->IsOpen(), 1);
}

// A window picked on the canvas reaches the image: the dialog closes for the pick, opens again
// on the window with the format, mask and scale mode it had, and writes the window's view.
TEST_F(SaveExportCommands, APickedWindowIsSavedAsBitmapAndACancelledPickKeepsTheLastOne) {
    CChildFrame* child = open(fixtureCopy("plan.dxf"));
    ASSERT_NE(child, nullptr);
    sizeCanvas(child, 400, 300);
    CDrawingObject* drawing = child->GetDrawingObject();
    const ViewBlock viewBefore = drawing->GetView();

    runCommandWithDialog<CSaveBmpDlg>(Command::SaveAsBitmap, [&](CSaveBmpDlg& dialog) {
        chooseType(dialog, kBitmapGif);
        EXPECT_EQ(nameField(dialog), "plan.gif");
        dialog.MaskBox()->click();
        dialog.PickButton()->click();
    });
    const QRect window(QPoint(60, 50), QPoint(260, 200));
    endPick<CSaveBmpDlg>(child, window, true, [&](CSaveBmpDlg& dialog) {
        EXPECT_EQ(dialog.AreaList()->currentIndex(), kBitmapPickWindow);
        EXPECT_EQ(dialog.GetFilterIndex(), kBitmapGif);
        EXPECT_TRUE(dialog.MaskBox()->isChecked());
        EXPECT_EQ(dialog.WidthField()->text().toStdString(), "200");
        EXPECT_EQ(dialog.HeightField()->text().toStdString(), "150");
        dialog.PickButton()->click();
    });
    EXPECT_EQ(child->GetPickedWindow(), window);

    // A cancelled pick opens the dialog on the window picked before.
    endPick<CSaveBmpDlg>(child, QRect(QPoint(5, 5), QPoint(50, 50)), false, [&](CSaveBmpDlg& dialog) {
        EXPECT_EQ(dialog.WidthField()->text().toStdString(), "200");
        EXPECT_TRUE(dialog.MaskBox()->isChecked());
        EXPECT_EQ(dialog.GetFilterIndex(), kBitmapGif);
        acceptName(dialog, out / "window.gif");
    });
    EXPECT_EQ(child->GetPickedWindow(), window);
    EXPECT_FALSE(child->GetCanvas()->IsWindowMode());
    ASSERT_TRUE(services.messages.empty()) << services.messages.front();
    // The view on the screen is the one before the commands.
    EXPECT_EQ(drawing->GetView().target, viewBefore.target);
    EXPECT_EQ(drawing->GetView().width, viewBefore.width);
    EXPECT_EQ(drawing->GetView().height, viewBefore.height);

    // The image is the view Zoom Window makes of the same window, at the window's size.
    const QImage pickedImage =
        QImage(QString::fromStdString(out / "window.gif")).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(pickedImage.width(), 200);
    EXPECT_EQ(pickedImage.height(), 150);
    EXPECT_TRUE(std::filesystem::exists(out.path() / "window_mask.bmp"));
    drawing->ZoomWindow(window.left(), window.top(), window.right(), window.bottom());
    drawing->SaveViewState();
    ASSERT_TRUE(ExportRasterImage(drawing, 200, 150, 0, false, kRasterGif, 10, false, out / "zoomed.gif"));
    const QImage zoomedImage =
        QImage(QString::fromStdString(out / "zoomed.gif")).convertToFormat(QImage::Format_RGB32);
    keepScreenshot(pickedImage, "save_bitmap_picked_window");
    EXPECT_GE(countColours(pickedImage), 2);
    keepScreenshot(zoomedImage, "save_bitmap_zoom_window");
    // The two views are fitted to the window through their own roundings: they agree in place
    // and colour within a pixel.
    const PictureAgreement agreement = comparePictures(pickedImage, zoomedImage);
    EXPECT_LE(agreement.inkFartherThanAPixel * 100, agreement.ink) << agreement.first;
}

TEST_F(SaveExportCommands, ASizeOfNothingIsRefusedAndWritesNothing) {
    CChildFrame* child = open(fixtureCopy("plan.dxf"));
    ASSERT_NE(child, nullptr);
    runCommandWithDialog<CSaveBmpDlg>(Command::SaveAsBitmap, [&](CSaveBmpDlg& dialog) {
        dialog.ConstrainBox()->setChecked(false);
        Q_EMIT dialog.ConstrainBox()->clicked(false);
        type(dialog.WidthField(), "0");
        acceptName(dialog, out / "nothing.bmp");
    });
    runCommandWithDialog<CExportDlg>(Command::Export, [&](CExportDlg& dialog) {
        type(dialog.HeightField(), "0");
        acceptName(dialog, out / "nothing.svg");
    });
    EXPECT_EQ(services.messages, (std::vector<std::string>{"Paremetaer error!", "Paremetaer error!"}));
    EXPECT_TRUE(std::filesystem::is_empty(out.path()));
}

// A width typed with decimals where the export counts whole pixels is told, and the dialog stays
// for the user to mend it (it was cut to 300 without a word); a whole number then exports.
TEST_F(SaveExportCommands, AnExportWidthOfPixelsWithDecimalsIsToldAndTheDialogStays) {
    CChildFrame* child = open(fixtureCopy("plan.dxf"));
    ASSERT_NE(child, nullptr);
    bool stayed = false;
    runCommandWithDialog<CExportDlg>(Command::Export, [&](CExportDlg& dialog) {
        chooseType(dialog, kExportSvg);
        dialog.ConstrainBox()->setChecked(false);
        Q_EMIT dialog.ConstrainBox()->clicked(false);
        type(dialog.WidthField(), "300.5");
        type(dialog.HeightField(), "200");
        acceptName(dialog, out / "decimal.svg");
        stayed = dialog.isVisible();
        EXPECT_TRUE(std::filesystem::is_empty(out.path()));
        type(dialog.WidthField(), "300");
        acceptName(dialog, out / "decimal.svg");
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(services.messages,
              std::vector<std::string>{"The width is a whole number of pixels; this is none: 300.5"});
    const std::string svg = fileText(out / "decimal.svg");
    EXPECT_NE(svg.find("width=\"300"), std::string::npos) << svg.substr(0, 400);
}

// An image that cannot be written says so with its path, not that memory ran out.
TEST_F(SaveExportCommands, ABitmapThatCannotBeWrittenSaysWhy) {
    CChildFrame* child = open(fixtureCopy("plan.dxf"));
    ASSERT_NE(child, nullptr);
    std::filesystem::create_directory(out.path() / "taken.bmp");
    runCommandWithDialog<CSaveBmpDlg>(Command::SaveAsBitmap, [&](CSaveBmpDlg& dialog) {
        chooseType(dialog, kBitmapBmp);
        acceptName(dialog, out / "taken.gif");
    });
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_TRUE(services.messages[0].starts_with("The file could not be written:\n" + (out / "taken.bmp")))
        << services.messages[0];
    EXPECT_TRUE(std::filesystem::is_empty(out.path() / "taken.bmp"));
}

// Each vector type of the export list, checked by the programs that read it.
TEST_F(SaveExportCommands, ExportWritesEveryTypeThatItsReadersAccept) {
    TM_REQUIRE_SAMPLES(samples);
    CChildFrame* child = open(samples / "dxf" / "example_2000.dxf");
    ASSERT_NE(child, nullptr);
    struct Case {
        int type;
        const char* name;
        const char* check; // a command that reads the file, or null
    } const cases[] = {
        {kExportSvg, "plan.svg", "xmllint --noout"},
        {kExportPlt, "plan.plt", nullptr},
        {kExportHgl, "plan.hgl", nullptr},
        {kExportPdf, "plan.pdf", "qpdf --check"},
        {kExportSvgz, "plan.svgz", "rsvg-convert"},
        {kExportCgm, "plan.cgm", nullptr},
        {kExportEps, "plan.eps", "gs -q -dNOPAUSE -dBATCH -sDEVICE=nullpage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runCommandWithDialog<CExportDlg>(Command::Export, [&](CExportDlg& dialog) {
            chooseType(dialog, c.type);
            EXPECT_EQ(nameField(dialog), std::string("example_2000") + ExportTypeOf(c.type).extension);
            acceptName(dialog, out / c.name);
        });
        const std::string path = out / c.name;
        ASSERT_TRUE(std::filesystem::exists(path));
        EXPECT_GT(std::filesystem::file_size(path), 0u);
        if (!c.check) continue;
        const std::string program = std::string(c.check).substr(0, std::string(c.check).find(' '));
        if (!toolInstalled(program)) continue;
        EXPECT_TRUE(runCommand(std::string(c.check) + " " + shellQuote(path))) << c.check;
    }
    EXPECT_TRUE(services.messages.empty());
}

// The export's pick: the reopened dialog keeps the type and colours, shows the window in
// pixels, and the export gets it.
TEST_F(SaveExportCommands, APickedWindowIsExported) {
    CChildFrame* child = open(fixtureCopy("plan.dxf"));
    ASSERT_NE(child, nullptr);
    sizeCanvas(child, 400, 300);
    runCommandWithDialog<CExportDlg>(Command::Export, [&](CExportDlg& dialog) {
        chooseType(dialog, kExportPdf);
        choose(dialog.ColorList(), kExportGrayColors);
        dialog.PickButton()->click();
    });
    endPick<CExportDlg>(child, QRect(QPoint(100, 80), QPoint(300, 180)), true, [&](CExportDlg& dialog) {
        EXPECT_EQ(dialog.GetFilterIndex(), kExportPdf);
        EXPECT_EQ(nameField(dialog), "plan.pdf");
        EXPECT_EQ(dialog.AreaList()->currentIndex(), kExportPickWindow);
        EXPECT_EQ(dialog.ColorList()->currentIndex(), kExportGrayColors);
        EXPECT_EQ(dialog.UnitList()->currentIndex(), kExportPixel);
        EXPECT_EQ(dialog.WidthField()->text().toStdString(), "200.00");
        EXPECT_EQ(dialog.HeightField()->text().toStdString(), "100.00");
        acceptName(dialog, out / "window.pdf");
    });
    ASSERT_TRUE(std::filesystem::exists(out / "window.pdf"));
    const std::string pdf = fileText(out / "window.pdf");
    // The page holds the 200 x 100 points of the picture with a margin of 15 around it.
    EXPECT_NE(pdf.find("/MediaBox [0 0 230 130]"), std::string::npos);
    EXPECT_TRUE(services.messages.empty());
}

// The size fields of both dialogs take only what a size can hold: a letter, a minus, a second
// decimal separator or a point where the separator is a comma leave the field as it was, while
// a digit and the first separator are taken.
TEST_F(SaveExportCommands, TheSizeFieldsTakeOnlyWhatASizeHolds) {
    struct TypedCase {
        const char* name;
        char separator;
        const char* before;
        const char* typed;
        const char* after;
    };
    const TypedCase cases[] = {
        {"letter", '.', "12", "x", "12"},
        {"minus", '.', "12", "-", "12"},
        {"second separator", '.', "12.5", ".", "12.5"},
        {"second comma separator", ',', "12,5", ",", "12,5"},
        {"point beside a comma separator", ',', "12", ".", "12"},
        {"digit", '.', "12", "3", "123"},
        {"first separator", ',', "12", ",", "12,"},
    };
    struct SeparatorRestored {
        const char kept = GetDecimalSeparator();
        ~SeparatorRestored() { SetDecimalSeparator(kept); }
    } restore;
    CChildFrame* child = open(fixtureCopy("plan.dxf"));
    ASSERT_NE(child, nullptr);
    const auto typeInto = [&](const char* dialogName, QLineEdit* width, QLineEdit* height) {
        for (const TypedCase& c : cases) {
            SetDecimalSeparator(c.separator);
            for (QLineEdit* field : {width, height}) {
                SCOPED_TRACE(std::string(dialogName) + ", " + (field == width ? "width" : "height") + ": " +
                             c.name);
                ASSERT_TRUE(field->isEnabled());
                field->setText(QString::fromLatin1(c.before));
                QTest::keyClicks(field, QString::fromLatin1(c.typed));
                EXPECT_EQ(field->text().toStdString(), c.after);
            }
        }
    };
    runCommandWithDialog<CSaveBmpDlg>(Command::SaveAsBitmap, [&](CSaveBmpDlg& dialog) {
        typeInto("Save as Bitmap", dialog.WidthField(), dialog.HeightField());
        dialog.reject();
    });
    runCommandWithDialog<CExportDlg>(Command::Export, [&](CExportDlg& dialog) {
        typeInto("Export", dialog.WidthField(), dialog.HeightField());
        dialog.reject();
    });
    EXPECT_TRUE(services.messages.empty());
}

} // namespace
} // namespace tracemill::test
