// IMAGE entities: the BMP headers and rows the host hands over (built here byte by byte, and the
// fixtures of tests/data/image), and whole images drawn through the recording hook set with a
// host that hands back a picture and keeps the raster blocks, which the test parses back item
// by item.
#include "toolkit/display/raster/raster_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "../display_fixture.h"
#include "error_callback_test.h"
#include "test_paths.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_bodies.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/memory_services.h"
#include "toolkit/core/paged_stream.h"
#include "toolkit/display/fill_records.h"
#include "toolkit/display/raster/bmp_picture.h"
#include "toolkit/display/raster/raster_data_block.h"

namespace tracemill {
namespace {

// Tests the BMP reader and the drawing of IMAGE entities. BMP files built byte by byte with putLe
// (little-endian integers) and bmpFile, plus the fixtures under the image test data, go through
// genReadBmpHeader, genPrepareRasterPicture and genDecodeBmpRunLength, and picturePixels reads
// prepared pictures back top row first. The RasterImageDisplay fixture installs handPicture and
// keepRasterBlock as hooks, so drawing asks for the bytes in gHostPicture and collects the emitted
// blocks, which parseBlocks splits into header, row and piece items. HostDrawnImages adds hooks
// that give the host an image word and record the clipped raster record instead of rows. The
// globals are shared by hooks and tests, so SetUp clears them all and draw clears the raster
// blocks before each drawing.
void putLe(std::vector<uint8_t>& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// A BMP file image: file header, information header of `headerSize` bytes (12: the 16-bit
// core header), the colour table (red << 16 | green << 8 | blue entries) and the rows as given.
std::vector<uint8_t> bmpFile(int32_t width, int32_t height, uint16_t bits, const std::vector<uint32_t>& palette,
                             const std::vector<uint8_t>& rows, uint32_t compression = 0, uint32_t headerSize = 40) {
    // The 12-byte core header stores each colour in 3 bytes, the longer headers in 4 with a pad
    // byte. The offset is the sum of the two headers and the table: a 40-byte header without a
    // table gives 14 + 40 = 54, and the 12-byte header with two colours gives 14 + 12 + 2 * 3 =
    // 32, the offsets the Headers test expects.
    const uint32_t entry = headerSize == 12 ? 3 : 4;
    const uint32_t offset = 14 + headerSize + entry * uint32_t(palette.size());
    std::vector<uint8_t> out;
    // Written little endian, the two signature bytes come out as 'B' then 'M'.
    putLe(out, 0x4D42, 2);
    // The file size field covers the headers, the colour table and the row bytes.
    putLe(out, offset + rows.size(), 4);
    putLe(out, 0, 4);
    putLe(out, offset, 4);
    putLe(out, headerSize, 4);
    // The core header holds width and height in 16 bits each, so only their low 16 bits are
    // written.
    if (headerSize == 12) {
        putLe(out, uint32_t(width), 2);
        putLe(out, uint32_t(height), 2);
        putLe(out, 1, 2);
        putLe(out, bits, 2);
    } else {
        putLe(out, uint32_t(width), 4);
        putLe(out, uint32_t(height), 4);
        putLe(out, 1, 2);
        putLe(out, bits, 2);
        putLe(out, compression, 4);
        // The image size field is the count of row bytes given, padding included.
        putLe(out, rows.size(), 4);
        // Zero-fills the remaining information header fields up to headerSize, so the colours-used
        // field is always 0 in these files.
        out.resize(14 + headerSize, 0);
    }
    // Each entry is written low byte first (blue, green, red), with a zero fourth byte only for
    // the 4-byte entries.
    for (uint32_t colour : palette) {
        out.push_back(uint8_t(colour));
        out.push_back(uint8_t(colour >> 8));
        out.push_back(uint8_t(colour >> 16));
        if (entry == 4) out.push_back(0);
    }
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

// Formats a colour as decimal "red,green,blue", the same form parseBlocks gives for colours in the
// blocks.
std::string rgbText(const RasterRgb& c) {
    return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
}

// Every pixel of a prepared picture, top row first, as text.
std::string picturePixels(const RasterPicture& picture) {
    std::string text;
    for (int32_t row = 0; row < picture.pixels.height; ++row) {
        // A bottom-up picture stores its top row last, so display row 0 of a 2-row picture is
        // stored row 1; a top-down picture maps row for row.
        const int64_t stored = picture.pixels.topDown ? row : picture.pixels.height - 1 - row;
        for (int32_t column = 0; column < picture.pixels.width; ++column) {
            RasterRgb c;
            genReadBmpPixel(column, stored, picture.info, picture.pixels, c);
            text += rgbText(c) + " ";
        }
        text += "\n";
    }
    return text;
}

TEST(BmpPicture, Headers) {
    // Two 24-bit pixels take 6 bytes, padded with two zeros to a 4-byte multiple row of 8.
    const std::vector<uint8_t> rgb = bmpFile(2, 1, 24, {}, {1, 2, 3, 4, 5, 6, 0, 0});
    RasterBmpInfo info;
    genReadBmpHeader(rgb, info);
    EXPECT_EQ(info.status, kBmpUsable);
    EXPECT_EQ(info.file.bfOffBits, 54u);
    EXPECT_EQ(info.colourCount, 0u) << "a 24-bit picture at offset 54 has no colour table";
    RasterPicture picture;
    ASSERT_TRUE(genPrepareRasterPicture(rgb, picture));
    EXPECT_EQ(picture.format, kRasterFormatRgb);
    // Pixel bytes are read blue, green, red, so the stored bytes 1, 2, 3 read back as red 3, green
    // 2, blue 1.
    EXPECT_EQ(picturePixels(picture), "3,2,1 6,5,4 \n") << "stored blue, green, red";

    // A 12-byte header with two colours reads a table of two 3-byte entries.
    const std::vector<uint8_t> core = bmpFile(3, 1, 1, {0x102030, 0xA0B0C0}, {0xA0, 0, 0, 0}, 0, 12);
    genReadBmpHeader(core, info);
    EXPECT_EQ(info.status, kBmpUsable);
    EXPECT_EQ(info.colourCount, 2u);
    EXPECT_EQ(info.colourTable[0], 0x102030u);
    EXPECT_EQ(info.colourTable[1], 0xA0B0C0u);
    EXPECT_EQ(info.dataOffset, 32u);
    ASSERT_TRUE(genPrepareRasterPicture(core, picture));
    EXPECT_EQ(picture.format, kRasterFormatTwoColours);
    // Entry 1 (160,176,192) for columns 0 and 2 and entry 0 (16,32,48) for column 1, as the bits
    // of 0xA0 give.
    EXPECT_EQ(picturePixels(picture), "160,176,192 16,32,48 160,176,192 \n");

    // Headers the reader rejects; the 'BA' and 'IC' signatures report kBmpOs2Array, the rest
    // kBmpUnusable.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        uint32_t status;
    } headers[] = {
        {"an OS/2 bitmap array", {'B', 'A', 0, 0, 0, 0}, kBmpOs2Array},
        {"an icon", {'I', 'C'}, kBmpOs2Array},
        {"not a bitmap", {'P', 'K', 3, 4}, kBmpUnusable},
        {"one byte", {'B'}, kBmpUnusable},
        {"a header size of 70", [] {
             std::vector<uint8_t> b = bmpFile(1, 1, 24, {}, {0, 0, 0, 0});
             // Byte 14 is the low byte of the information header size, right after the 14-byte
             // file header, so the size reads 70 instead of 40.
             b[14] = 70;
             return b;
         }(),
         kBmpUnusable},
        {"cut inside the header", [] {
             std::vector<uint8_t> b = bmpFile(1, 1, 24, {}, {0, 0, 0, 0});
             // The 40-byte information header ends at byte 54, so 30 bytes cut it off partway.
             b.resize(30);
             return b;
         }(),
         kBmpUnusable},
        {"a colour table beyond the bytes", [] {
             // 256 entries of 4 bytes reach byte 54 + 1024 = 1078, far beyond the 100 bytes kept.
             std::vector<uint8_t> b = bmpFile(1, 1, 8, std::vector<uint32_t>(256, 0), {0, 0, 0, 0});
             b.resize(100);
             return b;
         }(),
         kBmpUnusable},
    };
    // Each case must set the expected status and also be refused by genPrepareRasterPicture.
    for (const auto& c : headers) {
        SCOPED_TRACE(c.name);
        genReadBmpHeader(c.bytes, info);
        EXPECT_EQ(info.status, c.status);
        EXPECT_FALSE(genPrepareRasterPicture(c.bytes, picture));
    }
}

// Headers that read, but pictures genPrepareRasterPicture refuses; every row byte is 0x11 so only
// the header decides.
TEST(BmpPicture, PicturesLeftToTheFrame) {
    auto withRows = [](int32_t width, int32_t height, uint16_t bits, std::vector<uint32_t> palette, size_t rowBytes,
                       uint32_t compression = 0) {
        // rowBytes is the whole row area: for example 4 x 3 at 24 bits needs a 12-byte stride
        // times 3 = 36 bytes, so 35 is one short, and 9 pixels of 4 bits round up to 5 bytes, a
        // stride of 8, so 2 rows need 16, not 7.
        return bmpFile(width, height, bits, palette, std::vector<uint8_t>(rowBytes, 0x11), compression);
    };
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"three colours", withRows(2, 2, 8, {0, 1, 2}, 8)},
        {"a one-bit picture with a table of 16", withRows(2, 2, 1, std::vector<uint32_t>(16, 0), 8)},
        {"an 8-bit picture without a table", withRows(2, 2, 8, {}, 8)},
        {"32 bits per pixel", withRows(1, 1, 32, {}, 4)},
        {"rows beyond the bytes", withRows(4, 3, 24, {}, 35)},
        {"4-bit rows beyond the bytes", withRows(9, 2, 4, std::vector<uint32_t>(16, 0), 7)},
        {"width 0", withRows(0, 2, 24, {}, 8)},
        {"run-length codes of a 4-bit kind on 8 bits", withRows(2, 2, 8, std::vector<uint32_t>(256, 0), 8, 2)},
        {"a run-length picture stored top down", withRows(2, -2, 8, std::vector<uint32_t>(256, 0), 8, 1)},
        {"more than 256,000,000 decoded bytes", withRows(40000, 40000, 8, std::vector<uint32_t>(256, 0), 8, 1)},
        {"bit fields", withRows(1, 1, 24, {}, 4, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RasterPicture picture;
        EXPECT_FALSE(genPrepareRasterPicture(c.bytes, picture));
    }
}

TEST(BmpPicture, RunLengthFixturesDecodeLikeTheirUncompressedTwins) {
    const std::filesystem::path dir = test::testDataDir() / "image";
    // Each run-length fixture is paired with an uncompressed fixture of the same picture.
    for (const auto& [compressed, plain] : {std::pair{"bmp_rle8.bmp", "bmp_8bit.bmp"}, {"bmp_rle4.bmp", "bmp_4bit.bmp"}}) {
        SCOPED_TRACE(compressed);
        const std::vector<uint8_t> a = test::readFileBytes(dir / compressed), b = test::readFileBytes(dir / plain);
        RasterPicture pa, pb;
        ASSERT_TRUE(genPrepareRasterPicture(a, pa));
        ASSERT_TRUE(genPrepareRasterPicture(b, pb));
        EXPECT_EQ(pa.pixels.width, pb.pixels.width);
        EXPECT_EQ(pa.pixels.height, pb.pixels.height);
        const std::string pixels = picturePixels(pb);
        EXPECT_EQ(picturePixels(pa), pixels);
        // Guards against both files decoding to all black, which would make the comparison pass
        // trivially.
        EXPECT_NE(pixels.find_first_not_of("0, \n"), std::string::npos) << "the fixture has colours";
    }
}

TEST(BmpPicture, RunLengthCodes) {
    // Rows of a 5 x 3 picture (stride 8), bottom row first, as the codes leave them.
    const struct {
        const char* name;
        bool nibbles;
        std::vector<uint8_t> codes;
        std::string rows;  // the first 5 bytes of each row
    } cases[] = {
        {"encoded and absolute runs, end of line, end of bitmap", false,
         {3, 7, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1}, "7 7 7 0 0|1 2 3 0 0|0 0 0 0 0"},
        {"a delta moves right and up", false, {1, 9, 0, 2, 2, 1, 1, 8, 0, 1}, "9 0 0 0 0|0 0 0 8 0|0 0 0 0 0"},
        {"nibbles of encoded and absolute runs", true, {5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 1},
         "1 2 1 2 1|3 4 5 0 0|0 0 0 0 0"},
        {"a run beyond the row is cut at its width", false, {9, 4, 0, 1}, "4 4 4 4 4|0 0 0 0 0|0 0 0 0 0"},
        {"an absolute run cut by the end of the codes", false, {0, 5, 1, 2}, "1 2 0 0 0|0 0 0 0 0|0 0 0 0 0"},
        {"codes without an end: rows not reached stay 0", false, {2, 6}, "6 6 0 0 0|0 0 0 0 0|0 0 0 0 0"},
        {"a delta far beyond the picture", false, {0, 2, 255, 255, 3, 1}, "0 0 0 0 0|0 0 0 0 0|0 0 0 0 0"},
        {"a delta cut short", false, {1, 3, 0, 2, 1}, "3 0 0 0 0|0 0 0 0 0|0 0 0 0 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> rows(8 * 3, 0xEE);
        // Unwritten pixels and the padding columns are expected to read 0, so the buffer starts
        // all zero.
        std::fill(rows.begin(), rows.end(), 0);
        genDecodeBmpRunLength(c.codes, c.nibbles, 5, 3, rows);
        std::string text;
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 5; ++column)
                text += std::to_string(rows[size_t(row * 8 + column)]) + (column < 4 ? " " : "");
            if (row < 2) text += "|";
        }
        EXPECT_EQ(text, c.rows);
        // Columns 5 to 7 are row padding: no run, however long, may write into them.
        for (int row = 0; row < 3; ++row)
            for (int column = 5; column < 8; ++column) EXPECT_EQ(rows[size_t(row * 8 + column)], 0) << "padding";
    }
}

// --- Images through the hooks ------------------------------------------------------------------

// One row piece of a raster block as the host reads it.
struct ParsedPiece {
    // Device points of the start and end blocks of the piece.
    double startX = 0, startY = 0, endX = 0, endY = 0;
    // Column positions of the start and end blocks, and the picture row line the piece lies on (2
    // for the top row of a 2-row picture).
    double startColumn = 0, endColumn = 0, rowLine = 0;
    std::string startColour, endColour;
    // Number of pixels carried between the start and end blocks; their byte length follows from
    // this count and the header's format.
    uint32_t count = 0;
    // Device step from one pixel to the next along the row.
    double dx = 0, dy = 0;
    std::vector<uint8_t> pixels;
};

// The items of the blocks in order: "header W H F", "row", "piece" (with `pieces`).
struct ParsedBlocks {
    // Item kinds in emission order; the n-th "piece" item is pieces[n].
    std::vector<std::string> items;
    std::vector<ParsedPiece> pieces;
    // Byte count of each block as handed to keepRasterBlock, used to check where blocks were cut.
    std::vector<uint32_t> blockSizes;
};

// Written by the hooks and read by the tests; the hooks receive no test object, so the state is
// global and reset in SetUp and draw.
std::vector<uint8_t> gRasterBytes;
std::vector<uint32_t> gRasterBlockSizes;
std::vector<uint8_t> gHostPicture;
std::vector<std::string> gPictureRequests;

void keepRasterBlock(const uint8_t* block, uint32_t byteCount, HostWord) {
    // Blocks are appended end to end, so parseBlocks can read items across block boundaries.
    gRasterBytes.insert(gRasterBytes.end(), block, block + byteCount);
    gRasterBlockSizes.push_back(byteCount);
}

void handPicture(const char* fileName, PagedStream*& picture, HostWord) {
    gPictureRequests.push_back(fileName);
    // An empty gHostPicture leaves picture unset, which the tests use as the host declining the
    // picture.
    if (gHostPicture.empty()) return;
    picture = dbStreamCreate(4096);
    picture->bytes = gHostPicture;
}

// Reads the concatenated blocks as little-endian items: a header is tag, width, height and format
// (16 bytes); a row start is the tag alone; a piece is a 120-byte head followed by its pixel
// bytes.
ParsedBlocks parseBlocks() {
    ParsedBlocks out;
    out.blockSizes = gRasterBlockSizes;
    const std::vector<uint8_t>& b = gRasterBytes;
    auto u32 = [&](size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24; };
    auto f64 = [&](size_t at) {
        uint64_t bits = 0;
        for (int k = 0; k < 8; ++k) bits |= uint64_t(b[at + size_t(k)]) << (8 * k);
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    };
    auto colour = [&](size_t at) {
        return std::to_string(b[at]) + "," + std::to_string(b[at + 1]) + "," + std::to_string(b[at + 2]);
    };
    int32_t format = 0;
    size_t at = 0;
    while (at + 4 <= b.size()) {
        const uint32_t tag = u32(at);
        if (tag == kRasterImageHeaderTag) {
            // The format is kept because the byte length of every later piece depends on it.
            format = int32_t(u32(at + 12));
            out.items.push_back("header " + std::to_string(u32(at + 4)) + " " + std::to_string(u32(at + 8)) + " " +
                                std::to_string(format));
            at += 16;
        } else if (tag == kRasterRowStartTag) {
            out.items.push_back("row");
            at += 4;
        } else if (tag == kRasterRowPieceTag) {
            ParsedPiece p;
            p.startX = f64(at + 4);
            p.startY = f64(at + 12);
            p.startColumn = f64(at + 20);
            p.rowLine = f64(at + 28);
            // The start block begins at byte 4 of the piece with x, y, column and row line as
            // doubles, and its colour bytes lie 40 bytes into the block; the end block has the
            // same layout at byte 52.
            p.startColour = colour(at + 4 + 40);
            p.endX = f64(at + 52);
            p.endY = f64(at + 60);
            p.endColumn = f64(at + 68);
            p.endColour = colour(at + 52 + 40);
            p.count = u32(at + 100);
            p.dx = f64(at + 104);
            p.dy = f64(at + 112);
            at += 120;
            // genRasterPixelBytes turns the count into bytes for the format of the latest header.
            const size_t n = size_t(genRasterPixelBytes(p.count, format));
            EXPECT_LE(at + n, b.size());
            // A piece cut short is reported by the check above and read only to the end of the
            // bytes.
            p.pixels.assign(b.begin() + long(at), b.begin() + long(std::min(at + n, b.size())));
            at += n;
            out.items.push_back("piece");
            out.pieces.push_back(p);
        } else {
            // An unknown tag leaves the item length unknown, so parsing cannot continue past it.
            ADD_FAILURE() << "unknown tag " << tag << " at " << at;
            break;
        }
    }
    return out;
}

class RasterImageDisplay : public test::DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // Drawing uses a 200-unit square grid of matrices for the image class, passed to
        // genDrawRasterImage in draw.
        matrices = beginSquareGrid(200, dbClassImage(drawing->classes));
        // Both hooks are set before any draw; tests that want the host to decline simply leave
        // gHostPicture empty.
        dbSetRasterImageHook(handPicture);
        dbSetHook17(keepRasterBlock);
        gRasterBytes.clear();
        gRasterBlockSizes.clear();
        gHostPicture.clear();
        gPictureRequests.clear();

