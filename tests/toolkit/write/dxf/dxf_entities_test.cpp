// Entities as the DXF writer gives them: the groups of each kind that depend on the version and
// on the entity's values, texts cut into pieces, modeler data, viewports and the names of
// entities of classes the writer has no layout for.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/symbol_tables.h"
#include "toolkit/read/drawing_loader.h"
#include "write_test_files.h"

namespace tracemill {
namespace {

using test::DxfCheckGroup;
using test::valueOf;

// Each test starts from a new drawing at version index 7, the index the tests below treat as the
// 2000 format, passed through the base fixture's keep().
class DxfEntitiesTest : public test::WriterTest {
protected:
    void SetUp() override {
        WriterTest::SetUp();
        drawing_ = keep(dbCreateDrawing(nullptr, nullptr, 0, 7));
        ASSERT_NE(drawing_, nullptr);
    }
    EntityRecord entity(uint16_t type) { return test::newEntity(drawing_, type); }
    // An INSERT of a new empty block "B".
    EntityRecord insertOfNewBlock() {
        BlockRecord block;
        block.name = "B";
        block.handle = dbNewHandle(*drawing_);
        EXPECT_EQ(dbBlockAdd(drawing_, block), 1);
        EntityRecord insert = entity(kEntityInsert);
        insert.bodyAs<InsertBody>().block = block.handle;
        return insert;
    }
    // Saves a drawing whose model space holds only `e` and gives the entity's groups.
    std::vector<DxfCheckGroup> written(const EntityRecord& e, int16_t version, uint8_t format = kSaveFormatAsciiDxf,
                                       int16_t decimals = kSaveDecimalPlaces) {
        // The loop deletes the head node by its handle until model space is empty, so the saved
        // ENTITIES section can hold only `e`.
        dbRewindEntityList(drawing_->modelSpace);
        while (drawing_->modelSpace->first) {
            const auto* first = static_cast<const EntityNode*>(drawing_->modelSpace->first);
            dbDeleteEntity(drawing_, drawing_->modelSpace, first->record.header.handle);
        }
        EXPECT_EQ(dbAppendEntity(drawing_, drawing_->modelSpace, e), 1);
        const auto path = folder_ / ("e" + std::to_string(version) + (format == kSaveFormatBinaryDxf ? ".dxfb" : ".dxf"));
        // The save uses the program's real, entity and old-DXF switches, and the decimals are left
        // at kSaveDecimalPlaces unless a test passes its own; 1 means success, and dbGetError
        // explains any failure.
        EXPECT_EQ(wrSaveDrawing(drawing_, path.c_str(), format, version, kSaveRealSwitch, decimals, kSaveEntitySwitch,
                                kSaveOldDxfFlag),
                  1)
            << dbGetError();
        // The file is checked against the signature written for this version index, and any
        // problem is reported without stopping the test.
        const test::DxfCheckResult result = test::checkDxfFile(path, std::string(kVersionSignatures[version]));
        EXPECT_TRUE(result.ok()) << result.report();
        // findGroup returns groups.size() when no group matches, so a missing ENTITIES section
        // also fails the bound check below.
        const size_t section = test::findGroup(result.groups, 2, "ENTITIES");
        // An ENDSEC right after the section name means the writer left the entity out at this
        // version, and an empty vector is how callers test for that.
        if (section + 1 >= result.groups.size() || result.groups[section + 1].value == "ENDSEC") return {};
        // The record starts at the entity's 0 group, so element 0 holds the entity name that the
        // zombie test compares.
        return test::recordAt(result.groups, section + 1);
    }
    Drawing* drawing_ = nullptr;
};

bool hasCode(const std::vector<DxfCheckGroup>& groups, int code) {
    return std::any_of(groups.begin(), groups.end(), [&](const DxfCheckGroup& g) { return g.code == code; });
}

// The lengths of the code 1 and code 3 groups are collected in file order, and each code is
// appended to *codes; the caller clears *codes between uses.
std::vector<int> pieceSizes(const std::vector<DxfCheckGroup>& groups, std::vector<int>* codes) {
    std::vector<int> sizes;
    for (const DxfCheckGroup& g : groups) {
        if (g.code == 1 || g.code == 3) {
            sizes.push_back(int(g.value.size()));
            codes->push_back(g.code);
        }
    }
    return sizes;
}

TEST_F(DxfEntitiesTest, LineWritesZOnlyWhenAnEndLeavesThePlane) {
    EntityRecord line = entity(kEntityLine);
    line.bodyAs<LineBody>() = {{0, 0, 0}, {1, 1, 0}};
    std::vector<DxfCheckGroup> flat = written(line, 7);
    // When both ends are flat, neither the 30 nor the 31 group is written.
    EXPECT_FALSE(hasCode(flat, 30));
    EXPECT_FALSE(hasCode(flat, 31));
    line.bodyAs<LineBody>().end.z = 2.0;
    // Raising one end brings in the z groups of both ends, so the start's z shows up as 0.0.
    std::vector<DxfCheckGroup> raised = written(line, 7);
    EXPECT_EQ(valueOf(raised, 30), "0.0");
    EXPECT_EQ(valueOf(raised, 31), "2.0");
}

// At the program's settings a value is left out only when it is its group's default: a scale a
// hair from 1.0, a tiny thickness and a tiny scale come back as they were. With six decimals
// (a caller that asks for them) a scale within the writers' distance tolerance of 1.0 (which the
// file gives as 1.0) is left out as the default, in both forms, like a value within it of 0; so a
// file read back writes the same groups.
TEST_F(DxfEntitiesTest, ValuesAreLeftOutOnlyAtTheirDefault) {
    EntityRecord insert = insertOfNewBlock();
    // Y is a small scale and must come back with all its digits at the program's settings. With
    // six decimals it is rounded to "0.002045" below.
    insert.bodyAs<InsertBody>().scale = {1.0 + 1e-9, 0.0020453, 1.0};
    insert.header.setLinetypeScale(1.0 - 1e-9);
    for (int16_t version : {4, 7}) {
        const std::vector<DxfCheckGroup> kept = written(insert, version);
        EXPECT_EQ(valueOf(kept, 41), "1.000000001") << version;
        EXPECT_EQ(valueOf(kept, 42), "0.0020453") << version;
        EXPECT_EQ(valueOf(kept, 48), "0.999999999") << version;
        for (uint8_t format : {kSaveFormatAsciiDxf, kSaveFormatBinaryDxf}) {
            // With six decimals, x at 1 + 1e-9 and the linetype scale at 1 - 1e-9 lie within
            // tolerance of 1.0. Both groups are left out in ASCII and in binary.
            const std::vector<DxfCheckGroup> groups = written(insert, version, format, 6);
            EXPECT_FALSE(hasCode(groups, 41)) << version << " form " << int(format);
            EXPECT_FALSE(hasCode(groups, 48)) << version << " form " << int(format);
        }
    }
    // 1 ± 1e-5 lies outside the tolerance, so these are written even with six decimals.
    insert.bodyAs<InsertBody>().scale.x = 1.00001;
    insert.header.setLinetypeScale(0.99999);
    const std::vector<DxfCheckGroup> scaled = written(insert, 7, kSaveFormatAsciiDxf, 6);
    EXPECT_EQ(valueOf(scaled, 41), "1.00001");
    EXPECT_EQ(valueOf(scaled, 42), "0.002045");
    EXPECT_EQ(valueOf(scaled, 48), "0.99999");
}

// Reals of a drawing survive an ASCII file bit for bit at the program's settings: points of
// every magnitude from tiny to huge, saved and read back by the reader.
TEST_F(DxfEntitiesTest, RealsSurviveAnAsciiFileBitForBit) {
    // The fixed seed gives the same points, and the same file, on every run.
    std::mt19937_64 rng(2);
    std::uniform_int_distribution<int> exponent(-300, 300);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::vector<Point3> points;
    for (int i = 0; i < 3000; ++i) {
        // Integer division narrows the ranges. x spans 10^-300 to 10^300, y 10^-6 to 10^6, and z
        // 10^-30 to 10^30. Every third point has z exactly 0.0.
        const Point3 p{mantissa(rng) * std::pow(10.0, exponent(rng)), mantissa(rng) * std::pow(10.0, exponent(rng) / 50),
                       i % 3 == 0 ? 0.0 : mantissa(rng) * std::pow(10.0, exponent(rng) / 10)};
        points.push_back(p);
        EntityRecord point = entity(kEntityPoint);
        point.bodyAs<PointBody>().point = p;
        ASSERT_EQ(dbAppendEntity(drawing_, drawing_->modelSpace, point), 1);
    }
    for (int16_t version : {4, 7}) {
        const auto path = folder_ / ("reals" + std::to_string(version) + ".dxf");
        ASSERT_EQ(test::saveAs(drawing_, path, kSaveFormatAsciiDxf, version), 1) << dbGetError();
        Drawing* back = keep(rdOpenDrawing(path.c_str(), kOpenOrdinary, 0));
        ASSERT_NE(back, nullptr) << dbGetError();
        size_t i = 0;
        // The reader keeps points in file order, so the i-th node is compared with the i-th point
        // saved.
        for (const EntityNode& node : *back->modelSpace) {
            ASSERT_LT(i, points.size());
            const Point3& read = node.record.bodyAs<PointBody>().point;
            const Point3& wanted = points[i++];
            // memcmp compares the raw bytes of all three coordinates, so even a sign lost on a
            // zero fails the test.
            EXPECT_EQ(std::memcmp(&read, &wanted, sizeof read), 0)
                << version << ": (" << wanted.x << "," << wanted.y << "," << wanted.z << ")";
        }
        EXPECT_EQ(i, points.size()) << version;
    }
}

TEST_F(DxfEntitiesTest, InsertMarkerAndArrayGroups) {
    EntityRecord insert = insertOfNewBlock();
    // With one column and one row, the INSERT is written as a plain block reference with no 70 or
    // 71 groups.
    insert.bodyAs<InsertBody>().columnCount = 1;
    insert.bodyAs<InsertBody>().rowCount = 1;
    std::vector<DxfCheckGroup> single = written(insert, 7);
    EXPECT_NE(test::findGroup(single, 100, "AcDbBlockReference"), single.size());
    EXPECT_FALSE(hasCode(single, 70));
    EXPECT_FALSE(hasCode(single, 71));
    insert.bodyAs<InsertBody>().columnCount = 2;
    // A second column turns it into the array form, whose counts are written six columns wide.
    std::vector<DxfCheckGroup> array = written(insert, 7);
    EXPECT_NE(test::findGroup(array, 100, "AcDbMInsertBlock"), array.size());
    EXPECT_EQ(valueOf(array, 70), "     2");
    EXPECT_EQ(valueOf(array, 71), "     1");
}

TEST_F(DxfEntitiesTest, DefaultTextStyleIsLeftOut) {
    EntityRecord text = entity(kEntityText);
    text.bodyAs<TextBody>().text = "A^B";
    // The text uses the drawing's current style, which is the default, so no 7 group is written.
    text.bodyAs<TextBody>().style = drawing_->header->current.textstyle;
    std::vector<DxfCheckGroup> r12 = written(text, 4);
    EXPECT_FALSE(hasCode(r12, 7)) << "Standard at index 4";
    // The caret in the text goes out as "^ ", the same escaping that the group writer tests show
    // for wrDxfEscapedString.
    EXPECT_EQ(valueOf(r12, 1), "A^ B");
}

TEST_F(DxfEntitiesTest, LineweightIsWrittenAt2000UnlessByLayer) {
    EntityRecord line = entity(kEntityLine);
    line.header.lineweight = kLineweightByLayer;
    // A lineweight of ByLayer gives no 370 group even at index 7, and index 6 writes none for any
    // value.
    EXPECT_FALSE(hasCode(written(line, 7), 370));
    line.header.lineweight = 25;
    std::vector<DxfCheckGroup> heavy = written(line, 7);
    EXPECT_EQ(valueOf(heavy, 370), "    25");
    EXPECT_FALSE(hasCode(written(line, 6), 370));
}

TEST_F(DxfEntitiesTest, MtextOf600BytesGoesOutInThreePieces) {
    EntityRecord mtext = entity(kEntityMtext);
    mtext.bodyAs<MtextBody>().text = std::string(600, 'm');
    std::vector<int> codes;
    // 249 + 249 + 102 = 600. Every piece but the last is a code 3 group, and the last piece is the
    // code 1 group.
    EXPECT_EQ(pieceSizes(written(mtext, 7), &codes), (std::vector<int>{249, 249, 102}));
    EXPECT_EQ(codes, (std::vector<int>{3, 3, 1}));
    // A double-byte character is never split: the lead byte at 249 takes its trail byte.
    drawing_->header->dwgcodepage = 38;
    std::string text(248, 'a');
    text += "\x81\x40";
    text += std::string(10, 'b');
    mtext.bodyAs<MtextBody>().text = text;
    codes.clear();
    // 248 'a' bytes plus the two-byte character make a first piece of 250, and the ten 'b' bytes
    // follow. The codes are not checked here.
    EXPECT_EQ(pieceSizes(written(mtext, 7), &codes), (std::vector<int>{250, 10}));
}

TEST_F(DxfEntitiesTest, ModelerDataLinesOf255Bytes) {
    EntityRecord solid = entity(kEntitySolid3d);
    std::string sat(600, 'x');
    // Each CR LF ends a line of the modeler data. The breaks themselves are not written, so only
    // "short line" (10 bytes) follows the long line.
    sat += "\r\nshort line\r\n";
    solid.bodyAs<AcisBody>().satText.create(4096);
    solid.bodyAs<AcisBody>().satText.get()->bytes.assign(sat.begin(), sat.end());
    std::vector<int> codes;
    const std::vector<DxfCheckGroup> groups = written(solid, 7);
    // The 600-byte line goes out as 255 + 255 + 90. Its continuation pieces are code 3, and the
    // last piece of each line is code 1.
    EXPECT_EQ(pieceSizes(groups, &codes), (std::vector<int>{255, 255, 90, 10}));
    EXPECT_EQ(codes, (std::vector<int>{3, 3, 1, 1}));
    const auto firstPiece =
        std::find_if(groups.begin(), groups.end(), [](const DxfCheckGroup& g) { return g.code == 3; });
    ASSERT_NE(firstPiece, groups.end());
    EXPECT_EQ(firstPiece->value[0], char(159 - 'x')) << "printable bytes are coded as 159 minus the byte";
    // At index 4 the whole 3DSOLID record is left out.
    EXPECT_TRUE(written(solid, 4).empty()) << "no 3DSOLID before R13";
}

TEST_F(DxfEntitiesTest, ViewportSettingsByVersion) {
    EntityRecord viewport = entity(kEntityViewport);
    viewport.header.flags |= kEntityInPaperSpace;
    viewport.bodyAs<ViewportBody>().id = 2;
    viewport.bodyAs<ViewportBody>().viewHeight = 12.5;
    // Index 3 has no VIEWPORT; 4 to 6 carry the settings as MVIEW extended data; 7 as groups.
    EXPECT_TRUE(written(viewport, 3).empty());
    for (int16_t version : {4, 5, 6}) {
        const std::vector<DxfCheckGroup> groups = written(viewport, version);
        EXPECT_NE(test::findGroup(groups, 1000, "MVIEW"), groups.size()) << version;
        EXPECT_FALSE(hasCode(groups, 45)) << version;
        // At these versions the viewport id still appears as group 69, six columns wide, alongside
        // the MVIEW data.
        EXPECT_EQ(valueOf(groups, 69), "     2") << version;
    }
    const std::vector<DxfCheckGroup> r2000 = written(viewport, 7);
    EXPECT_EQ(test::findGroup(r2000, 1000, "MVIEW"), r2000.size());
    // At index 7 the view height is its own 45 group, and no MVIEW extended data is written.
    EXPECT_EQ(valueOf(r2000, 45), "12.5");
}

TEST_F(DxfEntitiesTest, EntitiesOfClassesWithoutALayoutAreZombiesOrProxies) {
    // The class gets a nonzero number, which then serves as the entity's type. No writer layout
    // exists for that type.
    const uint16_t number = dbAddClass(drawing_->classes, "SOMETHING", "AcDbSomething", "Other", 0, kClassOfEntities, 0);
    ASSERT_NE(number, 0);
    EntityRecord other;
    other.header.type = number;
    // dbInitEntity runs after the type is set and before a handle is assigned.
    dbInitEntity(drawing_, other);
    other.header.handle = dbNewHandle(*drawing_);
    ProxyEntityBody proxy;
    proxy.proxyClassId = 498;
    proxy.classNumber = number;
    const Handle layer = dbFirstRecordHandle(drawing_->layers);
    // The one reference points at the first layer, with kind 2, so the round trip of proxy
    // references can be checked.
    proxy.references.push_back({layer, 2});
    other.body = std::move(proxy);
    // The reader takes either form back as the entity of the proxied class.
    auto readBack = [&](int16_t version) {
        // This reads the ASCII file that the last written() call at this version produced, so each
        // readBack must come right after its written().
        Drawing* loaded = rdOpenDrawing((folder_ / ("e" + std::to_string(version) + ".dxf")).c_str(), kOpenOrdinary, 0);
        ASSERT_NE(loaded, nullptr) << version;
        const auto* first = loaded->modelSpace ? static_cast<const EntityNode*>(loaded->modelSpace->first) : nullptr;
        ASSERT_NE(first, nullptr) << version;
        const auto* body = first->record.body.getIf<ProxyEntityBody>();
        ASSERT_NE(body, nullptr) << version;
        EXPECT_EQ(body->proxyClassId, 498) << version;
        ASSERT_EQ(body->references.size(), 1u) << version;
        EXPECT_EQ(body->references[0].handle, layer) << version;
        EXPECT_EQ(body->references[0].kind, 2) << version;
        // This drawing is not passed to keep(), so the lambda frees it itself.
        dbFreeDrawing(loaded);
    };
    // Index 5 writes the entity as a zombie entity, and indexes 6 and 7 write it as a proxy
    // entity. Both carry the proxy data that readBack checks.
    const std::vector<DxfCheckGroup> r13 = written(other, 5);
    ASSERT_FALSE(r13.empty());
    EXPECT_EQ(r13[0].value, "ACAD_ZOMBIE_ENTITY");
    EXPECT_NE(test::findGroup(r13, 100, "AcDbZombieEntity"), r13.size());
    readBack(5);
    for (int16_t version : {6, 7}) {
        const std::vector<DxfCheckGroup> groups = written(other, version);
        ASSERT_FALSE(groups.empty());
        EXPECT_EQ(groups[0].value, "ACAD_PROXY_ENTITY") << version;
        EXPECT_NE(test::findGroup(groups, 100, "AcDbProxyEntity"), groups.size()) << version;
        readBack(version);
    }
}

} // namespace
} // namespace tracemill
