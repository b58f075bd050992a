// The Save as Bitmap dialog's model: the settings under "Option/save2bmp", the area rules, the
// size tied to a proportion or a scale, the file-size estimate, the format's file name, and the
// values kept across a window pick.
#include "app/shell/dialogs/save_bitmap_options.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/services/registry_key.h"
#include "app/shell/number_text.h"
#include "settings_test_support.h"

namespace tracemill {
namespace {

// TearDown puts '.' back as the decimal separator. Without it, a test that switches to ',' would
// change the number text seen by every later test.
class SaveBitmapOptions : public test::SettingsTest {
protected:
    void TearDown() override {
        SetDecimalSeparator('.');
        test::SettingsTest::TearDown();
    }
    // "Scale" is written only when scale is nonzero, because 0 stands for "store no scale". The
    // value goes through SetRegDouble rather than as a DWORD.
    static void store(std::initializer_list<std::pair<const char*, uint32_t>> dwords, double scale = 0) {
        CRegistryKey key;
        ASSERT_EQ(key.Create(kSaveBitmapOptionKey), kRegSuccess);
        for (const auto& [name, value] : dwords) key.SetDword(value, name);
        if (scale != 0) SetRegDouble(key, "Scale", scale);
    }
    // A model as the raster save command opens it: an 800 x 600 canvas showing 120.3 x 80
    // drawing units.
    static SaveBitmapDialogModel model() {
        SaveBitmapDialogModel model;
        model.SetViewSize(800, 600);
        model.SetViewExtent(120.3, 80);
        return model;
    }
};

// The estimate is shown in Kb with one decimal and a leading space, and switches to Mb at 1 Mb.
// For example, 1024 x 1023 still shows 1024.0 Kb, while 1024 x 1024 shows 1.0 Mb. A zero or
// negative side still gives 1.0 Kb.
TEST_F(SaveBitmapOptions, TheEstimateCountsAByteAPixelAndTheHeaders) {
    struct Case {
        int64_t width, height;
        const char* text;
    } const cases[] = {
        {800, 600, " 469.0 Kb"},  {2000, 1500, " 2.9 Mb"}, {0, 12345, " 1.0 Kb"},
        {1024, 1023, " 1024.0 Kb"}, {1024, 1024, " 1.0 Mb"}, {-5, 100, " 1.0 Kb"},
        {100000, 100000, " 9536.7 Mb"},
    };
    for (const Case& c : cases) EXPECT_EQ(BitmapSizeEstimate(c.width, c.height), c.text) << c.width << " x " << c.height;
    // The decimal mark in the estimate follows SetDecimalSeparator.
    SetDecimalSeparator(',');
    EXPECT_EQ(BitmapSizeEstimate(800, 600), " 469,0 Kb");
}

// With nothing stored, Open gives BMP, the current display, the 800 x 600 canvas and a ticked,
// enabled box. The scale shows as 1 with eight decimals. JPEG quality is 10, but the JPEG controls
// stay disabled because the format is BMP.
TEST_F(SaveBitmapOptions, FirstUseShowsTheCanvasWithTheBoxTicked) {
    SaveBitmapDialogModel m = model();
    m.Open();
    EXPECT_EQ(m.GetFormat(), kBitmapBmp);
    EXPECT_EQ(m.GetArea(), kBitmapCurrentDisplay);
    EXPECT_EQ(m.GetWidthText(), "800");
    EXPECT_EQ(m.GetHeightText(), "600");
    EXPECT_EQ(m.GetEstimateText(), "Bitmap file size: 469.0 Kb");
    EXPECT_TRUE(m.GetConstrain());
    EXPECT_TRUE(m.IsConstrainEnabled());
    EXPECT_FALSE(m.GetScaleMode());
    EXPECT_EQ(m.GetScaleText(), "1.00000000");
    EXPECT_EQ(m.GetJpegQuality(), 10);
    EXPECT_EQ(m.GetLineWidth(), 0);
    EXPECT_FALSE(m.GetIncludeMask());
    EXPECT_FALSE(m.AreJpegControlsEnabled());
}

// A stored area is kept only if it can apply. Pick window needs a picked window and layout needs a
// paper layout; otherwise the area falls back to the current display. An unknown value such as 7
// reads as zoom extent. The width follows the area: 40 for the window (50 - 10), 1100 for the
// layout, otherwise the 800 canvas.
TEST_F(SaveBitmapOptions, TheStoredAreaIsKeptOnlyWhereItCanBe) {
    struct Case {
        const char* name;
        uint32_t stored;
        bool windowPicked, hasLayout;
        int area;
    } const cases[] = {
        {"pick window without a window", 1, false, true, kBitmapCurrentDisplay},
        {"pick window with one", 1, true, false, kBitmapPickWindow},
        {"layout without a paper layout", 3, true, false, kBitmapCurrentDisplay},
        {"layout with one", 3, false, true, kBitmapCurrentLayout},
        {"current display", 0, true, true, kBitmapCurrentDisplay},
        {"zoom extent", 2, false, false, kBitmapZoomExtent},
        {"7 is zoom extent", 7, true, true, kBitmapZoomExtent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearSettings();
        store({{"SaveArea", c.stored}});
        SaveBitmapDialogModel m = model();
        if (c.windowPicked) m.SetWindow({10, 10}, {50, 40});
        if (c.hasLayout) m.SetLayout(1100, 850, 1100.0 / 850.0);
        std::vector<int> modes;
        m.onPickWindowMode = [&](int mode) { modes.push_back(mode); };
        m.Open();
        EXPECT_EQ(m.GetArea(), c.area);
        // onPickWindowMode is called, once and with 1, only when the pick window area survives
        // Open.
        EXPECT_EQ(modes, c.area == kBitmapPickWindow ? std::vector<int>{1} : std::vector<int>{});
        const char* width = c.area == kBitmapPickWindow ? "40" : c.area == kBitmapCurrentLayout ? "1100" : "800";
        EXPECT_EQ(m.GetWidthText(), width);
        // The box can be changed only for the current display and zoom extent; the other areas tie
        // the proportion themselves.
        EXPECT_EQ(m.IsConstrainEnabled(), c.area == kBitmapCurrentDisplay || c.area == kBitmapZoomExtent);
    }
}

// Stored values are bounded when read. Format 9 reads as PCX, JpegCompress 0 as 1 and 50 as 10,
// and LineWidth 99999 as kBitmapMaxLineWidth. A stored scale mode clears the box even when it is
// stored ticked. A negative scale reads as 1.
TEST_F(SaveBitmapOptions, StoredValuesAreReadWithinTheirBounds) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, uint32_t>> dwords;
        double scale;
        int format, quality, lineWidth;
        bool mask, constrain, scaleMode;
        const char* scaleText;
    } const cases[] = {
        {"format 0 is BMP", {{"BitmapFormat", 0}}, 0, kBitmapBmp, 10, 0, false, true, false, "1.00000000"},
        {"format 9 is PCX", {{"BitmapFormat", 9}, {"JpegCompress", 0}}, 0, kBitmapPcx, 1, 0, false, true, false,
         "1.00000000"},
        {"JPEG with a mask", {{"BitmapFormat", 2}, {"JpegCompress", 7}, {"IncludeMask", 1}, {"LineWidth", 3}}, 0,
         kBitmapJpeg, 7, 3, true, true, false, "1.00000000"},
        {"scale mode clears the box",
         {{"InputScaleDirectly", 1}, {"ConstrainProportion", 1}, {"JpegCompress", 50}, {"LineWidth", 99999}}, 0.5,
         kBitmapBmp, 10, kBitmapMaxLineWidth, false, false, true, "0.50000000"},
        {"a negative scale is 1", {{"ConstrainProportion", 0}}, -2, kBitmapBmp, 10, 0, false, false, false,
         "1.00000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearSettings();
        CRegistryKey key;
        ASSERT_EQ(key.Create(kSaveBitmapOptionKey), kRegSuccess);
        for (const auto& [name, value] : c.dwords) key.SetDword(value, name);
        if (c.scale != 0) SetRegDouble(key, "Scale", c.scale);
        key.Close();
        SaveBitmapDialogModel m = model();
        m.Open();
        EXPECT_EQ(m.GetFormat(), c.format);
        EXPECT_EQ(m.GetJpegQuality(), c.quality);
        EXPECT_EQ(m.GetLineWidth(), c.lineWidth);
        EXPECT_EQ(m.GetIncludeMask(), c.mask);
        EXPECT_EQ(m.GetConstrain(), c.constrain);
        EXPECT_EQ(m.GetScaleMode(), c.scaleMode);
        EXPECT_EQ(m.GetScaleText(), c.scaleText);
    }
}

// The 400 x 300 canvas sets the proportion to 4/3. A width of 1000 gives a height of 750. A height
// of 500 gives 666.67, rounded to 667, and 667 x 500 gives the 326.0 Kb estimate.
TEST_F(SaveBitmapOptions, TheBoxTiesTheSizeToTheProportionInWholePixels) {
    SaveBitmapDialogModel m;
    m.SetViewSize(400, 300);
    m.Open();
    m.EditWidth("1000");
    EXPECT_EQ(m.GetHeightText(), "750");
    m.EditHeight("500");
    EXPECT_EQ(m.GetWidthText(), "667");
    EXPECT_EQ(m.GetEstimateText(), "Bitmap file size: 326.0 Kb");
    // 0 leaves the other field; the estimate follows the pair.
    m.EditWidth("0");
    EXPECT_EQ(m.GetHeightText(), "500");
    EXPECT_EQ(m.GetEstimateText(), "Bitmap file size: 1.0 Kb");
    // Without the box the fields are free.
    m.SetConstrain(false);
    m.EditWidth("100");
    EXPECT_EQ(m.GetHeightText(), "500");
    // Ticking it takes the fields' proportion; Window size puts the canvas back.
    m.SetConstrain(true);
    m.EditWidth("200");
    // Ticking the box took the fields' proportion, 100 / 500 = 0.2, so a width of 200 gives a
    // height of 1000.
    EXPECT_EQ(m.GetHeightText(), "1000");
    // TakeAreaSize restores the area's own size and resets the proportion to that size's 4/3.
    m.TakeAreaSize();
    EXPECT_EQ(m.GetWidthText(), "400");
    EXPECT_EQ(m.GetHeightText(), "300");
    EXPECT_DOUBLE_EQ(m.GetProportion(), 4.0 / 3.0);
}

// Window {20,10}-{220,110} is 200 x 100, and its ratio of 2 holds even with the box unticked: 301
// / 2 = 150.5, which rounds to 151. The 1100 x 850 layout turns a height of 425 into a width of
// 550.
TEST_F(SaveBitmapOptions, APickedWindowOrTheLayoutTiesTheSizeWhateverTheBox) {
    SaveBitmapDialogModel m = model();
    m.SetWindow({20, 10}, {220, 110});
    m.SetLayout(1100, 850, 1100.0 / 850.0);
    m.Open();
    m.SetConstrain(false);
    m.ChooseArea(kBitmapPickWindow);
    EXPECT_EQ(m.GetWidthText(), "200");
    EXPECT_EQ(m.GetHeightText(), "100");
    m.EditWidth("301");
    EXPECT_EQ(m.GetHeightText(), "151");
    m.ChooseArea(kBitmapCurrentLayout);
    EXPECT_EQ(m.GetWidthText(), "1100");
    m.EditHeight("425");
    EXPECT_EQ(m.GetWidthText(), "550");

    // A window without height: both fields become 0 once typed into.
    std::vector<std::string> messages;
    SaveBitmapDialogModel flat = model();
    flat.onMessage = [&](const std::string& text) { messages.push_back(text); };
    // A zero-height window has no usable proportion. Picking it raises the warning through
    // onMessage, and any typed size collapses both fields to 0.
    flat.SetWindow({20, 10}, {220, 10});
    flat.Open();
    flat.ChooseArea(kBitmapPickWindow);
    EXPECT_EQ(messages, std::vector<std::string>{"Warning: You should pick window before you save to file."});
    flat.EditWidth("300");
    EXPECT_EQ(flat.GetWidthText(), "0");
    EXPECT_EQ(flat.GetHeightText(), "0");
    // Without a paper layout there is no fourth area.
    flat.ChooseArea(kBitmapCurrentLayout);
    // No layout was set on this model, so choosing the layout area ends on zoom extent.
    EXPECT_EQ(flat.GetArea(), kBitmapZoomExtent);
}

// Scale mode unticks and disables the box. The size becomes the area's extent times the scale:
// 120.3 x 2.5 = 300.75, rounded to 301, and 80 x 2.5 = 200.
TEST_F(SaveBitmapOptions, TheScaleGivesTheSizeOfTheArea) {
    SaveBitmapDialogModel m = model();
    m.SetWindow({0, 0}, {30, 21});
    m.SetLayout(1100, 850, 1100.0 / 850.0);
    m.Open();
    m.SetScaleMode(true);
    EXPECT_FALSE(m.GetConstrain());
    EXPECT_FALSE(m.IsConstrainEnabled());
    m.EditScale("2.5");
    EXPECT_EQ(m.GetWidthText(), "301");
    EXPECT_EQ(m.GetHeightText(), "200");
    EXPECT_EQ(m.GetScale(), 2.5);
    // A scale that does not parse or is not positive leaves the size.
    for (const char* text : {"", "zero", "0", "-1"}) {
        m.EditScale(text);
        EXPECT_EQ(m.GetWidthText(), "301") << text;
    }
    // Another area in scale mode takes the scale to its own size.
    m.EditScale("2");
    // The new area keeps the scale: the 30 x 21 window times 2 gives 60 x 42, and the 1100-wide
    // layout gives 2200.
    m.ChooseArea(kBitmapPickWindow);
    EXPECT_EQ(m.GetWidthText(), "60");
    EXPECT_EQ(m.GetHeightText(), "42");
    m.ChooseArea(kBitmapCurrentLayout);
    EXPECT_EQ(m.GetWidthText(), "2200");
    SetDecimalSeparator(',');
    // With ',' as the separator, "0,5" parses to 0.5, so 1100 x 0.5 = 550.
    m.EditScale("0,5");
    EXPECT_EQ(m.GetWidthText(), "550");
    m.SetScaleMode(false);
    EXPECT_FALSE(m.IsConstrainEnabled()) << "the layout's size is tied to the layout";
}

// ChangeFormat drops the folder and gives the name the new format's extension. A bare name gains
// an extension, and an empty name stays empty. The JPEG controls are enabled only while JPEG is
// chosen.
TEST_F(SaveBitmapOptions, AnotherFormatRenamesTheTypedFile) {
    SaveBitmapDialogModel m = model();
    m.Open();
    EXPECT_EQ(m.ChangeFormat(kBitmapJpeg, "plan.bmp"), "plan.jpg");
    EXPECT_TRUE(m.AreJpegControlsEnabled());
    EXPECT_EQ(m.ChangeFormat(kBitmapGif, "/home/user/plan.jpg"), "plan.gif");
    EXPECT_FALSE(m.AreJpegControlsEnabled());
    EXPECT_EQ(m.ChangeFormat(kBitmapPcx, "plan"), "plan.pcx");
    EXPECT_EQ(m.ChangeFormat(kBitmapBmp, ""), "");
    EXPECT_EQ(m.GetFormat(), kBitmapBmp);
    EXPECT_EQ(BitmapFilter(), "Bitmap type(*.bmp)|*.bmp|JPEG type(*.jpg)|*.jpg|Graphics Interchange "
                              "Format(*.gif)|*.gif|PCX Format(*.pcx)|*.pcx||");
}

// Accept returns the choice and stores the settings that the next model's Open reads. The height
// of 750 follows the width of 1000 through the canvas's 4/3 proportion under zoom extent.
TEST_F(SaveBitmapOptions, OkKeepsTheSettingsAndGivesTheChoice) {
    SaveBitmapDialogModel m = model();
    m.Open();
    m.ChangeFormat(kBitmapJpeg, "plan.bmp");
    m.SetJpegQuality(6);
    m.SetIncludeMask(true);
    m.SetLineWidthText("3");
    m.ChooseArea(kBitmapZoomExtent);
    m.EditWidth("1000");
    const BitmapChoice choice = m.Accept();
    EXPECT_EQ(choice.area, kBitmapZoomExtent);
    EXPECT_EQ(choice.width, 1000);
    EXPECT_EQ(choice.height, 750);
    EXPECT_EQ(choice.jpegQuality, 6);
    EXPECT_TRUE(choice.includeMask);
    EXPECT_EQ(choice.lineWidth, 3);
    EXPECT_EQ(choice.format, kBitmapJpeg);

    SaveBitmapDialogModel next = model();
    next.Open();
    EXPECT_EQ(next.GetFormat(), kBitmapJpeg);
    EXPECT_EQ(next.GetArea(), kBitmapZoomExtent);
    EXPECT_EQ(next.GetJpegQuality(), 6);
    EXPECT_TRUE(next.GetIncludeMask());
    EXPECT_EQ(next.GetLineWidth(), 3);
    // The quality label shows the current quality after the fixed text.
    EXPECT_EQ(next.GetJpegQualityLabel(), "&Jpeg quality : 6");

    // A scale field that does not parse keeps the stored scale.
    next.SetScaleMode(true);
    next.EditScale("3");
    next.Accept();
    SaveBitmapDialogModel third = model();
    third.Open();
    // "three" does not parse, so this Accept keeps the scale of 3 and the scale mode stored by the
    // previous Accept.
    third.EditScale("three");
    third.Accept();
    SaveBitmapDialogModel fourth = model();
    fourth.Open();
    EXPECT_EQ(fourth.GetScale(), 3.0);
    EXPECT_TRUE(fourth.GetScaleMode());
}

// Pick window writes nothing; the dialog reopened shows the mask, format, scale mode and box
// it had, so that OK keeps them.
TEST_F(SaveBitmapOptions, APickKeepsTheChoicesForTheReopenedDialog) {
    // PickWindow requests a pick and returns the values to keep, but writes no settings. Calling
    // Reopen(kept) before Open restores them and sets the area to pick window, so the scale of 1.5
    // on the 100 x 50 window gives 150 x 75.
    SaveBitmapDialogModel m = model();
    m.Open();
    m.ChangeFormat(kBitmapGif, "plan.bmp");
    m.SetIncludeMask(true);
    m.SetLineWidthText("2");
    m.SetScaleMode(true);
    m.EditScale("1.5");
    const BitmapKeptValues kept = m.PickWindow();
    EXPECT_TRUE(m.IsPickRequested());
    EXPECT_EQ(test::settingsFileText(), "");

    std::vector<int> modes;
    SaveBitmapDialogModel reopened = model();
    reopened.onPickWindowMode = [&](int mode) { modes.push_back(mode); };
    reopened.SetWindow({10, 10}, {110, 60});
    reopened.Reopen(kept);
    reopened.Open();
    EXPECT_EQ(modes, std::vector<int>{1});
    EXPECT_EQ(reopened.GetArea(), kBitmapPickWindow);
    EXPECT_EQ(reopened.GetFormat(), kBitmapGif);
    EXPECT_TRUE(reopened.GetIncludeMask());
    EXPECT_EQ(reopened.GetLineWidth(), 2);
    EXPECT_TRUE(reopened.GetScaleMode());
    EXPECT_EQ(reopened.GetWidthText(), "150");
    EXPECT_EQ(reopened.GetHeightText(), "75");
    const BitmapChoice choice = reopened.Accept();
    EXPECT_EQ(choice.format, kBitmapGif);
    EXPECT_TRUE(choice.includeMask);
    EXPECT_EQ(choice.width, 150);
}

} // namespace
} // namespace tracemill
