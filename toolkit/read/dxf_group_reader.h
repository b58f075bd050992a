// DXF group input: the one place where the DXF reader turns bytes of a file, ASCII or binary,
// into the current group, a group code and the one value whose type the code gives
// (dxf_value_type.h). Every section, table, entity and object reader calls rdDxfReadGroup and
// looks at the group it left; to read a group again they remember and restore positions
// through the input's tell and seek.
//
// The reader is the state of one load: its input, its encoding and version, and the current
// group. Reading a group allocates nothing once the text buffer has grown to the longest value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "base/byte_order.h"
#include "toolkit/core/handle.h"
#include "toolkit/core/version_index.h"
#include "toolkit/read/buffered_input.h"
#include "toolkit/read/dxf_value_type.h"
#include "toolkit/read/sanitize_double.h"

namespace tracemill {

// The longest value line of an ASCII file (after the cut at its first control character).
inline constexpr size_t kMaxDxfLineLength = 2050;
// The longest string value of a binary file.
inline constexpr size_t kMaxDxfBinaryText = 131071;

// Errors of the group input (the error callback is called with kErrorReasonBadDxfLine first).
inline constexpr int kErrorDxfLineTooLong = 298;  // a line or binary string beyond its limit
inline constexpr int kErrorDxfCodeLetter = 299;   // a letter in an ASCII group code line

// The code of a group whose code line could not be read (DxfGroupReader::keepDamagedCodes): no
// group of a file has it.
inline constexpr uint16_t kDxfDamagedCode = 0xFFFF;

// The highest group code a DXF file holds. A binary group of a higher code is damaged: the
// length of its value is unknown, and the reader passes over it and what follows up to the next
// record's (0, name) group (DxfGroupReader::unknownCodes); so is one of a code in a gap of the
// ranges (dxfCodeNoFileHolds).
inline constexpr uint16_t kDxfLastCode = 1071;

// Whether no DXF file holds a group of `code`: above kDxfLastCode, or in a gap between the
// ranges files use (80-89, 103-104, 106-109, 150-159, 180-209, 240-269, 482-998). A binary
// group of such a code is damaged as one above kDxfLastCode is: a (0, "POINT") group whose
// code became 200 would otherwise be read as a text of the record before it, and the two
// records as one.
inline constexpr bool dxfCodeNoFileHolds(uint16_t code) {
    return code > kDxfLastCode || (code >= 80 && code <= 89) || code == 103 || code == 104 ||
           (code >= 106 && code <= 109) || (code >= 150 && code <= 159) || (code >= 180 && code <= 209) ||
           (code >= 240 && code <= 269) || (code >= 482 && code <= 998);
}

// The current group. Only the field that belongs to the code is written; the others keep what
// earlier groups left. `text` holds the value line of every ASCII group; in binary files only
// string, handle and chunk groups (310-319 and 1004, as hexadecimal text) write it.
struct DxfGroup {
    uint16_t code = 0;
    std::string text;
    double real = 0.0;
    int16_t shortValue = 0;
    int32_t longValue = 0;
    Handle handle;
    bool fullPrecision = false; // writing: a real written with 16 decimals (a description's entry says so)
};

// Lines of an ASCII file whose number the reader could not read whole, found by their
// positions, each once however often the load's passes read them: the load tells them as a
// repair (the DXF driver's noteLoadRepairs). Values of number groups that hold no number (each
// read as 0), values with more than blanks after their number ("199,68" read as 199, "12px" as
// 12), and group codes with more after their number ("1.5" read as group 1).
inline constexpr size_t kMaxNotANumberPositions = 100000;
struct DxfNotANumber {
    std::set<uint64_t> positions;
    uint64_t firstPosition = 0;  // the first in the file: its position, code and value
    uint16_t firstCode = 0;
    std::string firstText;
};

struct DxfGroupReader {
    BufferedInput input;
    SourceFormat sourceFormat = SourceFormat::AsciiDxf;
    int versionIndex = kVersionUnknown;
    // Binary files: group codes of two bytes although the version is below R13 (set by
    // rdDxfBeginBinary for a file whose version the head does not name).
    bool twoByteCodes = false;
    DxfGroup group;
    std::string lineSpill; // a value line that had to leave the input's window
    // With haltOnFailure set, the first read that ends the file or fails halts the reader: every
    // later read gives 0 at once, without calling the error callback again, until a caller
    // clears `halted`. A walk that must not read past a failure (and its callers that look
    // ahead and give a group back) sees one failure, reported once.
    bool haltOnFailure = false;
    bool halted = false;
    DxfNotANumber notANumber;
    DxfNotANumber numberWithText;
    DxfNotANumber codeWithText;
    // While set (the walks over a file's ACDSDATA section, where one damaged line must cost only
    // the record it lies in), an ASCII group whose code line holds a letter, or whose code or
    // value line is too long, is read (the long line passed over to its end) as a group of code
    // kDxfDamagedCode instead of failing the read.
    bool keepDamagedCodes = false;
    // The error of the last line the reader refused (298, 299), 0 while it refused none: more
    // precise than the error of the section that could not be read because of it.
    int lineError = 0;
    // The texts of the file are UTF-8 (dxf_utf8_texts.h): the value of every text group read is
    // converted to this code page. -1: texts are kept as their bytes.
    int utf8CodePage = -1;
    // The groups whose UTF-8 text held bytes that are no UTF-8 (each read as U+FFFD), by the
    // position where each group starts: the load tells them once, with the first.
    DxfNotANumber notUtf8;
    // The groups of a binary file of a code no file holds (dxfCodeNoFileHolds), by the position
    // where each starts, with the first's code: each was passed over with what follows it up to
    // the next record, and the load tells them once.
    DxfNotANumber unknownCodes;
};

// `text` of a group of `code` that starts at `start`, UTF-8, converted into the reader's code
// page; a text that held bytes that are no UTF-8 is noted in `reader.notUtf8`.
void rdDxfTakeUtf8Text(DxfGroupReader& reader, std::string& text, uint16_t code, uint64_t start);

// The reader's own error for a line it refused (rdDxfReadGroup's 298 and 299) in place of the
// error of the section that stopped on it; 0 (the error kept) when it refused no line.
int rdDxfKeepLineError(const DxfGroupReader& reader);

// Reads the next group into reader.group. Comments (999) are passed over, except a last one at
// the end of the file. Result 1, or 0 at the end of the file (no error number) or on an error:
// 298 a line longer than kMaxDxfLineLength (or a binary string longer than
// kMaxDxfBinaryText), 299 a letter in an ASCII group code line; both call the error callback
// with 6 first.
int rdDxfReadGroup(DxfGroupReader& reader);

// Whether the binary file's group codes take two bytes (from R13 on, or as its first group
// showed); one byte otherwise, with 255 announcing a two-byte code.
inline bool rdDxfTwoByteCodes(const DxfGroupReader& reader) {
    return reader.twoByteCodes || reader.versionIndex >= kVersionAC1012;
}

// The text of groups that a caller of rdDxfReadGroupWithout leaves unread: of a group whose
// value is a number (its number is read), and of a handle (5), subclass marker (100) or owner
// (330) group (the handle of a 5 is read, an owner is not read at all).
inline constexpr uint8_t kDxfTextOfNumbers = 1;
inline constexpr uint8_t kDxfTextOfRecordParts = 2;

// As rdDxfReadGroup, but group.text keeps what it held for a group whose text `unreadText`
// names: a reader that never looks at such texts spares their copies.
int rdDxfReadGroupWithout(DxfGroupReader& reader, uint8_t unreadText);

// rdDxfReadGroupWithout for a binary file of two-byte codes whose window holds at least the
// longest group of a fixed size: the group is read where it lies when the window holds it
// whole (but a comment), else the general way.
int rdDxfReadBinaryGroupInPlace(DxfGroupReader& reader, uint8_t unreadText);

// The zero bytes of the 8-byte word at `p` as marks: in a word x, (x - 0x01..01) & ~x &
// 0x80..80 marks them, and its lowest mark is always a true one (a binary text's end).
inline uint64_t rdDxfZeroMarks(const uint8_t* p) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    return (word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull;
}

// rdDxfReadGroupWithout with the most frequent group of binary files, a coordinate or other
// double, read in place: a large drawing's entity pass reads millions of them.
inline int rdDxfNextGroupInline(DxfGroupReader& reader, uint8_t unreadText = 0) {
    BufferedInput& in = reader.input;
    if (reader.sourceFormat == SourceFormat::BinaryDxf && in.available() >= 10 && rdDxfTwoByteCodes(reader)) {
        const uint8_t* p = in.data();
        const uint16_t code = getLe16(p);
        if (dxfCodeForm(code).binary == DxfBinaryForm::Double) {
            reader.group.code = code;
            reader.group.real = SanitizeDouble(p + 2);
            in.advance(10);
            return 1;
        }
        return rdDxfReadBinaryGroupInPlace(reader, unreadText);
    }
    return unreadText ? rdDxfReadGroupWithout(reader, unreadText) : rdDxfReadGroup(reader);
}

// As rdDxfReadGroup (the same lines, codes, comments and errors), but only the code and the
// text of a code-0 group are stored: for walks that look for code-0 groups only.
int rdDxfSkimGroup(DxfGroupReader& reader);

// Skims groups up to the next code-0 group, as rdDxfSkimGroup does one by one; `position` is
// where that group starts, and `groups` grows by the number of groups read. Binary groups
// that lie whole in the input's window are passed over without a call per group.
int rdDxfSkimToCodeZero(DxfGroupReader& reader, uint64_t& position, uint64_t& groups);

// Reads one text line into reader.group.text, cut at its first control character other than
// the tab. Result 1, 0 at the end of the file or for a line too long (error 298).
int rdDxfReadLine(DxfGroupReader& reader);

// Raw little-endian values straight from the input; 0 when the file ends inside the value.
// The double is sanitised.
double rdDxfReadRawDouble(DxfGroupReader& reader);
int32_t rdDxfReadRawLong(DxfGroupReader& reader);
int16_t rdDxfReadRawShort(DxfGroupReader& reader);

// Positions a binary file at its first group: past its sentinel, up to and including the first
// zero byte. When the version is unknown and the first group code's two bytes are both 0, the
// file has two-byte group codes. Result 0 when the file has no zero byte.
int rdDxfBeginBinary(DxfGroupReader& reader);

} // namespace tracemill
