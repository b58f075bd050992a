/*
 * Tests each hook set that the output hook table can hold. The device set scales and forwards
 * calls to an output device, which the recording device below turns into text lines. The extents
 * set collects bounds. The null and extents sets draw nothing. The print set turns and shifts
 * points on the page. The DC set draws into an image and paints white into a mask. Scopes put back
 * the earlier set. Each fixture installs its set in SetUp, and every hook is called through
 * gOutputHookTable with a HostWord. For the device set that HostWord is the address of a pair
 * holding the drawing object and the device.
 */
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "app/render/devices/output_device.h"
#include "app/render/drawing_object.h"
#include "app/render/gdi_hook_primitives.h"
#include "app/render/picture_hooks.h"
#include "hook_test_support.h"

namespace tracemill::test {
namespace {

// qRgb sets alpha to 255, so this compares equal to the pixels that QImage::pixel returns for a
// white-filled RGB32 image.
constexpr QRgb kWhitePixel = qRgb(255, 255, 255);

// An output device that writes every call as a line of text.
class RecordingDevice : public render::COutputDevice {
public:
    // polyPolygons_ is what SupportsPolyPolygon reports. Left false, the hooks must break a
    // poly-polygon into FillPolygon calls.
    explicit RecordingDevice(bool polyPolygons = false) : polyPolygons_(polyPolygons) {}

    bool Begin(const char*, const char*, const char*, double, double) override { return true; }
    bool End() override { return true; }
    // Coordinates print with the stream's default formatting, so 1.5 prints as "1.5" and 2.0
    // prints as "2".
    void MoveTo(double x, double y) override { add() << "MoveTo " << x << ' ' << y; }
    void LineTo(double x, double y) override { add() << "LineTo " << x << ' ' << y; }
    // The range is inclusive, first to last. The same points are also copied into triangles so a
    // test can sum their areas.
    void FillPolygon(int32_t first, int32_t last, render::DevicePoint* points) override {
        std::ostringstream& line = add();
        line << "FillPolygon";
        for (int32_t i = first; i <= last; ++i) line << ' ' << points[i].x << ',' << points[i].y;
        triangles.push_back({points + first, points + last + 1});
    }
    // The points array is flat and walked in order, with counts[k] points per ring. For counts {4,
    // 4}, points 0-3 form the first bracket and points 4-7 the second.
    void FillPolyPolygon(render::DevicePoint* points, const uint32_t* counts, uint32_t polygonCount) override {
        std::ostringstream& line = add();
        line << "FillPolyPolygon";
        size_t next = 0;
        for (uint32_t k = 0; k < polygonCount; ++k) {
            line << " [";
            for (uint32_t i = 0; i < counts[k]; ++i, ++next) line << (i ? " " : "") << points[next].x << ',' << points[next].y;
            line << ']';
        }
    }
    bool SupportsPolyPolygon() const override { return polyPolygons_; }
    // The colour is printed in hex without leading zeros, so 0x0000FF prints as "ff". The width
    // goes back to decimal after std::dec.
    void SetPen(gdi::ColorRef colour, double width) override {
        add() << "SetPen " << std::hex << colour << std::dec << ' ' << width;
    }

