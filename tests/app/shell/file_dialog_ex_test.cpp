// The program's file dialog: the names it accepts by its flags, the default extension, the
// file types, several files, its panels and what it tells the dialogs made on it.
#include <QAbstractButton>
#include <QAbstractFileIconProvider>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/shell/dialogs/dialog_results.h"
#include "app/shell/dialogs/file_dialog_ex.h"
#include "file_dialog_test_support.h"
#include "temp_folder.h"
#include "window_test_support.h"

namespace tracemill::test {
namespace {

namespace fs = std::filesystem;

// Answers the message boxes Qt's dialog asks with (modal, while it runs) by `answer`, and
// keeps their texts.
class MessageBoxAnswers {
public:
    // Every 10 ms the timer looks for the active modal widget; when it is a message box, its text
    // is recorded and it is answered, and because the timer is a member it stops polling once the
    // object goes out of scope at the end of each case.
    explicit MessageBoxAnswers(QMessageBox::StandardButton answer) : answer_(answer) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            texts.push_back(box->text().toStdString());
            // A box without the requested button, such as a yes/no box asked for Ok, is rejected
            // instead, so the dialog is never left waiting on it.
            if (QAbstractButton* button = box->button(answer_))
                button->click();
            else
                box->reject();
        });
        timer_.start(10);
    }
    // Filled in the order the boxes appeared; an empty vector means no box came up.
    std::vector<std::string> texts;

private:
    QMessageBox::StandardButton answer_;
    QTimer timer_;
};

// The content only makes the file exist and not be empty; the tests depend on its presence alone.
void writeFile(const fs::path& path) { std::ofstream(path) << "0\nEOF\n"; }

// The name typed into the field and confirmed with the dialog's own checks; true when the
// dialog accepted it (and closed).
bool typeAndConfirm(CFileDialogEx& dialog, const std::string& typed) {
    // The dialog is shown first so that closing it can be seen through isVisible afterwards.
    dialog.show();
    dialog.SetFileNameText(typed);
    // accept is virtual in QDialog, so the call through the base reference still reaches the
    // dialog's own override and its name checks.
    static_cast<QDialog&>(dialog).accept();
    // Events still pending are delivered before the dialog's state is read.
    QApplication::processEvents();
    // Both conditions are needed: a refused name leaves the dialog shown, and a hidden dialog may
    // also have been rejected.
    return !dialog.isVisible() && dialog.result() == QDialog::Accepted;
}

TEST(FileDialogEx, AcceptsTheNamesItsFlagsAllow) {
    struct Case {
        const char* name;
        bool open;
        uint32_t flags;
        const char* extension;
        const char* typed;
        QMessageBox::StandardButton answer;
        bool accepted;
        const char* chosen;  // in the dialog's folder
        bool asked;          // a message box came up
    };
    // Worked examples: "report" with default extension "txt" becomes "report.txt"; ".cps" given
    // with its dot yields "pens.cps", not "pens..cps"; a typed "report.log" keeps its own
    // extension.
    const Case cases[] = {
        {"an open dialog for existing files refuses a missing name", true, kFileMustExist, "", "missing.dxf",
         QMessageBox::Ok, false, "", true},
        {"an open dialog for existing files takes one", true, kFileMustExist | kFileHideReadOnly, "", "plan.dxf",
         QMessageBox::Ok, true, "plan.dxf", false},
        {"an open dialog without the flag takes a new name", true, 0, "", "new.dxf", QMessageBox::Ok, true,
         "new.dxf", false},
        {"a save dialog adds its default extension", false, 0, "txt", "report", QMessageBox::Ok, true,
         "report.txt", false},
        {"the default extension may come with its dot", false, 0, ".cps", "pens", QMessageBox::Ok, true, "pens.cps",
         false},
        {"an extension typed stays", false, 0, "txt", "report.log", QMessageBox::Ok, true, "report.log", false},
        {"replacing a file after a yes", false, kFileOverwritePrompt, "", "plan.dxf", QMessageBox::Yes, true,
         "plan.dxf", true},
        {"no replacing after a no", false, kFileOverwritePrompt, "", "plan.dxf", QMessageBox::No, false, "", true},
        {"without the flag a file is replaced unasked", false, kFileEnableSizing, "", "plan.dxf", QMessageBox::No,
         true, "plan.dxf", false},
        {"a file that can be written is taken with the read-only flag", false, kFileNoReadOnlyReturn, "",
         "plan.dxf", QMessageBox::Ok, true, "plan.dxf", false},
    };
    TempFolder folder;
    // Only plan.dxf exists, so the must-exist and overwrite cases depend on whether the typed name
    // is plan.dxf.
    writeFile(folder / "plan.dxf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The start name start.dxf does not exist; it only places the dialog in the folder. The
        // filter is label|patterns pairs ended by "||".
        CFileDialogEx dialog(c.open, c.extension, folder / "start.dxf", c.flags, "Drawings|*.dxf;*.dwg||");
        // Made after the dialog and destroyed with each iteration, so every case counts only its
        // own boxes.
        MessageBoxAnswers answers(c.answer);
        EXPECT_EQ(typeAndConfirm(dialog, c.typed), c.accepted);
        EXPECT_EQ(!answers.texts.empty(), c.asked);
        if (c.accepted) {
            EXPECT_EQ(dialog.GetPathName(), folder / c.chosen);
            EXPECT_EQ(dialog.GetPathNames(), std::vector<std::string>{folder / c.chosen});
        }
    }
}

