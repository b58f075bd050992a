// The drawing-property dialogs on their own: what they show, what their controls do, and
// what they give back.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/render/shx_search_dirs.h"
#include "app/shell/dialogs/rotate_view_dialog.h"
#include "app/shell/dialogs/shx_dirs_dialog.h"
#include "app/shell/dialogs/units_dialog.h"
#include "app/shell/number_text.h"
#include "app/shell/property_dialog_rules.h"
#include "temp_folder.h"
#include "window_test_support.h"

namespace tracemill {
namespace {

using test::InstalledScriptedServices;

// The decimal separator of the user for one scope.
class SeparatorScope {
public:
    // Saves the separator in force, sets the given one, and restores the saved one on destruction.
    // A test's separator therefore does not reach later tests, even when an expectation fails.
    explicit SeparatorScope(char separator) : previous_(GetDecimalSeparator()) { SetDecimalSeparator(separator); }
    ~SeparatorScope() { SetDecimalSeparator(previous_); }

private:
    char previous_;
};

// Collects every item text in order, so a whole list can be compared with one EXPECT_EQ.
std::vector<std::string> listTexts(const QComboBox& combo) {
    std::vector<std::string> texts;
    for (int i = 0; i < combo.count(); ++i) texts.push_back(combo.itemText(i).toStdString());
    return texts;
}

TEST(UnitsDialog, EachFormatListsItsSamplesAndKeepsThePrecision) {
    const SeparatorScope comma(',');
    UnitsDialog dialog(kUnitsDecimal, 4, nullptr);
    EXPECT_TRUE(dialog.FormatRadio(kUnitsDecimal)->isChecked());
    EXPECT_EQ(dialog.PrecisionList()->currentText().toStdString(), "0,0000");
    // Each radio refills the precision list from UnitPrecisionSamples with the user's separator,
    // while index 4, chosen at construction, stays current. The new format reads back at once.
    for (const int format : {kUnitsArchitectural, kUnitsEngineering, kUnitsFractional, kUnitsScientific, kUnitsDecimal}) {
        SCOPED_TRACE(format);
        dialog.FormatRadio(format)->click();
        EXPECT_EQ(listTexts(*dialog.PrecisionList()), UnitPrecisionSamples(format, ','));
        EXPECT_EQ(dialog.PrecisionList()->currentIndex(), 4);
        EXPECT_EQ(dialog.GetUnitFormat(), format);
    }
    dialog.FormatRadio(kUnitsArchitectural)->click();
    EXPECT_EQ(dialog.PrecisionList()->currentText().toStdString(), "0'-0 1/16\"");
    // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a user's pick
    // would emit it.
    dialog.PrecisionList()->setCurrentIndex(2);
    dialog.PrecisionList()->activated(2);
    EXPECT_EQ(dialog.GetPrecision(), 2);
    // Precision 2 carries over to Decimal, which shows "0,00".
    dialog.FormatRadio(kUnitsDecimal)->click();
    EXPECT_EQ(dialog.PrecisionList()->currentText().toStdString(), "0,00");
}

TEST(UnitsDialog, ValuesOutsideTheListComeBackUnchanged) {
    struct Case {
        int16_t format, precision;
        int shownFormat, shownIndex;
    };
    // Formats 0 and 7 show as Decimal, and precisions 9 and -1, outside the samples 0 to 8, select
    // no item. Accepting without touching anything gives back the stored codes, not the shown
    // ones.
    for (const Case& c : {Case{0, 2, kUnitsDecimal, 2}, Case{7, 3, kUnitsDecimal, 3}, Case{4, 9, kUnitsArchitectural, -1},
                          Case{2, -1, kUnitsDecimal, -1}}) {
        SCOPED_TRACE(std::to_string(c.format) + " " + std::to_string(c.precision));
        UnitsDialog dialog(c.format, c.precision, nullptr);
        EXPECT_TRUE(dialog.FormatRadio(c.shownFormat)->isChecked());
        EXPECT_EQ(dialog.PrecisionList()->currentIndex(), c.shownIndex);
        dialog.accept();
        EXPECT_EQ(dialog.GetUnitFormat(), c.format);
        EXPECT_EQ(dialog.GetPrecision(), c.precision);
    }
}

TEST(RotateViewDialog, TakesANumberOfDegreesAndRefusesAnythingElse) {
    // The scripted services collect posted messages in services.messages, which is read after each
    // accept.
    InstalledScriptedServices services;
    const SeparatorScope comma(',');
    struct Case {
        const char* typed;
        bool accepted;
        double angle;
    };
    // With ',' as the separator, both "0.0" and "12,5" parse and a leading space is allowed.
    // Trailing letters, words and an empty field leave the result unaccepted and post a single
    // "Parameter error!".
    const Case cases[] = {{"0.0", true, 0.0},   {"-90", true, -90.0}, {"12,5", true, 12.5}, {" 30", true, 30.0},
                          {"12abc", false, 0.0}, {"", false, 0.0},     {"abc", false, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        services.messages.clear();
        // A fresh dialog per case starts from "0.0", with no result left from the case before.
        RotateViewDialog dialog(nullptr);
        EXPECT_EQ(dialog.AngleField()->currentText().toStdString(), "0.0");
        dialog.AngleField()->setEditText(c.typed);
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(dialog.GetAngle(), c.angle);
            EXPECT_TRUE(services.messages.empty());
        } else {
            EXPECT_EQ(services.messages, std::vector<std::string>{"Parameter error!"});
        }
    }
}

// The program's list of search directories for one test.
class ShxDirs : public ::testing::Test {
protected:
    // Each test starts from a new program list and two existing folders, fonts and images, in its
    // own temporary folder. TearDown deletes the list so no test sees another's entries.
    void SetUp() override {
        CreateShxDirList();
        std::filesystem::create_directories(folder_.path() / "fonts");
        std::filesystem::create_directories(folder_.path() / "images");
    }
    void TearDown() override { DeleteShxDirList(); }
    std::string dir(const char* name) const { return (folder_.path() / name).string(); }
    static std::vector<std::string> entries(const ShxDirsDialog& dialog) { return dialog.Entries(); }
    // Clears the selection, then adds each row with the Select flag, so several rows end up
    // selected; the last row given becomes current.
    static void select(ShxDirsDialog& dialog, std::vector<int> rows) {
        dialog.List()->clearSelection();
        for (int row : rows) {
            dialog.List()->setCurrentRow(row, QItemSelectionModel::Select);
        }
    }

