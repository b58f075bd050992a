/*
 * Encodes and decodes the display-list byte code. A stroke is written as a step from the cell's
 * last point when each step fits a signed byte, or else as absolute 16-bit little-endian
 * coordinates; an axis that does not change is left out. State records carry an optional index
 * colour, true colour and width, and host records carry a head giving their kind and payload size.
 * The decoder checks each record's length against the bytes left and carries the last point from
 * one stroke to the next.
 */
#include "toolkit/display/display_list_code.h"

#include "base/byte_order.h"


namespace tracemill {
namespace {

// Steps from -127 to 127 are written as one signed byte.
constexpr int32_t kSmallStep = 127;

bool small(int32_t step) {
    return step >= -kSmallStep && step <= kSmallStep;
}

} // namespace

// Writes 2, 3 or 5 bytes, so `out` needs room for 5. From last (100,100): (110,100) gives
// code|XGiven and 10 (2 bytes); (400,100) gives absolute x 400 (3 bytes); (110,90) gives steps 10
// and -10 (3 bytes); (400,500) gives both absolute (5 bytes). An absolute value keeps only its low
// 16 bits.
size_t genDlistEncodeStroke(uint8_t* out, uint8_t kind, int32_t lastX, int32_t lastY, int32_t x, int32_t y) {
    const int32_t dx = x - lastX, dy = y - lastY;
    // A stroke of no length is written as a y step of 0, because the decoder refuses a record that
    // gives no axis.
    if (dx == 0 && dy == 0) {
        out[0] = uint8_t(kind | kDlistYGiven);
        out[1] = 0;
        return 2;
    }
    if (dy == 0) {
        if (small(dx)) {
            out[0] = uint8_t(kind | kDlistXGiven);
            out[1] = uint8_t(int8_t(dx));
            return 2;
        }
        out[0] = uint8_t(kind | kDlistXGiven | kDlistAbsolute);
        putLe16(out + 1, uint16_t(x));
        return 3;
    }
    if (dx == 0) {
        if (small(dy)) {
            out[0] = uint8_t(kind | kDlistYGiven);
            out[1] = uint8_t(int8_t(dy));
            return 2;
        }
        out[0] = uint8_t(kind | kDlistYGiven | kDlistAbsolute);
        putLe16(out + 1, uint16_t(y));
        return 3;
    }
    if (small(dx) && small(dy)) {
        out[0] = uint8_t(kind | kDlistXGiven | kDlistYGiven);
        out[1] = uint8_t(int8_t(dx));
        out[2] = uint8_t(int8_t(dy));
        return 3;
    }
    out[0] = uint8_t(kind | kDlistXGiven | kDlistYGiven | kDlistAbsolute);
    putLe16(out + 1, uint16_t(x));
    putLe16(out + 3, uint16_t(y));
    return 5;
}

// A null colour or width is left out. An index in 0..255 takes one byte and any other index,
// negative ones included, takes two. A width in 0..255 takes one byte, else four. For example,
// index 7 with a true colour and width 300 sets Colour, TrueColour and WideWidth and writes
// 1+1+3+4 = 9 bytes. The code byte is written last because the flags are known only at the end.
size_t genDlistEncodeState(uint8_t* out, const DrawColour* colour, const int32_t* width) {
    size_t n = 1;
    uint8_t flags = 0;
    if (colour) {
        if (colour->index >= 0 && colour->index <= 255) {
            flags |= kDlistStateColour;
            out[n++] = uint8_t(colour->index);
        } else {
            flags |= kDlistStateWideColour;
            putLe16(out + n, uint16_t(colour->index));
            n += 2;
        }
        if (colour->isTrueColour()) {
            flags |= kDlistStateTrueColour;
            out[n++] = dbRedOf(colour->trueColour);
            out[n++] = dbGreenOf(colour->trueColour);
            out[n++] = dbBlueOf(colour->trueColour);
        }
    }
    if (width) {
        if (*width >= 0 && *width <= 255) {
            flags |= kDlistStateWidth;
            out[n++] = uint8_t(*width);
        } else {
            flags |= kDlistStateWideWidth;
            putLe32(out + n, uint32_t(*width));
            n += 4;
        }
    }
    out[0] = uint8_t(kDlistState | flags);
    return n;
}

// The caller writes the `size` payload bytes right after this head; the size sits at offset 2.
size_t genDlistEncodeHostRecordHead(uint8_t* out, uint8_t kind, uint32_t size) {
    out[0] = kDlistHostRecord;
    out[1] = kind;
    putLe32(out + 2, size);
    return kDlistHostRecordHead;
}

// Checks the state bit first, then polygon, then host record, and only then stroke. Every failure
// returns before `p` moves. Only a stroke changes lastX and lastY.
bool genDlistDecode(const uint8_t*& p, const uint8_t* end, int32_t& lastX, int32_t& lastY, DlistRecord& out) {
    if (p >= end) return false;
    const uint8_t code = p[0];
    const size_t left = size_t(end - p);
    // Cleared for every record so that a non-state record never shows the flags of the one before
    // it.
    out.hasColour = out.hasWidth = false;
    if (code & kDlistState) {
        const uint8_t flags = code & 0x7F;
        const size_t need = 1 + ((flags & kDlistStateColour) ? 1 : 0) +
                            ((flags & kDlistStateWideColour) ? 2 : 0) + ((flags & kDlistStateWidth) ? 1 : 0) +
                            ((flags & kDlistStateWideWidth) ? 4 : 0) + ((flags & kDlistStateTrueColour) ? 3 : 0);
        const bool colourGiven = (flags & (kDlistStateColour | kDlistStateWideColour)) != 0;
        // Flags above 0x1F are unknown. A true colour with no index colour is refused because it
        // is laid onto the decoded index colour. The length is checked before any byte is read.
        if (flags > 0x1F || need > left || ((flags & kDlistStateTrueColour) && !colourGiven)) return false;
        const uint8_t* q = p + 1;
        out.kind = DlistRecord::Kind::State;
        if (flags & kDlistStateColour) {
            out.hasColour = true;
            out.colour = dbIndexColour(*q++);
        } else if (flags & kDlistStateWideColour) {
            out.hasColour = true;
            out.colour = dbIndexColour(int16_t(getLe16(q)));
            q += 2;
        }
        if (flags & kDlistStateTrueColour) {
            out.colour.trueColour = dbTrueColour(q[0], q[1], q[2]);
            q += 3;
        }
        if (flags & kDlistStateWidth) {
            out.hasWidth = true;
            out.width = *q++;
        } else if (flags & kDlistStateWideWidth) {
            out.hasWidth = true;
            out.width = int32_t(getLe32(q));
            q += 4;
        }
        p += need;
        return true;
    }
    if (code & kDlistPolygon) {
        // A polygon bracket is one byte; it is a poly-polygon bracket only when every bit of
        // kDlistPolyPolygon is set.
        if (code > (kDlistPolyPolygon | kDlistGlyphFill)) return false;
        out.kind = (code & kDlistPolyPolygon) == kDlistPolyPolygon ? DlistRecord::Kind::PolyPolygonBracket
                                                                   : DlistRecord::Kind::PolygonBracket;
        out.glyph = (code & kDlistGlyphFill) != 0;
        ++p;
        return true;
    }
    if (code & kDlistHostRecord) {
        // The size is checked against the bytes left after the head, and left is checked first so
        // the subtraction cannot wrap. out.host points into the cell's own bytes.
        if (code != kDlistHostRecord || left < kDlistHostRecordHead) return false;
        const size_t size = getLe32(p + 2);
        if (size > left - kDlistHostRecordHead) return false;
        out.kind = DlistRecord::Kind::HostRecord;
        out.hostKind = p[1];
        out.host = p + kDlistHostRecordHead;
        out.hostSize = size;
        p += kDlistHostRecordHead + size;
        return true;
    }
    const uint8_t kind = code & (kDlistMove | kDlistLine);
    const bool xGiven = code & kDlistXGiven, yGiven = code & kDlistYGiven;
    // A stroke must be exactly a move or a line and must give at least one axis.
    if ((kind != kDlistMove && kind != kDlistLine) || (!xGiven && !yGiven)) return false;
    const bool absolute = code & kDlistAbsolute;
    const size_t need = 1 + (xGiven ? (absolute ? 2 : 1) : 0) + (yGiven ? (absolute ? 2 : 1) : 0);
    if (need > left) return false;
    const uint8_t* q = p + 1;
    int32_t x = lastX, y = lastY;
    if (xGiven) {
        // An axis that is not given keeps its last value. Steps are signed: from (100,100), the
        // bytes 0x0A and 0xF6 give (110,90). Absolute values read back as 0..65535.
        x = absolute ? int32_t(getLe16(q)) : lastX + int8_t(*q);
        q += absolute ? 2 : 1;
    }
    if (yGiven) y = absolute ? int32_t(getLe16(q)) : lastY + int8_t(*q);
    out.kind = kind == kDlistMove ? DlistRecord::Kind::Move : DlistRecord::Kind::Line;
    // The decoded point becomes the last point for the cell's next stroke.
    out.x = lastX = x;
    out.y = lastY = y;
    p += need;
    return true;
}

} // namespace tracemill