    // Flushes first, so the line still being written by the last call is included in the copy.
    std::vector<std::string> lines() {
        flush();
        return lines_;
    }
    std::vector<std::vector<render::DevicePoint>> triangles;

private:
    // Each call starts a fresh line, and the previous one is committed before the stream is
    // replaced. A caller can keep writing into the returned stream only until the next add or
    // lines().
    std::ostringstream& add() {
        flush();
        pending_.emplace();
        return *pending_;
    }
    void flush() {
        if (pending_) lines_.push_back(pending_->str());
        pending_.reset();
    }
    bool polyPolygons_;
    // Holds the line still open. It is empty before the first call and after each flush.
    std::optional<std::ostringstream> pending_;
    std::vector<std::string> lines_;
};

// Uses the shoelace sum, taking the absolute value so winding direction does not matter. For
// (0,0),(1,0),(1,1),(0,1) the terms are 0, 1, 1 and 0, so twice is 2 and the area is 1.
double polygonArea(const std::vector<render::DevicePoint>& points) {
    double twice = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const render::DevicePoint& a = points[i];
        const render::DevicePoint& b = points[(i + 1) % points.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2;
}

class DeviceHooks : public HookSetTest {
protected:
    void SetUp() override {
        HookSetTest::SetUp();
        // Makes drawingObject's pass state the current one before the hooks are installed.
        drawIn(drawingObject);
        // Sets the scale to 10,000 for this page size, as the DeviceScale cases confirm. A device
        // integer of 10000 therefore becomes one unit.
        FitDeviceScale(420, 297); // 10,000
        InstallHookSet(HookSet::Device);
    }
    void TearDown() override {
        // Puts the screen set back, so the device hooks do not stay installed once the device is
        // gone.
        InstallHookSet(HookSet::Screen);
        HookSetTest::TearDown();
    }
    // Overwrites the single member pair and returns its address. Only the device from the latest
    // call is reachable through the returned word.
    HostWord host(RecordingDevice& device) {
        pair = {&drawingObject, &device};
        return &pair;
    }
    CDrawingObject drawingObject;
    PassHost pair;
};

struct DeviceScaleCase {
    double width;
    double height;
    double scale;
    bool fitted;
};

// The valid cases show the scale at 10,000 for 420 by 297, 100 for 6000 by 10 and 5000 by 5000,
// 1000 for 4999 by 4999, and 1,000,000 for 1 by 1. A zero, negative, NaN or infinite side is
// refused, and the scale then reads 100 even straight after the 1,000,000 fit.
TEST(DeviceScale, GrowsByTensWhileTheVirtualDeviceStaysSmall) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const DeviceScaleCase cases[] = {
        {420, 297, 10000, true}, {6000, 10, 100, true}, {5000, 5000, 100, true},
        {4999, 4999, 1000, true}, {1, 1, 1000000, true}, {0, 297, 100, false},
        {420, 0, 100, false}, {-420, 297, 100, false}, {nan, 297, 100, false},
        {420, inf, 100, false},
    };
    // The cases share the global scale and run in order, so each check also follows the fit before
    // it.
    for (const DeviceScaleCase& c : cases) {
        EXPECT_EQ(FitDeviceScale(c.width, c.height), c.fitted) << c.width << " x " << c.height;
        EXPECT_EQ(GetDeviceScale(), c.scale) << c.width << " x " << c.height;
    }
}

// Every point is the device integer over the scale, at the centre of its unit of the page
// (half a unit in), as a bitmap's pixel centres stand.
TEST_F(DeviceHooks, PolygonsOfOneAndTwoPointsAndLinesAreScaled) {
    RecordingDevice device;
    // Every hook call below passes this word, so all output lands in this one device.
    const HostWord h = host(device);
    // With a scale of 10,000 and a half-unit shift, (10000, 20000) becomes 1 + 0.5 and 2 + 0.5,
    // giving 1.5 and 2.5.
    gOutputHookTable->moveTo(10000, 20000, h);
    gOutputHookTable->lineTo(15000, 20000, h);
    const std::vector<DevicePoint> points{{0, 0}, {10000, 0}, {10000, 30000}, {5, 7}};
    // A one-point range produces no device call.
    gOutputHookTable->polygon(PointRange{0, 0}, points.data(), h);
    // Two points, (10000,0) and (10000,30000), go out as a MoveTo and LineTo pair, not as a fill.
    gOutputHookTable->polygon(PointRange{1, 2}, points.data(), h);
    gOutputHookTable->polygon(PointRange{0, 2}, points.data(), h);
    // A range whose last index is before its first draws nothing.
    gOutputHookTable->polygon(PointRange{2, 1}, points.data(), h);
    EXPECT_EQ(device.lines(),
              (std::vector<std::string>{"MoveTo 1.5 2.5", "LineTo 2 2.5", "MoveTo 1.5 0.5", "LineTo 1.5 3.5",
                                        "FillPolygon 0.5,0.5 1.5,0.5 1.5,3.5"}));
}

// A strip of four corners or more under half a unit wide (a wide polyline seen from afar) is
// drawn as its outline, a line, as the bitmap shows it; a strip of a unit, and triangles, are
// filled.
TEST_F(DeviceHooks, StripsMuchThinnerThanALineAreDrawnAsTheirOutline) {
    RecordingDevice device;
    const HostWord h = host(device);
    // The thin strip is 2000 device units high, which is 0.2 of a unit. The unit strip is 10000
    // high, a whole unit.
    const std::vector<DevicePoint> thin{{0, 0}, {500000, 0}, {500000, 2000}, {0, 2000}};
    const std::vector<DevicePoint> unit{{0, 0}, {500000, 0}, {500000, 10000}, {0, 10000}};
    const std::vector<DevicePoint> sliver{{0, 0}, {500000, 0}, {0, 2000}};
    gOutputHookTable->polygon(PointRange{0, 3}, thin.data(), h);
    gOutputHookTable->polygon(PointRange{0, 3}, unit.data(), h);
    // The sliver is only 0.2 wide, but as a triangle it is still filled.
    gOutputHookTable->polygon(PointRange{0, 2}, sliver.data(), h);
    EXPECT_EQ(device.lines(), (std::vector<std::string>{"MoveTo 0.5 0.5", "LineTo 50.5 0.5", "LineTo 50.5 0.7",
                                                        "LineTo 0.5 0.7", "LineTo 0.5 0.5",
                                                        "FillPolygon 0.5,0.5 50.5,0.5 50.5,1.5 0.5,1.5",
                                                        "FillPolygon 0.5,0.5 50.5,0.5 0.5,0.7"}));
}

// Five strip points give three triangles, from points 0-2, 1-3 and 2-4. Each keeps the strip's
// point order rather than a common winding.
TEST_F(DeviceHooks, TriangleStripsBecomeTriangles) {
    RecordingDevice device;
    const std::vector<DevicePoint> points{{0, 0}, {10000, 0}, {0, 10000}, {10000, 10000}, {0, 20000}};
    gOutputHookTable->triangleStrip(points.data(), int32_t(points.size()), host(device));
    EXPECT_EQ(device.lines(), (std::vector<std::string>{"FillPolygon 0.5,0.5 1.5,0.5 0.5,1.5",
                                                        "FillPolygon 1.5,0.5 0.5,1.5 1.5,1.5",
                                                        "FillPolygon 0.5,1.5 1.5,1.5 0.5,2.5"}));
}

// A 4 by 4 unit square, outer ring first, followed by a 2 by 2 hole.
const std::vector<DevicePoint> kSquareWithHole{{0, 0},        {40000, 0},     {40000, 40000}, {0, 40000},
                                               {10000, 10000}, {30000, 10000}, {30000, 30000}, {10000, 30000}};

TEST_F(DeviceHooks, PolyPolygonsGoWholeToADeviceThatFillsThem) {
    RecordingDevice device(true);
    // The temporary counts vector lives until the end of the full expression, so the hook can read
    // it.
    gOutputHookTable->polyPolygon(kSquareWithHole.data(), std::vector<int32_t>{4, 4}.data(), 2, host(device));
    EXPECT_EQ(device.lines(),
              (std::vector<std::string>{
                  "FillPolyPolygon [0.5,0.5 4.5,0.5 4.5,4.5 0.5,4.5] [1.5,1.5 3.5,1.5 3.5,3.5 1.5,3.5]"}));
}

// Only the total area of the pieces (16 - 4 = 12) and the call kind are checked, not how the rings
// are cut.
TEST_F(DeviceHooks, PolyPolygonsBecomePolygonsForADeviceThatCannotFillThem) {
    RecordingDevice device(false);
    gOutputHookTable->polyPolygon(kSquareWithHole.data(), std::vector<int32_t>{4, 4}.data(), 2, host(device));
    ASSERT_FALSE(device.triangles.empty());
    double area = 0;
    for (const std::vector<render::DevicePoint>& piece : device.triangles) area += polygonArea(piece);
    EXPECT_NEAR(area, 16.0 - 4.0, 1e-9); // the square less its hole
    for (const std::string& line : device.lines()) EXPECT_TRUE(line.starts_with("FillPolygon")) << line;
}

// Pen 5 maps to index 1 with width 0.5, and pen 6 maps to 300. The plain device still gets width
// 0.5 but index 5's own colour, ff0000. The device using pen widths gets the mapped red, "ff".
// Index 6 keeps its own ff00ff with width 0. Grey mode turns the mapped red into 4c4c4c. Index -7
// gives black with width 0.
TEST_F(DeviceHooks, PenColoursAreMappedOnlyWhenTheDeviceUsesPenWidths) {
    SavedPenTable pens;
    pens[5].mappedColorIndex = 1;
    pens[5].exportWidth = 0.5;
    pens[6].mappedColorIndex = 300; // out of range: the index's own colour
    RecordingDevice plain;
    gOutputHookTable->color(dbIndexColour(5), host(plain));
    RecordingDevice mapped;
    mapped.SetUsePenWidths(true);
    gOutputHookTable->color(dbIndexColour(5), host(mapped));
    gOutputHookTable->color(dbIndexColour(6), host(mapped));
    drawingObject.SetColorMode(kColorModeGray);
    gOutputHookTable->color(dbIndexColour(5), host(mapped));
    gOutputHookTable->color(dbIndexColour(-7), host(mapped));
    EXPECT_EQ(plain.lines(), (std::vector<std::string>{"SetPen ff0000 0.5"}));
    EXPECT_EQ(mapped.lines(), (std::vector<std::string>{"SetPen ff 0.5", "SetPen ff00ff 0", "SetPen 4c4c4c 0.5",
                                                        "SetPen 0 0"}));
}

// A true colour reaches the file as it is, with the pen width of the index beside it; a pen
// set that maps that index to another colour maps the true colour too, where the pens are
// used; the grey mode greys it. (Pens print 0x00BBGGRR.)
TEST_F(DeviceHooks, TrueColoursKeepTheirColourAndTakeThePenOfTheIndexBesideThem) {
    SavedPenTable pens;
    pens[5].exportWidth = 0.5;
    pens[5].mappedColorIndex = 5;
    pens[6].mappedColorIndex = 1;
    // 0xFF8C00 is written 0xRRGGBB. In the pen's 0x00BBGGRR order it becomes 0x008CFF, printed as
    // "8cff".
    const DrawColour orangeBesideBlue{5, 0xFF8C00};
    const DrawColour orangeBesideMagenta{6, 0xFF8C00};
    RecordingDevice plain;
    gOutputHookTable->color(orangeBesideBlue, host(plain));
    gOutputHookTable->color(orangeBesideMagenta, host(plain));
    RecordingDevice withPens;
    withPens.SetUsePenWidths(true);
    gOutputHookTable->color(orangeBesideBlue, host(withPens));
    gOutputHookTable->color(orangeBesideMagenta, host(withPens));
    drawingObject.SetColorMode(kColorModeGray);
    gOutputHookTable->color(orangeBesideBlue, host(withPens));
    // The plain device keeps the true colour for both indexes. Only the width differs: 0.5 from
    // pen 5, and 0 for pen 6, which has no width set.
    EXPECT_EQ(plain.lines(), (std::vector<std::string>{"SetPen 8cff 0.5", "SetPen 8cff 0"}));
    EXPECT_EQ(withPens.lines(), (std::vector<std::string>{"SetPen 8cff 0.5", "SetPen ff 0", "SetPen 9e9e9e 0.5"}));
}

TEST_F(DeviceHooks, TheDrawingObjectOfTheHostIsThePairsFirstMember) {
    RecordingDevice device;
    // The word built by host resolves to the pair's first member. A null word resolves to null.
    EXPECT_EQ(DrawingObjectOfHost(host(device)), &drawingObject);
    EXPECT_EQ(DrawingObjectOfHost(nullptr), nullptr);
    InstallHookSet(HookSet::Screen);
    // Under the screen set, the object's own pass host word resolves to it as well.
    EXPECT_EQ(DrawingObjectOfHost(drawingObject.PassHostWord()), &drawingObject);
}

TEST_F(DeviceHooks, TheStripHookLeftInstalledDrawsThroughTheScreenSetAfterwards) {
    RecordingDevice device;
    InstallHookSet(HookSet::Screen); // the strip slot keeps the device set's hook
    startImage(12, 12);
    color(1);
    const std::vector<DevicePoint> strip{{1, 1}, {10, 1}, {1, 10}, {10, 10}};
    // The strip is handed the object's pass word rather than a device pair, so it draws into the
    // image in colour 1 (red). The recording device receives no calls.
    gOutputHookTable->triangleStrip(strip.data(), 4, drawingObject.PassHostWord());
    finishImage();
    EXPECT_TRUE(device.lines().empty());
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 0, 0));
}

