/*
 * Reads the string stream of DWG records from 2007 on. rdLocateStringStream works backward from a
 * record's end bit (flag bit, then one or two size shorts) and reads only through copies of the
 * reader, so the caller's position never moves. rdUnicodeText reads one counted UTF-16 text and
 * turns it into code-page text.
 */
#include "toolkit/read/dwg_string_stream.h"

#include <vector>

#include "toolkit/core/code_page_text.h"
#include "toolkit/core/code_page_unicode.h"

namespace tracemill {

namespace {

constexpr unsigned kSizeBits = 16;
constexpr uint16_t kHighPartFollows = 0x8000;

// The 16 bits at `at` as a little-endian short.
uint16_t shortAt(const BitReader& bits, uint64_t at) {
    BitReader copy = bits;
    copy.seekBit(at);
    return rdRawShort(copy);
}

} // namespace

StringStreamPlace rdLocateStringStream(const BitReader& bits, uint64_t end) {
    StringStreamPlace place;
    const uint64_t rangeBits = uint64_t(bits.bytes().size()) * 8;
    // A zero end or an end past the data leaves the default Damaged status.
    if (end == 0 || end > rangeBits) return place;
    BitReader flag = bits;
    flag.seekBit(end - 1);
    if (!flag.readBit()) {
        place.status = StringStreamStatus::Absent;
        place.start = end - 1;
        return place;
    }
    uint64_t sizeAt = end - 1;
    // Each backward step is checked first so that the unsigned bit positions cannot wrap below
    // zero.
    if (sizeAt < kSizeBits) return place;
    sizeAt -= kSizeBits;
    uint64_t size = shortAt(bits, sizeAt);
    if (size & kHighPartFollows) {
        if (sizeAt < kSizeBits) return place;
        sizeAt -= kSizeBits;
        // The low short keeps 15 bits and the earlier short gives the high part: 0x8005 with a
        // high short of 2 gives 5 | (2 << 15) = 65541 bits.
        size = (size & (kHighPartFollows - 1)) | (uint64_t(shortAt(bits, sizeAt)) << 15);
    }
    // The texts must fit in the bits before the size. For example, with end 1000 the size sits at
    // 983, and a size of 200 puts the start at 783.
    if (size > sizeAt) return place;
    place.status = StringStreamStatus::Present;
    place.start = sizeAt - size;
    place.size = size;
    return place;
}

void rdUnicodeText(BitReader& reader, std::string& out, size_t maxLength, int codePage) {
    out.clear();
    const uint16_t count = rdBitShort(reader);
    // The count is checked against the bits left before the vector is allocated.
    if (uint64_t(count) * 16 > reader.bitsLeft()) {
        reader.markOverrun();
        return;
    }
    std::vector<uint16_t> units(count);
    for (uint16_t& unit : units)
        unit = rdRawShort(reader);
    // Some writers count a terminating NUL.
    size_t length = 0;
    // Only the units up to the first NUL are converted.
    while (length < units.size() && units[length] != 0)
        ++length;
    out = dbUtf16ToCodePageText(units.data(), length, codePage);
    // maxLength counts bytes. The cut keeps whole characters of the code page.
    if (out.size() > maxLength) out.resize(dbFittingLength(out, maxLength, codePage));
}

} // namespace tracemill