TEST(FileDialogEx, PartsOfTheChosenName) {
    TempFolder folder;
    writeFile(folder / "plan.v2.dxf");
    CFileDialogEx dialog(true, "", folder / "plan.v2.dxf", kFileMustExist);
    ASSERT_TRUE(typeAndConfirm(dialog, "plan.v2.dxf"));
    EXPECT_EQ(dialog.GetFileName(), "plan.v2.dxf");
    EXPECT_EQ(dialog.GetFileExt(), "dxf");
    EXPECT_EQ(dialog.GetFileTitle(), "plan.v2");
}

TEST(FileDialogEx, SeveralFilesComeInTheOrderChosen) {
    TempFolder folder;
    writeFile(folder / "a.dxf");
    writeFile(folder / "b.dwg");
    // folder / "" ends in a separator, so the dialog opens in the folder with no file name filled
    // in.
    CFileDialogEx dialog(true, "", folder / "", kFileAllowMultiSelect | kFileHideReadOnly);
    // Quoted names separated by a space; b.dwg comes first and must stay first, so the result is
    // not sorted.
    ASSERT_TRUE(typeAndConfirm(dialog, "\"b.dwg\" \"a.dxf\""));
    EXPECT_EQ(dialog.GetPathNames(), (std::vector<std::string>{folder / "b.dwg", folder / "a.dxf"}));
}

TEST(FileDialogEx, RefusesANameThatCannotBeWrittenWithTheReadOnlyFlag) {
    // A folder of ours made read-only binds every user but the superuser; for the superuser
    // the kernel's folder of the first process takes no new files either.
    TempFolder folder;
    fs::path locked = folder / "locked";
    fs::create_directory(locked);
    // Read and search only: the folder can be listed but no file can be created in it.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    // The superuser ignores folder permissions, so /proc/1 serves as the unwritable folder
    // instead.
    if (::geteuid() == 0) locked = "/proc/1";
    // Guards the premise: if the folder could be written, the refusal below would prove nothing.
    ASSERT_NE(::access(locked.c_str(), W_OK), 0);
    // Messages the dialog shows to the user are collected in services.messages, which the checks
    // below read.
    InstalledScriptedServices services;
    {
        CFileDialogEx dialog(false, "", locked / "new.txt", kFileNoReadOnlyReturn);
        EXPECT_FALSE(typeAndConfirm(dialog, "new.txt"));
        EXPECT_TRUE(dialog.isVisible()) << "the user picks another name";
        // One message, naming the full path the user chose.
        ASSERT_EQ(services.messages.size(), 1u);
        EXPECT_NE(services.messages[0].find((locked / "new.txt").string()), std::string::npos);
    }
    CFileDialogEx dialog(false, "", locked / "new.txt", 0);
    EXPECT_TRUE(typeAndConfirm(dialog, "new.txt")) << "without the flag the caller finds out when it writes";
    // Uses the original path, not locked, which may name /proc/1; owner rights are restored so the
    // temporary folder can be removed.
    fs::permissions(folder / "locked", fs::perms::owner_all);
}

