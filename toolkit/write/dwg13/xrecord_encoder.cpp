/*
 * Turns a stream of group items into the data block of a DWG XRECORD. Each item becomes a 2-byte
 * little-endian group code followed by a payload whose form dwg13XrecordForm picks from that code.
 * An empty stream, or one that cannot be opened, gives an empty vector.
 */
#include "toolkit/write/dwg13/xrecord_encoder.h"

#include <algorithm>

#include "base/byte_order.h"
#include "toolkit/core/xdata_items.h"
#include "toolkit/read/dwg13_xrecord_data.h"

namespace tracemill {

std::vector<uint8_t> wrDwg13XrecordData(const OwnedStream& items, uint8_t codePageByte) {
    std::vector<uint8_t> data;
    if (!items) return data;
    OpenStream* in = dbStreamOpenRead(items.get());
    if (!in) return data;
    GroupItem item;
    while (dbReadGroupItem(in, item)) {
        // The code goes in before the form is chosen, so each payload follows its own code.
        appendLe(data, item.code, 2);
        switch (dwg13XrecordForm(item.code)) {
        case Dwg13XrecordForm::Text: {
            // The text length must fit its 2-byte field, so text is cut to 0xFFFF bytes: a
            // 70000-byte string is written as 65535 bytes.
            const size_t length = std::min<size_t>(item.text.size(), 0xFFFF);
            appendLe(data, length, 2);
            data.push_back(codePageByte);
            data.insert(data.end(), item.text.begin(), item.text.begin() + ptrdiff_t(length));
            break;
        }
        case Dwg13XrecordForm::Binary: {
            // A binary chunk is cut to 255 bytes, because its length goes into a single byte.
            const size_t length = std::min<size_t>(item.binary.size(), 255);
            data.push_back(uint8_t(length));
            data.insert(data.end(), item.binary.begin(), item.binary.begin() + ptrdiff_t(length));
            break;
        }
        case Dwg13XrecordForm::Point:
            appendLeDouble(data, item.point.x);
            appendLeDouble(data, item.point.y);
            appendLeDouble(data, item.point.z);
            break;
        case Dwg13XrecordForm::Real:
            appendLeDouble(data, item.real);
            break;
        case Dwg13XrecordForm::Int8:
            // An 8-bit item takes the low byte of the item's 16-bit value.
            data.push_back(uint8_t(item.int16));
            break;
        case Dwg13XrecordForm::Int16:
            appendLe(data, uint16_t(item.int16), 2);
            break;
        case Dwg13XrecordForm::Int32:
            appendLe(data, uint32_t(item.int32), 4);
            break;
        case Dwg13XrecordForm::Handle:
            // Here the handle is written little-endian in 8 bytes, which is the reverse of the
            // byte order the extended-data encoder uses.
            appendLe(data, item.handle.value, 8);
            break;
        }
    }
    // The stream is closed once the item reader returns false.
    dbStreamCloseRead(in);
    return data;
}

} // namespace tracemill
