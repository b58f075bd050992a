/*
 * The Qt implementation of CUiServices and the switch between it and an installed replacement.
 * Each dialog method builds a modal dialog over the window dialogParent picks, runs it, and turns
 * the result into a path, a list or a bool; any cancel gives an empty string, an empty list or
 * false. Get returns the installed object or the file-local Qt one. Install swaps the pointer and
 * routes the program's message boxes to messageToServices, which asks Get again on every message.
 * OpenWithDesktop runs xdg-open itself when it can, reporting failures later through the process's
 * signals, and otherwise falls back on QDesktopServices. QtFileFilter rewrites the program's
 * pipe-separated filters in Qt's form.
 */
#include "app/shell/ui_services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <vector>

#include "app/services/language_texts.h"
#include "app/services/message_box.h"
#include "app/shell/dialogs/dialog_results.h"
#include "app/shell/dialogs/file_dialog_ex.h"
#include "app/shell/dialogs/open_drawing_dialog.h"

namespace tracemill {
namespace {

// The object Get returns while nothing is installed: a plain CUiServices, whose virtual methods
// are the Qt ones below.
CUiServices qtServices;
// Null stands for the Qt object; the pointer is the caller's and is never deleted here.
CUiServices* installed = nullptr;

// Builds the string from the view's pointer and size, so the text need not end in a null.
QString qText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The window dialogs are modal over: the active window, else the first visible top-level one.
QWidget* dialogParent(QWidget* parent) {
    if (parent) return parent;
    if (QWidget* active = QApplication::activeWindow()) return active;
    // With no active window, for instance while focus is in another program, any visible top-level
    // window serves; null leaves the dialog without a parent.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible()) return widget;
    return nullptr;
}

// Asks Get on each call, so routing set once follows every later Install.
void messageToServices(std::string_view text) { CUiServices::Get().ShowMessage(text); }

std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Every separator ends a part, so adjacent separators give empty parts: "a|b||c" gives "a",
    // "b", "", "c", and "" gives one empty part.
    for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

} // namespace

CUiServices::~CUiServices() = default;

void CUiServices::ShowMessage(std::string_view text, QWidget* parent) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), qText(text), QMessageBox::Ok,
                    dialogParent(parent));
    box.exec();
}

std::string CUiServices::AskOpenFileName(const std::string& caption, const std::string& filter, QWidget* parent) {
    CFileDialogEx dialog(true, "", "", kFileMustExist | kFileHideReadOnly, filter, dialogParent(parent));
    dialog.SetTitle(caption);
    // Only kIdOk yields a path; any other result of DoModal counts as a cancel.
    return dialog.DoModal() == kIdOk ? dialog.GetPathName() : std::string();
}

std::string CUiServices::AskOpenDrawingName(const std::string& caption, const std::string& filter,
                                            QWidget* parent) {
    COpenDrawingDlg dialog("", "", kFileMustExist | kFileHideReadOnly, filter, dialogParent(parent));
    dialog.SetTitle(caption);
    return dialog.DoModal() == kIdOk ? dialog.GetPathName() : std::string();
}

std::vector<std::string> CUiServices::AskOpenFileNames(const std::string& caption, const std::string& filter,
                                                       QWidget* parent) {
    CFileDialogEx dialog(true, "", "", kFileAllowMultiSelect | kFileHideReadOnly, filter, dialogParent(parent));
    dialog.SetTitle(caption);
    // Any result but kIdOk returns an empty list before GetPathNames is read.
    if (dialog.DoModal() != kIdOk) return {};
    return dialog.GetPathNames();
}

bool CUiServices::AskYesNo(std::string_view question, QWidget* parent) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), qText(question),
                    QMessageBox::Yes | QMessageBox::No, dialogParent(parent));
    return box.exec() == QMessageBox::Yes;
}

std::string CUiServices::AskSaveFileName(const std::string& caption, const std::string& name,
                                         const std::string& filter, const std::string& extension, QWidget* parent) {
    CFileDialogEx dialog(false, extension, name, kFileOverwritePrompt, filter, dialogParent(parent));
    dialog.SetTitle(caption);
    return dialog.DoModal() == kIdOk ? dialog.GetPathName() : std::string();
}

