// Real sheets through every output: the fixtures of tests/data/pictures (from their DXF and
// from the DWG our writer makes of them) exported as BMP, SVG and PDF and printed through the
// print path, each picture read back by the tools people use. A stored view direction of any
// length, the leader sheet with filled arrowheads, shape fonts no machine has, the paper space
// of an R12 drawing, a layout holding nothing but its sheet viewport, CJK text of a style
// without its big font, and entities no graphics draw (told once per drawing).
#include <QImage>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/batch/drawing_export.h"
#include "app/render/devices/svg_colour_text.h"
#include "app/render/raster_export.h"
#include "app/render/vector_export.h"
#include "drawing_object_test_support.h"
#include "external_tools.h"
#include "format_pictures.h"
#include "ink_compare.h"
#include "platform/fonts/host_fonts.h"
#include "render_test_support.h"
#include "toolkit/core/drawing.h"
#include "toolkit/read/drawing_loader.h"
#include "toolkit/write/save_driver.h"

namespace tracemill::test {
namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int32_t kSheetBmp = 1, kSheetSvg = 1, kSheetPdf = 4;
// A PDF page holds its picture 15 points in from each edge.
constexpr int kPdfMargin = 15;
// Ink agrees when it lies within this many pixels of ink of the other picture.
constexpr int kSheetReach = 2;
constexpr double kSheetLeastAgreement = 0.95;

// The four pictures of one view.
struct Outputs {
    RgbImage bmp, svg, pdf, print;
};

// The pixel as 0xRRGGBB.
uint32_t pixel(const RgbImage& image, int x, int y) {
    const uint8_t* p = &image.rgb[(size_t(y) * size_t(image.width) + size_t(x)) * 3];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}
bool isSheetRed(uint32_t c) { return (c >> 16 & 0xFF) > 180 && (c >> 8 & 0xFF) < 90 && (c & 0xFF) < 90; }
bool isBlue(uint32_t c) { return (c >> 16 & 0xFF) < 90 && (c >> 8 & 0xFF) < 90 && (c & 0xFF) > 180; }
bool isDark(uint32_t c) { return (c >> 16 & 0xFF) < 90 && (c >> 8 & 0xFF) < 90 && (c & 0xFF) < 90; }
bool isInk(uint32_t c) { return c != 0xFFFFFF; }

int countIf(const RgbImage& image, bool (*test)(uint32_t), int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
    if (x1 < 0) x1 = image.width - 1;
    if (y1 < 0) y1 = image.height - 1;
    int n = 0;
    for (int y = std::max(y0, 0); y <= std::min(y1, image.height - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, image.width - 1); ++x) n += test(pixel(image, x, y));
    return n;
}

// Two pictures of the same size with the same pixels; a difference is named.
testing::AssertionResult samePixels(const RgbImage& a, const RgbImage& b) {
    if (a.width != b.width || a.height != b.height)
        return testing::AssertionFailure() << a.width << " x " << a.height << " against " << b.width << " x " << b.height;
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (pixel(a, x, y) == pixel(b, x, y)) continue;
            if (differing++ == 0) firstX = x, firstY = y;
        }
    }
    if (differing == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << differing << " pixels differ, the first at " << firstX << ", " << firstY;
}

class SheetOutputs : public WhitePaperDrawingObjectTest {
protected:
    void SetUp() override {
        WhitePaperDrawingObjectTest::SetUp();
        // The host's faces, as the program starts them: glyphs of CJK text come from them.
        ASSERT_EQ(dbHostStartup(), 1);
        TM_REQUIRE_TOOL("rsvg-convert");
        TM_REQUIRE_TOOL("pdftoppm");
    }
    void TearDown() override {
        WhitePaperDrawingObjectTest::TearDown();
        dbHostShutdown();
    }

    // The fixture's DXF (of tests/data/`data`) and the DWG our writer makes of it (R12 for
    // "..._r12.dxf").
    std::vector<std::string> both(const std::string& name, const char* data = "pictures") {
        const std::string dxf = (testDataDir() / data / name).string();
        const std::string dwg = (folder / (name + ".dwg")).string();
        Drawing* source = rdOpenDrawing(dxf.c_str(), kOpenOrdinary, 0);
        EXPECT_NE(source, nullptr) << name;
        if (!source) return {dxf};
        const int16_t version = name.ends_with("_r12.dxf") ? 4 : 7;
        EXPECT_EQ(wrSaveDrawing(source, dwg.c_str(), 0, version, kSaveRealSwitch, kSaveDecimalPlaces, kSaveEntitySwitch,
                                kSaveOldDxfFlag),
                  1);
        dbFreeDrawing(source);
        return {dxf, dwg};
    }

    void open(const std::string& path, int32_t layout = -1) {
        ASSERT_EQ(object().Open(path.c_str(), nullptr, true, ""), 0) << path;
        if (layout >= 0) object().SetActiveLayout(layout);
        object().SaveViewState();
    }

    // The current view (`extents`: zoomed to its extents) as a BMP, an SVG and a PDF drawn by
    // rsvg-convert and pdftoppm (its margin cut off), and printed onto a page of that size.
    Outputs outputs(const std::string& stem, bool extents) {
        Outputs out;
        const std::string base = (folder / stem).string();
        EXPECT_TRUE(ExportRasterImage(&object(), kWidth, kHeight, 0, extents, kSheetBmp, 8, false, base + ".dwg"));
        object().RestoreViewState();
        EXPECT_TRUE(ExportVectorFile(&object(), kWidth, kHeight, extents, 3, kSheetSvg, false, base + ".dwg", nullptr));
        object().RestoreViewState();
        EXPECT_TRUE(ExportVectorFile(&object(), kWidth, kHeight, extents, 3, kSheetPdf, false, base + ".dwg", nullptr));
        object().RestoreViewState();
        const std::optional<RgbImage> bmp = readWithImageMagick(base + ".bmp");
        const std::optional<RgbImage> svg = RenderSvg(base + ".svg", base + "-svg.png");
        EXPECT_TRUE(runCommand("pdftoppm -r 72 -png -singlefile " + shellQuote(base + ".pdf") + " " +
                               shellQuote(base + "-pdf")));
        std::optional<RgbImage> pdf = readWithImageMagick(base + "-pdf.png");
        if (bmp) out.bmp = *bmp;
        if (svg) out.svg = *svg;
        if (pdf && pdf->width == kWidth + 2 * kPdfMargin) {
            out.pdf.width = kWidth;
            out.pdf.height = kHeight;
            for (int y = 0; y < kHeight; ++y) {
                const auto row = pdf->rgb.begin() + ((ptrdiff_t(y) + kPdfMargin) * pdf->width + kPdfMargin) * 3;
                out.pdf.rgb.insert(out.pdf.rgb.end(), row, row + kWidth * 3);
            }
        }
        out.print = printed(base, extents);
        EXPECT_EQ(out.bmp.width, kWidth);
        EXPECT_EQ(out.svg.width, kWidth);
        EXPECT_EQ(out.pdf.width, kWidth);
        return out;
    }

