/*
 * Checks the fixed byte layouts used for image headers: the BMP info and file headers, the GIF
 * image descriptor and the PCX header. Each is encoded and decoded little-endian at set offsets,
 * and dibRowLength pads rows to four bytes in 64-bit arithmetic.
 */
#include <gtest/gtest.h>

#include "base/bmp_format.h"
#include "app/image/gif_format.h"
#include "app/image/pcx_format.h"

namespace tracemill {
namespace {

TEST(FormatLayout, BitmapInfoHeaderDecodesLittleEndianFieldsInOrder) {
    // Each field is written at its offset in the 40-byte header; the width is 3.
    BitmapInfoHeaderLayout::Bytes bytes{};
    putLe32(&bytes[0], 40);
    putLe32(&bytes[4], 3);
    putLe32(&bytes[8], uint32_t(-5)); // top-down
    putLe16(&bytes[12], 1);
    putLe16(&bytes[14], 24);
    putLe32(&bytes[16], kBiBitfields);
    putLe32(&bytes[20], 60);
    putLe32(&bytes[24], 3780);
    putLe32(&bytes[28], 11811);
    putLe32(&bytes[32], 7);
    putLe32(&bytes[36], 2);
    BitmapInfoHeader h = BitmapInfoHeaderLayout::decode(bytes);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 3);
    EXPECT_EQ(h.biHeight, -5);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 24);
    EXPECT_EQ(h.biCompression, kBiBitfields);
    EXPECT_EQ(h.biSizeImage, 60u);
    EXPECT_EQ(h.biXPelsPerMeter, 3780);
    EXPECT_EQ(h.biYPelsPerMeter, 11811);
    EXPECT_EQ(h.biClrUsed, 7u);
    EXPECT_EQ(h.biClrImportant, 2u);
    // Encoding the decoded header gives back the same bytes.
    EXPECT_EQ(BitmapInfoHeaderLayout::encode(h), bytes);
}

TEST(FormatLayout, HeadersRoundTripThroughTheirLayouts) {
    // The offset 1078 is 14 + 40 + 256 × 4; the size adds 16 bytes of bits.
    BitmapFileHeader file{kBitmapFileType, 1078 + 16, 0, 0, 1078};
    auto fileBytes = BitmapFileHeaderLayout::encode(file);
    EXPECT_EQ(fileBytes[0], 'B');
    EXPECT_EQ(fileBytes[1], 'M');
    EXPECT_EQ(getLe32(&fileBytes[10]), 1078u);

    // The width 0x1234 lands at bytes 4 and 5, low byte first, and the flags at byte 8.
    GifImageDescriptor image{1, 2, 0x1234, 4, kGifInterlacedFlag};
    auto imageBytes = GifImageDescriptorLayout::encode(image);
    EXPECT_EQ(imageBytes[4], 0x34);
    EXPECT_EQ(imageBytes[5], 0x12);
    EXPECT_EQ(imageBytes[8], kGifInterlacedFlag);
    EXPECT_EQ(GifImageDescriptorLayout::decode(imageBytes).width, 0x1234);

    PcxHeader pcx;
    pcx.manufacturer = kPcxManufacturer;
    pcx.xMax = 639;
    // The 48-byte colour map starts at offset 16, so entry 47 is its last byte. planes is at 65
    // and bytesPerLine at 66.
    pcx.colourMap[47] = 0xAB;
    pcx.planes = 3;
    pcx.bytesPerLine = 640;
    auto pcxBytes = PcxHeaderLayout::encode(pcx);
    EXPECT_EQ(getLe16(&pcxBytes[8]), 639);
    EXPECT_EQ(pcxBytes[16 + 47], 0xAB);
    EXPECT_EQ(pcxBytes[65], 3);
    EXPECT_EQ(getLe16(&pcxBytes[66]), 640);
    PcxHeader back = PcxHeaderLayout::decode(pcxBytes);
    EXPECT_EQ(back.colourMap, pcx.colourMap);
    EXPECT_EQ(back.bytesPerLine, 640);
}

TEST(FormatLayout, RowLengthPadsToFourBytesWithoutOverflow) {
    // 3 × 24 = 72 bits is 9 bytes, padded to 12; 33 bits is 5 bytes, padded to 8.
    EXPECT_EQ(dibRowLength(3, 24), 12u);
    EXPECT_EQ(dibRowLength(33, 1), 8u);
    // (2^32 − 1) × 32 bits is 4 × (2^32 − 1) bytes, already a multiple of four, and must not wrap
    // at 32 bits.
    EXPECT_EQ(dibRowLength(0xFFFFFFFFull, 32), 0x3FFFFFFFCull);
}

} // namespace
} // namespace tracemill
