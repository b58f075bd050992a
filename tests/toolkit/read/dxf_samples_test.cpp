// Every sample DXF loads whole: no record left unplaced, and the entities by kind are those a
// trivial scan of the file's code-0 groups counts. The binary twin of example_2000 gives the
// same dump as the ASCII file wherever an independent reading of the two files finds the same
// content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <set>
#include <stdexcept>
#include <vector>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/test_paths.h"
#include "tests/support/toolkit_fixture.h"
#include "tests/toolkit/read/dxf_test_support.h"
#include "toolkit/core/class_list.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/read/drawing_dump.h"

namespace tracemill::test {
namespace {

using DxfSamplesTest = ToolkitTest;
using Counts = std::map<std::string, int>;

std::string trim(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
    size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first);
}

// The code-0 names in the ENTITIES and BLOCKS sections of an ASCII DXF, read line by line. The
// BLOCK and ENDBLK of the two layout blocks are the layouts', not entities of a block.
Counts scanEntityNames(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    Counts counts;
    std::string codeLine;
    std::string value;
    std::string section;
    bool layoutBlock = false;
    bool awaitingName = false;
    bool inBlock = false;
    while (std::getline(in, codeLine) && std::getline(in, value)) {
        const int code = std::stoi(trim(codeLine));
        value = trim(value);
        if (code == 2 && awaitingName) {
            awaitingName = false;
            layoutBlock = value == "*Model_Space" || value == "*MODEL_SPACE" || value == "*Paper_Space" ||
                          value == "*PAPER_SPACE";
            if (!layoutBlock) ++counts["BLOCK"];
        }
        if (code != 0) continue;
        if (value == "SECTION") {
            std::getline(in, codeLine);
            std::getline(in, section);
            section = trim(section);
            continue;
        }
        if (value == "ENDSEC") section.clear();
        if (section != "ENTITIES" && section != "BLOCKS") continue;
        if (value == "BLOCK") {
            awaitingName = true;
            inBlock = true;
            continue;
        }
        if (value == "ENDBLK") {
            if (!layoutBlock) ++counts["ENDBLK"];
            inBlock = false;
            continue;
        }
        (void)inBlock;
        ++counts[value == "3DLINE" ? "LINE" : value];
    }
    return counts;
}

// The entities of every block by the DXF name of their kind.
Counts loadedEntityNames(const Drawing& drawing) {
    Counts counts;
    for (const BlockNode& block : drawing.blocks) {
        if (!block.entityList) continue;
        for (const EntityNode& node : *block.entityList) {
            const EntityRecord& entity = node.record;
            std::string name(dbEntityTypeName(entity.header.type));
            uint16_t classNumber = entity.header.type;
            if (const ProxyEntityBody* proxy = entity.body.getIf<ProxyEntityBody>()) {
                if (proxy->proxyClassId != 0) name = "ACAD_PROXY_ENTITY";
                else classNumber = proxy->classNumber;
            }
            if (name.empty()) {
                const std::string* className = dbClassNameByNumber(drawing.classes, classNumber);
                name = className ? *className : std::to_string(classNumber);
            }
            ++counts[name];
        }
    }
    return counts;
}

std::string describe(const Counts& counts) {
    std::ostringstream out;
    for (const auto& [name, count] : counts) out << name << ' ' << count << "; ";
    return out.str();
}

TEST_F(DxfSamplesTest, EverySampleLoadsWholeWithTheEntitiesItContains) {
    TM_REQUIRE_SAMPLES(samples);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(samples / "dxf")) {
        if (entry.path().extension() != ".dxf") continue;
        ++files;
        SCOPED_TRACE(entry.path().filename().string());
        DrawingPtr drawing = loadFile(entry.path().string());
        ASSERT_TRUE(drawing) << "error " << dbGetError();
        EXPECT_EQ(drawing->unplacedRecords, 0u);
        const Counts expected = scanEntityNames(entry.path());
        const Counts loaded = loadedEntityNames(*drawing);
        EXPECT_EQ(loaded, expected) << "loaded: " << describe(loaded) << "\nfile: " << describe(expected);
    }
    EXPECT_GE(files, 7);
}

