/*
 * Writes the HEADER section of a DXF save: in a binary save the sentinel bytes come first, then
 * SECTION and HEADER, one set of groups per header variable row of the target version, and ENDSEC.
 * HeaderWriter keeps the drawing, the output context, its header block and the version index. run
 * walks the version's rows in order, writeRow picks a group writer from each row's form, and
 * entryName and tableName turn the handles of the current table entries into names. A nonzero
 * system extent setting keeps only flagged rows and stops the header after EXTMAX.
 */
#include "toolkit/write/dxf/dxf_header_writer.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/core/code_page_text.h"
#include "toolkit/core/code_pages.h"
#include "toolkit/core/dim_style_fixup.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/version_index.h"
#include "toolkit/read/dwg13_header_layout.h"
#include "toolkit/write/byte_output.h"
#include "toolkit/write/dxf/dxf_group_writer.h"
#include "toolkit/write/dxf/dxf_names.h"
#include "toolkit/write/record_references.h"
#include "toolkit/write/version_holds.h"

namespace tracemill {
namespace {

using Row = HeaderVariable;
using Form = DxfHeaderForm;

// Holds references only, so the drawing and the output context must outlive it; release_ is true
// for any nonzero release switch.
class HeaderWriter {
public:
    HeaderWriter(const Drawing& drawing, OutputContext& output, int16_t release)
        : drawing_(drawing), output_(output), header_(output.header), version_(output.versionIndex),
          release_(release != 0) {}

    int run();

private:
    int writeRow(const Row& row);
    // A value not held as int32_t gives 0; a held 32-bit value keeps only its low 16 bits.
    int16_t int16Of(const Row& row) const {
        const HeaderValue v = dbGetHeaderValue(header_, row);
        return std::holds_alternative<int32_t>(v) ? int16_t(std::get<int32_t>(v)) : int16_t(0);
    }
    double doubleOf(const Row& row) const {
        const HeaderValue v = dbGetHeaderValue(header_, row);
        return std::holds_alternative<double>(v) ? std::get<double>(v) : 0.0;
    }
    // A 2D value gets z = 0; any other kind gives a default Point3.
    Point3 pointOf(const Row& row) const {
        const HeaderValue v = dbGetHeaderValue(header_, row);
        if (const auto* p = std::get_if<Point3>(&v)) return *p;
        if (const auto* p = std::get_if<Point2>(&v)) return {p->x, p->y, 0.0};
        return {};
    }
    int entryName(const Row& row);
    // Writes group 9 with the row's name, then the symbol name at the 31-character limit; the
    // record's position (wrRecordPosition) is the number a cut name ends in.
    int name(const Row& row, std::string_view text, Handle handle) {
        return wrDxfHeaderName(output_, row.name) &&
               wrDxfSymbolName(drawing_, output_, row.code, text, wrRecordPosition(output_, handle),
                               wrSymbolNameLimit());
    }
    // An entry that names no record of the drawing at all (a damaged file's) is written as none,
    // as every writer writes such a reference (record_references.h), and told: no name, or for
    // the current layer the first layer, as the reader takes an entity's layer of none.
    int tableName(const Row& row, Handle handle, int (*lookup)(const Drawing&, Handle, std::string&)) {
        std::string text;
        // A reference to a record the file does not hold is reported, then replaced: for the layer
        // lookup by the first layer's handle when the drawing has layers, otherwise by the null
        // handle.
        if (!handle.isNull() && !wrReferenceNamesRecord(output_, handle)) {
            wrNoteReferenceLeftOut(output_, handle);
            handle = lookup == wrLayerNameByHandle && drawing_.layers.first ? drawing_.layers.begin()->record.handle
                                                                             : Handle();
        }
        // A null handle skips the lookup and writes an empty name; a failed lookup fails the whole
        // header with 0.
        if (!handle.isNull() && !lookup(drawing_, handle, text)) return 0;
        return name(row, text, handle);
    }
    int codePage(const Row& row, bool upper) {
        // dbCodePageName may give no name, and that writes an empty value; writeRow upper-cases
        // the name for AC1014 and later.
        std::string text = dbCodePageName(header_.dwgcodepage) ? dbCodePageName(header_.dwgcodepage) : "";
        if (upper) dbUpperCaseCp(text, 0);
        return wrDxfHeaderString(output_, row.name, row.code, text);
    }

