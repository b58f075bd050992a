// Classes and objects as the writers give them: the class records of both formats, the CLASSES
// section, the objects a version carries, dictionaries, and objects and entities of classes
// the toolkit knows only by their groups.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/paged_stream.h"
#include "toolkit/core/symbol_tables.h"
#include "toolkit/core/xdata_items.h"
#include "toolkit/read/drawing_loader.h"
#include "toolkit/read/dwg13_classes_section.h"
#include "toolkit/write/dwg_class_records.h"
#include "toolkit_fixture.h"
#include "write_test_files.h"

namespace tracemill {
namespace {

using test::DxfCheckGroup;

// Reads back the bytes a writer produced through the same field reader the classes section uses,
// at the given version: the tests below use 6 for the R14 layout and 7 for the 2000 layout.
ClassEntry readClassRecord(const BitWriter& bits, int version) {
    BitReader reader{std::span<const uint8_t>(bits.bytes())};
    Dwg13FieldReader io(reader, version);
    ClassEntry entry;
    dwg13ClassRecord(io, entry);
    // Checks only that reading the record did not run past the written bytes. It does not check
    // that every written bit was consumed.
    EXPECT_FALSE(reader.overrun());
    return entry;
}

// Each stored class entry is written in both record layouts and read back. The R14 form keeps
// number, names, zombie flag and item class id, but gives the writer's own application name and
// proxy flags. The 2000 form gives back every stored field.
TEST(DwgClassRecords, ReadBackThroughTheClassesSectionLayout) {
    struct Row {
        const char* name;
        ClassEntry stored;
        std::string r14Application;
        int16_t r14Flags;
    };
    // r14Application and r14Flags are what the R14 form must yield instead of the stored values.
    // For example, the image row reads back flags 127, while the last row, a class the writer does
    // not know, keeps its own "Own app" and 1153.
    const Row rows[] = {
        {"lower-case hatch gets HATCH's name", {510, "hatch", "AcDbHatch", "stored", 5, 0, 498}, "\"ACAD_SEDONA\"", 0},
        {"image", {511, "IMAGE", "AcDbRasterImage", "app", 0, 0, 498}, "ISM", 127},
        {"layout", {512, "LAYOUT", "AcDbLayout", "ObjectDBX", 0, 0, 499}, "\"AutoCAD 2000\"", 1},
        {"a class the writer does not know", {513, "ZOMBIE_X", "AcDbZombie", "Own app", 1153, 1, 499}, "Own app", 1153},
    };
    for (const Row& row : rows) {
        BitWriter r14;
        // The R13 writer reports success with 1, and its output is read back as version 6.
        ASSERT_EQ(wrDwgClassR13(r14, row.stored), 1);
        const ClassEntry read14 = readClassRecord(r14, 6);
        EXPECT_EQ(read14.number, row.stored.number) << row.name;
        EXPECT_EQ(read14.dxfName, row.stored.dxfName) << row.name;
        EXPECT_EQ(read14.className, row.stored.className) << row.name;
        EXPECT_EQ(read14.applicationName, row.r14Application) << row.name;
        EXPECT_EQ(read14.proxyFlags, row.r14Flags) << row.name;
        EXPECT_EQ(read14.wasAZombie, row.stored.wasAZombie) << row.name;
        EXPECT_EQ(read14.itemClassId, row.stored.itemClassId) << row.name;

        BitWriter r2000;
        ASSERT_EQ(wrDwgClassR2000(r2000, row.stored), 1);
        // Compares whole entries with ==, so every stored field must survive the 2000 layout.
        EXPECT_EQ(readClassRecord(r2000, 7), row.stored) << row.name << ": 2000 files keep the stored values";
    }
}

class DxfObjectsTest : public test::WriterTest {
protected:
    // Writes the drawing, runs the structure check against the signature of the requested version,
    // and returns the parsed groups.
    std::vector<DxfCheckGroup> save(Drawing* d, int16_t version, uint8_t format = kSaveFormatAsciiDxf) {
        // Later tests reopen this file by rebuilding the same "out<version>.<format>" name, so the
        // name scheme must not change.
        const auto path = folder_ / ("out" + std::to_string(version) + "." + std::to_string(format));
        EXPECT_EQ(test::saveAs(d, path, format, version), 1) << "error " << dbGetError();
        const test::DxfCheckResult result = test::checkDxfFile(path, std::string(kVersionSignatures[version]));
        EXPECT_TRUE(result.ok()) << result.report();
        return result.groups;
    }
};

// Collects the code-0 names between the OBJECTS section marker and its ENDSEC. If no OBJECTS
// section is found, findGroup gives groups.size(), the loop never runs and the list is empty.
std::vector<std::string> objectNames(const std::vector<DxfCheckGroup>& groups) {
    std::vector<std::string> names;
    const size_t start = test::findGroup(groups, 2, "OBJECTS");
    for (size_t i = start + 1; i < groups.size(); ++i) {
        if (groups[i].code == 0 && groups[i].value == "ENDSEC") break;
        if (groups[i].code == 0) names.push_back(groups[i].value);
    }
    return names;
}

bool hasName(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A 2000 save carries the layout and ID-buffer objects and the ACAD_LAYOUT entry. An R14 save
// carries none of the 2000-only objects or root entries. An R13 save drops the ID buffer but still
// writes dictionaries.
TEST_F(DxfObjectsTest, ObjectsOfEachVersionAndTheRootDictionary) {
    Drawing* d = keep(dbCreateDrawing(nullptr, nullptr, 0, 7));
    ASSERT_NE(d, nullptr);
    ObjectRecord buffer;
    // The ID-buffer class is registered in the drawing's class list, and its returned type number
    // becomes the object's type.
    buffer.header.type = dbAddDefaultClass(d->classes, ClassKind::IdBuffer);
    dbInitObject(d, buffer);
    buffer.header.handle = dbNewHandle(*d);
    buffer.header.owner = d->handles.namedObjectDictionary;
    ASSERT_EQ(dbAddObject(d, buffer), 1);

    const std::vector<DxfCheckGroup> r2000 = save(d, 7);
    const std::vector<std::string> names2000 = objectNames(r2000);
    EXPECT_TRUE(hasName(names2000, "LAYOUT"));
    EXPECT_TRUE(hasName(names2000, "IDBUFFER"));
    // findGroup returns an index below size() only when a group with that code and value exists.
    // Group 3 holds a dictionary entry's name.
    EXPECT_LT(test::findGroup(r2000, 3, "ACAD_LAYOUT"), r2000.size());

    // A separate fresh drawing, without the added ID buffer, is used for the R14 checks.
    Drawing* r14drawing = keep(dbCreateDrawing(nullptr, nullptr, 0, 7));
    const std::vector<DxfCheckGroup> r14 = save(r14drawing, 6);
    const std::vector<std::string> names14 = objectNames(r14);
    for (const char* absent : {"LAYOUT", "PLOTSETTINGS", "VBA_PROJECT", "WIPEOUTVARIABLES", "ACDBDICTIONARYWDFLT"})
        EXPECT_FALSE(hasName(names14, absent)) << absent;
    for (const char* entry :
         {"ACAD_LAYOUT", "ACAD_PLOTSETTINGS", "ACAD_WIPEOUT_VARS", "ACAD_PLOTSTYLENAME", "ACDBHEADERROUNDTRIPXREC"})
        EXPECT_EQ(test::findGroup(r14, 3, entry), r14.size()) << entry;
    // Nor the dictionaries those entries name, which no dictionary of the file would own.
    for (Handle dictionary : {r14drawing->handles.layoutDictionary, r14drawing->handles.plotSettingsDictionary}) {
        // Both handles must exist in the drawing, otherwise the absence check below would pass
        // trivially.
        ASSERT_FALSE(dictionary.isNull());
        char hex[17];
        // Formats the handle as upper-case hex without leading zeros, the form compared under
        // group 5. If no record carries it, that dictionary object was not written.
        std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(dictionary.value));
        EXPECT_EQ(test::findGroup(r14, 5, hex), r14.size()) << hex;
    }

    const std::vector<DxfCheckGroup> r13 = save(d, 5);
    const std::vector<std::string> names13 = objectNames(r13);
    // Saves the drawing that holds the ID buffer, so its absence here comes from the version
    // alone.
    EXPECT_FALSE(hasName(names13, "IDBUFFER")) << "AC1012 files carry no id buffers";
    EXPECT_TRUE(hasName(names13, "DICTIONARY"));
}

// A dictionary entry without a name or without an object (as some files hold them) is not
// written to either format; the other entries keep their order, and the file reads back.
TEST_F(DxfObjectsTest, DictionaryEntriesWithoutANameOrAnObjectAreNotWritten) {
    Drawing* d = keep(dbCreateDrawing(nullptr, nullptr, 0, 7));
    ASSERT_NE(d, nullptr);
    ObjectRecord* root = dbNamedObjectDictionary(*d);
    ASSERT_NE(root, nullptr);
    std::vector<DictionaryEntry>& entries = root->bodyAs<DictionaryBody>().entries;
    // A copy of the valid entries, taken before the broken ones are added, is the order every
    // saved file must reproduce.
    const std::vector<DictionaryEntry> kept = entries;
    // An entry with neither name nor object, placed at index 1, so the entries after it must close
    // up around it in their original order.
    entries.insert(entries.begin() + 1, DictionaryEntry{"", Handle()});
    entries.push_back(DictionaryEntry{"", d->handles.groupDictionary});
    entries.push_back(DictionaryEntry{"NOTHING", Handle()});
    // Covers three versions in ASCII DXF, binary DXF and DWG. DWG output is checked only by
    // reading it back.
    for (int16_t version : {5, 6, 7}) {
        for (uint8_t format : {kSaveFormatAsciiDxf, kSaveFormatBinaryDxf, kSaveFormatDwg}) {
            SCOPED_TRACE(std::string(kVersionSignatures[version]) + " form " + std::to_string(format));
            const auto path = folder_ / ("entries" + std::to_string(version) + "." + std::to_string(format));
            ASSERT_EQ(test::saveAs(d, path, format, version), 1) << "error " << dbGetError();
            if (format != kSaveFormatDwg) {
                const test::DxfCheckResult check = test::checkDxfFile(path);
                EXPECT_TRUE(check.ok()) << check.report();
                // Looks only at the first DICTIONARY record in the file: none of its group 3 names
                // may be empty and none of its 350 handles may be "0".
                const size_t object = test::findGroup(check.groups, 0, "DICTIONARY");
                for (const DxfCheckGroup& g : test::recordAt(check.groups, object)) {
                    if (g.code == 3) {
                        EXPECT_FALSE(g.value.empty());
                    } else if (g.code == 350) {
                        EXPECT_NE(g.value, "0");
                    }
                }
            }
            Drawing* back = keep(rdOpenDrawing(path.c_str(), kOpenOrdinary, 0));
            ASSERT_NE(back, nullptr) << "error " << dbGetError();
            std::vector<std::string> names;
            for (const DictionaryEntry& e : dbNamedObjectDictionary(*back)->bodyAs<DictionaryBody>().entries) {
                EXPECT_FALSE(e.name.empty());
                EXPECT_FALSE(e.handle.isNull()) << e.name;
                names.push_back(e.name);
            }
            std::vector<std::string> wanted;
            for (const DictionaryEntry& e : kept) {
                // Version 7 keeps every original entry. Earlier versions must lose the layout,
                // plot-settings and plot-style-name entries, as in the test above.
                if (version == 7 || (e.name != "ACAD_LAYOUT" && e.name != "ACAD_PLOTSETTINGS" &&
                                     e.name != "ACAD_PLOTSTYLENAME"))
                    wanted.push_back(e.name);
            }
            // A DWG file before 2000 read back gets the layouts its reader makes.
            if (format != kSaveFormatDwg || version == 7) {
                EXPECT_EQ(names, wanted);
            }
        }
    }
}

// Extended data ends its object's record in every object kind (a LAYOUT, a multiline style, a
// dictionary, ...): the structure check finds no group below 1000 after a 1001, and the data
// reads back.
TEST_F(DxfObjectsTest, ExtendedDataEndsEveryObject) {
    Drawing* d = keep(dbCreateDrawing(nullptr, nullptr, 0, 7));
    ASSERT_NE(d, nullptr);
    Handle acad;
    // The 1001 item names its application by handle, so the ACAD application's handle is needed
    // first.
    ASSERT_TRUE(dbFindAppIdHandle(d, "ACAD", acad));
    size_t objects = 0;
    // Every object of the fresh version-7 drawing gets the same two items: the application marker
    // followed by one 1000 string.
    for (ObjectNode& node : d->objects) {
        PagedStream* stream = node.record.header.xdata.create(256);
        OpenStream* out = dbStreamOpenWrite(stream);
        XDataItem application;
        application.code = 1001;
        application.handle = acad;
        XDataItem text;
        text.code = 1000;
        text.text = "kept";
        ASSERT_EQ(dbWriteXDataItem(out, application), 1);
        ASSERT_EQ(dbWriteXDataItem(out, text), 1);
        dbStreamCloseWrite(out);
        ++objects;
    }
    for (int16_t version : {5, 6, 7}) {
        for (uint8_t format : {kSaveFormatAsciiDxf, kSaveFormatBinaryDxf}) {
            SCOPED_TRACE(std::to_string(version) + " form " + std::to_string(format));
            const std::vector<DxfCheckGroup> groups = save(d, version, format);
            const std::vector<std::string> names = objectNames(groups);
            if (version == 7) {
                EXPECT_TRUE(hasName(names, "LAYOUT"));
            }
            EXPECT_TRUE(hasName(names, "MLINESTYLE"));
            size_t kept = 0;
            // Each object got exactly one "kept" string, so one per written object record is
            // expected. The count is compared with that version's object names, not with the
            // objects counted above, because each version writes a different set of objects.
            for (const DxfCheckGroup& g : groups) kept += g.code == 1000 && g.value == "kept";
            EXPECT_EQ(kept, names.size());
            // Reopens the file save() just wrote, using the same path scheme.
            const auto path = folder_ / ("out" + std::to_string(version) + "." + std::to_string(format));
            Drawing* back = keep(rdOpenDrawing(path.c_str(), kOpenOrdinary, 0));
            ASSERT_NE(back, nullptr) << "error " << dbGetError();
            for (const ObjectNode& node : back->objects) {
                // Only the version-7 read-back is required to give every object extended data.
                if (version == 7) {
                    EXPECT_TRUE(node.record.header.xdata) << node.record.header.handle.value;
                }
            }
        }
    }
    // Ensures the check covered a real spread of object kinds, more than five objects.
    EXPECT_GT(objects, 5u);
}

// A draw-order table's sort handles are values, which real files make equal to other records'
// handles (here each entity's sort handle is the other entity's handle): the DXF save writes
// them under 5 as they are, not as handles written twice, and they read back.
TEST_F(DxfObjectsTest, SortHandlesEqualToOtherHandlesAreWrittenAsValues) {
    Drawing* d = keep(dbCreateDrawing(nullptr, nullptr, 0, 7));
    ASSERT_NE(d, nullptr);
    HandleList lines;
    // Two lines, at x = 1 and x = 2, whose handles become both the entities and the sort values of
    // the table.
    for (double x : {1.0, 2.0}) {
        EntityRecord line;
        line.header.type = kEntityLine;
        dbInitEntity(d, line);
        line.header.handle = dbNewHandle(*d);
        line.bodyAs<LineBody>() = {{x, 0, 0}, {x, 1, 0}};
        lines.push_back(line.header.handle);
        ASSERT_EQ(dbAppendEntity(d, d->modelSpace, std::move(line)), 1);
    }
    ObjectRecord table;
    table.header.type = dbClassSortentsTable(d->classes);
    table.header.handle = dbNewHandle(*d);
    SortentsTableBody& sort = table.body.emplace<SortentsTableBody>();
    sort.block = d->handles.modelSpaceBlock;
    // Each pair is an entity and its sort handle, swapped so that each sort value equals the other
    // line's own handle.
    sort.entries = {{lines[0], lines[1]}, {lines[1], lines[0]}};
    ASSERT_EQ(dbAddObject(d, table), 1);
    for (uint8_t format : {kSaveFormatAsciiDxf, kSaveFormatBinaryDxf}) {
        SCOPED_TRACE(int(format));
        // The returned groups are not needed; the structure check inside save() is what matters
        // here.
        save(d, 7, format);
        const auto path = folder_ / ("out7." + std::to_string(format));
        Drawing* back = keep(rdOpenDrawing(path.c_str(), kOpenOrdinary, 0));
        ASSERT_NE(back, nullptr) << "error " << dbGetError();
        const SortentsTableBody* read = nullptr;
        for (const ObjectNode& node : back->objects)
            if (const auto* body = node.record.body.getIf<SortentsTableBody>()) read = body;
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->entries, sort.entries);
        // No load repairs means the reader found the sort values harmless, not handles that clash
        // with the lines'.
        EXPECT_TRUE(back->loadRepairs.empty());
    }
}

TEST_F(DxfObjectsTest, ClassesCarryTheWritersApplicationNames) {
    Drawing* d = keep(dbCreateDrawing(nullptr, nullptr, 0, 7));
    ASSERT_NE(d, nullptr);
    dbAddDefaultClass(d->classes, ClassKind::Image);
    // Every class, including the added image class, gets the application name "Stored". The
    // written file must not use it.
    for (ClassEntry& entry : d->classes.entries) entry.applicationName = "Stored";
    const std::vector<DxfCheckGroup> groups = save(d, 7);
    const size_t image = test::findGroup(groups, 1, "IMAGE");
    // After an IMAGE class's group 1 come its class name (2) and then its application name (3),
    // hence the offset of 2.
    ASSERT_LT(image + 2, groups.size());
    EXPECT_EQ(groups[image + 2].code, 3);
    EXPECT_EQ(groups[image + 2].value, "ISM");
    const size_t entry = test::findGroup(groups, 0, "CLASS");
    // The first CLASS record must hold exactly these group codes, in this order.
    EXPECT_EQ(test::codesOf(test::recordAt(groups, entry)), (std::vector<int>{0, 1, 2, 3, 90, 280, 281}));
    EXPECT_EQ(d->classes.entries.front().applicationName, "Stored") << "the drawing keeps its own names";
}

TEST_F(DxfObjectsTest, BlkrefsEntryUses360OnlyInAC1014) {
    Drawing* d = keep(dbCreateDrawing(nullptr, nullptr, 0, 7));
    ObjectRecord* root = dbNamedObjectDictionary(*d);
    ASSERT_NE(root, nullptr);
    // The entry points back at the root dictionary itself, which is enough to see which code
    // carries its handle.
    root->bodyAs<DictionaryBody>().entries.push_back({"ACAD_BLKREFS", root->header.handle});
    for (int16_t version : {5, 6, 7}) {
        const std::vector<DxfCheckGroup> groups = save(d, version);
        const size_t entry = test::findGroup(groups, 3, "ACAD_BLKREFS");
        ASSERT_LT(entry + 1, groups.size()) << version;
        // The group right after the entry's name holds its handle: 360 in version 6, 350 in
        // versions 5 and 7.
        EXPECT_EQ(groups[entry + 1].code, version == 6 ? 360 : 350) << version;
    }
}

// A DXF file with an entity and an object of a class the toolkit knows only by name.
std::string unknownClassFile(const std::string& chunk) {
    // Each byte becomes two upper-case hex digits, high half first. For example, byte 26 becomes
    // "1A", so 2000 bytes become 4000 digits.
    std::string hex;
    static const char digits[] = "0123456789ABCDEF";
    for (unsigned char c : chunk) {
        hex.push_back(digits[c >> 4]);
        hex.push_back(digits[c & 15]);
    }
    // The handle seed 9000 lies above every handle the file uses (C, 8001, 8002). Group 281 is 1
    // for the entity class and 0 for the object class.
    std::string text =
        "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$HANDSEED\n5\n9000\n0\nENDSEC\n"
        "0\nSECTION\n2\nCLASSES\n"
        "0\nCLASS\n1\nMYENTITY\n2\nMyEntity\n3\nMine\n90\n0\n280\n0\n281\n1\n"
        "0\nCLASS\n1\nMYOBJECT\n2\nMyObject\n3\nMine\n90\n0\n280\n0\n281\n0\n0\nENDSEC\n"
        "0\nSECTION\n2\nENTITIES\n"
        "0\nMYENTITY\n5\n8001\n100\nAcDbEntity\n8\n0\n100\nMyEntityData\n1\nhello\n10\n1.5\n20\n2.5\n30\n0.0\n"
        "40\n3.25\n70\n7\n90\n123456\n";
    // Splits the hex into 310 groups of at most 254 digits. 4000 digits give 15 full groups of 254
    // and a last one of 190.
    for (size_t at = 0; at < hex.size(); at += 254) text += "310\n" + hex.substr(at, 254) + "\n";
    // Dictionary C lists MYOBJECT under the name MINE, and the object names C as its owner through
    // group 330.
    text += "0\nENDSEC\n0\nSECTION\n2\nOBJECTS\n"
            "0\nDICTIONARY\n5\nC\n100\nAcDbDictionary\n3\nMINE\n350\n8002\n"
            "0\nMYOBJECT\n5\n8002\n330\nC\n100\nMyObjectData\n1\nworld\n71\n-3\n";
    for (size_t at = 0; at < hex.size(); at += 254) text += "310\n" + hex.substr(at, 254) + "\n";
    text += "0\nENDSEC\n0\nEOF\n";
    return text;
}

// Returns the groups of the first record with this name, leaving out handle and owner groups so
// the source file and the written file can be compared.
std::vector<std::pair<int, std::string>> recordGroups(const std::vector<DxfCheckGroup>& groups, const std::string& name) {
    std::vector<std::pair<int, std::string>> record;
    const size_t at = test::findGroup(groups, 0, name);
    for (const DxfCheckGroup& g : test::recordAt(groups, at)) {
        if (g.code == 5 || g.code == 330 || g.code == 102 || g.code == 360) continue;  // handles and owners
        std::string value = g.value;
        // Removes leading spaces so padded and unpadded values compare equal. An all-space value
        // becomes empty, because erase(0, npos) clears it.
        value.erase(0, value.find_first_not_of(' '));
        record.emplace_back(g.code, value);
    }
    return record;
}

TEST_F(DxfObjectsTest, UnknownClassesAreWrittenBackWithTheirGroups) {
    // Byte i is i*7+3 truncated to a char, so values wrap. For example, i = 37 gives 262, stored
    // as 6, and i = 219 gives a zero byte.
    std::string chunk(2000, '\0');
    for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = char(i * 7 + 3);
    const auto source = folder_ / "unknown.dxf";
    {
        // Binary mode writes each "\n" unchanged. The block closes the stream before the file is
        // read.
        std::ofstream out(source, std::ios::binary);
        out << unknownClassFile(chunk);
    }
    const test::DxfCheckResult original = test::checkDxfFile(source);
    Drawing* d = keep(rdOpenDrawing(source.c_str(), kOpenOrdinary, 0));
    ASSERT_NE(d, nullptr) << dbGetError();
    for (uint8_t format : {kSaveFormatAsciiDxf, kSaveFormatBinaryDxf}) {
        const std::vector<DxfCheckGroup> written = save(d, 7, format);
        for (const char* name : {"MYENTITY", "MYOBJECT"}) {
            std::vector<std::pair<int, std::string>> before = recordGroups(original.groups, name);
            std::vector<std::pair<int, std::string>> after = recordGroups(written, name);
            // The reals read back in the form the file gives them.
            for (auto* record : {&before, &after}) {
                for (auto& [code, value] : *record) {
                    // Reals in codes 10–59 go through stod and to_string, so "1.5" and
                    // "1.500000000" both become "1.500000".
                    if ((code >= 10 && code < 60)) value = std::to_string(std::stod(value));
                }
            }
            EXPECT_EQ(after, before) << name << " format " << int(format);
        }
        std::string bytes;
        for (const DxfCheckGroup& g : written) {
            // The condition does not depend on g, so once a MYOBJECT record exists, every 310
            // group of the file is concatenated.
            if (g.code == 310 && test::findGroup(written, 0, "MYOBJECT") < written.size()) bytes += g.value;
        }
        // Two 2000-byte values at two hex digits per byte need at least 8000 digits.
        EXPECT_GE(bytes.size(), 2 * 2 * chunk.size()) << "both 2,000-byte values are kept whole";
    }
}

// An XRECORD holds groups of every value form: the reader keeps each as a group item and the
// writer gives it back. Before 2000 a record has no cloning flag, so its first 280 is data; groups
// from 1000 on are data until an application name starts the extended data.
TEST_F(DxfObjectsTest, XrecordsKeepEveryGroupTheyHold) {
    // Holds one group of each value form: strings, points, reals, 16- and 32-bit integers, flags,
    // binary, handles and colours. It also carries 1000–1002 groups that are data, because no 1001
    // precedes them.
    const std::string data =
        "1\nfirst\n10\n1.5\n20\n-2.5\n30\n3.0\n40\n0.125\n70\n-7\n90\n70000\n280\n5\n290\n1\n"
        "300\nthree hundred\n310\n0A0B0C\n340\nC\n420\n16711680\n460\n100.0\n1000\nDSTYLE\n"
        "1002\n{\n1070\n278\n1002\n}\n70\n44\n";
    struct Case {
        int16_t version;
        std::string afterMarker;  // the cloning flag of a 2000 file, nothing before
    };
    // Version 7 puts its cloning flag 280 1 before the data. Version 6 writes nothing there, so
    // the data's own 280 5 is the first 280.
    const Case cases[] = {{7, "280\n1\n"}, {6, ""}};
    for (const Case& c : cases) {
        const std::string signature(kVersionSignatures[c.version]);
        // The 1001 ACAD group after the data starts the extended data, and the 1000 "extended"
        // that follows belongs to it.
        const std::string file =
            "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\n" + signature +
            "\n9\n$HANDSEED\n5\n9000\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nENDSEC\n"
            "0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n5\nC\n100\nAcDbDictionary\n3\nMINE\n350\n8002\n"
            "0\nXRECORD\n5\n8002\n330\nC\n100\nAcDbXrecord\n" +
            c.afterMarker + data + "1001\nACAD\n1000\nextended\n0\nENDSEC\n0\nEOF\n";
        const auto source = folder_ / ("xrecord" + signature + ".dxf");
        {
            std::ofstream out(source, std::ios::binary);
            out << file;
        }
        const test::DxfCheckResult original = test::checkDxfFile(source);
        Drawing* d = keep(rdOpenDrawing(source.c_str(), kOpenOrdinary, 0));
        ASSERT_NE(d, nullptr) << signature << " error " << dbGetError();
        auto normalised = [](std::vector<std::pair<int, std::string>> record) {
            for (auto& [code, value] : record) {
                // Besides coordinates and reals (10–59), codes 460–469 hold reals too, like the
                // 460 100.0 in the data, so they are normalised the same way.
                if ((code >= 10 && code < 60) || (code >= 460 && code < 470)) value = std::to_string(std::stod(value));
            }
            return record;
        };
        const auto before = normalised(recordGroups(original.groups, "XRECORD"));
        for (uint8_t format : {kSaveFormatAsciiDxf, kSaveFormatBinaryDxf}) {
            // Both formats must give back the source record's groups, in order, with handles and
            // owners left out.
            const auto after = normalised(recordGroups(save(d, c.version, format), "XRECORD"));
            EXPECT_EQ(after, before) << signature << " format " << int(format);
        }
    }
}

} // namespace
} // namespace tracemill