// Records as compared between two loads: everything but the addresses of their drawing and
// of their entity list.
template <class Record>
Record comparable(Record record) {
    if constexpr (requires { record.drawing; }) record.drawing = nullptr;
    if constexpr (requires { record.entities; }) record.entities = nullptr;
    return record;
}

template <class List>
void expectSameTable(const List& a, const List& b, const char* table) {
    auto i = a.begin();
    auto j = b.begin();
    for (; i != a.end() && j != b.end(); ++i, ++j) {
        EXPECT_TRUE(comparable(i->record) == comparable(j->record)) << table << " " << i->record.name;
    }
    EXPECT_TRUE(i == a.end() && j == b.end()) << table << ": the tables differ in length";
}

TEST_F(DxfSamplesTest, TheBinaryTwinHasTheSameTablesAndEntities) {
    TM_REQUIRE_SAMPLES(samples);
    DrawingPtr ascii = loadFile((samples / "dxf" / "example_2000.dxf").string());
    DrawingPtr binary = loadFile((samples / "dxf" / "example_2000.dxfb").string());
    ASSERT_TRUE(ascii && binary) << dbGetError();
    EXPECT_EQ(binary->sourceFormat, SourceFormat::BinaryDxf);
    EXPECT_EQ(binary->unplacedRecords, 0u);
    expectSameTable(ascii->layers, binary->layers, "LAYER");
    expectSameTable(ascii->linetypes, binary->linetypes, "LTYPE");
    expectSameTable(ascii->styles, binary->styles, "STYLE");
    expectSameTable(ascii->views, binary->views, "VIEW");
    // The two files differ where their writer saved them differently: the *Active view (its
    // centre and aspect), doubles that the ASCII text rounds (DIMALTF of ISO-25) and the
    // proxy flags of four classes. Those records are compared by name and handle.
    EXPECT_EQ(names(ascii->vports), names(binary->vports));
    expectSameTable(ascii->appIds, binary->appIds, "APPID");
    EXPECT_EQ(names(ascii->dimStyles), names(binary->dimStyles));
    expectSameTable(ascii->ucss, binary->ucss, "UCS");
    auto a = ascii->blocks.begin();
    auto b = binary->blocks.begin();
    for (; a != ascii->blocks.end() && b != binary->blocks.end(); ++a, ++b) {
        EXPECT_TRUE(comparable(a->record) == comparable(b->record)) << "BLOCK " << a->record.name;
    }
    ASSERT_EQ(ascii->classes.entries.size(), binary->classes.entries.size());
    for (size_t i = 0; i < ascii->classes.entries.size(); ++i) {
        EXPECT_EQ(ascii->classes.entries[i].dxfName, binary->classes.entries[i].dxfName);
        EXPECT_EQ(ascii->classes.entries[i].number, binary->classes.entries[i].number);
    }
    EXPECT_EQ(loadedEntityNames(*binary), scanEntityNames(samples / "dxf" / "example_2000.dxf"));
}

// ---------------------------------------------------------------------------------------
// The twins of example_2000 compared through their whole dumps. The binary file was saved
// later than the ASCII one, so the two files do not hold quite the same drawing. Which
// records differ is not taken on trust: an independent reading of both files' groups (below)
// decides, record by record, where the dumps must agree.

// One group as the file gives it: the code, the value as text (doubles of a binary file
// written with 17 significant digits) and, for a double, the value.
struct ScannedGroup {
    int code = 0;
    std::string text;
    bool real = false;
    double value = 0;
};

// The value kinds of the group codes in a binary file.
enum class BinaryValue { Real, Short, Byte, Long, Chunk, Text };

