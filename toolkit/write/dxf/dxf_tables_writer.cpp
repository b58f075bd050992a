#include "toolkit/write/dxf/dxf_tables_writer.h"

#include <algorithm>
#include <string>
#include <type_traits>

#include "toolkit/core/dim_style_fixup.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/version_index.h"
#include "toolkit/read/dwg13_header_layout.h"
#include "toolkit/read/dxf_table_fields.h"
#include "toolkit/write/dxf/dxf_common_part_writer.h"
#include "toolkit/write/dxf/dxf_entity_writer.h"
#include "toolkit/write/dxf/dxf_field_output.h"
#include "toolkit/write/dxf/dxf_group_writer.h"
#include "toolkit/write/dxf/dxf_names.h"
#include "toolkit/write/record_references.h"

namespace tracemill {
namespace {

// One record from its description; the hooks are the groups its description leaves to the
// writer: the name (a symbol name, converted before 2000), a layer's linetype, a linetype's
// dashes, a dimension style's arrow blocks before 2000, a block record's preview.
class RecordWriter {
public:
    RecordWriter(const Drawing& drawing, OutputContext& output, std::string_view name, int32_t number)
        : d_(drawing), o_(output), name_(name), number_(number) {}

    template <class Record>
    int write(std::string_view table, const Record& record, const DxfDescription<Record>& description,
              uint16_t handleCode = 5) {
        const bool r13 = o_.versionIndex >= kVersionAC1012;
        const int written =
            wrDxfString(o_, 0, table) &&
            (r13 ? wrDxfCommonPart(o_, dxfTableRecordPart(handleCode), record, o_.versionIndex)
                 : !wrDxfWritesTableRecordHandle(o_) || wrDxfRecordHandle(o_, handleCode, record.handle)) &&
            wrDxfEntries(o_, description.entries, record, [&](const DxfField<Record>& entry) {
                return entry.code == 2 ? wrDxfSymbolName(d_, o_, 2, name_, number_, wrSymbolNameLimit())
                                       : put(record, entry.code);
            });
        return written && (wrDxfCommonXData(d_, o_, dxfTableRecordPart(), record) ||
                           (std::is_same_v<Record, StyleRecord> && dbGetError() == kErrorNoSuchAppId));
    }

private:
    int put(const auto&, uint16_t) { return dbSetError(kErrorDxfFieldMissing); }
    int put(const LayerRecord& record, uint16_t code);
    int put(const LinetypeRecord& record, uint16_t code);
    int put(const DimStyleRecord& record, uint16_t code);
    int put(const BlockRecord& record, uint16_t) {
        return !record.preview || wrDxfBinaryChunks(o_, 310, record.preview.bytes(), 127);
    }

