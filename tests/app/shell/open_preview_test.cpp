// What the open dialog's preview pane shows of a file: the picture the file carries, the
// drawing drawn as raster export draws its extents, or "(None)", whatever the file holds.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "app/image/dib.h"
#include "app/image/dib_device_context.h"
#include "app/render/drawing_object.h"
#include "app/render/raster_export.h"
#include "app/render/toolkit_lifetime.h"
#include "app/shell/dialogs/open_preview.h"
#include "preview_test_files.h"
#include "settings_test_support.h"
#include "temp_folder.h"
#include "test_paths.h"

namespace tracemill::test {
namespace {

namespace fs = std::filesystem;

// The pane's size in the dialog (91 x 90 dialog units of its font) is about this.
constexpr int32_t kPaneWidth = 136;
constexpr int32_t kPaneHeight = 146;

// One preview's result: the kind the pane shows and the 24-bit picture it was drawn into.
struct Preview {
    OpenPreview shown = OpenPreview::None;
    CDib picture;
};

// Creates a bitmap of the pane's size and draws the preview into it through a device context.
// Finish is called before the picture is returned.
Preview previewOf(const std::string& path, bool previewAll, int32_t width = kPaneWidth,
                  int32_t height = kPaneHeight) {
    Preview preview;
    EXPECT_TRUE(preview.picture.Create(width, height, 24));
    DibDeviceContext dc(preview.picture);
    preview.shown = DrawOpenPreview(dc, width, height, path, previewAll, nullptr);
    dc.Finish();
    return preview;
}

// The first pixel at which two bitmaps differ, "" when they are the same picture.
std::string firstDifference(const CDib& a, const CDib& b) {
    // Rows are scanned from the top, so the first pixel reported is the top-left one. An empty
    // result lets EXPECT_EQ against "" print where the pictures part.
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return "the sizes differ";
    for (int32_t y = 0; y < a.GetHeight(); ++y)
        for (int32_t x = 0; x < a.GetWidth(); ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return {};
}

// "(None)": a black outline round white, with the text's ink in the middle band only.
void expectNone(const Preview& preview) {
    // ASSERT in a void helper ends only the helper; the calling test goes on.
    ASSERT_EQ(preview.shown, OpenPreview::None);
    const CDib& p = preview.picture;
    const int32_t w = p.GetWidth();
    const int32_t h = p.GetHeight();
    // The outline is one pixel wide on all four edges, in black (0).
    for (int32_t x = 0; x < w; ++x) {
        EXPECT_EQ(p.GetPixel(x, 0), 0u) << x;
        EXPECT_EQ(p.GetPixel(x, h - 1), 0u) << x;
    }
    for (int32_t y = 0; y < h; ++y) {
        EXPECT_EQ(p.GetPixel(0, y), 0u) << y;
        EXPECT_EQ(p.GetPixel(w - 1, y), 0u) << y;
    }
    int inkInMiddle = 0;
    int inkElsewhere = 0;
    // Inside the outline, any pixel that is not white counts as ink. Ink less than 10 rows from
    // the middle row is the text; ink anywhere else fails. For example, with h = 146 the middle is
    // row 73, so rows 64 to 82 count as the middle.
    for (int32_t y = 1; y < h - 1; ++y)
        for (int32_t x = 1; x < w - 1; ++x)
            if (p.GetPixel(x, y) != 0xFFFFFFu) ++(std::abs(y - h / 2) < 10 ? inkInMiddle : inkElsewhere);
    EXPECT_GT(inkInMiddle, 20) << "the text";
    EXPECT_EQ(inkElsewhere, 0);
}

class OpenPreviewTest : public SettingsTest {
protected:
    CToolkitLifetime toolkit;
    TempFolder folder;

    // The picture raster export writes of the drawing's extents at width x height.
    CDib exportOf(const std::string& path, int32_t width, int32_t height) {
        CDrawingObject drawing;
        EXPECT_EQ(drawing.Open(path.c_str(), nullptr, false, ""), kOpenDone);
        const std::string bitmap = folder / "export.bmp";
        EXPECT_TRUE(ExportRasterImage(&drawing, width, height, 0, true, kRasterBmp, 10, false, bitmap));
        CDib image;
        EXPECT_TRUE(image.Load(bitmap));
        return image;
    }
};

// A tall pane and a wide one, so the fit to the extents is checked along both sides, pixel by
// pixel against raster export.
TEST_F(OpenPreviewTest, ASmallDrawingIsDrawnAsRasterExportDrawsItsExtents) {
    const std::string small = (testDataDir() / "render" / "model_lines.dxf").string();
    ASSERT_LT(fs::file_size(small), uintmax_t(kPreviewOpenLimit));
    for (const auto& [width, height] : {std::pair{kPaneWidth, kPaneHeight}, std::pair{200, 80}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const Preview preview = previewOf(small, false, width, height);
        EXPECT_EQ(preview.shown, OpenPreview::Drawn);
        EXPECT_EQ(firstDifference(preview.picture, exportOf(small, width, height)), "");
    }
}

// A file at or above kPreviewOpenLimit is shown as "(None)" unless previewAll is set. With
// previewAll set it is drawn, and it matches raster export exactly.
TEST_F(OpenPreviewTest, ALargeDrawingWithoutAPictureIsOpenedOnlyWhenEveryFileIsPreviewed) {
    const std::string large = WriteLargeDxf(folder / "large.dxf", 300000);
    ASSERT_GE(fs::file_size(large), uintmax_t(kPreviewOpenLimit));
    expectNone(previewOf(large, false));
    const Preview all = previewOf(large, true);
    EXPECT_EQ(all.shown, OpenPreview::Drawn);
    EXPECT_EQ(firstDifference(all.picture, exportOf(large, kPaneWidth, kPaneHeight)), "");
}

// The stored picture is used whether or not previewAll is set, and it is never scaled. Its offset
// is the leftover size halved with integer division. In the wide case, 31 spare columns give left
// = 15, so the odd column ends up on the right. In a pane smaller than the picture the offsets are
// negative, so only the middle part shows. Pixels outside the picture are white.
TEST_F(OpenPreviewTest, TheStoredPictureIsShownUnscaledAndCentred) {
    TM_REQUIRE_SAMPLES(samples);
    const std::string path = (samples / "dwg" / "example_2000.dwg").string();
    CDib stored;
    ASSERT_TRUE(CDrawingObject().LoadDrawingPreview(path.c_str(), &stored));
    // A pane larger than the picture, and one smaller (its middle part shows).
    const int32_t wide = stored.GetWidth() + 31;
    const int32_t tall = stored.GetHeight() + 20;
    for (const auto& [width, height] : {std::pair{wide, tall}, std::pair{40, 30}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        for (const bool previewAll : {false, true}) {
            const Preview preview = previewOf(path, previewAll, width, height);
            ASSERT_EQ(preview.shown, OpenPreview::Stored);
            const int32_t left = (width - stored.GetWidth()) / 2;
            const int32_t top = (height - stored.GetHeight()) / 2;
            for (int32_t y = 0; y < height; ++y) {
                for (int32_t x = 0; x < width; ++x) {
                    const bool inside = x >= left && x < left + stored.GetWidth() && y >= top &&
                                        y < top + stored.GetHeight();
                    const gdi::ColorRef expected = inside ? stored.GetPixel(x - left, y - top) : 0xFFFFFFu;
                    ASSERT_EQ(preview.picture.GetPixel(x, y), expected) << x << ", " << y;
                }
            }
        }
    }
}

// Every written file is one whose content cannot be shown: empty, plain text, a version header
// followed only by filler, a DXF cut off within a group, and a binary DXF header followed by junk
// bytes. previewAll is true, so the size limit is not what gives "(None)".
TEST_F(OpenPreviewTest, FilesThatCannotBeShownShowNone) {
    const std::string lines = ReadFileBytes(testDataDir() / "render" / "model_lines.dxf");
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case written[] = {
        {"empty.dxf", ""},
        {"empty.dwg", ""},
        {"text.dwg", "not a drawing at all\n"},
        {"version only.dwg", "AC1015" + std::string(200, '\xff')},
        {"unknown version.dwg", "AC9999" + std::string(200, '\0')},
        {"cut in a group.dxf", lines.substr(0, lines.size() / 2) + "1"},
        {"no group code.dxf", "  0\nSECTION\n  2\nENTITIES\nLINE\n"},
        {"binary garbage.dxf", "AutoCAD Binary DXF\r\n\x1a" + std::string(64, '\x80')},
    };
    for (const Case& c : written) {
        SCOPED_TRACE(c.name);
        expectNone(previewOf(folder.write(c.name, c.bytes), true));
    }
    // A folder, a named pipe, a missing file and an empty path, all under drawing file names, must
    // also give "(None)".
    fs::create_directory(folder / "folder.dxf");
    ASSERT_EQ(::mkfifo((folder / "pipe.dxf").c_str(), 0600), 0);
    for (const char* name : {"folder.dxf", "pipe.dxf", "missing.dxf", ""}) {
        SCOPED_TRACE(name);
        expectNone(previewOf(*name ? folder / name : std::string(), true));
    }
    // Root is not stopped by file permissions, so the unreadable-file case runs only for other
    // users.
    if (::geteuid() != 0) {
        const std::string locked = folder.write("locked.dxf", lines);
        fs::permissions(locked, fs::perms::none);
        expectNone(previewOf(locked, true));
    }
}

// Real samples cut at several lengths. A cut file may still show a preview, so the "(None)"
// picture is checked only when that is the kind shown. What the test needs is that drawing the
// preview returns for every cut.
TEST_F(OpenPreviewTest, CutSamplesNeverTakeThePreviewDown) {
    TM_REQUIRE_SAMPLES(samples);
    for (const char* sample : {"dwg/example_2000.dwg", "dwg/r11_entities-2d.dwg", "dxf/r14_Leader.dxf"}) {
        const std::string bytes = ReadFileBytes(samples / sample);
        // std::min keeps the fixed lengths within samples shorter than they are.
        for (const size_t length : {size_t(16), size_t(100), size_t(1000), bytes.size() / 3, bytes.size() - 10}) {
            SCOPED_TRACE(std::string(sample) + " cut at " + std::to_string(length));
            const std::string cut = folder.write("cut" + fs::path(sample).extension().string(),
                                                 bytes.substr(0, std::min(length, bytes.size())));
            const Preview preview = previewOf(cut, true);
            if (preview.shown == OpenPreview::None) expectNone(preview);
        }
    }
}

} // namespace
} // namespace tracemill::test
