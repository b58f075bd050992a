// The string stream of DWG records from 2007 on: the texts of a record (or of the header
// variables and classes) are kept apart from its other fields, at the end of its data, as
// UTF-16 texts. The data part of the record ends at a known bit E; the bit at E - 1 says whether
// texts exist; the 16 bits before it give the size of the texts in bits, and when its top bit is
// set the 16 bits before those give its high part. The texts lie just before the size.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/read/dwg_bit_reader.h"

namespace tracemill {

enum class StringStreamStatus : uint8_t {
    Absent,  // the flag bit says the record has no texts
    Present, // the texts lie in [start, start + size)
    Damaged, // the end, flag or size do not fit the data
};

struct StringStreamPlace {
    StringStreamStatus status = StringStreamStatus::Damaged;
    uint64_t start = 0; // bit where the texts start, and where the other fields end
    uint64_t size = 0;  // bits of texts
};

// Locates the string stream of data that ends at bit `end` of `bits` (its range); never reads
// outside the range.
StringStreamPlace rdLocateStringStream(const BitReader& bits, uint64_t end);

// TU: a BS count of UTF-16 units, then the units, little-endian; converted to the text of
// `codePage` as the drawing keeps text: characters the page lacks become "\U+XXXX" escapes.
// A count beyond what is left marks the reader overrun and leaves `out` empty; a text of more
// than `maxLength` bytes is cut to it (whole characters).
void rdUnicodeText(BitReader& reader, std::string& out, size_t maxLength, int codePage);

} // namespace tracemill
