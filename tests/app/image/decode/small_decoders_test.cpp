// TGA, PCX and WBMP: the variants the fixture table cannot show and their failures.
#include <gtest/gtest.h>

#include "app/image/decode/cx_image_pcx.h"
#include "app/image/decode/cx_image_tga.h"
#include "app/image/decode/cx_image_wbmp.h"
#include "app/image/pcx_format.h"
#include "image_test_support.h"

namespace tracemill {
namespace {

using test::imageFixture;
using Bytes = std::vector<uint8_t>;

// The MemoryStream lives only for this call, so all reading has to happen inside Decode.
template <class Decoder> bool decode(const Bytes& bytes, Decoder& image) {
    test::MemoryStream stream(bytes);
    return image.Decode(stream.stream());
}

// Only the header is built; the fields not set keep TgaHeader's defaults, and no pixel data
// follows unless the caller appends it.
Bytes tgaHeader(uint8_t type, uint16_t w, uint16_t h, uint8_t depth, uint16_t mapLength = 0) {
    TgaHeader header;
    header.imageType = type;
    header.colourMapLength = mapLength;
    header.width = w;
    header.height = h;
    header.pixelDepth = depth;
    auto bytes = TgaHeaderLayout::encode(header);
    return Bytes(bytes.begin(), bytes.end());
}

TEST(TgaDecoder, RunsThatCrossLineEndsContinueOnTheNextLine) {
    // The rows are listed top row first; the loop compares row y with picture row 3 - y, so the
    // decoded picture's row 0 is the bottom line.
    const RgbQuad rows[4][4] = {{{8, 8, 8, 0}, {16, 16, 16, 0}, {40, 40, 40, 0}, {40, 40, 40, 0}},
                                {{40, 40, 40, 0}, {40, 40, 40, 0}, {0, 0, 64, 0}, {0, 64, 0, 0}},
                                {{64, 0, 0, 0}, {0, 64, 64, 0}, {0, 64, 64, 0}, {0, 64, 64, 0}},
                                {{0, 64, 64, 0}, {3, 2, 1, 0}, {6, 5, 4, 0}, {9, 8, 7, 0}}};
    CxImageTGA image;
    ASSERT_TRUE(decode(test::readBytes(imageFixture("tga_rle24.tga")), image)) << image.GetLastError();
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x) EXPECT_EQ(image.GetPixelColor(x, 3 - y), rows[y][x]) << x << "," << y;

    // A 16-bit pixel 0x7FFF is 248 in each channel.
    Bytes white = tgaHeader(2, 1, 1, 16);
    // Stored little-endian, this is 0x7FFF, whose three 5-bit fields are each 31; 31 * 8 = 248.
    white.insert(white.end(), {0xFF, 0x7F});
    CxImageTGA one;
    ASSERT_TRUE(decode(white, one));
    EXPECT_EQ(one.GetPixelColor(0, 0), (RgbQuad{248, 248, 248, 0}));
}

TEST(TgaDecoder, RefusesBadHeadersAndShortData) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* error;
    } cases[] = {
        {"short", Bytes(10), "Not a TGA"},
        {"type 4", tgaHeader(4, 2, 2, 24), "Unknown TGA image type"},
        {"depth 12", tgaHeader(2, 2, 2, 12), "bad TGA header"},
        {"map of 300", tgaHeader(1, 2, 2, 8, 300), "bad TGA header"},
        {"zero width", tgaHeader(2, 0, 2, 24), "bad TGA header"},
        {"huge and empty", tgaHeader(2, 60000, 60000, 8), "corrupted TGA"},
        {"huge run-length and empty", tgaHeader(10, 16000, 16000, 8), "corrupted TGA"},
    };
    // Each case gets a fresh decoder, so an error text left by an earlier case cannot satisfy a
    // later one.
    for (const Case& c : cases) {
        CxImageTGA image;
        EXPECT_FALSE(decode(c.bytes, image)) << c.name;
        EXPECT_STREQ(image.GetLastError(), c.error) << c.name;
    }
    // A run far longer than the picture only fills the picture.
    Bytes longRun = tgaHeader(10, 3, 2, 24);
    // 0xFF is a TGA run packet (high bit set) of 127 + 1 = 128 pixels of one colour, far more than
    // the 3 * 2 = 6 the picture has; the last pixel, (2, 1), must still hold the colour.
    longRun.insert(longRun.end(), {0xFF, 1, 2, 3});
    CxImageTGA image;
    ASSERT_TRUE(decode(longRun, image));
    EXPECT_EQ(image.GetPixelColor(2, 1), (RgbQuad{1, 2, 3, 0}));
}