using ExtentsHooks = HookSetTest;

TEST_F(ExtentsHooks, CollectTheBoundsOfLinesAndFills) {
    InstallHookSet(HookSet::Extents);
    // The test holds a reference, so each check reads the live state after the calls before it.
    const ExtentsState& e = GetExtentsState();
    moveTo(5, 5);
    EXPECT_EQ(e.firstPoint, 1); // a lone move adds nothing
    lineTo(-3, 8);
    EXPECT_EQ(e.firstPoint, 0);
    // The bounds come from the move (5,5) and the line end (-3,8).
    EXPECT_EQ((std::array{e.minX, e.minY, e.maxX, e.maxY}), (std::array{-3, 5, 5, 8}));
    moveTo(100, 100);
    polygon({{0, 0}, {2, -9}, {1, 1}});
    lineTo(4, 4); // the move before the polygon no longer counts
    // The -1 count adds no points and skips none, so the third ring is (52,3) alone and (60,60) is
    // never read. A one-point ring still widens maxX to 52.
    polyPolygon({{50, 1}, {51, 2}, {52, 3}, {60, 60}}, {2, -1, 1});
    EXPECT_EQ((std::array{e.minX, e.minY, e.maxX, e.maxY}), (std::array{-3, -9, 52, 8}));
    // Installing the extents set again sets firstPoint back to 1.
    InstallHookSet(HookSet::Extents);
    EXPECT_EQ(e.firstPoint, 1);
}

