/*
 * Tests creation and destruction of the single global system context, plus the toolkit start, stop
 * and host-callback setters that work on it. ContextCreation works outside the shared fixture:
 * each test starts with no context and with the built-in init data, and its teardown destroys
 * whatever a test left behind. The allocation-failure hook lets a test fail creation at any chosen
 * allocation and then check that nothing remains. ToolkitStartup uses the shared toolkit fixture,
 * which already holds a context and an output hook table.
 */
#include "toolkit/core/system_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/core/builtin_init_data.h"
#include "toolkit/core/file_finder.h"
#include "toolkit/core/memory_services.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/toolkit_startup.h"
#include "error_callback_test.h"
#include "toolkit_fixture.h"

namespace tracemill {
namespace {

// Creation outside the fixture: each test starts and ends without a context.
class ContextCreation : public ::testing::Test {
protected:
    // A context left over from an earlier test would make creation here return 0, so this asserts
    // there is none. It then resets the init-data source to the built-in data so every creation
    // reads the same data.
    void SetUp() override {
        ASSERT_EQ(gSystemContext, nullptr);
        dbSetInitDataMemoryBlock({});
        dbUseBuiltinInitData();
        test::recordedErrorReasons().clear();
    }
    // The allocation-failure counter goes back to -1 (off) before destruction, even when a test
    // stopped partway through. Destroying twice is harmless, as the destruction test shows, so
    // this step also covers tests that already destroyed the context.
    void TearDown() override {
        dbFailAllocationAfter(-1);
        dbSetDefaultErrorCallback(nullptr);
        dbDestroySystemContext();
    }
};

// On success, creation returns 1 and leaves the caller's error word untouched (12345 stays 12345).
// The expectations below list every default the created context holds.
TEST_F(ContextCreation, SetsTheInitialValuesAndLeavesTheOutWordAlone) {
    int error = 12345;
    ASSERT_EQ(dbCreateSystemContext(nullptr, error), 1);
    EXPECT_EQ(error, 12345);
    const SystemContext& c = *gSystemContext;
    EXPECT_EQ(c.errorNumber, 0);
    EXPECT_EQ(c.fileFinder, &dbDefaultFileFinder);
    EXPECT_EQ(c.fontFinder, nullptr);
    EXPECT_EQ(c.errorCallback, nullptr);
    EXPECT_EQ(c.loadProgress, nullptr);
    EXPECT_EQ(c.saveProgress, nullptr);
    EXPECT_EQ(c.scratchBlock.size(), 10u);
    EXPECT_EQ(c.workBuffer128a.size(), 131072u);
    EXPECT_EQ(c.workBuffer128b.size(), 131072u);
    EXPECT_EQ(c.workBuffer32a.size(), 32768u);
    EXPECT_EQ(c.workBuffer32b.size(), 32768u);
    EXPECT_EQ(c.nullHandle, Handle(0));
    EXPECT_EQ(c.initialHandleSeed, Handle(1));
    EXPECT_EQ(c.distanceTolerance, 5e-7);
    EXPECT_EQ(c.angleTolerance, 8.726646259971647e-9);
    EXPECT_EQ(c.precision, 6);
    EXPECT_EQ(c.intFormat, "%6d");
    EXPECT_EQ(c.fixedFormat, "%.6f");
    EXPECT_EQ(c.expFormat, "%.6lE");
    EXPECT_EQ(c.largeValue, 1e6);
    EXPECT_EQ(c.acceptAc1013, 0);
    EXPECT_EQ(c.defaultCodePage, 26);
    EXPECT_EQ(dbGetDefaultCodePage(), 26);
    EXPECT_EQ(c.textWidthFactor, 0.5);
    ASSERT_NE(c.builtinFonts[0], nullptr);
    ASSERT_NE(c.builtinFonts[1], nullptr);
    EXPECT_EQ(c.initData.name, "0") << "a null name is kept as \"0\" for reopening";

    // The enabling call changes the live context: acceptAc1013 goes from 0 to 1.
    dbEnableAc1013();
    EXPECT_EQ(gSystemContext->acceptAc1013, 1);
}

// The refused call returns 0 and writes 284 into the error word. The global pointer still names
// the first context, so that context was neither replaced nor freed.
TEST_F(ContextCreation, ASecondContextIsRefusedAndTheFirstKept) {
    int error = 0;
    ASSERT_EQ(dbCreateSystemContext(nullptr, error), 1);
    SystemContext* first = gSystemContext;
    EXPECT_EQ(dbCreateSystemContext(nullptr, error), 0);
    EXPECT_EQ(error, 284);
    EXPECT_EQ(gSystemContext, first);
}

TEST_F(ContextCreation, DestructionClearsTheContextAndTheHeapAndMayRepeat) {
    int error = 0;
    ASSERT_EQ(dbCreateSystemContext(nullptr, error), 1);
    // This block comes from the context's heap, so the block count below shows that destruction
    // frees it too.
    ASSERT_NE(dbHeapAlloc(64), nullptr);
    dbDestroySystemContext();
    EXPECT_EQ(gSystemContext, nullptr);
    EXPECT_EQ(dbHeapBlockCount(), 0u);
    dbDestroySystemContext();  // nothing to do
    EXPECT_EQ(gSystemContext, nullptr);
}

// Allocations of the creation in order, and the error number a failure of each gives. The
// context, the scratch block, the four work buffers, the init data's font buffers (index and
// file of each font), then the two font records with their page tables and indexes.
TEST_F(ContextCreation, EveryFailedAllocationGivesItsErrorNumberAndLeavesNothing) {
    // The index is the allocation that fails. For example, step 2 lets the context and the scratch
    // block succeed, fails the first work buffer and expects 11. The four 182 entries are the font
    // buffers of the init data, and the six 293 entries are the two font records.
    const std::vector<int> expected = {284, 216, 11, 12, 9, 10, 182, 182, 182, 182,
                                       293, 293, 293, 293, 293, 293};
    dbSetDefaultErrorCallback(test::recordErrorReason);
    // The loop ends only when creation succeeds. Success at step 16 means creation needs exactly
    // 16 allocations.
    for (size_t step = 0;; ++step) {
        SCOPED_TRACE("allocation " + std::to_string(step));
        test::recordedErrorReasons().clear();
        // A step value of n lets n allocations succeed and fails the next one, so step 0 fails the
        // context's own allocation.
        dbFailAllocationAfter(long(step));
        int error = 0;
        const int created = dbCreateSystemContext(nullptr, error);
        // Injection is switched off right away, so the checks and the next round allocate
        // normally.
        dbFailAllocationAfter(-1);
        if (created) {
            EXPECT_EQ(step, expected.size()) << "creation needs a different number of allocations";
            break;
        }
        // This stops the loop before expected[step] can be read past the end, when creation fails
        // more often than expected allows.
        ASSERT_LT(step, expected.size());
        EXPECT_EQ(error, expected[step]);
        EXPECT_EQ(gSystemContext, nullptr);
        EXPECT_EQ(dbHeapBlockCount(), 0u);
        // The context's own allocation has no context to call back through.
        const std::vector<int> reasons = step == 0 ? std::vector<int>{} : std::vector<int>{2};
        // Every failure after the first reports reason 2 exactly once through the default
        // callback.
        EXPECT_EQ(test::recordedErrorReasons(), reasons);
    }
}

TEST_F(ContextCreation, InitDataThatCannotBeOpenedGives182) {
    // An open hook that returns a null stream makes the init data unreadable, whatever name is
    // given.
    dbSetInitDataOpen([](const char*) -> InitDataStream { return nullptr; });
    int error = 0;
    EXPECT_EQ(dbCreateSystemContext("anything", error), 0);
    EXPECT_EQ(error, 182);
    EXPECT_EQ(gSystemContext, nullptr);
    // TearDown does not restore the init-data source, so the test restores it here for later
    // tests.
    dbUseBuiltinInitData();
}

using ToolkitStartup = test::ToolkitTest;

// Term clears the hook table and a second term does nothing. Init then works again, but with no
// context it returns 0. The saved pointer is put back so the fixture can destroy its context.
TEST_F(ToolkitStartup, InitNeedsAContextAndTermIsSafeToRepeat) {
    EXPECT_NE(gOutputHookTable, nullptr);
    EXPECT_EQ(dbInitToolkit(), 1);
    dbTermToolkit();
    EXPECT_EQ(gOutputHookTable, nullptr);
    dbTermToolkit();
    EXPECT_EQ(dbInitToolkit(), 1);

    SystemContext* saved = gSystemContext;
    gSystemContext = nullptr;
    EXPECT_EQ(dbInitToolkit(), 0);
    gSystemContext = saved;
}

// The callback is a plain function pointer, so a capture-less lambda can only record into a
// global.
std::vector<int> gSaveProgress;

TEST_F(ToolkitStartup, SaveProgressIsReportedUpTo100) {
    dbReportSaveProgress(10); // no callback installed: nothing happens
    gSaveProgress.clear();
    dbSetSaveProgress([](int percent) { gSaveProgress.push_back(percent); });
    // A value of 150 is clamped and reported as 100.
    for (int percent : {0, 40, 100, 150}) dbReportSaveProgress(percent);
    EXPECT_EQ(gSaveProgress, (std::vector<int>{0, 40, 100, 100}));
    // The callback is cleared so later tests cannot call into this vector.
    dbSetSaveProgress(nullptr);
}

// Capture-less lambdas convert to the callback pointer types, which is why the stored fields can
// be compared with static_cast results.
TEST_F(ToolkitStartup, SettersStoreTheHostCallbacks) {
    auto finder = [](const char*, std::string&, void*) { return 1; };
    auto fontFinder = [](TrueTypeLookup&, void*) {};
    auto progress = [](int) {};
    auto release = [](void*, void*) {};
    dbSetFileFinder(finder);
    dbSetFontFinder(fontFinder);
    dbSetLoadProgress(progress);
    dbSetSaveProgress(progress);
    dbSetEntityDataReleaseHook(release);
    EXPECT_EQ(gSystemContext->fileFinder, static_cast<FileFinder>(finder));
    EXPECT_EQ(gSystemContext->fontFinder, static_cast<FontFinder>(fontFinder));
    EXPECT_EQ(gSystemContext->loadProgress, static_cast<ProgressCallback>(progress));
    EXPECT_EQ(gSystemContext->saveProgress, static_cast<ProgressCallback>(progress));
    EXPECT_EQ(gSystemContext->entityDataRelease, static_cast<EntityDataReleaseHook>(release));
    dbSetFileFinder(nullptr);
    EXPECT_EQ(gSystemContext->fileFinder, nullptr);
}

// dbReportError returns 0 whether or not a callback exists, and it always sets the error number.
// With no callback, nothing is recorded. Once a callback is set, kErrorReasonBadLength arrives in
// it as 5.
TEST_F(ToolkitStartup, ReportErrorCallsTheCallbackButStillFails) {
    test::recordedErrorReasons().clear();
    EXPECT_EQ(dbReportError(218, kErrorReasonNoMemory), 0);
    EXPECT_EQ(dbGetError(), 218);
    EXPECT_TRUE(test::recordedErrorReasons().empty());
    gSystemContext->errorCallback = test::recordErrorReason;
    EXPECT_EQ(dbReportError(77, kErrorReasonBadLength), 0);
    EXPECT_EQ(dbGetError(), 77);
    EXPECT_EQ(test::recordedErrorReasons(), std::vector<int>{5});
}

} // namespace
} // namespace tracemill
