// The 2004 samples (and a 2013 and a 2018 one) opened as the program opens them (through the conversion
// library) draw the picture their files store as a preview: the drawing exported at the
// preview's size puts its ink where the preview has it, and the preview's ink is found in the
// export. The check is coarse (both pictures are reduced to ink on white and laid onto each
// other where their ink lines up best), as a preview is a small picture drawn by another
// program. The 2013 preview is a shaded picture (PNG) of a scene against a background of
// several colours: its ink is what stands apart from that background.
#include <algorithm>
#include <array>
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
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/symbol_tables.h"
#include "toolkit/read/byte_cursor.h"
#include "toolkit/read/dwg_paged_container.h"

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

class PreviewAgreement : public WhitePaperDrawingObjectTest, public testing::WithParamInterface<const char*> {
protected:
    // Opens the drawing in a window of the preview's shape (a saved view wider than its window
    // keeps its whole width there, which in a window of another shape frames the drawing
    // otherwise), exports it at the preview's size and checks its ink against the reference's
    // (ink on white); both pictures are kept in the build folder under `name`.
    void expectInkAgrees(const std::filesystem::path& source, const std::string& previewFile, const RgbImage& reference,
                         const std::string& name, ScratchFolder& folder) {
        object().SetDeviceRect({0, 0, reference.width, reference.height});
        ASSERT_EQ(object().Open(source.c_str(), nullptr, true, ""), 0) << object().GetOpenFailure();
        object().SaveViewState();
        const std::string drawnFile = (folder / "drawn.bmp").string();
        ASSERT_TRUE(ExportRasterImage(&object(), reference.width, reference.height, 0, false, 1, 8, false, drawnFile));
        const std::optional<RgbImage> drawn = readWithImageMagick(drawnFile);
        ASSERT_TRUE(drawn);
        keepPicture(previewFile, "preview-" + name + std::filesystem::path(previewFile).extension().string());
        keepPicture(drawnFile, "drawn-" + name + ".bmp");

        const RgbImage laid = alignedOnto(inkOnWhite(*drawn), reference);
        int previewInk = 0, drawnInk = 0;
        const double recall = InkMatch(reference, laid, 0, 0, 2, &previewInk);
        const double precision = InkMatch(laid, reference, 0, 0, 2, &drawnInk);
        EXPECT_GT(previewInk, 0);
        EXPECT_GT(drawnInk, 0);
        EXPECT_GE(recall, 0.8) << previewInk << " ink pixels of the preview";
        EXPECT_GE(precision, 0.8) << drawnInk << " ink pixels drawn";
    }
};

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
    expectInkAgrees(source, previewFile, inkOnWhite(*preview), SampleTestName(GetParam()), folder);
}

// newer/Designer6_DS__A3tzt.dwg holds 26 attribute definitions, drawn by their tags (ASCII;
// the prompts in the drawing's Big5 code page are not drawn), in "isocp.shx" with the big font
// "chineset.shx", which are not to be had here: the program draws the tags in its fallback
// font. Its saved view is 2.5 times as wide as high, as its preview.
INSTANTIATE_TEST_SUITE_P(Samples2004, PreviewAgreement,
                         testing::Values("dwg/example_2004.dwg", "newer/Designer6_DS__A3tzt.dwg",
                                         "newer/STD-Retaining-wall-Detailing__SOAK_PIT_DETAILS.dwg"),
                         [](const testing::TestParamInfo<const char*>& info) { return SampleTestName(info.param); });

// The picture a newer file stores in the PNG entry (6) of its preview; empty when it has none.
std::vector<uint8_t> storedPngPreview(const std::filesystem::path& path) {
    const std::vector<uint8_t> file = readFileBytes(path);
    DwgPagedContainer container;
    std::vector<uint8_t> section;
    if (!container.open(file) || !container.readSection("AcDb:Preview", section)) return {};
    // The entries: a sentinel of 16 bytes, the size, the count, then a code, a file position and
    // a size each.
    ByteCursor cursor(file, size_t(container.head().previewAddress));
    cursor.skip(16);
    cursor.le32();
    const uint8_t count = cursor.u8();
    for (uint8_t i = 0; i < count && !cursor.overrun(); ++i) {
        const uint8_t code = cursor.u8();
        const uint32_t start = cursor.le32(), size = cursor.le32();
        if (code == 6 && !cursor.overrun() && uint64_t(start) + size <= file.size())
            return std::vector<uint8_t>(file.begin() + start, file.begin() + start + size);
    }
    return {};
}