        ObjectRecord definition;
        definition.header.type = dbClassImageDef(drawing->classes);
        dbInitObject(drawing, definition);
        definition.header.handle = dbNewHandle(*drawing);
        // Every image added by addImage refers to this definition, so the host is always asked for
        // this name.
        definition.bodyAs<ImageDefBody>().fileName = "site plan.bmp";
        imageDef = definition.header.handle;
        // dbAddObject is expected to return 1 when the definition is stored.
        ASSERT_EQ(dbAddObject(drawing, std::move(definition)), 1);
    }

    // An IMAGE of W x H pixels at (20, 20), each pixel `pixel` units square.
    Handle addImage(double w, double h, double pixel, int16_t displayProperties = 0) {
        // With pixel 40, a 4 x 2 image at (20, 20) covers 160 x 80 units, the rectangle from (20,
        // 20) to (180, 100) that the frame tests look for.
        EntityRecord e = entity(dbClassImage(drawing->classes));
        RasterImageBody& body = e.bodyAs<RasterImageBody>();
        body.insertion = {20, 20, 0};
        body.uVector = {pixel, 0, 0};
        body.vVector = {0, pixel, 0};
        body.size = {w, h};
        body.displayProperties = displayProperties;
        body.imageDefinition = imageDef;
        return add(std::move(e));
    }
    // Returns the record held in model space, so body changes made through it apply to the next
    // draw.
    EntityRecord& stored(Handle handle) { return dbFindEntityNode(drawing, drawing->modelSpace, handle)->record; }
    // Clears the recorder and the raster blocks so each draw is parsed alone; gPictureRequests is
    // kept so tests can count requests across draws.
    int draw(Handle handle) {
        recorder.clear();
        gRasterBytes.clear();
        gRasterBlockSizes.clear();
        return genDrawRasterImage(drawing, drawing->modelSpace, stored(handle), matrices.data());
    }
    // The lines drawn (the pen's moves left out: the pen may already stand where a frame starts).
    std::vector<std::string> frame() const {
        std::vector<std::string> lines;
        for (const std::string& line : strokes())
            if (line.starts_with("lineTo")) lines.push_back(line);
        return lines;
    }