BinaryValue binaryValueOf(int code) {
    if ((code >= 10 && code <= 59) || (code >= 110 && code <= 149) || (code >= 210 && code <= 239) ||
        (code >= 1010 && code <= 1059)) {
        return BinaryValue::Real;
    }
    if (code >= 290 && code <= 299) return BinaryValue::Byte;
    if ((code >= 60 && code <= 79) || (code >= 170 && code <= 179) || (code >= 270 && code <= 289) ||
        (code >= 370 && code <= 389) || (code >= 400 && code <= 409) || (code >= 1060 && code <= 1070)) {
        return BinaryValue::Short;
    }
    if ((code >= 90 && code <= 99) || code == 1071) return BinaryValue::Long;
    if ((code >= 310 && code <= 319) || code == 1004) return BinaryValue::Chunk;
    return BinaryValue::Text;
}

bool isRealCode(int code) { return binaryValueOf(code) == BinaryValue::Real; }

std::vector<ScannedGroup> scanGroups(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<ScannedGroup> groups;
    auto add = [&](ScannedGroup group) {
        groups.push_back(std::move(group));
        return !(groups.back().code == 0 && groups.back().text == "EOF");
    };
    if (bytes.starts_with("AutoCAD Binary DXF")) {
        size_t at = bytes.find('\0') + 1;
        auto take = [&](size_t n) {
            if (at + n > bytes.size()) throw std::runtime_error("the file ends inside a group");
            const size_t from = at;
            at += n;
            return from;
        };
        auto little = [&](size_t n) {
            const size_t from = take(n);
            uint64_t value = 0;
            for (size_t i = 0; i < n; ++i) value |= uint64_t(uint8_t(bytes[from + i])) << (8 * i);
            return value;
        };
        bool more = true;
        while (more && at < bytes.size()) {
            ScannedGroup group;
            group.code = int(little(2));
            switch (binaryValueOf(group.code)) {
            case BinaryValue::Real: {
                const uint64_t bits = little(8);
                std::memcpy(&group.value, &bits, 8);
                group.real = true;
                char buffer[32];
                group.text.assign(buffer, std::to_chars(buffer, buffer + sizeof buffer, group.value,
                                                        std::chars_format::general, 17).ptr);
                break;
            }
            case BinaryValue::Short: group.text = std::to_string(int16_t(little(2))); break;
            case BinaryValue::Byte: group.text = std::to_string(little(1)); break;
            case BinaryValue::Long: group.text = std::to_string(int32_t(little(4))); break;
            case BinaryValue::Chunk: {
                const size_t n = size_t(little(1));
                const size_t from = take(n);
                static const char digits[] = "0123456789ABCDEF";
                for (size_t i = 0; i < n; ++i) {
                    group.text += digits[uint8_t(bytes[from + i]) >> 4];
                    group.text += digits[uint8_t(bytes[from + i]) & 15];
                }
                break;
            }
            case BinaryValue::Text: {
                const size_t end = bytes.find('\0', at);
                if (end == std::string::npos) throw std::runtime_error("a text without its end");
                group.text = bytes.substr(at, end - at);
                at = end + 1;
                break;
            }
            }
            more = add(std::move(group));
        }
        return groups;
    }
    std::istringstream lines(bytes);
    std::string codeLine;
    std::string value;
    while (std::getline(lines, codeLine) && std::getline(lines, value)) {
        if (!value.empty() && value.back() == '\r') value.pop_back();
        ScannedGroup group;
        group.code = std::stoi(codeLine);
        group.text = value;
        const BinaryValue kind = binaryValueOf(group.code);
        if (kind == BinaryValue::Short || kind == BinaryValue::Byte || kind == BinaryValue::Long) {
            group.text = std::to_string(std::stol(value));  // without the blanks that pad it
        }
        if (isRealCode(group.code)) {
            group.real = true;
            const size_t first = value.find_first_not_of(' ');
            std::from_chars(value.data() + (first == std::string::npos ? 0 : first), value.data() + value.size(),
                            group.value);
        }
        if (!add(std::move(group))) break;
    }
    return groups;
}

// A number written to 11 significant digits, far above what the ASCII text rounds away.
std::string roundedNumber(double value) {
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 11).ptr);
}

// How two records (or header variables) of the twins compare.
enum class Agreement {
    Same,     // every group the same; doubles to the bit
    Rounded,  // the same but for doubles that the ASCII text rounds
    Differs,  // the files hold other content
};

