/*
 * Reads and writes the text of freedesktop desktop entries and builds the command line a handler
 * is registered with. DesktopEntryValue walks the entry line by line, tracks whether it is inside
 * the "[Desktop Entry]" group, and undoes value escapes through unescaped, while
 * EscapeDesktopEntryValue applies them. CommandWithFilePlaceholder returns a command that already
 * takes files unchanged, and otherwise quotes it through QuoteCommandArgument and appends "%F".
 */
#include "app/shell/desktop_entry.h"

namespace tracemill {
namespace {

std::string_view trimmedEntry(std::string_view text) {
    // Only blanks, tabs and carriage returns are trimmed, so a line ending in "\r\n" compares like
    // one ending in "\n"; a line of blanks alone gives an empty view.
    const size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos) return {};
    const size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

std::string unescaped(std::string_view value) {
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash as the last character has nothing to escape and is copied as it is, so "a\"
        // stays "a\".
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's': text += ' '; break;
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case 'r': text += '\r'; break;
        case '\\': text += '\\'; break;
        default: // not an escape of the format: kept as written
            text += '\\';
            text += value[i];
        }
    }
    return text;
}

} // namespace

std::optional<std::string> DesktopEntryValue(std::string_view entryText, std::string_view key) {
    bool inEntry = false;
    std::optional<std::string> found;
    while (!entryText.empty()) {
        // The last line may lack a newline; find then gives npos, which is clamped to the size so
        // the whole rest is taken as the line.
        const size_t end = std::min(entryText.find('\n'), entryText.size());
        const std::string_view line = trimmedEntry(entryText.substr(0, end));
        entryText.remove_prefix(std::min(end + 1, entryText.size()));
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // Any other group header, such as "[Desktop Action New]", ends the group, and its keys
            // are skipped until "[Desktop Entry]" appears again.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        const size_t equals = line.find('=');
        if (!inEntry || equals == std::string_view::npos || trimmedEntry(line.substr(0, equals)) != key) continue;
        // found is overwritten on each match, so when a key repeats in the group the last value
        // wins.
        found = unescaped(trimmedEntry(line.substr(equals + 1)));
    }
    return found;
}

std::string EscapeDesktopEntryValue(std::string_view value) {
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        switch (value[i]) {
        case '\\': text += "\\\\"; break;
        case '\n': text += "\\n"; break;
        case '\t': text += "\\t"; break;
        case '\r': text += "\\r"; break;
        // Only a blank at the very start becomes \s, because readers trim leading blanks; "  a"
        // becomes "\s a".
        case ' ': text += i == 0 ? "\\s" : " "; break;
        default: text += value[i];
        }
    }
    return text;
}

bool HasFileFieldCode(std::string_view command) {
    for (size_t i = 0; i + 1 < command.size(); ++i) {
        if (command[i] != '%') continue;
        // The loop bound keeps command[++i] in range, and the increment also consumes the
        // character after each percent, so in "%%f" the second '%' is taken as the code and the
        // 'f' is never read as one.
        const char code = command[++i];
        if (code == 'f' || code == 'F' || code == 'u' || code == 'U') return true;
    }
    return false;
}

std::string QuoteCommandArgument(std::string_view path) {
    std::string quoted = "\"";
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        // A single '%' would begin a field code; doubling it gives "%%", which the header notes
        // stands for a percent sign.
        if (c == '%') quoted += '%';
        quoted += c;
    }
    return quoted + "\"";
}

std::string CommandWithFilePlaceholder(std::string_view command) {
    if (HasFileFieldCode(command)) return std::string(command);
    // Example: the command /opt/my app/run becomes "/opt/my app/run" %F, with the quotes included.
    return QuoteCommandArgument(command) + " %F";
}

} // namespace tracemill
