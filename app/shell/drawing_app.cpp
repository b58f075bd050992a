#include "app/shell/drawing_app.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/batch/batch_convert.h"
#include "app/convert/conversion_library.h"
#include "app/render/drawing_object.h"
#include "app/render/drawing_preload.h"
#include "app/services/file_paths.h"
#include "app/services/language_texts.h"
#include "app/services/message_box.h"
#include "app/services/progress_step.h"
#include "app/services/registry_key.h"
#include "app/shell/busy_guard.h"
#include "app/shell/child_frame.h"
#include "app/shell/command_line.h"
#include "app/shell/crc32.h"
#include "app/shell/dialogs/about_dialog.h"
#include "app/shell/dialogs/password_dialogs.h"
#include "app/shell/file_association.h"
#include "app/shell/main_frame.h"
#include "app/shell/program_files.h"
#include "app/shell/shell_icons.h"
#include "app/shell/start_trace.h"
#include "app/shell/ui_services.h"
#include "toolkit/core/file_problems.h"

namespace tracemill {
namespace {

constexpr const char* kDefaultLanguageFile = "english.lan";

std::string recentFileValueName(int index) { return "Openedfile" + std::to_string(index); }

bool hasExtension(const std::string& path, std::string_view extension) {
    const std::string own = GetPathExt(path);
    return own.size() == extension.size() &&
           std::equal(own.begin(), own.end(), extension.begin(),
                      [](char a, char b) { return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b)); });
}

// A name the command line opens as a drawing of its own (no option ends so).
bool isDrawingName(const std::string& argument) {
    return hasExtension(argument, ".dwg") || hasExtension(argument, ".dxf");
}

// The path with its folders resolved (links followed, "." and ".." taken out): one name for
// one file, compared exactly.
std::string canonicalPath(const char* path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return path;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal().string() : canonical.string();
}

// A drawing that did not open: the program's own words, then the file and why, each on a line
// of its own, so that the user knows which file failed and what to do about it.
void ShowOpenFailure(const std::string& path, const std::string& reason) {
    ShowMessageBox(LookupText("OpenFileFail", "Open file failure!") + "\n" + path + "\n" + reason);
}

// Runs `run` once, from the event loop, when the window has first been exposed on the screen
// (at once when it is already).
class ExposedOnce : public QObject {
public:
    ExposedOnce(QWindow* window, std::function<void()> run) : QObject(window), run_(std::move(run)) {
        if (window->isExposed()) {
            Run();
        } else {
            window->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            Run();
        }
        return false;
    }

private:
    void Run() {
        QTimer::singleShot(0, parent(), std::move(run_));
        deleteLater();
    }
    std::function<void()> run_;
};

void WhenOnScreen(QWidget* window, std::function<void()> run) {
    window->winId();
    new ExposedOnce(window->windowHandle(), std::move(run));
}

} // namespace

CDrawingApp::CDrawingApp(std::vector<std::string> arguments, std::string programFolder, AppWindow window)
    : arguments_(std::move(arguments)), programFolder_(std::move(programFolder)), window_(window) {}

CDrawingApp::~CDrawingApp() = default;

bool CDrawingApp::InitInstance() {
    // "tracemill DRAWING", the desktop's open of a drawing: the drawing is read while the
    // window is made and shown.
    if (window_ == AppWindow::Main && arguments_.size() == 1 && isDrawingName(arguments_[0]))
        StartDrawingPreload(canonicalPath(arguments_[0].c_str()));
    // The settings root: "Quillon" / "Tracemill".
    QCoreApplication::setOrganizationName("Quillon");
    QCoreApplication::setApplicationName("Tracemill");
    InitDLL();
    // The library's progress reaches the main frame's progress dialog, or the bar of a batch
    // run's file while one is converted here.
    DWG_SetProgressCallBackFuns(
        nullptr,
        [](double percent) {
            if (BatchFileUnderWay()) {
                BatchProgressCallback(int(percent));
            } else {
                ProgressStep(int32_t(percent));
            }
        },
        nullptr);
    BuildCrc32Table();
    if (!LoadLanguageAtStartup()) return false;
    // The pen-set files become a type the desktop knows with Create association (or the
    // install), never at start: a run from a build folder leaves the user's MIME data alone.
    if (window_ == AppWindow::Main) {
        // A protected drawing's password is asked of the user; without a window there is no
        // one to ask, and the library gets no password.
        DWG_SetPasswordCallbackFunc(DrawingPasswordCallback);
        CUiServices::RouteMessageBoxes();
        mainFrame_ = std::make_unique<CMainFrame>(*this, programFolder_);
    }
    LoadRecentFiles();
    if (!mainFrame_) {
        // Without a window the program has nothing more to do once its command line ran.
        if (arguments_.empty()) return true;
        HandleCommandLine();
        return false;
    }
    mainFrame_->PostRebuildRecentMenu();
    mainFrame_->show();
    mainFrame_->PostRebuildAssociationMenu();
    // The drawings named on the command line open once the main window is on the screen: the
    // user sees the program at once, the open's progress over it, and what does not open is
    // told over it.
    WhenOnScreen(mainFrame_.get(), [this] {
        NoteStartEvent(StartEvent::MainWindowOnScreen);
        if (!arguments_.empty() && !HandleCommandLine()) mainFrame_->close();
        commandLineRan_ = true;
    });
    return true;
}

