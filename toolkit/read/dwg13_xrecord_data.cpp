/*
 * Decodes an xrecord's packed list of values into group items and writes each one to an output
 * stream. dwg13XrecordForm decides, from the group code alone, how that code's value is laid out.
 * rdDwg13XrecordItems reads a code and then its value with a little-endian cursor, and passes each
 * finished item to dbWriteGroupItem.
 */
#include "toolkit/read/dwg13_xrecord_data.h"

#include "toolkit/core/system_context.h"
#include "toolkit/core/xdata_items.h"
#include "toolkit/read/byte_cursor.h"

namespace tracemill {

// The ranges are tested in this order and the first one that holds the code wins, so 1004 is
// Binary, 1010 is a Point and 1071 is Int32. A code in no range, such as 0 or 1000, is read as
// Text.
Dwg13XrecordForm dwg13XrecordForm(uint16_t code) {
    auto in = [code](int low, int high) { return code >= low && code <= high; };
    if (in(310, 319) || code == 1004) return Dwg13XrecordForm::Binary;
    if (in(10, 19) || in(110, 112) || code == 210 || in(1010, 1019)) return Dwg13XrecordForm::Point;
    if (in(20, 59) || in(113, 149) || in(211, 239) || in(460, 469) || in(1020, 1059)) return Dwg13XrecordForm::Real;
    if (in(280, 299)) return Dwg13XrecordForm::Int8;
    if (in(60, 79) || in(170, 179) || in(270, 279) || in(370, 389) || in(400, 409) || in(1060, 1070))
        return Dwg13XrecordForm::Int16;
    if (in(90, 99) || in(420, 429) || in(440, 459) || code == 1071) return Dwg13XrecordForm::Int32;
    if (in(320, 369) || in(390, 399) || in(480, 481) || code == 1005) return Dwg13XrecordForm::Handle;
    return Dwg13XrecordForm::Text;
}

int rdDwg13XrecordItems(std::span<const uint8_t> data, OpenStream* target) {
    ByteCursor cursor(data);
    // One item for all: its text and binary buffers are taken again, and only the value of the
    // item's form is written.
    GroupItem item;
    // Each code takes two bytes, so a single trailing byte ends the list and still counts as
    // success.
    while (cursor.remaining() >= 2) {
        item.code = cursor.le16();
        switch (dwg13XrecordForm(item.code)) {
        case Dwg13XrecordForm::Text: {
            // A text value is a 16-bit byte count, then one code-page byte that is skipped, then
            // the bytes; the length stored is the number of bytes actually taken.
            const uint16_t length = cursor.le16();
            cursor.u8(); // code page
            const std::span<const uint8_t> bytes = cursor.take(length);
            item.text.assign(bytes.begin(), bytes.end());
            item.length = uint16_t(item.text.size());
            break;
        }
        case Dwg13XrecordForm::Binary: {
            // A binary value has a one-byte count, so it holds at most 255 bytes.
            const std::span<const uint8_t> bytes = cursor.take(cursor.u8());
            item.binary.assign(bytes.begin(), bytes.end());
            item.length = uint16_t(item.binary.size());
            break;
        }
        case Dwg13XrecordForm::Point:
            rdCursor3Doubles(cursor, item.point);
            break;
        case Dwg13XrecordForm::Real:
            item.real = cursor.rawDouble();
            break;
        case Dwg13XrecordForm::Int8:
            // The byte is unsigned, so codes 280 to 299 hold 0 to 255 in the 16-bit field.
            item.int16 = cursor.u8();
            break;
        case Dwg13XrecordForm::Int16:
            item.int16 = int16_t(cursor.le16());
            break;
        case Dwg13XrecordForm::Int32:
            item.int32 = int32_t(cursor.le32());
            break;
        case Dwg13XrecordForm::Handle: {
            const uint32_t low = cursor.le32();
            // The low word comes first: halves 0x10 and 0x1 give the handle 0x100000010.
            item.handle = Handle(uint64_t(low) | uint64_t(cursor.le32()) << 32);
            break;
        }
        }
        // A value cut short by the end of the data is dropped without being written, and the list
        // still counts as read.
        if (cursor.overrun()) break;
        // A value of a code that group items have no form for is passed over.
        if (!dbWriteGroupItem(target, item) && dbGetError() != kErrorUnknownGroupCode) return 0;
    }
    return 1;
}

} // namespace tracemill
