// The input dialog and the Yes-to-All question: what each answer gives back, and their texts
// from the language file.
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "app/services/language_texts.h"
#include "app/shell/dialogs/input_text_dialog.h"
#include "app/shell/dialogs/yes_to_all_dialog.h"
#include "dialog_test_support.h"

namespace tracemill::test {
namespace {

// The language texts of a file's bytes for as long as it lives.
class LanguageTexts {
public:
    // Fills the shared language table on construction and clears it on destruction, so one case's
    // texts do not reach the next case or any later test.
    explicit LanguageTexts(std::string_view bytes) { GetLanguageTable().LoadBytes(bytes); }
    ~LanguageTexts() { GetLanguageTable().Clear(); }
};

// ASSERT_ macros cannot be used in a function that returns a reference, so a dialog of the wrong
// type is reported by throwing instead.
InputTextDialog& inputDialog(QWidget& shown) {
    auto* dialog = dynamic_cast<InputTextDialog*>(&shown);
    if (!dialog) throw std::runtime_error("not the input dialog");
    return *dialog;
}

// Each pass starts from "Plan A" in a string passed by reference. The Ok-type answers expect the
// edited text written back, even when it is empty. The cancel-type answers expect the string
// untouched, even after the edit was changed or cleared.
TEST(InputDialog, OkGivesTheEditedTextAndCancelLeavesItAsItWas) {
    struct Case {
        const char* name;
        std::function<void(InputTextDialog&)> act;
        int result;
        const char* text;
    };
    const Case cases[] = {
        {"OkAfterTyping",
         [](InputTextDialog& d) {
             QTest::keyClicks(&d.Edit(), "Plan B");  // replaces the selected text
             d.Buttons().button(QDialogButtonBox::Ok)->click();
         },
         kDialogOk, "Plan B"},
        {"EnterIsOk",
         [](InputTextDialog& d) {
             // End moves the cursor past the preselected "Plan A", so the typed "2" is appended
             // and the result is "Plan A2" rather than a replacement.
             QTest::keyClick(&d.Edit(), Qt::Key_End);
             QTest::keyClicks(&d.Edit(), "2");
             QTest::keyClick(&d.Edit(), Qt::Key_Return);
         },
         kDialogOk, "Plan A2"},
        {"OkWithAnEmptyEdit",
         [](InputTextDialog& d) {
             d.Edit().clear();
             d.Buttons().button(QDialogButtonBox::Ok)->click();
         },
         kDialogOk, ""},
        {"CancelAfterTyping",
         [](InputTextDialog& d) {
             QTest::keyClicks(&d.Edit(), "Other");
             d.Buttons().button(QDialogButtonBox::Cancel)->click();
         },
         kDialogCancel, "Plan A"},
        {"EscAfterEmptying",
         [](InputTextDialog& d) {
             d.Edit().clear();
             QTest::keyClick(&d.Edit(), Qt::Key_Escape);
         },
         kDialogCancel, "Plan A"},
        {"CloseBox", [](InputTextDialog& d) { d.close(); }, kDialogCancel, "Plan A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = "Plan A";
        // Registered before RunInputDialog, which does not return until the dialog ends. The
        // callback first checks the title, prompt and preset text, then runs the case's action,
        // which ends the dialog.
        WhenModalShows([&](QWidget& shown) {
            InputTextDialog& dialog = inputDialog(shown);
            EXPECT_EQ(dialog.windowTitle().toStdString(), "Layout name");
            EXPECT_EQ(dialog.Prompt().text().toStdString(), "Name of the new layout:");
            EXPECT_EQ(dialog.Edit().text().toStdString(), "Plan A");
            c.act(dialog);
        });
        EXPECT_EQ(RunInputDialog("Layout name", "Name of the new layout:", text), c.result);
        EXPECT_EQ(text, c.text);
    }
}

// Enter always answers No, the starting focus, even when another button holds the focus. Space
// presses the focused button, and Esc or the close box give Cancel.
TEST(YesToAllDialog, EachAnswerEndsItWithItsIdAndEnterAnswersNo) {
    struct Case {
        const char* name;
        std::function<void(CYesToAllDialog&)> act;
        int answer;
    };
    // Builds an action that left-clicks the button for a given answer id, so each of the five
    // button cases expects back the id it clicked.
    const auto click = [](int answer) {
        return [answer](CYesToAllDialog& d) { QTest::mouseClick(d.Button(answer), Qt::LeftButton); };
    };
    const Case cases[] = {
        {"Yes", click(kAnswerYes), kAnswerYes},
        {"YesToAll", click(kAnswerYesToAll), kAnswerYesToAll},
        {"No", click(kAnswerNo), kAnswerNo},
        {"NoToAll", click(kAnswerNoToAll), kAnswerNoToAll},
        {"Cancel", click(kAnswerCancel), kAnswerCancel},
        {"Enter", [](CYesToAllDialog& d) { QTest::keyClick(&d, Qt::Key_Return); }, kAnswerNo},
        {"EnterWithTheFocusOnYes",
         [](CYesToAllDialog& d) {
             // With the focus moved to Yes, the keypad Enter key still answers No.
             d.Button(kAnswerYes)->setFocus();
             QTest::keyClick(d.Button(kAnswerYes), Qt::Key_Enter);
         },
         kAnswerNo},
        {"SpacePressesTheFocusedButton",
         [](CYesToAllDialog& d) {
             d.Button(kAnswerYesToAll)->setFocus();
             QTest::keyClick(d.Button(kAnswerYesToAll), Qt::Key_Space);
         },
         kAnswerYesToAll},
        {"Esc", [](CYesToAllDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, kAnswerCancel},
        {"CloseBox", [](CYesToAllDialog& d) { d.close(); }, kAnswerCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog on each pass; the caption and question set here are checked again after
        // DoModal returns, so they must survive the modal run.
        CYesToAllDialog dialog;
        dialog.SetCaption("Import pen sets");
        dialog.SetQuestion("The pen set \"A\" exists. Overwrite it?");
        WhenModalShows([&](QWidget& shown) {
            ASSERT_EQ(&shown, &dialog);
            EXPECT_EQ(dialog.focusWidget(), dialog.Button(kAnswerNo)) << "No has the focus at first";
            c.act(dialog);
        });
        EXPECT_EQ(dialog.DoModal(), c.answer);
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Import pen sets");
        EXPECT_EQ(dialog.Question().text().toStdString(), "The pen set \"A\" exists. Overwrite it?");
    }
}

// Both dialogs take their button texts when constructed, from whatever the language table holds
// then. The English file has no keys and gives "Ok", "Cancel" and the English answers.
TEST(InquiryDialogs, ButtonsComeFromTheLanguageTexts) {
    struct Case {
        const char* name;
        const char* file;  // a language file's bytes
        const char* ok;
        const char* cancel;
        const char* answers[4];  // Yes, Yes to All, No, No to All
    };
    const Case cases[] = {
        {"English", "English\n", "Ok", "Cancel", {"&Yes", "Y&es to All", "&No", "N&o to All"}},
        {"Translated",
         "Deutsch\nOkCaption=Gut\nCancelCaption=Abbruch\nReloadLtypeYes=&Ja\nReloadLtypeYestoAll=Ja zu &allen\n"
         "ReloadLtypeNo=&Nein\nReloadLtypeNotoAll=Nein zu a&llen\n",
         "Gut",
         "Abbruch",
         {"&Ja", "Ja zu &allen", "&Nein", "Nein zu a&llen"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the dialogs below are built, and lives until the end of the pass.
        const LanguageTexts texts(c.file);
        const InputTextDialog input("Caption", "Prompt", "");
        EXPECT_EQ(input.Buttons().button(QDialogButtonBox::Ok)->text().toStdString(), c.ok);
        EXPECT_EQ(input.Buttons().button(QDialogButtonBox::Cancel)->text().toStdString(), c.cancel);
        const CYesToAllDialog question;
        const int answers[4] = {kAnswerYes, kAnswerYesToAll, kAnswerNo, kAnswerNoToAll};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(question.Button(answers[i])->text().toStdString(), c.answers[i]);
        // The question's Cancel button shows the same text as the input dialog's Cancel, e.g.
        // "Abbruch" from CancelCaption.
        EXPECT_EQ(question.Button(kAnswerCancel)->text().toStdString(), c.cancel);
    }
}

} // namespace
} // namespace tracemill::test
