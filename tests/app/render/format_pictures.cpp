#include "format_pictures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstring>
#include <utility>

#include "app/render/page_print.h"
#include "app/render/raster_export.h"
#include "app/render/vector_export.h"
#include "cgm_test_reader.h"
#include "platform/gdi/painter_device_context.h"

namespace tracemill::test {
namespace {

constexpr int kWidth = kFormatWidth;
constexpr int kHeight = kFormatHeight;
// A PDF page holds its picture 15 points in from each edge.
constexpr int kPdfMargin = 15;
// An HP-GL/2 file's user unit is a point, of 1016 / 72 plotter units; hp2xx puts a pixel of
// border around the page it draws.
constexpr double kPlotterUnitsPerPoint = 1016.0 / 72.0;
constexpr int kHp2xxBorder = 1;

} // namespace

std::optional<RgbImage> ReadPicture(const std::filesystem::path& path) {
    QImage image;
    if (!image.load(QString::fromStdString(path.string()))) return std::nullopt;
    // Readers that leave the ground transparent show it white.
    QImage flat(image.size(), QImage::Format_RGB888);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    RgbImage out;
    out.width = flat.width();
    out.height = flat.height();
    out.rgb.resize(size_t(out.width) * size_t(out.height) * 3);
    for (int y = 0; y < out.height; ++y) {
        std::memcpy(&out.rgb[size_t(y) * size_t(out.width) * 3], flat.constScanLine(y),
                    size_t(out.width) * 3);
    }
    return out;
}

void ExportAndDraw(CDrawingObject& object, bool extents, const std::string& base, RgbImage& bitmap,
                   std::vector<Drawn>& drawn) {
        ASSERT_TRUE(ExportRasterImage(&object, kWidth, kHeight, 0, extents, 1, 8, false, base + ".bmp"));
        for (int32_t id : {1, 6, 4, 8, 3, 7}) {
            ASSERT_TRUE(
                ExportVectorFile(&object, kWidth, kHeight, extents, 3, id, false, base + ".dwg", nullptr))
                << id;
        }
        const auto run = [](const std::string& command) { EXPECT_TRUE(runCommand(command)) << command; };
        const auto q = [&](const std::string& suffix) { return shellQuote(base + suffix); };
        run("rsvg-convert -b white -w 800 -h 600 -o " + q("-svg.png") + " " + q(".svg"));
        run("rsvg-convert -b white -w 800 -h 600 -o " + q("-svgz.png") + " " + q(".svgz"));
        run("pdftoppm -r 72 -png -singlefile " + q(".pdf") + " " + q("-pdf"));
        // Ghostscript without its fill adjustment, which widens every stroke by a pixel: a line
        // of one point is a pixel wide at 72 pixels an inch, as in the bitmap.
        run("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r72 -sDEVICE=png16m -o " + q("-eps.png") +
            " -c '0 0 .setfilladjust2' -f " + q(".eps"));
        // hp2xx draws the plotter range of the file's page at 100 pixels an inch (else it
        // would size its picture to the ink it finds).
        const std::string page = " -x 0 -X " + std::to_string(std::lround(kWidth * kPlotterUnitsPerPoint)) +
                                 " -y 0 -Y " + std::to_string(std::lround(kHeight * kPlotterUnitsPerPoint));
        run("hp2xx -q -m png -d 100 -w 203.2 -h 152.4" + page + " -f " + q("-hgl.png") + " " + q(".hgl"));

        std::optional<RgbImage> bmp = ReadPicture(base + ".bmp");
        ASSERT_TRUE(bmp);
        ASSERT_EQ(bmp->width, kWidth);
        ASSERT_EQ(bmp->height, kHeight);
        bitmap = std::move(*bmp);
        drawn.push_back({"SVG", ReadPicture(base + "-svg.png")});
        drawn.push_back({"SVGZ", ReadPicture(base + "-svgz.png")});
        std::optional<RgbImage> pdf = ReadPicture(base + "-pdf.png");
        if (pdf) {
            EXPECT_EQ(pdf->width, kWidth + 2 * kPdfMargin);
            EXPECT_EQ(pdf->height, kHeight + 2 * kPdfMargin);
        }
        drawn.push_back({"PDF", std::move(pdf), kPdfMargin, kPdfMargin});
        drawn.push_back({"EPS", ReadPicture(base + "-eps.png")});
        drawn.push_back({"HP-GL/2", ReadPicture(base + "-hgl.png"), kHp2xxBorder, kHp2xxBorder});
        const CgmFile cgm = ReadCgm(readFileBytes(base + ".cgm"));
        EXPECT_EQ(cgm.error, "");
        // The paper and the ink are stated, not left to the reader.
        EXPECT_EQ(cgm.background, gdi::rgb(255, 255, 255));
        for (const auto* primitives : {&cgm.polylines, &cgm.polygons}) {
            for (const CgmPrimitive& primitive : *primitives)
                EXPECT_TRUE(primitive.colourStated);
        }
        drawn.push_back({"CGM", DrawCgm(cgm, kWidth, kHeight)});
}

QImage PrintedPage(CDrawingObject& object, int width, int height, bool extents) {
    if (extents) object.SetClientSize(width, height);
    QImage page(width, height, QImage::Format_RGB32);
    page.fill(Qt::white);
    PagePlacement placed;
    EXPECT_TRUE(PlaceViewOnPage(object, width, height, &placed));
    {
        gdi::PainterDeviceContext dc(&page);
        object.Print(&dc, placed.corner1, placed.corner2, 0.0, 0.0, placed.pixelsPerUnit, 0, placed.offsetX,
                     placed.offsetY, 3, 4);
    }
    object.RestoreViewState();
    return page;
}

} // namespace tracemill::test