Agreement compareGroups(const std::vector<ScannedGroup>& a, const std::vector<ScannedGroup>& b) {
    if (a.size() != b.size()) return Agreement::Differs;
    Agreement result = Agreement::Same;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].code != b[i].code) return Agreement::Differs;
        if (!a[i].real) {
            if (a[i].text != b[i].text) return Agreement::Differs;
            continue;
        }
        if (std::memcmp(&a[i].value, &b[i].value, sizeof(double)) == 0) continue;
        // -0.0 and 0.0 are the same number
        if (a[i].value != b[i].value && roundedNumber(a[i].value) != roundedNumber(b[i].value)) {
            return Agreement::Differs;
        }
        result = Agreement::Rounded;
    }
    return result;
}

// The groups of a file by what they belong to: each record by its handle (5, or 105 for
// DIMSTYLE), each header variable by its name, each class by its DXF name.
struct ScannedFile {
    std::map<std::string, std::vector<ScannedGroup>> records;
    std::map<std::string, std::string> recordNames;  // handle -> the record's 0-group name
    std::set<std::string> objectHandles;
    std::map<std::string, std::vector<ScannedGroup>> header;
    std::map<std::string, std::vector<ScannedGroup>> classes;
};

ScannedFile scanFile(const std::filesystem::path& path) {
    const std::vector<ScannedGroup> groups = scanGroups(path);
    ScannedFile file;
    std::string section;
    for (size_t i = 0; i < groups.size();) {
        if (groups[i].code == 0 && groups[i].text == "SECTION" && i + 1 < groups.size()) {
            section = groups[i + 1].text;
            i += 2;
            continue;
        }
        if (section == "HEADER" && groups[i].code == 9) {
            std::vector<ScannedGroup>& value = file.header[groups[i].text.substr(1)];
            for (++i; i < groups.size() && groups[i].code != 9 && groups[i].code != 0; ++i) value.push_back(groups[i]);
            continue;
        }
        if (groups[i].code != 0) {
            ++i;
            continue;
        }
        const size_t start = i;
        for (++i; i < groups.size() && groups[i].code != 0; ++i) {}
        const std::vector<ScannedGroup> record(groups.begin() + long(start), groups.begin() + long(i));
        if (section == "CLASSES" && record.size() > 1) {
            file.classes[record[1].text] = record;
            continue;
        }
        for (const ScannedGroup& group : record) {
            if (group.code != 5 && group.code != 105) continue;
            file.records[group.text] = record;
            file.recordNames[group.text] = record[0].text;
            if (section == "OBJECTS") file.objectHandles.insert(group.text);
            break;
        }
    }
    return file;
}

// A dump line as its fields, in order: "name=value" split at the blanks outside quotes and
// brackets, every number rounded as above.
using DumpFields = std::vector<std::pair<std::string, std::string>>;

std::string roundedNumbers(std::string_view value) {
    std::string out;
    for (size_t k = 0; k < value.size();) {
        double number = 0;
        const bool numberStart = (std::isdigit(uint8_t(value[k])) || value[k] == '-') &&
                                 (k == 0 || std::string_view("=(,[").find(value[k - 1]) != std::string::npos);
        const auto [ptr, ec] = numberStart ? std::from_chars(value.data() + k, value.data() + value.size(), number)
                                           : std::from_chars_result{value.data() + k, std::errc::invalid_argument};
        // Only a fraction or an exponent (written in lower case) makes a double: upper-case
        // hexadecimal handles such as 2E5 stay as they are.
        const std::string_view span = ec == std::errc() ? value.substr(k, size_t(ptr - (value.data() + k))) : "";
        if (span.find_first_of(".e") == std::string_view::npos) {
            out.push_back(value[k++]);
            continue;
        }
        out += roundedNumber(number);
        k = size_t(ptr - value.data());
    }
    return out;
}

