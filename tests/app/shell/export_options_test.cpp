// The vector export dialog's model: the settings under "Export" with their defaults and bounds,
// the size fields through units, page sizes, the proportion and the picked window, and the
// size in device units that the export gets.
#include "app/shell/dialogs/export_options.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/services/registry_key.h"
#include "app/shell/number_text.h"
#include "settings_test_support.h"

namespace tracemill {
namespace {

// Fixture whose tests write values under kExportOptionKey before opening a model, because the
// model reads those values when it opens; SettingsTest gives each test a clean settings store, and
// cases that loop inside one test call clearSettings themselves.
class ExportOptions : public test::SettingsTest {
protected:
    // Puts the point back before the base teardown, so a test that switches to ',' does not change
    // the texts later tests expect, such as "640.00".
    void TearDown() override {
        SetDecimalSeparator('.');
        test::SettingsTest::TearDown();
    }
    // Creates the export key if needed and writes the given values into it; an ASSERT in a void
    // helper only leaves the helper, so the calling test carries on after the failure is recorded.
    static void store(std::initializer_list<std::pair<const char*, uint32_t>> dwords,
                      std::initializer_list<std::pair<const char*, double>> doubles = {}) {
        CRegistryKey key;
        ASSERT_EQ(key.Create(kExportOptionKey), kRegSuccess);
        for (const auto& [name, value] : dwords) key.SetDword(value, name);
        // SetRegDouble takes the name before the value, the reverse of SetDword's argument order.
        for (const auto& [name, value] : doubles) SetRegDouble(key, name, value);
    }
    // A model as the export command opens it: a 640 x 480 canvas showing 64 x 48 units.
    static ExportDialogModel opened() {
        ExportDialogModel model;
        model.SetSize(640, 480);
        model.SetViewSize(64, 48);
        // The canvas and view sizes must be set before Open: a first use shows the canvas size
        // (640 x 480), and a stored box takes its proportion from the view (64 / 48).
        model.Open();
        return model;
    }
    // A model of `type` in `unit` with the size fields set as typed.
    static ExportDialogModel sized(int type, int unit, const std::string& width, const std::string& height) {
        // Only "type" and "Units" are rewritten, and other stored entries stay, which is why the
        // looped cases clear the settings first; the fields typed afterwards count in this unit.
        store({{"type", uint32_t(type)}, {"Units", uint32_t(unit)}});
        ExportDialogModel model = opened();
        model.EditWidth(width);
        model.EditHeight(height);
        return model;
    }
};

// With nothing stored, every choice comes from the defaults and the size comes from the canvas; -1
// is the page row when no page size is chosen.
TEST_F(ExportOptions, FirstUseShowsTheCanvasSizeInPixelsWith256ColoursAndTheCurrentDisplay) {
    ExportDialogModel model = opened();
    EXPECT_EQ(model.GetType(), kExportSvg);
    EXPECT_EQ(model.GetWidthText(), "640.00");
    EXPECT_EQ(model.GetHeightText(), "480.00");
    EXPECT_EQ(model.GetUnit(), kExportPixel);
    EXPECT_EQ(model.GetColors(), kExportColors256);
    EXPECT_EQ(model.GetArea(), kExportCurrentDisplay);
    EXPECT_FALSE(model.GetConstrain());
    EXPECT_FALSE(model.GetUsePenSets());
    EXPECT_EQ(model.GetPageRow(), -1);
}

// Values past a list fall back differently: a unit of 7 reads as mm, while colours of 9 and an
// area of 5 fall back to 256 colours and the current display; the SVG types show pixels whatever
// "Units" holds.
TEST_F(ExportOptions, StoredValuesAreReadWithinTheirBounds) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, uint32_t>> dwords;
        int type, colors, unit, area;
    } const cases[] = {
        {"type 0 is SVG", {{"type", 0}}, kExportSvg, kExportColors256, kExportPixel, kExportCurrentDisplay},
        {"type 9 is EPS", {{"type", 9}, {"Units", 1}}, kExportEps, kExportColors256, kExportInch, kExportCurrentDisplay},
        {"PDF in mm, grey", {{"type", 4}, {"Units", 2}, {"Colors", 1}}, kExportPdf, kExportGrayColors, kExportMm,
         kExportCurrentDisplay},
        {"colours and units beyond", {{"type", 2}, {"Units", 7}, {"Colors", 9}}, kExportPlt, kExportColors256, kExportMm,
         kExportCurrentDisplay},
        {"SVG shows pixels", {{"type", 5}, {"Units", 1}}, kExportSvgz, kExportColors256, kExportPixel,
         kExportCurrentDisplay},
        {"zoom extent", {{"ExportArea", 1}}, kExportSvg, kExportColors256, kExportPixel, kExportZoomExtent},
        {"an area beyond the list", {{"ExportArea", 5}}, kExportSvg, kExportColors256, kExportPixel,
         kExportCurrentDisplay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearSettings();
        CRegistryKey key;
        ASSERT_EQ(key.Create(kExportOptionKey), kRegSuccess);
        for (const auto& [name, value] : c.dwords) key.SetDword(value, name);
        // The key is closed before the model opens its own on the same settings.
        key.Close();
        ExportDialogModel model = opened();
        EXPECT_EQ(model.GetType(), c.type);
        EXPECT_EQ(model.GetColors(), c.colors);
        EXPECT_EQ(model.GetUnit(), c.unit);
        EXPECT_EQ(model.GetArea(), c.area);
        // A key without sizes gives 800 x 600, not the canvas.
        EXPECT_EQ(model.GetWidthText(), "800.00");
        EXPECT_EQ(model.GetHeightText(), "600.00");
    }
}

// OK turns the numbers as typed in the unit shown into the type's device units, truncated.
TEST_F(ExportOptions, TheSizeReachesTheExportInDeviceUnits) {
    // Worked numbers: PDF and EPS count 72 units per inch, so 8.5 x 11 inches gives 612 x 792 and
    // 210 mm gives 210 / 25.4 x 72 = 595.27, truncated to 595. HP-GL counts 1016 per inch, so 10
    // mm gives 400. A negative size becomes 0, and 1e300 stops at the largest int32.
    struct Case {
        const char* name;
        int type, unit;
        const char* width;
        const char* height;
        int32_t deviceWidth, deviceHeight;
    } const cases[] = {
        {"PDF letter in inch", kExportPdf, kExportInch, "8.5", "11", 612, 792},
        {"HP-GL 10 mm", kExportPlt, kExportMm, "10", "10", 400, 400},
        {"HP-GL 10 inch", kExportHgl, kExportInch, "10", "10", 10160, 10160},
        {"EPS A4 in mm", kExportEps, kExportMm, "210", "297", 595, 841},
        {"PDF in pixels", kExportPdf, kExportPixel, "300.9", "200", 300, 200},
        {"CGM ignores a unit", kExportCgm, kExportInch, "800.7", "600", 800, 600},
        {"no number", kExportSvg, kExportPixel, "abc", "", 0, 0},
        {"negative", kExportPdf, kExportInch, "-5", "5", 0, 360},
        {"beyond an int", kExportPlt, kExportInch, "1e300", "1", 2147483647, 1016},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearSettings();
        ExportDialogModel model = sized(c.type, c.unit, c.width, c.height);
        // Accept also stores the values; the clearSettings at the top of the next case throws them
        // away.
        const ExportChoice choice = model.Accept();
        EXPECT_EQ(choice.type, c.type);
        EXPECT_EQ(choice.width, c.deviceWidth);
        EXPECT_EQ(choice.height, c.deviceHeight);
    }
}

// A width or height in pixels that is no whole number would be cut by the export: the model
// says so (the dialog tells it and stays open), whatever the type; sizes in inches or
// millimetres are the user's to give in decimals, and a tied side in pixels is rounded.
TEST_F(ExportOptions, ASizeInPixelsThatIsNoWholeNumberIsRefused) {
    // An empty problem means the size is accepted: "800.00" counts as whole pixels even though it
    // is shown with decimals, and CGM is judged in pixels even when inches are chosen.
    struct Case {
        const char* name;
        int type, unit;
        const char* width;
        const char* height;
        std::string problem;
    } const cases[] = {
        {"PDF in pixels", kExportPdf, kExportPixel, "300.9", "200",
         "The width is a whole number of pixels; this is none: 300.9"},
        {"SVG height", kExportSvg, kExportPixel, "300", "200.5",
         "The height is a whole number of pixels; this is none: 200.5"},
        {"CGM ignores a unit", kExportCgm, kExportInch, "800.7", "600",
         "The width is a whole number of pixels; this is none: 800.7"},
        {"whole pixels with decimals shown", kExportSvg, kExportPixel, "800.00", "600.00", ""},
        {"PDF in inches", kExportPdf, kExportInch, "8.5", "11", ""},
        {"HP-GL in mm", kExportPlt, kExportMm, "10.25", "10", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearSettings();
        EXPECT_EQ(sized(c.type, c.unit, c.width, c.height).SizeProblem(), c.problem);
    }
    // Letter in inches shown as pixels of SVG: 8.50 pixels is refused, not exported as 8.
    ExportDialogModel changed = sized(kExportPdf, kExportInch, "8.50", "11.00");
    // Changing the type to SVG keeps the field text "8.50" without converting it, so the same text
    // now means 8.50 pixels.
    changed.ChangeType(kExportSvg, "plan.svg");
    EXPECT_EQ(changed.SizeProblem(), "The width is a whole number of pixels; this is none: 8.50");
    // The box ties the height to a typed width in whole pixels.
    ExportDialogModel tied = sized(kExportSvg, kExportPixel, "640", "480");
    tied.SetConstrain(true);
    tied.EditWidth("1000");
    EXPECT_EQ(tied.GetHeightText(), "750.00");
    // The tie keeps 640 / 480 = 4 / 3, so 1001 gives 750.75, which is rounded to 751 and passes
    // the whole-pixel check.
    tied.EditWidth("1001");
    EXPECT_EQ(tied.GetHeightText(), "751.00");
    EXPECT_EQ(tied.SizeProblem(), "");
}

TEST_F(ExportOptions, NumbersTakeTheUsersSeparatorAndThePoint) {
    // "8,5" is read with the user's separator and "11.0" with the point; 8.5 inches x 72 = 612.
    // Converting to mm shows 8.5 x 25.4 = 215.9 with the user's separator, as "215,90".
    SetDecimalSeparator(',');
    ExportDialogModel model = sized(kExportPdf, kExportInch, "8,5", "11.0");
    EXPECT_EQ(model.Accept().width, 612);
    EXPECT_EQ(model.Accept().height, 792);
    model.ChangeUnit(kExportMm);
    EXPECT_EQ(model.GetWidthText(), "215,90");
}

// Each field goes through device units: for PDF 25.4 mm is 72 units, which shows as 72.00 pixels;
// for HP-GL 25.4 mm is 1016 units, which is 1.00 inch. Choosing the same unit leaves the text as
// typed, and SVG keeps both the text and pixels.
TEST_F(ExportOptions, AnotherUnitConvertsTheFieldsThroughTheDeviceUnits) {
    struct Case {
        const char* name;
        int type, from, to;
        const char* width;
        const char* expected;
    } const cases[] = {
        {"PDF inch to mm", kExportPdf, kExportInch, kExportMm, "1.00", "25.40"},
        {"PDF mm to pixel", kExportPdf, kExportMm, kExportPixel, "25.4", "72.00"},
        {"EPS pixel to inch", kExportEps, kExportPixel, kExportInch, "144", "2.00"},
        {"HP-GL mm to inch", kExportPlt, kExportMm, kExportInch, "25.4", "1.00"},
        {"HP-GL inch to pixel", kExportHgl, kExportInch, kExportPixel, "1", "1016.00"},
        {"the same unit", kExportPdf, kExportMm, kExportMm, "12.345", "12.345"},
        {"SVG has no unit list", kExportSvg, kExportPixel, kExportInch, "100", "100"},
        {"no number counts as 0", kExportPdf, kExportInch, kExportMm, "x", "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearSettings();
        ExportDialogModel model = sized(c.type, c.from, c.width, "1");
        model.ChangeUnit(c.to);
        EXPECT_EQ(model.GetWidthText(), c.expected);
        // SVG has no unit list, so the unit stays at pixels whatever unit is asked for.
        EXPECT_EQ(model.GetUnit(), c.type == kExportSvg ? kExportPixel : c.to);
    }
}

TEST_F(ExportOptions, AnotherTypeRenamesTheStartingNameAndShowsPixelsWithoutConverting) {
    ExportDialogModel model = sized(kExportPdf, kExportInch, "8.50", "11.00");
    EXPECT_TRUE(model.GetControls().units);
    // ChangeType returns only the file name of the path, with the new type's extension.
    EXPECT_EQ(model.ChangeType(kExportSvg, "/home/user/plans/plan.svg"), "plan.svg");
    EXPECT_EQ(model.GetUnit(), kExportPixel);
    EXPECT_EQ(model.GetWidthText(), "8.50");
    EXPECT_FALSE(model.GetControls().units);
    // Accept still gives the truncated 8; refusing "8.50" pixels is left to SizeProblem.
    EXPECT_EQ(model.Accept().width, 8);

    // HP-GL types show no colour control, and only HP-GL, PDF and EPS show the unit control.
    struct Case {
        int type;
        const char* name;
        bool colors, units;
    } const cases[] = {
        {kExportSvg, "plan.svg", true, false},  {kExportPlt, "plan.plt", false, true},
        {kExportHgl, "plan.hgl", false, true},  {kExportPdf, "plan.pdf", true, true},
        {kExportSvgz, "plan.svgz", true, false}, {kExportCgm, "plan.cgm", true, false},
        {kExportEps, "plan.eps", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(model.ChangeType(c.type, "/home/user/plans/plan.svg"), c.name);
        EXPECT_EQ(model.GetControls().colors, c.colors);
        EXPECT_EQ(model.GetControls().units, c.units);
    }
    // The filter lists label|pattern pairs in type order and ends with "||".
    EXPECT_EQ(ExportFilter(),
              "Scalable vector graphics(*.svg)|*.svg|HP-GL/2(*.plt)|*.plt|HP-GL/2(*.hgl)|*.hgl|Adobe PDF "
              "file(*.pdf)|*.pdf|Compressed scalable vector graphics(*.svgz)|*.svgz|Computer graphics "
              "metafile(*.cgm)|*.cgm|Encapsulated PostScript(*.eps)|*.eps||");
    // Types 1 and 4 keep their numbers as device ids, while 5, 6 and 7 become 6, 7 and 8.
    EXPECT_EQ((std::vector<int>{ExportDeviceId(1), ExportDeviceId(4), ExportDeviceId(5), ExportDeviceId(6),
                                ExportDeviceId(7)}),
              (std::vector<int>{1, 4, 6, 7, 8}));
}

TEST_F(ExportOptions, APageSizeFillsTheFieldsWithItsUnitAndATypedSizeLetsItGo) {
    ExportDialogModel model = sized(kExportPdf, kExportPixel, "640", "480");
    // Page row 3 fills 210 x 297 with three decimals, switches the unit to mm and sets the window
    // proportion; 210 mm in PDF units is 595.
    model.ChoosePageSize(3);
    EXPECT_EQ(model.GetWidthText(), "210.000");
    EXPECT_EQ(model.GetHeightText(), "297.000");
    EXPECT_EQ(model.GetUnit(), kExportMm);
    EXPECT_EQ(model.GetPageRow(), 3);
    EXPECT_DOUBLE_EQ(model.GetWindowProportion(), 210.0 / 297.0);
    EXPECT_EQ(model.Accept().width, 595);

    // Row 11 is 8.5 x 11 inches, and its height of 11 x 72 gives 792.
    model.ChoosePageSize(11);
    EXPECT_EQ(model.GetWidthText(), "8.500");
    EXPECT_EQ(model.GetUnit(), kExportInch);
    EXPECT_EQ(model.Accept().height, 792);

    // Without the box a typed width keeps the page; with it the page goes.
    model.EditWidth("9");
    EXPECT_EQ(model.GetPageRow(), 11);
    model.SetConstrain(true);
    model.EditWidth("10");
    EXPECT_EQ(model.GetPageRow(), -1);
}

TEST_F(ExportOptions, TheBoxTiesTheHeightToTheWidth) {
    ExportDialogModel model = sized(kExportPdf, kExportPixel, "200", "100");
    // Turning the box on takes the proportion from the fields, 200 / 100 = 2, so a width of 300
    // gives a height of 150 and a height of 50 gives a width of 100.
    model.SetConstrain(true);
    EXPECT_DOUBLE_EQ(model.GetProportion(), 2.0);
    model.EditWidth("300");
    EXPECT_EQ(model.GetHeightText(), "150.00");
    model.EditHeight("50");
    EXPECT_EQ(model.GetWidthText(), "100.00");
    // 0 and text that is no number leave the other field alone.
    model.EditWidth("0");
    // The height keeps its earlier typed text "50", so it was not rewritten as "50.00".
    EXPECT_EQ(model.GetHeightText(), "50");
    model.EditWidth("wide");
    EXPECT_EQ(model.GetHeightText(), "50");
    // Without the box the fields are free.
    model.SetConstrain(false);
    model.EditWidth("1000");
    EXPECT_EQ(model.GetHeightText(), "50");

    // The box kept from the last time starts from the view's proportion.
    clearSettings();
    // The carried box is read from "ConstrainProtation", with that spelling.
    store({{"ConstrainProtation", 1}});
    ExportDialogModel carried = opened();
    EXPECT_TRUE(carried.GetConstrain());
    EXPECT_DOUBLE_EQ(carried.GetProportion(), 64.0 / 48.0);
}

TEST_F(ExportOptions, ThePickWindowAreaTakesTheWindowInPixels) {
    std::vector<int> modes;
    std::vector<std::string> messages;
    // The callbacks are attached after the model opens; onPickWindowMode gets 1 when the
    // pick-window area is chosen and 0 when it is left.
    const auto watch = [&](ExportDialogModel& model) {
        model.onPickWindowMode = [&](int mode) { modes.push_back(mode); };
        model.onMessage = [&](const std::string& text) { messages.push_back(text); };
    };

    // No window picked yet: a warning, the area stays and the fields show 0.
    ExportDialogModel none = sized(kExportPdf, kExportInch, "8.5", "11");
    watch(none);
    none.ChooseArea(kExportPickWindow);
    EXPECT_EQ(messages, std::vector<std::string>{"Warning: You should pick window before you save to file."});
    EXPECT_EQ(none.GetArea(), kExportPickWindow);
    EXPECT_EQ(none.GetWidthText(), "0");
    EXPECT_EQ(none.GetUnit(), kExportPixel);
    EXPECT_FALSE(none.IsConstrainEnabled());
    none.EditWidth("300");
    EXPECT_EQ(none.GetWidthText(), "0");
    EXPECT_EQ(none.GetHeightText(), "0");
    none.ChooseArea(kExportZoomExtent);
    EXPECT_TRUE(none.IsConstrainEnabled());
    EXPECT_EQ(modes, (std::vector<int>{1, 0}));

    messages.clear();
    ExportDialogModel picked;
    picked.SetSize(640, 480);
    // The corners are 110 - 10 = 100 apart across and 70 - 20 = 50 apart down, so the fields show
    // 100 x 50 and the tie is 2: a width of 301 gives 150.5, shown as 151.00.
    picked.SetWindow({10, 70}, {110, 20});
    picked.Open();
    watch(picked);
    picked.ChooseArea(kExportPickWindow);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(picked.GetWidthText(), "100");
    EXPECT_EQ(picked.GetHeightText(), "50");
    picked.EditWidth("301");
    EXPECT_EQ(picked.GetHeightText(), "151.00");
    picked.EditHeight("40");
    EXPECT_EQ(picked.GetWidthText(), "80.00");
    EXPECT_EQ(picked.Accept().area, kExportPickWindow);
}

// The Pick Window button keeps "type" only; the dialog reopened after the pick reads nothing
// and shows the window with the values kept.
TEST_F(ExportOptions, APickKeepsTheChoicesForTheReopenedDialog) {
    ExportDialogModel model = sized(kExportEps, kExportMm, "100", "50");
    model.SetColors(kExportGrayColors);
    model.SetUsePenSets(true);
    model.SetConstrain(true);
    // The kept proportion is 100 / 50 = 2; no "Colors" in the settings file shows that the pick
    // stored nothing besides the type.
    const ExportKeptValues kept = model.PickWindow();
    EXPECT_TRUE(model.IsPickRequested());
    EXPECT_EQ(kept.type, kExportEps);
    EXPECT_EQ(kept.unit, kExportMm);
    EXPECT_DOUBLE_EQ(kept.proportion, 2.0);
    EXPECT_TRUE(kept.carriedConstrain);
    EXPECT_EQ(kept.colors, kExportGrayColors);
    EXPECT_TRUE(kept.usePenSets);
    EXPECT_EQ(test::settingsFileText().find("Colors"), std::string::npos) << test::settingsFileText();

    // The stored type, colours and area all differ from the kept ones, so the checks below show
    // that Reopen's values win over the settings.
    store({{"type", 1}, {"Colors", 0}, {"ExportArea", 1}});
    std::vector<int> modes;
    ExportDialogModel reopened;
    reopened.onPickWindowMode = [&](int mode) { modes.push_back(mode); };
    reopened.SetWindow({0, 0}, {300, 100});
    // Reopen and the callback both come before Open, and the callback then reports pick mode 1;
    // the 300 x 100 window is shown in pixels.
    reopened.Reopen(kept, 300, 100);
    reopened.Open();
    EXPECT_EQ(modes, std::vector<int>{1});
    EXPECT_EQ(reopened.GetType(), kExportEps);
    EXPECT_EQ(reopened.GetArea(), kExportPickWindow);
    EXPECT_EQ(reopened.GetUnit(), kExportPixel);
    EXPECT_EQ(reopened.GetWidthText(), "300.00");
    EXPECT_EQ(reopened.GetColors(), kExportGrayColors);
    EXPECT_TRUE(reopened.GetUsePenSets());
    EXPECT_FALSE(reopened.IsConstrainEnabled());
    const ExportChoice choice = reopened.Accept();
    EXPECT_EQ(choice.width, 300);
    EXPECT_EQ(choice.height, 100);
}

TEST_F(ExportOptions, OkKeepsEveryValueForTheNextExport) {
    // Accept writes every choice, and the next model opened reads them all back.
    ExportDialogModel model = sized(kExportPdf, kExportInch, "8.5", "11");
    model.SetColors(kExportAllBlack);
    model.SetUsePenSets(true);
    model.ChooseArea(kExportZoomExtent);
    model.SetConstrain(true);
    model.Accept();

    ExportDialogModel next = opened();
    EXPECT_EQ(next.GetType(), kExportPdf);
    EXPECT_EQ(next.GetUnit(), kExportInch);
    EXPECT_EQ(next.GetWidthText(), "8.50");
    EXPECT_EQ(next.GetHeightText(), "11.00");
    EXPECT_EQ(next.GetColors(), kExportAllBlack);
    EXPECT_TRUE(next.GetUsePenSets());
    EXPECT_EQ(next.GetArea(), kExportZoomExtent);
    // The box opens from the flag carried across picks, which OK writes as it was.
    EXPECT_FALSE(next.GetConstrain());
    CRegistryKey key;
    ASSERT_EQ(key.Open(kExportOptionKey), kRegSuccess);
    uint32_t box = 0;
    // OK writes the box under "ConstrainProportion", a different name from the
    // "ConstrainProtation" entry that opening reads for the carried box.
    EXPECT_EQ(key.QueryDword(box, "ConstrainProportion"), kRegSuccess);
    EXPECT_EQ(box, 1u);
}

} // namespace
} // namespace tracemill