    // Where the world points land in the pictures of an export zoomed to its extents: pixel
    // column and row (from the top).
    std::vector<std::pair<int, int>> pixelsOfExport(const std::vector<Point3>& points) {
        std::vector<std::pair<int, int>> out;
        object().SetClientSize(kWidth, kHeight);  // the view the export zoomed to
        for (const Point3& p : points) {
            int32_t x = 0, y = 0;  // device y runs upwards
            object().WorldToDevice(&p, &x, &y);
            out.push_back({x, kHeight - y});
        }
        object().RestoreViewState();
        return out;
    }

    // The view printed through the print path onto a white page of the export's size.
    RgbImage printed(const std::string& base, bool extents) {
        const QImage page = PrintedPage(object(), kWidth, kHeight, extents);
        page.save(QString::fromStdString(base + "-print.png"));
        const std::optional<RgbImage> read = readWithImageMagick(base + "-print.png");
        return read ? *read : RgbImage{};
    }

    // Every output shows the bitmap's picture: its ink where the bitmap has ink, and no ink
    // where the bitmap has none.
    static void expectSamePicture(const Outputs& o, const std::string& what) {
        ASSERT_GT(countIf(o.bmp, isInk), 50) << what << ": the bitmap is blank";
        for (const auto& [format, picture] :
             {std::pair{"SVG", &o.svg}, std::pair{"PDF", &o.pdf}, std::pair{"print", &o.print}}) {
            const InkAgreement agreement = CompareInk(o.bmp, *picture, kSheetReach);
            EXPECT_GE(agreement.recall, kSheetLeastAgreement) << what << " " << format << ": ink of the bitmap missing";
            EXPECT_GE(agreement.precision, kSheetLeastAgreement) << what << " " << format << ": ink the bitmap lacks";
        }
    }

    // The drawing opened (on its current layout) and exported zoomed to its extents, the same
    // picture in every output.
    Outputs exportedEverywhere(const std::string& path, const std::string& stem) {
        open(path);
        Outputs o = outputs(stem, true);
        expectSamePicture(o, stem);
        return o;
    }

    ScratchFolder folder{"sheet-outputs"};
};

// A stored view direction of any length exports the same pictures as one of unit length: the
// model-space view and the paper layout, in every format.
TEST_F(SheetOutputs, AViewDirectionOfAnyLengthExportsTheSamePicture) {
    for (int32_t layout : {0, 1}) {
        SCOPED_TRACE(layout);
        // The reference is taken as every other picture is, after the exports of a drawing
        // before it: the view an open fits to the object's last device rectangle.
        const std::string unitPath = (testDataDir() / "pictures" / "view_direction_1_2000.dxf").string();
        open(unitPath, layout);
        outputs("unit", false);
        open(unitPath, layout);
        const Outputs unit = outputs("unit", false);
        // Model space in its stored view is the same picture in every format (a paper layout
        // in its stored view is placed on the printer's page by its plot settings).
        if (layout == 0) expectSamePicture(unit, "length 1");
        EXPECT_GT(countIf(unit.bmp, isSheetRed), 300) << "the square and its circle";
        for (const char* length : {"0", "5", "100", "1000", "35479"}) {
            for (const std::string& path : both(std::string("view_direction_") + length + "_2000.dxf")) {
                SCOPED_TRACE(path);
                open(path, layout);
                const Outputs other = outputs("other", false);
                EXPECT_TRUE(samePixels(other.bmp, unit.bmp)) << "BMP";
                EXPECT_TRUE(samePixels(other.svg, unit.svg)) << "SVG";
                EXPECT_TRUE(samePixels(other.pdf, unit.pdf)) << "PDF";
                EXPECT_TRUE(samePixels(other.print, unit.print)) << "print";
            }
        }
    }
}

// The leader sheet: each output shows what the SVG shows (whose paths begin with a move of
// their own), with no line across the sheet from the far lines down to the arrowheads.
TEST_F(SheetOutputs, TheLeaderSheetHasNoStrayLines) {
    for (const std::string& path : both("filled_leaders_2000.dxf")) {
        SCOPED_TRACE(path);
        const Outputs o = exportedEverywhere(path, "leaders");
        // The band between the ring of leaders (up to y 160) and the row of far lines (y 190).
        const auto band = pixelsOfExport({{0.0, 168.0, 0.0}, {200.0, 184.0, 0.0}});
        const int bandTop = band[1].second, bandBottom = band[0].second;
        ASSERT_LT(bandTop + 10, bandBottom);
        for (const auto& [format, picture] : {std::pair{"BMP", &o.bmp}, std::pair{"SVG", &o.svg}, std::pair{"PDF", &o.pdf}})
            EXPECT_EQ(countIf(*picture, isInk, 0, bandTop, kWidth - 1, bandBottom), 0) << format;
    }
}

