// The bitmap where it meets Qt: QImage and QPixmap both ways, QDataStream, Qt's resources,
// drawing into the bitmap between BeginDraw and EndDraw, and the keyed blit. Headless.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QGuiApplication>
#include <QPixmap>

#include "app/image/dib.h"
#include "app/image/dib_bitmaps.h"
#include "app/image/dib_device_context.h"
#include "app/image/dib_files.h"
#include "temp_folder.h"
#include "test_paths.h"
#include "qt_application_test.h"

namespace tracemill {
namespace {

using DibWithQt = test::QtApplicationTest<>;

// A picture of each bit count whose pixels all differ from their neighbours.
CDib patterned(int bitCount, int32_t width = 11, int32_t height = 6) {
    CDib dib;
    EXPECT_TRUE(dib.Create(width, height, bitCount));
    if (bitCount <= 8) {
        Palette table;
        for (int i = 0; i < (1 << bitCount); ++i) table.push_back({uint8_t(i * 37), uint8_t(255 - i * 11), uint8_t(i * 5), 0});
        EXPECT_TRUE(dib.SetPaletteEntries(table));
    }
    uint8_t* bits = dib.GetBits();
    for (uint32_t i = 0; i < dib.GetBytesPerLine() * uint32_t(height); ++i) bits[i] = uint8_t(i * 53 + 7);
    // Padding bytes carry nothing: the conversions need not keep them.
    const std::optional<std::vector<uint32_t>> pixels = ExpandDibTo32(*dib.GetHandle());
    EXPECT_TRUE(pixels && dib.StorePixels32(*pixels));
    return dib;
}

std::vector<uint8_t> blockBytes(const CDib& dib) { return PackedDibBytes(*dib.GetHandle()); }

TEST_F(DibWithQt, QImagesKeepTheBitCountBothWays) {
    const struct {
        int bitCount;
        QImage::Format format;
    } cases[] = {{1, QImage::Format_Mono}, {4, QImage::Format_Indexed8}, {8, QImage::Format_Indexed8},
                 {24, QImage::Format_RGB888}};
    for (const auto& c : cases) {
        CDib source = patterned(c.bitCount);
        const QImage section = DibToDibSection(*source.GetHandle());
        ASSERT_FALSE(section.isNull()) << c.bitCount;
        EXPECT_EQ(section.format(), c.format) << c.bitCount;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 11; ++x) {
                const gdi::ColorRef c32 = source.GetPixel(x, y);
                if (c.bitCount == 1) continue;  // GetPixel of 1-bit images ignores the table
                EXPECT_EQ(section.pixel(x, y) & 0xFFFFFF,
                          QRgb(gdi::redOf(c32)) << 16 | QRgb(gdi::greenOf(c32)) << 8 | gdi::blueOf(c32))
                    << c.bitCount << " at " << x << "," << y;
            }
        CDib back;
        ASSERT_TRUE(back.CreateFromBitmap(section)) << c.bitCount;
        EXPECT_EQ(back.GetBitCount(), c.bitCount);
        EXPECT_EQ(blockBytes(back), blockBytes(source)) << c.bitCount;
        // Through GetBitmap, which CDib keeps until the block changes.
        EXPECT_EQ(source.GetBitmap(), section) << c.bitCount;
    }
    // 32 bits go as RGB32 and come back at 32 bits.
    CDib wide;
    ASSERT_TRUE(wide.CreateFromPackedDib(*patterned(24).GetHandle(), 32));
    const QImage section = wide.GetBitmap();
    EXPECT_EQ(section.format(), QImage::Format_RGB32);
    CDib back;
    ASSERT_TRUE(back.CreateFromBitmap(section));
    EXPECT_EQ(back.GetBitCount(), 32);
    EXPECT_EQ(ExpandDibTo32(*back.GetHandle()), ExpandDibTo32(*wide.GetHandle()));
    // A QImage of Qt's own (no bit count kept) gives the count of its format; asked for
    // another, it is converted.
    QImage argb(4, 3, QImage::Format_ARGB32);
    argb.fill(qRgb(10, 200, 30));
    ASSERT_TRUE(back.CreateFromBitmap(argb));
    EXPECT_EQ(back.GetBitCount(), 32);
    ASSERT_TRUE(back.CreateFromBitmap(argb, 24));
    EXPECT_EQ(back.GetBitCount(), 24);
    EXPECT_EQ(back.GetPixel(2, 1), gdi::rgb(10, 200, 30));
    EXPECT_FALSE(back.CreateFromBitmap(QImage()));
    EXPECT_EQ(back.GetBitCount(), 24) << "the old image stays";
}

TEST_F(DibWithQt, ThePictureForQtFollowsTheBlock) {
    CDib dib = patterned(8);
    const QImage before = dib.GetBitmap();
    const PaletteEntry red{255, 0, 0, 0};
    ASSERT_TRUE(dib.SetPaletteEntries(std::span(&red, 1)));
    EXPECT_NE(dib.GetBitmap(), before) << "made anew after the table changed";
    EXPECT_EQ(dib.GetBitmap().colorTable()[0], qRgb(255, 0, 0));
    dib.GetBits()[0] = 0;
    EXPECT_EQ(dib.GetBitmap().pixelIndex(0, 5), 0) << "made anew after the pixels were given out";
    EXPECT_TRUE(CDib().GetBitmap().isNull());
    EXPECT_FALSE(CDib().BuildDibSection());
}

TEST_F(DibWithQt, DeviceBitmapsComeInAtTheDisplaysDepth) {
    QPixmap pixmap(9, 4);
    pixmap.fill(QColor(40, 50, 60));
    const std::optional<PackedDib> dib = BitmapToDib(pixmap);
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->header.biBitCount, RoundDeviceBitCount(pixmap.depth()));
    CDib fromDdb;
    ASSERT_TRUE(fromDdb.CreateFromDdb(pixmap));
    EXPECT_EQ(fromDdb.GetPixel(8, 3), gdi::rgb(40, 50, 60));
    // At 8 bits with a palette: its table.
    const Palette palette = {{0, 0, 0, 0}, {40, 50, 60, 0}, {255, 255, 255, 0}};
    ASSERT_TRUE(fromDdb.CreateFromDdb(pixmap, &palette, 8));
    EXPECT_EQ(fromDdb.GetBitCount(), 8);
    EXPECT_EQ(fromDdb.GetBits()[0], 1);
    // Run-length encoded.
    const std::optional<PackedDib> encoded = BitmapToDibEx(pixmap, 8, kBiRle8, &palette);
    ASSERT_TRUE(encoded);
    EXPECT_EQ(encoded->header.biCompression, kBiRle8);
    // Each row one run of 9 and its end: (9, 1), (0, 0); the last row ends the bitmap.
    EXPECT_EQ(encoded->bits, (std::vector<uint8_t>{9, 1, 0, 0, 9, 1, 0, 0, 9, 1, 0, 0, 9, 1, 0, 1}));
    EXPECT_FALSE(BitmapToDibEx(pixmap, 24, kBiRle8));
    EXPECT_FALSE(BitmapToDib(QPixmap()));
    // And out again: the display's form of a block.
    const QImage shown = DibToBitmap(*fromDdb.GetHandle(), &palette);
    EXPECT_EQ(shown.format(), QImage::Format_RGB32);
    EXPECT_EQ(shown.pixel(0, 0) & 0xFFFFFF, qRgb(40, 50, 60) & 0xFFFFFF);
}

