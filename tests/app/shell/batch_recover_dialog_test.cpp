// The batch recover window over the audit's fixtures: its list and buttons, a run with one
// drawing of each outcome, and the report saved and opened.
#include "app/shell/dialogs/batch_recover_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/convert/conversion_library.h"
#include "app/render/toolkit_lifetime.h"
#include "temp_folder.h"
#include "window_test_support.h"
#include "test_paths.h"

namespace tracemill {
namespace {

namespace fs = std::filesystem;
using test::InstalledScriptedServices;

// The members are built before InitDLL runs and torn down only after UninitDLL runs, so the
// toolkit, the temporary folder and the scripted services outlast the library's whole use within
// one test.
struct RecoverFixture {
    RecoverFixture() { InitDLL(); }
    ~RecoverFixture() { UninitDLL(); }
    // A copy of an audit fixture in the test's folder.
    std::string copy(const std::string& name) {
        // fs::copy_file with default options throws if the target already exists, so each fixture
        // name can be copied only once per fixture.
        const std::string path = folder / name;
        fs::copy_file(test::testDataDir() / "audit" / name, path);
        return path;
    }
    CToolkitLifetime toolkit;
    test::TempFolder folder;
    InstalledScriptedServices services;
};

// An index past the last row gives an empty vector, so a missing row fails the comparison instead
// of dereferencing null; the three columns checked are the path, the outcome and the saved copy's
// path.
std::vector<std::string> row(const QTreeWidget& list, int index) {
    const QTreeWidgetItem* item = list.topLevelItem(index);
    if (!item) return {};
    return {item->text(0).toStdString(), item->text(1).toStdString(), item->text(2).toStdString()};
}

TEST(BatchRecoverDialog, ListButtonsFollowTheListAndItsSelection) {
    RecoverFixture fixture;
    CBatchRecoverDialog dialog;
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Batch recover drawing files");
    EXPECT_TRUE(dialog.AppendSuffixBox().isChecked());
    EXPECT_FALSE(dialog.SaveWithoutErrorsBox().isChecked());
    // The order is Remove, Clear, Recover, Report, matching the vectors compared below.
    const auto buttons = [&] {
        return std::vector<bool>{dialog.RemoveButton().isEnabled(), dialog.ClearButton().isEnabled(),
                                 dialog.RecoverButton().isEnabled(), dialog.ReportButton().isEnabled()};
    };
    EXPECT_EQ(buttons(), (std::vector<bool>{false, false, false, false}));

    // The same file twice is listed twice.
    const std::string clean = fixture.copy("clean.dxf");
    // The scripted services answer the file dialog opened by Add with these paths, and lastFilter
    // records the filter string it was given.
    fixture.services.openManyAnswer = {clean, clean};
    dialog.AddButton().click();
    EXPECT_EQ(fixture.services.lastFilter, "All drawing type(*.dwg,*.dxf,*.dwt)|*.dwg;*.dxf;*.dwt|Drawing type(*.dwg)|"
                                           "*.dwg|DXF type(*.dxf)|*.dxf|drawing template file(*.dwt)|*.dwt||");
    EXPECT_EQ(dialog.InputList().count(), 2);
    // With files listed, Clear and Recover turn on, while Remove waits for a selection and Report
    // waits for a finished run.
    EXPECT_EQ(buttons(), (std::vector<bool>{false, true, true, false}));
    dialog.InputList().item(1)->setSelected(true);
    EXPECT_TRUE(dialog.RemoveButton().isEnabled());
    dialog.RemoveButton().click();
    EXPECT_EQ(dialog.Files().Paths(), std::vector<std::string>{clean});
    EXPECT_FALSE(dialog.RemoveButton().isEnabled());

    // A folder's drawings are added whatever the list holds.
    dialog.AddFolder(fixture.folder.path().string(), false, kAddDxfFiles);
    EXPECT_EQ(dialog.Files().Paths(), (std::vector<std::string>{clean, clean}));
    dialog.ClearButton().click();
    EXPECT_EQ(dialog.InputList().count(), 0);
    EXPECT_EQ(buttons(), (std::vector<bool>{false, false, false, false}));
}

TEST(BatchRecoverDialog, RecoverShowsEachOutcomeAndTheReportIsSavedAndOpened) {
    RecoverFixture fixture;
    const std::string clean = fixture.copy("clean.dxf");
    const std::string damaged = fixture.copy("missing_layer.dxf");
    const std::string unreadable = fixture.copy("unreadable.dxf");
    fixture.services.openManyAnswer = {clean, damaged, unreadable};
    CBatchRecoverDialog dialog;
    dialog.AddButton().click();
    // The dialog is shown first because isVisible reports false for every widget of a hidden
    // window, which would make the visibility checks after the run meaningless.
    dialog.show();
    dialog.RecoverButton().click();

    // ASSERT stops the test here, so the row checks below never read past a shorter list.
    ASSERT_EQ(dialog.ResultList().topLevelItemCount(), 3);
    EXPECT_EQ(row(dialog.ResultList(), 0), (std::vector<std::string>{clean, "No error", ""}));
    EXPECT_EQ(row(dialog.ResultList(), 1),
              (std::vector<std::string>{damaged, "Fixed", fixture.folder / "missing_layer_Recover.dxf"}));
    EXPECT_EQ(row(dialog.ResultList(), 2), (std::vector<std::string>{unreadable, "Fault", ""}));
    EXPECT_TRUE(fs::exists(fixture.folder / "missing_layer_Recover.dxf"));
    // A drawing with no error gets no copy; the copy's name is the stem plus "_Recover" and the
    // original extension.
    EXPECT_FALSE(fs::exists(fixture.folder / "clean_Recover.dxf"));
    EXPECT_EQ(dialog.SummaryLabel().text().toStdString(), "No error files: 1, Fix files: 1, Fault files: 1");
    EXPECT_FALSE(dialog.ProgressBar().isVisible());
    EXPECT_TRUE(dialog.AddButton().isVisible());
    EXPECT_TRUE(dialog.ReportButton().isEnabled());

    const std::string report = fixture.folder / "report.txt";
    fixture.services.saveAnswers = {report};
    dialog.ReportButton().click();
    EXPECT_EQ(fixture.services.saveQuestions,
              std::vector<std::string>{" Text File(*.txt)|*.txt|All files(*.*)|*.*|| txt"});
    const std::vector<uint8_t> written = test::readFileBytes(report);
    // The saved file must hold exactly the last run's report text, byte for byte.
    EXPECT_EQ(std::string(written.begin(), written.end()), dialog.LastRun()->ReportText());
    EXPECT_EQ(fixture.services.opened, std::vector<std::string>{report});

    // A report that cannot be written is said, and nothing is opened.
    fixture.services.saveAnswers = {fixture.folder / "no/such/folder/report.txt"};
    dialog.ReportButton().click();
    EXPECT_EQ(fixture.services.messages.size(), 1u);
    EXPECT_EQ(fixture.services.opened.size(), 1u);

    // A second run starts from an empty result list; without the suffix a repaired drawing is
    // saved over its source.
    dialog.AppendSuffixBox().setChecked(false);
    // The first run saved its repair to a separate file, so missing_layer.dxf is still damaged and
    // is reported as Fixed again, now with its own path as the saved copy.
    dialog.RecoverButton().click();
    // Three rows rather than six shows that the earlier results were cleared before this run.
    EXPECT_EQ(dialog.ResultList().topLevelItemCount(), 3);
    EXPECT_EQ(row(dialog.ResultList(), 1), (std::vector<std::string>{damaged, "Fixed", damaged}));
}

} // namespace
} // namespace tracemill
