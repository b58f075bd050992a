// The program's one table of commands by id: each command's hint (shown in the status bar while
// its menu entry is highlighted, and as the toolbar button's tooltip), its menu text with the
// shortcut text shown beside it, and the keys that run it. Texts come from the language file,
// with the English defaults beside their keys.
#pragma once

#include <span>
#include <string>

namespace tracemill {

struct CommandText {
    int id;
    const char* hintKey;       // null: no hint
    const char* hintDefault;
    const char* menuKey;       // null: no menu text of its own
    const char* menuDefault;
    const char* shortcutText;  // appended to the menu text, never translated ("\tCtrl+O"); may be null
    const char* keys;          // "O,Ctrl+O"; null for none
};

// The entry of the command, or null.
const CommandText* FindCommandText(int commandId);
// Every entry, sorted by id.
std::span<const CommandText> GetCommandTexts();

// The language text of the command's hint; empty for a command without one.
std::string GetCommandHint(int commandId);
// The language text of the command's menu entry followed by its shortcut text; empty for a
// command without one.
std::string GetCommandMenuText(int commandId);

} // namespace tracemill
