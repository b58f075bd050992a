// Real sheets in the window (this program runs offscreen and, as a second program, under
// xvfb-run on the real X platform): the picture fixtures of tests/data/pictures show on the
// canvas what raster export writes of them (a view direction of any length, the leader sheet,
// missing shape fonts, CJK text of a style without its big font, small text at every zoom),
// solid fills with slanted edges without pinholes; an R12 drawing opens on its "Paper" layout
// with model space in its viewports; a layout holding only its sheet viewport shows its paper,
// as does one plotted by its unset extents; entities that cannot be drawn are told in the
// status line, once; a view a little off the vertical is upright; a drawing that stores no view
// opens zoomed to its extents; layout tabs go by the names of the drawing's layouts, which the
// command line's outputs of every layout and tmdump name alike.
#include <QGuiApplication>
#include <QLabel>
#include <QStatusBar>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "app/render/drawing_object.h"
#include "app/shell/child_frame.h"
#include "app/shell/drawing_canvas.h"
#include "app/shell/main_frame.h"
#include "app/shell/widgets/tabset_ctrl.h"
#include "toolkit/core/drawing.h"
#include "toolkit/display/display_context.h"
#include "enclosed_ground.h"
#include "layout_list_fixtures.h"
#include "program_run_support.h"
#include "window_test_support.h"

