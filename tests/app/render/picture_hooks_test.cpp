// The picture hooks of the screen, print and DC sets, and the reading of embedded objects
// into the pictures they draw.
#include <span>

#include "app/image/dib.h"
#include "app/render/drawing_object.h"
#include "app/render/embedded_objects.h"
#include "app/render/picture_hooks.h"
#include "compound_file_writer.h"
#include "hook_test_support.h"
#include "metafile_writer.h"
#include "presentation_writer.h"
#include "platform/ole/compound_file_format.h"
#include "toolkit/core/paged_stream.h"
#include "toolkit/display/fill_records.h"
#include "toolkit/display/ole_frame.h"

namespace tracemill::test {
namespace {

// The colours the picture tests expect; grey is what startGrey lays down first, so a pixel still
// grey after a call was left untouched by it.
constexpr QRgb kPictureRed = qRgb(255, 0, 0);
constexpr QRgb kPictureGreen = qRgb(0, 255, 0);
constexpr QRgb kPictureBlue = qRgb(0, 0, 255);
constexpr QRgb kPictureYellow = qRgb(255, 255, 0);
constexpr QRgb kPictureWhite = qRgb(255, 255, 255);
constexpr QRgb kPictureGrey = qRgb(128, 128, 128);

// A 2 x 2 24-bit picture: red, green on top, blue, yellow below.
CDib quadrantPicture() {
    CDib dib;
    EXPECT_TRUE(dib.Create(2, 2, 24));
    // Two rows of 8 bytes each: 2 pixels of 3 bytes, padded to a multiple of 4 as DIB rows are.
    const uint8_t rows[16] = {255, 0, 0, 0, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};
    std::copy(rows, rows + 16, dib.GetBits());
    return dib;
}

// The quadrant picture as the bytes CDib::Write produces; the bitmap tests hand these to the hooks
// and to the object reader, and one case cuts 5 bytes off them.
std::vector<uint8_t> quadrantFileImage() {
    CDib dib = quadrantPicture();
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(dib.Write(bytes));
    return bytes;
}

// A metafile over a 100 x 100 window: a blue line along y 10, a red triangle at the bottom
// left and the quadrant picture stretched over the right half.
std::vector<uint8_t> drawingMetafile() {
    MetafileWriter w;
    const CDib dib = quadrantPicture();
    const std::vector<uint8_t> packed = PackedDibBytes(*dib.GetHandle());
    // Objects are numbered in the order they are made: pen 0, brush 1, then the null pen 2, which
    // leaves the triangle filled with brush 1 and no outline. Colours are COLORREF values with red
    // in the low byte, so the pen 0xFF0000 is blue and the brush 0x0000FF red. The stretch
    // record's words run as WMF stores them, last field first: the raster operation SRCCOPY in two
    // words, colour usage 0, a 2 x 2 source at (0, 0), and a destination 100 high and 50 wide at
    // (50, 0), the window's right half.
    w.window(0, 0, 100, 100)
        .pen(0, 0, 0xFF0000)
        .brush(0, 0x0000FF)
        .select(0)
        .select(1)
        .poly(ole::kMetaPolyline, {0, 10, 50, 10})
        .pen(ole::kMetaPenNull, 0, 0)
        .select(2)
        .poly(ole::kMetaPolygon, {0, 60, 40, 100, 0, 100})
        .record(ole::kMetaStretchDib, {0x0020, 0x00CC, 0, 2, 2, 0, 0, 100, 50, 0, 50}, packed);
    return w.bytes();
}

// A toolkit stream of the kind byte and the picture.
PagedStream* pictureStream(uint8_t kind, const std::vector<uint8_t>& bytes) {
    // The kind byte comes first and the picture's bytes follow, the same layout withKind builds;
    // the caller owns the stream and frees it with dbStreamDestroy.
    PagedStream* stream = dbStreamCreate(4096);
    stream->bytes.push_back(kind);
    stream->bytes.insert(stream->bytes.end(), bytes.begin(), bytes.end());
    return stream;
}

// Each test draws through gOutputHookTable, the installed hook set, passing the drawing object's
// host word; record owns its picture stream until TearDown or the next usePicture.
class PictureHooks : public HookSetTest {
protected:
    void SetUp() override {
        HookSetTest::SetUp();
        drawIn(drawingObject);
    }
    void TearDown() override {
        // Frees whichever picture the test left in the record, whether usePicture or
        // ReadOleObjectPicture made it.
        dbStreamDestroy(record.picture);
        HookSetTest::TearDown();
    }
    // Replaces the record's picture, freeing the previous one first so a test may call this once
    // per case in a loop. The boundary is moved into the points member and the record points at
    // its buffer, which stays valid until the next call; an empty boundary gives a count of 0.
    void usePicture(uint8_t kind, const std::vector<uint8_t>& bytes, std::array<int32_t, 4> rect,
                    std::vector<DevicePoint> boundary) {
        dbStreamDestroy(record.picture);
        record.picture = pictureStream(kind, bytes);
        record.rect = rect;
        points = std::move(boundary);
        record.points = points.data();
        record.pointCount = int32_t(points.size());
    }
    // Starts a fresh image and paints it all grey, so the checks can tell drawn pixels from
    // untouched ones.
    void startGrey(int width, int height) {
        startImage(width, height);
        dc->fillRect({0, 0, width, height}, gdi::rgb(128, 128, 128));
    }
    QRgb at(int x, int y) const { return image.pixel(x, y); }