// Text in shape fonts no machine has ("r.shx", "z.shx", ...) draws in the stroke font: every
// row of the sheet shows the ink of the first, in the built-in "simplex.shx".
TEST_F(SheetOutputs, MissingShapeFontsDrawInTheStrokeFont) {
    for (const std::string& path : both("missing_shape_fonts_2000.dxf")) {
        SCOPED_TRACE(path);
        const Outputs o = exportedEverywhere(path, "fonts");
        const auto rows = pixelsOfExport({{0.0, 0.0, 0.0}, {0.0, -20.0, 0.0}});
        const int step = rows[1].second - rows[0].second;  // pixels between rows
        ASSERT_GT(step, 20);
        const auto rowInk = [&](const RgbImage& image, int row) {
            const int baseline = rows[0].second + row * step;
            return countIf(image, isInk, 0, baseline - step * 3 / 4, kWidth - 1, baseline + step / 4);
        };
        // The bitmap's rows to a few pixels; the SVG reader's smoothing falls on each row a
        // little differently. A host face would differ by far more.
        for (const auto& [format, picture, share] : {std::tuple{"BMP", &o.bmp, 0.03}, std::tuple{"SVG", &o.svg, 0.08}}) {
            const int standard = rowInk(*picture, 0);
            ASSERT_GT(standard, 100) << format;
            for (int row = 1; row < 7; ++row)
                EXPECT_NEAR(rowInk(*picture, row), standard, standard * share) << format << " row " << row;
        }
    }
}

// The paper space of an R12 drawing exports as its "Paper" layout: model space inside each of
// the three viewports and nowhere else, the frame and title on the paper; with every layout
// and a vector format both "Modal" and "Paper" are written. The R2000 twin of a drawing whose
// layouts are records exports its layout the same way.
TEST_F(SheetOutputs, TheR12PaperSpaceExportsAsItsPaperLayout) {
    struct Box {
        Point3 low, high;
    };
    const Box viewports[] = {{{20, 80, 0}, {140, 180, 0}}, {{170, 90, 0}, {270, 170, 0}}, {{100, 20, 0}, {200, 80, 0}}};
    for (const std::string& path : both("paper_viewports_r12.dxf")) {
        SCOPED_TRACE(path);
        const Outputs o = exportedEverywhere(path, "paper");
        std::vector<std::string> names;
        EXPECT_EQ(object().GetLayoutNames(&names), 1) << "TILEMODE 0: the paper layout is current";
        EXPECT_EQ(names, (std::vector<std::string>{"Modal", "Paper"}));
        int redOutside = countIf(o.bmp, isSheetRed);
        for (const Box& box : viewports) {
            const auto corners = pixelsOfExport({box.low, box.high});  // lower left, upper right
            const int red = countIf(o.bmp, isSheetRed, corners[0].first - 1, corners[1].second - 1, corners[1].first + 1,
                                    corners[0].second + 1);
            EXPECT_GT(red, 100) << "model space in the viewport at " << box.low.x << ", " << box.low.y;
            redOutside -= red;
        }
        EXPECT_EQ(redOutside, 0) << "model space outside the viewports";
        EXPECT_GT(countIf(o.bmp, isBlue), 400) << "the frame and the title";

        // Every layout into SVG files of their own.
        DrawingExportRequest request;
        request.output = (folder / "every.dwg").string();
        request.vectorFormat = kSheetSvg;
        request.width = kWidth;
        request.height = kHeight;
        request.zoomExtents = true;
        request.colorMode = 3;
        request.layout = kExportEveryLayout;
        std::vector<std::string> written;
        DrawingExportEvents events;
        events.output = [&](const std::string& file, bool ok, const std::string&) {
            if (ok) written.push_back(std::filesystem::path(file).filename().string());
        };
        EXPECT_TRUE(ExportOpenDrawing(object(), request, events));
        EXPECT_EQ(written, (std::vector<std::string>{"every-Modal.svg", "every-Paper.svg"}));
        const std::optional<RgbImage> modal = RenderSvg((folder / "every-Modal.svg").string(), (folder / "m.png").string());
        const std::optional<RgbImage> paper = RenderSvg((folder / "every-Paper.svg").string(), (folder / "p.png").string());
        ASSERT_TRUE(modal && paper);
        EXPECT_EQ(countIf(*modal, isBlue), 0) << "model space has no paper";
        EXPECT_GT(countIf(*modal, isSheetRed), 300);
        EXPECT_GT(countIf(*paper, isBlue), 400);
        EXPECT_GT(countIf(*paper, isSheetRed), 300);

        // A raster format by the same rule: both layouts, each its own picture (the current
        // one, "Paper", was all it wrote).
        request.vectorFormat = 0;
        request.rasterFormat = kSheetBmp;
        request.output = (folder / "image.dwg").string();
        written.clear();
        EXPECT_TRUE(ExportOpenDrawing(object(), request, events));
        EXPECT_EQ(written, (std::vector<std::string>{"image-Modal.bmp", "image-Paper.bmp"}));
        const std::optional<RgbImage> modalBmp = readWithImageMagick(folder / "image-Modal.bmp");
        const std::optional<RgbImage> paperBmp = readWithImageMagick(folder / "image-Paper.bmp");
        ASSERT_TRUE(modalBmp && paperBmp);
        EXPECT_EQ(countIf(*modalBmp, isBlue), 0) << "model space has no paper";
        EXPECT_GT(countIf(*modalBmp, isSheetRed), 300);
        EXPECT_GT(countIf(*paperBmp, isBlue), 400);
        EXPECT_GT(countIf(*paperBmp, isSheetRed), 300);
    }
}

// Opened for export with layout 1 asked for, an R12 drawing shows its paper space; with 0, its
// model space.
TEST_F(SheetOutputs, AnExportAsksForEitherLayoutOfAnR12Drawing) {
    const std::string path = (testDataDir() / "pictures" / "paper_viewports_r12.dxf").string();
    std::string reason;
    for (int32_t layout : {0, 1, kExportCurrentLayout}) {
        SCOPED_TRACE(layout);
        ASSERT_TRUE(OpenDrawingForExport(object(), path, layout, nullptr, reason)) << reason;
        EXPECT_EQ(object().GetActiveLayoutName(), layout == 0 ? "Modal" : "Paper");
    }
}

