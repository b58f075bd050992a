// The "Pen Sets" dialog and the choice of pen sets to export or import, over the settings of
// the test: widths typed in millimetres stored in inches, the rows and fields that follow the
// selection, new, delete, reset, a set chosen, and export and import through ".cps" files with
// the overwrite question.
#include "app/shell/dialogs/pen_width_dialog.h"

#include <unistd.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "app/services/file_paths.h"
#include "app/services/registry_key.h"
#include "app/shell/dialogs/input_text_dialog.h"
#include "app/shell/dialogs/pen_sets_dialog.h"
#include "app/shell/dialogs/select_color_dialog.h"
#include "app/shell/dialogs/yes_to_all_dialog.h"
#include "app/shell/widgets/color_cells.h"
#include "app/shell/widgets/color_edit.h"
#include "pen_dialog_test_support.h"
#include "temp_folder.h"
#include "window_test_support.h"

namespace tracemill::test::pen_dialog_tests {
namespace {

using namespace std::string_literals;

// Builds a set that differs for each scale: width = scale*(i+1)/128, so scale 1 gives row 9 a
// width of 10/128 = 0.078125. The colour is (i*7+scale)%256, so row 1 at scale 1 gets 8. Dividing
// by 128 gives exact binary fractions, which lets the == comparisons survive storing and loading.
PenSetEntries scaledEntries(double scale) {
    PenSetEntries entries = DefaultPenSetEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].width = scale * double(i + 1) / 128;
        entries[i].destinationColor = int16_t((i * 7 + size_t(scale)) % 256);
    }
    return entries;
}

// Compares only width and destination colour, and indexes b by a's size, so both sets must be the
// same length.
bool sameEntries(const PenSetEntries& a, const PenSetEntries& b) {
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].width != b[i].width || a[i].destinationColor != b[i].destinationColor) return false;
    return true;
}

std::vector<std::string> comboNames(const QComboBox& combo) {
    std::vector<std::string> names;
    for (int i = 0; i < combo.count(); ++i) names.push_back(combo.itemText(i).toStdString());
    return names;
}

// Column 1 holds the width text and column 2 the destination colour index.
std::string cell(const CPenWidthDialog& dialog, int row, int column) {
    return dialog.List().topLevelItem(row)->text(column).toStdString();
}

