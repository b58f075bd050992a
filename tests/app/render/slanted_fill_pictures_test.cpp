// Solid fills with slanted edges in the pictures a user sees: the window (drawn, and drawn again
// from its display list), the bitmap export at 1,024 and 4,096 pixels and a print. Solid
// hatches, SOLIDs and wide polylines (tests/data/pictures/slanted_fills_2000.dxf) show no pixel
// of the ground inside them, and lie where the SVG export of the same view puts them: where a
// picture differs from the SVG as rsvg-convert draws it, it does so at an edge of the fills the
// SVG writes.
#include <QImage>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "app/render/drawing_object.h"
#include "app/render/export_formats.h"
#include "app/render/raster_export.h"
#include "app/render/vector_export.h"
#include "enclosed_ground.h"
#include "external_tools.h"
#include "format_pictures.h"
#include "picture_fixture_test.h"
#include "render_test_support.h"
#include "toolkit/display/display_context.h"

namespace tracemill::test {
// Named, as the files of this test are compiled together.
namespace slanted_fill_pictures {

constexpr int kWidth = 1024, kHeight = 768;
// How far from an edge of a fill, as the vector export gives it, the bitmap may differ from the
// vector picture: the edge's own pixel, which the outline draws, and the rounding of the fill's
// points to whole device units. (The pictures differ up to 1.05 pixels from an edge at 1,024
// pixels and 1.08 at 4,096.)
constexpr double kEdgeReach = 1.5;

// Where a picture holds ink (darker than middle grey), pixel by pixel.
struct InkMap {
    int width = 0, height = 0;
    std::vector<char> ink;
    explicit InkMap(const QImage& picture) : width(picture.width()), height(picture.height()) {
        const QImage image = picture.convertToFormat(QImage::Format_RGB32);
        ink.reserve(size_t(width) * size_t(height));
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < width; ++x) ink.push_back(qGray(row[x]) < 128);
        }
    }
    bool at(int x, int y) const { return ink[size_t(y) * size_t(width) + size_t(x)]; }
    bool holds(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// The bands of rows that hold ink, top to bottom: the rows of fills of the drawing.
int inkBands(const InkMap& map) {
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < map.height; ++y) {
        bool any = false;
        for (int x = 0; x < map.width && !any; ++x) any = map.at(x, y);
        bands += any && !inBand;
        inBand = any;
    }
    return bands;
}

// The fills as the SVG export writes them: the points of each path, in the picture's pixels
// (a pixel (x, y) of the bitmap stands at (x + 0.5, y + 0.5) of the file).
std::vector<std::vector<std::pair<double, double>>> svgPolygons(const std::string& svg) {
    std::vector<std::vector<std::pair<double, double>>> polygons;
    const std::regex path(R"re(<path d="([^"]*)")re");
    const std::regex number(R"([-+]?[0-9]*\.?[0-9]+(?:[eE][-+]?[0-9]+)?)");
    for (auto p = std::sregex_iterator(svg.begin(), svg.end(), path); p != std::sregex_iterator(); ++p) {
        const std::string d = (*p)[1];
        std::vector<double> values;
        for (auto n = std::sregex_iterator(d.begin(), d.end(), number); n != std::sregex_iterator(); ++n)
            values.push_back(std::stod(n->str()));
        std::vector<std::pair<double, double>> points;
        for (size_t i = 0; i + 1 < values.size(); i += 2) points.emplace_back(values[i] - 0.5, values[i + 1] - 0.5);
        if (points.size() >= 3) polygons.push_back(std::move(points));
    }
    return polygons;
}

// The distance from (x, y) to the nearest edge of the polygons.
double distanceToEdges(double x, double y, const std::vector<std::vector<std::pair<double, double>>>& polygons) {
    double nearest = INFINITY;
    for (const auto& polygon : polygons)
        for (size_t i = 0; i < polygon.size(); ++i) {
            const auto [ax, ay] = polygon[i];
            const auto [bx, by] = polygon[(i + 1) % polygon.size()];
            const double dx = bx - ax, dy = by - ay, length2 = dx * dx + dy * dy;
            const double t = length2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / length2, 0.0, 1.0) : 0.0;
            nearest = std::min(nearest, std::hypot(x - (ax + t * dx), y - (ay + t * dy)));
        }
    return nearest;
}

// Pixels where `picture` and `reference` (the SVG export drawn) differ, farther than `reach`
// pixels from an edge of the fills the SVG export writes: ink or ground that moved more than
// the edge's own pixel. `farthest` gets the largest distance of a differing pixel.
int64_t movedFartherThan(const InkMap& picture, const InkMap& reference,
                         const std::vector<std::vector<std::pair<double, double>>>& polygons, double reach,
                         double& farthest, std::string& first) {
    int64_t moved = 0;
    farthest = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            if (picture.at(x, y) == reference.at(x, y)) continue;
            const double distance = distanceToEdges(x, y, polygons);
            farthest = std::max(farthest, distance);
            if (distance > reach && moved++ == 0)
                first = (picture.at(x, y) ? "ink at " : "ground at ") + std::to_string(x) + ", " + std::to_string(y);
        }
    return moved;
}

class SlantedFillPictures : public PictureFixtureTest {
protected:
    void SetUp() override {
        PictureFixtureTest::SetUp();
        openPictureFixture("slanted_fills_2000.dxf");
    }

