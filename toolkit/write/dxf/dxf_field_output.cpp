/*
 * Writes one DXF group with the writer that fits the value type of its code; the group's own flags
 * choose between the two real writers and the two handle writers.
 */
#include "toolkit/write/dxf/dxf_field_output.h"

#include "toolkit/read/dxf_value_type.h"

namespace tracemill {

int wrDxfGroupValue(OutputContext& output, const DxfGroup& group) {
    switch (dxfValueType(group.code)) {
    case DxfValueType::Real:
        return group.fullPrecision ? wrDxfDoubleFull(output, group.code, group.real)
                                   : wrDxfDouble(output, group.code, group.real);
    case DxfValueType::Short: return wrDxfInt16(output, group.code, group.shortValue);
    case DxfValueType::Long: return wrDxfInt32(output, group.code, group.longValue);
    case DxfValueType::Handle:
        return group.handleValue ? wrDxfHandleValue(output, group.code, group.handle)
                                 : wrDxfHandle(output, group.code, group.handle);
    case DxfValueType::Text:
    // A binary chunk's group goes out through the same text writer as a plain text.
    case DxfValueType::BinaryChunk: return wrDxfString(output, group.code, group.text);
    }
    // Reached only for a value type the switch does not name; it writes nothing and reports
    // failure.
    return 0;
}

} // namespace tracemill