TEST_F(DibWithQt, SerializeWritesTheBytesOfSaveAndReadsThemBack) {
    test::TempFolder folder;
    CDib dib = patterned(8, 13, 7);
    ASSERT_TRUE(dib.Save(folder / "saved.bmp"));
    ASSERT_TRUE(SaveDibFile(*dib.GetHandle(), folder / "file.bmp"));
    const std::vector<uint8_t> saved = test::readFileBytes(folder / "saved.bmp");
    QByteArray archived;
    {
        QBuffer buffer(&archived);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        QDataStream archive(&buffer);
        ASSERT_TRUE(dib.Serialize(archive, true));
    }
    EXPECT_EQ(std::vector<uint8_t>(archived.begin(), archived.end()), saved);
    EXPECT_EQ(test::readFileBytes(folder / "file.bmp"), saved);

    // Read back, followed by other data that stays in the stream.
    archived.append("tail");
    QBuffer buffer(&archived);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QDataStream archive(&buffer);
    CDib back;
    ASSERT_TRUE(back.Serialize(archive, false));
    // What a file read gives (the used-colour count filled in).
    CDib loaded;
    ASSERT_TRUE(loaded.Load(folder / "saved.bmp"));
    EXPECT_EQ(blockBytes(back), blockBytes(loaded));
    EXPECT_EQ(buffer.readAll(), QByteArray("tail"));

    // A stream cut short keeps the old image.
    for (qsizetype length : {qsizetype(saved.size() - 1), qsizetype(100), qsizetype(10), qsizetype(0)}) {
        QByteArray cut(reinterpret_cast<const char*>(saved.data()), length);
        QBuffer in(&cut);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QDataStream stream(&in);
        EXPECT_FALSE(back.Serialize(stream, false)) << length;
        EXPECT_EQ(blockBytes(back), blockBytes(loaded)) << length << ": the old image stays";
    }
    QByteArray nothing;
    QBuffer out(&nothing);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    QDataStream empty(&out);
    EXPECT_FALSE(CDib().Serialize(empty, true));
}

