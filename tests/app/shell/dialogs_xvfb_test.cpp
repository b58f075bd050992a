// The shared controls and the inquiry dialogs on the real X platform (run under xvfb-run with
// QT_QPA_PLATFORM=xcb): each shows on the screen and answers there, kept as screenshots.
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "app/image/dib_device_context.h"
#include "app/shell/dialogs/about_dialog.h"
#include "app/shell/dialogs/input_text_dialog.h"
#include "app/shell/dialogs/password_dialogs.h"
#include "app/convert/conversion_library.h"
#include "app/shell/dialogs/yes_to_all_dialog.h"
#include "app/shell/number_text.h"
#include "app/shell/widgets/color_edit.h"
#include "app/shell/widgets/dib_preview.h"
#include "app/shell/widgets/link_static.h"
#include "app/shell/widgets/owner_draw_button.h"
#include "dialog_test_support.h"
#include "window_test_support.h"

namespace tracemill::test {
namespace {

TEST(DialogsOnScreen, SharedControlsShowAndTakeInput) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    // Sets ',' as the decimal separator for the number filter below; the separator in force before
    // is kept here and put back at the end of the test.
    const char separator = GetDecimalSeparator();
    SetDecimalSeparator(',');
    QWidget panel;
    auto* layout = new QVBoxLayout(&panel);
    // A title label drawn in its own colour, face, weight and height, centred both ways and
    // transparent, with 50 pixels of height kept so the 40-high text fits.
    auto* title = new LinkStatic("Tracemill");
    title->SetTextColor(QColor(30, 30, 128));
    title->SetFontFace("Times New Roman");
    title->SetBold(true);
    title->SetFontHeight(40);
    title->SetTransparent(true);
    title->SetTextFormat(kTextCenter | kTextVCenter);
    title->setMinimumHeight(50);
    layout->addWidget(title);
    auto* edit = new ColorEdit;
    // The edit takes only what the signed-number filter lets through, on a yellow background.
    edit->SetKeyFilter(nullptr, SignedNumberFilter);
    edit->SetBkColor(Qt::yellow);
    layout->addWidget(edit);
    auto* buttons = new QHBoxLayout;
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // Two buttons with the same blue image, one enabled and one disabled, so the screenshot shows
    // both states side by side.
    for (const bool enabled : {true, false}) {
        auto* button = new OwnerDrawButton(enabled ? "Enabled" : "Disabled");
        button->SetImage(image);
        button->setEnabled(enabled);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    auto* preview = new DibPreview;
    preview->setFixedSize(120, 60);
    layout->addWidget(preview);
    panel.move(0, 0);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));

    // A picture of 2 by 1 pixels at 24 bits, stretched over the 120 by 60 preview, so each pixel
    // covers one 60-pixel-wide half.
    ASSERT_TRUE(preview->CreateImage(2, 1, 24));
    DibDeviceContext* dc = preview->BeginImageDraw();
    ASSERT_NE(dc, nullptr);
    // Each rectangle covers one of the two pixels: the left one red, the right one green.
    dc->fillRect({0, 0, 1, 1}, gdi::rgb(255, 0, 0));
    dc->fillRect({1, 0, 2, 1}, gdi::rgb(0, 160, 0));
    // The drawing only reaches the screen once it is ended and redrawn, before the screenshot
    // below.
    preview->EndImageDrawAndRedraw();
    edit->setFocus();
    // With ',' as the separator, the filter keeps one leading minus and one separator and drops
    // the second minus, the second comma and the letter, so "--12,5,x" leaves "-12,5".
    QTest::keyClicks(edit, "--12,5,x");
    EXPECT_EQ(edit->text().toStdString(), "-12,5");

    const QImage shown = screenOf(&panel, true);
    keepScreenshot(shown, "xvfb_shared_controls");
    EXPECT_GE(countColours(shown, 6), 6);
    // The picture box on the screen: its two halves stretched over it.
    const QPoint at = preview->mapTo(&panel, QPoint(0, 0)) + (panel.geometry().topLeft() - panel.frameGeometry().topLeft());
    EXPECT_EQ(shown.pixel(at + QPoint(30, 30)), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(at + QPoint(90, 30)), qRgb(0, 160, 0));
    SetDecimalSeparator(separator);
}

