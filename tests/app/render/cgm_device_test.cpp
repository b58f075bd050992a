// The CGM device: bytes of its elements, and its files read back by the test reader.
#include <gtest/gtest.h>

#include <functional>

#include "app/render/devices/cgm_device.h"
#include "cgm_test_reader.h"
#include "render_test_support.h"
#include "scripted_page.h"

namespace tracemill::render {
namespace {

using test::ReadCgm;
using test::ScratchFolder;
using Bytes = std::vector<uint8_t>;

// Copies the characters as bytes with no length byte and no terminator, so a CGM string's count
// byte has to be placed before it.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Concatenates the parts in the order given. An empty list gives an empty vector, which is how a
// case with no body of its own is written.
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Begin with an empty title and a picture of 800.9 x 600.2.
const Bytes kHeader = Join({
    {0x00, 0x3F, 0x00, 0x1A, 0x19},
    Text("Tracemill output cgm file"),
    {0x10, 0x22, 0x00, 0x01},                                     // metafile version 1
    {0x10, 0x5F, 0x00, 0x01, 0x00, 0x00},                         // description: empty string, padded
    {0x11, 0x66, 0x00, 0x01, 0xFF, 0xFF, 0x00, 0x01},             // element list
    {0x00, 0x7F, 0x00, 0x01, 0x00, 0x00},                         // begin picture, empty name
    {0x20, 0x42, 0x00, 0x01},                                     // colour selection: direct
    {0x20, 0xA2, 0x00, 0x00},                                     // edge width: absolute
    {0x20, 0x62, 0x00, 0x00},                                     // line width: absolute
    {0x20, 0xC8, 0x00, 0x00, 0x00, 0x00, 0x03, 0x20, 0x02, 0x58}, // VDC extent 0 0 800 600
    {0x20, 0xE3, 0xFF, 0xFF, 0xFF, 0x00},                         // background colour: white paper
    {0x00, 0x80},                                                 // begin picture body
    {0x53, 0xC2, 0x00, 0x01},
    {0x53, 0x82, 0x00, 0x01},
    {0x53, 0x62, 0x00, 0x01},
    {0x52, 0xC2, 0x00, 0x01},
    {0x50, 0x62, 0x00, 0x01},
    {0x50, 0x42, 0x00, 0x01},
    // edge, fill and line colour: black ink until the first pen
    {0x53, 0xA3, 0x00, 0x00, 0x00, 0x00, 0x52, 0xE3, 0x00, 0x00, 0x00, 0x00, 0x50, 0x83, 0x00, 0x00, 0x00,
     0x00},
});
// Every file written by End must close with these bytes after a case's body. Tests that read
// Document() append them themselves, because the reader refuses bytes without END METAFILE.
const Bytes kEnd = {0x00, 0xA0, 0x00, 0x40};

// draw runs between Begin and End. body must match exactly the bytes between kHeader and kEnd, so
// an empty body means the calls added nothing.
struct CgmCase {
    const char* name;
    std::function<void(CCgmDevice&)> draw;
    Bytes body; // between the header and the end
};

std::vector<CgmCase> CgmCases() {
    // Shaped like the header's closing edge, fill and line colour records, with the pen colour in
    // place of black. A pen change is expected to restate all three.
    const Bytes orange = {0x53, 0xA3, 0xFF, 0x80, 0x00, 0x00, 0x52, 0xE3, 0xFF, 0x80,
                          0x00, 0x00, 0x50, 0x83, 0xFF, 0x80, 0x00, 0x00};
    return {
        {"NoPrimitives", [](CCgmDevice&) {}, {}},
        {"PolylineTruncatesItsPoints",
         [](CCgmDevice& d) {
             // Per the case name the points are truncated, not rounded: 10.7 gives 10 and 40.9
             // gives 40, where rounding would give 11 and 41.
             d.MoveTo(10.7, 20.2);
             d.LineTo(30.0, 40.9);
         },
         {0x40, 0x3F, 0x00, 0x08, 0x00, 0x0A, 0x00, 0x14, 0x00, 0x1E, 0x00, 0x28}},
        {"BlackFirstWritesNoColourOrangeWritesThree",
         [](CCgmDevice& d) {
             // Black is the ink the header already states, so the first pen adds nothing. The
             // orange pen writes the three records once. The third call changes only the width,
             // from 0.5 to 0.1, and adds nothing, since the body is orange alone.
             d.SetPen(gdi::rgb(0, 0, 0), 0.5);
             d.SetPen(gdi::rgb(255, 128, 0), 0.5);
             d.SetPen(gdi::rgb(255, 128, 0), 0.1);
         },
         orange},
        {"TwoPointFillWritesNothingAfterThePendingPolyline",
         [](CCgmDevice& d) {
             // The polyline is still open when the fill arrives, and it alone is expected in the
             // body. The trailing LineTo(9, 9) adds no element either.
             d.MoveTo(1, 2);
             d.LineTo(3, 4);
             DevicePoint points[] = {{5, 6}, {7, 8}};
             // First index 0 and last index 1 make a two-point fill, too few for an area, so no
             // polygon element is expected.
             d.FillPolygon(0, 1, points);
             d.LineTo(9, 9);
         },
         {0x40, 0x3F, 0x00, 0x08, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04}},
        {"FillPolygonOfThreePoints",
         [](CCgmDevice& d) {
             DevicePoint points[] = {{9, 9}, {-1.5, 2}, {3, 4}, {5, 6}};
             // The range runs from index 1 to index 3 inclusive, leaving out {9, 9}, which makes
             // the three points of the case name. The -1.5 is stored as an integer, the same way
             // as polyline points.
             d.FillPolygon(1, 3, points);
             const uint32_t counts[] = {4};
             // The body holds only the one polygon element, so this call must leave the file
             // unchanged.
             d.FillPolyPolygon(points, counts, 1); // not served: the caller splits
         },
         {0x40, 0xFF, 0x00, 0x0C, 0xFF, 0xFF, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00, 0x05, 0x00, 0x06}},
        {"PenChangeContinuesThePolyline",
         [](CCgmDevice& d) {
             d.MoveTo(1, 1);
             d.LineTo(2, 2);
             // A pen change mid-path first writes the polyline so far, then the colour records.
             // The following LineTo starts a new polyline at the last point, so the two elements
             // share that point and no gap appears.
             d.SetPen(gdi::rgb(255, 128, 0), 0);
             d.LineTo(3, 3);
         },
         Join({{0x40, 0x3F, 0x00, 0x08, 0x00, 0x01, 0x00, 0x01, 0x00, 0x02, 0x00, 0x02},
               orange,
               {0x40, 0x3F, 0x00, 0x08, 0x00, 0x02, 0x00, 0x02, 0x00, 0x03, 0x00, 0x03}})},
        // A line to the point it starts at (here the same integer point) is a dot, of a hatch
        // pattern say: a polyline of the point twice, which readers draw as its pixel.
        {"MoveToAloneWritesNothingALineToTheSamePointADot",
         [](CCgmDevice& d) {
             // A MoveTo followed by another MoveTo writes nothing.
             d.MoveTo(1, 1);
             d.MoveTo(2.2, 2);
             // Both ends truncate to the same integer point, so this is the dot the comment above
             // describes.
             d.LineTo(2.9, 2.5);
             // A MoveTo with no LineTo after it writes nothing, so the dot is the only element.
             d.MoveTo(5, 5);
         },
         {0x40, 0x3F, 0x00, 0x08, 0x00, 0x02, 0x00, 0x02, 0x00, 0x02, 0x00, 0x02}},
        {"CoordinatesClampedTo16Bits",
         [](CCgmDevice& d) {
             // 40000 is past the 16-bit maximum of 32767 and -40000 past the minimum of -32768.
             // Each coordinate is expected to be held at the nearest bound rather than wrapped.
             // The values ±1e12 in the next call, far outside any integer range, are held the same
             // way.
             d.MoveTo(40000, -40000);
             d.LineTo(-1e12, 1e12);
         },
         {0x40, 0x3F, 0x00, 0x08, 0x7F, 0xFF, 0x80, 0x00, 0x80, 0x00, 0x7F, 0xFF}},
    };
}

TEST(CgmDevice, ScriptedSequencesByteForByte) {
    ScratchFolder folder("cgm-device");
    // Every case writes the same path, and each new device overwrites the file before it is read
    // back.
    for (const CgmCase& c : CgmCases()) {
        SCOPED_TRACE(c.name);
        CCgmDevice device;
        const std::string file = (folder / "plan.cgm").string();
        // An empty title and the size 800.9 x 600.2 are the inputs kHeader was written for, so
        // every case shares that header.
        ASSERT_TRUE(device.Begin("", file.c_str(), "", 800.9, 600.2));
        c.draw(device);
        ASSERT_TRUE(device.End());
        const std::string written = test::ReadWholeFile(file);
        EXPECT_EQ(Bytes(written.begin(), written.end()), Join({kHeader, c.body, kEnd}));
        // The expected bytes must also be a file the test reader accepts, which checks the reader
        // against the device as well as the device against the bytes.
        EXPECT_EQ(ReadCgm(Bytes(written.begin(), written.end())).error, "");
    }
}

// A reader takes a black ground and white ink for what a file leaves unstated: the device
// states white paper and black ink, so that colour-7 lines show and fills stay black.
TEST(CgmDevice, PaperAndInkAreStatedAsTheReaderDrawsThem) {
    CCgmDevice device;
    // The test never calls End and reads Document() instead, so the file name only has to be
    // accepted by Begin.
    ASSERT_TRUE(device.Begin("", "unused.cgm", "", 4, 4));
    device.MoveTo(0, 1);
    device.LineTo(3, 1);
    device.MoveTo(0, 0); // the polyline goes into the document
    const test::CgmFile file = ReadCgm(Join({device.Document(), kEnd}));
    ASSERT_EQ(file.error, "");
    EXPECT_EQ(file.background, gdi::rgb(255, 255, 255));
    ASSERT_EQ(file.polylines.size(), 1u);
    EXPECT_TRUE(file.polylines[0].colourStated);
    EXPECT_EQ(file.polylines[0].colour, gdi::rgb(0, 0, 0));
    const test::RgbImage picture = test::DrawCgm(file, 4, 4);
    // Reads only the red byte of a pixel. In a picture 4 units high, the line at y = 1 lies in row
    // 4 - 1 - 1 = 2.
    const auto at = [&](int x, int row) { return picture.rgb[size_t(row * 4 + x) * 3]; };
    EXPECT_EQ(at(0, 2), 0); // the line, one up from the bottom row
    EXPECT_EQ(at(3, 2), 0);
    EXPECT_EQ(at(0, 0), 255); // paper
    // Without the stated records a reader draws white on black.
    const test::CgmFile bare =
        ReadCgm(Join({{0x00, 0x21, 0x00, 0x00},
                      {0x40, 0x3F, 0x00, 0x08, 0x00, 0x00, 0x00, 0x01, 0x00, 0x03, 0x00, 0x01},
                      {0x00, 0x40}}));
    // With no colour records, background stays empty and the polyline's colour is marked as
    // unstated, so it takes kCgmReaderInk.
    ASSERT_EQ(bare.error, "");
    EXPECT_FALSE(bare.background);
    EXPECT_FALSE(bare.polylines[0].colourStated);
    const test::RgbImage shown = test::DrawCgm(bare, 4, 4);
    // Byte 0 is the red of the top-left pixel, the reader's black ground. Byte 2 * 4 * 3 is the
    // red of column 0 in row 2, where the white line lies.
    EXPECT_EQ(shown.rgb[0], 0);
    EXPECT_EQ(shown.rgb[size_t(2 * 4) * 3], 255);
}

TEST(CgmDevice, DescriptionIsTheTitlesFileTitle) {
    CCgmDevice device;
    // The first argument is a path. Only the file title, without folder or extension, is expected
    // as both the description and the picture name, while the metafile's own name stays fixed.
    ASSERT_TRUE(device.Begin("C:\\out\\plan.dwg", "unused.cgm", "", 10, 10));
    const test::CgmFile file = ReadCgm(Join({device.Document(), kEnd}));
    EXPECT_EQ(file.error, "");
    EXPECT_EQ(file.name, "Tracemill output cgm file");
    EXPECT_EQ(file.description, "plan");
    EXPECT_EQ(file.pictureName, "plan");
}

TEST(CgmDevice, LongPolylineAndPolygonSplitWithinTheElementLimit) {
    ScratchFolder folder("cgm-long");
    std::vector<DevicePoint> points;
    // x cycles through 0..2999 and y rises by one every third point, reaching 3333. Every point
    // therefore stays within 16 bits and inside the 3000 x 3400 picture.
    for (int i = 0; i < 10000; ++i) points.push_back({double(i % 3000), double(i / 3)});
    CCgmDevice device;
    const std::string path = (folder / "long.cgm").string();
    ASSERT_TRUE(device.Begin("", path.c_str(), "", 3000, 3400));
    device.MoveTo(points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i) device.LineTo(points[i].x, points[i].y);
    // The range 0 to size - 1 covers all ten thousand points in one fill.
    device.FillPolygon(0, int32_t(points.size()) - 1, points.data());
    ASSERT_TRUE(device.End());
    const std::string written = test::ReadWholeFile(path);
    const test::CgmFile file = ReadCgm(Bytes(written.begin(), written.end()));
    ASSERT_EQ(file.error, "");

    std::vector<ShortPoint> expected;
    // The coordinates are whole numbers, so the casts are exact.
    for (const DevicePoint& p : points) expected.push_back({int16_t(p.x), int16_t(p.y)});
    // Polyline: elements of at most 8,191 points, each starting where the one before ended.
    ASSERT_EQ(file.polylines.size(), 2u);
    std::vector<ShortPoint> joined = file.polylines[0].points;
    EXPECT_EQ(joined.size(), 8191u);
    EXPECT_EQ(file.polylines[1].points.front(), joined.back());
    joined.insert(joined.end(), file.polylines[1].points.begin() + 1, file.polylines[1].points.end());
    EXPECT_EQ(joined, expected);
    // Polygon: one element in two partitions.
    ASSERT_EQ(file.polygons.size(), 1u);
    // Two partitions mean the polygon uses the long form with the partition flag, rather than
    // being split into separate elements the way the polyline is.
    EXPECT_EQ(file.polygons[0].partitions, 2);
    EXPECT_EQ(file.polygons[0].points, expected);
}

TEST(CgmDevice, ScriptedPageReadsBack) {
    ScratchFolder folder("cgm-page");
    CCgmDevice device;
    // Without poly-polygon support the scripted page has to split its fills, which is why the
    // expected polygons below come one per ring.
    EXPECT_FALSE(device.SupportsPolyPolygon());
    const std::string path = (folder / "page.cgm").string();
    ASSERT_TRUE(device.Begin("", path.c_str(), "", test::kPageWidth, test::kPageHeight));
    test::DrawScriptedPage(device);
    ASSERT_TRUE(device.End());
    const std::string written = test::ReadWholeFile(path);
    const test::CgmFile file = ReadCgm(Bytes(written.begin(), written.end()));
    ASSERT_EQ(file.error, "");
    EXPECT_EQ(std::vector<int16_t>(file.vdcExtent, file.vdcExtent + 4), (std::vector<int16_t>{0, 0, 800, 600}));

    const auto toShort = [](const std::vector<DevicePoint>& points) {
        std::vector<ShortPoint> out;
        // Truncates each coordinate the way the device is expected to store it.
        for (const DevicePoint& p : points) out.push_back({int16_t(p.x), int16_t(p.y)});
        return out;
    };
    ASSERT_EQ(file.polylines.size(), test::ScriptedPolylines().size());
    for (size_t i = 0; i < file.polylines.size(); ++i) {
        EXPECT_EQ(file.polylines[i].colour, test::ScriptedPolylines()[i].colour) << i;
        EXPECT_EQ(file.polylines[i].points, toShort(test::ScriptedPolylines()[i].points)) << i;
    }
    // The fill with a hole arrives as its two polygons.
    std::vector<test::CgmPrimitive> expected;
    for (const test::ScriptedFill& fill : test::ScriptedFills()) {
        // Each ring in fill.counts is a consecutive run of fill.points starting after the rings
        // before it. Counts {5, 4} give points 0..4 and then 5..8, each expected as a polygon of
        // one partition.
        size_t first = 0;
        for (uint32_t count : fill.counts) {
            expected.push_back({fill.colour, toShort({fill.points.begin() + std::ptrdiff_t(first),
                                                      fill.points.begin() + std::ptrdiff_t(first + count)}),
                                1});
            first += count;
        }
    }
    ASSERT_EQ(file.polygons.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(file.polygons[i].colour, expected[i].colour) << i;
        EXPECT_EQ(file.polygons[i].points, expected[i].points) << i;
    }
}

TEST(CgmDevice, FailedWriteReportedAndLeavesNoFile) {
    ScratchFolder folder("cgm-fail");
    // The target path names a folder that is not empty, so the file cannot be written there.
    std::filesystem::create_directories(folder / "taken" / "inside");
    CCgmDevice device;
    // Begin still succeeds; the failure is reported only by End.
    ASSERT_TRUE(device.Begin("", (folder / "taken").c_str(), "", 10, 10));
    EXPECT_FALSE(device.End());
    // The scratch folder must hold nothing but the folder that blocked the write afterwards, not
    // even a partial file.
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"taken"});
    CCgmDevice nowhere;
    // The parent folder does not exist, so this write fails too.
    ASSERT_TRUE(nowhere.Begin("", (folder / "missing" / "a.cgm").c_str(), "", 10, 10));
    EXPECT_FALSE(nowhere.End());
}