TEST_F(DibWithQt, ResourcesMustBeBitmapFiles) {
    const struct {
        const char* path;
        bool loads;
    } cases[] = {
        {":/dib_tests/bmp_24.bmp", true},
        {":/dib_tests/bmp_8bit.bmp", true},
        {":/dib_tests/png_rgb_phys.png", false},  // no "BM"
        {":/dib_tests/missing.bmp", false},
    };
    for (const auto& c : cases) {
        CDib dib;
        ASSERT_TRUE(dib.Create(2, 2, 1));
        EXPECT_EQ(dib.LoadFromResource(c.path), c.loads) << c.path;
        if (!c.loads) {
            EXPECT_EQ(dib.GetWidth(), 2) << c.path << ": the old image stays";
            continue;
        }
        // The same picture as the file read from disk (the block as stored: its used-colour
        // count is not filled in as a file read fills it).
        CDib fromFile;
        ASSERT_TRUE(fromFile.Load(test::testDataDir() / "image" / (std::string(c.path).substr(12))));
        EXPECT_EQ(dib.GetBitCount(), fromFile.GetBitCount()) << c.path;
        EXPECT_EQ(ExpandDibTo32(*dib.GetHandle()), ExpandDibTo32(*fromFile.GetHandle())) << c.path;
    }
}

TEST_F(DibWithQt, DrawingBetweenBeginDrawAndEndDrawReachesTheBlock) {
    CDib dib;
    ASSERT_TRUE(dib.Create(8, 8, 24));
    EXPECT_FALSE(dib.EndDraw()) << "nothing begun";
    DibDeviceContext* dc = dib.BeginDraw();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dib.BeginDraw(), dc) << "the same context until EndDraw";
    dc->fillRect({2, 2, 5, 5}, gdi::rgb(0, 128, 255));
    ASSERT_TRUE(dib.EndDraw());
    EXPECT_EQ(dib.GetPixel(3, 3), gdi::rgb(0, 128, 255));
    EXPECT_EQ(dib.GetPixel(6, 6), gdi::rgb(0, 0, 0));
    EXPECT_EQ(CDib().BeginDraw(), nullptr);
}

TEST_F(DibWithQt, TheTransparentBlitLeavesOutItsKeyColour) {
    QImage image(6, 6, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 255));
    image.setPixel(2, 3, qRgb(0, 200, 0));
    CDib target;
    ASSERT_TRUE(target.Create(10, 10, 24));
    DibDeviceContext* dc = target.BeginDraw();
    ASSERT_NE(dc, nullptr);
    dc->fillRect({0, 0, 10, 10}, gdi::rgb(9, 9, 9));
    EXPECT_TRUE(DrawTransparentBitmap(*dc, image, 1, 1, gdi::rgb(255, 0, 255)));
    EXPECT_FALSE(DrawTransparentBitmap(*dc, QImage(), 1, 1, 0));
    ASSERT_TRUE(target.EndDraw());
    EXPECT_EQ(target.GetPixel(3, 4), gdi::rgb(0, 200, 0));
    EXPECT_EQ(target.GetPixel(1, 1), gdi::rgb(9, 9, 9)) << "the key colour is left out";
}

} // namespace
} // namespace tracemill
