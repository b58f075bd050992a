#include "toolkit/write/dxf/shortest_decimal.h"

#include <array>
#include <bit>
#include <cmath>

namespace tracemill {
namespace {

// A double is c x 2^q with c of 53 bits (the hidden bit set) for the magnitudes taken here:
// q from -73 to 1. The interval of values that round to it is scaled by 10^-k, k the power of
// ten just below its bounds (k from -23 to 0), so that its integer part has the length of the
// shortest significand or one digit more.
constexpr int kLeastPowerOfTen = 23; // the largest -k

using Wide = unsigned __int128;

// 10^n x 2^r + 1 with r such that the product lies in [2^125, 2^126): for n from 0 to 23 10^n
// has at most 77 bits, so the product is an integer and exact. Kept as its high bits (g >> 63)
// and its low 63 bits.
struct Scale {
    uint64_t high;
    uint64_t low;
};

constexpr std::array<Scale, kLeastPowerOfTen + 1> makeScales() {
    std::array<Scale, kLeastPowerOfTen + 1> scales{};
    Wide power = 1;
    for (int n = 0; n <= kLeastPowerOfTen; ++n) {
        int bits = 0;
        for (Wide p = power; p > 1; p >>= 1)
            ++bits;
        const Wide g = (power << (125 - bits)) + 1;
        scales[size_t(n)] = {uint64_t(g >> 63), uint64_t(g) & ((uint64_t(1) << 63) - 1)};
        power *= 10;
    }
    return scales;
}
constexpr std::array<Scale, kLeastPowerOfTen + 1> kScales = makeScales();

// floor(q log10 2), floor(log10(3/4 x 2^q)) and floor(e log2 10) for the small arguments used.
constexpr int floorLog10Pow2(int q) {
    return int((int64_t(q) * 661971961083LL) >> 41);
}
constexpr int floorLog10ThreeQuartersPow2(int q) {
    return int((int64_t(q) * 661971961083LL - 274743187321LL) >> 41);
}
constexpr int floorLog2Pow10(int e) {
    return (e * 1741647) >> 19;
}

uint64_t multiplyHigh(uint64_t a, uint64_t b) {
    return uint64_t((Wide(a) * b) >> 64);
}

// The scaled value cp x g / 2^127, rounded down, with its lowest bit set when anything was
// dropped (so that comparisons of bounds know a value lies strictly above an integer).
uint64_t roundToOdd(const Scale& g, uint64_t cp) {
    const uint64_t x1 = multiplyHigh(g.low, cp);
    const Wide y = Wide(g.high) * cp;
    const uint64_t y0 = uint64_t(y);
    const uint64_t y1 = uint64_t(y >> 64);
    const uint64_t z = (y0 >> 1) + x1;
    const uint64_t mask63 = (uint64_t(1) << 63) - 1;
    const uint64_t vbp = y1 + (z >> 63);
    return vbp | (((z & mask63) + mask63) >> 63);
}

ShortestDecimal withoutTrailingZeros(uint64_t significand, int exponent) {
    while (significand % 10 == 0) {
        significand /= 10;
        ++exponent;
    }
    return {significand, exponent};
}

} // namespace

bool wrShortestDecimal(double value, ShortestDecimal& decimal) {
    const double magnitude = std::fabs(value);
    if (!(magnitude >= kShortestDecimalLeast && magnitude < kShortestDecimalBound)) return false;
    const uint64_t bits = std::bit_cast<uint64_t>(magnitude);
    const int q = int(bits >> 52) - 1075;
    const uint64_t c = (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52);
    // An integer below 2^53 is its own shortest decimal.
    if (q < 0 && q > -53) {
        const uint64_t integer = c >> -q;
        if (integer << -q == c) {
            decimal = withoutTrailingZeros(integer, 0);
            return true;
        }
    }
    // The interval's bounds and the value, four times c: the lower bound lies half as far at a
    // power of two.
    const uint64_t odd = c & 1; // an odd c leaves its bounds out (they round to the even neighbour)
    const uint64_t cb = c << 2;
    const uint64_t cbr = cb + 2;
    uint64_t cbl;
    int k;
    if (c != (uint64_t(1) << 52)) {
        cbl = cb - 2;
        k = floorLog10Pow2(q);
    } else {
        cbl = cb - 1;
        k = floorLog10ThreeQuartersPow2(q);
    }
    const int h = q + floorLog2Pow10(-k) + 2;
    const Scale& g = kScales[size_t(-k)];
    const uint64_t vb = roundToOdd(g, cb << h);
    const uint64_t vbl = roundToOdd(g, cbl << h);
    const uint64_t vbr = roundToOdd(g, cbr << h);
    const uint64_t s = vb >> 2;
    if (s >= 100) {
        // One digit fewer: at most one of the two neighbours lies in the interval.
        const uint64_t sp10 = s / 10 * 10;
        const uint64_t tp10 = sp10 + 10;
        const bool upin = vbl + odd <= sp10 << 2;
        const bool wpin = (tp10 << 2) + odd <= vbr;
        if (upin != wpin) {
            decimal = withoutTrailingZeros(upin ? sp10 : tp10, k);
            return true;
        }
    }
    const uint64_t t = s + 1;
    const bool uin = vbl + odd <= s << 2;
    const bool win = (t << 2) + odd <= vbr;
    if (uin != win) {
        decimal = withoutTrailingZeros(uin ? s : t, k);
        return true;
    }
    // Both in the interval: the nearer, the even one at a tie.
    const int64_t cmp = int64_t(vb - ((s + t) << 1));
    decimal = withoutTrailingZeros(cmp < 0 || (cmp == 0 && (s & 1) == 0) ? s : t, k);
    return true;
}

} // namespace tracemill