namespace tracemill::test {
namespace {

// What the canvas shows: the X screen's pixels on the real platform, else the widget's grab.
QImage shown(CChildFrame* child) {
    return QGuiApplication::platformName() == "xcb" ? screenOf(child->GetCanvas()) : grabWidget(child->GetCanvas());
}

std::string screenshotName(const std::string& fixture) {
    return (QGuiApplication::platformName() == "xcb" ? "xvfb_sheet_" : "sheet_") +
           std::filesystem::path(fixture).stem().string();
}

std::filesystem::path picture(const std::string& name) { return testDataDir() / "pictures" / name; }

class SheetWindows : public WindowTest {
protected:
    // A fixture opened in a window whose canvas is 600 x 400, drawn without its UCS icon: what
    // the canvas shows, kept as a screenshot.
    QImage openedCanvas(const std::string& fixture) {
        CChildFrame* child = open(picture(fixture));
        EXPECT_NE(child, nullptr);
        if (!child) return {};
        child->GetDrawingObject()->SetUcsIconState(0);
        sizeCanvas(child, 600, 400);
        EXPECT_TRUE(child->RegenerateView());
        const QImage canvas = shown(child);
        keepScreenshot(canvas, screenshotName(fixture));
        return canvas;
    }
};

int countPixels(const QImage& image, bool (*test)(QRgb)) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += test(image.pixel(x, y));
    return n;
}
bool isRed(QRgb c) { return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90; }
bool isBlue(QRgb c) { return qRed(c) < 90 && qGreen(c) < 90 && qBlue(c) > 180; }
bool isWhite(QRgb c) { return (c & 0xFFFFFF) == 0xFFFFFF; }

// The model-space fixtures show what raster export writes of the same view; a view direction
// 35,479.54 long shows what one of unit length shows.
TEST_F(SheetWindows, TheCanvasShowsWhatRasterExportWrites) {
    QImage unit;
    for (const char* name : {"view_direction_1_2000.dxf", "view_direction_35479_2000.dxf", "filled_leaders_2000.dxf",
                             "missing_shape_fonts_2000.dxf", "cjk_big_font_2000.dxf"}) {
        SCOPED_TRACE(name);
        CChildFrame* child = openForExportComparison(picture(name), 600, 400);
        ASSERT_NE(child, nullptr);
        const QImage canvas = shown(child);
        keepScreenshot(canvas, screenshotName(name));
        EXPECT_GE(countColours(canvas), 2) << "the canvas shows one colour only";
        expectShowsTheExport(canvas, child->GetDrawingObject(), screenshotName(name) + "_export");
        if (std::string(name) == "view_direction_1_2000.dxf") unit = canvas;
        if (std::string(name) == "view_direction_35479_2000.dxf") {
            EXPECT_EQ(countDifferentPixels(canvas, unit), 0) << "the same picture as length 1";
        }
        child->close();
        settle();
    }
}

// The true colours of the probe (tests/data/pictures/true_colours_2004.dxf: orange, dark grey,
// green and a layer's teal, beside the indices of red, blue, black and green) show on the
// canvas as the file gives them, never in the colour of the index beside them, on the real X
// screen as offscreen; and the canvas shows what raster export writes of the view.
TEST_F(SheetWindows, TrueColoursShowAsTheFileGivesThem) {
    CChildFrame* child = openForExportComparison(picture("true_colours_2004.dxf"), 600, 400);
    ASSERT_NE(child, nullptr);
    const QImage canvas = shown(child);
    keepScreenshot(canvas, screenshotName("true_colours_2004.dxf"));
    auto count = [&](QRgb colour) {
        int n = 0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) n += (canvas.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
        return n;
    };
    // (Green's index beside it, 7, draws in the colour that stands out on the ground: not
    // told apart from the ground's own here.)
    const struct {
        const char* name;
        QRgb colour;
        std::optional<QRgb> beside;
    } rows[] = {{"orange", qRgb(255, 140, 0), qRgb(255, 0, 0)},
                {"dark grey", qRgb(34, 34, 34), qRgb(0, 0, 255)},
                {"green", qRgb(0, 160, 60), std::nullopt},
                {"teal, the layer's", qRgb(20, 120, 140), qRgb(0, 255, 0)}};
    for (const auto& row : rows) {
        EXPECT_GT(count(row.colour), 2000) << row.name;
        if (row.beside) {
            EXPECT_EQ(count(*row.beside), 0) << row.name << ": the colour of the index beside it";
        }
    }
    expectShowsTheExport(canvas, child->GetDrawingObject(), screenshotName("true_colours_2004.dxf") + "_export");
}

// An R12 drawing with TILEMODE 0 opens on its "Paper" layout: the blue frame and title on the
// paper, the red model space inside its viewports.
TEST_F(SheetWindows, AnR12DrawingOpensOnItsPaperSpace) {
    CChildFrame* child = open(picture("paper_viewports_r12.dxf"));
    ASSERT_NE(child, nullptr);
    child->GetDrawingObject()->SetUcsIconState(0);  // the icon is blue too
    sizeCanvas(child, 600, 400);
    ASSERT_TRUE(child->RegenerateView());
    EXPECT_EQ(child->GetDrawingObject()->GetActiveLayoutName(), "Paper");
    const QImage canvas = shown(child);
    keepScreenshot(canvas, screenshotName("paper_viewports_r12.dxf"));
    EXPECT_GT(countPixels(canvas, isRed), 200) << "model space in the viewports";
    EXPECT_GT(countPixels(canvas, isBlue), 200) << "the frame and the title";
    child->SetActiveLayout(0);
    ASSERT_TRUE(child->RegenerateView());
    EXPECT_EQ(countPixels(shown(child), isBlue), 0) << "model space has no paper";
}

// A layout holding only its sheet viewport shows the white sheet of its paper; so does one
// plotted by its extents, which are unset (the sheet of the paper at its limits, small in the
// sheet viewport's view of 5050 x 2126; before, no sheet at all).
TEST_F(SheetWindows, ALayoutOfOnlyItsSheetViewportShowsItsPaper) {
    for (const char* name : {"overall_viewport_only_2000.dxf", "unset_extents_layout_2000.dxf"}) {
        SCOPED_TRACE(name);
        CChildFrame* child = open(picture(name));
        ASSERT_NE(child, nullptr);
        sizeCanvas(child, 600, 400);
        ASSERT_TRUE(child->RegenerateView());
        ASSERT_TRUE(child->GetDrawingObject()->IsPaperLayoutCurrent());
        const QImage canvas = shown(child);
        keepScreenshot(canvas, screenshotName(name));
        const int white = countPixels(canvas, isWhite);
        if (std::string(name) == "overall_viewport_only_2000.dxf") {
            EXPECT_GT(white, 600 * 400 / 10) << "the sheet";
        } else {
            EXPECT_GT(white, 1000) << "the sheet";
            EXPECT_LT(white, 600 * 400 / 4) << "the sheet of Letter paper, small in the view";
        }
        child->close();
        settle();
    }
}

// What lies on the canvas's ground (its most frequent colour): the pixels of the colours a test
// picks out.
struct CanvasInk {
    int count = 0;
    double sumX = 0, sumY = 0;
    int top = 1 << 30, bottom = -1;
    void add(int x, int y) {
        ++count, sumX += x, sumY += y;
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
    double meanX() const { return sumX / count; }
    double meanY() const { return sumY / count; }
};
// The canvas's ground: its most frequent colour.
QRgb groundOf(const QImage& image) {
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y) & 0xFFFFFF];
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

// The ink of the canvas: red ink and the rest apart, or all of it as the rest.
void canvasInk(const QImage& image, CanvasInk* red, CanvasInk& rest) {
    const QRgb ground = groundOf(image);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if ((c & 0xFFFFFF) == ground) continue;
            if (red && isRed(c)) red->add(x, y);
            else rest.add(x, y);
        }
    }
}