TEST(CgmTestReader, RefusesDamagedFiles) {
    CCgmDevice device;
    ASSERT_TRUE(device.Begin("", "unused.cgm", "", 10, 10));
    device.MoveTo(1, 1);
    device.LineTo(2, 2);
    // The good file is built from Document() plus kEnd, so each damage starts from bytes the
    // reader accepts, as the next line checks.
    const Bytes good = Join({device.Document(), kEnd});
    ASSERT_EQ(ReadCgm(good).error, "");
    struct Damage {
        const char* name;
        std::function<void(Bytes&)> apply;
    };
    const Damage damages[] = {
        {"cut in the middle", [](Bytes& b) { b.resize(b.size() - 7); }},
        {"no end", [](Bytes& b) { b.resize(b.size() - 2); }},
        {"bytes after the end", [](Bytes& b) { b.push_back(0); }},
        {"pad byte set", [](Bytes& b) { b[39] = 1; }}, // after the empty description
        {"string longer than its element", [](Bytes& b) { b[4] = 0x1A; }},
    };
    for (const Damage& d : damages) {
        // Each damage is applied to a fresh copy of the good bytes, so any refusal comes from that
        // damage alone.
        Bytes bytes = good;
        d.apply(bytes);
        EXPECT_NE(ReadCgm(bytes).error, "") << d.name;
    }
}

} // namespace
} // namespace tracemill::render
