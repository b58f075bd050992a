/*
 * Tests the conversion library's entry points on sample and generated drawings, with the toolkit
 * and library started around each test by the `ConversionLibrary` fixture. `llpp` converts a
 * source path into a target path at a version code and format and returns a result code, and
 * `DWG_GetLastMessage` and `DWG_GetLastLoadWarning` are read after each call. Content is checked
 * by comparing tmdump counts of source and target, so a conversion passes when it keeps every
 * record tmdump counts. `lppp` hands out a preview bitmap that `ppll` frees. The progress test
 * shares file-level counters that it resets itself, and the last test runs without the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "app/image/dib.h"
#include "base/byte_order.h"
#include "external_tools.h"
#include "app/convert/conversion_library.h"
#include "dwg_paged_writer.h"
#include "conversion_fixture.h"
#include "temp_folder.h"
#include "test_paths.h"
#include "tmdump_summary.h"
#include "toolkit/read/dwg_data_storage.h"
#include "toolkit/read/dwg_paged_container.h"
#include "toolkit_fixture.h"

namespace tracemill::test {
namespace {

// tmdump's counts of a drawing: every line of its summary but the first, which names the
// source format (read in this process as tmdump reads it: tmdump_summary.h).
std::string summaryCounts(const std::string& path) {
    // Both drawings of a comparison go through here, so they are summarised the same way.
    const std::optional<std::string> summary = TmdumpSummary(path);
    // A failure yields text naming the path, so a failed source and a failed target never compare
    // equal and the comparison fails.
    if (!summary) return "tmdump failed on " + path;
    // With no newline, npos + 1 wraps to 0 and the whole summary is returned.
    return summary->substr(summary->find('\n') + 1);
}

// A successful conversion also leaves the last message empty, so a leftover message from an
// earlier call would show here.
TEST_F(ConversionLibrary, A2000DrawingBecomesADxfFileWithTheSameContent) {
    TM_REQUIRE_SAMPLES(samples);
    const std::string source = samples / "dwg/example_2000.dwg";
    const std::string target = folder / "example.dxf";
    EXPECT_EQ(llpp(source.c_str(), nullptr, target.c_str(), 8, kConvertFormatDxf, 0), kConvertDone)
        << DWG_GetLastMessage();
    EXPECT_STREQ(DWG_GetLastMessage(), "");
    EXPECT_EQ(summaryCounts(target), summaryCounts(source));
}

// 2004 drawings become 2000 DWG and DXF files that hold what the library reads of them.
TEST_F(ConversionLibrary, A2004DrawingBecomesA2000File) {
    TM_REQUIRE_SAMPLES(samples);
    for (const char* name : {"dwg/example_2004.dwg", "newer/Designer6_DS__A3tzt.dwg",
                             "newer/STD-Retaining-wall-Detailing__SOAK_PIT_DETAILS.dwg"}) {
        SCOPED_TRACE(name);
        const std::string source = samples / name;
        for (const int format : {kConvertFormatDwg, kConvertFormatDxf}) {
            // Each format gets its own file name, so the DWG check never reads a DXF target.
            const std::string target = folder / (format == kConvertFormatDwg ? "converted.dwg" : "converted.dxf");
            ASSERT_EQ(llpp(source.c_str(), nullptr, target.c_str(), kConvertVersion2000, format, 0), kConvertDone)
                << DWG_GetLastMessage();
            // Only the DWG target is expected to give a version text; the DXF target is expected
            // to give an empty one.
            EXPECT_EQ(dwgVersionText(target.c_str()), format == kConvertFormatDwg ? "AC1015" : "");
            const std::string counts = summaryCounts(target);
            EXPECT_EQ(counts, summaryCounts(source));
            // Guards against two equal but empty summaries passing the comparison above.
            EXPECT_NE(counts.find("modelSpaceEntities="), std::string::npos) << counts;
        }
    }
}

// The 2007, 2010, 2013 and 2018 drawings likewise (the 2007 ones from their own container);
// every record of them is read in its own form, so the load has nothing to say (no record kept
// as data).
TEST_F(ConversionLibrary, NewerDrawingsBecome2000Files) {
    TM_REQUIRE_SAMPLES(samples);
    struct Case {
        const char* name;
        const char* warning;
    };
    // Every case expects an empty warning; the warning column gives any later case a place to
    // expect one.
    const Case cases[] = {
        {"newer/getting-started-with-AutoCAD__Sample.dwg", ""},
        {"newer/infer__sample.dwg", ""},
        {"newer/DropletGeneratorAndTrap__DropletGeneratorAndTrapMask2010.dwg", ""},
        {"newer/thesis__big_thesis_part.dwg", ""},
        {"newer/AutoCAD__sample.dwg", ""},
        {"newer/laoyouts__OX1707H_-_DBG_-_Tecan_-_25mm_Device_Holder.dwg", ""},
        {"newer/AutoDim__test.dwg", ""},
        {"newer/CadTools__test.dwg", ""},
        // Three 3DSOLIDs whose ACIS data lies in the file's data-storage section.
        {"extra/Thermostat-OLED-SHT1X__plan.dwg", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = samples / c.name;
        // All cases write the same target, which each conversion overwrites.
        const std::string target = folder / "converted.dwg";
        ASSERT_EQ(llpp(source.c_str(), nullptr, target.c_str(), kConvertVersion2000, kConvertFormatDwg, 0), kConvertDone)
            << DWG_GetLastMessage();
        EXPECT_STREQ(DWG_GetLastLoadWarning(), c.warning);
        EXPECT_EQ(dwgVersionText(target.c_str()), "AC1015");
        const std::string counts = summaryCounts(target);
        EXPECT_EQ(counts, summaryCounts(source));
        EXPECT_NE(counts.find("modelSpaceEntities="), std::string::npos) << counts;
    }
}

// The 2013 sample of three solids rebuilt by our test writer from its own sections, the
// data-storage section changed by `change` (which may empty the list's entry to leave it out).
std::string rebuiltThermostat(const std::filesystem::path& samples, const TempFolder& folder,
                              const std::function<void(std::vector<uint8_t>&)>& change) {
    // Any failure to open or read returns an empty path, which the caller asserts against.
    const std::vector<uint8_t> file = readFileBytes(samples / "extra/Thermostat-OLED-SHT1X__plan.dwg");
    DwgPagedContainer container;
    if (!container.open(file)) return {};
    std::vector<PagedTestSection> sections;
    for (const DwgPagedSection& section : container.sections()) {
        // The section keeps its name, compression and page size; only its data is copied fresh.
        PagedTestSection copy{section.name, {}, section.compressed, section.pageMaximum};
        if (!container.readSection(section, copy.data)) return {};
        if (section.name == kDataStorageSectionName) {
            change(copy.data);
            // An emptied data-storage section is left out of the rebuilt file, not written as an
            // empty one.
            if (copy.data.empty()) continue;
        }
        sections.push_back(std::move(copy));
    }
    PagedTestOptions options;
    // The rebuilt file names version AC1027 whatever the sample's own header says.
    options.version = "AC1027";
    const std::vector<uint8_t> rebuilt = writePagedContainer(sections, options);
    return folder.write("thermostat.dwg", std::string_view(reinterpret_cast<const char*>(rebuilt.data()), rebuilt.size()));
}

// Where the data-storage section holds the record of a handle, as the section gives it (the
// record's size word lies before it); 0 when it has none.
size_t recordPlace(const std::vector<uint8_t>& section, uint64_t handle) {
    // The record is found through the section's own reader, then located in the raw bytes.
    DwgDataStorage storage;
    std::vector<uint8_t> record;
    std::string reason;
    if (!storage.open(section) || !storage.find(handle, record, reason)) return 0;
    // The first place the record's bytes occur is taken, so identical bytes earlier in the section
    // would be found instead.
    const auto found = std::search(section.begin(), section.end(), record.begin(), record.end());
    // A miss or a failed lookup gives 0, so callers treat 0 as "no record" before writing near it.
    return found == section.end() ? 0 : size_t(found - section.begin());
}

// A data-storage section that is missing, damaged as a whole or in one record costs the solids
// whose data it held, never the drawing: it converts with every entity, and the message counts
// the solids without data by kind with the reason (and those whose data the kernel cannot read).
TEST_F(ConversionLibrary, ADamagedDataStorageSectionCostsItsSolidsNotTheDrawing) {
    TM_REQUIRE_SAMPLES(samples);
    // The unchanged sample's counts are the expected counts in every case, damaged ones included.
    const std::string expectedCounts = summaryCounts(samples / "extra/Thermostat-OLED-SHT1X__plan.dwg");
    // Checks that the sample has its three solids, so a case that dropped them would change the
    // counts.
    ASSERT_NE(expectedCounts.find("3DSOLID=3"), std::string::npos) << expectedCounts;
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
        const char* warning;
    };
    const Case cases[] = {
        {"unchanged", [](std::vector<uint8_t>&) {}, ""},
        {"left out", [](std::vector<uint8_t>& section) { section.clear(); },
         "3 solids kept, not drawn, their ACIS data not read: 3 3DSOLID (the file has no data-storage section)"},
        {"without its mark", [](std::vector<uint8_t>& section) { section[0] = 'x'; },
         "3 solids kept, not drawn, their ACIS data not read: 3 3DSOLID (the data-storage section is damaged: it "
         "does not start with \"jard\")"},
        {"one record longer than its segment",
         [](std::vector<uint8_t>& section) {
             // 0x370 is used only as a handle to look up; its record's size word is the four bytes
             // before it.
             const size_t at = recordPlace(section, 0x370);
             // The guard keeps `at - 4` inside the section; 0x7FFFFFFF is 2147483647, the size the
             // expected message repeats.
             if (at >= 4) putLe32(&section[at - 4], 0x7FFFFFFF);
         },
         "1 solid kept, not drawn, its ACIS data not read: 1 3DSOLID (its record in the data-storage section is "
         "damaged: the record at 0x1810 of segment 44 (2147483647 bytes) runs past its segment)"},
        {"one stream without its mark",
         [](std::vector<uint8_t>& section) {
             // The first byte of this record's stream is overwritten, so it matches neither
             // signature the message names.
             const size_t at = recordPlace(section, 0x354);
             if (at > 0) section[at] = 'X';
         },
         "1 solid kept, not drawn, its ACIS data not read: 1 3DSOLID (the stream does not start with \"ACIS "
         "BinaryFile\" or \"ASM BinaryFile4\")"},
        // A version beyond those whose records the kernel knows: read, kept and counted, not
        // drawn.
        {"one stream of version 22400",
         [](std::vector<uint8_t>& section) {
             // The message's version 22400 comes from the four little-endian bytes written at
             // offset 15 of this stream.
             const size_t at = recordPlace(section, 0x34F);
             if (at > 0) putLe32(&section[at + 15], 22400);
         },
         "1 solid kept, not drawn, its ACIS data not read: 1 3DSOLID (its ACIS data is of version 22400, which the "
         "solids kernel does not read)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The sample is rebuilt freshly for each case, so one case's change never carries into the
        // next.
        const std::string source = rebuiltThermostat(samples, folder, c.change);
        ASSERT_FALSE(source.empty());
        const std::string target = folder / "converted.dwg";
        ASSERT_EQ(llpp(source.c_str(), nullptr, target.c_str(), kConvertVersion2000, kConvertFormatDwg, 0), kConvertDone)
            << DWG_GetLastMessage();
        EXPECT_STREQ(DWG_GetLastLoadWarning(), c.warning);
        // Damage costs only the solids' data; every case keeps the same entity counts.
        EXPECT_EQ(summaryCounts(target), expectedCounts);
    }
}

// A newer drawing cut short is refused for what the reader of its container found there, with
// the version the file names: a 2007 sample (its own container), and a 2010 sample cut at ten
// places (the paged one). Nothing is written.
TEST_F(ConversionLibrary, ADamagedNewerDrawingIsRefusedForWhatItsReaderFound) {
    TM_REQUIRE_SAMPLES(samples);
    struct Cut {
        const char* sample;
        const char* version;
        size_t size;
        const char* reason;  // the error its reader gives, when one is expected
    };
    // The 2007 sample cut at 0x2000 bytes is expected to give error 343.
    std::vector<Cut> cuts = {{"newer/infer__sample.dwg", "AC1021", 0x2000, "(error 343)"}};
    const char* paged = "newer/DropletGeneratorAndTrap__DropletGeneratorAndTrapMask2010.dwg";
    const size_t pagedSize = std::filesystem::file_size(samples / paged);
    // Cuts at i/11 of the size for i from 1 to 10: for 110000 bytes, 10000, 20000 up to 100000, so
    // no cut is the whole file.
    for (size_t i = 1; i <= 10; ++i) cuts.push_back({paged, "AC1024", pagedSize * i / 11, nullptr});
    const std::string target = folder / "example.dwg";
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(std::string(cut.sample) + " cut at " + std::to_string(cut.size));
        const std::vector<uint8_t> whole = readFileBytes(samples / cut.sample);
        // A cut at least as long as the file would not shorten it.
        ASSERT_GT(whole.size(), cut.size);
        const std::string source =
            folder.write("cut.dwg", std::string(reinterpret_cast<const char*>(whole.data()), cut.size));
        // All cuts share one target path, so a file written by any cut would fail the existence
        // check of that cut and every later one.
        EXPECT_EQ(llpp(source.c_str(), nullptr, target.c_str(), 8, kConvertFormatDwg, 0), kConvertSourceRefused);
        const std::string message = DWG_GetLastMessage();
        EXPECT_TRUE(message.starts_with(source + ": ")) << message;
        EXPECT_TRUE(message.ends_with(std::string("; the file says \"") + cut.version +
                                      "\", a version read through the conversion library"))
            << message;
        // A cut with no expected reason must still name an error whose number begins with 3.
        EXPECT_NE(message.find(cut.reason ? cut.reason : " (error 3"), std::string::npos) << message;
        EXPECT_EQ(message.find("(error 8)"), std::string::npos) << message;
        // A refused source writes nothing, not even a partial target.
        EXPECT_FALSE(std::filesystem::exists(target));
    }
}

// One call expected to be refused: its version code, format, result code and a text its message
// must contain.
struct RefusedCall {
    const char* what;
    int versionCode;
    int format;
    int result;
    const char* inMessage;
};

TEST_F(ConversionLibrary, VersionsAndFormatsOutsideTheirRangesAreRefused) {
    // A minimal DXF file with an empty ENTITIES section, enough to convert when the arguments are
    // accepted.
    const std::string source = folder.write("lines.dxf", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
    const std::string target = folder / "out.dxf";
    const RefusedCall calls[] = {
        {"code 0", 0, kConvertFormatDxf, kConvertVersionRefused, "version code 0"},
        {"the next release", 9, kConvertFormatDxf, kConvertVersionRefused, "version code 9"},
        {"code -1", -1, kConvertFormatDwg, kConvertVersionRefused, "version code -1"},
        {"format 0", 8, 0, kConvertBadArguments, "format 0"},
        {"format 3", 8, 3, kConvertBadArguments, "format 3"},
    };
    for (const RefusedCall& c : calls) {
        const int result = llpp(source.c_str(), nullptr, target.c_str(), c.versionCode, c.format, 0);
        EXPECT_EQ(result, c.result) << c.what;
        // None of these refusals asks for a password.
        EXPECT_NE(result, kConvertPasswordNeeded) << c.what;
        EXPECT_NE(std::string(DWG_GetLastMessage()).find(c.inMessage), std::string::npos)
            << c.what << ": " << DWG_GetLastMessage();
        // The only successful call comes after this loop, so a file here can come only from a
        // refused call.
        EXPECT_FALSE(std::filesystem::exists(target)) << c.what;
    }
    // A null source and an empty target are both refused as bad arguments.
    EXPECT_EQ(llpp(nullptr, nullptr, target.c_str(), 8, kConvertFormatDxf, 0), kConvertBadArguments);
    EXPECT_EQ(llpp(source.c_str(), nullptr, "", 8, kConvertFormatDxf, 0), kConvertBadArguments);
    // Version code 5 and a second argument of "any" still convert this DXF source; the call runs
    // last so its target does not disturb the checks above.
    EXPECT_EQ(llpp(source.c_str(), "any", target.c_str(), 5, kConvertFormatDxf, 0), kConvertDone);
    EXPECT_TRUE(std::filesystem::exists(target));
}

// The same source is written once as DWG and once as DXF, so the two writers can be compared on
// identical input.
TEST_F(ConversionLibrary, DwgTargetsAreWrittenByTheToolkitsDwgWriter) {
    const std::string source = folder.write("lines.dxf", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
    const std::string target = folder / "out.dwg";
    const std::string twin = folder / "twin.dxf";
    ASSERT_EQ(llpp(source.c_str(), nullptr, target.c_str(), 8, kConvertFormatDwg, 0), kConvertDone)
        << DWG_GetLastMessage();
    ASSERT_EQ(llpp(source.c_str(), nullptr, twin.c_str(), 8, kConvertFormatDxf, 0), kConvertDone)
        << DWG_GetLastMessage();
    // The same drawing written by the toolkit's DWG and DXF writers holds the same records.
    EXPECT_EQ(summaryCounts(target), summaryCounts(twin));
}

// The callbacks below are captureless lambdas, so they reach these only as a function-local static
// and globals.
std::vector<double>& reportedPercents() {
    static std::vector<double> percents;
    return percents;
}
int progressBegins = 0;
int progressEnds = 0;

TEST_F(ConversionLibrary, ProgressRunsOnceFromBeginToEnd) {
    TM_REQUIRE_SAMPLES(samples);
    // The counters outlive each test, so they are reset before this conversion reports.
    reportedPercents().clear();
    progressBegins = progressEnds = 0;
    DWG_SetProgressCallBackFuns([] { ++progressBegins; }, [](double percent) { reportedPercents().push_back(percent); },
                                [] { ++progressEnds; });
    const std::string source = samples / "dwg/example_2000.dwg";
    EXPECT_EQ(llpp(source.c_str(), nullptr, (folder / "p.dxf").c_str(), 8, kConvertFormatDxf, 0), kConvertDone);
    EXPECT_EQ(progressBegins, 1);
    EXPECT_EQ(progressEnds, 1);
    ASSERT_FALSE(reportedPercents().empty());
    // Reported percents never go back.
    EXPECT_TRUE(std::is_sorted(reportedPercents().begin(), reportedPercents().end()));
    EXPECT_GE(reportedPercents().front(), 0.0);
    EXPECT_LE(reportedPercents().back(), 100.0);
    // The last report must lie above the halfway mark, so a conversion that reports only its start
    // fails.
    EXPECT_GT(reportedPercents().back(), 50.0);
    // Once the conversion ends, the system context's progress pointers are null again and no
    // longer point at the library's callbacks.
    EXPECT_EQ(gSystemContext->loadProgress, nullptr); // the host's callbacks are back
    EXPECT_EQ(gSystemContext->saveProgress, nullptr);
    // Clears the callbacks so later tests in the process report to none.
    DWG_SetProgressCallBackFuns(nullptr, nullptr, nullptr);
}

// Runs the preview test once for each sample path given to the instantiation below.
class ConversionLibraryPreview : public ConversionLibrary, public ::testing::WithParamInterface<const char*> {};

TEST_P(ConversionLibraryPreview, IsABitmapFile) {
    TM_REQUIRE_SAMPLES(samples);
    uint8_t* data = nullptr;
    uint32_t size = 0;
    // On success `lppp` sets `data` to a buffer of `size` bytes, which `ppll` must free.
    ASSERT_TRUE(lppp((samples / GetParam()).c_str(), &data, &size));
    ASSERT_NE(data, nullptr);
    const std::span<const uint8_t> bytes(data, size);
    CDib dib;
    EXPECT_TRUE(dib.Read(bytes));
    EXPECT_GT(dib.GetWidth(), 0);
    EXPECT_GT(dib.GetHeight(), 0);
    const std::string path = folder / "preview.bmp";
    // The bytes are written out unchanged so an external tool can read them as a file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    // `ppll` frees the buffer and sets the caller's pointer to null, as the next check shows.
    ppll(&data);
    EXPECT_EQ(data, nullptr);
    // The rest of the test needs the identify tool.
    TM_REQUIRE_TOOL("identify");
    const std::optional<std::string> identified = runCommand("identify " + shellQuote(path));
    ASSERT_TRUE(identified.has_value());
    EXPECT_NE(identified->find("BMP"), std::string::npos) << *identified;
    // The tool's "WIDTHxHEIGHT" must equal the dimensions the bitmap reader found.
    EXPECT_NE(identified->find(std::to_string(dib.GetWidth()) + "x" + std::to_string(dib.GetHeight())),
              std::string::npos)
        << *identified;
}

// 2000 drawings, 2004 drawings through their paged container, and 2007 drawings through theirs.
INSTANTIATE_TEST_SUITE_P(Drawings, ConversionLibraryPreview,
                         ::testing::Values("dwg/example_2000.dwg", "dwg/example_2004.dwg",
                                           "newer/STD-Retaining-wall-Detailing__SOAK_PIT_DETAILS.dwg",
                                           "newer/Designer6_DS__A3tzt.dwg",
                                           "newer/getting-started-with-AutoCAD__Sample.dwg",
                                           "newer/infer__sample.dwg"));

// A DXF file, an R11 drawing, a damaged header and a missing file all give no preview.
TEST_F(ConversionLibrary, FilesWithoutAPreviewGiveNone) {
    TM_REQUIRE_SAMPLES(samples);
    const std::string damaged = folder.write("damaged.dwg", "AC1015" + std::string(40, '\xFF'));
    for (const std::string& path : {std::string(samples / "dxf/example_2000.dxf"), std::string(samples / "dwg/r11_entities-2d.dwg"),
                                   damaged, folder / "missing.dwg"}) {
        // Non-null and nonzero starting values show that `lppp` clears both outputs when it fails.
        uint8_t* data = reinterpret_cast<uint8_t*>(1);
        uint32_t size = 7;
        EXPECT_FALSE(lppp(path.c_str(), &data, &size)) << path;
        EXPECT_EQ(data, nullptr) << path;
        EXPECT_EQ(size, 0u) << path;
    }
    // Null output pointers are accepted and still give false.
    EXPECT_FALSE(lppp(damaged.c_str(), nullptr, nullptr));
    // Freeing through a null pointer is accepted.
    ppll(nullptr);
}

// A plain test, without the fixture, so neither the toolkit nor the library is started and `llpp`
// reports that it is not running.
TEST(ConversionLibraryStopped, NothingIsConvertedWithoutTheToolkit) {
    EXPECT_EQ(llpp("a.dwg", nullptr, "b.dxf", 8, kConvertFormatDxf, 0), kConvertNotStarted);
    EXPECT_NE(std::string(DWG_GetLastMessage()).find("not running"), std::string::npos);
}

} // namespace
} // namespace tracemill::test
