// The HP-GL/2 device, byte for byte on scripted device calls.
#include <gtest/gtest.h>

#include <functional>

#include "app/render/devices/hpgl_device.h"
#include "external_tools.h"
#include "render_test_support.h"
#include "scripted_page.h"

namespace tracemill::render {
namespace {

using test::ReadWholeFile;
using test::ScratchFolder;

// 800 by 600 points: P1 and P2 span the page in plotter units (1016 an inch), the scaling makes
// user units points; pen 1 is black and selected.
const std::string kFirstLine = "IN;NP256;IP0,0,11289,8467;SC0.000,800.000,0.000,600.000;PC1,0,0,0;SP1;\r\n";

// Each case is drawn on a fresh device whose pen-width setting is applied before Begin.
struct HpglCase {
    const char* name;
    bool usePenWidths;
    std::function<void(CHpglDevice&)> draw;
    std::string body; // between the first line and "PG;"
};

// Builds the points (i, 2i) for i from 0 to count - 1.
std::vector<DevicePoint> Diagonal(int count) {
    std::vector<DevicePoint> points;
    for (int i = 0; i < count; ++i) points.push_back({double(i), 2.0 * i});
    return points;
}

// Starts with a MoveTo to the first point and then draws a LineTo to each later point, so the list
// must not be empty.
void Polyline(CHpglDevice& d, const std::vector<DevicePoint>& points) {
    d.MoveTo(points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i) d.LineTo(points[i].x, points[i].y);
}

std::vector<HpglCase> HpglCases() {
    return {
        {"NoPrimitives", false, [](CHpglDevice&) {}, ""},
        {"TwoPointPolyline", false,
         [](CHpglDevice& d) {
             // The pen goes up at the first point and down through the rest, with coordinates
             // written to three decimals.
             Polyline(d, {{1, 2}, {3.25, 4}});
         },
         "PU1.000,2.000;PD3.250,4.000;\r\n"},
        {"TwelvePointsBreakAfterIndexes5And10", false, [](CHpglDevice& d) { Polyline(d, Diagonal(12)); },
         "PU0.000,0.000;PD1.000,2.000,2.000,4.000,3.000,6.000,4.000,8.000,5.000,10.000,\r\n"
         "6.000,12.000,7.000,14.000,8.000,16.000,9.000,18.000,10.000,20.000,\r\n11.000,22.000;\r\n"},
        {"FillOverIndexes3To12", false,
         [](CHpglDevice& d) {
             // The fill starts at index 3 and is closed back to it. Line breaks still fall after
             // array indexes 5 and 10, so the first output line holds only three points.
             std::vector<DevicePoint> points = Diagonal(14);
             d.FillPolygon(3, 12, points.data());
         },
         "PU3.000,6.000;FT2;PM0;PD3.000,6.000,4.000,8.000,5.000,10.000,\r\n"
         "6.000,12.000,7.000,14.000,8.000,16.000,9.000,18.000,10.000,20.000,\r\n"
         "11.000,22.000,12.000,24.000,3.000,6.000;PM2;FP;\r\n"},
        {"PolyPolygon", false,
         [](CHpglDevice& d) {
             // Two triangles. The first ring closes with PM1 before the second ring starts with
             // its own pen-up move. PM2 ends the polygon and FP fills both rings together.
             DevicePoint points[] = {{0, 0}, {10, 0}, {0, 10}, {1, 1}, {2, 1}, {1, 2}};
             const uint32_t counts[] = {3, 3};
             d.FillPolyPolygon(points, counts, 2);
         },
         "PU0.000,0.000;FT2;PM0;PD10.000,0.000,0.000,10.000,0.000,0.000;PM1;\r\n"
         "PU1.000,1.000;PD2.000,1.000,1.000,2.000,\r\n1.000,1.000;PM2;\r\nFP;\r\n"}, // index 5 breaks
        // A pen of 0.01 inch is 0.72 points wide, in user units.
        {"WideSegmentIsARectangle", true,
         [](CHpglDevice& d) {
             // A width of 0.72 points puts the edges 0.36 on either side, at y = 10.36 and y =
             // 9.64.
             d.SetPen(0, 0.01);
             Polyline(d, {{10, 10}, {20, 10}});
         },
         "PU10.000,10.360;FT2;PM0;PD10.000,10.360,20.000,10.360,20.000,9.640,10.000,9.640,10.000,10.360;"
         "PM2;FP;\r\n"},
        {"CornerBelowZeroWrittenAsFiveHundredths", true,
         [](CHpglDevice& d) {
             d.SetPen(0, 0.01);
             // The lower edge would be 0.2 - 0.36 = -0.16. It is written as 0.050, while the upper
             // edge stays at 0.560.
             Polyline(d, {{0, 0.2}, {10, 0.2}});
         },
         "PU0.000,0.560;FT2;PM0;PD0.000,0.560,10.000,0.560,10.000,0.050,0.000,0.050,0.000,0.560;PM2;FP;\r\n"},
        {"EachColourGetsItsPenAndThePolylineGoesOn", false,
         [](CHpglDevice& d) {
             // Black is already pen 1, so this writes nothing. A new colour gets the next pen
             // through PC and SP, and the polyline picks up again with a pen-up move to the last
             // point. Widths are ignored here.
             d.SetPen(gdi::rgb(0, 0, 0), 0); // pen 1 already
             d.MoveTo(0, 0);
             d.LineTo(1, 1);
             d.SetPen(gdi::rgb(255, 0, 0), 0.0005);
             d.LineTo(2, 2);
             d.SetPen(gdi::rgb(0, 0, 0), 0);
             d.LineTo(3, 3);
             // Red already has pen 2, so only SP2 is written, without PC and without any drawing.
             d.SetPen(gdi::rgb(255, 0, 0), 0.5);
         },
         "PU0.000,0.000;PD1.000,1.000;\r\nPC2,255,0,0;SP2;\r\nPU1.000,1.000;PD2.000,2.000;\r\nSP1;\r\n"
         "PU2.000,2.000;PD3.000,3.000;\r\nSP2;\r\n"},
        {"WidthChangeContinuesFromTheLastPoint", true,
         [](CHpglDevice& d) {
             d.SetPen(0, 0.01);
             Polyline(d, {{10, 10}, {20, 10}});
             // After the filled wide segment, the zero width draws the next line plainly from
             // (20,10).
             d.SetPen(0, 0);
             d.LineTo(30, 10);
         },
         "PU10.000,10.360;FT2;PM0;PD10.000,10.360,20.000,10.360,20.000,9.640,10.000,9.640,10.000,10.360;"
         "PM2;FP;\r\nPU20.000,10.000;PD30.000,10.000;\r\n"},
        {"WidthsIgnoredWithoutPenWidths", false,
         [](CHpglDevice& d) {
             d.SetPen(0, 0.01);
             Polyline(d, {{10, 10}, {20, 10}});
         },
         "PU10.000,10.000;PD20.000,10.000;\r\n"},
        // A line to the point it starts at is a dot (of a hatch pattern, say): the pen put down
        // where it stands ("PD" without a point); with a wide pen, a square of its width.
        {"MoveToAloneWritesNothingALineToTheSamePointADot", false,
         [](CHpglDevice& d) {
             // Only the last move before the line counts. A move with no line after it writes
             // nothing.
             d.MoveTo(1, 1);
             d.MoveTo(2, 2);
             d.LineTo(2, 2);
             d.MoveTo(3, 3);
         },
         "PU2.000,2.000;PD;\r\n"},
        {"ADotOfAWidePenIsASquare", true,
         [](CHpglDevice& d) {
             d.SetPen(0, 0.01);
             // A square 0.72 on each side, centred on (10,10).
             Polyline(d, {{10, 10}, {10, 10}});
         },
         "PU9.640,10.360;FT2;PM0;PD9.640,10.360,10.360,10.360,10.360,9.640,9.640,9.640,9.640,10.360;PM2;FP;\r\n"},
    };
}

TEST(HpglDevice, ScriptedSequencesByteForByte) {
    ScratchFolder folder("hpgl-device");
    for (const HpglCase& c : HpglCases()) {
        SCOPED_TRACE(c.name);
        CHpglDevice device;
        device.SetUsePenWidths(c.usePenWidths);
        // Every case rewrites the same file in the shared folder.
        const std::string file = (folder / "plan.plt").string();
        ASSERT_TRUE(device.Begin("", file.c_str(), "", 800, 600));
        c.draw(device);
        ASSERT_TRUE(device.End());
        const std::string written = ReadWholeFile(file);
        EXPECT_EQ(written, kFirstLine + c.body + "PG;");
        // Every LF must come straight after a CR.
        for (size_t i = 0; i < written.size(); ++i) {
            if (written[i] == '\n') {
                EXPECT_TRUE(i > 0 && written[i - 1] == '\r') << "bare LF at " << i;
            }
        }
    }
}

TEST(HpglDevice, DecimalPointsUnderAGermanLocale) {
    TM_USE_GERMAN_LOCALE(locale);
    ScratchFolder folder("hpgl-locale");
    CHpglDevice device;
    const std::string file = (folder / "plan.hgl").string();
    // At 1016 plotter units an inch, 800.5 points is 800.5 × 1016 / 72 ≈ 11296.2, written 11296.
    // 600.25 points gives about 8470.1, written 8470. Numbers keep a decimal point under the
    // locale.
    ASSERT_TRUE(device.Begin("", file.c_str(), "", 800.5, 600.25));
    device.MoveTo(1.5, 2.25);
    device.LineTo(3.125, 4);
    ASSERT_TRUE(device.End());
    EXPECT_EQ(ReadWholeFile(file),
              "IN;NP256;IP0,0,11296,8470;SC0.000,800.500,0.000,600.250;PC1,0,0,0;SP1;\r\n"
              "PU1.500,2.250;PD3.125,4.000;\r\nPG;");
}

// Pens 1 to 255 hold one colour each; a colour beyond them takes the pen of the nearest.
TEST(HpglDevice, PastTheLastPenAColourTakesTheNearestPen) {
    ScratchFolder folder("hpgl-pens");
    CHpglDevice device;
    const std::string file = (folder / "pens.plt").string();
    ASSERT_TRUE(device.Begin("", file.c_str(), "", 10, 10));
    // 254 new reds take pens 2 to 255, and red i ends up in pen i + 1.
    for (int i = 1; i < 255; ++i)
        device.SetPen(gdi::rgb(uint8_t(i), 0, 0), 0); // pens 2 to 255
    device.SetPen(gdi::rgb(100, 0, 3), 0);            // none left: pen 101, of 100, 0, 0
    device.MoveTo(0, 0);
    device.LineTo(1, 1);
    ASSERT_TRUE(device.End());
    const std::string written = ReadWholeFile(file);
    // Pen 255 holds the last red, 254, and no pen 256 is ever defined.
    EXPECT_NE(written.find("PC255,254,0,0;SP255;\r\n"), std::string::npos);
    EXPECT_EQ(written.find("PC256"), std::string::npos);
    // The final colour finds no free pen and selects pen 101, which holds red 100. Drawing then
    // continues with that pen.
    EXPECT_NE(written.find("SP255;\r\nSP101;\r\nPU0.000,0.000;PD1.000,1.000;\r\nPG;"), std::string::npos);
}

TEST(HpglDevice, FailuresReportedAndLeaveNoFile) {
    ScratchFolder folder("hpgl-fail");
    CHpglDevice nowhere;
    // Begin fails when the parent folder is missing, and End after a failed Begin also reports
    // failure.
    EXPECT_FALSE(nowhere.Begin("", (folder / "missing" / "a.plt").c_str(), "", 10, 10));
    EXPECT_FALSE(nowhere.End());
    {
        CHpglDevice abandoned; // deleted without End: no file, no temporary
        ASSERT_TRUE(abandoned.Begin("", (folder / "abandoned.plt").c_str(), "", 10, 10));
        abandoned.MoveTo(0, 0);
        abandoned.LineTo(1, 1);
    }
    EXPECT_TRUE(folder.Files().empty());
    std::filesystem::create_directories(folder / "taken" / "inside");
    CHpglDevice onFolder;
    // Begin accepts a path that is a folder, but End fails there and leaves only that folder
    // behind.
    ASSERT_TRUE(onFolder.Begin("", (folder / "taken").c_str(), "", 10, 10));
    EXPECT_FALSE(onFolder.End());
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"taken"});
}

