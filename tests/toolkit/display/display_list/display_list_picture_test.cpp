// A replay after a pan or a zoom inside the grid shows what a regeneration of the same view
// draws straight onto the device, within one device unit per point: for random drawings of
// lines, fills and text, and for every sample drawing that loads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "display_list_fixture.h"
#include "picture_compare.h"
#include "test_paths.h"
#include "toolkit/core/current_layout.h"
#include "toolkit/core/header_block.h"
#include "toolkit/core/system_context.h"
#include "toolkit/read/drawing_loader.h"
#include "toolkit_fixture.h"

namespace tracemill {
namespace {

constexpr HostRect kWideScreen{0, 0, 800, 600};
// One device unit on each axis.
const double kOneUnit = std::sqrt(2.0);
// Where a line or fill is cut at the device's edge, the two pictures may cut it apart along the
// edge: points this close to the edge are not judged.
constexpr double kEdgeMargin = 1.5;

ViewBlock viewAround(const ViewBlock& base, double factor, double dx, double dy) {
    ViewBlock view = base;
    view.width *= factor;
    view.height *= factor;
    view.target.x += dx * base.width;
    view.target.y += dy * base.height;
    return view;
}

// The picture a pass draws of the view, with the display-list cache off.
test::Picture regenerated(Drawing* drawing, HookRecorder& recorder, ViewBlock view) {
    dbSetDisplayListMode(0);
    ViewBlock stored;
    EXPECT_EQ(genBeginDisplay(drawing, stored, kWideScreen, nullptr, nullptr), 1);
    genPrepareView(drawing, view, kWideScreen, nullptr);
    recorder.clear();
    genDrawDrawing(drawing);
    dbSetDisplayListMode(1);
    return test::pictureOf(recorder.lines());
}

// Records the drawing at `recorded`, then replays each view; each replay is compared with a
// regeneration of its view. Failures name `what`.
void compareReplays(Drawing* drawing, HookRecorder& recorder, const ViewBlock& recorded,
                    const std::vector<ViewBlock>& views, const std::string& what) {
    for (size_t i = 0; i < views.size(); ++i) {
        const test::Picture direct = regenerated(drawing, recorder, views[i]);
        ViewBlock stored, view = recorded;
        ASSERT_EQ(genBeginDisplay(drawing, stored, kWideScreen, nullptr, nullptr), 1) << what;
        genPrepareView(drawing, view, kWideScreen, nullptr);
        genDrawDrawing(drawing);
        ASSERT_EQ(drawing->displayContext->viewCacheValid, 1) << what;
        view = views[i];
        // A view that makes a text recorded as its baseline three device units tall regenerates;
        // any other window of the grid replays.
        const bool baselineText = drawing->displayContext->displayList.largestBaselineText > 0.0;
        const bool replays = genPrepareView(drawing, view, kWideScreen, nullptr) == 0;
        EXPECT_TRUE(replays || baselineText) << what << ", view " << i << ": a window of the grid";
        recorder.clear();
        genDrawDrawing(drawing);
        ASSERT_EQ(recorder.linesOf("progress").empty() || recorder.linesOf("progress").front() != "progress 0",
                  replays)
            << what << ", view " << i << ": replayed";
        const test::Picture replay = test::pictureOf(recorder.lines());
        EXPECT_EQ(replay.strokes.empty(), direct.strokes.empty()) << what << ", view " << i;
        EXPECT_EQ(replay.fills == 0, direct.fills == 0) << what << ", view " << i;
        const auto extra = test::strayPoints(replay, direct, kWideScreen, kOneUnit, kEdgeMargin);
        const auto missing = test::strayPoints(direct, replay, kWideScreen, kOneUnit, kEdgeMargin);
        EXPECT_TRUE(extra.empty()) << what << ", view " << i << ": replayed but not regenerated, e.g. "
                                   << extra.front() << " (" << extra.size() << " in all)";
        EXPECT_TRUE(missing.empty()) << what << ", view " << i << ": regenerated but not replayed, e.g. "
                                     << missing.front() << " (" << missing.size() << " in all)";
    }
}

class DisplayListPictureTest : public test::DisplayListTest {
  protected:
    std::mt19937 random{20261211};
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); }
    int16_t colour() { return int16_t(std::uniform_int_distribution<int>(1, 7)(random)); }
};

