/*
 * Exercises the CDib bitmap class and the free functions on packed DIBs (a PackedDib holds a
 * header, a colour table and row bytes). The tests cover creation and bit-count rounding,
 * byte-exact ".bmp" output that ImageMagick reads back, reads that refuse damaged input and keep
 * the old image, and palettes. They also cover conversions between bit counts (octree, quantized
 * and run-length), and expansion to 32-bit pixels and packing back. The file readers and writers
 * are tested separately from CDib. The small le16, le32 and joined helpers build raw packed DIBs
 * by hand, and tempPath names scratch files per process.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "app/image/decode/cx_image_bmp.h"
#include "app/image/dib.h"
#include "app/image/dib_files.h"
#include "decode/image_test_support.h"
#include "external_tools.h"
#include "temp_folder.h"
#include "unprivileged.h"

namespace tracemill {
namespace {

// The process id in the name keeps test processes running side by side from sharing one scratch
// file.
std::filesystem::path tempPath(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("tracemill_dib_" + std::to_string(::getpid()) + "_" + name);
}

TEST(Dib, CreateRoundsTheBitCount) {
    // Each request rounds up to the nearest of 1, 4, 8 and 24. For example 3 gives 4, 5 gives 8
    // and 16 gives 24, while 0 is raised to 1.
    const struct {
        int requested, made;
    } cases[] = {{0, 1}, {1, 1}, {3, 4}, {4, 4}, {5, 8}, {8, 8}, {16, 24}, {24, 24}, {32, 4}};
    for (const auto& c : cases) {
        CDib dib;
        ASSERT_TRUE(dib.Create(5, 3, c.requested));
        EXPECT_EQ(dib.GetBitCount(), c.made) << "requested " << c.requested;
        // Indexed images have a table of 2^bits entries (4 bits gives 16); 24-bit images have
        // none.
        EXPECT_EQ(dib.GetColorCount(), c.made <= 8 ? 1u << c.made : 0u);
    }
    CDib dib;
    // A zero width is refused.
    EXPECT_FALSE(dib.Create(0, 3, 8));
    EXPECT_FALSE(dib.Create(100000, 100000, 24)); // larger than the library makes
    // The refused creations leave nothing made.
    EXPECT_TRUE(dib.IsEmpty());
}

// A 5 x 3 image of each bit count with distinct pixels, written as a ".bmp" file image: the
// headers, offsets and padded rows are checked byte by byte, and ImageMagick reads back the
// same pixels.
TEST(Dib, WriteIsByteExactAndReadableByImageMagick) {
    // Sixteen distinct colours, red first in each entry, enough for every index of a 4-bit image.
    const PaletteEntry palette[16] = {{0, 0, 0, 0},       {255, 255, 255, 0}, {255, 0, 0, 0},   {0, 255, 0, 0},
                                      {0, 0, 255, 0},     {255, 255, 0, 0},   {0, 255, 255, 0}, {255, 0, 255, 0},
                                      {128, 0, 0, 0},     {0, 128, 0, 0},     {0, 0, 128, 0},   {128, 128, 0, 0},
                                      {0, 128, 128, 0},   {128, 0, 128, 0},   {64, 64, 64, 0},  {200, 100, 50, 0}};
    for (int bitCount : {1, 4, 8, 24}) {
        SCOPED_TRACE(bitCount);
        const int width = 5, height = 3;
        CDib dib;
        ASSERT_TRUE(dib.Create(width, height, bitCount));
        ASSERT_TRUE(dib.SetPaletteEntries(palette));
        const uint32_t stride = dib.GetBytesPerLine();
        // Rows are padded to whole 32-bit words. At width 5 that gives 4 bytes for 1 and 4 bits, 8
        // bytes for 8 bits, and 16 bytes (15 used) for 24 bits.
        EXPECT_EQ(stride, ((width * bitCount + 31) / 32) * 4u);
        // Pixel (x, y) from the top: index (x + 2y) mod the colour count, or its colour.
        const int colours = bitCount == 1 ? 2 : 16;
        uint8_t* bits = dib.GetBits();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int index = (x + 2 * y) % colours;
                // Rows are stored bottom-up, so the top row y = 0 is the last row in the buffer.
                uint8_t* row = bits + size_t(height - 1 - y) * stride;
                // One-bit pixels fill each byte from the top bit down (x = 0 is bit 7), and 4-bit
                // pixels put even x in the high nibble. OR-ing relies on the new image starting at
                // zero, which the padding check below also expects.
                if (bitCount == 1) row[x / 8] |= uint8_t(index << (7 - x % 8));
                else if (bitCount == 4) row[x / 2] |= uint8_t(x % 2 ? index : index << 4);
                else if (bitCount == 8) row[x] = uint8_t(index);
                else {
                    // A 24-bit pixel is stored blue, green, red.
                    row[x * 3] = palette[index].blue;
                    row[x * 3 + 1] = palette[index].green;
                    row[x * 3 + 2] = palette[index].red;
                }
            }

        std::vector<uint8_t> file;
        ASSERT_TRUE(dib.Write(file));
        // Four bytes per table entry: 4 bits gives 64 bytes and offBits 14 + 40 + 64 = 118, while
        // 24 bits gives no table and offBits 54.
        const uint32_t table = bitCount <= 8 ? (1u << bitCount) * 4 : 0;
        const uint32_t offBits = 14 + 40 + table;
        const uint32_t imageSize = stride * height;
        std::vector<uint8_t> expected = {'B', 'M'};
        const auto le = [&](uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) expected.push_back(uint8_t(v >> (8 * i)));
        };
        // bfSize is the whole file. At 8 bits that is 14 + 40 + 1024 = 1078 for the headers and
        // table, plus 8 × 3 = 24 bytes of rows, giving 1102.
        le(offBits + imageSize, 4);
        le(0, 4);
        le(offBits, 4);
        le(40, 4);
        le(width, 4);
        le(height, 4);
        le(1, 2);
        le(bitCount, 2);
        // Compression 0 means the rows are stored uncompressed.
        le(0, 4);
        le(imageSize, 4);
        expected.insert(expected.end(), 16, 0); // resolutions and colour counts
        for (uint32_t i = 0; i < table / 4; ++i) {
            // The table holds the palette colours, written blue, green, red, 0. An 8-bit table is
            // padded with black after entry 15, and a 1-bit table has only the first two.
            const PaletteEntry e = i < 16 && (bitCount > 1 || i < 2) ? palette[i] : PaletteEntry{};
            expected.insert(expected.end(), {e.blue, e.green, e.red, 0});
        }
        // The row bytes follow the table unchanged, padding included.
        expected.insert(expected.end(), bits, bits + imageSize);
        EXPECT_EQ(file, expected);
        // Padding bytes of each row stay zero.
        const uint32_t used = (width * bitCount + 7) / 8;
        for (int r = 0; r < height; ++r)
            for (uint32_t b = used; b < stride; ++b) EXPECT_EQ(bits[r * stride + b], 0);

        const auto path = tempPath("write.bmp");
        ASSERT_TRUE(dib.Save(path));
        const auto image = test::readWithImageMagick(path);
        // The file is removed before the assertions so that a failed read leaves nothing behind.
        std::filesystem::remove(path);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->width, width);
        ASSERT_EQ(image->height, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const PaletteEntry e = palette[(x + 2 * y) % colours];
                // ImageMagick's pixels run from the top row, three bytes each in red, green, blue
                // order. Pixel (3, 1) of the 4-bit image should therefore be palette entry 5.
                const uint8_t* p = image->rgb.data() + (size_t(y) * width + x) * 3;
                EXPECT_EQ((std::array<uint8_t, 3>{p[0], p[1], p[2]}), (std::array<uint8_t, 3>{e.red, e.green, e.blue}))
                    << "pixel " << x << "," << y;
            }
    }
}

TEST(Dib, OnePixelWideRowsArePaddedToFourBytes) {
    CDib dib;
    ASSERT_TRUE(dib.Create(1, 7, 24));
    // One 24-bit pixel is 3 bytes, padded to 4.
    EXPECT_EQ(dib.GetBytesPerLine(), 4u);
    std::vector<uint8_t> file;
    ASSERT_TRUE(dib.Write(file));
    // biSizeImage sits 20 bytes into the info header, which starts at 14; the image is 7 rows × 4
    // bytes.
    EXPECT_EQ(getLe32(&file[14 + 20]), 28u); // biSizeImage
    EXPECT_EQ(getLe32(&file[10]), 54u);      // bfOffBits
}

TEST(Dib, ReadRoundTripsAndRefusesDamagedFiles) {
    CDib source;
    ASSERT_TRUE(source.Create(6, 4, 8));
    // Marks one byte of the bottom stored row to show that the pixels survive the round trip.
    source.GetBits()[3] = 77;
    std::vector<uint8_t> good;
    ASSERT_TRUE(source.Write(good));

    CDib dib;
    ASSERT_TRUE(dib.Read(good));
    EXPECT_EQ(dib.GetWidth(), 6);
    EXPECT_EQ(dib.GetBits()[3], 77);

    std::vector<uint8_t> wrongSize = good;
    putLe32(&wrongSize[2], 99999); // bfSize disagrees with the length: the length is used
    EXPECT_TRUE(dib.Read(wrongSize));

    // Each damaged file is a copy of the good one with a single change.
    const auto damaged = [&](auto change) {
        std::vector<uint8_t> f = good;
        change(f);
        return f;
    };
    // The info header starts at file offset 14, so its size is at 14, width at 18, height at 22,
    // bit count at 28 and compression at 30. Read refuses 12- and 108-byte headers, which the
    // packed accessors below still accept.
    const struct {
        const char* name;
        std::vector<uint8_t> file;
    } bad[] = {
        {"not BM", damaged([](auto& f) { f[0] = 'X'; })},
        {"core header", damaged([](auto& f) { putLe32(&f[14], 12); })},
        {"108-byte header", damaged([](auto& f) { putLe32(&f[14], 108); })},
        {"short pixels", damaged([](auto& f) { f.resize(f.size() - 1); })},
        {"short header", damaged([](auto& f) { f.resize(30); })},
        {"huge height", damaged([](auto& f) { putLe32(&f[22], 0x7FFFFFFF); })},
        {"negative width", damaged([](auto& f) { putLe32(&f[18], uint32_t(-6)); })},
        {"bit count 7", damaged([](auto& f) { putLe16(&f[28], 7); })},
        {"RLE4 on 8 bits", damaged([](auto& f) { putLe32(&f[30], kBiRle4); })},
    };
    // Reloading the good file before each case shows that a failed Read keeps the previous image.
    for (const auto& c : bad) {
        ASSERT_TRUE(dib.Read(good));
        EXPECT_FALSE(dib.Read(c.file)) << c.name;
        EXPECT_EQ(dib.GetWidth(), 6) << c.name << ": the old image stays";
    }
}

TEST(Dib, SetPaletteEntriesByBitCount) {
    // With 300 entries, the ones past 256 are ignored.
    std::vector<PaletteEntry> entries(300);
    for (size_t i = 0; i < entries.size(); ++i) entries[i] = {uint8_t(i), 1, 2, 3};
    CDib dib;
    ASSERT_TRUE(dib.Create(2, 2, 8));
    ASSERT_TRUE(dib.SetPaletteEntries(entries));
    const Palette palette = dib.GetPalette();
    ASSERT_EQ(palette.size(), 256u);
    // Entry 255 came from i = 255; its fourth byte is stored as 0, not the 3 that was given.
    EXPECT_EQ(palette[255], (PaletteEntry{255, 1, 2, 0}));

    CDib colour;
    ASSERT_TRUE(colour.Create(2, 2, 24));
    // A 24-bit image accepts the call but keeps no table; an empty image refuses it.
    EXPECT_TRUE(colour.SetPaletteEntries(entries));
    EXPECT_TRUE(colour.GetPalette().empty());
    EXPECT_FALSE(CDib().SetPaletteEntries(entries));
}

TEST(Dib, ChangeBitCountToTheSameCountLeavesTheBlock) {
    CDib dib;
    ASSERT_TRUE(dib.Create(3, 3, 8));
    // Converting to the current bit count keeps the same pixel buffer; an empty image refuses.
    const uint8_t* before = dib.GetBits();
    EXPECT_TRUE(dib.ChangeBitCount(8));
    EXPECT_EQ(dib.GetBits(), before);
    EXPECT_FALSE(CDib().ChangeBitCount(8));
}

// A 24-bit picture of three colours converted to 8 bits without a palette: the table
// starts with the octree colours (in child-index order) and the rest is black; every pixel
// keeps its colour.
TEST(Dib, ConvertingThreeColoursTo8BitsMakesAnOctreeTable) {
    CDib dib;
    ASSERT_TRUE(dib.Create(3, 2, 24));
    const gdi::ColorRef colours[3] = {gdi::rgb(200, 10, 10), gdi::rgb(10, 200, 10), gdi::rgb(10, 10, 200)};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // GetPixelOffset counts y from the top, as GetPixel does.
            uint8_t* p = dib.GetBits() + dib.GetPixelOffset(x, y);
            p[0] = gdi::blueOf(colours[x]);
            p[1] = gdi::greenOf(colours[x]);
            p[2] = gdi::redOf(colours[x]);
        }
    // With no palette set, the conversion builds the table itself.
    ASSERT_TRUE(dib.ChangeBitCount(8));
    const Palette palette = dib.GetPalette();
    ASSERT_EQ(palette.size(), 256u);
    // Child index of the top bits: blue (001) < green (010) < red (100).
    EXPECT_EQ(palette[0], (PaletteEntry{10, 10, 200, 0}));
    EXPECT_EQ(palette[1], (PaletteEntry{10, 200, 10, 0}));
    EXPECT_EQ(palette[2], (PaletteEntry{200, 10, 10, 0}));
    for (size_t i = 3; i < 256; ++i) EXPECT_EQ(palette[i], PaletteEntry{}) << i;
    // The 8-bit image maps each pixel back to its exact original colour.
    for (int x = 0; x < 3; ++x) EXPECT_EQ(dib.GetPixel(x, 1), colours[x]);
}

TEST(Dib, GetPixelOfOneBitImagesIgnoresTheTable) {
    CDib dib;
    ASSERT_TRUE(dib.Create(9, 2, 1));
    // Entry 1 of this table is green, yet GetPixel of a 1-bit image gives white for a set bit and
    // black otherwise.
    const PaletteEntry red[2] = {{255, 0, 0, 0}, {0, 255, 0, 0}};
    ASSERT_TRUE(dib.SetPaletteEntries(red));
    // x = 8 is the top bit of the row's second byte; 9 pixels use 2 bytes of a 4-byte row.
    dib.GetBits()[dib.GetPixelOffset(8, 0)] |= 0x80; // pixel (8, 0), top row
    EXPECT_EQ(dib.GetPixel(8, 0), 0xFFFFFFu);
    EXPECT_EQ(dib.GetPixel(7, 0), 0u);
    EXPECT_EQ(dib.GetPixel(9, 0), 0u); // outside
    // A negative x also reads as black.
    EXPECT_EQ(dib.GetPixel(-1, 0), 0u);
}

TEST(Dib, QuantizedReductionKeepsFewColoursExactly) {
    CDib dib;
    ASSERT_TRUE(dib.Create(4, 4, 24));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = dib.GetBits() + dib.GetPixelOffset(x, y);
            // A checkerboard: white where x + y is odd, black elsewhere.
            p[0] = p[1] = p[2] = (x + y) % 2 ? 255 : 0;
        }
    // Two colours fit a 1-bit table exactly, so no pixel changes.
    ASSERT_TRUE(dib.ChangeBitCountQuantized(1));
    EXPECT_EQ(dib.GetBitCount(), 1);
    const Palette palette = dib.GetPalette();
    EXPECT_EQ(palette[0], (PaletteEntry{0, 0, 0, 0}));
    EXPECT_EQ(palette[1], (PaletteEntry{255, 255, 255, 0}));
    // (1, 0) has an odd sum, so it is white.
    EXPECT_EQ(dib.GetPixel(1, 0), 0xFFFFFFu);
    EXPECT_EQ(dib.GetPixel(0, 0), 0u);
}

TEST(Dib, SaveToAMissingFolderFailsAndLeavesNothing) {
    CDib dib;
    ASSERT_TRUE(dib.Create(2, 2, 24));
    EXPECT_FALSE(dib.Save("/nonexistent-folder/x.bmp"));
    // An empty image is not saved, and no file appears.
    EXPECT_FALSE(CDib().Save(tempPath("empty.bmp")));
    EXPECT_FALSE(std::filesystem::exists(tempPath("empty.bmp")));
}


// --- Packed DIBs read in place, in either header form.

std::vector<uint8_t> le16(uint16_t v) { return {uint8_t(v), uint8_t(v >> 8)}; }
// Little-endian byte helpers, plus joined, which concatenates parts into one packed DIB.
std::vector<uint8_t> le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
std::vector<uint8_t> joined(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(Dib, HeaderAccessorsReadBothHeaderForms) {
    // The packed bytes begin at the info header; there is no file header. They hold the header,
    // the 256-entry table and then the rows.
    const std::optional<PackedDib> eight = CreateDib(5, 3, 8);
    ASSERT_TRUE(eight);
    const std::vector<uint8_t> info = PackedDibBytes(*eight);
    // A core header: 16-bit fields, a 4-bit table of 16 three-byte entries, rows of 4 bytes.
    const std::vector<uint8_t> core = joined({le32(12), le16(5), le16(3), le16(1), le16(4), std::vector<uint8_t>(48, 9),
                                              std::vector<uint8_t>(12, 0x5A)});
    // A 16-bit image with bit-field masks after its 40-byte header.
    BitmapInfoHeader fields{40, 7, 2, 1, 16, kBiBitfields};
    const auto fieldsHeader = BitmapInfoHeaderLayout::encode(fields);
    // Three 32-bit masks follow the header, so the bits start at 40 + 12 = 52. There are 32 bytes
    // of bits: 2 rows of 7 × 2 = 14 bytes, padded to 16.
    const std::vector<uint8_t> masked = joined({{fieldsHeader.begin(), fieldsHeader.end()}, le32(0xF800),
                                                le32(0x07E0), le32(0x001F), std::vector<uint8_t>(32, 1)});
    // A 108-byte header (its first 40 bytes are the fields of the 40-byte one) of 24 bits.
    BitmapInfoHeader longer{108, 640, 480, 1, 24};
    const auto longerHeader = BitmapInfoHeaderLayout::encode(longer);
    // The 40 encoded bytes plus 68 of filler make a 108-byte header, followed by only 6 bytes of
    // bits. The span found reaches to the end of the bytes whatever the header's size calls for.
    std::vector<uint8_t> v4 = joined({{longerHeader.begin(), longerHeader.end()}, std::vector<uint8_t>(68 + 6, 2)});
    // Cut at 40 bytes, the core header still reads (width 5), but its 48-byte table would end at
    // byte 60, so no bits are found. An unknown header size of 20, a short header or no bytes give
    // zeros and no bits.
    const struct {
        const char* name;
        std::vector<uint8_t> packed;
        int32_t width, height;
        int bitCount;
        size_t bitsAt;  // 0: no bits
    } cases[] = {
        {"40-byte header", info, 5, 3, 8, 40 + 256 * 4},
        {"12-byte core header", core, 5, 3, 4, 12 + 48},
        {"bit-field masks", masked, 7, 2, 16, 52},
        {"108-byte header", v4, 640, 480, 24, 108},
        {"core table beyond the bytes", {core.begin(), core.begin() + 40}, 5, 3, 4, 0},
        {"a header size of 20", joined({le32(20), std::vector<uint8_t>(36, 1)}), 0, 0, 0, 0},
        {"fewer bytes than the header", {info.begin(), info.begin() + 30}, 0, 0, 0, 0},
        {"nothing", {}, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DibWidth(c.packed), c.width) << c.name;
        EXPECT_EQ(DibHeight(c.packed), c.height) << c.name;
        EXPECT_EQ(DibBitCount(c.packed), c.bitCount) << c.name;
        // FindDibBits returns a span into the same buffer, which the pointer check below confirms.
        const std::span<const uint8_t> bits = FindDibBits(c.packed);
        if (c.bitsAt == 0) {
            EXPECT_TRUE(bits.empty()) << c.name;
        } else {
            EXPECT_EQ(bits.data(), c.packed.data() + c.bitsAt) << c.name;
            EXPECT_EQ(bits.size(), c.packed.size() - c.bitsAt) << c.name;
        }
    }
}

// --- ".bmp" files without a CDib.

// The same picture: size, bit count, table and pixels (a file read fills in the used-colour
// count a new image leaves 0).
void expectSamePicture(const PackedDib& a, const PackedDib& b, const char* what) {
    EXPECT_EQ(a.header.biWidth, b.header.biWidth) << what;
    EXPECT_EQ(a.header.biHeight, b.header.biHeight) << what;
    EXPECT_EQ(a.header.biBitCount, b.header.biBitCount) << what;
    EXPECT_EQ(a.colors, b.colors) << what;
    EXPECT_EQ(a.bits, b.bits) << what;
}

TEST(DibFiles, SavedFilesAreTheBytesOfSaveAndReadBack) {
    test::TempFolder folder;
    CDib dib;
    ASSERT_TRUE(dib.Create(9, 4, 4));
    // i × 37 gives every byte, padding included, its own value. 9 pixels at 4 bits use 5 bytes,
    // padded to 8, so 4 rows are 32 bytes.
    for (uint32_t i = 0; i < dib.GetBytesPerLine() * 4; ++i) dib.GetBits()[i] = uint8_t(i * 37);
    ASSERT_TRUE(dib.Save(folder / "save.bmp"));
    // SaveDibFile must write the same bytes as CDib::Save.
    ASSERT_TRUE(SaveDibFile(*dib.GetHandle(), folder / "file.bmp"));
    const std::vector<uint8_t> saved = test::readFileBytes(folder / "save.bmp");
    EXPECT_EQ(test::readFileBytes(folder / "file.bmp"), saved);

    const std::optional<PackedDib> loaded = LoadDibFile(folder / "file.bmp");
    ASSERT_TRUE(loaded);
    expectSamePicture(*loaded, *dib.GetHandle(), "loaded");

    // From an open file, where its position stands: after three bytes of something else.
    std::vector<uint8_t> prefixed = {1, 2, 3};
    prefixed.insert(prefixed.end(), saved.begin(), saved.end());
    const std::string path = folder.write("prefixed.bin", std::string(prefixed.begin(), prefixed.end()));
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // ReadDibFromFileHandle reads from the descriptor's current position, here past the three
    // leading bytes.
    ASSERT_EQ(::lseek(fd, 3, SEEK_SET), 3);
    const std::optional<PackedDib> read = ReadDibFromFileHandle(fd);
    ::close(fd);
    ASSERT_TRUE(read);
    expectSamePicture(*read, *dib.GetHandle(), "read from the open file");
    // An invalid descriptor reads nothing.
    EXPECT_FALSE(ReadDibFromFileHandle(-1));

    // The bits lie where the file header's offset puts them, behind a gap.
    std::vector<uint8_t> gapped = saved;
    // bfOffBits is at file offset 10 and bfSize at 2. After the shift, the reader must follow the
    // offset rather than expect the bits right after the table.
    const uint32_t offset = getLe32(&gapped[10]);
    gapped.insert(gapped.begin() + offset, 6, 0xEE);
    putLe32(&gapped[10], offset + 6);
    putLe32(&gapped[2], uint32_t(gapped.size()));
    folder.write("gapped.bmp", std::string(gapped.begin(), gapped.end()));
    const std::optional<PackedDib> behindTheGap = LoadDibFile(folder / "gapped.bmp");
    ASSERT_TRUE(behindTheGap);
    EXPECT_EQ(behindTheGap->bits, dib.GetHandle()->bits);
}

TEST(DibFiles, ATruncatedFileReadsNothingAndKeepsTheOldImage) {
    test::TempFolder folder;
    CDib source;
    ASSERT_TRUE(source.Create(8, 8, 24));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(source.Write(bytes));
    // An 8 × 8 24-bit file is 54 + 192 = 246 bytes. The lengths cut it one byte short, inside the
    // bits (60), inside the info header (20), after the signature (2) and to nothing.
    for (size_t length : {bytes.size() - 1, size_t(60), size_t(20), size_t(2), size_t(0)}) {
        const std::string path = folder.write("cut.bmp", std::string(bytes.begin(), bytes.begin() + long(length)));
        EXPECT_FALSE(LoadDibFile(path)) << length;
        const int fd = ::open(path.c_str(), O_RDONLY);
        EXPECT_FALSE(ReadDibFromFileHandle(fd)) << length;
        ::close(fd);
        CDib dib;
        ASSERT_TRUE(dib.Create(3, 2, 8));
        // A failed Load keeps the 3 × 2 8-bit image.
        EXPECT_FALSE(dib.Load(path)) << length;
        EXPECT_EQ(dib.GetWidth(), 3) << length << ": the old image stays";
        EXPECT_EQ(dib.GetBitCount(), 8) << length;
    }
    // A core header is refused by the file readers.
    std::vector<uint8_t> core = bytes;
    // Setting biSize to 12 makes this a core header.
    putLe32(&core[14], 12);
    EXPECT_FALSE(LoadDibFile(folder.write("core.bmp", std::string(core.begin(), core.end()))));
}

TEST(DibFiles, ASaveIntoAReadOnlyFolderLeavesTheOldFile) {
    test::TempFolder folder;
    const std::filesystem::path locked = folder.path() / "locked";
    std::filesystem::create_directory(locked);
    const std::string old = "the old picture";
    std::ofstream(locked / "plan.bmp", std::ios::binary) << old;
    // The folder refuses new files while the file itself stays writable. Both saves are still
    // expected to fail, with no temporary file left behind.
    std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
    std::filesystem::permissions(locked, std::filesystem::perms(0555));
    std::filesystem::permissions(locked / "plan.bmp", std::filesystem::perms(0666));
    CDib dib;
    ASSERT_TRUE(dib.Create(4, 4, 24));
    // Permission bits do not stop a privileged process, so each save runs through
    // test::Unprivileged.
    EXPECT_EQ(test::Unprivileged([&] { return dib.Save(locked / "plan.bmp"); }), 0) << "CDib::Save fails";
    EXPECT_EQ(test::Unprivileged([&] { return SaveDibFile(*dib.GetHandle(), locked / "plan.bmp"); }), 0)
        << "SaveDibFile fails";
    const std::vector<uint8_t> after = test::readFileBytes(locked / "plan.bmp");
    EXPECT_EQ(std::string(after.begin(), after.end()), old) << "the old file stays";
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(locked)) ++files;
    EXPECT_EQ(files, 1u) << "no temporary file is left";
    // Write permission is restored so the temporary folder can be removed.
    std::filesystem::permissions(locked, std::filesystem::perms(0755));
}

// --- Bit-count changes with run-length encoding.

TEST(Dib, ChangeDibFormatEncodesRunsThatTheDecoderReadsBack) {
    // 37 x 5 pixels of 24 bits: long runs, alternating pairs and noise, in six colours.
    const uint8_t colours[6][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 0, 0}, {255, 255, 255}};
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 37; ++x) {
            // Columns 0 to 11 are one colour per row (y mod 6), columns 12 to 23 alternate colours
            // 1 and 3, and the rest vary by position.
            const int c = x < 12 ? y % 6 : x < 24 ? (x % 2 ? 1 : 3) : (x * 7 + y * 3) % 6;
            rgb.insert(rgb.end(), colours[c], colours[c] + 3);
        }
    const std::optional<PackedDib> picture = DibFromRgbRows(rgb, 37, 5);
    ASSERT_TRUE(picture);
    // Each indexed depth is paired with its run-length compression.
    for (const auto& [bitCount, compression] : {std::pair{8, kBiRle8}, std::pair{4, kBiRle4}}) {
        const std::optional<PackedDib> plain = ChangeDibFormat(*picture, bitCount, kBiRgb);
        const std::optional<PackedDib> encoded = ChangeDibFormat(*picture, bitCount, compression);
        ASSERT_TRUE(plain && encoded) << bitCount;
        EXPECT_EQ(encoded->header.biCompression, compression);
        // biSizeImage must equal the encoded length, not the uncompressed one.
        EXPECT_EQ(encoded->header.biSizeImage, encoded->bits.size());
        if (bitCount == 8) {
            EXPECT_LT(encoded->bits.size(), plain->bits.size());
        }
        EXPECT_EQ(encoded->colors, plain->colors);
        // The decoder of the image layer reads the file back to the plain image's pixels.
        PackedDib copy = *encoded;
        const std::optional<std::vector<uint8_t>> file = WriteBmpFileImage(copy);
        ASSERT_TRUE(file);
        CxImageBMP decoded;
        test::MemoryStream stream(*file);
        ASSERT_TRUE(decoded.Decode(stream.stream())) << decoded.GetLastError();
        // The decoded image and the plain conversion are compared as 32-bit pixels, so the byte
        // layouts may differ.
        const std::optional<PackedDib> back = ParsePackedDib(decoded.MakePackedDib());
        ASSERT_TRUE(back);
        EXPECT_EQ(ExpandDibTo32(*back), ExpandDibTo32(*plain)) << bitCount;
    }
    // A compression that does not match the bit count is refused.
    EXPECT_FALSE(ChangeDibFormat(*picture, 24, kBiRle8)) << "RLE8 is for 8 bits";
    EXPECT_FALSE(ChangeDibFormat(*picture, 8, kBiRle4)) << "RLE4 is for 4 bits";
    // An image with a table keeps it.
    CDib indexed;
    ASSERT_TRUE(indexed.Create(6, 2, 8));
    const PaletteEntry grey[2] = {{10, 10, 10, 0}, {200, 200, 200, 0}};
    ASSERT_TRUE(indexed.SetPaletteEntries(grey));
    // An 8-bit image with a two-entry table converts to 4 bits keeping that table.
    const std::optional<PackedDib> four = ChangeDibFormat(*indexed.GetHandle(), 4, kBiRgb);
    ASSERT_TRUE(four);
    EXPECT_EQ(four->colors[1].rgbRed, 200);
    EXPECT_EQ(CopyPalette(CreateDibPalette(*four)), CreateDibPalette(*four));
    // An empty palette cannot be copied.
    EXPECT_FALSE(CopyPalette({}));
}

// An 8-bit image expands through its colour table, rows of padded length and indices past a
// short table (black) included, and a 24-bit image through its bytes, to the pixels its stored
// pixels give one by one.
TEST(Dib, ImagesExpandToTheirStoredPixels) {
    for (const int bits : {8, 24}) {
        SCOPED_TRACE(bits);
        std::optional<PackedDib> dib = CreateDib(7, 5, bits);
        ASSERT_TRUE(dib);
        if (bits == 8) {
            // The table has 40 entries while the indices below reach 49, so indices 40 to 49 fall
            // past it.
            dib->colors.resize(40);
            for (size_t i = 0; i < dib->colors.size(); ++i)
                dib->colors[i] = {uint8_t(i * 3), uint8_t(255 - i), uint8_t(i * 5), 0};
        }
        // Padding bytes are filled too, so the expansion must skip them.
        for (size_t i = 0; i < dib->bits.size(); ++i) dib->bits[i] = uint8_t(bits == 8 ? i * 11 % 50 : i * 151 + 7);
        const std::optional<std::vector<uint32_t>> pixels = ExpandDibTo32(*dib);
        ASSERT_TRUE(pixels);
        ASSERT_EQ(pixels->size(), size_t(7 * 5));
        // The output runs top row first with alpha 0xFF, whereas DibStoredPixelRgb counts y from
        // the bottom: output row y is stored row 4 − y.
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 7; ++x)
                EXPECT_EQ((*pixels)[size_t(y * 7 + x)], 0xFF000000u | DibStoredPixelRgb(*dib, x, 4 - y)) << x << "," << y;
        std::vector<uint32_t> small(7 * 4);
        // 28 slots for 35 pixels are refused.
        EXPECT_FALSE(ExpandDibTo32Into(*dib, small)) << "fewer pixels than the image";
    }
}

// Packing many colours into an 8-bit image takes each to its nearest table entry, however the
// colours repeat and alternate (the answers kept for recent colours stay right).
TEST(Dib, PackingTakesEachColourToItsNearestEntry) {
    constexpr int32_t kWidth = 64, kHeight = 48;
    std::optional<PackedDib> dib = CreateDib(kWidth, kHeight, 8);
    ASSERT_TRUE(dib);
    dib->colors.resize(256);
    for (size_t i = 0; i < 256; ++i) dib->colors[i] = {uint8_t(i * 37), uint8_t(i * 91), uint8_t(i * 13), 0};
    std::vector<uint32_t> pixels(size_t(kWidth * kHeight));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | uint32_t((i * 2654435761u) & 0xFFFFFF);
    // i / 7 is always below i, so every fifth pixel repeats a colour seen earlier.
    for (size_t i = 0; i < pixels.size(); i += 5) pixels[i] = pixels[i / 7]; // colours seen before
    ASSERT_TRUE(PackDibFrom32(*dib, pixels));
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            const uint32_t c = pixels[size_t(y * kWidth + x)];
            // Brute-force nearest entry by squared distance. The strict < keeps the lowest index
            // on a tie, so the packer must break ties the same way.
            int best = 0, bestDistance = 1 << 30;
            for (int i = 0; i < 256; ++i) {
                const int dr = int((c >> 16) & 0xFF) - dib->colors[size_t(i)].rgbRed;
                const int dg = int((c >> 8) & 0xFF) - dib->colors[size_t(i)].rgbGreen;
                const int db = int(c & 0xFF) - dib->colors[size_t(i)].rgbBlue;
                if (dr * dr + dg * dg + db * db < bestDistance) {
                    bestDistance = dr * dr + dg * dg + db * db;
                    best = i;
                }
            }
            const uint64_t stride = DibBytesPerLine(dib->header);
            // Rows are stored bottom-up.
            ASSERT_EQ(dib->bits[size_t(uint64_t(kHeight - 1 - y) * stride + uint64_t(x))], best) << x << "," << y;
        }
}

// A picture of any depth, expanded to 32 bits and packed again, stores what it stored: the
// indices of a table of distinct colours, and the channels of 16, 24 and 32 bits (a row's
// padding and a 32-bit pixel's fourth byte left at 0).
TEST(Dib, PackingWhatAPictureHoldsGivesItBack) {
    constexpr int32_t kWidth = 13, kHeight = 5;
    for (const uint16_t bits : {1, 4, 8, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        // A bitmap made at 24 bits for the depths made at the nearest of 1, 4, 8 and 24.
        std::optional<PackedDib> dib = CreateDib(kWidth, kHeight, bits <= 8 ? bits : 24);
        ASSERT_TRUE(dib);
        // The bit count is overwritten and the bits resized to match. At 13 pixels, 16 bits gives
        // a 26-byte row padded to 28, and 32 bits gives 52.
        dib->header.biBitCount = bits;
        dib->bits.resize(size_t(DibBytesPerLine(dib->header) * kHeight));
        if (bits <= 8) {
            dib->colors.resize(size_t(1) << bits);
            for (size_t i = 0; i < dib->colors.size(); ++i)
                dib->colors[i] = {uint8_t(i * 37), uint8_t(255 - i), uint8_t(i * 13 + 1), 0};
        }
        const uint64_t stride = DibBytesPerLine(dib->header);
        // 13 pixels at 1 bit use 2 bytes with 5 bits in the last; at 4 bits they use 7 bytes with
        // 4 bits in the last.
        const uint64_t used = (uint64_t(kWidth) * bits + 7) / 8;
        for (size_t i = 0; i < dib->bits.size(); ++i) {
            // Pixel bytes exclude row padding and each 32-bit pixel's fourth byte. The 52-byte
            // 32-bit stride keeps i % 4 aligned to pixels.
            const bool pixel = i % stride < used && !(bits == 32 && i % 4 == 3);
            const uint64_t lastBits = uint64_t(kWidth) * bits % 8; // of the row's last byte
            const bool partly = i % stride == used - 1 && lastBits != 0;
            uint8_t value = pixel ? uint8_t(i * 151 + 7) : 0;
            // Only the top lastBits bits of the part-used byte are kept: at 1 bit, 13 % 8 = 5
            // gives the mask 0xF8.
            if (partly) value &= uint8_t(0xFF << (8 - lastBits));
            if (bits == 16 && i % 2 == 1) value &= 0x7F; // five bits a channel: the top bit is not one
            dib->bits[i] = value;
        }
        const std::optional<std::vector<uint32_t>> pixels = ExpandDibTo32(*dib);
        ASSERT_TRUE(pixels);
        PackedDib packed = *dib;
        // Pre-filling with 0xAA shows that the packer writes padding and unused bits as zero
        // rather than leaving them.
        std::fill(packed.bits.begin(), packed.bits.end(), uint8_t(0xAA));
        ASSERT_TRUE(PackDibFrom32(packed, *pixels));
        EXPECT_EQ(packed.bits, dib->bits);
    }
}

} // namespace
} // namespace tracemill
