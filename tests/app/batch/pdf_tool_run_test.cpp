// The PDF tool without its window: the stored options with their bounds, the units and page
// presets, the page Start checks, the output name, and runs over fixtures and samples checked
// by qpdf and pdfinfo: the pages, the outline, the document information, drawings that are
// missing or damaged, Stop, and nothing to write.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/batch/pdf_tool_run.h"
#include "app/services/registry_key.h"
#include "../shell/settings_test_support.h"
#include "external_tools.h"
#include "layout_list_fixtures.h"
#include "temp_folder.h"
#include "test_paths.h"

namespace tracemill::test {
namespace {

using PdfToolOptionsTest = SettingsTest;

// Loads the defaults first, then writes stored values that are out of bounds or of the wrong kind.
// Each field then either keeps its default or takes the stored value. A save and reload closes the
// check. PageWidth -3 keeps 11 because a width must be above 0. PageHeight 20 is taken. PageMargin
// stored as a DWORD keeps 0.2. Color 9 keeps 2, while the colour 0 saved later is read back as 0.
TEST_F(PdfToolOptionsTest, StoredValuesAreReadWithinTheirBounds) {
    const PdfToolOptions defaults = LoadPdfToolOptions();
    EXPECT_TRUE(defaults.zoomExtents);
    EXPECT_FALSE(defaults.mm);
    EXPECT_EQ(defaults.colour, 2);
    EXPECT_EQ(defaults.pageWidth, 11.0);
    EXPECT_EQ(defaults.pageHeight, 8.5);
    EXPECT_EQ(defaults.margin, 0.2);
    EXPECT_EQ(defaults.layoutMode, kPdfToolCurrentLayout);
    {
        // The block ends the key's life before LoadPdfToolOptions reads the values back.
        CRegistryKey key;
        ASSERT_EQ(key.Create(kPdfToolKey), 0);
        SetRegDouble(key, "PageWidth", -3.0);  // not above 0: kept
        SetRegDouble(key, "PageHeight", 20.0);
        key.SetDword(0, "PageMargin");          // not a double: kept
        key.SetDword(0, "ZoomExt");
        key.SetDword(9, "Color");
        // Layout 1 is read back as kPdfToolModelSpace, and Units 5 turns millimetres on.
        key.SetDword(1, "Layout");
        key.SetDword(5, "Units");
    }
    const PdfToolOptions read = LoadPdfToolOptions();
    EXPECT_EQ(read.pageWidth, 11.0);
    EXPECT_EQ(read.pageHeight, 20.0);
    EXPECT_EQ(read.margin, 0.2);
    EXPECT_FALSE(read.zoomExtents);
    EXPECT_EQ(read.colour, 2);
    EXPECT_EQ(read.layoutMode, kPdfToolModelSpace);
    EXPECT_TRUE(read.mm);

    // The rest of the fields keep their defaults; pageHeight is not compared after the reload.
    PdfToolOptions saved;
    saved.pageWidth = 297;
    saved.pageHeight = 210;
    saved.margin = 10;
    saved.mm = true;
    saved.colour = 0;
    saved.layoutMode = kPdfToolAllLayouts;
    ASSERT_TRUE(SavePdfToolOptions(saved));
    const PdfToolOptions again = LoadPdfToolOptions();
    EXPECT_EQ(again.pageWidth, 297.0);
    EXPECT_EQ(again.margin, 10.0);
    EXPECT_TRUE(again.mm);
    EXPECT_EQ(again.colour, 0);
    EXPECT_EQ(again.layoutMode, kPdfToolAllLayouts);
}

// Converting the units multiplies lengths by 25.4: 11 inches becomes 279.4 mm and the 0.2 inch
// margin becomes 5.08 mm. The reverse conversion divides by 25.4 and brings back 11.0.
TEST(PdfToolPage, UnitsPresetsAndTheSpaceBetweenTheMargins) {
    PdfToolOptions options;  // 11 x 8.5 inches, margin 0.2
    ChangePdfToolUnit(options, true);
    EXPECT_DOUBLE_EQ(options.pageWidth, 279.4);
    EXPECT_DOUBLE_EQ(options.margin, 5.08);
    ChangePdfToolUnit(options, true);  // no change of unit: no change
    EXPECT_DOUBLE_EQ(options.pageWidth, 279.4);
    ChangePdfToolUnit(options, false);
    EXPECT_DOUBLE_EQ(options.pageWidth, 11.0);
    // "A4 210 x 297 mm" while in inches: millimetres, and the margin keeps its length.
    ApplyPdfToolPreset(options, 210, 297, true);
    EXPECT_TRUE(options.mm);
    EXPECT_EQ(options.pageWidth, 210.0);
    EXPECT_EQ(options.pageHeight, 297.0);
    // At this point the options were back in inches, so the 0.2 inch margin is converted to 5.08
    // mm while the preset's sizes are taken as they are.
    EXPECT_DOUBLE_EQ(options.margin, 5.08);

    struct Case {
        const char* name;
        double width, height, margin;
        bool mm, accepted;
        int32_t w, h, m;
    };
    // Page sizes in points are 72 per inch, so letter is 8.5 x 72 = 612 by 11 x 72 = 792, with a
    // margin of 0.5 x 72 = 36. For A4, 297 mm gives 297 / 25.4 x 72 = 841.89, and the expected 841
    // shows truncation rather than rounding; 10 mm gives 28.35, which becomes 28. A page 0.01 inch
    // wide is 0.72 points, which is below one point and so refused.
    const Case cases[] = {
        {"letter", 8.5, 11, 0.5, false, true, 612, 792, 36},
        {"A4 in mm", 210, 297, 10, true, true, 595, 841, 28},
        {"no margin", 2, 2, 0, false, true, 144, 144, 0},
        // A margin of half the page leaves nothing to draw on.
        {"half the width", 2, 3, 1, false, false, 0, 0, 0},
        {"more than half", 2, 3, 1.5, false, false, 0, 0, 0},
        {"negative margin", 2, 3, -0.1, false, false, 0, 0, 0},
        {"below a point", 0.01, 3, 0, false, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PdfToolOptions o;
        o.pageWidth = c.width;
        o.pageHeight = c.height;
        o.margin = c.margin;
        o.mm = c.mm;
        PdfToolPage page;
        // A refused page is not inspected further, since only accepted pages have their sizes
        // compared.
        ASSERT_EQ(PdfToolPageOf(o, &page), c.accepted);
        if (!c.accepted) continue;
        EXPECT_EQ(page.width, c.w);
        EXPECT_EQ(page.height, c.h);
        EXPECT_EQ(page.margin, c.m);
    }
    // Any other extension is replaced by .pdf, and a name without one gets .pdf appended. An
    // existing .pdf in capitals is left as it is.
    EXPECT_EQ(PdfToolOutputPath("/out/book.txt"), "/out/book.pdf");
    EXPECT_EQ(PdfToolOutputPath("/out/book.PDF"), "/out/book.PDF");
    EXPECT_EQ(PdfToolOutputPath("/out/book"), "/out/book.pdf");
}

// The bookmark starts as the file name without folder or extension, so "/d/b.dxf" becomes "b". Add
// refuses an empty path and a path that equals one already listed when letter case is ignored.
TEST(PdfToolRows, PathsOnceSelectionsMoveAndBookmarksStayNamed) {
    CPdfToolRows rows;
    EXPECT_TRUE(rows.Add("/d/a.dwg"));
    EXPECT_FALSE(rows.Add("/D/A.DWG"));  // the same path in other letters
    EXPECT_FALSE(rows.Add(""));
    for (const char* path : {"/d/b.dxf", "/d/c.dwg", "/d/d.dwg"}) rows.Add(path);
    EXPECT_EQ(rows.Rows()[1].bookmark, "b");
    // Reads rows live, so it shows the list as it stands after the later SetBookmark and Remove
    // calls.
    const auto order = [&] {
        std::string names;
        for (const PdfToolRow& row : rows.Rows()) names += row.bookmark;
        return names;
    };
    struct Case {
        const char* name;
        std::vector<bool> selected;
        bool up;
        const char* order;
        std::vector<bool> after;
    };
    // A selected row at the top does not move up and still keeps its selection. In the first case
    // "a" stays put while "c" passes "b", giving "acbd".
    const Case cases[] = {
        {"the first cannot go up", {true, false, true, false}, true, "acbd", {true, true, false, false}},
        {"a block goes down together", {false, true, true, false}, false, "adbc", {false, false, true, true}},
        {"the last cannot go down", {false, false, false, true}, false, "abcd", {false, false, false, true}},
        {"every other row up", {false, true, false, true}, true, "badc", {true, false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPdfToolRows list;
        for (const char* path : {"/d/a.dwg", "/d/b.dxf", "/d/c.dwg", "/d/d.dwg"}) list.Add(path);
        std::vector<bool> selected = c.selected;
        // The selection vector is rewritten to follow the rows that moved, which the after column
        // checks.
        c.up ? list.MoveUp(selected) : list.MoveDown(selected);
        std::string names;
        for (const PdfToolRow& row : list.Rows()) names += row.bookmark;
        EXPECT_EQ(names, c.order);
        EXPECT_EQ(selected, c.after);
    }
    // A name made only of blanks is refused. An accepted name keeps its surrounding spaces, as the
    // next check shows.
    EXPECT_FALSE(rows.SetBookmark(0, " \t "));
    EXPECT_TRUE(rows.SetBookmark(0, " First floor "));
    EXPECT_EQ(rows.Rows()[0].bookmark, " First floor ");
    EXPECT_FALSE(rows.SetBookmark(9, "past the end"));
    // Removes rows 1 and 3 ("b" and "d"), so the bookmarks " First floor " and "c" run together as
    // " First floor c".
    rows.Remove({false, true, false, true});
    EXPECT_EQ(order(), " First floor c");
}

// Drawings are matched by extension without regard to case, so site.DXF counts and notes.txt does
// not. The return value counts only the rows added. The recursive pass adds only sub/detail.dwg,
// because plan and site are already listed.
TEST(PdfToolRows, AFolderAddsItsDrawingsOnce) {
    TempFolder folder;
    std::filesystem::create_directories(folder.path() / "sub");
    for (const char* name : {"plan.dwg", "site.DXF", "notes.txt", "sub/detail.dwg"}) folder.write(name, "x");
    CPdfToolRows rows;
    EXPECT_EQ(rows.AddFolder(folder.path().string(), false, 3), 2);
    EXPECT_EQ(rows.AddFolder(folder.path().string(), true, 1), 1);  // the sub-folder's DWG only
    ASSERT_EQ(rows.Size(), 3u);
    EXPECT_EQ(rows.Rows()[0].bookmark, "plan");
    EXPECT_EQ(rows.Rows()[2].bookmark, "detail");
}

// Path of a named file in the render folder of the test data.
std::string fixture(const std::string& name) { return (testDataDir() / "render" / name).string(); }

// A shared runner whose clock is fixed, so the creation date written into the PDF is the same on
// each run and can be compared exactly.
class PdfToolRunTest : public ::testing::Test {
protected:
    // Noon of 2 March 2026, UTC.
    CPdfToolRun run{[] { return std::time_t(1772452800); }};
    TempFolder folder;
};

TEST_F(PdfToolRunTest, EveryLayoutIsAPageUnderItsDrawingsBookmarkAndTheMissingAreListed) {
    TM_REQUIRE_TOOL("qpdf");
    TM_REQUIRE_TOOL("pdfinfo");
    TM_REQUIRE_TOOL("python3");
    // The file ends inside a LINE whose coordinate value is "x", so this drawing cannot be read.
    const std::string damaged = folder.write("damaged.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nx");
    const std::vector<PdfToolRow> rows = {
        {"Lines", fixture("paper_r12.dxf")},
        {"Gone", folder / "missing.dwg"},
        {"Broken", damaged},
        {"Two layouts", fixture("two_layouts_2000.dxf")},
    };
    PdfToolOptions options;
    options.layoutMode = kPdfToolAllLayouts;
    options.pageWidth = 210;
    options.pageHeight = 297;
    options.margin = 10;
    options.mm = true;
    PdfDocumentTexts texts;
    texts.title = "Plans";
    texts.author = "Drawing office";
    std::vector<int> positions;
    // With four rows the range is 4 x 2 + 1 = 9, and the last position reported reaches 9.
    run.progress = [&](int position, int range) {
        EXPECT_EQ(range, 4 * 2 + 1);
        positions.push_back(position);
    };
    // The requested name book.txt is written as book.pdf, and no file is made under the .txt name.
    ASSERT_EQ(run.Run(rows, options, texts, folder / "book.txt"), PdfToolOutcome::Written);
    const std::string pdf = folder / "book.pdf";
    EXPECT_EQ(run.OutputPath(), pdf);
    EXPECT_FALSE(std::filesystem::exists(folder / "book.txt"));
    EXPECT_EQ(positions.back(), 9);
    // Problems come in row order: the missing drawing, then the damaged one. Only the two readable
    // drawings give pages, two layouts each, which makes the 4 pages checked below.
    ASSERT_EQ(run.Problems().size(), 2u);
    EXPECT_EQ(run.Problems()[0].path, folder / "missing.dwg");
    EXPECT_EQ(run.Problems()[1].path, damaged);
    EXPECT_FALSE(run.Problems()[1].reason.empty());

    EXPECT_TRUE(runCommand("qpdf --check " + shellQuote(pdf) + " >/dev/null"));
    // With TZ=UTC and -isodates, the date text does not depend on the machine's time zone.
    const std::optional<std::string> info = runCommand("TZ=UTC pdfinfo -isodates " + shellQuote(pdf));
    ASSERT_TRUE(info);
    EXPECT_EQ(pdfInfoField(*info, "CreationDate").substr(0, 19), "2026-03-02T12:00:00");  // the clock's
    EXPECT_EQ(pdfInfoField(*info, "Title"), "Plans");
    EXPECT_EQ(pdfInfoField(*info, "Author"), "Drawing office");
    EXPECT_EQ(pdfInfoField(*info, "Pages"), "4");
    EXPECT_EQ(pdfInfoField(*info, "Page size").substr(0, 13), "595 x 841 pts");
    // The outline lists one title and page per line, with "None" where a bookmark has no page.
    // Bookmarks under a drawing are indented by two spaces.
    const std::optional<std::string> outline = pdfOutline(pdf);
    ASSERT_TRUE(outline);
    // A drawing older than 2000 (without layout records) gives its two built-in layouts their
    // pages.
    EXPECT_EQ(*outline, "Lines None\n  Modal 1\n  Paper 2\nTwo layouts None\n  Model 3\n  Layout1 4\n");
}

// Every layout the program lists is a page under its drawing's bookmark, as its tabs, "/a" and
// tmdump name them: a paper space that holds entities but no viewport among them, an empty one
// none. (The fixtures of layout names outside ASCII are not among them: a bookmark holds its
// title's UTF-8 bytes, which a PDF reader takes for characters of its own encoding.)
TEST_F(PdfToolRunTest, EveryListedLayoutIsAPage) {
    TM_REQUIRE_TOOL("qpdf");
    TM_REQUIRE_TOOL("python3");
    std::vector<PdfToolRow> rows;
    std::string expected;
    int page = 0;
    for (const LayoutListFixture& c : LayoutListFixtures()) {
        // Fixtures that have any layout name with a byte at or above 0x80 are skipped.
        const bool ascii = std::all_of(c.layouts.begin(), c.layouts.end(), [](const std::string& name) {
            return std::all_of(name.begin(), name.end(), [](char ch) { return (unsigned char)ch < 0x80; });
        });
        if (!ascii) continue;
        rows.push_back({c.fixture, fixture(c.fixture)});
        expected += std::string(c.fixture) + " None\n";
        // Page numbers run on across drawings, so the first layout of each drawing follows the
        // last page of the drawing before it.
        for (const std::string& layout : c.layouts) expected += "  " + layout + " " + std::to_string(++page) + "\n";
    }
    PdfToolOptions options;
    options.layoutMode = kPdfToolAllLayouts;
    ASSERT_EQ(run.Run(rows, options, {}, folder / "layouts.pdf"), PdfToolOutcome::Written);
    EXPECT_TRUE(run.Problems().empty());
    EXPECT_EQ(pdfOutline(folder / "layouts.pdf"), expected);
}

// A page that lacks part of its drawing (an external reference whose file is not found) gets its
// page all the same, and the run says which and what, as every output that draws it says.
TEST_F(PdfToolRunTest, APageThatLacksAReferenceIsToldWithItsNameFileAndReason) {
    // The host is copied into the temp folder, and the reference it names still cannot be found
    // there.
    const std::string host = folder / "host.dxf";
    std::filesystem::copy_file(testDataDir() / "display" / "xref_missing_host.dxf", host);
    const std::vector<PdfToolRow> rows = {{"Host", host}, {"Lines", fixture("model_lines.dxf")}};
    ASSERT_EQ(run.Run(rows, PdfToolOptions{}, PdfDocumentTexts{}, folder / "book.pdf"), PdfToolOutcome::Written);
    // A missing reference does not count as a problem; it produces exactly one notice for the host
    // file.
    EXPECT_TRUE(run.Problems().empty());
    ASSERT_EQ(run.Notices().size(), 1u);
    EXPECT_EQ(run.Notices()[0].path, host);
    EXPECT_EQ(run.Notices()[0].reason,
              "left out of the picture: the external reference \"GONE\" (no_such_drawing.dxf): not found");
}

TEST_F(PdfToolRunTest, EachModeGivesItsPagesAndBookmarks) {
    TM_REQUIRE_TOOL("qpdf");
    TM_REQUIRE_TOOL("python3");
    const std::vector<PdfToolRow> rows = {{"First", fixture("two_layouts_2000.dxf")},
                                          {"Second", fixture("model_lines.dxf")}};
    // In these modes each drawing gives one page, so its bookmark points straight at that page and
    // has no children.
    for (int mode : {kPdfToolCurrentLayout, kPdfToolModelSpace}) {
        for (bool zoom : {true, false}) {
            SCOPED_TRACE(std::to_string(mode) + (zoom ? " zoomed" : " as it stands"));
            PdfToolOptions options;
            options.layoutMode = mode;
            options.zoomExtents = zoom;
            int lastRange = 0;
            run.progress = [&](int, int range) { lastRange = range; };
            ASSERT_EQ(run.Run(rows, options, {}, folder / "modes.pdf"), PdfToolOutcome::Written);
            // With two rows the range is 2 x 3 + 1 = 7 when zooming and 2 x 2 + 1 = 5 when not.
            EXPECT_EQ(lastRange, zoom ? 7 : 5);
            EXPECT_TRUE(run.Problems().empty());
            EXPECT_EQ(pdfOutline(folder / "modes.pdf"), "First 1\nSecond 2\n");
        }
    }
}

// checkPoint returns true to go on. With stopAt 1 the very first check stops the run, and with 3
// the third one does, so checks ends equal to stopAt.
TEST_F(PdfToolRunTest, StopAndNothingToPrintLeaveNoFile) {
    const std::vector<PdfToolRow> rows = {{"One", fixture("model_lines.dxf")},
                                          {"Two", fixture("two_layouts_2000.dxf")}};
    const std::string existing = folder.write("book.pdf", "kept");
    for (int stopAt : {1, 2, 3}) {
        SCOPED_TRACE(stopAt);
        int checks = 0;
        run.checkPoint = [&] { return ++checks < stopAt; };
        PdfToolOptions options;
        options.layoutMode = kPdfToolAllLayouts;
        // The output path is an existing file, and an interrupted run must leave its "kept" bytes
        // in place.
        EXPECT_EQ(run.Run(rows, options, {}, existing), PdfToolOutcome::UserBreak);
        EXPECT_EQ(checks, stopAt);
    }
    // Cleared so that the runs below are not stopped.
    run.checkPoint = nullptr;
    std::ifstream kept(existing);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");

    // The only row is missing, so no page can be made and the run ends with NothingPrinted.
    EXPECT_EQ(run.Run({{"Gone", folder / "gone.dxf"}}, {}, {}, folder / "none.pdf"), PdfToolOutcome::NothingPrinted);
    EXPECT_EQ(run.Problems().size(), 1u);
    PdfToolOptions tooWide;
    // A 5 inch margin on the default 8.5 inch height leaves 8.5 - 2 x 5 below zero to draw on, so
    // the page is refused before any drawing is read.
    tooWide.margin = 5;
    EXPECT_EQ(run.Run(rows, tooWide, {}, folder / "none.pdf"), PdfToolOutcome::ParameterError);
    // The output's folder does not exist. Problems then holds only this run's single entry,
    // replacing those of earlier runs.
    EXPECT_EQ(run.Run(rows, {}, {}, (folder.path() / "missing" / "book.pdf").string()), PdfToolOutcome::SaveFailed);
    ASSERT_EQ(run.Problems().size(), 1u);
    EXPECT_NE(run.Problems()[0].reason.find("cannot be written"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "none.pdf"));
}

TEST_F(PdfToolRunTest, ThreeSamplesInAllLayoutsMakeOneBook) {
    TM_REQUIRE_SAMPLES(samples);
    TM_REQUIRE_TOOL("qpdf");
    TM_REQUIRE_TOOL("pdfinfo");
    TM_REQUIRE_TOOL("python3");
    const std::vector<PdfToolRow> rows = {
        {"Example", (samples / "dwg" / "example_2000.dwg").string()},
        {"Entities", (samples / "dxf" / "r11_entities-2d.dxf").string()},
        {"Leader", (samples / "dxf" / "r14_Leader.dxf").string()},
    };
    PdfToolOptions options;
    options.layoutMode = kPdfToolAllLayouts;
    // The first two values are the title and the author, as the pdfinfo checks show; the other two
    // are left empty.
    PdfDocumentTexts texts{"Samples", "Tests", "", ""};
    ASSERT_EQ(run.Run(rows, options, texts, folder / "samples.pdf"), PdfToolOutcome::Written);
    EXPECT_TRUE(run.Problems().empty());
    const std::string pdf = folder / "samples.pdf";
    EXPECT_TRUE(runCommand("qpdf --check " + shellQuote(pdf) + " >/dev/null"));
    const std::optional<std::string> info = runCommand("pdfinfo " + shellQuote(pdf));
    ASSERT_TRUE(info);
    EXPECT_EQ(pdfInfoField(*info, "Title"), "Samples");
    EXPECT_EQ(pdfInfoField(*info, "Author"), "Tests");
    // The default 11 x 8.5 inch page gives 792 x 612 points.
    EXPECT_EQ(pdfInfoField(*info, "Page size").substr(0, 13), "792 x 612 pts");
    const std::optional<std::string> outline = pdfOutline(pdf);
    ASSERT_TRUE(outline);
    EXPECT_EQ(outline->substr(0, outline->find("Entities")), "Example None\n  Model 1\n  Layout1 2\n  Layout2 3\n");
    // A page per bookmark below a drawing.
    std::istringstream lines(*outline);
    int pages = 0;
    // Each indented line is a layout bookmark with its own page, so their count must equal the
    // page total.
    for (std::string line; std::getline(lines, line);) pages += line.rfind("  ", 0) == 0;
    EXPECT_EQ(pdfInfoField(*info, "Pages"), std::to_string(pages));
    EXPECT_NE(outline->find("Entities None\n"), std::string::npos);
    EXPECT_NE(outline->find("Leader None\n"), std::string::npos);
}

} // namespace
} // namespace tracemill::test
