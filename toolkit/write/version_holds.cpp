#include "toolkit/write/version_holds.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "toolkit/core/calendar.h"
#include "toolkit/core/class_list.h"
#include "toolkit/core/code_page_text.h"
#include "toolkit/core/code_page_unicode.h"
#include "toolkit/core/code_pages.h"
#include "toolkit/core/default_records.h"
#include "toolkit/core/dim_style_fixup.h"
#include "toolkit/core/entity_bodies.h"
#include "toolkit/core/mtext_colour_codes.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/version_index.h"
#include "toolkit/read/dwg12_header_layout.h"
#include "toolkit/read/dwg13_header_layout.h"
#include "toolkit/read/dxf_object_fields.h"
#include "toolkit/read/dxf_table_fields.h"
#include "toolkit/write/dwg12/dwg12_table_plan.h"
#include "toolkit/write/dxf/dxf_group_writer.h"
#include "toolkit/write/file_code_page.h"
#include "toolkit/write/kept_class_groups.h"
#include "toolkit/write/left_out.h"
#include "toolkit/write/output_context.h"
#include "toolkit/write/save_changes.h"
#include "toolkit/write/save_driver.h"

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

// Values that mean what a file without their variable means, besides the one a reader takes
// (the template's): the decimal point "." of a file that knows no separator, and the lineweights
// by layer and by block of a file that knows none. A drawing of 2000 holds them without the user
// having chosen anything: told, every 2000 drawing saved older would name them.
struct ValueOfNone {
    std::string_view name;
    int32_t value;
};
constexpr ValueOfNone kValuesOfNone[] = {
    {"DIMDSEP", '.'}, {"CELWEIGHT", kLineweightByLayer}, {"DIMLWD", kLineweightByBlock}, {"DIMLWE", kLineweightByBlock}};

bool meansNone(const Row& row, const HeaderValue& value) {
    const auto* number = std::get_if<int32_t>(&value);
    return number && std::any_of(std::begin(kValuesOfNone), std::end(kValuesOfNone), [&](const ValueOfNone& none) {
               return none.name == row.name && none.value == *number;
           });
}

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

// Whether the header of a DWG file before R13 of the version has a field of the row's variable
// (any element of USERI1-5 and USERR1-5 with its array).
bool heldByDwg12Header(const Row& row, int16_t version) {
    return std::any_of(dbDwg12HeaderFields().begin(), dbDwg12HeaderFields().end(), [&](const Dwg12HeaderField& f) {
        return f.firstVersion <= version && f.value != Dwg12HeaderValue::CurrentIndex && f.member == row.field;
    });
}

// Whether the fraction form comes back from the unit of an R13 or R14 file, which holds "not
// stacked" for the architectural and fractional units only, and no diagonal stacking at all.
bool fractionFormHeld(int16_t unit, int16_t fraction) {
    int16_t readUnit = 0;
    int16_t readFraction = 0;
    dwg13SplitDimUnit(dwg13JoinDimUnit(unit, fraction), readUnit, readFraction);
    return readFraction == fraction;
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
// record). A file of R13 or R14, DWG or DXF, holds no layouts: its readers show model and paper
// space, so a save leaves the layouts out and tells them in both forms alike.
constexpr std::string_view kRootEntriesOf2000[] = {"ACAD_LAYOUT", "ACAD_PLOTSETTINGS", "ACAD_WIPEOUT_VARS",
                                                   "ACAD_PLOTSTYLENAME", "ACDBHEADERROUNDTRIPXREC"};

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
        // out name (the layouts of a drawing of 2000 among them), and those kept as their
        // class's DXF groups, which are no DWG record of their class.
        if (wrObjectKeepsClassGroups(drawing, object)) return false;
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
    // ends the walk. A 2000 DXF file holds every object; a 2000 DWG file leaves out those kept
    // as their class's DXF groups and entities without a DWG form, with what they own.
    const ObjectRecord* record = &object;
    for (int depth = 0; record && depth < 64; ++depth) {
        if (!kindIsWritten(drawing, output, *record)) return false;
        if (record->header.owner.isNull()) return true;
        if (output.versionIndex >= kVersionAC1015 && output.format != kSaveFormatDwg) return true;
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

void wrReportHeaderValuesNotHeld(const HeaderBlock& header, int16_t version, uint8_t format) {
    if (!gSystemContext || !gSystemContext->warningCallback) return;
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
        // A DWG file before R13 holds the fields of its own header table, which differ from its
        // DXF header's rows ($CHAMFERA came with "AC1004").
        if (format == kSaveFormatDwg && version < kVersionAC1012) {
            if (heldByDwg12Header(row, version)) continue;
        } else if (!dwgLacks && std::any_of(held.begin(), held.end(), [&](const Row* w) { return carries(*w, row); })) {
            if (row.field != HeaderField(&HeaderBlock::dimfrac) || version >= kVersionAC1015 ||
                fractionFormHeld(header.dimlunit, header.dimfrac))
                continue;
        }
        if (version >= kVersionAC1006 && listed(kHeldByTheActiveViewport, row.name)) continue;
        const HeaderValue value = dbGetHeaderValue(header, row);
        if (value == dbGetHeaderValue(defaults, row) || meansNone(row, value)) continue;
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
                dbReportWarningAbout(kWarningTableRecordLeftOut, std::string(table.name));
            }
        });
    }
}

