// Desktop entries (".desktop" files) of the freedesktop desktop entry format: what the
// association reads of a handler (its name and command line), and the quoting of a program
// path in a command line ("Exec").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tracemill {

// A value of the "[Desktop Entry]" group, with the string escapes (\s \n \t \r \\) undone;
// none when the key is missing. Localised keys ("Name[de]") are other keys.
std::optional<std::string> DesktopEntryValue(std::string_view entryText, std::string_view key);
// The text with a value's string escapes applied (a backslash doubled, line breaks and tabs
// escaped, a leading blank as \s).
std::string EscapeDesktopEntryValue(std::string_view value);

// True when the command line holds a field code for the files to open (%f, %F, %u or %U);
// "%%" is a percent sign.
bool HasFileFieldCode(std::string_view command);
// A program path as one argument of a command line: quoted, with '"', '`', '$' and '\' escaped
// inside the quotes and '%' doubled.
std::string QuoteCommandArgument(std::string_view path);
// The command line a handler opens files with: the command as it is when it holds a field
// code, else the quoted command followed by a blank and "%F".
std::string CommandWithFilePlaceholder(std::string_view command);

} // namespace tracemill
