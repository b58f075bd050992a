/*
 * Builds and writes DWG entity records for the versions before R13. wrDwg12EntityStep leaves out
 * and reports what the version cannot hold, then sends records through the LWPOLYLINE conversion
 * to wrDwgEntityR12. wrDwgEntityR12 puts in a default body when the stored one is not of the
 * kind's type, and gives a BLOCK the name of its record in the plan. writeEntity resolves table
 * positions and writes the body into state.body first, because the head's flags, options and
 * elevation come from it. It then builds the head in state.record, fills in flags, length and CRC,
 * and hands the whole record to state.put. Across calls it keeps sequenceOpener, largestHandle,
 * viewportOffsets and the fake-block handle counter.
 */
#include "toolkit/write/dwg12/dwg12_entity_writer.h"

#include <algorithm>
#include <string>

#include "base/byte_order.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/lwpolyline_conversion.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/version_index.h"
#include "toolkit/read/dwg12_entity_layouts.h"
#include "toolkit/read/dwg12_file_layout.h"
#include "toolkit/write/dwg12/dwg12_field_writer.h"
#include "toolkit/write/dwg12/dwg12_table_writer.h"
#include "toolkit/write/dwg12/dwg12_xdata_writer.h"
#include "toolkit/codec/crc16.h"
#include "toolkit/write/dxf/dxf_entity_writer.h"
#include "toolkit/write/dxf/dxf_names.h"
#include "toolkit/write/left_out.h"
#include "toolkit/write/record_references.h"
#include "toolkit/write/shape_resolution.h"
#include "toolkit/write/version_holds.h"