    test::TempFolder folder_;
};

TEST_F(ShxDirs, TheListIsEditedAndWrittenBackInOrder) {
    // /no/such/folder exists nowhere, so Delete Invalid is enabled from the start and later
    // removes it.
    ASSERT_TRUE(SetShxDirList({dir("fonts"), "/no/such/folder", dir("images")}));
    ShxDirsDialog dialog(nullptr);
    EXPECT_EQ(entries(dialog), (std::vector<std::string>{dir("fonts"), "/no/such/folder", dir("images")}));
    EXPECT_FALSE(dialog.AddButton()->isEnabled());
    EXPECT_FALSE(dialog.ReplaceButton()->isEnabled());
    EXPECT_FALSE(dialog.DeleteButton()->isEnabled());
    EXPECT_TRUE(dialog.DeleteInvalidButton()->isEnabled());

    // Clicking an entry copies it into the edit.
    select(dialog, {2});
    EXPECT_EQ(dialog.DirectoryEdit()->text().toStdString(), dir("images"));
    EXPECT_TRUE(dialog.ReplaceButton()->isEnabled());
    EXPECT_TRUE(dialog.DeleteButton()->isEnabled());
    EXPECT_TRUE(dialog.AddButton()->isEnabled());

    // The same directory twice is two entries.
    dialog.AddButton()->click();
    EXPECT_EQ(entries(dialog).size(), 4u);
    EXPECT_EQ(entries(dialog)[3], dir("images"));

    // Two selected: no Replace; one: the edit's text takes its place.
    select(dialog, {0, 1});
    EXPECT_FALSE(dialog.ReplaceButton()->isEnabled());
    select(dialog, {1});
    dialog.DirectoryEdit()->setText("/typed/instead");
    EXPECT_TRUE(dialog.ReplaceButton()->isEnabled());
    dialog.ReplaceButton()->click();
    EXPECT_EQ(entries(dialog), (std::vector<std::string>{dir("fonts"), "/typed/instead", dir("images"), dir("images")}));

    // Only /typed/instead, which does not exist, goes. The two images entries, duplicates of each
    // other, both stay.
    dialog.DeleteInvalidButton()->click();
    EXPECT_EQ(entries(dialog), (std::vector<std::string>{dir("fonts"), dir("images"), dir("images")}));
    // On a list whose folders all exist it changes nothing.
    dialog.DeleteInvalidButton()->click();
    EXPECT_EQ(entries(dialog).size(), 3u);

    // Rows 0 and 2 of fonts, images, images go. With no row left selected, Delete turns off.
    select(dialog, {0, 2});
    dialog.DeleteButton()->click();
    EXPECT_EQ(entries(dialog), (std::vector<std::string>{dir("images")}));
    EXPECT_FALSE(dialog.DeleteButton()->isEnabled());

    // Cancel keeps the program's list; Ok writes the entries.
    dialog.reject();
    // Reject and accept act on the same dialog. After reject the program still has the three
    // entries written at set-up; accept then writes the single entry left in the dialog.
    EXPECT_EQ(GetShxDirList()->size(), 3u);
    dialog.accept();
    EXPECT_EQ(*GetShxDirList(), std::vector<std::string>{dir("images")});
}

TEST_F(ShxDirs, OkWithAnEmptyListEmptiesTheDirectories) {
    ASSERT_TRUE(SetShxDirList({"/a", "/b"}));
    ShxDirsDialog dialog(nullptr);
    select(dialog, {0, 1});
    dialog.DeleteButton()->click();
    // With no entries left, Delete Invalid has nothing to remove and is off.
    EXPECT_FALSE(dialog.DeleteInvalidButton()->isEnabled());
    dialog.accept();
    EXPECT_TRUE(GetShxDirList()->empty());

    // An empty edit adds nothing.
    ShxDirsDialog again(nullptr);
    // The new dialog reads the now empty list, and its edit is empty.
    again.AddButton()->click();
    EXPECT_TRUE(again.Entries().empty());
}

} // namespace
} // namespace tracemill
