// The SVG device, byte for byte on scripted device calls.
#include <gtest/gtest.h>

#include <fstream>
#include <cstring>
#include <functional>
#include <sstream>

#include "app/render/devices/device_number_format.h"
#include "app/render/devices/svg_colour_text.h"
#include "app/render/devices/svg_device.h"
#include "render_test_support.h"
#include "external_tools.h"
#include "ink_compare.h"

namespace tracemill::render {
namespace {

using test::ReadWholeFile;
using test::ScratchFolder;

// Pens the device writes as the keywords "black" and "red". Black is also the colour that strokes
// and fills take when no SetPen came first, as in the cases that set none.
constexpr ColorRef kBlack = gdi::rgb(0, 0, 0);
constexpr ColorRef kRed = gdi::rgb(255, 0, 0);

// The fixed first line of every file the device writes, before the svg element.
const char kXmlDeclaration[] = "<?xml version=\"1.0\" standalone=\"no\"?>";
// How every line is drawn, on the svg element: without smoothing, with round ends and joins.
const char kLineRendering[] =
    " shape-rendering=\"crispEdges\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
// Written right after the opening tag of the svg element. The body of every case starts after it.
const char kTitleAndDesc[] = "  <title>Tracemill convert result</title>\n"
                             "  <desc>Tracemill convert result</desc>\n";
// Begin(200, 100): 200 by 100 points.
const std::string kHeader200x100 =
    std::string(kXmlDeclaration) +
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200pt\" height=\"100pt\" "
    "viewBox=\"0.0 0.0 200.000 100.000\"" + kLineRendering + ">\n" +
    kTitleAndDesc;

// Closes the d attribute of a stroke element and ends the element with no fill, the pen's colour
// text and a stroke width. With widths off, or for a pen of width 0, the width text is "1".
std::string StrokeEnd(const char* colour, const char* width) {
    return std::string("\"\nfill=\"none\" stroke=\"") + colour + "\" stroke-width=\"" + width + "\"/>\n";
}

// One scripted run of the device. SetUsePenWidths(usePenWidths) comes before Begin, and draw runs
// between Begin and End on a 200 by 100 page. The file must equal the header, then body, then the
// closing tag.
struct SvgCase {
    const char* name;
    bool usePenWidths;
    std::function<void(CSvgDevice&)> draw;
    std::string body; // between the header and "</svg>\n"
};

// Eight points that form two loops when split four and four: a 10 by 10 square, and the 6 by 6
// square inside it from (2,2) to (8,8).
const DevicePoint kTwoSquares[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {2, 2}, {8, 2}, {8, 8}, {2, 8}};

// Every y is written as 100 - y, the page height less the device y. Numbers carry at most two
// decimals and no trailing zeros.
std::vector<SvgCase> SvgCases() {
    return {
        {"OneSegmentFlipsY", false,
         [](CSvgDevice& d) {
             // (10,10) becomes "M10 90" because 100 - 10 = 90. With no SetPen, the element is
             // stroked black at width "1".
             d.MoveTo(10, 10);
             d.LineTo(20, 10);
         },
         "<path d=\"M10 90L20 90" + StrokeEnd("black", "1")},
        {"SecondPolylineSamePenContinuesTheElement", false,
         [](CSvgDevice& d) {
             // Trace: (10,80) gives M10 20, (30,60) gives L30 40, and (50,40) gives 50 60. The
             // repeated (50,40) adds nothing. The second MoveTo under the same pen goes on in the
             // same element as M70 80, followed by L90 100.
             d.MoveTo(10, 80);
             d.LineTo(30, 60);
             d.LineTo(50, 40);
             d.LineTo(50, 40); // repeated point: nothing
             d.MoveTo(70, 20);
             d.LineTo(90, 0);
         },
         "<path d=\"M10 20L30 40 50 60M70 80L90 100" + StrokeEnd("black", "1")},
        {"WidthChangeOfHalfAThousandthChangesNothing", false,
         [](CSvgDevice& d) {
             // Same colour and a width 0.0005 larger: the element stays open, and the next point
             // is appended as " 20 99.75" (100 - 0.25).
             d.SetPen(kRed, 0.01);
             d.MoveTo(0, 0);
             d.LineTo(10, 0);
             d.SetPen(kRed, 0.0105);
             d.LineTo(20, 0.25);
         },
         "<path d=\"M0 100L10 100 20 99.75" + StrokeEnd("red", "1")},
        {"MoveToThenPenChangeThenLineToDrawsNothing", false,
         [](CSvgDevice& d) {
             // The pen changes between the move and the first LineTo, so the move is dropped. Both
             // LineTo calls then have no start point, and the body stays empty, with no element at
             // all.
             d.SetPen(kBlack, 0);
             d.MoveTo(0, 0);
             d.SetPen(kRed, 0);
             d.LineTo(10, 10);
             d.LineTo(20, 10);
         },
         ""},
        {"LineToWithoutMoveToDrawsNothing", false, [](CSvgDevice& d) { d.LineTo(5, 5); }, ""},
        {"PenChangeInsideAPolylineGoesOnFromItsLastPoint", false,
         [](CSvgDevice& d) {
             // The red element starts with "M10 100", the last point (10,0) of the black polyline,
             // so the line stays unbroken across the pen change.
             d.SetPen(kBlack, 0);
             d.MoveTo(0, 0);
             d.LineTo(10, 0);
             d.SetPen(kRed, 0);
             d.LineTo(20, 0);
         },
         "<path d=\"M0 100L10 100" + StrokeEnd("black", "1") + "<path d=\"M10 100L20 100" +
             StrokeEnd("red", "1")},
        {"PenWidthsInPoints", true,
         [](CSvgDevice& d) {
             // With widths on, 0.01 is written as "0.72" and width 0 as "1". 1.234 rounds to 1.23,
             // and 100 - 5.678 = 94.322 rounds to 94.32. The second pen differs from the first
             // only in width, yet opens a new element.
             d.SetPen(kBlack, 0.01);
             d.MoveTo(0, 0);
             d.LineTo(1.234, 5.678);
             d.SetPen(kBlack, 0);
             d.MoveTo(1, 1);
             d.LineTo(2, 2);
         },
         "<path d=\"M0 100L1.23 94.32" + StrokeEnd("black", "0.72") + "<path d=\"M1 99L2 98" +
             StrokeEnd("black", "1")},
        {"WidthsIgnoredWithoutPenWidths", false,
         [](CSvgDevice& d) {
             // Without pen widths, a width of 0.5 is still written as "1".
             d.SetPen(kBlack, 0.5);
             d.MoveTo(0, 0);
             d.LineTo(1, 1);
         },
         "<path d=\"M0 100L1 99" + StrokeEnd("black", "1")},
        {"TwoSquarePolyPolygon", false,
         [](CSvgDevice& d) {
             DevicePoint points[8];
             std::copy(std::begin(kTwoSquares), std::end(kTwoSquares), points);
             const uint32_t counts[] = {4, 4};
             // The counts {4, 4} split the eight points into two loops. Each loop is closed with
             // Z, and the second starts on a new line. The even-odd rule leaves the inner square
             // as a hole, filled black because no pen was set.
             d.FillPolyPolygon(points, counts, 2);
         },
         "<path d=\"M0 100L10 100 10 90 0 90Z\nM2 98L8 98 8 92 2 92Z\"\nfill-rule=\"evenodd\" "
         "fill=\"black\"/>\n"},
        {"LoopsOfOneAndTwoPoints", false,
         [](CSvgDevice& d) {
             DevicePoint points[8];
             std::copy(std::begin(kTwoSquares), std::end(kTwoSquares), points);
             const uint32_t counts[] = {1, 2, 3};
             // The counts 1, 2 and 3 take points[0], then points[1..2], then points[3..5]. A lone
             // point is written as "M0 100LZ" with nothing after the L, and every loop is still
             // closed.
             d.FillPolyPolygon(points, counts, 3);
         },
         "<path d=\"M0 100LZ\nM10 100L10 90Z\nM0 90L2 98 8 98Z\"\nfill-rule=\"evenodd\" fill=\"black\"/>\n"},
        {"AColourMetAgainKeepsItsText", false,
         [](CSvgDevice& d) {
             // Red, then RGB(1,2,3), then red again. Each pen change opens a new element, and the
             // second red is written "red" like the first, not in the RGB form.
             for (ColorRef colour : {kRed, gdi::rgb(1, 2, 3), kRed}) {
                 d.SetPen(colour, 0);
                 d.MoveTo(0, 0);
                 d.LineTo(1, 0);
             }
         },
         "<path d=\"M0 100L1 100" + StrokeEnd("red", "1") + "<path d=\"M0 100L1 100" + StrokeEnd("RGB(1,2,3)", "1") +
             "<path d=\"M0 100L1 100" + StrokeEnd("red", "1")},
        {"FillClosesTheStrokeElementAndDropsThePendingMove", false,
         [](CSvgDevice& d) {
             // FillPolygon(1, 3, points) fills points[1] to points[3] inclusive, that is (10,0),
             // (10,10) and (0,10), with the nonzero rule in the pen's colour. It first closes the
             // open stroke element. The later LineTo(7,7) draws nothing because no move is
             // pending.
             d.SetPen(gdi::rgb(1, 2, 3), 0);
             d.MoveTo(0, 0);
             d.LineTo(5, 0);
             DevicePoint points[8];
             std::copy(std::begin(kTwoSquares), std::end(kTwoSquares), points);
             d.FillPolygon(1, 3, points);
             d.LineTo(7, 7);
         },
         "<path d=\"M0 100L5 100" + StrokeEnd("RGB(1,2,3)", "1") +
             "<path d=\"M10 100L10 90 0 90Z\"\nfill-rule=\"nonzero\" fill=\"RGB(1,2,3)\"/>\n"},
        // A polyline went on after a fill of no points as bare numbers outside any element.
        {"AFillOfNoPointsEndsTheStrokesToo", false,
         [](CSvgDevice& d) {
             // A stroke, an empty fill and a stray LineTo, then a new polyline, an empty
             // FillPolyPolygon and another stray LineTo. Each empty fill writes no element of its
             // own but still closes the stroke element.
             d.MoveTo(0, 0);
             d.LineTo(5, 0);
             DevicePoint points[1] = {};
             // First index 1 above last index 0: a range of no points.
             d.FillPolygon(1, 0, points);
             d.LineTo(7, 7);
             const uint32_t counts[] = {0};
             d.MoveTo(1, 1);
             d.LineTo(2, 2);
             // One loop of zero points.
             d.FillPolyPolygon(points, counts, 1);
             d.LineTo(3, 3);
         },
         "<path d=\"M0 100L5 100" + StrokeEnd("black", "1") + "<path d=\"M1 99L2 98" + StrokeEnd("black", "1")},
    };
}

// SCOPED_TRACE names the case in any failure, and each case writes its own file named after it.
TEST(SvgDevice, ScriptedSequencesByteForByte) {
    ScratchFolder folder("svg-device");
    for (const SvgCase& c : SvgCases()) {
        SCOPED_TRACE(c.name);
        CSvgDevice device;
        device.SetUsePenWidths(c.usePenWidths);
        const std::string file = (folder / (std::string(c.name) + ".svg")).string();
        // Begin takes the file path and the page's width and height, here 200 by 100, which is
        // what kHeader200x100 expects.
        ASSERT_TRUE(device.Begin("", file.c_str(), "", 200, 100));
        c.draw(device);
        ASSERT_TRUE(device.End());
        // The whole file is compared, so any change of spacing, order or number format fails the
        // case.
        EXPECT_EQ(ReadWholeFile(file), kHeader200x100 + c.body + "</svg>\n");
    }
}

// The picture is as large as asked for, in points (as the EPS and PDF pages), whatever its
// proportions: it once was always 600 px wide, and a line one unit wide all but vanished.
TEST(SvgDevice, HeaderGivesThePictureItsSizeInPoints) {
    struct HeaderCase {
        double width, height;
        const char* svgElement;
    };
    // Width and height keep only the decimals they need ("300.25pt"), while the viewBox always
    // carries three ("300.250").
    const HeaderCase cases[] = {
        {800, 600, "width=\"800pt\" height=\"600pt\" viewBox=\"0.0 0.0 800.000 600.000\""},
        {1600, 500, "width=\"1600pt\" height=\"500pt\" viewBox=\"0.0 0.0 1600.000 500.000\""},
        {300.25, 400.5, "width=\"300.25pt\" height=\"400.5pt\" viewBox=\"0.0 0.0 300.250 400.500\""},
    };
    ScratchFolder folder("svg-header");
    for (const HeaderCase& c : cases) {
        CSvgDevice device;
        // All cases reuse one file name. Each Begin and End pair writes the file anew, with
        // nothing left of the case before.
        const std::string file = (folder / "header.svg").string();
        ASSERT_TRUE(device.Begin("", file.c_str(), "", c.width, c.height));
        ASSERT_TRUE(device.End());
        EXPECT_EQ(ReadWholeFile(file), std::string(kXmlDeclaration) + "<svg xmlns=\"http://www.w3.org/2000/svg\" " +
                                           c.svgElement + kLineRendering + ">\n" + kTitleAndDesc + "</svg>\n");
    }
}

TEST(SvgDevice, SvgzIsAGzipFileOfTheSvgText) {
    ScratchFolder folder("svgz");
    // The true argument makes the device write gzip-compressed SVG.
    CSvgDevice device(true);
    const std::string file = (folder / "plan.svgz").string();
    ASSERT_TRUE(device.Begin("", file.c_str(), "", 200, 100));
    device.MoveTo(10, 10);
    device.LineTo(20, 10);
    ASSERT_TRUE(device.End());
    const std::string bytes = ReadWholeFile(file);
    // The header: deflate, no flags (no name), time 0, so that equal pictures give equal files.
    ASSERT_GE(bytes.size(), 10u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x1f\x8b\x08\0\0\0\0\0", 8));
    // gunzip -c writes the unpacked text to standard output. An empty optional means the command
    // failed.
    const std::optional<std::string> unpacked = test::runCommand("gunzip -c " + test::shellQuote(file));
    ASSERT_TRUE(unpacked) << "gunzip refused the file";
    // The unpacked text is byte for byte what the plain device writes for the same calls.
    EXPECT_EQ(*unpacked, kHeader200x100 + "<path d=\"M10 90L20 90" + StrokeEnd("black", "1") + "</svg>\n");
}

// A picture of several megabytes goes to its file as it is drawn: the SVGZ of it unpacks to
// the SVG of the same calls byte for byte.
TEST(SvgDevice, ALargePictureIsStreamedToItsFile) {
    ScratchFolder folder("svg-large");
    const std::string plain = (folder / "large.svg").string(), packed = (folder / "large.svgz").string();
    // The same script runs once for the plain file and once for the compressed one.
    for (const std::string& file : {plain, packed}) {
        CSvgDevice device(file == packed);
        ASSERT_TRUE(device.Begin("", file.c_str(), "", 800, 600));
        for (int i = 0; i < 300000; ++i) {
            // A new red every 1000 calls. uint8_t keeps only the low byte, so for i / 1000 beyond
            // 255 the reds start again from 0.
            if (i % 1000 == 0) device.SetPen(gdi::rgb(uint8_t(i / 1000), 0, 0), 0);
            // A move on every seventh call, so most LineTo calls extend the current polyline.
            if (i % 7 == 0) device.MoveTo(i % 800, i % 600);
            // The .5 and .25 fractions make every number carry decimals.
            device.LineTo(i % 797 + 0.5, i % 599 + 0.25);
        }
        ASSERT_TRUE(device.End());
    }
    const std::string svg = ReadWholeFile(plain);
    // More than 3 MiB (3 << 20 = 3,145,728 bytes).
    EXPECT_GT(svg.size(), size_t(3) << 20);
    // The last stroke element is closed before the closing svg tag.
    EXPECT_TRUE(svg.ends_with("\"/>\n</svg>\n"));
    const std::optional<std::string> unpacked = test::runCommand("gunzip -c " + test::shellQuote(packed));
    ASSERT_TRUE(unpacked) << "gunzip refused the file";
    EXPECT_TRUE(*unpacked == svg) << "the SVGZ does not unpack to the SVG";
}

// The strokes' text is gathered apart from the file's text and joins it before anything else
// is written: polylines of several pens with fills among them, far more text than the gathering
// holds and than one write of the file, come out in the order of the calls, point by point, in
// the SVG and in the unpacked SVGZ alike.
TEST(SvgDevice, StrokeTextKeepsItsPlaceAmongPensAndFills) {
    ScratchFolder folder("svg-staged");
    // Mirrors the device's number text: at most two decimals.
    const auto number = [](double value) { return FormatDeviceNumber(value, 2); };
    // The page is 600 high, so y is flipped as 600 - y.
    const auto point = [&](double x, double y) { return number(x) + " " + number(600 - y); };
    std::string body;
    // Null while no stroke element is open. Otherwise it points into colourTexts, and closeStrokes
    // clears it before each push_back that could move those strings.
    const char* openColour = nullptr; // the colour of the open stroke element
    std::string colourText = "black";
    // Writes the end of the open stroke element, as the device does on a pen change or a fill.
    auto closeStrokes = [&] {
        if (openColour) body += StrokeEnd(openColour, "1");
        openColour = nullptr;
    };
    std::vector<std::function<void(CSvgDevice&)>> calls;
    std::vector<std::string> colourTexts;
    // 6000 rounds: a new pen every 50, a triangle fill every 37, and a polyline of 2 to 6 points
    // in each round.
    for (int i = 0; i < 6000; ++i) {
        if (i % 50 == 0) {
            const ColorRef colour = gdi::rgb(uint8_t(i / 50 * 7), uint8_t(i / 50), 0);
            calls.push_back([colour](CSvgDevice& d) { d.SetPen(colour, 0); });
            closeStrokes();
            // The expected colour text comes from SvgColourText, so the test follows whatever name
            // the device gives each colour.
            colourTexts.push_back(SvgColourText(colour));
            colourText = colourTexts.back();
        }
        if (i % 37 == 0) {
            const double x = i % 700 + 0.25, y = i % 500 + 0.75;
            calls.push_back([x, y](CSvgDevice& d) {
                // FillPolygon(0, 2, ...) takes all three corners.
                DevicePoint triangle[] = {{x, y}, {x + 10, y}, {x + 5, y + 8.5}};
                d.FillPolygon(0, 2, triangle);
            });
            closeStrokes();
            // The fill is an element of its own, in the current pen's colour, written after the
            // stroke element it closed.
            body += "<path d=\"M" + point(x, y) + "L" + point(x + 10, y) + " " + point(x + 5, y + 8.5) +
                    "Z\"\nfill-rule=\"nonzero\" fill=\"" + colourText + "\"/>\n";
        }
        const int points = 2 + i % 5;
        for (int k = 0; k < points; ++k) {
            const double x = (i * 37 + k * 11) % 790 + 0.125 * k + 0.5, y = (i * 17 + k * 29) % 590 + 0.375;
            // The move opens an element only when none is open. Under the same pen it goes on in
            // the open element with another "M", as in SecondPolylineSamePenContinuesTheElement.
            if (k == 0) {
                calls.push_back([x, y](CSvgDevice& d) { d.MoveTo(x, y); });
                if (!openColour) body += "<path d=\"";
                openColour = colourTexts.back().c_str();
                body += "M" + point(x, y);
            } else {
                calls.push_back([x, y](CSvgDevice& d) { d.LineTo(x, y); });
                // An "L" before the second point, and a space before each point after it.
                body += (k == 1 ? "L" : " ") + point(x, y);
            }
        }
    }
    // Closes the last polyline, as End does in the device.
    closeStrokes();
    // Makes sure the script yields over 200,000 bytes of body, so the check covers a long text and
    // not just a few elements.
    ASSERT_GT(body.size(), size_t(200000));
    const std::string plain = (folder / "staged.svg").string(), packed = (folder / "staged.svgz").string();
    for (const std::string& file : {plain, packed}) {
        CSvgDevice device(file == packed);
        ASSERT_TRUE(device.Begin("", file.c_str(), "", 800, 600));
        for (const auto& call : calls) call(device);
        ASSERT_TRUE(device.End());
    }
    const std::string svg = ReadWholeFile(plain);
    ASSERT_TRUE(svg.starts_with(std::string(kXmlDeclaration)));
    // The body is compared from just after the title and description, so only the text of the
    // drawing calls is checked here.
    const size_t bodyStart = svg.find(kTitleAndDesc) + std::strlen(kTitleAndDesc);
    EXPECT_TRUE(svg.substr(bodyStart) == body + "</svg>\n") << "the strokes' text is not that of the calls";
    const std::optional<std::string> unpacked = test::runCommand("gunzip -c " + test::shellQuote(packed));
    ASSERT_TRUE(unpacked) << "gunzip refused the file";
    EXPECT_TRUE(*unpacked == svg) << "the SVGZ does not unpack to the SVG";
}

// One pen's strokes of more path data than XML readers take (10,000,000 bytes) are split into
// elements of about 64 KiB, each going on from the last point of the one before; xmllint and
// rsvg-convert read the file.
TEST(SvgDevice, OnePensStrokesSplitIntoElementsXmlReadersTake) {
    // Both tools are needed for the checks at the end.
    TM_REQUIRE_TOOL("xmllint");
    TM_REQUIRE_TOOL("rsvg-convert");
    ScratchFolder folder("svg-one-pen");
    const std::string file = (folder / "one-pen.svg").string();
    CSvgDevice device;
    ASSERT_TRUE(device.Begin("", file.c_str(), "", 800, 600));
    device.MoveTo(0.25, 0.25);
    // One pen and one move: without splitting, all million points would sit in a single d
    // attribute.
    for (int i = 0; i < 1000000; ++i) device.LineTo(i % 797 + 0.25, i % 599 + 0.75);
    ASSERT_TRUE(device.End());
    const std::string svg = ReadWholeFile(file);
    // Over 11,000,000 bytes, above the 10,000,000 that the readers take in one attribute.
    EXPECT_GT(svg.size(), size_t(11000000));
    size_t elements = 0;
    std::string lastPoint;
    for (size_t at = svg.find("<path d=\""); at != std::string::npos; at = svg.find("<path d=\"", at)) {
        // Skips the 9 characters of the element's opening, up to the start of the path data.
        at += 9;
        const size_t end = svg.find('"', at);
        ASSERT_NE(end, std::string::npos);
        const std::string data = svg.substr(at, end - at);
        // 70,000 leaves room above 64 KiB (65,536) for where an element is split.
        EXPECT_LE(data.size(), size_t(70000));
        if (elements > 0) {
            // Each later element starts by moving to the last point of the one before, then draws
            // on with L.
            EXPECT_TRUE(data.starts_with("M" + lastPoint + "L")) << elements;
        }
        // The last point: the last two numbers, "x y".
        const size_t y = data.find_last_of(' '), x = data.find_last_of(" L", y - 1);
        // For data ending "L12.25 3.75", y is the space before "3.75" and x is the L before
        // "12.25", so lastPoint is "12.25 3.75".
        lastPoint = data.substr(x + 1);
        ++elements;
    }
    // Over 11,000,000 bytes in elements of about 65,536 bytes makes roughly 168 elements.
    EXPECT_GT(elements, size_t(160));
    EXPECT_TRUE(test::runCommand("xmllint --noout " + test::shellQuote(file)));
    // RenderSvg must draw the file to a PNG without failing.
    EXPECT_TRUE(test::RenderSvg(file, (folder / "one-pen.png").string()));
}

TEST(SvgDevice, FailedWriteReportedAndLeavesNoFile) {
    ScratchFolder folder("svg-fail");
    // The plain and the compressed writer must both report the failure.
    for (bool compress : {false, true}) {
        // A folder where the file should go: the rename fails.
        std::filesystem::create_directories(folder / "taken" / "inside");
        CSvgDevice device(compress);
        const std::string file = (folder / "taken").string();
        // Begin succeeds even though a folder takes the path. The failure only shows at End.
        ASSERT_TRUE(device.Begin("", file.c_str(), "", 200, 100));
        device.MoveTo(0, 0);
        device.LineTo(1, 1);
        EXPECT_FALSE(device.End());
        // No other file remains in the folder after the failed End, and the folder in the way is
        // left whole.
        EXPECT_EQ(folder.Files(), std::vector<std::string>{"taken"});
        EXPECT_TRUE(std::filesystem::is_directory(folder / "taken" / "inside"));

        CSvgDevice missingFolder(compress);
        const std::string nowhere = (folder / "no-such-folder" / "plan.svg").string();
        ASSERT_TRUE(missingFolder.Begin("", nowhere.c_str(), "", 200, 100));
        // Begin also accepts a path whose folder does not exist; End then fails.
        EXPECT_FALSE(missingFolder.End());
    }
}

TEST(SvgDevice, ExistingFileReplacedWhole) {
    ScratchFolder folder("svg-replace");
    const std::string file = (folder / "plan.svg").string();
    // 100,000 bytes of x, far longer than the new file, so any leftover of the old content would
    // show.
    std::ofstream(file) << std::string(100000, 'x');
    CSvgDevice device;
    ASSERT_TRUE(device.Begin("", file.c_str(), "", 200, 100));
    ASSERT_TRUE(device.End());
    EXPECT_EQ(ReadWholeFile(file), kHeader200x100 + "</svg>\n");
    // Only plan.svg remains; no side file is left beside it.
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"plan.svg"});
}

// The keyword list of the standard lives in tests/data; the device keeps one name per value.
TEST(SvgColourText, EveryStandardKeywordAndTheRgbForm) {
    std::ifstream list(test::testDataDir() / "render" / "svg_colour_keywords.txt");
    ASSERT_TRUE(list) << "svg_colour_keywords.txt missing";
    int keywords = 0;
    for (std::string line; std::getline(list, line);) {
        // Blank lines and lines starting with # are skipped.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name;
        int red, green, blue;
        // Each line holds a keyword and its red, green and blue values.
        ASSERT_TRUE(fields >> name >> red >> green >> blue) << line;
        std::string expected = name;
        // aqua and cyan share one value, and so do magenta and fuchsia. The device keeps cyan and
        // fuchsia.
        if (name == "aqua") expected = "cyan";
        if (name == "magenta") expected = "fuchsia";
        // The grey spellings share their values with the gray ones. Only the first "grey" is
        // replaced, so "darkslategrey" becomes "darkslategray".
        if (const size_t grey = expected.find("grey"); grey != std::string::npos) expected.replace(grey, 4, "gray");
        // This keyword's value is written in the RGB form.
        if (name == "lightgoldenrodyellow") expected = "RGB(250,250,210)";
        EXPECT_EQ(SvgColourText(gdi::rgb(uint8_t(red), uint8_t(green), uint8_t(blue))), expected) << name;
        ++keywords;
    }
    // The list must hold all 147 keywords.
    EXPECT_EQ(keywords, 147) << "the standard's list is incomplete";
    EXPECT_EQ(SvgColourText(gdi::rgb(1, 2, 3)), "RGB(1,2,3)");
    // One step off white has no keyword and gets the RGB form.
    EXPECT_EQ(SvgColourText(gdi::rgb(255, 255, 254)), "RGB(255,255,254)");
    EXPECT_EQ(SvgColourText(0xFF000000u), "black"); // the byte above blue is no colour
}

} // namespace
} // namespace tracemill::render
