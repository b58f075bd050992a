// DXF table records, classes and blocks: one generic record reader driven by the field table
// of each kind, the readers that need more (LTYPE dashes, DIMSTYLE arrow names, BLOCK with its
// BLOCK_RECORD, MLINESTYLE elements, the R12 viewport table, CLASS), and the pieces every
// record reader shares: extended data, reactor and extension-dictionary groups, binary chunks.
#include <cstring>
#include <string>

#include "base/byte_order.h"
#include "toolkit/core/code_page_text.h"
#include "toolkit/core/dim_style_fixup.h"
#include "toolkit/core/hex_text.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/core/symbol_tables.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/version_index.h"
#include "toolkit/read/dwg13_header_layout.h"
#include "toolkit/read/dxf_common_part.h"
#include "toolkit/read/dxf_reader.h"
#include "toolkit/read/dxf_table_fields.h"
#include "toolkit/read/raw_xdata.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/entity_types.h"

namespace tracemill {
namespace {

void reportOversize(DxfLoadState& state) {
    if (state.xdataOverflowReported) return;
    state.xdataOverflowReported = true;
    dbNotifyError(kErrorReasonBadLength);
}

// Appends bytes to the record's extended data, or reports that the record's data is full.
bool putXData(DxfLoadState& state, const void* bytes, size_t count) {
    if (state.xdata.size() + count > kMaxRecordXData) {
        reportOversize(state);
        return false;
    }
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    state.xdata.insert(state.xdata.end(), p, p + count);
    return true;
}

// A type byte, a length byte and at most 255 bytes of text: a longer text keeps its first 255
// bytes (its length would not fit the byte).
void putXDataText(DxfLoadState& state, uint8_t type, std::string_view text) {
    if (text.size() > kMaxXDataText) {
        text = text.substr(0, kMaxXDataText);
        dbNotifyError(kErrorReasonBadLength);
    }
    uint8_t head[2] = {type, uint8_t(text.size())};
    if (state.xdata.size() + 2 + text.size() > kMaxRecordXData) {
        reportOversize(state);
        return;
    }
    putXData(state, head, 2);
    putXData(state, text.data(), text.size());
}

// What a reader's own handling did with a group.
enum Special { kNotTaken = 0, kTaken = 1, kStop = 2 };

// The generic reader of one record of a kind: from its (0, kind) group to the next code 0
// (an empty `kind`: from the code-0 group at the input, whatever its name), taking the groups of its common part (`common`, none when null) and storing the others
// through the field table. `special` sees each group first: kTaken when it took it, kStop to
// end the record before it (the group is given back).
template <class Record, class Special>
int readRecord(Drawing& drawing, DxfLoadState& state, std::string_view kind, const DxfDescription<Record>& description,
               Record& record, uint8_t& hasXData, const DxfCommonPart<TableRecordCommon>* common, Special special) {
    DxfGroup& group = state.group();
    state.xdata.clear();
    state.xdataOverflowReported = false;
    int64_t position = 0;
    if (kind.empty() ? !rdDxfNextGroup(state) || group.code != 0 : !rdDxfFindRecord(state, kind, position)) return 0;
    for (;;) {
        position = rdDxfTell(state);
        if (!rdDxfNextGroup(state)) return 0;
        if (group.code == 0) break;
        if (group.code >= 1000) {
            rdDxfAddXDataItem(state, drawing);
            hasXData = 1;
            continue;
        }
        if constexpr (std::is_base_of_v<TableRecordCommon, Record>) {
            if (common && rdDxfTakeCommonGroup<TableRecordCommon>(state, *common, record)) continue;
        }
        const int taken = special(group, position);
        if (taken == kStop || (taken == kTaken && group.code == 0)) break;
        if (taken == kTaken) continue;
        const DxfField<Record>* entry = description.find(group.code);
        if (entry && entry->store) entry->store(record, group);
    }
    rdDxfSeek(state, position);
    return 1;
}

// A table read: the first record after positioning is found by the index; the end of the
// table (or of the section: a damaged file that ends here was refused by the open already) is
// marked in the record. `special` sees each group first (a hook of the kind's reader).
constexpr auto kNoSpecialGroups = [](const DxfGroup&, int64_t) { return int(kNotTaken); };
template <class Record, class Special = decltype(kNoSpecialGroups)>
int readTableRecord(Drawing& drawing, SymbolTable table, const DxfDescription<Record>& description, Record& record,
                    uint8_t& hasXData, Special special = kNoSpecialGroups, uint16_t handleCode = 5) {
    DxfLoadState& state = dxfState(drawing);
    const std::string_view name = dbSymbolTableRow(table).name;
    dxfStoreDefaults(description, record);
    if (state.index.tables[size_t(table)].count == 0 ||
        !readRecord(drawing, state, name, description, record, hasXData, &dxfTableRecordPart(handleCode), special)) {
        record.endOfTable = 1;
        return 1;
    }
    rdDxfTakeXData(state, record.xdata);
    return 1;
}

// The BLOCK_RECORD table, read once: the entries by name, matched to the BLOCKs later.
int readBlockRecordTable(Drawing& drawing, DxfLoadState& state) {
    state.blockRecordsRead = true;
    const DxfTableIndex& table = state.index.tables[size_t(SymbolTable::BlockRecord)];
    if (table.count == 0) return 1;
    const int64_t restore = rdDxfTell(state);
    rdDxfSeek(state, table.firstRecord);
    for (int32_t i = 0; i < table.count; ++i) {
        BlockRecord entry;
        uint8_t hasXData = 0;
        const int read = readRecord(drawing, state, "BLOCK_RECORD", dxfBlockRecordDescription(), entry,
                                    hasXData, &dxfTableRecordPart(), [&](const DxfGroup& group, int64_t position) {
                                        if (group.code != 310) return int(kNotTaken);
                                        rdDxfSeek(state, position);
                                        return rdDxfReadBinaryChunks(state, entry.preview) ? int(kTaken) : int(kStop);
                                    });
        if (!read) break;
        rdDxfTakeXData(state, entry.xdata);
        state.blockRecords.emplace(dbUpperCaseName(entry.name), std::move(entry));
    }
    rdDxfSeek(state, restore);
    return 1;
}

} // namespace

DxfLoadState& dxfState(Drawing& drawing) { return static_cast<DxfLoadState&>(*drawing.load->format); }

void rdDxfAddXDataItem(DxfLoadState& state, Drawing& drawing) {
    DxfGroup& group = state.group();
    const uint16_t code = group.code;
    const uint8_t type = uint8_t(code - 1000);
    uint8_t bytes[25] = {type};  // the type and at most three doubles
    size_t size = 1;
    auto put = [&](uint64_t value, int width) {
        for (int i = 0; i < width; ++i) bytes[size++] = uint8_t(value >> (8 * i));
    };
    switch (code) {
    case 1000:
        rdDxfUnescapeText(group.text, drawing.header->dwgcodepage);
        [[fallthrough]];
    case 1001:
    case 1003: putXDataText(state, type, group.text); return;
    case 1002: put(group.text.starts_with("{") ? 0 : 1, 1); break;
    case 1004: {
        const std::vector<uint8_t> chunk = dbHexToBytes(group.text);
        putXDataText(state, type, std::string_view(reinterpret_cast<const char*>(chunk.data()), chunk.size()));
        return;
    }
    case 1005:
        group.handle.toBigEndian(bytes + 1);
        size = 9;
        break;
    case 1010:
    case 1011:
    case 1012:
    case 1013:
        // x from this group, y and z from the next two, whatever their codes.
        put(doubleBits(group.real), 8);
        for (int i = 0; i < 2; ++i) put(doubleBits(rdDxfNextGroup(state) ? group.real : 0.0), 8);
        break;
    case 1040:
    case 1041:
    case 1042: put(doubleBits(group.real), 8); break;
    case 1070: put(uint16_t(group.shortValue), 2); break;
    case 1071: put(uint32_t(group.longValue), 4); break;
    default: return;  // no item of the extended data has that code
    }
    putXData(state, bytes, size);
}

bool rdDxfTakeXData(DxfLoadState& state, OwnedStream& xdata) {
    if (state.xdata.empty()) return false;
    if (!xdata.create(4096)) return false;
    xdata.get()->bytes = std::move(state.xdata);
    state.xdata.clear();
    return true;
}

int rdDxfNextRecordGroup(DxfLoadState& state, Drawing& drawing, uint8_t& hasXData, int64_t& position) {
    for (;;) {
        position = rdDxfTell(state);
        if (!rdDxfNextGroup(state)) return 0;
        if (state.group().code < 1000) return 1;
        rdDxfAddXDataItem(state, drawing);
        hasXData = 1;
    }
}

void rdDxfUnescapeText(std::string& text, int codePage) {
    if (text.find('^') == std::string::npos) return;
    std::string plain;
    plain.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t width = size_t(std::max(1, dbCharWidth(std::string_view(text).substr(i), codePage)));
        const uint8_t next = i + 1 < text.size() ? uint8_t(text[i + 1]) : 0;
        if (width == 1 && text[i] == '^' && (next == ' ' || (next >= 0x40 && next <= 0x5F))) {
            plain.push_back(next == ' ' ? '^' : char(next - 0x40));
            i += 2;
            if (next == ' ' && i + 1 == text.size() && text[i] == ' ') break;
            continue;
        }
        plain.append(text, i, width);
        i += width;
    }
    text.swap(plain);
}