    const Drawing& drawing_;
    OutputContext& output_;
    HeaderBlock& header_;
    int16_t version_;
    bool release_;
};

int HeaderWriter::writeRow(const Row& row) {
    switch (row.form) {
    case Form::Int16: return wrDxfHeaderInt16(output_, row.name, row.code, int16Of(row));
    case Form::Double: return wrDxfHeaderDouble(output_, row.name, doubleOf(row));
    case Form::Angle: return wrDxfHeaderAngle(output_, row.name, doubleOf(row));
    case Form::Text: {
        const HeaderValue v = dbGetHeaderValue(header_, row);
        const auto* text = std::get_if<std::string>(&v);
        return wrDxfHeaderString(output_, row.name, row.code, text ? *text : std::string());
    }
    case Form::Point2: {
        const Point3 p = pointOf(row);
        return wrDxfHeaderPoint2d(output_, row.name, row.code, {p.x, p.y});
    }
    case Form::Point3: {
        const Point3 p = pointOf(row);
        // z is written only from the row's zFrom version on; an earlier version gets x and y
        // alone.
        if (version_ >= row.zFrom) return wrDxfHeaderPoint3d(output_, row.name, row.code, p);
        return wrDxfHeaderPoint2d(output_, row.name, row.code, {p.x, p.y});
    }
    case Form::Point3Full: return wrDxfHeaderPoint3dFull(output_, row.name, row.code, pointOf(row));
    case Form::Date:
    case Form::Duration: {
        const HeaderValue v = dbGetHeaderValue(header_, row);
        const auto* date = std::get_if<HeaderDate>(&v);
        // Date rows use style 9 and Duration rows style 10, so the day fraction gets 9 or 10
        // decimals in ASCII.
        return wrDxfHeaderDate(output_, row.name, date ? *date : HeaderDate{}, row.form == Form::Date ? 9 : 10);
    }
    // The signature comes from the target version, not from the value that was read.
    case Form::AcadVer: return wrDxfHeaderString(output_, row.name, row.code, kVersionSignatures[version_]);
    case Form::AcadMaintVer:
        return wrDxfHeaderInt16(output_, row.name, row.code,
                                version_ == kVersionAC1015 ? kMaintenanceVersion2000 : header_.acadmaintver);
    case Form::CodePage: return codePage(row, version_ >= kVersionAC1014);
    case Form::CodePagePlain: return codePage(row, false);
    case Form::HandSeed: return wrDxfHeaderString(output_, row.name, row.code, dbHandleToHex(header_.handseed));
    case Form::DimFit:
        // Two header fields are joined into one 16-bit value, as the older file keeps them.
        return wrDxfHeaderInt16(output_, row.name, row.code, dbJoinDimFit(header_.dimatfit, header_.dimtmove));
    case Form::DimUnit:
        return wrDxfHeaderInt16(output_, row.name, row.code, dwg13JoinDimUnit(header_.dimlunit, header_.dimfrac));
    case Form::EntryName: return entryName(row);
    case Form::ArrowBlock: {
        Handle handle;
        // The row's name picks the arrow handle; any name other than DIMBLK, DIMBLK1 or DIMBLK2
        // takes dimldrblk.
        if (row.name == "DIMBLK") handle = header_.arrowBlocks.dimblk;
        else if (row.name == "DIMBLK1") handle = header_.arrowBlocks.dimblk1;
        else if (row.name == "DIMBLK2") handle = header_.arrowBlocks.dimblk2;
        else handle = header_.arrowBlocks.dimldrblk;
        const HeaderValue v = dbGetHeaderValue(header_, row);
        const auto* given = std::get_if<std::string>(&v);
        // The stored text and the handle both go to wrHeaderArrowName; the callback gives a
        // block's name as this file writes it.
        return wrDxfHeaderString(output_, row.name, row.code,
                                 wrHeaderArrowName(drawing_, version_, given ? *given : std::string(), handle,
                                                   [&](const BlockRecord& block) {
                                                       return wrBlockNameInFile(drawing_, output_, block);
                                                   }));
    }
    case Form::Stop:
    // These rows only mark places in the row list and write no group.
    case Form::StopUnlessRelease: return 1;
    }
    return 1;
}

// The current entry's name; the base and orthographic reference UCS names are always empty.
int HeaderWriter::entryName(const Row& row) {
    const CurrentEntryHandles& current = header_.current;
    // For these rows the row's limit field says which current entry to write.
    switch (HeaderEntryName(row.limit)) {
    case HeaderEntryName::Clayer: return tableName(row, current.clayer, wrLayerNameByHandle);
    case HeaderEntryName::Celtype: {
        std::string text;
        // Unlike tableName, the linetype's lookup result is not checked, and the handle is not
        // checked against the records the file holds.
        wrLinetypeNameByHandle(drawing_, current.celtype, text);
        return name(row, text, current.celtype);
    }
    case HeaderEntryName::Textstyle: return tableName(row, current.textstyle, wrStyleNameByHandle);
    case HeaderEntryName::Dimtxsty: return tableName(row, current.dimtxsty, wrStyleNameByHandle);
    case HeaderEntryName::Dimstyle: return tableName(row, current.dimstyle, wrDimStyleNameByHandle);
    case HeaderEntryName::Ucsname: return tableName(row, current.ucsname, wrUcsNameByHandle);
    case HeaderEntryName::Pucsname: return tableName(row, current.pucsname, wrUcsNameByHandle);
    case HeaderEntryName::Cmlstyle: {
        std::string text;
        // The multiline style name comes from the stored object's body when there is one,
        // otherwise it is empty; the null handle passed below gives the position number.
        if (const ObjectRecord* style = dbFindStoredObject(const_cast<Drawing*>(&drawing_), current.cmlstyle)) {
            if (const auto* body = style->body.getIf<MlineStyleBody>()) text = body->name;
        }
        return name(row, text, Handle());
    }
    case HeaderEntryName::Ucsbase:
    case HeaderEntryName::Ucsorthoref:
    case HeaderEntryName::Pucsbase:
    case HeaderEntryName::Pucsorthoref: break;
    }
    // The base and orthographic reference UCS rows reach here and are written as plain empty
    // strings, not through the symbol-name writer.
    return wrDxfHeaderString(output_, row.name, row.code, "");
}

int HeaderWriter::run() {
    // Extent 0 writes every row; 1 keeps rows flagged Any or All; any other nonzero value keeps
    // only rows flagged Any.
    const int extent = gSystemContext ? gSystemContext->dxfHeaderExtent : 0;
    if (!wrDxfString(output_, 0, "SECTION") || !wrDxfString(output_, 2, "HEADER")) return 0;
    bool extentsWritten = false;
    for (const Row* row : wrHeaderRowsOfVersion(version_, release_)) {
        if (extent != 0) {
            // The break happens on the row after EXTMAX, so EXTMAX itself is written.
            if (extentsWritten) break;  // a limited header ends with the extents
            const bool keep = (row->flags & kDxfHeaderExtentAny) || ((row->flags & kDxfHeaderExtentAll) && extent == 1);
            if (!keep) continue;
        }
        if (!writeRow(*row)) return 0;
        if (row->name == "EXTMAX") extentsWritten = true;
    }
    // A header limited to some values leaves the others out by its setting.
    if (extent == 0) wrReportHeaderValuesNotHeld(header_, version_, output_.format);
    return wrDxfString(output_, 0, "ENDSEC");
}

} // namespace

int DxfHeaderWriter(const Drawing& drawing, OutputContext& output, int16_t releaseSwitch) {
    // Pending bytes are flushed before the sentinel so that it lands ahead of the first group.
    if (output.format == kSaveFormatBinaryDxf) {
        if (!wrFlushPending(output) || !wrPutBytes(output, kDxfBinarySentinel, kDxfBinarySentinelSize)) return 0;
    }
    HeaderWriter writer(drawing, output, releaseSwitch);
    return writer.run();
}

} // namespace tracemill
