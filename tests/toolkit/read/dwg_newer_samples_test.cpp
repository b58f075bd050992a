// The 2007 samples ("AC1021") through their own container, and the 2010, 2013 and 2018 samples
// ("AC1024", "AC1027", "AC1032") through the paged one, with the shared layouts in their newer
// forms.
#include <gtest/gtest.h>

#include "dwg_record_walk.h"
#include "test_paths.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/system_context.h"
#include "toolkit/read/dwg13_classes_section.h"
#include "toolkit/read/dwg_object_map.h"
#include "toolkit_fixture.h"

namespace tracemill {
namespace {

class DwgNewerSamplesTest : public test::ToolkitTest {};

struct NewerSample {
    const char* name;
    int versionIndex;
    const char* notEnding; // the records whose fields do not end where their data does, by type
};
constexpr NewerSample kNewerSamples[] = {
    {"newer/getting-started-with-AutoCAD__Sample.dwg", kVersionAC1021, ""},
    {"newer/infer__sample.dwg", kVersionAC1021, ""},
    {"newer/DropletGeneratorAndTrap__DropletGeneratorAndTrapMask2010.dwg", kVersionAC1024, ""},
    {"newer/thesis__big_thesis_part.dwg", kVersionAC1024, ""},
    {"newer/AutoCAD__sample.dwg", kVersionAC1027, ""},
    {"newer/laoyouts__OX1707H_-_DBG_-_Tecan_-_25mm_Device_Holder.dwg", kVersionAC1027, ""},
    {"newer/AutoDim__test.dwg", kVersionAC1032, ""},
    {"newer/CadTools__test.dwg", kVersionAC1032, ""},
    // Eleven LEADERs of the 2010 form, with the 2013 sample's one the records that settle it.
    {"extra/STD-Retaining-wall-Detailing__TYPICAL_EXPANSION_JOINT_DETAILS.dwg", kVersionAC1024, ""},
};

// Every record of every sample: its fields end where its texts (or handles) start, but for the
// ones each sample lists.
TEST_F(DwgNewerSamplesTest, EveryRecordEndsWhereItsSizeSays) {
    TM_REQUIRE_SAMPLES(samples);
    for (const NewerSample& sample : kNewerSamples) {
        SCOPED_TRACE(sample.name);
        const std::vector<uint8_t> file = test::readFileBytes(samples / sample.name);
        Dwg2004Sections sections;
        ASSERT_EQ(rdDwg2004ReadSections(file, sections), 1) << dbGetError();
        EXPECT_EQ(sections.versionIndex, sample.versionIndex);
        HeaderBlock header;
        dbInitHeader(header);
        Dwg13HeaderHandles handles;
        EXPECT_EQ(rdDwg2004ReadHeader(sections, header, handles), 1) << dbGetError();
        std::vector<ClassEntry> classes;
        ASSERT_EQ(rdDwg2004ReadClasses(sections.classes, classes, sections.versionIndex, sections.head.codePage), 1);
        const test::RecordWalk walk = test::walkRecords(sections, classes);
        std::string types;
        for (const auto& [type, count] : walk.mismatched) types += " " + std::to_string(type) + ":" + std::to_string(count);
        EXPECT_EQ(types, sample.notEnding) << walk.records << " records";
        std::string unread;
        for (uint16_t type : walk.unread) {
            unread += " " + std::to_string(type);
            for (const ClassEntry& entry : classes)
                if (entry.number == type) unread += "=" + entry.dxfName;
        }
        EXPECT_TRUE(walk.unread.empty()) << unread;
    }
}

// The sections and classes of a sample.
bool readSectionsAndClasses(const std::filesystem::path& path, Dwg2004Sections& sections,
                            std::vector<ClassEntry>& classes) {
    const std::vector<uint8_t> file = test::readFileBytes(path);
    if (rdDwg2004ReadSections(file, sections) != 1) {
        ADD_FAILURE() << "error " << dbGetError();
        return false;
    }
    return rdDwg2004ReadClasses(sections.classes, classes, sections.versionIndex, sections.head.codePage) == 1;
}

// A record whose fields do not end where its data does is kept as data that stands for its
// type: the 2013 sample's LEADER with its handle stream said to be a byte longer (its data then
// ends a byte earlier).
TEST_F(DwgNewerSamplesTest, ARecordWhoseFieldsEndElsewhereIsKeptAsData) {
    TM_REQUIRE_SAMPLES(samples);
    Dwg2004Sections sections;
    std::vector<ClassEntry> classes;
    ASSERT_TRUE(readSectionsAndClasses(samples / "newer/AutoCAD__sample.dwg", sections, classes));
    ObjectMap map;
    rdDwg2004ReadObjectMap(sections, map);
    uint32_t position = 0;
    ASSERT_TRUE(rdLocateObjectByHandle(map, Handle(0xDD8), position));
    // The record's size (a modular short of two bytes here), then the size of its handle stream
    // in bits (a modular char of one byte: 64).
    ASSERT_EQ(sections.objects.at(position + 2), 64);
    sections.objects[position + 2] = 72;
    std::vector<std::pair<uint16_t, int32_t>> kept;
    const test::RecordWalk walk = test::walkRecords(sections, classes, [&](const EntityRecord& entity) {
        if (const auto* proxy = entity.body.getIf<ProxyEntityBody>()) kept.emplace_back(entity.header.type, proxy->proxyClassId);
    });
    EXPECT_EQ(walk.mismatchedRecords(), 1u);
    EXPECT_EQ(walk.mismatched.count(45), 1u);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0], std::make_pair(uint16_t(kEntityOfClassData), int32_t(45)));
}

// The 2018 sample's records with one byte of the objects section changed, at a fixed set of
// places, and the section cut short there: every record reads or is refused within its data
// (the sanitizers see every read).
TEST_F(DwgNewerSamplesTest, DamagedRecordsAreReadWithinTheirData) {
    TM_REQUIRE_SAMPLES(samples);
    Dwg2004Sections sections;
    std::vector<ClassEntry> classes;
    ASSERT_TRUE(readSectionsAndClasses(samples / "newer/CadTools__test.dwg", sections, classes));
    const std::vector<uint8_t> whole = sections.objects;
    constexpr size_t kPlaces = 48;
    for (size_t i = 1; i <= kPlaces; ++i) {
        const size_t at = whole.size() * i / (kPlaces + 1);
        SCOPED_TRACE(at);
        sections.objects = whole;
        sections.objects[at] ^= uint8_t(0x5A);
        test::walkRecords(sections, classes, {}, true);
        sections.objects.assign(whole.begin(), whole.begin() + ptrdiff_t(at));
        test::walkRecords(sections, classes, {}, true);
    }
}

} // namespace
} // namespace tracemill