TEST(DialogsOnScreen, InquiriesShowAndAnswer) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    std::string text = "Plan A";
    // Runs inside the input dialog's own event loop. Return accepts what was typed, which
    // RunInputDialog writes back into `text`.
    WhenModalShows([](QWidget& shown) {
        auto& dialog = dynamic_cast<InputTextDialog&>(shown);
        const QImage screen = screenOf(&dialog, true);
        keepScreenshot(screen, "xvfb_input_dialog");
        EXPECT_GE(countColours(screen), 2);
        QTest::keyClicks(&dialog.Edit(), "Plan B");
        QTest::keyClick(&dialog.Edit(), Qt::Key_Return);
    });
    EXPECT_EQ(RunInputDialog("Layout name", "Name of the new layout:", text), kDialogOk);
    EXPECT_EQ(text, "Plan B");

    CYesToAllDialog question;
    question.SetCaption("Import pen sets");
    question.SetQuestion("The pen set \"A\" exists. Overwrite it?");
    // No keeps the focus in this dialog, so Return presses it and DoModal answers kAnswerNo.
    WhenModalShows([&](QWidget&) {
        // The focus reaches a button once the window manager has made the dialog active: on a
        // busy machine that comes after it shows.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&question, kWindowWaitMs));
        EXPECT_TRUE(QTest::qWaitFor([&] { return question.Button(kAnswerNo)->hasFocus(); }, kWindowWaitMs));
        const QImage screen = screenOf(&question, true);
        keepScreenshot(screen, "xvfb_yes_to_all");
        EXPECT_GE(countColours(screen), 2);
        QTest::keyClick(&question, Qt::Key_Return);
    });
    EXPECT_EQ(question.DoModal(), kAnswerNo);
}

TEST(DialogsOnScreen, AboutBoxAndPasswordsShowAndAnswer) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    // The click on the about box's download link is recorded in `services.opened`, which is
    // checked below.
    InstalledScriptedServices services;
    {
        CAboutDialog about;
        about.move(0, 0);
        about.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
        const QImage screen = screenOf(&about, true);
        keepScreenshot(screen, "xvfb_about_box");
        EXPECT_GE(countColours(screen, 4), 4);
        // The panel shows white on the screen beside the texts.
        const QPoint inside = about.PanelRect().bottomRight() - QPoint(3, 3) +
                              (about.geometry().topLeft() - about.frameGeometry().topLeft());
        EXPECT_EQ(screen.pixel(inside), qRgb(255, 255, 255));
        QTest::mouseClick(&about.DownloadLink(), Qt::LeftButton);
        EXPECT_EQ(services.opened, std::vector<std::string>{CAboutDialog::kDownloadPage});
    }
    {
        ZipPasswordDialog zip("Input the password for the zip file", "/tmp/package.zip");
        zip.move(0, 0);
        zip.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&zip));
        QTest::keyClicks(&zip.PasswordEdit(), "Secret1");
        keepScreenshot(screenOf(&zip, true), "xvfb_zip_password");
        // Ticking the box switches how the password shows; the second edit is expected to stay
        // hidden.
        zip.ShowPasswordBox().click();
        const QImage shown = screenOf(&zip, true);
        keepScreenshot(shown, "xvfb_zip_password_shown");
        EXPECT_FALSE(zip.SecondEdit().isVisible());
        zip.Buttons().button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(zip.result(), QDialog::Accepted);
    }
    // The callback fills this buffer. Cancel makes it return 0 and leave the buffer empty.
    char buffer[kDwgPasswordBufferSize];
    WhenModalShows([](QWidget& shown) {
        auto& dialog = dynamic_cast<DrawingPasswordDialog&>(shown);
        keepScreenshot(screenOf(&dialog, true), "xvfb_drawing_password");
        dialog.Buttons().button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_EQ(DrawingPasswordCallback("plan.dwg", 0, buffer), 0);
    EXPECT_STREQ(buffer, "");
}

} // namespace
} // namespace tracemill::test
