/*
 * Writes an ACIS body into an R13-style bit stream. wrDwgAcisDataR13 splits the SAT bytes into
 * length-prefixed blocks, patches the first block, and always finishes with wrDwgAcisTrailingBits.
 */
#include "toolkit/write/dwg13/acis_writer.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "base/byte_order.h"
#include "toolkit/core/sat_transform.h"

namespace tracemill {

void wrDwgAcisHeaderFixups(std::vector<uint8_t>& block) {
    const std::string_view text(reinterpret_cast<const char*>(block.data()), block.size());
    // Worked: the leading "13" of that text becomes "14".
    if (const size_t at = text.find("13 A CIS 4.0.2 NT"); at != std::string_view::npos) block[at + 1] = '4';
    size_t date = text.find("A pr");
    if (date == std::string_view::npos) date = text.find("A ug");
    if (date != std::string_view::npos && date >= 7 && block[date - 6] == '4') block[date - 6] = '5';
}

void wrDwgAcisDataR13(BitWriter& bits, const AcisBody& body) {
    const std::span<const uint8_t> sat = body.satText.bytes();
    if (!sat.empty()) {
        bits.putBits(0b01, 2);
        wrPutBitShort(bits, 1);
        std::vector<uint8_t> block;
        for (size_t at = 0; at < sat.size(); at += kDwgSatBlockSize) {
            const size_t n = std::min(kDwgSatBlockSize, sat.size() - at);
            block.assign(sat.begin() + ptrdiff_t(at), sat.begin() + ptrdiff_t(at + n));
            // The fixups see the raw first block, before dbSatTransform changes its bytes.
            if (at == 0) wrDwgAcisHeaderFixups(block);
            wrPutBitLong(bits, int32_t(n));
            for (uint8_t& c : block) c = dbSatTransform(c);
            wrPutRawBytes(bits, block.data(), block.size());
        }
        // A zero length ends the block list.
        wrPutBitLong(bits, 0);
    }
    wrDwgAcisTrailingBits(bits, body);
}

void wrDwgAcisTrailingBits(BitWriter& bits, const AcisBody& body) {
    const std::span<const uint8_t> trailing = body.trailingBits.bytes();
    if (trailing.size() < 5) {
        if (body.satText.bytes().empty() && body.noTrailingBits != 1) bits.putBits(0b11, 2);
        return;
    }
    if (trailing[0] == 0) bits.putBits(0b11, 2);
    // The bit count is read from bytes 1 to 4, little-endian. Bits follow, most significant first,
    // from byte 5: a count of 10 takes all of byte 5 and the top two bits of byte 6. Reading also
    // stops at the end of the stream.
    const uint32_t count = getLe32(&trailing[1]);
    for (uint32_t i = 0; i < count && 5 + i / 8 < trailing.size(); ++i)
        bits.putBit((trailing[5 + i / 8] >> (7 - i % 8)) & 1);
}

} // namespace tracemill
