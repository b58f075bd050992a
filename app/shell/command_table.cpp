/*
 * Defines the program's commands and their menus and toolbar as compile-time constants, and
 * answers lookups into them. kCommandRows holds one row per command, kept in id order so that
 * FindCommandRow can binary-search it. GetCommandHint and GetCommandMenuText both go through
 * FindCommandRow and pass a row's language key, with its English default, to LookupText. The
 * layouts are MenuLayout constants: their items name commands by id, mark separators, stand for
 * groups that the program's state decides (recent files, association, open windows), or point at
 * other layouts as submenus. The getters hand out spans and references to this static data, and
 * nothing here is changed after compilation.
 */
#include "app/shell/command_table.h"

#include <algorithm>
#include <iterator>
#include <ostream>

#include "app/services/language_texts.h"

namespace tracemill {

namespace {

using C = Command;
using H = CommandHost;
using I = ShellIcon;
// Written in the icon column of rows that have no toolbar image; it converts to an empty
// std::optional<ShellIcon>.
constexpr std::nullopt_t kNoIcon = std::nullopt;

// Sorted by command. Adding a command is one row here (and, for a new behaviour, its handler
// in CommandHost), then its place in a layout below. The five recent-file commands share a
// hint key, and so do the two print numbers; the recent entries take their menu texts from the
// recent list. Columns: command, hint key, hint default, menu text key, menu text default,
// shortcut text after the menu text (never translated), keys (comma-separated, as key
// sequences are written), toolbar image, enable rule, handler, where the keys work.
constexpr CommandRow kCommandRows[] = {
    {C::FileOpen, "MainMenuOpenHint", "Open existing drawing file", "MainMenuOpen", "&Open...", "\tCtrl+O", "O,Ctrl+O", I::FileOpen, nullptr, &H::RunOpen},
    {C::Close, "ChildMenuCloseHint", "Close this window", "ChildMenuClose", "&Close", nullptr, nullptr, kNoIcon, &H::DrawingCommandState, &H::RunDrawingCommand},
    {C::ZoomIn, "ChildMenuZoomInHint", "Zoom in", "ChildMenuZoomIn", "Zoom &In", "\tI", "I,Ctrl+I", I::ZoomIn, &H::DrawingCommandState, &H::RunDrawingCommand},
    {C::ZoomOut, "ChildMenuZoomOutHint", "Zoom out", "ChildMenuZoomOut", "Zoom &Out", "\tU", "U,Ctrl+U", I::ZoomOut, &H::DrawingCommandState, &H::RunDrawingCommand},
    {C::ZoomWindow, "ChildMenuZoomWinHint", "Zoom window", "ChildMenuZoomWin", "zoom &Window", "\tW", "W,Ctrl+W", I::ZoomWindow, &H::DrawingCommandState, &H::RunDrawingCommand},
    {C::Pan, "ChildMenuPanHint", "Real pan", "ChildMenuPan", "&Pan", "\tP", "P,Ctrl+P", I::Pan, &H::DrawingCommandState, &H::RunDrawingCommand},
    {C::ZoomPrevious, "ChildMenuZoomPreHint", "Zoom previous view", "ChildMenuZoomPre", "zoom Pre&vious", "\tQ", "Q,Ctrl+Q", I::ZoomPrevious, &H::DrawingCommandState, &H::RunDrawingCommand},
    {C::ZoomExtents, "ChildMenuZoomExtHint", "Zoom extent", "ChildMenuZoomExt", "zoom &Extents", "\tE", "E,Ctrl+E", I::ZoomExtents, &H::DrawingCommandState, &H::RunDrawingCommand},
    {C::PrintHint, "ChildMenuPrintHint", "Print drawing to ploter, printer, or file", nullptr, nullptr, nullptr, nullptr, kNoIcon, nullptr, nullptr},
    {C::ViewTop, "ChildMenuTopHint", "Sets the view point top", "ChildMenuTop", "&Top", nullptr, nullptr, kNoIcon, &H::DrawingCommandState, &H::RunDrawingCommand},
    {C::ViewBottom, "ChildMenuBottomHint", "Sets the view point bottom", "ChildMenuBottom", "&Bottom", nullptr, nullptr, kNoIcon, &H::DrawingCommandState, &H::RunDrawingCommand},
    {C::ViewLeft, "ChildMenuLeftHint", "Sets the view point left", "ChildMenuLeft", "&Left", nullptr, nullptr, kNoIcon, &H::DrawingCommandState, &H::RunDrawingCommand},
    {C::ViewRight, "ChildMenuRightHint", "Sets the view point right", "ChildMenuRight", "&Right", nullptr, nullptr, kNoIcon, &H::DrawingCommandState, &H::RunDrawingCommand},
    {C::ViewFront, "ChildMenuViewFrontHint", "Sets the view point Front", "ChildMenuViewFront", "&Front", nullptr, nullptr, kNoIcon, &H::DrawingCommandState, &H::RunDrawingCommand},
    {C::ViewBack, "ChildMenuViewBackHint", "Sets the view point back", "ChildMenuViewBack", "Bac&k", nullptr, nullptr, kNoIcon, &H::DrawingCommandState, &H::RunDrawingCommand},
    {C::ViewSwIso, "ChildMenuSWIsoHint", "Sets the view point SouthWest isometric", "ChildMenuSWIso", "&SW Isometric", nullptr, nullptr, kNoIcon, &H::DrawingCommandState, &H::RunDrawingCommand},
    {C::ViewSeIso, "ChildMenuSEIsoHint", "Sets the view point SouthEast isometric", "ChildMenuSEIso", "S&E Isometric", nullptr, nullptr, kNoIcon, &H::DrawingCommandState, &H::RunDrawingCommand},
    {C::ViewNeIso, "ChildMenuNEIsoHint", "Sets the view point NorthEast isometric", "ChildMenuNEIso", "&NE Isometric", nullptr, nullptr, kNoIcon, &H::DrawingCommandState, &H::RunDrawingCommand},
    {C::ViewNwIso, "ChildMenuNWIsoHint", "Sets the view point NorthWest isometric", "ChildMenuNWIso", "N&W Isometric", nullptr, nullptr, kNoIcon, &H::DrawingCommandState, &H::RunDrawingCommand},
    {C::DynamicView3d, "ChildMenu3DViewHint", "Defines a parallel projection or perspective view", "ChildMenu3DView", "3D D&ynamic view", "\tD", "D,Ctrl+D", I::Orbit, &H::DrawingCommandState, &H::RunDrawingCommand},
    {C::UcsIconOrigin, "ChildMenuUIORHint", "Keeps the UCS icon near the UCS origin if possible", "ChildMenuUIOR", "O&rigin", nullptr, nullptr, kNoIcon, &H::DrawingCommandState, &H::RunDrawingCommand},
    {C::UcsIconOn, "ChildMenuUIOnHint", "Turns on UCS icon", "ChildMenuUIOn", "&On", nullptr, nullptr, kNoIcon, &H::DrawingCommandState, &H::RunDrawingCommand},
    {C::Redraw, "ChildMenuRegenHint", "Regen view", "ChildMenuRegen", "&Redraw", "\tR", "R,Ctrl+R", I::Redraw, &H::DrawingCommandState, &H::RunDrawingCommand},
    {C::BackgroundColor, "MainMenuSetBkColorHint", "Set background color", "MainMenuSetBkColor", "&Background color...", nullptr, nullptr, kNoIcon, nullptr, &H::RunBackgroundColor},
    {C::PointStyle, "ChildMenuPtStyleHint", "Set display size & style of point", "ChildMenuPtStyle", "&Point Style...", nullptr, nullptr, kNoIcon, &H::DrawingCommandState, &H::RunDrawingCommand},
    {C::Layer, "ChildMenuLayerHint", "Set layer properties", "ChildMenuLayer", "&Layer...", "\tL", "L,Ctrl+L", kNoIcon, &H::DrawingCommandState, &H::RunDrawingCommand},
    {C::Linetype, "ChildMenuLinetypeHint", "Creates, loads and sets linetype", "ChildMenuLinetype", "Line&type...", nullptr, nullptr, kNoIcon, &H::DrawingCommandState, &H::RunDrawingCommand},
    {C::Viewpoint, "ChildMenuViewPointHint", "Sets the three-dimensional viewing direction", "ChildMenuViewPoint", "Sele&ct view point...", nullptr, nullptr, kNoIcon, &H::DrawingCommandState, &H::RunDrawingCommand},
    {C::SearchDirectories, "MainMenuSetShxDirHint", "Set shx &directory", "MainMenuSetShxDir", "Searching &directories...", nullptr, nullptr, kNoIcon, nullptr, &H::RunSearchDirectories},
    {C::Colors256, "ChildMenu256ColorsHint", "Show 256 colors", "ChildMenu256Colors", "256 &Colors", nullptr, nullptr, kNoIcon, &H::DrawingCommandState, &H::RunDrawingCommand},
    {C::BlackWhite, "ChildMenuBWColorHint", "Show black/white color", "ChildMenuBWColor", "&Black/White Color", nullptr, nullptr, kNoIcon, &H::DrawingCommandState, &H::RunDrawingCommand},
    {C::GrayColors, "ChildMenuGrayColorsHint", "Show gray depth", "ChildMenuGrayColors", "&Gray Color", nullptr, nullptr, kNoIcon, &H::DrawingCommandState, &H::RunDrawingCommand},
    {C::CloseAll, "ChildMenuCloseAllHint", "Close all drawing files", "ChildMenuCloseAll", "C&lose all", nullptr, nullptr, I::CloseAll, &H::AnyDrawingState, &H::RunCloseAll},
    {C::Export, "ChildMenuExportHint", "Export to other vector format file", "ChildMenuExport", "&Export...", "\tX", "X", kNoIcon, &H::SaveOrExportState, &H::RunSaveOrExport},
    {C::Print, "ChildMenuPrintHint", "Print drawing to ploter, printer, or file", "ChildMenuPrint", "&Print...", "\tT", "T", kNoIcon, &H::PrintState, &H::RunPrint},
    {C::Batch, "MainMenuBatchHint", "Batch transform file format", "MainMenuBatch", "&Batch transform...", "\tCtrl+B", "Ctrl+B", kNoIcon, nullptr, &H::RunBatch},
    {C::SaveAs, "ChildMenuSaveHint", "Save file", "ChildMenuSave", "Save &as...", "\tS", "S,Ctrl+S", kNoIcon, &H::SaveOrExportState, &H::RunSaveOrExport},
    {C::SaveAsBitmap, "ChildMenuSaveBmpHint", "Save into bitmap file format", "ChildMenuSaveBmp", "Save as &bitmap...", "\tB", "B", kNoIcon, &H::SaveOrExportState, &H::RunSaveOrExport},
    {C::RecentFile1, "MainMenuOpenHistory", "Open the file", nullptr, nullptr, nullptr, nullptr, kNoIcon, nullptr, &H::RunRecentFile},
    {C::RecentFile2, "MainMenuOpenHistory", "Open the file", nullptr, nullptr, nullptr, nullptr, kNoIcon, nullptr, &H::RunRecentFile},
    {C::RecentFile3, "MainMenuOpenHistory", "Open the file", nullptr, nullptr, nullptr, nullptr, kNoIcon, nullptr, &H::RunRecentFile},
    {C::RecentFile4, "MainMenuOpenHistory", "Open the file", nullptr, nullptr, nullptr, nullptr, kNoIcon, nullptr, &H::RunRecentFile},
    {C::RecentFile5, "MainMenuOpenHistory", "Open the file", nullptr, nullptr, nullptr, nullptr, kNoIcon, nullptr, &H::RunRecentFile},
    // The print preview's menu, which the preview runs itself (its keys too).
    {C::PreviewPan, nullptr, nullptr, "PreviewPan", "&Pan", "\tP", nullptr, kNoIcon, nullptr, nullptr},
    {C::PreviewZoom, nullptr, nullptr, "PreviewZoom", "&Zoom", "\tZ", nullptr, kNoIcon, nullptr, nullptr},
    {C::PreviewZoomFit, nullptr, nullptr, "PreviewZoomFit", "Zoom &Fit", "\tF", nullptr, kNoIcon, nullptr, nullptr},
    {C::PreviewExit, nullptr, nullptr, "PreviewExit", "E&xit", nullptr, nullptr, kNoIcon, nullptr, nullptr},
    {C::CreateAssociation, "MainMenuCreateAssociatedHint", "Create associated with dwg & dxf file", "MainMenuCreateAssociated", "&Create association", nullptr, nullptr, kNoIcon, nullptr, &H::RunAssociation},
    {C::RestoreAssociation, "MainMenuRestoreAssociatedHint", "Restore associated with dwg & dxf file", "MainMenuRestoreAssociated", "&Restore association", nullptr, nullptr, kNoIcon, nullptr, &H::RunAssociation},
    {C::Language, "MainMenuLanguageHint", "Select language", "MainMenuLanguage", "&Language...", nullptr, nullptr, kNoIcon, nullptr, &H::RunLanguage},
    {C::OtherProducts, "MainMenuBrowseProductsHint", "Browse other products of Quillon studio", "MainMenuBrowseProducts", "&Other products of Pellarn", nullptr, nullptr, kNoIcon, nullptr, &H::RunWebPage},
    {C::HomePage, "MainMenuHomePageHint", "Browse Quillon studio home page", "MainMenuHomePage", "&Pellarn Homepage", nullptr, nullptr, kNoIcon, nullptr, &H::RunWebPage},
    {C::FullScreen, "ChildMenuFullScreenHint", "switch full screen mode", "ChildMenuFullScreen", "&Full Screen", "\tF", "F", I::FullScreen, &H::FullScreenState, &H::RunFullScreen},
    {C::Exit3dView, "ChildMenuExit3DViewHint", "Exit 3d dynamic view set", "ChildMenuExit3DView", "E&xit", nullptr, nullptr, kNoIcon, &H::DrawingCommandState, &H::RunDrawingCommand},
    {C::Units, nullptr, nullptr, "ChildMenuUnits", "&Units...", nullptr, nullptr, kNoIcon, &H::DrawingCommandState, &H::RunDrawingCommand},
    {C::RotateView, "ChildMenuRotateViewHint", "Rotate view", "ChildMenuRotateView", "R&otate view...", nullptr, nullptr, kNoIcon, &H::DrawingCommandState, &H::RunDrawingCommand},
    {C::PdfTool, "ChildMenuPDFExportHint", "Convert one or more ACAD files into one PDF files", "ChildMenuPDFExport", "&PDF Export tool...", nullptr, nullptr, kNoIcon, nullptr, &H::RunPdfTool},
    {C::PrintPens, "MainMenuPntColorSetsHint", "Set the width and color of print pen", "MainMenuPntColorSets", "Print &Pens", nullptr, nullptr, kNoIcon, nullptr, &H::RunPrintPens},
    {C::PickOk, nullptr, nullptr, "OkCaption", "Ok", nullptr, nullptr, kNoIcon, &H::PickState, &H::RunPickEnd},
    {C::PickCancel, nullptr, nullptr, "CancelCaption", "Cancel", nullptr, nullptr, kNoIcon, &H::PickState, &H::RunPickEnd},
    {C::Recover, "MainMenuFileRecover", "Repairs a damaged drawing", "ChildMenuRecover", "&Recover...", nullptr, nullptr, kNoIcon, nullptr, &H::RunRecover},
    {C::Transmit, "MainMenuFileeTransmit", "Creates a transmittal set of a drawing and related files", "ChildMenueTransmit", "eTra&nsmit...", nullptr, nullptr, kNoIcon, nullptr, &H::RunTransmit},
    {C::WindowArrangeIcons, "MainMenuArrangeIconHint", "Arrange icons at the bottom of the window", "MainMenuArrangeIcon", "&Arrange Icons", nullptr, nullptr, kNoIcon, &H::ActiveDrawingState, &H::RunWindowArrangement},
    {C::WindowCascade, "MainMenuCascadeHint", "Casade the windows", "MainMenuCascade", "&Cascade", nullptr, nullptr, kNoIcon, &H::ActiveDrawingState, &H::RunWindowArrangement},
    {C::WindowTileHorizontal, "MainMenuHorTileHint", "Tile windows horizontal", "MainMenuHorTile", "Tile &Horizontal", nullptr, nullptr, kNoIcon, &H::ActiveDrawingState, &H::RunWindowArrangement},
    {C::About, "MainMenuAboutHint", "About Tracemill", "MainMenuAbout", "&About...", nullptr, nullptr, kNoIcon, nullptr, &H::RunAbout},
    {C::Exit, "MainMenuExitHint", "Exit Tracemill", "MainMenuExit", "E&xit", "\tAlt+X", "Alt+X", kNoIcon, nullptr, &H::RunExit},
    {C::Help, "MainMenuIndexHint", "Show help", "MainMenuIndex", "&Help", nullptr, "F1", I::Help, nullptr, &H::RunHelp, KeyScope::Application},
};

// --- Layouts.
using K = MenuItem::Kind;
// Shorthand for a menu item that runs a command. The entry's text, keys, icon and enable rule all
// come from the command's row, not from the item.
constexpr MenuItem entry(Command command) { return {K::Entry, command}; }
// A separator line; its command stays None and its submenu null, as MenuItem's defaults give.
constexpr MenuItem kSeparator{K::Separator};
// Stands for the recent-file entries as a group. Which of RecentFile1 to RecentFile5 appear, and
// their texts, come from the recent list, not from this layout.
constexpr MenuItem kRecentFiles{K::RecentFiles};
// Stands for the association entry; CreateAssociation and RestoreAssociation both have rows with
// the same handler, RunAssociation.
constexpr MenuItem kAssociation{K::Association};
// Stands for the list of drawing windows; here it appears only in the Window menu.
constexpr MenuItem kOpenWindows{K::OpenWindows};
// A submenu item keeps the address of another layout, with its command left as None. For the item
// to be constexpr, that address must be a constant, which holds here because every layout is a
// namespace-scope constant that outlives the item.
constexpr MenuItem submenu(const MenuLayout& layout) { return {K::Submenu, Command::None, &layout}; }

// The Export submenu used while no drawing is active holds only the PDF tool, whose row has no
// enable rule. Export, whose row has a rule, appears only in the drawing variant below.
constexpr MenuItem kFrameExportItems[] = {entry(C::PdfTool)};
// Shares its key with kDrawingExport, so both submenus take one title text and one object name.
constexpr MenuLayout kFrameExport{"MainMenuExportSubMenu", "&Export", kFrameExportItems};
constexpr MenuItem kFrameFileItems[] = {
    entry(C::FileOpen), entry(C::Recover), entry(C::Transmit), kSeparator, submenu(kFrameExport), kSeparator,
    entry(C::Batch),    kSeparator,        kRecentFiles,       entry(C::Exit)};
// Has the same key as kDrawingFile: the two File menus are separate layouts under one title.
constexpr MenuLayout kFrameFile{"MainMenuFile", "&File", kFrameFileItems};

constexpr MenuItem kDrawingExportItems[] = {entry(C::Export), entry(C::PdfTool)};
constexpr MenuLayout kDrawingExport{"MainMenuExportSubMenu", "&Export", kDrawingExportItems};
// The File menu of an active drawing adds saving, closing and printing to the frame's entries.
// SaveAs, SaveAsBitmap and the Export entry in its submenu all reach RunSaveOrExport, which tells
// them apart by the Command it receives.
constexpr MenuItem kDrawingFileItems[] = {
    entry(C::FileOpen),       entry(C::SaveAs), entry(C::SaveAsBitmap), entry(C::Close), entry(C::CloseAll),
    kSeparator,               entry(C::Transmit), entry(C::Recover),    kSeparator,      submenu(kDrawingExport),
    kSeparator,               entry(C::Print),  kSeparator,             entry(C::Batch), kSeparator,
    kRecentFiles,             entry(C::Exit)};
constexpr MenuLayout kDrawingFile{"MainMenuFile", "&File", kDrawingFileItems};

// The colour modes. This one list serves both the View menu and the canvas context menu.
constexpr MenuItem kColorsItems[] = {entry(C::BlackWhite), entry(C::GrayColors), entry(C::Colors256)};
constexpr MenuLayout kColors{"ChildMenuColors", "&Colors", kColorsItems};
// The fixed view points, six orthographic then four isometric, listed after Viewpoint and
// RotateView.
constexpr MenuItem kViews3dItems[] = {
    entry(C::Viewpoint), entry(C::RotateView), kSeparator,          entry(C::ViewTop),   entry(C::ViewBottom),
    entry(C::ViewLeft),  entry(C::ViewRight),  entry(C::ViewFront), entry(C::ViewBack),  kSeparator,
    entry(C::ViewSwIso), entry(C::ViewSeIso),  entry(C::ViewNeIso), entry(C::ViewNwIso)};
constexpr MenuLayout kViews3d{"ChildMenu3DViews", "&3D Views", kViews3dItems};
constexpr MenuItem kUcsIconItems[] = {entry(C::UcsIconOn), entry(C::UcsIconOrigin)};
constexpr MenuLayout kUcsIcon{"ChildMenuUcsIcon", "&Ucs Icon", kUcsIconItems};
// The View menu: zoom and pan first, then submenus for colours, 3D views and the UCS icon. It
// reuses kColors and kViews3d by address.
constexpr MenuItem kViewItems[] = {
    entry(C::ZoomOut),      entry(C::ZoomIn),      entry(C::ZoomWindow), entry(C::Pan),     kSeparator,
    entry(C::ZoomPrevious), entry(C::ZoomExtents), entry(C::Redraw),     submenu(kColors),  kSeparator,
    submenu(kViews3d),      entry(C::DynamicView3d), kSeparator,         submenu(kUcsIcon), entry(C::FullScreen)};
constexpr MenuLayout kView{"ChildMenuView", "&View", kViewItems};

// The Format menu. Units has no hint key, so GetCommandHint gives it an empty hint.
constexpr MenuItem kFormatItems[] = {entry(C::Layer), entry(C::Linetype), entry(C::PointStyle), entry(C::Units)};
constexpr MenuLayout kFormat{"ChildMenuFormat", "For&mat", kFormatItems};
// The Option menu, used in both menu bars; the association placeholder closes it.
constexpr MenuItem kOptionItems[] = {entry(C::BackgroundColor), entry(C::SearchDirectories), entry(C::PrintPens),
                                     entry(C::Language),        kSeparator,                  kAssociation};
constexpr MenuLayout kOption{"MainMenuOption", "&Option", kOptionItems};
// The Window menu: the three arrangements, all handled by RunWindowArrangement and enabled by
// ActiveDrawingState, followed by the open windows.
constexpr MenuItem kWindowItems[] = {entry(C::WindowCascade), entry(C::WindowTileHorizontal),
                                     entry(C::WindowArrangeIcons), kSeparator, kOpenWindows};
constexpr MenuLayout kWindow{"MainMenuWindow", "&Window", kWindowItems};
// The Help menu. Help is the only row with KeyScope::Application, so its F1 key works in every
// window of the program.
constexpr MenuItem kHelpItems[] = {entry(C::Help),          kSeparator, entry(C::HomePage),
                                   entry(C::OtherProducts), kSeparator, entry(C::About)};
constexpr MenuLayout kHelp{"MainMenuHelp", "&Help", kHelpItems};

// The menu bar with no active drawing: File, Option and Help. kOption and kHelp are the very
// objects that the drawing bar uses too.
constexpr const MenuLayout* kFrameMenuBar[] = {&kFrameFile, &kOption, &kHelp};
// The menu bar of an active drawing, with its six menus in this order.
constexpr const MenuLayout* kDrawingMenuBar[] = {&kDrawingFile, &kView, &kFormat, &kOption, &kWindow, &kHelp};

// The context menu in orbit mode: leaving the 3D view, then the same ten fixed view points as
// kViews3d, without Viewpoint and RotateView.
constexpr MenuItem kOrbitContextItems[] = {
    entry(C::Exit3dView), kSeparator,           entry(C::ViewTop),   entry(C::ViewBottom), entry(C::ViewLeft),
    entry(C::ViewRight),  entry(C::ViewFront),  entry(C::ViewBack),  kSeparator,           entry(C::ViewSwIso),
    entry(C::ViewSeIso),  entry(C::ViewNeIso),  entry(C::ViewNwIso)};
// The three context menus share the key canvasContextMenu and all have an empty title default.
constexpr MenuLayout kOrbitContext{"canvasContextMenu", "", kOrbitContextItems};
// Shown while a window is being picked: both ends of the pick, handled by RunPickEnd and enabled
// by PickState.
constexpr MenuItem kPickContextItems[] = {entry(C::PickOk), entry(C::PickCancel)};
constexpr MenuLayout kPickContext{"canvasContextMenu", "", kPickContextItems};
// The canvas's usual context menu, a selection of File and View entries; kColors appears here as a
// submenu as well.
constexpr MenuItem kCanvasContextItems[] = {
    entry(C::FileOpen),    entry(C::Print),        kSeparator,     entry(C::ZoomOut),   entry(C::ZoomIn),
    entry(C::ZoomWindow),  entry(C::Pan),          kSeparator,     entry(C::ZoomExtents), entry(C::ZoomPrevious),
    entry(C::Redraw),      kSeparator,             submenu(kColors), entry(C::Layer),   entry(C::Viewpoint),
    entry(C::DynamicView3d), kSeparator,           entry(C::FullScreen)};
constexpr MenuLayout kCanvasContext{"canvasContextMenu", "", kCanvasContextItems};

// The toolbar in order, with each None becoming a separator. Every command listed, from FileOpen
// to Help, has an icon in its row.
constexpr Command kMainToolbar[] = {
    C::FileOpen,     C::CloseAll,    C::None,   C::ZoomOut,       C::ZoomIn, C::ZoomWindow, C::Pan,
    C::ZoomPrevious, C::ZoomExtents, C::Redraw, C::DynamicView3d, C::None,   C::FullScreen, C::Help};

} // namespace

// Writes the number, so Command::FileOpen prints as 32783 in test failures and messages.
std::ostream& operator<<(std::ostream& out, Command command) { return out << int(command); }

// A binary search of kCommandRows with lower_bound, which works only while the rows stay sorted by
// id without duplicates; a row out of order can make a present command come back as null.
// lower_bound gives the first row whose id is not less than command. For Command(32785), which has
// no row, that is ZoomIn (32786), whose id differs, so the result is null. Command::None (0)
// likewise lands on FileOpen and gives null.
const CommandRow* FindCommandRow(Command command) {
    const auto found = std::lower_bound(std::begin(kCommandRows), std::end(kCommandRows), command,
                                        [](const CommandRow& row, Command id) { return row.id < id; });
    // Both checks are needed: found is end when command is above every id, and it has a different
    // id when command falls in a gap.
    return found == std::end(kCommandRows) || found->id != command ? nullptr : found;
}

// The whole table as a span over the static array, in id order, as used for checks over every row.
std::span<const CommandRow> GetCommandRows() { return kCommandRows; }

// The result is empty for a command with no row, and for rows without a hint key (the preview
// commands, Units, PickOk, PickCancel). The five recent entries all share MainMenuOpenHistory, and
// PrintHint shares Print's key, so each group gets the same hint.
std::string GetCommandHint(Command command) {
    const CommandRow* row = FindCommandRow(command);
    if (!row || !row->hintKey) return {};
    // LookupText is given the key and the row's English default together.
    return LookupText(row->hintKey, row->hintDefault);
}

// For FileOpen, the result is the text of MainMenuOpen (default "&Open...") followed by
// "\tCtrl+O", with the tab setting the shortcut apart. A row whose shortcut text is null, such as
// Close, adds nothing. Rows with no menu key, such as PrintHint and the recent entries, give an
// empty string.
std::string GetCommandMenuText(Command command) {
    const CommandRow* row = FindCommandRow(command);
    if (!row || !row->menuKey) return {};
    // The shortcut text is appended after the lookup, so it stays the same in every language.
    return LookupText(row->menuKey, row->menuDefault) + (row->shortcutText ? row->shortcutText : "");
}

// These getters return spans and references to static constants, so what they give stays valid for
// the whole run.
std::span<const MenuLayout* const> GetFrameMenuBar() { return kFrameMenuBar; }
std::span<const MenuLayout* const> GetDrawingMenuBar() { return kDrawingMenuBar; }
const MenuLayout& GetOrbitContextMenu() { return kOrbitContext; }
const MenuLayout& GetPickContextMenu() { return kPickContext; }
const MenuLayout& GetCanvasContextMenu() { return kCanvasContext; }
// Returns the toolbar order from kMainToolbar as a span, separators included as Command::None.
std::span<const Command> GetMainToolbarLayout() { return kMainToolbar; }

} // namespace tracemill