TEST_F(ExtentsHooks, TheNullAndExtentsSetsDrawNothingAndRefusePictures) {
    startImage(10, 10);
    // Both sets run the same calls on one image. The final count of 100 white pixels out of 10 by
    // 10 shows neither set touched it.
    for (HookSet set : {HookSet::Null, HookSet::Extents}) {
        InstallHookSet(set);
        color(1);
        moveTo(0, 0);
        lineTo(9, 9);
        polygon({{0, 0}, {9, 0}, {9, 9}});
        EXPECT_EQ(gOutputHookTable->rasterImage, RefuseRasterImage);
        EXPECT_EQ(gOutputHookTable->picture, nullptr);
    }
    finishImage();
    EXPECT_EQ(pixelsOf(kWhitePixel).size(), 100u);
}

TEST_F(ExtentsHooks, TheScreenAndPrintSetsTakeRasterImages) {
    const struct {
        HookSet install;
        RasterDataHook rows;
    } sets[] = {{HookSet::Screen, ScreenRasterData}, {HookSet::Print, PrintRasterData}};
    InstallHookSet(HookSet::Screen);
    for (const auto& set : sets) {
        InstallHookSet(set.install);
        EXPECT_EQ(gOutputHookTable->rasterImage, LoadRasterImageHook);
        EXPECT_EQ(gOutputHookTable->hostRasterData, set.rows);
    }
    // Leaves the null set installed at the end.
    InstallHookSet(HookSet::Null);
}

