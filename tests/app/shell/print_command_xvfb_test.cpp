// Print of a drawing window on the real X platform (run under xvfb-run with
// QT_QPA_PLATFORM=xcb) on a machine without a printer of its own: the configuration shows the
// PDF device's paper, and its Print button, clicked with the X server's pointer, writes a PDF.
#include <cstdlib>
#include <fstream>

#include <QImage>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>

#include "app/render/drawing_object.h"
#include "app/shell/child_frame.h"
#include "app/shell/dialogs/print_config_dialog.h"
#include "app/shell/drawing_canvas.h"
#include "dialog_test_support.h"
#include "external_tools.h"
#include "temp_folder.h"
#include "window_test_support.h"
#include "x_pointer.h"

namespace tracemill::test {
namespace {

using PrintOnScreen = WindowTest;

// HOME set to a folder of the test's own for as long as it lives.
class HomeFolder {
public:
    HomeFolder() {
        if (const char* home = std::getenv("HOME")) kept_ = home;
        ::setenv("HOME", folder_.path().c_str(), 1);
    }
    ~HomeFolder() { kept_.empty() ? ::unsetenv("HOME") : ::setenv("HOME", kept_.c_str(), 1); }
    HomeFolder(const HomeFolder&) = delete;
    HomeFolder& operator=(const HomeFolder&) = delete;
    std::string operator/(std::string_view name) const { return folder_ / name; }

private:
    TempFolder folder_;
    std::string kept_;
};

TEST_F(PrintOnScreen, WithoutASystemPrinterPrintWritesAPdfAtOnce) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has a printer of its own";
    XPointer pointer;
    ASSERT_TRUE(pointer.IsConnected());
    const HomeFolder home;
    frame()->move(0, 0);
    frame()->resize(1000, 700);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
    CChildFrame* child = open(fixtureCopy("plan.dxf"));
    ASSERT_NE(child, nullptr);
    waitUntilDrawnAtItsSize(child);

    std::string paper;
    WhenModalShows([&](QWidget& shown) {
        auto& dialog = dynamic_cast<CPrintConfigDialog&>(shown);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        paper = dialog.PaperSizeLabel().text().toStdString();
        keepScreenshot(screenOf(&dialog, true), "xvfb_print_without_printer");
        QPushButton* print = nullptr;
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == "Print") print = button;
        ASSERT_NE(print, nullptr);
        pointer.Click(print, print->rect().center());
    });
    // The Print command's key on the drawing's canvas.
    frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame()));
    child->GetCanvas()->setFocus();
    QTest::keyClick(child->GetCanvas(), Qt::Key_T);
    settle();

    EXPECT_FALSE(paper.empty());
    EXPECT_EQ(paper.find("0.00 by 0.00"), std::string::npos) << paper;
    // The proposed name is the drawing's, in the documents folder, and the user is told so.
    EXPECT_EQ(services.messages, std::vector<std::string>{"The drawing was printed to the file:\n" +
                                                          (home / "Documents/plan.pdf")});
    std::ifstream pdf(home / "Documents/plan.pdf", std::ios::binary);
    ASSERT_TRUE(pdf.good()) << "no PDF written";
    std::string head(5, '\0');
    pdf.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
    // Its page, as a PDF reader draws it, shows the drawing.
    TM_REQUIRE_TOOL("pdftoppm");
    ASSERT_TRUE(runCommand("pdftoppm -r 40 -png -singlefile " + shellQuote(home / "Documents/plan.pdf") + " " +
                           shellQuote(home / "page")));
    const QImage page(QString::fromStdString(home / "page.png"));
    keepScreenshot(page, "xvfb_print_without_printer_pdf");
    EXPECT_GE(countColours(page), 2) << "the page is blank";
}

} // namespace
} // namespace tracemill::test
