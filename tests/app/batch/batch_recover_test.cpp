// Batch recover with the audit: the fixtures of tests/data/audit (one fault each, made by
// make_audit_fixtures.py) are "Fixed", the clean one "No error", the cut one "Fault"; what is
// saved reads back with nothing to repair; and every sample drawing is "No error" or "Fixed".
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/batch/batch_recover.h"
#include "app/convert/conversion_drawing.h"
#include "app/convert/conversion_library.h"
#include "temp_folder.h"
#include "test_paths.h"

namespace tracemill::test {
namespace {

namespace fs = std::filesystem;

// The seven fault fixtures, each named after the one fault its .dxf holds; the tests build
// "<fault>.dxf" from each name, and in the batch test below the rows come back in this order.
const char* const kFaults[] = {"missing_layer",    "missing_linetype", "missing_text_style", "duplicate_handle",
                               "zero_handle",      "broken_owner",     "header_range"};

// Copies a fixture from the audit data folder into the temporary folder, under `as` when it is
// given, so audits and saves work on copies and leave the data untouched; copy_file throws when
// the target already exists, so a name can be copied only once per folder.
std::string copyFixture(const TempFolder& folder, const std::string& name, const std::string& as = "") {
    const fs::path copy = folder.path() / (as.empty() ? name : as);
    fs::copy_file(testDataDir() / "audit" / name, copy);
    return copy.string();
}

// The repairs an audit of the file makes (-1 when it does not open).
int repairsOf(const std::string& path) {
    std::unique_ptr<CDrawing> drawing(CDrawing::CreateDrawing());
    // A drawing that cannot be created or opened gives -1, so 0 means it opened and the audit
    // found nothing to repair.
    if (!drawing || !drawing->OpenAndAudit(path.c_str(), 0)) return -1;
    return drawing->GetAuditRepairs();
}

// Each repair the audit makes is also passed to the print-error callback, so the test checks that
// the repair count equals the number of messages: two for header_range and one for every other
// fixture.
TEST(Audit, EachFaultIsRepairedAndToldOnce) {
    TempFolder folder;
    struct Told {
        std::vector<std::string> texts;
    } told;
    // The lambda captures nothing, so it converts to a plain function pointer; `told` reaches it
    // as the user pointer.
    DWG_SetAuditPrintErrorCallbackFunc(
        [](int, int, const char* text, const char*, void* user) { static_cast<Told*>(user)->texts.push_back(text); },
        &told);
    for (const char* fault : kFaults) {
        // Cleared for each fixture so the count covers only that file's audit.
        told.texts.clear();
        const std::string path = copyFixture(folder, std::string(fault) + ".dxf");
        std::unique_ptr<CDrawing> drawing(CDrawing::CreateDrawing());
        ASSERT_TRUE(drawing->OpenAndAudit(path.c_str(), 0)) << fault;
        EXPECT_EQ(drawing->GetAuditRepairs(), int(told.texts.size())) << fault;
        EXPECT_EQ(told.texts.size(), std::string(fault) == "header_range" ? 2u : 1u) << fault;
        for (const std::string& text : told.texts) std::cout << fault << ": " << text << "\n";
    }
    // Cleared again because the clean file must add no message at all, and the callback is still
    // set here.
    told.texts.clear();
    EXPECT_EQ(repairsOf(copyFixture(folder, "clean.dxf")), 0);
    EXPECT_TRUE(told.texts.empty());
    EXPECT_EQ(repairsOf(copyFixture(folder, "unreadable.dxf")), -1);
    // Unset before `told` goes out of scope, so audits in later tests do not write through a
    // dangling pointer.
    DWG_SetAuditPrintErrorCallbackFunc(nullptr, nullptr);
}

TEST(BatchRecover, CleanDamagedAndUnreadableDrawingsGiveTheThreeOutcomes) {
    TempFolder folder;
    const std::vector<std::string> files = {copyFixture(folder, "clean.dxf"), copyFixture(folder, "missing_layer.dxf"),
                                            copyFixture(folder, "unreadable.dxf")};
    CBatchRecover recover;
    std::vector<size_t> done;
    // Run calls the callback with each file's index once it is done; the expected {0, 1, 2} shows
    // that files are handled one after another, in list order.
    recover.Run(files, [&](size_t i) { done.push_back(i); });
    EXPECT_EQ(done, (std::vector<size_t>{0, 1, 2}));
    ASSERT_EQ(recover.Rows().size(), 3u);
    EXPECT_EQ(recover.Rows()[0].status, "No error");
    // A clean drawing gets no save target, while the repaired one is saved beside its source with
    // "_Recover" before the extension.
    EXPECT_EQ(recover.Rows()[0].saveAs, "");
    EXPECT_EQ(recover.Rows()[1].status, "Fixed");
    EXPECT_EQ(recover.Rows()[1].saveAs, folder / "missing_layer_Recover.dxf");
    EXPECT_EQ(recover.Rows()[2].status, "Fault");
    EXPECT_EQ(recover.Summary(), "No error files: 1, Fix files: 1, Fault files: 1");
    EXPECT_FALSE(fs::exists(folder.path() / "clean_Recover.dxf"));
    // The saved repair must open with nothing left to repair.
    EXPECT_EQ(repairsOf(recover.Rows()[1].saveAs), 0);

    // Each file's block in the report is its path followed by indented lines with CRLF endings;
    // the clean file's block ends with three CRLF pairs.
    const std::string report = recover.ReportText();
    EXPECT_NE(report.find(files[0] + "\r\n   There is not any error in the above drawing file, and do not save it."
                                     "\r\n\r\n\r\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find(files[1] + "\r\n   Fix the above file successfully, and save it in the below file:\r\n      " +
                          recover.Rows()[1].saveAs + "\r\n"),
              std::string::npos);
    EXPECT_NE(report.find(files[2] + "\r\n   Can not fix the above file!\r\n"), std::string::npos);
    std::string reason;
    EXPECT_TRUE(recover.SaveReport(folder / "report.txt", reason));
    // Saving into a folder that does not exist fails and fills `reason`.
    EXPECT_FALSE(recover.SaveReport(folder / "missing/report.txt", reason));
    EXPECT_FALSE(reason.empty());
}

// All seven fixtures are run as one batch, and each row must be Fixed with a saved file that
// re-reads with zero repairs.
TEST(BatchRecover, EveryRepairedFixtureRereadsWithNoRepair) {
    TempFolder folder;
    std::vector<std::string> files;
    for (const char* fault : kFaults) files.push_back(copyFixture(folder, std::string(fault) + ".dxf"));
    CBatchRecover recover;
    recover.Run(files);
    for (const RecoverRow& row : recover.Rows()) {
        EXPECT_EQ(row.outcome, RecoverOutcome::Fixed) << row.origin << ": " << row.reason;
        EXPECT_EQ(repairsOf(row.saveAs), 0) << row.saveAs;
    }
}

TEST(BatchRecover, SavesOverTheSourceAsDwgForTemplatesAndFailedSavesAreFaults) {
    TempFolder folder;
    const std::string dxf = copyFixture(folder, "missing_layer.dxf");
    const std::string dwt = copyFixture(folder, "missing_layer.dxf", "plan.dwt");
    const std::string blocked = copyFixture(folder, "missing_layer.dxf", "blocked.dxf");
    // A folder where the repaired file would go: the rename over it fails, for root as well.
    fs::create_directory(folder.path() / "blocked_Recover.dxf");
    // With these options the repaired drawing is written over its source rather than beside it.
    CBatchRecover overwrite(RecoverOptions{false, true});
    // The same .dxf is listed twice: the first pass repairs and overwrites it, so the second pass
    // reads the repaired file.
    overwrite.Run({dxf, dxf, dwt});
    ASSERT_EQ(overwrite.Rows().size(), 3u);
    EXPECT_EQ(overwrite.Rows()[0].status, "Fixed");
    EXPECT_EQ(overwrite.Rows()[0].saveAs, dxf);
    // Written over its source: the same file is clean the second time, and saved all the same.
    EXPECT_EQ(overwrite.Rows()[1].status, "No error");
    EXPECT_EQ(overwrite.Rows()[1].saveAs, dxf);
    const std::vector<uint8_t> head = readFileBytes(dwt);
    ASSERT_GE(head.size(), 6u);
    EXPECT_EQ(std::string(head.begin(), head.begin() + 6), "AC1015");  // a template is saved as DWG
    EXPECT_EQ(repairsOf(dwt), 0);
    // SaveFormat decides by extension and ignores case, since "a.DXF" gives the DXF format.
    EXPECT_EQ(CBatchRecover::SaveFormat("a.DXF"), kConvertFormatDxf);
    EXPECT_EQ(CBatchRecover::SaveFormat("a.DWG"), kConvertFormatDwg);

    CBatchRecover failing;
    // Default options save beside the source as blocked_Recover.dxf, where a folder now stands, so
    // the save fails and the row becomes a Fault with no target and a reason.
    failing.Run({blocked});
    ASSERT_EQ(failing.Rows().size(), 1u);
    EXPECT_EQ(failing.Rows()[0].status, "Fault");
    EXPECT_EQ(failing.Rows()[0].saveAs, "");
    EXPECT_FALSE(failing.Rows()[0].reason.empty());
}

// Over its source a drawing is saved only in its own version; one of a version the program
// does not write it in is saved beside it, as 2000.
TEST(BatchRecover, ASourceIsReplacedOnlyByADrawingOfItsOwnVersion) {
    // version is the drawing's version index and versionCode is the code it is saved with;
    // besideInstead is set only when a save over the source was asked for but refused. For
    // example, 12 without the suffix gives plan_Recover.dwg, code 8 and besideInstead true, while
    // 12 with the suffix gives the same name but false. Version 4 over itself keeps code 5.
    struct Case {
        const char* name;
        int version;
        bool appendSuffix;
        const char* saved;
        int versionCode;
        bool besideInstead;
    } const cases[] = {
        {"2000 over itself", 7, false, "/d/plan.dwg", 8, false},
        {"R12 over itself, as R12", 4, false, "/d/plan.dwg", 5, false},
        {"2018: beside it", 12, false, "/d/plan_Recover.dwg", 8, true},
        {"R13: beside it", 5, false, "/d/plan_Recover.dwg", 8, true},
        {"the suffix asked for", 12, true, "/d/plan_Recover.dwg", 8, false},
        {"the suffix asked for, R14", 6, true, "/d/plan_Recover.dwg", 8, false},
    };
    for (const Case& c : cases) {
        // Labels any failure in this iteration with the case name.
        SCOPED_TRACE(c.name);
        const CBatchRecover::SaveTarget target = CBatchRecover::TargetOf("/d/plan.dwg", c.version, c.appendSuffix);
        EXPECT_EQ(target.name, c.saved);
        EXPECT_EQ(target.versionCode, c.versionCode);
        EXPECT_EQ(target.besideInstead, c.besideInstead);
    }
}

TEST(BatchRecover, EverySampleIsCleanOrRepaired) {
    TM_REQUIRE_SAMPLES(samples);
    TempFolder folder;
    std::vector<std::string> files;
    for (const fs::path& sample : programSampleDrawings(samples)) {
        // The name joins stem and extension, so plan.dwg and plan.dxf become plan_dwg.dwg and
        // plan_dxf.dxf and cannot collide in the one folder.
        const fs::path copy = folder.path() / (sample.stem().string() + "_" + sample.extension().string().substr(1) +
                                               (sample.extension() == ".dwg" ? ".dwg" : ".dxf"));
        fs::copy_file(sample, copy);
        files.push_back(copy.string());
    }
    CBatchRecover recover(RecoverOptions{true, true});
    recover.Run(files);
    for (const RecoverRow& row : recover.Rows()) {
        EXPECT_NE(row.outcome, RecoverOutcome::Fault) << row.origin << ": " << row.reason;
        std::cout << row.origin << ": " << row.status << "\n";
        // Rows with no save target are clean files that were not written, so only saved files are
        // reread.
        if (!row.saveAs.empty()) {
            EXPECT_EQ(repairsOf(row.saveAs), 0) << row.saveAs;
        }
    }
}

// A 2004 drawing is read through the conversion library and saved as a 2000 DWG that reads
// back clean; a 2004 file cut short is a fault whose reason is what the paged reader found,
// with the version the file names.
TEST(BatchRecover, A2004DrawingIsRecoveredAsA2000DrawingAndACutOneIsAFault) {
    TM_REQUIRE_SAMPLES(samples);
    TempFolder folder;
    const fs::path sample = samples / "dwg/example_2004.dwg";
    const std::string whole = folder.path() / "example_2004.dwg";
    fs::copy_file(sample, whole);
    std::vector<uint8_t> bytes = readFileBytes(sample);
    // At least 0x4000 (16384) bytes are needed so the cut copy is truly shorter than the whole
    // file.
    ASSERT_GT(bytes.size(), 0x4000u);
    const std::string cut = folder.write("cut_2004.dwg", std::string(bytes.begin(), bytes.begin() + 0x4000));
    CBatchRecover recover(RecoverOptions{true, true});
    recover.Run({whole, cut});
    ASSERT_EQ(recover.Rows().size(), 2u);
    const RecoverRow& recovered = recover.Rows()[0];
    EXPECT_NE(recovered.outcome, RecoverOutcome::Fault) << recovered.reason;
    // Even with these options the 2004 drawing is saved beside its source with the suffix, not
    // over it.
    ASSERT_EQ(recovered.saveAs, folder / "example_2004_Recover.dwg");
    const std::vector<uint8_t> saved = readFileBytes(recovered.saveAs);
    ASSERT_GE(saved.size(), 6u);
    EXPECT_EQ(std::string(saved.begin(), saved.begin() + 6), "AC1015");
    EXPECT_EQ(repairsOf(recovered.saveAs), 0);
    EXPECT_EQ(recover.Rows()[1].outcome, RecoverOutcome::Fault);
    // The reason of the cut file must end with the version string read from its header.
    EXPECT_NE(recover.Rows()[1].reason.find("; the file says \"AC1018\", a version read through the conversion library"),
              std::string::npos)
        << recover.Rows()[1].reason;
}

} // namespace
} // namespace tracemill::test