    CDrawingObject drawingObject;
    PictureRecord record;
    std::vector<DevicePoint> points;
};

TEST_F(PictureHooks, ABitmapIsStretchedIntoItsRectangleAndClippedToItsBoundary) {
    usePicture(kPictureBitmap, quadrantFileImage(), {0, 0, 40, 40}, {{0, 0}, {40, 0}, {0, 40}});
    startGrey(50, 50);
    gOutputHookTable->picture(record, drawingObject.PassHostWord());
    finishImage();
    EXPECT_EQ(at(5, 5), kPictureRed);
    EXPECT_EQ(at(30, 5), kPictureGreen);
    EXPECT_EQ(at(5, 30), kPictureBlue);
    // The 2 x 2 picture stretched over 40 x 40 gives quadrants of 20 pixels; the triangle keeps
    // only points with x + y under 40, so (15, 22), with 37, is blue, while (30, 30), with 60,
    // stays grey inside the yellow quadrant.
    EXPECT_EQ(at(15, 22), kPictureBlue);
    EXPECT_EQ(at(30, 30), kPictureGrey) << "outside the triangle";
    EXPECT_EQ(at(45, 5), kPictureGrey) << "outside the rectangle";
}

TEST_F(PictureHooks, AMetafileIsPlayedOnWhiteInsideItsRectangle) {
    usePicture(kPictureMetafile, drawingMetafile(), {10, 10, 50, 50}, {{10, 10}, {50, 10}, {50, 50}, {10, 50}});
    startGrey(60, 60);
    gOutputHookTable->picture(record, drawingObject.PassHostWord());
    finishImage();
    // The window of 100 is mapped onto the rectangle from 10 to 50, a scale of 0.4: the line at y
    // 10 lands on row 10 + 4 = 14, and the picture's right half, x 50 to 100, on columns 30 to 50.
    EXPECT_EQ(at(15, 14), kPictureBlue) << "the line at y 10 of 100";
    // (12, 45) maps back to the window point (5, 87.5), inside the triangle with corners (0, 60),
    // (40, 100) and (0, 100), whose right edge is at x 27.5 on that row.
    EXPECT_EQ(at(12, 45), kPictureRed) << "the triangle";
    EXPECT_EQ(at(35, 15), kPictureRed) << "the picture's top left quadrant";
    EXPECT_EQ(at(45, 15), kPictureGreen);
    EXPECT_EQ(at(35, 45), kPictureBlue);
    EXPECT_EQ(at(45, 45), kPictureYellow);
    EXPECT_EQ(at(20, 25), kPictureWhite) << "the rectangle is white where nothing is drawn";
    EXPECT_EQ(at(5, 5), kPictureGrey);
    EXPECT_EQ(at(55, 30), kPictureGrey);
}

TEST_F(PictureHooks, PicturesThatCannotBeDrawnLeaveTheTargetAlone) {
    std::vector<uint8_t> cut = quadrantFileImage();
    cut.resize(cut.size() - 5);
    const struct {
        const char* name;
        uint8_t kind;
        std::vector<uint8_t> bytes;
        bool host;
    } cases[] = {
        {"no host", kPictureBitmap, quadrantFileImage(), false},
        {"unknown kind", 7, quadrantFileImage(), true},
        {"bitmap cut short", kPictureBitmap, cut, true},
        {"not a metafile", kPictureMetafile, std::vector<uint8_t>(30, 0x41), true},
        {"empty", kPictureMetafile, {}, true},
    };
    // Each case gets a fresh grey 20 x 20 image, so all 400 pixels still grey means the call drew
    // nothing; usePicture frees the previous case's stream.
    for (const auto& c : cases) {
        usePicture(c.kind, c.bytes, {0, 0, 20, 20}, {});
        startGrey(20, 20);
        // The no-host case passes a null host word; every other case passes the drawing object's.
        gOutputHookTable->picture(record, c.host ? drawingObject.PassHostWord() : nullptr);
        finishImage();
        EXPECT_EQ(pixelsOf(kPictureGrey).size(), 400u) << c.name;
    }
}

TEST_F(PictureHooks, PrintedPicturesArePlacedOnTheTurnedCornersUpright) {
    InstallHookSet(HookSet::Print);
    // The state is reached by reference, so the values set here are what the print hooks read
    // during the calls below.
    GdiOutputState& state = GetGdiOutputState();
    state.width = 30;
    state.height = 20;
    state.printRotation = 1;  // (x, y) -> (height - y, x)
    usePicture(kPictureBitmap, quadrantFileImage(), {0, 0, 10, 10}, {});
    startGrey(30, 30);
    state.printOutput = 0;
    gOutputHookTable->picture(record, drawingObject.PassHostWord());
    finishImage();
    EXPECT_EQ(pixelsOf(kPictureGrey).size(), 900u) << "nothing while the print flag is clear";
    startGrey(30, 30);
    state.printOutput = 1;
    gOutputHookTable->picture(record, drawingObject.PassHostWord());
    finishImage();
    // The corners (0, 0) and (10, 10) land on (20, 0) and (10, 10).
    EXPECT_EQ(at(12, 2), kPictureRed);
    EXPECT_EQ(at(18, 2), kPictureGreen);
    EXPECT_EQ(at(12, 8), kPictureBlue);
    EXPECT_EQ(at(18, 8), kPictureYellow);
    // Column 5 lies left of the placed picture, which spans columns 10 to 20.
    EXPECT_EQ(at(5, 5), kPictureGrey);
    // Both print settings are put back to 0 before the test ends, as the state object is not the
    // fixture's own.
    state.printOutput = 0;
    state.printRotation = 0;
}

TEST_F(PictureHooks, TheDcSetDrawsThePictureAndWhitensItsBoundaryInTheMask) {
    startGrey(20, 20);
    // The mask starts black everywhere, so white shows where the DC set marked the boundary.
    QImage maskImage(20, 20, QImage::Format_RGB32);
    maskImage.fill(Qt::black);
    gdi::ImageDeviceContext mask(maskImage);
    // With a height of 20 the picture's y-up coordinates become rows: y 20 turns into row 0 and y
    // 10 into row 10, putting the picture in the top left 10 x 10.
    GetGdiOutputState().height = 20;
    InstallDcHookSet(&mask);
    // y upwards: the picture's top left corner is (0, 20).
    usePicture(kPictureBitmap, quadrantFileImage(), {0, 20, 10, 10}, {{0, 20}, {10, 20}, {10, 10}, {0, 10}});
    gOutputHookTable->picture(record, drawingObject.PassHostWord());
    // The mask's drawing is ended before its pixels are read below.
    mask.end();
    finishImage();
    // Installing null takes the local mask out of the DC set before it goes out of scope.
    InstallDcHookSet(nullptr);
    EXPECT_EQ(at(2, 2), kPictureRed);
    EXPECT_EQ(at(8, 8), kPictureYellow);
    EXPECT_EQ(maskImage.pixel(5, 5), kPictureWhite);
    EXPECT_EQ(maskImage.pixel(15, 15), qRgb(0, 0, 0));
}

// --- Embedded objects.

std::vector<uint8_t> nativeStream(const std::vector<uint8_t>& fileImage) {
    // A little-endian length of four bytes, whose two high bytes are 0, precedes the file image.
    std::vector<uint8_t> bytes = {uint8_t(fileImage.size()), uint8_t(fileImage.size() >> 8), 0, 0};
    bytes.insert(bytes.end(), fileImage.begin(), fileImage.end());
    return bytes;
}

std::vector<uint8_t> presentationStream(const std::vector<uint8_t>& metafile) {
    return PresentationStream(PresentationParts(metafile));
}

// The picture read from the compound file: its kind and bytes, or none.
std::optional<std::vector<uint8_t>> objectPicture(const std::vector<uint8_t>& file) {
    // The input stream is destroyed before the result is used, so the returned picture is a stream
    // of its own, which this helper frees after copying its bytes; the copy starts with the kind
    // byte.
    PagedStream* data = dbStreamCreate(4096);
    data->bytes = file;
    PagedStream* picture = ReadOleObjectPicture(data);
    dbStreamDestroy(data);
    if (!picture) return std::nullopt;
    std::vector<uint8_t> bytes = picture->bytes;
    dbStreamDestroy(picture);
    return bytes;
}

std::vector<uint8_t> withKind(uint8_t kind, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> out{kind};
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

using EmbeddedObjects = ToolkitTest;

TEST_F(EmbeddedObjects, NativeDataGiveABitmapAndAPresentationAMetafile) {
    const std::vector<uint8_t> bmp = quadrantFileImage();
    const std::vector<uint8_t> metafile = drawingMetafile();
    const std::u16string native = StreamName(std::string(kOleNativeStream));
    const std::u16string presentation = StreamName(std::string(kOlePresentationStream));
    EXPECT_EQ(objectPicture(WriteCompoundFile({{native, nativeStream(bmp)}}).bytes), withKind(kPictureBitmap, bmp));
    EXPECT_EQ(objectPicture(WriteCompoundFile({{presentation, presentationStream(metafile)}}).bytes),
              withKind(kPictureMetafile, metafile));
    // Both: the presentation is taken; a presentation of its header alone gives way to the
    // native data.
    EXPECT_EQ(objectPicture(WriteCompoundFile({{native, nativeStream(bmp)}, {presentation, presentationStream(metafile)}})
                                .bytes),
              withKind(kPictureMetafile, metafile));
    // Here the presentation comes first yet holds no picture, and the native bitmap is read; in
    // the case above the native data came first and the presentation still won, so the order of
    // the streams does not decide.
    EXPECT_EQ(objectPicture(WriteCompoundFile({{presentation, presentationStream({})}, {native, nativeStream(bmp)}})
                                .bytes),
              withKind(kPictureBitmap, bmp));
    // A large metafile, in sectors of its own.
    std::vector<uint8_t> large = metafile;
    // 9000 bytes is above the 4096-byte cutoff under which a compound file keeps a stream in its
    // mini stream, so this picture lies in regular sectors.
    large.resize(9000, 0);
    EXPECT_EQ(objectPicture(WriteCompoundFile({{presentation, presentationStream(large)}}).bytes),
              withKind(kPictureMetafile, large));
}

// The presentation's header is read field by field: a named clipboard format and a
// target-device block move the picture back, and every length stays within the stream.
TEST_F(EmbeddedObjects, ThePresentationHeaderIsReadByItsFields) {
    const std::vector<uint8_t> metafile = drawingMetafile();
    const std::vector<uint8_t> bmp = quadrantFileImage();
    const std::u16string presentation = StreamName(std::string(kOlePresentationStream));
    const std::u16string native = StreamName(std::string(kOleNativeStream));
    // One byte more than the metafile, so the size field reaches exactly one byte past the
    // stream's end.
    const uint32_t beyond = uint32_t(metafile.size() + 1);
    const struct {
        const char* name;
        PresentationParts parts;
        bool shown;  // the metafile; otherwise the native data's bitmap
        uint32_t marker;  // when not 0, written over the clipboard format's marker
    } cases[] = {
        {"the 40-byte header", PresentationParts(metafile), true, 0},
        {"a target-device block", PresentationParts(metafile).forDevice(PrinterTargetDevice()), true, 0},
        {"a named clipboard format", PresentationParts(metafile).named("Embed Source"), true, 0},
        {"both", PresentationParts(metafile).named("Picture").forDevice(PrinterTargetDevice()), true, 0},
        {"a picture size beyond the stream", PresentationParts(metafile).sizeField(beyond), false, 0},
        {"a size of 0xFFFFFFFF", PresentationParts(metafile).sizeField(0xFFFFFFFF), false, 0},
        {"a target-device size beyond the stream",
         PresentationParts(metafile).deviceSizeField(uint32_t(metafile.size() + 40)), false, 0},
        {"a target-device size of 0xFFFFFFFF", PresentationParts(metafile).deviceSizeField(0xFFFFFFFF), false, 0},
        {"a target-device size below its own 4 bytes", PresentationParts(metafile).deviceSizeField(3), false, 0},
        {"a format name longer than the stream", PresentationParts(metafile).named("Picture"), false, 0xFFFF},
        {"an empty picture", PresentationParts(), false, 0},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> stream = PresentationStream(c.parts);
        // A nonzero marker is written little-endian over the stream's first four bytes; with 0 the
        // loop does not run.
        for (int i = 0; c.marker && i < 4; ++i) stream[size_t(i)] = uint8_t(c.marker >> (8 * i));
        const std::vector<uint8_t> file = WriteCompoundFile({{presentation, stream}}).bytes;
        // Each stream is also written beside native data, to check that a rejected presentation
        // falls back to the bitmap instead of losing the object's picture.
        const std::vector<uint8_t> withNative = WriteCompoundFile({{presentation, stream}, {native, nativeStream(bmp)}}).bytes;
        if (c.shown) {
            EXPECT_EQ(objectPicture(file), withKind(kPictureMetafile, metafile)) << c.name;
        } else {
            EXPECT_FALSE(objectPicture(file)) << c.name;
            EXPECT_EQ(objectPicture(withNative), withKind(kPictureBitmap, bmp)) << c.name << ": the native data instead";
        }
    }
}

TEST_F(EmbeddedObjects, DamagedObjectsGiveNoPicture) {
    std::vector<uint8_t> large = drawingMetafile();
    large.resize(9000, 0);
    const std::u16string presentation = StreamName(std::string(kOlePresentationStream));
    const CompoundFileImage good = WriteCompoundFile({{presentation, presentationStream(large)}});
    auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    const size_t first = size_t(good.firstSectors[0]);
    std::vector<uint8_t> truncated = good.bytes, cyclic = good.bytes, oversized = good.bytes;
    truncated.resize(truncated.size() / 2);
    // FAT entries are 4 bytes each, so the entry of sector first + 2 sits at fatOffset + 4 *
    // (first + 2); pointing it back at the first sector turns the chain into a loop the reader has
    // to stop on.
    put32(cyclic, good.fatOffset + 4 * (first + 2), uint32_t(first));
    // The directory entry's stream size becomes 0x7FFFFFF0 bytes, far more than the file holds.
    put32(oversized, good.entryOffsets[0] + ole::kEntryStreamSize, 0x7FFFFFF0);
    for (const auto& [name, file] : {std::pair{"truncated", truncated}, std::pair{"cyclic", cyclic},
                                     std::pair{"oversized", oversized}, std::pair{"not a compound file", large},
                                     std::pair{"empty", std::vector<uint8_t>{}}})
        EXPECT_FALSE(objectPicture(file)) << name;
    // A null input stream gives a null picture rather than a failure.
    EXPECT_EQ(ReadOleObjectPicture(nullptr), nullptr);
}

TEST_F(EmbeddedObjects, TheObjectHookHandsThePictureBackOnlyWhenThereIsOne) {
    PagedStream* data = dbStreamCreate(4096);
    data->bytes = WriteCompoundFile({{StreamName(std::string(kOleNativeStream)), nativeStream(quadrantFileImage())}}).bytes;
    OleObjectInfo object;
    // With a picture found, the hook stores a new stream in object.picture, which the caller then
    // frees.
    OleObjectPictureHook(data, object, nullptr);
    ASSERT_NE(object.picture, nullptr);
    EXPECT_EQ(object.picture->bytes, withKind(kPictureBitmap, quadrantFileImage()));
    dbStreamDestroy(object.picture);
    // Data without a picture leave what the toolkit passed.
    data->bytes.assign(300, 0x55);
    PagedStream* passed = dbStreamCreate(4096);
    object.picture = passed;
    // 300 bytes of one repeated value are not a compound file, so the hook finds nothing and
    // neither replaces nor frees the passed stream, which the test frees itself.
    OleObjectPictureHook(data, object, nullptr);
    EXPECT_EQ(object.picture, passed);
    dbStreamDestroy(passed);
    dbStreamDestroy(data);
}

TEST_F(EmbeddedObjects, OneStreamIsOpenAtATime) {
    std::vector<uint8_t> bytes(100);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i);
    const std::vector<uint8_t> file = WriteCompoundFile({{u"data", bytes}}).bytes;
    uint8_t buffer[10] = {};
    // Before any open, every call answers 0 and AtEnd is false.
    EXPECT_EQ(OleStreamTell(), 0u);
    EXPECT_EQ(OleStreamRead(buffer, 10), 0u);
    EXPECT_EQ(OleStreamSeek(5), 0u);
    EXPECT_FALSE(OleStreamAtEnd());
    // The stream was written as "data" and is found as "DATA", so names are matched regardless of
    // case; the open returns the stream's size.
    ASSERT_EQ(OleStreamOpen(file, "DATA"), 100u);
    EXPECT_EQ(OleStreamSeek(95), 95u);
    // Only 5 bytes remain after position 95, and bytes[i] is i, so the first byte read is 95.
    EXPECT_EQ(OleStreamRead(buffer, 10), 5u);
    EXPECT_EQ(buffer[0], 95);
    EXPECT_TRUE(OleStreamAtEnd());
    // The results read as the position after each move: a skip back past the start stops at 0, so
    // the next skip of 7 gives 7, and a seek past the end stops at the size, 100.
    EXPECT_EQ(OleStreamSkip(-200), 0u);
    EXPECT_EQ(OleStreamSkip(7), 7u);
    EXPECT_EQ(OleStreamSeek(1000), 100u);
    EXPECT_EQ(OleStreamOpen(file, "other"), 0u) << "a missing stream closes the open one";
    EXPECT_EQ(OleStreamTell(), 0u);
    OleStreamClose();
}

TEST_F(PictureHooks, AnEmbeddedPaintingIsDrawnThroughTheScreenSet) {
    const std::vector<uint8_t> file =
        WriteCompoundFile({{StreamName(std::string(kOleNativeStream)), nativeStream(quadrantFileImage())}}).bytes;
    PagedStream* data = dbStreamCreate(4096);
    data->bytes = file;
    // The reader's output, kind byte and all, goes straight into the record, and TearDown frees
    // it; no boundary points are given, and the picture still fills the 10 x 10 rectangle.
    record.picture = ReadOleObjectPicture(data);
    dbStreamDestroy(data);
    ASSERT_NE(record.picture, nullptr);
    record.rect = {0, 0, 10, 10};
    startGrey(10, 10);
    gOutputHookTable->picture(record, drawingObject.PassHostWord());
    finishImage();
    EXPECT_EQ(at(2, 2), kPictureRed);
    EXPECT_EQ(at(7, 7), kPictureYellow);
}

} // namespace
} // namespace tracemill::test