// A view 0.35 degrees off the vertical, twisted -0.3 degrees, shows its "T" upright, with the
// red line left of it: the bar of the "T" at the top of its ink. Before, the window showed it
// turned half round.
TEST_F(SheetWindows, AViewALittleOffTheVerticalIsUpright) {
    const QImage canvas = openedCanvas("view_off_vertical_2000.dxf");
    CanvasInk red, text;
    canvasInk(canvas, &red, text);
    ASSERT_GT(red.count, 20);
    ASSERT_GT(text.count, 20);
    EXPECT_LT(red.meanX(), text.meanX()) << "the line is left of the T";
    EXPECT_LT(text.meanY(), (text.top + text.bottom) / 2.0) << "the bar of the T is at its top";
}

// Solid hatches, SOLIDs and wide polylines with slanted edges show no pixel of the ground inside
// them, and the canvas shows what raster export writes of them. Before, the canvas showed a
// pinhole inside the fill once a step of the outline along one side of every slanted edge.
TEST_F(SheetWindows, SlantedSolidFillsShowNoPinholes) {
    const char* name = "slanted_fills_2000.dxf";
    CChildFrame* child = openForExportComparison(picture(name), 600, 400);
    ASSERT_NE(child, nullptr);
    const QImage canvas = shown(child);
    keepScreenshot(canvas, screenshotName(name));
    const QRgb ground = groundOf(canvas);
    CanvasInk ink;
    canvasInk(canvas, nullptr, ink);
    ASSERT_GT(ink.count, 600 * 400 / 20) << "the fills";
    EXPECT_EQ(CountEnclosedGround(canvas.width(), canvas.height(),
                                  [&](int x, int y) { return (canvas.pixel(x, y) & 0xFFFFFF) == ground; }),
              0);
    expectShowsTheExport(canvas, child->GetDrawingObject(), screenshotName(name) + "_export");
}