class PrintHooks : public HookSetTest {
protected:
    void SetUp() override {
        HookSetTest::SetUp();
        InstallHookSet(HookSet::Print);
        // The page is 1000 by 800, the print offset is (5,7), and printOutput must be non-zero for
        // anything to be drawn.
        GdiOutputState& state = GetGdiOutputState();
        state.width = 1000;
        state.height = 800;
        state.printOffsetX = 5;
        state.printOffsetY = 7;
        state.printOutput = 1;
    }
};

struct RotationCase {
    int16_t rotation;
    gdi::Point drawnAt;
};

TEST_F(PrintHooks, PointsAreTurnedWithinThePageAndShifted) {
    // These cases trace the point (10,20). Rotation 0 only shifts it, to (15,27). Rotation 1 gives
    // (800-20+5, 10+7) = (785,17). Rotation 2 gives (1000-10+5, 800-20+7) = (995,787). Rotation 3
    // gives (20+5, 1000-10+7) = (25,997). Rotation 7 is drawn like rotation 0.
    const RotationCase cases[] = {{0, {15, 27}}, {1, {785, 17}}, {2, {995, 787}}, {3, {25, 997}}, {7, {15, 27}}};
    for (const RotationCase& c : cases) {
        // 1001 by 1001 holds every rotated point. A zero-length line marks a single pixel.
        startImage(1001, 1001);
        GetGdiOutputState().printRotation = c.rotation;
        color(1);
        moveTo(10, 20);
        lineTo(10, 20);
        finishImage();
        EXPECT_EQ(pixelsOf(qRgb(255, 0, 0)), std::vector<gdi::Point>{c.drawnAt}) << "rotation " << c.rotation;
    }
}

