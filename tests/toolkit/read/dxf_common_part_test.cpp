// The part every DXF record has in common (handle, reactor and extension-dictionary blocks,
// owner), read the same way by entities, table records and objects, on well-formed and damaged
// input: an unclosed block ends at the first group that is not its own, which stays the record's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/toolkit_fixture.h"
#include "tests/toolkit/read/dxf_test_support.h"
#include "toolkit/core/object_access.h"

namespace tracemill::test {
namespace {

using DxfCommonPartTest = ToolkitTest;

struct CommonPartCase {
    const char* name;
    DxfGroups groups;  // after the record's handle
    HandleList reactors;
    Handle extensionDictionary;
};

const CommonPartCase kCommonPartCases[] = {
    {"BothBlocks",
     {{102, "{ACAD_REACTORS"}, {330, "C"}, {330, "E"}, {102, "}"}, {102, "{ACAD_XDICTIONARY"}, {360, "E"}, {102, "}"}},
     {Handle(0xC), Handle(0xE)},
     Handle(0xE)},
    {"DictionaryFirst",
     {{102, "{ACAD_XDICTIONARY"}, {360, "E"}, {102, "}"}, {102, "{ACAD_REACTORS"}, {330, "C"}, {102, "}"}},
     {Handle(0xC)},
     Handle(0xE)},
    {"UnclosedReactors", {{102, "{ACAD_REACTORS"}, {330, "C"}, {330, "E"}}, {Handle(0xC), Handle(0xE)}, Handle()},
    {"UnclosedDictionary", {{102, "{ACAD_XDICTIONARY"}, {360, "E"}}, {}, Handle(0xE)},
    {"EmptyBlocks", {{102, "{ACAD_REACTORS"}, {102, "}"}, {102, "{ACAD_XDICTIONARY"}, {102, "}"}}, {}, Handle()},
    {"StrayClosingBrace", {{102, "}"}, {102, "{ACAD_REACTORS"}, {330, "C"}, {102, "}"}, {102, "}"}}, {Handle(0xC)}, Handle()},
    // An application's block is passed over: its groups are not the record's.
    {"ApplicationBlock",
     {{102, "{MYAPP"}, {8, "WRONG"}, {62, "5"}, {330, "C"}, {360, "C"}, {3, "WRONG"}, {2, "WRONG"}, {102, "}"}},
     {},
     Handle()},
};

// The groups of each family around the case's: the record's own groups follow them.
DxfGroups withCommonGroups(DxfGroups head, const DxfGroups& groups, const DxfGroups& tail) {
    head.insert(head.end(), groups.begin(), groups.end());
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

const DxfGroups kOwnerDictionary = {{0, "DICTIONARY"}, {5, "C"}, {330, "0"}, {100, "AcDbDictionary"}, {3, "MINE"}, {350, "E"}};

class DxfCommonPartCases : public DxfCommonPartTest, public ::testing::WithParamInterface<CommonPartCase> {};

TEST_P(DxfCommonPartCases, EveryFamilyReadsItsCommonPartAndKeepsItsOwnGroups) {
    const CommonPartCase& c = GetParam();
    const DxfGroups entity = withCommonGroups({{0, "LINE"}, {5, "2A"}}, c.groups,
                                      {{100, "AcDbEntity"}, {8, "0"}, {62, "3"}, {100, "AcDbLine"}, {10, "1.0"},
                                       {20, "2.0"}, {30, "0.0"}, {11, "4.0"}, {21, "5.0"}, {31, "0.0"}});
    const DxfGroups layer = withCommonGroups({{0, "TABLE"}, {2, "LAYER"}, {70, "1"}, {0, "LAYER"}, {5, "10"}}, c.groups,
                                     {{100, "AcDbSymbolTableRecord"}, {100, "AcDbLayerTableRecord"}, {2, "WALLS"},
                                      {70, "0"}, {62, "3"}, {6, "CONTINUOUS"}, {0, "ENDTAB"}});
    DxfGroups objects = kOwnerDictionary;
    // The owner first: after an unclosed reactor block it would be one more reactor.
    const DxfGroups dictionary = withCommonGroups({{0, "DICTIONARY"}, {5, "E"}, {330, "C"}}, c.groups,
                                          {{100, "AcDbDictionary"}, {3, "BACK"}, {350, "C"}});
    objects.insert(objects.end(), dictionary.begin(), dictionary.end());
    DrawingPtr drawing =
        loadText(dxfDrawing("AC1015", {{"TABLES", layer}, {"ENTITIES", entity}, {"OBJECTS", objects}}));
    ASSERT_TRUE(drawing) << dbGetError();

    const std::vector<const EntityRecord*> list = entities(drawing->modelSpace);
    ASSERT_EQ(list.size(), 1u);
    const EntityHeader& line = list[0]->header;
    EXPECT_EQ(line.handle, Handle(0x2A));
    EXPECT_EQ(line.reactors(), c.reactors);
    EXPECT_EQ(line.extensionDictionary(), c.extensionDictionary);
    EXPECT_EQ(line.colour, 3);
    EXPECT_EQ(list[0]->bodyAs<LineBody>().end, (Point3{4.0, 5.0, 0.0}));

    const LayerRecord* walls = nullptr;
    for (const auto& node : drawing->layers) {
        if (node.record.name == "WALLS") walls = &node.record;
    }
    ASSERT_NE(walls, nullptr) << "the layer keeps its name";
    EXPECT_EQ(walls->handle, Handle(0x10));
    EXPECT_EQ(walls->reactors, c.reactors);
    EXPECT_EQ(walls->extensionDictionary, c.extensionDictionary);
    EXPECT_EQ(walls->colour, 3);

    ObjectRecord object;
    ASSERT_EQ(dbObjectGet(drawing.get(), Handle(0xE), object), 1);
    EXPECT_EQ(object.header.reactors, c.reactors);
    EXPECT_EQ(object.header.extensionDictionary, c.extensionDictionary);
    EXPECT_EQ(object.header.owner, Handle(0xC));
    EXPECT_EQ(object.bodyAs<DictionaryBody>().entries, (std::vector<DictionaryEntry>{{"BACK", Handle(0xC)}}));
}

INSTANTIATE_TEST_SUITE_P(Damage, DxfCommonPartCases, ::testing::ValuesIn(kCommonPartCases),
                         [](const ::testing::TestParamInfo<CommonPartCase>& info) { return std::string(info.param.name); });

// A block left open at the end of the section loses nothing before it and ends the record.
TEST_F(DxfCommonPartTest, ABlockOpenAtTheEndOfTheSectionEndsTheRecord) {
    DrawingPtr drawing = loadText(dxfDrawing("AC1015", {{"ENTITIES", {{0, "LINE"}, {5, "2A"}, {8, "0"}, {62, "3"},
                                                                       {11, "4.0"}, {102, "{ACAD_REACTORS"},
                                                                       {330, "C"}}}}));
    ASSERT_TRUE(drawing) << dbGetError();
    const std::vector<const EntityRecord*> list = entities(drawing->modelSpace);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->header.reactors(), (HandleList{Handle(0xC)}));
    EXPECT_EQ(list[0]->header.colour, 3);
    EXPECT_EQ(list[0]->bodyAs<LineBody>().end.x, 4.0);
}

} // namespace
} // namespace tracemill::test
