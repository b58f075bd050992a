#include "app/render/devices/device_number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace tracemill::render {

namespace {

constexpr int kQuickDecimals = 6;
constexpr double kPowersOfTen[kQuickDecimals + 1] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
// Scaled values below this are rounded through an integer; the product's error is then below
// 2^31 x 2^-53 = 2^-22, so a fraction farther than kTieMargin from one half rounds as the
// exact value does.
constexpr double kQuickLimit = 2147483648.0;
constexpr double kTieMargin = 1e-6;

// The common case of the vector files (a coordinate of a page, a colour component) written
// from an integer instead of through the general conversion; 0 when the value is not such a
// case (too large, not finite, or too near a tie), and the caller takes the general way. The
// text is that of std::to_chars in fixed notation, trimmed when asked.
size_t FormatQuick(double value, char* out, int decimals, bool trim) {
    if (decimals > kQuickDecimals) return 0;
    const double scaled = std::fabs(value) * kPowersOfTen[decimals];
    if (!(scaled < kQuickLimit)) return 0;
    const uint32_t below = uint32_t(scaled);
    const double fractionPart = scaled - double(below);
    if (std::fabs(fractionPart - 0.5) < kTieMargin) return 0;
    uint32_t units = below + (fractionPart > 0.5 ? 1 : 0);
    int fraction = decimals;
    if (trim) {
        while (fraction > 0 && units % 10 == 0 && units != 0) {
            units /= 10;
            --fraction;
        }
        if (units == 0) fraction = 0;
    }
    // The digits, at least one before the point, written from the last.
    int count = 1;
    for (uint32_t rest = units / 10; rest != 0; rest /= 10) ++count;
    count = std::max(count, fraction + 1);
    const size_t sign = std::signbit(value) ? 1 : 0;
    const size_t length = sign + size_t(count) + (fraction > 0 ? 1 : 0);
    char* next = out + length;
    *next = '\0';
    for (int i = 0; i < fraction; ++i) {
        *--next = char('0' + units % 10);
        units /= 10;
    }
    if (fraction > 0) *--next = '.';
    do {
        *--next = char('0' + units % 10);
        units /= 10;
    } while (next > out + sign);
    if (sign) out[0] = '-';
    return length;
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

std::string FormatDeviceNumber(double value, int decimals) {
    std::string text;
    AppendDeviceNumber(text, value, decimals);
    return text;
}

} // namespace tracemill::render
