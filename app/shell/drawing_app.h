// The application object: starts the program in its fixed order (settings, conversion
// library, CRC table, language texts, the main window, recent files, command line), opens
// drawings into windows of their own (or activates the window that shows one already), keeps
// the list of the five drawings opened last and ends the program in its fixed order. Without
// a window (conversions on the command line) it runs the parts that need none.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace tracemill {

class CMainFrame;

inline constexpr int kRecentFileCount = 5;

// Whether the program shows its main window.
enum class AppWindow { None, Main };

class CDrawingApp {
public:
    // `arguments` are the program's arguments after its name; `programFolder` (with its
    // trailing '/') is where the files shipped with the program are looked for.
    CDrawingApp(std::vector<std::string> arguments, std::string programFolder, AppWindow window = AppWindow::None);
    ~CDrawingApp();
    CDrawingApp(const CDrawingApp&) = delete;
    CDrawingApp& operator=(const CDrawingApp&) = delete;

    // Start-up; with a window the main frame is made before the recent files are read and
    // shown; the command line runs once it is on the screen (CommandLineRan). False ends the
    // program (a command-line conversion ran, or a run without a window has done its command
    // line).
    bool InitInstance();
    // With a window: the main window came on the screen and the command line has run.
    bool CommandLineRan() const { return commandLineRan_; }
    // Closes the main window (which keeps its place), writes the recent files back and lets
    // the conversion library go; the exit status: 0, or 1 when the command line failed (a
    // conversion failed, or a drawing named was not opened).
    int ExitInstance();

    // Loads the language file the settings name ("english.lan" when they name none or it is
    // not there), always from the program's folders; a missing file leaves the built-in
    // English texts. The name loaded is stored back. Always true.
    bool LoadLanguageAtStartup();
    // The command line (see command_line.h); false when the program ends.
    bool HandleCommandLine();
    // Shows a drawing in a window of its own, or activates the window that shows it already
    // (the same file by its canonical path: names differing in case are two drawings). A
    // drawing that does not open shows "Open file failure!" with the file and the reason on the
    // lines below, and leaves no window and no recent entry. Nothing while another operation
    // runs. Without a main window the drawing is only noted (GetDocumentsToOpen). Why the
    // drawing is not shown: empty when it is (or when the user stopped its open). Without
    // `tellFailure` the caller tells it (the command line: on standard error, then in the box).
    std::string OpenDocument(const char* path, bool tellFailure = true);
    // The File Open command: the open dialog, then OpenDocument of the chosen file.
    void OnFileOpen();
    // 0: the File Open command; 1 to 5: the recent entry of that number minus one (a file
    // that is gone shows "Open file failure!", its name and that it is gone, and asks whether
    // to take it off the list); other values nothing. PostOpenDrawing runs it once the current
    // event ends.
    void OnOpenDrawing(int which);
    void PostOpenDrawing(int which);
    // Opens the dropped files that exist and end in ".dwg" or ".dxf" (any case); each other one
    // says "Open file failure!", its name and why it does not open.
    void OpenDroppedFiles(const std::vector<std::string>& paths);
    // Puts the path at the head of the recent list (moving it up when it is in the list, the
    // oldest entry dropping out when the list is full) and asks for the menu to be rebuilt;
    // the path already at the head changes nothing and asks for nothing.
    void AddToRecentFiles(const std::string& path);
    // Takes the path off the recent list (the entries below it move up) and asks for the menu
    // to be rebuilt.
    void RemoveFromRecentFiles(const std::string& path);
    // The About box, modal over the main window.
    void OnAppAbout();

    CMainFrame* GetMainFrame() const { return mainFrame_.get(); }
    const std::array<std::string, kRecentFileCount>& GetRecentFiles() const { return recentFiles_; }
    const std::vector<std::string>& GetDocumentsToOpen() const { return documentsToOpen_; }
    const std::string& GetLanguageFilePath() const { return languageFilePath_; }

private:
    void LoadRecentFiles();
    void SaveRecentFiles() const;

    std::vector<std::string> arguments_;
    std::string programFolder_;
    AppWindow window_;
    std::unique_ptr<CMainFrame> mainFrame_;
    std::array<std::string, kRecentFileCount> recentFiles_;
    std::vector<std::string> documentsToOpen_;
    std::string languageFilePath_;
    bool commandLineSucceeded_ = true;
    bool commandLineRan_ = false;
};

} // namespace tracemill
