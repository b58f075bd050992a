// The sections of the 2004 sample drawing through the paged container: the header variables
// and the classes read by the shared layouts in their 2004 form, the object map, and every
// object found by it with its CRC and handle.
#include <gtest/gtest.h>

#include "dwg_record_walk.h"
#include "test_paths.h"
#include "toolkit/codec/crc16.h"
#include "toolkit/core/system_context.h"
#include <set>

#include "toolkit/core/drawing.h"
#include "toolkit/read/dwg13_classes_section.h"
#include "toolkit/read/dwg13_entity_reader.h"
#include "toolkit/read/dwg13_record_reader.h"
#include "toolkit/read/dwg2004_sections.h"
#include "toolkit/read/dwg2007_container.h"
#include "toolkit/read/dwg_object_prologue.h"
#include "toolkit_fixture.h"

namespace tracemill {
namespace {

class Dwg2004SectionsTest : public test::ToolkitTest {
  protected:
    void readSample(Dwg2004Sections& sections) {
        TM_REQUIRE_SAMPLES(samples);
        file_ = test::readFileBytes(samples / "dwg/example_2004.dwg");
        ASSERT_FALSE(file_.empty());
        ASSERT_EQ(rdDwg2004ReadSections(file_, sections), 1) << dbGetError();
    }
    // The sample's sections and its classes.
    void readSampleClasses(Dwg2004Sections& sections, std::vector<ClassEntry>& classes) {
        readSample(sections);
        if (sections.classes.empty()) return;
        ASSERT_EQ(rdDwg2004ReadClasses(sections.classes, classes), 1);
    }
    std::vector<uint8_t> file_;
};

TEST_F(Dwg2004SectionsTest, HeaderVariablesReadInTheir2004Form) {
    Dwg2004Sections sections;
    readSample(sections);
    if (sections.header.empty()) return;
    HeaderBlock header;
    Dwg13HeaderHandles handles;
    ASSERT_EQ(rdDwg2004ReadHeader(sections, header, handles), 1);
    EXPECT_DOUBLE_EQ(header.limmax.x, 420.0);
    EXPECT_DOUBLE_EQ(header.limmax.y, 297.0);
    EXPECT_DOUBLE_EQ(header.dimasz, 2.5);
    EXPECT_EQ(header.dimdsep, 44);
    EXPECT_EQ(header.tdcreate.day, 2454762);
    EXPECT_EQ(header.acadver, "AC1015");
    EXPECT_EQ(header.dwgcodepage, 30);
    // Millimetres make a metric drawing.
    EXPECT_EQ(header.insunits, 4);
    EXPECT_EQ(header.measurement, 1);
    // The handles of the whole list land on the objects of the expected kinds (the variables
    // before each of them are read in the right form).
    const uint64_t controls[] = {1, 2, 3, 5, 6, 7, 8, 9, 0xA};
    for (size_t i = 0; i < std::size(controls); ++i) EXPECT_EQ(handles.controls[i].value, controls[i]) << i;
    EXPECT_TRUE(handles.controls[kDwgControlViewportEntityHeader].isNull());
    EXPECT_EQ(handles.namedObjectDictionary.value, 0xCu);
    EXPECT_EQ(header.current.clayer.value, 0x8Au);
    EXPECT_EQ(header.current.textstyle.value, 0x11u);
    EXPECT_EQ(header.current.dimstyle.value, 0x27u);
    EXPECT_EQ(header.current.cmlstyle.value, 0x18u);
    EXPECT_EQ(handles.paperSpaceBlock.value, 0x55u);
    EXPECT_EQ(handles.modelSpaceBlock.value, 0x1Fu);
    EXPECT_EQ(handles.byLayerLinetype.value, 0x15u);
    EXPECT_EQ(handles.byBlockLinetype.value, 0x14u);
    EXPECT_EQ(handles.continuousLinetype.value, 0x16u);
}

TEST_F(Dwg2004SectionsTest, ClassesReadInTheir2004Form) {
    Dwg2004Sections sections;
    std::vector<ClassEntry> classes;
    readSampleClasses(sections, classes);
    if (sections.classes.empty()) return;
    ASSERT_EQ(classes.size(), 35u);
    for (size_t i = 0; i < classes.size(); ++i) {
        EXPECT_EQ(classes[i].number, 500 + i);
        EXPECT_FALSE(classes[i].dxfName.empty()) << i;
        EXPECT_TRUE(classes[i].itemClassId == 0x1F2 || classes[i].itemClassId == 0x1F3) << classes[i].dxfName;
    }
}

TEST_F(Dwg2004SectionsTest, EveryObjectOfTheMapHasItsCrcAndHandle) {
    Dwg2004Sections sections;
    readSample(sections);
    if (sections.objects.empty()) return;
    ObjectMap map;
    rdDwg2004ReadObjectMap(sections, map);
    ASSERT_EQ(map.size(), 735u);
    size_t checked = 0;
    map.forEachInFileOrder([&](const ObjectMapEntry& entry) {
        BitReader reader(sections.objects);
        ObjectPrologue prologue;
        ASSERT_NE(rdReadObjectPrologue(sections.objects, entry.position, sections.objects.size(), kVersionAC1015, false,
                                       reader, prologue),
                  0)
            << std::hex << entry.handle.value;
        EXPECT_EQ(prologue.handle, entry.handle);
        const size_t crcAt = size_t(prologue.dataPosition + prologue.dataSize);
        ASSERT_LE(crcAt + 2, sections.objects.size());
        const uint16_t crc = wrCrc16(kCrcSeedRecords, sections.objects.data() + prologue.recordPosition,
                                     size_t(crcAt - prologue.recordPosition));
        EXPECT_EQ(crc, sections.objects[crcAt] | (sections.objects[crcAt + 1] << 8)) << std::hex << entry.handle.value;
        ++checked;
    });
    EXPECT_EQ(checked, 735u);
}

// Every record of the sample read by the shared layouts in their 2004 form: its fields end where
// its handle references start, and what the block records list is there.
TEST_F(Dwg2004SectionsTest, EveryRecordReadsToItsHandlesByTheSharedLayouts) {
    Dwg2004Sections sections;
    std::vector<ClassEntry> classes;
    readSampleClasses(sections, classes);
    if (sections.objects.empty()) return;
    const test::RecordWalk walk = test::walkRecords(sections, classes);
    EXPECT_TRUE(walk.unread.empty()) << *walk.unread.begin();
    EXPECT_TRUE(walk.mismatched.empty()) << walk.mismatched.begin()->first;
    for (size_t i = 0; i < walk.layerNames.size(); ++i) EXPECT_NE(walk.layerColours[i], 0) << walk.layerNames[i];
    const std::vector<Dwg13BlockLinks>& blocks = walk.blocks;
    const std::vector<Handle>& layoutBlocks = walk.layoutBlocks;
    Dwg13Objects objects;
    objects.reset(sections.objects, kVersionAC1018);
    rdDwg2004ReadObjectMap(sections, objects.map());
    objects.setClasses(classes);

    // The blocks list their entities instead of chaining them: 68 in model space, each an
    // entity of the map.
    ASSERT_EQ(blocks.size(), 16u);
    size_t owned = 0;
    for (const Dwg13BlockLinks& links : blocks) {
        for (Handle h : links.owned) {
            Dwg13Record record;
            EXPECT_TRUE(objects.open(h, record) && record.isEntity) << std::hex << h.value;
        }
        if (!links.owned.empty()) {
            EXPECT_EQ(links.firstEntity, links.owned.front());
            EXPECT_EQ(links.lastEntity, links.owned.back());
        }
        owned = std::max(owned, links.owned.size());
    }
    EXPECT_EQ(owned, 68u);
    // The layouts name their block records.
    EXPECT_EQ(layoutBlocks.size(), 3u);
    for (Handle h : layoutBlocks) {
        Dwg13Record record;
        EXPECT_TRUE(objects.open(h, record) && record.prologue.type == kDwgTypeBlockHeader) << std::hex << h.value;
    }
}

TEST_F(Dwg2004SectionsTest, OtherVersionsAreNotTaken) {
    Dwg2004Sections sections;
    // Files before 2004 have no container; versions after 2018 are not known.
    for (const char* version : {"AC1015", "AC1033"}) {
        std::vector<uint8_t> file(version, version + 6);
        file.resize(0x100);
        EXPECT_EQ(rdDwg2004ReadSections(file, sections), 0) << version;
        EXPECT_EQ(dbGetError(), 8) << version;
    }
    // 2007 files are read from their own container, which refuses this one.
    std::vector<uint8_t> file = {'A', 'C', '1', '0', '2', '1'};
    file.resize(0x100);
    EXPECT_EQ(rdDwg2004ReadSections(file, sections), 0);
    EXPECT_EQ(dbGetError(), kErrorDwg2007FileHeader);
}

} // namespace
} // namespace tracemill
