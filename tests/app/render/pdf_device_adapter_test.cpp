// The PDF device adapter: the operators each device call appends to the page's stream.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "app/render/devices/pdf_device_adapter.h"
#include "app/render/pdf/pdf_content.h"

namespace tracemill::render {
namespace {

// Copies the content's raw bytes into a string so that whole operator streams compare as text.
std::string StreamText(const CPdfContent& content) {
    return std::string(reinterpret_cast<const char*>(content.Data()), content.Size());
}

// One scenario: its name for failure messages, whether pen widths are written, the calls made
// after Begin, and the text expected after Begin's prefix.
struct AdapterCase {
    const char* name;
    bool usePenWidths;
    std::function<void(CPdfDeviceAdapter&)> calls;
    const char* appended; // after Begin's "1 J 1 j "
};

TEST(PdfDeviceAdapter, CallsAndTheTextTheyAppend) {
    const AdapterCase cases[] = {
        {"repeated point skipped, final S without blank", false,
         [](CPdfDeviceAdapter& d) {
             // The origin (15, 15) is added to every point, so (0, 0) becomes "15 15" and (10, 0)
             // becomes "25 15". The second LineTo to the same point adds nothing, and End strokes
             // with no trailing blank.
             d.MoveTo(0, 0);
             d.LineTo(10, 0);
             d.LineTo(10, 0);
             d.End();
         },
         "15 15 m 25 15 l S"},
        {"LineTo without MoveTo", false, [](CPdfDeviceAdapter& d) { d.LineTo(5, 5); }, ""},
        {"pen change drops the pending move, and a pen that draws nothing writes nothing", false,
         [](CPdfDeviceAdapter& d) {
             d.MoveTo(0, 0);
             // The pending MoveTo is dropped here, so the LineTo has no start and writes nothing.
             // The black pen writes no colour either.
             d.SetPen(gdi::rgb(0, 0, 0), 0);
             d.LineTo(10, 0);
         },
         ""},
        {"grey pen, its stroke colour before the path", false,
         [](CPdfDeviceAdapter& d) {
             // 128/255 = 0.50196 is written as 0.502. Red, green and blue are equal, so the grey
             // operator G is used. Widths are off, so no w appears.
             d.SetPen(gdi::rgb(128, 128, 128), 0.01);
             d.MoveTo(0, 0);
             d.LineTo(1, 0);
         },
         "0.502 G 15 15 m 16 15 l "},
        {"red pen with its width, both colours before a fill", true,
         [](CPdfDeviceAdapter& d) {
             // With widths on, 0.01 writes 0.72 w (and 0.02 writes 1.44 w in a later case). A fill
             // writes both the stroke (RG) and fill (rg) colours before its path.
             d.SetPen(gdi::rgb(255, 0, 0), 0.01);
             DevicePoint points[] = {{0, 0}, {10, 0}, {0, 10}};
             // The first two arguments are the first and last indices, inclusive, so (0, 2) uses
             // all three points.
             d.FillPolygon(0, 2, points);
         },
         "1 0 0 RG 1 0 0 rg 0.72 w 15 15 m 25 15 l 15 25 l b "},
        {"a colour met again writes its operator again", false,
         [](CPdfDeviceAdapter& d) {
             // Red, grey, red: each colour differs from the one before it, so each writes its
             // operator. The change of pen strokes the earlier path; the last path is left open
             // because End is not called.
             for (ColorRef colour : {gdi::rgb(255, 0, 0), gdi::rgb(128, 128, 128), gdi::rgb(255, 0, 0)}) {
                 d.SetPen(colour, 0);
                 d.MoveTo(0, 0);
                 d.LineTo(1, 0);
             }
         },
         "1 0 0 RG 15 15 m 16 15 l S 0.502 G 15 15 m 16 15 l S 1 0 0 RG 15 15 m 16 15 l "},
        {"the pen asked for again changes nothing: its path goes on", true,
         [](CPdfDeviceAdapter& d) {
             d.SetPen(gdi::rgb(255, 0, 0), 0.01);
             d.MoveTo(0, 0);
             d.LineTo(10, 0);
             // The pen is the same as the current one, so nothing is stroked and the next LineTo
             // continues the same path.
             d.SetPen(gdi::rgb(255, 0, 0), 0.01);
             d.LineTo(10, 10);
             d.End();
         },
         "1 0 0 RG 0.72 w 15 15 m 25 15 l 25 25 l S"},
        {"pens between that draw nothing write nothing; the fill colour waits for a fill", false,
         [](CPdfDeviceAdapter& d) {
             // Only the last of three pens before drawing is written, and only as a stroke colour.
             // rg comes with the first fill.
             d.SetPen(gdi::rgb(255, 0, 0), 0);
             d.SetPen(gdi::rgb(0, 255, 0), 0);
             d.SetPen(gdi::rgb(0, 0, 255), 0);
             d.MoveTo(0, 0);
             d.LineTo(1, 0);
             DevicePoint points[] = {{0, 0}, {10, 0}, {0, 10}};
             d.FillPolygon(0, 2, points);
             // Red and then blue again, with nothing drawn between, writes no operator. The second
             // fill reads "30 30" because FillPolygon added the origin into the reused array once
             // already.
             d.SetPen(gdi::rgb(255, 0, 0), 0);
             d.SetPen(gdi::rgb(0, 0, 255), 0);
             d.FillPolygon(0, 2, points);
         },
         "0 0 1 RG 15 15 m 16 15 l S 0 0 1 rg 15 15 m 25 15 l 15 25 l b 30 30 m 40 30 l 30 40 l b "},
        {"a width written once while it stays; a colour's change keeps it", true,
         [](CPdfDeviceAdapter& d) {
             // Red and blue share width 0.01, so w is written only with the first pen. The later
             // width change writes 1.44 w without a colour.
             for (ColorRef colour : {gdi::rgb(255, 0, 0), gdi::rgb(0, 0, 255)}) {
                 d.SetPen(colour, 0.01);
                 d.MoveTo(0, 0);
                 d.LineTo(1, 0);
             }
             d.SetPen(gdi::rgb(0, 0, 255), 0.02);
             d.MoveTo(0, 0);
             d.LineTo(1, 0);
         },
         "1 0 0 RG 0.72 w 15 15 m 16 15 l S 0 0 1 RG 15 15 m 16 15 l S 1.44 w 15 15 m 16 15 l "},
        {"pen change inside a path goes on from its last point", false,
         [](CPdfDeviceAdapter& d) {
             d.MoveTo(0, 0);
             d.LineTo(10, 0);
             // The open path is stroked with S, the blue colour is written, and drawing restarts
             // with m at the path's last point, 25 15.
             d.SetPen(gdi::rgb(0, 0, 255), 0);
             d.LineTo(10, 10);
             d.End();
         },
         "15 15 m 25 15 l S 0 0 1 RG 25 15 m 25 25 l S"},
        {"fill strokes the open path first and ends it", false,
         [](CPdfDeviceAdapter& d) {
             d.MoveTo(0, 0);
             d.LineTo(1, 0);
             DevicePoint points[] = {{9, 9}, {0, 0}, {10, 0}, {0, 10}};
             // Uses points[1..3]. The fill strokes the open path first. The following LineTo then
             // has no current point and End has nothing to stroke, so the text ends with the
             // fill's "b ".
             d.FillPolygon(1, 3, points);
             d.LineTo(5, 5);
             d.End();
         },
         "15 15 m 16 15 l S 15 15 m 25 15 l 15 25 l b "},
        // A move after a subpath left the path open: never stroked at the end, and stroked
        // in the next pen's colour after a pen change (whose operators fell inside the path).
        {"a move after a subpath leaves it to be stroked at the end", false,
         [](CPdfDeviceAdapter& d) {
             d.MoveTo(0, 0);
             d.LineTo(10, 0);
             // This move is never written; the subpath before it is stroked once at End.
             d.MoveTo(20, 20);
             d.End();
         },
         "15 15 m 25 15 l S"},
        {"a pen change after a move strokes the path before it first", false,
         [](CPdfDeviceAdapter& d) {
             d.MoveTo(0, 0);
             d.LineTo(10, 0);
             d.MoveTo(20, 20);
             // The earlier path is stroked before the colour is written. The move to 30, 30
             // replaces the pending one.
             d.SetPen(gdi::rgb(0, 0, 255), 0);
             d.MoveTo(30, 30);
             d.LineTo(40, 30);
             d.End();
         },
         "15 15 m 25 15 l S 0 0 1 RG 45 45 m 55 45 l S"},
        {"a fill after a move strokes the path before it and fills alone", false,
         [](CPdfDeviceAdapter& d) {
             d.MoveTo(0, 0);
             d.LineTo(1, 0);
             d.MoveTo(5, 5);
             DevicePoint points[] = {{0, 0}, {10, 0}, {0, 10}};
             d.FillPolygon(0, 2, points);
         },
         "15 15 m 16 15 l S 15 15 m 25 15 l 15 25 l b "},
        {"poly-polygon", false,
         [](CPdfDeviceAdapter& d) {
             DevicePoint points[] = {{0, 0}, {10, 0}, {0, 10}, {1, 1}, {2, 1}, {1, 2}};
             const uint32_t counts[] = {3, 3};
             // Two triangles of three points each. Each is closed with h, and the whole is filled
             // and stroked under the even-odd rule (B*).
             d.FillPolyPolygon(points, counts, 2);
         },
         "15 15 m 25 15 l 15 25 l h 16 16 m 17 16 l 16 17 l h B* "},
    };
    for (const AdapterCase& c : cases) {
        int32_t counter = 1;
        CPdfContent content(&counter);
        // A fresh content and adapter for every case, so no pen, width or path carries into the
        // next one.
        CPdfDeviceAdapter adapter;
        adapter.SetUsePenWidths(c.usePenWidths);
        adapter.SetContent(&content);
        adapter.SetOrigin(15, 15);
        // Begin writes the "1 J 1 j " prefix every expected text starts with.
        ASSERT_TRUE(adapter.Begin("", "", "", 100, 100));
        c.calls(adapter);
        EXPECT_EQ(StreamText(content), std::string("1 J 1 j ") + c.appended) << c.name;
    }
}

// A pen's colour operators, kept per colour, are those the content writes: every grey, every
// level of each primary, and a run of more colours than are kept, met twice; each pen fills a
// triangle, so that both colours are written whenever the colour changes.
TEST(PdfDeviceAdapter, PenColoursAreTheContentsOperators) {
    std::vector<ColorRef> colours;
    // 256 levels of grey, red, green and blue give 1024 colours. Level 0 gives black four times in
    // a row, which exercises the no-change branch.
    for (int level = 0; level < 256; ++level) {
        const uint8_t v = uint8_t(level);
        colours.insert(colours.end(), {gdi::rgb(v, v, v), gdi::rgb(v, 0, 0), gdi::rgb(0, v, 0), gdi::rgb(0, 0, v)});
    }
    // uint8_t truncation wraps these products into 0..255. The 6024 colours are then repeated, so
    // each colour is met again long after it was last current.
    for (int i = 0; i < 5000; ++i) colours.push_back(gdi::rgb(uint8_t(i * 7), uint8_t(i / 3), uint8_t(i * 13 + 1)));
    const std::vector<ColorRef> once = colours;
    colours.insert(colours.end(), once.begin(), once.end());
    int32_t counter = 1;
    CPdfContent drawn(&counter), expected(&counter);
    CPdfDeviceAdapter adapter;
    adapter.SetContent(&drawn);
    ASSERT_TRUE(adapter.Begin("", "", "", 100, 100));
    // The expected stream is built with the content's own operators, starting with Begin's cap and
    // join.
    ASSERT_TRUE(expected.SetLineCap(1) && expected.SetLineJoin(1));
    std::optional<ColorRef> last;
    for (ColorRef colour : colours) {
        adapter.SetPen(colour, 0);
        DevicePoint points[] = {{0, 0}, {10, 0}, {0, 10}};
        adapter.FillPolygon(0, 2, points);
        const uint8_t r = gdi::redOf(colour), g = gdi::greenOf(colour), b = gdi::blueOf(colour);
        // last starts empty, so the first colour is always written. A colour equal to the one
        // before writes nothing; equal channels use the grey operators, others use RGB.
        if (colour != last && r == g && g == b) {
            ASSERT_TRUE(expected.SetStrokeGray(r / 255.0) && expected.SetFillGray(r / 255.0));
        } else if (colour != last) {
            ASSERT_TRUE(expected.SetStrokeRgb(r / 255.0, g / 255.0, b / 255.0) &&
                        expected.SetFillRgb(r / 255.0, g / 255.0, b / 255.0));
        }
        ASSERT_TRUE(expected.FillPolygon(0, 2, points));
        last = colour;
    }
    EXPECT_TRUE(adapter.End());
    EXPECT_TRUE(StreamText(drawn) == StreamText(expected)) << "the pens' operators differ";
}

// One pen's strokes are stroked in paths of about 64 KiB of operators, each going on from the
// last point of the one before: a reader turns a wide line's path into an outline of several
// points a segment, and pdftoppm stopped ("Bogus memory allocation size") on a path of five
// million segments, all the strokes of a drawing's one pen.
TEST(PdfDeviceAdapter, OnePensStrokesAreStrokedInPathsReadersTake) {
    int32_t counter = 1;
    CPdfContent content(&counter);
    CPdfDeviceAdapter adapter;
    adapter.SetContent(&content);
    ASSERT_TRUE(adapter.Begin("", "", "", 800, 600));
    // At about 13 to 16 bytes a segment, the stream is several megabytes, which is why more than
    // 60 paths of about 64 KiB are expected.
    constexpr int kSegments = 300000;
    adapter.MoveTo(0.25, 0.25);
    // x and y both change every step, so no point repeats the one before and each segment writes
    // exactly one " l".
    for (int i = 0; i < kSegments; ++i) adapter.LineTo(i % 797 + 0.25, i % 599 + 0.75);
    ASSERT_TRUE(adapter.End());
    // Drops Begin's prefix so the text is only paths.
    const std::string text = StreamText(content).substr(std::string("1 J 1 j ").size());
    ASSERT_TRUE(text.ends_with(" S"));
    size_t paths = 0, lines = 0;
    std::string lastPoint = "0.25 0.25";
    // Each path runs up to its " S". end + 3 skips " S " to the next path; after the final " S" it
    // reaches the end of the text and the loop stops.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(" S", start);
        ASSERT_NE(end, std::string::npos);
        const std::string path = text.substr(start, end - start);
        EXPECT_LE(path.size(), size_t(70000));
        // Each path starts where the one before it ended.
        EXPECT_TRUE(path.starts_with(lastPoint + " m ")) << paths;
        for (size_t at = path.find(" l"); at != std::string::npos; at = path.find(" l", at + 2)) ++lines;
        // pointEnd is the last " l", y is the blank before the y coordinate, and the blank before
        // that starts x. For "... 25 15 l" this gives lastPoint "25 15".
        const size_t pointEnd = path.rfind(" l"), y = path.rfind(' ', pointEnd - 1);
        lastPoint = path.substr(path.rfind(' ', y - 1) + 1, pointEnd - path.rfind(' ', y - 1) - 1);
        ++paths;
        start = end + 3;
    }
    EXPECT_EQ(lines, size_t(kSegments)) << "every segment is drawn once";
    EXPECT_GT(paths, size_t(60));
}

// FillPolygon writes the shifted points back into the caller's array: only points[first..last]
// gain the origin, and the -1 sentinels on either side stay as they were.
TEST(PdfDeviceAdapter, PolygonComesBackWithTheOriginAdded) {
    int32_t counter = 1;
    CPdfContent content(&counter);
    CPdfDeviceAdapter adapter;
    adapter.SetContent(&content);
    adapter.SetOrigin(15, 15);
    ASSERT_TRUE(adapter.Begin("", "", "", 100, 100));
    DevicePoint points[] = {{-1, -1}, {0, 0}, {10, 0}, {0, 10}, {-1, -1}};
    adapter.FillPolygon(1, 3, points);
    EXPECT_EQ(points[0], (DevicePoint{-1, -1}));
    EXPECT_EQ(points[1], (DevicePoint{15, 15}));
    EXPECT_EQ(points[3], (DevicePoint{15, 25}));
    EXPECT_EQ(points[4], (DevicePoint{-1, -1}));
}

// With no content set, Begin fails. The drawing calls after it must still return harmlessly, and
// End reports failure.
TEST(PdfDeviceAdapter, WithoutAStreamBeginFails) {
    CPdfDeviceAdapter adapter;
    EXPECT_FALSE(adapter.Begin("", "", "", 100, 100));
    adapter.MoveTo(0, 0);
    adapter.LineTo(1, 1);
    adapter.SetPen(0, 1);
    EXPECT_FALSE(adapter.End());
}

} // namespace
} // namespace tracemill::render