TEST_F(PrintHooks, NothingIsDrawnWithoutThePrintOutputFlag) {
    startImage(100, 100);
    GetGdiOutputState().printOutput = 0;
    color(1);
    moveTo(10, 10);
    lineTo(50, 50);
    lineTo(50, 50);
    polygon({{0, 0}, {40, 0}, {40, 40}});
    polyPolygon({{0, 0}, {40, 0}, {40, 40}}, {3});
    // The last lineTo was at x = 50, and the offset of 5 makes lastX 55.
    EXPECT_EQ(GetGdiOutputState().lastX, 55); // the pen position follows all the same
    finishImage();
    EXPECT_EQ(pixelsOf(kWhitePixel).size(), 10000u);
}

TEST_F(PrintHooks, PensHaveThePrintWidthAndTheMappedColour) {
    startImage(10, 10);
    SavedPenTable pens;
    // Pen 30 has print width 12 and maps to index 5. The pen and the brush both take index 5's
    // blue.
    pens[30] = {0, 12, 5};
    color(30);
    EXPECT_EQ(dc->pen().width, 12);
    EXPECT_EQ(dc->pen().color, gdi::rgb(0, 0, 255));
    EXPECT_EQ(dc->brush().color, gdi::rgb(0, 0, 255));
}

// A true colour prints with the pen of the index beside it: its print width, and its mapped
// colour when the pen set maps that index, else the true colour itself; a shown line weight
// remakes the pen in the same colour.
TEST_F(PrintHooks, TrueColoursTakeThePenOfTheIndexBesideThem) {
    startImage(10, 10);
    SavedPenTable pens;
    pens[30] = {0, 12, 5};
    // Index 40 maps to itself, so a true colour beside it keeps its own RGB.
    pens[40] = {0, 7, 40};  // as the table starts: mapped to itself
    color(DrawColour{40, 0x00A03C});
    EXPECT_EQ(dc->pen().width, 7);
    EXPECT_EQ(dc->pen().color, gdi::rgb(0, 160, 60));
    EXPECT_EQ(dc->brush().color, gdi::rgb(0, 160, 60));
    color(DrawColour{30, 0x00A03C});
    EXPECT_EQ(dc->pen().width, 12);
    EXPECT_EQ(dc->pen().color, gdi::rgb(0, 0, 255)) << "the mapped colour of 30";
    GdiOutputState& state = GetGdiOutputState();
    state.lineWeightFlag = 1;
    color(DrawColour{40, 0x00A03C});
    // With the line-weight flag set, this call remakes the pen. It keeps width 7 and the green
    // true colour, not a mapped index colour.
    gOutputHookTable->lineWidth(40, nullptr);
    EXPECT_EQ(dc->pen().width, 7);
    EXPECT_EQ(dc->pen().color, gdi::rgb(0, 160, 60));
}

