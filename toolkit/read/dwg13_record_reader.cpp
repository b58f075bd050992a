/*
 * Reads single records of an R13 to 2000 DWG file, and records of a 2004 file in their 2004 form,
 * into the database's records: table controls, table records, block headers and non-entity
 * objects. Each read opens the record by handle through Dwg13Objects, checks its file type, lets a
 * layout from the layout headers fill the record from a field reader, and then checks the bit
 * reader for an overrun. The result is Missing when the record cannot be opened, its bits overran
 * or its xrecord items fail to decode; it is OtherType when the record holds another kind;
 * otherwise it is Read. A read record's extended data is copied into its own stream and reported
 * through `hasXData`. Objects are classed by rdDwg13ObjectKind, and those with no layout of their
 * own are kept as proxy data.
 */
#include "toolkit/read/dwg13_record_reader.h"

#include "toolkit/core/entity_types.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/core/paged_stream.h"
#include "toolkit/read/dwg13_entity_common.h"
#include "toolkit/read/dwg13_object_layouts.h"
#include "toolkit/read/dwg13_xrecord_data.h"

namespace tracemill {
namespace {


// Opens the record of a handle when it holds an object of one of the types.
Dwg13ReadStatus openOfType(const Dwg13Objects& objects, Handle handle, Dwg13Record& record,
                           std::initializer_list<uint16_t> types) {
    // A handle that cannot be opened gives Missing rather than OtherType, so callers can tell a
    // record the file lacks from one of another kind.
    if (!objects.open(handle, record)) return Dwg13ReadStatus::Missing;
    // A zero in `types` never matches. For example, rdDwg13ReadAppId with a symbol-table record
    // class of 0 accepts only type 67, so a record of type 0 is never taken for an APPID.
    for (uint16_t type : types)
        if (record.prologue.type == type && type != 0) return Dwg13ReadStatus::Read;
    return Dwg13ReadStatus::OtherType;
}

// The raw extended data of the prologue into a record's stream.
void keepXData(const Dwg13Record& record, OwnedStream& xdata, uint8_t& hasXData) {
    // The flag follows the prologue. The bytes are copied only when it is set and a page stream
    // could be created.
    hasXData = record.prologue.hasXData ? 1 : 0;
    if (!hasXData) return;
    if (PagedStream* stream = xdata.create(kStreamPageSize)) stream->bytes = record.prologue.xdata;
}

// Reads a table record of the types through its layout; the layout fills the record from the
// field stream.
template <class Record, class Layout>
Dwg13ReadStatus readTableRecord(const Dwg13Objects& objects, Handle handle, std::initializer_list<uint16_t> types,
                                Record& out, uint8_t& hasXData, Layout layout) {
    // This is cleared first, so every early return reports no extended data.
    hasXData = 0;
    Dwg13Record record;
    const Dwg13ReadStatus status = openOfType(objects, handle, record, types);
    if (status != Dwg13ReadStatus::Read) return status;
    Dwg13FieldReader io = objects.fields(record);
    // A record that is read is a real entry; only the end of a table walk sets this.
    out.endOfTable = 0;
    out.handle = record.prologue.handle;
    // The layout gets the prologue's type so that one layout can read both forms of a record, as
    // the APPID layout does.
    layout(io, record.prologue.reactorCount, record.prologue.type);
    // If the fields run past the record's bits, the record counts as Missing and its extended data
    // is not kept.
    if (record.bits.overrun()) return Dwg13ReadStatus::Missing;
    keepXData(record, out.xdata, hasXData);
    return Dwg13ReadStatus::Read;
}

} // namespace

Dwg13ReadStatus rdDwg13ReadControl(const Dwg13Objects& objects, Handle handle, uint16_t type,
                                   Dwg13ControlObject& out) {
    Dwg13Record record;
    const Dwg13ReadStatus status = openOfType(objects, handle, record, {type});
    if (status != Dwg13ReadStatus::Read) return status;
    Dwg13FieldReader io = objects.fields(record);
    dwg13ControlObject(io, out, type, record.prologue.reactorCount);
    // Control objects carry no extended data for the caller, so only the overrun decides the
    // result.
    return record.bits.overrun() ? Dwg13ReadStatus::Missing : Dwg13ReadStatus::Read;
}

Dwg13ReadStatus rdDwg13ReadLayer(const Dwg13Objects& objects, Handle handle, LayerRecord& out, uint8_t& hasXData) {
    // The layer's external-reference block is read into a local and dropped.
    return readTableRecord(objects, handle, {kDwgTypeLayer}, out, hasXData, [&](auto& io, uint32_t reactors, uint16_t) {
        Handle xrefBlock;
        dwg13LayerRecord(io, out, reactors, xrefBlock);
    });
}

Dwg13ReadStatus rdDwg13ReadLinetype(const Dwg13Objects& objects, Handle handle, LinetypeRecord& out,
                                    uint8_t& hasXData) {
    return readTableRecord(objects, handle, {kDwgTypeLinetype}, out, hasXData,
                           [&](auto& io, uint32_t reactors, uint16_t) {
                               Handle xrefBlock;
                               dwg13LinetypeRecord(io, out, reactors, xrefBlock);
                           });
}

Dwg13ReadStatus rdDwg13ReadStyle(const Dwg13Objects& objects, Handle handle, StyleRecord& out, uint8_t& hasXData) {
    return readTableRecord(objects, handle, {kDwgTypeStyle}, out, hasXData,
                           [&](auto& io, uint32_t reactors, uint16_t) { dwg13StyleRecord(io, out, reactors); });
}

Dwg13ReadStatus rdDwg13ReadView(const Dwg13Objects& objects, Handle handle, ViewRecord& out, uint8_t& hasXData) {
    return readTableRecord(objects, handle, {kDwgTypeView}, out, hasXData, [&](auto& io, uint32_t reactors, uint16_t) {
        Handle xrefBlock;
        dwg13ViewRecord(io, out, reactors, xrefBlock);
    });
}

Dwg13ReadStatus rdDwg13ReadUcs(const Dwg13Objects& objects, Handle handle, UcsRecord& out, uint8_t& hasXData) {
    return readTableRecord(objects, handle, {kDwgTypeUcs}, out, hasXData, [&](auto& io, uint32_t reactors, uint16_t) {
        Handle xrefBlock;
        Handle namedUcs;
        dwg13UcsRecord(io, out, reactors, xrefBlock, namedUcs);
    });
}

Dwg13ReadStatus rdDwg13ReadVport(const Dwg13Objects& objects, Handle handle, VportRecord& out, uint8_t& hasXData) {
    return readTableRecord(objects, handle, {kDwgTypeVport}, out, hasXData, [&](auto& io, uint32_t reactors, uint16_t) {
        Handle xrefBlock;
        dwg13VportRecord(io, out, reactors, xrefBlock);
    });
}

Dwg13ReadStatus rdDwg13ReadAppId(const Dwg13Objects& objects, Handle handle, uint16_t symbolTableRecordClass,
                                 AppIdRecord& out, uint8_t& hasXData) {
    return readTableRecord(objects, handle, {kDwgTypeAppId, symbolTableRecordClass}, out, hasXData,
                           [&](auto& io, uint32_t reactors, uint16_t type) {
                               Handle xrefBlock;
                               // The class-based form is any accepted type other than 67. In that
                               // form the layout does not read the byte that follows the head.
                               dwg13AppIdRecord(io, out, reactors, xrefBlock, type != kDwgTypeAppId);
                           });
}

Dwg13ReadStatus rdDwg13ReadDimStyle(const Dwg13Objects& objects, Handle handle, DimStyleRecord& out,
                                    Dwg13DimStyleExtras& extras, uint8_t& hasXData) {
    return readTableRecord(objects, handle, {kDwgTypeDimStyle}, out, hasXData,
                           [&](auto& io, uint32_t reactors, uint16_t) {
                               Handle xrefBlock;
                               dwg13DimStyleRecord(io, out, reactors, xrefBlock, extras);
                               // Before 2000 the record holds a single unit code, which is split
                               // into DIMLUNIT and DIMFRAC here. 2000 files read those two as
                               // variables of their own.
                               if (!io.isR2000()) dwg13SplitDimUnit(extras.unit, out.dimlunit, out.dimfrac);
                           });
}

Dwg13ReadStatus rdDwg13ReadViewportEntityHeader(const Dwg13Objects& objects, Handle handle,
                                                ViewportEntityHeaderRecord& out, uint8_t& hasXData) {
    return readTableRecord(objects, handle, {kDwgTypeViewportEntityHeader}, out, hasXData,
                           [&](auto& io, uint32_t reactors, uint16_t) {
                               Handle xrefBlock;
                               dwg13ViewportEntityHeaderRecord(io, out, reactors, xrefBlock);
                               // A header that names itself as the next one ends the chain.
                               if (out.next == out.handle) out.next = Handle();
                           });
}

namespace {

// The name of a BLOCK entity; empty when the record holds none.
std::string blockEntityName(const Dwg13Objects& objects, Handle handle) {
    Dwg13Record record;
    // If the handle does not open, or names anything other than a BLOCK entity, the name is empty,
    // and the caller then keeps the record's name.
    if (!objects.open(handle, record) || record.prologue.type != kDwgTypeBlockEntity) return std::string();
    Dwg13FieldReader io = objects.fields(record);
    EntityHeader header;
    Dwg13EntityCommon common;
    // The entity's common data is read only to reach the name that follows it.
    dwg13EntityCommonData(io, header, common);
    std::string name;
    io.t(name, kDwgNameLimit);
    // An overrun gives an empty name rather than a partial one.
    return record.bits.overrun() ? std::string() : name;
}

} // namespace

Dwg13ReadStatus rdDwg13ReadBlockHeader(const Dwg13Objects& objects, Handle handle, BlockRecord& out,
                                       Dwg13BlockLinks& links, uint8_t& hasXData) {
    const Dwg13ReadStatus status = readTableRecord(objects, handle, {kDwgTypeBlockHeader}, out, hasXData,
                                                   [&](auto& io, uint32_t reactors, uint16_t) {
                                                       Handle xrefBlock;
                                                       HandleList inserts;
                                                       dwg13BlockHeaderRecord(io, out, reactors, xrefBlock, links,
                                                                              inserts);
                                                       out.blockEntity = links.blockEntity;
                                                       out.endBlockEntity = links.endBlockEntity;
                                                   });
    // Files keep the names of anonymous and layout blocks in their records cut to a prefix
    // ("*D", "*Paper_Space"); the block's BLOCK entity has the whole name.
    if (status == Dwg13ReadStatus::Read && !out.name.empty() && out.name[0] == '*') {
        // The BLOCK entity named by the links just read supplies the candidate full name.
        const std::string whole = blockEntityName(objects, links.blockEntity);
        // Example: a record name of "*D" and a BLOCK name of "*D12". The longer name starts with
        // "*D" when compared without case, so the record takes "*D12". A BLOCK name that is not
        // longer, or starts differently, leaves the record's name unchanged.
        if (whole.size() > out.name.size() && dbEqualsNoCase(std::string_view(whole).substr(0, out.name.size()), out.name))
            out.name = whole;
    }
    // The status is that of the header read; a failed name lookup does not change it.
    return status;
}

// Dictionary, group, mline style and proxy types map to fixed kinds. XRECORD from 2000 on, and
// PLACEHOLDER and LAYOUT from 2004 on, map to the number of a default class added to `classes`.
// Other types count only as listed non-entity class numbers. A result of 0 means the reader does
// not take the record as an object.
uint16_t rdDwg13ObjectKind(const Dwg13Objects& objects, uint16_t fileType, ClassList& classes) {
    switch (fileType) {
    case kDwgTypeDictionary:
        return kObjectDictionary;
    case kDwgTypeGroup:
        return kObjectGroup;
    case kDwgTypeMlineStyle:
        return kObjectMlineStyle;
    case kDwgTypeProxyObject:
        return kObjectOfClassData;
    default:
        break;
    }
    if (fileType == kDwgTypeXrecord && objects.versionIndex() >= kVersionAC1015)
        return dbAddDefaultClass(classes, ClassKind::Xrecord);
    // 2004 files give PLACEHOLDER and LAYOUT fixed types too.
    if (fileType == kDwgTypePlaceholder && objects.versionIndex() >= kVersionAC1018)
        return dbAddDefaultClass(classes, ClassKind::Placeholder);
    if (fileType == kDwgTypeLayout && objects.versionIndex() >= kVersionAC1018)
        return dbAddDefaultClass(classes, ClassKind::Layout);
    // A type at or above the first class number counts only when it is not an entity type and the
    // class list names it.
    if (fileType >= kFirstClassNumber && !objects.isEntityType(fileType) && dbClassNameByNumber(classes, fileType))
        return fileType;
    return 0;
}

Dwg13ReadStatus rdDwg13ReadObject(const Dwg13Objects& objects, Handle handle, ClassList& classes, ObjectRecord& out,
                                  uint8_t& hasXData) {
    hasXData = 0;
    Dwg13Record record;
    if (!objects.open(handle, record)) return Dwg13ReadStatus::Missing;
    const uint16_t kind = rdDwg13ObjectKind(objects, record.prologue.type, classes);
    // An entity record is rejected even when its type maps to a kind.
    if (kind == 0 || record.isEntity) return Dwg13ReadStatus::OtherType;

    // A copy of the bit reader is taken before any field is read, so that a 2004 record can be
    // read again from its start below.
    const BitReader fresh = record.bits;
    Dwg13FieldReader io = objects.fields(record);
    ObjectHeader& h = out.header;
    // The header is reset so that no field of an object read earlier carries over.
    h = ObjectHeader();
    h.handle = record.prologue.handle;
    h.type = kind;
    const uint32_t reactors = record.prologue.reactorCount;
    ClassKind classKind;
    if (kind == kObjectDictionary) {
        dwg13DictionaryObject(io, h, out.body.emplace<DictionaryBody>(), reactors);
    } else if (kind == kObjectGroup) {
        dwg13GroupObject(io, h, out.body.emplace<GroupBody>(), reactors);
    } else if (kind == kObjectMlineStyle) {
        dwg13MlineStyleObject(io, h, out.body.emplace<MlineStyleBody>(), reactors);
    } else if (dbClassKindByNumber(classes, kind, classKind) && classKind == ClassKind::Xrecord) {
        std::vector<uint8_t> data;
        XrecordBody& body = out.body.emplace<XrecordBody>();
        dwg13XrecordObject(io, h, body, data, reactors);
        // Items are decoded only when the xrecord has data; a decode that fails, or a stream that
        // cannot be opened, makes the record Missing.
        if (!data.empty() && body.data.create(kStreamPageSize)) {
            OpenStream* items = dbStreamOpenWrite(body.data.get());
            const int decoded = items && rdDwg13XrecordItems(data, items);
            dbStreamCloseWrite(items);
            if (!decoded) return Dwg13ReadStatus::Missing;
        }
    } else if (!(kind != kObjectOfClassData && dbClassKindByNumber(classes, kind, classKind) &&
                 dwg13ClassObject(io, classKind, h, out.body, reactors))) {
        ProxyObjectBody& body = out.body.emplace<ProxyObjectBody>();
        body.classNumber = kind == kObjectOfClassData ? 0 : kind;
        h.type = kObjectOfClassData;
        dwg13ProxyObject(io, h, body, kind == kObjectOfClassData, reactors);
    }
    // A record of a newer file whose fields do not end where its data does has a form this
    // reader does not know: read again as data that stands for its type, and counted.
    if (io.is2004() && !io.fieldsEndAtHandles()) {
        // The record is read again from the copy taken before the first read.
        record.bits = fresh;
        Dwg13FieldReader again = objects.fields(record);
        again.countMismatchesIn(nullptr);
        ProxyObjectBody& body = out.body.emplace<ProxyObjectBody>();
        // The proxy body keeps the record's file type.
        body.proxyClassId = record.prologue.type;
        h = ObjectHeader();
        h.handle = record.prologue.handle;
        h.type = kObjectOfClassData;
        dwg13ProxyObject(again, h, body, false, reactors);
        // The type is noted as kept as data, so the load can report it.
        objects.noteKeptAsData(record.prologue.type, classes);
    }
    // This overrun check covers every branch, including the second read.
    if (record.bits.overrun()) return Dwg13ReadStatus::Missing;
    // The extended data goes into the object header's stream.
    keepXData(record, h.xdata, hasXData);
    return Dwg13ReadStatus::Read;
}

} // namespace tracemill
