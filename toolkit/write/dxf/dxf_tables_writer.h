// The TABLES section of a DXF file: table heads, one group block per record, the table ends;
// and the BLOCK_RECORD records, which follow the same scheme.
#pragma once

#include <cstdint>
#include <string_view>

#include "toolkit/core/drawing.h"
#include "toolkit/write/output_context.h"

namespace tracemill {

// 0 TABLE, 2 the name; from R13 on 5 the table object's handle and 100 "AcDbSymbolTable"; 70
// the count (DIMSTYLE at "AC1015" adds 100 "AcDbDimStyleTable" and 71 0).
int DxfTableHead(OutputContext& output, std::string_view name, Handle tableHandle, int32_t count);
int DxfTableEnd(OutputContext& output);

// A record of a table: 0 and the table's name, from R13 on its common part, the groups of its
// description and its extended data; `number` is the record's number in its table (for
// converted names). A text style keeps its place when its extended data names no application.
int DxfTableRecord(const Drawing& drawing, OutputContext& output, const LayerRecord& record, int32_t number);
int DxfTableRecord(const Drawing& drawing, OutputContext& output, const LinetypeRecord& record, int32_t number);
int DxfTableRecord(const Drawing& drawing, OutputContext& output, const StyleRecord& record, int32_t number);
int DxfTableRecord(const Drawing& drawing, OutputContext& output, const ViewRecord& record, int32_t number);
int DxfTableRecord(const Drawing& drawing, OutputContext& output, const UcsRecord& record, int32_t number);
int DxfTableRecord(const Drawing& drawing, OutputContext& output, const VportRecord& record, int32_t number);
int DxfTableRecord(const Drawing& drawing, OutputContext& output, const AppIdRecord& record, int32_t number);
int DxfTableRecord(const Drawing& drawing, OutputContext& output, const DimStyleRecord& record, int32_t number);
// A block record under the name the file gives it.
int DxfBlockRecordRecord(const Drawing& drawing, OutputContext& output, const BlockRecord& record,
                         std::string_view name, int32_t number);

} // namespace tracemill