// The PNG preview of a newer file written to `file` and read as a picture; nothing when the file
// has none.
std::optional<RgbImage> storedPngPreviewPicture(const std::filesystem::path& source, const std::string& file) {
    const std::vector<uint8_t> png = storedPngPreview(source);
    if (png.empty()) return {};
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    return readWithImageMagick(file);
}

// What a shaded picture shows against its background as black ink on white. The background
// runs across the whole picture (a sky of a gradient, a horizon, the ground), so its colours
// are those of the left column, which the scene does not reach: every pixel of a colour clearly
// apart from all of them is ink (the edges drawn light on the dark faces, a coloured face).
RgbImage sceneOnWhite(const RgbImage& image) {
    auto colourAt = [&](int x, int y) {
        const size_t at = (size_t(y) * size_t(image.width) + size_t(x)) * 3;
        return std::array<int, 3>{image.rgb[at], image.rgb[at + 1], image.rgb[at + 2]};
    };
    std::vector<std::array<int, 3>> background;
    for (int y = 0; y < image.height; ++y) background.push_back(colourAt(0, y));
    auto near = [](const std::array<int, 3>& a, const std::array<int, 3>& b) {
        return std::abs(a[0] - b[0]) <= 8 && std::abs(a[1] - b[1]) <= 8 && std::abs(a[2] - b[2]) <= 8;
    };
    RgbImage out = image;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::array<int, 3> colour = colourAt(x, y);
            const bool ink = std::none_of(background.begin(), background.end(),
                                          [&](const std::array<int, 3>& b) { return near(colour, b); });
            const size_t at = (size_t(y) * size_t(image.width) + size_t(x)) * 3;
            out.rgb[at] = out.rgb[at + 1] = out.rgb[at + 2] = ink ? 0 : 255;
        }
    return out;
}

// extra/Thermostat-OLED-SHT1X__plan.dwg (2013) is three 3DSOLIDs and nothing else, whose ACIS
// data lies in the file's data-storage section; its preview shows them shaded, seen from the
// front as its saved view is (a slab, a box on it and a thin blue plate), against a sky and a
// ground that meet at the slab's top. The drawing draws their edges where the preview has them.
using ShadedPreviewAgreement = PreviewAgreement;

TEST_F(ShadedPreviewAgreement, The2013SolidsOfTheDataStorageSectionDrawTheOutlinesOfTheirPreview) {
    TM_REQUIRE_SAMPLES(samples);
    TM_REQUIRE_TOOL("identify");
    const std::filesystem::path source = samples / "extra/Thermostat-OLED-SHT1X__plan.dwg";
    ScratchFolder folder("preview-agreement");
    const std::string previewFile = (folder / "preview.png").string();
    const std::optional<RgbImage> preview = storedPngPreviewPicture(source, previewFile);
    ASSERT_TRUE(preview);
    expectInkAgrees(source, previewFile, sceneOnWhite(*preview), "extra_Thermostat_OLED_SHT1X__plan_dwg", folder);
}