// A dialog made on the file dialog, recording what it was told.
class RecordingDialog : public CFileDialogEx {
public:
    using CFileDialogEx::CFileDialogEx;
    std::vector<std::string> events;
    // How many times OnFileNameOK still refuses; with 1 the first call sees 1 <= 0 and refuses,
    // the second sees 0 <= 0 and accepts.
    int refusals = 0;

protected:
    void OnInitDone() override { events.push_back("init"); }
    void OnSelChange(const std::string& path) override { events.push_back("selection " + path); }
    void OnTypeChange() override {
        events.push_back("type " + std::to_string(GetFilterIndex()) + " " + GetFileNameText());
    }
    bool OnFileNameOK() override {
        events.push_back("ok " + GetPathName());
        return refusals-- <= 0;
    }
    void OnDestroy() override { events.push_back("destroy"); }
};

// The type text comes from the provider the dialog installs, asked here directly for one file.
TEST(FileDialogEx, NamesFileTypesWithoutReadingTheFiles) {
    // Some files never answer a read (the kernel's log in /proc): a type told from the bytes of
    // the files listed would hang the dialog there. A file without an extension whose bytes
    // begin as a PDF's is of no known type by its name.
    TempFolder folder;
    const fs::path unnamed = folder / "notes";
    std::ofstream(unnamed) << "%PDF-1.4\n";
    CFileDialogEx dialog(true, "", unnamed.string(), 0);
    const QAbstractFileIconProvider* provider = dialog.iconProvider();
    ASSERT_NE(provider, nullptr);
    const QString type = provider->type(QFileInfo(QString::fromStdString(unnamed.string())));
    EXPECT_FALSE(type.contains(QStringLiteral("PDF"))) << type.toStdString();
    // Some type text is still given, just none taken from the file's bytes.
    EXPECT_FALSE(type.isEmpty());
}

TEST(FileDialogEx, TellsTheDialogsMadeOnItWhatTheUserDoes) {
    TempFolder folder;
    writeFile(folder / "other.dxf");
    RecordingDialog dialog(false, "", folder / "plan.dwg", kFileHideReadOnly,
                           "Drawing(*.dwg)|*.dwg|DXF R12(*.dxf)|*.dxf|DXF 2000(*.dxf)|*.dxf||");
    dialog.refusals = 1;
    dialog.SetFilterIndex(2);
    // Indices start at 1 and there are three types, so 0 and 4 are both ignored and the index
    // stays 2.
    dialog.SetFilterIndex(0);  // outside the filter: no change
    dialog.SetFilterIndex(4);
    EXPECT_EQ(dialog.GetFileNameText(), "plan.dwg") << "the name the dialog was given stays";
    dialog.show();
    dialog.hide();
    dialog.show();
    // No events before the first show, and hiding and showing again does not report init a second
    // time.
    EXPECT_EQ(dialog.events, std::vector<std::string>{"init"}) << "told once";
    EXPECT_EQ(dialog.GetFilterIndex(), 2);
    SelectInList(dialog, folder / "other.dxf");
    EXPECT_EQ(dialog.events.back(), "selection " + folder / "other.dxf");
    dialog.SetFileNameText("other.dxf");

    auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    dialog.events.clear();
    // From type 2, down gives 3 and two ups give 2 then 1; each event reports the index and the
    // field's text at that moment.
    QTest::keyClick(types, Qt::Key_Down);
    dialog.SetFileNameText("renamed.dwg");
    QTest::keyClick(types, Qt::Key_Up);
    QTest::keyClick(types, Qt::Key_Up);
    // The field keeps what it held through each change (Qt would put the type's extension on).
    EXPECT_EQ(dialog.events,
              (std::vector<std::string>{"type 3 other.dxf", "type 2 renamed.dwg", "type 1 renamed.dwg"}));

    dialog.events.clear();
    // With refusals at 1, the first accept is refused and the second closes the dialog, so "ok" is
    // recorded twice before "destroy".
    static_cast<QDialog&>(dialog).accept();
    EXPECT_TRUE(dialog.isVisible()) << "the first name was refused";
    static_cast<QDialog&>(dialog).accept();
    EXPECT_FALSE(dialog.isVisible());
    const std::string chosen = folder / "renamed.dwg";
    EXPECT_EQ(dialog.events, (std::vector<std::string>{"ok " + chosen, "ok " + chosen, "destroy"}));
    // The type chosen last with the keys is kept after the dialog closes.
    EXPECT_EQ(dialog.GetFilterIndex(), 1);

    RecordingDialog cancelled(true, "", "", 0, "");
    cancelled.show();
    cancelled.reject();
    // A cancelled dialog reports init and destroy only, with no name check in between.
    EXPECT_EQ(cancelled.events, (std::vector<std::string>{"init", "destroy"}));
}

