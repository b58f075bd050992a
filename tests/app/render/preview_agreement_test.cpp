// The 2004 samples opened as the program opens them (through the conversion library) draw the
// picture their files store as a preview: the drawing exported at the preview's size puts its
// ink where the preview has it, and the preview's ink is found in the export. The check is
// coarse (both pictures are reduced to ink on white and laid onto each other where their ink
// lines up best), as a preview is a small picture drawn by another program.
#include <filesystem>
#include <fstream>
#include <cmath>
#include <map>
#include <vector>
#include <string>

#include "app/convert/conversion_library.h"
#include "app/render/raster_export.h"
#include "drawing_object_test_support.h"
#include "external_tools.h"
#include "ink_compare.h"
#include "loadable_samples.h"
#include "render_test_support.h"

namespace tracemill::test {
namespace {

// The picture as black ink on white: every pixel of another colour than the most frequent one
// (the background, dark in most previews) is ink.
RgbImage inkOnWhite(const RgbImage& image) {
    std::map<uint32_t, int> counts;
    auto colourAt = [&](size_t i) {
        return uint32_t(image.rgb[i * 3]) << 16 | uint32_t(image.rgb[i * 3 + 1]) << 8 | image.rgb[i * 3 + 2];
    };
    const size_t pixels = size_t(image.width) * size_t(image.height);
    for (size_t i = 0; i < pixels; ++i) ++counts[colourAt(i)];
    uint32_t background = 0;
    int most = -1;
    for (const auto& [colour, count] : counts)
        if (count > most) most = count, background = colour;
    RgbImage out = image;
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t value = colourAt(i) == background ? 255 : 0;
        out.rgb[i * 3] = out.rgb[i * 3 + 1] = out.rgb[i * 3 + 2] = value;
    }
    return out;
}

// Kept in the test's working folder (in the build folder), to be looked at.
void keepPicture(const std::string& file, const std::string& name) {
    const std::filesystem::path kept = std::filesystem::current_path() / "preview-agreement";
    std::filesystem::create_directories(kept);
    std::filesystem::copy_file(file, kept / name, std::filesystem::copy_options::overwrite_existing);
}

bool inkAt(const RgbImage& image, int x, int y) { return image.rgb[(size_t(y) * size_t(image.width) + size_t(x)) * 3] == 0; }

// Ink pixels per column (`columns`) or per row.
std::vector<double> inkProfile(const RgbImage& image, bool columns) {
    std::vector<double> profile(size_t(columns ? image.width : image.height), 0.0);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (inkAt(image, x, y)) profile[size_t(columns ? x : y)] += 1.0;
    return profile;
}

// The best overlap of `drawn` (scaled by `scale`, moved by the offset given back) on
// `reference`, and its score.
double bestShift(const std::vector<double>& drawn, const std::vector<double>& reference, double scale, int& offset) {
    double best = -1.0;
    const int reach = int(reference.size()) / 3;
    for (int shift = -reach; shift <= reach; ++shift) {
        double score = 0.0;
        for (size_t i = 0; i < drawn.size(); ++i) {
            const long at = std::lround(scale * double(i)) + shift;
            if (at >= 0 && at < long(reference.size())) score += drawn[i] * reference[size_t(at)];
        }
        if (score > best) best = score, offset = shift;
    }
    return best;
}

// The drawn picture laid onto the preview: the scale (the program and the preview's writer
// frame a view alike but not to the pixel) and offsets where the ink of both lines up best by
// columns and rows.
RgbImage alignedOnto(const RgbImage& drawn, const RgbImage& reference) {
    const auto drawnColumns = inkProfile(drawn, true), drawnRows = inkProfile(drawn, false);
    const auto referenceColumns = inkProfile(reference, true), referenceRows = inkProfile(reference, false);
    double bestScore = -1.0, scale = 1.0;
    int bestX = 0, bestY = 0;
    for (int step = 0; step <= 70; ++step) {
        const double tried = 0.7 + 0.01 * step;
        int dx = 0, dy = 0;
        const double score =
            bestShift(drawnColumns, referenceColumns, tried, dx) * bestShift(drawnRows, referenceRows, tried, dy);
        if (score > bestScore) bestScore = score, scale = tried, bestX = dx, bestY = dy;
    }
    RgbImage out = reference;
    std::fill(out.rgb.begin(), out.rgb.end(), uint8_t(255));
    for (int y = 0; y < drawn.height; ++y)
        for (int x = 0; x < drawn.width; ++x) {
            if (!inkAt(drawn, x, y)) continue;
            const long px = std::lround(scale * x) + bestX, py = std::lround(scale * y) + bestY;
            if (px < 0 || py < 0 || px >= out.width || py >= out.height) continue;
            const size_t at = (size_t(py) * size_t(out.width) + size_t(px)) * 3;
            out.rgb[at] = out.rgb[at + 1] = out.rgb[at + 2] = 0;
        }
    return out;
}

class PreviewAgreement : public WhitePaperDrawingObjectTest, public testing::WithParamInterface<const char*> {};

TEST_P(PreviewAgreement, TheDrawingPutsItsInkWhereItsPreviewHasIt) {
    TM_REQUIRE_SAMPLES(samples);
    TM_REQUIRE_TOOL("identify");
    const std::filesystem::path source = samples / GetParam();
    ScratchFolder folder("preview-agreement");
    uint8_t* data = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(lppp(source.c_str(), &data, &size));
    const std::string previewFile = (folder / "preview.bmp").string();
    {
        std::ofstream out(previewFile, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), size);
    }
    ppll(&data);
    const std::optional<RgbImage> preview = readWithImageMagick(previewFile);
    ASSERT_TRUE(preview);

