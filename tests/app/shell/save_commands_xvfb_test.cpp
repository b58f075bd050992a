// The save commands of a drawing window on the real X platform (run under xvfb-run with
// QT_QPA_PLATFORM=xcb), started by their keys as a user starts them: Save as over a drawing's
// own file offers the drawing's own version; each dialog is titled by its command.
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <fstream>

#include "app/shell/child_frame.h"
#include "app/shell/dialogs/save_as_types.h"
#include "app/shell/dialogs/save_dwg_dialog.h"
#include "app/shell/drawing_canvas.h"
#include "dialog_test_support.h"
#include "temp_folder.h"
#include "window_test_support.h"

namespace tracemill::test {
namespace {

namespace fs = std::filesystem;

class SaveOnScreen : public WindowTest {
protected:
    // The drawing open in a window of the shown main window, drawn; null when it did not open.
    CChildFrame* openShown(const fs::path& path) {
        if (!showFrame(1000, 700)) return nullptr;
        CChildFrame* child = open(path);
        if (child) waitUntilDrawnAtItsSize(child);
        return child;
    }
    // The command's key pressed on the drawing's canvas.
    void pressOnCanvas(CChildFrame* child, Qt::Key key) {
        frame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame()));
        child->GetCanvas()->setFocus();
        QTest::keyClick(child->GetCanvas(), key);
        settle();
    }
};

std::string fileHead(const fs::path& path, size_t size) {
    std::ifstream file(path, std::ios::binary);
    std::string head(size, '\0');
    file.read(head.data(), std::streamsize(size));
    head.resize(size_t(file.gcount()));
    return head;
}

TEST_F(SaveOnScreen, SaveAsOverAnR12DrawingProposesR12) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    TempFolder work;
    fs::copy_file(testDataDir() / "dwg12" / "kinds_ac1009.dwg", work.path() / "plan.dwg");
    StoreSaveAsFilterIndex(1);  // the last Save as wrote a 2000 DWG
    CChildFrame* child = openShown(work.path() / "plan.dwg");
    ASSERT_NE(child, nullptr);

    std::string name, type;
    QStringList filters;
    WhenModalShows([&](QWidget& shown) {
        auto& dialog = dynamic_cast<CSaveDwgDlg&>(shown);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        name = nameField(dialog);
        // The types as the list shows them.
        const auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        type = types->currentText().toStdString();
        for (int i = 0; i < types->count(); ++i) filters.push_back(types->itemText(i));
        keepScreenshot(screenOf(&dialog, true), "xvfb_save_as_r12");
        acceptName(dialog, work / "copy.dwg");
    });
    pressOnCanvas(child, Qt::Key_S);

    EXPECT_EQ(name, "plan.dwg");
    EXPECT_EQ(type, "AutoCAD R12 drawing(*.dwg)") << "the drawing's own version comes first over its own file";
    for (const QString& filter : filters) EXPECT_EQ(filter.count("(*."), 1) << filter.toStdString();
    EXPECT_EQ(fileHead(work.path() / "copy.dwg", 6), "AC1009");
    EXPECT_EQ(LoadSaveAsFilterIndex(), 3) << "the type saved is kept";
}

TEST_F(SaveOnScreen, EachSaveDialogIsTitledByItsCommand) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    CChildFrame* child = openShown(fixtureCopy("plan.dxf"));
    ASSERT_NE(child, nullptr);
    const struct {
        Qt::Key key;
        const char* title;
        const char* screenshot;
    } commands[] = {{Qt::Key_S, "Save As", "xvfb_save_as_dialog"},
                    {Qt::Key_B, "Save as Bitmap", "xvfb_save_bitmap_dialog"},
                    {Qt::Key_X, "Export", "xvfb_export_dialog"}};
    for (const auto& command : commands) {
        SCOPED_TRACE(command.title);
        std::string title;
        WhenModalShows([&](QWidget& shown) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
            title = shown.windowTitle().toStdString();
            keepScreenshot(screenOf(&shown, true), command.screenshot);
            QTest::keyClick(&shown, Qt::Key_Escape);
        });
        pressOnCanvas(child, command.key);
        EXPECT_EQ(title, command.title);
    }
}

