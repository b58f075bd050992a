/*
 * Checks the bytes of a DXF file against the format's structure for tests, separately from the
 * toolkit's reader. tokenize turns ASCII or binary bytes into code-value groups and reports values
 * not in the form their code range needs. checkSections then walks the groups for section, table
 * and block nesting, the section order, the preview's size and unique handles below $HANDSEED.
 * checkRecords splits the groups into records at each 0 group to check extended data, multiline
 * styles, line breaks and handle references. Each finding is a text in result.problems; only a
 * failed tokenize skips the two walks.
 */
#include "dxf_structure_check.h"

#include "test_paths.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string_view>

namespace tracemill::test {
namespace {

enum class Kind { Text, Real, Int16, Int32, Byte, Chunk };

// Tells the groups that give a record's own handle, fed every group in file order: a DIMSTYLE's
// 105, any other record's first 5 (a DIMSTYLE's 5 to 7 name arrow blocks before 2000, and the
// further 5s of a SORTENTSTABLE are sort handles, which name entities).
class OwnHandles {
public:
    // A 0 group starts a new record and forgets whether its handle was seen.
    bool take(const DxfCheckGroup& g) {
        if (g.code == 0) {
            type_ = g.value;
            seen_ = false;
            return false;
        }
        // A DIMSTYLE's every 105 counts, while other records count only their first 5. Before any
        // record, SECTION is the type, so the HEADER's 5 ($HANDSEED's value) is also taken.
        if (type_ == "DIMSTYLE" ? g.code != 105 : g.code != 5 || seen_) return false;
        seen_ = true;
        return true;
    }

private:
    std::string type_;
    bool seen_ = false;
};

// The value kinds of the published group-code ranges, written down here apart from the toolkit.
Kind kindOf(int code, bool binary) {
    if (code >= 10 && code <= 59) return Kind::Real;
    if (code >= 60 && code <= 79) return Kind::Int16;
    if (code >= 90 && code <= 99) return Kind::Int32;
    if (code >= 110 && code <= 149) return Kind::Real;
    if (code >= 170 && code <= 179) return Kind::Int16;
    if (code >= 210 && code <= 239) return Kind::Real;
    if (code >= 270 && code <= 289) return Kind::Int16;
    // In binary files these codes hold a single byte; in ASCII they are written as integers.
    if (code >= 290 && code <= 299) return binary ? Kind::Byte : Kind::Int16;
    if (code >= 310 && code <= 319) return Kind::Chunk;
    if (code >= 370 && code <= 389) return Kind::Int16;
    if (code >= 400 && code <= 409) return Kind::Int16;
    if (code >= 420 && code <= 429) return Kind::Int32;
    if (code >= 440 && code <= 459) return Kind::Int32;
    if (code >= 460 && code <= 469) return Kind::Real;
    if (code == 1004) return Kind::Chunk;
    if (code >= 1010 && code <= 1059) return Kind::Real;
    if (code >= 1060 && code <= 1070) return Kind::Int16;
    if (code == 1071) return Kind::Int32;
    // Every code outside the listed ranges, including unknown ones, is treated as text and not
    // checked for form.
    return Kind::Text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits from `at` on; false when there is none.
bool digits(std::string_view text, size_t& at) {
    const size_t start = at;
    while (at < text.size() && isDigit(text[at])) ++at;
    return at > start;
}

// An integer as a C-locale program writes it: blanks, a sign, digits.
bool isInteger(std::string_view text) {
    // Leading blanks are allowed but trailing ones are not, and there is no plus sign: "  -12"
    // passes, while "+3" and "12 " fail.
    size_t at = text.find_first_not_of(' ');
    if (at == std::string_view::npos) return false;
    if (text[at] == '-') ++at;
    return digits(text, at) && at == text.size();
}

// A real in the C locale's form: digits with a point, or an exponent with an upper-case E.
bool isReal(const std::string& text) {
    // Digits are required before the point and after it, and nothing but the full string may
    // match. "-1.5E-07" and "12" pass; ".5", "1." and "1e5" fail.
    size_t at = 0;
    if (at < text.size() && text[at] == '-') ++at;
    if (!digits(text, at)) return false;
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (!digits(text, at)) return false;
    }
    if (at < text.size() && text[at] == 'E') {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        if (!digits(text, at)) return false;
    }
    return at == text.size();
}

bool isHexBytes(const std::string& text) {
    // Whole bytes in upper-case digits only; an empty value passes.
    if (text.size() % 2 != 0) return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return isDigit(c) || (c >= 'A' && c <= 'F'); });
}