int rdDxfReadBinaryChunks(DxfLoadState& state, OwnedStream& out) {
    DxfGroup& group = state.group();
    std::vector<uint8_t> bytes;
    int64_t position = rdDxfTell(state);
    while (rdDxfNextGroup(state) && group.code == 310) {
        const std::vector<uint8_t> chunk = dbHexToBytes(group.text);
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
        position = rdDxfTell(state);
    }
    rdDxfSeek(state, position);
    if (!out.create(4096)) return 0;
    out.get()->bytes = std::move(bytes);
    return 1;
}

int rdDxfReadLayer(Drawing& drawing, LayerRecord& record, LinetypeReference& linetype, uint8_t& hasXData) {
    linetype = LinetypeReference{};
    return readTableRecord(drawing, SymbolTable::Layer, dxfLayerDescription(), record, hasXData,
                           [&](const DxfGroup& group, int64_t) {
                               if (group.code != 6) return int(kNotTaken);
                               linetype.name = group.text;
                               return int(kTaken);
                           });
}

int rdDxfReadStyle(Drawing& drawing, StyleRecord& record, uint8_t& hasXData) {
    return readTableRecord(drawing, SymbolTable::Style, dxfStyleDescription(), record, hasXData);
}
int rdDxfReadView(Drawing& drawing, ViewRecord& record, uint8_t& hasXData) {
    return readTableRecord(drawing, SymbolTable::View, dxfViewDescription(), record, hasXData);
}
int rdDxfReadVport(Drawing& drawing, VportRecord& record, uint8_t& hasXData) {
    return readTableRecord(drawing, SymbolTable::Vport, dxfVportDescription(), record, hasXData);
}
int rdDxfReadUcs(Drawing& drawing, UcsRecord& record, uint8_t& hasXData) {
    return readTableRecord(drawing, SymbolTable::Ucs, dxfUcsDescription(), record, hasXData);
}
int rdDxfReadAppId(Drawing& drawing, AppIdRecord& record, uint8_t& hasXData) {
    return readTableRecord(drawing, SymbolTable::AppId, dxfAppIdDescription(), record, hasXData);
}

