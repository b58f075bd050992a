// The binary form of ACIS data ("ACIS BinaryFile"), which REGION, 3DSOLID and BODY entities of
// 2004 and later DWG files carry where older files carry SAT text. The binary form is the same
// records as the text, each value written as a tag byte and its bytes; the reader turns it into
// SAT text of the same records, which the solids kernel parses as it parses any text.
//
// The tags are those met in real files (the others are not known and refuse the stream):
//
//   0x04 integer (4 bytes)        0x0C reference (4 bytes; "$n")
//   0x06 double (8 bytes)         0x0D record word (1 length byte and the word)
//   0x07 string (1 length byte)   0x0E word part (1 length byte): joined to the next by '-'
//   0x0A true, 0x0B false         0x11 end of a record ('#')
//   0x0F start of a subtype ('{')  0x10 end of a subtype ('}')
//   0x12 literal text (4 length bytes): fields put into the text as they stand
//   0x13 position, 0x14 vector (3 doubles each)
//   0x15 enumeration (4 bytes)
//
// The numbers of the 4-byte and 8-byte values are little-endian. The stream starts with the
// 15 characters "ACIS BinaryFile" (or "ASM BinaryFile4", the streams of 2018 files), four
// untagged 4-byte integers (version, record count, body count, flags), three strings (product,
// modeller, date) and three doubles (unit, the distance and the angle resolution); it ends with
// the record word "End-of-ACIS-data" (or "End-of-ASM-data", the streams of 2013 files on).
//
// The text is written as the oldest writers wrote what a word holds there: a logical as the
// integer 1 (true) or 0 (false), an enumeration as its integer; strings as counted strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "toolkit/core/large_block.h"

namespace tracemill {

struct PendingBytes;

// The first bytes of a binary stream: the older mark and that of the newer modeller.
inline constexpr char kAcisBinaryMark[] = "ACIS BinaryFile";
inline constexpr char kAsmBinaryMark[] = "ASM BinaryFile4";

// The tags of the binary form.
enum AcisBinaryTag : uint8_t {
    kAcisTagInteger = 0x04,
    kAcisTagDouble = 0x06,
    kAcisTagString = 0x07,
    kAcisTagTrue = 0x0A,
    kAcisTagFalse = 0x0B,
    kAcisTagReference = 0x0C,
    kAcisTagWord = 0x0D,
    kAcisTagWordPart = 0x0E,
    kAcisTagSubtypeStart = 0x0F,
    kAcisTagSubtypeEnd = 0x10,
    kAcisTagRecordEnd = 0x11,
    kAcisTagLiteral = 0x12,
    kAcisTagPosition = 0x13,
    kAcisTagVector = 0x14,
    kAcisTagEnumeration = 0x15,
};

struct AcisBinaryText {
    std::string text;     // the SAT text of the records (empty when refused)
    size_t consumed = 0;  // bytes of the stream up to and including its end record
    std::string refusal;  // why the stream was refused; empty when it was read
};

// Reads a binary stream from the start of `stream` (which may go on past its end record) into
// SAT text. Every length and value is checked against the bytes there are: a stream that is cut
// short, holds a tag not known, a word that a text cannot hold or a number that is not finite
// is refused with its reason (`refusal`), and nothing is read past its end. True when read.
bool rdAcisBinaryToText(std::span<const uint8_t> stream, AcisBinaryText& out);
// The same, the text made straight in `text` (a record's stream), the bytes up to and including
// the end record in `consumed` and the reason of a refusal in `refusal`.
bool rdAcisBinaryToText(std::span<const uint8_t> stream, std::vector<uint8_t>& text, size_t& consumed,
                        std::string& refusal);
// Reads the stream as rdAcisBinaryToText does, refusing what it refuses, but makes no text: the
// check at load of a stream whose text is made later. True when the stream would be read.
bool rdAcisBinaryCheck(std::span<const uint8_t> stream, size_t& consumed, std::string& refusal);
// The text of a checked stream, into `text` (PendingBytes::make).
bool rdAcisBinaryMakeText(std::span<const uint8_t> stream, std::vector<uint8_t>& text);
// The SAT text of a checked stream (its bytes up to its end record), pending: a stream holding
// it makes the text when it is first read (paged_stream.h).
std::shared_ptr<const PendingBytes> rdAcisBinaryPendingText(LargeBuffer<uint8_t> stream);
// The same for a stream held elsewhere, which is copied.
std::shared_ptr<const PendingBytes> rdAcisBinaryPendingText(std::span<const uint8_t> stream);

} // namespace tracemill
