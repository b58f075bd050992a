/*
 * Decodes variable-length byte values: the signed modular char and the unsigned handle form. Both
 * stop at the first byte whose top bit is clear, and both push the cursor past its end when the
 * data runs out.
 */
#include "toolkit/read/dwg_modular.h"

#include "toolkit/core/system_context.h"

namespace tracemill {

bool rdModularChar(ByteCursor& cursor, int64_t& value, int& length) {
    value = 0;
    length = 0;
    uint64_t magnitude = 0;
    for (int shift = 0; length < 7; shift += 7) {
        if (cursor.atEnd()) {
            cursor.skip(1); // marks the cursor overrun
            return false;
        }
        uint8_t byte = cursor.u8();
        ++length;
        // A seventh byte is taken but not decoded, and the value then fails with the length error.
        if (length == 7) break;
        if (byte & 0x80) {
            magnitude |= uint64_t(byte & 0x7F) << shift;
            continue;
        }
        // The last byte gives only 6 bits, with bit 6 as the sign: 0x85 0x41 gives 5 | 1 << 7 =
        // 133, negated to -133.
        magnitude |= uint64_t(byte & 0x3F) << shift;
        value = (byte & 0x40) ? -int64_t(magnitude) : int64_t(magnitude);
        return true;
    }
    dbNotifyError(kErrorReasonBadLength);
    return false;
}

bool rdModularHandle(ByteCursor& cursor, Handle& handle, int& length) {
    handle = Handle();
    length = 0;
    uint64_t value = 0;
    for (int shift = 0; length < 10; shift += 7) {
        if (cursor.atEnd()) {
            cursor.skip(1);
            return false;
        }
        uint8_t byte = cursor.u8();
        ++length;
        // The loop ends after ten bytes even when the last one has its top bit set, and the value
        // is kept as read.
        if (shift < 64) value |= uint64_t(byte & 0x7F) << shift;
        if (!(byte & 0x80)) break;
    }
    handle = Handle(value);
    return true;
}

} // namespace tracemill