    std::vector<Matrix4> matrices;
    Handle imageDef;
};

// A 4 x 2 picture of 24 bits: top row red, green, blue, white; bottom row four greys.
std::vector<uint8_t> colourPicture() {
    std::vector<uint8_t> rows;
    for (uint8_t grey : {10, 20, 30, 40}) rows.insert(rows.end(), {grey, grey, grey});
    rows.insert(rows.end(), {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255});
    return bmpFile(4, 2, 24, {}, rows);
}

TEST_F(RasterImageDisplay, RowsGoOutAsTaggedItems) {
    gHostPicture = colourPicture();
    const Handle image = addImage(4, 2, 40);
    context().imageFrame = 0;
    // With imageFrame 0 only the picture goes out.
    ASSERT_EQ(draw(image), 1);
    EXPECT_EQ(gPictureRequests, std::vector<std::string>{"site plan.bmp"});
    // The prepared picture is stored in the entity body, which is why the second draw below does
    // not ask the host.
    EXPECT_TRUE(stored(image).bodyAs<RasterImageBody>().picture) << "the picture stays with the entity";
    EXPECT_TRUE(frame().empty()) << "no frame while frames are off";

    const ParsedBlocks blocks = parseBlocks();
    // Format 0 for a 24-bit picture; each of the two rows has a row start and one piece.
    EXPECT_EQ(blocks.items, (std::vector<std::string>{"header 4 2 0", "row", "piece", "row", "piece"}));
    ASSERT_EQ(blocks.pieces.size(), 2u);
    // The top row first (row line 2), from device x 20.5 to 180.5; the start block carries the
    // first column's colour, the pixels columns 0 to 2, the end block the last column's.
    const ParsedPiece& top = blocks.pieces[0];
    EXPECT_EQ(top.rowLine, 2.0);
    EXPECT_NEAR(top.startX, 20.5, 1e-9);
    EXPECT_NEAR(top.endX, 180.5, 1e-9);
    EXPECT_NEAR(top.startY, 100.5, 1e-9);
    EXPECT_EQ(top.startColumn, 0.0);
    EXPECT_EQ(top.endColumn, 4.0);
    EXPECT_EQ(top.startColour, "255,0,0");
    EXPECT_EQ(top.endColour, "255,255,255");
    EXPECT_EQ(top.count, 3u);
    EXPECT_NEAR(top.dx, 40.0, 1e-9);
    EXPECT_NEAR(top.dy, 0.0, 1e-9);
    EXPECT_EQ(top.pixels, (std::vector<uint8_t>{255, 0, 0, 0, 255, 0, 0, 0, 255}));
    const ParsedPiece& bottom = blocks.pieces[1];
    EXPECT_EQ(bottom.rowLine, 1.0);
    EXPECT_NEAR(bottom.startY, 60.5, 1e-9);
    EXPECT_EQ(bottom.pixels, (std::vector<uint8_t>{10, 10, 10, 20, 20, 20, 30, 30, 30}));

    // Drawn again: the stored picture, the host is not asked again.
    ASSERT_EQ(draw(image), 1);
    EXPECT_EQ(gPictureRequests.size(), 1u);
    EXPECT_EQ(parseBlocks().pieces.size(), 2u);
}

