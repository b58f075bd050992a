/*
 * Compares the text dump of a drawing with the dump of the same drawing after a round trip, after
 * allowed-difference rows have normalized both sides, and records which rows each case applied and
 * needed. dumpLines turns a drawing into owned lines. RoundTripComparison::compare runs the rows
 * that apply to a case in table order and recomputes the difference after each one, so a row
 * counts as needed only when it changes what the rows before it left. The text helpers
 * (rewriteField, rewriteNumbers, removeLines and the rest) are what rows normalize with; they
 * parse field=value pairs, quoted strings and bracketed values. Each case writes its rows to a
 * .rows file, and expectEveryRowNeeded reads all of those files once every case has run.
 */
#include "round_trip.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <unordered_map>

#include <gtest/gtest.h>

#include "toolkit/read/drawing_dump.h"

namespace tracemill::test {
namespace {

// The lines of each side that the other lacks (multiset difference), sorted. A line found at
// the same place in both is dropped from both first (which leaves the difference as it is):
// the dumps of one drawing before and after a round trip mostly line up. The lines left are
// counted by their text, as views into the dumps.
std::vector<std::string> differences(const DumpLines& first, const DumpLines& second) {
    // A count is positive for a line the first side has more of and negative for one the second
    // side has more of. The keys view the argument vectors, which outlive the map. Example:
    // [A,B,C] against [A,C,B] adds B and subtracts C at the second place, then adds C and
    // subtracts B at the third, which leaves every count at zero and no differences.
    std::unordered_map<std::string_view, ptrdiff_t> counts;
    const size_t common = std::min(first.size(), second.size());
    for (size_t i = 0; i < common; ++i) {
        if (first[i] == second[i]) continue;
        ++counts[first[i]];
        --counts[second[i]];
    }
    // Lines past the end of the shorter dump have no partner by place, so they are counted whole.
    for (size_t i = common; i < first.size(); ++i) ++counts[first[i]];
    for (size_t i = common; i < second.size(); ++i) --counts[second[i]];
    std::vector<std::string_view> onlyFirst;
    std::vector<std::string_view> onlySecond;
    for (const auto& [line, count] : counts) {
        for (ptrdiff_t k = 0; k < count; ++k) onlyFirst.push_back(line);
        for (ptrdiff_t k = 0; k < -count; ++k) onlySecond.push_back(line);
    }
    // Sorting makes the result independent of the hash map's order, which compare needs when it
    // tests two results for equality.
    std::sort(onlyFirst.begin(), onlyFirst.end());
    std::sort(onlySecond.begin(), onlySecond.end());
    std::vector<std::string> result;
    result.reserve(onlyFirst.size() + onlySecond.size());
    for (const std::string_view line : onlyFirst) result.push_back("- " + std::string(line));
    for (const std::string_view line : onlySecond) result.push_back("+ " + std::string(line));
    return result;
}

} // namespace

DumpLines dumpLines(const Drawing& drawing) {
    DumpLines lines;
    // Each line is copied into a string the vector owns.
    dbDumpDrawing(drawing, DumpMode::Full, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

// The dumps are taken by value, so normalizing changes only these copies. A row that applies goes
// into applied_ even when it changes nothing. It goes into needed_ only when the difference after
// its normalization is not the one before it, so a row made redundant by an earlier row is never
// needed.
std::vector<std::string> RoundTripComparison::compare(DumpLines first, DumpLines second, const RoundTripCase& c) {
    std::vector<std::string> before = differences(first, second);
    for (const AllowedDifference& row : rows_) {
        if (!row.applies(c)) continue;
        applied_.insert(std::string(row.id));
        row.normalize(first, c);
        row.normalize(second, c);
        std::vector<std::string> after = differences(first, second);
        if (after != before) needed_.insert(std::string(row.id));
        before = std::move(after);
    }
    return before;
}

namespace {

// The end of the value that starts at `start`: the next blank outside quotes, brackets and
// braces, or the bracket that closes the enclosing value.
size_t valueEnd(const std::string& line, size_t start) {
    // Example: in `a=[1, 2] b=3`, scanning from the `[` finds the comma and the blank inside the
    // brackets at depth 1, so the value is `[1, 2]`.
    size_t end = start;
    int depth = 0;
    bool quoted = false;
    for (; end < line.size(); ++end) {
        const char ch = line[end];
        if (quoted) {
            // A backslash skips the escaped character, so `\"` does not end the quote. The skip
            // can step past the end, which the min on return covers.
            if (ch == '\\') ++end;
            else if (ch == '"') quoted = false;
            continue;
        }
        if (ch == '"') quoted = true;
        else if (ch == '[' || ch == '{' || ch == '(') ++depth;
        else if (ch == ']' || ch == '}' || ch == ')') {
            // A closer with no opener in this value ends it: in `{x=5}`, starting at the 5, the
            // `}` drops the depth to -1 and the value is "5".
            if (--depth < 0) break;
        } else if ((ch == ' ' || ch == ',') && depth == 0) break;
    }
    return std::min(end, line.size());
}

bool isNumberStart(const std::string& line, size_t i) {
    const char ch = line[i];
    // A minus starts a number only when a digit follows it, so a lone dash is left alone. Position
    // 0 never starts one.
    if (!(std::isdigit(uint8_t(ch)) || (ch == '-' && i + 1 < line.size() && std::isdigit(uint8_t(line[i + 1])))))
        return false;
    // A number stands after =, (, [, a comma or a blank; never inside a word, a handle or a stream.
    return i > 0 &&
           (line[i - 1] == '=' || line[i - 1] == '(' || line[i - 1] == '[' || line[i - 1] == ',' || line[i - 1] == ' ');
}

} // namespace

void rewriteField(DumpLines& lines, std::string_view prefix, std::string_view field,
                  const std::function<std::string(std::string_view)>& change, bool firstOnly) {
    // Both keys have the same length, so found + key.size() is the value's start whichever key
    // matched. The brace form finds the first field inside a braced value, where no blank comes
    // before the field name.
    const std::string key = " " + std::string(field) + "=";
    const std::string nested = "{" + std::string(field) + "=";
    for (std::string& line : lines) {
        // An empty prefix matches every line; entityFields and maskEntityFlags use one on one-line
        // lists.
        if (!line.starts_with(prefix)) continue;
        size_t at = 0;
        for (;;) {
            const size_t plain = line.find(key, at);
            const size_t inner = line.find(nested, at);
            // npos is the largest size_t, so min takes the earlier hit and is npos only when
            // neither key is found.
            const size_t found = std::min(plain, inner);
            if (found == std::string::npos) break;
            const size_t start = found + key.size();
            const size_t end = valueEnd(line, start);
            const std::string value = change(std::string_view(line).substr(start, end - start));
            line.replace(start, end - start, value);
            // Resuming after the new value keeps a replacement that itself contains the key from
            // being rewritten again.
            at = start + value.size();
            if (firstOnly) break;
        }
    }
}

void replaceField(DumpLines& lines, std::string_view prefix, std::string_view field, std::string_view value) {
    // Each matched value of the field becomes `value`. With "" the field stays as `field=` with
    // nothing after it.
    rewriteField(lines, prefix, field, [&](std::string_view) { return std::string(value); });
}

void rewriteNumbers(DumpLines& lines, const std::function<std::string(double, std::string_view)>& change) {
    for (std::string& line : lines) {
        std::string out;
        out.reserve(line.size());
        bool quoted = false;
        for (size_t i = 0; i < line.size();) {
            const char ch = line[i];
            if (quoted) {
                out.push_back(ch);
                // An escaped character is copied as it stands, so `\"` does not end the quoted
                // text.
                if (ch == '\\' && i + 1 < line.size()) out.push_back(line[++i]);
                else if (ch == '"') quoted = false;
                ++i;
                continue;
            }
            if (ch == '"') {
                quoted = true;
                out.push_back(ch);
                ++i;
                continue;
            }
            if (isNumberStart(line, i)) {
                size_t end = i + 1;
                // Digits, points, `e` and a sign right after an `e` are taken, so "-1.5e-3" is one
                // number.
                while (end < line.size() && (std::isdigit(uint8_t(line[end])) || line[end] == '.' || line[end] == 'e' ||
                                             ((line[end] == '-' || line[end] == '+') && line[end - 1] == 'e'))) {
                    ++end;
                }
                // A number followed by a letter or a digit belongs to a word. "3end" scans "3e",
                // meets the n and is copied unchanged; its later characters follow a letter or a
                // digit, so they never start a number.
                const bool word = end < line.size() && std::isalnum(uint8_t(line[end]));
                if (!word) {
                    const std::string text = line.substr(i, end - i);
                    // change gets both the parsed value and the text as written, so it can keep
                    // the text. zerosWithoutSign turns both "-0.0" and "0.000" into "0".
                    out += change(std::strtod(text.c_str(), nullptr), text);
                    i = end;
                    continue;
                }
            }
            out.push_back(ch);
            ++i;
        }
        line.swap(out);
    }
}

void removeLines(DumpLines& lines, std::string_view prefix) {
    std::erase_if(lines, [&](const std::string& line) { return line.starts_with(prefix); });
}

// Only the blank-led form is searched, not the braced one. An absent field gives "", the same as a
// field present with no value. The quotes of a quoted value are kept.
std::string fieldOf(std::string_view line, std::string_view field) {
    const std::string key = " " + std::string(field) + "=";
    const size_t at = line.find(key);
    if (at == std::string_view::npos) return {};
    const size_t start = at + key.size();
    const std::string whole(line);
    return whole.substr(start, valueEnd(whole, start) - start);
}

namespace {

// A row that applied to a case is noted with this mark before its id.
constexpr std::string_view kAppliedMark = "applied ";

// The rows the record files of a run noted: those needed, or with `applied` those that applied.
std::set<std::string> readRowRecords(const std::string& directory, std::set<std::string>* caseNames, bool applied) {
    std::set<std::string> rows;
    // A missing directory gives no rows and no case names, which makes expectEveryRowNeeded skip.
    if (!std::filesystem::exists(directory)) return rows;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        if (entry.path().extension() != ".rows") continue;
        if (caseNames) caseNames->insert(entry.path().stem().string());
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            // The mark decides which set a line feeds, since one file holds both the needed rows
            // and the applied rows.
            if (line.empty() || line.starts_with(kAppliedMark) != applied) continue;
            rows.insert(applied ? line.substr(kAppliedMark.size()) : line);
        }
    }
    return rows;
}

} // namespace

void recordNeededRows(const std::string& directory, const std::string& caseName, const std::set<std::string>& rows,
                      const std::set<std::string>& applied) {
    std::filesystem::create_directories(directory);
    // One file per case, opened fresh, so a rerun of a case replaces its old record.
    std::ofstream out(std::filesystem::path(directory) / (caseName + ".rows"));
    for (const std::string& row : rows) out << row << '\n';
    for (const std::string& row : applied) out << kAppliedMark << row << '\n';
}

std::set<std::string> readNeededRows(const std::string& directory, std::set<std::string>* caseNames) {
    return readRowRecords(directory, caseNames, false);
}

bool isTableRecordLine(const std::string& line) {
    return std::any_of(std::begin(kTableRecordPrefixes), std::end(kTableRecordPrefixes),
                       [&](std::string_view prefix) { return line.starts_with(prefix); });
}

std::string entityKindOf(const std::string& line) {
    // 7 is the length of "ENTITY ", which callers check first. An optional in= field before the
    // kind is skipped: "ENTITY in=X LINE a=1" gives "LINE". With no blank after the kind, npos
    // takes the rest of the line.
    size_t start = 7;
    if (line.compare(start, 3, "in=") == 0) start = line.find(' ', start) + 1;
    const size_t end = line.find(' ', start);
    return line.substr(start, end - start);
}

void removeFields(DumpLines& lines, std::string_view prefix, std::initializer_list<std::string_view> fields) {
    for (std::string_view field : fields) replaceField(lines, prefix, field, "");
}

void entityFields(DumpLines& lines, std::string_view kind, std::initializer_list<std::string_view> fields,
                  std::string_view value) {
    for (std::string& line : lines) {
        if (!line.starts_with("ENTITY ") || (!kind.empty() && entityKindOf(line) != kind)) continue;
        // The line is wrapped in a one-line list so that replaceField can work on it with an empty
        // prefix.
        DumpLines one{line};
        for (std::string_view field : fields) replaceField(one, "", field, value);
        line = one[0];
    }
}

void maskEntityFlags(DumpLines& lines, int keep) {
    for (std::string& line : lines) {
        if (!line.starts_with("ENTITY ")) continue;
        DumpLines one{line};
        rewriteField(one, "", "flags", [&](std::string_view v) {
            // Only the first flags field is masked. Example: flags=13 with keep 4 gives flags=4. A
            // value atoi cannot read becomes 0.
            return std::to_string(std::atoi(std::string(v).c_str()) & keep);
        }, true);
        line = one[0];
    }
}

std::string symbolNameBefore2000(std::string_view value) {
    std::string v(value);
    for (char& c : v) {
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (c == ' ' || c == '(' || c == ')' || c == '[' || c == ']') c = '_';
    }
    // `value` includes its quotes. Example: an inner name of 30 characters keeps its opening quote
    // and 22 characters, then gets "~" and the closing quote, 23 characters in all. A name of
    // exactly 26 characters is cut the same way only when it ends in a digit.
    const size_t length = v.size() - 2; // within the quotes
    const bool numbered = length == 26 && std::isdigit(uint8_t(v[v.size() - 2]));
    if (length > 26 || numbered) v = v.substr(0, 23) + "~\"";
    return v;
}

std::vector<AllowedDifference> joinedRows(std::initializer_list<std::span<const AllowedDifference>> tables) {
    std::vector<AllowedDifference> rows;
    // Table order is kept, and compare tries rows in this order, so the order decides which of two
    // rows removing the same difference is needed.
    for (std::span<const AllowedDifference> table : tables) rows.insert(rows.end(), table.begin(), table.end());
    return rows;
}

void removeFileVersion(DumpLines& lines, const RoundTripCase&) {
    for (std::string_view field : {"version", "creationVersion", "sourceFormat", "handleSeed"})
        replaceField(lines, "DRAWING", field, "");
    // The trailing blank makes each prefix match only that variable's lines.
    removeLines(lines, "HEADER ACADVER ");
    removeLines(lines, "HEADER ACADMAINTVER ");
    removeLines(lines, "HEADER HANDSEED ");
}

void zerosWithoutSign(DumpLines& lines, const RoundTripCase&) {
    rewriteNumbers(lines, [](double value, std::string_view text) {
        return value == 0.0 ? std::string("0") : std::string(text);
    });
}

void clearLayoutBlockFields(DumpLines& lines, std::initializer_list<std::string_view> fields) {
    for (std::string& line : lines) {
        if (!line.starts_with("BLOCK_RECORD ")) continue;
        std::string name = fieldOf(line, "name");
        // fieldOf keeps the quotes, so the upper-cased value is compared with quoted names, in any
        // letter case.
        for (char& ch : name) ch = char(std::toupper(uint8_t(ch)));
        if (name != "\"*MODEL_SPACE\"" && name != "\"*PAPER_SPACE\"") continue;
        DumpLines one{line};
        for (std::string_view field : fields) replaceField(one, "", field, "");
        line = one[0];
    }
}

void layoutBlockFlagsCleared(DumpLines& lines, const RoundTripCase&) { clearLayoutBlockFields(lines, {"flags"}); }

const std::vector<const char*>& roundTripSamples() {
    static const std::vector<const char*> samples = {
        "dxf/2000_entities-2d.dxf", "dxf/example_2000.dxf", "dxf/example_2000.dxfb", "dxf/example_r12.dxf",
        "dxf/r11_entities-2d.dxf",  "dxf/r14_Leader.dxf",   "dxf/r2.6_entities.dxf", "dxf/sample_r14.dxf",
        "dwg/2000_entities-2d.dwg", "dwg/example_2000.dwg", "dwg/example_r13.dwg",   "dwg/example_r14.dwg",
        "dwg/oscilloscope_case_2000.dwg", "dwg/r10_entities.dwg", "dwg/r11_entities-2d.dwg",
        "dwg/r2.6_entities.dwg", "dwg/r9_entities.dwg",
    };
    return samples;
}

std::string sampleTestName(const char* path) {
    std::string name = path;
    for (char& c : name) {
        // Example: "dxf/r2.6_entities.dxf" becomes "dxf_r2_6_entities_dxf", a name that can serve
        // as a test name.
        if (!std::isalnum(uint8_t(c))) c = '_';
    }
    return name;
}

void expectEveryRowNeeded(const std::string& directory, size_t cases, std::span<const AllowedDifference> rows) {
    std::set<std::string_view> ids;
    // The duplicate-id check runs before any skip, so it holds even outside CTest.
    for (const AllowedDifference& row : rows) EXPECT_TRUE(ids.insert(row.id).second) << "two rows " << row.id;
    if (directory.empty()) GTEST_SKIP() << "run through CTest";
    std::set<std::string> ran;
    const std::set<std::string> needed = readNeededRows(directory, &ran);
    const std::set<std::string> applied = readRowRecords(directory, nullptr, true);
    // With fewer case records than cases, a row might be needed only by a case that did not run,
    // so the check is skipped rather than failed.
    if (ran.size() < cases) GTEST_SKIP() << "only " << ran.size() << " of " << cases << " cases ran";
    for (const AllowedDifference& row : rows) {
        // When applied records exist, a row that applied to no case is passed over instead of
        // being reported as never needed.
        if (!applied.empty() && !applied.count(std::string(row.id))) continue;
        EXPECT_TRUE(needed.count(std::string(row.id))) << "row never needed: " << row.id << " (" << row.reason << ")";
    }
}

} // namespace tracemill::test
