// Vector export of a drawing object: the file each format id writes, the PDF page and its
// margin, the size completed from the extents, the curve quality and the locale, Stop.
#include <QCoreApplication>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "app/render/pdf/pdf_document.h"
#include "app/render/vector_export.h"
#include "app/services/message_box.h"
#include "app/services/progress_dialog.h"
#include "app/services/progress_step.h"
#include "drawing_object_test_support.h"
#include "external_tools.h"
#include "platform/fonts/host_fonts.h"
#include "render_test_support.h"
#include "toolkit/core/output_hook_table.h"

namespace tracemill::test {
namespace {

// Tests ExportVectorFile on a drawing object opened from model_lines.dxf. SetUp routes message
// boxes into a static list, and each test then checks which texts a refused export raised. The
// tests call the export through exportTo or directly, then inspect the files left in a scratch
// folder, a caller's PDF document, or the object's view, colour mode and curve settings
// afterwards. The external tools a test needs are required first, so it runs only where they
// exist.
std::vector<std::string>& vectorMessages() {
    static std::vector<std::string> messages;
    return messages;
}

// Installed as the message box handler in SetUp, so each text an export would show is appended
// here instead of displayed.
void keepVectorMessage(std::string_view text) { vectorMessages().emplace_back(text); }

class VectorExport : public DrawingObjectTest {
protected:
    void SetUp() override {
        DrawingObjectTest::SetUp();
        // Cleared before the handler is installed and the fixture is opened, so the list holds
        // only messages from this test, including any raised while opening.
        vectorMessages().clear();
        previousHandler_ = SetMessageBoxHandler(keepVectorMessage);
        openFixture("model_lines.dxf", true);
        object().SaveViewState();
    }
    void TearDown() override {
        SetMessageBoxHandler(previousHandler_);
        DrawingObjectTest::TearDown();
    }
    // Exports the fixture zoomed to its extents (the fourth argument, as the Stop test names it),
    // 800 by 600 unless given. The path is passed as given, yet the tests find the output under
    // the format's own extension beside it.
    bool exportTo(const std::filesystem::path& path, int32_t formatId, int32_t width = 800, int32_t height = 600,
                  render::CPdfDocument* document = nullptr) {
        return ExportVectorFile(&object(), width, height, true, 3, formatId, false, path.string(), document);
    }

private:
    // Restored in TearDown, so the handler in place before the test is back afterwards.
    MessageBoxHandler previousHandler_ = nullptr;
};

TEST_F(VectorExport, EachFormatWritesItsExtensionBesideThePath) {
    ScratchFolder folder("vector-names");
    struct Case {
        int32_t id;
        const char* name;
        const char* start;  // the file's first bytes
    };
    // CGM's expected start is empty, so for it the prefix check passes for any non-empty file. Id
    // 5 is absent because it needs a document (see the no-size test).
    const Case cases[] = {{1, "plan.svg", "<?xml"},  {2, "plan.plt", "IN;"}, {3, "plan.hgl", "IN;"},
                          {4, "plan.pdf", "%PDF-1.2"}, {6, "plan.svgz", "\x1f\x8b"}, {7, "plan.cgm", ""},
                          {8, "plan.eps", "%!PS-Adobe"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every export is asked for plan.dwg; the file read back is plan with the format's
        // extension.
        EXPECT_TRUE(exportTo(folder / "plan.dwg", c.id));
        const std::string bytes = ReadWholeFile(folder / c.name);
        ASSERT_FALSE(bytes.empty());
        // Compares as many leading bytes as the expected start has, e.g. 8 for "%PDF-1.2".
        EXPECT_EQ(bytes.substr(0, std::string(c.start).size()), c.start);
    }
    std::vector<std::string> files = folder.Files();
    // Sorted so the comparison does not depend on the order the folder lists its files.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"plan.cgm", "plan.eps", "plan.hgl", "plan.pdf", "plan.plt",
                                               "plan.svg", "plan.svgz"}));
    EXPECT_TRUE(vectorMessages().empty());
}