int rdDxfReadDimStyle(Drawing& drawing, DimStyleRecord& record, uint8_t& hasXData) {
    // The arrow blocks 5, 6 and 7 are named; the blocks are read by now. A name without a
    // block waits for the fix-up after the load, which builds the standard arrowheads; the
    // table pass gives the waiting names the handle the record is stored under.
    auto arrowBlock = [&](const DxfGroup& group, int64_t) {
        if (group.code < 5 || group.code > 7) return int(kNotTaken);
        Handle& field = group.code == 5 ? record.dimblk : group.code == 6 ? record.dimblk1 : record.dimblk2;
        const Handle block = dbStyleArrowBlock(drawing, record, ArrowheadField(group.code), group.text);
        if (!block.isNull()) field = block;
        return int(kTaken);
    };
    const int read = readTableRecord(drawing, SymbolTable::DimStyle, dxfDimStyleDescription(), record, hasXData,
                                     arrowBlock, 105);
    // The unit of R13 and R14 files holds its fraction form, as their header's DIMUNIT does.
    if (read && (drawing.versionIndex == kVersionAC1012 || drawing.versionIndex == kVersionAC1014))
        dwg13SplitDimUnit(record.dimlunit, record.dimlunit, record.dimfrac);
    return read;
}

int rdDxfReadLtype(Drawing& drawing, LinetypeRecord& record, uint8_t& hasXData) {
    // The dash elements: 49 starts the next one; a text (9) goes into the record's text area.
    // Beyond 15 dashes or 256 bytes of text the excess is reported and dropped.
    int dash = -1;
    bool dropping = false;
    bool reported = false;
    std::string& area = record.textArea;
    auto excess = [&] {
        if (!reported) dbNotifyError(kErrorReasonBadLength);
        reported = true;
    };
    readTableRecord(
        drawing, SymbolTable::Linetype, dxfLinetypeDescription(), record, hasXData, [&](const DxfGroup& group, int64_t) {
            if (group.code == 49) {
                dropping = dash + 1 >= kMaxLinetypeDashes;
                if (dropping) {
                    excess();
                    return int(kTaken);
                }
                ++dash;
                record.dashes[size_t(dash)].complexFlags = 0;
            }
            const DxfField<LinetypeDash>* field = dxfFindFieldInFileOrder(dxfLinetypeDashFields(), group.code);
            if (!field) return int(kNotTaken);
            if (dash < 0 || dropping) return int(kTaken);
            LinetypeDash& d = record.dashes[size_t(dash)];
            if (field->store) {
                field->store(d, group);
                return int(kTaken);
            }
            // The text: the texts of an "AC1012" file start at the area's second byte; an area
            // without texts stays empty.
            if (area.empty() && drawing.versionIndex == kVersionAC1012) area.push_back('\0');
            if (area.size() + group.text.size() + 1 > kLinetypeTextAreaSize) {
                excess();
                return int(kTaken);
            }
            d.textPosition = uint16_t(area.size());
            area.append(group.text);
            area.push_back('\0');
            return int(kTaken);
        });
    if (dash + 1 > record.dashCount) record.dashCount = int16_t(dash + 1);
    if (record.dashCount > kMaxLinetypeDashes) record.dashCount = kMaxLinetypeDashes;
    if (record.dashCount < 0) record.dashCount = 0;
    return 1;
}