TEST(HpglDevice, PlotterToolRendersTheScriptedPage) {
    // Skipped unless both hp2xx and ImageMagick's convert are available.
    TM_REQUIRE_TOOL("hp2xx");
    TM_REQUIRE_TOOL("convert");
    ScratchFolder folder("hpgl-page");
    CHpglDevice device;
    device.SetUsePenWidths(true);
    const std::string file = (folder / "page.plt").string();
    ASSERT_TRUE(device.Begin("", file.c_str(), "", test::kPageWidth, test::kPageHeight));
    test::DrawScriptedPage(device);
    ASSERT_TRUE(device.End());
    const std::string png = (folder / "page.png").string();
    ASSERT_TRUE(test::runCommand("hp2xx -q -m png -f " + test::shellQuote(png) + " " + test::shellQuote(file) +
                                 " 2>&1"))
        << "hp2xx refused the file";
    const std::optional<test::RgbImage> image = test::readWithImageMagick(png);
    ASSERT_TRUE(image);
    size_t ink = 0;
    // Counts dark pixels, three bytes at a time, whose RGB sum is under 384. More than a twentieth
    // of the image must be dark.
    for (size_t i = 0; i + 2 < image->rgb.size(); i += 3) ink += image->rgb[i] + image->rgb[i + 1] + image->rgb[i + 2] < 384;
    EXPECT_GT(ink, size_t(image->width) * size_t(image->height) / 20) << "the fills are missing";
}

} // namespace
} // namespace tracemill::render