TEST_F(RasterImageDisplay, FramesAndDeclinedPictures) {
    const Handle declined = addImage(4, 2, 40);
    context().imageFrame = 0;
    ASSERT_EQ(draw(declined), 1);
    EXPECT_TRUE(gRasterBytes.empty());
    const std::vector<std::string> declinedFrame = frame();
    EXPECT_FALSE(declinedFrame.empty()) << "a declined picture is framed by its rectangle";
    for (const char* corner : {" 20 20", " 180 20", " 180 100", " 20 100"})
        EXPECT_TRUE(std::any_of(declinedFrame.begin(), declinedFrame.end(),
                                [&](const std::string& line) { return line.ends_with(corner); }))
            << corner;
    EXPECT_FALSE(stored(declined).bodyAs<RasterImageBody>().picture);

    gHostPicture = colourPicture();
    const Handle framed = addImage(4, 2, 40);
    // imageFrame 1 asks for the frame as well as the picture.
    context().imageFrame = 1;
    ASSERT_EQ(draw(framed), 1);
    EXPECT_EQ(parseBlocks().pieces.size(), 2u) << "picture and frame both";
    // The frame of a drawn picture matches the one drawn for a declined picture.
    EXPECT_EQ(frame(), declinedFrame);

    // A clip boundary in force with clipping on: the frame follows the boundary, and the rows
    // stop at it: the left half of the picture.
    const Handle clipped = addImage(4, 2, 40, 4);
    RasterImageBody& body = stored(clipped).bodyAs<RasterImageBody>();
    body.clipping = 1;
    body.clipBoundaryType = 1;
    // Pixel y counts from the top edge (-0.5) down: -1 to 1 holds both row lines.
    body.clipVertices = {{-0.5, -1}, {1.5, 1}};
    ASSERT_EQ(draw(clipped), 1);
    const ParsedBlocks blocks = parseBlocks();
    ASSERT_EQ(blocks.pieces.size(), 2u);
    for (const ParsedPiece& p : blocks.pieces) {
        EXPECT_NEAR(p.startX, 20.5, 1.0);
        EXPECT_NEAR(p.endX, 100.5, 1.0);
    }
    const std::vector<std::string> boundary = frame();
    EXPECT_FALSE(boundary.empty());
    EXPECT_NE(boundary, declinedFrame);
    // Each kept line reads "lineTo x y"; no x of the boundary frame may pass the clip's right edge
    // at about 100.
    for (const std::string& line : boundary) {
        std::istringstream in(line);
        std::string kind;
        int x = 0;
        in >> kind >> x;
        EXPECT_LE(x, 101) << line;
    }

    // A row wholly outside the clip boundary keeps its row start and nothing else.
    body.clipBoundaryType = 2;
    // This polygon spans pixel y -1 to 0, which holds the top row line (pixel y 0) but not the
    // bottom one (pixel y 1).
    body.clipVertices = {{-1, -1}, {4.5, -1}, {4.5, 0}, {-1, 0}, {-1, -1}};
    ASSERT_EQ(draw(clipped), 1);
    EXPECT_EQ(parseBlocks().items, (std::vector<std::string>{"header 4 2 0", "row", "piece", "row"}));
}

