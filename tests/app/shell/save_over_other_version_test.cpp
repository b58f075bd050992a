// Drawings the program cannot write in their own version (a newer DWG read through its
// conversion, a DXF of a newer version): Save as never proposes the source's name, and before
// it replaces such a file it asks in words that name both versions, No the default; batch
// recover never replaces such a source, saves it beside it with the suffix and says so.
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/batch/batch_recover.h"
#include "app/render/drawing_object.h"
#include "app/shell/dialogs/batch_recover_dialog.h"
#include "app/shell/dialogs/save_as_types.h"
#include "app/shell/dialogs/save_dwg_dialog.h"
#include "temp_folder.h"
#include "test_paths.h"
#include "toolkit/core/version_index.h"
#include "user_window_support.h"

namespace tracemill::test {
namespace {

namespace fs = std::filesystem;

// The types of the Save as list, from 1.
constexpr int kDwg2000 = 1;
constexpr int kDxf2000 = 4;
constexpr int kDxfR14 = 5;
constexpr int kDwgR12 = 3;

class SaveOverOtherVersion : public WindowTest {
protected:
    // Save as on the active drawing window, `act` run on its dialog.
    void saveAs(const std::function<void(CSaveDwgDlg&)>& act) { runCommandWithDialog<CSaveDwgDlg>(Command::SaveAs, act); }
    // A copy of a file in the test's folder.
    fs::path copyOf(const fs::path& file, const std::string& name) {
        const fs::path copy = work.path() / name;
        fs::copy_file(file, copy);
        return copy;
    }
    TempFolder work;
};

// Our fixture: a 2000 drawing as a program of 2018 writes it.
TEST_F(SaveOverOtherVersion, ANewerDrawingsNameIsNeverProposedAndReplacingItNamesBothVersions) {
    const fs::path plan = copyOf(testDataDir() / "shell" / "plan_2018.dxf", "plan.dxf");
    const std::string before = fileBytes(plan);
    StoreSaveAsFilterIndex(kDxf2000);  // the last Save as wrote a 2000 DXF: the source's own name
    CChildFrame* child = open(plan);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetDrawingObject()->GetSourceVersionIndex(), kVersionAC1032);

    services.replace = false;
    saveAs([&](CSaveDwgDlg& dialog) {
        EXPECT_EQ(nameField(dialog), "plan-2000.dxf");
        EXPECT_EQ(dialog.GetTypeIndex(), kDxf2000);
        // A type change never turns a name into the source's.
        dialog.SetFileNameText("plan.dwg");
        chooseType(dialog, kDxfR14);
        EXPECT_EQ(nameField(dialog), "plan-R14.dxf");
        chooseType(dialog, kDwg2000);
        EXPECT_EQ(nameField(dialog), "plan-R14.dwg");
        chooseType(dialog, kDxfR14);
        // Typed without its extension the name is the source's all the same: asked, and No
        // keeps the dialog open.
        acceptName(dialog, work / "plan");
        EXPECT_TRUE(dialog.isVisible());
        dialog.reject();
    });
    ASSERT_EQ(services.replaceQuestions.size(), 1u);
    EXPECT_EQ(services.replaceQuestions[0], "plan.dxf is a 2018 drawing; it would be replaced by a Release 14 drawing, "
                                            "which leaves out what a Release 14 drawing cannot hold.\n"
                                            "Do you want to replace it?");
    EXPECT_EQ(fileBytes(plan), before) << "No replaces nothing";
    EXPECT_FALSE(fs::exists(work.path() / "plan-R14.dxf"));

    // Yes replaces it, with the version chosen.
    services.replace = true;
    saveAs([&](CSaveDwgDlg& dialog) { acceptName(dialog, plan.string()); });
    ASSERT_EQ(services.replaceQuestions.size(), 2u);
    EXPECT_TRUE(services.replaceQuestions[1].starts_with("plan.dxf is a 2018 drawing; it would be replaced by a 2000 "
                                                         "drawing"))
        << services.replaceQuestions[1];
    const std::string after = fileBytes(plan);
    EXPECT_NE(after, before);
    EXPECT_NE(after.find("$ACADVER\r\n  1\r\nAC1015\r\n"), std::string::npos);
    EXPECT_TRUE(services.messages.empty()) << services.messages.front();
}

// A drawing written in its own version: the type of its version over its name, and the plain
// question before it is replaced.
TEST_F(SaveOverOtherVersion, ADrawingOfAVersionWrittenIsProposedAndReplacedInItsVersion) {
    const fs::path plan = copyOf(testDataDir() / "dwg12" / "kinds_ac1009.dwg", "plan.dwg");
    StoreSaveAsFilterIndex(kDwg2000);
    ASSERT_NE(open(plan), nullptr);
    saveAs([&](CSaveDwgDlg& dialog) {
        EXPECT_EQ(nameField(dialog), "plan.dwg");
        EXPECT_EQ(dialog.GetTypeIndex(), kDwgR12);
        acceptName(dialog, plan.string());
    });
    EXPECT_EQ(services.replaceQuestions, std::vector<std::string>{"plan.dwg already exists.\nDo you want to replace it?"});
    EXPECT_EQ(fileBytes(plan).substr(0, 6), "AC1009");
}

// The user's own path: the real question box, Enter (No, its default), the file kept.
TEST_F(SaveOverOtherVersion, EnterAnswersNoAndTheSourceStays) {
    struct RealQuestion : ScriptedServices {
        bool AskToReplace(std::string_view question, QWidget* parent) override {
            replaceQuestions.emplace_back(question);
            return CUiServices::AskToReplace(question, parent);
        }
    } realQuestion;
    CUiServices::Install(&realQuestion);
    const fs::path plan = copyOf(testDataDir() / "shell" / "plan_2018.dxf", "plan.dxf");
    const std::string before = fileBytes(plan);
    StoreSaveAsFilterIndex(kDxf2000);
    ASSERT_NE(open(plan), nullptr);
    bool stayedOpen = false;
    saveAs([&](CSaveDwgDlg& dialog) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        keepPictureOf(&dialog, "save_over_newer_dialog");
        const int asked = answerModal<QMessageBox>([&] { acceptName(dialog, plan.string()); },
                                                   [&](QMessageBox& box) {
                                                       ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
                                                       keepPictureOf(&box, "save_over_newer_question");
                                                       EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::No));
                                                       QTest::keyClick(&box, Qt::Key_Return);
                                                   });
        EXPECT_EQ(asked, 1);
        stayedOpen = dialog.isVisible();
        dialog.reject();
    });
    CUiServices::Install(&services);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(realQuestion.replaceQuestions.size(), 1u);
    EXPECT_TRUE(realQuestion.replaceQuestions[0].starts_with("plan.dxf is a 2018 drawing; it would be replaced by a "
                                                             "2000 drawing"));
    EXPECT_EQ(fileBytes(plan), before);
}