int CDrawingApp::ExitInstance() {
    DiscardDrawingPreload();
    mainFrame_.reset();
    SaveRecentFiles();
    UninitDLL();
    return commandLineSucceeded_ ? 0 : 1;
}

bool CDrawingApp::LoadLanguageAtStartup() {
    std::string name;
    CRegistryKey key;
    const bool stored =
        key.Open("Language") == kRegSuccess && key.QueryString(name, "LanguageFileName") == kRegSuccess;
    key.Close();
    // A folder in the stored value is dropped: language files live with the program.
    name = GetPathFileName(name);
    if (name.empty()) name = kDefaultLanguageFile;
    std::string path = FindProgramFile(programFolder_, name);
    if (path.empty()) path = FindProgramFile(programFolder_, kDefaultLanguageFile);
    if (path.empty()) path = programFolder_ + kDefaultLanguageFile;
    LoadLanguageFile(path);
    languageFilePath_ = path;
    // Without a name stored the default is what the next start takes too: nothing is written.
    const std::string chosen = GetPathFileName(path);
    if ((stored || chosen != kDefaultLanguageFile) && key.Create("Language") == kRegSuccess)
        key.SetString(chosen, "LanguageFileName");
    return true;
}

void CDrawingApp::LoadRecentFiles() {
    recentFiles_ = {};
    CRegistryKey key;
    if (key.Open("OpenedFiles") != kRegSuccess) return;
    for (int i = 0; i < kRecentFileCount; ++i) {
        std::string value;
        if (key.QueryString(value, recentFileValueName(i)) != kRegSuccess) break;
        recentFiles_[size_t(i)] = value;
    }
}

void CDrawingApp::SaveRecentFiles() const {
    CRegistryKey key;
    if (key.Create("OpenedFiles") != kRegSuccess) return;
    // From the first empty entry on every value is cleared, so no entry of an older, longer
    // list stays behind; a value that is not there reads as cleared, and is not written.
    bool ended = false;
    for (int i = 0; i < kRecentFileCount; ++i) {
        const std::string& entry = recentFiles_[size_t(i)];
        if (entry.empty()) ended = true;
        std::string held;
        if (ended && (key.QueryString(held, recentFileValueName(i)) != kRegSuccess || held.empty())) continue;
        key.SetString(ended ? std::string() : entry, recentFileValueName(i));
    }
}

bool CDrawingApp::HandleCommandLine() {
    // A drawing named that does not open is told as a name refused is: on standard error at
    // once, then in the failure box (its line came only once the box was closed).
    CCommandLine commandLine(
        arguments_, [this](const std::string& path) { return OpenDocument(path.c_str(), false); },
        [this](const std::string& path, const std::string& reason) {
            if (mainFrame_) ShowOpenFailure(path, reason);
        });
    const bool goOn = commandLine.Run();
    commandLineSucceeded_ = commandLine.AllSucceeded();
    return goOn;
}

std::string CDrawingApp::OpenDocument(const char* path, bool tellFailure) {
    if (!mainFrame_) {
        documentsToOpen_.emplace_back(path);
        return "this run has no window to show drawings in; convert them with /r, /x or /g";
    }
    if (CBusyGuard::IsBusy()) return "another operation is under way";
    const std::string canonical = canonicalPath(path);
    if (mainFrame_->ActivateOpenChild(canonical)) return {};
    // A drawing that does not open leaves the drawing that was active the active one.
    const QPointer<CChildFrame> active = mainFrame_->GetActiveChild();
    const bool anyActive = active != nullptr;
    const auto activateBefore = [&] {
        if (active && mainFrame_ && mainFrame_->GetActiveChild() != active) mainFrame_->ActivateChild(active);
    };
    CChildFrame* child = mainFrame_->CreateNewChild();
    child->setWindowTitle(QString::fromStdString(LookupText("ChildNoDrawing", "No Drawing file")));
    child->setWindowIcon(GetShellIcon(hasExtension(canonical, ".dxf")   ? ShellIcon::DrawingDxf
                                      : hasExtension(canonical, ".dwf") ? ShellIcon::DrawingDwf
                                                                       : ShellIcon::DrawingDwg));
    mainFrame_->RegisterChild(child);
    if (child->OpenDrawingFile(canonical) != 0) {
        // A Stop of the user's is no failure to tell about.
        std::string failure;
        if (!child->WasOpenStopped()) {
            failure = child->GetDrawingObject()->GetOpenFailure();
            if (failure.empty()) failure = "it cannot be read";
            if (tellFailure) ShowOpenFailure(canonical, failure);
        }
        delete child;
        activateBefore();
        return failure;
    }
    child->setWindowTitle(QString::fromStdString(canonical));
    if (mainFrame_->IsFullScreen()) {
        child->show();
        child->ToggleFullScreen();
    } else if (!anyActive) {
        child->showMaximized();
    } else {
        child->show();
    }
    mainFrame_->ActivateChild(child);
    // Stopped during its first picture, the open leaves nothing behind either.
    if (!child->DrawFirstPicture()) {
        delete child;
        activateBefore();
        return {};
    }
    AddToRecentFiles(canonical);
    return {};
}

