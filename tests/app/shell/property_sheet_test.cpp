// The layer and linetype sheet and the linetype load dialog on a small drawing
// (tests/data/render/two_layouts_2000.dxf: layers "0", "WALLS" off and "DOORS"; linetypes
// Continuous and DASHED).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "app/render/drawing_object.h"
#include "app/shell/dialogs/layer_linetype_dialog.h"
#include "app/shell/dialogs/linetype_load_dialog.h"
#include "app/shell/dialogs/yes_to_all_dialog.h"
#include "app/shell/widgets/color_edit.h"
#include "temp_folder.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/name_compare.h"
#include "window_test_support.h"

namespace tracemill {
namespace {

// Four linetypes: DASHED (which the drawing has) and three new ones, one of them "dashed2".
constexpr const char* kLinFile =
    ";; linetypes of the tests\n"
    "*CENTER,Center ____ _ ____\nA,1.25,-.25,.25,-.25\n"
    "*DASHED,Dashed again\nA,.75,-.25\n"
    "*continuous,Solid again\nA,\n"
    "*HIDDEN,Hidden\nA,.25,-.125\n";

// Opens the small fixture drawing in a child window, keeps its drawing object for layers(), and
// writes linetype files into a temporary folder for each test.
class PropertySheet : public test::WindowTest {
protected:
    CDrawingObject* openFixture() {
        CChildFrame* child = open(test::testDataDir() / "render" / "two_layouts_2000.dxf");
        // A failed open leaves drawing_ null, which every test asserts against before use.
        drawing_ = child ? child->GetDrawingObject() : nullptr;
        return drawing_;
    }
    std::string linFile(const char* text = kLinFile) {
        const std::string path = folder_ / "test.lin";
        // Binary mode writes the text byte for byte, with newlines unchanged.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static std::vector<std::string> texts(const QTreeWidget& list, int column) {
        std::vector<std::string> result;
        for (int i = 0; i < list.topLevelItemCount(); ++i) result.push_back(list.topLevelItem(i)->text(column).toStdString());
        return result;
    }
    static std::vector<std::string> comboTexts(const QComboBox& combo) {
        std::vector<std::string> result;
        for (int i = 0; i < combo.count(); ++i) result.push_back(combo.itemText(i).toStdString());
        return result;
    }
    static void select(QTreeWidget& list, std::vector<int> rows) {
        list.clearSelection();
        // Selects exactly the given rows and nothing else.
        for (int row : rows) list.topLevelItem(row)->setSelected(true);
    }
    std::vector<LayerListRow> layers() {
        std::vector<LayerListRow> rows;
        // Reads the layers from the drawing, not from the sheet, so a test sees only what accept
        // wrote.
        drawing_->FillLayerList(&rows);
        return rows;
    }