// The samples of the user's report: a 2004 and a 2018 DWG.
TEST_F(SaveOverOtherVersion, NewerDwgSamplesAreNeverReplacedWithoutTheQuestion) {
    TM_REQUIRE_SAMPLES(samples);
    const struct {
        const char* sample;
        const char* version;
    } cases[] = {{"dwg/example_2004.dwg", "2004"}, {"newer/AutoDim__test.dwg", "2018"}};
    services.replace = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        const fs::path source = samples / c.sample;
        const fs::path copy = copyOf(source, source.filename().string());
        StoreSaveAsFilterIndex(kDwg2000);
        CChildFrame* child = open(copy);
        ASSERT_NE(child, nullptr);
        services.replaceQuestions.clear();
        saveAs([&](CSaveDwgDlg& dialog) {
            EXPECT_EQ(nameField(dialog), source.stem().string() + "-2000.dwg");
            acceptName(dialog, copy.string());
            EXPECT_TRUE(dialog.isVisible());
            dialog.reject();
        });
        ASSERT_EQ(services.replaceQuestions.size(), 1u);
        EXPECT_EQ(services.replaceQuestions[0],
                  copy.filename().string() + " is a " + c.version +
                      " drawing; it would be replaced by a 2000 drawing, which leaves out what a 2000 drawing "
                      "cannot hold.\nDo you want to replace it?");
        EXPECT_EQ(fileBytes(copy), fileBytes(source));
        child->close();
        settle();
    }
}

// Batch recover with "Save drawing file even if which have no error" ticked and the suffix
// cleared: a drawing of its own version is saved over itself in that version, one the
// program cannot write in its own version beside itself, and the report says so.
TEST_F(SaveOverOtherVersion, RecoverNeverReplacesANewerDrawingAndItsReportSaysSo) {
    std::vector<fs::path> sources = {copyOf(testDataDir() / "shell" / "plan_2018.dxf", "plan.dxf"),
                                     copyOf(testDataDir() / "audit" / "clean.dxf", "clean.dxf")};
    std::vector<std::string> versions = {"2018"};
    const fs::path samples = samplesDir();
    if (!samples.empty()) {
        sources.push_back(copyOf(samples / "dwg/example_2004.dwg", "example_2004.dwg"));
        sources.push_back(copyOf(samples / "newer/AutoDim__test.dwg", "AutoDim__test.dwg"));
        versions.insert(versions.end(), {"2004", "2018"});
    }
    std::vector<std::string> before;
    for (const fs::path& source : sources) before.push_back(fileBytes(source));
    CBatchRecoverDialog dialog(frame());
    for (const fs::path& source : sources) services.openManyAnswer.push_back(source.string());
    dialog.AddButton().click();
    dialog.SaveWithoutErrorsBox().setChecked(true);
    dialog.AppendSuffixBox().setChecked(false);
    dialog.show();
    dialog.RecoverButton().click();
    keepPictureOf(&dialog, "recover_newer_beside");

    const CBatchRecover* run = dialog.LastRun();
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run->Rows().size(), sources.size());
    const std::string report = run->ReportText();
    for (size_t i = 0; i < sources.size(); ++i) {
        const RecoverRow& row = run->Rows()[i];
        SCOPED_TRACE(row.origin);
        ASSERT_NE(row.outcome, RecoverOutcome::Fault) << row.reason;
        if (sources[i].filename() == "clean.dxf") {
            // A 2000 drawing is written over itself, as 2000.
            EXPECT_EQ(row.saveAs, sources[i].string());
            EXPECT_TRUE(row.note.empty());
            continue;
        }
        EXPECT_EQ(fileBytes(sources[i]), before[i]) << "the source is not replaced";
        const fs::path beside = work.path() / (sources[i].stem().string() + "_Recover" + sources[i].extension().string());
        EXPECT_EQ(row.saveAs, beside.string());
        EXPECT_TRUE(fs::is_regular_file(beside));
        const std::string version = versions[i == 0 ? 0 : i - 1];
        const std::string note = sources[i].filename().string() + " is a " + version +
                                 " drawing, which cannot be saved in its own version: it was saved beside it, not "
                                 "over it.";
        EXPECT_EQ(row.note, note);
        EXPECT_NE(report.find(row.saveAs + "\r\n   " + note + "\r\n"), std::string::npos) << report;
        const QTreeWidgetItem* item = dialog.ResultList().topLevelItem(int(i));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->toolTip(2).toStdString(), note);
    }
    dialog.reject();
}

} // namespace
} // namespace tracemill::test