// --- Images the host draws itself (slots 20 and 19).

struct SeenHostImage {
    // The image word the host handed back, passed unchanged in each record.
    HostWord word = nullptr;
    std::array<DevicePoint, 4> corners{};
    std::vector<DevicePoint> frame;
    std::vector<DevicePoint> boundary;
    // The clip boundary in pixel coordinates, as the entity keeps it.
    std::vector<Point2> pixelBoundary;
};
std::vector<SeenHostImage> gHostImages;
std::vector<std::string> gHostImageRequests;
int gHostImageWord = 0;
bool gHostHasImage = true;

void giveImageWord(const char* fileName, HostWord& word, HostWord) {
    gHostImageRequests.push_back(fileName);
    // A null word stands for an image the host cannot show.
    word = gHostHasImage ? &gHostImageWord : nullptr;
}

void keepHostImage(const ClippedRasterRecord& image, HostWord) {
    // Copies the points the record points to into vectors, so the test can check them after the
    // draw.
    gHostImages.push_back({image.image, image.corners, {image.polygon, image.polygon + image.polygonCount},
                           {image.boundaryPoints, image.boundaryPoints + image.boundaryCount}, image.boundary});
}

class HostDrawnImages : public RasterImageDisplay {
  protected:
    void SetUp() override {
        RasterImageDisplay::SetUp();
        gHostImages.clear();
        gHostImageRequests.clear();
        gHostHasImage = true;
        // With both hooks set the image goes to the host as a clipped raster record instead of
        // rows.
        dbSetFillRecordHook(keepHostImage);
        dbSetClippedImageHook(giveImageWord);
        // Collects the reasons passed to the error callback for recordedErrorReasons.
        test::recordErrorReasons();
    }
    void TearDown() override {
        // Lifts any allocation failure left by a test, even one that stopped on a failed
        // assertion.
        dbFailAllocationAfter(-1);
        RasterImageDisplay::TearDown();
    }
    // The image of the frame tests, clipped to its left half by a rectangle.
    Handle clippedImage() {
        // Same clip as the rectangle case of FramesAndDeclinedPictures: the left two of the four
        // columns.
        const Handle image = addImage(4, 2, 40, 4);
        RasterImageBody& body = stored(image).bodyAs<RasterImageBody>();
        body.clipping = 1;
        body.clipBoundaryType = 1;
        body.clipVertices = {{-0.5, -1}, {1.5, 1}};
        return image;
    }
};

