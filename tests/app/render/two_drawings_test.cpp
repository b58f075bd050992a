// Two drawings open at once in one process, as the main window holds them: each exported in
// turns with the other, with settings of its own, writes what it writes when it is the only
// drawing of the process. Whatever one export leaves behind (colours, pens, the device's scale,
// the view) must not reach the next export of the other drawing.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/render/pdf/pdf_document.h"
#include "app/render/raster_export.h"
#include "app/render/render_pass.h"
#include "app/render/vector_export.h"
#include "drawing_object_test_support.h"
#include "platform/gdi/image_device_context.h"
#include "render_test_support.h"
#include "toolkit/core/output_hook_table.h"

namespace tracemill::test {
namespace {

// One export of a drawing: its format, size and colours.
struct ExportCase {
    const char* name;  // the file written, in the case's folder
    int32_t formatId;  // vector format id, or 0 for a BMP with its mask
    int16_t colourMode;
    int32_t width;
    int32_t height;
};

struct DrawingCase {
    const char* fixture;
    std::vector<ExportCase> exports;
};

const DrawingCase kDrawings[] = {
    {"model_lines.dxf",
     {{"a.svg", 1, kColorModeColors, 800, 600},
      {"a.plt", 2, kColorModeBlackWhite, 400, 300},
      {"a.cgm", 7, kColorModeGray, 640, 480},
      {"a.bmp", 0, kColorModeColors, 160, 120}}},
    {"two_layouts_2000.dxf",
     {{"b.svg", 1, kColorModeBlackWhite, 300, 500},
      {"b.plt", 2, kColorModeColors, 700, 200},
      {"b.cgm", 7, kColorModeColors, 320, 240},
      {"b.bmp", 0, kColorModeGray, 200, 90}}},
};

bool exportOnce(CDrawingObject& object, const ExportCase& c, const std::filesystem::path& folder) {
    const std::string path = (folder / c.name).string();
    if (c.formatId == 0) {
        object.SetColorMode(c.colourMode);
        return ExportRasterImage(&object, c.width, c.height, 0, true, 1, 8, true, path);
    }
    return ExportVectorFile(&object, c.width, c.height, true, c.colourMode, c.formatId, false, path, nullptr);
}

// Every file of the folder by name, with its bytes.
std::vector<std::pair<std::string, std::string>> filesOf(const ScratchFolder& folder) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& name : folder.Files()) files.emplace_back(name, ReadWholeFile(folder / name));
    std::sort(files.begin(), files.end());
    return files;
}

class TwoDrawings : public HostCallbackTest {
protected:
    void TearDown() override {
        dbSetProgressHook(nullptr);
        HostCallbackTest::TearDown();
    }
    static std::unique_ptr<CDrawingObject> opened(const DrawingCase& drawing) {
        auto object = std::make_unique<CDrawingObject>();
        EXPECT_EQ(object->Open(renderFixture(drawing.fixture).c_str(), nullptr, true, ""), 0) << drawing.fixture;
        object->SaveViewState();
        return object;
    }
    // Every export of a drawing into a folder of its own.
    static std::vector<std::pair<std::string, std::string>> exportAll(CDrawingObject& object, const DrawingCase& drawing,
                                                                      const char* folderName) {
        ScratchFolder folder(folderName);
        for (const ExportCase& c : drawing.exports) EXPECT_TRUE(exportOnce(object, c, folder.path())) << c.name;
        return filesOf(folder);
    }
    // A screen regeneration of the drawing onto a window's back buffer of its own size.
    static QImage regenerate(CDrawingObject& object, int width, int height) {
        QImage image = filledImage(width, height, 0x102030);
        gdi::ImageDeviceContext dc(image);
        object.DrawToDC(&dc, width, height, false, false, false, 0);
        dc.end();
        return image;
    }
};

TEST_F(TwoDrawings, ExportedInTurnsWriteWhatEachWritesAlone) {
    ScratchFolder alone("two-drawings-alone");
    for (const DrawingCase& drawing : kDrawings) {
        // A process with one drawing: open it, export it, free it.
        auto object = std::make_unique<CDrawingObject>();
        ASSERT_EQ(object->Open(renderFixture(drawing.fixture).c_str(), nullptr, true, ""), 0) << drawing.fixture;
        object->SaveViewState();
        for (const ExportCase& c : drawing.exports) ASSERT_TRUE(exportOnce(*object, c, alone.path())) << c.name;
    }

    ScratchFolder together("two-drawings-together");
    std::vector<std::unique_ptr<CDrawingObject>> objects;
    for (const DrawingCase& drawing : kDrawings) {
        objects.push_back(std::make_unique<CDrawingObject>());
        ASSERT_EQ(objects.back()->Open(renderFixture(drawing.fixture).c_str(), nullptr, true, ""), 0);
        objects.back()->SaveViewState();
    }
    // In turns: the first export of each drawing, then the second of each, and so on.
    for (size_t step = 0; step < kDrawings[0].exports.size(); ++step) {
        for (size_t d = 0; d < objects.size(); ++d) {
            const ExportCase& c = kDrawings[d].exports[step];
            ASSERT_TRUE(exportOnce(*objects[d], c, together.path())) << c.name;
        }
    }
    objects.clear();

    const auto expected = filesOf(alone);
    const auto actual = filesOf(together);
    ASSERT_EQ(expected.size(), 10u) << "eight pictures and the masks of the two bitmaps";
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(actual[i].first, expected[i].first);
        EXPECT_FALSE(expected[i].second.empty());
        EXPECT_TRUE(actual[i].second == expected[i].second) << "the file differs from the one written alone";
    }
}

