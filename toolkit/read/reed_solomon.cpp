/*
 * Builds log and antilog tables for GF(256) from a field polynomial, derives the generator
 * polynomial from them, and uses both to encode and correct 255-byte code words. The constructor
 * must fill exp_, log_ and generator_ before multiply, power, inverse or encode read them. correct
 * computes syndromes, finds the error locator by Berlekamp-Massey, locates and sizes errors by
 * Chien search and Forney, and re-checks the mended word before writing it back. rdReedSolomonData
 * de-interleaves stored words one at a time, passes each through correct and appends only its data
 * bytes.
 */
#include "toolkit/read/reed_solomon.h"

namespace tracemill {

ReedSolomonCode::ReedSolomonCode(size_t parity, unsigned fieldPolynomial)
    : parity_(parity < kWordSize ? parity : kWordSize - 1) {
    // x doubles each step, and when bit 8 appears the polynomial is xored in to reduce it; with
    // 0x11D, 0x80 doubles to 0x100, and 0x100 ^ 0x11D gives 0x1D. log_ inverts exp_ for nonzero
    // values, and log_[0] stays 0.
    unsigned x = 1;
    for (int i = 0; i < 255; ++i) {
        exp_[size_t(i)] = uint8_t(x);
        log_[x] = i;
        x <<= 1;
        if (x & 0x100) x ^= fieldPolynomial;
    }
    // The second copy lets multiply index log a + log b, up to 508, without reducing modulo 255.
    for (size_t i = 255; i < exp_.size(); ++i) exp_[i] = exp_[i - 255];
    // g(x) = (x - a^1)(x - a^2) ... (x - a^parity)
    generator_.assign(1, 1);
    for (size_t root = 1; root <= parity_; ++root) {
        // Multiplying by (x - r), which is (x + r) in characteristic 2, shifts each coefficient up
        // one degree and adds r times it; for root 1, r = 2 turns g = 1 into [2, 1], that is x +
        // 2.
        std::vector<uint8_t> next(generator_.size() + 1, 0);
        const uint8_t r = power(int(root));
        for (size_t i = 0; i < generator_.size(); ++i) {
            next[i + 1] ^= generator_[i];
            next[i] ^= multiply(generator_[i], r);
        }
        generator_ = std::move(next);
    }
}

uint8_t ReedSolomonCode::multiply(uint8_t a, uint8_t b) const {
    // Zero has no logarithm, so it is handled before the tables are read.
    if (a == 0 || b == 0) return 0;
    return exp_[size_t(log_[a] + log_[b])];
}

uint8_t ReedSolomonCode::power(int exponent) const {
    // The exponent is brought into 0..254, so -1 becomes 254; this gives the negative powers the
    // Chien search asks for.
    exponent %= 255;
    if (exponent < 0) exponent += 255;
    return exp_[size_t(exponent)];
}

uint8_t ReedSolomonCode::inverse(uint8_t a) const {
    // a^-1 = a^(255 - log a), since a^255 = 1.
    return power(255 - log_[a]);
}

void ReedSolomonCode::encode(std::span<uint8_t> word) const {
    // A span of the wrong size is left unchanged.
    if (word.size() != kWordSize) return;
    // The parity q(x) is the remainder of x^parity * d(x) by g(x): then d(r) + r^k q(r) = 0 at
    // every root r, since r^255 = 1.
    const size_t k = dataSize();
    std::vector<uint8_t> rest(kWordSize, 0);
    // Placing the data at degrees parity and up multiplies d(x) by x^parity.
    for (size_t i = 0; i < k; ++i) rest[i + parity_] = word[i];
    for (size_t degree = kWordSize - 1; degree >= parity_; --degree) {
        const uint8_t lead = rest[degree];
        if (lead == 0) continue;
        // g is monic: take lead * x^(degree - parity) * g(x) away.
        for (size_t i = 0; i <= parity_; ++i) rest[degree - parity_ + i] ^= multiply(lead, generator_[i]);
    }
    // The remainder becomes the parity bytes, after the data bytes.
    for (size_t i = 0; i < parity_; ++i) word[k + i] = rest[i];
}

int ReedSolomonCode::correct(std::span<uint8_t> word) const {
    if (word.size() != kWordSize) return -1;
    // With 2t syndromes, up to t = parity / 2 byte errors can be located.
    const size_t twoT = parity_;
    // Syndromes S_j = r(a^(j + 1)).
    std::vector<uint8_t> syndromes(twoT, 0);
    bool intact = true;
    for (size_t j = 0; j < twoT; ++j) {
        const uint8_t root = power(int(j + 1));
        uint8_t sum = 0;
        // Horner's rule from the highest byte, since byte i is the coefficient of x^i.
        for (size_t i = kWordSize; i-- > 0;) sum = uint8_t(multiply(sum, root) ^ word[i]);
        syndromes[j] = sum;
        intact = intact && sum == 0;
    }
    // All-zero syndromes leave the word untouched and report 0 bytes mended.
    if (intact) return 0;

    // The error locator by Berlekamp-Massey.
    std::vector<uint8_t> locator(twoT + 1, 0), previous(twoT + 1, 0);
    locator[0] = previous[0] = 1;
    // length is the current locator degree, shift the power of x applied to previous, and
    // lastDiscrepancy the discrepancy saved when length last changed.
    size_t length = 0, shift = 1;
    uint8_t lastDiscrepancy = 1;
    for (size_t n = 0; n < twoT; ++n) {
        uint8_t d = syndromes[n];
        for (size_t i = 1; i <= length; ++i) d ^= multiply(locator[i], syndromes[n - i]);
        if (d == 0) {
            ++shift;
            continue;
        }
        const uint8_t scale = multiply(d, inverse(lastDiscrepancy));
        std::vector<uint8_t> before = locator;
        // Lambda -= (d / b) x^shift B(x); terms pushed past degree 2t are dropped.
        for (size_t i = 0; i + shift <= twoT; ++i) locator[i + shift] ^= multiply(scale, previous[i]);
        // The length changes only when 2L <= n; the locator from before this step then becomes the
        // new previous.
        if (2 * length <= n) {
            length = n + 1 - length;
            previous = std::move(before);
            lastDiscrepancy = d;
            shift = 1;
        } else {
            ++shift;
        }
    }
    // No locator, or one needing more than t errors, cannot be mended.
    if (length == 0 || 2 * length > twoT) return -1;

    // The evaluator Omega = S * Lambda mod x^2t.
    std::vector<uint8_t> evaluator(twoT, 0);
    for (size_t i = 0; i < twoT; ++i) {
        // Omega is the product of S and Lambda truncated below degree 2t.
        for (size_t j = 0; j <= i && j <= length; ++j) evaluator[i] ^= multiply(locator[j], syndromes[i - j]);
    }
    // The error positions: Lambda(a^-p) = 0 (Chien search), the values by Forney.
    std::vector<uint8_t> mended(word.begin(), word.end());
    size_t found = 0;
    for (size_t position = 0; position < kWordSize; ++position) {
        // Byte p is in error when Lambda vanishes at a^-p.
        const uint8_t x = power(-int(position));
        uint8_t value = 0;
        for (size_t i = length + 1; i-- > 0;) value = uint8_t(multiply(value, x) ^ locator[i]);
        if (value != 0) continue;
        uint8_t numerator = 0;
        for (size_t i = twoT; i-- > 0;) numerator = uint8_t(multiply(numerator, x) ^ evaluator[i]);
        // Lambda'(x): the odd terms only (characteristic 2).
        uint8_t denominator = 0;
        // In characteristic 2, even-degree terms drop out of the derivative; power(int(i - 1) *
        // log_[x]) gives x^(i - 1), and x is never zero here.
        for (size_t i = 1; i <= length; i += 2) denominator ^= multiply(locator[i], power(int(i - 1) * log_[x]));
        if (denominator == 0) return -1;
        // Forney's value for roots starting at a^1: Omega(X^-1) / Lambda'(X^-1).
        mended[position] ^= multiply(numerator, inverse(denominator));
        ++found;
    }
    // Fewer roots than the locator's degree mean it does not split over positions 0..254, so the
    // word is left as it was.
    if (found != length) return -1;
    // The mended word must be a code word.
    for (size_t j = 0; j < twoT; ++j) {
        const uint8_t root = power(int(j + 1));
        uint8_t sum = 0;
        for (size_t i = kWordSize; i-- > 0;) sum = uint8_t(multiply(sum, root) ^ mended[i]);
        if (sum != 0) return -1;
    }
    // The word is written only here, so each failing path returns -1 with it unchanged.
    std::copy(mended.begin(), mended.end(), word.begin());
    return int(found);
}

ReedSolomonResult rdReedSolomonData(const ReedSolomonCode& code, std::span<const uint8_t> stored, size_t words,
                                    std::vector<uint8_t>& out) {
    ReedSolomonResult result;
    // Zero words, or fewer than words * 255 stored bytes, give ok = false with failedWord 0 and
    // nothing appended.
    if (words == 0 || stored.size() / ReedSolomonCode::kWordSize < words) return result;
    std::array<uint8_t, ReedSolomonCode::kWordSize> word;
    out.reserve(out.size() + words * code.dataSize());
    for (size_t j = 0; j < words; ++j) {
        // Byte i of word j sits at i * words + j; with 3 words, word 1 takes bytes 1, 4, 7 and so
        // on.
        for (size_t i = 0; i < word.size(); ++i) word[i] = stored[i * words + j];
        const int mended = code.correct(word);
        // Processing stops at the first failing word; out keeps the data of the words before it.
        if (mended < 0) {
            result.failedWord = j;
            return result;
        }
        result.corrected += size_t(mended);
        out.insert(out.end(), word.begin(), word.begin() + ptrdiff_t(code.dataSize()));
    }
    result.ok = true;
    return result;
}

} // namespace tracemill