bool CUiServices::AskToReplace(std::string_view question, QWidget* parent) {
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), qText(question),
                    QMessageBox::Yes | QMessageBox::No, dialogParent(parent));
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void CUiServices::OpenWithDesktop(const std::string& pathOrUrl, DesktopFailure onFailure) {
    const QString text = QString::fromStdString(pathOrUrl);
    // A text starting with '/' is a local file and becomes a file URL in the fallback; anything
    // else is parsed as a URL.
    const bool localFile = text.startsWith('/');
    // Drops the report when no callback was given, so the handlers below need not check.
    const auto fail = [onFailure](const std::string& why) {
        if (onFailure) onFailure(why);
    };
    // Looked up once, before the process starts, and copied into both handlers.
    const std::string noProgram = LookupText("HelpNoProgram", "the desktop has no program that opens it");
    // Qt hands the address to xdg-open and forgets it: what xdg-open then finds (no program
    // for the type, a program that fails) never reaches the user. Run by us, its status does.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        // In the fallback, Qt's boolean is the only sign of failure, and it is reported at once.
        if (!QDesktopServices::openUrl(localFile ? QUrl::fromLocalFile(text) : QUrl(text))) fail(noProgram);
        return;
    }
    // Parented to the application so it outlives this call; whichever handler sees its end calls
    // deleteLater.
    auto* process = new QProcess(qApp);
    process->setProgram(opener);
    process->setArguments({text});
    // xdg-open's output goes straight to the program's own standard output and error instead of
    // being buffered.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, &QProcess::finished, process, [process, fail, noProgram](int status, QProcess::ExitStatus exit) {
        process->deleteLater();
        if (exit == QProcess::NormalExit && status == 0) return;
        // xdg-open's own statuses: 2 the file does not exist, 3 no tool it needs was found.
        if (exit == QProcess::NormalExit && status == 3) return fail(noProgram);
        if (exit == QProcess::NormalExit && status == 2) return fail(LookupText("DesktopNoFile", "the desktop cannot find it"));
        // A crash reports "-1"; a normal exit with, say, status 4 reports "4".
        const std::string ended = exit == QProcess::NormalExit ? std::to_string(status) : std::string("-1");
        fail(FormatLanguageText(
            LookupText("DesktopOpenFailed", "the desktop could not open it (xdg-open ended with status %d)"), {ended}));
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, fail, noProgram](QProcess::ProcessError error) {
        // After other errors, such as a crash, finished still follows and reports them; a process
        // that never started emits no finished, so cleanup and the report happen here.
        if (error != QProcess::FailedToStart) return;
        process->deleteLater();
        fail(noProgram);
    });
    // Returns at once; the outcome arrives later on the event loop.
    process->start();
}

CUiServices& CUiServices::Get() { return installed ? *installed : qtServices; }

CUiServices* CUiServices::Install(CUiServices* services) {
    // Gives back the Qt object rather than null, so the caller can pass the result to Install to
    // restore the earlier state.
    CUiServices* previous = installed ? installed : &qtServices;
    installed = services;
    // Routed on every call, Install(nullptr) included.
    SetMessageBoxHandler(messageToServices);
    return previous;
}

void CUiServices::RouteMessageBoxes() { SetMessageBoxHandler(messageToServices); }

std::string QtFileFilter(const std::string& filter) {
    std::string text = filter;
    while (!text.empty() && text.back() == '|') text.pop_back();
    const std::vector<std::string> parts = splitAt(text, '|');
    std::string result;
    // Only whole pairs are used, so an odd last part is dropped: "Drawings|*.dwg;*.dxf|All|*.*||"
    // gives "Drawings (*.dwg *.dxf);;All (*.*)".
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string patterns = parts[i + 1];
        for (char& c : patterns)
            if (c == ';') c = ' ';
        // Qt takes the patterns from the last parentheses of a filter: the label's own
        // "(*.dwg,*.dxf)" stays text.
        if (!result.empty()) result += ";;";
        result += parts[i] + " (" + patterns + ")";
    }
    return result;
}

} // namespace tracemill