    const Drawing& d_;
    OutputContext& o_;
    std::string_view name_;
    int32_t number_;
};

// The linetype by name: CONTINUOUS without one, and for a handle that names no linetype (written
// as none, record_references.h).
int RecordWriter::put(const LayerRecord& record, uint16_t) {
    std::string linetype = "CONTINUOUS";
    if (!record.linetype.isNull()) {
        const auto* node = dbLookupNode(d_, d_.linetypes, record.linetype);
        if (node || record.linetype == d_.handles.byLayerLinetype || record.linetype == d_.handles.byBlockLinetype)
            wrLinetypeNameByHandle(d_, record.linetype, linetype);
        else
            wrNoteReferenceLeftOut(o_, record.linetype);
    }
    return wrDxfSymbolName(d_, o_, 6, linetype, wrRecordPosition(o_, record.linetype), wrSymbolNameLimit());
}

// The dashes, each through its fields (dxfLinetypeDashFields); a text dash's text from the
// record's text area.
int RecordWriter::put(const LinetypeRecord& record, uint16_t) {
    const int dashes = std::clamp<int>(record.dashCount, 0, kMaxLinetypeDashes);
    for (int i = 0; i < dashes; ++i) {
        const LinetypeDash& dash = record.dashes[size_t(i)];
        const int written = wrDxfEntries(o_, dxfLinetypeDashFields(), dash, [&](const DxfField<LinetypeDash>&) {
            std::string text;
            if (dash.textPosition < record.textArea.size()) text = record.textArea.c_str() + dash.textPosition;
            return wrDxfString(o_, 9, text);
        });
        if (!written) return 0;
    }
    return 1;
}

// The arrow blocks by name (5, 6, 7), each when there is one.
int RecordWriter::put(const DimStyleRecord& record, uint16_t) {
    const Handle arrows[3] = {record.dimblk, record.dimblk1, record.dimblk2};
    for (int i = 0; i < 3; ++i) {
        if (arrows[i].isNull()) continue;
        const BlockNode* block = dbLookupBlock(d_, arrows[i]);
        if (!wrDxfString(o_, 5 + i, block ? wrBlockNameInFile(d_, o_, block->record) : std::string())) return 0;
    }
    return 1;
}

} // namespace

int DxfTableHead(OutputContext& output, std::string_view name, Handle tableHandle, int32_t count) {
    if (!wrDxfString(output, 0, "TABLE") || !wrDxfString(output, 2, name)) return 0;
    if (output.versionIndex >= kVersionAC1012 &&
        (!wrDxfRecordHandle(output, 5, tableHandle) || !wrDxfString(output, 100, "AcDbSymbolTable"))) {
        return 0;
    }
    if (!wrDxfInt16(output, 70, int16_t(count))) return 0;
    if (name == "DIMSTYLE" && output.versionIndex >= kVersionAC1015) {
        return wrDxfString(output, 100, "AcDbDimStyleTable") && wrDxfInt16(output, 71, 0);
    }
    return 1;
}

int DxfTableEnd(OutputContext& output) { return wrDxfString(output, 0, "ENDTAB"); }

#define DXF_TABLE_RECORD(Record, table, description, ...)                                               \
    int DxfTableRecord(const Drawing& drawing, OutputContext& output, const Record& record, int32_t number) { \
        RecordWriter writer(drawing, output, record.name, number);                                         \
        return writer.write(table, record, description() __VA_OPT__(, ) __VA_ARGS__);                    \
    }
DXF_TABLE_RECORD(LayerRecord, "LAYER", dxfLayerDescription)
DXF_TABLE_RECORD(LinetypeRecord, "LTYPE", dxfLinetypeDescription)
DXF_TABLE_RECORD(StyleRecord, "STYLE", dxfStyleDescription)
DXF_TABLE_RECORD(ViewRecord, "VIEW", dxfViewDescription)
DXF_TABLE_RECORD(UcsRecord, "UCS", dxfUcsDescription)
DXF_TABLE_RECORD(VportRecord, "VPORT", dxfVportDescription)
DXF_TABLE_RECORD(AppIdRecord, "APPID", dxfAppIdDescription)

int DxfTableRecord(const Drawing& drawing, OutputContext& output, const DimStyleRecord& record, int32_t number) {
    // Before 2000 the unit holds its fraction form and the fit the text movement, as the
    // files of those versions keep them.
    DimStyleRecord written = record;
    if (output.versionIndex < kVersionAC1015) {
        written.dimlunit = dwg13JoinDimUnit(record.dimlunit, record.dimfrac);
        written.dimatfit = dbJoinDimFit(record.dimatfit, record.dimtmove);
    }
    RecordWriter writer(drawing, output, record.name, number);
    return writer.write("DIMSTYLE", written, dxfDimStyleDescription(), 105);
}

int DxfBlockRecordRecord(const Drawing& drawing, OutputContext& output, const BlockRecord& record,
                         std::string_view name, int32_t number) {
    // The references of the block's inserts are not written: every load rebuilds them from the
    // INSERT entities, in the order it meets them, so they would make a save depend on the load.
    return RecordWriter(drawing, output, name, number).write("BLOCK_RECORD", record, dxfBlockRecordDescription());
}

} // namespace tracemill
