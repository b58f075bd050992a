#include "toolkit/write/version_holds.h"

#include <algorithm>
#include <string>

#include "toolkit/core/calendar.h"
#include "toolkit/core/class_list.h"
#include "toolkit/core/dim_style_fixup.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/version_index.h"
#include "toolkit/read/dxf_object_fields.h"
#include "toolkit/write/dxf/dxf_group_writer.h"
#include "toolkit/write/left_out.h"
#include "toolkit/write/output_context.h"
#include "toolkit/write/save_changes.h"

namespace tracemill {
namespace {

using Row = HeaderVariable;
using Form = DxfHeaderForm;

// From "AC1006" on the active viewport's record holds the view, snap and grid of the variables
// of older headers.
constexpr std::string_view kHeldByTheActiveViewport[] = {"FASTZOOM", "GRIDMODE", "GRIDUNIT",  "SNAPANG",
                                                         "SNAPBASE", "SNAPISOPAIR", "SNAPMODE", "SNAPSTYLE",
                                                         "SNAPUNIT", "VIEWCTR",  "VIEWDIR",     "VIEWSIZE"};

// The universal times of a 2000 header, which a DWG file of 2000 does not hold (it keeps the
// local ones).
constexpr std::string_view kNotInDwgHeaders[] = {"TDUCREATE", "TDUUPDATE"};

// The universal time of a local one, as a reader of a file that holds the local one only takes it.
HeaderDate universalTime(HeaderDate local) {
    return dbDateLocalToUtc(local) ? local : HeaderDate{};
}

bool listed(std::span<const std::string_view> names, std::string_view name) {
    return std::ranges::find(names, name) != names.end();
}

// Whether a written row carries the variable of `row`: a value of USERI1-5 and USERR1-5 is one
// element of its field; the DIMFIT and DIMUNIT of R13 and R14 carry DIMTMOVE and DIMFRAC too.
bool carries(const Row& written, const Row& row) {
    if (written.form == Form::DimFit && row.field == HeaderField(&HeaderBlock::dimtmove)) return true;
    if (written.form == Form::DimUnit && row.field == HeaderField(&HeaderBlock::dimfrac)) return true;
    const bool element = row.type == HeaderValueType::UserInt || row.type == HeaderValueType::UserReal;
    return written.field == row.field && (!element || written.limit == row.limit);
}

bool isActiveViewport(const VportRecord& record) { return dbEqualsNoCase(record.name, "*ACTIVE"); }

// The records a reader of a file without their table makes itself, or whose values the header
// holds: the application "ACAD", the dimension style "STANDARD" (the header's dimension
// variables), the active viewport (the header's view, snap and grid).
bool madeByAReader(const AppIdRecord& record) { return dbEqualsNoCase(record.name, "ACAD"); }
bool madeByAReader(const DimStyleRecord& record) { return dbEqualsNoCase(record.name, "STANDARD"); }
bool madeByAReader(const VportRecord& record) { return isActiveViewport(record); }
bool madeByAReader(const TableRecordCommon&) { return false; }

// The entries of the named object dictionary that name objects of 2000 (and the header round-trip
// record). An R13 or R14 DWG file keeps the layouts' entry: it holds the layouts, as objects of a
// class it declares.
constexpr std::string_view kRootEntriesOf2000[] = {"ACAD_LAYOUT", "ACAD_PLOTSETTINGS", "ACAD_WIPEOUT_VARS",
                                                   "ACAD_PLOTSTYLENAME", "ACDBHEADERROUNDTRIPXREC"};
constexpr std::string_view kLayoutsEntry = "ACAD_LAYOUT";

// Whether an entry of 2000 of the named object dictionary that the output leaves out names the
// object.
bool namedByRootEntryLeftOut(const Drawing& drawing, const OutputContext& output, Handle handle) {
    const ObjectNode* root = dbLookupNode(drawing, drawing.objects, drawing.handles.namedObjectDictionary);
    const auto* body = root ? root->record.body.getIf<DictionaryBody>() : nullptr;
    if (!body) return false;
    for (const DictionaryEntry& entry : body->entries) {
        if (entry.handle == handle && wrRootEntryLeftOut(output, entry.name)) return true;
    }
    return false;
}

// Whether the version holds objects of the kind (and, for dictionaries, the dictionaries of 2000).
bool kindIsWritten(const Drawing& drawing, const OutputContext& output, const ObjectRecord& object) {
    const ObjectHeader& header = object.header;
    const int16_t version = output.versionIndex;
    if (output.format == kSaveFormatDwg) {
        // A DWG file of R13 and later declares the class of each object it holds, whatever the
        // class: it holds every object but those the entries its named object dictionary leaves
        // out name (a file of another program, R13 or R14 with layouts, keeps them).
        return version >= kVersionAC1015 || header.handle.isNull() ||
               !namedByRootEntryLeftOut(drawing, output, header.handle);
    }
    if (header.type == kObjectDictionary) {
        return version >= kVersionAC1015 || header.handle.isNull() ||
               (header.handle != drawing.handles.plotStyleDictionary &&
                !namedByRootEntryLeftOut(drawing, output, header.handle));
    }
    if (header.type == kObjectGroup || header.type == kObjectMlineStyle || object.body.getIf<ProxyObjectBody>())
        return true;
    ClassKind kind;
    if (!dbClassKindByNumber(drawing.classes, header.type, kind) || dbClassKindIsEntity(kind)) return true;
    int16_t firstVersion = kVersionAC1014;
    if (dxfVisitObjectDescription(kind, [&](const auto& description) { firstVersion = description.firstVersion; }))
        return version >= firstVersion;
    return version >= kVersionAC1014;
}

} // namespace

bool wrObjectHeld(const Drawing& drawing, const OutputContext& output, const ObjectRecord& object) {
    // An object owned by an object the file leaves out (the extension dictionary of a LAYOUT
    // before 2000, the records of such a dictionary) is left out with it: written, it would
    // name an owner the file does not hold. A chain of owners that goes round (a damaged file)
    // ends the walk.
    const ObjectRecord* record = &object;
    for (int depth = 0; record && depth < 64; ++depth) {
        if (!kindIsWritten(drawing, output, *record)) return false;
        if (output.versionIndex >= kVersionAC1015 || record->header.owner.isNull()) return true;
        // An owner the file leaves out whole (a further layout's block record before 2000, an
        // entity the version cannot hold) takes what it owns with it.
        if (output.handlesNotCarried.count(record->header.owner.value)) return false;
        const ObjectNode* owner = dbLookupNode(drawing, drawing.objects, record->header.owner);
        record = owner ? &owner->record : nullptr;
    }
    return true;
}


bool wrRootEntryLeftOut(const OutputContext& output, std::string_view name) {
    if (output.versionIndex >= kVersionAC1015) return false;
    if (output.format == kSaveFormatDwg && dbEqualsNoCase(name, kLayoutsEntry)) return false;
    return std::any_of(std::begin(kRootEntriesOf2000), std::end(kRootEntriesOf2000),
                       [&](std::string_view entry) { return dbEqualsNoCase(entry, name); });
}

int16_t wrTableFirstVersion(SymbolTable table) {
    switch (table) {
    case SymbolTable::Ucs:
    case SymbolTable::Vport: return kVersionAC1006;
    case SymbolTable::AppId:
    case SymbolTable::DimStyle: return kVersionAC1009;
    case SymbolTable::BlockRecord: return kVersionAC1012;
    default: return kVersionAC1002;
    }
}

std::vector<const HeaderVariable*> wrHeaderRowsOfVersion(int16_t version, bool release) {
    std::vector<const Row*> rows;
    const uint8_t versionBit = uint8_t(1u << version);
    for (const Row& row : dbDxfHeaderRows()) {
        if (!(row.versions & versionBit)) continue;
        if (row.form == Form::Stop) break;
        if (row.form == Form::StopUnlessRelease) {
            if (!release) break;
            continue;
        }
        if ((row.flags & kDxfHeaderRelease) && version == kVersionAC1009 && !release) continue;
        rows.push_back(&row);
    }
    return rows;
}

void wrReportHeaderValuesNotHeld(const Drawing& drawing, const HeaderBlock& header, int16_t version, uint8_t format) {
    if (!gSystemContext || !gSystemContext->warningCallback || version < drawing.versionIndex) return;
    const std::vector<const Row*> held = wrHeaderRowsOfVersion(version, true);
    static const HeaderBlock defaults{};
    for (const Row& row : dbHeaderVariableTable()) {
        // The version, the maintenance version, the handle seed and the handles' switch are
        // the writer's; an entry's name is written as the name of its record; a DXF reader takes
        // the universal update time from the local one.
        if (row.form == Form::AcadVer || row.form == Form::AcadMaintVer || row.form == Form::HandSeed ||
            row.form == Form::EntryName || row.name == "HANDLING") {
            continue;
        }
        const bool dwgLacks = format == kSaveFormatDwg && listed(kNotInDwgHeaders, row.name);
        if (!dwgLacks && std::any_of(held.begin(), held.end(), [&](const Row* w) { return carries(*w, row); }))
            continue;
        if (version >= kVersionAC1006 && listed(kHeldByTheActiveViewport, row.name)) continue;
        if (dbGetHeaderValue(header, row) == dbGetHeaderValue(defaults, row)) continue;
        // A reader takes the universal update time from the local one.
        if (row.name == "TDUUPDATE" && header.tduupdate == universalTime(header.tdupdate)) continue;
        dbReportWarningAbout(kWarningHeaderValueLeftOut, "$" + std::string(row.name));
    }
}

void wrReportRecordsNotHeld(const Drawing& drawing, int16_t version) {
    if (!gSystemContext || !gSystemContext->warningCallback) return;
    for (const SymbolTableRow& table : kSymbolTables) {
        // Block records are the blocks of every version.
        if (table.table == SymbolTable::BlockRecord || version >= wrTableFirstVersion(table.table)) continue;
        dbVisitSymbolTable(drawing, table.table, [&](const auto& list) {
            for (const auto& node : list) {
                if (node.record.deleted || madeByAReader(node.record)) continue;
                dbReportWarningAbout(kWarningObjectLeftOut, std::string(table.name));
            }
        });
    }
}

void wrReportObjectsNotHeld(const Drawing& drawing, int16_t version) {
    if (!gSystemContext || !gSystemContext->warningCallback || version >= kFirstVersionWithObjects ||
        drawing.versionIndex < kFirstVersionWithObjects) {
        return;
    }
    for (const ObjectNode& node : drawing.objects) wrReportObjectLeftOut(drawing, node.record);
}

void wrReportArrowFitsNotHeld(const Drawing& drawing, int16_t version) {
    if (!gSystemContext || !gSystemContext->warningCallback || version < kVersionAC1012 || version >= kVersionAC1015)
        return;
    if (drawing.header && dbJoinDimFitLosesArrowFit(drawing.header->dimatfit, drawing.header->dimtmove))
        dbReportWarningAbout(kWarningHeaderValueLeftOut, "$DIMATFIT");
    for (const auto& node : drawing.dimStyles) {
        if (!node.record.deleted && dbJoinDimFitLosesArrowFit(node.record.dimatfit, node.record.dimtmove))
            dbReportWarningAbout(kWarningArrowFitLost, "DIMSTYLE");
    }
}

namespace {

bool isAnonymousBlockName(std::string_view name) { return !name.empty() && name[0] == '*'; }

// A name another record of the list has, compared without regard to case.
template <class List> bool nameTaken(const List& list, std::string_view name) {
    return std::any_of(list.begin(), list.end(),
                       [&](const auto& node) { return dbEqualsNoCase(node.record.name, name); });
}

// The records of `list` named with a leading "*" renamed with "_"; the active viewport keeps its
// name. For a save (`changes`) the names are kept first, for its undo, and each renaming is told.
template <class List> void renameStarred(List& list, std::string_view table, SaveChanges* changes, bool& kept) {
    int32_t position = 0;
    for (auto& node : list) {
        auto& record = node.record;
        const int32_t at = position++;
        if (record.deleted || record.name.empty() || record.name[0] != '*') continue;
        if (table == "VPORT" && dbEqualsNoCase(record.name, "*ACTIVE")) continue;
        if (changes && !kept) {
            changes->keepTableRecords();
            kept = true;
        }
        // The name with "_", else with the record's position after it, else the next free number.
        const std::string base = "_" + record.name.substr(1);
        std::string name = base;
        for (int32_t number = at; nameTaken(list, name); ++number) name = base + std::to_string(number);
        record.name = std::move(name);
        if (changes) dbReportWarningAbout(kWarningNameChanged, std::string(table));
    }
}

// Each table but the blocks renamed by renameStarred.
void renameStarredInEveryTable(Drawing& drawing, SaveChanges* changes) {
    bool kept = false;
    for (const SymbolTableRow& table : kSymbolTables) {
        if (table.table == SymbolTable::BlockRecord) continue;
        dbVisitSymbolTable(drawing, table.table, [&](auto& list) {
            renameStarred(list, table.name, changes, kept);
            return true;
        });
    }
}

// Tells each record of `list` whose name the conversion before 2000 changes beyond its case.
template <class List> void tellConverted(const Drawing& drawing, const List& list, std::string_view table) {
    for (const auto& node : list) {
        const auto& record = node.record;
        if (record.deleted) continue;
        if constexpr (std::is_same_v<std::decay_t<decltype(record)>, BlockRecord>) {
            if (isAnonymousBlockName(record.name)) continue;
        }
        if (!dbEqualsNoCase(wrConvertSymbolName(drawing, nullptr, record.name, 0, wrSymbolNameLimit()), record.name))
            dbReportWarningAbout(kWarningNameChanged, std::string(table));
    }
}

} // namespace

int wrNamesTheVersionHolds(Drawing& drawing, SaveChanges& changes, int16_t version) {
    renameStarredInEveryTable(drawing, &changes);
    if (version >= kVersionAC1015 || !gSystemContext || !gSystemContext->warningCallback) return 1;
    for (const SymbolTableRow& table : kSymbolTables) {
        // The names of the tables the version does not have are not in the file at all.
        if (version < wrTableFirstVersion(table.table) && table.table != SymbolTable::BlockRecord) continue;
        const std::string_view name = table.table == SymbolTable::BlockRecord ? "BLOCK" : table.name;
        dbVisitSymbolTable(drawing, table.table, [&](const auto& list) { tellConverted(drawing, list, name); });
    }
    return 1;
}

void wrRenameStarredNames(Drawing& drawing) { renameStarredInEveryTable(drawing, nullptr); }

void wrNearestIndicesOfTrueColours(Drawing& drawing, SaveChanges& changes) {
    std::vector<int16_t*> places;
    std::vector<int16_t> nearest;
    auto take = [&](int16_t& colour, int32_t trueColour) {
        const int16_t index = dbNearestColourIndex(trueColour);
        places.push_back(&colour);
        // A layer that is off keeps its sign.
        nearest.push_back(colour < 0 ? int16_t(-index) : index);
    };
    int layers = 0;
    for (auto& node : drawing.layers) {
        LayerRecord& layer = node.record;
        if (layer.trueColour == kNoTrueColour) continue;
        take(layer.colour, layer.trueColour);
        if (!layer.deleted) ++layers;
    }
    for (BlockNode& block : drawing.blocks) {
        if (!block.entityList) continue;
        for (EntityNode& node : *block.entityList) {
            EntityHeader& header = node.record.header;
            if (header.trueColour() != kNoTrueColour) take(header.colour, header.trueColour());
        }
    }
    changes.keepColourIndices(places);
    for (size_t i = 0; i < places.size(); ++i) *places[i] = nearest[i];
    if (!gSystemContext || !gSystemContext->warningCallback) return;
    for (int i = 0; i < layers; ++i) dbReportWarningAbout(kWarningTrueColourWritten, "LAYER");
}

void wrReportTrueColourWritten(const Drawing& drawing, const EntityRecord& entity) {
    if (entity.header.trueColour() != kNoTrueColour)
        wrReportEntityLeftOut(drawing, entity, kWarningTrueColourWritten);
}

} // namespace tracemill
