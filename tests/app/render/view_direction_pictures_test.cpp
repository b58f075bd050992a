// A view that looks a little off an axis draws the drawing turned as the view along that axis
// does: a "T" standing in the plane the axis is normal to reads upright in the exported picture,
// or turned by the view's twist. The directions lie 0.35 degrees off each axis, towards four
// sides; each drawing stores its view in its "*ACTIVE" viewport, as the files of other programs
// do, twisted or not. The table of pictures is kept as screenshots/view-directions-near-axes.png.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "app/render/raster_export.h"
#include "app/render/vector_export.h"
#include "drawing_object_test_support.h"
#include "external_tools.h"
#include "render_test_support.h"

namespace tracemill::test {
namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr int kCellWidth = 160, kCellHeight = 120;
constexpr int32_t kBmpFormat = 1, kSvgFormat = 1, kPdfFormat = 4;
// The angle of the text's up in the picture may stray this far from the one asked for: the
// ink of a "T" leans towards its bar, and the bar of a turned "T" is drawn on whole pixels.
constexpr double kUpTolerance = 12.0;

struct Vector {
    double x, y, z;
};
Vector operator*(double s, const Vector& v) { return {s * v.x, s * v.y, s * v.z}; }
Vector operator+(const Vector& a, const Vector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// An axis and two directions square to it, towards which a view leans off it.
struct Axis {
    const char* name;
    Vector axis, side, other;
};
const Axis kAxes[] = {
    {"+z", {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {"-z", {0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    {"+x", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {"-x", {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {"+y", {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {"-y", {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
};

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// A 2000 DXF of a "T" 10 high at the origin in the plane normal to `normal`, whose "*ACTIVE"
// viewport looks from `direction` (of any length) at the origin, turned by `twist` degrees.
std::string drawingText(const Vector& direction, double twist, const Vector& normal) {
    std::string text;
    auto group = [&](int code, const std::string& value) { text += std::to_string(code) + "\n" + value + "\n"; };
    for (const char* g : {"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "0", "ENDSEC", "0", "SECTION",
                          "2", "TABLES", "0", "TABLE", "2", "VPORT", "70", "1", "0", "VPORT", "2", "*ACTIVE", "70", "0"})
        text += std::string(g) + "\n";
    group(12, "0");
    group(22, "0");
    group(16, number(direction.x));
    group(26, number(direction.y));
    group(36, number(direction.z));
    group(17, "0");
    group(27, "0");
    group(37, "0");
    group(40, "30");
    group(41, "1.3333");
    group(51, number(twist));
    for (const char* g : {"0", "ENDTAB", "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES", "0", "TEXT", "8", "0", "10",
                          "-3", "20", "-5", "30", "0", "40", "10", "1", "T"})
        text += std::string(g) + "\n";
    group(210, number(normal.x));
    group(220, number(normal.y));
    group(230, number(normal.z));
    for (const char* g : {"0", "ENDSEC", "0", "EOF"}) text += std::string(g) + "\n";
    return text;
}

bool isDarkInk(QRgb c) { return qRed(c) < 160 && qGreen(c) < 160 && qBlue(c) < 160; }
bool isRedInk(QRgb c) { return qRed(c) > 180 && qGreen(c) < 120 && qBlue(c) < 120; }

// The mean column of the pixels that pass the test; NaN without any.
double meanColumn(const QImage& image, bool (*test)(QRgb)) {
    double sum = 0;
    int64_t count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!test(image.pixel(x, y))) continue;
            sum += x;
            ++count;
        }
    }
    return count ? sum / double(count) : std::nan("");
}

// Where the up of a black "T" points in the picture, in degrees counter-clockwise from the
// right: from the middle of its ink's box towards the middle of its ink (which its bar pulls
// upwards). NaN when the picture holds too little ink to tell.
double upOfTheT(const QImage& image) {
    int64_t count = 0;
    double sumX = 0, sumY = 0;
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!isDarkInk(image.pixel(x, y))) continue;
            ++count;
            sumX += x;
            sumY += y;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    if (count < 20) return std::nan("");
    const double dx = sumX / double(count) - (left + right) / 2.0;
    const double dy = (top + bottom) / 2.0 - sumY / double(count);
    if (std::hypot(dx, dy) < 1.0) return std::nan("");
    return std::atan2(dy, dx) / kDegree;
}

// The difference of two angles in degrees, in -180 .. 180.
double angleBetween(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d < -180.0) d += 360.0;
    return d;
}

// A picture file on white paper (a reader may leave the ground transparent).
QImage onWhite(const std::string& path) {
    const QImage image(QString::fromStdString(path));
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

// The pictures of the table, side by side with their names, into one image to look at.
class ContactSheet {
public:
    void Add(const QImage& picture, const std::string& name) { cells_.push_back({picture, name}); }
    void Save(const std::string& name) const {
        constexpr int kColumns = 8, kLabel = 14;
        const int rows = (int(cells_.size()) + kColumns - 1) / kColumns;
        QImage sheet(kColumns * (kCellWidth + 4), rows * (kCellHeight + kLabel + 4), QImage::Format_RGB32);
        sheet.fill(QColor(200, 200, 200));
        QPainter painter(&sheet);
        QFont font = painter.font();
        font.setPixelSize(10);
        painter.setFont(font);
        for (size_t i = 0; i < cells_.size(); ++i) {
            const int x = int(i % kColumns) * (kCellWidth + 4) + 2, y = int(i / kColumns) * (kCellHeight + kLabel + 4) + 2;
            painter.drawImage(x, y + kLabel, cells_[i].first);
            painter.drawText(x, y + kLabel - 3, QString::fromStdString(cells_[i].second));
        }
        painter.end();
        const std::filesystem::path folder(TRACEMILL_SCREENSHOTS);
        std::filesystem::create_directories(folder);
        sheet.save(QString::fromStdString((folder / (name + ".png")).string()));
    }

private:
    std::vector<std::pair<QImage, std::string>> cells_;
};

class ViewDirectionPictures : public WhitePaperDrawingObjectTest {
protected:
    // The drawing opened and exported as a BMP zoomed to its extents (`extents`) or in its
    // stored view.
    QImage exported(const std::string& dxf, const std::string& name, bool extents = true) {
        const std::string path = (folder_ / (name + ".dxf")).string();
        std::ofstream(path) << dxf;
        EXPECT_EQ(object().Open(path.c_str(), nullptr, true, ""), 0) << name;
        object().SaveViewState();
        EXPECT_TRUE(ExportRasterImage(&object(), kCellWidth, kCellHeight, 0, extents, kBmpFormat, 8, false, path)) << name;
        return onWhite((folder_ / (name + ".bmp")).string());
    }

    ScratchFolder folder_{"view-directions"};
};

TEST_F(ViewDirectionPictures, ATextFacingAViewNearItsAxisReadsUpright) {
    ContactSheet sheet;
    for (const Axis& axis : kAxes) {
        for (double twist : {0.0, 30.0}) {
            // The view along the axis itself, then leaning off it 0.35 degrees to four sides.
            for (int side = -1; side < 4; ++side) {
                Vector direction = axis.axis;
                if (side >= 0) {
                    const double heading = side * 90.0 * kDegree, lean = 0.35 * kDegree;
                    const Vector off = std::cos(heading) * axis.side + std::sin(heading) * axis.other;
                    direction = std::cos(lean) * axis.axis + std::sin(lean) * off;
                }
                const std::string name = std::string(axis.name) + (side < 0 ? "" : " lean " + std::to_string(side * 90)) +
                                         " twist " + std::to_string(int(twist));
                SCOPED_TRACE(name);
                // Stored 75 long, as the drawing of the fault did.
                const QImage picture = exported(drawingText(75.0 * direction, twist, axis.axis), "case");
                ASSERT_EQ(picture.width(), kCellWidth);
                sheet.Add(picture, name);
                const double up = upOfTheT(picture);
                ASSERT_FALSE(std::isnan(up)) << "the T is not in the picture";
                // The twist turns the drawing clockwise in the picture, as along the axis itself.
                EXPECT_NEAR(angleBetween(up, 90.0 - twist), 0.0, kUpTolerance) << "the T's up points at " << up;
            }
        }
    }
    sheet.Save("view-directions-near-axes");
}

// The drawing of the fault (tests/data/pictures/view_off_vertical_2000.dxf): a view direction
// (-0.0024, 0.455, 75.26), 0.35 degrees off +z, twisted -0.3 degrees, shows the "T" upright with
// the red line left of it, in its stored view and zoomed to its extents, as a bitmap, an SVG and
// a PDF. Before, all of them showed it turned half round.
TEST_F(ViewDirectionPictures, TheViewOfTheFaultIsUprightInEveryFormat) {
    TM_REQUIRE_TOOL("rsvg-convert");
    TM_REQUIRE_TOOL("pdftoppm");
    std::ifstream in(testDataDir() / "pictures" / "view_off_vertical_2000.dxf");
    const std::string dxf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(dxf.empty());
    ContactSheet sheet;
    for (bool extents : {false, true}) {
        SCOPED_TRACE(extents ? "zoomed to its extents" : "its stored view");
        const QImage bmp = exported(dxf, "fault", extents);
        const std::string base = (folder_ / "fault").string();
        object().RestoreViewState();
        ASSERT_TRUE(ExportVectorFile(&object(), kCellWidth, kCellHeight, extents, 3, kSvgFormat, false, base + ".dxf", nullptr));
        object().RestoreViewState();
        ASSERT_TRUE(ExportVectorFile(&object(), kCellWidth, kCellHeight, extents, 3, kPdfFormat, false, base + ".dxf", nullptr));
        ASSERT_TRUE(runCommand("rsvg-convert -o " + shellQuote(base + "-svg.png") + " " + shellQuote(base + ".svg")));
        ASSERT_TRUE(runCommand("pdftoppm -r 72 -png -singlefile " + shellQuote(base + ".pdf") + " " +
                               shellQuote(base + "-pdf")));
        const std::pair<const char*, QImage> pictures[] = {
            {"BMP", bmp}, {"SVG", onWhite(base + "-svg.png")}, {"PDF", onWhite(base + "-pdf.png")}};
        for (const auto& [format, picture] : pictures) {
            sheet.Add(picture.scaled(kCellWidth, kCellHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation),
                      std::string(format) + (extents ? " extents" : " stored view"));
            EXPECT_NEAR(angleBetween(upOfTheT(picture), 90.0), 0.0, kUpTolerance) << format;
            EXPECT_LT(meanColumn(picture, isRedInk), meanColumn(picture, isDarkInk)) << format << ": the line left of the T";
        }
    }
    sheet.Save("view-direction-of-the-fault");
}

} // namespace
} // namespace tracemill::test
