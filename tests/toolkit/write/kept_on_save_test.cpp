// What a save keeps that it once changed or dropped, each from a fixture of tests/data/save
// (made by its make_fixtures.py): the row break of a TOLERANCE frame in DXF, the heights of a 3D
// line in the DXF files of "AC1003" and "AC1004", the values a same-version save kept wrong
// (spline tolerances, arrow names, angles, the widths of a made arrow block), layers made by a
// load that plot, and what a save leaves out named by its own kind: the objects of 2000 in the
// files of R13 and R14, a proxy entity, the heights of a line in "AC1002".
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_paths.h"
#include "toolkit/core/drawing_audit.h"
#include "toolkit/core/entity_bodies.h"
#include "toolkit/core/entity_header.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/object_record.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/symbol_tables.h"
#include "toolkit/core/version_index.h"
#include "toolkit/read/drawing_loader.h"
#include "toolkit/write/left_out.h"
#include "write_test_files.h"

namespace tracemill {
namespace {

using Kinds = std::map<std::string, int>;

std::filesystem::path saveFixture(const char* name) { return test::testDataDir() / "save" / name; }

// The first entity of a kind in model space.
EntityRecord* firstOfKind(Drawing* drawing, uint16_t type) {
    if (!drawing || !drawing->modelSpace) return nullptr;
    for (EntityNode& node : *drawing->modelSpace) {
        if (node.record.header.type == type) return &node.record;
    }
    return nullptr;
}

const LayerRecord* layerNamed(const Drawing& drawing, const std::string& name) {
    for (const auto& layer : drawing.layers) {
        if (layer.record.name == name) return &layer.record;
    }
    return nullptr;
}

// The groups of the first record named `kind` in a DXF file.
std::vector<test::DxfCheckGroup> recordOf(const std::filesystem::path& file, const std::string& kind) {
    const test::DxfCheckResult check = test::checkDxfFile(file);
    EXPECT_TRUE(check.ok()) << check.report();
    const size_t at = test::findGroup(check.groups, 0, kind);
    return at < check.groups.size() ? test::recordAt(check.groups, at) : std::vector<test::DxfCheckGroup>{};
}

constexpr uint8_t kDxfForms[] = {kSaveFormatAsciiDxf, kSaveFormatBinaryDxf};

const char* formName(uint8_t format) {
    return format == kSaveFormatDwg ? "DWG" : format == kSaveFormatAsciiDxf ? "ASCII DXF" : "binary DXF";
}

class KeptOnSave : public test::WriterTest {
protected:
    // Saves into the test's folder and reads the file back; null when either fails (a failure
    // of the test).
    Drawing* saveAndReadBack(Drawing* drawing, uint8_t format, int16_t version) {
        path_ = folder_ / (format == kSaveFormatDwg ? "saved.dwg" : "saved.dxf");
        const int saved = test::saveAs(drawing, path_, format, version);
        EXPECT_EQ(saved, 1) << dbGetError();
        Drawing* back = saved ? keep(rdOpenDrawing(path_.c_str(), kOpenOrdinary, 0)) : nullptr;
        EXPECT_TRUE(!saved || back) << "read back: " << dbGetError();
        return back;
    }
    std::filesystem::path path_;
};

std::string caseName(uint8_t format, int16_t version) {
    return std::string(formName(format)) + " " + std::string(kVersionSignatures[version]);
}

// A frame of two rows keeps its row break in every DXF version that holds TOLERANCE, in both
// forms: the text goes out with "^J" between the rows (a text value holds no line break).
TEST_F(KeptOnSave, ToleranceRowsInEveryDxfFromR13) {
    Drawing* drawing = keep(rdOpenDrawing(saveFixture("tolerance_rows.dxf").c_str(), kOpenOrdinary, 0));
    ASSERT_NE(drawing, nullptr) << dbGetError();
    EntityRecord* tolerance = firstOfKind(drawing, kEntityTolerance);
    ASSERT_NE(tolerance, nullptr);
    // The rows as a DWG file gives them: parted by a line feed.
    const std::string rows = "{\\Fgdt;j}%%v0.1%%vA\n{\\Fgdt;n}%%v0.2%%vB^C";
    tolerance->bodyAs<ToleranceBody>().text = rows;
    for (uint8_t format : kDxfForms) {
        for (int16_t version = kVersionAC1012; version <= kVersionAC1015; ++version) {
            SCOPED_TRACE(caseName(format, version));
            Drawing* back = saveAndReadBack(drawing, format, version);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(test::valueOf(recordOf(path_, "TOLERANCE"), 1), "{\\Fgdt;j}%%v0.1%%vA^J{\\Fgdt;n}%%v0.2%%vB^ C");
            EntityRecord* read = firstOfKind(back, kEntityTolerance);
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(read->bodyAs<ToleranceBody>().text, rows);
        }
    }
}

// A LINE whose ends lie at two heights: "AC1003" and "AC1004" hold it as a 3DLINE with both
// heights; "AC1002", whose lines have one height, keeps it at its start's height and says so.
TEST_F(KeptOnSave, LineOfTwoHeightsByVersion) {
    Drawing* drawing = keep(rdOpenDrawing(saveFixture("line_heights.dxf").c_str(), kOpenOrdinary, 0));
    ASSERT_NE(drawing, nullptr) << dbGetError();
    for (uint8_t format : {kSaveFormatAsciiDxf, kSaveFormatBinaryDxf, kSaveFormatDwg}) {
        for (int16_t version : {kVersionAC1002, kVersionAC1003, kVersionAC1004, kVersionAC1006}) {
            SCOPED_TRACE(caseName(format, version));
            LeftOutTally tally;
            Drawing* back = saveAndReadBack(drawing, format, version);
            ASSERT_NE(back, nullptr);
            EntityRecord* line = firstOfKind(back, kEntityLine);
            if (!line) line = firstOfKind(back, kEntityLine3d);
            ASSERT_NE(line, nullptr);
            const LineBody& body = line->bodyAs<LineBody>();
            EXPECT_EQ(body.start.z, 0.0);
            if (version == kVersionAC1002) {
                EXPECT_EQ(body.end.z, 0.0);
                EXPECT_EQ(tally.heightsLost(), (Kinds{{"LINE", 1}}));
                EXPECT_EQ(tally.text(), "left out the heights of 1 LINE (the file holds one height a line)");
            } else {
                EXPECT_EQ(body.end.z, 1.0);
                EXPECT_TRUE(tally.heightsLost().empty());
            }
            if (format != kSaveFormatDwg && (version == kVersionAC1003 || version == kVersionAC1004)) {
                EXPECT_EQ(std::stod(test::valueOf(recordOf(path_, "3DLINE"), 31)), 1.0);
            }
        }
    }
}

// The objects that only 2000 files hold are left out of the files of R13 and R14, also by a
// save as the drawing's own version, and each is told by its kind; a save as 2000 keeps them
// all, the header round-trip record of the R14 drawing too.
// An application name of 30 characters stays whole (the writer cut names to 26 characters and
// numbered them).
TEST_F(KeptOnSave, ObjectsOf2000LeftOutByKindAndLongNamesKept) {
    Drawing* drawing = keep(rdOpenDrawing(saveFixture("objects_of_2000.dxf").c_str(), kOpenOrdinary, 0));
    ASSERT_NE(drawing, nullptr) << dbGetError();
    const Kinds of2000{{"ACDBDICTIONARYWDFLT", 1}, {"ACDBPLACEHOLDER", 1}, {"DICTIONARY", 2},
                       {"WIPEOUTVARIABLES", 1}, {"XRECORD", 2}};
    for (uint8_t format : {kSaveFormatAsciiDxf, kSaveFormatBinaryDxf, kSaveFormatDwg}) {
        for (int16_t version = kVersionAC1009; version <= kVersionAC1015; ++version) {
            SCOPED_TRACE(caseName(format, version));
            LeftOutTally tally;
            Drawing* back = saveAndReadBack(drawing, format, version);
            ASSERT_NE(back, nullptr);
            EXPECT_NE(layerNamed(*back, "0"), nullptr);
            bool named = false;
            for (const auto& app : back->appIds) named |= app.record.name == "ACAD_EXEMPT_FROM_CAD_STANDARDS";
            EXPECT_TRUE(named) << "the application name was changed";
            if (version < kVersionAC1012) continue;  // files without objects
            EXPECT_EQ(tally.objectsNotHeld(), version == kVersionAC1015 ? Kinds{} : of2000);
            // Every object of the drawing the file does not hold is one told.
            int missing = 0;
            for (const ObjectNode& object : drawing->objects) {
                if (!dbLookupNode(*back, back->objects, object.record.header.handle)) ++missing;
            }
            int told = 0;
            for (const auto& [kind, count] : tally.objectsNotHeld()) told += count;
            EXPECT_EQ(missing, told);
        }
    }
}

// A proxy entity left out is named as one, not as the class it stands for.
TEST_F(KeptOnSave, LeftOutProxyEntityNamedAsProxy) {
    Drawing* drawing = keep(rdOpenDrawing((test::testDataDir() / "dxf" / "kinds_2000.dxf").c_str(), kOpenOrdinary, 0));
    ASSERT_NE(drawing, nullptr) << dbGetError();
    const struct {
        uint8_t format;
        int16_t version;
        int proxies;
        int hatches;
    } cases[] = {
        {kSaveFormatDwg, kVersionAC1015, 1, 0},
        {kSaveFormatAsciiDxf, kVersionAC1009, 1, 1},
        {kSaveFormatDwg, kVersionAC1009, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(caseName(c.format, c.version));
        LeftOutTally tally;
        ASSERT_EQ(test::saveAs(drawing, folder_ / "kinds.out", c.format, c.version), 1) << dbGetError();
        const Kinds notHeld = tally.notHeld();
        EXPECT_EQ(notHeld.count("ACAD_PROXY_ENTITY") ? notHeld.at("ACAD_PROXY_ENTITY") : 0, c.proxies);
        EXPECT_EQ(notHeld.count("HATCH") ? notHeld.at("HATCH") : 0, c.hatches);
    }
}

// A DXF proxy object that stands for a class the readers know (an IMAGEDEF) keeps its place in a
// DWG file: written under that class's number, it read back as that class, failed and was lost.
TEST_F(KeptOnSave, ProxyObjectOfAKnownClassInDwg) {
    Drawing* drawing = keep(rdOpenDrawing((test::testDataDir() / "dxf" / "kinds_2000.dxf").c_str(), kOpenOrdinary, 0));
    ASSERT_NE(drawing, nullptr) << dbGetError();
    const ObjectNode* proxy = nullptr;
    for (const ObjectNode& object : drawing->objects) {
        const auto* body = object.record.body.getIf<ProxyObjectBody>();
        if (body && body->proxyClassId != 0 && body->classNumber != 0) proxy = &object;
    }
    ASSERT_NE(proxy, nullptr) << "the fixture holds a proxy object of a class";
    for (int16_t version = kVersionAC1012; version <= kVersionAC1015; ++version) {
        SCOPED_TRACE(caseName(kSaveFormatDwg, version));
        Drawing* back = saveAndReadBack(drawing, kSaveFormatDwg, version);
        ASSERT_NE(back, nullptr);
        const ObjectNode* kept = dbLookupNode(*back, back->objects, proxy->record.header.handle);
        ASSERT_NE(kept, nullptr);
        EXPECT_TRUE(kept->record.body.holds<ProxyObjectBody>());
    }
}

// A save as the drawing's own version keeps what it read: spline tolerances without their
// lists, $DIMBLK as the file names it, angles to the last bit, and the widths of the arrow
// block the reader made for $DIMBLK; a layer the load made plots, with the default lineweight and
// plot style, in the file too.
TEST_F(KeptOnSave, ValuesOfASameVersionSave) {
    Drawing* drawing = keep(rdOpenDrawing(saveFixture("kept_values.dxf").c_str(), kOpenOrdinary, 0));
    ASSERT_NE(drawing, nullptr) << dbGetError();
    const LayerRecord* made = layerNamed(*drawing, "NOT_IN_THE_TABLE");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->plotFlag, 1);
    EXPECT_EQ(made->lineweight, kLineweightDefault);
    EXPECT_FALSE(made->plotStyle.isNull());
    for (uint8_t format : kDxfForms) {
        SCOPED_TRACE(formName(format));
        Drawing* back = saveAndReadBack(drawing, format, kVersionAC1015);
        ASSERT_NE(back, nullptr);
        const test::DxfCheckResult check = test::checkDxfFile(path_);
        const size_t dimblk = test::findGroup(check.groups, 9, "$DIMBLK");
        ASSERT_LT(dimblk + 1, check.groups.size());
        EXPECT_EQ(check.groups[dimblk + 1].value, "ARCHTICK");
        const size_t layer = test::findGroup(check.groups, 2, "NOT_IN_THE_TABLE");
        ASSERT_LT(layer, check.groups.size());
        const std::vector<test::DxfCheckGroup> record = test::recordAt(check.groups, layer);
        EXPECT_EQ(std::stoi(test::valueOf(record, 370)), kLineweightDefault);
        EXPECT_NE(test::valueOf(record, 390), "0");
        EXPECT_EQ(back->header->dimblk, "ARCHTICK");
        const SplineBody& spline = firstOfKind(back, kEntitySpline)->bodyAs<SplineBody>();
        EXPECT_EQ(spline.knotTolerance, 1e-10);
        EXPECT_EQ(spline.controlTolerance, 1e-10);
        EXPECT_EQ(spline.fitTolerance, 1e-10);
        EXPECT_EQ(firstOfKind(back, kEntityArc)->bodyAs<ArcBody>(), firstOfKind(drawing, kEntityArc)->bodyAs<ArcBody>());
        const LayerRecord* kept = layerNamed(*back, "NOT_IN_THE_TABLE");
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->plotFlag, 1);
        EXPECT_EQ(kept->lineweight, kLineweightDefault);
        EXPECT_FALSE(kept->plotStyle.isNull());
    }
    // The arrow block's polyline is as wide as its vertices say, before and after.
    for (Drawing* d : {drawing, keep(rdOpenDrawing(path_.c_str(), kOpenOrdinary, 0))}) {
        ASSERT_NE(d, nullptr);
        Handle arrow;
        ASSERT_TRUE(dbBlockFindByName(d, "ARCHTICK", arrow));
        const BlockNode* block = dbLookupBlock(*d, arrow);
        ASSERT_NE(block, nullptr);
        int vertices = 0;
        for (const EntityNode& node : *block->entityList) {
            if (node.record.header.type != kEntityVertex) continue;
            ++vertices;
            EXPECT_EQ(node.record.bodyAs<VertexBody>().startWidth, 0.15);
            EXPECT_EQ(node.record.bodyAs<VertexBody>().endWidth, 0.15);
        }
        EXPECT_EQ(vertices, 2);
    }
}

// Layers of a file before 2000, which knows neither plot flags nor lineweights, plot with the
// default lineweight in a 2000 file.
TEST_F(KeptOnSave, LayersOfOlderFilesPlotWithTheDefaultLineweight) {
    Drawing* drawing = keep(rdOpenDrawing(saveFixture("line_heights.dxf").c_str(), kOpenOrdinary, 0));
    ASSERT_NE(drawing, nullptr) << dbGetError();
    for (uint8_t format : {kSaveFormatAsciiDxf, kSaveFormatDwg}) {
        SCOPED_TRACE(formName(format));
        Drawing* back = saveAndReadBack(drawing, format, kVersionAC1015);
        ASSERT_NE(back, nullptr);
        const LayerRecord* zero = layerNamed(*back, "0");
        ASSERT_NE(zero, nullptr);
        EXPECT_EQ(zero->plotFlag, 1);
        EXPECT_EQ(zero->lineweight, kLineweightDefault);
        EXPECT_FALSE(zero->plotStyle.isNull());
    }
}

// One value of a drawing as the table below compares it, as text.
using ValueOf = std::string (*)(Drawing&);

const DictionaryBody* dictionaryNamed(Drawing& drawing, const std::string& name) {
    const ObjectRecord* root = dbNamedObjectDictionary(drawing);
    const auto* entries = root ? root->body.getIf<DictionaryBody>() : nullptr;
    for (const DictionaryEntry& entry : entries ? entries->entries : std::vector<DictionaryEntry>()) {
        if (entry.name != name) continue;
        const ObjectRecord* object = dbFindStoredObject(&drawing, entry.handle);
        return object ? object->body.getIf<DictionaryBody>() : nullptr;
    }
    return nullptr;
}

template <class List>
std::string handleOfName(const List& list, const std::string& name) {
    for (const auto& node : list) {
        if (node.record.name == name) return dbHandleToHex(node.record.handle);
    }
    return "(none)";
}

std::string hardOwner(Drawing& d) {
    const DictionaryBody* owned = dictionaryNamed(d, "OWNED");
    return owned ? std::to_string(owned->hardOwner) : "(no dictionary)";
}
std::string insunits(Drawing& d) { return std::to_string(d.header->insunits); }
std::string coordsAndOsmode(Drawing& d) { return std::to_string(d.header->coords) + " " + std::to_string(d.header->osmode); }
std::string tableRecordHandles(Drawing& d) {
    return handleOfName(d.linetypes, "DASHED") + " " + handleOfName(d.layers, "WALLS") + " " +
           handleOfName(d.styles, "STANDARD");
}
std::string roundTripRecord(Drawing& d) {
    const DictionaryBody* record = dictionaryNamed(d, "ACDBHEADERROUNDTRIPXREC");
    return record ? std::to_string(record->entries.size()) + " entries" : "(none)";
}
std::string fitTolerance(Drawing& d) {
    const EntityRecord* spline = firstOfKind(&d, kEntitySpline);
    if (!spline) return "(no spline)";
    char text[32];
    std::snprintf(text, sizeof text, "%g", spline->bodyAs<SplineBody>().fitTolerance);
    return text;
}

// The values same-version saves (and a save as a later version) changed without a word: each
// is kept, or the save says in its report of what it left out that the file cannot hold it.
TEST_F(KeptOnSave, ValuesASaveKeepsOrTellsOf) {
    const struct {
        const char* value;
        const char* fixture;
        uint8_t format;
        int16_t version;
        ValueOf of;
        const char* before;
        const char* after;
        const char* told;  // what the save says it left out (after "left out")
    } rows[] = {
        {"a DICTIONARY's hard-owner flag", "r14_values.dxf", kSaveFormatAsciiDxf, kVersionAC1014, hardOwner, "1", "1",
         "1 header value ($INSUNITS)"},
        {"$INSUNITS of an R14 file", "r14_values.dxf", kSaveFormatAsciiDxf, kVersionAC1014, insunits, "1", "0",
         "1 header value ($INSUNITS)"},
        {"$COORDS and $OSMODE of an R14 file in 2000", "r14_values.dxf", kSaveFormatAsciiDxf, kVersionAC1015,
         coordsAndOsmode, "1 37", "0 0", "2 header values ($COORDS, $OSMODE)"},
        {"the handles of an R12 file's table records", "r12_tables.dxf", kSaveFormatAsciiDxf, kVersionAC1009,
         tableRecordHandles, "4E 51 54", "4E 51 54", ""},
        {"the header round-trip record of an R14 drawing in 2000", "objects_of_2000.dxf", kSaveFormatDwg,
         kVersionAC1015, roundTripRecord, "2 entries", "2 entries", ""},
        {"the fit tolerance of a SPLINE without fit points in R14 DWG", "kept_values.dxf", kSaveFormatDwg,
         kVersionAC1014, fitTolerance, "1e-10", "0",
         "5 objects (2 LAYOUT, 1 ACDBDICTIONARYWDFLT, 1 ACDBPLACEHOLDER, 1 DICTIONARY); the fit tolerances of 1 "
         "SPLINE (the file holds one only with fit points)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        Drawing* drawing = keep(rdOpenDrawing(saveFixture(row.fixture).c_str(), kOpenOrdinary, 0));
        ASSERT_NE(drawing, nullptr) << dbGetError();
        EXPECT_EQ(row.of(*drawing), row.before);
        LeftOutTally tally;
        Drawing* back = saveAndReadBack(drawing, row.format, row.version);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(row.of(*back), row.after);
        EXPECT_EQ(tally.text(), *row.told ? "left out " + std::string(row.told) : "");
    }
}

// A DXF file of a version the reader does not know ("AC1099") is read as "AC1009", and the load
// says so once: what the file named, what it was read as, what was not kept.
TEST_F(KeptOnSave, ALoadReadAsAnotherVersionSaysSo) {
    Drawing* drawing =
        keep(rdOpenDrawing((test::testDataDir() / "dxf" / "newer_version.dxf").c_str(), kOpenOrdinary, 0));
    ASSERT_NE(drawing, nullptr) << dbGetError();
    EXPECT_EQ(dbLoadWarning(*drawing), "the file names version \"AC1099\", which this program does not read; read as "
                                       "AC1009, 2 classes and 3 objects were not kept");
    Drawing* back = saveAndReadBack(drawing, kSaveFormatAsciiDxf, kVersionAC1009);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(dbLoadWarning(*back), "");
}

} // namespace
} // namespace tracemill
