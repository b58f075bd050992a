// Records of classes the program has no form of its own for (a MULTILEADER, a MESH, a HELIX, an
// entity of another application's class, an MLEADERSTYLE object), kept as their class's groups:
// a DXF save writes every group of such a record back as it was read, in order, in ASCII and
// binary form, which a reader that shares nothing with ours takes (tests/support/dxf_records.py);
// the records read back are kept again; a file that gives them without CLASS records keeps and
// tells them as one that declares their classes; and the saves that cannot hold them as read (DWG
// of every version, DXF before R13) leave them out and tell it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "external_tools.h"
#include "test_paths.h"
#include "toolkit/core/audit_findings.h"
#include "toolkit/core/class_list.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/version_index.h"
#include "toolkit/display/display_access.h"
#include "toolkit/read/drawing_loader.h"
#include "toolkit/write/left_out.h"
#include "write_test_files.h"

namespace tracemill::kept_class_data {
namespace {

// The records of the fixtures kept as their class's data, by handle: the MULTILEADER, the MESH,
// the HELIX, the entity of another application's class and the MLEADERSTYLE object.
const std::map<uint64_t, std::string> kFixtureRecords = {
    {0x41, "MULTILEADER"}, {0x42, "MESH"}, {0x43, "HELIX"}, {0x44, "TMPROBE"}, {0x50, "MLEADERSTYLE"}};

std::filesystem::path fixture(const char* name) { return test::testDataDir() / "kept_records" / name; }

// What the independent reader prints of a file: its version, classes and the groups of the
// records asked for, one line each ("41 10 60.0"); none when it refuses the file (its reason is
// on the test's error output).
std::optional<std::vector<std::string>> independentRead(const std::filesystem::path& file,
                                                        const std::vector<std::string>& handles,
                                                        bool undeclared = false) {
    std::string command = "python3 " + test::shellQuote((test::testDataDir().parent_path() / "support" /
                                                         "dxf_records.py").string());
    if (undeclared) command += " --undeclared";
    command += " " + test::shellQuote(file.string());
    for (const std::string& handle : handles) command += " " + handle;
    const std::optional<std::string> out = test::runCommand(command);
    if (!out) return std::nullopt;
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < out->size()) {
        const size_t end = std::min(out->find('\n', at), out->size());
        lines.push_back(out->substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// The group lines of the records, without the owner (330) that an entity's record gives before
// its AcDbEntity marker: the writer gives entities none (a reader places each by the block it
// stands in), whatever their kind.
std::vector<std::string> recordGroups(const std::vector<std::string>& lines) {
    std::vector<std::string> groups;
    std::string handle;
    int inRecord = 0;
    for (const std::string& line : lines) {
        if (line.starts_with("version ") || line.starts_with("class ")) continue;
        const std::string owner = line.substr(0, line.find(' '));
        inRecord = owner == handle ? inRecord + 1 : 0;
        handle = owner;
        const bool entityOwner = inRecord == 2 && line.starts_with(owner + " 330 ");
        if (!entityOwner || owner == "50") groups.push_back(line);
    }
    return groups;
}

std::vector<std::string> declaredClasses(const std::vector<std::string>& lines) {
    std::vector<std::string> classes;
    for (const std::string& line : lines)
        if (line.starts_with("class ")) classes.push_back(line.substr(6));
    std::sort(classes.begin(), classes.end());
    return classes;
}

// The records of the drawing kept as their class's data, by handle: the class's name.
std::map<uint64_t, std::string> keptRecords(const Drawing& drawing) {
    std::map<uint64_t, std::string> kept;
    for (const BlockNode& block : drawing.blocks) {
        if (!block.entityList) continue;
        for (const auto& node : *block.entityList) {
            const auto* data = node.record.body.getIf<ProxyEntityBody>();
            if (node.record.header.type != kEntityOfClassData || !data) continue;
            const std::string* name = dbClassNameByNumber(drawing.classes, data->classNumber);
            kept[node.record.header.handle.value] = name ? *name : "(no class)";
        }
    }
    for (const ObjectNode& node : drawing.objects) {
        const auto* data = node.record.body.getIf<ProxyObjectBody>();
        if (node.record.header.type != kObjectOfClassData || !data) continue;
        const std::string* name = dbClassNameByNumber(drawing.classes, data->classNumber);
        kept[node.record.header.handle.value] = name ? *name : "(no class)";
    }
    return kept;
}

class KeptClassData : public test::WriterTest {
protected:
    // Saves `source` as DXF 2000 (ASCII and binary), R14 and R13: the independent reader takes each
    // file, every group of the records kept as their classes' data (`named` among them) as the
    // source gave them, in order; our reader keeps the records again, as their classes' data.
    void expectWrittenAsRead(const std::filesystem::path& source, const std::map<uint64_t, std::string>& named,
                             bool undeclared) {
        TM_REQUIRE_TOOL("python3");
        Drawing* drawing = openKept(source);
        ASSERT_NE(drawing, nullptr);
        const std::map<uint64_t, std::string> kept = keptRecords(*drawing);
        std::vector<std::string> handles;
        for (const auto& [handle, name] : kept) handles.push_back(dbAuditHandleText(Handle(handle)));
        for (const auto& [handle, name] : named) {
            const auto found = kept.find(handle);
            EXPECT_TRUE(found != kept.end() && found->second == name) << name;
        }
        const std::optional<std::vector<std::string>> read = independentRead(source, handles, undeclared);
        ASSERT_TRUE(read) << "the independent reader takes the source";
        const std::vector<std::string> expected = recordGroups(*read);
        ASSERT_GT(expected.size(), 10 * handles.size());
        struct Target {
            const char* label;
            uint8_t format;
            int16_t version;
        } targets[] = {
            {"DXF 2000", kSaveFormatAsciiDxf, kVersionAC1015},
            {"binary DXF 2000", kSaveFormatBinaryDxf, kVersionAC1015},
            {"DXF R14", kSaveFormatAsciiDxf, kVersionAC1014},
            {"DXF R13", kSaveFormatAsciiDxf, kVersionAC1012},
        };
        for (const Target& target : targets) {
            SCOPED_TRACE(target.label);
            const std::filesystem::path saved = folder_ / "saved.dxf";
            LeftOutTally leftOut;
            ASSERT_EQ(test::saveAs(drawing, saved, target.format, target.version), 1) << "error " << dbGetError();
            for (const auto& [handle, name] : kept) {
                EXPECT_EQ(leftOut.notHeld().count(name), 0u) << name;
                EXPECT_EQ(leftOut.objectsNotHeld().count(name), 0u) << name;
            }
            const std::optional<std::vector<std::string>> written = independentRead(saved, handles);
            ASSERT_TRUE(written) << "the independent reader takes the file written";
            EXPECT_EQ(recordGroups(*written), expected);
            for (const auto& [handle, name] : kept)
                EXPECT_NE(std::find(written->begin(), written->end(), "class " + name), written->end()) << name;
            Drawing* back = openKept(saved);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->unplacedRecords, 0u);
            EXPECT_EQ(keptRecords(*back), kept);
        }
    }
};

// The fixtures: every group of the records as read, in order, from the ASCII and the binary file
// and from the file that declares no class for them.
TEST_F(KeptClassData, EveryGroupOfARecordKeptAsItsClassDataIsWrittenBackAsRead) {
    struct Case {
        const char* file;
        bool undeclared;
    } cases[] = {
        {"classes_2010.dxf", false},
        {"classes_2010.dxfb", false},
        {"no_classes_2010.dxf", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        expectWrittenAsRead(fixture(c.file), kFixtureRecords, c.undeclared);
    }
}

// A LINE, a MULTILEADER and a MESH that another program wrote with their CLASS records.
TEST_F(KeptClassData, TheMultileaderAndMeshOfAnotherProgramAreWrittenBackAsRead) {
    TM_REQUIRE_SAMPLES(samples);
    expectWrittenAsRead(samples / "extra" / "mleader_and_mesh_2010.dxf", {{0x30, "MULTILEADER"}, {0x31, "MESH"}},
                        false);
}

// The records of classes a file does not declare are kept as when it declares them: the same
// records of the same classes, none passed over, told alike in the picture's "left out" line,
// and a file saved from them declares their classes.
TEST_F(KeptClassData, RecordsOfUndeclaredClassesAreKeptAndToldAsDeclaredOnes) {
    Drawing* declared = openKept(fixture("classes_2010.dxf"));
    Drawing* undeclared = openKept(fixture("no_classes_2010.dxf"));
    ASSERT_TRUE(declared && undeclared);
    EXPECT_EQ(undeclared->unplacedRecords, 0u);
    EXPECT_EQ(keptRecords(*undeclared), keptRecords(*declared));
    EXPECT_EQ(keptRecords(*undeclared), kFixtureRecords);
    EXPECT_EQ(genLeftOutText(genLeftOutOfDrawing(undeclared)), genLeftOutText(genLeftOutOfDrawing(declared)));
    // A class the reader made takes its C++ name from the record's own first subclass marker.
    const ClassEntry* probe = dbClassByName(undeclared->classes, "TMPROBE");
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->className, "TmProbe");
    EXPECT_EQ(probe->itemClassId, kClassOfEntities);
    const ClassEntry* style = dbClassByName(undeclared->classes, "MLEADERSTYLE");
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->className, "AcDbMLeaderStyle");
    EXPECT_EQ(style->itemClassId, kClassOfObjects);

    TM_REQUIRE_TOOL("python3");
    const std::filesystem::path saved = folder_ / "saved.dxf";
    ASSERT_EQ(test::saveAs(undeclared, saved, kSaveFormatAsciiDxf, kVersionAC1015), 1);
    const std::optional<std::vector<std::string>> written = independentRead(saved, {});
    ASSERT_TRUE(written);
    const std::vector<std::string> classes = declaredClasses(*written);
    for (const char* name : {"HELIX", "MESH", "MLEADERSTYLE", "MULTILEADER", "TMPROBE"})
        EXPECT_TRUE(std::binary_search(classes.begin(), classes.end(), name)) << name;
}

// DWG files hold a record of a class only in the class's own binary form, which the groups of a
// DXF file are not; files before R13 hold no classes. Such saves leave the records out and tell
// it, by the classes' names, and the file reads back without them.
TEST_F(KeptClassData, SavesThatCannotHoldThemAsReadLeaveThemOutAndTellIt) {
    Drawing* drawing = openKept(fixture("classes_2010.dxf"));
    ASSERT_NE(drawing, nullptr);
    const std::map<std::string, int> entities = {{"HELIX", 1}, {"MESH", 1}, {"MULTILEADER", 1}, {"TMPROBE", 1}};
    for (uint8_t format : {kSaveFormatDwg, kSaveFormatAsciiDxf, kSaveFormatBinaryDxf}) {
        for (int16_t version = kVersionAC1002; version <= kVersionAC1015; ++version) {
            if (format != kSaveFormatDwg && version >= kVersionAC1012) continue;
            SCOPED_TRACE(test::saveTargetName(format, version));
            const std::filesystem::path saved = folder_ / (format == kSaveFormatDwg ? "saved.dwg" : "saved.dxf");
            LeftOutTally leftOut;
            ASSERT_EQ(test::saveAs(drawing, saved, format, version), 1) << "error " << dbGetError();
            EXPECT_EQ(leftOut.notHeld(), entities);
            EXPECT_EQ(leftOut.objectsNotHeld().count("MLEADERSTYLE"), 1u);
            Drawing* back = openKept(saved);
            ASSERT_NE(back, nullptr);
            EXPECT_TRUE(keptRecords(*back).empty());
            dbFreeDrawing(back);
            drawings_.pop_back();
        }
    }
}

} // namespace
} // namespace tracemill::kept_class_data
