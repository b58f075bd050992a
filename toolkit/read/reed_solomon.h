// Reed-Solomon codes over GF(256) as the 2007 DWG container ("AC1021") stores its header and
// its pages: code words of 255 bytes, the data bytes first and the parity bytes after them, byte
// i of a word being the coefficient of x^i, the generator's roots a^1 .. a^(parity count), a = 2
// in the field built on the given polynomial (the header and system pages use
// x^8 + x^6 + x^5 + x^3 + 1, 0x169; data pages x^8 + x^4 + x^3 + x^2 + 1, 0x11D). Several words
// are stored interleaved: byte i of word j at i * words + j.
#pragma once

#include <cstddef>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tracemill {

class ReedSolomonCode {
  public:
    static constexpr size_t kWordSize = 255;

    // A code with `parity` parity bytes per word (16 for the header and system pages, 4 for
    // data pages) over the field of `fieldPolynomial` (of degree 8, primitive); it corrects up to
    // parity / 2 damaged bytes in each word.
    ReedSolomonCode(size_t parity, unsigned fieldPolynomial);

    size_t parity() const { return parity_; }
    size_t dataSize() const { return kWordSize - parity_; }

    // Fills the parity bytes of `word` (255 bytes) from its data bytes.
    void encode(std::span<uint8_t> word) const;
    // Corrects `word` (255 bytes) in place: the number of bytes mended (0 for an intact word),
    // or -1 when the damage is more than the parity can mend (the word is then left as it was).
    int correct(std::span<uint8_t> word) const;

  private:
    uint8_t multiply(uint8_t a, uint8_t b) const;
    uint8_t power(int exponent) const;  // a^exponent, any exponent
    uint8_t inverse(uint8_t a) const;

    size_t parity_;
    std::array<uint8_t, 512> exp_{};  // powers of a, twice over
    std::array<int, 256> log_{};
    std::vector<uint8_t> generator_;  // the generator polynomial, lowest coefficient first
};

// The result of taking the data of interleaved code words.
struct ReedSolomonResult {
    bool ok = false;             // false: a word has more damage than its parity can mend
    size_t corrected = 0;        // bytes mended over all words
    size_t failedWord = 0;       // the first word that could not be mended
};

// Takes `words` interleaved code words from `stored` (words * 255 bytes), corrects each, and
// appends the data bytes of word 0, 1, ... to `out`.
ReedSolomonResult rdReedSolomonData(const ReedSolomonCode& code, std::span<const uint8_t> stored, size_t words,
                                    std::vector<uint8_t>& out);

} // namespace tracemill