    CDrawingObject* drawing_ = nullptr;
    test::TempFolder folder_;
};

TEST_F(PropertySheet, DetailControlsFollowTheSelection) {
    ASSERT_NE(openFixture(), nullptr);
    CLayerLinetypeDlg sheet(*drawing_, CLayerLinetypeDlg::kLayerPage, frame());
    CLayerPage& page = *sheet.LayerPage();
    // The three layers appear in file order with WALLS off, and the combo holds the drawing's two
    // linetypes.
    EXPECT_EQ(texts(*page.List(), CLayerPage::kName), (std::vector<std::string>{"0", "WALLS", "DOORS"}));
    EXPECT_EQ(texts(*page.List(), CLayerPage::kOn), (std::vector<std::string>{"On", "Off", "On"}));
    EXPECT_EQ(texts(*page.List(), CLayerPage::kColor), (std::vector<std::string>{"White", "Green", "Red"}));
    EXPECT_EQ(comboTexts(*page.LinetypeCombo()), (std::vector<std::string>{"Continuous", "DASHED"}));
    struct Case {
        const char* what;
        std::vector<int> rows;
        bool name, details;
    };
    // This is the rule of GetLayerDetailState on the live page. The name edit and its label are on
    // only for one layer other than "0", and the other details for any selection.
    const Case cases[] = {{"none", {}, false, false},
                          {"WALLS", {1}, true, true},
                          {"layer 0", {0}, false, true},
                          {"two", {1, 2}, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        select(*page.List(), c.rows);
        EXPECT_EQ(page.NameEdit()->isEnabled(), c.name);
        EXPECT_EQ(page.NameLabel()->isEnabled(), c.name);
        for (QWidget* detail : std::initializer_list<QWidget*>{page.LinetypeCombo(), page.ColorButton(), page.OnBox(),
                                                               page.ColorName()})
            EXPECT_EQ(detail->isEnabled(), c.details);
    }
    select(*page.List(), {1});
    EXPECT_EQ(page.NameEdit()->text().toStdString(), "WALLS");
    EXPECT_EQ(page.LinetypeCombo()->currentText().toStdString(), "DASHED");
    EXPECT_FALSE(page.OnBox()->isChecked());
    EXPECT_EQ(page.ColorName()->text().toStdString(), "Green");

    // With two rows selected, On, the linetype and the colour go to both.
    select(*page.List(), {1, 2});
    // The box is unchecked first so that the click checks it and turns both layers on.
    page.OnBox()->setChecked(false);
    page.OnBox()->click();
    page.LinetypeCombo()->setCurrentIndex(1);
    page.LinetypeCombo()->activated(1);
    // A chooser that always answers 5 stands in for the colour dialog, so nothing modal opens.
    page.SetColorChooser([](int, QWidget*) { return 5; });
    page.ColorButton()->click();
    sheet.accept();
    // Layer 0, unselected, keeps colour 7 and Continuous. WALLS and DOORS both took On, colour 5
    // and DASHED.
    const std::vector<LayerListRow> expected{
        {"0", true, 7, "Continuous"}, {"WALLS", true, 5, "DASHED"}, {"DOORS", true, 5, "DASHED"}};
    EXPECT_EQ(layers(), expected);
}

TEST_F(PropertySheet, RenamingRefusesDuplicatesEmptyNamesAndLayerZeroAndEnterKeepsTheSheetOpen) {
    ASSERT_NE(openFixture(), nullptr);
    CLayerLinetypeDlg sheet(*drawing_, CLayerLinetypeDlg::kLayerPage, frame());
    sheet.show();
    CLayerPage& page = *sheet.LayerPage();
    QTreeWidget& list = *page.List();

    // The name edit: a name that differs from another row's only by case is refused.
    select(list, {1});
    page.NameEdit()->setText("doors");
    // Enter in the name edit applies it. "doors" matches DOORS without regard to case, so it is
    // refused with a message and WALLS stays.
    QTest::keyClick(page.NameEdit(), Qt::Key_Return);
    EXPECT_EQ(services.messages, std::vector<std::string>{"There has duplicate layer name!"});
    EXPECT_EQ(list.topLevelItem(1)->text(0).toStdString(), "WALLS");
    page.NameEdit()->setText("PARTITIONS");
    QTest::keyClick(page.NameEdit(), Qt::Key_Return);
    EXPECT_EQ(list.topLevelItem(1)->text(0).toStdString(), "PARTITIONS");
    // Enter applies the name without closing or accepting the sheet.
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), 0);