TEST_F(HostDrawnImages, TheHostIsAskedOnceAndGetsTheImagesPlaceInEveryPass) {
    gHostPicture = colourPicture();
    const Handle image = clippedImage();
    context().imageFrame = 0;
    ASSERT_EQ(draw(image), 1);
    EXPECT_EQ(gHostImageRequests, std::vector<std::string>{"site plan.bmp"});
    EXPECT_TRUE(gPictureRequests.empty()) << "no picture asked for through slot 16";
    EXPECT_TRUE(gRasterBytes.empty()) << "no rows";
    EXPECT_TRUE(frame().empty()) << "no frame while frames are off";
    ASSERT_EQ(gHostImages.size(), 1u);
    const SeenHostImage seen = gHostImages[0];
    EXPECT_EQ(seen.word, &gHostImageWord);
    // The corners of the W x H pixels, insertion first, rounded: 160 x 80 device units.
    EXPECT_EQ(seen.corners[1].x - seen.corners[0].x, 160);
    EXPECT_EQ(seen.corners[1].y, seen.corners[0].y);
    EXPECT_EQ(seen.corners[3].y - seen.corners[0].y, 80);
    EXPECT_EQ(seen.corners[2].x, seen.corners[1].x);
    EXPECT_EQ(seen.frame.size(), 4u);
    // The rectangle is kept as its closed outline of 5 points in pixels, and reaches the host
    // on the device: the left half, x up to the corner + 80.
    EXPECT_EQ(seen.pixelBoundary, (std::vector<Point2>{{-0.5, -1}, {-0.5, 1}, {1.5, 1}, {1.5, -1}, {-0.5, -1}}));
    ASSERT_GE(seen.boundary.size(), 4u);
    // The left half runs 80 device units from the corner; one unit either side allows for
    // rounding.
    for (const DevicePoint& p : seen.boundary) {
        EXPECT_GE(p.x, seen.corners[0].x - 1);
        EXPECT_LE(p.x, seen.corners[0].x + 81);
    }
    EXPECT_TRUE(stored(image).bodyAs<RasterImageBody>().clippedRaster) << "the record stays with the entity";
    EXPECT_FALSE(stored(image).bodyAs<RasterImageBody>().picture);

    // The record kept in the entity is reused: the host gets the same corners and boundary without
    // being asked again.
    ASSERT_EQ(draw(image), 1);
    EXPECT_EQ(gHostImageRequests.size(), 1u) << "asked once";
    ASSERT_EQ(gHostImages.size(), 2u);
    EXPECT_EQ(gHostImages[1].corners, seen.corners);
    EXPECT_EQ(gHostImages[1].boundary, seen.boundary);

    // The frame when the drawing asks for frames: the clip boundary, as the rows' way draws it.
    context().imageFrame = 1;
    ASSERT_EQ(draw(image), 1);
    EXPECT_FALSE(frame().empty());
}

TEST_F(HostDrawnImages, AnImageTheHostCannotShowIsFramedByItsRectangle) {
    gHostHasImage = false;
    const Handle image = addImage(4, 2, 40);
    context().imageFrame = 0;
    ASSERT_EQ(draw(image), 1);
    EXPECT_TRUE(gHostImages.empty());
    for (const char* corner : {" 20 20", " 180 20", " 180 100", " 20 100"}) {
        const std::vector<std::string> lines = frame();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.ends_with(corner); }))
            << corner;
    }
}

TEST_F(HostDrawnImages, WithoutTheSavedSlot19TheRowsAreSent) {
    gHostPicture = colourPicture();
    // Without the fill-record hook the clipped image hook is not used and the rows go out through
    // keepRasterBlock.
    dbSetFillRecordHook(nullptr);
    const Handle image = addImage(4, 2, 40);
    ASSERT_EQ(draw(image), 1);
    EXPECT_TRUE(gHostImageRequests.empty());
    EXPECT_EQ(parseBlocks().pieces.size(), 2u);
}

TEST_F(HostDrawnImages, NoMemoryForTheRecordGivesTheCallback2AndResult0) {
    const Handle image = clippedImage();
    // With no allocation allowed, the record cannot be made: the draw returns 0 and the error
    // reason is recorded.
    dbFailAllocationAfter(0);
    EXPECT_EQ(draw(image), 0);
    dbFailAllocationAfter(-1);
    EXPECT_EQ(test::recordedErrorReasons(), std::vector<int>{kErrorReasonNoMemory});
    EXPECT_TRUE(gHostImageRequests.empty()) << "the host is not asked without a record";
    // No record is kept after the failure, so the next draw tries again.
    EXPECT_FALSE(stored(image).bodyAs<RasterImageBody>().clippedRaster);
    // With memory again the image is drawn.
    ASSERT_EQ(draw(image), 1);
    EXPECT_EQ(gHostImages.size(), 1u);
}

