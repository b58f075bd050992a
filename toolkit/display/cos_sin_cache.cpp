/*
 * Caches cosine and sine on each thread in 1024 slots. A slot is picked by the top 10 bits of the
 * angle's bit pattern multiplied by a constant. A slot holding another angle is overwritten, so a
 * result always comes from std::cos and std::sin of the same bits.
 */
#include "toolkit/display/cos_sin_cache.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace tracemill {

CosSin genCosSin(double angle) {
    struct Kept {
        uint64_t angle = 0;
        bool known = false;
        CosSin value{};
    };
    static constexpr int kKeptBits = 10;
    thread_local std::array<Kept, size_t(1) << kKeptBits> kept;
    const uint64_t bits = std::bit_cast<uint64_t>(angle);
    Kept& k = kept[size_t((bits * 0x9E3779B97F4A7C15u) >> (64 - kKeptBits))];
    // The known flag tells an empty slot from one that holds +0.0, whose bit pattern equals the
    // default.
    if (!k.known || k.angle != bits) k = {bits, true, {std::cos(angle), std::sin(angle)}};
    return k.value;
}

} // namespace tracemill