void CDrawingApp::OnFileOpen() {
    if (CBusyGuard::IsBusy()) return;
    const std::string filter = LookupText("AllDrawingType", "All drawing type(*.dwg,*.dxf,*.dwt,*.dwf)") +
                               "|*.dwg;*.dxf;*.dwt;*.dwf|" + LookupText("DrawingType", "Drawing type(*.dwg)") +
                               "|*.dwg|" + LookupText("DxfType", "DXF type(*.dxf)") + "|*.dxf|" +
                               LookupText("DwtType", "drawing template file(*.dwt)") + "|*.dwt|" +
                               LookupText("DwfType", "DWF type(*.dwf)") + "|*.dwf||";
    const std::string path = CUiServices::Get().AskOpenDrawingName(LookupText("OpenCaption", "Open"), filter,
                                                                   mainFrame_.get());
    if (!path.empty()) OpenDocument(path.c_str());
}

void CDrawingApp::OnOpenDrawing(int which) {
    if (which == 0) {
        OnFileOpen();
    } else if (which >= 1 && which <= kRecentFileCount) {
        const std::string entry = recentFiles_[size_t(which - 1)];
        if (entry.empty()) return;
        // An entry whose file is gone says so and offers to take it off the list (the file
        // may be on a disk not mounted now).
        if (FileExists(entry)) {
            OpenDocument(entry.c_str());
        } else if (CUiServices::Get().AskYesNo(LookupText("OpenFileFail", "Open file failure!") + "\n" + entry + "\n" +
                                                   std::strerror(ENOENT) + "\n\n" +
                                                   LookupText("RecentFileGoneRemove",
                                                              "Remove it from the list of recent files?"),
                                               mainFrame_.get())) {
            RemoveFromRecentFiles(entry);
        }
    }
}

void CDrawingApp::PostOpenDrawing(int which) {
    QObject* context = mainFrame_ ? static_cast<QObject*>(mainFrame_.get()) : QCoreApplication::instance();
    if (!context) return;
    QTimer::singleShot(0, context, [this, which] { OnOpenDrawing(which); });
}

void CDrawingApp::OpenDroppedFiles(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        if ((hasExtension(path, ".dxf") || hasExtension(path, ".dwg")) && FileExists(path)) {
            OpenDocument(path.c_str());
            continue;
        }
        // What was dropped and does not open is told, not passed over.
        std::string why;
        if (DirectoryExists(path)) {
            why = LookupText("DropFolderNotDrawing", "it is a folder, not a drawing");
        } else {
            why = dbReadProblem(path);
            if (why.empty()) why = LookupText("DropNotDrawing", "only .dwg and .dxf drawings open when dropped");
        }
        ShowOpenFailure(path, why);
    }
}

void CDrawingApp::RemoveFromRecentFiles(const std::string& path) {
    const auto found = std::find(recentFiles_.begin(), recentFiles_.end(), path);
    if (found == recentFiles_.end()) return;
    std::move(found + 1, recentFiles_.end(), found);
    recentFiles_.back().clear();
    if (mainFrame_) mainFrame_->PostRebuildRecentMenu();
}

void CDrawingApp::AddToRecentFiles(const std::string& path) {
    const auto found = std::find(recentFiles_.begin(), recentFiles_.end(), path);
    if (found == recentFiles_.begin()) return;
    // The entries above the path's place (or all but the oldest) move down one place.
    const auto end = found != recentFiles_.end() ? found : recentFiles_.end() - 1;
    std::move_backward(recentFiles_.begin(), end, end + 1);
    recentFiles_[0] = path;
    if (mainFrame_) mainFrame_->PostRebuildRecentMenu();
}

void CDrawingApp::OnAppAbout() {
    if (CBusyGuard::IsBusy()) return;
    CAboutDialog about(mainFrame_.get());
    about.exec();
}

} // namespace tracemill