bool tokenizeAscii(const std::vector<uint8_t>& bytes, DxfCheckResult& result) {
    // The lines as views of the bytes, each without its line end ("\n" or "\r\n").
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::vector<std::string_view> lines;
    lines.reserve(size_t(std::count(text.begin(), text.end(), '\n')));
    size_t begin = 0;
    for (size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n', begin)) {
        std::string_view line = text.substr(begin, end - begin);
        // Only one trailing carriage return is removed, which covers both line ends.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        begin = end + 1;
    }
    // Bytes after the last line end are not taken as a line.
    if (begin < text.size()) result.problems.push_back("the last line has no line end");
    // With an odd count, the last line is dropped from the pairs below.
    if (lines.size() % 2 != 0) result.problems.push_back("an odd number of lines");
    result.groups.reserve(lines.size() / 2);
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        // A bad code stops tokenizing, and the caller then skips the structural checks; groups
        // already read stay in result.
        if (!isInteger(lines[i])) {
            result.problems.push_back("line " + std::to_string(i + 1) + ": not a group code: " + std::string(lines[i]));
            return false;
        }
        DxfCheckGroup group{std::stoi(std::string(lines[i])), std::string(lines[i + 1])};
        switch (kindOf(group.code, false)) {
        case Kind::Real:
            if (!isReal(group.value))
                result.problems.push_back("line " + std::to_string(i + 2) + ": not a C-locale real: " + group.value);
            break;
        case Kind::Int16:
        case Kind::Int32:
        case Kind::Byte:
            if (!isInteger(group.value))
                result.problems.push_back("line " + std::to_string(i + 2) + ": not an integer: " + group.value);
            break;
        case Kind::Chunk:
            if (!isHexBytes(group.value))
                result.problems.push_back("line " + std::to_string(i + 2) + ": not hexadecimal: " + group.value);
            break;
        case Kind::Text: break;
        }
        result.groups.push_back(std::move(group));
    }
    return true;
}

