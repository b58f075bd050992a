/*
 * Holds one constant table of command texts and finds an entry by command id with a binary search,
 * so the table's order by id is what every lookup here depends on. GetCommandHint and
 * GetCommandMenuText each find the entry first. They then pass its text key and default through
 * LookupText, so a translation for the key wins and the default is used otherwise. The menu text
 * also gets the entry's shortcut text appended untranslated. GetCommandTexts hands out the whole
 * table, for callers that walk every entry rather than look up one. Nothing here changes state.
 */
#include "app/shell/command_hints.h"

#include <algorithm>
#include <iterator>

#include "app/services/language_texts.h"

namespace tracemill {

namespace {

// Sorted by id. The five recent-file commands share a hint key, and so do the two print
// commands; the recent entries take their menu texts from the recent list. Columns: id, hint
// key, hint default, menu text key, menu text default, shortcut text after the menu text (never
// translated), keys (comma-separated, as key sequences are written).
constexpr CommandText kCommandTexts[] = {
    {32783, "MainMenuOpenHint", "Open existing drawing file", "MainMenuOpen", "&Open...", "\tCtrl+O", "O,Ctrl+O"},
    {32784, "ChildMenuCloseHint", "Close this window", "ChildMenuClose", "&Close", nullptr, nullptr},
    {32786, "ChildMenuZoomInHint", "Zoom in", "ChildMenuZoomIn", "Zoom &In", "\tI", "I,Ctrl+I"},
    {32787, "ChildMenuZoomOutHint", "Zoom out", "ChildMenuZoomOut", "Zoom &Out", "\tU", "U,Ctrl+U"},
    {32788, "ChildMenuZoomWinHint", "Zoom window", "ChildMenuZoomWin", "zoom &Window", "\tW", "W,Ctrl+W"},
    {32789, "ChildMenuPanHint", "Real pan", "ChildMenuPan", "&Pan", "\tP", "P,Ctrl+P"},
    {32790, "ChildMenuZoomPreHint", "Zoom previous view", "ChildMenuZoomPre", "zoom Pre&vious", "\tQ", "Q,Ctrl+Q"},
    {32791, "ChildMenuZoomExtHint", "Zoom extent", "ChildMenuZoomExt", "zoom &Extents", "\tE", "E,Ctrl+E"},
    {32792, "ChildMenuPrintHint", "Print drawing to ploter, printer, or file", nullptr, nullptr, nullptr, nullptr},
    {32794, "ChildMenuTopHint", "Sets the view point top", "ChildMenuTop", "&Top", nullptr, nullptr},
    {32795, "ChildMenuBottomHint", "Sets the view point bottom", "ChildMenuBottom", "&Bottom", nullptr, nullptr},
    {32796, "ChildMenuLeftHint", "Sets the view point left", "ChildMenuLeft", "&Left", nullptr, nullptr},
    {32797, "ChildMenuRightHint", "Sets the view point right", "ChildMenuRight", "&Right", nullptr, nullptr},
    {32798, "ChildMenuViewFrontHint", "Sets the view point Front", "ChildMenuViewFront", "&Front", nullptr, nullptr},
    {32799, "ChildMenuViewBackHint", "Sets the view point back", "ChildMenuViewBack", "Bac&k", nullptr, nullptr},
    {32800, "ChildMenuSWIsoHint", "Sets the view point SouthWest isometric", "ChildMenuSWIso", "&SW Isometric", nullptr, nullptr},
    {32801, "ChildMenuSEIsoHint", "Sets the view point SouthEast isometric", "ChildMenuSEIso", "S&E Isometric", nullptr, nullptr},
    {32802, "ChildMenuNEIsoHint", "Sets the view point NorthEast isometric", "ChildMenuNEIso", "&NE Isometric", nullptr, nullptr},
    {32803, "ChildMenuNWIsoHint", "Sets the view point NorthWest isometric", "ChildMenuNWIso", "N&W Isometric", nullptr, nullptr},
    {32804, "ChildMenu3DViewHint", "Defines a parallel projection or perspective view", "ChildMenu3DView", "3D D&ynamic view", "\tD", "D,Ctrl+D"},
    {32807, "ChildMenuUIORHint", "Keeps the UCS icon near the UCS origin if possible", "ChildMenuUIOR", "O&rigin", nullptr, nullptr},
    {32808, "ChildMenuUIOnHint", "Turns on UCS icon", "ChildMenuUIOn", "&On", nullptr, nullptr},
    {32809, "ChildMenuRegenHint", "Regen view", "ChildMenuRegen", "&Redraw", "\tR", "R,Ctrl+R"},
    {32810, "MainMenuSetBkColorHint", "Set background color", "MainMenuSetBkColor", "&Background color...", nullptr, nullptr},
    {32813, "ChildMenuPtStyleHint", "Set display size & style of point", "ChildMenuPtStyle", "&Point Style...", nullptr, nullptr},
    {32815, "ChildMenuLayerHint", "Set layer properties", "ChildMenuLayer", "&Layer...", "\tL", "L,Ctrl+L"},
    {32819, "ChildMenuLinetypeHint", "Creates, loads and sets linetype", "ChildMenuLinetype", "Line&type...", nullptr, nullptr},
    {32820, "ChildMenuViewPointHint", "Sets the three-dimensional viewing direction", "ChildMenuViewPoint", "Sele&ct view point...", nullptr, nullptr},
    {32823, "MainMenuSetShxDirHint", "Set shx &directory", "MainMenuSetShxDir", "Searching &directories...", nullptr, nullptr},
    {32824, "ChildMenu256ColorsHint", "Show 256 colors", "ChildMenu256Colors", "256 &Colors", nullptr, nullptr},
    {32825, "ChildMenuBWColorHint", "Show black/white color", "ChildMenuBWColor", "&Black/White Color", nullptr, nullptr},
    {32826, "ChildMenuGrayColorsHint", "Show gray depth", "ChildMenuGrayColors", "&Gray Color", nullptr, nullptr},
    {32827, "ChildMenuCloseAllHint", "Close all drawing files", "ChildMenuCloseAll", "C&lose all", nullptr, nullptr},
    {32842, "ChildMenuExportHint", "Export to other vector format file", "ChildMenuExport", "&Export...", "\tX", "X"},
    {32843, "ChildMenuPrintHint", "Print drawing to ploter, printer, or file", "ChildMenuPrint", "&Print...", "\tT", "T"},
    {32844, "MainMenuBatchHint", "Batch transform file format", "MainMenuBatch", "&Batch transform...", "\tCtrl+B", "Ctrl+B"},
    {32845, "ChildMenuSaveHint", "Save file", "ChildMenuSave", "Save &as...", "\tS", "S,Ctrl+S"},
    {32846, "ChildMenuSaveBmpHint", "Save into bitmap file format", "ChildMenuSaveBmp", "Save as &bitmap...", "\tB", "B"},
    {32847, "MainMenuOpenHistory", "Open the file", nullptr, nullptr, nullptr, nullptr},
    {32848, "MainMenuOpenHistory", "Open the file", nullptr, nullptr, nullptr, nullptr},
    {32849, "MainMenuOpenHistory", "Open the file", nullptr, nullptr, nullptr, nullptr},
    {32850, "MainMenuOpenHistory", "Open the file", nullptr, nullptr, nullptr, nullptr},
    {32851, "MainMenuOpenHistory", "Open the file", nullptr, nullptr, nullptr, nullptr},
    {32858, "MainMenuCreateAssociatedHint", "Create associated with dwg & dxf file", "MainMenuCreateAssociated", "&Create association", nullptr, nullptr},
    {32859, "MainMenuRestoreAssociatedHint", "Restore associated with dwg & dxf file", "MainMenuRestoreAssociated", "&Restore association", nullptr, nullptr},
    {32861, "MainMenuLanguageHint", "Select language", "MainMenuLanguage", "&Language...", nullptr, nullptr},
    {32863, "MainMenuBrowseProductsHint", "Browse other products of Quillon studio", "MainMenuBrowseProducts", "&Other products of Pellarn", nullptr, nullptr},
    {32864, "MainMenuHomePageHint", "Browse Quillon studio home page", "MainMenuHomePage", "&Pellarn Homepage", nullptr, nullptr},
    {32865, "ChildMenuFullScreenHint", "switch full screen mode", "ChildMenuFullScreen", "&Full Screen", "\tF", "F"},
    {32867, "ChildMenuExit3DViewHint", "Exit 3d dynamic view set", "ChildMenuExit3DView", "E&xit", nullptr, nullptr},
    {32871, nullptr, nullptr, "ChildMenuUnits", "&Units...", nullptr, nullptr},
    {32872, "ChildMenuRotateViewHint", "Rotate view", "ChildMenuRotateView", "R&otate view...", nullptr, nullptr},
    {32873, "ChildMenuPDFExportHint", "Convert one or more ACAD files into one PDF files", "ChildMenuPDFExport", "&PDF Export tool...", nullptr, nullptr},
    {32879, "MainMenuPntColorSetsHint", "Set the width and color of print pen", "MainMenuPntColorSets", "Print &Pens", nullptr, nullptr},
    {32880, nullptr, nullptr, "OkCaption", "Ok", nullptr, nullptr},
    {32881, nullptr, nullptr, "CancelCaption", "Cancel", nullptr, nullptr},
    {32882, "MainMenuFileRecover", "Repairs a damaged drawing", "ChildMenuRecover", "&Revocer...", nullptr, nullptr},
    {32883, "MainMenuFileeTransmit", "Creates a transmittal set of a drawing and related files", "ChildMenueTransmit", "eTra&nsmit...", nullptr, nullptr},
    {57649, "MainMenuArrangeIconHint", "Arrange icons at the bottom of the window", "MainMenuArrangeIcon", "&Arrange Icons", nullptr, nullptr},
    {57650, "MainMenuCascadeHint", "Casade the windows", "MainMenuCascade", "&Cascade", nullptr, nullptr},
    {57651, "MainMenuHorTileHint", "Tile windows horizontal", "MainMenuHorTile", "Tile &Horizontal", nullptr, nullptr},
    {57664, "MainMenuAboutHint", "About Tracemill", "MainMenuAbout", "&About...", nullptr, nullptr},
    {57665, "MainMenuExitHint", "Exit Tracemill", "MainMenuExit", "E&xit", "\tAlt+X", "Alt+X"},
    {57671, "MainMenuIndexHint", "Show help", "MainMenuIndex", "&Help", nullptr, nullptr},
};

} // namespace

// `lower_bound` needs the table ascending by id. Among equal ids it would return the first entry.
const CommandText* FindCommandText(int commandId) {
    const auto found = std::lower_bound(std::begin(kCommandTexts), std::end(kCommandTexts), commandId,
                                        [](const CommandText& text, int id) { return text.id < id; });
    // An id past the last entry, or one that falls between two entries, gives null.
    return found == std::end(kCommandTexts) || found->id != commandId ? nullptr : found;
}

// The span covers the whole table in id order, including entries with null keys.
std::span<const CommandText> GetCommandTexts() { return kCommandTexts; }

// Empty for an unknown id and for an entry with no hint key.
std::string GetCommandHint(int commandId) {
    const CommandText* text = FindCommandText(commandId);
    if (!text || !text->hintKey) return {};
    return LookupText(text->hintKey, text->hintDefault);
}

// Empty for an unknown id and for an entry with no menu key, as with the recent-file entries,
// whose menu texts come from the recent list.
std::string GetCommandMenuText(int commandId) {
    const CommandText* text = FindCommandText(commandId);
    if (!text || !text->menuKey) return {};
    // The shortcut text is appended as it stands, never translated, and adds nothing when absent.
    // For example, the Zoom In entry gives its menu text followed by a tab and I.
    return LookupText(text->menuKey, text->menuDefault) + (text->shortcutText ? text->shortcutText : "");
}

} // namespace tracemill
