// A name of up to 16 bytes held as two words and its length: the caches of the readers that
// meet the same few names again and again (the kinds of entities, layers, linetypes) compare
// and hash such a name in a few instructions, without a call per comparison.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/byte_order.h"


namespace tracemill {

struct ShortName {
    static constexpr size_t kMaxSize = 16;
    uint64_t low = 0;   // bytes 0 to 7, the first in the lowest bits; 0 past the name's end
    uint64_t high = 0;  // bytes 8 to 15 alike
    uint32_t size = 0;
    bool valid = false;  // false: no name, or one longer than kMaxSize

    // The name's bytes as words (not valid for a longer name). No byte past the name is read.
    [[gnu::always_inline]] static ShortName of(std::string_view name) {
        ShortName key;
        const size_t n = name.size();
        if (n > kMaxSize) return key;
        const auto* p = reinterpret_cast<const uint8_t*>(name.data());
        key.size = uint32_t(n);
        key.valid = true;
        if (n >= 8) {
            key.low = getLe64(p);
            // Bytes 8 to n-1 are the top n-8 bytes of the word that ends the name.
            if (n > 8) key.high = getLe64(p + n - 8) >> (8 * (16 - n));
        } else if (n >= 4) {
            // Two words of four that overlap: the shared bytes are the same in both.
            key.low = uint64_t(getLe32(p)) | (uint64_t(getLe32(p + n - 4)) << (8 * (n - 4)));
        } else if (n > 0) {
            key.low = uint64_t(p[0]) | (uint64_t(p[n / 2]) << (8 * (n / 2))) | (uint64_t(p[n - 1]) << (8 * (n - 1)));
        }
        return key;
    }

    // A hash of the bytes and the length, well mixed in its high bits.
    uint64_t hash() const { return (low * 0x9E3779B97F4A7C15ull) ^ ((high + size) * 0xC2B2AE3D27D4EB4Full); }

    friend bool operator==(const ShortName& a, const ShortName& b) {
        return a.low == b.low && a.high == b.high && a.size == b.size && a.valid == b.valid;
    }

};

} // namespace tracemill
