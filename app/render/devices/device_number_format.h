// Number text of the vector files, the same whatever the process locale: fixed notation with
// a given number of decimals as the C locale prints it ("%-.3f"), and the trimmed form of the
// SVG device and the PDF writer, which drops trailing zeros and a point left at the end.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tracemill::render {

// Decimals beyond this are written as this many.
inline constexpr int kMaxDeviceDecimals = 17;
// Room for every finite double at kMaxDeviceDecimals decimals, with sign and terminator.
inline constexpr size_t kDeviceNumberBufferSize = 336;

// Writes `value` with `decimals` digits after the point into `out`, which holds
// kDeviceNumberBufferSize characters; returns the length (the text is also terminated).
size_t FormatFixed(double value, char* out, int decimals);

// FormatFixed, then trailing zeros and a point left at the end removed: 12.50 at 2 gives
// "12.5", 3.0 gives "3", -0.004 gives "-0" (a negative value keeps its sign).
size_t FormatDeviceNumber(double value, char* out, int decimals);

// FormatDeviceNumber(value, out, 2) written at `out`, the end of the text returned (not
// terminated). The usual coordinate of a page (below 1,000) is written here from two tables,
// the others as FormatDeviceNumber writes them. Up to 8 bytes past the end may be overwritten:
// `out` has room for kDeviceNumberBufferSize + 8 characters.
[[gnu::always_inline]] inline char* AppendHundredths(double value, char* out);

void AppendFixed(std::string& text, double value, int decimals);
void AppendDeviceNumber(std::string& text, double value, int decimals);
std::string FormatDeviceNumber(double value, int decimals);

namespace number_text {

// A short text kept whole, copied as one 8-byte word (its length byte too, then overwritten).
struct ShortText {
    char text[7];
    uint8_t length;
};

// The texts of the integers below 1,000 and the trimmed fractions of the counts of hundredths
// ("" for 0, ".5" for 50, ".05" for 5).
inline constexpr uint32_t kWholeCount = 1000;
extern const std::array<ShortText, kWholeCount> kWholeTexts;
extern const std::array<ShortText, 100> kHundredthTexts;

inline char* AppendShort(char* out, const ShortText& piece) {
    std::memcpy(out, &piece, sizeof piece);
    return out + piece.length;
}

// The rounding error of magnitude x scale, `product` being the rounded product, exactly
// (Dekker's product: the magnitude split into halves of 26 bits, each times a scale of at most
// 20 bits exact). Inline arithmetic instead of std::fma, which is a library call on processors
// the build does not assume to have a fused multiply-add.
inline double ProductError(double magnitude, double scale, double product) {
    const double split = 134217729.0 * magnitude; // 2^27 + 1
    const double high = split - (split - magnitude);
    const double low = magnitude - high;
    return (high * scale - product) + low * scale;
}

// |value| x scale (a power of ten up to 10^6) rounded to the nearest integer as the exact
// product rounds, halves to even (as the C locale's printf and std::to_chars round); false when
// the product is not below 2^31 or not finite. The rounded product differs from the exact one
// by at most half its last place, so only a product that came out as an integer and a half
// needs the exact one's side of the half, which the product's rounding error gives.
inline bool RoundScaled(double value, double scale, uint32_t* units) {
    const double magnitude = std::fabs(value);
    const double product = magnitude * scale;
    if (!(product < 2147483648.0)) return false;
    const uint32_t below = uint32_t(product);
    const double fraction = product - double(below); // exact
    uint32_t up = fraction > 0.5 ? 1 : 0;
    if (fraction == 0.5) [[unlikely]] {
        const double error = ProductError(magnitude, scale, product);
        up = error > 0.0 || (error == 0.0 && (below & 1) != 0) ? 1 : 0;
    }
    *units = below + up;
    return true;
}

} // namespace number_text

namespace number_text {

// The numbers AppendHundredths leaves to the general conversion, out of the callers' loops.
[[gnu::cold, gnu::noinline]] char* AppendHundredthsGeneral(double value, char* out);
// The points AppendHundredthsPair leaves to AppendHundredths number by number (out of line, so
// that the callers' loops keep their registers).
[[gnu::noinline]] char* AppendHundredthsPairApart(double x, double y, char between, char* out);

} // namespace number_text