TEST_F(DisplayListPictureTest, ReplaysOfRandomDrawingsMatchRegenerations) {
    Handle style;
    if (drawing->styles.first) style = StyleList::asNode(drawing->styles.first)->record.handle;
    for (int round = 0; round < 3; ++round) {
        clearModelSpace();
        for (int i = 0; i < 150; ++i) {
            EntityRecord line = lineFrom({uniform(-100, 1100), uniform(-100, 850), 0},
                                         {uniform(-100, 1100), uniform(-100, 850), 0});
            line.header.colour = colour();
            add(std::move(line));
        }
        for (int i = 0; i < 30; ++i) {
            const Point3 a{uniform(0, 1000), uniform(0, 750), 0};
            const double size = uniform(5, 150);
            EntityRecord fill = solid(a, {a.x + uniform(0, size), a.y + uniform(-size, size), 0},
                                      {a.x + uniform(-size, size), a.y + size, 0},
                                      {a.x + uniform(0, size), a.y + uniform(0, size), 0});
            fill.header.colour = colour();
            add(std::move(fill));
        }
        for (int i = 0; i < 10; ++i) {
            EntityRecord wide = lwpolyline({{uniform(0, 1000), uniform(0, 750)},
                                            {uniform(0, 1000), uniform(0, 750)},
                                            {uniform(0, 1000), uniform(0, 750)}},
                                           kLwpolylineConstantWidth);
            wide.bodyAs<LwpolylineBody>().constantWidth = uniform(10, 20);
            wide.header.colour = colour();
            add(std::move(wide));
        }
        for (int i = 0; i < 20; ++i) {
            const Point3 at{uniform(0, 1000), uniform(0, 750), 0};
            const double height = uniform(5, 40);
            const double rotation = uniform(0, 6.28);
            add(text("Replay " + std::to_string(i), at, height, rotation, style, colour()));
        }
        ViewBlock recorded;
        recorded.target = {500.0, 375.0, 0.0, 1.0};
        recorded.width = 1000.0;
        recorded.height = 750.0;
        compareReplays(drawing, recorder, recorded,
                       {viewAround(recorded, 0.5, -0.1, -0.08), viewAround(recorded, 0.5, 0.2, 0.15),
                        viewAround(recorded, 0.1, 0.2, 0.1), viewAround(recorded, 0.03, -0.35, 0.3)},
                       "round " + std::to_string(round));
    }
}

// Texts below three device units at the recorded view (2.5 and 1.25 units tall there) draw as
// their baselines in the recording pass, as a pass straight onto the device draws them; a text of
// 12.5 units draws its characters. A pan or a zoom that leaves them below three units replays the
// list; a zoom that makes a baseline text three units or taller regenerates, so that its
// characters show. At every view the list's picture is the direct pass's.
TEST_F(DisplayListPictureTest, SmallTextDrawsAsItsBaselineUntilAViewMakesItLegible) {
    Handle style;
    if (drawing->styles.first) style = StyleList::asNode(drawing->styles.first)->record.handle;
    clearModelSpace();
    // The recorded view shows 1000 x 750 world units on 800 x 600: 0.8 device units a world unit.
    add(text("ABCDEFGH", {100.0, 500.0, 0.0}, 3.125, 0.0, style, 1));
    add(text("MNOPQRST", {100.0, 300.0, 0.0}, 1.5625, 0.3, style, 3));
    add(text("WXYZ", {500.0, 100.0, 0.0}, 15.625, 0.0, style, 5));
    add(lineFrom({0.0, 0.0, 0.0}, {1000.0, 750.0, 0.0}));
    ViewBlock recorded;
    recorded.target = {500.0, 375.0, 0.0, 1.0};
    recorded.width = 1000.0;
    recorded.height = 750.0;
    struct Case {
        const char* what;
        ViewBlock view;
        bool replays;
    };
    const Case cases[] = {
        {"the recorded view", recorded, true},
        {"a zoom that leaves the texts below three units", viewAround(recorded, 0.9, -0.04, 0.03), true},
        {"a zoom that makes the taller small text legible", viewAround(recorded, 0.5, -0.2, 0.1), false},
        {"a zoom that makes both legible", viewAround(recorded, 0.2, -0.3, -0.05), false},
    };
    const test::Picture directOfTheRecorded = regenerated(drawing, recorder, recorded);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const test::Picture direct = regenerated(drawing, recorder, c.view);
        ViewBlock stored, view = recorded;
        ASSERT_EQ(genBeginDisplay(drawing, stored, kWideScreen, nullptr, nullptr), 1);
        genPrepareView(drawing, view, kWideScreen, nullptr);
        recorder.clear();
        genDrawDrawing(drawing);
        ASSERT_EQ(drawing->displayContext->viewCacheValid, 1);
        const test::Picture recordingPass = test::pictureOf(recorder.lines());
        view = c.view;
        EXPECT_EQ(genPrepareView(drawing, view, kWideScreen, nullptr), c.replays ? 0 : 1);
        EXPECT_EQ(drawPass(), c.replays);
        const test::Picture shown = test::pictureOf(recorder.lines());
        for (const auto& [name, picture, against] : {std::tuple{"the recording pass", &recordingPass, &directOfTheRecorded},
                                                     std::tuple{"the view", &shown, &direct}}) {
            const auto extra = test::strayPoints(*picture, *against, kWideScreen, kOneUnit, kEdgeMargin);
            const auto missing = test::strayPoints(*against, *picture, kWideScreen, kOneUnit, kEdgeMargin);
            EXPECT_TRUE(extra.empty()) << name << ": drawn beyond a direct pass, e.g. " << extra.front() << " ("
                                       << extra.size() << " in all)";
            EXPECT_TRUE(missing.empty()) << name << ": a direct pass draws more, e.g. " << missing.front() << " ("
                                         << missing.size() << " in all)";
        }
    }
}

