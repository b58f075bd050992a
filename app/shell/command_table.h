// The program's commands in one table (command_table.cpp). A command is a `Command`, whose
// number the language files' keys and the stored menus use. Its row holds everything about it:
// its hint (shown in the status bar while its menu entry is highlighted, and as the toolbar
// button's tooltip), its menu text with the shortcut text shown beside it, the keys that run it,
// its toolbar image, when it is enabled and ticked, and what it does. Where it stands is told by
// the layouts beside the table: the two menu bars, the canvas's context menus and the toolbar.
// The menus, the toolbar and the hints are built from these alone; texts come from the language
// file, with the English defaults beside their keys.
//
// The enable rule and the handler are members of `CommandHost`, which the main window
// implements, so the table needs no window to be read and tested.
#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string>

#include "app/shell/shell_icon_ids.h"

namespace tracemill {

enum class Command : int {
    None = 0,  // no command: a separator in a layout, a menu closed
    FileOpen = 32783,
    Close = 32784,
    ZoomIn = 32786,
    ZoomOut = 32787,
    ZoomWindow = 32788,
    Pan = 32789,
    ZoomPrevious = 32790,
    ZoomExtents = 32791,
    PrintHint = 32792,  // a second number of Print, known by its hint only
    ViewTop = 32794,
    ViewBottom = 32795,
    ViewLeft = 32796,
    ViewRight = 32797,
    ViewFront = 32798,
    ViewBack = 32799,
    ViewSwIso = 32800,
    ViewSeIso = 32801,
    ViewNeIso = 32802,
    ViewNwIso = 32803,
    DynamicView3d = 32804,
    UcsIconOrigin = 32807,
    UcsIconOn = 32808,
    Redraw = 32809,
    BackgroundColor = 32810,
    PointStyle = 32813,
    Layer = 32815,
    Linetype = 32819,
    Viewpoint = 32820,
    SearchDirectories = 32823,
    Colors256 = 32824,
    BlackWhite = 32825,
    GrayColors = 32826,
    CloseAll = 32827,
    Export = 32842,
    Print = 32843,
    Batch = 32844,
    SaveAs = 32845,
    SaveAsBitmap = 32846,
    RecentFile1 = 32847,  // the recent entries, one number each
    RecentFile2 = 32848,
    RecentFile3 = 32849,
    RecentFile4 = 32850,
    RecentFile5 = 32851,
    PreviewPan = 32852,  // the print preview's own menu
    PreviewZoom = 32853,
    PreviewZoomFit = 32854,
    PreviewExit = 32855,
    CreateAssociation = 32858,
    RestoreAssociation = 32859,
    Language = 32861,
    OtherProducts = 32863,
    HomePage = 32864,
    FullScreen = 32865,
    Exit3dView = 32867,
    Units = 32871,
    RotateView = 32872,
    PdfTool = 32873,
    PrintPens = 32879,
    PickOk = 32880,
    PickCancel = 32881,
    Recover = 32882,
    Transmit = 32883,
    WindowArrangeIcons = 57649,
    WindowCascade = 57650,
    WindowTileHorizontal = 57651,
    About = 57664,
    Exit = 57665,
    Help = 57671,
};

// The command's number, as gtest and messages print it.
std::ostream& operator<<(std::ostream& out, Command command);

inline constexpr int kRecentFileCommands = 5;
// Recent entry `index` (0 the newest); the index of a recent entry's command, else -1.
constexpr Command RecentFileCommand(int index) { return Command(int(Command::RecentFile1) + index); }
constexpr int RecentFileIndex(Command command) {
    const int index = int(command) - int(Command::RecentFile1);
    return index >= 0 && index < kRecentFileCommands ? index : -1;
}

// What a command's enable rule tells: whether it can run, and whether its entry is a tick and
// ticked.
struct CommandState {
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
    friend bool operator==(const CommandState&, const CommandState&) = default;
};

// What the commands run on: the main window. Each handler and rule gets the command it serves,
// so that one serves a family of commands (the view commands of the drawing window, the recent
// entries, the window arrangements).
class CommandHost {
public:
    virtual ~CommandHost() = default;

