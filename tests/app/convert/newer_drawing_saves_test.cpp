// Every 2004-2018 sample as the conversion library reads it: every handle reference of every
// record names a record of the kind its field names, in the drawing read and in the 2000 DWG the
// conversion writes; and the drawing saves as DXF 2000, DXF R12, binary DXF 2000 and DWG 2000,
// each file reading back with the entities of the drawing by kind.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "app/convert/conversion_library.h"
#include "conversion_fixture.h"
#include "handle_reference_check.h"
#include "kind_counts.h"
#include "test_paths.h"
#include "toolkit/core/drawing.h"
#include "toolkit/read/drawing_loader.h"
#include "toolkit/read/dwg2004_sections.h"
#include "toolkit/write/left_out.h"
#include "toolkit/write/save_driver.h"

namespace tracemill::test {
namespace {

// Paths are relative to the samples folder. Each one becomes its own parameterised case, named by
// drawingTestName.
const char* const kNewerDrawings[] = {
    "dwg/example_2004.dwg",
    "newer/STD-Retaining-wall-Detailing__SOAK_PIT_DETAILS.dwg",
    "newer/Designer6_DS__A3tzt.dwg",
    "newer/getting-started-with-AutoCAD__Sample.dwg",
    "newer/infer__sample.dwg",
    "newer/DropletGeneratorAndTrap__DropletGeneratorAndTrapMask2010.dwg",
    "newer/thesis__big_thesis_part.dwg",
    "newer/AutoCAD__sample.dwg",
    "newer/laoyouts__OX1707H_-_DBG_-_Tecan_-_25mm_Device_Holder.dwg",
    "newer/AutoDim__test.dwg",
    "newer/CadTools__test.dwg",
    "extra/STD-Retaining-wall-Detailing__TYPICAL_EXPANSION_JOINT_DETAILS.dwg",
    "extra/Thermostat-OLED-SHT1X__plan.dwg",
};

// The handles of every record the file holds (its object map).
std::unordered_set<uint64_t> fileHandles(const std::filesystem::path& path) {
    // Collects the handle of each record in the file's object map. If the 2004-form sections
    // cannot be read (the result is not 1), the set stays empty, and the caller's ASSERT_FALSE
    // turns that into a failure rather than an empty pass.
    std::unordered_set<uint64_t> handles;
    Dwg2004Sections sections;
    if (rdDwg2004ReadSections(readFileBytes(path), sections) != 1) return handles;
    ObjectMap map;
    rdDwg2004ReadObjectMap(sections, map);
    map.forEachInFileOrder([&](const ObjectMapEntry& entry) { handles.insert(entry.handle.value); });
    return handles;
}

// ConversionLibrary supplies folder and readSource, and WithParamInterface supplies the sample
// path from kNewerDrawings.
class NewerDrawing : public ConversionLibrary, public ::testing::WithParamInterface<const char*> {};

// As many faults as TM_ALL_FAULTS asks for (all of them when set), else the first 20.
size_t faultsShown() { return std::getenv("TM_ALL_FAULTS") ? SIZE_MAX : 20; }

TEST_P(NewerDrawing, EveryHandleReferenceNamesARecordOfItsKind) {
    TM_REQUIRE_SAMPLES(samples);
    const std::string source = samples / GetParam();
    const DrawingHolder drawing(readSource(source));
    ASSERT_NE(drawing.get(), nullptr);
    // The handles come from the source file. The same set is handed to both checks, so the
    // converted DWG is judged against the source's records.
    const std::unordered_set<uint64_t> inFile = fileHandles(source);
    ASSERT_FALSE(inFile.empty());
    const HandleReferenceReport read = checkHandleReferences(*drawing, &inFile);
    EXPECT_TRUE(read.faults.empty()) << "as read: " << read.text(faultsShown());
    // More than 100 checked references guards against a pass in which almost nothing was examined.
    EXPECT_GT(read.checked, 100u);

    const std::string target = folder / "converted.dwg";
    // The conversion writes a 2000 DWG into the fixture's folder. On failure, DWG_GetLastMessage
    // gives the library's reason.
    ASSERT_EQ(llpp(source.c_str(), nullptr, target.c_str(), kConvertVersion2000, kConvertFormatDwg, 0), kConvertDone)
        << DWG_GetLastMessage();
    const DrawingHolder converted(rdOpenDrawing(target.c_str(), kOpenOrdinary, 0));
    ASSERT_NE(converted.get(), nullptr) << "error " << dbGetError();
    const HandleReferenceReport written = checkHandleReferences(*converted, &inFile);
    EXPECT_TRUE(written.faults.empty()) << "its 2000 DWG: " << written.text(faultsShown());
}

TEST_P(NewerDrawing, SavesInEveryFormOfTheProgramsSaveCommand) {
    TM_REQUIRE_SAMPLES(samples);
    const DrawingHolder drawing(readSource(samples / GetParam()));
    ASSERT_NE(drawing.get(), nullptr);
    // The counts are taken once, before any save, and every form is judged against them.
    const KindCounts original = countEntityKinds(*drawing);
    struct Form {
        const char* label;
        uint8_t format;
        int16_t version;
        const char* name;
    };
    const Form forms[] = {
        {"DXF 2000", kSaveFormatAsciiDxf, kVersionAC1015, "saved.dxf"},
        {"DXF R12", kSaveFormatAsciiDxf, kVersionAC1009, "saved-r12.dxf"},
        {"binary DXF 2000", kSaveFormatBinaryDxf, kVersionAC1015, "saved-binary.dxf"},
        {"DWG 2000", kSaveFormatDwg, kVersionAC1015, "saved.dwg"},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.label);
        const std::string target = folder / form.name;
        // A fresh tally for each form, read after that form's save. The kinds it reports are
        // subtracted from what the read-back must still hold.
        LeftOutTally leftOut;
        ASSERT_EQ(wrSaveDrawing(drawing.get(), target.c_str(), form.format, form.version, kSaveRealSwitch,
                                kSaveDecimalPlaces, kSaveEntitySwitch, kSaveOldDxfFlag),
                  1)
            << "error " << dbGetError();
        const DrawingHolder back(rdOpenDrawing(target.c_str(), kOpenOrdinary, 0));
        ASSERT_NE(back.get(), nullptr) << "read back: error " << dbGetError();
        const KindCounts lost = leftOutKinds(leftOut.kinds());
        // ADD_FAILURE rather than an assertion, so one missing kind does not stop the remaining
        // forms from being saved and checked.
        for (const std::string& line : kindsNotKept(original, lost, countEntityKinds(*back))) ADD_FAILURE() << line;
    }
}

// Test names take only letters, digits and underscores, so every other character becomes '_'. For
// example, "dwg/example_2004.dwg" becomes "dwg_example_2004_dwg". The cast to unsigned char keeps
// isalnum defined for bytes above 127.
std::string drawingTestName(const ::testing::TestParamInfo<const char*>& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Samples, NewerDrawing, ::testing::ValuesIn(kNewerDrawings), drawingTestName);

} // namespace
} // namespace tracemill::test