// Texts below three pixels show as their baselines, as raster export draws them, and their
// characters once a zoom makes them legible: the canvas shows what raster export writes of the
// view at the extents of tests/data/pictures/small_text_2000.dxf (texts of about 1.2 pixels),
// zoomed in by 8 (the window's list regenerates: its baselines would reach three pixels), and
// zoomed in a little further (the list of the zoomed view replays the characters). Before, the
// canvas showed the small texts' characters at the extents where the export shows lines.
TEST_F(SheetWindows, SmallTextShowsAsRasterExportDrawsItAtEveryZoom) {
    const char* name = "small_text_2000.dxf";
    CChildFrame* child = openForExportComparison(picture(name), 600, 400);
    ASSERT_NE(child, nullptr);
    CDrawingObject* drawing = child->GetDrawingObject();
    const auto replays = [&] {
        const DisplayContext* context = drawing->GetDrawing()->displayContext.get();
        return context && context->displayList.active && context->viewCacheValid;
    };
    struct Step {
        const char* what;
        std::function<void()> zoom;
        bool replayed;
    };
    const Step steps[] = {
        {"extents", [] {}, true},
        // About the start of the first row of small texts.
        {"zoomed_8", [&] { drawing->ZoomWindow(60, 60, 135, 110); }, false},
        {"zoomed_10", [&] { drawing->ZoomInAt(300, 200, true); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The list of the view shown is recorded once the window is idle.
        waitUntilTheListIsRecorded(child);
        step.zoom();
        EXPECT_EQ(replays(), step.replayed);
        ASSERT_TRUE(child->RegenerateView());
        const QImage canvas = shown(child);
        const std::string shot = screenshotName(name) + "_" + step.what;
        keepScreenshot(canvas, shot);
        // As the window's own export does: the view goes back to the one shown afterwards.
        drawing->SaveViewState();
        expectShowsTheExport(canvas, drawing, shot + "_export");
        // The export drops the window's list: the next step starts from this view's recording.
        ASSERT_TRUE(child->RegenerateView());
    }
}

// A drawing that stores no view of its own (an R12 DXF whose header holds only $ACADVER, its
// entities at 400 to 500) opens zoomed to its extents. Before, the canvas was empty until E.
TEST_F(SheetWindows, ADrawingWithoutAViewOpensOnItsExtents) {
    const QImage canvas = openedCanvas("no_view_r12.dxf");
    CanvasInk ink;
    canvasInk(canvas, nullptr, ink);
    ASSERT_GT(ink.count, 500) << "the canvas is empty";
    EXPECT_GE(ink.bottom - ink.top, canvas.height() * 3 / 4) << "the cross and the circle fill the canvas";
}

// A drawing another program wrote, whose LAYOUTs "Model" and "Layout1" name the BLOCK entities
// of their spaces instead of the block records, shows its tabs by those names (not "Modal |
// Paper"); so do the damaged binary forms whose links are wrong or duplicated.
TEST_F(SheetWindows, LayoutTabsGoByTheDrawingsOwnNames) {
    for (const std::filesystem::path& path :
         {testDataDir() / "dxf" / "layouts_other_program_2000.dxf",
          testDataDir() / "damaged" / "layout_links_wrong_2000.dxf",
          testDataDir() / "damaged" / "layout_links_duplicated_2000.dxf"}) {
        SCOPED_TRACE(path.filename().string());
        CChildFrame* child = open(path);
        ASSERT_NE(child, nullptr);
        sizeCanvas(child, 600, 400);
        ASSERT_TRUE(child->RegenerateView());
        settle();
        const CTabsetCtrl* tabs = frame()->GetTabs();
        std::string labels;
        for (int i = 0; i < tabs->GetTabCount(); ++i) labels += (i ? " | " : "") + tabs->GetTabLabel(i);
        EXPECT_EQ(labels, "Model | Layout1");
        EXPECT_EQ(child->GetDrawingObject()->GetActiveLayoutName(), "Model");
        if (path.filename() == "layouts_other_program_2000.dxf") {
            keepScreenshot(frame()->grab().toImage(), screenshotName(path.string()) + "_window");
            // Layout1 shows its paper in the view its overall viewport stores.
            child->SetActiveLayout(1);
            ASSERT_TRUE(child->RegenerateView());
            EXPECT_EQ(child->GetDrawingObject()->GetActiveLayoutName(), "Layout1");
            keepScreenshot(shown(child), screenshotName(path.string()) + "_layout1");
        }
        child->close();
        settle();
    }
}

// The layout names of a drawing's files of every layout: "plan-NAME.svg" of `folder`, sorted.
std::vector<std::string> layoutFileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string file = entry.path().filename().string();
        if (file.starts_with("plan-") && file.ends_with(".svg")) names.push_back(file.substr(5, file.size() - 9));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The names of the "layouts" line of `tmdump --report`.
std::vector<std::string> reportedLayouts(const std::string& report) {
    const std::string head = "\n  layouts   ";
    const size_t start = report.find(head);
    if (start == std::string::npos) return {};
    const size_t end = report.find('\n', start + head.size());
    std::vector<std::string> names;
    std::string line = report.substr(start + head.size(), end - start - head.size());
    for (size_t comma; (comma = line.find(", ")) != std::string::npos; line.erase(0, comma + 2))
        names.push_back(line.substr(0, comma));
    names.push_back(line);
    return names;
}

// A drawing with layout records whose paper layouts hold no viewport, or only some of them,
// with names in its code page (double-byte ANSI_936, ANSI_1251): its tabs list its own
// layouts, model space and each paper layout that holds entities (a viewport, a title block
// without one), never "Modal | Paper"; the command line's "/a -2" writes a file of each of
// those by its name and none else, and tmdump's report names the same layouts. A 2000 or 2007
// file without layout records (ASCII and binary) lists the "Model" and "Layout1" the load made
// when its paper space holds anything, and that layout shows its paper.
TEST_F(SheetWindows, TheTabsTheCommandLineAndTmdumpListTheSameLayouts) {
    for (const LayoutListFixture& c : LayoutListFixtures()) {
        SCOPED_TRACE(c.fixture);
        TempFolder folder;
        const std::filesystem::path plan = folder.path() / "plan.dxf";
        std::filesystem::copy_file(testDataDir() / "render" / c.fixture, plan);

        CChildFrame* child = open(plan);
        ASSERT_NE(child, nullptr);
        sizeCanvas(child, 600, 400);
        const CTabsetCtrl* tabs = frame()->GetTabs();
        std::vector<std::string> tabLabels;
        for (int i = 0; i < tabs->GetTabCount(); ++i) tabLabels.push_back(tabs->GetTabLabel(i));
        EXPECT_EQ(tabLabels, c.layouts);
        EXPECT_EQ(tabs->GetCurTab(), c.current) << "an empty paper layout current in the file opens as model space";
        keepScreenshot(frame()->grab().toImage(), screenshotName(c.fixture) + "_window");
        // Each paper layout shows its sheet, not a dark empty canvas; a title block drawn on the
        // paper without a viewport (the red circle of the "paper_title" fixtures) is in view.
        const bool titleBlock = std::string_view(c.fixture).starts_with("paper_title");
        for (int i = 1; i < int(c.layouts.size()); ++i) {
            child->SetActiveLayout(i);
            ASSERT_TRUE(child->RegenerateView());
            EXPECT_EQ(child->GetDrawingObject()->GetActiveLayoutName(), c.layouts[size_t(i)]);
            const QImage canvas = shown(child);
            EXPECT_GT(countPixels(canvas, isWhite), canvas.width() * canvas.height() / 4) << "the paper of layout " << i;
            if (titleBlock) {
                EXPECT_GT(countPixels(canvas, isRed), 200) << "the title block's circle";
            }
            keepScreenshot(canvas, screenshotName(c.fixture) + "_layout" + std::to_string(i));
        }
        child->close();
        settle();

        ASSERT_EQ(runTracemill(folder.path(), "", "/r /a -2 /f 101 plan.dxf"), 0);
        std::vector<std::string> sorted = c.layouts;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(layoutFileNames(folder.path()), sorted);

        const std::optional<std::string> report =
            runCommand(shellQuote(TRACEMILL_TMDUMP) + " --report " + shellQuote(plan.string()));
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(reportedLayouts(*report), c.layouts) << *report;
    }
}

// Entities left out of the picture are told in the status line: by kind with their count and
// why, once (a regeneration does not repeat it), and only while that drawing is the active one.
TEST_F(SheetWindows, TheStatusLineTellsOfEntitiesThatCannotBeDrawn) {
    const std::string told = "left out of the picture: 2 entities of class TMGISLABEL (no stored graphics), 6 "
                             "entities of class TMGISPOINT (no stored graphics)";
    frame()->resize(1000, 700);
    CChildFrame* custom = open(picture("custom_class_2000.dxf"));
    ASSERT_NE(custom, nullptr);
    ASSERT_TRUE(custom->RegenerateView());
    QLabel* notice = frame()->GetStatusNotice();
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text().toStdString(), told);
    settle();
    const CTabsetCtrl* tabs = frame()->GetTabs();
    EXPECT_GE(tabs->width(), tabs->sizeHint().width()) << "the notice leaves the layout tabs room to show";
    ASSERT_TRUE(custom->RegenerateView());
    EXPECT_EQ(notice->text().toStdString(), told) << "told once";
    keepScreenshot(frame()->grab().toImage(), screenshotName("custom_class_2000.dxf") + "_window");

    CChildFrame* plain = open(picture("view_direction_1_2000.dxf"));
    ASSERT_NE(plain, nullptr);
    frame()->ActivateChild(plain);
    settle();
    EXPECT_FALSE(notice->isVisible()) << "a drawing whose entities all draw";
    frame()->ActivateChild(custom);
    settle();
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text().toStdString(), told);
}

