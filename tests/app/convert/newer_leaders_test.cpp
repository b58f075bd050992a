// The LEADERs of the 2010 and 2013 samples, in the form those versions store them (without the
// annotation's box): each is read, agrees with the note it points at, and is drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/convert/conversion_library.h"
#include "conversion_fixture.h"
#include "test_paths.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/display/display_interface.h"
#include "toolkit/display/hook_sets/hook_recorder.h"
#include "toolkit/read/drawing_loader.h"

namespace tracemill::test {
namespace {

constexpr const char* kSheet2010 = "extra/STD-Retaining-wall-Detailing__TYPICAL_EXPANSION_JOINT_DETAILS.dwg";
constexpr const char* kBalloon2013 = "newer/AutoCAD__sample.dwg";

std::string hexHandle(Handle handle) {
    char text[20];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(handle.value));
    return text;
}

struct Read {
    std::vector<EntityRecord> leaders;
    std::map<uint64_t, EntityRecord> entities;  // model space by handle
    std::string keptAsData;
};

Read readLeaders(const std::string& path) {
    Read out;
    SourceRefusal refusal;
    Drawing* drawing = LoadSourceDrawing(path.c_str(), refusal);
    if (!drawing) {
        ADD_FAILURE() << refusal.message;
        return out;
    }
    for (const auto& [kind, count] : drawing->recordsKeptAsData) out.keptAsData += kind + " " + std::to_string(count);
    for (const EntityNode& node : *drawing->modelSpace) {
        out.entities.emplace(node.record.header.handle.value, node.record);
        if (node.record.header.type == kEntityLeader) out.leaders.push_back(node.record);
    }
    dbFreeDrawing(drawing);
    return out;
}

// The notes of the 2010 sheet are TEXTs, which a LEADER cannot name as its annotation: each
// leader ends in a horizontal segment that underlines its note, the text's baseline 0.3 of its
// height above the segment and its start on the segment.
TEST_F(ConversionLibrary, EveryLeaderOfThe2010SheetUnderlinesItsNote) {
    TM_REQUIRE_SAMPLES(samples);
    const Read read = readLeaders(samples / kSheet2010);
    EXPECT_EQ(read.keptAsData, "");
    ASSERT_EQ(read.leaders.size(), 11u);
    for (const EntityRecord& leader : read.leaders) {
        const LeaderBody& body = leader.bodyAs<LeaderBody>();
        SCOPED_TRACE(hexHandle(leader.header.handle));
        EXPECT_EQ(body.annotationType, 3);  // none
        EXPECT_TRUE(body.annotation.isNull());
        EXPECT_EQ(body.arrowheadOn, 1);
        ASSERT_GE(body.points.size(), 2u);
        const Point3& a = body.points[body.points.size() - 2];
        const Point3& b = body.points.back();
        const double tolerance = 1e-9 * std::fabs(b.y);
        ASSERT_NEAR(a.y, b.y, tolerance);
        int notes = 0;
        for (const auto& [handle, entity] : read.entities) {
            const auto* text = entity.body.getIf<TextBody>();
            if (!text || entity.header.type != kEntityText) continue;
            const bool onSegment = text->insertion.x >= std::min(a.x, b.x) - 1.0 &&
                                   text->insertion.x <= std::max(a.x, b.x) + 1.0;
            if (onSegment && std::fabs(text->insertion.y - b.y - 0.3 * text->height) < tolerance) ++notes;
        }
        EXPECT_EQ(notes, 1);
    }
}

// The balloon of the 2013 sample names its block as its annotation: the INSERT stands at the
// last vertex less the block offset.
TEST_F(ConversionLibrary, TheBalloonLeaderOfThe2013SampleNamesItsInsert) {
    TM_REQUIRE_SAMPLES(samples);
    const Read read = readLeaders(samples / kBalloon2013);
    EXPECT_EQ(read.keptAsData, "");
    ASSERT_EQ(read.leaders.size(), 1u);
    const LeaderBody& body = read.leaders[0].bodyAs<LeaderBody>();
    EXPECT_EQ(body.annotationType, 2);  // a block
    EXPECT_EQ(body.arrowheadOn, 1);
    ASSERT_EQ(body.points.size(), 3u);
    const auto insert = read.entities.find(body.annotation.value);
    ASSERT_NE(insert, read.entities.end());
    const InsertBody& note = insert->second.bodyAs<InsertBody>();
    EXPECT_NEAR(note.insertion.x, body.points.back().x - body.blockOffset.x, 1e-9);
    EXPECT_NEAR(note.insertion.y, body.points.back().y - body.blockOffset.y, 1e-9);
}

// Drawn as the program draws the converted file: every LEADER puts out a line for each of its
// segments and its arrowhead (a filled arrow, or the entities of an arrowhead block). What a
// block drawn inside an entity puts out counts for the entity of model space that drew it.
TEST_F(ConversionLibrary, TheLeadersOfThe2010And2013SamplesAreDrawn) {
    TM_REQUIRE_SAMPLES(samples);
    for (const auto& [name, leaders] : {std::pair{kSheet2010, 11}, std::pair{kBalloon2013, 1}}) {
        SCOPED_TRACE(name);
        const std::string source = samples / name;
        const std::string target = folder / "converted.dwg";
        ASSERT_EQ(llpp(source.c_str(), nullptr, target.c_str(), kConvertVersion2000, kConvertFormatDwg, 0), kConvertDone)
            << DWG_GetLastMessage();
        Drawing* drawing = rdOpenDrawing(target.c_str(), kOpenOrdinary, 0);
        ASSERT_NE(drawing, nullptr);
        std::map<std::string, bool> ofModelSpace;
        for (const EntityNode& node : *drawing->modelSpace) ofModelSpace[hexHandle(node.record.header.handle)] = true;

        HookRecorder recorder;
        ViewBlock view;
        const HostRect device{0, 0, 2000, 1400};
        ASSERT_EQ(genBeginDisplay(drawing, view, device, nullptr, nullptr), 1);
        genGetViewBlock(drawing, view);
        genPrepareView(drawing, view, device, nullptr);
        recorder.install();
        EXPECT_EQ(genDrawDrawing(drawing), 1);
        recorder.uninstall();

        struct Output {
            size_t lines = 0;
            size_t arrowParts = 0;  // filled polygons, and entities of an arrowhead block begun
        };
        std::map<std::string, Output> ofLeader;
        std::string current;  // the LEADER of model space being drawn, if one is
        for (const std::string& line : recorder.lines()) {
            if (line.starts_with("entityBegin ")) {
                const std::string handle = line.substr(12, line.find(' ', 12) - 12);
                if (ofModelSpace.contains(handle))
                    current = line.find(" kind LEADER ") != std::string::npos ? handle : "";
                else if (!current.empty())
                    ++ofLeader[current].arrowParts;
            } else if (!current.empty() && line.starts_with("lineTo ")) {
                ++ofLeader[current].lines;
            } else if (!current.empty() && line.starts_with("polygon ")) {
                ++ofLeader[current].arrowParts;
            }
        }
        EXPECT_EQ(ofLeader.size(), size_t(leaders));
        for (const EntityNode& node : *drawing->modelSpace) {
            const auto* leader = node.record.body.getIf<LeaderBody>();
            if (!leader) continue;
            const Output& out = ofLeader[hexHandle(node.record.header.handle)];
            EXPECT_GE(out.lines, leader->points.size() - 1) << hexHandle(node.record.header.handle);
            EXPECT_GT(out.arrowParts, 0u) << hexHandle(node.record.header.handle);
        }
        dbFreeDrawing(drawing);
    }
}

} // namespace
} // namespace tracemill::test
