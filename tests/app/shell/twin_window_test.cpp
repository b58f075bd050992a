// A 2013 drawing ("AC1027", opened through the conversion library) shows in its window the
// picture its DXF twin (the same drawing saved as DXF by its program) shows: the DWG's ink lies
// within 2 pixels of the DXF's and the other way round. The screenshots are kept in the build
// folder.
#include <QImage>

#include <filesystem>
#include <map>

#include "app/shell/drawing_canvas.h"
#include "ink_compare.h"
#include "window_test_support.h"

namespace tracemill::test {
namespace {

constexpr int kReach = 2;
constexpr double kLeastAgreement = 0.95;
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// The canvas as black ink on white: every pixel of another colour than the most frequent one
// (the canvas's ground) is ink.
RgbImage inkOnWhite(const QImage& image) {
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
    QRgb ground = 0;
    int most = -1;
    for (const auto& [colour, count] : counts)
        if (count > most) most = count, ground = colour;
    RgbImage out;
    out.width = image.width();
    out.height = image.height();
    out.rgb.resize(size_t(out.width) * size_t(out.height) * 3);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const uint8_t value = image.pixel(x, y) == ground ? 255 : 0;
            const size_t at = (size_t(y) * size_t(out.width) + size_t(x)) * 3;
            out.rgb[at] = out.rgb[at + 1] = out.rgb[at + 2] = value;
        }
    return out;
}

using TwinWindow = WindowTest;

TEST_F(TwinWindow, The2013DrawingShowsThePictureOfItsDxfTwin) {
    TM_REQUIRE_SAMPLES(samples);
    const std::filesystem::path twin = samples / "newer" / "laoyouts__OX1707H_-_DBG_-_Tecan_-_25mm_Device_Holder";
    std::map<std::string, QImage> shown;
    for (const char* extension : {".dxf", ".dwg"}) {
        CChildFrame* child = openForExportComparison(twin.string() + extension, kWidth, kHeight);
        ASSERT_NE(child, nullptr) << extension;
        shown[extension] = grabWidget(child->GetCanvas());
        shown[extension].save(QString::fromStdString((std::filesystem::current_path() /
                                                      (std::string("twin-window") + extension + ".png"))
                                                         .string()));
    }
    const InkAgreement agreement = CompareInk(inkOnWhite(shown[".dxf"]), inkOnWhite(shown[".dwg"]), kReach);
    EXPECT_GT(agreement.referenceInk, 1000);
    EXPECT_GE(agreement.recall, kLeastAgreement) << agreement.referenceInk << " ink pixels of the DXF";
    EXPECT_GE(agreement.precision, kLeastAgreement) << agreement.otherInk << " ink pixels of the DWG";
}

} // namespace
} // namespace tracemill::test