// A layout holding nothing but its sheet viewport, with limits larger than its paper, shows
// its paper in every output.
TEST_F(SheetOutputs, ALayoutOfOnlyItsSheetViewportShowsItsPaper) {
    for (const std::string& path : both("overall_viewport_only_2000.dxf")) {
        SCOPED_TRACE(path);
        open(path, 1);
        ASSERT_TRUE(object().IsPaperLayoutCurrent());
        const Outputs o = outputs("sheet", true);
        // The outline of the paper (297 x 210), not of the limits (1000 x 800): its ink box has
        // the paper's shape.
        int left = kWidth, right = -1, top = kHeight, bottom = -1;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (!isDark(pixel(o.bmp, x, y))) continue;
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
        ASSERT_LT(left, right) << "the paper's outline";
        EXPECT_NEAR(double(right - left) / double(bottom - top), 297.0 / 210.0, 0.03);
        for (const auto& [format, picture] : {std::pair{"SVG", &o.svg}, std::pair{"PDF", &o.pdf}}) {
            const InkAgreement agreement = CompareInk(o.bmp, *picture, kSheetReach);
            EXPECT_GE(agreement.recall, kSheetLeastAgreement) << format;
            EXPECT_GE(agreement.precision, kSheetLeastAgreement) << format;
        }
        // A print puts the layout on the printer's paper: nothing of it is drawn.
        EXPECT_EQ(countIf(o.print, isInk), 0) << "print";
    }
}

// Paper space that holds a title block and no viewport, in a 2000 file without layout records
// and in a layout of its own (and in the 2000 DWG our writer makes of each), is layout 1 for an
// export ("/a 1"), opened on its paper and its entities: the title block's red circle in every
// output (a print puts the layout's plot area on the page, so it is another picture of it);
// model space has none of it. Before, the drawing had its model layout alone and "/a 1" was
// refused.
TEST_F(SheetOutputs, APaperLayoutWithoutAViewportExportsItsTitleBlock) {
    for (const char* name : {"paper_title_none_2000.dxf", "paper_title_2000.dxf"}) {
        for (const std::string& path : both(name, "render")) {
            SCOPED_TRACE(path);
            std::string reason;
            ASSERT_TRUE(OpenDrawingForExport(object(), path, 1, nullptr, reason)) << reason;
            ASSERT_EQ(object().GetActiveLayoutName(), "Layout1");
            ASSERT_TRUE(object().IsPaperLayoutCurrent());
            object().SaveViewState();
            const Outputs o = outputs("title", true);
            for (const auto& [format, picture] : {std::pair{"SVG", &o.svg}, std::pair{"PDF", &o.pdf}}) {
                const InkAgreement agreement = CompareInk(o.bmp, *picture, kSheetReach);
                EXPECT_GE(agreement.recall, kSheetLeastAgreement) << format;
                EXPECT_GE(agreement.precision, kSheetLeastAgreement) << format;
            }
            EXPECT_GT(countIf(o.print, isSheetRed), 200) << "the circle printed";
            // The circle, centre (148.5, 105) and radius 50, drawn round and not filled.
            const auto at = pixelsOfExport({{148.5, 105.0, 0.0}, {198.5, 105.0, 0.0}});
            const int cx = at[0].first, cy = at[0].second, r = at[1].first - at[0].first;
            ASSERT_GT(r, 50) << "the circle's radius in pixels";
            const int onCircle = countIf(o.bmp, isSheetRed, cx - r - 2, cy - r - 2, cx + r + 2, cy + r + 2);
            EXPECT_GT(onCircle, 4 * r) << "the title block's circle";
            EXPECT_EQ(countIf(o.bmp, isSheetRed), onCircle) << "red beside the circle";
            EXPECT_EQ(countIf(o.bmp, isSheetRed, cx - r / 2, cy - r / 2, cx + r / 2, cy + r / 2), 0) << "inside the circle";

            ASSERT_TRUE(OpenDrawingForExport(object(), path, 0, nullptr, reason)) << reason;
            ASSERT_FALSE(object().IsPaperLayoutCurrent());
            object().SaveViewState();
            EXPECT_TRUE(ExportRasterImage(&object(), kWidth, kHeight, 0, true, kSheetBmp, 8, false, (folder / "model.dwg").string()));
            const std::optional<RgbImage> model = readWithImageMagick(folder / "model.bmp");
            ASSERT_TRUE(model);
            EXPECT_GT(countIf(*model, isInk), 50) << "the model-space line";
            EXPECT_EQ(countIf(*model, isSheetRed), 0) << "model space holds nothing of the title block";
        }
    }
}

// CJK and Hangul text of a style whose big font is missing draws filled glyphs in every
// output, where '?' stood before.
TEST_F(SheetOutputs, CjkTextOfAMissingBigFontIsDrawn) {
    for (const std::string& path : both("cjk_big_font_2000.dxf")) {
        SCOPED_TRACE(path);
        const Outputs o = exportedEverywhere(path, "cjk");
        EXPECT_GT(countIf(o.bmp, isDark), 15000) << "four filled glyphs across the picture, not the strokes of '?'";
    }
}

// Entities of a class without graphics draw nothing, and the drawing object tells so once per
// drawing: the class and the count, after the first export, and not again while the counts
// stay as they are.
TEST_F(SheetOutputs, EntitiesThatCannotBeDrawnAreToldOnce) {
    // The DXF alone: its DWG save leaves out entities kept as their class's DXF groups (and
    // tells it), so the DWG read back holds none of them.
    for (const std::string& path : {both("custom_class_2000.dxf").front()}) {
        SCOPED_TRACE(path);
        open(path);
        EXPECT_TRUE(ExportRasterImage(&object(), kWidth, kHeight, 0, true, kSheetBmp, 8, false,
                                      (folder / "custom.dwg").string()));
        EXPECT_EQ(object().TakeLeftOutNotice(),
                  "left out of the picture: 2 entities of class TMGISLABEL (no stored graphics), 6 entities of class "
                  "TMGISPOINT (no stored graphics)");
        EXPECT_TRUE(ExportVectorFile(&object(), kWidth, kHeight, true, 3, kSheetSvg, false,
                                     (folder / "custom.dwg").string(), nullptr));
        EXPECT_EQ(object().TakeLeftOutNotice(), "") << "told once";
    }
    open((testDataDir() / "pictures" / "view_direction_1_2000.dxf").string());
    EXPECT_EQ(object().TakeLeftOutNotice(), "") << "a drawing whose entities all draw";
}