TEST_F(TwoDrawings, AScreenRegenerationOfOneBetweenExportsOfTheOtherChangesNoFile) {
    const DrawingCase& a = kDrawings[0];
    const DrawingCase& b = kDrawings[1];
    std::unique_ptr<CDrawingObject> first = opened(a);
    std::unique_ptr<CDrawingObject> second = opened(b);
    const auto before = exportAll(*second, b, "two-drawings-before");
    // The window of the first drawing is redrawn in grey at another size and pen width.
    first->SetColorMode(kColorModeGray);
    regenerate(*first, 333, 177);
    const auto after = exportAll(*second, b, "two-drawings-after");
    ASSERT_EQ(before.size(), 5u);
    EXPECT_TRUE(after == before) << "an export after the other drawing's regeneration differs";
}

// Two export sessions at once: a PDF book per drawing, both open, the pages added to each in
// turns (with sizes and colours of their own) are the books each drawing makes alone.
TEST_F(TwoDrawings, TwoPdfBooksFilledInTurnsAreTheBooksEachMakesAlone) {
    struct Page {
        int32_t width;
        int32_t height;
        int16_t colourMode;
    };
    const Page pages[] = {{800, 600, kColorModeColors}, {300, 500, kColorModeGray}, {640, 480, kColorModeBlackWhite}};
    const auto addPage = [](CDrawingObject& object, render::CPdfDocument& book, const ScratchFolder& folder,
                            const Page& page) {
        return ExportVectorFile(&object, page.width, page.height, true, page.colourMode, 4, false,
                                (folder / "page.pdf").string(), &book);
    };
    ScratchFolder folder("two-drawings-books");
    std::string alone[2];
    for (int d = 0; d < 2; ++d) {
        std::unique_ptr<CDrawingObject> object = opened(kDrawings[d]);
        render::CPdfDocument book;
        for (const Page& page : pages) EXPECT_TRUE(addPage(*object, book, folder, page)) << kDrawings[d].fixture;
        const std::filesystem::path path = folder / ("alone" + std::to_string(d) + ".pdf");
        ASSERT_TRUE(book.Save(path.c_str()));
        alone[d] = ReadWholeFile(path);
    }
    ASSERT_NE(alone[0], alone[1]);

    std::unique_ptr<CDrawingObject> objects[2] = {opened(kDrawings[0]), opened(kDrawings[1])};
    render::CPdfDocument books[2];
    for (const Page& page : pages) {
        for (int d = 0; d < 2; ++d) EXPECT_TRUE(addPage(*objects[d], books[d], folder, page)) << kDrawings[d].fixture;
    }
    for (int d = 0; d < 2; ++d) {
        const std::filesystem::path path = folder / ("turns" + std::to_string(d) + ".pdf");
        ASSERT_TRUE(books[d].Save(path.c_str()));
        EXPECT_TRUE(ReadWholeFile(path) == alone[d]) << "the book of " << kDrawings[d].fixture << " differs";
    }
}

// The toolkit serves one walk at a time (one output hook table, one walk of display
// generation): an export of another drawing asked for from within a walk, as a progress
// callback could, is refused and writes nothing; the walk goes on undisturbed and the refused
// drawing exports as before once the walk is over.
TEST_F(TwoDrawings, AnExportStartedInsideTheOtherDrawingsWalkIsRefused) {
    const DrawingCase& a = kDrawings[0];
    const DrawingCase& b = kDrawings[1];
    std::unique_ptr<CDrawingObject> first = opened(a);
    std::unique_ptr<CDrawingObject> second = opened(b);
    const QImage alone = regenerate(*first, 320, 240);
    const auto expected = exportAll(*second, b, "two-drawings-expected");

    static CDrawingObject* nested = nullptr;
    static std::filesystem::path nestedFolder;
    static int attempts = 0;
    static bool anyWritten = false;
    ScratchFolder refused("two-drawings-refused");
    nested = second.get();
    nestedFolder = refused.path();
    attempts = 0;
    anyWritten = false;
    dbSetProgressHook([](int32_t, HostWord) {
        if (attempts++ > 0) return;
        for (const ExportCase& c : kDrawings[1].exports) anyWritten = exportOnce(*nested, c, nestedFolder) || anyWritten;
    });
    const QImage during = regenerate(*first, 320, 240);
    dbSetProgressHook(nullptr);

    ASSERT_GT(attempts, 0) << "the walk reported no progress";
    EXPECT_FALSE(anyWritten);
    EXPECT_TRUE(refused.Files().empty());
    EXPECT_TRUE(during == alone) << "the walk was disturbed by the refused export";
    EXPECT_TRUE(exportAll(*second, b, "two-drawings-later") == expected);
    EXPECT_EQ(&CurrentRenderPass(), &IdleRenderPass());
}

} // namespace
} // namespace tracemill::test
