#include "app/render/devices/device_number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tracemill::render {

namespace {

constexpr int kQuickDecimals = 6;
constexpr double kPowersOfTen[kQuickDecimals + 1] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
// Scaled values below this are rounded through an integer; the product's error is then below
// 2^31 x 2^-53 = 2^-22, so a fraction farther than kTieMargin from one half rounds as the
// exact value does.
constexpr double kQuickLimit = 2147483648.0;
constexpr double kTieMargin = 1e-6;

// A short text kept whole, copied as one 8-byte word.
struct ShortText {
    char text[7];
    uint8_t length;
};

// The text of every integer below 1,000 (a page's whole points), and, for two and three
// decimals, the trimmed fraction of every count of hundredths or thousandths: "" for 0, ".5"
// for 50, ".05" for 5. A usual number is then two copies.
constexpr int kTableDecimals = 3;
constexpr uint32_t kTableSize = 1000;

constexpr ShortText integerText(uint32_t n) {
    ShortText t{};
    char digits[3] = {};
    int count = 0;
    do {
        digits[count++] = char('0' + n % 10);
        n /= 10;
    } while (n != 0);
    for (int i = 0; i < count; ++i) t.text[i] = digits[count - 1 - i];
    t.length = uint8_t(count);
    return t;
}

constexpr ShortText fractionText(uint32_t n, int decimals) {
    ShortText t{};
    int digits = decimals;
    while (digits > 0 && n % 10 == 0) {
        n /= 10;
        --digits;
    }
    if (digits == 0) return t;
    t.text[0] = '.';
    for (int i = digits; i >= 1; --i) {
        t.text[i] = char('0' + n % 10);
        n /= 10;
    }
    t.length = uint8_t(digits + 1);
    return t;
}

template <typename Make>
constexpr std::array<ShortText, kTableSize> makeTable(uint32_t size, Make make) {
    std::array<ShortText, kTableSize> table{};
    for (uint32_t i = 0; i < size; ++i) table[i] = make(i);
    return table;
}

constexpr std::array<ShortText, kTableSize> kIntegerTexts = makeTable(kTableSize, integerText);
constexpr std::array<ShortText, kTableSize> kFractionTexts[kTableDecimals + 1] = {
    {},
    {},
    makeTable(100, [](uint32_t n) { return fractionText(n, 2); }),
    makeTable(1000, [](uint32_t n) { return fractionText(n, 3); }),
};

char* appendShort(char* next, const ShortText& piece) {
    std::memcpy(next, &piece, sizeof piece); // the length byte too, overwritten next
    return next + piece.length;
}

// The digits of `units`, an integer `Decimals` decimal places above the value written, with
// the point among them; with `Trim`, the fraction's trailing zeros and a point left at the end
// are dropped. A template per number of decimals, so that each division is by a constant.
template <int Decimals, bool Trim>
size_t WriteScaled(uint32_t units, bool negative, char* out) {
    constexpr uint32_t kScale = [] {
        uint32_t scale = 1;
        for (int i = 0; i < Decimals; ++i) scale *= 10;
        return scale;
    }();
    char* next = out;
    if (negative) *next++ = '-';
    const uint32_t whole = units / kScale;
    uint32_t fraction = units - whole * kScale;
    next = whole < kTableSize ? appendShort(next, kIntegerTexts[whole]) : std::to_chars(next, next + 10, whole).ptr;
    if constexpr (Trim && (Decimals == 2 || Decimals == 3)) {
        next = appendShort(next, kFractionTexts[Decimals][fraction]);
        *next = '\0';
        return size_t(next - out);
    }
    int digits = Decimals;
    if constexpr (Trim) {
        if (fraction == 0) digits = 0;
        while (digits > 0 && fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
    }
    if (digits > 0) {
        *next++ = '.';
        for (int i = digits - 1; i >= 0; --i) {
            next[i] = char('0' + fraction % 10);
            fraction /= 10;
        }
        next += digits;
    }
    *next = '\0';
    return size_t(next - out);
}

// The units of the last decimal a magnitude near a rounding tie rounds to: `below` or the
// next. The tie (below + 1/2) / 10^decimals is compared with the magnitude exactly: the fused
// multiply-add rounds once, so its result has the sign of magnitude x 2 x 10^decimals - (2
// below + 1) and is zero only on the tie itself, which rounds to the even neighbour as printf
// and std::to_chars round it. (A page coordinate of a vector device, a thousandth of a point
// plus a half, lies on or next to such a tie in one number of ten.)
[[gnu::noinline]] uint32_t RoundNearTie(double magnitude, uint32_t below, int decimals) {
    const double offset = std::fma(magnitude, 2.0 * kPowersOfTen[decimals], -(2.0 * below + 1.0));
    if (offset > 0.0) return below + 1;
    if (offset < 0.0) return below;
    return below + (below & 1);
}

// The common case of the vector files (a coordinate of a page, a colour component) written
// from an integer instead of through the general conversion; 0 when the value is not such a
// case (too large or not finite), and the caller takes the general way. The text is that of
// std::to_chars in fixed notation, trimmed with `Trim`.
// Inline wherever it is used: a point of a vector file is two of these.
template <int Decimals, bool Trim>
[[gnu::always_inline]] inline size_t FormatQuick(double value, char* out) {
    const double magnitude = std::fabs(value);
    const double scaled = magnitude * kPowersOfTen[Decimals];
    if (!(scaled < kQuickLimit)) return 0;
    const uint32_t below = uint32_t(scaled);
    const double fractionPart = scaled - double(below);
    // Farther than kTieMargin from the tie, the rounded product rounds as the exact value does.
    const uint32_t units = std::fabs(fractionPart - 0.5) < kTieMargin ? RoundNearTie(magnitude, below, Decimals)
                                                                       : below + (fractionPart > 0.5 ? 1 : 0);
    return WriteScaled<Decimals, Trim>(units, std::signbit(value), out);
}

template <bool Trim>
size_t FormatQuick(double value, char* out, int decimals) {
    switch (decimals) {
    case 0: return FormatQuick<0, Trim>(value, out);
    case 1: return FormatQuick<1, Trim>(value, out);
    case 2: return FormatQuick<2, Trim>(value, out);
    case 3: return FormatQuick<3, Trim>(value, out);
    case 4: return FormatQuick<4, Trim>(value, out);
    case 5: return FormatQuick<5, Trim>(value, out);
    case kQuickDecimals: return FormatQuick<kQuickDecimals, Trim>(value, out);
    default: return 0;
    }
}

} // namespace

size_t FormatFixed(double value, char* out, int decimals) {
    decimals = std::clamp(decimals, 0, kMaxDeviceDecimals);
    if (const size_t length = FormatQuick<false>(value, out, decimals)) return length;
    const std::to_chars_result result =
        std::to_chars(out, out + kDeviceNumberBufferSize - 1, value, std::chars_format::fixed, decimals);
    *result.ptr = '\0';
    return size_t(result.ptr - out);
}

size_t FormatDeviceNumber(double value, char* out, int decimals) {
    decimals = std::clamp(decimals, 0, kMaxDeviceDecimals);
    if (const size_t length = FormatQuick<true>(value, out, decimals)) return length;
    size_t length = FormatFixed(value, out, decimals);
    if (std::find(out, out + length, '.') != out + length) {
        while (out[length - 1] == '0') --length;
        if (out[length - 1] == '.') --length;
        out[length] = '\0';
    }
    return length;
}

size_t FormatDevicePoint(double x, double y, int decimals, char* out) {
    // Two decimals, the vector files' points, go the quick way without a choice per number.
    const auto one = [decimals](double value, char* at) {
        if (decimals == 2) {
            if (const size_t length = FormatQuick<2, true>(value, at)) return length;
        }
        return FormatDeviceNumber(value, at, decimals);
    };
    size_t length = one(x, out);
    out[length++] = ' ';
    return length + one(y, out + length);
}

void AppendFixed(std::string& text, double value, int decimals) {
    char buffer[kDeviceNumberBufferSize];
    text.append(buffer, FormatFixed(value, buffer, decimals));
}

void AppendDeviceNumber(std::string& text, double value, int decimals) {
    char buffer[kDeviceNumberBufferSize];
    text.append(buffer, FormatDeviceNumber(value, buffer, decimals));
}

std::string FormatDeviceNumber(double value, int decimals) {
    std::string text;
    AppendDeviceNumber(text, value, decimals);
    return text;
}

} // namespace tracemill::render
