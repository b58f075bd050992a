// The About box, opened from the Help menu: its texts in the user's language, its links, its
// panel.
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/shell/dialogs/about_dialog.h"
#include "app/shell/main_frame.h"
#include "app/shell/widgets/link_static.h"
#include "dialog_test_support.h"
#include "window_test_support.h"

namespace tracemill::test {
namespace {

using AboutBox = WindowTest;

// Loads a German language table, hooks the next modal window, then runs the About command; the
// hook checks the dialog while it is shown and closes it, so that RunCommand can return.
TEST_F(AboutBox, OpensFromHelpWithItsTextsAndLinks) {
    // After the first line, each Key=Text line gives one caption the dialog reads, so every text
    // checked below must come from this table and not from the built-in English.
    GetLanguageTable().LoadBytes(
        "Deutsch\nAboutCaption=Über\nOkCaption=Gut\nAboutWebsite=Netz :\nAboutSupportEMail=Hilfe :\n"
        "AboutDownloadnewversion=Neueste Fassung laden\nAboutTranslatorLabel=Übersetzer:\nTranslator=Erika Muster\n");
    // Set only inside the hook: if the command never showed the dialog, none of the checks inside
    // would run, and only this flag would catch it.
    bool shown = false;
    WhenModalShows([&](QWidget& window) {
        // A reference dynamic_cast throws std::bad_cast if the modal window is of another class,
        // which fails the test.
        auto& about = dynamic_cast<CAboutDialog&>(window);
        shown = true;
        // The translated caption is joined with the product name, which stays untranslated, as
        // ProductName below shows.
        EXPECT_EQ(about.windowTitle().toStdString(), "Über Kirv Tracemill");
        EXPECT_EQ(about.Buttons().button(QDialogButtonBox::Ok)->text().toStdString(), "Gut");
        EXPECT_EQ(about.ProductName().Text().toStdString(), "Kirv Tracemill");
        EXPECT_EQ(about.WebSiteLabel().Text().toStdString(), "Netz :");
        EXPECT_EQ(about.MailLabel().Text().toStdString(), "Hilfe :");
        EXPECT_EQ(about.DownloadLink().Text().toStdString(), "Neueste Fassung laden");
        EXPECT_EQ(about.TranslatorLabel().Text().toStdString(), "Übersetzer:");
        EXPECT_EQ(about.Translator().Text().toStdString(), "Erika Muster");
        // rfind(prefix, 0) == 0 is a starts-with check: only the "Version " prefix is fixed, not
        // the number after it.
        EXPECT_EQ(about.Version().Text().toStdString().rfind("Version ", 0), 0u);

        // The links open with the desktop; the labels beside them open nothing.
        QTest::mouseClick(&about.WebSiteLabel(), Qt::LeftButton);
        // The label was clicked first, yet services.opened holds just the three link targets in
        // click order, so the label opened nothing.
        QTest::mouseClick(&about.WebSiteLink(), Qt::LeftButton);
        QTest::mouseClick(&about.MailLink(), Qt::LeftButton);
        QTest::mouseClick(&about.DownloadLink(), Qt::LeftButton);
        EXPECT_EQ(services.opened, (std::vector<std::string>{CAboutDialog::kWebSite, CAboutDialog::kSupportMail,
                                                             CAboutDialog::kDownloadPage}));
        EXPECT_EQ(about.WebSiteLink().cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(about.DownloadLink().cursor().shape(), Qt::PointingHandCursor);

        // The white panel with its shadow edges at the top and left, reaching 16 pixels
        // below the e-mail link, and the line 30 pixels above the web site.
        const QImage picture = grabWidget(&about);
        // The panel's top-left is fixed at (6, 7), and its right edge sits 8 pixels in from the
        // dialog's width.
        const QRect panel = about.PanelRect();
        EXPECT_EQ(panel.topLeft(), QPoint(6, 7));
        EXPECT_EQ(panel.right(), about.width() - 8);
        EXPECT_EQ(panel.bottom(), about.MailLink().geometry().bottom() + 16);
        const QRgb shadow = about.palette().color(QPalette::Dark).rgb();
        // Pixel (7, 8) lies one step inside the panel's corner, on the shadow edge drawn in the
        // palette's Dark colour.
        EXPECT_EQ(picture.pixel(7, 8), shadow);
        EXPECT_EQ(picture.pixel(panel.right() - 1, panel.bottom() - 1), qRgb(255, 255, 255));
        // Two pixels below the panel's bottom is outside the panel, so it must not be white.
        EXPECT_NE(picture.pixel(panel.right() - 1, panel.bottom() + 2), qRgb(255, 255, 255));
        const int lineY = about.WebSiteLink().geometry().top() - 30;
        // At 10 pixels in from the panel's left the line has the shadow colour, while one pixel
        // further left is still white: the line begins exactly 10 pixels in.
        EXPECT_EQ(picture.pixel(panel.left() + 10, lineY), shadow);
        EXPECT_EQ(picture.pixel(panel.left() + 9, lineY), qRgb(255, 255, 255));
        keepScreenshot(picture, "about_box");
        // Return presses the default OK button, which ends the modal loop.
        QTest::keyClick(&about, Qt::Key_Return);
    });
    ASSERT_TRUE(frame()->RunCommand(Command::About));
    EXPECT_TRUE(shown);
    const QAction* command = frame()->FindCommand(Command::About);
    ASSERT_NE(command, nullptr);
    // The action's text keeps its English form, with & before the mnemonic letter.
    EXPECT_EQ(command->text().toStdString(), "&About...");
}

} // namespace
} // namespace tracemill::test
