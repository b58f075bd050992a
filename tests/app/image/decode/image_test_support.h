// Helpers of the image decoder tests: the reference pictures of the fixtures (the same
// formulas as tests/data/image/patterns.py) and in-memory streams for hand-made inputs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/bmp_format.h"
#include "app/image/decode/image_stream.h"
#include "test_paths.h"

namespace tracemill::test {

// Only joins the fixture name to the image folder of the test data directory; it does not check
// that the file exists.
inline std::string imageFixture(const std::string& name) { return (testDataDir() / "image" / name).string(); }

constexpr uint32_t kIndexedW = 13, kIndexedH = 5;
// The index changes every three columns: for x = 4, y = 2 it is (1 * 5 + 2) % 16 = 7, and the
// modulus keeps every index within a 16-entry palette.
inline uint8_t indexedIndex(uint32_t x, uint32_t y) { return uint8_t(((x / 3) * 5 + y) % 16); }
inline RgbQuad indexedPalette(uint32_t i) {
    return RgbQuad{uint8_t((i * 37) % 256), uint8_t(255 - i * 16), uint8_t(i * 16), 0};
}

constexpr uint32_t kBilevelW = 11, kBilevelH = 5;
// Since x*y + x + y = (x + 1)(y + 1) - 1, the index is 0 only where x and y are both even: (2, 4)
// gives 14 % 2 = 0, (1, 0) gives 1.
inline uint8_t bilevelIndex(uint32_t x, uint32_t y) { return uint8_t((x * y + x + y) % 2); }
inline const RgbQuad kBilevelPalette[2] = {{30, 20, 10, 0}, {220, 210, 200, 0}};

constexpr uint32_t kRgbW = 7, kRgbH = 5;
inline RgbQuad rgbColour(uint32_t x, uint32_t y) {
    // Within 7 by 5 the values stay below 256 (at most (6 + 4) * 16 = 160, 4 * 48 = 192 and 6 * 32
    // = 192), so the casts never wrap.
    return RgbQuad{uint8_t((x + y) * 16), uint8_t(y * 48), uint8_t(x * 32), 0};
}

constexpr uint32_t kGreyW = 9, kGreyH = 6;
// This one does wrap: (8, 5) gives 224 + 200 = 424, and 424 % 256 = 168.
inline uint8_t greyValue(uint32_t x, uint32_t y) { return uint8_t((x * 28 + y * 40) % 256); }
inline RgbQuad grey(uint8_t v) { return RgbQuad{v, v, v, 0}; }

// A stream over hand-made bytes (a temporary stdio file).
class MemoryStream {
public:
    // The bytes are written and the file is rewound before the stream wraps it, so decoding starts
    // at offset 0; an empty vector leaves an empty file.
    explicit MemoryStream(const std::vector<uint8_t>& bytes) : file_(std::tmpfile()) {
        if (file_) {
            if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file_);
            std::rewind(file_);
        }
        stream_ = std::make_unique<StdioImageStream>(file_);
    }
    // The stream is destroyed before the file is closed, because the stream holds the FILE* it was
    // given.
    ~MemoryStream() {
        stream_.reset();
        if (file_) std::fclose(file_);
    }
    ImageStream& stream() { return *stream_; }

private:
    FILE* file_;
    std::unique_ptr<StdioImageStream> stream_;
};

// A file that cannot be opened gives an empty vector, so the caller sees a failed decode rather
// than an exception.
inline std::vector<uint8_t> readBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF) bytes.push_back(uint8_t(c));
        std::fclose(f);
    }
    return bytes;
}

} // namespace tracemill::test
