// The print configuration without its window: a first run without "PrintCfg", the stored
// values with their defaults and types, the window restored or picked, refit and recentre
// turned or not, the checks of OK (scale, offsets, copies, no printer) with the settings it
// hands on, and the raster file dialog's filters.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/services/registry_key.h"
#include "app/shell/number_text.h"
#include "app/shell/print_config.h"
#include "settings_test_support.h"

namespace tracemill::test {
namespace {

// A letter sheet at 100 pixels an inch, 8 x 10.5 inches printable.
PrinterMetrics letterPrinter() {
    PrinterMetrics printer;
    printer.dpi = printer.dpiY = 100;
    printer.physicalWidth = 850;
    printer.physicalHeight = 1100;
    printer.physicalOffsetX = 25;
    printer.physicalOffsetY = 25;
    printer.printableWidth = 800;
    printer.printableHeight = 1050;
    return printer;
}

PrintArea areaOf(double x, double y, double width, double height) {
    PrintArea area;
    area.corner1 = {x, y, 0.0};
    area.corner2 = {x + width, y + height, 0.0};
    area.width = width;
    area.height = height;
    return area;
}

double number(const std::string& text) {
    double value = -1.0;
    EXPECT_TRUE(ParseNumber(text, value)) << text;
    return value;
}

class PrintConfigTest : public SettingsTest {
protected:
    CPrintConfig config() const {
        CPrintConfig c;
        c.displayArea = areaOf(0, 0, 200, 100);
        c.windowArea = c.displayArea;
        c.printer = letterPrinter();
        c.form.rasterFileName = "/drawings/plan.bmp";
        return c;
    }
};

TEST_F(PrintConfigTest, AFirstRunFitsAndCentresTheDisplayIn256ColoursAndInches) {
    CPrintConfig c = config();
    c.windowArea = areaOf(5, 5, 1, 1);  // a window the caller filled from the display
    c.Start();
    EXPECT_FALSE(c.StartedFromSettings());
    EXPECT_EQ(c.form.area, kPrintAreaDisplay);
    EXPECT_EQ(c.windowArea, c.displayArea);
    EXPECT_EQ(c.CurrentArea(), &c.displayArea);
    EXPECT_FALSE(c.form.printToFile);
    EXPECT_EQ(c.form.colours, 2);
    EXPECT_FALSE(c.form.mm);
    EXPECT_EQ(c.form.rotation, 0);
    EXPECT_TRUE(c.form.centre);
    EXPECT_TRUE(c.form.fit);
    // 200 x 100 on 8 x 10.5 inches: 8 inches show 200 units (4 pixels a unit), the picture
    // 800 x 400 pixels centred 325 pixels down.
    EXPECT_EQ(c.form.paperUnits, FormatNumber(8.0, 6));
    EXPECT_EQ(c.form.drawingUnits, FormatNumber(200.0, 6));
    EXPECT_EQ(c.form.offsetX, FormatNumber(0.0, 6));
    EXPECT_EQ(c.form.offsetY, FormatNumber(-3.25, 6));
    EXPECT_EQ(c.PaperSizeText(), "Paper Size " + FormatNumber(8.0, 2) + " by " + FormatNumber(10.5, 2));
    EXPECT_EQ(c.PaperUnitLabel(), "Print Inches");
}

TEST_F(PrintConfigTest, RefitTurnedAQuarterRunsTheAreasHeightAlongThePapersWidth) {
    // 11 x 8.5 inches printable, an area 10 wide and 20 high turned 90 degrees: 11 : 20.
    CPrintConfig c = config();
    c.printer.printableWidth = 1100;
    c.printer.printableHeight = 850;
    c.displayArea = areaOf(0, 0, 10, 20);
    c.Start();
    c.SetCentre(false);
    c.ChooseRotation(1);
    EXPECT_DOUBLE_EQ(number(c.form.paperUnits), 11.0);
    EXPECT_DOUBLE_EQ(number(c.form.drawingUnits), 20.0);
    c.ChooseRotation(0);
    EXPECT_DOUBLE_EQ(number(c.form.paperUnits), 8.5);
    EXPECT_DOUBLE_EQ(number(c.form.drawingUnits), 20.0);
    // Millimetres: the same fit in the new unit.
    c.ChooseUnit(true);
    EXPECT_DOUBLE_EQ(number(c.form.paperUnits), 8.5 * 25.4);
    EXPECT_EQ(c.PaperUnitLabel(), "Print mm");
}

TEST_F(PrintConfigTest, OkHandsOnTheSettingsAndStoresTheForm) {
    CPrintConfig c = config();
    c.Start();
    c.form.colours = 0;
    c.ChooseRotation(2);
    c.form.printToFile = true;
    PrintSettings settings;
    PrintConfigField bad;
    ASSERT_TRUE(c.Accept(&settings, &bad));
    EXPECT_EQ(settings.area, c.displayArea);
    EXPECT_DOUBLE_EQ(settings.scale, 4.0);
    EXPECT_EQ(settings.colourMode, 1);
    EXPECT_EQ(settings.rotation, 2);
    EXPECT_EQ(settings.offsetX, 0);
    EXPECT_EQ(settings.offsetY, -325);
    // To a raster file the whole sheet; to the printer its printable area.
    EXPECT_EQ(settings.pageWidth, 850);
    EXPECT_EQ(settings.pageHeight, 1100);
    EXPECT_EQ(settings.rasterFileName, "/drawings/plan.bmp");
    c.form.printToFile = false;
    ASSERT_TRUE(c.Accept(&settings, &bad));
    EXPECT_EQ(settings.pageWidth, 800);
    EXPECT_TRUE(settings.rasterFileName.empty());

    // Stored: the next run starts from the form, and a scale typed by hand prints as typed.
    CPrintConfig next = config();
    next.Start();
    EXPECT_TRUE(next.StartedFromSettings());
    EXPECT_EQ(next.form.colours, 0);
    EXPECT_EQ(next.form.rotation, 2);
    next.SetFit(false);
    next.SetCentre(false);
    next.form.paperUnits = "2";
    next.form.drawingUnits = "50";
    next.form.offsetX = "0.5";
    next.form.offsetY = "-1";
    ASSERT_TRUE(next.Accept(&settings, &bad));
    EXPECT_DOUBLE_EQ(settings.scale, 4.0);  // 200 pixels show 50 units
    EXPECT_EQ(settings.offsetX, 50);
    EXPECT_EQ(settings.offsetY, -100);
    next.ChooseUnit(true);
    next.form.paperUnits = "25.4";
    ASSERT_TRUE(next.Accept(&settings, &bad));
    EXPECT_DOUBLE_EQ(settings.scale, 2.0);
}

// Settings that cannot be written do not keep a print from its settings: the record is whole.
TEST_F(PrintConfigTest, OkHandsOnTheWholeRecordWhenTheSettingsCannotBeWritten) {
    const std::filesystem::path folder = std::filesystem::path(settingsFilePath()).parent_path();
    std::filesystem::remove_all(folder);
    std::ofstream(folder) << "in the way";
    CPrintConfig c = config();
    c.Start();
    c.form.printToFile = true;
    c.form.colours = 1;
    c.ChooseRotation(3);
    EXPECT_FALSE(c.SaveSettings());
    PrintSettings settings;
    PrintConfigField bad;
    ASSERT_TRUE(c.Accept(&settings, &bad));
    EXPECT_TRUE(settings.toFile);
    EXPECT_EQ(settings.rasterFileName, "/drawings/plan.bmp");
    EXPECT_EQ(settings.colourMode, 2);
    EXPECT_EQ(settings.rotation, 3);
    EXPECT_GT(settings.scale, 0.0);
    std::filesystem::remove(folder);
}

TEST_F(PrintConfigTest, OkRefusesWhatCannotPrint) {
    struct Case {
        const char* name;
        std::string PrintConfigForm::*edit;  // null: no edit changed
        const char* text;
        int copies;
        bool fit;
        PrintConfigField bad;
    };
    const Case cases[] = {
        {"paper units 0", &PrintConfigForm::paperUnits, "0", 1, false, PrintConfigField::PaperUnits},
        {"paper units not a number", &PrintConfigForm::paperUnits, "2x", 1, false, PrintConfigField::PaperUnits},
        {"drawing units negative", &PrintConfigForm::drawingUnits, "-3", 1, false, PrintConfigField::DrawingUnits},
        {"offset x empty", &PrintConfigForm::offsetX, "", 1, true, PrintConfigField::OffsetX},
        {"offset y text", &PrintConfigForm::offsetY, "down", 1, true, PrintConfigField::OffsetY},
        {"copies 0", nullptr, "", 0, true, PrintConfigField::Copies},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearSettings();
        CPrintConfig form = config();
        form.Start();
        form.SetFit(c.fit);
        if (c.edit) form.form.*c.edit = c.text;
        form.form.copies = c.copies;
        PrintSettings settings;
        settings.scale = -7.0;
        PrintConfigField bad = PrintConfigField::None;
        EXPECT_FALSE(form.Accept(&settings, &bad));
        EXPECT_EQ(bad, c.bad);
        EXPECT_EQ(settings.scale, -7.0);
        CRegistryKey key;
        EXPECT_NE(key.Open(kPrintConfigKey), 0);  // nothing stored
    }
    // No printer: nothing measured, and OK refuses without an edit to blame.
    CPrintConfig none = config();
    none.printer = PrinterMetrics{};
    none.Start();
    EXPECT_EQ(none.PaperSizeText(), "Paper Size " + FormatNumber(0.0, 2) + " by " + FormatNumber(0.0, 2));
    PrintSettings settings;
    PrintConfigField bad = PrintConfigField::Copies;
    EXPECT_FALSE(none.Accept(&settings, &bad));
    EXPECT_EQ(bad, PrintConfigField::None);
    // An area without size cannot be fitted.
    CPrintConfig flat = config();
    flat.displayArea = areaOf(0, 0, 100, 0);
    flat.Start();
    EXPECT_FALSE(flat.Accept(&settings, &bad));
}

TEST_F(PrintConfigTest, StoredValuesOfTheWrongTypeTakeTheirDefaultsAndTheWindowComesWhole) {
    {
        CRegistryKey key;
        ASSERT_EQ(key.Create(kPrintConfigKey), 0);
        key.SetDword(kPrintAreaWindow, "Area");
        key.SetString("12", "Colors");         // not a DWORD: 256 colours
        key.SetDword(7, "Rotate");             // beyond the list: 0 degrees
        key.SetDword(0, "Center");
        key.SetDword(0, "ScaleFit");
        SetRegDouble(key, "ScalePaperUnit", 3.0);
        key.SetDword(4, "ScaleDrawingUnit");   // not a double: "1"
        const char* names[] = {"WindowPt1X", "WindowPt1Y", "WindowPt1Z", "WindowPt2X",
                               "WindowPt2Y", "WindowPt2Z", "WindowXSize"};
        for (const char* name : names) SetRegDouble(key, name, 9.0);  // "WindowYSize" missing
    }
    CPrintConfig c = config();
    c.Start();
    EXPECT_EQ(c.form.area, kPrintAreaWindow);
    EXPECT_EQ(c.windowArea, c.displayArea);  // seven of eight values: the display area
    EXPECT_EQ(c.form.colours, 2);
    EXPECT_EQ(c.form.rotation, 0);
    EXPECT_FALSE(c.form.printToFile);
    EXPECT_EQ(c.form.paperUnits, FormatNumber(3.0, 6));
    EXPECT_EQ(c.form.drawingUnits, "1");
    {
        CRegistryKey key;
        ASSERT_EQ(key.Open(kPrintConfigKey), 0);
        SetRegDouble(key, "WindowYSize", 4.0);
        key.SetDword(kPrintAreaLayout, "Area");
    }
    CPrintConfig whole = config();
    whole.Start();
    EXPECT_EQ(whole.windowArea.corner1.x, 9.0);
    EXPECT_EQ(whole.windowArea.height, 4.0);
    EXPECT_EQ(whole.form.area, kPrintAreaDisplay);  // a layout without the has-layout flag
    CPrintConfig withLayout = config();
    withLayout.hasLayout = true;
    withLayout.layoutArea = areaOf(0, 0, 420, 297);
    withLayout.Start();
    EXPECT_EQ(withLayout.CurrentArea(), &withLayout.layoutArea);
}

TEST_F(PrintConfigTest, APickedWindowIsInForceWhateverTheStoredArea) {
    {
        CRegistryKey key;
        ASSERT_EQ(key.Create(kPrintConfigKey), 0);
        key.SetDword(kPrintAreaDisplay, "Area");
    }
    CPrintConfig c = config();
    c.restoreWindow = false;
    c.windowArea = areaOf(10, 10, 50, 100);
    c.Start();
    EXPECT_TRUE(c.WindowInForce());
    EXPECT_EQ(c.CurrentArea(), &c.windowArea);
    EXPECT_EQ(c.windowArea, areaOf(10, 10, 50, 100));
    // 50 x 100 fits by height: 10.5 inches show 100 units.
    EXPECT_DOUBLE_EQ(number(c.form.paperUnits), 10.5);
    EXPECT_DOUBLE_EQ(number(c.form.drawingUnits), 100.0);
    // The window stays for the next run.
    ASSERT_TRUE(c.SaveSettings());
    CPrintConfig next = config();
    next.Start();
    EXPECT_EQ(next.windowArea, areaOf(10, 10, 50, 100));
}

TEST(RasterPrintFilters, TheNameChoosesTheFilterAndTheFilterTheExtension) {
    EXPECT_EQ(RasterPrintFilterOf("a/plan.bmp"), 1);
    EXPECT_EQ(RasterPrintFilterOf("a/plan.JPG"), 2);
    EXPECT_EQ(RasterPrintFilterOf("a/plan.gif"), 3);
    EXPECT_EQ(RasterPrintFilterOf("a/plan.png"), 2);
    EXPECT_STREQ(RasterPrintFilterExtension(1), ".bmp");
    EXPECT_STREQ(RasterPrintFilterExtension(2), ".jpg");
    EXPECT_STREQ(RasterPrintFilterExtension(3), ".gif");
}

} // namespace
} // namespace tracemill::test