bool tokenizeBinary(const std::vector<uint8_t>& bytes, DxfCheckResult& result) {
    static const char sentinel[] = "AutoCAD Binary DXF\r\n\x1a";
    // The 18 characters, CR LF, 0x1A and a zero byte: 22 bytes in all.
    if (bytes.size() < 22 || std::memcmp(bytes.data(), sentinel, 21) != 0 || bytes[21] != 0) {
        result.problems.push_back("no binary sentinel");
        return false;
    }
    size_t at = 22;
    // The first group is 0 SECTION: two zero bytes mean two-byte group codes.
    const bool twoByteCodes = bytes.size() > at + 1 && bytes[at] == 0 && bytes[at + 1] == 0;
    auto need = [&](size_t n) {
        if (at + n > bytes.size()) {
            result.problems.push_back("the file ends inside a group");
            return false;
        }
        return true;
    };
    // One stream for every value (a stream made a group was most of the check's time).
    std::ostringstream text;
    while (at < bytes.size()) {
        int code = 0;
        if (twoByteCodes) {
            if (!need(2)) return false;
            code = int16_t(bytes[at] | (bytes[at + 1] << 8));
            at += 2;
        } else {
            if (!need(1)) return false;
            code = bytes[at++];
            // In the one-byte form, 255 escapes to a following 16-bit code.
            if (code == 255) {
                if (!need(2)) return false;
                code = int16_t(bytes[at] | (bytes[at + 1] << 8));
                at += 2;
            }
        }
        DxfCheckGroup group{code, {}};
        // Clears the shared stream's text before each value.
        text.str(std::string());
        switch (kindOf(code, true)) {
        case Kind::Real: {
            if (!need(8)) return false;
            double value;
            // Reals and 32-bit integers are copied in host byte order; 16-bit codes and values are
            // put together little-endian.
            std::memcpy(&value, &bytes[at], 8);
            at += 8;
            text << value;
            break;
        }
        case Kind::Int16:
            if (!need(2)) return false;
            text << int16_t(bytes[at] | (bytes[at + 1] << 8));
            at += 2;
            break;
        case Kind::Int32: {
            if (!need(4)) return false;
            int32_t value;
            std::memcpy(&value, &bytes[at], 4);
            at += 4;
            text << value;
            break;
        }
        case Kind::Byte:
            if (!need(1)) return false;
            text << int(bytes[at++]);
            break;
        case Kind::Chunk: {
            if (!need(1)) return false;
            // A chunk is a length byte and that many bytes, rendered as upper-case hex, the same
            // form ASCII files are checked for.
            const size_t n = bytes[at++];
            if (!need(n)) return false;
            static const char digits[] = "0123456789ABCDEF";
            for (size_t i = 0; i < n; ++i) text << digits[bytes[at + i] >> 4] << digits[bytes[at + i] & 15];
            at += n;
            break;
        }
        case Kind::Text: {
            const auto* start = &bytes[at];
            // A text runs to its zero byte, which is consumed but not kept.
            const void* end = std::memchr(start, 0, bytes.size() - at);
            if (!end) {
                result.problems.push_back("a text without its zero byte");
                return false;
            }
            const size_t n = size_t(static_cast<const uint8_t*>(end) - start);
            text.write(reinterpret_cast<const char*>(start), std::streamsize(n));
            at += n + 1;
            break;
        }
        }
        group.value = text.str();
        result.groups.push_back(std::move(group));
    }
    return true;
}

// A handle's hexadecimal digits (1 to 16 of them) as a number.
bool hexValue(const std::string& text, uint64_t& value) {
    // At most 16 digits, so the value never overflows 64 bits; either case is taken, e.g. "1F"
    // gives 31.
    if (text.empty() || text.size() > 16) return false;
    value = 0;
    for (char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else return false;
        value = value << 4 | uint64_t(digit);
    }
    return true;
}