    // The drawing zoomed to its extents at width x height: the bitmap export, and the SVG export
    // as rsvg-convert draws it and as its fills' points give it.
    struct Exported {
        QImage bitmap, vector;
        std::vector<std::vector<std::pair<double, double>>> fills;
    };
    Exported exported(int width, int height) {
        const std::string base = (folder / ("fills-" + std::to_string(width))).string();
        EXPECT_TRUE(ExportRasterImage(&object(), width, height, 0, true, ExportFormatRowOf(ExportFormat::Bmp).device,
                                      8, false, base + ".dwg"));
        EXPECT_TRUE(ExportVectorFile(&object(), width, height, true, kColorModeColors,
                                     ExportFormatRowOf(ExportFormat::Svg).device, false, base + ".dwg", nullptr));
        object().RestoreViewState();
        const std::string drawn = "rsvg-convert -b white -w " + std::to_string(width) + " -h " +
                                  std::to_string(height) + " -o " + shellQuote(base + "-svg.png") + " " +
                                  shellQuote(base + ".svg");
        EXPECT_TRUE(runCommand(drawn)) << drawn;
        const auto read = [](const std::string& file) {
            return QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_RGB32);
        };
        return {read(base + ".bmp"), read(base + "-svg.png"), svgPolygons(ReadWholeFile(base + ".svg"))};
    }

    ScratchFolder folder{"slanted-fills"};
};

// Before, a pixel of the ground was left inside the fill once a step of the outline on every
// slanted edge on one side of a fill (60 in each of the three rows of strokes, 123 in the row
// of the zigzag, the diamond and the triangle, 1,149 in all at 4,096 pixels), where the fill,
// taken at pixel centres, lay half a pixel off the outline drawn around it.
TEST_F(SlantedFillPictures, SolidFillsHaveNoPinholesAndStayWhereTheirOutlinesAre) {
    object().SetClientSize(kWidth, kHeight);
    const QImage drawn = window(kWidth, kHeight);
    ASSERT_EQ(object().GetDrawing()->displayContext->viewCacheValid, 1) << "the window's list is kept";
    const QImage replayed = window(kWidth, kHeight);
    EXPECT_EQ(replayed, drawn) << "the replay draws what the pass drew";
    const Exported normal = exported(kWidth, kHeight);
    const Exported large = exported(4 * kWidth, 4 * kHeight);
    const QImage printed = PrintedPage(object(), kWidth, kHeight, true);
    ASSERT_EQ(normal.bitmap.size(), QSize(kWidth, kHeight));
    ASSERT_EQ(large.bitmap.size(), QSize(4 * kWidth, 4 * kHeight));
    ASSERT_EQ(normal.fills.size(), 26u) << "pieces of the fills in the SVG export";

    const struct {
        const char* what;
        const QImage& picture;
        const Exported& reference;
    } pictures[] = {
        {"the window", drawn, normal},  {"the window from its display list", replayed, normal},
        {"the bitmap", normal.bitmap, normal}, {"the bitmap of 4,096 pixels", large.bitmap, large},
        {"the print", printed, normal},
    };
    const std::filesystem::path screenshots(TRACEMILL_SCREENSHOTS);
    std::filesystem::create_directories(screenshots);
    int number = 0;
    for (const auto& [what, picture, reference] : pictures) {
        SCOPED_TRACE(what);
        const std::string name = "slanted-fills-" + std::to_string(++number) + ".png";
        picture.save(QString::fromStdString((screenshots / name).string()));
        const InkMap map(picture);
        ASSERT_EQ(picture.size(), reference.vector.size());
        EXPECT_EQ(inkBands(map), 4) << "the rows of fills";
        EXPECT_EQ(CountEnclosedGround(map.width, map.height, [&](int x, int y) { return !map.at(x, y); }), 0);
        std::string first;
        double farthest = 0;
        EXPECT_EQ(movedFartherThan(map, InkMap(reference.vector), reference.fills, kEdgeReach, farthest, first), 0)
            << first << " (the farthest " << farthest << " from an edge)";
    }
}

} // namespace slanted_fill_pictures
} // namespace tracemill::test
