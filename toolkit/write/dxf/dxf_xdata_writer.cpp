#include "toolkit/write/dxf/dxf_common_part_writer.h"

#include "toolkit/core/xdata_items.h"
#include "toolkit/write/dxf/dxf_group_writer.h"
#include "toolkit/write/dxf/dxf_names.h"

namespace tracemill {

int wrDxfXDataItem(const Drawing& drawing, OutputContext& output, const XDataItem& item) {
    const int codePage = output.header.dwgcodepage;
    switch (item.code) {
    case 1000: return wrDxfEscapedString(output, 1000, item.text, codePage);
    case 1001: {
        std::string name;
        // As the APPID table gives it: an application's name is never converted.
        return wrAppIdNameByHandle(drawing, item.handle, name) && wrDxfString(output, 1001, name);
    }
    case 1002: return wrDxfChar(output, 1002, item.brace ? '}' : '{');
    case 1003: {
        std::string name;
        if (!wrLayerNameByHandle(drawing, item.handle, name)) return 1;
        return wrDxfSymbolName(drawing, output, 1003, name, wrRecordPosition(output, item.handle),
                               wrSymbolNameLimit());
    }
    case 1004: return wrDxfBinaryChunk(output, 1004, item.binary);
    case 1005: return wrDxfHandle(output, 1005, item.handle);
    case 1010:
    case 1011:
    case 1012:
    case 1013:
        return wrDxfDouble(output, item.code, item.point.x) && wrDxfDouble(output, item.code + 10, item.point.y) &&
               wrDxfDouble(output, item.code + 20, item.point.z);
    case 1040:
    case 1041:
    case 1042: return wrDxfDouble(output, item.code, item.real);
    case 1070: return wrDxfInt16(output, 1070, item.int16);
    case 1071: return wrDxfInt32(output, 1071, item.int32);
    default: return 1;
    }
}

int DxfXDataWriter(const Drawing& drawing, OutputContext& output, const OwnedStream& xdata) {
    if (!xdata) return 1;
    OpenStream* in = dbStreamOpenRead(xdata.get());
    if (!in) return 1;
    XDataItem item;
    int ok = 1;
    bool unnamed = false;  // the items of an application the drawing has no record of
    while (ok && dbReadXDataItem(in, item)) {
        if (item.code == 1001) {
            // A file names the application of its data: data whose application the drawing
            // does not register (a damaged file) cannot be named, and is left out.
            std::string name;
            unnamed = !wrAppIdNameByHandle(drawing, item.handle, name);
            if (unnamed) dbSetError(0);
        }
        if (!unnamed) ok = wrDxfXDataItem(drawing, output, item);
    }
    dbStreamCloseRead(in);
    return ok;
}

} // namespace tracemill