DumpFields dumpFields(std::string_view line) {
    DumpFields fields;
    std::string token;
    int depth = 0;
    bool quoted = false;
    auto flush = [&] {
        const size_t equals = token.find('=');
        if (equals == std::string::npos) {
            fields.push_back({roundedNumbers(token), ""});
        } else {
            fields.push_back({token.substr(0, equals), roundedNumbers(std::string_view(token).substr(equals + 1))});
        }
        token.clear();
    };
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\\' && quoted && i + 1 < line.size()) {
            token += c;
            token += line[++i];
            continue;
        }
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == '(' || c == '[' || c == '{')) ++depth;
        if (!quoted && (c == ')' || c == ']' || c == '}')) --depth;
        if (c == ' ' && depth == 0 && !quoted) {
            flush();
        } else {
            token += c;
        }
    }
    flush();
    return fields;
}

std::string fieldValue(const DumpFields& fields, std::string_view name) {
    for (const auto& [key, value] : fields) {
        if (key == name) return value;
    }
    return {};
}

// An ACIS text of the binary file pads its lines with blanks that the ASCII file leaves out;
// the text without the blanks before each line end.
std::string satTextWithoutLinePadding(const std::string& hex) {
    std::vector<uint8_t> bytes;
    if (hex.size() < 2 || hex[0] != '#') return hex;
    for (size_t i = 1; i + 1 < hex.size(); i += 2) bytes.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    std::string out;
    for (uint8_t byte : bytes) {
        if (byte == '\r') {
            while (!out.empty() && out.back() == ' ') out.pop_back();
        }
        out.push_back(char(byte));
    }
    return out;
}

// The names of the fields in which two dump lines differ ("*" when they have other fields).
std::set<std::string> differingFields(const DumpFields& a, const DumpFields& b) {
    if (a.size() != b.size()) return {"*"};
    std::set<std::string> names;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].first != b[i].first) return {"*"};
        if (a[i].second == b[i].second) continue;
        if (a[i].first == "satText" &&
            satTextWithoutLinePadding(a[i].second) == satTextWithoutLinePadding(b[i].second)) {
            continue;
        }
        names.insert(a[i].first);
    }
    return names;
}

// Where the files hold other content, the fields of a record's dump that may differ, by the
// record's name in the files, and why. Checked against the files: a record of another name
// whose groups differ, or a field beyond these, fails the test.
struct KnownDifference {
    const char* record;
    std::set<std::string> fields;
    const char* why;
};

const KnownDifference kKnownDifferences[] = {
    {"VPORT", {"centre", "aspect"}, "the *Active viewport was saved with another view centre and shape"},
    {"VIEWPORT", {"extensionDictionary"}, "the binary file gave the extension dictionaries new handles"},
    {"ACAD_TABLE", {"extensionDictionary", "data", "graphics"},
     "new extension dictionary handle; the class data keeps doubles to the bit, which the ASCII text rounds; "
     "the doubles of the proxy graphics differ in their last bits"},
    {"MULTILEADER", {"extensionDictionary", "data", "graphics"},
     "new extension dictionary handle; the class data keeps doubles to the bit, which the ASCII text rounds; "
     "the doubles of the proxy graphics differ in their last bits"},
    {"ARC_DIMENSION", {"data", "dataBitCount", "graphics"},
     "the binary file holds other points 16 and 17 and other proxy graphics"},
    {"LIGHT", {"data", "xdata", "xdataSize"},
     "the binary file repeats the AcDbSavedByObjectVersion item of its extended data"},
    {"WIPEOUT", {"graphics"}, "the doubles of the proxy graphics differ in their last bits"},
    {"REGION", {}, "the binary file pads the lines of the ACIS text with blanks (compared without them)"},
    {"3DSOLID", {}, "the binary file pads the lines of the ACIS text with blanks (compared without them)"},
    {"TOLERANCE", {"text"},
     "the ASCII file writes the line break of the text as ^J, the binary file as the byte itself"},
    {"DICTIONARY", {"entries"}, "entries name renumbered objects; the binary file has one entry more"},
    {"LAYOUT", {"extensionDictionary"}, "the binary file gave the extension dictionaries new handles"},
    {"MLEADERSTYLE", {"extensionDictionary"}, "the binary file gave the extension dictionaries new handles"},
    {"ACDBDETAILVIEWSTYLE", {"extensionDictionary"}, "the binary file gave the extension dictionaries new handles"},
    {"ACDBSECTIONVIEWSTYLE", {"extensionDictionary", "data"},
     "new extension dictionary handle; the class data keeps doubles to the bit, which the ASCII text rounds"},
    {"VISUALSTYLE", {"extensionDictionary", "data", "dataBitCount"},
     "new extension dictionary handle; the binary file leaves the style names (group 2) empty"},
    {"XRECORD", {"data"}, "the binary file stores other values"},
};