// The window is stored as its last column and row, so a width of 2 becomes X max 1; a width of 0
// would wrap to 65535 in uint16_t.
Bytes pcxHeader(uint8_t bits, uint8_t planes, uint16_t width, uint16_t height, uint16_t bytesPerLine) {
    PcxHeader header;
    header.manufacturer = kPcxManufacturer;
    header.encoding = kPcxRunLengthEncoding;
    header.bitsPerPixel = bits;
    header.planes = planes;
    header.xMax = uint16_t(width - 1);
    header.yMax = uint16_t(height - 1);
    header.bytesPerLine = bytesPerLine;
    auto bytes = PcxHeaderLayout::encode(header);
    return Bytes(bytes.begin(), bytes.end());
}

TEST(PcxDecoder, OneBitPicturesAreBlackAndWhite) {
    CxImagePCX image;
    ASSERT_TRUE(decode(test::readBytes(imageFixture("pcx_1bit.pcx")), image)) << image.GetLastError();
    ASSERT_EQ(image.GetBitCount(), 1u);
    EXPECT_EQ(image.GetPaletteColor(0), (RgbQuad{0, 0, 0, 0}));
    EXPECT_EQ(image.GetPaletteColor(1), (RgbQuad{255, 255, 255, 0}));
    for (uint32_t y = 0; y < test::kBilevelH; ++y)
        for (uint32_t x = 0; x < test::kBilevelW; ++x)
            EXPECT_EQ(image.GetPixelIndex(x, test::kBilevelH - 1 - y), test::bilevelIndex(x, y));
}

TEST(PcxDecoder, RefusesWhatItCannotReadWithItsTexts) {
    Bytes wrongMaker = pcxHeader(8, 1, 2, 2, 2);
    // Overwrites the first byte, the manufacturer field.
    wrongMaker[0] = 5;
    Bytes inverted = pcxHeader(8, 1, 2, 2, 2);
    // With X max 0 and X min 5 the width comes out non-positive; the failure then comes from image
    // creation, whose text the decoder passes on.
    putLe16(&inverted[8], 0); // X max below X min
    putLe16(&inverted[4], 5);
    inverted.insert(inverted.end(), {1, 2, 3, 4});
    Bytes spans = pcxHeader(8, 1, 2, 2, 2);
    // 0xC5 has its top two bits set, making a PCX run with count 5 of the value 7, while a 2 * 2
    // picture of one byte-wide plane holds only 4 bytes.
    spans.insert(spans.end(), {0xC5, 7});
    struct Case {
        const char* name;
        Bytes bytes;
        const char* error;
    } cases[] = {
        {"short", Bytes(100), "Can't read PCX image"},
        {"maker", wrongMaker, "Error: Not a PCX file"},
        {"five planes", pcxHeader(1, 5, 2, 2, 2), "Can't handle image with more than 4 planes"},
        {"no planes", [] {
             Bytes b = pcxHeader(8, 0, 2, 2, 2);
             b.insert(b.end(), {1, 2, 3, 4});
             return b;
         }(), "PCX file has no colour planes"},
        {"4 planes of 8 bits", [] {
             // Eight bits in four planes are refused even though one pixel's worth of data
             // follows.
             Bytes b = pcxHeader(8, 4, 1, 1, 1);
             b.insert(b.end(), {1, 2, 3, 4});
             return b;
         }(), "Can't handle more than 1 bit per pixel"},
        {"no data", pcxHeader(8, 1, 2, 2, 2), "corrupted PCX"},
        {"huge and empty", pcxHeader(8, 1, 16000, 16000, 16000), "corrupted PCX"},
        {"run past the end", spans, "repeat count spans end of image"},
        {"inverted window", inverted, "CxImage::Create : width and height must be greater than zero"},
    };
    for (const Case& c : cases) {
        CxImagePCX image;
        EXPECT_FALSE(decode(c.bytes, image)) << c.name;
        EXPECT_STREQ(image.GetLastError(), c.error) << c.name;
    }
    CxImagePCX badMarker;
    // The fixture's pixels are readable, so the failure comes from its colour map marker.
    EXPECT_FALSE(decode(test::readBytes(imageFixture("pcx_8bit_badmarker.pcx")), badMarker));
    EXPECT_STREQ(badMarker.GetLastError(), "bad color map signature");
}