    // Handlers.
    virtual void RunOpen(Command) = 0;
    virtual void RunCloseAll(Command) = 0;
    virtual void RunFullScreen(Command) = 0;
    virtual void RunHelp(Command) = 0;
    virtual void RunRecover(Command) = 0;
    virtual void RunBatch(Command) = 0;
    virtual void RunBackgroundColor(Command) = 0;
    virtual void RunLanguage(Command) = 0;
    virtual void RunTransmit(Command) = 0;
    virtual void RunAbout(Command) = 0;
    virtual void RunWebPage(Command) = 0;  // HomePage or OtherProducts
    virtual void RunPrintPens(Command) = 0;
    virtual void RunSearchDirectories(Command) = 0;
    virtual void RunPrint(Command) = 0;
    virtual void RunPdfTool(Command) = 0;
    virtual void RunExit(Command) = 0;
    virtual void RunWindowArrangement(Command) = 0;  // cascade, tile, icons
    virtual void RunRecentFile(Command) = 0;
    virtual void RunAssociation(Command) = 0;  // create or restore
    virtual void RunPickEnd(Command) = 0;       // PickOk or PickCancel
    virtual void RunSaveOrExport(Command) = 0;  // SaveAs, SaveAsBitmap, Export
    virtual void RunDrawingCommand(Command) = 0; // a view or format command of the active drawing

    // Enable rules.
    virtual CommandState AnyDrawingState(Command) const = 0;      // a drawing window exists
    virtual CommandState ActiveDrawingState(Command) const = 0;   // a drawing window is active
    virtual CommandState FullScreenState(Command) const = 0;
    virtual CommandState PrintState(Command) const = 0;
    virtual CommandState SaveOrExportState(Command) const = 0;
    virtual CommandState DrawingCommandState(Command) const = 0;  // the view command rules
    virtual CommandState PickState(Command) const = 0;
};

using CommandHandler = void (CommandHost::*)(Command);
using CommandRule = CommandState (CommandHost::*)(Command) const;

// Where a command's keys work.
enum class KeyScope : unsigned char {
    MainWindow,  // the main window, never while a text field has the focus
    Application, // every window of the program
};

struct CommandRow {
    Command id;
    const char* hintKey;       // null: no hint
    const char* hintDefault;
    const char* menuKey;       // null: no menu text of its own
    const char* menuDefault;
    const char* shortcutText;  // appended to the menu text, never translated ("\tCtrl+O"); may be null
    const char* keys;          // "O,Ctrl+O"; null for none
    std::optional<ShellIcon> icon;  // its toolbar image
    CommandRule rule;          // null: always enabled, no tick
    CommandHandler handler;    // null: a command of its own window (the print preview's) or a text only
    KeyScope keyScope = KeyScope::MainWindow;
};

// The row of the command, or null.
const CommandRow* FindCommandRow(Command command);
// Every row, sorted by command.
std::span<const CommandRow> GetCommandRows();

// The language text of the command's hint; empty for a command without one.
std::string GetCommandHint(Command command);
// The language text of the command's menu entry followed by its shortcut text; empty for a
// command without one.
std::string GetCommandMenuText(Command command);

// --- Layouts. A menu is a list of items: a command, a separator, a submenu, the recent
// entries, or the association entry (Create or Restore association, as the state asks).
struct MenuLayout;
struct MenuItem {
    // OpenWindows: the drawing windows, each an entry that activates it (the active one ticked).
    enum class Kind : unsigned char { Entry, Separator, Submenu, RecentFiles, Association, OpenWindows };
    Kind kind;
    Command command = Command::None;
    const MenuLayout* submenu = nullptr;
};
struct MenuLayout {
    const char* key;  // the language key of its title, also its object name ("MainMenuFile")
    const char* titleDefault;
    std::span<const MenuItem> items;
};

// The menu bar while no drawing window is active, and while one is.
std::span<const MenuLayout* const> GetFrameMenuBar();
std::span<const MenuLayout* const> GetDrawingMenuBar();
// The canvas's context menus: in orbit mode, while a window is picked, and else.
const MenuLayout& GetOrbitContextMenu();
const MenuLayout& GetPickContextMenu();
const MenuLayout& GetCanvasContextMenu();
// The toolbar's buttons in order, Command::None a separator.
std::span<const Command> GetMainToolbarLayout();

} // namespace tracemill