const KnownDifference* knownDifference(const std::string& record) {
    for (const KnownDifference& known : kKnownDifferences) {
        if (record == known.record) return &known;
    }
    return nullptr;
}

// The dump lines of a drawing by kind: records by handle, header variables and classes by
// name, the rest by their first word.
struct DumpIndex {
    std::map<std::pair<std::string, std::string>, DumpFields> records;
    std::map<std::string, DumpFields> header;
    std::map<std::string, DumpFields> classes;
    std::map<std::string, DumpFields> others;
    std::set<std::string> objectHandles;
};

DumpIndex indexDump(const Drawing& drawing) {
    DumpIndex index;
    std::istringstream dump(dbDumpDrawingText(drawing));
    std::map<std::string, int> repeats;
    for (std::string line; std::getline(dump, line);) {
        DumpFields fields = dumpFields(line);
        const std::string kind = fields[0].first;
        const std::string handle = fieldValue(fields, "handle");
        if (kind == "HEADER") {
            index.header[fields[1].first] = fields;
        } else if (kind == "CLASS") {
            std::string name = fieldValue(fields, "dxfName");
            if (name.size() >= 2) name = name.substr(1, name.size() - 2);  // without the quotes
            index.classes[name] = fields;
        } else if (!handle.empty()) {
            if (kind == "OBJECT") index.objectHandles.insert(handle);
            index.records[{kind, handle}] = fields;
        } else {
            index.others[kind + " " + std::to_string(repeats[kind]++)] = fields;
        }
    }
    return index;
}