// The number of dots of ink (pieces of ink pixels that touch, corners included) inside the box.
int countDots(const RgbImage& image, const InkBox& box) {
    const auto ink = [&](int x, int y) {
        const uint8_t* p = &image.rgb[(size_t(y) * size_t(image.width) + size_t(x)) * 3];
        return p[0] < 160 || p[1] < 160 || p[2] < 160;
    };
    std::vector<uint8_t> seen(size_t(image.width) * size_t(image.height), 0);
    int dots = 0;
    for (int y = box.top; y <= box.bottom; ++y) {
        for (int x = box.left; x <= box.right; ++x) {
            if (seen[size_t(y) * size_t(image.width) + size_t(x)] || !ink(x, y)) continue;
            ++dots;
            std::vector<std::pair<int, int>> stack{{x, y}};
            seen[size_t(y) * size_t(image.width) + size_t(x)] = 1;
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = px + dx, ny = py + dy;
                        if (nx < box.left || nx > box.right || ny < box.top || ny > box.bottom) continue;
                        uint8_t& mark = seen[size_t(ny) * size_t(image.width) + size_t(nx)];
                        if (mark || !ink(nx, ny)) continue;
                        mark = 1;
                        stack.push_back({nx, ny});
                    }
                }
            }
        }
    }
    return dots;
}

// The dots of a hatch pattern (dashes of length 0) are in every format: the EPS writes each as
// a round-capped stroke of length 0, the HP-GL/2 file puts its pen down on the point and the CGM
// writes a line of the point twice, as the SVG writes a path of length 0. Before, the EPS and
// the HP-GL/2 file held the square alone.
TEST_F(SheetOutputs, EveryFormatDrawsTheDotsOfAHatchPattern) {
    for (const char* tool : {"rsvg-convert", "pdftoppm", "gs", "hp2xx"}) {
        TM_REQUIRE_TOOL(tool);
    }
    for (const std::string& path : both("dots_hatch_2000.dxf")) {
        SCOPED_TRACE(path);
        open(path);
        RgbImage bitmap;
        std::vector<Drawn> drawn;
        ExportAndDraw(object(), true, (folder / "dots").string(), bitmap, drawn);
        // Inside the square's outline: rows 5 apart of dots 10 apart, 19 rows of 9 at least.
        InkBox inside = InkBoxOf(bitmap);
        ASSERT_FALSE(inside.Empty());
        const int margin = inside.Width() / 40;
        inside = {inside.left + margin, inside.top + margin, inside.right - margin, inside.bottom - margin};
        const int dots = countDots(bitmap, inside);
        EXPECT_GE(dots, 19 * 9) << "BMP";
        for (const Drawn& format : drawn) {
            SCOPED_TRACE(format.format);
            ASSERT_TRUE(format.picture);
            InkBox box = InkBoxOf(*format.picture);
            ASSERT_FALSE(box.Empty());
            const int m = box.Width() / 40;
            box = {box.left + m, box.top + m, box.right - m, box.bottom - m};
            // rsvg-convert draws a dot of a unit (a disc of a pixel across) only where the disc
            // covers a pixel's centre; the SVG holds every dot as the PDF does. Every other
            // reader draws them all, a reader dropping a dot or two where another rounds it onto
            // the next pixel at most.
            const bool svg = std::string(format.format).starts_with("SVG");
            EXPECT_GE(countDots(*format.picture, box), dots * (svg ? 60 : 95) / 100);
        }
    }
}

// How many pixels of the picture lie within `reach` of the colour in each of red, green, blue.
int countNear(const RgbImage& image, uint32_t colour, int reach) {
    int n = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint32_t c = pixel(image, x, y);
            bool near = true;
            for (int shift : {16, 8, 0})
                near = near && std::abs(int(c >> shift & 0xFF) - int(colour >> shift & 0xFF)) <= reach;
            n += near;
        }
    }
    return n;
}

// The bit count a BMP file's header gives.
int bmpBitCount(const std::string& path) {
    const std::vector<uint8_t> bytes = readFileBytes(path);
    return bytes.size() > 29 ? bytes[28] | bytes[29] << 8 : 0;
}

// The true colours of tests/data/pictures/true_colours_2004.dxf: each row a solid hatch and a
// line of a true colour beside an index of another colour, and the layer TEAL's.
struct TrueColourRow {
    const char* name;
    uint32_t rgb;      // as the file gives it
    uint32_t palette;  // the nearest colour of the indices' table
    uint32_t beside;   // the colour the index beside it draws in on white paper
    double y;          // the row's line runs at this height
};
constexpr TrueColourRow kTrueColourRows[] = {
    {"green", 0x00A03C, 0x00A629, 0x000000, 20.0},
    {"dark grey", 0x222222, 0x262113, 0x0000FF, 70.0},
    {"orange", 0xFF8C00, 0xFF8000, 0xFF0000, 120.0},
    {"teal, the layer's", 0x14788C, 0x008080, 0x00FF00, 170.0},
};

