/*
 * Keeps the file as its list of lines, each with its own line end, and edits it only by marking
 * lines removed, rewriting one line in place or inserting new ones; Text joins the lines not
 * marked removed, so untouched bytes come back as read. Removed lines keep their positions in the
 * list, which is what lets SetDefaultLine put a default back where an earlier RemoveDefault or
 * SetDefaultLine took it from. Every query and edit of a type goes through DefaultLines, which
 * rescans the group headers on each call.
 */
#include "app/shell/mime_apps_list.h"

#include <algorithm>
#include <optional>

namespace tracemill {
namespace {

// Group names compare exactly, with case: "[default applications]" opens some other group.
constexpr std::string_view kDefaultGroup = "Default Applications";

std::string_view trimmedLine(std::string_view text) {
    const size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return {};
    const size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// ASCII-only case folding: bytes outside A to Z, UTF-8 ones included, must match exactly.
bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// The group a header line opens, none for any other line.
std::optional<std::string_view> groupOf(std::string_view line) {
    // Trimmed first, so indented headers and headers ending in CR LF still count; the name inside
    // the brackets is kept as written, blanks included.
    line = trimmedLine(line);
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
    return line.substr(1, line.size() - 2);
}

struct KeyValue {
    std::string_view key;
    std::string_view value;
};

// The key and value of a "key=value" line; none for comments, blank and malformed lines.
std::optional<KeyValue> keyValueOf(std::string_view line) {
    const std::string_view content = trimmedLine(line);
    if (content.empty() || content.front() == '#' || content.front() == '[') return std::nullopt;
    const size_t equals = content.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view key = trimmedLine(content.substr(0, equals));
    if (key.empty()) return std::nullopt;
    return KeyValue{key, trimmedLine(content.substr(equals + 1))};
}

// Splits at ';', trims each id and drops empty ones: "a.desktop; ;b.desktop;" gives a.desktop and
// b.desktop. Without a final ';' the last piece still counts, since find gives npos and `end`
// becomes the size.
std::vector<std::string> idsOf(std::string_view value) {
    std::vector<std::string> ids;
    while (!value.empty()) {
        const size_t end = std::min(value.find(';'), value.size());
        const std::string_view id = trimmedLine(value.substr(0, end));
        if (!id.empty()) ids.emplace_back(id);
        value.remove_prefix(std::min(end + 1, value.size()));
    }
    return ids;
}

} // namespace

// Every line keeps its '\n' and any '\r' before it; only the last line may lack one. Empty text
// gives no lines.
MimeAppsList::MimeAppsList(std::string_view text) {
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const size_t length = end == std::string_view::npos ? text.size() : end + 1;
        lines_.push_back({std::string(text.substr(0, length))});
        text.remove_prefix(length);
    }
}

// Each "[Default Applications]" header, not only the first, turns matching on again, and any other
// header turns it off. `removed` selects either live lines or removed ones, never both.
std::vector<size_t> MimeAppsList::DefaultLines(std::string_view mimeType, bool removed) const {
    std::vector<size_t> found;
    bool inDefaults = false;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (const auto group = groupOf(lines_[i].text)) {
            inDefaults = *group == kDefaultGroup;
            continue;
        }
        if (!inDefaults || lines_[i].removed != removed) continue;
        const auto entry = keyValueOf(lines_[i].text);
        if (entry && equalNoCase(entry->key, mimeType)) found.push_back(i);
    }
    return found;
}

std::vector<std::string> MimeAppsList::GetDefault(std::string_view mimeType) const {
    const std::vector<size_t> found = DefaultLines(mimeType, false);
    if (found.empty()) return {};
    // DefaultLines keeps only lines keyValueOf parses, so the optional holds a value here.
    return idsOf(keyValueOf(lines_[found.back()].text)->value);
}

bool MimeAppsList::HasDefault(std::string_view mimeType) const { return !DefaultLines(mimeType, false).empty(); }

