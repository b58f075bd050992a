// The types of Save as: the filter offered, the type Save as opens on from "Option" /
// "VectorFormat", and what a chosen type keeps there.
#include "app/shell/dialogs/save_as_types.h"

#include <gtest/gtest.h>

#include "app/services/registry_key.h"
#include "settings_test_support.h"

namespace tracemill {
namespace {

using SaveAsTypes = test::SettingsTest;

// SaveAsFilter gives six "label|pattern" pairs ending in "||". Filter indices are 1-based: 1 to 3
// are DWG and 4 to 6 are DXF, and each group is ordered 2000, R14, R12.
TEST_F(SaveAsTypes, OffersTheVersionsTheWriterWrites) {
    EXPECT_EQ(SaveAsFilter(),
              "AutoCAD 2000 drawing(*.dwg)|*.dwg|AutoCAD R14 drawing(*.dwg)|*.dwg|AutoCAD R12 drawing(*.dwg)|*.dwg|"
              "AutoCAD 2000 dxf(*.dxf)|*.dxf|AutoCAD R14 dxf(*.dxf)|*.dxf|AutoCAD R12 dxf(*.dxf)|*.dxf||");
    // These are the version indices for filter indices 1 to 6. The three versions repeat for DWG
    // and then DXF, so indices 1 and 4 both write version 7.
    const int16_t versions[] = {7, 6, 4, 7, 6, 4};
    for (int index = 1; index <= 6; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(SaveAsTypeOf(index).versionIndex, versions[index - 1]);
        // An index above 3 marks a DXF type, and its extension follows from that.
        EXPECT_EQ(SaveAsTypeOf(index).dxf, index > 3);
        EXPECT_STREQ(SaveAsExtension(index), index > 3 ? ".dxf" : ".dwg");
    }
}

// The stored VectorFormat value is not a filter index; it is mapped to one. From these cases, 0 to
// 2 open on the 2000 DWG type (1), 4 on R12 DWG (3), 5 on 2000 DXF (4), 7 on R14 DXF (5), and 8 or
// 9 on R12 DXF (6).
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
        // Settings are cleared before each case so that a value stored by the previous case cannot
        // leak into "nothing stored".
        clearSettings();
        if (c.stored >= 0) {
            CRegistryKey key;
            ASSERT_EQ(key.Create(kSaveAsOptionKey), kRegSuccess);
            // The value is written as a DWORD under the Save as option key, the same place
            // LoadSaveAsFilterIndex reads from.
            key.SetDword(uint32_t(c.stored), "VectorFormat");
        }
        EXPECT_EQ(LoadSaveAsFilterIndex(), c.filterIndex);
    }
}

// The remembered index is overridden only if the proposed name is the source itself and the
// drawing's version is one a type writes. In that case the type of that version within the same
// kind is offered. For example, remembered 1 with version 4 gives 3, and remembered 6 with version
// 6 gives 5. In every other case the remembered index stays.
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

// The name proposed never is the source's own where the source is of a version no type writes.
TEST(SaveAsOverTheSource, TheSourcesNameIsProposedOnlyWhereItsVersionIsWritten) {
    // A source whose version no type writes (12, 8 or 5 here) gets a suffix naming the chosen
    // type's version, such as "-2000", "-R14" or "-R12". A written version keeps its plain name. A
    // different extension already names another file, so it gets no suffix.
    struct Case {
        const char* name;
        const char* source;
        int sourceVersion;
        int filterIndex;
        const char* proposed;
    } const cases[] = {
        {"a 2000 DWG over itself", "/d/plan.dwg", 7, 1, "/d/plan.dwg"},
        {"an R12 DXF over itself", "/d/plan.dxf", 4, 6, "/d/plan.dxf"},
        {"a 2018 DWG", "/d/plan.dwg", 12, 1, "/d/plan-2000.dwg"},
        {"a 2004 DWG as R14", "/d/plan.dwg", 8, 2, "/d/plan-R14.dwg"},
        {"a 2018 DXF", "/d/plan.dxf", 12, 4, "/d/plan-2000.dxf"},
        {"an R13 DWG", "/d/plan.dwg", 5, 3, "/d/plan-R12.dwg"},
        {"a 2018 DWG as DXF: another file", "/d/plan.dwg", 12, 4, "/d/plan.dxf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SaveAsProposedName(c.source, c.sourceVersion, c.filterIndex), c.proposed);
    }
    // A type change: the field's name with the type's extension, unless that is such a source.
    EXPECT_EQ(SaveAsNameForType("plan.dwg", "/d", "/d/plan.dxf", 12, 4), "plan-2000.dxf");
    // In another folder the name cannot be the source's own, so it gets no suffix.
    EXPECT_EQ(SaveAsNameForType("plan.dwg", "/e", "/d/plan.dxf", 12, 4), "plan.dxf");
    // Version 7 is written by a type, so the plain name is kept.
    EXPECT_EQ(SaveAsNameForType("plan.dwg", "/d", "/d/plan.dxf", 7, 4), "plan.dxf");
    // An empty field stays empty after a type change.
    EXPECT_EQ(SaveAsNameForType("", "/d", "/d/plan.dxf", 12, 4), "");
}

// The question names both versions only when the file's version differs from the one to be
// written. An older file (4) and a newer file (12) get different wording about what is lost. An
// equal version, or -1, gives the plain "already exists" question.
TEST(SaveAsOverTheSource, TheReplaceQuestionNamesBothVersionsWhereTheyDiffer) {
    EXPECT_EQ(SaveAsReplaceQuestion("plan.dwg", 12, 7),
              "plan.dwg is a 2018 drawing; it would be replaced by a 2000 drawing, which leaves out what a 2000 "
              "drawing cannot hold.\nDo you want to replace it?");
    EXPECT_EQ(SaveAsReplaceQuestion("plan.dwg", 4, 7),
              "plan.dwg is a Release 12 drawing; it would be replaced by a 2000 drawing, which programs that read only "
              "Release 12 drawings cannot open.\nDo you want to replace it?");
    EXPECT_EQ(SaveAsReplaceQuestion("plan.dwg", 7, 7), "plan.dwg already exists.\nDo you want to replace it?");
    EXPECT_EQ(SaveAsReplaceQuestion("notes.dwg", -1, 7), "notes.dwg already exists.\nDo you want to replace it?");
}

// Each of the six types round-trips: the store writes that type's storedIndex, and the load maps
// it back to the same filter index.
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
