// What the windows ask of the user and of the desktop, through one object: message boxes
// (every ShowMessageBox of the program lands here while it is installed), the file dialogs
// and opening a file or web address with the desktop's program for it. The program installs
// the Qt implementation; a test installs one that answers by script and records the
// questions.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace tracemill {

class CUiServices {
public:
    virtual ~CUiServices();

    // A message with an OK button, modal over `parent` (the main window when null).
    virtual void ShowMessage(std::string_view text, QWidget* parent = nullptr);
    // The open dialog: `filter` in the program's form ("Label|*.a;*.b|Label 2|*.c||"). The
    // chosen path, or empty when the user cancelled. Only an existing file can be chosen.
    virtual std::string AskOpenFileName(const std::string& caption, const std::string& filter,
                                        QWidget* parent = nullptr);
    // The File Open dialog of drawings, with the preview of the file selected: the chosen
    // path, or empty when the user cancelled. Only an existing file can be chosen.
    virtual std::string AskOpenDrawingName(const std::string& caption, const std::string& filter,
                                           QWidget* parent = nullptr);
    // The open dialog for several files at once: the chosen paths, none when the user
    // cancelled.
    virtual std::vector<std::string> AskOpenFileNames(const std::string& caption, const std::string& filter,
                                                      QWidget* parent = nullptr);
    // A Yes/No question, modal over `parent`; true for Yes.
    virtual bool AskYesNo(std::string_view question, QWidget* parent = nullptr);
    // A Yes/No question before a file is replaced: No is the default button (Enter answers
    // No), as the file dialog's own question has it. True for Yes.
    virtual bool AskToReplace(std::string_view question, QWidget* parent = nullptr);
    // The save dialog: starts at `name`, `filter` in the program's form, `extension` (without
    // the dot; empty for none) added to a name typed without one; asks before an existing file
    // is replaced. The chosen path, or empty when the user cancelled.
    virtual std::string AskSaveFileName(const std::string& caption, const std::string& name,
                                        const std::string& filter, const std::string& extension,
                                        QWidget* parent = nullptr);
    // Opens a local file or a web address with the desktop's program. When the desktop cannot,
    // `onFailure` (when given) hears why, in words for the user: at once, or once the desktop's
    // opener (xdg-open, which runs the program it chose) ends with a failure.
    using DesktopFailure = std::function<void(const std::string& why)>;
    virtual void OpenWithDesktop(const std::string& pathOrUrl, DesktopFailure onFailure = {});

    // The installed object (the Qt one unless another was installed).
    static CUiServices& Get();
    // Installs `services` (null: the Qt one again) and routes the message boxes to it;
    // returns the one installed before. The object stays the caller's.
    static CUiServices* Install(CUiServices* services);
    // Routes the program's message boxes to the installed object, whichever it is.
    static void RouteMessageBoxes();
};

// The program's file filter in Qt's form: each "Label|*.a;*.b" pair becomes
// "Label (*.a *.b)", pairs joined by ";;". The file dialogs hide what Qt reads the patterns
// from, so that each type shows its label as the program gives it.
std::string QtFileFilter(const std::string& filter);

} // namespace tracemill