TEST_F(PrintHooks, ShownLineWeightsRemakeThePrintersPen) {
    startImage(10, 10);
    SavedPenTable pens;
    // Pen 3 has print width 9 and maps to index 1, which is red.
    pens[3] = {0, 9, 1};
    GdiOutputState& state = GetGdiOutputState();
    state.lineWeightFlag = 1;
    color(3);
    gOutputHookTable->lineWidth(40, nullptr);
    // The call chooses slot 8, yet the rebuilt pen keeps pen 3's width and mapped colour.
    EXPECT_EQ(state.currentSlot, 8);
    EXPECT_EQ(dc->pen().width, 9);
    EXPECT_EQ(dc->pen().color, gdi::rgb(255, 0, 0));
}

class DcHooks : public HookSetTest {
protected:
    void SetUp() override {
        HookSetTest::SetUp();
        startImage(20, 20);
        mask = QImage(20, 20, QImage::Format_RGB32);
        // The mask is first filled grey and then blackened through the DC, so the later black
        // checks show that FillDcBlack covered the whole mask.
        mask.fill(Qt::gray);
        maskDc = std::make_unique<gdi::ImageDeviceContext>(mask);
        FillDcBlack(*maskDc, 20, 20);
        // This is the bottom edge used to turn y. A point at y lands on row 19 - y.
        GetGdiOutputState().height = 19; // the device rectangle's bottom
        InstallDcHookSet(maskDc.get());
    }
    void TearDown() override {
        // Uninstalls before the mask context is destroyed, so the output state never holds a
        // pointer to a freed context.
        InstallDcHookSet(nullptr);
        maskDc.reset();
        HookSetTest::TearDown();
    }
    void finishBoth() {
        finishImage();
        maskDc->end();
    }
    QImage mask;
    std::unique_ptr<gdi::ImageDeviceContext> maskDc;
};

TEST_F(DcHooks, EachPrimitiveGoesInColourIntoTheImageAndWhiteIntoTheMask) {
    color(1);
    moveTo(2, 2);
    lineTo(12, 2);
    moveTo(15, 15);
    lineTo(15, 15);
    color(3);
    polygon({{2, 5}, {6, 5}, {6, 9}, {2, 9}});
    polyPolygon({{10, 5}, {18, 5}, {18, 13}, {10, 13}, {12, 7}, {16, 7}, {16, 11}, {12, 11}}, {4, 4});
    EXPECT_EQ(dc->mapMode(), gdi::MapMode::Text);
    EXPECT_EQ(maskDc->mapMode(), gdi::MapMode::Text);
    EXPECT_EQ(maskDc->pen().color, gdi::rgb(255, 255, 255));
    finishBoth();
    // Toolkit y runs upwards: y = 2 is row 17.
    EXPECT_EQ(image.pixel(2, 17), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(12, 17), qRgb(255, 0, 0));
    // The zero-length line at (15,15) lands on row 19 - 15 = 4.
    EXPECT_EQ(image.pixel(15, 4), qRgb(255, 0, 0));
    // The square spans y from 5 to 9, which is rows 14 to 10, so (4,12) is inside it in colour 3.
    EXPECT_EQ(image.pixel(4, 12), qRgb(0, 255, 0));
    // Row 10 is y = 9, inside the hole that spans y from 7 to 11.
    EXPECT_EQ(image.pixel(14, 10), kWhitePixel); // the hole
    // Every pixel that is not white in the image must be white in the mask, and every other pixel
    // must stay black.
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            const bool drawn = image.pixel(x, y) != kWhitePixel;
            EXPECT_EQ(mask.pixel(x, y), drawn ? kWhitePixel : qRgb(0, 0, 0)) << x << ',' << y;
        }
    }
}

