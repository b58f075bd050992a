/*
 * Writes the R13-2000 DWG records of the symbol tables: the control objects that list each table's
 * entries, the records of layers, linetypes, styles, views, UCSs, viewports and application ids
 * through one template, dimension styles with their version-dependent extras, block headers and VP
 * ENT HDR records. Each table writer copies the source record, replaces its name with the name the
 * save writes and its owner with the given control handle, and notes any extension dictionary
 * link. It then hands a layout lambda to wrDwgObjectRecord, which frames the record, writes the
 * reactor count, runs the layout and enters the record in the object map. Every writer returns 1
 * on success and 0 on failure.
 */
#include "toolkit/write/dwg13/table_writer.h"

#include <type_traits>

#include "toolkit/core/dim_style_fixup.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/version_index.h"
#include "toolkit/write/dwg13/record_writer.h"
#include "toolkit/write/dwg13/text_output.h"
#include "toolkit/write/dxf/dxf_group_writer.h"
#include "toolkit/write/dxf/dxf_names.h"

namespace tracemill {
namespace {

// A table record written through its layout, with the name of the save's version and the
// table's control object as owner. `layout(io, record, reactorCount)` writes the fields.
template <class Record, class Layout>
int tableRecord(const Drawing& drawing, OutputContext& output, uint16_t type, const Record& source, Handle control,
                int32_t number, Layout layout) {
    // The record is copied so that the name and owner can be replaced for writing while the
    // drawing's own record stays unchanged.
    Record record = source;
    // The written name comes from wrDwgSymbolName within wrSymbolNameLimit(), with the record's
    // number passed along.
    record.name = wrDwgSymbolName(drawing, output, source.name, wrSymbolNameLimit(), number);
    record.owner = control;
    // The same count is written as the BL reactor count by wrDwgObjectRecord and handed to the
    // layout.
    const uint32_t reactors = uint32_t(record.reactors.size());
    // Only a non-null extension dictionary is noted, keyed by the record's own handle.
    if (!record.extensionDictionary.isNull()) wrNoteXdictLink(output, record.handle, record.extensionDictionary);
    return wrDwgObjectRecord(output, type, record.handle, &source.xdata, reactors,
                             [&](Dwg13FieldWriter& io) { layout(io, record, reactors); });
}

// The record type and layout of each table's records.
template <class Record> void recordLayout(Dwg13FieldWriter& io, Record& r, uint32_t reactors) {
    // A default-constructed Handle is passed to every layout that takes one; the style layout
    // takes none.
    Handle xrefBlock;
    if constexpr (std::is_same_v<Record, LayerRecord>) dwg13LayerRecord(io, r, reactors, xrefBlock);
    if constexpr (std::is_same_v<Record, LinetypeRecord>) dwg13LinetypeRecord(io, r, reactors, xrefBlock);
    if constexpr (std::is_same_v<Record, StyleRecord>) dwg13StyleRecord(io, r, reactors);
    if constexpr (std::is_same_v<Record, ViewRecord>) dwg13ViewRecord(io, r, reactors, xrefBlock);
    // The UCS layout also takes a second default-constructed handle.
    if constexpr (std::is_same_v<Record, UcsRecord>) {
        Handle namedUcs;
        dwg13UcsRecord(io, r, reactors, xrefBlock, namedUcs);
    }
    if constexpr (std::is_same_v<Record, VportRecord>) dwg13VportRecord(io, r, reactors, xrefBlock);
    if constexpr (std::is_same_v<Record, AppIdRecord>) dwg13AppIdRecord(io, r, reactors, xrefBlock, false);
}

// Maps each record type to its DWG type number; any type not named falls through to the
// application id type, so only the seven instantiated types give meaningful results.
template <class Record> constexpr uint16_t recordType() {
    if constexpr (std::is_same_v<Record, LayerRecord>) return kDwgTypeLayer;
    if constexpr (std::is_same_v<Record, LinetypeRecord>) return kDwgTypeLinetype;
    if constexpr (std::is_same_v<Record, StyleRecord>) return kDwgTypeStyle;
    if constexpr (std::is_same_v<Record, ViewRecord>) return kDwgTypeView;
    if constexpr (std::is_same_v<Record, UcsRecord>) return kDwgTypeUcs;
    if constexpr (std::is_same_v<Record, VportRecord>) return kDwgTypeVport;
    return kDwgTypeAppId;
}

} // namespace

// The entries are copied. A VPORT control gets an extra default-constructed handle at the front,
// and the count includes it: two viewport entries give a count of 3. Controls are written with no
// extended data and 0 reactors.
int wrControlObject(OutputContext& output, uint16_t type, Handle controlHandle, const HandleList& entries,
                    const HandleList& extras) {
    Dwg13ControlObject control;
    control.entries = entries;
    if (type == kDwgTypeVportControl) control.entries.insert(control.entries.begin(), Handle());
    control.count = int32_t(control.entries.size());
    control.extras = extras;
    return wrDwgObjectRecord(output, type, controlHandle, nullptr, 0,
                             [&](Dwg13FieldWriter& io) { dwg13ControlObject(io, control, type, 0); });
}

// The record type is chosen at compile time, and recordLayout picks the matching layout function.
template <class Record>
int wrDwgTableRecord(const Drawing& drawing, OutputContext& output, const Record& record, Handle control,
                     int32_t number) {
    return tableRecord(drawing, output, recordType<Record>(), record, control, number,
                       [](Dwg13FieldWriter& io, Record& r, uint32_t n) { recordLayout(io, r, n); });
}

// Explicit instantiations for the seven table record types; a call with any other record type
// finds no definition at link time.
template int wrDwgTableRecord(const Drawing&, OutputContext&, const LayerRecord&, Handle, int32_t);
template int wrDwgTableRecord(const Drawing&, OutputContext&, const LinetypeRecord&, Handle, int32_t);
template int wrDwgTableRecord(const Drawing&, OutputContext&, const StyleRecord&, Handle, int32_t);
template int wrDwgTableRecord(const Drawing&, OutputContext&, const ViewRecord&, Handle, int32_t);
template int wrDwgTableRecord(const Drawing&, OutputContext&, const UcsRecord&, Handle, int32_t);
template int wrDwgTableRecord(const Drawing&, OutputContext&, const VportRecord&, Handle, int32_t);
template int wrDwgTableRecord(const Drawing&, OutputContext&, const AppIdRecord&, Handle, int32_t);

// Dimension styles take their own path because of the extras that the layout needs beside the
// record.
int wrDwgDimStyleRecord(const Drawing& drawing, OutputContext& output, const DimStyleRecord& record, Handle control,
                        int32_t number) {
    Dwg13DimStyleExtras extras;
    DimStyleRecord written = record;
    // From AC1015 on the record is written as it is, with default-constructed extras.
    if (output.versionIndex < kVersionAC1015) {
        // Older files hold the linear unit and the fraction format in one joined value.
        extras.unit = dwg13JoinDimUnit(record.dimlunit, record.dimfrac);
        // The fit holds the text movement too in these files.
        written.dimatfit = dbJoinDimFit(record.dimatfit, record.dimtmove);
        // The three arrow block handles, in the order dimblk, dimblk1, dimblk2, fill arrowNames at
        // the same indexes.
        const Handle arrows[3] = {record.dimblk, record.dimblk1, record.dimblk2};
        // Each arrow by the name its block record is written under, so that a converted name (a
        // long one ends in the block's number) reads back as that block.
        for (size_t i = 0; i < 3; ++i) {
            // A null handle, or one that names no block, leaves that arrow's name empty.
            const BlockNode* node = arrows[i].isNull() ? nullptr : dbLookupBlock(drawing, arrows[i]);
            if (node)
                extras.arrowNames[i] =
                    wrDwgBlockRecordName(drawing, output, node->record, wrRecordPosition(output, arrows[i]));
        }
    }
    return tableRecord(drawing, output, kDwgTypeDimStyle, written, control, number, [&](auto& io, auto& r, uint32_t n) {
        Handle xrefBlock;
        dwg13DimStyleRecord(io, r, n, xrefBlock, extras);
    });
}

// "*MODEL_SPACE" (ignoring case) and any name beginning with "*PAPER_SPACE" are kept whole. Any
// other name that starts with '*' and is longer than two characters is cut to its first two:
// "*D12" becomes "*D", while "*U" stays as it is. The result then goes through wrDwgSymbolName.
std::string wrDwgBlockRecordName(const Drawing& drawing, const OutputContext& output, const BlockRecord& record,
                                 int32_t number) {
    std::string_view name = record.name;
    // The 12-character prefix compare makes "*PAPER_SPACE0" a layout as well.
    const bool layout = dbEqualsNoCase(name, "*MODEL_SPACE") || dbCompareNoCaseN(name, "*PAPER_SPACE", 12) == 0;
    if (name.size() > 2 && name[0] == '*' && !layout) name = name.substr(0, 2);
    return wrDwgSymbolName(drawing, output, name, wrSymbolNameLimit(), number);
}

int wrDwgBlockRecord(const Drawing& drawing, OutputContext& output, const BlockRecord& source, Handle control,
                     const Dwg13BlockLinks& links, int32_t number) {
    BlockRecord record = source;
    record.name = wrDwgBlockRecordName(drawing, output, source, number);
    record.owner = control;
    // The overlay setting is carried into the flags bit kBlockOverlay; a clear overlay leaves the
    // flags as they were copied.
    if (record.overlay) record.flags |= kBlockOverlay;
    const uint32_t reactors = uint32_t(record.reactors.size());
    if (!record.extensionDictionary.isNull()) wrNoteXdictLink(output, record.handle, record.extensionDictionary);
    // The links and the insert references are local copies, which the layout lambda captures by
    // reference.
    Dwg13BlockLinks written = links;
    HandleList inserts = record.insertReferences;
    return wrDwgObjectRecord(output, kDwgTypeBlockHeader, record.handle, &source.xdata, reactors,
                             [&](Dwg13FieldWriter& io) {
                                 Handle xrefBlock;
                                 dwg13BlockHeaderRecord(io, record, reactors, xrefBlock, written, inserts);
                             });
}

// A VP ENT HDR record is built from nothing: its name is "1" when named and empty otherwise, "on"
// becomes 1 or 0, and it is written with 0 reactors and no extended data.
int wrDwgVpEntHdr(OutputContext& output, Handle header, Handle control, Handle viewport, bool named, bool on) {
    ViewportEntityHeaderRecord record;
    record.handle = header;
    record.owner = control;
    record.name = named ? "1" : "";
    record.on = on ? 1 : 0;
    record.viewport = viewport;
    return wrDwgObjectRecord(output, kDwgTypeViewportEntityHeader, header, nullptr, 0, [&](Dwg13FieldWriter& io) {
        Handle xrefBlock;
        dwg13ViewportEntityHeaderRecord(io, record, 0, xrefBlock);
    });
}

} // namespace tracemill
