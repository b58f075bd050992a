// The Reed-Solomon codes of the 2007 DWG container: a code word of a real file, encoding,
// de-interleaving, and correction within and beyond what the parity can mend.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "test_paths.h"
#include "toolkit/read/reed_solomon.h"

namespace tracemill {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes randomWord(std::mt19937& random, const ReedSolomonCode& code) {
    Bytes word(ReedSolomonCode::kWordSize);
    for (size_t i = 0; i < code.dataSize(); ++i) word[i] = uint8_t(random());
    code.encode(word);
    return word;
}

// Changes `count` distinct bytes of `word` to other values.
void damage(std::mt19937& random, Bytes& word, size_t count) {
    std::set<size_t> positions;
    while (positions.size() < count) positions.insert(random() % word.size());
    for (size_t at : positions) word[at] ^= uint8_t(1 + random() % 255);
}

TEST(ReedSolomon, EncodedWordsAreIntact) {
    std::mt19937 random(92);
    for (size_t parity : {size_t(4), size_t(16)}) {
        const ReedSolomonCode code(parity, parity == 16 ? 0x169u : 0x11Du);
        EXPECT_EQ(code.dataSize(), 255 - parity);
        for (int i = 0; i < 20; ++i) {
            Bytes word = randomWord(random, code);
            const Bytes before = word;
            EXPECT_EQ(code.correct(word), 0);
            EXPECT_EQ(word, before);
        }
        // The zero word, and a word whose data is all 0xFF.
        Bytes zero(255, 0);
        EXPECT_EQ(code.correct(zero), 0);
        Bytes ones(255, 0xFF);
        code.encode(ones);
        EXPECT_EQ(code.correct(ones), 0);
    }
}

TEST(ReedSolomon, CorrectsUpToHalfTheParity) {
    std::mt19937 random(2007);
    for (size_t parity : {size_t(4), size_t(16)}) {
        const ReedSolomonCode code(parity, parity == 16 ? 0x169u : 0x11Du);
        for (size_t errors = 1; errors <= parity / 2; ++errors) {
            for (int trial = 0; trial < 10; ++trial) {
                const Bytes good = randomWord(random, code);
                Bytes word = good;
                damage(random, word, errors);
                EXPECT_EQ(code.correct(word), int(errors)) << parity << " " << errors;
                EXPECT_EQ(word, good) << parity << " " << errors;
            }
        }
        // Damage in the parity bytes and in the first and last byte is mended the same way.
        const Bytes good = randomWord(random, code);
        Bytes word = good;
        word[0] ^= 0x55;
        word[254] ^= 0xAA;
        EXPECT_EQ(code.correct(word), 2);
        EXPECT_EQ(word, good);
    }
}

TEST(ReedSolomon, RefusesMoreDamageThanItCanMend) {
    std::mt19937 random(1021);
    for (size_t parity : {size_t(4), size_t(16)}) {
        const ReedSolomonCode code(parity, parity == 16 ? 0x169u : 0x11Du);
        int refused = 0, trials = 0;
        for (size_t errors = parity / 2 + 1; errors <= parity + 4; ++errors) {
            for (int trial = 0; trial < 20; ++trial, ++trials) {
                const Bytes good = randomWord(random, code);
                Bytes word = good;
                damage(random, word, errors);
                const Bytes damaged = word;
                const int result = code.correct(word);
                // Either refused and left as it was, or (rarely) taken for another code word:
                // never "mended" back to the original.
                if (result < 0) {
                    ++refused;
                    EXPECT_EQ(word, damaged);
                } else {
                    EXPECT_NE(word, good);
                    EXPECT_EQ(code.correct(word), 0);
                }
            }
        }
        // With 16 parity bytes a wrong mend is all but impossible; with 4, about half the words
        // with more damage than it can mend are taken for another code word (what the code allows).
        if (parity == 16) {
            EXPECT_EQ(refused, trials);
        } else {
            EXPECT_GT(refused, trials / 4);
        }
    }
}

TEST(ReedSolomon, DeinterleavesAndMendsEachWord) {
    std::mt19937 random(3);
    const ReedSolomonCode code(16, 0x169);
    const size_t words = 5;
    std::vector<Bytes> plain;
    Bytes stored(words * 255);
    Bytes expected;
    for (size_t j = 0; j < words; ++j) {
        plain.push_back(randomWord(random, code));
        for (size_t i = 0; i < 255; ++i) stored[i * words + j] = plain[j][i];
        expected.insert(expected.end(), plain[j].begin(), plain[j].begin() + 239);
    }
    Bytes out;
    ReedSolomonResult result = rdReedSolomonData(code, stored, words, out);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.corrected, 0u);
    EXPECT_EQ(out, expected);

    // Eight damaged bytes in a row of the stored block fall into different words: all mended.
    Bytes damaged = stored;
    for (size_t at = 300; at < 340; ++at) damaged[at] ^= 0x3C;
    out.clear();
    result = rdReedSolomonData(code, damaged, words, out);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.corrected, 40u);
    EXPECT_EQ(out, expected);

    // Nine bytes of word 3 cannot be mended: refused with the word.
    damaged = stored;
    for (size_t i = 0; i < 9; ++i) damaged[(10 + i * 20) * words + 3] ^= 0x01;
    out.clear();
    result = rdReedSolomonData(code, damaged, words, out);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failedWord, 3u);

    // Too few stored bytes for the words asked for.
    out.clear();
    EXPECT_FALSE(rdReedSolomonData(code, std::span<const uint8_t>(stored).first(stored.size() - 1), words, out).ok);
}

// The coded file header of a real 2007 drawing: three interleaved words at 0x80, each a code
// word of this code (the parity bytes are not all zero, so the field and roots are checked).
TEST(ReedSolomon, TheCodedHeaderOfASampleIsThreeCodeWords) {
    TM_REQUIRE_SAMPLES(samples);
    for (const char* name : {"newer/getting-started-with-AutoCAD__Sample.dwg", "newer/infer__sample.dwg"}) {
        const Bytes file = test::readFileBytes(samples / name);
        ASSERT_GE(file.size(), 0x80u + 765);
        const ReedSolomonCode code(16, 0x169);
        for (size_t j = 0; j < 3; ++j) {
            Bytes word(255);
            for (size_t i = 0; i < 255; ++i) word[i] = file[0x80 + 3 * i + j];
            EXPECT_NE(std::count(word.begin() + 239, word.end(), 0), 16) << name << " " << j;
            const Bytes stored = word;
            EXPECT_EQ(code.correct(word), 0) << name << " " << j;
            // Re-encoding the data gives the stored parity.
            code.encode(word);
            EXPECT_EQ(word, stored) << name << " " << j;
        }
    }
}

} // namespace
} // namespace tracemill
