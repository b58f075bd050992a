// The main frame: the program's one top-level window. It holds the drawing windows (child
// frames) in its MDI area, the toolbar, the status bar with the layout tabs of the active
// drawing (and a progress bar while a drawing opens), the progress window of long operations,
// and the commands of the program, each under its command id so that menus and toolbars
// reach them by id. It remembers its place on the screen between runs ("WinPos"), switches a
// full-screen mode, arranges the drawing windows (cascade, horizontal tile, the minimised ones
// lined up), opens the help file and the maker's web pages, and opens drawings that are
// dropped on it or asked for with a double click on the empty area.
#pragma once

#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/services/progress_dialog.h"
#include "app/shell/command_table.h"
#include "app/shell/toolbar_images.h"

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QProgressBar;
class QToolBar;

namespace tracemill {

class CChildFrame;
class CDrawingApp;
class CProgressWindow;
class CTabsetCtrl;

class CMainFrame : public QMainWindow, public CommandHost {
public:
    static constexpr const char* kTitle = "Kirv Tracemill";
    // The file the help command opens, looked for among the program's files.
    static constexpr const char* kHelpFile = "tracemill-help.html";
    // Width of the status bar's first pane in pixels.
    static constexpr int kFirstPaneWidth = 350;

    // Builds the window (toolbar, status bar with the tabs, the progress window) at the place
    // the settings keep, hidden. `app` opens the drawings it is asked for.
    CMainFrame(CDrawingApp& app, std::string programFolder);
    // Keeps the window's place in the settings (the place before full screen while in it).
    ~CMainFrame() override;

    CDrawingApp& GetApp() const { return app_; }
    QMdiArea* GetMdiArea() const { return mdiArea_; }
    CTabsetCtrl* GetTabs() const { return tabs_; }
    QToolBar* GetToolBar() const { return toolBar_; }
    CProgressDialog& GetProgressDialog() { return progressDialog_; }
    CProgressWindow* GetProgressWindow() const { return progressWindow_; }

    // --- Drawing windows.
    // A new child frame in the MDI area, not yet shown.
    CChildFrame* CreateNewChild();
    void RegisterChild(CChildFrame* child);
    void UnregisterChild(CChildFrame* child);
    const std::vector<CChildFrame*>& GetChildFrames() const { return children_; }
    // The child frame the user works in (the last one activated), or null.
    CChildFrame* GetActiveChild() const;
    // Activates the first frame whose drawing's source path is `path` exactly; false when
    // none shows it.
    bool ActivateOpenChild(const std::string& path);
    void ActivateChild(CChildFrame* child);

    // --- The status bar.
    // Hides the tabs and shows the text with a progress bar beside it.
    void BeginStatusProgress(const std::string& text);
    void EndStatusProgress();
    // The progress bar of the status bar between Begin and End; null otherwise.
    QProgressBar* GetStatusProgress() const { return statusProgress_; }
    QLabel* GetStatusText() const { return statusText_; }
    // The pick prompt in the tabs' place while the active drawing's canvas picks a window.
    QLabel* GetStatusPrompt() const { return statusPrompt_; }
    // The canvas's coordinate text in the first pane.
    void SetStatusCoordinates(const std::string& text);
    // The active drawing's notice (entities it could not draw) in a pane of its own beside the
    // tabs; the pane hides when the active drawing has none.
    void ShowDrawingNotice();
    // Makes the notice pane as high as its text wrapped at its width.
    void FitNoticeHeight();
    QLabel* GetStatusNotice() const { return statusNotice_; }

    // The tabs and the title follow the active drawing (now, or once the current event ends).
    void OnActiveDrawingChanged();
    void PostActiveDrawingChanged();
    // The window title: the program's, with the active drawing's path in the form Qt gives a
    // frame whose drawing window is maximised ("TITLE - [PATH]"), in every state. Qt adds its
    // " - [CHILD]" only to a title that lacks it, and restores the title it kept when a window
    // leaves the maximised state, so a drawing window's change of state sets it again (after
    // Qt's own change).
    void UpdateTitle();