    // In-place edits follow the same rule.
    services.messages.clear();
    struct Case {
        int row;
        const char* typed;
        const char* kept;
        bool message;
    };
    // Row 2 typed as "Partitions" clashes with row 1's new "PARTITIONS" and is reported. An empty
    // name and a renamed layer 0 snap back without a message, and GATES is kept.
    for (const Case& c : {Case{2, "Partitions", "DOORS", true}, Case{2, "", "DOORS", false}, Case{0, "ZERO", "0", false},
                          Case{2, "GATES", "GATES", false}}) {
        SCOPED_TRACE(c.typed);
        services.messages.clear();
        list.topLevelItem(c.row)->setText(0, c.typed);
        // The old text is back right after setText, so the page checks each edit as it happens.
        EXPECT_EQ(list.topLevelItem(c.row)->text(0).toStdString(), c.kept);
        EXPECT_EQ(services.messages.size(), c.message ? 1u : 0u);
    }
    sheet.accept();
    // Both renames reach the drawing only on accept.
    EXPECT_EQ(layers()[1].name, "PARTITIONS");
    EXPECT_EQ(layers()[2].name, "GATES");
}

TEST_F(PropertySheet, ClickingTheOnCellOfAnUnselectedRowTogglesThatRowOnly) {
    ASSERT_NE(openFixture(), nullptr);
    CLayerLinetypeDlg sheet(*drawing_, CLayerLinetypeDlg::kLayerPage, frame());
    CLayerPage& page = *sheet.LayerPage();
    select(*page.List(), {0, 2});
    // Although rows 0 and 2 are selected, a click on row 1's cell turns on WALLS alone.
    page.OnCellClicked(1, CLayerPage::kOn);
    EXPECT_EQ(texts(*page.List(), CLayerPage::kOn), (std::vector<std::string>{"On", "On", "On"}));
    EXPECT_TRUE(page.OnBox()->isChecked());
    page.OnCellClicked(0, CLayerPage::kOn);
    // A click on row 0's cell then turns only layer 0 off, and DOORS stays on.
    EXPECT_EQ(texts(*page.List(), CLayerPage::kOn), (std::vector<std::string>{"Off", "On", "On"}));
    // A colour cell asks for that row's colour only.
    int asked = -1;
    page.SetColorChooser([&](int current, QWidget*) {
        asked = current;
        return 4;
    });
    page.OnCellClicked(2, CLayerPage::kColor);
    // The chooser gets the clicked row's colour: DOORS is Red, index 1, and the answer 4 shows
    // Aqua.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(texts(*page.List(), CLayerPage::kColor), (std::vector<std::string>{"White", "Green", "Aqua"}));

    // Select All and Inverse.
    page.SelectAllButton()->click();
    EXPECT_EQ(page.List()->selectedItems().size(), 3);
    select(*page.List(), {1});
    // Inverse flips each row's selection, so WALLS alone selected becomes rows 0 and 2.
    page.InverseButton()->click();
    EXPECT_FALSE(page.List()->topLevelItem(1)->isSelected());
    EXPECT_TRUE(page.List()->topLevelItem(0)->isSelected());
    EXPECT_TRUE(page.List()->topLevelItem(2)->isSelected());

    // Cancel changes nothing.
    sheet.reject();
    // Layer 0, switched off in the sheet, is still on in the drawing.
    EXPECT_EQ(layers()[0].on, true);
}

TEST_F(PropertySheet, TheLinetypePageScalesAndLoadedLinetypesReachTheLayerPageAtOnce) {
    ASSERT_NE(openFixture(), nullptr);
    // A scale of 2.5 with linear units format 2 at precision 2 shows as "2.50" in the scale edit.
    drawing_->SetLinetypeScale(2.5, 0);
    drawing_->SetLinearUnits(2, 2);
    CLayerLinetypeDlg sheet(*drawing_, CLayerLinetypeDlg::kLinetypePage, frame());
    CLineTypePage& page = *sheet.LinetypePage();
    // Opened on the linetype page, the sheet has not built the layer page yet.
    EXPECT_FALSE(sheet.LayerPage()->IsInitialised());
    EXPECT_EQ(texts(*page.List(), 0), (std::vector<std::string>{"Continuous", "DASHED"}));
    EXPECT_EQ(page.ScaleEdit()->text().toStdString(), "2.50");
    EXPECT_TRUE(page.ScaleEdit()->isEnabled());

    // Visiting the layer tab builds its page, whose linetype combo must then take in the linetypes
    // loaded below.
    sheet.Tabs()->setCurrentIndex(CLayerLinetypeDlg::kLayerPage);
    sheet.Tabs()->setCurrentIndex(CLayerLinetypeDlg::kLinetypePage);
    const std::string lin = linFile();
    const int answered = test::answerModal<LinetypeLoadDialog>([&] { page.LoadButton()->click(); },
                                                                [&](LinetypeLoadDialog& dialog) {
        ASSERT_TRUE(dialog.LinFileReader(lin));
        // No to each reload question keeps the drawing's DASHED and Continuous, so only CENTER and
        // HIDDEN become new rows.
        dialog.SetReloadQuestion([](const std::string&) { return kAnswerNo; });
        dialog.SelectAllButton()->click();
        dialog.accept();
    });
    EXPECT_EQ(answered, 1);
    // The linetype list appends the new ones in file order, while the layer combo lists all four
    // sorted without regard to case.
    EXPECT_EQ(texts(*page.List(), 0), (std::vector<std::string>{"Continuous", "DASHED", "CENTER", "HIDDEN"}));
    EXPECT_EQ(comboTexts(*sheet.LayerPage()->LinetypeCombo()),
              (std::vector<std::string>{"CENTER", "Continuous", "DASHED", "HIDDEN"}));

    // The paper-space flag disables the scale, which is still written.
    page.PaperSpaceBox()->click();
    EXPECT_FALSE(page.ScaleEdit()->isEnabled());
    EXPECT_FALSE(page.ScaleLabel()->isEnabled());
    // An empty scale is refused even while its field is disabled, giving a "Parameter error!" and
    // no result.
    page.ScaleEdit()->setText("");
    sheet.accept();
    EXPECT_EQ(services.messages, std::vector<std::string>{"Parameter error!"});
    EXPECT_EQ(sheet.result(), 0);
    page.ScaleEdit()->setText("0.5");
    sheet.accept();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    double scale = 0;
    int16_t paperSpace = 0;
    // The scale and the paper-space flag are both written on accept.
    drawing_->GetLinetypeScale(&scale, &paperSpace);
    EXPECT_EQ(scale, 0.5);
    EXPECT_EQ(paperSpace, 1);
}

TEST_F(PropertySheet, ReloadAnswersDecideWhatBecomesOfLinetypesTheDrawingHas) {
    // The file's rows: CENTER (new), DASHED (the drawing's), continuous (the drawing's
    // Continuous), HIDDEN (new). The answers given, in order, to the questions asked.
    struct Case {
        const char* what;
        std::vector<int> answers;
        int questions;
        const char* dashedDescription;
        const char* continuousDescription;
        bool hiddenAdded;
    };
    // No to All asks once and keeps both. Cancel at the first question ends the load with CENTER
    // already copied and HIDDEN never added. Yes then No replaces DASHED only. Yes to All asks
    // once and replaces both.
    const Case cases[] = {
        {"No to All keeps every linetype the drawing has", {kAnswerNoToAll}, 1, "Dashed __ __ __", "Solid line", true},
        {"Cancel keeps those copied already and ends", {kAnswerCancel}, 1, "Dashed __ __ __", "Solid line", false},
        {"Yes, then No", {kAnswerYes, kAnswerNo}, 2, "Dashed again", "Solid line", true},
        {"Yes to All asks once", {kAnswerYesToAll}, 1, "Dashed again", "Solid again", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case opens the fixture anew and closes it at the end, so every case starts from the
        // file's two linetypes.
        ASSERT_NE(openFixture(), nullptr);
        // Records the handles in use before loading, to show that the added CENTER takes a new
        // one.
        const std::set<uint64_t> before = [&] {
            std::set<uint64_t> used;
            drawing_->GetDrawing()->handleIndex.forEach([&](Handle h, ListLink*) { used.insert(h.value); });
            return used;
        }();
        LinetypeLoadDialog dialog(*drawing_, frame());
        ASSERT_TRUE(dialog.LinFileReader(linFile()));
        // Ok stays off until some row is selected.
        EXPECT_FALSE(dialog.OkButton()->isEnabled());
        std::vector<std::string> asked;
        size_t next = 0;
        dialog.SetReloadQuestion([&](const std::string& name) {
            asked.push_back(name);
            // Answers past the scripted ones are No, so a case that is asked more than it lists
            // still ends.
            return next < c.answers.size() ? c.answers[next++] : kAnswerNo;
        });
        dialog.SelectAllButton()->click();
        EXPECT_TRUE(dialog.OkButton()->isEnabled());
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(int(asked.size()), c.questions);
        std::vector<LinetypeListRow> rows;
        drawing_->FillLinetypeList(&rows);
        // dbEqualsNoCase lets "Continuous" find its row however the name is cased.
        auto description = [&](const std::string& name) {
            for (const LinetypeListRow& row : rows)
                if (dbEqualsNoCase(row.name, name)) return row.description;
            return std::string("(none)");
        };
        EXPECT_EQ(description("DASHED"), c.dashedDescription);
        EXPECT_EQ(description("Continuous"), c.continuousDescription);
        EXPECT_EQ(description("CENTER"), "Center ____ _ ____");
        EXPECT_EQ(description("HIDDEN"), c.hiddenAdded ? "Hidden" : "(none)");
        // A linetype added has a handle no record had.
        Handle center;
        ASSERT_EQ(drawing_->FindLinetypeHandle("CENTER", &center), 1);
        EXPECT_EQ(before.count(center.value), 0u);
        LinetypeRecord record;
        ASSERT_EQ(drawing_->GetLinetypeRecord(center, &record), 1);
        // CENTER's pattern 1.25, -.25, .25, -.25 has four dashes whose sizes add up to 1.25 + .25
        // + .25 + .25 = 2.0.
        EXPECT_EQ(record.dashCount, 4);
        EXPECT_EQ(record.patternLength, 2.0);
        frame()->GetActiveChild()->close();
        settle();
    }
}

TEST_F(PropertySheet, FilesThatAreNoLinetypeFilesChangeNothingButSaySo) {
    ASSERT_NE(openFixture(), nullptr);
    LinetypeLoadDialog dialog(*drawing_, frame());
    ASSERT_TRUE(dialog.LinFileReader(linFile()));
    // "kept" shows that a failed choice leaves the edit's text alone.
    dialog.FileEdit()->setText("kept");
    // openAnswers scripts the path the file chooser returns; the first is a file that does not
    // exist.
    services.openAnswers = {folder_ / "missing.lin"};
    dialog.FileButton()->click();
    const std::string binary = folder_ / "binary.lin";
    // Writes ten bytes of binary data, NUL bytes among them, so the file exists but holds no
    // linetype text.
    std::ofstream(binary, std::ios::binary) << std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10);
    services.openAnswers = {binary};
    dialog.FileButton()->click();
    ASSERT_EQ(services.messages.size(), 2u);
    EXPECT_EQ(services.messages[0], "The linetype file " + folder_ / "missing.lin" + " cannot be read.");
    EXPECT_EQ(services.messages[1], "The file " + binary + " is not a linetype file.");
    // Both failures keep the four rows read from test.lin.
    EXPECT_EQ(dialog.List()->topLevelItemCount(), 4);
    EXPECT_EQ(dialog.FileEdit()->text().toStdString(), "kept");
    // This is the filter the dialog handed to the file chooser.
    EXPECT_EQ(services.lastFilter, "Linetype file(*.lin)|*.lin||");

    // A file chosen that reads replaces the rows and shows its path.
    const std::string other = folder_ / "other.lin";
    std::ofstream(other) << "*ONLY,only\nA,1\n";
    services.openAnswers = {other};
    dialog.FileButton()->click();
    // A readable choice replaces the four rows with its one row and shows its path in the edit.
    EXPECT_EQ(dialog.List()->topLevelItemCount(), 1);
    EXPECT_EQ(dialog.FileEdit()->text().toStdString(), other);
}

} // namespace
} // namespace tracemill