TEST(FileDialogEx, PanelsGoBesideOrUnderTheFiles) {
    TempFolder folder;
    for (const auto place : {CFileDialogEx::PanelPlace::Right, CFileDialogEx::PanelPlace::Below}) {
        CFileDialogEx dialog(false, "", folder / "", 0, "Text(*.txt)|*.txt||");
        auto* panel = new QLabel("panel");
        panel->setMinimumSize(120, 60);
        dialog.AddPanel(panel, place);
        dialog.resize(800, 500);
        dialog.show();
        QApplication::processEvents();
        // Maps a widget's top-left corner into the dialog's coordinates, so widgets in different
        // layouts can be compared.
        const auto placed = [&](QWidget* widget) { return QRect(widget->mapTo(&dialog, QPoint()), widget->size()); };
        const QRect list = placed(dialog.findChild<QSplitter*>("splitter"));  // the folders and files
        const QRect types = placed(dialog.findChild<QComboBox*>("fileTypeCombo"));
        const QRect name = placed(dialog.findChild<QLineEdit*>("fileNameEdit"));
        const QRect shown = placed(panel);
        EXPECT_TRUE(panel->isVisible());
        if (place == CFileDialogEx::PanelPlace::Right) {
            // Right of both the file list and the name field, that is, beside the whole file area.
            EXPECT_GT(shown.left(), list.right());
            EXPECT_GT(shown.left(), name.right());
        } else {
            // Below both the type selector and the list, that is, under the whole file area.
            EXPECT_GT(shown.top(), types.bottom());
            EXPECT_GT(shown.top(), list.bottom());
        }
    }
}

TEST(FileDialogEx, DoModalTellsWhichButtonEndedIt) {
    TempFolder folder;
    writeFile(folder / "plan.dxf");
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "ok" : "cancel");
        CFileDialogEx dialog(true, "", folder / "plan.dxf", kFileMustExist, "DXF(*.dxf)|*.dxf||");
        // A zero-delay timer runs only once DoModal's event loop is running, so the dialog is
        // already open when it is closed.
        QTimer::singleShot(0, &dialog, [&] {
            if (ok)
                static_cast<QDialog&>(dialog).accept();
            else
                dialog.reject();
        });
        // Accept maps to kIdOk and reject to kIdCancel; the path is only checked after OK.
        EXPECT_EQ(dialog.DoModal(), ok ? kIdOk : kIdCancel);
        if (ok) {
            EXPECT_EQ(dialog.GetPathName(), folder / "plan.dxf");
        }
    }
}

} // namespace
} // namespace tracemill::test