// True colours draw as the file gives them in the bitmap (then of 24 bits), the print and every
// vector file that holds direct colours, never in the colour of the index beside them (the
// probe's orange, dark grey and green drew red, blue and black); GIF and PCX, whose palette is
// the indices' table, show the nearest colour of it. The DWG 2000 our writer saves of it holds
// the nearest indices and draws their colours; a bitmap without true colours keeps its 8 bits.
TEST_F(SheetOutputs, TrueColoursDrawAsTheFileGivesThem) {
    for (const char* tool : {"rsvg-convert", "pdftoppm", "gs", "hp2xx"}) {
        TM_REQUIRE_TOOL(tool);
    }
    const std::string path = (testDataDir() / "pictures" / "true_colours_2004.dxf").string();
    open(path);
    const std::string base = (folder / "true-colours").string();
    RgbImage bitmap;
    std::vector<Drawn> drawn;
    ExportAndDraw(object(), true, base, bitmap, drawn);
    EXPECT_EQ(bmpBitCount(base + ".bmp"), 24);
    const RgbImage print = printed(base, true);
    // Each row's square is over a hundred pixels on a side; the readers smooth its edges.
    constexpr int kSquare = 8000;
    for (const TrueColourRow& row : kTrueColourRows) {
        SCOPED_TRACE(row.name);
        EXPECT_GT(countNear(bitmap, row.rgb, 0), kSquare) << "BMP";
        EXPECT_EQ(countNear(bitmap, row.beside, 2), 0) << "BMP";
        EXPECT_GT(countNear(print, row.rgb, 0), kSquare) << "print";
        EXPECT_EQ(countNear(print, row.beside, 2), 0) << "print";
        for (const Drawn& format : drawn) {
            if (std::string_view(format.format) == "HP-GL/2") continue;  // below: its pens
            ASSERT_TRUE(format.picture) << format.format;
            EXPECT_GT(countNear(*format.picture, row.rgb, 2), kSquare) << format.format;
            EXPECT_EQ(countNear(*format.picture, row.beside, 2), 0) << format.format;
        }
    }
    // The lines too, at the middle of each.
    std::vector<Point3> middles;
    for (const TrueColourRow& row : kTrueColourRows) middles.push_back({80.0, row.y, 0.0});
    const auto at = pixelsOfExport(middles);
    for (size_t i = 0; i < std::size(kTrueColourRows); ++i) {
        bool found = false;
        for (int dy = -1; dy <= 1; ++dy)
            found = found || pixel(bitmap, at[i].first, at[i].second + dy) == kTrueColourRows[i].rgb;
        EXPECT_TRUE(found) << kTrueColourRows[i].name << ": its line";
    }
    // The plotter's pens are defined in the true colours.
    const std::vector<uint8_t> plot = readFileBytes(base + ".hgl");
    const std::string plotText(plot.begin(), plot.end());
    for (const char* pen : {",0,160,60;", ",34,34,34;", ",255,140,0;", ",20,120,140;"})
        EXPECT_NE(plotText.find(pen), std::string::npos) << pen;

    // GIF and PCX: the nearest colour of the palette, never the true colour nor the beside.
    for (const auto& [format, extension] : {std::pair{kRasterGif, ".gif"}, std::pair{kRasterPcx, ".pcx"}}) {
        SCOPED_TRACE(extension);
        object().RestoreViewState();
        ASSERT_TRUE(ExportRasterImage(&object(), kWidth, kHeight, 0, true, format, 8, false, base + extension));
        const std::optional<RgbImage> picture = readWithImageMagick(base + extension);
        ASSERT_TRUE(picture);
        for (const TrueColourRow& row : kTrueColourRows) {
            EXPECT_GT(countNear(*picture, row.palette, 0), kSquare) << row.name;
            EXPECT_EQ(countNear(*picture, row.rgb, 0), 0) << row.name;
            EXPECT_EQ(countNear(*picture, row.beside, 0), 0) << row.name;
        }
    }

    // True colours that are colours of the indices (red and green given as true colours) keep
    // the bitmap in the 8 bits of their table.
    for (auto& node : *object().GetDrawing()->modelSpace) {
        if (node.record.header.trueColour() != kNoTrueColour) node.record.header.setTrueColour(0xFF0000);
    }
    for (auto& node : object().GetDrawing()->layers) {
        if (node.record.trueColour != kNoTrueColour) node.record.trueColour = 0x00FF00;
    }
    object().RestoreViewState();
    ASSERT_TRUE(ExportRasterImage(&object(), kWidth, kHeight, 0, true, kRasterBmp, 8, false, base + "-red.bmp"));
    EXPECT_EQ(bmpBitCount(base + "-red.bmp"), 8);
    const std::optional<RgbImage> red = readWithImageMagick(base + "-red.bmp");
    ASSERT_TRUE(red);
    EXPECT_GT(countNear(*red, 0xFF0000, 0), 3 * kSquare);

    // Saved as DWG 2000: the nearest indices, drawn in their colours.
    const std::vector<std::string> twins = both("true_colours_2004.dxf");
    ASSERT_EQ(twins.size(), 2u);
    open(twins[1]);
    ASSERT_TRUE(ExportRasterImage(&object(), kWidth, kHeight, 0, true, kRasterBmp, 8, false, base + "-saved.bmp"));
    EXPECT_EQ(bmpBitCount(base + "-saved.bmp"), 8) << "no true colour is left";
    const std::optional<RgbImage> saved = readWithImageMagick(base + "-saved.bmp");
    ASSERT_TRUE(saved);
    for (const TrueColourRow& row : kTrueColourRows)
        EXPECT_GT(countNear(*saved, row.palette, 0), kSquare) << row.name << " saved";
}

// The ink of a pixel on white paper, whatever share of the paper an edge pixel holds: orange
// keeps the share of green over blue to red over blue of (255, 140, 0), red has as much green
// as blue, black ink is grey.
enum class Ink { kNone, kOrange, kRed, kBlack, kOther };
Ink inkOf(uint32_t c) {
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    if (std::max({r, g, b}) - std::min({r, g, b}) < 30) return r < 200 ? Ink::kBlack : Ink::kNone;
    if (r < g || g < b || r - b < 60) return Ink::kOther;
    const double share = double(g - b) / double(r - b);
    if (share >= 0.35 && share <= 0.75) return Ink::kOrange;
    return share <= 0.15 ? Ink::kRed : Ink::kOther;
}

