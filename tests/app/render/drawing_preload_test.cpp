// The drawing read while the program starts: the window's open of the same file takes it as an
// open's own read would have made it (the same drawing, failure, progress and Stop); an open of
// another file, or the program's end, drops it.
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/render/drawing_preload.h"
#include "drawing_object_test_support.h"
#include "render_test_support.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/version_index.h"
#include "toolkit/read/drawing_loader.h"

namespace tracemill::test {
namespace {

int gProgressCalls = 0;
int gLastProgress = -1;
void countProgress(int percent) {
    ++gProgressCalls;
    gLastProgress = percent;
}
void stopAtProgress(int percent) {
    countProgress(percent);
    gSystemContext->continueFlag = 0;
}

// The serial the next drawing made will have.
uint64_t nextDrawingSerial() {
    Drawing* probe = dbCreateDrawing(nullptr, nullptr, 0, kVersionIndex2000);
    const uint64_t serial = dbDrawingSerial(probe) + 1;
    dbFreeDrawing(probe);
    return serial;
}

class DrawingPreloadTest : public DrawingObjectTest {
protected:
    void SetUp() override {
        DrawingObjectTest::SetUp();
        gProgressCalls = 0;
        gLastProgress = -1;
    }
    void TearDown() override {
        DiscardDrawingPreload();
        gSystemContext->continueFlag = 1;
        DrawingObjectTest::TearDown();
    }
};

TEST_F(DrawingPreloadTest, TheOpenOfTheSameFileTakesTheDrawingRead) {
    ScratchFolder folder("preload-taken");
    const std::string path = (folder / "lines.dxf").string();
    std::ofstream(path, std::ios::binary) << linesDxf(5);
    // A read makes one drawing: the open's drawing is the preload's when its serial comes next.
    const uint64_t serial = nextDrawingSerial();
    ASSERT_TRUE(StartDrawingPreload(path));
    EXPECT_FALSE(StartDrawingPreload(path)) << "one read at a time";

    ASSERT_EQ(object().Open(path.c_str(), countProgress, false, ""), 0);
    EXPECT_EQ(object().IsOpen(), 1);
    EXPECT_EQ(dbDrawingSerial(object().GetDrawing()), serial);
    EXPECT_EQ(dbListCount(object().GetDrawing()->modelSpace), 5);
    // Its progress reached the open's callback, as the load's own would.
    EXPECT_GE(gProgressCalls, 1);
    EXPECT_GE(gLastProgress, 0);
    EXPECT_LE(gLastProgress, 100);

    // Taken once: the next open reads the file itself.
    ASSERT_EQ(object().Open(path.c_str(), nullptr, false, ""), 0);
    EXPECT_GT(dbDrawingSerial(object().GetDrawing()), serial);
}

TEST_F(DrawingPreloadTest, OutcomesAreThoseOfAnOpenWithoutIt) {
    ScratchFolder folder("preload-outcomes");
    const std::string lines = (folder / "lines.dxf").string();
    const std::string other = (folder / "other.dxf").string();
    const std::string refused = (folder / "refused.dxf").string();
    std::ofstream(lines, std::ios::binary) << linesDxf(3);
    std::ofstream(other, std::ios::binary) << linesDxf(2);
    std::ofstream(refused, std::ios::binary) << "not a drawing";
    const struct {
        const char* name;
        std::string preloaded;
        std::string opened;
        ProgressCallback progress;
    } cases[] = {
        {"the file read", lines, lines, countProgress},
        {"another file than the one read", lines, other, countProgress},
        {"a file that is no drawing", refused, refused, countProgress},
        {"a Stop while the open waits", lines, lines, stopAtProgress},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each open alone first, for what it must give.
        gSystemContext->continueFlag = 1;
        const int16_t plainResult = object().Open(c.opened.c_str(), c.progress, false, "");
        const std::string plainFailure = object().GetOpenFailure();
        const int plainCount = object().IsOpen() ? dbListCount(object().GetDrawing()->modelSpace) : -1;

        gSystemContext->continueFlag = 1;
        ASSERT_TRUE(StartDrawingPreload(c.preloaded));
        EXPECT_EQ(object().Open(c.opened.c_str(), c.progress, false, ""), plainResult);
        EXPECT_EQ(object().GetOpenFailure(), plainFailure);
        EXPECT_EQ(object().IsOpen() ? dbListCount(object().GetDrawing()->modelSpace) : -1, plainCount);
        // Nothing is left under way: another read can start.
        gSystemContext->continueFlag = 1;
        EXPECT_TRUE(StartDrawingPreload(c.preloaded));
        DiscardDrawingPreload();
    }
}

TEST_F(DrawingPreloadTest, ReadsNothingTheOpenWouldRefuse) {
    ScratchFolder folder("preload-refused");
    EXPECT_FALSE(StartDrawingPreload((folder / "missing.dxf").string()));
    EXPECT_FALSE(StartDrawingPreload(folder.path().string())) << "a folder";
    EXPECT_FALSE(StartDrawingPreload(""));
}

// The window prepares its first picture only while a read runs: never without one, and not once
// the read has ended, though the open has not taken its drawing yet.
TEST_F(DrawingPreloadTest, UnderwayOnlyWhileTheReadRuns) {
    EXPECT_FALSE(IsDrawingPreloadUnderway(101)) << "no read started";
    ScratchFolder folder("preload-underway");
    const std::string path = (folder / "lines.dxf").string();
    std::ofstream(path, std::ios::binary) << linesDxf(2000);
    ASSERT_TRUE(StartDrawingPreload(path));
    // Below no per cent at all, a read is never early enough.
    EXPECT_FALSE(IsDrawingPreloadUnderway(-1));
    while (IsDrawingPreloadUnderway(101)) std::this_thread::yield();
    EXPECT_FALSE(IsDrawingPreloadUnderway(101)) << "the read ended";
    ASSERT_EQ(object().Open(path.c_str(), nullptr, false, ""), 0);
    EXPECT_EQ(dbListCount(object().GetDrawing()->modelSpace), 2000);
    EXPECT_FALSE(IsDrawingPreloadUnderway(101)) << "taken";
}

} // namespace
} // namespace tracemill::test