TEST_F(VectorExport, AFormatWithoutDeviceIsRefusedWithAMessage) {
    ScratchFolder folder("vector-refused");
    // Ids 0, 9 and -1 are each refused once, so exactly three identical messages are expected.
    for (int32_t id : {0, 9, -1}) {
        EXPECT_FALSE(exportTo(folder / "plan.dwg", id));
    }
    EXPECT_EQ(vectorMessages(), std::vector<std::string>(3, "Not support the vector format!"));
    EXPECT_TRUE(folder.Files().empty());
}

TEST_F(VectorExport, ASizeThatNamesNoPictureWritesNothing) {
    ScratchFolder folder("vector-no-size");
    EXPECT_FALSE(exportTo(folder / "plan.svg", 1, 0, 0));
    // A zero width is completed from the extents only when zooming to them (see the width test);
    // with the fourth argument false the export is refused.
    EXPECT_FALSE(ExportVectorFile(&object(), 0, 600, false, 3, 1, false, (folder / "plan.svg").string(), nullptr));
    EXPECT_FALSE(exportTo(folder / "plan.pdf", 5, 800, 600, nullptr));  // a page needs its document
    EXPECT_TRUE(folder.Files().empty());
}

TEST_F(VectorExport, ANewPdfHasItsPictureFifteenUnitsIn) {
    TM_REQUIRE_TOOL("pdftoppm");
    TM_REQUIRE_TOOL("qpdf");
    ScratchFolder folder("vector-pdf");
    ASSERT_TRUE(exportTo(folder / "plan.pdf", 4));
    const std::string pdf = (folder / "plan.pdf").string();
    ASSERT_TRUE(runCommand("qpdf --check " + shellQuote(pdf)));
    const std::string text = ReadWholeFile(pdf);
    // 830 by 630 is the 800 by 600 picture plus 15 units on every side.
    EXPECT_NE(text.find("/MediaBox [0 0 830 630]"), std::string::npos);
    // At 72 pixels an inch a unit is a pixel: the ink stays 15 pixels inside the page.
    ASSERT_TRUE(runCommand("pdftoppm -r 72 -png -singlefile " + shellQuote(pdf) + " " +
                           shellQuote((folder / "page").string())));
    const std::optional<RgbImage> page = readWithImageMagick(folder / "page.png");
    ASSERT_TRUE(page);
    ASSERT_EQ(page->width, 830);
    ASSERT_EQ(page->height, 630);
    // The ink box starts empty: left and top past the far edge, right and bottom at -1.
    int left = page->width, right = -1, top = page->height, bottom = -1;
    for (int y = 0; y < page->height; ++y) {
        for (int x = 0; x < page->width; ++x) {
            const uint8_t* p = &page->rgb[(size_t(y) * size_t(page->width) + size_t(x)) * 3];
            // A pixel counts as ink when its three channels sum below 600 of a possible 765, which
            // skips white paper and faint edges.
            if (int(p[0]) + p[1] + p[2] >= 600) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // 14 rather than 15 allows one pixel of anti-aliasing at the margin; 815 and 615 are the page
    // size less 15.
    EXPECT_GE(left, 14);
    EXPECT_LE(right, 815);
    EXPECT_GE(top, 14);
    EXPECT_LE(bottom, 615);
    // The 2 : 1 drawing fills the width of the 800 x 600 picture.
    EXPECT_GT(right - left, 760);
}

TEST_F(VectorExport, APageAndItsBookmarkGoIntoTheCallersDocument) {
    ScratchFolder folder("vector-document");
    render::CPdfDocument document;
    // Ids 4 and 5 both add a page to the document given, so neither writes its own file.
    EXPECT_TRUE(exportTo(folder / "a.pdf", 4, 800, 600, &document));
    EXPECT_TRUE(exportTo(folder / "b.pdf", 5, 800, 600, &document));
    EXPECT_TRUE(folder.Files().empty());  // the caller saves
    ASSERT_TRUE(document.Save((folder / "book.pdf").c_str()));
    const std::string text = ReadWholeFile(folder / "book.pdf");
    EXPECT_NE(text.find("/Count 2"), std::string::npos);
    // The bookmark of the first page names the layout shown (the "Model" the load of a 2000 file
    // without layout records makes) and opens the page where it is.
    EXPECT_NE(text.find("/Title (Model)"), std::string::npos);
    EXPECT_NE(text.find(" /XYZ]"), std::string::npos);
}

// A document written ahead gets each page in its file as the page's export ends, and holds
// none of it; a document saved whole holds its pages until the save.
TEST_F(VectorExport, EachPageGoesIntoADocumentWrittenAhead) {
    ScratchFolder folder("vector-document-ahead");
    // Both modes use the same folder and book name; the book is removed at the end of each pass so
    // the single-file check holds in the next.
    for (const bool ahead : {true, false}) {
        SCOPED_TRACE(ahead ? "written ahead" : "saved whole");
        render::CPdfDocument document;
        const std::filesystem::path book = folder / "book.pdf";
        if (ahead) {
            // Must precede the exports, since pages are streamed out only once a target is set.
            ASSERT_TRUE(document.WriteAheadTo(book.c_str()));
        }
        for (const char* name : {"a.pdf", "b.pdf"}) {
            EXPECT_TRUE(exportTo(folder / name, 5, 800, 600, &document));
            // Checked after each page: zero when each page is written out as its export ends,
            // positive while the document keeps them.
            const size_t held = document.GetCatalog()->GetPages()->HeldBytes();
            if (ahead) EXPECT_EQ(held, size_t(0));
            else EXPECT_GT(held, size_t(0));
        }
        ASSERT_TRUE(document.Save(book.c_str()));
        EXPECT_EQ(folder.Files(), std::vector<std::string>{"book.pdf"});
        const std::string text = ReadWholeFile(book);
        EXPECT_NE(text.find("/Count 2"), std::string::npos);
        // The first page's content comes first in a file written ahead.
        EXPECT_EQ(text.substr(0, 16) == "%PDF-1.2\n7 0 obj", ahead);
        std::filesystem::remove(book);
    }
}

TEST_F(VectorExport, AMissingWidthIsCompletedFromTheExtents) {
    ScratchFolder folder("vector-width");
    struct Case {
        const char* fixture;
        int32_t height;
        double minWidth, maxWidth;
    };
    // The tall line has no width: 2 device units, a thousandth of a point each at this scale.
    for (const Case& c : {Case{"model_lines.dxf", 300, 590, 610}, Case{"tall_line.dxf", 600, 0.002, 0.002}}) {
        SCOPED_TRACE(c.fixture);
        CDrawingObject drawing;
        ASSERT_EQ(drawing.Open(renderFixture(c.fixture).c_str(), nullptr, true, ""), 0);
        const std::filesystem::path svg = folder / "plan.svg";
        // Width 0 with zoom to extents on; the height is kept and the width follows the extents'
        // proportions. E.g. the 2:1 drawing at 300 high gives about 600.
        ASSERT_TRUE(ExportVectorFile(&drawing, 0, c.height, true, 3, 1, false, svg.string(), nullptr));
        const std::string text = ReadWholeFile(svg);
        std::smatch box;
        ASSERT_TRUE(std::regex_search(text, box, std::regex("viewBox=\"0.0 0.0 ([0-9.]+) ([0-9.]+)\"")));
        const double width = std::stod(box[1]);
        EXPECT_GE(width, c.minWidth);
        EXPECT_LE(width, c.maxWidth);
        // The second number of the viewBox is the height asked for.
        EXPECT_NEAR(std::stod(box[2]), c.height, 0.01);
    }
}

TEST_F(VectorExport, ADrawingFarFromTheOriginLooksAsItDoesAtTheOrigin) {
    // The same frame at the origin and at (1e9, -1e9), as a survey drawing in millimetres lies:
    // zoomed to its extents, each is the same picture (the far one came out empty).
    ScratchFolder folder("vector-far");
    std::string paths[2];
    const char* const fixtures[] = {"model_lines.dxf", "far_lines.dxf"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(fixtures[i]);
        CDrawingObject drawing;
        ASSERT_EQ(drawing.Open(renderFixture(fixtures[i]).c_str(), nullptr, true, ""), 0);
        const std::filesystem::path svg = folder / "plan.svg";
        ASSERT_TRUE(ExportVectorFile(&drawing, 800, 600, true, 3, 1, false, svg.string(), nullptr));
        const std::string text = ReadWholeFile(svg);
        std::smatch path;
        // Only the first path element is compared, which holds the drawing's geometry in both
        // files.
        ASSERT_TRUE(std::regex_search(text, path, std::regex("<path d=\"[^\"]*\"")));
        paths[i] = path.str();
    }
    EXPECT_EQ(paths[1], paths[0]);
}

TEST_F(VectorExport, TheCurveQualityAndTheViewComeBack) {
    ScratchFolder folder("vector-quality");
    // Non-default values are set so the checks after the exports can tell a restore from a reset.
    dbSetCurveResolution(21);
    const int segments = dbSetGlyphCurveSegments(6);
    const ViewBlock view = object().GetView();
    EXPECT_TRUE(exportTo(folder / "plan.eps", 8));
    // Id 12 fails; the checks below show that settings and view come back after a failed export as
    // well.
    EXPECT_FALSE(exportTo(folder / "plan.eps", 12));
    EXPECT_EQ(dbGetCurveResolution(), 21);
    // dbSetGlyphCurveSegments returns the previous value, so restoring the saved count yields the
    // value in effect after the exports.
    EXPECT_EQ(dbSetGlyphCurveSegments(segments), 6);
    EXPECT_TRUE(object().GetView() == view);
    EXPECT_EQ(object().GetColorMode(), 3);
}

TEST_F(VectorExport, NumbersAreWrittenWithDecimalPointsInAnyLocale) {
    ScratchFolder folder("vector-locale");
    TM_USE_GERMAN_LOCALE(german);
    // Ids 1, 3 and 8 write SVG, HP-GL and EPS respectively, under the German locale whose decimal
    // separator is a comma.
    for (int32_t id : {1, 3, 8}) {
        ASSERT_TRUE(exportTo(folder / "plan.dwg", id, 777, 555));
    }
    for (const char* name : {"plan.svg", "plan.hgl", "plan.eps"}) {
        SCOPED_TRACE(name);
        const std::string text = ReadWholeFile(folder / name);
        EXPECT_TRUE(std::regex_search(text, std::regex("[0-9]\\.[0-9]")));
        // Rejects a comma between digits followed by a space and a digit, the shape a
        // comma-decimal number takes in a coordinate list.
        EXPECT_FALSE(std::regex_search(text, std::regex("[0-9],[0-9]+ [0-9]")));
    }
}

TEST_F(VectorExport, AStopLeavesNoFileAndIsNoFailure) {
    ScratchFolder folder("vector-stop");
    {
        StoppableExport interactive;
        for (bool zoomExtents : {true, false}) {
            SCOPED_TRACE(zoomExtents);
            // Stop is pressed again before each pass, with and without zoom to extents.
            interactive.PressStop();
            // A stopped export reports success but leaves no file and shows no progress dialog.
            EXPECT_TRUE(ExportVectorFile(&object(), 800, 600, zoomExtents, 3, 1, false,
                                         (folder / "plan.svg").string(), nullptr));
            EXPECT_TRUE(folder.Files().empty());
            EXPECT_FALSE(interactive.Dialog().IsShown());
        }
    }
    // Without the progress flag nothing can stop it.
    CProgressDialog dialog;
    SetMainProgressDialog(&dialog);
    // The stop is queued for the event loop before the export; the complete file found afterwards
    // shows the export did not heed it.
    QTimer::singleShot(0, [&dialog] { dialog.OnStop(); });
    EXPECT_TRUE(exportTo(folder / "plan.svg", 1));
    // Delivers the queued stop if the export did not process events itself, before the dialog is
    // unregistered.
    QCoreApplication::processEvents();
    SetMainProgressDialog(nullptr);
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"plan.svg"});
}

} // namespace
} // namespace tracemill::test
