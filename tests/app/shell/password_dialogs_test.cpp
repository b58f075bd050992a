// The password questions: the zip package's two entries and "Show password", and the
// drawing password callback as the conversion library would call it.
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/convert/conversion_library.h"
#include "app/services/language_texts.h"
#include "app/shell/busy_guard.h"
#include "app/shell/dialogs/password_dialogs.h"
#include "app/shell/dialogs/progress_window.h"
#include "dialog_test_support.h"
#include "window_test_support.h"

namespace tracemill::test {
namespace {

// The exact text the zip dialog reports when the two entries differ. It is compared verbatim with
// the messages the scripted services record, so any change to the wording, even its spelling,
// fails the cases that expect it.
constexpr const char* kMismatch = "The two password inputed are not same, please reinput!";

// Each case types both entries, sets "Show password" and clicks Ok. The dialog accepts when the
// entries match byte for byte, so case and a trailing blank both count, or when the password is
// shown. Two empty entries also pass here; refusing an empty password is left to
// RunZipPasswordDialog.
TEST(ZipPasswordDialog, TwoEntriesMustMatchUnlessThePasswordIsShown) {
    struct Case {
        const char* name;
        const char* first;
        const char* second;
        bool show;
        bool accepted;  // else the mismatch message, and the dialog stays
    };
    const Case cases[] = {
        {"Same", "Secret1", "Secret1", false, true},
        {"DifferInCase", "Secret1", "secret1", false, false},
        {"SecondEmpty", "Secret1", "", false, false},
        {"TrailingBlank", "Secret1", "Secret1 ", false, false},
        {"ShownIgnoresTheSecond", "Secret1", "other", true, true},
        {"BothEmpty", "", "", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made inside the loop so every case starts with an empty services.messages, and a message
        // from one case cannot satisfy the next.
        InstalledScriptedServices services;
        ZipPasswordDialog dialog("Input the password for the zip file", "/tmp/package.zip");
        QTest::keyClicks(&dialog.PasswordEdit(), c.first);
        QTest::keyClicks(&dialog.SecondEdit(), c.second);
        // The box is checked after typing, so in the shown case the second entry still holds
        // "other" but is hidden and no longer compared.
        dialog.ShowPasswordBox().setChecked(c.show);
        // The dialog must be visible for isVisible to tell the two outcomes apart: a refused Ok
        // leaves it open, while an accepted one closes it.
        dialog.show();
        dialog.Buttons().button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(dialog.isVisible(), !c.accepted);
        // A dialog that stays open has never finished, so result() still holds its initial value,
        // which equals QDialog::Rejected.
        EXPECT_EQ(dialog.result(), c.accepted ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(services.messages, c.accepted ? std::vector<std::string>{} : std::vector<std::string>{kMismatch});
        if (c.accepted) {
            // Password() gives the first entry, even in the shown case where the second entry
            // differs.
            EXPECT_EQ(dialog.Password(), c.first);
        }
    }
}

TEST(ZipPasswordDialog, ShowPasswordShowsTheTextAndDropsTheSecondEntry) {
    ZipPasswordDialog dialog("Input the password for the zip file", "/tmp/package.zip");
    dialog.show();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "PassWord");
    EXPECT_EQ(dialog.Prompt().text().toStdString(), "Input the password for the zip file");
    EXPECT_EQ(dialog.FileLabel().text().toStdString(), "/tmp/package.zip");
    EXPECT_EQ(dialog.SecondLabel().text().toStdString(), "Reinput password");
    EXPECT_EQ(dialog.ShowPasswordBox().text().toStdString(), "Show password");
    // Starting unchecked, four clicks alternate the box between checked and unchecked. Each change
    // switches the first entry's echo mode and hides or shows the second entry together with its
    // label.
    for (const bool shown : {true, false, true, false}) {
        QCheckBox& box = dialog.ShowPasswordBox();
        // A real press and release goes through the checkbox's own hit test, unlike setChecked, so
        // this also checks that a click near the left edge toggles it.
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(6, box.height() / 2));  // on its square
        EXPECT_EQ(dialog.ShowPasswordBox().isChecked(), shown);
        EXPECT_EQ(dialog.PasswordEdit().echoMode(), shown ? QLineEdit::Normal : QLineEdit::Password);
        EXPECT_EQ(dialog.SecondEdit().isVisible(), !shown);
        EXPECT_EQ(dialog.SecondLabel().isVisible(), !shown);
    }
    // Only the first entry is ever revealed; the hidden second entry keeps masking its text.
    EXPECT_EQ(dialog.SecondEdit().echoMode(), QLineEdit::Password);
}

// RunZipPasswordDialog returns true only for an accepted, non-empty password. Ok with empty
// entries returns false but still writes the empty text into the string. Cancel leaves the string
// as it was.
TEST(ZipPasswordDialog, RunGivesThePasswordOnlyAfterOkWithOne) {
    struct Case {
        const char* name;
        std::function<void(ZipPasswordDialog&)> act;
        bool result;
        const char* password;
    };
    // The inner lambda captures by value because it outlives this call and is stored in a Case.
    const auto type = [](const char* first, const char* second) {
        return [=](ZipPasswordDialog& d) {
            QTest::keyClicks(&d.PasswordEdit(), first);
            QTest::keyClicks(&d.SecondEdit(), second);
            d.Buttons().button(QDialogButtonBox::Ok)->click();
        };
    };
    const Case cases[] = {
        {"Ok", type("Secret1", "Secret1"), true, "Secret1"},
        {"OkWithNothingTyped", type("", ""), false, ""},
        {"Cancel",
         [](ZipPasswordDialog& d) {
             QTest::keyClicks(&d.PasswordEdit(), "Secret1");
             d.Buttons().button(QDialogButtonBox::Cancel)->click();
         },
         false, "before"},
        {"MismatchThenCorrected",
         [](ZipPasswordDialog& d) {
             QTest::keyClicks(&d.PasswordEdit(), "Secret1");
             QTest::keyClicks(&d.SecondEdit(), "Secret2");
             d.Buttons().button(QDialogButtonBox::Ok)->click();
             EXPECT_TRUE(d.isVisible());
             // setText replaces the wrong second entry; keyClicks would append to "Secret2" and
             // produce another mismatch.
             d.SecondEdit().setText("Secret1");
             d.Buttons().button(QDialogButtonBox::Ok)->click();
         },
         true, "Secret1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstalledScriptedServices services;
        // Seeded with a known value so the test can tell a string left untouched (Cancel) from one
        // overwritten with "".
        std::string password = "before";
        // RunZipPasswordDialog does not return until its dialog closes, so the case's actions are
        // registered first and applied to the dialog once it is shown.
        WhenModalShows([&](QWidget& shown) { c.act(dynamic_cast<ZipPasswordDialog&>(shown)); });
        EXPECT_EQ(RunZipPasswordDialog("Input the password for the zip file", "/tmp/package.zip", password), c.result);
        EXPECT_EQ(password, c.password);
    }
}

// The callback returns 1 and stores the password, or returns 0. On both Cancel and an empty Ok it
// still leaves an empty string at the start of the buffer. A longer password is cut to fit the
// buffer, terminator included, and never ends in the middle of a UTF-8 character.
TEST(DrawingPasswordCallback, FillsTheLibrarysBufferOnlyWithAPasswordCutToFit) {
    struct Case {
        const char* name;
        std::string typed;
        bool ok;
        uint8_t result;
        std::string stored;
    };
    // kDwgPasswordBufferSize - 1 bytes plus the terminator fill the buffer exactly, so this is the
    // longest password that passes uncut.
    const std::string longest(kDwgPasswordBufferSize - 1, 'p');
    std::string accents;
    // Each é is two bytes, so this is twice the buffer size. When size - 1 is odd, the last byte
    // that could fit would split a character, and the callback stops one byte earlier, at size -
    // 2.
    for (size_t i = 0; i < kDwgPasswordBufferSize; ++i) accents += "\xC3\xA9";  // U+00E9
    const Case cases[] = {
        {"Ok", "Secret1", true, 1, "Secret1"},
        {"Cancel", "Secret1", false, 0, ""},
        {"OkWithNothingTyped", "", true, 0, ""},
        {"JustFits", longest, true, 1, longest},
        {"LongerIsCut", longest + "qrs", true, 1, longest},
        // 255 bytes would end inside a two-byte character: 254 are kept.
        {"CutAtACharactersEnd", accents, true, 1, accents.substr(0, kDwgPasswordBufferSize - 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // There are 16 spare bytes beyond the size the callback is given, all 'x', so any write
        // one past the end shows at index kDwgPasswordBufferSize.
        std::vector<char> buffer(kDwgPasswordBufferSize + 16, 'x');
        // The buffer starts with "stale" so a failing call that left it untouched would not pass
        // as an empty result.
        std::strcpy(buffer.data(), "stale");
        WhenModalShows([&](QWidget& shown) {
            auto& dialog = dynamic_cast<DrawingPasswordDialog&>(shown);
            EXPECT_EQ(dialog.windowTitle().toStdString(), "PassWord");
            EXPECT_EQ(dialog.Prompt().text().toStdString(), "Enter PassWord for the drawing:");
            EXPECT_EQ(dialog.FileLabel().text().toStdString(), "site plan.dwg");
            EXPECT_EQ(dialog.PasswordEdit().echoMode(), QLineEdit::Password);
            dialog.PasswordEdit().setText(QString::fromStdString(c.typed));
            dialog.Buttons().button(c.ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        EXPECT_EQ(DrawingPasswordCallback("site plan.dwg", 7, buffer.data()), c.result);
        EXPECT_EQ(std::string(buffer.data()), c.stored);
        EXPECT_EQ(buffer[kDwgPasswordBufferSize], 'x') << "nothing written past the buffer";
    }
}

// The language file is a language name on the first line, then key=value lines. EXPECT rather than
// ASSERT is used so that Clear is always reached and later tests get the default texts back.
TEST(PasswordDialogs, TextsComeFromTheLanguageFile) {
    GetLanguageTable().LoadBytes(
        "Deutsch\nPWDlgTitle=Kennwort\nOkCaption=Gut\nCancelCaption=Abbruch\nPassWordDlgReInput=Noch einmal\n"
        "PassWordDlgShowPassword=Zeigen\nPWDlgLabel=Kennwort der Zeichnung:\n");
    const ZipPasswordDialog zip("Prompt", "a.zip");
    const DrawingPasswordDialog drawing("a.dwg");
    // The casts put both dialogs, held const, into one list of plain QDialog pointers.
    for (QDialog* dialog : {static_cast<QDialog*>(const_cast<ZipPasswordDialog*>(&zip)),
                            static_cast<QDialog*>(const_cast<DrawingPasswordDialog*>(&drawing))}) {
        EXPECT_EQ(dialog->windowTitle().toStdString(), "Kennwort");
    }
    for (QDialogButtonBox* buttons : {&zip.Buttons(), &drawing.Buttons()}) {
        EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->text().toStdString(), "Gut");
        EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().toStdString(), "Abbruch");
    }
    EXPECT_EQ(zip.SecondLabel().text().toStdString(), "Noch einmal");
    EXPECT_EQ(zip.ShowPasswordBox().text().toStdString(), "Zeigen");
    EXPECT_EQ(drawing.Prompt().text().toStdString(), "Kennwort der Zeichnung:");
    GetLanguageTable().Clear();
}

using PasswordAtStartUp = WindowTest;

// At startup the conversion library is handed DrawingPasswordCallback, and the test then calls
// that pointer exactly as the library would.
TEST_F(PasswordAtStartUp, TheConversionLibraryAsksThroughTheDialog) {
    const DwgPasswordCallback callback = DWG_GetPasswordCallbackFunc();
    ASSERT_EQ(callback, &DrawingPasswordCallback);
    char buffer[kDwgPasswordBufferSize];
    WhenModalShows([&](QWidget& shown) {
        auto& dialog = dynamic_cast<DrawingPasswordDialog&>(shown);
        EXPECT_EQ(dialog.parentWidget(), frame()) << "over the main window";
        QTest::keyClicks(&dialog.PasswordEdit(), "Secret1");
        // Return in the line edit, rather than a click, checks that the dialog's default button
        // accepts it.
        QTest::keyClick(&dialog.PasswordEdit(), Qt::Key_Return);
    });
    frame()->activateWindow();
    QApplication::setActiveWindow(frame());
    {
        // As while a drawing opens: only the progress window takes input, except the question.
        CBusyGuard busy;
        // While the guard allows input only to the progress window, the password question must
        // still take keys. Afterwards the input window must be the progress window again.
        CBusyGuard::SetInputWindow(frame()->GetProgressWindow());
        EXPECT_EQ(callback("plan.dwg", 0, buffer), 1);
        EXPECT_STREQ(buffer, "Secret1");
        EXPECT_EQ(CBusyGuard::InputWindow(), frame()->GetProgressWindow());
        // Cleared so that later tests are not left with input limited to one window.
        CBusyGuard::SetInputWindow(nullptr);
    }
}

} // namespace
} // namespace tracemill::test
