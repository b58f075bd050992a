#include "version_names.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string_view>

#include "dwg12_structure_check.h"
#include "dxf_structure_check.h"
#include "test_paths.h"
#include "toolkit/core/code_page_text.h"
#include "toolkit/core/symbol_table_list.h"
#include "toolkit/core/version_index.h"
#include "toolkit/write/output_context.h"

namespace tracemill::test {
namespace {

// The record kinds of a DXF file's tables whose names are checked (a block's name is its BLOCK's).
constexpr std::string_view kDxfRecordKinds[] = {"LAYER", "LTYPE", "STYLE", "VIEW", "UCS", "VPORT", "DIMSTYLE"};

// The tables of a DWG file before R13 in the order of its header, as the structure check gives
// them (the viewport entity headers and the applications are not checked).
constexpr const char* kDwg12Tables[] = {"BLOCK", "LAYER", "STYLE", "LTYPE", "VIEW", "UCS", "VPORT", nullptr, "DIMSTYLE"};
constexpr size_t kDwg12NameField = 32;

std::vector<FileName> dxfNames(const std::vector<DxfCheckGroup>& groups) {
    std::vector<FileName> names;
    std::string section;
    std::string kind;  // the record whose name comes next
    for (size_t i = 0; i < groups.size(); ++i) {
        const DxfCheckGroup& g = groups[i];
        if (g.code == 0) {
            kind.clear();
            if (g.value == "SECTION" && i + 1 < groups.size()) section = groups[i + 1].value;
            const bool record = section == "TABLES" && std::ranges::find(kDxfRecordKinds, g.value) != std::end(kDxfRecordKinds);
            if (record || (section == "BLOCKS" && g.value == "BLOCK")) kind = g.value;
        } else if (g.code == 2 && !kind.empty()) {
            names.push_back({kind, g.value});
            kind.clear();
        }
    }
    return names;
}

std::vector<FileName> dwg12Names(const std::filesystem::path& file) {
    std::vector<FileName> names;
    const std::vector<uint8_t> bytes = readFileBytes(file);
    const Dwg12CheckResult check = checkDwg12Structure(bytes);
    for (size_t t = 0; t < std::size(kDwg12Tables); ++t) {
        if (!kDwg12Tables[t]) continue;
        const Dwg12CheckTable& table = check.tables[t];
        for (uint32_t i = 0; i < table.count; ++i) {
            const size_t at = size_t(table.offset) + size_t(i) * table.recordSize;
            if (table.recordSize < 1 + kDwg12NameField || at + 1 + kDwg12NameField > bytes.size()) break;
            // An erased record is no record of the table.
            if (bytes[at] & 0x80) continue;
            const char* field = reinterpret_cast<const char*>(bytes.data() + at + 1);
            // A name without its closing zero is kept whole, a byte over: the check names it.
            const void* end = std::memchr(field, 0, kDwg12NameField);
            const size_t length = end ? size_t(static_cast<const char*>(end) - field) : kDwg12NameField + 1;
            names.push_back({kDwg12Tables[t], std::string(field, std::min(length, kDwg12NameField)) +
                                                  (end ? "" : std::string(1, '\0'))});
        }
    }
    return names;
}

std::vector<FileName> drawingNames(const Drawing& back) {
    std::vector<FileName> names;
    for (const SymbolTableRow& row : kSymbolTables) {
        if (row.table == SymbolTable::AppId) continue;
        const std::string table = row.table == SymbolTable::BlockRecord ? "BLOCK" : std::string(row.name);
        dbVisitSymbolTable(back, row.table, [&](const auto& list) {
            for (const auto& node : list)
                if (!node.record.deleted) names.push_back({table, node.record.name});
        });
    }
    return names;
}

std::string upper(std::string_view name, int codePage) {
    std::string out(name);
    dbUpperCaseCp(out, codePage);
    return out;
}

} // namespace

std::vector<FileName> namesInFile(const std::filesystem::path& file, uint8_t format, int16_t version,
                                  const Drawing& back, const DxfCheckResult* checked) {
    if (format != kSaveFormatDwg) return checked ? dxfNames(checked->groups) : dxfNames(dxfFileGroups(file));
    return version < kVersionAC1012 ? dwg12Names(file) : drawingNames(back);
}

std::vector<std::string> namesOutsideTheVersion(const std::filesystem::path& file, uint8_t format, int16_t version,
                                                const Drawing& back, const DxfCheckResult* checked) {
    std::vector<std::string> lines;
    if (version >= kVersionAC1015) return lines;
    const bool holdsCodePage = version >= (format == kSaveFormatDwg ? kVersionAC1009 : kVersionAC1006);
    const int codePage = back.header ? back.header->dwgcodepage : 0;
    std::map<std::string, std::set<std::string>> taken;
    for (const FileName& entry : namesInFile(file, format, version, back, checked)) {
        const std::string& name = entry.name;
        // Anonymous blocks are named by their position, the layouts' blocks by the file.
        if (entry.table == "BLOCK" && name.starts_with("*")) continue;
        const std::string shown = entry.table + " \"" + name + "\": ";
        if (!holdsCodePage && name.find('\\') != std::string::npos)
            lines.push_back(shown + "a backslash in a file without a code page");
        if (name.find('\0') != std::string::npos) lines.push_back(shown + "fills its field without a closing zero");
        if (dbCountChars(name, codePage) > 31) lines.push_back(shown + "more than 31 characters");
        if (name.find_first_of(" ()[]") != std::string::npos) lines.push_back(shown + "a blank or a bracket");
        // The reader of an R13 or R14 DWG file gives the linetypes BYLAYER and BYBLOCK its own names.
        const bool readersOwn = format == kSaveFormatDwg && entry.table == "LTYPE" &&
                                (upper(name, codePage) == "BYLAYER" || upper(name, codePage) == "BYBLOCK");
        if (upper(name, codePage) != name && !readersOwn) lines.push_back(shown + "lower-case letters");
        if (entry.table != "VPORT" && !taken[entry.table].insert(upper(name, codePage)).second)
            lines.push_back(shown + "another record of the table has the name");
    }
    return lines;
}

} // namespace tracemill::test