void checkSections(DxfCheckResult& result, const std::string& expectedVersion) {
    const auto& groups = result.groups;
    std::vector<std::string> sections;
    std::string section;
    std::string table;
    bool inBlock = false;
    bool ended = false;
    bool fromR13 = false;
    std::set<std::string> handles;
    OwnHandles ownHandles;
    int64_t thumbnailBytes = -1;  // the size a THUMBNAILIMAGE section announces (90)
    int64_t thumbnailChunks = 0;  // the bytes of its 310 chunks
    uint64_t seed = 0;
    uint64_t largest = 0;
    for (size_t i = 0; i < groups.size(); ++i) {
        const DxfCheckGroup& g = groups[i];
        // After EOF, the first further group is reported once and the walk stops.
        if (ended) {
            result.problems.push_back("groups after EOF");
            break;
        }
        if (g.code == 9 && g.value == "$ACADVER" && i + 1 < groups.size()) {
            result.version = groups[i + 1].value;
            // Version names of this form compare correctly as strings; from "AC1012" on, handles
            // and the R13 section list are checked.
            fromR13 = result.version >= "AC1012";
        }
        if (g.code == 9 && g.value == "$HANDSEED" && i + 1 < groups.size()) {
            if (!hexValue(groups[i + 1].value, seed)) result.problems.push_back("$HANDSEED not a handle");
        }
        if (g.code == 0) {
            if (g.value == "SECTION") {
                if (!section.empty()) result.problems.push_back("SECTION inside " + section);
                if (i + 1 >= groups.size() || groups[i + 1].code != 2) {
                    result.problems.push_back("SECTION without its name");
                    // The group is then left unchecked by the rest of this pass.
                    continue;
                }
                section = groups[i + 1].value;
                sections.push_back(section);
            } else if (g.value == "ENDSEC") {
                if (section.empty()) result.problems.push_back("ENDSEC outside a section");
                if (!table.empty()) result.problems.push_back("table " + table + " not ended");
                if (inBlock) result.problems.push_back("BLOCK not ended in " + section);
                section.clear();
            } else if (g.value == "TABLE") {
                if (section != "TABLES") result.problems.push_back("TABLE outside TABLES");
                if (!table.empty()) result.problems.push_back("TABLE inside " + table);
                // The table's name is the next group's value, whatever its code.
                table = i + 1 < groups.size() ? groups[i + 1].value : "?";
            } else if (g.value == "ENDTAB") {
                if (table.empty()) result.problems.push_back("ENDTAB without TABLE");
                table.clear();
            } else if (g.value == "BLOCK") {
                if (section != "BLOCKS") result.problems.push_back("BLOCK outside BLOCKS");
                if (inBlock) result.problems.push_back("BLOCK inside a block");
                inBlock = true;
            } else if (g.value == "ENDBLK") {
                if (!inBlock) result.problems.push_back("ENDBLK without BLOCK");
                inBlock = false;
            } else if (g.value == "EOF") {
                if (!section.empty()) result.problems.push_back("EOF inside " + section);
                ended = true;
            } else if (section.empty()) {
                // Any other record is allowed only inside a section.
                result.problems.push_back("0 " + g.value + " outside a section");
            }
        }
        if (section == "THUMBNAILIMAGE") {
            if (g.code == 90) thumbnailBytes = std::atoll(g.value.c_str());
            // Each chunk of 2n hex digits adds n bytes, e.g. a 90 of 100 matches two chunks of 100
            // digits.
            if (g.code == 310) thumbnailChunks += int64_t(g.value.size() / 2);
        }
        // HEADER is skipped because its first 5 is $HANDSEED's value and not a record's handle.
        if (ownHandles.take(g) && section != "HEADER" && fromR13) {
            if (!handles.insert(g.value).second) result.problems.push_back("handle " + g.value + " repeated");
            if (g.value == "0") result.problems.push_back("a null handle");
            uint64_t value = 0;
            if (!hexValue(g.value, value)) result.problems.push_back("handle " + g.value + " not hexadecimal");
            largest = std::max(largest, value);
        }
    }
    if (!ended) result.problems.push_back("no EOF");
    // $HANDSEED must be above every handle; without a parsed $HANDSEED, seed stays 0.
    if (fromR13 && largest >= seed) result.problems.push_back("a handle not below $HANDSEED");
    if (!expectedVersion.empty() && result.version != expectedVersion)
        result.problems.push_back("$ACADVER " + result.version + " instead of " + expectedVersion);
    std::vector<std::string> expected =
        fromR13 ? std::vector<std::string>{"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"}
                : std::vector<std::string>{"HEADER", "TABLES", "BLOCKS", "ENTITIES"};
    // A file of 2000 ends with its preview bitmap, when it has one: the bytes its size announces.
    if (result.version >= "AC1015" && !sections.empty() && sections.back() == "THUMBNAILIMAGE") {
        expected.push_back("THUMBNAILIMAGE");
        if (thumbnailBytes != thumbnailChunks)
            result.problems.push_back("THUMBNAILIMAGE announces " + std::to_string(thumbnailBytes) + " bytes, holds " +
                                      std::to_string(thumbnailChunks));
    }
    if (sections != expected) {
        std::string found;
        for (const std::string& s : sections) found += s + " ";
        // The sections found are listed in file order.
        result.problems.push_back("sections: " + found);
    }
}