// How much of each ink a band of rows holds, and the columns it spans.
struct InkInBand {
    int count = 0;
    int left = 1 << 30, right = -1;
};
std::array<InkInBand, 5> inksInBand(const RgbImage& image, int top, int bottom) {
    std::array<InkInBand, 5> inks{};
    for (int y = std::max(top, 0); y <= std::min(bottom, image.height - 1); ++y) {
        for (int x = 0; x < image.width; ++x) {
            InkInBand& ink = inks[size_t(inkOf(pixel(image, x, y)))];
            ++ink.count;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
        }
    }
    return inks;
}

// An MTEXT run coloured by a true-colour code ("{\c36095;ORANGE} plain": red in the number's
// low byte) draws in that colour, in the bitmap (then of 24 bits, the colour as it is), the SVG
// (its strokes of the colour), the PDF and the print, and the text after the run in the
// entity's colour; "{\C1;RED} plain" beside it alike. Before, the code was drawn as the text
// "c36095;ORANGE" in the entity's colour, and the text after "{\C1;RED}" drew red. The DWG 2000
// our writer saves of it holds the nearest index, drawn in its colour.
TEST_F(SheetOutputs, AnMTextTrueColourCodeDrawsInItsColour) {
    const std::vector<std::string> twins = both("mtext_true_colour_2004.dxf");
    ASSERT_EQ(twins.size(), 2u);
    open(twins[0]);
    const Outputs o = outputs("mtext-colours", true);
    EXPECT_EQ(bmpBitCount((folder / "mtext-colours.bmp").string()), 24);
    EXPECT_NE(ReadWholeFile(folder / "mtext-colours.svg").find("stroke=\"" + render::SvgColourText(gdi::rgb(255, 140, 0)) + "\""),
              std::string::npos);
    // The MTEXTs' rows, the first from its baseline at 0 up, the second at -20; each text 10 high
    // and its descenders less than 5 below.
    const auto rows = pixelsOfExport({{0.0, 16.0, 0.0}, {0.0, -5.0, 0.0}, {0.0, -25.0, 0.0}});
    const struct {
        const char* name;
        int top, bottom;
        Ink run;
    } bands[] = {{"{\\c36095;ORANGE} plain", rows[0].second, rows[1].second, Ink::kOrange},
                 {"{\\C1;RED} plain", rows[1].second, rows[2].second, Ink::kRed}};
    for (const auto& [format, picture] : {std::pair{"BMP", &o.bmp}, std::pair{"SVG", &o.svg}, std::pair{"PDF", &o.pdf},
                                          std::pair{"print", &o.print}}) {
        for (const auto& band : bands) {
            SCOPED_TRACE(std::string(format) + " " + band.name);
            const auto inks = inksInBand(*picture, band.top, band.bottom);
            const InkInBand& run = inks[size_t(band.run)];
            const InkInBand& plain = inks[size_t(Ink::kBlack)];
            EXPECT_GT(run.count, 200) << "the run in its colour";
            EXPECT_GT(plain.count, 200) << "the text after it in the entity's colour";
            EXPECT_LT(run.right, plain.left) << "the run before the plain text";
            const Ink other = band.run == Ink::kOrange ? Ink::kRed : Ink::kOrange;
            EXPECT_EQ(inks[size_t(other)].count, 0);
        }
    }
    EXPECT_GT(countNear(o.bmp, 0xFF8C00, 0), 200) << "the true colour as it is";

    // Saved as DWG 2000: the code of the nearest index, orange (255, 128, 0).
    open(twins[1]);
    const Outputs saved = outputs("mtext-colours-saved", true);
    EXPECT_GT(countNear(saved.bmp, 0xFF8000, 0), 200);
    const auto inks = inksInBand(saved.bmp, bands[0].top, bands[0].bottom);
    EXPECT_LT(inks[size_t(Ink::kOrange)].right, inks[size_t(Ink::kBlack)].left);
}

// A drawing of one POINT has extents without size: its picture is centred on the point at the
// size of a view of no extents (11 x 8.5), in every output. Before, every output was blank.
TEST_F(SheetOutputs, APictureOfOnePointIsCentredOnIt) {
    for (const std::string& path : both("single_point_2000.dxf")) {
        SCOPED_TRACE(path);
        open(path);
        object().SetClientSize(kWidth, kHeight);
        const ViewBlock view = object().GetView();
        EXPECT_NEAR(view.target.x, 50.0, 1e-6);
        EXPECT_NEAR(view.target.y, 60.0, 1e-6);
        EXPECT_NEAR(view.height, 8.5, 1e-6);
        object().RestoreViewState();
        const Outputs o = outputs("point", true);
        // The dot of a unit, at the middle of the picture, between four pixels.
        for (const auto& [format, picture] : {std::pair{"BMP", &o.bmp}, std::pair{"PDF", &o.pdf}, std::pair{"print", &o.print}}) {
            int ink = 0;
            for (int y = 0; y < picture->height; ++y) {
                for (int x = 0; x < picture->width; ++x) {
                    if (!isInk(pixel(*picture, x, y))) continue;
                    ++ink;
                    EXPECT_LE(std::abs(2 * x + 1 - kWidth), 4) << format << " ink at " << x << ", " << y;
                    EXPECT_LE(std::abs(2 * y + 1 - kHeight), 4) << format << " ink at " << x << ", " << y;
                }
            }
            EXPECT_GT(ink, 0) << format << " is blank";
        }
        // rsvg-convert draws no pixel of a dot of a unit whose disc covers no pixel's centre.
        EXPECT_NE(ReadWholeFile(folder / "point.svg").find("M400 300L400 300"), std::string::npos);
    }
}

