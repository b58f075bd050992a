// Filled TrueType text in the pictures a user sees: the window (drawn, and drawn again from its
// display list), the bitmap export and a print. A row of large glyphs shows no pinholes along
// the edges of its glyphs, and the same row at 0.12 of its height (glyphs about 8 pixels high)
// is as heavy as the large one scaled down (tests/data/pictures/glyph_fill_2000.dxf).
#include <QImage>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/render/raster_export.h"
#include "format_pictures.h"
#include "picture_fixture_test.h"
#include "platform/fonts/host_fonts.h"
#include "render_test_support.h"
#include "toolkit/display/display_context.h"

namespace tracemill::test {
// Named, as the files of this test are compiled together.
namespace glyph_fill_pictures {

constexpr int kWidth = 1024, kHeight = 160;
constexpr int32_t kBmp = 1;

bool dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

// The bands of rows that hold ink, top to bottom: {first row, last row}.
std::vector<std::pair<int, int>> inkBands(const QImage& image) {
    std::vector<std::pair<int, int>> bands;
    bool inBand = false;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x) ink = dark(image, x, y);
        if (ink && !inBand) bands.push_back({y, y});
        if (ink) bands.back().second = y;
        inBand = ink;
    }
    return bands;
}

int inkIn(const QImage& image, std::pair<int, int> band) {
    int n = 0;
    for (int y = band.first; y <= band.second; ++y)
        for (int x = 0; x < image.width(); ++x) n += dark(image, x, y);
    return n;
}

// Pixels of the ground whose four neighbours are all ink.
int pinholesIn(const QImage& image, std::pair<int, int> band) {
    int n = 0;
    for (int y = std::max(band.first, 1); y <= std::min(band.second, image.height() - 2); ++y)
        for (int x = 1; x + 1 < image.width(); ++x)
            n += !dark(image, x, y) && dark(image, x - 1, y) && dark(image, x + 1, y) &&
                 dark(image, x, y - 1) && dark(image, x, y + 1);
    return n;
}

class GlyphFillPictures : public PictureFixtureTest {
protected:
    void SetUp() override {
        PictureFixtureTest::SetUp();
        openPictureFixture("glyph_fill_2000.dxf");
    }

    QImage exported() {
        const std::string base = (folder / "glyphs").string();
        EXPECT_TRUE(ExportRasterImage(&object(), kWidth, kHeight, 0, true, kBmp, 8, false, base + ".dwg"));
        object().RestoreViewState();
        return QImage(QString::fromStdString(base + ".bmp")).convertToFormat(QImage::Format_RGB32);
    }

    ScratchFolder folder{"glyph-fill"};
};

// Before, every glyph was outlined with a one-pixel pen after its fill: the steps of the outline
// left pinholes of the ground between it and the fill (238 to 250 in the large row of each
// picture) and made the small row nearly twice as heavy as it is.
TEST_F(GlyphFillPictures, LargeGlyphsHaveNoPinholesAndSmallTextKeepsItsWeight) {
    std::vector<std::pair<std::string, QImage>> pictures;
    object().SetClientSize(kWidth, kHeight);
    pictures.emplace_back("the window", window(kWidth, kHeight));
    ASSERT_EQ(object().GetDrawing()->displayContext->viewCacheValid, 1) << "the window's list is kept";
    pictures.emplace_back("the window from its display list", window(kWidth, kHeight));
    pictures.emplace_back("the bitmap", exported());
    pictures.emplace_back("the print", PrintedPage(object(), kWidth, kHeight, true));
    EXPECT_EQ(pictures[1].second, pictures[0].second) << "the replay draws what the pass drew";
    const std::filesystem::path screenshots(TRACEMILL_SCREENSHOTS);
    std::filesystem::create_directories(screenshots);
    int number = 0;
    for (const auto& [what, picture] : pictures) {
        SCOPED_TRACE(what);
        const std::filesystem::path saved = screenshots / ("glyph-fill-" + std::to_string(++number) + ".png");
        picture.save(QString::fromStdString(saved.string()));
        const std::vector<std::pair<int, int>> bands = inkBands(picture);
        ASSERT_EQ(bands.size(), 2u) << "the large row and the small one";
        ASSERT_GT(bands[0].second - bands[0].first, 60) << "large glyphs";
        EXPECT_EQ(pinholesIn(picture, bands[0]), 0);
        // The rows' heights are 10 and 1.2: their areas 100 and 1.44.
        const double weight = 100.0 / 1.44 * inkIn(picture, bands[1]) / inkIn(picture, bands[0]);
        EXPECT_GT(weight, 0.85);
        EXPECT_LT(weight, 1.25);
    }
}

} // namespace glyph_fill_pictures
} // namespace tracemill::test