class DisplayListSamplesTest : public test::ToolkitTest {};

TEST_F(DisplayListSamplesTest, ReplaysOfTheSamplesMatchRegenerations) {
    TM_REQUIRE_SAMPLES(samples);
    HookRecorder recorder;
    recorder.install();
    dbSetDisplayListMode(1);
    int compared = 0;
    for (const std::filesystem::path& path : test::loadableSampleDrawings(samples)) {
        const std::string name = path.filename().string();
        Drawing* drawing = rdOpenDrawing(path.string().c_str(), kOpenOrdinary, 0);
        ASSERT_NE(drawing, nullptr) << name << ": error " << dbGetError();
        // The view of the drawing's extents, found by a first pass.
        ViewBlock view;
        ASSERT_EQ(genBeginDisplay(drawing, view, kWideScreen, nullptr, nullptr), 1) << name;
        if (!(view.width > 0.0 && view.height > 0.0)) genGetViewBlock(drawing, view);
        genPrepareView(drawing, view, kWideScreen, nullptr);
        genDrawDrawing(drawing);
        ViewBlock extents;
        genGetViewBlock(drawing, extents);
        compareReplays(drawing, recorder, extents,
                       {viewAround(extents, 0.5, 0.0, 0.0), viewAround(extents, 0.25, 0.05, 0.05),
                        viewAround(extents, 0.1, -0.02, 0.03)},
                       name);
        ++compared;
        dbFreeDrawing(drawing);
    }
    EXPECT_GE(compared, 10);
    recorder.uninstall();
}

// Every sample, in model space on its extents and in its current paper layout when it has one
// set up: a replay of the recorded view draws exactly what the recording pass drew (lines, fills,
// text, images), only in the order of the cells.
TEST_F(DisplayListSamplesTest, AReplayOfTheRecordedViewDrawsWhatTheRecordingPassDrew) {
    TM_REQUIRE_SAMPLES(samples);
    HookRecorder recorder;
    recorder.install();
    dbSetDisplayListMode(1);
    int compared = 0, layouts = 0;
    for (const std::filesystem::path& path : test::loadableSampleDrawings(samples)) {
        const std::string name = path.filename().string();
        Drawing* drawing = rdOpenDrawing(path.string().c_str(), kOpenOrdinary, 0);
        ASSERT_NE(drawing, nullptr) << name << ": error " << dbGetError();
        std::vector<LayoutBody> shown;
        dbListShownLayouts(drawing, shown);
        for (const bool paper : {false, true}) {
            if (paper && shown.size() < 2) break;
            const std::string what = name + (paper ? ", paper layout" : ", model space");
            if (paper) {
                drawing->header->tilemode = 0;
                drawing->layoutBlockToShow = drawing->handles.paperSpaceBlock;
            }
            // The view of the extents, found by a first pass, recorded by a second.
            ViewBlock view;
            ASSERT_EQ(genBeginDisplay(drawing, view, kWideScreen, nullptr, nullptr), 1) << what;
            if (!(view.width > 0.0 && view.height > 0.0)) genGetViewBlock(drawing, view);
            genPrepareView(drawing, view, kWideScreen, nullptr);
            genDrawDrawing(drawing);
            genGetViewBlock(drawing, view);
            genResetViewCache(drawing);
            genPrepareView(drawing, view, kWideScreen, nullptr);
            recorder.clear();
            genDrawDrawing(drawing);
            if (drawing->displayContext->viewCacheValid != 1) continue; // geometry off the grid
            const std::vector<std::string> drawn = test::DisplayListTest::drawnPrimitives(recorder.lines());
            ASSERT_EQ(genPrepareView(drawing, view, kWideScreen, nullptr), 0) << what;
            recorder.clear();
            genDrawDrawing(drawing);
            EXPECT_NE(recorder.linesOf("progress").front(), "progress 0") << what << ": replayed";
            EXPECT_EQ(test::DisplayListTest::drawnPrimitives(recorder.lines()), drawn) << what;
            ++compared;
            layouts += paper;
        }
        dbFreeDrawing(drawing);
    }
    std::printf("compared %d pictures, %d of them paper layouts\n", compared, layouts);
    EXPECT_GE(compared, 10);
    EXPECT_GE(layouts, 1);
    recorder.uninstall();
}

} // namespace
} // namespace tracemill