    // Opened in a window of the preview's shape: a saved view wider than its window keeps its
    // whole width there, which in a window of another shape frames the drawing otherwise.
    object().SetDeviceRect({0, 0, preview->width, preview->height});
    ASSERT_EQ(object().Open(source.c_str(), nullptr, true, ""), 0) << object().GetOpenFailure();
    object().SaveViewState();
    const std::string drawnFile = (folder / "drawn.bmp").string();
    ASSERT_TRUE(ExportRasterImage(&object(), preview->width, preview->height, 0, false, 1, 8, false, drawnFile));
    const std::optional<RgbImage> drawn = readWithImageMagick(drawnFile);
    ASSERT_TRUE(drawn);
    keepPicture(previewFile, std::string("preview-") + SampleTestName(GetParam()) + ".bmp");
    keepPicture(drawnFile, std::string("drawn-") + SampleTestName(GetParam()) + ".bmp");

    const RgbImage reference = inkOnWhite(*preview);
    const RgbImage laid = alignedOnto(inkOnWhite(*drawn), reference);
    int previewInk = 0, drawnInk = 0;
    const double recall = InkMatch(reference, laid, 0, 0, 2, &previewInk);
    const double precision = InkMatch(laid, reference, 0, 0, 2, &drawnInk);
    EXPECT_GT(previewInk, 0);
    EXPECT_GT(drawnInk, 0);
    EXPECT_GE(recall, 0.8) << previewInk << " ink pixels of the preview";
    EXPECT_GE(precision, 0.8) << drawnInk << " ink pixels drawn";
}

// newer/Designer6_DS__A3tzt.dwg holds 26 attribute definitions, drawn by their tags (ASCII;
// the prompts in the drawing's Big5 code page are not drawn), in "isocp.shx" with the big font
// "chineset.shx", which are not to be had here: the program draws the tags in its fallback
// font. Its saved view is 2.5 times as wide as high, as its preview.
INSTANTIATE_TEST_SUITE_P(Samples2004, PreviewAgreement,
                         testing::Values("dwg/example_2004.dwg", "newer/Designer6_DS__A3tzt.dwg",
                                         "newer/STD-Retaining-wall-Detailing__SOAK_PIT_DETAILS.dwg"),
                         [](const testing::TestParamInfo<const char*>& info) { return SampleTestName(info.param); });

} // namespace
} // namespace tracemill::test