TEST_F(DcHooks, SwitchingOffForgetsTheMaskAndInstallsTheScreenSet) {
    // The DC set uses the screen set's colour hook.
    EXPECT_EQ(gOutputHookTable->hostColor, ScreenSetColor);
    EXPECT_EQ(GetGdiOutputState().mask, maskDc.get());
    InstallDcHookSet(nullptr);
    EXPECT_EQ(GetGdiOutputState().mask, nullptr);
    color(1);
    moveTo(0, 0);
    lineTo(5, 0);
    finishBoth();
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0)); // the screen set does not turn y
    // With the mask forgotten, nothing is painted into it, so it stays black.
    EXPECT_EQ(mask.pixel(0, 0), qRgb(0, 0, 0));
}

using HookSetScopes = HookSetTest;

TEST_F(HookSetScopes, AScopePutsBackTheSetInstalledBeforeItAsThatSetStarts) {
    QImage maskImage(4, 4, QImage::Format_RGB32);
    gdi::ImageDeviceContext mask(maskImage);
    // The DC set is installed first so the scopes have something to put back.
    InstallDcHookSet(&mask);
    {
        HookSetScope nullSet(HookSet::Null);
        EXPECT_EQ(dbInstalledHookSet(), &HookSetTable(HookSet::Null));
        {
            HookSetScope extentsSet(HookSet::Extents);
            EXPECT_EQ(dbInstalledHookSet(), &HookSetTable(HookSet::Extents));
            EXPECT_EQ(gOutputHookTable->hostColor, IgnoreColor);
        }
        EXPECT_EQ(dbInstalledHookSet(), &HookSetTable(HookSet::Null));
        // Changes the mask's pen so the check after the scope can show that the DC set selects its
        // white pen again.
        mask.selectPen(SolidPen(0, gdi::rgb(1, 2, 3)));
    }
    // The DC set is back on its mask, its white pen selected into the mask again.
    EXPECT_EQ(dbInstalledHookSet(), &HookSetTable(HookSet::Dc));
    EXPECT_EQ(gOutputHookTable->hostColor, ScreenSetColor);
    EXPECT_EQ(GetGdiOutputState().mask, &mask);
    EXPECT_EQ(mask.pen().color, gdi::rgb(255, 255, 255));
    InstallDcHookSet(nullptr);
    EXPECT_EQ(dbInstalledHookSet(), &HookSetTable(HookSet::Screen));
    mask.end();
}

// Two drawing objects, each with its own target. The hooks find the target and pen through the
// word they are handed.
TEST_F(HookSetScopes, AHookDrawsInThePassStateOfTheDrawingObjectItIsHanded) {
    CDrawingObject first;
    CDrawingObject second;
    QImage firstImage(4, 3, QImage::Format_RGB32);
    QImage secondImage(4, 3, QImage::Format_RGB32);
    firstImage.fill(Qt::white);
    secondImage.fill(Qt::white);
    gdi::ImageDeviceContext firstDc(firstImage);
    gdi::ImageDeviceContext secondDc(secondImage);
    first.PassState().output.target = &firstDc;
    second.PassState().output.target = &secondDc;
    // Neither state is current: each hook call finds its drawing's own target and pen.
    color(1, first.PassHostWord());
    color(3, second.PassHostWord());
    moveTo(0, 0, first.PassHostWord());
    moveTo(0, 2, second.PassHostWord());
    lineTo(3, 0, first.PassHostWord());
    lineTo(3, 2, second.PassHostWord());
    firstDc.end();
    secondDc.end();
    EXPECT_EQ(first.PassState().output.colorIndex, 1);
    EXPECT_EQ(second.PassState().output.colorIndex, 3);
    EXPECT_EQ(firstImage.pixel(2, 0), qRgb(255, 0, 0));
    EXPECT_EQ(firstImage.pixel(2, 2), kWhitePixel);
    EXPECT_EQ(secondImage.pixel(2, 2), qRgb(0, 255, 0));
    EXPECT_EQ(secondImage.pixel(2, 0), kWhitePixel);
    // The globally current state is not moved by these calls.
    EXPECT_EQ(GetGdiOutputState().lastX, 0); // the current state is left alone
    // The drawing objects are declared before the device contexts, so they outlive them. Clearing
    // the targets stops them holding pointers to destroyed contexts.
    first.PassState().output.target = nullptr;
    second.PassState().output.target = nullptr;
}

} // namespace
} // namespace tracemill::test