    // --- Commands. Every row of the command table with a handler is a command of the main
    // window from its start (AddTableCommands).
    // Adds the command (replacing one of that number): `run` is what it does, `enabled` (none:
    // always) when it can. Commands do not start while another operation runs. A command of
    // the command table takes its menu text from there when `text` is empty, its tooltip from
    // its hint and its keys (where its row says: the main window, never while a text field has
    // the focus, or every window).
    QAction* AddCommand(Command id, const QString& text, const QIcon& icon, std::function<void()> run,
                        std::function<bool()> enabled = {});
    QAction* FindCommand(Command id) const;
    // Makes the command tickable, ticked when `checked` says so.
    void SetCommandCheck(Command id, std::function<bool()> checked);
    // Runs the command when it is enabled; false when it did not run.
    bool RunCommand(Command id);
    // Enables and checks the commands as the state asks.
    void UpdateCommandStates();

    // --- Menus (main_frame_menus.cpp).
    // The menu bar for the state: with a drawing window active its menus (file, view, format,
    // option, window, help), else the frame's own (file, option, help); the recent entries;
    // entries whose command does not exist (yet) are left out.
    void RebuildMenus();
    // Every menu entry, top-level menu and toolbar tooltip from the language texts again; the
    // tabs and the title as the active drawing has them.
    void RebuildMenuTexts();
    // A menu entry highlighted (its command) or the menu closed (Command::None): the entry's
    // hint in the status bar in place of its panes (for a recent entry followed by its path); no
    // hint or a closed menu brings the panes back.
    void OnMenuSelect(Command id);
    // Adds the layout's items to the menu, its submenus made plain (their hints shown);
    // commands not added are left out.
    void FillMenu(QMenu* menu, const MenuLayout& layout);
    // Hovering an entry of the menu shows its hint in the status bar (OnMenuSelect).
    void ConnectMenuHints(QMenu* menu);
    // Takes out separators at the start, at the end and after another, and submenus left empty.
    static void TidyMenu(QMenu* menu);
    // The top-level menu of that language key (as "MainMenuFile"), or null.
    QMenu* FindMenu(const char* key) const;
    const CToolbarImages& GetToolbarImages() const { return toolbarImages_; }

    // The help file opened with the desktop's program, or "File not found :" and its path.
    void OnHelp();
    // The maker's home page (Command::HomePage) or product page (Command::OtherProducts), the
    // addresses of the About box, opened with the desktop.
    void OnOpenWebPage(Command id);
    // Full-screen mode on (only with a drawing window) or off.
    void OnFullScreen();
    bool IsFullScreen() const { return fullScreen_; }
    // Asks every drawing window to close.
    void OnCloseAll();
    // The batch recover window, modal over this one.
    void OnRecover();
    // The batch conversion window, modal over this one.
    void OnBatch();
    // The transmittal package window, modal over this one.
    void OnTransmit();
    // Makes the colour index the background of drawings (kept in the settings) and shows
    // every open drawing with it; nothing when it is the current one.
    void SetBackgroundColor(uint16_t colorIndex);
    // The "Pen Sets" dialog over the pen table and the stored pen sets.
    void OnPrintPens();
    // The Set Language dialog; a language chosen relabels the menus at once.
    void OnLanguage();
    // The colour dialog on the background colour; the colour chosen becomes the background.
    void OnBackgroundColor();

    // --- The association entry of the Option menu: Create association while DWG files open
    // with another program (or none), Restore association while they open with this one.
    // Looks again whether they do and puts the matching entry in the Option menu's place.
    void OnRebuildAssociationMenu();
    bool IsAssociationEntryRestore() const { return associated_; }
    // The program as the association names it (this executable unless set).
    const std::string& GetProgramPath() const { return programPath_; }
    void SetProgramPath(std::string path) { programPath_ = std::move(path); }
    // The program becomes the handler of DWG and DXF files, or the handlers of before come
    // back; a message says whether it worked, and the entry is rebuilt.
    void OnCreateAssociation();
    void OnRestoreAssociation();

