/*
 * Encodes extended data items in the byte form of DWG files before R13: a code byte (the group
 * code minus 1000) followed by the value. Application and layer references become 16-bit places
 * from a Dwg12TablePlan. wrDwg12EntityXData gathers an entity's items and passes them one by one
 * to wrXDataItemOut, which appends a whole item or nothing. For a VIEWPORT the items are built
 * under "ACAD" from the viewport's fields.
 */
#include "toolkit/write/dwg12/dwg12_xdata_writer.h"

#include "base/byte_order.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/symbol_tables.h"
#include "toolkit/core/system_context.h"
#include "toolkit/write/dwg12/dwg12_field_writer.h"
#include "toolkit/write/dwg12/dwg12_table_writer.h"
#include "toolkit/write/dxf/dxf_names.h"
#include "toolkit/write/viewport_mview.h"

namespace tracemill {
namespace {

constexpr int kItemWritten = 1;
constexpr int kItemLeftOut = 2;
constexpr size_t kLongestShortValue = 255;

// A text or binary value is a length byte followed by its bytes, so 255 is the longest; 256 bytes
// fail with error 397.
int putShortValue(std::vector<uint8_t>& out, const uint8_t* bytes, size_t count) {
    if (count > kLongestShortValue) return dbSetError(kErrorDwg12FieldOverflow);
    out.push_back(uint8_t(count));
    out.insert(out.end(), bytes, bytes + count);
    return kItemWritten;
}

} // namespace

int wrXDataItemOut(const Dwg12TablePlan& plan, const XDataItem& item, std::vector<uint8_t>& out) {
    const size_t start = out.size();
    // Worked: code 1071 gives the byte 71, and code 1001 gives 1.
    out.push_back(uint8_t(item.code - 1000));
    int result = kItemWritten;
    switch (item.code) {
    case 1000:
        result = putShortValue(out, reinterpret_cast<const uint8_t*>(item.text.data()), item.text.size());
        break;
    case 1001: {
        const int32_t position = plan.position(kDwg12AppId, item.handle);
        // An application the plan did not number fails the whole entity.
        if (position < 0) {
            result = dbSetError(kErrorNoSuchAppId);
            break;
        }
        wrDwg12PutShort(out, uint16_t(position));
        break;
    }
    case 1002:
        out.push_back(item.brace ? 1 : 0);
        break;
    case 1003: {
        const int32_t position = plan.position(kDwg12Layer, item.handle);
        // A layer reference without a place is only left out, not treated as an error.
        if (position < 0) {
            result = kItemLeftOut;
            break;
        }
        wrDwg12PutShort(out, uint16_t(position));
        break;
    }
    case 1004:
        result = putShortValue(out, item.binary.data(), item.binary.size());
        break;
    case 1005: {
        uint8_t bytes[8];
        item.handle.toBigEndian(bytes);
        out.insert(out.end(), bytes, bytes + 8);
        break;
    }
    case 1010:
    case 1011:
    case 1012:
    case 1013:
        wrDwg12PutDouble(out, item.point.x);
        wrDwg12PutDouble(out, item.point.y);
        wrDwg12PutDouble(out, item.point.z);
        break;
    case 1040:
    case 1041:
    case 1042:
        wrDwg12PutDouble(out, item.real);
        break;
    case 1070:
        wrDwg12PutShort(out, uint16_t(item.int16));
        break;
    case 1071: {
        uint8_t bytes[4];
        putLe32(bytes, uint32_t(item.int32));
        out.insert(out.end(), bytes, bytes + 4);
        break;
    }
    default:
        result = kItemLeftOut;
        break;
    }
    // On any result other than written, out is cut back to start, so no partial item or lone code
    // byte remains.
    if (result != kItemWritten) out.resize(start);
    return result;
}

int wrDwg12EntityXData(const Drawing& drawing, const Dwg12TablePlan& plan, const EntityRecord& entity,
                       std::vector<uint8_t>& out) {
    out.clear();
    std::vector<XDataItem> items;
    const ViewportBody* viewport =
        entity.header.type == kEntityViewport ? entity.body.getIf<ViewportBody>() : nullptr;
    if (viewport) {
        Handle acad;
        if (!dbFindAppIdHandle(const_cast<Drawing*>(&drawing), "ACAD", acad)) return dbSetError(kErrorNoSuchAppId);
        items = wrViewportXDataItems(*viewport, acad, entity.header.xdata());
    } else {
        items = dbReadXDataItems(entity.header.xdata());
    }
    // Data whose application the drawing does not register (a damaged file) cannot be named,
    // and is left out.
    bool unnamed = false;
    for (const XDataItem& item : items) {
        // Each 1001 item sets the skip state for itself and every item up to the next 1001. Items
        // before the first 1001 are written.
        if (item.code == 1001) unnamed = plan.position(kDwg12AppId, item.handle) < 0;
        // A left-out item returns 2 and does not stop the loop; only a result of 0 fails the
        // entity.
        if (!unnamed && !wrXDataItemOut(plan, item, out)) return 0;
    }
    return 1;
}

} // namespace tracemill
