/*
 * Tests JpegFile saving and loading. Every quality option must give a baseline file that djpeg
 * reads, with three components for colour or one for grey. Palette images save as true colour,
 * thin coloured lines keep their colour, grey files load as 24 bits with equal channels, and
 * failures keep their error text and the owned image. frameOf walks the JPEG segments to find the
 * frame marker and its component count.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/image/image_file_io.h"
#include "app/image/jpeg_file.h"
#include "external_tools.h"
#include "raster_test_images.h"

namespace tracemill {
namespace {

using test::tempFile;

// The frame marker (0xFFC0 baseline, 0xFFC2 progressive ...) and its component count.
struct Frame {
    // Zero in both fields means no frame marker was found.
    int marker = 0;
    int components = 0;
};
Frame frameOf(const std::vector<uint8_t>& jpeg) {
    // The search starts after the two-byte start marker. Each segment is 0xFF, a marker byte, then
    // a big-endian length that counts itself, so the next segment is at i + 2 + length. The i + 9
    // bound keeps the component-count byte inside the data.
    for (size_t i = 2; i + 9 < jpeg.size();) {
        // A byte other than 0xFF where a marker should be ends the search with no frame.
        if (jpeg[i] != 0xFF) return {};
        const int marker = jpeg[i + 1];
        const size_t length = (size_t(jpeg[i + 2]) << 8) | jpeg[i + 3];
        // Frame markers are 0xC0 to 0xCF, except 0xC4 (Huffman tables), 0xC8 and 0xCC (arithmetic
        // conditioning). The component count follows the length, precision, height and width, at i
        // + 9.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return {0xFF00 | marker, jpeg[i + 9]};
        i += 2 + length;
    }
    return {};
}

// The export's quality options 1 to 10 become qualities 10 to 100.
TEST(JpegFile, EveryQualityOptionWritesABaselineFileDjpegReads) {
    const CDib picture = test::noiseImage(33, 17, 5);
    const auto path = tempFile("q.jpg");
    for (int option = 1; option <= 10; ++option) {
        for (bool colour : {true, false}) {
            SCOPED_TRACE(testing::Message() << "option " << option << " colour " << colour);
            JpegFile jpeg(picture);
            // Options 1 to 10 are passed as qualities 10 to 100.
            ASSERT_TRUE(jpeg.Save(path, nullptr, colour, option * 10)) << jpeg.GetErrorString();
            const Frame frame = frameOf(*ReadFileBytes(path));
            EXPECT_EQ(frame.marker, 0xFFC0);
            EXPECT_EQ(frame.components, colour ? 3 : 1);
            // djpeg writes a PPM ("P6") for colour and a PGM ("P5") for grey; with 2>&1, any error
            // text would appear in place of the header.
            const auto pnm = test::runCommand("djpeg " + test::shellQuote(path.string()) + " 2>&1");
            ASSERT_TRUE(pnm);
            EXPECT_EQ(pnm->substr(0, 2), colour ? "P6" : "P5");
        }
    }
    std::filesystem::remove(path);
}

TEST(JpegFile, EightBitImagesAreSavedAsTrueColour) {
    CDib dib;
    ASSERT_TRUE(dib.Create(8, 8, 8));
    const PaletteEntry red[1] = {{250, 0, 0, 0}};
    ASSERT_TRUE(dib.SetPaletteEntries(red));
    const auto path = tempFile("red.jpg");
    // The image passed as the second argument is saved; the other tests pass nullptr and save the
    // constructor's image.
    ASSERT_TRUE(JpegFile().Save(path, &dib, true, 100));
    JpegFile loaded;
    ASSERT_TRUE(loaded.Load(path));
    const gdi::ColorRef c = loaded.GetDib()->GetPixel(3, 3);
    // The tolerance of 3 allows for lossy coding.
    EXPECT_NEAR(gdi::redOf(c), 250, 3);
    EXPECT_NEAR(gdi::greenOf(c), 0, 3);
    std::filesystem::remove(path);
}

// A one-pixel magenta line on white keeps its colour at the export's default quality (option 8)
// and below: the colour planes are not subsampled, so the line gets no halo and stays magenta.
TEST(JpegFile, OnePixelColouredLinesKeepTheirColour) {
    CDib dib;
    ASSERT_TRUE(dib.Create(32, 32, 24));
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) {
            uint8_t* pixel = dib.GetBits() + dib.GetPixelOffset(x, y);
            const bool line = x == 11;
            pixel[0] = 255, pixel[1] = line ? 0 : 255, pixel[2] = 255;  // blue, green, red
        }
    const auto path = tempFile("magenta.jpg");
    for (int option : {5, 8}) {
        SCOPED_TRACE(testing::Message() << "option " << option);
        ASSERT_TRUE(JpegFile(dib).Save(path, nullptr, true, option * 10));
        JpegFile loaded;
        ASSERT_TRUE(loaded.Load(path));
        for (int32_t y : {4, 16, 27}) {
            // Column 11 is the magenta line and column 13 is two pixels to its right.
            const gdi::ColorRef line = loaded.GetDib()->GetPixel(11, y);
            EXPECT_GT(gdi::redOf(line), 200);
            EXPECT_LT(gdi::greenOf(line), 70) << "magenta, not a lighter purple";
            EXPECT_GT(gdi::blueOf(line), 200);
            const gdi::ColorRef beside = loaded.GetDib()->GetPixel(13, y);
            EXPECT_GT(gdi::greenOf(beside), 200) << "no halo two pixels off";
        }
    }
    std::filesystem::remove(path);
}

TEST(JpegFile, GreyFilesLoadAsTwentyFourBitsWithEqualChannels) {
    const auto path = tempFile("grey.jpg");
    ASSERT_TRUE(JpegFile(test::noiseImage(1, 5, 9)).Save(path, nullptr, false, 90));
    JpegFile jpeg;
    ASSERT_TRUE(jpeg.Load(path)) << jpeg.GetErrorString();
    const CDib* dib = jpeg.GetDib();
    EXPECT_EQ(dib->GetBitCount(), 24);
    EXPECT_EQ(dib->GetBytesPerLine(), 4u); // one pixel wide: 3 bytes padded to 4
    for (int y = 0; y < 5; ++y) {
        const gdi::ColorRef c = dib->GetPixel(0, y);
        // A grey file's single channel fills all three colour channels alike.
        EXPECT_EQ(gdi::redOf(c), gdi::greenOf(c));
        EXPECT_EQ(gdi::redOf(c), gdi::blueOf(c));
    }
    std::filesystem::remove(path);
}

TEST(JpegFile, FailuresKeepTheirText) {
    CDib dib;
    ASSERT_TRUE(dib.Create(2, 2, 24));
    JpegFile jpeg(dib);
    EXPECT_FALSE(jpeg.Save("/nonexistent-folder/a.jpg", nullptr, true, 50));
    // Save and load failures use different prefixes before the same "Can't open" line.
    EXPECT_EQ(jpeg.GetErrorString(), "JpegFile :\nCan't open /nonexistent-folder/a.jpg\n");
    EXPECT_FALSE(jpeg.Load("/nonexistent-folder/a.jpg"));
    EXPECT_EQ(jpeg.GetErrorString(), "JPEG :\nCan't open /nonexistent-folder/a.jpg\n");

    // A damaged file fails with libjpeg's message and keeps the owned image.
    const auto path = tempFile("bad.jpg");
    ASSERT_TRUE(jpeg.Save(path, nullptr, true, 50));
    std::vector<uint8_t> bytes = *ReadFileBytes(path);
    // The file is cut to a third and byte 2, the 0xFF that starts the segment after the start
    // marker, is zeroed.
    bytes.resize(bytes.size() / 3);
    bytes[2] = 0x00;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    EXPECT_FALSE(jpeg.Load(path));
    EXPECT_NE(jpeg.GetErrorString(), "No Error");
    // The failed load keeps the 2 × 2 image the object was built with.
    EXPECT_EQ(jpeg.GetDib()->GetWidth(), 2);
    std::filesystem::remove(path);
}

} // namespace
} // namespace tracemill
