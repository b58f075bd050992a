/*
 * Checks how the drawing toolkit starts and stops. StartDrawingToolkit fills the global system
 * context and the output hook table with the program's callbacks, and StopDrawingToolkit clears
 * them again. A start that fails, whether from damaged init data or from an allocation forced to
 * fail, shows exactly one message and installs nothing. CToolkitLifetime starts the toolkit in its
 * constructor and is used as a scope. The SHX search folders load from the stored settings at
 * start. Each test begins with no toolkit running, and its messages are collected instead of
 * shown.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../shell/settings_test_support.h"
#include "app/render/embedded_objects.h"
#include "app/render/gdi_hook_primitives.h"
#include "app/render/partial_blit.h"
#include "app/render/shx_search_dirs.h"
#include "app/render/support_file_search.h"
#include "app/render/xref_loading.h"
#include "app/services/message_box.h"
#include "app/services/registry_key.h"
#include "host_test_support.h"
#include "platform/fonts/host_font_state.h"
#include "platform/fonts/host_fonts.h"
#include "toolkit/core/builtin_init_data.h"
#include "toolkit/core/memory_services.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/core/system_context.h"

namespace tracemill::test {
namespace {

// A function-local static, so that collectMessage, a plain function handed to
// SetMessageBoxHandler, can reach it.
std::vector<std::string>& shownMessages() {
    static std::vector<std::string> messages;
    return messages;
}

void collectMessage(std::string_view text) { shownMessages().emplace_back(text); }

// Start-up and shut-down as the program runs them, with the settings of each test empty and
// the messages collected.
class ToolkitLifetime : public SettingsTest {
protected:
    // Fails at once if the toolkit is still running from an earlier test, because every test
    // shares its globals.
    void SetUp() override {
        SettingsTest::SetUp();
        ASSERT_EQ(gSystemContext, nullptr) << "a previous test left the toolkit running";
        shownMessages().clear();
        previousHandler_ = SetMessageBoxHandler(collectMessage);
    }
    // Allocation failures and the damaged init data are turned off before StopDrawingToolkit, so
    // shut-down runs normally. The stop also runs when the test has already stopped the toolkit
    // itself.
    void TearDown() override {
        dbFailAllocationAfter(-1);
        dbSetInitDataMemoryBlock({});
        StopDrawingToolkit();
        SetMessageBoxHandler(previousHandler_);
        SettingsTest::TearDown();
    }

private:
    MessageBoxHandler previousHandler_ = nullptr;
};

TEST_F(ToolkitLifetime, StartUpInstallsTheProgramsCallbacks) {
    // Returns 1 on success.
    ASSERT_EQ(StartDrawingToolkit(), 1);
    ASSERT_NE(gSystemContext, nullptr);
    ASSERT_NE(gOutputHookTable, nullptr);
    EXPECT_TRUE(shownMessages().empty());
    EXPECT_EQ(gSystemContext->acceptAc1013, 1);
    EXPECT_NE(gSystemContext->dwgDriver, nullptr);
    EXPECT_NE(gSystemContext->dxfDriver, nullptr);
    EXPECT_EQ(gSystemContext->fileFinder, FindSupportFile);
    EXPECT_EQ(gSystemContext->fontFinder, dbTrueTypeFontLookup);
    EXPECT_EQ(gOutputHookTable->glyphOutline, GlyphOutlineProvider);
    EXPECT_EQ(gOutputHookTable->xrefLoad, LoadXrefDrawing);
    EXPECT_EQ(gSystemContext->referenceOpener, OpenReferenceDrawing);
    EXPECT_EQ(gOutputHookTable->refresh, BlitPartialRegen);
    EXPECT_EQ(gOutputHookTable->oleData, OleObjectPictureHook);
    EXPECT_EQ(gOutputHookTable->hostColor, ScreenSetColor);
    EXPECT_EQ(gOutputHookTable->hostLineWidth, GdiSetLineWeight);
    EXPECT_EQ(gOutputHookTable->progress, nullptr);
    // Defaults set by start-up: curve resolution 40, display list mode 1, and an identity colour
    // index map, as index 200 shows.
    EXPECT_EQ(dbGetCurveResolution(), 40);
    EXPECT_EQ(gOutputHookTable->displayListMode, 1);
    EXPECT_EQ((*dbGetColorIndexMap())[200], 200);
    EXPECT_EQ(GetGdiOutputState().lineWeightFlag, 0);
    EXPECT_EQ(GetGdiOutputState().lineWeightValue, 0);
    EXPECT_NE(dbHostFontState(), nullptr);
    // With no stored folders, the list exists but is empty.
    ASSERT_TRUE(GetShxDirList().has_value());
    EXPECT_TRUE(GetShxDirList()->empty());
    const std::string program = GetProgramFolder();
    EXPECT_TRUE(program.ends_with("/tests/app/render/")) << program;

    // Stop returns 1 and clears every global checked above.
    EXPECT_EQ(StopDrawingToolkit(), 1);
    EXPECT_EQ(gSystemContext, nullptr);
    EXPECT_EQ(gOutputHookTable, nullptr);
    EXPECT_EQ(dbHostFontState(), nullptr);
    EXPECT_FALSE(GetShxDirList().has_value());
}

TEST_F(ToolkitLifetime, AFailedStartShowsOneMessageAndInstallsNothing) {
    const std::vector<uint8_t> damaged(64, 0x5A); // no banner: the context cannot be made
    dbSetInitDataMemoryBlock(damaged);
    {
        // The constructor runs the start. Here it fails, so nothing is installed.
        CToolkitLifetime lifetime;
        EXPECT_EQ(gSystemContext, nullptr);
        EXPECT_EQ(gOutputHookTable, nullptr);
        EXPECT_FALSE(GetShxDirList().has_value());
        EXPECT_EQ(shownMessages(), std::vector<std::string>{"Unable to initialize."});
    }
    // Leaving the scope adds no second message.
    EXPECT_EQ(shownMessages().size(), 1u);
    // Nothing is written under ShxDirs after the failed start.
    EXPECT_EQ(settingsFileText().find("ShxDirs"), std::string::npos);
}

TEST_F(ToolkitLifetime, EveryAllocationThatFailsEndsTheStartCleanly) {
    // Fail each allocation of the start-up in turn until it gets through: the context and the
    // global state of the toolkit both fail this way.
    int failures = 0;
    // after is the number of allocations let through before one fails. It grows by one each round
    // until the start succeeds.
    for (long after = 0; after < 10000; ++after) {
        shownMessages().clear();
        dbFailAllocationAfter(after);
        const int16_t started = StartDrawingToolkit();
        // Reset at once, so the checks and the stop below allocate normally.
        dbFailAllocationAfter(-1);
        // A successful start leaves the toolkit running for TearDown to stop.
        if (started) break;
        ++failures;
        EXPECT_EQ(gSystemContext, nullptr) << after;
        EXPECT_EQ(gOutputHookTable, nullptr) << after;
        EXPECT_FALSE(GetShxDirList().has_value()) << after;
        EXPECT_EQ(shownMessages(), std::vector<std::string>{"Unable to initialize."}) << after;
        // Stop also returns 1 after a failed start.
        EXPECT_EQ(StopDrawingToolkit(), 1);
    }
    // The start failed at two or more allocation points before it got through.
    EXPECT_GE(failures, 2);
    EXPECT_NE(gOutputHookTable, nullptr);
}

TEST_F(ToolkitLifetime, SearchDirectoriesLoadUpToTheFirstMissingNumber) {
    {
        // Dir2 is missing, so loading stops after Dir1 and "/fonts/four" is never read.
        CRegistryKey key;
        ASSERT_EQ(key.Create("Option/ShxDirs"), kRegSuccess);
        key.SetString("/fonts/one", "Dir0");
        key.SetString("/fonts/two", "Dir1");
        key.SetString("/fonts/four", "Dir3");
    }
    {
        CToolkitLifetime lifetime;
        EXPECT_EQ(GetShxDirList(), (std::vector<std::string>{"/fonts/one", "/fonts/two"}));
        // Three folders replace the two that were loaded.
        ASSERT_TRUE(SetShxDirList({"/a", "/b", "/c"}));
    }
    CRegistryKey key;
    ASSERT_EQ(key.Open("Option/ShxDirs"), kRegSuccess);
    std::vector<std::string> stored;
    std::string value;
    for (const char* name : {"Dir0", "Dir1", "Dir2", "Dir3"}) {
        ASSERT_EQ(key.QueryString(value, name), kRegSuccess) << name;
        stored.push_back(value);
    }
    // Dir0 to Dir2 hold the new list, and Dir3 is left as it was.
    EXPECT_EQ(stored, (std::vector<std::string>{"/a", "/b", "/c", "/fonts/four"}));
}

TEST_F(ToolkitLifetime, WithoutStoredDirectoriesTheListStaysEmpty) {
    CToolkitLifetime lifetime;
    ASSERT_TRUE(GetShxDirList().has_value());
    EXPECT_TRUE(GetShxDirList()->empty());
    // Reloading with no stored folders keeps the list empty.
    LoadShxSearchDirs();
    EXPECT_TRUE(GetShxDirList()->empty());
}

} // namespace
} // namespace tracemill::test
