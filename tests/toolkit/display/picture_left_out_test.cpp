// What a picture leaves out, entity by entity: which entities draw nothing, the kind each is
// counted under (a class by its DXF name, never its number; a record of a newer file kept as
// data by the kind it stands for) and the reason, and the words a host tells them in.
#include "toolkit/display/picture_left_out.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../core/drawing_fixture.h"
#include "proxy_graphics_builder.h"
#include "toolkit/core/class_list.h"
#include "toolkit/core/entity_bodies.h"
#include "toolkit/core/paged_stream.h"
#include "toolkit/display/proxy/proxy_stream.h"

namespace tracemill {
namespace {

using test::ProxyBody;
using test::proxyStream;

// Creates one page of kStreamPageSize in a fresh OwnedStream and assigns the given bytes to it, so
// an empty vector still makes a stream, only one of no bytes.
OwnedStream streamOf(const std::vector<uint8_t>& bytes) {
    OwnedStream stream;
    stream.create(kStreamPageSize)->bytes = bytes;
    return stream;
}

// The fixture adds two entity classes to the drawing and records refused solid data for handles
// 0x70 and 0x71, so the cases below can name a class by its number and reach a refused entry by
// its handle.
class PictureLeftOut : public test::DrawingTest {
protected:
    void SetUp() override {
        test::DrawingTest::SetUp();
        // dbAddClass returns the new class number; the assert stops the test on 0, which would
        // otherwise silently stand for "no class" in the cases.
        parcel = dbAddClass(drawing->classes, "TMPARCEL", "TmParcel", "TmCadastre", 0, kClassOfEntities, 0);
        ASSERT_NE(parcel, 0);
        surface = dbAddClass(drawing->classes, "SURFACE", "AcDbSurface", "ObjectDBX Classes", 0, kClassOfEntities, 0);
        ASSERT_NE(surface, 0);
        // Entities 0x70 and 0x71 are of data their file gave but the reader could not take.
        drawing->solidDataRefused[Handle(0x70)] = {"3DSOLID", "the tag 0x16 at byte 40 is not known"};
        // genEntityLeftOut reports these entries under DataNotRead with the stored text; an entity
        // whose handle is not in the map gets another reason, as SolidWithoutData (handle 0) shows
        // with NoModellerData.
        drawing->solidDataRefused[Handle(0x71)] = {"SURFACE", "the file has no data-storage section"};
    }
    // A surface kept as its class's data, with its SAT text and stored graphics.
    EntityRecord surfaceEntity(const std::string& sat, std::optional<std::vector<uint8_t>> graphics,
                               uint64_t handle = 0) {
        // The entity takes type kEntityOfClassData, proxy class id 0 and the SURFACE class number,
        // so it is counted as that class ("SURFACE", true) and not as a generic proxy.
        EntityRecord entity = custom(kEntityOfClassData, graphics, 0, surface);
        entity.header.handle = Handle(handle);
        // An empty `sat` leaves satText as custom built it; the cases read that as no modeller
        // data, or as data not read when the handle is in solidDataRefused.
        if (!sat.empty())
            entity.bodyAs<ProxyEntityBody>().satText = streamOf(std::vector<uint8_t>(sat.begin(), sat.end()));
        return entity;
    }
    // A custom entity of `type` (a class number, or 498 with the class id of a generic proxy).
    EntityRecord custom(uint16_t type, std::optional<std::vector<uint8_t>> graphics, int32_t proxyClassId = 0,
                        uint16_t classNumber = 0) {
        // A null `graphics` leaves body.graphics unset, while an empty vector gives a stream of no
        // bytes; both cases expect NoGraphics.
        EntityRecord entity;
        entity.header.type = type;
        ProxyEntityBody body;
        body.classNumber = classNumber;
        body.proxyClassId = proxyClassId;
        if (graphics) body.graphics = streamOf(*graphics);
        entity.body = std::move(body);
        return entity;
    }
    // The handle lets a case reach an entry of solidDataRefused; the AcisBody, unlike
    // ProxyEntityBody, has no stored graphics to fall back on.
    EntityRecord solid(uint16_t type, const std::string& sat, uint64_t handle = 0) {
        EntityRecord entity;
        entity.header.type = type;
        entity.header.handle = Handle(handle);
        AcisBody body;
        if (!sat.empty()) body.satText = streamOf(std::vector<uint8_t>(sat.begin(), sat.end()));
        entity.body = std::move(body);
        return entity;
    }
    // Class numbers given by dbAddClass in SetUp; 0 until it runs.
    uint16_t parcel = 0;
    uint16_t surface = 0;
};

// Each case pairs an entity with the key it is expected to be left out under, or nullopt when it
// draws something.
TEST_F(PictureLeftOut, EachEntityByItsKindAndReason) {
    // A stream that only sets a colour changes state but draws nothing, which the cases count as
    // EmptyGraphics rather than NoGraphics.
    const std::vector<uint8_t> colourOnly = proxyStream({{kProxyColour, ProxyBody().longs({1})}});
    // A colour and then a two-point polyline: one stroke is enough for an entity to count as
    // drawn.
    const std::vector<uint8_t> aLine =
        proxyStream({{kProxyColour, ProxyBody().longs({1})},
                     {kProxyPolyline, ProxyBody().pointList({{0, 0, 0}, {1, 1, 0}})}});
    // The DWG type of a LEADER, which a record of a newer file kept as data names.
    constexpr int32_t kDwgLeader = 45;
    struct Case {
        const char* name;
        EntityRecord entity;
        std::optional<LeftOutKey> left;
    };
    // The second key field is true for entities counted by their class's DXF name. A generic proxy
    // whose class id is not in the class list (777) falls back to ACAD_PROXY_ENTITY. A record kept
    // as data (class id 45) is counted as LEADER, not as a class. The fourth field carries the
    // first number of the SAT text ("22400", "700") or the refusal text. Graphics that draw spare
    // a kept record or a surface without data. A graphics stream cut to its first 20 bytes counts
    // as EmptyGraphics.
    const Case cases[] = {
        {"ClassWithoutGraphics", custom(parcel, std::nullopt), LeftOutKey{"TMPARCEL", true, LeftOutReason::NoGraphics}},
        {"ClassWithGraphicsOfNoBytes", custom(parcel, std::vector<uint8_t>{}),
         LeftOutKey{"TMPARCEL", true, LeftOutReason::NoGraphics}},
        {"ClassWhoseGraphicsOnlySetAColour", custom(parcel, colourOnly),
         LeftOutKey{"TMPARCEL", true, LeftOutReason::EmptyGraphics}},
        {"ClassWhoseGraphicsDrawALine", custom(parcel, aLine), std::nullopt},
        {"ClassWhoseGraphicsAreCutShort", custom(parcel, std::vector<uint8_t>(aLine.begin(), aLine.begin() + 20)),
         LeftOutKey{"TMPARCEL", true, LeftOutReason::EmptyGraphics}},
        {"GenericProxyOfAClass", custom(kEntityOfClassData, std::nullopt, parcel, kEntityOfClassData),
         LeftOutKey{"TMPARCEL", true, LeftOutReason::NoGraphics}},
        {"EntityOfClassDataNamingItsClass", custom(kEntityOfClassData, colourOnly, kEntityOfClassData, parcel),
         LeftOutKey{"TMPARCEL", true, LeftOutReason::EmptyGraphics}},
        {"GenericProxyOfAClassTheDrawingLacks", custom(kEntityOfClassData, std::nullopt, 777, kEntityOfClassData),
         LeftOutKey{"ACAD_PROXY_ENTITY", true, LeftOutReason::NoGraphics}},
        {"RecordKeptAsData", custom(kEntityOfClassData, std::nullopt, kDwgLeader, kEntityOfClassData),
         LeftOutKey{"LEADER", false, LeftOutReason::KeptAsData}},
        {"RecordKeptAsDataWithGraphicsThatDraw", custom(kEntityOfClassData, aLine, kDwgLeader, kEntityOfClassData),
         std::nullopt},
        {"SolidWithoutData", solid(kEntitySolid3d, ""), LeftOutKey{"3DSOLID", false, LeftOutReason::NoModellerData}},
        {"RegionWithoutData", solid(kEntityRegion, ""), LeftOutKey{"REGION", false, LeftOutReason::NoModellerData}},
        {"BodyWithData", solid(kEntityBody, "400 0 1 0\n"), std::nullopt},
        {"SolidOfAModellerVersionNotRead", solid(kEntitySolid3d, "22400 0 1 0\n"),
         LeftOutKey{"3DSOLID", false, LeftOutReason::ModellerVersion, "22400"}},
        {"SolidWhoseDataWasNotRead", solid(kEntitySolid3d, "", 0x70),
         LeftOutKey{"3DSOLID", false, LeftOutReason::DataNotRead, "the tag 0x16 at byte 40 is not known"}},
        {"SurfaceWithData", surfaceEntity("22300 0 1 0\n", std::nullopt), std::nullopt},
        {"SurfaceOfAModellerVersionNotRead", surfaceEntity("700 0 1 0\n", colourOnly),
         LeftOutKey{"SURFACE", true, LeftOutReason::ModellerVersion, "700"}},
        {"SurfaceWhoseDataWasNotRead", surfaceEntity("", colourOnly, 0x71),
         LeftOutKey{"SURFACE", true, LeftOutReason::DataNotRead, "the file has no data-storage section"}},
        {"SurfaceWithoutDataDrawnFromItsGraphics", surfaceEntity("", aLine, 0x71), std::nullopt},
        {"SurfaceWithoutData", surfaceEntity("", std::nullopt),
         LeftOutKey{"SURFACE", true, LeftOutReason::NoModellerData}},
        {"Line", line(0.0), std::nullopt},
    };
    for (const Case& c : cases) {
        // Names the case in every failure message from this iteration.
        SCOPED_TRACE(c.name);
        LeftOutKey key;
        const bool left = genEntityLeftOut(*drawing, c.entity, key);
        // ASSERT ends the whole test at the first case whose left-out-ness is wrong, so a later
        // key comparison never reads a key that was not filled.
        ASSERT_EQ(left, c.left.has_value());
        if (left) {
            EXPECT_EQ(key, *c.left);
        }
    }
}

// genLeftOutText joins its entries in the order given after one "left out of the picture: "
// prefix. A class entry reads "N entities of class X", any other "N X". A count of 1 switches to
// the singular words ("entity", "its"). The fifth field fills in the version or the refusal text.
TEST(PictureLeftOutWords, EveryReasonInTheOneAndInTheMany) {
    // No entries give an empty string, not a bare prefix.
    EXPECT_EQ(genLeftOutText({}), "");
    EXPECT_EQ(genLeftOutText({{"3DSOLID", false, LeftOutReason::NoModellerData, 3},
                              {"TMPARCEL", true, LeftOutReason::EmptyGraphics, 3}}),
              "left out of the picture: 3 3DSOLID (no modeller data), 3 entities of class TMPARCEL (their stored "
              "graphics are empty)");
    EXPECT_EQ(genLeftOutText({{"TMPARCEL", true, LeftOutReason::EmptyGraphics, 1},
                              {"LEADER", false, LeftOutReason::KeptAsData, 1},
                              {"TMGISPOINT", true, LeftOutReason::NoGraphics, 1}}),
              "left out of the picture: 1 entity of class TMPARCEL (its stored graphics are empty), 1 LEADER (kept as "
              "data: its form is not known), 1 entity of class TMGISPOINT (no stored graphics)");
    // A lone entry with a count of 2 takes the plural "their form".
    EXPECT_EQ(genLeftOutText({{"LEADER", false, LeftOutReason::KeptAsData, 2}}),
              "left out of the picture: 2 LEADER (kept as data: their form is not known)");
    // The reasons of modeller data in the words the load's warning and tmdump --solids use.
    EXPECT_EQ(genLeftOutText({{"3DSOLID", false, LeftOutReason::DataNotRead, 2, "the tag 0x16 at byte 40 is not known"},
                              {"SURFACE", true, LeftOutReason::DataNotRead, 1, "the file has no data-storage section"}}),
              "left out of the picture: 2 3DSOLID (their ACIS data not read: the tag 0x16 at byte 40 is not known), "
              "1 entity of class SURFACE (its ACIS data not read: the file has no data-storage section)");
    // The version is put in the words as stored: "22400" and "700" appear unchanged.
    EXPECT_EQ(genLeftOutText({{"BODY", false, LeftOutReason::ModellerVersion, 1, "22400"},
                              {"3DSOLID", false, LeftOutReason::ModellerVersion, 2, "700"}}),
              "left out of the picture: 1 BODY (its ACIS data is of version 22400, which the solids kernel does not "
              "read), 2 3DSOLID (their ACIS data is of version 700, which the solids kernel does not read)");
}

} // namespace
} // namespace tracemill