// A drawing made only of custom entities whose stored graphics draw nothing, one whose solids
// have no modeller data, and one whose external reference is not found: the notice tells each,
// whole, in a window too narrow for it on one line (it wraps, and the status bar grows to show
// every line of it).
TEST_F(SheetWindows, TheNoticeOfWhatIsLeftOutIsShownWhole) {
    struct Case {
        const char* folder;
        const char* fixture;
        const char* told;
    };
    const Case cases[] = {
        {"left_out", "empty_graphics_2000.dxf",
         "left out of the picture: 3 entities of class TMPARCEL (their stored graphics are empty)"},
        {"left_out", "solid_without_data_2000.dxf", "left out of the picture: 3 3DSOLID (no modeller data)"},
        // An external reference the picture lacks, with its name, its file and why.
        {"display", "xref_missing_host.dxf",
         "left out of the picture: the external reference \"GONE\" (no_such_drawing.dxf): not found"},
    };
    frame()->resize(800, 500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        CChildFrame* child = open(testDataDir() / c.folder / c.fixture);
        ASSERT_NE(child, nullptr);
        ASSERT_TRUE(child->RegenerateView());
        settle();
        QLabel* notice = frame()->GetStatusNotice();
        ASSERT_TRUE(notice->isVisible());
        EXPECT_EQ(notice->text().toStdString(), c.told);
        // Whole: the pane is as high as its text wrapped at its width, and lies in the window.
        EXPECT_GT(notice->width(), 0);
        EXPECT_GE(notice->height(), notice->heightForWidth(notice->width()));
        const QRect shownAt(notice->mapTo(frame(), QPoint(0, 0)), notice->size());
        EXPECT_TRUE(frame()->rect().contains(shownAt)) << "the pane lies within the window";
        EXPECT_TRUE(frame()->statusBar()->geometry().contains(notice->geometry().translated(frame()->statusBar()->pos())))
            << "and within the status bar";
        EXPECT_LE(notice->height(), 5 * notice->fontMetrics().lineSpacing()) << "wrapped onto a few lines";
        EXPECT_GE(frame()->GetTabs()->width(), frame()->GetTabs()->sizeHint().width()) << "the tabs still show";
        keepScreenshot(frame()->grab().toImage(), screenshotName(c.fixture) + "_notice");
        child->close();
        settle();
    }
}

} // namespace
} // namespace tracemill::test