// What careful readers check in the records: extended data holds only codes from 1000 on, a
// multiline style announces as many elements as it has and at least one, every handle a record
// names (owners, pointers, reactors) is a handle of the file (from "AC1012" on), no text value
// holds a line break.
void checkRecords(DxfCheckResult& result) {
    const auto& groups = result.groups;
    const bool fromR13 = result.version >= "AC1012";
    std::set<std::string> defined;
    OwnHandles ownHandles;
    for (const DxfCheckGroup& g : groups) {
        // Every handle the file defines, HEADER's included, is collected before any reference is
        // checked.
        if (ownHandles.take(g)) defined.insert(g.value);
    }
    size_t start = 0;
    std::string section;
    while (start < groups.size()) {
        size_t end = start + 1;
        while (end < groups.size() && groups[end].code != 0) ++end;
        const std::string_view type = groups[start].code == 0 ? std::string_view(groups[start].value) : std::string_view();
        if (type == "SECTION" && start + 1 < end) section = groups[start + 1].value;
        // Where a problem is, made only for a problem.
        const auto where = [&] {
            return section + " " + std::string(type) + (section == "HEADER" ? "" : " at group " + std::to_string(start));
        };
        bool inXData = false;
        int announcedElements = -1;
        int elements = 0;
        for (size_t i = start; i < end; ++i) {
            const DxfCheckGroup& g = groups[i];
            // Extended data runs from the first 1001 to the end of the record.
            if (g.code == 1001) inXData = true;
            if (inXData && g.code < 1000)
                result.problems.push_back(where() + ": extended data holds group code " + std::to_string(g.code));
            if (kindOf(g.code, false) == Kind::Text && g.value.find_first_of("\r\n") != std::string::npos)
                result.problems.push_back(where() + ": the text of group " + std::to_string(g.code) + " holds a line break");
            if (type == "MLINESTYLE" && !inXData) {
                // Element counting uses only groups outside extended data: 71 announces the count
                // and each 49 is one element.
                if (g.code == 71) announcedElements = std::atoi(g.value.c_str());
                if (g.code == 49) ++elements;
            }
            const bool reference = (g.code >= 330 && g.code <= 369) || (g.code >= 390 && g.code <= 399) ||
                                   g.code == 480 || g.code == 481;
            // "0" is a null reference and is allowed.
            if (fromR13 && reference && g.value != "0" && !defined.count(g.value)) {
                result.problems.push_back(where() + ": group " + std::to_string(g.code) + " names handle " + g.value +
                                          ", which no record of the file has");
            }
        }
        // A count of 0 or below is reported even when it matches, e.g. 71 = 0 with no 49 groups.
        if (type == "MLINESTYLE" && (announcedElements <= 0 || announcedElements != elements)) {
            result.problems.push_back(where() + ": a multiline style announces " + std::to_string(announcedElements) +
                                      " elements and has " + std::to_string(elements));
        }
        start = end;
    }
}

// The groups of the file's bytes in `result`: false when they are not those of a DXF file.
bool tokenize(const std::vector<uint8_t>& bytes, DxfCheckResult& result) {
    // Only the first 18 bytes choose the binary path; tokenizeBinary then needs the whole
    // sentinel.
    result.binary = bytes.size() >= 18 && std::memcmp(bytes.data(), "AutoCAD Binary DXF", 18) == 0;
    return result.binary ? tokenizeBinary(bytes, result) : tokenizeAscii(bytes, result);
}

} // namespace

std::string DxfCheckResult::report() const {
    std::string text;
    // The report holds at most the first 20 problems, each on its own line.
    for (size_t i = 0; i < problems.size() && i < 20; ++i) text += problems[i] + "\n";
    return text;
}

DxfCheckResult checkDxfStructure(const std::vector<uint8_t>& bytes, const std::string& expectedVersion) {
    DxfCheckResult result;
    // Problems from tokenizing stay in the result either way.
    if (tokenize(bytes, result)) {
        checkSections(result, expectedVersion);
        checkRecords(result);
    }
    return result;
}

DxfCheckResult checkDxfFile(const std::filesystem::path& path, const std::string& expectedVersion) {
    // readFileBytes supplies the file's bytes.
    return checkDxfStructure(readFileBytes(path), expectedVersion);
}

std::vector<DxfCheckGroup> dxfFileGroups(const std::filesystem::path& path) {
    DxfCheckResult result;
    // The groups read up to a failure are returned and the problems are dropped.
    tokenize(readFileBytes(path), result);
    return std::move(result.groups);
}

} // namespace tracemill::test