namespace tracemill {
namespace {

constexpr uint16_t kPaperSpaceWord = 1;
// Two zero bytes kept at the record's end from version index 4, overwritten by the CRC once the
// length is known.
constexpr size_t kEntityCrcSize = 2;

// Option bits the layouts test with `has`, set before the body is written.
constexpr uint32_t kBlockXrefPath = 0x02;
// BLOCK and DIMENSION both use 0x04; the entity kind tells which meaning a layout reads.
constexpr uint32_t kBlockName = 0x04;
constexpr uint32_t kDimensionText = 0x04;
constexpr uint32_t kTextAlignmentPoint = 0x40; // of TEXT; doubled for ATTDEF and ATTRIB

// Version indexes grow with the file version: index 1 is "AC1003" and 4 is "AC1009" (see
// wrDwg12KindWritten), so isVersion(state, 4) means "AC1009" or later.
bool isVersion(const Dwg12WriteState& state, int index) {
    return state.output.versionIndex >= index;
}

// True when every z of a LINE, 3DLINE, POINT or 3DFACE reads back as 0 through readAs; any other
// kind is never flat. The flat flag is set only for kinds that keep z in their own fields.
bool isFlat(uint16_t kind, const EntityBody& body) {
    auto zero = [](double z) { return Dwg12FieldWriter::readAs(z) == 0.0; };
    switch (kind) {
    case kEntityLine:
    case kEntityLine3d: {
        const LineBody& b = body.as<LineBody>();
        return zero(b.start.z) && zero(b.end.z);
    }
    case kEntityPoint:
        return zero(body.as<PointBody>().point.z);
    case kEntityFace3d:
        for (const Point3& corner : body.as<FaceBody>().corners) {
            if (!zero(corner.z)) return false;
        }
        return true;
    default:
        return false;
    }
}

// Whether the body holds what the layout of its kind takes.
bool holdsBodyOf(uint16_t kind, const EntityBody& body) {
    // A false answer makes wrDwgEntityR12 write the drawing's default body for the kind in place
    // of the stored one.
    switch (kind) {
    case kEntityLine:
    case kEntityLine3d: return body.holds<LineBody>();
    case kEntityPoint: return body.holds<PointBody>();
    case kEntityCircle: return body.holds<CircleBody>();
    case kEntityShape: return body.holds<ShapeBody>();
    case kEntityText: return body.holds<TextBody>();
    case kEntityArc: return body.holds<ArcBody>();
    case kEntityTrace:
    case kEntitySolid: return body.holds<SolidBody>();
    case kEntityBlock: return body.holds<BlockBeginBody>();
    case kEntityInsert: return body.holds<InsertBody>();
    case kEntityAttributeDefinition: return body.holds<AttributeDefinitionBody>();
    case kEntityAttribute: return body.holds<AttributeBody>();
    case kEntityPolyline: return body.holds<PolylineBody>();
    case kEntityVertex: return body.holds<VertexBody>();
    case kEntityFace3d: return body.holds<FaceBody>();
    case kEntityDimension: return body.holds<DimensionBody>();
    case kEntityViewport: return body.holds<ViewportBody>();
    default: return true; // ENDBLK, SEQEND: no body
    }
}

// The text fields of TEXT, ATTRIB and ATTDEF.
const TextFields* textFieldsOf(const EntityBody& body) {
    // Returns the shared TextFields part of whichever of the three types the body holds, or null
    // for any other body; callers reach it only for those three kinds, after holdsBodyOf has been
    // checked.
    if (const TextBody* text = body.getIf<TextBody>()) return text;
    if (const AttributeBody* attrib = body.getIf<AttributeBody>()) return attrib;
    return body.getIf<AttributeDefinitionBody>();
}

// The position a table reference is written with: its record's, or `none` for a handle that
// names no record of the written table, told as record_references.h has it.
int32_t positionOrNone(Dwg12WriteState& state, int32_t position, Handle handle, int32_t none) {
    // A null handle passes its position through unnoted, even a negative one; only a non-null
    // handle without a written record is noted and replaced. Example: a layer handle that names no
    // written record gives a negative position, is noted, and becomes 0.
    if (position >= 0 || handle.isNull()) return position;
    wrNoteReferenceLeftOut(state.output, handle);
    return none;
}

// The table positions the entity names. A layer, linetype or text style that names no record is
// written as none: the first layer or style (as the reader reads a position that names none),
// BYLAYER; so is a dimension's block (no block). An INSERT without its block is not written
// (record_references.h).
int resolveReferences(Dwg12WriteState& state, const EntityHeader& h, const EntityBody& body, Dwg12EntityRefs& refs) {
    const Dwg12TablePlan& plan = state.plan;
    // Every field starts at its default, so kinds without a case keep the default text style,
    // block and dimension style.
    refs = Dwg12EntityRefs{};
    // A record without a layer goes on the first one, as the reader reads a position that names
    // none.
    refs.layer = h.layer.isNull() ? 0 : positionOrNone(state, plan.position(kDwg12Layer, h.layer), h.layer, 0);
    // A dangling linetype gets whatever position the plan gives a null handle.
    refs.linetype = positionOrNone(state, plan.linetype(h.linetype), h.linetype, plan.linetype(Handle()));
    auto style = [&](Handle handle) {
        refs.textStyle = handle.isNull() ? 0 : positionOrNone(state, plan.position(kDwg12Style, handle), handle, 0);
        return 1;
    };
    switch (h.type) {
    case kEntityText:
    case kEntityAttribute:
    case kEntityAttributeDefinition:
        return style(textFieldsOf(body)->style);
    case kEntityShape:
        return style(body.as<ShapeBody>().style);
    case kEntityInsert:
        // An INSERT's block has no fallback: a missing position fails the record with
        // kErrorNoSuchBlock instead of being noted.
        refs.block = plan.position(kDwg12Block, body.as<InsertBody>().block);
        return refs.block >= 0 ? 1 : dbSetError(kErrorNoSuchBlock);
    case kEntityDimension: {
        const DimensionBody& dimension = body.as<DimensionBody>();
        // A dimension without its block or its style gets -1 for that field.
        refs.block = positionOrNone(state, plan.position(kDwg12Block, dimension.block), dimension.block, -1);
        refs.dimStyle = positionOrNone(state, plan.position(kDwg12DimStyle, dimension.dimensionStyle),
                                       dimension.dimensionStyle, -1);
        return 1;
    }
    default:
        return 1;
    }
}

// The option bits that the layouts test before they write (the writer's to set).
uint16_t presetOptions(const Dwg12WriteState& state, const EntityRecord& entity, const EntityBody& body) {
    uint16_t options = 0;
    switch (entity.header.type) {
    case kEntityBlock:
        // Before index 4 a BLOCK sets no option bits, whatever its body holds.
        if (isVersion(state, 4)) {
            options |= kBlockName;
            if (!body.as<BlockBeginBody>().xrefPath.empty()) options |= kBlockXrefPath;
        }
        break;
    case kEntityText:
    case kEntityAttribute:
    case kEntityAttributeDefinition: {
        const TextFields& text = *textFieldsOf(body);
        // The alignment point goes with an alignment, wherever it lies.
        const bool aligned = text.horizontalAlign != 0 || (isVersion(state, 4) && text.verticalAlign != 0);
        // TEXT uses 0x40, and ATTRIB and ATTDEF use 0x80. Example: an ATTRIB with horizontal align
        // 1 gets 0x80; one with only a vertical align gets the bit only from index 4.
        if (aligned) options |= uint16_t(entity.header.type == kEntityText ? kTextAlignmentPoint : kTextAlignmentPoint << 1);
        break;
    }
    case kEntityDimension: {
        const DimensionBody& d = body.as<DimensionBody>();
        if (!d.userText.empty()) options |= kDimensionText;
        // Only the low three bits of the flags choose the bits. Example: typeFlags 0x22 gives type
        // 2 and options 0x78, plus 0x04 if there is user text; types 5 and 6 add bits only from
        // index 4.
        const int type = d.typeFlags & 7;
        const bool r12 = isVersion(state, 4);
        if (type == 0 || type == 1 || (r12 && type == 6)) options |= 0x08 | 0x10;
        if (type == 2 || (r12 && type == 5)) options |= 0x08 | 0x10 | 0x20 | 0x40;
        if (type == 3 || type == 4) options |= 0x20;
        break;
    }
    case kEntityVertex: {
        const VertexBody& v = body.as<VertexBody>();
        if (isVersion(state, 4) && v.faceVertexCount > 0) {
            options |= uint16_t(kDwg12VertexFaceRecord);
            // One bit per face index, up to four: a face vertex with count 3 adds 0x20, 0x40 and
            // 0x80, and counts above four add no more.
            for (int i = 0; i < std::min<int>(v.faceVertexCount, 4); ++i) options |= uint16_t(0x20u << i);
        }
        break;
    }
    default:
        break;
    }
    return options;
}

// The kind byte of the record: a LINE whose ends lie at different heights is a 3DLINE in the
// versions whose LINE has one elevation for both ends ("AC1003", "AC1004").
uint16_t recordKind(int version, uint16_t kind, const EntityBody& body) {
    // Only a LINE in version indexes 1 and 2 changes, and its z values are compared after readAs.
    // Example: a LINE from z 0 to z 5 in index 1 is written as a 3DLINE; one from z 2 to z 2 stays
    // a LINE.
    if (kind != kEntityLine || (version != 1 && version != 2)) return kind;
    const LineBody& line = body.as<LineBody>();
    const bool level = Dwg12FieldWriter::readAs(line.start.z) == Dwg12FieldWriter::readAs(line.end.z);
    return level ? kind : uint16_t(kEntityLine3d);
}

int writeEntity(Dwg12WriteState& state, const EntityRecord& entity, const EntityBody& body) {
    const int version = state.output.versionIndex;
    const EntityHeader& h = entity.header;
    const uint16_t kind = recordKind(version, h.type, body);
    Dwg12EntityRefs refs;
    // References are resolved first, so a missing INSERT block fails before any byte is built.
    if (!resolveReferences(state, h, body, refs)) return 0;

    // The body first: the head's flags, option word and elevation come from it.
    std::vector<uint8_t>& bodyBytes = state.body;
    bodyBytes.clear();
    Dwg12FieldWriter io(bodyBytes, version, state.output.header.dwgcodepage, &state.output.filePage);
    io.header = &h;
    io.options = presetOptions(state, entity, body);
    // From index 3, a kind that keeps z in its own fields, and BLOCK, never writes the head's
    // elevation.
    const bool ownZ = version >= 3 && (dbDwg12ZInOwnFields(kind) || kind == kEntityBlock);
    if (version >= 3 && dbDwg12ZInOwnFields(kind) && isFlat(kind, body)) io.entityFlags |= kDwg12EntityFlat;
    // The layout gets a copy of the offset recorded by the last POLYLINE or INSERT with attributes
    // (see below).
    uint32_t opener = state.sequenceOpener;
    // The layouts change a body only when they read.
    dwg12EntityBody(io, uint8_t(kind), const_cast<EntityBody&>(body), refs, opener);
    // A field that overran its room in the layout fails the record before anything reaches the
    // file.
    if (io.overrun()) return dbSetError(kErrorDwg12FieldOverflow);

    // The paper-space mark exists only from index 4 and never inside the blocks section.
    const bool paperSpace = isVersion(state, 4) && !state.inBlocks && state.inPaperSpace;
    std::vector<uint8_t>& xdata = state.xdata;
    xdata.clear();
    if (isVersion(state, 4) && !wrDwg12EntityXData(state.drawing, state.plan, entity, xdata)) return 0;
    // The extended data's length goes in a 16-bit word, so more than 65535 bytes fails the record.
    if (xdata.size() > 0xFFFF) return dbSetError(kErrorDwg12FieldOverflow);

    uint8_t flags = io.entityFlags;
    std::vector<uint8_t>& record = state.record;
    record.clear();
    // The head starts with the kind, a flags byte and a length word, both left at 0 and filled in
    // once the record is whole.
    record.push_back(uint8_t(kind));
    record.push_back(0);    // the flags, below
    wrDwg12PutShort(record, 0);    // the length, below
    // The layer position goes in a 16-bit word and must not exceed 32767.
    if (refs.layer > INT16_MAX) return dbSetError(kErrorDwg12FieldOverflow);
    wrDwg12PutShort(record, uint16_t(refs.layer));
    wrDwg12PutShort(record, io.options);
    // One extra byte carries both marks; the extended data's length and bytes follow it only when
    // there is extended data.
    const uint8_t extra = uint8_t((xdata.empty() ? 0 : kDwg12ExtraXData) | (paperSpace ? kDwg12ExtraPaperSpace : 0));
    if (extra) {
        flags |= kDwg12HasExtraFlags;
        record.push_back(extra);
        if (!xdata.empty()) {
            wrDwg12PutShort(record, uint16_t(xdata.size()));
            record.insert(record.end(), xdata.begin(), xdata.end());
        }
    }
    if (h.colour != kColourByLayer) {
        // Only colours 0 to 255 fit the byte; any other colour that is not BYLAYER fails the
        // record.
        if (h.colour < 0 || h.colour > 0xFF) return dbSetError(kErrorDwg12FieldOverflow);
        flags |= kDwg12HasColour;
        record.push_back(uint8_t(h.colour));
    }
    if (refs.linetype != kDwg12LinetypeByLayer) {
        flags |= kDwg12HasLinetype;
        // BYBLOCK is written as its file code, which differs by version; a position is written as
        // it is, as a word from index 4 and as a byte before.
        const int32_t code = refs.linetype == kDwg12LinetypeByBlock ? dbDwg12FileLinetypeByBlock(version) : refs.linetype;
        // A position must not read as one of the two codes.
        const int32_t room = version >= 4 ? kDwg12LinetypeByBlock : dbDwg12FileLinetypeByBlock(version);
        // Positions must stay below `room` so that a written position never reads back as one of
        // the two codes.
        if (refs.linetype != kDwg12LinetypeByBlock && refs.linetype >= room) return dbSetError(kErrorDwg12FieldOverflow);
        if (version >= 4)
            wrDwg12PutShort(record, uint16_t(code));
        else
            record.push_back(uint8_t(code));
    }
    // The elevation is the one the layout reported, or 0 when it reported none; a zero elevation
    // is never written.
    const double elevation = io.hasElevation ? io.elevation : 0.0;
    if (!ownZ && elevation != 0.0) {
        flags |= kDwg12HasElevation;
        wrDwg12PutDouble(record, elevation);
    }
    // Thickness is tested after readAs and written through wrDwg12PutDouble, which applies readAs
    // again.
    if (Dwg12FieldWriter::readAs(h.thickness()) != 0.0) {
        flags |= kDwg12HasThickness;
        wrDwg12PutDouble(record, h.thickness());
    }
    if (version >= 3 && state.output.header.handling != 0) {
        flags |= kDwg12HasHandle;
        // Only the handle's low `length` bytes are kept, most significant first: a handle of
        // length 2 writes the byte 2, then bytes[6] and bytes[7].
        const int length = dbHandleLength(h.handle);
        uint8_t bytes[8];
        h.handle.toBigEndian(bytes);
        record.push_back(uint8_t(length));
        record.insert(record.end(), bytes + 8 - length, bytes + 8);
        // The largest handle written so far is kept across records.
        if (state.largestHandle < h.handle) state.largestHandle = h.handle;
    }
    if (paperSpace) wrDwg12PutShort(record, kPaperSpaceWord);
    record.insert(record.end(), bodyBytes.begin(), bodyBytes.end());
    // Two zero bytes hold the CRC's place, so the length below counts them.
    if (version >= 4) record.insert(record.end(), kEntityCrcSize, 0);
    // The size limit applies to the whole record: head, body and CRC together.
    if (record.size() > kDwg12MaxRecordSize) return dbSetError(kErrorDwg12FieldOverflow);
    record[1] = flags;
    // The length counts every byte: a record with no optional head fields, a 24-byte body and the
    // CRC is 8 + 24 + 2 = 34 bytes.
    putLe16(record.data() + 2, uint16_t(record.size()));
    if (version >= 4) {
        // The CRC covers every byte before its own two, flags and length included, so it is
        // computed last.
        const uint16_t crc = wrCrc16(kDwg12EntityCrcSeed, record.data(), record.size() - kEntityCrcSize);
        putLe16(record.data() + record.size() - kEntityCrcSize, crc);
    }

    // Where the record goes: SEQENDs and the viewport entity headers name it by offset.
    const uint64_t at = state.position;
    // Offsets in the blocks section count from the section's start, others from the file position;
    // either must fit 32 bits.
    const uint64_t inSection = state.inBlocks ? at - state.blocksStart : at;
    if (inSection > UINT32_MAX) return dbSetError(kErrorDwg12FieldOverflow);
    // A POLYLINE, or an INSERT whose flags say attributes follow, becomes the opener that later
    // records of its sequence refer to.
    if (kind == kEntityPolyline || (kind == kEntityInsert && (flags & kDwg12AttributesFollow)))
        state.sequenceOpener = uint32_t(inSection);
    // A paper-space VIEWPORT is recorded by the entity's address with its absolute file offset.
    if (kind == kEntityViewport && paperSpace) state.viewportOffsets[&entity] = uint32_t(at);
    // The record reaches the file in one piece, only after every check has passed.
    return state.put(record.data(), record.size());
}

} // namespace

bool wrDwg12KindWritten(uint16_t kind, int versionIndex) {
    // Kinds outside LINE to VIEWPORT are never written, and neither are ELLIPSE, SPLINE, REGION
    // and kind 18 inside that range.
    if (kind < kEntityLine || kind > kEntityViewport) return false;
    if (kind == kEntityEllipse || kind == kEntitySpline || kind == kEntityRegion || kind == 18) return false;
    // Index 0 drops 3DLINE, 3DFACE and DIMENSION; VIEWPORT needs index 4.
    if (versionIndex < 1 && (kind == kEntityLine3d || kind == kEntityFace3d || kind == kEntityDimension)) return false;
    return kind != kEntityViewport || versionIndex >= 4;
}

int wrDwgEntityR12(Dwg12WriteState& state, const EntityRecord& entity) {
    const uint16_t kind = entity.header.type;
    // A kind the version has no layout for is skipped and counts as success.
    if (!wrDwg12KindWritten(kind, state.output.versionIndex)) return 1;
    EntityBody substitute;
    const EntityBody* body = &entity.body;
    if (!holdsBodyOf(kind, entity.body)) {
        substitute = dbDefaultEntityBody(state.drawing, kind);
        body = &substitute;
    }
    // A BLOCK carries its record's name and external-reference path.
    if (kind == kEntityBlock && state.currentBlock >= 0) {
        // The name and path come from the plan's current block, not from the stored body; the rest
        // of the body is kept, and a negative current block keeps the body's own name.
        const BlockNode* block = state.plan.blocks()[size_t(state.currentBlock)];
        BlockBeginBody named = body->as<BlockBeginBody>();
        named.name = state.plan.blockName(state.currentBlock);
        named.xrefPath = block->record.xrefPath;
        substitute = named;
        body = &substitute;
    }
    return writeEntity(state, entity, *body);
}

int wrDwg12EntityStep(Dwg12WriteState& state, const EntityRecord& entity) {
    const Drawing& drawing = state.drawing;
    // An entity left out with its missing block, or one the version cannot hold, counts as written
    // so the save goes on.
    if (wrLeftOutWithoutItsBlock(drawing, state.output, entity)) return 1;
    if (!wrEntityWritable(drawing, state.output.versionIndex, entity)) {
        wrReportEntityLeftOut(drawing, entity);
        return 1;
    }
    // In "AC1002" a LINE of two heights is still written, with a warning that its heights are
    // lost.
    if (state.output.versionIndex == kVersionAC1002 && wrIsLineOfTwoHeights(entity))
        wrReportEntityLeftOut(drawing, entity, kWarningLineHeightsLost);
    if (entity.header.type == kEntityShape) {
        // A SHAPE read from DXF knows its shape by name: the file holds its number (a byte).
        const ShapeBody* shape = entity.body.getIf<ShapeBody>();
        ShapeBody resolved = shape ? *shape : ShapeBody{};
        // The shape number must fit a byte, so resolution is limited to 0xFF; a missing body or an
        // unresolved shape leaves the SHAPE out.
        if (!shape || !wrShapeWithNumber(drawing, resolved, 0xFF)) {
            wrReportEntityLeftOut(drawing, entity, kWarningShapeWithoutName);
            return 1;
        }
        wrReportEntityValuesNotHeld(entity, state.output.versionIndex);
        // A resolved SHAPE that differs from the stored one is written from a copy with the new
        // body, straight through wrDwgEntityR12; the drawing's record is not changed.
        if (resolved != *shape) {
            EntityRecord copy = entity;
            copy.body = resolved;
            wrReportTrueColourWritten(drawing, entity);
            return wrDwgEntityR12(state, copy);
        }
    } else {
        wrReportEntityValuesNotHeld(entity, state.output.versionIndex);
    }
    wrReportTrueColourWritten(drawing, entity);
    // Every other entity goes through the LWPOLYLINE conversion, which hands each record it yields
    // to wrDwgEntityR12.
    return dbWriteLwpolyAsPolyline(const_cast<Drawing*>(&drawing), state.output.versionIndex,
                                   state.output.lwpolyConversion, entity,
                                   [&](const EntityRecord& record) { return wrDwgEntityR12(state, record); });
}

int wrDwg12FakeBlock(Dwg12WriteState& state, int32_t position) {
    EntityRecord frame;
    frame.header.type = kEntityBlock;
    frame.header.layer = Handle();
    // The counter advances even after the reserved handles run out; later blocks then get no
    // handle from the run.
    if (state.fakeBlocksWritten < state.fakeBlockHandles.size())
        frame.header.handle = state.fakeBlockHandles[state.fakeBlocksWritten];
    ++state.fakeBlocksWritten;
    BlockBeginBody block;
    // Example: position 7 gives the name FAKE7.
    block.name = "FAKE" + std::to_string(position);
    frame.body = block;
    const int32_t current = state.currentBlock;
    // The current block is cleared for the BLOCK record and restored after it, whether or not the
    // write failed.
    state.currentBlock = -1;
    const int ok = writeEntity(state, frame, frame.body);
    state.currentBlock = current;
    if (!ok) return 0;
    EntityRecord end;
    end.header.type = kEntityEndBlock;
    // The ENDBLK carries only its kind; the rest of its header is default.
    return writeEntity(state, end, end.body);
}

} // namespace tracemill
