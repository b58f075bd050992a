// The part every DXF record has in common, described once per family of records: the handle,
// the braced blocks (102 "{ACAD_XDICTIONARY" 360 102 "}", 102 "{ACAD_REACTORS" 330 ... 102 "}")
// and the owner. The readers of entities, table records and objects take these groups through
// the description of their family, the writer writes them from it.
#pragma once

#include <span>
#include <string_view>

#include "toolkit/core/entity_header.h"
#include "toolkit/core/object_record.h"
#include "toolkit/core/table_records.h"
#include "toolkit/read/dxf_fields.h"
#include "toolkit/read/dxf_load_state.h"
#include "toolkit/read/dxf_reader.h"

namespace tracemill {

// A braced block: 102 and the block's name, the elements of a list part, 102 "}"; written when
// the list has elements, from `firstVersion` on.
template <class Record>
struct DxfBracedBlock {
    std::string_view name;
    const DxfList<Record>* list;
    int16_t firstVersion = 0;
};

inline constexpr std::string_view kDxfBlockEnd = "}";

// The common part of a family: the handle, the braced blocks in the order the writer puts them
// (the reader takes them in any order), then `tail` (the owner), whose handles are written when
// set; an entry of `tail` without a load side is one the reader alone takes. The extended data
// ends the record, from `xdataFrom` on.
template <class Record>
struct DxfCommonPart {
    DxfField<Record> handle;
    std::span<const DxfBracedBlock<Record>> blocks;
    std::span<const DxfField<Record>> tail;
    const OwnedStream& (*xdata)(const Record&);
    int16_t xdataFrom;
};

// The parts of the families: entities (extended data from "AC1009", the rest from R13 on,
// reactors from "AC1014"), table records (extended data from "AC1009", the rest from R13 on)
// (the handle under `handleCode`: 5, or 105 for a DIMSTYLE), the BLOCK entity of a block (its
// braced blocks passed over), objects.
const DxfCommonPart<EntityHeader>& dxfEntityPart();
const DxfCommonPart<TableRecordCommon>& dxfTableRecordPart(uint16_t handleCode = 5);
const DxfCommonPart<TableRecordCommon>& dxfBlockEntityPart();
const DxfCommonPart<ObjectHeader>& dxfObjectPart();

// The groups every entity carries besides its common part, in the order the writer puts them:
// the subclass marker, paper space (from R13 on), layer and linetype by name (the reader keeps
// the names for the entity section reader, the writer's hooks name the records), lineweight
// (from 2000 on), colour, linetype scale, the elevation (a hook: the z of the entity's first
// point, where a version wants it), the thickness (up to R12; later the body's entries place
// it), the handle and paper space of R11/R12 files, the invisible flag (from R13 on); then what
// the reader alone takes: the extrusion (the body's entries place it for the writer) and the
// plot style. The dump prints the header's fields from the entity part and this description.
const DxfDescription<EntityHeader>& dxfEntityHeaderDescription();

// Adds the members the part's entries view (the record dump's side).
template <class Record>
void dxfViewCommonPart(const Record& record, const DxfCommonPart<Record>& part, DumpFields& out) {
    if (part.handle.view) part.handle.view(record, out);
    for (const DxfBracedBlock<Record>& block : part.blocks) block.list->view(record, out);
    dxfViewFields(record, part.tail, {}, out);
}

// With the opening group of a braced block in hand: its elements up to its closing brace. A
// group that is none of the block's ends it unclosed and is given back (the record's own); a
// block the part does not name (an application's) is passed over to its closing brace or the
// next record. 0 when the input ends.
template <class Record>
int rdDxfReadBracedBlock(DxfLoadState& state, std::span<const DxfBracedBlock<Record>> blocks, Record& record) {
    DxfGroup& group = state.group();
    const DxfList<Record>* list = nullptr;
    for (const DxfBracedBlock<Record>& block : blocks) {
        if (group.text == block.name) list = block.list;
    }
    for (;;) {
        const int64_t position = rdDxfTell(state);
        if (!rdDxfNextGroup(state)) return 0;
        if (group.code == 102 && group.text == kDxfBlockEnd) return 1;
        const bool taken = list ? list->store(record, group, 0) : group.code != 0;
        if (!taken) {
            rdDxfSeek(state, position);
            return 1;
        }
    }
}

// Notes the handle group in hand as a record's second (DxfLoadState::secondHandles).
void rdDxfNoteSecondHandle(DxfLoadState& state);

// Takes the group in hand when it is of the common part: the handle, a braced block (read to
// its end), a stray closing brace (dropped), a group of the tail. False when it is none of them.
// A second handle of another value is taken as well (the later record's groups were read over
// the earlier's), and noted, so that the load tells it.
template <class Record>
bool rdDxfTakeCommonGroup(DxfLoadState& state, const DxfCommonPart<Record>& part, Record& record) {
    const DxfGroup& group = state.group();
    if (group.code == part.handle.code) {
        if (!record.handle.isNull() && group.handle != record.handle) [[unlikely]]
            rdDxfNoteSecondHandle(state);
        part.handle.store(record, group);
        return true;
    }
    if (group.code == 102) {
        if (group.text.starts_with("{")) rdDxfReadBracedBlock(state, part.blocks, record);
        return true;
    }
    const DxfField<Record>* field = dxfFindFieldInFileOrder(part.tail, group.code);
    if (field) field->store(record, group);
    return field != nullptr;
}

} // namespace tracemill