TEST_F(RasterImageDisplay, TwoColourPicturesByTheirTable) {
    // 10 x 1 pixels, bits 1011001110 (set bits are table entry 1), and 64 x 1 pixels whose
    // whole bytes are copied.
    const std::vector<uint8_t> narrow = {0xB3, 0x80, 0, 0};
    const std::vector<uint8_t> wide = {0xB3, 0x0F, 0x55, 0xF0, 0x01, 0x80, 0xC3, 0x3C};
    const struct {
        const char* name;
        std::vector<uint32_t> table;
        bool inverted;  // the lighter colour is entry 0
        const char* startColour;
    } cases[] = {
        {"entry 1 white", {0x000000, 0xFFFFFF}, false, "255,255,255"},
        {"entry 1 black", {0xFFFFFF, 0x000000}, true, "0,0,0"},
        {"entry 1 the lighter of two colours", {0x800000, 0xC0C0FF}, false, "192,192,255"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // When entry 0 is the lighter colour every bit is inverted, so a set bit always means the
        // lighter colour.
        const uint8_t flip = c.inverted ? 0xFF : 0x00;
        for (const std::vector<uint8_t>& row : {narrow, wide}) {
            const int32_t width = row == narrow ? 10 : 64;
            gHostPicture = bmpFile(width, 1, 1, c.table, row);
            const Handle image = addImage(width, 1, 2);
            context().imageFrame = 0;
            ASSERT_EQ(draw(image), 1);
            const ParsedBlocks blocks = parseBlocks();
            // Format 2 is the two-colour format; a 1-pixel-high image gives one row and one piece.
            ASSERT_EQ(blocks.items, (std::vector<std::string>{"header " + std::to_string(width) + " 1 2", "row", "piece"}));
            const ParsedPiece& p = blocks.pieces[0];
            EXPECT_EQ(p.count, uint32_t(width - 1));
            EXPECT_EQ(p.startColour, c.startColour) << "the table's colour of column 0";
            // Columns 0 to width - 2, a set bit for the lighter colour, padded with clear bits.
            std::vector<uint8_t> expected;
            // width - 1 columns take (width + 6) / 8 bytes: 2 bytes for 10 pixels, 8 for 64.
            for (size_t i = 0; i < size_t(width + 6) / 8; ++i) expected.push_back(uint8_t(row[i] ^ flip));
            const uint32_t lastBits = uint32_t(width - 1) % 8;
            // Bits past the last column are cleared: for 10 pixels 9 % 8 = 1 keeps the top bit
            // only (mask 0x80); for 64 pixels 63 % 8 = 7 gives mask 0xFE.
            if (lastBits) expected.back() &= uint8_t(0xFF << (8 - lastBits));
            EXPECT_EQ(p.pixels, expected);
        }
    }
}

TEST(RasterImagePlacement, PixelCentresLieAtWholePixelCoordinates) {
    RasterImageBody body;
    body.insertion = {10, 20, 3};
    body.uVector = {0.5, 0, 0};
    body.vVector = {0, 0.25, 0};
    body.size = {300, 100};
    const struct {
        Point2 pixel;
        Point3 world;
    } cases[] = {
        {{-0.5, -0.5}, {10, 45, 3}},        // the top left corner
        {{299.5, 99.5}, {160, 20, 3}},      // the bottom right corner: the insertion point + W U
        {{0, 99}, {10.25, 20.125, 3}},      // the centre of the bottom left pixel
        {{71.5, 22.25}, {46, 39.3125, 3}},
    };
    for (const auto& c : cases) {
        // World = insertion + (px + 0.5) U + (H - 0.5 - py) V: for (71.5, 22.25), x = 10 + 72 *
        // 0.5 = 46 and y = 20 + 77.25 * 0.25 = 39.3125.
        const Point3 world = genImagePixelToWorld(c.pixel, body);
        EXPECT_NEAR(world.x, c.world.x, 1e-12) << c.pixel.x << "," << c.pixel.y;
        EXPECT_NEAR(world.y, c.world.y, 1e-12) << c.pixel.x << "," << c.pixel.y;
        // U and V have no z part, so z always stays at the insertion's 3.
        EXPECT_EQ(world.z, c.world.z);
    }
}

TEST_F(RasterImageDisplay, DamagedPicturesAndEntities) {
    // A picture whose header cannot be used: the frame only.
    gHostPicture = {'B', 'M', 1, 2, 3};
    const Handle damaged = addImage(4, 2, 40);
    context().imageFrame = 0;
    ASSERT_EQ(draw(damaged), 1);
    EXPECT_TRUE(gRasterBytes.empty());
    EXPECT_FALSE(frame().empty());

    // An entity that claims a million by a million pixels: the picture's own 4 x 2 rows are
    // laid over it, so two rows go out.
    gHostPicture = colourPicture();
    // 1e6 pixels of 1e-4 cover 100 units, but the rows follow the picture's own 4 x 2 pixels.
    const Handle huge = addImage(1e6, 1e6, 1e-4);
    ASSERT_EQ(draw(huge), 1);
    EXPECT_EQ(parseBlocks().items, (std::vector<std::string>{"header 4 2 0", "row", "piece", "row", "piece"}));

    // Sizes that are not numbers draw nothing; an image without its definition is not drawn.
    const Handle nan = addImage(NAN, 2, 40);
    // A NaN size still returns 1 from the draw but sends no blocks.
    EXPECT_EQ(draw(nan), 1);
    EXPECT_TRUE(gRasterBytes.empty());
    const Handle orphan = addImage(4, 2, 40);
    stored(orphan).bodyAs<RasterImageBody>().imageDefinition = Handle{};
    // An empty definition handle makes the draw return 0.
    EXPECT_EQ(draw(orphan), 0);
}

TEST_F(RasterImageDisplay, LargePicturesGoOutInBlocksThatKeepTheirItemsWhole) {
    // 180 x 180 pixels of 24 bits, a device unit each: each row piece is 540 bytes of pixels.
    std::vector<uint8_t> rows;
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 180; ++x) rows.insert(rows.end(), {uint8_t(x), uint8_t(y), 7});
    gHostPicture = bmpFile(180, 180, 24, {}, rows);
    const Handle image = addImage(180, 180, 1.0);
    context().imageFrame = 0;
    ASSERT_EQ(draw(image), 1);
    ASSERT_GT(gRasterBlockSizes.size(), 2u);
    // Every block but the last passes kRasterBlockFlushSize by less than one piece head and a
    // byte, so a block is sent only after the item that crosses the limit is complete.
    for (size_t i = 0; i + 1 < gRasterBlockSizes.size(); ++i) {
        EXPECT_GT(gRasterBlockSizes[i], kRasterBlockFlushSize);
        EXPECT_LE(gRasterBlockSizes[i], kRasterBlockFlushSize + 1 + kRasterRowPieceHeadSize);
    }
    const ParsedBlocks blocks = parseBlocks();
    ASSERT_EQ(blocks.pieces.size(), 180u);
    // Row 5 from the top is stored row 174: its pixels are (7, 174, x) for x = 0, 1, ...
    const ParsedPiece& p = blocks.pieces[5];
    ASSERT_GE(p.pixels.size(), 9u);
    EXPECT_EQ(p.pixels[0], 7);
    EXPECT_EQ(p.pixels[1], 174);
    EXPECT_EQ(p.pixels[2], 0);
    EXPECT_EQ(p.pixels[5], 1);
}