bool wrLineweightGiven(int16_t lineweight) { return lineweight >= 0; }

void wrReportEntityValuesNotHeld(const EntityRecord& entity, int16_t version) {
    if (!gSystemContext || !gSystemContext->warningCallback) return;
    const uint16_t type = entity.header.type;
    if (type == kEntityBlock || type == kEntityEndBlock) return;  // their block's, told with it
    if (version < kVersionAC1015 && wrLineweightGiven(entity.header.lineweight))
        dbReportWarningAbout(kWarningLineweightLeftOut, "entity");
    if (version < kVersionAC1009 && entity.header.xdata()) dbReportWarningAbout(kWarningXDataLeftOut, "entity");
}

void wrReportRecordValuesNotHeld(const Drawing& drawing, int16_t version, uint8_t format) {
    if (!gSystemContext || !gSystemContext->warningCallback) return;
    if (version < kVersionAC1015) {
        for (const auto& node : drawing.layers) {
            if (!node.record.deleted && wrLineweightGiven(node.record.lineweight))
                dbReportWarningAbout(kWarningLineweightLeftOut, "layer");
        }
    }
    const bool recordsHold = version >= kVersionAC1009 && (format != kSaveFormatDwg || version >= kVersionAC1012);
    for (const SymbolTableRow& table : kSymbolTables) {
        const bool held = table.table == SymbolTable::BlockRecord ? version >= kVersionAC1012 : recordsHold;
        if (held || (table.table != SymbolTable::BlockRecord && version < wrTableFirstVersion(table.table)))
            continue;
        dbVisitSymbolTable(drawing, table.table, [&](const auto& list) {
            for (const auto& node : list) {
                if (!node.record.deleted && node.record.xdata) dbReportWarningAbout(kWarningXDataLeftOut, "record");
            }
        });
    }
}

int16_t wrPreviewFirstVersion(uint8_t format) { return format == kSaveFormatDwg ? kVersionAC1012 : kVersionAC1015; }

void wrReportPreviewNotHeld(const Drawing& drawing, int16_t version, uint8_t format) {
    if (!gSystemContext || !gSystemContext->warningCallback) return;
    const bool kept = version >= wrPreviewFirstVersion(format) &&
                      (format == kSaveFormatDwg || drawing.previewBitmap || !drawing.previewMetafile);
    if ((drawing.previewBitmap || drawing.previewMetafile) && !kept) dbReportWarning(kWarningPreviewLeftOut);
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

// Whether a field of a dimension style the version's records leave out is carried by another:
// the text movement and the fraction form by the fit and the unit in R13 and R14, the arrow
// blocks by their names before 2000.
bool dimStyleFieldCarried(const DimStyleRecord& record, std::string_view field, int16_t version) {
    if (version >= kVersionAC1012 && version < kVersionAC1015 &&
        (field == "dimtmove" || (field == "dimfrac" && fractionFormHeld(record.dimlunit, record.dimfrac))))
        return true;
    return version >= kVersionAC1009 && (field == "dimblk" || field == "dimblk1" || field == "dimblk2");
}

// Whether the two records give the entry's group alike.
bool sameGroup(const DxfField<DimStyleRecord>& entry, const DimStyleRecord& a, const DimStyleRecord& b) {
    DxfGroup x;
    DxfGroup y;
    x.code = y.code = entry.code;
    entry.load(a, x);
    entry.load(b, y);
    return x.text == y.text && x.real == y.real && x.shortValue == y.shortValue && x.longValue == y.longValue &&
           x.handle == y.handle;
}

} // namespace

