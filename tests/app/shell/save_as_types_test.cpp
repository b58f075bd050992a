// The types of Save as: the filter offered, the type Save as opens on from "Option" /
// "VectorFormat", and what a chosen type keeps there.
#include "app/shell/dialogs/save_as_types.h"

#include <gtest/gtest.h>

#include "app/services/registry_key.h"
#include "settings_test_support.h"

namespace tracemill {
namespace {

using SaveAsTypes = test::SettingsTest;

TEST_F(SaveAsTypes, OffersTheVersionsTheWriterWrites) {
    EXPECT_EQ(SaveAsFilter(),
              "AutoCAD 2000 drawing(*.dwg)|*.dwg|AutoCAD R14 drawing(*.dwg)|*.dwg|AutoCAD R12 drawing(*.dwg)|*.dwg|"
              "AutoCAD 2000 dxf(*.dxf)|*.dxf|AutoCAD R14 dxf(*.dxf)|*.dxf|AutoCAD R12 dxf(*.dxf)|*.dxf||");
    const int16_t versions[] = {7, 6, 4, 7, 6, 4};
    for (int index = 1; index <= 6; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(SaveAsTypeOf(index).versionIndex, versions[index - 1]);
        EXPECT_EQ(SaveAsTypeOf(index).dxf, index > 3);
        EXPECT_STREQ(SaveAsExtension(index), index > 3 ? ".dxf" : ".dwg");
    }
}

TEST_F(SaveAsTypes, TheStoredTypeChoosesTheOneSaveAsOpensOn) {
    struct Case {
        const char* name;
        int stored;  // -1: no value
        int filterIndex;
    } const cases[] = {
        {"nothing stored", -1, 1},   {"0", 0, 1},         {"DWG of the next release", 1, 1},
        {"2000 DWG", 2, 1},          {"R12 DWG", 4, 3},   {"DXF of the next release", 5, 4},
        {"R14 DXF", 7, 5},           {"R12 DXF", 8, 6},   {"9", 9, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearSettings();
        if (c.stored >= 0) {
            CRegistryKey key;
            ASSERT_EQ(key.Create(kSaveAsOptionKey), kRegSuccess);
            key.SetDword(uint32_t(c.stored), "VectorFormat");
        }
        EXPECT_EQ(LoadSaveAsFilterIndex(), c.filterIndex);
    }
}

TEST(SaveAsOverTheSource, TheDrawingsOwnVersionIsOfferedWhenTheNameIsItsOwnFile) {
    struct Case {
        const char* name;
        int remembered;
        bool proposesTheSource;
        int16_t drawingVersion;
        int offered;
    } const cases[] = {
        {"R12 DWG over itself, 2000 DWG remembered", 1, true, 4, 3},
        {"R14 DXF over itself, R12 DXF remembered", 6, true, 6, 5},
        {"the same version", 3, true, 4, 3},
        {"another name", 1, false, 4, 1},
        {"a version not written (R13)", 1, true, 5, 1},
        {"a version not written (R10)", 4, true, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SaveAsFilterIndexOverSource(c.remembered, c.proposesTheSource, c.drawingVersion), c.offered);
    }
}

TEST_F(SaveAsTypes, AChosenTypeIsKeptForTheNextSaveAs) {
    for (int index = 1; index <= 6; ++index) {
        StoreSaveAsFilterIndex(index);
        EXPECT_EQ(LoadSaveAsFilterIndex(), index);
        CRegistryKey key;
        ASSERT_EQ(key.Open(kSaveAsOptionKey), kRegSuccess);
        uint32_t stored = 0;
        ASSERT_EQ(key.QueryDword(stored, "VectorFormat"), kRegSuccess);
        EXPECT_EQ(int(stored), SaveAsTypeOf(index).storedIndex);
    }
}

} // namespace
} // namespace tracemill