// A picture of more pixels than its image covers on the device (a damaged one declared 65,285
// rows high) is drawn at about the device's pixels: two rows and two columns a device unit, and one
// more, each the picture's pixel under its centre, in the picture's format.
TEST_F(RasterImageDisplay, APictureIsDrawnAtThePixelsItCoversNotAtItsDeclaredSize) {
    const struct {
        const char* what;
        uint16_t bits;
    } cases[] = {{"8 bits", 8}, {"24 bits", 24}, {"one bit", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // 8 x 5,000 pixels: the top half colour 1 on the left and 2 on the right, the bottom half 3
        // and 0; as 8 x 0.02 units a pixel, 64 device units wide and 100 high.
        const int32_t w = 8, h = 5000;
        std::vector<uint32_t> palette{0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
        if (c.bits == 1) palette = {0x000000, 0xFFFFFF};
        if (c.bits == 8) palette.resize(256, 0x000000);
        std::vector<uint8_t> rows;
        // 8 one-bit pixels fit in one byte, padded to a stride of 4; 8 bits need 8 bytes, 24 bits
        // 24 bytes.
        const size_t stride = c.bits == 1 ? 4 : c.bits == 8 ? 8 : 24;
        for (int32_t stored = 0; stored < h; ++stored) {
            std::vector<uint8_t> row(stride, 0);
            // Bottom-up storage puts the top half in stored rows 2500 and up.
            const bool top = stored >= h / 2;
            for (int32_t x = 0; x < w; ++x) {
                const uint8_t index = uint8_t(top ? (x < w / 2 ? 1 : 2) : (x < w / 2 ? 3 : 0));
                // In the one-bit picture only bit 0 of the index is kept: 1 and 3 give white, 2
                // and 0 black, so both halves read white then black.
                if (c.bits == 1) row[0] |= uint8_t((index & 1) << (7 - x));
                else if (c.bits == 8) row[size_t(x)] = index;
                else for (int k = 0; k < 3; ++k) row[size_t(3 * x + k)] = uint8_t(palette[index] >> (8 * k));
            }
            rows.insert(rows.end(), row.begin(), row.end());
        }
        gHostPicture = bmpFile(w, h, c.bits, c.bits == 24 ? std::vector<uint32_t>{} : palette, rows);
        // Each case draws a fresh single image.
        clearModelSpace();
        EntityRecord e = entity(dbClassImage(drawing->classes));
        RasterImageBody& body = e.bodyAs<RasterImageBody>();
        body.insertion = {20, 20, 0};
        body.uVector = {8.0, 0, 0};
        body.vVector = {0, 0.02, 0};
        body.size = {double(w), double(h)};
        body.imageDefinition = imageDef;
        const Handle image = add(std::move(e));
        context().imageFrame = 0;
        ASSERT_EQ(draw(image), 1);
        const ParsedBlocks blocks = parseBlocks();
        ASSERT_FALSE(blocks.items.empty());
        // 100 device units at two rows a unit, plus one, give 201 rows; the 8 columns stay.
        // Pictures of 8 and 24 bits both go out in format 0, the one-bit picture in format 2.
        EXPECT_EQ(blocks.items.front(), "header 8 201 " + std::string(c.bits == 1 ? "2" : "0"));
        EXPECT_EQ(std::count(blocks.items.begin(), blocks.items.end(), "row"), 201);
        ASSERT_EQ(blocks.pieces.size(), 201u);
        const ParsedPiece& first = blocks.pieces.front();
        const ParsedPiece& last = blocks.pieces.back();
        EXPECT_NEAR(first.dx, 8.0, 1e-9) << "columns keep their size";
        EXPECT_NEAR(first.startY - last.startY, 100.0, 1.5) << "the rows still span the image";
        if (c.bits == 1) {
            EXPECT_EQ(first.startColour, "255,255,255");
            EXPECT_EQ(last.startColour, "255,255,255");
            EXPECT_EQ(first.endColour, "0,0,0");
        } else {
            EXPECT_EQ(first.startColour, "255,0,0") << "the top row's left half";
            EXPECT_EQ(first.endColour, "0,255,0");
            EXPECT_EQ(last.startColour, "0,0,255") << "the bottom row's left half";
            EXPECT_EQ(last.endColour, "0,0,0");
        }
    }
}

} // namespace
} // namespace tracemill