void wrReportDimStyleValuesNotHeld(Drawing& drawing, int16_t version) {
    // Before "AC1009" the records are left out whole (and told so); 2000 holds every value.
    if (!gSystemContext || !gSystemContext->warningCallback || version < kVersionAC1009 || version >= kVersionAC1015)
        return;
    const DxfDescription<DimStyleRecord>& description = dxfDimStyleDescription();
    const auto held = [&](const DimStyleRecord& record, std::string_view field) {
        return dimStyleFieldCarried(record, field, version) ||
               std::any_of(description.entries.begin(), description.entries.end(), [&](const auto& entry) {
                   return entry.name == field && entry.load && version >= entry.firstVersion &&
                          version <= entry.lastVersion;
               });
    };
    // What a reader of a file whose records leave the value out takes, and the values of the
    // header's template, which a style the load made of a header without them has (the decimal
    // separator 0, the lineweights 0): neither is the user's.
    DimStyleRecord fresh;
    dbInitDimStyleRecord(drawing, fresh);
    DimStyleRecord ofTemplate = fresh;
    dbDimStyleFromHeader(HeaderBlock{}, ofTemplate);
    for (const auto& node : drawing.dimStyles) {
        if (node.record.deleted) continue;
        std::vector<std::string_view> told;
        for (const DxfField<DimStyleRecord>& entry : description.entries) {
            if (entry.kind != DxfEntryKind::Field || !entry.load || entry.name.empty() || held(node.record, entry.name) ||
                std::ranges::find(told, entry.name) != told.end() || sameGroup(entry, node.record, fresh) ||
                sameGroup(entry, node.record, ofTemplate)) {
                continue;
            }
            told.push_back(entry.name);
            std::string name(entry.name);
            for (char& c : name) c = char(std::toupper(uint8_t(c)));
            dbReportWarningAbout(kWarningDimStyleValueLeftOut, name);
        }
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

// The longest name a DWG file before R13 holds in its 32-byte field, with its closing zero.
constexpr size_t kDwg12NameBytes = 31;

// What the names of one save's file may hold before 2000, beyond what wrConvertSymbolName gives
// every name of those files.
struct NameRule {
    const Drawing& drawing;
    uint8_t format;
    int16_t version;
    FileCodePage page;      // the code page the file's texts are written in (file_code_page.h)
    bool namesNoCodePage;   // the file names no code page: its reader takes another (DWG before
                            // "AC1009", DXF before "AC1006")

    int drawingPage() const { return drawing.header ? drawing.header->dwgcodepage : 0; }
    // A name, of the drawing's code page, as the file's bytes give it.
    std::string inFile(std::string_view name) const {
        if (!page.converts()) return std::string(name);
        return dbUtf8ToCodePageText(dbCodePageTextToUtf8(name, page.from), page.to);
    }
    // Whether a name fits where the file keeps it: a DWG record's 32-byte field before R13.
    bool fits(std::string_view name) const {
        return format != kSaveFormatDwg || version >= kVersionAC1012 || inFile(name).size() <= kDwg12NameBytes;
    }
    // The name with each character the file's reader cannot take as one of its page, which the
    // file would hold as a \U+ code, and each backslash, which would start one, as "_": a file
    // without a code page holds no escape in a name (its readers refuse a backslash there).
    std::string readerCharacters(std::string_view name) const {
        if (!namesNoCodePage) return std::string(name);
        const std::string bytes = inFile(name);
        const int bytesPage = page.converts() ? page.to : drawingPage();
        std::string replaced;
        bool changed = false;
        for (size_t at = 0; at < bytes.size();) {
            const size_t width = size_t(std::max(1, dbCharWidth(std::string_view(bytes).substr(at), bytesPage)));
            if (bytes[at] == '\\') {
                replaced.push_back('_');
                changed = true;
            } else {
                replaced.append(bytes, at, width);
            }
            at += width;
        }
        if (!changed) return std::string(name);
        return page.converts() ? dbUtf8ToCodePageText(dbCodePageTextToUtf8(replaced, page.to), page.from) : replaced;
    }
    // `base` ending in `number`: as many of its first characters as leave room for the number in
    // 31 characters and in the file's field.
    std::string numbered(std::string_view base, int32_t number) const {
        const std::string digits = std::to_string(std::max<int32_t>(number, 0));
        const int codePage = drawingPage();
        std::string name;
        std::string_view rest = base;
        while (!rest.empty() && dbCountChars(name, codePage) + int(digits.size()) < wrSymbolNameLimit()) {
            std::string longer = name;
            std::string_view next = rest;
            dbCopyChars(longer, next, 1, codePage);
            if (!fits(longer + digits)) break;
            name = std::move(longer);
            rest = next;
        }
        return name + digits;
    }
};

std::string upperCased(std::string name, int codePage) {
    dbUpperCaseCp(name, codePage);
    return name;
}

// Whether a record keeps its name as the writers give it: an anonymous block, named by its
// position, and the blocks of model and paper space; a dependent name (block|name) and an
// external reference, whose names go with each other's (the reference's name budget); an
// application, whose name its extended data gives as it is; the linetypes BYLAYER and BYBLOCK,
// which the files know by those names.
template <class Record> bool keepsWrittenName(const Drawing& drawing, const Record& record) {
    if (record.name.find('|') != std::string::npos) return true;
    if constexpr (std::is_same_v<Record, AppIdRecord>) return true;
    if constexpr (std::is_same_v<Record, LinetypeRecord>) return wrDwg12IsByLayerOrByBlock(drawing, record);
    if constexpr (std::is_same_v<Record, BlockRecord>) {
        return isAnonymousBlockName(record.name) || wrDwg12IsLayoutBlock(drawing, record) ||
               (record.flags & (kBlockExternalReference | kBlockOverlay)) || record.overlay;
    }
    return false;
}

// Whether a record takes no number of its list in the file: the blocks of the layouts, and in
// a DWG file before R13 the linetypes BYLAYER and BYBLOCK, which the file names by codes.
template <class Record> bool numberless(const NameRule& rule, const Record& record) {
    if constexpr (std::is_same_v<Record, BlockRecord>) {
        const Handle handle = record.handle;
        return handle == rule.drawing.handles.modelSpaceBlock || handle == rule.drawing.handles.paperSpaceBlock ||
               dbCompareNoCaseN(record.name, "*PAPER_SPACE", 12) == 0;
    }
    if constexpr (std::is_same_v<Record, LinetypeRecord>) {
        return rule.format == kSaveFormatDwg && rule.version < kVersionAC1012 &&
               wrDwg12IsByLayerOrByBlock(rule.drawing, record);
    }
    return false;
}

// The names of `list` as the file of `rule` holds them: each converted (wrConvertSymbolName
// with its position in the file), in a file without a code page of characters its reader takes,
// cut with its position where the file's field cannot hold it, and where a record before it has
// that name (the viewports of one configuration share theirs) with its position, or the next
// number that gives a name no record has. A record whose name so differs from what the writers'
// conversion gives takes it for the save; each that the file holds under another name than the
// drawing's (beyond its case) is told.
template <class List>
void giveNamesOfTheVersion(const NameRule& rule, List& list, SymbolTable table, std::string_view subject,
                           SaveChanges& changes, bool& kept) {
    using Record = std::decay_t<decltype(list.begin()->record)>;
    struct Entry {
        Record* record;
        int32_t position;
        std::string written;
        std::string given;  // the name the drawing gives the record
    };
    const Drawing& drawing = rule.drawing;
    const int codePage = rule.drawingPage();
    const auto rename = [&](Record& record, std::string name) {
        if (!kept) {
            changes.keepTableRecords();
            kept = true;
        }
        record.name = std::move(name);
    };
    std::vector<Entry> entries;
    int32_t position = 0;
    for (auto& node : list) {
        Record& record = node.record;
        const int32_t at = position;
        if (!numberless(rule, record)) ++position;
        if (record.deleted || (std::is_same_v<Record, BlockRecord> && isAnonymousBlockName(record.name))) continue;
        std::string given = record.name;
        const std::string characters = rule.readerCharacters(record.name);
        std::string written = wrConvertSymbolName(drawing, nullptr, characters, at, wrSymbolNameLimit());
        if (keepsWrittenName(drawing, record)) {
            // Its characters alone: the same for the reference's name and each of its own.
            if (characters != record.name) rename(record, characters);
        } else if (!rule.fits(written)) {
            written = rule.numbered(written, at);
        }
        entries.push_back({&record, at, std::move(written), std::move(given)});
    }
    if (table != SymbolTable::Vport) {
        // Each name as the records after the current one would have it, and the names given.
        std::map<std::string, int> ahead;
        for (const Entry& entry : entries) ++ahead[upperCased(entry.written, codePage)];
        std::set<std::string> given;
        for (Entry& entry : entries) {
            --ahead[upperCased(entry.written, codePage)];
            const auto free = [&](const std::string& name) {
                const std::string key = upperCased(name, codePage);
                return !given.count(key) && ahead[key] == 0;
            };
            if (given.count(upperCased(entry.written, codePage)) && !keepsWrittenName(drawing, *entry.record)) {
                std::string name = rule.numbered(entry.written, entry.position);
                for (int32_t number = entry.position + 1; !free(name); ++number) name = rule.numbered(entry.written, number);
                entry.written = std::move(name);
            }
            given.insert(upperCased(entry.written, codePage));
        }
    }
    for (const Entry& entry : entries) {
        Record& record = *entry.record;
        if (!dbEqualsNoCase(entry.written, entry.given)) dbReportWarningAbout(kWarningNameChanged, std::string(subject));
        if (!keepsWrittenName(drawing, record) &&
            entry.written != wrConvertSymbolName(drawing, nullptr, record.name, entry.position, wrSymbolNameLimit()))
            rename(record, entry.written);
    }
}

} // namespace

int wrNamesTheVersionHolds(Drawing& drawing, SaveChanges& changes, int16_t version, uint8_t format) {
    renameStarredInEveryTable(drawing, &changes);
    if (version >= kVersionAC1015) return 1;
    const int drawingPage = drawing.header ? drawing.header->dwgcodepage : 0;
    const bool namesNoCodePage = !wrFileHoldsCodePage(format, version);
    const NameRule rule{drawing, format, version,
                        wrFileCodePage(format, version, drawingPage,
                                       namesNoCodePage ? dbGetHeaderCodePage() : drawingPage),
                        namesNoCodePage};
    bool kept = false;
    for (const SymbolTableRow& table : kSymbolTables) {
        // The names of the tables the version does not have are not in the file at all.
        if (version < wrTableFirstVersion(table.table) && table.table != SymbolTable::BlockRecord) continue;
        const std::string_view name = table.table == SymbolTable::BlockRecord ? "BLOCK" : table.name;
        dbVisitSymbolTable(drawing, table.table,
                           [&](auto& list) { giveNamesOfTheVersion(rule, list, table.table, name, changes, kept); });
    }
    return 1;
}

void wrRenameStarredNames(Drawing& drawing) { renameStarredInEveryTable(drawing, nullptr); }

namespace {

// The MTEXTs whose true-colour codes the save under way writes as colour indices, with the
// number of codes each holds (wrNearestIndicesOfTrueColours); told with the entity when it is
// written (wrReportTrueColourWritten).
thread_local const std::unordered_map<const EntityRecord*, int>* tMTextTrueColours = nullptr;

} // namespace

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
    auto mtexts = std::make_shared<std::unordered_map<const EntityRecord*, int>>();
    std::vector<std::string*> texts;
    std::vector<std::string> written;
    const int codePage = drawing.header ? drawing.header->dwgcodepage : 0;
    for (BlockNode& block : drawing.blocks) {
        if (!block.entityList) continue;
        for (EntityNode& node : *block.entityList) {
            EntityHeader& header = node.record.header;
            if (header.trueColour() != kNoTrueColour) take(header.colour, header.trueColour());
            auto* mtext = node.record.body.getIf<MtextBody>();
            std::string text;
            if (const int codes = mtext ? dbMTextTrueColoursAsIndices(mtext->text, codePage, text) : 0) {
                texts.push_back(&mtext->text);
                written.push_back(std::move(text));
                (*mtexts)[&node.record] = codes;
            }
        }
    }
    changes.keepColourIndices(places);
    for (size_t i = 0; i < places.size(); ++i) *places[i] = nearest[i];
    changes.keepTexts(texts);
    for (size_t i = 0; i < texts.size(); ++i) *texts[i] = std::move(written[i]);
    if (!mtexts->empty()) {
        const auto* outer = tMTextTrueColours;
        tMTextTrueColours = mtexts.get();
        changes.atUndo([mtexts, outer] { tMTextTrueColours = outer; });
    }
    if (!gSystemContext || !gSystemContext->warningCallback) return;
    for (int i = 0; i < layers; ++i) dbReportWarningAbout(kWarningTrueColourWritten, "LAYER");
}

void wrReportTrueColourWritten(const Drawing& drawing, const EntityRecord& entity) {
    if (entity.header.trueColour() != kNoTrueColour)
        wrReportEntityLeftOut(drawing, entity, kWarningTrueColourWritten);
    if (!tMTextTrueColours) return;
    const auto found = tMTextTrueColours->find(&entity);
    if (found == tMTextTrueColours->end()) return;
    for (int i = 0; i < found->second; ++i) wrReportEntityLeftOut(drawing, entity, kWarningTrueColourWritten);
}

} // namespace tracemill