// Inline in every caller: a point's two numbers are most of a vector file's text.
[[gnu::always_inline]] inline char* AppendHundredths(double value, char* out) {
    uint32_t units = 0; // set by RoundScaled when it answers true; named here for the compiler
    // A whole part below 1,000 is in the table.
    if (number_text::RoundScaled(value, 100.0, &units) && units < number_text::kWholeCount * 100) [[likely]] {
        const uint32_t whole = units / 100;
        *out = '-';
        out += std::signbit(value) ? 1 : 0;
        out = number_text::AppendShort(out, number_text::kWholeTexts[whole]);
        return number_text::AppendShort(out, number_text::kHundredthTexts[units - whole * 100]);
    }
    return number_text::AppendHundredthsGeneral(value, out);
}

// A point's two numbers: AppendHundredths(x), the character `between`, AppendHundredths(y),
// the same text. Where both lie well within the tables and neither product is a rounding tie,
// both are rounded side by side in one vector register; otherwise each goes AppendHundredths'
// way. Up to 8 bytes past the end may be overwritten.
[[gnu::always_inline]] inline char* AppendHundredthsPair(double x, double y, char between, char* out) {
#if defined(__SSE2__)
    const __m128d values = _mm_set_pd(y, x);
    const __m128d hundred = _mm_set1_pd(100.0);
    const __m128d magnitudes = _mm_andnot_pd(_mm_set1_pd(-0.0), values);
    const __m128d products = _mm_mul_pd(magnitudes, hundred);
    // Below 99,999 (a NaN is not): truncated exactly, the rounded count stays below 100,000.
    if (_mm_movemask_pd(_mm_cmplt_pd(products, _mm_set1_pd(99999.0))) == 3) [[likely]] {
        const __m128i below = _mm_cvttpd_epi32(products);
        const __m128d fractions = _mm_sub_pd(products, _mm_cvtepi32_pd(below)); // exact
        const __m128d half = _mm_set1_pd(0.5);
        int up = _mm_movemask_pd(_mm_cmpgt_pd(fractions, half));
        // A product of an integer and a half takes the exact product's side of it, from the
        // product's rounding error (number_text::RoundScaled, lane by lane).
        if (const int ties = _mm_movemask_pd(_mm_cmpeq_pd(fractions, half))) [[unlikely]] {
            const __m128d split = _mm_mul_pd(_mm_set1_pd(134217729.0), magnitudes);
            const __m128d high = _mm_sub_pd(split, _mm_sub_pd(split, magnitudes));
            const __m128d low = _mm_sub_pd(magnitudes, high);
            const __m128d error =
                _mm_add_pd(_mm_sub_pd(_mm_mul_pd(high, hundred), products), _mm_mul_pd(low, hundred));
            const int above = _mm_movemask_pd(_mm_cmpgt_pd(error, _mm_setzero_pd()));
            const int on = _mm_movemask_pd(_mm_cmpeq_pd(error, _mm_setzero_pd()));
            const int odd =
                (_mm_cvtsi128_si32(below) & 1) | (_mm_cvtsi128_si32(_mm_srli_si128(below, 4)) & 1) << 1;
            up |= ties & (above | (on & odd));
        }
        const int negative = _mm_movemask_pd(values);
        const uint32_t unitsX = uint32_t(_mm_cvtsi128_si32(below)) + uint32_t(up & 1);
        const uint32_t unitsY = uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(below, 4))) + uint32_t(up >> 1);
        const uint32_t wholeX = unitsX / 100, wholeY = unitsY / 100;
        *out = '-';
        out += negative & 1;
        out = number_text::AppendShort(out, number_text::kWholeTexts[wholeX]);
        out = number_text::AppendShort(out, number_text::kHundredthTexts[unitsX - wholeX * 100]);
        *out++ = between;
        *out = '-';
        out += negative >> 1;
        out = number_text::AppendShort(out, number_text::kWholeTexts[wholeY]);
        return number_text::AppendShort(out, number_text::kHundredthTexts[unitsY - wholeY * 100]);
    }
    return number_text::AppendHundredthsPairApart(x, y, between, out);
#else
    out = AppendHundredths(x, out);
    *out++ = between;
    return AppendHundredths(y, out);
#endif
}

} // namespace tracemill::render
