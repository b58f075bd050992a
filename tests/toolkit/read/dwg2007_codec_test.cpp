// The LZ format of the 2007 DWG container: hand-made streams of every instruction and literal
// length form, the shuffled order of literal runs, damaged streams, and a round trip through the
// tests' own compressor.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dwg2007_compressor.h"
#include "toolkit/read/dwg2007_codec.h"

namespace tracemill {
namespace {

using Bytes = std::vector<uint8_t>;

// Runs the decompressor into a buffer of exactly `room` bytes and trims it to what was produced. A
// room that is too small therefore ends as OutputFull instead of growing the buffer. The status
// goes back through `result`.
Bytes decompress(const Bytes& stream, size_t room, DwgDecompressResult& result) {
    Bytes out(room);
    size_t produced = 0;
    result = rdDwg2007Decompress(stream, out, produced);
    out.resize(produced);
    return out;
}

Bytes counting(size_t size, uint8_t seed) {
    Bytes data(size);
    // Gives each seed its own byte pattern. The (i >> 8) term shifts each 256-byte block, so the
    // pattern does not repeat every 256 bytes. With seed 3, byte 2 is 7 and byte 256 is
    // uint8_t(768) + 1 + 1 = 2.
    for (size_t i = 0; i < size; ++i) data[i] = uint8_t(i * seed + (i >> 8) + 1);
    return data;
}

TEST(Dwg2007Codec, LiteralRunsAreStoredInTheirShuffledOrder) {
    // Known orders: a remainder of 17 (the run that starts a section name), of 6 and of 31, and
    // a block of 32 (its 8-byte groups reversed).
    struct Case {
        size_t length;
        // The expected rdDwg2007LiteralSource result for each k from 0 to length - 1.
        std::vector<size_t> sources;
    };
    // In the 6-byte case the first and last positions trade places and the middle four stay put.
    const Case cases[] = {
        {1, {0}},
        {3, {2, 1, 0}},
        {6, {5, 1, 2, 3, 4, 0}},
        {17, {9, 10, 11, 12, 13, 14, 15, 16, 8, 0, 1, 2, 3, 4, 5, 6, 7}},
        {31, {30, 26, 27, 28, 29, 18, 19, 20, 21, 22, 23, 24, 25, 10, 11, 12, 13, 14, 15, 16, 17, 2, 3, 4, 5, 6, 7,
              8, 9, 1, 0}},
        {32, {24, 25, 26, 27, 28, 29, 30, 31, 16, 17, 18, 19, 20, 21, 22, 23, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2,
              3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        // The length goes into the failure message so a broken case names its run.
        for (size_t k = 0; k < c.length; ++k) EXPECT_EQ(rdDwg2007LiteralSource(c.length, k), c.sources[k]) << c.length;
    }
    // A run of 32 + 2: the block, then the remainder's own order.
    EXPECT_EQ(rdDwg2007LiteralSource(34, 0), 24u);
    // For 34 = 32 + 2, positions 32 and 33 give the two-byte order {1, 0} shifted past the block.
    EXPECT_EQ(rdDwg2007LiteralSource(34, 32), 33u);
    EXPECT_EQ(rdDwg2007LiteralSource(34, 33), 32u);
    // Every length is a permutation of its run.
    for (size_t length = 1; length <= 100; ++length) {
        // Each length draws exactly `length` indices, all below `length`. With no index repeated,
        // every index is hit exactly once.
        std::vector<bool> used(length, false);
        for (size_t k = 0; k < length; ++k) {
            const size_t source = rdDwg2007LiteralSource(length, k);
            ASSERT_LT(source, length);
            EXPECT_FALSE(used[source]) << length << " " << k;
            used[source] = true;
        }
    }
}

// A step of a hand-made stream: the instruction or literal length bytes, then literals (stored
// shuffled), and the copy the instruction makes.
struct Step {
    Bytes code;
    Bytes literals;
    // A count of 0 makes a step that copies nothing, holding only its code and literals.
    size_t count = 0;
    size_t distance = 0;
};

// The stream and the data it stands for; the copy of a step comes before its literals.
void build(const std::vector<Step>& steps, Bytes& stream, Bytes& data) {
    // Appends to `stream` and `data`, so callers pass them empty.
    for (const Step& step : steps) {
        stream.insert(stream.end(), step.code.begin(), step.code.end());
        // Copies byte by byte so that a distance shorter than the count repeats the bytes just
        // written. For example, the "0x00 form" case copies 0x13 bytes from 5 back.
        for (size_t i = 0; i < step.count; ++i) data.push_back(data[data.size() - step.distance]);
        // The stream gets the literals in stored (shuffled) order, while the expected data keeps
        // them in plain order.
        test::appendStoredLiterals(stream, step.literals);
        data.insert(data.end(), step.literals.begin(), step.literals.end());
    }
}

TEST(Dwg2007Codec, DecompressesEveryForm) {
    const Step lit8{{0x00}, counting(8, 3)};
    // As these cases use it, 0x0F followed by one byte n stands for n + 0x17 literals, so 40 is
    // written as 17.
    const Step lit40{{0x0F, 40 - 0x17}, counting(40, 5)};
    const Step lit300{{0x0F, 0xFF, 300 - 0x17 - 0xFF, 0x00}, counting(300, 7)};
    const size_t big = 0x10000;
    // The word is 0x10000 - 0x17 - 0xFF = 0xFEEA, stored low byte first as 0xEA, 0xFE.
    const Step litBig{{0x0F, 0xFF, uint8_t(big - 0x17 - 0xFF), uint8_t((big - 0x17 - 0xFF) >> 8)}, counting(big, 11)};
    // 0x17 + 0xFF + 0xFFFF + 2 = 65815 literals, reached only through the further word of 2 after
    // a full 0xFFFF word.
    const size_t longest = 0x17 + 0xFF + 0xFFFF + 2;
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // Each case gives the bytes of its step, its literals, and the count and distance its copy
    // must reproduce.
    const Case cases[] = {
        {"first literals in the fourth byte", {{{0x20, 0x00, 0x00, 0x05}, counting(5, 1)}}},
        {"literal length", {{{0x02}, counting(10, 1)}}},
        {"literal length and a byte", {{{0x0F, 0x05}, counting(0x1C, 1)}}},
        {"literal length and a word", {{{0x0F, 0xFF, 0x10, 0x00}, counting(0x17 + 0xFF + 0x10, 1)}}},
        {"literal length and a further word", {{{0x0F, 0xFF, 0xFF, 0xFF, 0x02, 0x00}, counting(longest, 1)}}},
        {"short copy", {lit8, {{0x32, 0x00}, {}, 3, 3}}},
        {"short copy and literals", {lit8, {{0x32, 0x02}, {'x', 'y'}, 3, 3}}},
        {"short copy, far", {lit40, {{0xFF, 0x08}, {}, 15, 32}}},
        {"0x10 form", {lit8, {{0x12, 0x04, 0x00}, {}, 5, 5}}},
        {"0x10 form, far", {lit300, {{0x1F, 0x04, 0x09}, {'z'}, 18, 0x105}}},
        {"0x00 form", {lit40, {{0x00, 0x04, 0x00}, {}, 0x13, 5}}},
        {"0x00 form, long and far", {lit300, {{0x01, 0x04, 0x88}, {}, 0x24, 0x105}}},
        {"0x00 form after an instruction", {lit40, {{0x32, 0x00}, {}, 3, 3}, {{0xF1, 0x04, 0x00}, {}, 0x14, 5}}},
        {"0x20 form", {lit40, {{0x21, 0x05, 0x00, 0x08}, {}, 9, 5}}},
        {"0x20 form, far", {lit300, {{0x22, 0x04, 0x01, 0x01}, {'q'}, 2, 0x104}}},
        {"0x28 form", {lit300, {{0x29, 0x04, 0x00, 0x01, 0x08}, {}, 0x909, 5}}},
        {"0x28 form, farthest", {litBig, {{0x28, 0xFF, 0xFF, 0x00, 0x00}, {}, 0x100, 0x10000}}},
        {"instruction after an instruction", {lit8, {{0x32, 0x00}, {}, 3, 3}, {{0x41, 0x00}, {}, 4, 2}}},
        {"literal length after an instruction", {lit8, {{0x32, 0x00}, {}, 3, 3}, {{0x01}, counting(9, 9)}}},
        {"instruction after short literals", {lit8, {{0x32, 0x01}, {'x'}, 3, 3}, {{0x01, 0x00, 0x00}, {}, 0x14, 1}}},
    };
    for (const Case& c : cases) {
        Bytes stream, expected;
        build(c.steps, stream, expected);
        // Preset to a value other than Done, so a call that never sets the result cannot pass.
        DwgDecompressResult result = DwgDecompressResult::InputEnds;
        // The room equals the expected size, so any extra output would end as OutputFull.
        const Bytes out = decompress(stream, expected.size(), result);
        EXPECT_EQ(result, DwgDecompressResult::Done) << c.name;
        EXPECT_EQ(out, expected) << c.name;
    }
}

TEST(Dwg2007Codec, RefusesDamagedStreams) {
    // One code byte and 8 stored literals. The after8 streams therefore start with 8 bytes of
    // history for their copies.
    Bytes lit8 = {0x00};
    test::appendStoredLiterals(lit8, counting(8, 3));
    auto after8 = [&](std::initializer_list<uint8_t> more) {
        Bytes stream = lit8;
        stream.insert(stream.end(), more);
        return stream;
    };
    struct Case {
        const char* name;
        Bytes stream;
        size_t room;
        DwgDecompressResult expected;
    };
    // In "copy beyond the room", 8 literals plus a 3-byte copy need 11 bytes against a room of 10.
    // In "literals beyond the room", 8 literals go into 7.
    const Case cases[] = {
        {"first literals cut short", {0x20, 0x00, 0x00, 0x05, 'a'}, 64, DwgDecompressResult::InputEnds},
        {"fourth byte missing", {0x20, 0x00, 0x00}, 64, DwgDecompressResult::InputEnds},
        {"literal length cut short", {0x0F}, 64, DwgDecompressResult::InputEnds},
        {"literal length word cut short", {0x0F, 0xFF, 0x10}, 64, DwgDecompressResult::InputEnds},
        {"literals beyond the room", lit8, 7, DwgDecompressResult::OutputFull},
        {"a literal length beyond any room", {0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 64,
         DwgDecompressResult::OutputFull},
        {"copy before the data", after8({0x3F, 0x00}), 64, DwgDecompressResult::BadDistance},
        {"copy from no distance", after8({0x21, 0x00, 0x00, 0x00}), 64, DwgDecompressResult::BadDistance},
        {"copy beyond the room", after8({0x32, 0x00}), 10, DwgDecompressResult::OutputFull},
        {"instruction cut short", after8({0x12, 0x04}), 64, DwgDecompressResult::InputEnds},
        {"long instruction cut short", after8({0x28, 0x04, 0x00, 0x01}), 64, DwgDecompressResult::InputEnds},
        {"literals of an instruction cut short", after8({0x32, 0x03, 'x'}), 64, DwgDecompressResult::InputEnds},
    };
    for (const Case& c : cases) {
        // Preset to Done, so each refusal must come from the call itself.
        DwgDecompressResult result = DwgDecompressResult::Done;
        decompress(c.stream, c.room, result);
        EXPECT_EQ(result, c.expected) << c.name;
    }
    // An empty stream is empty data.
    DwgDecompressResult result = DwgDecompressResult::InputEnds;
    // The braced {} makes an empty Bytes stream.
    EXPECT_TRUE(decompress({}, 16, result).empty());
    EXPECT_EQ(result, DwgDecompressResult::Done);
}

// Data with repeats at every reach and length of the format.
Bytes repetitiveData(std::mt19937& random, size_t size, int literalPercent) {
    Bytes data;
    while (data.size() < size) {
        // The first 8 bytes are always literal, so every copy has history to draw on. A percent of
        // 100 gives literals only; 0 gives copies only after those 8 bytes.
        if (data.size() < 8 || int(random() % 100) < literalPercent) {
            // One run in eight is up to 400 bytes long; the others are up to 40.
            const size_t run = 1 + random() % (random() % 8 == 0 ? 400 : 40);
            for (size_t i = 0; i < run; ++i) data.push_back(uint8_t(random()));
            continue;
        }
        const size_t reaches[] = {0x10, 0x200, 0x1000, 0x2000, 0xFFFF};
        // The reach is capped by the data so far, which keeps the distance between 1 and
        // data.size().
        const size_t reach = std::min(data.size(), reaches[random() % 5]);
        const size_t distance = 1 + random() % reach;
        // Each choice aims at a count range of the format. random() % 0x100 can be 0, giving a
        // copy that adds nothing.
        const size_t counts[] = {3 + random() % 13, 3 + random() % 16, 0x13 + random() % 0x20, random() % 0x100,
                                 0x100 + random() % 0x1000};
        const size_t count = counts[random() % 5];
        for (size_t i = 0; i < count; ++i) data.push_back(data[data.size() - distance]);
    }
    // The last run or copy can overshoot `size`, so the data is trimmed.
    data.resize(size);
    return data;
}

TEST(Dwg2007Codec, RoundTripsOurCompressor) {
    // A fixed seed makes any failure reproducible.
    std::mt19937 random(20070);
    // The sizes cover empty data, the first 8 bytes, one past a 32-byte block, and sizes past the
    // 0xFFFF reach.
    for (size_t size : {size_t(0), size_t(1), size_t(7), size_t(8), size_t(33), size_t(300), size_t(0xF800),
                        size_t(0x30000)}) {
        for (int literalPercent : {0, 20, 100}) {
            const Bytes data = repetitiveData(random, size, literalPercent);
            const Bytes stream = test::compress2007(data);
            DwgDecompressResult result = DwgDecompressResult::InputEnds;
            const Bytes out = decompress(stream, data.size(), result);
            ASSERT_EQ(result, DwgDecompressResult::Done) << size << " " << literalPercent;
            ASSERT_EQ(out, data) << size << " " << literalPercent;
            // Only for copy-only data of at least 0x1000 bytes: a stream under a quarter of the
            // data shows the compressor uses copies, not just literals.
            if (literalPercent == 0 && size >= 0x1000) {
                EXPECT_LT(stream.size(), data.size() / 4) << size;
            }
        }
    }
}

} // namespace
} // namespace tracemill