namespace {

int keepBlockPosition(DxfLoadState& state, const BlockRecord& record, int64_t position) {
    state.blockOffsets[dbUpperCaseName(record.name)] = position;
    return 1;
}

} // namespace

int rdDxfReadBlock(Drawing& drawing, BlockRecord& record, uint8_t& hasXData) {
    DxfLoadState& state = dxfState(drawing);
    if (drawing.versionIndex >= kVersionAC1012 && !state.blockRecordsRead && !readBlockRecordTable(drawing, state)) {
        return 0;
    }
    if (state.nextBlock >= state.index.blocks.size()) {
        record.endOfTable = 1;
        return 1;
    }
    const int64_t position = state.index.blocks[state.nextBlock++];
    rdDxfSeek(state, position);
    uint8_t xrefFlags = 0;
    // The record at the block's place, whose BLOCK group may be damaged (the open's walk noted it).
    const int read = readRecord(drawing, state, "", dxfBlockDescription(), record, hasXData,
                                &dxfBlockEntityPart(), [&](const DxfGroup& group, int64_t) {
                                    if (group.code == 71) xrefFlags = dxfByte(group);
                                    return group.code == 71 || group.code == 3 ? int(kTaken) : int(kNotTaken);
                                });
    if (!read) return 0;
    if (drawing.versionIndex > kVersionAC1012 && (record.flags & kBlockOverlay)) record.overlay = 1;
    record.xrefState = (record.flags & kBlockExternalReference) && !(xrefFlags & 1) ? 0 : 255;
    rdDxfTakeXData(state, record.xdata);

    // The block record of the BLOCK_RECORD table names the block from R13 on.
    record.blockEntity = record.handle;
    auto found = state.blockRecords.find(dbUpperCaseName(record.name));
    if (found != state.blockRecords.end()) {
        BlockRecord& entry = found->second;
        record.handle = entry.handle;
        if (!entry.owner.isNull()) record.owner = entry.owner;
        record.layout = entry.layout;
        record.extensionDictionary = entry.extensionDictionary;
        record.reactors = std::move(entry.reactors);
        record.preview = std::move(entry.preview);
        if (entry.xdata) {
            record.xdata = std::move(entry.xdata);
            hasXData = 1;
        }
        state.blockRecords.erase(found);
    } else if (drawing.versionIndex >= kVersionAC1012) {
        // A block the BLOCK_RECORD table does not name (or a file without the table): its record
        // is made, with a handle of its own (the block-record pass gives it); the handle the
        // file gives is its BLOCK entity's.
        record.handle = Handle();
        return keepBlockPosition(state, record, position);
    }
    if (record.handle.isNull() || record.handle == record.blockEntity) record.blockEntity = Handle();
    return keepBlockPosition(state, record, position);
}

