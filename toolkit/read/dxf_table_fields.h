// The descriptions of the DXF symbol-table records, of the BLOCK entity as the block record the
// reader makes of it, and of the CLASS entries: each record's groups in file order after its
// common part, the versions that hold each and when the writer leaves one out. The generic
// record reader (dxf_tables.cpp) stores through them, the table writer walks them; what they
// cannot say (a symbol name's conversion, where a linetype's dashes and their texts go, a
// dimension style's arrow blocks, a layer's linetype by name) is a hook of the reader and the
// writer.
#pragma once

#include <span>

#include "toolkit/core/class_list.h"
#include "toolkit/core/table_records.h"
#include "toolkit/read/dxf_fields.h"

namespace tracemill {

const DxfDescription<LinetypeRecord>& dxfLinetypeDescription();
// The groups of one of a linetype's dashes (the description's hook 49 writes each dash through
// them; the reader stores them into the dash it is on).
std::span<const DxfField<LinetypeDash>> dxfLinetypeDashFields();
const DxfDescription<LayerRecord>& dxfLayerDescription();
const DxfDescription<StyleRecord>& dxfStyleDescription();
const DxfDescription<ViewRecord>& dxfViewDescription();
const DxfDescription<VportRecord>& dxfVportDescription();
const DxfDescription<AppIdRecord>& dxfAppIdDescription();
const DxfDescription<DimStyleRecord>& dxfDimStyleDescription();
const DxfDescription<UcsRecord>& dxfUcsDescription();
// A BLOCK_RECORD entry (its name is the block's, written as the writer names the block) and
// the BLOCK entity of the BLOCKS section, which the reader takes as the block record (besides
// its name, handle and flags, the base point, external-reference path and description).
const DxfDescription<BlockRecord>& dxfBlockRecordDescription();
const DxfDescription<BlockRecord>& dxfBlockDescription();
const DxfDescription<ClassEntry>& dxfClassDescription();

} // namespace tracemill
