// A "mimeapps.list" file of the freedesktop MIME applications: groups of "key=value" lines,
// of which the group "[Default Applications]" names the default handler of each MIME type as
// a list of desktop entry ids ("image/vnd.dwg=othercad.desktop;"). Edited here, every line
// that no change touches stays byte for byte as it was: comments, blank lines, other groups,
// lines that are no "key=value", line ends (LF or CR LF) and a last line without its end.
// A default that is removed and set again in one edit returns to the place it had.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tracemill {

class MimeAppsList {
public:
    MimeAppsList() = default;
    explicit MimeAppsList(std::string_view text);

    // The desktop entry ids of the type's default, in order; empty when the type has none.
    // Types match without regard to case; of several lines of the type the last one holds,
    // as in every reader of these files.
    std::vector<std::string> GetDefault(std::string_view mimeType) const;
    // True when the type has a default line (even one that names nothing).
    bool HasDefault(std::string_view mimeType) const;
    // Makes `desktopId` the one default of the type, in the place of the type's line (or the
    // place it had before it was removed in this edit), else after the group's last line of a
    // key; the group is added at the end when the file has none.
    void SetDefault(std::string_view mimeType, std::string_view desktopId);
    // The type's default line as the file has it, without its line end ("image/vnd.dwg=
    // othercad.desktop" as a user wrote it, without the last ';'); empty when it has none.
    std::string DefaultLine(std::string_view mimeType) const;
    // As SetDefault, with the whole line given (one DefaultLine gave): a default put back
    // keeps the bytes it had.
    void SetDefaultLine(std::string_view mimeType, std::string_view line);
    // Removes every default line of the type; false when there was none.
    bool RemoveDefault(std::string_view mimeType);
    // True when any type's default names the id.
    bool AnyDefaultNames(std::string_view desktopId) const;

    std::string Text() const;

private:
    struct Line {
        std::string text; // as in the file, with its line end
        bool removed = false;
    };
    // Indices of the lines of the default group's keys that match the type.
    std::vector<size_t> DefaultLines(std::string_view mimeType, bool removed) const;
    std::string LineEnd() const;

    std::vector<Line> lines_;
};

} // namespace tracemill