int rdDxfReadClass(Drawing& drawing, ClassEntry& entry) {
    DxfLoadState& state = dxfState(drawing);
    if (state.index.classesStart == 0) return 0;
    uint8_t hasXData = 0;
    entry.itemClassId = kClassOfObjects;
    if (!readRecord(drawing, state, "CLASS", dxfClassDescription(), entry, hasXData, nullptr,
                    [](const DxfGroup&, int64_t) { return int(kNotTaken); })) {
        return 0;
    }
    state.xdata.clear();
    return 1;
}

int rdDxfReadViewportEntity(Drawing& drawing, ViewportEntityHeaderRecord& record) {
    DxfLoadState& state = dxfState(drawing);
    DxfGroup& group = state.group();
    if (state.nextViewport >= state.index.viewports.size()) {
        record.endOfTable = 1;
        return 1;
    }
    rdDxfSeek(state, state.index.viewports[state.nextViewport++]);
    record.status = 0;
    record.id = -1;
    record.name.clear();
    record.on = 1;
    if (!rdDxfNextGroup(state) || !rdDxfIs(group, 0, "VIEWPORT")) {
        record.endOfTable = 1;
        return 1;
    }
    int64_t position = rdDxfTell(state);
    while (rdDxfNextGroup(state) && group.code != 0) {
        if (group.code == 68) record.status = group.shortValue;
        if (group.code == 2) record.name = group.text;
        position = rdDxfTell(state);
    }
    if (record.status == 0) record.on = 0;
    rdDxfSeek(state, position);
    return 1;
}

} // namespace tracemill
