/*
 * Reads drawings in the format used up to "AC1009" through the reader's sequence of passes.
 * openHeader checks the file and reads its head, header variables and announced table counts. Each
 * table pass resets its TableRead with a seek call and pulls records through readTableRecord,
 * noting, for every record position in the file, the place that record got among the records
 * handed out. The entity passes walk the entity or block section, following jump records, and
 * resolve positions to handles through placeOf and handleAt; this needs collectHandles to have
 * listed the loaded table records first. loadViewports runs after the space entity pass, matching
 * the VIEWPORT offsets that pass gathered against the viewport entity header chain.
 */
#include "toolkit/read/dwg12_reader.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "base/byte_order.h"
#include "toolkit/core/dim_style_fixup.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/symbol_tables.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/viewport_index.h"
#include "toolkit/core/version_index.h"
#include "toolkit/read/dwg12_field_reader.h"
#include "toolkit/read/dwg12_table_layouts.h"
#include "toolkit/read/dwg_file_check.h"
#include "toolkit/read/file_recognition.h"
#include "toolkit/read/load_session.h"
#include "toolkit/read/xdata_refs.h"

namespace tracemill {
namespace {

// Error code set when the file's version index is newer than this reader handles.
inline constexpr int kErrorUnknownVersion = 8;
// The viewport entity header chain: indexes beyond this are damage.
inline constexpr int32_t kMaxViewportHeaderIndex = 2000;
// The first viewport numbers a viewport entity header can report.
inline constexpr size_t kViewportChainLength = 16;
// Reason code given with errors for a broken viewport header chain, or for an entity jump that
// leaves the entity regions or loops.
inline constexpr int kErrorReasonBadChain = 6;
// TREEDEPTH of files that do not give one.
inline constexpr int16_t kDefaultTreedepth = 3020;

// The bare name ("*D", "*U", "*X") under which these files store every anonymous block.
bool isBareAnonymousName(const std::string& name) {
    // Example: "*U" and "*D" match; "*U3", or a two-letter name without the star, does not.
    return name.size() == 2 && name[0] == '*';
}

// Records the table passes do not keep: the linetypes BYLAYER and BYBLOCK (the drawing has
// its own) and a block record of model space.
bool keptByPass(Dwg12Table table, const std::string& name) {
    // Names compare without case, so "ByLayer" is dropped as well. A record dropped here still
    // takes a place entry of -1, so later positions keep their file numbering.
    if (table == kDwg12Linetype) return !dbEqualsNoCase(name, "BYLAYER") && !dbEqualsNoCase(name, "BYBLOCK");
    if (table == kDwg12Block) return !dbEqualsNoCase(name, "*MODEL_SPACE");
    return true;
}

// Lists each record's handle in list order, for handleAt to index by place. A handle equal to
// skipA or skipB is left out, but a null handle is never skipped, even though both default skips
// are null.
template <class List>
void listHandles(const List& list, std::vector<Handle>& out, Handle skipA = Handle(),
                 Handle skipB = Handle()) {
    out.clear();
    for (const auto& node : list) {
        const Handle handle = node.record.handle;
        if (!handle.isNull() && (handle == skipA || handle == skipB)) continue;
        out.push_back(handle);
    }
}

// Text, attribute, attribute-definition and shape bodies each keep their style in their own field;
// any other body is left as it is.
void setTextStyle(EntityBody& body, Handle style) {
    if (TextFields* text = body.getIf<TextBody>())
        text->style = style;
    else if (TextFields* attrib = body.getIf<AttributeBody>())
        attrib->style = style;
    else if (TextFields* attdef = body.getIf<AttributeDefinitionBody>())
        attdef->style = style;
    else if (ShapeBody* shape = body.getIf<ShapeBody>())
        shape->style = style;
}

} // namespace

// --- Open

int Dwg12Reader::openHeader(Drawing& drawing) {
    // Every early exit returns 0 without setting an error, except a known version newer than
    // "AC1009".
    if (rdCheckDwgFile(file_, kDwgCheckLight) == 1) return 0;
    const int version = rdDwgVersionIndex(file_, false);
    if (version == kVersionUnknown) return 0;
    if (version > kVersionAC1009) return dbSetError(kErrorUnknownVersion);
    if (!rdReadDwg12FileHead(file_, version, head_)) return 0;
    // The header variables sit in the first headerSize bytes; a header larger than the file ends
    // the open.
    const uint32_t headerSize = head_.headerSize();
    if (headerSize > file_.size()) return 0;

    versionIndex_ = version;
    drawing.versionIndex = int16_t(version);
    drawing.sourceFormat = SourceFormat::Dwg;
    if (!drawing.header) drawing.header = std::make_unique<HeaderBlock>();
    HeaderBlock& header = *drawing.header;
    // Every variable starts from its default, so fields the version or a short header does not
    // store keep that default. current_ is reset so entries from an earlier file do not carry
    // over.
    dbInitHeader(header);
    current_ = Dwg12CurrentEntries{};
    rdReadR12Header(file_.first(headerSize), version, header, current_);
    // The version string is taken from kVersionSignatures by version index.
    header.acadver = std::string(kVersionSignatures[size_t(version)]);
    // Only "AC1009" gives a tree depth: in the file head's 16-bit value at 0x12 when that is
    // not 0, else in the header variables at 0x158 when that is not 0.
    if (version == kVersionAC1009 && head_.treedepthWord != 0)
        header.treedepth = int16_t(head_.treedepthWord);
    else if (version < kVersionAC1009 || header.treedepth == 0)
        header.treedepth = kDefaultTreedepth;
    // Handles are used only from "AC1006" on, and only when HANDLING, read above, is not 0; the
    // load session gets the same flag.
    handlesEnabled_ = version >= kVersionAC1006 && header.handling != 0;
    if (LoadSession* session = rdLoadSession(drawing)) session->handlesEnabled = handlesEnabled_;

    AnnouncedCounts& counts = drawing.announced;
    // Table counts are unsigned in the file and are clamped for the signed announced counts, so
    // 0x80000000 becomes INT32_MAX.
    auto count = [&](Dwg12Table table) {
        return int32_t(std::min<uint32_t>(head_.tables[table].count, INT32_MAX));
    };
    counts.blocks = count(kDwg12Block);
    counts.layers = count(kDwg12Layer);
    counts.styles = count(kDwg12Style);
    counts.linetypes = count(kDwg12Linetype);
    counts.views = count(kDwg12View);
    counts.ucss = count(kDwg12Ucs);
    counts.vports = count(kDwg12Vport);
    counts.appIds = count(kDwg12AppId);
    counts.dimStyles = count(kDwg12DimStyle);
    // This format has no classes or objects.
    counts.classes = 0;
    counts.objects = 0;
    return 1;
}

// --- Tables

std::span<const uint8_t> Dwg12Reader::tableRecord(Dwg12Table table, uint32_t index) const {
    const Dwg12TableHead& head = head_.tables[table];
    // Records of a table are fixed-size and laid back to back from its offset: with offset 0x1000
    // and record size 0x40, record 3 starts at 0x10C0. The sum is taken in 64 bits so a large
    // index cannot wrap. An empty span is returned when the record size is 0 or the record runs
    // past the file.
    const uint64_t start = uint64_t(head.offset) + uint64_t(index) * head.recordSize;
    if (head.recordSize == 0 || start + head.recordSize > file_.size()) return {};
    return file_.subspan(size_t(start), head.recordSize);
}

// Reads records of the table until one that is not erased; the record marks the end of the
// table when none is left. 0 when a record is not wholly in the file or too short for its
// fields (the table pass then fails with its own error).
template <class Record, class Fields>
int Dwg12Reader::readTableRecord(Dwg12Table table, Record& record, Fields fields) {
    TableRead& read = tables_[table];
    // A table this version does not have counts as empty, so the pass ends at once with endOfTable
    // set.
    const uint32_t count = dbDwg12HasTable(versionIndex_, table) ? head_.tables[table].count : 0;
    while (read.next < count) {
        const std::span<const uint8_t> bytes = tableRecord(table, read.next++);
        if (bytes.empty()) return 0;
        // Erased records still take a place entry of -1, so places stays indexed by file position.
        // Linetype records A, erased, BYLAYER, B give places 0, -1, -1, 1.
        if (bytes[0] >= kDwg12RecordErased) {
            read.places.push_back(-1);
            continue;
        }
        Dwg12FieldReader io(bytes, versionIndex_);
        dwg12RecordFrame(io, record);
        fields(io, record);
        if (io.overrun()) return 0;
        record.endOfTable = 0;
        // handedOut counts only the records the pass keeps, so it is the record's place in the
        // loaded table.
        read.places.push_back(keptByPass(table, record.name) ? read.handedOut++ : -1);
        return 1;
    }
    record.endOfTable = 1;
    return 1;
}

int Dwg12Reader::seekLinetypes(Drawing&) {
    // Each seek resets the table's cursor and places, so a second pass over a table counts from
    // the first record again.
    tables_[kDwg12Linetype] = TableRead{};
    return 1;
}

int Dwg12Reader::readLinetype(Drawing&, LinetypeRecord& record, uint8_t& hasXData) {
    hasXData = 0;
    return readTableRecord(kDwg12Linetype, record,
                           [](Dwg12FieldReader& io, LinetypeRecord& r) { dwg12LinetypeFields(io, r); });
}

int Dwg12Reader::seekLayers(Drawing&) {
    tables_[kDwg12Layer] = TableRead{};
    return 1;
}

int Dwg12Reader::readLayer(Drawing&, LayerRecord& record, LinetypeReference& linetype, uint8_t& hasXData) {
    hasXData = 0;
    // -1 stands for a layer record with no linetype position, and placeOf maps it to -1. Since
    // placeOf reads the linetype table's places, the linetype pass has to run before this one, or
    // every layer gets -1.
    int32_t linetypeIndex = -1;
    const int ok = readTableRecord(kDwg12Layer, record, [&](Dwg12FieldReader& io, LayerRecord& r) {
        dwg12LayerFields(io, r, linetypeIndex);
    });
    // The layer names its linetype by position in the file; the pass counts the records it kept.
    linetype.index = placeOf(kDwg12Linetype, linetypeIndex);
    return ok;
}

int Dwg12Reader::seekClasses(Drawing&) {
    // This format has no class section: the seek succeeds and reading yields no class.
    return 1;
}
int Dwg12Reader::readClass(Drawing&, ClassEntry&) {
    return 0;
}

int Dwg12Reader::seekVports(Drawing&) {
    tables_[kDwg12Vport] = TableRead{};
    return 1;
}

int Dwg12Reader::readVport(Drawing&, VportRecord& record, uint8_t& hasXData) {
    hasXData = 0;
    return readTableRecord(kDwg12Vport, record, [](Dwg12FieldReader& io, VportRecord& r) {
        // The top bit of the flags set by the frame is cleared before the vport fields are read.
        r.flags &= 0x7F;
        dwg12VportFields(io, r);
    });
}

int Dwg12Reader::seekUcss(Drawing&) {
    tables_[kDwg12Ucs] = TableRead{};
    return 1;
}

int Dwg12Reader::readUcs(Drawing&, UcsRecord& record, uint8_t& hasXData) {
    hasXData = 0;
    return readTableRecord(kDwg12Ucs, record,
                           [](Dwg12FieldReader& io, UcsRecord& r) { dwg12UcsFields(io, r); });
}

int Dwg12Reader::seekAppIds(Drawing&) {
    tables_[kDwg12AppId] = TableRead{};
    return 1;
}

int Dwg12Reader::readAppId(Drawing&, AppIdRecord& record, uint8_t& hasXData) {
    hasXData = 0;
    return readTableRecord(kDwg12AppId, record, [](Dwg12FieldReader&, AppIdRecord&) {});
}

int Dwg12Reader::seekViews(Drawing&) {
    tables_[kDwg12View] = TableRead{};
    return 1;
}

int Dwg12Reader::readView(Drawing&, ViewRecord& record, uint8_t& hasXData) {
    hasXData = 0;
    // Each view starts from a null handle.
    record.handle = Handle();
    return readTableRecord(kDwg12View, record,
                           [](Dwg12FieldReader& io, ViewRecord& r) { dwg12ViewFields(io, r); });
}

int Dwg12Reader::seekStyles(Drawing&) {
    tables_[kDwg12Style] = TableRead{};
    return 1;
}

int Dwg12Reader::readStyle(Drawing&, StyleRecord& record, uint8_t& hasXData) {
    hasXData = 0;
    return readTableRecord(kDwg12Style, record,
                           [](Dwg12FieldReader& io, StyleRecord& r) { dwg12StyleFields(io, r); });
}

int Dwg12Reader::seekBlockRecords(Drawing&) {
    // blocks_ is rebuilt by this pass. seekBlockEntities and collectHandles rely on it, so the
    // block pass must come before either.
    tables_[kDwg12Block] = TableRead{};
    blocks_.clear();
    return 1;
}

int Dwg12Reader::readBlockRecord(Drawing& drawing, BlockRecord& record, uint8_t& hasXData) {
    hasXData = 0;
    uint32_t entityOffset = 0;
    const int ok = readTableRecord(kDwg12Block, record, [&](Dwg12FieldReader& io, BlockRecord& r) {
        dwg12BlockFields(io, entityOffset);
        // External references came with "AC1009".
        if (versionIndex_ < kVersionAC1009) r.flags &= uint8_t(~kBlockExternalReference);
    });
    if (!ok || record.endOfTable) return ok;
    // Every anonymous block of a file is stored as "*D", "*U", ...: the block takes its position
    // in the table as its number, as DXF files name it, so that no two blocks share a name.
    if (isBareAnonymousName(record.name)) record.name += std::to_string(tables_[kDwg12Block].next - 1);
    // Only the bits kept by kDwg12EntityOffsetMask form the offset into the block section.
    entityOffset &= kDwg12EntityOffsetMask;
    // Every record read is noted, with kept false for *MODEL_SPACE, so collectHandles can skip
    // exactly the records the pass did not hand out.
    blocks_.push_back(BlockPlace{record.name, entityOffset, keptByPass(kDwg12Block, record.name)});

    // The base point and the external-reference path are the BLOCK entity's.
    Dwg12RecordHead head;
    const uint64_t at = uint64_t(head_.blockStart) + entityOffset;
    // The BLOCK entity is read with its own pass state and refs, so the entity passes are not
    // disturbed. When it is not a BLOCK or fails to read, the record is still returned as read.
    if (at < file_.size() && rdR12ReadEntityHead(file_, size_t(at), head) && head.kind == kEntityBlock) {
        EntityRecord block;
        Dwg12EntityRefs refs;
        Dwg12EntityPassState state;
        uint8_t blockXData = 0;
        if (rdR12ReadEntity(drawing, file_.subspan(size_t(at), head.length), versionIndex_, state, block,
                            refs, blockXData)) {
            const BlockBeginBody& begin = block.bodyAs<BlockBeginBody>();
            record.basePoint = begin.basePoint;
            record.xrefPath = begin.xrefPath;
        }
    }
    return 1;
}

int Dwg12Reader::seekDimStyles(Drawing&) {
    tables_[kDwg12DimStyle] = TableRead{};
    return 1;
}

int Dwg12Reader::readDimStyle(Drawing& drawing, DimStyleRecord& record, uint8_t& hasXData) {
    hasXData = 0;
    Dwg12DimStyleArrows arrows;
    const int ok = readTableRecord(kDwg12DimStyle, record, [&](Dwg12FieldReader& io, DimStyleRecord& r) {
        dwg12DimStyleFields(io, r, arrows);
    });
    if (!ok || record.endOfTable) return ok;
    // The arrow fields hold raw values from the record. dbStyleArrowBlock turns each into the
    // drawing's block reference, which happens only for a record actually read.
    record.dimblk = dbStyleArrowBlock(drawing, record, ArrowheadField::Dimblk, arrows.dimblk);
    record.dimblk1 = dbStyleArrowBlock(drawing, record, ArrowheadField::Dimblk1, arrows.dimblk1);
    record.dimblk2 = dbStyleArrowBlock(drawing, record, ArrowheadField::Dimblk2, arrows.dimblk2);
    return 1;
}

// --- Viewport entity headers ("AC1009")

int Dwg12Reader::seekViewportEntities(Drawing&) {
    TableRead& read = tables_[kDwg12ViewportEntityHeader];
    read = TableRead{};
    const uint32_t count = dbDwg12HasTable(versionIndex_, kDwg12ViewportEntityHeader)
                               ? head_.tables[kDwg12ViewportEntityHeader].count
                               : 0;
    // With at most one header there is no chain to follow, and places stays empty.
    if (count <= 1) return 1;
    // The chain starts at the record the header names, else at the first record's link.
    auto linkOf = [&](uint32_t index, int32_t& link) {
        // Reads a record's next index even when the record is marked erased. Returns false when
        // the record lies outside the file or is too short for its fields.
        const std::span<const uint8_t> bytes = tableRecord(kDwg12ViewportEntityHeader, index);
        if (bytes.empty()) return false;
        Dwg12FieldReader io(bytes, versionIndex_);
        ViewportEntityHeaderRecord record;
        dwg12RecordFrame(io, record);
        dwg12ViewportEntityHeaderFields(io, record);
        link = record.nextIndex;
        return !io.overrun();
    };
    int32_t index = 0;
    const std::span<const uint8_t> head = file_.first(head_.headerSize());
    // The start index is a little-endian 16-bit value in the header variables, read only when the
    // header reaches that far.
    if (head.size() >= kDwg12FirstViewportOffset + 2)
        index = getLe16(head.data() + kDwg12FirstViewportOffset);
    // A 0 there means the header names no start, so the chain starts at record 0's link; if that
    // link is 0 too, the chain is empty.
    if (index == 0 && !linkOf(0, index)) return 0;
    int32_t previous = -1;
    // Here places holds file indexes in chain order, unlike the other tables. The walk stops at a
    // 0 link, at a record linking to itself, or once it holds as many entries as the table has
    // records. Example: the header names 3, record 3 links to 5 and record 5 links to 0, giving
    // places 3, 5.
    while (index != 0 && index != previous && read.places.size() < count) {
        // An index that is negative, over kMaxViewportHeaderIndex or outside the table fails the
        // pass with the bad-chain reason.
        if (index < 0 || index > kMaxViewportHeaderIndex || uint32_t(index) >= count) {
            dbNotifyError(kErrorReasonBadChain);
            return 0;
        }
        // A longer loop back to an index already on the chain ends the walk without error.
        if (std::find(read.places.begin(), read.places.end(), index) != read.places.end()) break;
        read.places.push_back(index);
        previous = index;
        int32_t next = 0;
        if (!linkOf(uint32_t(index), next)) return 0;
        index = next;
    }
    return 1;
}

// The next record that is not erased; its viewport number is 0 for the first record, else its
// place on the chain counted from 1 (among the first 16), or -1 off the chain.
int Dwg12Reader::readViewportEntity(Drawing&, ViewportEntityHeaderRecord& record) {
    TableRead& read = tables_[kDwg12ViewportEntityHeader];
    const uint32_t count = dbDwg12HasTable(versionIndex_, kDwg12ViewportEntityHeader)
                               ? head_.tables[kDwg12ViewportEntityHeader].count
                               : 0;
    while (read.next < count) {
        const uint32_t index = read.next++;
        const std::span<const uint8_t> bytes = tableRecord(kDwg12ViewportEntityHeader, index);
        if (bytes.empty()) return 0;
        if (bytes[0] >= kDwg12RecordErased) continue;
        Dwg12FieldReader io(bytes, versionIndex_);
        dwg12RecordFrame(io, record);
        dwg12ViewportEntityHeaderFields(io, record);
        if (io.overrun()) return 0;
        record.endOfTable = 0;
        // Every header read is reported as on.
        record.on = 1;
        record.viewportNumber = 0;
        // Record 0 always gets number 0. Other records are looked up among the first 16 chain
        // entries: with places 3, 5, record 5 gets 2, and record 7, off the chain, gets -1.
        if (index != 0) {
            const size_t chained = std::min(read.places.size(), kViewportChainLength);
            const auto found =
                std::find(read.places.begin(), read.places.begin() + ptrdiff_t(chained), int32_t(index));
            record.viewportNumber = found == read.places.begin() + ptrdiff_t(chained)
                                        ? -1
                                        : int16_t(found - read.places.begin() + 1);
        }
        return 1;
    }
    record.endOfTable = 1;
    return 1;
}

int Dwg12Reader::loadViewports(Drawing& drawing) {
    // Nothing to do without paper space, or for a version without viewport entity headers.
    if (!drawing.paperSpace || !dbDwg12HasTable(versionIndex_, kDwg12ViewportEntityHeader)) return 1;
    // The paper-space VIEWPORT entities in the order they were read, beside their file offsets.
    std::vector<EntityNode*> viewports;
    for (EntityNode& node : *drawing.paperSpace) {
        if (node.record.header.type == kEntityViewport) viewports.push_back(&node);
    }
    // The chain walk uses its own seek, so the headers are read from the start whatever pass ran
    // before.
    if (!seekViewportEntities(drawing)) return 0;
    EntityNode* first = nullptr;
    std::vector<EntityNode*> chained;
    for (;;) {
        ViewportEntityHeaderRecord record;
        if (!readViewportEntity(drawing, record)) return 0;
        if (record.endOfTable) break;
        // Record 0 is not matched to an entity here.
        if (record.viewportNumber == 0) continue;
        const uint32_t offset = uint32_t(record.viewportOffset);
        // An offset with kDwg12ExtraSectionBit set counts from the start of the extra section, as
        // jump targets do in the entity pass; otherwise it is a file offset.
        const uint64_t at = (offset & kDwg12ExtraSectionBit)
                                ? uint64_t(head_.extraStart) + (offset & ~kDwg12ExtraSectionBit)
                                : offset;
        // viewportOffsets_ was filled by the space entity pass in reading order, and the n-th
        // offset found there is taken as the n-th paper-space VIEWPORT in the list. A header
        // naming an offset not seen, or one beyond the VIEWPORTs listed, fails the load.
        const auto found = std::find(viewportOffsets_.begin(), viewportOffsets_.end(), at);
        const size_t place = size_t(found - viewportOffsets_.begin());
        if (found == viewportOffsets_.end() || place >= viewports.size()) {
            return dbSetError(kErrorDwg12ViewportNotInPaperSpace);
        }
        EntityNode* node = viewports[place];
        ViewportBody& body = node->record.bodyAs<ViewportBody>();
        // Off-chain headers (-1) give status 0.
        body.status = record.viewportNumber > 0 ? record.viewportNumber : 0;
        if (record.viewportNumber == 1) first = node;
        chained.push_back(node);
    }
    // VIEWPORTs no header names are off.
    for (EntityNode* node : viewports) {
        if (std::find(chained.begin(), chained.end(), node) == chained.end())
            node->record.bodyAs<ViewportBody>().status = 0;
    }
    // The paper-space viewport itself stands first in the viewport index.
    if (first) dbViewportIndexMoveFirst(drawing, first);
    return 1;
}

// --- References by position

void Dwg12Reader::collectHandles(Drawing& drawing) {
    // Called by seekSpaceEntities, seekBlockEntities and resolveIndexedHeaderRefs, so the lists
    // reflect the records loaded by then.
    listHandles(drawing.layers, handles_[kDwg12Layer]);
    // The drawing's own BYLAYER and BYBLOCK linetypes were never handed out by the linetype pass,
    // so they are left out to keep each handle at its place.
    listHandles(drawing.linetypes, handles_[kDwg12Linetype], drawing.handles.byLayerLinetype,
                drawing.handles.byBlockLinetype);
    listHandles(drawing.styles, handles_[kDwg12Style]);
    listHandles(drawing.views, handles_[kDwg12View]);
    listHandles(drawing.ucss, handles_[kDwg12Ucs]);
    listHandles(drawing.vports, handles_[kDwg12Vport]);
    listHandles(drawing.appIds, handles_[kDwg12AppId]);
    listHandles(drawing.dimStyles, handles_[kDwg12DimStyle]);
    // Block records are known by name: the block table does not keep the order of the file.
    std::vector<Handle>& blocks = handles_[kDwg12Block];
    blocks.clear();
    for (const BlockPlace& place : blocks_) {
        // Only kept records were given places, so skipping *MODEL_SPACE keeps this list aligned
        // with them.
        if (!place.kept) continue;
        Handle handle;
        dbBlockFindByName(&drawing, place.name, handle);
        blocks.push_back(handle);
    }
}

// Maps a record's file position to its place among the records the pass kept. Returns -1 for a
// negative position, one past the records read, an erased record or a record the pass dropped.
int32_t Dwg12Reader::placeOf(Dwg12Table table, int32_t position) const {
    const std::vector<int32_t>& places = tables_[table].places;
    return position >= 0 && size_t(position) < places.size() ? places[size_t(position)] : -1;
}

// A null handle when the position has no place or when no loaded record stands at that place.
Handle Dwg12Reader::handleAt(Dwg12Table table, int32_t position) const {
    const int32_t place = placeOf(table, position);
    const std::vector<Handle>& handles = handles_[table];
    return place >= 0 && size_t(place) < handles.size() ? handles[size_t(place)] : Handle();
}

void Dwg12Reader::resolveReferences(Drawing& drawing, EntityRecord& entity,
                                    const Dwg12EntityRefs& refs) const {
    EntityHeader& header = entity.header;
    // A position that names no record gives the first layer, BYLAYER and the first text style.
    header.layer = handleAt(kDwg12Layer, refs.layer);
    if (header.layer.isNull()) header.layer = dbFirstRecordHandle(drawing.layers);
    // The linetype sentinels in the entity refs name the drawing's own BYLAYER and BYBLOCK
    // linetypes, which have no place in the linetype list.
    if (refs.linetype == kDwg12LinetypeByLayer)
        header.linetype = drawing.handles.byLayerLinetype;
    else if (refs.linetype == kDwg12LinetypeByBlock)
        header.linetype = drawing.handles.byBlockLinetype;
    else
        header.linetype = handleAt(kDwg12Linetype, refs.linetype);
    if (header.linetype.isNull()) header.linetype = drawing.handles.byLayerLinetype;

    switch (header.type) {
    case kEntityText:
    case kEntityAttribute:
    case kEntityAttributeDefinition:
    case kEntityShape: {
        Handle style = handleAt(kDwg12Style, refs.textStyle);
        if (style.isNull()) style = dbFirstRecordHandle(drawing.styles);
        setTextStyle(entity.body, style);
        break;
    }
    case kEntityInsert:
        // Insert and dimension blocks, and the dimension style, stay null when the position names
        // no kept record; no default is chosen for them.
        entity.bodyAs<InsertBody>().block = handleAt(kDwg12Block, refs.block);
        break;
    case kEntityDimension: {
        DimensionBody& dimension = entity.bodyAs<DimensionBody>();
        dimension.block = handleAt(kDwg12Block, refs.block);
        dimension.dimensionStyle = handleAt(kDwg12DimStyle, refs.dimStyle);
        break;
    }
    default:
        break;
    }
}

int Dwg12Reader::resolveIndexedHeaderRefs(Drawing& drawing) {
    if (!drawing.header) return 1;
    // The handle lists are rebuilt here, so the table passes must already have loaded their
    // records.
    collectHandles(drawing);
    CurrentEntryHandles& current = drawing.header->current;
    // current_ holds the file positions readField stored. Layer, linetype and text style fall back
    // as entity references do: to the first layer, to BYLAYER and to the first text style.
    current.clayer = handleAt(kDwg12Layer, current_[Dwg12CurrentEntry::Layer]);
    if (current.clayer.isNull()) current.clayer = dbFirstRecordHandle(drawing.layers);
    const int32_t linetype = current_[Dwg12CurrentEntry::Linetype];
    if (linetype == kDwg12LinetypeByLayer)
        current.celtype = drawing.handles.byLayerLinetype;
    else if (linetype == kDwg12LinetypeByBlock)
        current.celtype = drawing.handles.byBlockLinetype;
    else
        current.celtype = handleAt(kDwg12Linetype, linetype);
    if (current.celtype.isNull()) current.celtype = drawing.handles.byLayerLinetype;
    // The dimension style and both UCS names have no default and stay null when their position
    // names no record; a stored 0xFFFF became -1, which has no place.
    current.dimstyle = handleAt(kDwg12DimStyle, current_[Dwg12CurrentEntry::DimStyle]);
    current.ucsname = handleAt(kDwg12Ucs, current_[Dwg12CurrentEntry::Ucs]);
    current.pucsname = handleAt(kDwg12Ucs, current_[Dwg12CurrentEntry::PaperUcs]);
    current.textstyle = handleAt(kDwg12Style, current_[Dwg12CurrentEntry::TextStyle]);
    if (current.textstyle.isNull()) current.textstyle = dbFirstRecordHandle(drawing.styles);
    // The dimension text style is set to the current text style.
    current.dimtxsty = current.textstyle;
    return 1;
}

// --- Entities

int Dwg12Reader::seekSpaceEntities(Drawing& drawing) {
    collectHandles(drawing);
    // Resets the cursor to the entity section and drops the VIEWPORT offsets of any earlier pass;
    // loadViewports needs the offsets this pass gathers.
    blockMode_ = false;
    position_ = head_.entityStart;
    regionStart_ = head_.entityStart;
    regionEnd_ = head_.entityEnd;
    recordsRead_ = 0;
    passState_ = Dwg12EntityPassState{};
    viewportOffsets_.clear();
    return 1;
}

int Dwg12Reader::seekBlockEntities(Drawing& drawing) {
    // The block to read is named by the load session; without a session, the name from an earlier
    // call is kept.
    if (LoadSession* session = rdLoadSession(drawing)) currentBlock_ = session->currentBlockName;
    collectHandles(drawing);
    blockMode_ = true;
    regionStart_ = head_.blockStart;
    regionEnd_ = head_.blockEnd();
    recordsRead_ = 0;
    blockEntitiesRead_ = 0;
    passState_ = Dwg12EntityPassState{};
    // A block the file does not place has no entities.
    position_ = regionEnd_;
    for (const BlockPlace& block : blocks_) {
        // Names compare exactly, including the numbers readBlockRecord gave to anonymous blocks.
        if (block.name == currentBlock_) {
            position_ = regionStart_ + block.entityOffset;
            break;
        }
    }
    return 1;
}

bool Dwg12Reader::insideEntityRegion(uint64_t position) const {
    // Ranges are half-open, so regionEnd_ itself is already outside. The extra section counts only
    // when it has a size.
    if (position >= regionStart_ && position < regionEnd_) return true;
    return head_.extraSize > 0 && position >= head_.extraStart && position < head_.extraEnd();
}

int Dwg12Reader::failEntity(int error) {
    // A bad jump is reported with the bad-chain reason; other errors are only set.
    if (error == kErrorDwg12BadJump) return dbReportError(error, kErrorReasonBadChain);
    return dbSetError(error);
}

bool Dwg12Reader::nextEntityRecord(Dwg12RecordHead& head, bool& failed) {
    failed = false;
    // Every record holds at least a jump's bytes: a pass that reads more records than that
    // runs in a loop.
    const uint64_t mostRecords = file_.size() / kDwg12JumpRecordSize + 1;
    for (;;) {
        // The end of the section or of an extra run that did not jump back ends the pass.
        if (!insideEntityRegion(position_)) return false;
        // A record of length 0 would leave position_ where it is; this count also ends such a
        // pass.
        if (++recordsRead_ > mostRecords) {
            failed = true;
            failEntity(kErrorDwg12BadJump);
            return false;
        }
        // A record head that cannot be read fails the pass as a damaged record.
        if (!rdR12ReadEntityHead(file_, size_t(position_), head)) {
            failed = true;
            failEntity(kErrorDwg12RecordDamaged);
            return false;
        }
        if (head.kind == kDwg12KindJump) {
            const uint32_t target = head.jumpTarget;
            // A jump target splits into an offset and the extra-section bit. The resulting
            // position must lie inside the file and inside an entity region.
            const uint64_t offset = target & kDwg12EntityOffsetMask;
            const uint64_t to =
                (target & kDwg12ExtraSectionBit) ? uint64_t(head_.extraStart) + offset : offset;
            if (to >= file_.size() || !insideEntityRegion(to)) {
                failed = true;
                failEntity(kErrorDwg12BadJump);
                return false;
            }
            position_ = to;
            continue;
        }
        // Erased records and kinds that are not entities are stepped over by their length; only
        // the latter count as unplaced.
        if (head.erased || !dbDwg12IsEntityKind(head.kind)) {
            if (!head.erased) ++unplaced_;
            position_ += head.length;
            continue;
        }
        return true;
    }
}

int Dwg12Reader::readEntity(Drawing& drawing, EntityRecord& entity, uint8_t& hasXData) {
    hasXData = 0;
    Dwg12RecordHead head;
    bool failed = false;
    // The records skipped during this call reach the session's count as the difference between the
    // counts after and before.
    const uint32_t unplacedBefore = unplaced_;
    const bool found = nextEntityRecord(head, failed);
    LoadSession* session = rdLoadSession(drawing);
    if (session) session->unplacedRecords += unplaced_ - unplacedBefore;
    // The entity pass of a load ends as a failure only with the load error set.
    if (failed && session) session->loadError = dbGetError();
    // Running out of records also ends the pass with 0.
    if (!found) return 0;
    // A block whose ENDBLK is lost ends where the next block begins.
    if (blockMode_ && head.kind == kEntityBlock && blockEntitiesRead_ > 0) return 0;
    // position_ still points at the record and moves past it only once the entity is read, so a
    // damaged record leaves it in place.
    const uint64_t at = position_;
    const std::span<const uint8_t> record = file_.subspan(size_t(at), head.length);
    Dwg12EntityRefs refs;
    if (!rdR12ReadEntity(drawing, record, versionIndex_, passState_, entity, refs, hasXData)) {
        failEntity(kErrorDwg12RecordDamaged);
        if (session) session->loadError = kErrorDwg12RecordDamaged;
        return 0;
    }
    position_ = at + head.length;
    resolveReferences(drawing, entity, refs);
    if (blockMode_) {
        ++blockEntitiesRead_;
        // Entities in a block never belong to paper space.
        entity.header.flags &= uint8_t(~kEntityInPaperSpace);
        // Before "AC1009" the BLOCK entity carries no name, and an anonymous block's carries the
        // bare name: it is its record's.
        if (BlockBeginBody* block = entity.body.getIf<BlockBeginBody>();
            block && (block->name.empty() || isBareAnonymousName(block->name))) {
            block->name = currentBlock_;
        }
    } else if (entity.header.type == kEntityViewport && (entity.header.flags & kEntityInPaperSpace)) {
        // Paper-space VIEWPORTs note their file offset, in reading order, for loadViewports.
        viewportOffsets_.push_back(at);
    }
    return 1;
}

int Dwg12Reader::attachExtendedData(Drawing& drawing, OwnedStream& xdata) {
    LoadSession* session = rdLoadSession(drawing);
    // before marks where this call's references start, so only the newly added ones are
    // translated.
    const size_t before = session ? session->pendingXDataRefs.size() : 0;
    if (!rdConvertXDataRefs(drawing, RawXDataForm::DwgR12, xdata)) return 0;
    if (!session) return 1;
    // The items name applications and layers by their position in the file; the fix-up after
    // the load counts the records the tables kept.
    for (size_t i = before; i < session->pendingXDataRefs.size(); ++i) {
        PendingXDataRef& ref = session->pendingXDataRefs[i];
        ref.index = placeOf(ref.kind == PendingXDataRef::Application ? kDwg12AppId : kDwg12Layer, ref.index);
    }
    return 1;
}

EntityRangePosition Dwg12Reader::entityRangePosition(Drawing&) {
    EntityRangePosition range;
    range.start = head_.entityStart;
    // end is raised to start when the head gives an end before the start, and position is clamped
    // into the range. With start 0x400 and end 0x300 the range is 0x400 to 0x400; a position in
    // the extra section beyond the end reads as the end.
    range.end = std::max(head_.entityEnd, head_.entityStart);
    range.position = std::clamp<int64_t>(int64_t(position_), range.start, range.end);
    return range;
}

// --- Objects: files before R13 have none.

int Dwg12Reader::seekObjects(Drawing&) {
    return 1;
}
uint16_t Dwg12Reader::nextObjectCode(Drawing&) {
    // The first code already says that no object follows.
    return kNoMoreObjects;
}
int Dwg12Reader::readDictionary(Drawing&, ObjectRecord&, uint8_t&) {
    return 0;
}
int Dwg12Reader::readMlineStyle(Drawing&, ObjectRecord&, uint8_t&) {
    return 0;
}
int Dwg12Reader::readGroup(Drawing&, ObjectRecord&, uint8_t&) {
    return 0;
}
int Dwg12Reader::readClassObject(Drawing&, ObjectRecord&, uint8_t&) {
    return 0;
}

} // namespace tracemill
