/*
 * Reads and writes single extended-data items and XRECORD group items on an open stream, and reads
 * a whole extended-data stream into a list. The code alone decides how the value is laid out:
 * xdataForm maps extended-data codes and dbGroupItemForm maps group codes, and each reader and
 * writer switches on that form. An extended-data item has a two-byte code, a two-byte length and
 * four spare bytes before its value. A group item has its code and then either the value or a
 * length before text or binary bytes. Both readers go through readWhole, so a failed item leaves
 * the stream where the item began and the caller's item as it was.
 */
#include "toolkit/core/xdata_items.h"

#include <algorithm>
#include <span>

#include "base/byte_order.h"
#include "toolkit/core/system_context.h"

namespace tracemill {
namespace {

// --- Values -------------------------------------------------------------------------------------

bool getHandle(OpenStream* stream, Handle& out) {
    uint8_t bytes[8];
    if (!dbStreamGetBytes(stream, bytes, 8)) return false;
    // The eight bytes are taken most significant first; group codes 330 and 340 use
    // getReversedHandle instead.
    out = Handle::fromBigEndian(bytes);
    return true;
}

// Mirrors getHandle, so a handle written here reads back through getHandle unchanged.
bool putHandle(OpenStream* stream, Handle handle) {
    uint8_t bytes[8];
    handle.toBigEndian(bytes);
    return dbStreamPutBytes(stream, bytes, 8);
}

// Handles of codes 330 and 340 are stored least significant byte first.
bool getReversedHandle(OpenStream* stream, Handle& out) {
    uint8_t bytes[8];
    if (!dbStreamGetBytes(stream, bytes, 8)) return false;
    // Reversing in place lets the one big-endian decoder serve the other byte order: stored bytes
    // 01 00 00 00 00 00 00 00 are decoded as 00 00 00 00 00 00 00 01.
    std::reverse(bytes, bytes + 8);
    out = Handle::fromBigEndian(bytes);
    return true;
}

// A point's value is 24 bytes, the length dbWriteXDataItem records for the Point form.
bool getPoint(OpenStream* stream, Point3& out) { return dbStreamGetPoint24(stream, out); }

bool getBytes(OpenStream* stream, size_t n, std::vector<uint8_t>& out) {
    out.resize(n);
    // Resizing first means a zero length yields an empty vector without touching the stream.
    return n == 0 || dbStreamGetBytes(stream, out.data(), n);
}

bool getText(OpenStream* stream, size_t n, std::string& out) {
    out.resize(n);
    return n == 0 || dbStreamGetBytes(stream, out.data(), n);
}

// An extended-data text ends at its first NUL (the extended form pads with two).
void cutAtNul(std::string& text) { text.resize(std::min(text.find('\0'), text.size())); }

// Reads an item with `read`; a failed read puts the position back where the item started.
template <class Read>
int readWhole(OpenStream* stream, Read read) {
    // A null stream sets the read-from-null error and returns what dbSetError returns; no position
    // is saved.
    if (!stream) return dbSetError(kErrorReadFromNullStream);
    // The start is taken before the item's first byte, so a read that fails partway (for example
    // after the code) can be undone and the next read begins at the same item.
    const int32_t start = dbStreamTell(stream);
    if (read()) return 1;
    dbStreamSeek(stream, start);
    return 0;
}

// --- Extended data ------------------------------------------------------------------------------

enum class XDataForm { Text, Handle, Brace, Binary, Point, Real, Int16, Int32, Raw };

// Codes 1001, 1003 and 1005 all take an eight-byte handle value here. Any code not listed, for
// example 1020 or 1060, is Raw, whose bytes are taken as they stand for the count its length field
// gives.
XDataForm xdataForm(uint16_t code) {
    switch (code) {
    case 1000:
        return XDataForm::Text;
    case 1001:
    case 1003:
    case 1005:
        return XDataForm::Handle;
    case 1002:
        return XDataForm::Brace;
    case 1004:
        return XDataForm::Binary;
    case 1070:
        return XDataForm::Int16;
    case 1071:
        return XDataForm::Int32;
    default:
        if (code >= 1010 && code <= 1013) return XDataForm::Point;
        if (code >= 1040 && code <= 1042) return XDataForm::Real;
        return XDataForm::Raw;
    }
}

// Without a system context, texts are written with no NUL padding.
bool extendedStrings() { return gSystemContext && gSystemContext->extendedXDataStrings != 0; }

// --- Group items --------------------------------------------------------------------------------

bool reversedHandleCode(uint16_t code) { return code == 330 || code == 340; }

} // namespace

// Every code that XRECORDs of DWG and DXF files carry has a form: also the 8-bit and boolean
// values (280-299, kept as 16-bit), the further short, long, real, text and handle ranges, and
// the UCS (110-112) and extrusion (210) points.
GroupForm dbGroupItemForm(uint16_t code) {
    // Both bounds are inclusive.
    auto in = [code](int low, int high) { return code >= low && code <= high; };
    // Binary is tested first, so 1004 is binary although it lies inside the 999-1008 text range.
    if (in(310, 319) || code == 1004) return GroupForm::Binary;
    if (in(0, 9) || code == 100 || code == 102 || in(300, 309) || in(430, 439) || in(470, 479) || in(999, 1008))
        return GroupForm::Text;
    // Here 1010-1019 are points, while xdataForm treats only 1010-1013 as points.
    if (in(10, 19) || in(110, 112) || code == 210 || in(1010, 1019)) return GroupForm::Point;
    // 1070 falls in 1060-1070 and is a short; 1071 is caught by the Int32 test below.
    if (in(60, 79) || in(170, 179) || in(270, 299) || in(370, 389) || in(400, 409) || in(1060, 1070))
        return GroupForm::Int16;
    if (in(90, 99) || in(420, 429) || in(440, 459) || code == 1071) return GroupForm::Int32;
    if (in(39, 59) || in(140, 149) || in(460, 469) || in(1039, 1059)) return GroupForm::Real;
    // Of these, 330 and 340 are stored least significant byte first on both read and write.
    if (in(320, 369) || in(390, 399) || in(480, 481)) return GroupForm::Handle;
    // None makes dbReadGroupItem fail with the unknown-code error and dbWriteGroupItem refuse the
    // item.
    return GroupForm::None;
}

int dbReadXDataItem(OpenStream* stream, XDataItem& item) {
    return readWhole(stream, [&] {
        uint16_t code = 0, length = 0;
        uint8_t spare[4];
        // The four spare bytes are read and dropped. The length is used only by the Text, Binary
        // and Raw forms; the other forms read their fixed size whatever it says.
        if (!dbStreamGetWord(stream, code) || !dbStreamGetWord(stream, length) || !dbStreamGetBytes(stream, spare, 4))
            return false;
        XDataItem read;
        read.code = code;
        bool ok = false;
        switch (xdataForm(code)) {
        case XDataForm::Text:
            ok = getText(stream, length, read.text);
            // The text is read at its full length and then cut at its first NUL. A length of 7
            // holding five characters and two NULs yields five characters, so the padding written
            // with extended strings does not come back.
            cutAtNul(read.text);
            break;
        case XDataForm::Handle:
            ok = getHandle(stream, read.handle);
            break;
        case XDataForm::Brace:
            ok = dbStreamGetByte(stream, read.brace);
            break;
        case XDataForm::Binary:
            ok = getBytes(stream, length, read.binary);
            // The length is kept only for the Binary form; Raw bytes go into `binary` without it.
            read.length = length;
            break;
        case XDataForm::Point:
            ok = getPoint(stream, read.point);
            break;
        case XDataForm::Real:
            ok = dbStreamGetDouble(stream, read.real);
            break;
        case XDataForm::Int16:
            ok = dbStreamGetShort(stream, read.int16);
            break;
        case XDataForm::Int32:
            ok = dbStreamGetLong(stream, read.int32);
            break;
        case XDataForm::Raw:
            ok = getBytes(stream, length, read.binary);
            break;
        }
        // The result is moved into the caller's item only on success, so a failed read leaves the
        // item as it was.
        if (ok) item = std::move(read);
        return ok;
    });
}

// The length is worked out per form before anything is written, because it goes in the header
// ahead of the value.
int dbWriteXDataItem(OpenStream* stream, const XDataItem& item) {
    if (!stream || !stream->writing) return dbSetError(kErrorWriteToNullStream);
    const XDataForm form = xdataForm(item.code);
    size_t length = 0;
    switch (form) {
    case XDataForm::Text:
        // The length counts the two padding bytes when extended strings are on: a ten-character
        // text records 12.
        length = item.text.size() + (extendedStrings() ? 2 : 0);
        break;
    case XDataForm::Handle:
    case XDataForm::Real:
        length = 8;
        break;
    case XDataForm::Brace:
        length = 1;
        break;
    case XDataForm::Binary:
    case XDataForm::Raw:
        length = item.binary.size();
        break;
    case XDataForm::Point:
        length = 24;
        break;
    case XDataForm::Int16:
        length = 2;
        break;
    case XDataForm::Int32:
        length = 4;
        break;
    }
    // The length field is 16 bits, so anything longer is refused with a bad-length reason before a
    // byte is written.
    if (length > 0xFFFF) return dbReportError(kErrorUnknownGroupCode, kErrorReasonBadLength);
    const uint8_t spare[4] = {};
    bool ok = dbStreamPutWord(stream, item.code) && dbStreamPutWord(stream, uint16_t(length)) &&
              dbStreamPutBytes(stream, spare, 4);
    switch (form) {
    case XDataForm::Text: {
        // The text goes out without its own terminator; the only NULs written are the padding
        // below.
        ok = ok && dbStreamPutBytes(stream, item.text.data(), item.text.size());
        const uint8_t padding[2] = {};
        // This padding must match the two bytes counted in the length above.
        if (extendedStrings()) ok = ok && dbStreamPutBytes(stream, padding, 2);
        break;
    }
    case XDataForm::Handle:
        ok = ok && putHandle(stream, item.handle);
        break;
    case XDataForm::Brace:
        ok = ok && dbStreamPutByte(stream, item.brace);
        break;
    case XDataForm::Binary:
    case XDataForm::Raw:
        ok = ok && dbStreamPutBytes(stream, item.binary.data(), item.binary.size());
        break;
    case XDataForm::Point:
        ok = ok && dbStreamPutPoint3(stream, item.point);
        break;
    case XDataForm::Real:
        ok = ok && dbStreamPutDouble(stream, item.real);
        break;
    case XDataForm::Int16:
        ok = ok && dbStreamPutShort(stream, item.int16);
        break;
    case XDataForm::Int32:
        ok = ok && dbStreamPutLong(stream, item.int32);
        break;
    }
    // A failed write does not put the stream position back, unlike the readers.
    return ok ? 1 : 0;
}

// A group item has no common length header; its code alone says what follows.
int dbReadGroupItem(OpenStream* stream, GroupItem& item) {
    return readWhole(stream, [&] {
        uint16_t code = 0;
        if (!dbStreamGetWord(stream, code)) return false;
        GroupItem read;
        read.code = code;
        bool ok = false;
        switch (dbGroupItemForm(code)) {
        case GroupForm::Binary: {
            uint8_t n = 0;
            // A binary value's length is one byte, so at most 255 bytes follow.
            ok = dbStreamGetByte(stream, n) && getBytes(stream, n, read.binary);
            read.length = n;
            break;
        }
        case GroupForm::Text: {
            uint16_t n = 0;
            uint8_t spare = 0;
            // Text is a 16-bit length and a spare byte, then the bytes. Unlike extended data, the
            // text is not cut at a NUL.
            ok = dbStreamGetWord(stream, n) && dbStreamGetByte(stream, spare) && getText(stream, n, read.text);
            read.length = n;
            break;
        }
        case GroupForm::Point:
            ok = getPoint(stream, read.point);
            break;
        case GroupForm::Int16:
            ok = dbStreamGetShort(stream, read.int16);
            break;
        case GroupForm::Int32:
            ok = dbStreamGetLong(stream, read.int32);
            break;
        case GroupForm::Real:
            ok = dbStreamGetDouble(stream, read.real);
            break;
        case GroupForm::Handle:
            ok = reversedHandleCode(code) ? getReversedHandle(stream, read.handle) : getHandle(stream, read.handle);
            break;
        case GroupForm::None:
            // Failing here makes readWhole rewind to before the code just read.
            dbSetError(kErrorUnknownGroupCode);
            return false;
        }
        if (ok) item = std::move(read);
        return ok;
    });
}

int dbWriteGroupItem(OpenStream* stream, const GroupItem& item) {
    if (!stream || !stream->writing) return dbSetError(kErrorWriteToNullStream);
    const GroupForm form = dbGroupItemForm(item.code);
    if (form == GroupForm::None) return dbSetError(kErrorUnknownGroupCode);
    // The binary length must fit the one-byte length field that dbReadGroupItem reads.
    if (form == GroupForm::Binary && item.binary.size() > kGroupItemMaxBinary) {
        return dbSetError(kErrorUnknownGroupCode);
    }
    if (form == GroupForm::Text && item.text.size() > 0xFFFF) return dbSetError(kErrorUnknownGroupCode);
    // The code and the value (or the length before a text or binary value) in one piece.
    uint8_t head[2 + 24];
    // head holds two bytes of code plus the largest fixed value, a point's 24 bytes; size counts
    // what is used.
    size_t size = 2;
    putLe16(head, item.code);
    // Doubles go out as their little-endian bit patterns, eight bytes each.
    const auto putDouble = [&](double value) {
        putLe64(head + size, doubleBits(value));
        size += 8;
    };
    std::span<const uint8_t> tail;
    switch (form) {
    case GroupForm::Binary:
        // One length byte, e.g. 200 bytes of data write 0xC8 here.
        head[size++] = uint8_t(item.binary.size());
        tail = item.binary;
        break;
    case GroupForm::Text:
        putLe16(head + size, uint16_t(item.text.size()));
        head[size + 2] = 0;
        // A 16-bit length plus one zero spare byte makes three header bytes, the layout
        // dbReadGroupItem expects.
        size += 3;
        // tail only views the item's bytes, which stay valid for the whole call.
        tail = std::span(reinterpret_cast<const uint8_t*>(item.text.data()), item.text.size());
        break;
    case GroupForm::Point:
        putDouble(item.point.x);
        putDouble(item.point.y);
        putDouble(item.point.z);
        break;
    case GroupForm::Int16:
        putLe16(head + size, uint16_t(item.int16));
        size += 2;
        break;
    case GroupForm::Int32:
        putLe32(head + size, uint32_t(item.int32));
        size += 4;
        break;
    case GroupForm::Real:
        putDouble(item.real);
        break;
    case GroupForm::Handle:
        item.handle.toBigEndian(head + size);
        // Big-endian bytes reversed for 330 and 340 match getReversedHandle on read.
        if (reversedHandleCode(item.code)) std::reverse(head + size, head + size + 8);
        size += 8;
        break;
    case GroupForm::None:
        break;
    }
    // Fixed-size forms leave tail empty, so only the head is written for them.
    const bool ok =
        dbStreamPutBytes(stream, head, size) && (tail.empty() || dbStreamPutBytes(stream, tail.data(), tail.size()));
    return ok ? 1 : 0;
}

// Reads items until the first one that fails, and keeps every item before it; a null stream or a
// failed open gives an empty list.
std::vector<XDataItem> dbReadXDataItems(const OwnedStream& xdata) {
    std::vector<XDataItem> items;
    OpenStream* in = xdata ? dbStreamOpenRead(xdata.get()) : nullptr;
    if (!in) return items;
    XDataItem item;
    while (dbReadXDataItem(in, item)) items.push_back(item);
    dbStreamCloseRead(in);
    return items;
}

} // namespace tracemill
