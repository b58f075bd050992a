#include "silent_losses.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string_view>

#include "kind_counts.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/header_block.h"
#include "toolkit/core/symbol_table_list.h"
#include "toolkit/core/version_index.h"
#include "toolkit/write/version_holds.h"

namespace tracemill::test {
namespace {

// Values that mean what a file without their variable means, besides the template's: the
// decimal point, the lineweights by layer and by block. A drawing of 2000 holds them without the
// user having chosen anything, and an older file that gives none reads back with the template's.
bool meansNone(std::string_view name, const HeaderValue& value) {
    const auto* number = std::get_if<int32_t>(&value);
    if (!number) return false;
    return (name == "DIMDSEP" && *number == '.') || (name == "CELWEIGHT" && *number == kLineweightByLayer) ||
           ((name == "DIMLWD" || name == "DIMLWE") && *number == kLineweightByBlock);
}

std::string valueText(const HeaderValue& value) {
    if (const auto* number = std::get_if<int32_t>(&value)) return std::to_string(*number);
    if (const auto* real = std::get_if<double>(&value)) return std::to_string(*real);
    if (const auto* text = std::get_if<std::string>(&value)) return "\"" + *text + "\"";
    return "(a value)";
}

// Variables whose value the file holds elsewhere than in its header, or that are the writer's:
// from "AC1006" on the active viewport holds the view, snap and grid; the handles' switch and the
// code page are the writer's (the texts are written for the page the file's reader takes); a DWG
// file of 2000 holds the arrow blocks by their records, not by name.
bool heldElsewhere(std::string_view name, const Drawing& back) {
    static constexpr std::string_view kActiveViewport[] = {"FASTZOOM", "GRIDMODE", "GRIDUNIT", "SNAPANG",
                                                           "SNAPBASE", "SNAPISOPAIR", "SNAPMODE", "SNAPSTYLE",
                                                           "SNAPUNIT", "VIEWCTR", "VIEWDIR", "VIEWSIZE"};
    static constexpr std::string_view kArrowNames[] = {"DIMBLK", "DIMBLK1", "DIMBLK2", "DIMLDRBLK"};
    const auto among = [&](std::span<const std::string_view> names) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    return name == "HANDLING" || name == "DWGCODEPAGE" ||
           (back.versionIndex >= kVersionAC1006 && among(kActiveViewport)) ||
           (back.sourceFormat == SourceFormat::Dwg && back.versionIndex >= kVersionAC1015 && among(kArrowNames));
}

// The header variables whose values the drawing gives and the file read back has lost to the
// template's, unnamed (under any of the variable's names: $DIMFIT is $DIMATFIT of R13).
void headerValuesLost(const Drawing& drawing, const Drawing& back, const LeftOutTally& told,
                      std::vector<std::string>& lines) {
    if (!drawing.header || !back.header) return;
    static const HeaderBlock templateHeader{};
    std::vector<HeaderField> seen;
    for (const HeaderVariable& row : dbHeaderVariableTable()) {
        // The version, the handle seed and the names of entries are the writer's and the
        // tables'; a variable may have two rows.
        if (row.type == HeaderValueType::EntryName || row.form == DxfHeaderForm::AcadVer ||
            row.form == DxfHeaderForm::AcadMaintVer || row.form == DxfHeaderForm::HandSeed ||
            heldElsewhere(row.name, back))
            continue;
        const bool element = row.type == HeaderValueType::UserInt || row.type == HeaderValueType::UserReal;
        if (!element && std::find(seen.begin(), seen.end(), row.field) != seen.end()) continue;
        seen.push_back(row.field);
        const HeaderValue before = dbGetHeaderValue(*drawing.header, row);
        const HeaderValue after = dbGetHeaderValue(*back.header, row);
        const HeaderValue none = dbGetHeaderValue(templateHeader, row);
        if (before == none || before == after || after != none || meansNone(row.name, before)) continue;
        bool named = false;
        for (const HeaderVariable& other : dbHeaderVariableTable())
            named |= other.field == row.field && told.headerValuesNotHeld().count("$" + std::string(other.name)) != 0;
        if (!named)
            lines.push_back("$" + std::string(row.name) + ": " + valueText(before) + " in the drawing, " +
                            valueText(after) + " in the file, not named");
    }
}

// Each entity of the drawing's spaces and blocks (not a block's BLOCK and ENDBLK).
void forEachEntityOfLists(const Drawing& drawing, const std::function<void(const EntityRecord&)>& each) {
    std::set<const EntityList*> visited;
    const auto visit = [&](const EntityList* list) {
        if (!list || !visited.insert(list).second) return;
        for (const EntityNode& node : *list) {
            const uint16_t type = node.record.header.type;
            if (type != kEntityBlock && type != kEntityEndBlock) each(node.record);
        }
    };
    visit(drawing.modelSpace);
    visit(drawing.paperSpace);
    for (const BlockNode& block : drawing.blocks)
        if (!block.record.deleted) visit(block.entityList.get());
}

// The entities with a property, by kind, and how many the file read back has; the line's count
// of them and of the entities it left out whole by kind explain the difference, or lines name it.
void entityCountKept(const Drawing& drawing, const Drawing& back, const LeftOutTally& told, std::string_view what,
                     int toldOf, const std::function<bool(const EntityRecord&)>& has, std::vector<std::string>& lines) {
    std::map<std::string, int> before;
    forEachEntityOfLists(drawing, [&](const EntityRecord& e) {
        if (has(e)) ++before[wrEntityKindName(drawing, e)];
    });
    int after = 0;
    forEachEntityOfLists(back, [&](const EntityRecord& e) { after += has(e) ? 1 : 0; });
    int given = 0;
    int leftWhole = 0;
    const std::map<std::string, int> whole = told.kinds();
    for (const auto& [kind, count] : before) {
        given += count;
        const auto out = whole.find(kind);
        if (out != whole.end()) leftWhole += std::min(count, out->second);
    }
    if (toldOf > given)
        lines.push_back(std::string(what) + " of " + std::to_string(toldOf) + " entities named, " +
                        std::to_string(given) + " in the drawing");
    if (given - leftWhole - toldOf > after)
        lines.push_back(std::string(what) + " of entities: " + std::to_string(given) + " in the drawing, " +
                        std::to_string(leftWhole) + " at most left out whole, " + std::to_string(toldOf) +
                        " named, " + std::to_string(after) + " in the file");
}

int toldOf(const LeftOutTally& told, int warning, const std::string& subject) {
    const auto& counts = told.told(warning);
    const auto found = counts.find(subject);
    return found == counts.end() ? 0 : found->second;
}

// The records with extended data of the tables both the drawing's and the file's version have
// (a table the file's version lacks is named whole), blocks included.
int recordsWithXData(const Drawing& drawing, int16_t version) {
    int count = 0;
    for (const SymbolTableRow& table : kSymbolTables) {
        if (table.table != SymbolTable::BlockRecord && version < wrTableFirstVersion(table.table)) continue;
        dbVisitSymbolTable(drawing, table.table, [&](const auto& list) {
            for (const auto& node : list) count += !node.record.deleted && node.record.xdata ? 1 : 0;
        });
    }
    return count;
}

} // namespace

std::vector<std::string> silentLosses(const Drawing& drawing, const Drawing& back, const LeftOutTally& told) {
    std::vector<std::string> lines =
        kindsNotKept(countEntityKinds(drawing), leftOutKinds(told.kinds()), countEntityKinds(back));
    headerValuesLost(drawing, back, told, lines);

    entityCountKept(drawing, back, told, "the lineweights", toldOf(told, kWarningLineweightLeftOut, "entity"),
                    [](const EntityRecord& e) { return wrLineweightGiven(e.header.lineweight); }, lines);
    int layersBefore = 0;
    int layersAfter = 0;
    for (const auto& node : drawing.layers) layersBefore += !node.record.deleted && wrLineweightGiven(node.record.lineweight);
    for (const auto& node : back.layers) layersAfter += !node.record.deleted && wrLineweightGiven(node.record.lineweight);
    const int layersTold = toldOf(told, kWarningLineweightLeftOut, "layer");
    if (layersTold > layersBefore || layersBefore - layersTold > layersAfter)
        lines.push_back("the lineweights of layers: " + std::to_string(layersBefore) + " in the drawing, " +
                        std::to_string(layersTold) + " named, " + std::to_string(layersAfter) + " in the file");

    entityCountKept(drawing, back, told, "the extended data", toldOf(told, kWarningXDataLeftOut, "entity"),
                    [](const EntityRecord& e) { return bool(e.header.xdata()); }, lines);
    const int16_t version = back.versionIndex;
    const int recordsBefore = recordsWithXData(drawing, version);
    const int recordsAfter = recordsWithXData(back, version);
    const int recordsTold = toldOf(told, kWarningXDataLeftOut, "record");
    if (recordsTold > recordsBefore || recordsBefore - recordsTold > recordsAfter)
        lines.push_back("the extended data of records: " + std::to_string(recordsBefore) + " in the drawing, " +
                        std::to_string(recordsTold) + " named, " + std::to_string(recordsAfter) + " in the file");
    return lines;
}

} // namespace tracemill::test
