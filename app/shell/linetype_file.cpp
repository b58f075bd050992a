/*
 * Reads the simple linetypes of a text file and fills linetype records from them. The path
 * overload checks that the file exists and scans it whole for control bytes. It then rewinds and
 * hands the stream to the stream overload, which walks the lines, pairs each "*" header with the
 * line after it, and keeps what parseDefinition accepts. parseDefinition takes the name, the
 * description and the dash lengths from the pattern's fields after the alignment letter.
 * FillLinetypeRecord later copies one entry into a record.
 */
#include "app/shell/linetype_file.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <string_view>

#include "app/services/file_paths.h"
#include "app/services/text_file_reading.h"
#include "toolkit/core/file_name_resolver.h"

namespace tracemill {
namespace {

bool isInlineBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isInlineBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isInlineBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The decimal number the field starts with (after blanks and one sign); 0 when it has none.
double leadingNumber(std::string_view field) {
    while (!field.empty() && isInlineBlank(field.front())) field.remove_prefix(1);
    // Only '+' is taken off here: std::from_chars accepts a leading minus but not a plus, so '-'
    // stays for it.
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    // A second sign, hexadecimal digits, infinities and NaN are no decimal number.
    if (field.empty() || !(std::isdigit(static_cast<unsigned char>(field.front())) || field.front() == '.' ||
                           field.front() == '-'))
        return 0.0;
    double value = 0.0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    (void)end;
    // from_chars stops at the first character that does not fit, so "-.25 gap" gives -0.25. A
    // field with no digits (".") or an out-of-range value fails and gives 0.
    if (error != std::errc() || !std::isfinite(value)) return 0.0;
    return value;
}

std::string limited(std::string_view text) {
    // At most kTextLimit (511) characters are kept; shorter text is kept whole.
    return std::string(text.substr(0, LinetypeFileEntry::kTextLimit));
}

// The entry of a header ("*" removed) and its pattern line; false when it is no simple
// linetype.
bool parseDefinition(std::string_view header, std::string_view pattern, LinetypeFileEntry& entry) {
    // The name is what stands before the first comma; an empty one names nothing.
    const size_t comma = header.find(',');
    const std::string_view name = trimmed(header.substr(0, comma));
    if (name.empty()) return false;
    entry.name = limited(name);
    if (comma != std::string_view::npos) {
        const std::vector<std::string> rest = dbSplitNonEmptyFields(header.substr(comma + 1), ',');
        if (!rest.empty()) entry.description = limited(rest.front());
    }
    const std::vector<std::string> fields = dbSplitNonEmptyFields(pattern, ',');
    // Field 0 is the alignment letter, so lengths start at field 1. For "A,.5,-.25" the elements
    // are 0.5 and -0.25 and the pattern length is 0.75. Fields beyond kMaxLinetypeDashes are not
    // read.
    for (size_t i = 1; i < fields.size() && entry.elementCount < kMaxLinetypeDashes; ++i) {
        const std::string_view field = trimmed(fields[i]);
        // A "[" field rejects the whole definition, even after earlier dashes were stored; the
        // caller then drops the partly filled entry.
        if (!field.empty() && field.front() == '[') return false;
        // The untrimmed field is passed, since leadingNumber skips leading blanks itself.
        const double length = leadingNumber(fields[i]);
        entry.elements[size_t(entry.elementCount++)] = length;
        entry.patternLength += std::fabs(length);
    }
    return true;
}

bool looksBinary(std::istream& file) {
    char buffer[4096];
    // A short last read sets eof but leaves gcount above 0, so that final chunk is still scanned
    // before the loop breaks.
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        for (std::streamsize i = 0; i < file.gcount(); ++i) {
            const unsigned char c = static_cast<unsigned char>(buffer[i]);
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v' && c != 0x1A) return true;
        }
        if (file.eof()) break;
    }
    return false;
}

} // namespace

std::vector<LinetypeFileEntry> ReadLinetypeFile(std::istream& file) {
    std::vector<LinetypeFileEntry> entries;
    // An empty line comes back only at the end of the file.
    std::string line = ReadTextLine(file);
    while (!line.empty()) {
        std::string_view header(line);
        while (!header.empty() && isInlineBlank(header.front())) header.remove_prefix(1);
        std::string pattern;
        // Any non-blank, non-comment line takes the next line as its pattern, so two lines are
        // consumed for each header.
        if (!header.empty() && header.front() != ';') pattern = ReadTextLine(file);
        // The alignment letter must open the pattern line: blanks before it make no pattern.
        if (!header.empty() && header.front() == '*' && !pattern.empty() &&
            (pattern.front() == 'a' || pattern.front() == 'A')) {
            LinetypeFileEntry entry;
            // substr(1) drops the '*' so parseDefinition sees only "NAME,description".
            if (parseDefinition(header.substr(1), pattern, entry)) entries.push_back(std::move(entry));
        }
        line = ReadTextLine(file);
    }
    return entries;
}

LinetypeFileError ReadLinetypeFile(const std::string& path, std::vector<LinetypeFileEntry>* entries) {
    if (!FileExists(path)) return LinetypeFileError::Missing;
    std::ifstream file(path, std::ios::binary);
    if (!file) return LinetypeFileError::Unreadable;
    if (looksBinary(file)) return LinetypeFileError::Binary;
    if (file.bad()) return LinetypeFileError::Unreadable;
    // The scan left eof and fail set; without clear and seekg(0) the second read would find
    // nothing.
    file.clear();
    file.seekg(0);
    std::vector<LinetypeFileEntry> read = ReadLinetypeFile(file);
    if (file.bad()) return LinetypeFileError::Unreadable;
    // A null `entries` still reports whether the file reads.
    if (entries) *entries = std::move(read);
    return LinetypeFileError::None;
}

void FillLinetypeRecord(const LinetypeFileEntry& entry, LinetypeRecord& record) {
    record.name = entry.name;
    record.description = entry.description;
    record.dashCount = entry.elementCount;
    record.patternLength = entry.patternLength;
    for (size_t i = 0; i < record.dashes.size(); ++i) {
        LinetypeDash& dash = record.dashes[i];
        // Each dash slot is reset, so nothing from the record's earlier linetype remains; slots
        // past elementCount get length 0.
        dash = LinetypeDash{};
        dash.length = i < size_t(entry.elementCount) ? entry.elements[i] : 0.0;
        dash.scale = 1.0;
    }
}

} // namespace tracemill
