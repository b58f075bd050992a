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

using number_text::ShortText;

// The text of every integer below 1,000 (a page's whole points), and, for two and three
// decimals, the trimmed fraction of every count of hundredths or thousandths: "" for 0, ".5"
// for 50, ".05" for 5. A usual number is then two copies.
constexpr uint32_t kTableSize = number_text::kWholeCount;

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

template <size_t Size, typename Make>
constexpr std::array<ShortText, Size> makeTable(Make make) {
    std::array<ShortText, Size> table{};
    for (uint32_t i = 0; i < Size; ++i) table[i] = make(i);
    return table;
}

} // namespace

namespace number_text {

constexpr std::array<ShortText, kWholeCount> kWholeTexts = makeTable<kWholeCount>(integerText);
constexpr std::array<ShortText, 100> kHundredthTexts =
    makeTable<100>([](uint32_t n) { return fractionText(n, 2); });

} // namespace number_text

namespace {

constexpr std::array<ShortText, 1000> kThousandthTexts =
    makeTable<1000>([](uint32_t n) { return fractionText(n, 3); });

using number_text::kHundredthTexts;
using number_text::kWholeTexts;
using number_text::AppendShort;

// The digits of `units`, an integer `Decimals` decimal places above the value written, with
// the point among them; with `trim`, the fraction's trailing zeros and a point left at the end
// are dropped. A template per number of decimals, so that each division is by a constant.
template <int Decimals>
size_t WriteScaled(uint32_t units, bool negative, char* out, bool trim) {
    constexpr uint32_t kScale = [] {
        uint32_t scale = 1;
        for (int i = 0; i < Decimals; ++i) scale *= 10;
        return scale;
    }();
    char* next = out;
    if (negative) *next++ = '-';
    const uint32_t whole = units / kScale;
    uint32_t fraction = units - whole * kScale;
    next = whole < kTableSize ? AppendShort(next, kWholeTexts[whole]) : std::to_chars(next, next + 10, whole).ptr;
    if constexpr (Decimals == 2 || Decimals == 3) {
        if (trim) {
            next = AppendShort(next, Decimals == 2 ? kHundredthTexts[fraction] : kThousandthTexts[fraction]);
            *next = '\0';
            return size_t(next - out);
        }
    }
    int digits = Decimals;
    if (trim) {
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

// The common case of the vector files (a coordinate of a page, a colour component) written
// from an integer instead of through the general conversion; 0 when the value is not such a
// case (too large or not finite), and the caller takes the general way. The
// text is that of std::to_chars in fixed notation, trimmed when asked.
size_t FormatQuick(double value, char* out, int decimals, bool trim) {
    uint32_t units;
    if (decimals > kQuickDecimals || !number_text::RoundScaled(value, kPowersOfTen[decimals], &units)) return 0;
    const bool negative = std::signbit(value);
    switch (decimals) {
    case 0: return WriteScaled<0>(units, negative, out, trim);
    case 1: return WriteScaled<1>(units, negative, out, trim);
    case 2: return WriteScaled<2>(units, negative, out, trim);
    case 3: return WriteScaled<3>(units, negative, out, trim);
    case 4: return WriteScaled<4>(units, negative, out, trim);
    case 5: return WriteScaled<5>(units, negative, out, trim);
    default: return WriteScaled<6>(units, negative, out, trim);
    }
}

} // namespace

size_t FormatFixed(double value, char* out, int decimals) {
    decimals = std::clamp(decimals, 0, kMaxDeviceDecimals);
    if (const size_t length = FormatQuick(value, out, decimals, false)) return length;
    const std::to_chars_result result =
        std::to_chars(out, out + kDeviceNumberBufferSize - 1, value, std::chars_format::fixed, decimals);
    *result.ptr = '\0';
    return size_t(result.ptr - out);
}

size_t FormatDeviceNumber(double value, char* out, int decimals) {
    decimals = std::clamp(decimals, 0, kMaxDeviceDecimals);
    if (const size_t length = FormatQuick(value, out, decimals, true)) return length;
    size_t length = FormatFixed(value, out, decimals);
    if (std::find(out, out + length, '.') != out + length) {
        while (out[length - 1] == '0') --length;
        if (out[length - 1] == '.') --length;
        out[length] = '\0';
    }
    return length;
}

void AppendFixed(std::string& text, double value, int decimals) {
    char buffer[kDeviceNumberBufferSize];
    text.append(buffer, FormatFixed(value, buffer, decimals));
}

void AppendDeviceNumber(std::string& text, double value, int decimals) {
    char buffer[kDeviceNumberBufferSize];
    text.append(buffer, FormatDeviceNumber(value, buffer, decimals));
}

char* number_text::AppendHundredthsGeneral(double value, char* out) {
    return out + FormatDeviceNumber(value, out, 2);
}

char* number_text::AppendHundredthsPairApart(double x, double y, char between, char* out) {
    out = AppendHundredths(x, out);
    *out++ = between;
    return AppendHundredths(y, out);
}

std::string FormatDeviceNumber(double value, int decimals) {
    std::string text;
    AppendDeviceNumber(text, value, decimals);
    return text;
}

} // namespace tracemill::render
