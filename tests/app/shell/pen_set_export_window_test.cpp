// A pen set exported right after it was edited: the ".cps" file holds the widths the list
// shows, under a name typed without its extension that takes ".cps", as the file dialogs give
// it.
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/shell/dialogs/input_text_dialog.h"
#include "app/shell/dialogs/pen_sets_dialog.h"
#include "app/shell/dialogs/pen_width_dialog.h"
#include "app/shell/pen_set_file.h"
#include "app/shell/widgets/color_edit.h"
#include "pen_dialog_test_support.h"
#include "temp_folder.h"
#include "user_window_support.h"

namespace tracemill::test {
namespace {

namespace fs = std::filesystem;

using PenSetExport = WindowTest;

// Print Pens opens the dialog in inches, a set "Thick" is created, rows 4 and 1 get new widths,
// and the set is exported. Closing the pen dialog with Cancel afterwards does not undo the file
// already written.
TEST_F(PenSetExport, ASetExportedRightAfterItsEditsHoldsTheWidthsTheListShows) {
    TempFolder folder;
    // The typed path has no extension, so the exporter must add ".cps" itself.
    const std::string typed = folder / "thick";
    std::string listed1, listed4;
    EXPECT_EQ(answerModal<CPenWidthDialog>([&] { ASSERT_TRUE(frame()->RunCommand(Command::PrintPens)); },
                                           [&](CPenWidthDialog& dialog) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ASSERT_TRUE(dialog.InchButton().isChecked());
        EXPECT_EQ(answerModal<InputTextDialog>([&] { dialog.NewButton().click(); },
                                               [&](InputTextDialog& input) {
            input.Edit().setText("Thick");
            input.Buttons().button(QDialogButtonBox::Ok)->click();
        }), 1);
        selectRows(dialog, {4});
        typeWidth(dialog, "0.05");
        // Selecting another row after typing checks that the width typed for row 4 was already
        // committed when typeWidth moved the focus to the list.
        selectRows(dialog, {1});
        typeWidth(dialog, "0.02");
        listed4 = dialog.List().topLevelItem(4)->text(1).toStdString();
        listed1 = dialog.List().topLevelItem(1)->text(1).toStdString();
        keepPictureOf(&dialog, "pen_sets_before_export");
        EXPECT_EQ(answerModal<CPenSetsDialog>([&] { dialog.ExportButton().click(); },
                                              [&](CPenSetsDialog& chooser) {
            chooser.List().clearSelection();
            for (int row = 0; row < chooser.List().count(); ++row)
                if (chooser.List().item(row)->text() == "Thick") chooser.List().item(row)->setSelected(true);
            chooser.PathEdit().setText(QString::fromStdString(typed));
            chooser.Buttons().button(QDialogButtonBox::Ok)->click();
        }), 1);
        // Only closes the dialog; the export already happened inside its chooser.
        dialog.reject();
    }), 1);
    EXPECT_EQ(listed4, "0.05");
    EXPECT_EQ(listed1, "0.02");
    EXPECT_TRUE(services.messages.empty()) << services.messages.front();
    EXPECT_FALSE(fs::exists(typed)) << "a name without an extension gets \".cps\"";
    std::ifstream file(typed + ".cps", std::ios::binary);
    ASSERT_TRUE(file.good());
    const std::optional<PenSetEntries> entries = ReadPenSetFileRecord(file, "Thick");
    ASSERT_TRUE(entries);
    EXPECT_DOUBLE_EQ((*entries)[4].width, 0.05);
    EXPECT_DOUBLE_EQ((*entries)[1].width, 0.02);
    // Row 2 was never edited and is written with width 0.
    EXPECT_DOUBLE_EQ((*entries)[2].width, 0.0);
}

} // namespace
} // namespace tracemill::test