// A drawing that stores no view of its own (an R12 DXF whose header holds only $ACADVER) opens
// zoomed to its extents, for the window and for exports of its current view; a view in its
// header or in an "*ACTIVE" viewport is kept. Before, it opened on the template's view of about
// 0..12 x 0..9 and showed nothing of its entities at 400 to 500.
TEST_F(SheetOutputs, ADrawingWithoutAViewOpensOnItsExtents) {
    const struct {
        const char* fixture;
        Point2 centre;
        double least, most;  // the view height
    } cases[] = {
        {"no_view_r12.dxf", {450.0, 450.0}, 100.0, 130.0},
        // Stored views of height 50, the vport's of aspect 1.5, fitted to the device.
        {"header_view_r10.dxf", {425.0, 425.0}, 50.0, 65.0},
        {"vport_view_r12.dxf", {475.0, 475.0}, 50.0, 65.0},
    };
    for (const auto& c : cases) {
        // A DWG file always stores a view (our writer stores the template's for this one).
        const bool noView = std::string(c.fixture) == "no_view_r12.dxf";
        const std::vector<std::string> paths =
            noView ? std::vector<std::string>{(testDataDir() / "pictures" / c.fixture).string()} : both(c.fixture);
        for (const std::string& path : paths) {
            SCOPED_TRACE(path);
            open(path);
            const ViewBlock view = object().GetView();
            EXPECT_NEAR(view.target.x, c.centre.x, 1e-6);
            EXPECT_NEAR(view.target.y, c.centre.y, 1e-6);
            EXPECT_GE(view.height, c.least - 1e-6);
            EXPECT_LE(view.height, c.most + 1e-6);
            if (!noView) continue;
            // The current view exported shows the whole drawing, as large as the picture allows.
            const Outputs o = outputs("no-view", false);
            expectSamePicture(o, "the current view");
            const InkBox box = InkBoxOf(o.bmp);
            ASSERT_FALSE(box.Empty()) << "the current view is blank";
            EXPECT_GE(box.Height(), kHeight * 3 / 4);
            EXPECT_NEAR((box.top + box.bottom) / 2.0, kHeight / 2.0, 3.0);
            EXPECT_NEAR((box.left + box.right) / 2.0, kWidth / 2.0, 3.0);
        }
    }
}

// A layout with nothing on its paper, plotted by its extents, which are unset (a real 2000
// retaining-wall sheet's "Layout1"), shows its paper: Letter turned once, at its limits, in its
// own view and zoomed to its extents, as a bitmap, an SVG and a PDF. Before, every output was
// white: the unset extents gave the sheet a scale and place of 1e20.
TEST_F(SheetOutputs, ALayoutPlottedByItsUnsetExtentsShowsItsPaper) {
    const std::vector<std::string> paths = both("unset_extents_layout_2000.dxf");
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // The DWG our writer makes, zoomed to its extents only.
        for (bool extents : {false, true}) {
            if (!extents && path != paths.front()) continue;
            SCOPED_TRACE(extents ? "zoomed to its extents" : "in its own view");
            open(path, 1);
            ASSERT_TRUE(object().IsPaperLayoutCurrent());
            const Outputs o = outputs("unset-extents", extents);
            for (const auto& [format, picture] :
                 {std::pair{"BMP", &o.bmp}, std::pair{"SVG", &o.svg}, std::pair{"PDF", &o.pdf}}) {
                const InkBox box = InkBoxOf(*picture);
                ASSERT_FALSE(box.Empty()) << format << " is white";
                // The outline of the Letter sheet, lying as the limits do (wider than high).
                if (extents) {
                    EXPECT_NEAR(double(box.Width()) / double(box.Height()), 279.4 / 215.9, 0.03) << format;
                }
            }
            EXPECT_EQ(object().TakeLeftOutNotice(), "") << "the paper is drawn";
        }
    }
}

// A layout whose numbers give no sheet at all (paper 0 x 0, limits and extents unset) cannot
// show its paper: the export says why, once.
TEST_F(SheetOutputs, ALayoutWithoutASheetSaysWhy) {
    open((testDataDir() / "pictures" / "no_sheet_layout_2000.dxf").string(), 1);
    ASSERT_TRUE(object().IsPaperLayoutCurrent());
    EXPECT_TRUE(ExportRasterImage(&object(), kWidth, kHeight, 0, true, kSheetBmp, 8, false, (folder / "no-sheet.dwg").string()));
    EXPECT_EQ(object().TakeLeftOutNotice(),
              "layout \"Sheet\" has no paper to draw: its paper is 0 x 0 and neither its limits, (1e+20, 1e+20) to "
              "(-1e+20, -1e+20), nor its extents, (1e+20, 1e+20) to (-1e+20, -1e+20), are a box");
    EXPECT_TRUE(ExportVectorFile(&object(), kWidth, kHeight, true, 3, kSheetSvg, false, (folder / "no-sheet.dwg").string(),
                                 nullptr));
    EXPECT_EQ(object().TakeLeftOutNotice(), "") << "told once";
}

// Styles naming the files of faces no Debian package installs ("arial.ttf" with or without the
// face name "Arial" in its extended data, "times.ttf", "cour.ttf") draw in their stand-ins of
// docs/host-fonts.md: filled glyphs, far more ink than the stroke font's row. Before, Arial drew
// in the stroke font, and no font went missing.
TEST_F(SheetOutputs, StylesOfUninstalledFaceFilesDrawInTheirStandIns) {
    for (const std::string& path : both("arial_styles_2000.dxf")) {
        SCOPED_TRACE(path);
        const Outputs o = exportedEverywhere(path, "arial");
        for (const std::string& missing : WalkTracesOf(object().GetDrawing()).missingFonts)
            EXPECT_EQ(missing.find(".ttf"), std::string::npos) << missing << " is missing";
        const auto rows = pixelsOfExport({{0.0, 0.0, 0.0}, {0.0, -20.0, 0.0}});
        const int step = rows[1].second - rows[0].second;
        ASSERT_GT(step, 20);
        const auto rowInk = [&](int row) {
            const int baseline = rows[0].second + row * step;
            return countIf(o.bmp, isDark, 0, baseline - step * 3 / 4, kWidth - 1, baseline + step / 4);
        };
        const int stroke = rowInk(4);
        ASSERT_GT(stroke, 50);
        const char* const styles[] = {"arial.ttf", "arial.ttf with Arial", "times.ttf", "cour.ttf"};
        for (int row = 0; row < 4; ++row) EXPECT_GT(rowInk(row), 3 * stroke) << styles[row] << " is not filled";
    }
}

} // namespace
} // namespace tracemill::test