    // The rebuilds of the recent-file and association menus, once the current event ends
    // (the menus themselves come with the main menu): the hooks run then.
    void PostRebuildRecentMenu();
    void PostRebuildAssociationMenu();
    std::function<void()> onRebuildRecentMenu;
    std::function<void()> onRebuildAssociationMenu;
    int GetRecentMenuRebuildsPosted() const { return recentRebuildsPosted_; }

    // The window's place as kept in the settings: left, top, width, height.
    QRect GetKeptPlacement() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

    // --- The handlers and enable rules of the command table (CommandHost).
    void RunOpen(Command) override;
    void RunCloseAll(Command) override;
    void RunFullScreen(Command) override;
    void RunHelp(Command) override;
    void RunRecover(Command) override;
    void RunBatch(Command) override;
    void RunBackgroundColor(Command) override;
    void RunLanguage(Command) override;
    void RunTransmit(Command) override;
    void RunAbout(Command) override;
    void RunWebPage(Command id) override;
    void RunPrintPens(Command) override;
    void RunSearchDirectories(Command) override;  // property_commands.cpp
    void RunPrint(Command) override;              // print_command.cpp
    void RunPdfTool(Command) override;            // print_command.cpp
    void RunExit(Command) override;
    void RunWindowArrangement(Command id) override;
    void RunRecentFile(Command id) override;
    void RunAssociation(Command id) override;
    void RunPickEnd(Command id) override;
    void RunSaveOrExport(Command id) override;
    void RunDrawingCommand(Command id) override;
    CommandState AnyDrawingState(Command) const override;
    CommandState ActiveDrawingState(Command) const override;
    CommandState FullScreenState(Command) const override;
    CommandState PrintState(Command) const override;  // print_command.cpp
    CommandState SaveOrExportState(Command) const override;
    CommandState DrawingCommandState(Command id) const override;
    CommandState PickState(Command id) const override;

private:
    void ReadWindowPosition();
    void SaveWindowPosition() const;
    // Every command of the command table that has a handler, its rule and its tick.
    void AddTableCommands();
    void LoadToolbarImages();
    void RestoreStatusPanes();
    // Adds the items to the menu; `newMenu` makes each submenu.
    void AddMenuItems(QMenu* menu, std::span<const MenuItem> items,
                      const std::function<QMenu*(QWidget*, const MenuLayout&)>& newMenu);

    struct CommandEntry {
        QAction* action = nullptr;
        std::function<void()> run;
        std::function<bool()> enabled;
        std::function<bool()> checked;
    };

    CDrawingApp& app_;
    std::string programFolder_;
    QMdiArea* mdiArea_;
    QToolBar* toolBar_;
    QLabel* statusText_;
    QLabel* statusPrompt_;
    QLabel* statusNotice_;
    CTabsetCtrl* tabs_;
    QProgressBar* statusProgress_ = nullptr;
    CProgressDialog progressDialog_;
    CProgressWindow* progressWindow_;
    std::vector<CChildFrame*> children_;
    CChildFrame* lastActive_ = nullptr;
    std::map<Command, CommandEntry> commands_;
    bool fullScreen_ = false;
    QRect placementBeforeFullScreen_;  // the frame's position and the client size ("WinPos")
    // The client area before full-screen mode, which leaving it restores: a client rectangle
    // does not depend on the frame's margins, which a full-screen window has none of until the
    // window manager has framed it again (moving the frame to its old position moved the
    // window by the title bar's height).
    QRect geometryBeforeFullScreen_;
    bool maximizedBeforeFullScreen_ = false;
    bool activeChangePosted_ = false;
    bool noticeFitPosted_ = false;  // FitNoticeHeight is to run once the events now queued are done
    bool statesAfterBusyPosted_ = false;  // the command states are taken again when the busy time ends
    int recentRebuildsPosted_ = 0;
    std::string programPath_;
    bool associated_ = false;
    std::vector<QMenu*> menus_;
    CToolbarImages toolbarImages_;
};

} // namespace tracemill