TEST_F(DxfSamplesTest, TheBinaryTwinGivesTheSameDumpWhereTheFilesAgree) {
    TM_REQUIRE_SAMPLES(samples);
    const std::filesystem::path asciiPath = samples / "dxf" / "example_2000.dxf";
    const std::filesystem::path binaryPath = samples / "dxf" / "example_2000.dxfb";
    DrawingPtr ascii = loadFile(asciiPath.string());
    DrawingPtr binary = loadFile(binaryPath.string());
    ASSERT_TRUE(ascii && binary) << dbGetError();
    const ScannedFile asciiFile = scanFile(asciiPath);
    const ScannedFile binaryFile = scanFile(binaryPath);
    const DumpIndex a = indexDump(*ascii);
    const DumpIndex b = indexDump(*binary);

    // Every object of each file is in its drawing, and nothing else.
    EXPECT_EQ(a.objectHandles, asciiFile.objectHandles);
    EXPECT_EQ(b.objectHandles, binaryFile.objectHandles);

    // Header variables: the same wherever the files give the same value. The binary file holds
    // other extents, times, handle seed and version identifier. Neither header gives the view:
    // the load takes it from the "*ACTIVE" viewport record, which agrees where those records do.
    const auto activeViewport = [](const Drawing& d) {
        for (const auto& node : d.vports) {
            if (!dbEqualsNoCase(node.record.name, "*ACTIVE")) continue;
            char hex[17];
            std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(node.record.handle.value));
            return std::string(hex);
        }
        return std::string();
    };
    const auto activeA = asciiFile.records.find(activeViewport(*ascii));
    const auto activeB = binaryFile.records.find(activeViewport(*binary));
    const bool activeViewsDiffer = activeA == asciiFile.records.end() || activeB == binaryFile.records.end() ||
                                   compareGroups(activeA->second, activeB->second) == Agreement::Differs;
    ASSERT_EQ(a.header.size(), b.header.size());
    for (const auto& [name, fields] : a.header) {
        const auto inA = asciiFile.header.find(name);
        const auto inB = binaryFile.header.find(name);
        bool filesDiffer = inA != asciiFile.header.end() && inB != binaryFile.header.end() &&
                           compareGroups(inA->second, inB->second) == Agreement::Differs;
        if (inA == asciiFile.header.end() && (name == "VIEWCTR" || name == "VIEWSIZE" || name == "VIEWDIR"))
            filesDiffer = activeViewsDiffer;
        if (!filesDiffer) {
            EXPECT_EQ(fields, b.header.at(name)) << "HEADER " << name;
        }
    }
    // Classes: the binary file declares four classes with the not-yet-used bit of their flags.
    ASSERT_EQ(a.classes.size(), b.classes.size());
    for (const auto& [name, fields] : a.classes) {
        ASSERT_TRUE(b.classes.count(name)) << name;
        // Classes the files do not declare are the drawing's own and must agree.
        const auto inA = asciiFile.classes.find(name);
        const auto inB = binaryFile.classes.find(name);
        const bool filesDiffer = inA != asciiFile.classes.end() && inB != binaryFile.classes.end() &&
                                 compareGroups(inA->second, inB->second) == Agreement::Differs;
        const std::set<std::string> allowed = filesDiffer ? std::set<std::string>{"proxyFlags"} : std::set<std::string>{};
        for (const std::string& field : differingFields(fields, b.classes.at(name))) {
            EXPECT_TRUE(allowed.count(field)) << "CLASS " << name << " " << field;
        }
    }
    // The lines without a record: the same, but for the source format, and the handle seed and
    // the fresh viewport entity header control handle, which follow $HANDSEED.
    ASSERT_EQ(compareGroups(asciiFile.header.at("HANDSEED"), binaryFile.header.at("HANDSEED")), Agreement::Differs);
    ASSERT_EQ(a.others.size(), b.others.size());
    for (const auto& [key, fields] : a.others) {
        ASSERT_TRUE(b.others.count(key)) << key;
        std::set<std::string> allowed;
        if (key == "DRAWING 0") allowed = {"sourceFormat", "handleSeed"};
        if (key == "HANDLES 0") allowed = {"viewportEntityHeaderControl"};
        for (const std::string& field : differingFields(fields, b.others.at(key))) {
            EXPECT_TRUE(allowed.count(field)) << key << " " << field;
        }
    }

    // Table records, entities and objects by handle.
    int compared = 0;
    std::set<std::string> explained;
    for (const auto& [key, fields] : a.records) {
        const auto& [kind, handle] = key;
        const auto inB = b.records.find(key);
        if (inB == b.records.end()) {
            EXPECT_FALSE(binaryFile.records.count(handle)) << kind << " " << handle << " is in both files";
            continue;
        }
        ++compared;
        const auto groupsA = asciiFile.records.find(handle);
        const auto groupsB = binaryFile.records.find(handle);
        const Agreement agreement = groupsA == asciiFile.records.end() || groupsB == binaryFile.records.end()
                                        ? Agreement::Same
                                        : compareGroups(groupsA->second, groupsB->second);
        const std::string recordName = asciiFile.recordNames.count(handle) ? asciiFile.recordNames.at(handle) : kind;
        std::set<std::string> allowed;
        if (agreement == Agreement::Rounded) allowed = {"data"};  // class data keeps doubles to the bit
        if (agreement == Agreement::Differs) {
            const KnownDifference* known = knownDifference(recordName);
            EXPECT_TRUE(known) << recordName << " " << handle << ": the files differ here; say why";
            if (known) {
                allowed = known->fields;
                explained.insert(known->record);
            }
        }
        for (const std::string& field : differingFields(fields, inB->second)) {
            EXPECT_TRUE(allowed.count(field)) << kind << " " << recordName << " " << handle << " " << field;
        }
    }
    EXPECT_GT(compared, 400);
    for (const KnownDifference& known : kKnownDifferences) {
        EXPECT_TRUE(explained.count(known.record)) << known.record << ": no record of the files differs";
    }
}

} // namespace
} // namespace tracemill::test