// Clearing the language table gives the English default texts. The pen table is reset before and
// after each test, because saving a set reads it and the dialogs change it.
class PenSets : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        GetLanguageTable().Clear();
        SetPenTableFromPenSet(DefaultPenSetEntries());
        settings = std::make_unique<CAppSettings>();
    }
    void TearDown() override {
        // The settings object is destroyed before the base fixture tears the settings down.
        settings.reset();
        SetPenTableFromPenSet(DefaultPenSetEntries());
        SettingsTest::TearDown();
    }
    // SavePenSet stores the current pen table, so the table is set first; it is left holding these
    // entries.
    void store(const std::string& name, const PenSetEntries& entries) {
        SetPenTableFromPenSet(entries);
        settings->SavePenSet(name);
    }
    PenSetEntries stored(const std::string& name) const {
        PenSetEntries entries;
        settings->LoadPenSet(entries, name);
        return entries;
    }
    std::vector<std::string> storedNames() const {
        std::vector<std::string> names;
        settings->ListPenSets(names);
        // Sorted so the comparisons do not depend on the order ListPenSets returns.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Shows the dialog (the focus moves only in a window that is shown).
    std::unique_ptr<CPenWidthDialog> shownDialog() {
        auto dialog = std::make_unique<CPenWidthDialog>();
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    InstalledScriptedServices services;
    std::unique_ptr<CAppSettings> settings;
    TempFolder folder;
};

TEST_F(PenSets, ANewSetWithAWidthTypedInMillimetresIsStoredInInchesAndShownWithFourDecimals) {
    {
        // The key is closed at the end of this scope, before the dialog reads the unit.
        CRegistryKey key;
        ASSERT_EQ(key.Create("PenWidthSet"), kRegSuccess);
        key.SetDword(1, "unit");
    }
    auto dialog = shownDialog();
    EXPECT_TRUE(dialog->MillimetreButton().isChecked());
    EXPECT_EQ(comboNames(dialog->SetsCombo()), std::vector<std::string>{"Default"});
    EXPECT_EQ(answerModal<InputTextDialog>([&] { dialog->NewButton().click(); },
                                           [&](InputTextDialog& input) {
        EXPECT_EQ(input.windowTitle().toStdString(), "Input");
        EXPECT_EQ(input.Prompt().text().toStdString(), "New Color Sets");
        input.Edit().setText("X");
        input.Buttons().button(QDialogButtonBox::Ok)->click();
    }), 1);
    EXPECT_EQ(comboNames(dialog->SetsCombo()), (std::vector<std::string>{"Default", "X"}));
    EXPECT_EQ(dialog->SetsCombo().currentText().toStdString(), "X");
    // The new set becomes the current one in the settings at once, before Ok is pressed.
    EXPECT_EQ(settings->GetCurrentPenSetName(), "X");

    selectRows(*dialog, {5});
    typeWidth(*dialog, "0.5");
    EXPECT_EQ(cell(*dialog, 5, 1), "0.5") << "the row shows the typed text until the list is filled again";
    EXPECT_EQ(dialog->Entries()[5].width, 0.5 / 25.4);
    EXPECT_TRUE(dialog->IsModified());
    dialog->Buttons().button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(stored("X")[5].width, 0.5 / 25.4);
    EXPECT_EQ(GetPenTableAsPenSet()[5].width, 0.5 / 25.4);

    auto again = shownDialog();
    EXPECT_EQ(again->SetsCombo().currentText().toStdString(), "X");
    // Once the list is filled again, the width is formatted with four decimals.
    EXPECT_EQ(cell(*again, 5, 1), "0.5000");
    again->InchButton().click();
    EXPECT_EQ(cell(*again, 5, 1), "0.0197");
    again->reject();
    CRegistryKey key;
    // Seeded with 7 so that a failed QueryDword cannot pass for the expected 1.
    uint32_t unit = 7;
    ASSERT_EQ(key.Open("PenWidthSet"), kRegSuccess);
    key.QueryDword(unit, "unit");
    // Switching to inches and then cancelling must leave the stored unit at millimetres.
    EXPECT_EQ(unit, 1u) << "Cancel writes nothing";
}

TEST_F(PenSets, TheFieldsFollowTheSelectionAndABadWidthSaysSo) {
    store("Default", scaledEntries(1));
    auto dialog = shownDialog();
    const struct {
        const char* what;
        std::initializer_list<int> rows;
        bool enabled;
        std::string colorName;
    } selections[] = {
        {"none", {}, false, ""},
        {"one", {1}, true, "red"},
        {"several", {1, 2, 3}, true, "Color varies"},
    };
    for (const auto& row : selections) {
        SCOPED_TRACE(row.what);
        selectRows(*dialog, row.rows);
        EXPECT_EQ(dialog->WidthEdit().isEnabled(), row.enabled);
        EXPECT_EQ(dialog->WidthLabel().isEnabled(), row.enabled);
        EXPECT_EQ(dialog->DestinationButton().isEnabled(), row.enabled);
        EXPECT_EQ(dialog->DestinationSwatch().isEnabled(), row.enabled);
        if (!row.colorName.empty()) {
            // Colour names are compared without regard to case.
            EXPECT_EQ(dialog->ColorName().text().toLower().toStdString(), QString::fromStdString(row.colorName).toLower().toStdString());
        }
    }
    selectRows(*dialog, {9});
    // 0.078125 rounded to four decimals is "0.0781".
    EXPECT_EQ(dialog->WidthEdit().text().toStdString(), "0.0781") << "10 / 128 inches";
    EXPECT_EQ(dialog->DestinationSwatch().GetColorIndex(), scaledEntries(1)[9].destinationColor);

    // The field takes digits and one separator only; what is left must still be a number.
    const struct {
        const char* typed;
        const char* shown;
        double width;  // -1: refused
    } widths[] = {{"-1.5", "1.5", 1.5}, {"2.5.1", "2.51", 2.51}, {"abc", "0", -1}, {".", "0", -1}};
    for (const auto& row : widths) {
        SCOPED_TRACE(row.typed);
        services.messages.clear();
        typeWidth(*dialog, row.typed);
        EXPECT_EQ(dialog->WidthEdit().text().toStdString(), row.shown);
        if (row.width < 0) {
            EXPECT_EQ(services.messages, std::vector<std::string>{"Invalid number!"});
            EXPECT_EQ(dialog->Entries()[9].width, 10.0 / 128);
        } else {
            EXPECT_TRUE(services.messages.empty());
            EXPECT_EQ(dialog->Entries()[9].width, row.width);
            // Puts row 9 back to exactly 10/128, using 17 significant digits, so the next refused
            // case compares against an unchanged value.
            dialog->WidthEdit().setFocus();
            dialog->WidthEdit().setText(QString::number(10.0 / 128, 'g', 17));
            dialog->List().setFocus();
        }
    }

    // A destination colour goes to every selected row.
    selectRows(*dialog, {3, 4});
    // The colour is chosen once with rows 3 and 4 selected; row 5 must keep its colour.
    EXPECT_EQ(answerModal<SelectColorDialog>([&] { dialog->DestinationButton().click(); },
                                             [&](SelectColorDialog& colors) {
        colors.SelectColor(42);
        colors.Buttons().button(QDialogButtonBox::Ok)->click();
    }), 1);
    EXPECT_EQ(dialog->Entries()[3].destinationColor, 42);
    EXPECT_EQ(dialog->Entries()[4].destinationColor, 42);
    EXPECT_EQ(cell(*dialog, 4, 2), "42");
    EXPECT_EQ(dialog->Entries()[5].destinationColor, scaledEntries(1)[5].destinationColor);

    // Reset replaces only the dialog's entries with the defaults; Cancel then stores nothing.
    dialog->ResetButton().click();
    EXPECT_TRUE(sameEntries(dialog->Entries(), DefaultPenSetEntries()));
    EXPECT_EQ(cell(*dialog, 9, 1), "0.0000");
    EXPECT_EQ(cell(*dialog, 9, 2), "9");
    dialog->reject();
    EXPECT_TRUE(sameEntries(stored("Default"), scaledEntries(1))) << "Cancel stores nothing";
}

TEST_F(PenSets, ChoosingAnotherSetAsksToKeepTheChangesAndDeletingTheLastSetIsRefused) {
    store("A", scaledEntries(1));
    store("B", scaledEntries(2));
    auto dialog = shownDialog();
    EXPECT_EQ(comboNames(dialog->SetsCombo()), (std::vector<std::string>{"A", "B"}));
    // B, the set stored last, is the one shown.
    EXPECT_EQ(dialog->SetsCombo().currentText().toStdString(), "B");
    selectRows(*dialog, {0});
    typeWidth(*dialog, "3");
    services.yes = true;
    dialog->SetsCombo().setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which Qt emits only for user choices, so the signal
    // is raised by hand as a user's pick would.
    dialog->SetsCombo().activated(0);
    EXPECT_EQ(services.questions, std::vector<std::string>{"The pen sets have been modified, do you wanto to save it?"});
    // Answering yes saves the edit under B, the set it was made in, before A is loaded.
    EXPECT_EQ(stored("B")[0].width, 3.0) << "kept under the set it was made in";
    EXPECT_EQ(dialog->CurrentSetName(), "A");
    EXPECT_TRUE(sameEntries(dialog->Entries(), scaledEntries(1)));
    EXPECT_TRUE(sameEntries(GetPenTableAsPenSet(), scaledEntries(1)));

    services.questions.clear();
    services.yes = true;
    // The current set A is deleted after a yes; B becomes current and shows the 3.0 saved earlier.
    dialog->DeleteButton().click();
    EXPECT_EQ(services.questions, std::vector<std::string>{"Are you sure to delete this sets?"});
    EXPECT_EQ(storedNames(), std::vector<std::string>{"B"});
    EXPECT_EQ(comboNames(dialog->SetsCombo()), std::vector<std::string>{"B"});
    EXPECT_EQ(settings->GetCurrentPenSetName(), "B");
    EXPECT_EQ(dialog->Entries()[0].width, 3.0);

    services.questions.clear();
    // With one set left the delete is refused with a message, without asking first.
    dialog->DeleteButton().click();
    EXPECT_TRUE(services.questions.empty());
    EXPECT_EQ(services.messages, std::vector<std::string>{"there must be at least one sets!\nCan't delete this sets!"});
    EXPECT_EQ(storedNames(), std::vector<std::string>{"B"});
    dialog->reject();
}

TEST_F(PenSets, SetsExportedAndImportedOverTheStoredOnesWithYesToAll) {
    store("A", scaledEntries(1));
    store("B", scaledEntries(2));
    const std::string path = folder / "pens.cps";
    auto dialog = shownDialog();
    std::vector<std::string> offered;
    // Export preselects every set and keeps Ok disabled until a file is given. Browse takes its
    // path from the scripted save answer.
    EXPECT_EQ(answerModal<CPenSetsDialog>([&] { dialog->ExportButton().click(); },
                                          [&](CPenSetsDialog& chooser) {
        EXPECT_EQ(chooser.windowTitle().toStdString(), "Export pen sets");
        EXPECT_FALSE(chooser.Buttons().button(QDialogButtonBox::Ok)->isEnabled()) << "no file yet";
        for (int row = 0; row < chooser.List().count(); ++row) {
            offered.push_back(chooser.List().item(row)->text().toStdString());
            EXPECT_TRUE(chooser.List().item(row)->isSelected());
        }
        services.saveAnswers = {path};
        chooser.BrowseButton().click();
        chooser.Buttons().button(QDialogButtonBox::Ok)->click();
    }), 1);
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(services.saveQuestions,
              std::vector<std::string>{" Tracemill Pen Sets(*.cps)|*.cps|All files(*.*)|*.*|| cps"});
    EXPECT_EQ(GetFileSizeByName(path), 5147);

    // The stored sets change; the import brings the exported ones back over them.
    store("A", scaledEntries(5));
    store("B", scaledEntries(6));
    dialog->SetsCombo().setCurrentIndex(1);
    dialog->SetsCombo().activated(1);
    std::vector<std::string> questions;
    int chooserShown = 0;
    // The overwrite question comes up during the import started from the chooser, so its handler
    // wraps the chooser's. Yes to all answers for A and also covers B, which is why only one
    // question is asked.
    const int asked = answerModal<CYesToAllDialog>([&] {
        chooserShown = answerModal<CPenSetsDialog>([&] { dialog->ImportButton().click(); },
                                                   [&](CPenSetsDialog& chooser) {
            EXPECT_EQ(chooser.windowTitle().toStdString(), "Import pen sets");
            // The import list stays empty until a file is read.
            EXPECT_EQ(chooser.List().count(), 0);
            services.openAnswers = {path};
            chooser.BrowseButton().click();
            ASSERT_EQ(chooser.List().count(), 2);
            EXPECT_EQ(chooser.List().selectedItems().size(), 2);
            chooser.Buttons().button(QDialogButtonBox::Ok)->click();
        });
    }, [&](CYesToAllDialog& question) {
        questions.push_back(question.Question().text().toStdString());
        question.Button(kAnswerYesToAll)->click();
    });
    EXPECT_EQ(chooserShown, 1);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(questions, std::vector<std::string>{"The pen sets \"A\" already exists, overwrite it?"});
    EXPECT_TRUE(sameEntries(stored("A"), scaledEntries(1)));
    EXPECT_TRUE(sameEntries(stored("B"), scaledEntries(2)));
    EXPECT_TRUE(sameEntries(dialog->Entries(), scaledEntries(2))) << "the set shown was imported over";
    EXPECT_EQ(comboNames(dialog->SetsCombo()), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(dialog->SetsCombo().currentText().toStdString(), "B");
    dialog->reject();
}

// For each damaged file, Browse leaves Ok disabled. Clicking it anyway gives one message naming
// the path, and the stored sets stay as they were.
TEST_F(PenSets, ADamagedFileImportsNothingAndAnExportThatCannotBeWrittenLeavesNoFile) {
    store("A", scaledEntries(1));
    auto dialog = shownDialog();
    const struct {
        const char* what;
        std::string bytes;
    } damaged[] = {
        {"another signature", "Other Pen Sets\0A\0"s + std::string(2560, '\0')},
        {"empty", ""},
        {"a record cut short", "KirvTracemill Pen Sets\0A\0"s + std::string(100, '\0')},
    };
    for (const auto& row : damaged) {
        SCOPED_TRACE(row.what);
        const std::string path = folder.write("damaged.cps", row.bytes);
        services.messages.clear();
        bool okEnabled = true;
        EXPECT_EQ(answerModal<CPenSetsDialog>([&] { dialog->ImportButton().click(); },
                                              [&](CPenSetsDialog& chooser) {
            services.openAnswers = {path};
            chooser.BrowseButton().click();
            okEnabled = chooser.Buttons().button(QDialogButtonBox::Ok)->isEnabled();
            chooser.Buttons().button(QDialogButtonBox::Ok)->click();
        }), 1);
        EXPECT_FALSE(okEnabled);
        ASSERT_EQ(services.messages.size(), 1u);
        EXPECT_EQ(services.messages[0], "The file holds no pen sets:\n" + path);
        EXPECT_EQ(storedNames(), std::vector<std::string>{"A"});
        EXPECT_TRUE(sameEntries(stored("A"), scaledEntries(1)));
    }

    // A folder where no file can be made: one with its write permission taken away (which
    // binds all but the superuser) and a folder of the kernel's.
    std::filesystem::create_directories(folder.path() / "locked");
    std::filesystem::permissions(folder.path() / "locked", std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::owner_exec);
    std::vector<std::string> targets = {"/proc/pens.cps"};
    // The locked folder is tried only when access() reports it is not writable, because the
    // superuser can write there regardless; /proc is always tried.
    if (::access((folder / "locked").c_str(), W_OK) != 0) targets.push_back(folder / "locked/pens.cps");
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        services.messages.clear();
        EXPECT_EQ(answerModal<CPenSetsDialog>([&] { dialog->ExportButton().click(); },
                                              [&](CPenSetsDialog& chooser) {
            chooser.PathEdit().setText(QString::fromStdString(target));
            chooser.Buttons().button(QDialogButtonBox::Ok)->click();
        }), 1);
        EXPECT_EQ(services.messages, std::vector<std::string>{"The pen sets could not be written to:\n" + target});
        EXPECT_FALSE(std::filesystem::exists(target));
        // The target's folder must be empty afterwards, so no temporary file is left; /proc is
        // exempt from this check.
        EXPECT_TRUE(std::filesystem::is_empty(target.substr(0, target.rfind('/'))) || target.rfind("/proc", 0) == 0)
            << "no temporary file is left";
    }
    // Write permission is restored so the temporary folder can be removed.
    std::filesystem::permissions(folder.path() / "locked", std::filesystem::perms::owner_all);
    dialog->reject();
}

// Ok needs both a selection and, for an export, a path. ChosenNames follows list order, not the
// order the rows were selected in.
TEST(PenSetsChooser, OkWantsASelectionAndForAnExportAFile) {
    GetLanguageTable().Clear();
    CPenSetsDialog chooser(CPenSetsDialog::Mode::Export);
    chooser.SetNames({"A", "B", "C"});
    EXPECT_EQ(chooser.Buttons().button(QDialogButtonBox::Ok)->text().toStdString(), "Ok");
    EXPECT_EQ(chooser.SelectAllButton().text().toStdString(), "Select &All");
    EXPECT_EQ(chooser.List().selectedItems().size(), 3);
    EXPECT_FALSE(chooser.Buttons().button(QDialogButtonBox::Ok)->isEnabled());
    chooser.PathEdit().setText("/tmp/x.cps");
    EXPECT_TRUE(chooser.Buttons().button(QDialogButtonBox::Ok)->isEnabled());
    chooser.List().clearSelection();
    EXPECT_FALSE(chooser.Buttons().button(QDialogButtonBox::Ok)->isEnabled());
    chooser.List().item(2)->setSelected(true);
    chooser.List().item(0)->setSelected(true);
    chooser.accept();
    EXPECT_EQ(chooser.ChosenNames(), (std::vector<std::string>{"A", "C"})) << "in list order";
    EXPECT_EQ(chooser.FilePath(), "/tmp/x.cps");
    chooser.SelectAllButton().click();
    EXPECT_EQ(chooser.List().selectedItems().size(), 3);
}

using PenSetsInWindow = WindowTest;

// Print Pens opens the dialog modal over the main window with the current set "Mine". Ok applies
// the typed width to the pen table and stores it under that set.
TEST_F(PenSetsInWindow, PrintPensOpensTheDialogModalOverTheMainWindowAndOkKeepsTheWidths) {
    SetPenTableFromPenSet(DefaultPenSetEntries());
    CAppSettings::Get()->SavePenSet("Mine");
    QAction* command = frame()->FindCommand(Command::PrintPens);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text().toStdString(), "Print &Pens");
    bool modalOverFrame = false;
    std::string shownSet;
    EXPECT_EQ(answerModal<CPenWidthDialog>([&] { EXPECT_TRUE(frame()->RunCommand(Command::PrintPens)); },
                                           [&](CPenWidthDialog& dialog) {
        modalOverFrame = dialog.isModal() && dialog.parentWidget() == frame();
        shownSet = dialog.SetsCombo().currentText().toStdString();
        selectRows(dialog, {7});
        typeWidth(dialog, "0.25");
        dialog.Buttons().button(QDialogButtonBox::Ok)->click();
    }), 1);
    EXPECT_TRUE(modalOverFrame);
    EXPECT_EQ(shownSet, "Mine");
    EXPECT_EQ(GetPenTableAsPenSet()[7].width, 0.25);
    PenSetEntries stored;
    CAppSettings::Get()->LoadPenSet(stored, "Mine");
    EXPECT_EQ(stored[7].width, 0.25);
    // Reset so that later tests start from the default pen table.
    SetPenTableFromPenSet(DefaultPenSetEntries());
}

} // namespace
} // namespace tracemill::test::pen_dialog_tests