// extra/customKeyboard__pcb.dwg (2018) is the plan of a keyboard's plate; its preview shows the
// plan (the switch cutouts, and beside the keys of two units the cutouts of their stabilizers),
// light on dark. Its three 3DSOLIDs, whose ACIS data of version 22300 lies in the file's
// data-storage section, sit in blocks that no entity of the plan inserts: a stabilizer's housing,
// its stem and its wire, which the block "Stabilizer - close" puts together as one stabilizer of
// two housings 23.9 apart, standing on its side (its y axis is the plate's normal). Inserted into
// the plan laid down (extrusion (0, -1, 0): the block's x along x, its y up) over the four pairs
// of stabilizer cutouts of the keys of two units, the solids draw where the preview has those
// cutouts: their housings are the cutouts' width (6.8 against 6.75 units), the wire holders in
// the cutouts' notches. The plan drawn alone agrees with the preview as every preview does.
TEST_F(ShadedPreviewAgreement, The2018SolidsOfTheDataStorageSectionFillTheStabilizerCutoutsOfThePreview) {
    TM_REQUIRE_SAMPLES(samples);
    TM_REQUIRE_TOOL("identify");
    const std::filesystem::path source = samples / "extra/customKeyboard__pcb.dwg";
    ScratchFolder folder("preview-agreement");
    const std::string previewFile = (folder / "preview.png").string();
    const std::optional<RgbImage> preview = storedPngPreviewPicture(source, previewFile);
    ASSERT_TRUE(preview);
    const RgbImage reference = inkOnWhite(*preview);
    const std::string name = "extra_customKeyboard__pcb_dwg";
    keepPicture(previewFile, "preview-" + name + ".png");

    object().SetDeviceRect({0, 0, reference.width, reference.height});
    ASSERT_EQ(object().Open(source.c_str(), nullptr, true, ""), 0) << object().GetOpenFailure();
    object().SaveViewState();
    auto exported = [&](const std::string& file) -> std::optional<RgbImage> {
        const std::string path = (folder / file).string();
        if (!ExportRasterImage(&object(), reference.width, reference.height, 0, false, 1, 8, false, path)) return {};
        keepPicture(path, file.substr(0, file.size() - 4) + "-" + name + ".bmp");
        return readWithImageMagick(path);
    };
    const std::optional<RgbImage> plan = exported("drawn.bmp");
    ASSERT_TRUE(plan);
    const RgbImage planInk = inkOnWhite(*plan);
    // The program frames the saved view as the preview's writer did, pixel for pixel; the rows
    // of keys, alike at every key's pitch, leave an alignment by ink profiles more than one
    // answer, so the pictures are laid onto each other as they are.
    ASSERT_EQ(planInk.width, reference.width);
    ASSERT_EQ(planInk.height, reference.height);
    int previewInk = 0, drawnInk = 0;
    EXPECT_GE(InkMatch(reference, planInk, 0, 0, 2, &previewInk), 0.8);
    EXPECT_GE(InkMatch(planInk, reference, 0, 0, 2, &drawnInk), 0.8);

    // The stabilizers over the cutouts: the left edge of each pair's first cutout and the top
    // of its cutouts, as the plan's LINEs give them; the housing's middle lies 3.375 right of
    // that edge and 6.15 below that top.
    Drawing* drawing = object().GetDrawing();
    Handle block;
    ASSERT_EQ(dbBlockFindByName(drawing, "Stabilizer - close", block), 1);
    const Point3 cutouts[] = {{30.0619, 39.3016, 0}, {263.426, 39.3016, 0}, {272.951, 58.3516, 0}, {275.332, 96.4516, 0}};
    for (const Point3& cutout : cutouts) {
        EntityRecord insert;
        insert.header.type = kEntityInsert;
        ASSERT_EQ(dbInitEntity(drawing, insert), 1);
        insert.header.handle = dbNewHandle(*drawing);
        insert.header.flags |= kEntityHasExtrusion;
        insert.header.setExtrusion({0.0, -1.0, 0.0});
        InsertBody& body = insert.bodyAs<InsertBody>();
        body.block = block;
        // In the plane of the extrusion (0, -1, 0) x is x, y is z and z is -y.
        body.insertion = {cutout.x + 3.375, 0.0, -(cutout.y - 6.15)};
        body.scale = {1.0, 1.0, 1.0};
        body.columnCount = body.rowCount = 1;
        ASSERT_EQ(dbAppendEntity(drawing, drawing->modelSpace, insert), 1);
    }
    const std::optional<RgbImage> withSolids = exported("solids.bmp");
    ASSERT_TRUE(withSolids);
    // The solids' ink: what the drawing with them inks that the plan does not.
    RgbImage solids = inkOnWhite(*withSolids);
    for (size_t i = 0; i < solids.rgb.size(); i += 3)
        if (planInk.rgb[i] == 0) solids.rgb[i] = solids.rgb[i + 1] = solids.rgb[i + 2] = 255;
    int solidInk = 0;
    const double onCutouts = InkMatch(solids, reference, 0, 0, 3, &solidInk);
    EXPECT_GT(solidInk, 200);
    EXPECT_GE(onCutouts, 0.8) << solidInk << " ink pixels of the solids";
    // Each pair of cutouts has its stabilizer: the solids' ink reaches the preview's ink of each.
    for (const Point3& cutout : cutouts) {
        SCOPED_TRACE(cutout.x);
        const Point3 middle{cutout.x + 3.375, cutout.y - 6.15, 0.0};
        int32_t deviceX = 0, deviceY = 0;
        object().WorldToDevice(&middle, &deviceX, &deviceY);
        // Device y runs up, the picture's rows down.
        const long x = deviceX, y = reference.height - deviceY;
        int near = 0;
        for (long py = y - 6; py <= y + 6; ++py)
            for (long px = x - 6; px <= x + 6; ++px)
                if (px >= 0 && py >= 0 && px < solids.width && py < solids.height && inkAt(solids, int(px), int(py)))
                    ++near;
        EXPECT_GT(near, 10) << x << ", " << y;
    }
}

} // namespace
} // namespace tracemill::test