TEST(PcxDecoder, PlanesWiderThanTheirLineKeepToTheLine) {
    // 24 bits in three planes of 1 byte for a picture 3 pixels wide.
    Bytes narrow = pcxHeader(8, 3, 3, 1, 1);
    narrow.insert(narrow.end(), {10, 20, 30});
    CxImagePCX image;
    ASSERT_TRUE(decode(narrow, image));
    EXPECT_EQ(image.GetPixelColor(0, 0), (RgbQuad{30, 20, 10, 0}));
    EXPECT_EQ(image.GetPixelColor(2, 0), RgbQuad{});
}

TEST(PcxDecoder, LinesOfNoBytesLeaveThePictureAtIndexZero) {
    // A header whose lines hold no bytes: nothing to unpack, every pixel stays index 0 (the
    // campaign's input: an 8-bit picture of one plane, read from an empty line).
    Bytes eightBits = pcxHeader(8, 1, 3, 2, 0);
    // A whole trailing palette, 3 bytes per colour after the marker, all set to 7, lets the
    // palette read succeed, so only the empty lines are under test.
    eightBits.push_back(kPcxPaletteMarker);
    eightBits.resize(eightBits.size() + 3 * kPcxPaletteColours, 7);
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {{"8 bits, one plane", eightBits},
                 {"1 bit, one plane", pcxHeader(1, 1, 3, 2, 0)},
                 {"4 planes of 1 bit", pcxHeader(1, 4, 3, 2, 0)}};
    for (const Case& c : cases) {
        CxImagePCX image;
        ASSERT_TRUE(decode(c.bytes, image)) << c.name << ": " << image.GetLastError();
        for (uint32_t y = 0; y < 2; ++y)
            for (uint32_t x = 0; x < 3; ++x) EXPECT_EQ(image.GetPixelIndex(x, y), 0) << c.name;
    }
}

TEST(WbmpDecoder, ReadsRowsFromTheTopAndRefusesOtherTypes) {
    CxImageWBMP image;
    ASSERT_TRUE(decode(test::readBytes(imageFixture("wbmp_11x5.wbmp")), image));
    EXPECT_EQ(image.GetBitCount(), 1u);
    EXPECT_EQ(image.GetPaletteColor(1), (RgbQuad{255, 255, 255, 0}));
    for (uint32_t y = 0; y < test::kBilevelH; ++y)
        for (uint32_t x = 0; x < test::kBilevelW; ++x)
            EXPECT_EQ(image.GetPixelIndex(x, test::kBilevelH - 1 - y), test::bilevelIndex(x, y));

    CxImageWBMP nine;
    // Type 0, header byte 0, width 9, height 2, then rows of two bytes each (9 bits rounded up):
    // FF 80 for the top row and 01 00 for the next. With rows counted from the bottom, (8, 1) is
    // the top row's 0x80 bit and (7, 0) is the lowest bit of 0x01.
    ASSERT_TRUE(decode(Bytes{0, 0, 9, 2, 0xFF, 0x80, 0x01, 0x00}, nine));
    EXPECT_EQ(nine.GetPixelIndex(8, 1), 1); // 2 bytes per row
    EXPECT_EQ(nine.GetPixelIndex(7, 0), 1);

    // These three are, in order: too short to hold a header, type 1, and width 0.
    const std::pair<Bytes, const char*> failures[] = {{Bytes{0, 0}, "Not a WBMP"},
                                                      {Bytes{1, 0, 2, 2}, "Unsupported WBMP type"},
                                                      {Bytes{0, 0, 0, 2}, "Corrupted WBMP"}};
    for (const auto& [bytes, error] : failures) {
        CxImageWBMP bad;
        EXPECT_FALSE(decode(bytes, bad));
        EXPECT_STREQ(bad.GetLastError(), error);
    }
}

} // namespace
} // namespace tracemill