// Export's type chosen again from its list, as a user picks it (the popup, Enter on the type
// already current), twice: Save stays enabled for the name the field holds, and Enter writes it.
TEST_F(SaveOnScreen, ChoosingTheTypeAlreadyChosenKeepsSaveEnabled) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    const fs::path drawing = fixtureCopy("plan.dxf");
    CChildFrame* child = openShown(drawing);
    ASSERT_NE(child, nullptr);
    std::string nameAfter;
    bool saveEnabled = false;
    WhenModalShows([&](QWidget& shown) {
        auto& dialog = dynamic_cast<QFileDialog&>(shown);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, kWindowWaitMs));
        auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        const int svg = types->findText(QStringLiteral("(*.svg)"), Qt::MatchContains);
        ASSERT_GE(svg, 0);
        chooseType(dialog, svg + 1);
        for (int time = 0; time < 2; ++time) {
            types->setFocus(Qt::OtherFocusReason);
            types->showPopup();
            ASSERT_TRUE(QTest::qWaitFor([&] { return types->view()->isVisible(); }, kWindowWaitMs));
            QTest::keyClick(types->view(), Qt::Key_Return);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !types->view()->isVisible(); }, kWindowWaitMs));
        }
        EXPECT_EQ(types->currentIndex(), svg);
        nameAfter = nameField(dialog);
        auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_NE(buttons, nullptr);
        QPushButton* save = buttons->button(QDialogButtonBox::Save);
        ASSERT_NE(save, nullptr);
        saveEnabled = save->isEnabled();
        keepScreenshot(screenOf(&dialog, true), "xvfb_export_type_chosen_again");
        // Enter in the name field as it stands.
        auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(field, nullptr);
        field->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, kWindowWaitMs));
        QTest::keyClick(field, Qt::Key_Return);
    });
    pressOnCanvas(child, Qt::Key_X);
    EXPECT_EQ(nameAfter, "plan.svg");
    EXPECT_TRUE(saveEnabled) << "Save greyed out after the type was chosen again";
    EXPECT_TRUE(fs::exists(fs::path(drawing).replace_extension(".svg"))) << "Enter saved nothing";
}

// The file dialogs are sized from the font: the list shows each column's text whole (Qt's own
// size cut the sizes and dates: "23....KiB").
TEST_F(SaveOnScreen, TheFileDialogsListShowsSizesAndDatesWhole) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    TempFolder work;
    fs::copy_file(testDataDir() / "dwg12" / "kinds_ac1009.dwg", work.path() / "plan.dwg");
    std::ofstream(work.path() / "large.dwg") << std::string(1048000, 'x');  // "1023.44 KiB"
    CChildFrame* child = openShown(work.path() / "plan.dwg");
    ASSERT_NE(child, nullptr);
    int checked = 0;
    WhenModalShows([&](QWidget& shown) {
        auto& dialog = dynamic_cast<QFileDialog&>(shown);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) == 2; }, kWindowWaitMs));
        keepScreenshot(screenOf(&dialog, true), "xvfb_file_dialog_columns");
        const QFontMetrics metrics(view->font());
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 4; ++column) {
                const QModelIndex index = view->model()->index(row, column, view->rootIndex());
                const QString text = index.data().toString();
                const QRect cell = view->visualRect(index);
                SCOPED_TRACE(text.toStdString());
                EXPECT_GE(cell.width(), metrics.horizontalAdvance(text)) << "column " << column;
                EXPECT_LE(cell.right(), view->viewport()->width()) << "column " << column << " is out of sight";
                ++checked;
            }
        }
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    pressOnCanvas(child, Qt::Key_S);
    EXPECT_EQ(checked, 8);
}

} // namespace
} // namespace tracemill::test