bool MimeAppsList::AnyDefaultNames(std::string_view desktopId) const {
    bool inDefaults = false;
    for (const Line& line : lines_) {
        if (const auto group = groupOf(line.text)) {
            inDefaults = *group == kDefaultGroup;
            continue;
        }
        if (!inDefaults || line.removed) continue;
        if (const auto entry = keyValueOf(line.text)) {
            const std::vector<std::string> ids = idsOf(entry->value);
            if (std::find(ids.begin(), ids.end(), desktopId) != ids.end()) return true;
        }
    }
    return false;
}

// The first line that has an end decides, so added lines follow the file's style; a file with no
// lines, or with a single line lacking its end, gets "\n".
std::string MimeAppsList::LineEnd() const {
    for (const Line& line : lines_) {
        if (line.text.ends_with("\r\n")) return "\r\n";
        if (line.text.ends_with('\n')) return "\n";
    }
    return "\n";
}

void MimeAppsList::SetDefault(std::string_view mimeType, std::string_view desktopId) {
    SetDefaultLine(mimeType, std::string(mimeType) + "=" + std::string(desktopId) + ";");
}

std::string MimeAppsList::DefaultLine(std::string_view mimeType) const {
    const std::vector<size_t> found = DefaultLines(mimeType, false);
    if (found.empty()) return {};
    std::string line = lines_[found.back()].text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

void MimeAppsList::SetDefaultLine(std::string_view mimeType, std::string_view newLine) {
    const std::string end = LineEnd();
    const std::string text = std::string(newLine) + end;
    std::vector<size_t> found = DefaultLines(mimeType, false);
    // Live lines first; only when the type has none is a removed slot reused, which is how a
    // RemoveDefault followed by SetDefaultLine keeps the line's place.
    if (found.empty()) found = DefaultLines(mimeType, true);
    if (!found.empty()) {
        // The first line takes the new default with its own line end; the others go, so no
        // later line overrides it.
        for (size_t i : found) lines_[i].removed = true;
        Line& line = lines_[found.front()];
        // A slot that was the file's last line without an end stays without one.
        const std::string ownEnd = line.text.ends_with("\r\n") ? "\r\n" : line.text.ends_with('\n') ? "\n" : "";
        line = {std::string(newLine) + ownEnd, false};
        return;
    }
    // After the last key line of the first default group, else at the end under a new
    // header. After a last line without its end the new line brings the end in front, so the
    // old line keeps its bytes.
    std::optional<size_t> insertAt;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (const auto group = groupOf(lines_[i].text)) {
            // The scan stops at the next header after the first default group, so keys in later
            // default groups never move the insertion point.
            if (insertAt) break;
            if (*group == kDefaultGroup) insertAt = i + 1;
        } else if (insertAt && keyValueOf(lines_[i].text)) {
            insertAt = i + 1;
        }
    }
    std::vector<Line> added;
    if (!insertAt) {
        insertAt = lines_.size();
        added.push_back({"[" + std::string(kDefaultGroup) + "]" + end});
    }
    added.push_back({text});
    // Only the file's last line can lack its '\n'. Example: "[Default Applications]\na=b;" with
    // x=y added becomes "[Default Applications]\na=b;\nx=y;", the end moved in front and the file
    // still ending without one.
    if (*insertAt > 0 && !lines_[*insertAt - 1].text.ends_with('\n')) {
        added.front().text.insert(0, end);
        added.back().text.resize(added.back().text.size() - end.size());
    }
    lines_.insert(lines_.begin() + std::ptrdiff_t(*insertAt), added.begin(), added.end());
}

bool MimeAppsList::RemoveDefault(std::string_view mimeType) {
    const std::vector<size_t> found = DefaultLines(mimeType, false);
    for (size_t i : found) lines_[i].removed = true;
    return !found.empty();
}

std::string MimeAppsList::Text() const {
    std::string text;
    for (const Line& line : lines_)
        if (!line.removed) text += line.text;
    return text;
}

} // namespace tracemill
