// CDib: the program's in-memory raster image (back buffers, raster export, the carrier
// between the decoders and the display). It owns one packed DIB and keeps beside it the
// colour table as device colours, from which it is drawn onto any device context, and (made
// when asked for) the picture as a QImage for Qt.
//
// The members that meet Qt are defined beside the Qt code they use: dib_bitmaps.cpp (QImage
// and QPixmap), dib_capture.cpp (screen and window captures), dib_qt_streams.cpp (QDataStream
// and Qt resources), dib_device_context.cpp (BeginDraw, EndDraw).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/image/packed_dib.h"
#include "platform/gdi/device_context.h"

class QDataStream;
class QImage;
class QPixmap;
class QWidget;

namespace tracemill {

class DibDeviceContext;

// The areas of a window CreateFromWindow captures.
inline constexpr int kCaptureWholeWindow = 1;  // with its frame, as the screen shows it
inline constexpr int kCaptureClientArea = 2;

class CDib {
public:
    CDib();
    ~CDib();
    CDib(CDib&&) noexcept;
    CDib& operator=(CDib&&) noexcept;
    CDib(const CDib&) = delete;
    CDib& operator=(const CDib&) = delete;

    // --- Creation: on failure each returns false and the old image stays.
    bool Create(int32_t width, int32_t height, int bitCount);
    // 24 bits (the screen's depth), every pixel byte 0xFF.
    bool CreateCompatible(int32_t width, int32_t height);
    // A copy of a packed DIB, converted without a palette when `bitCount` (not 0) differs.
    bool CreateFromPackedDib(std::span<const uint8_t> packed, int bitCount = 0);
    bool CreateFromPackedDib(const PackedDib& packed, int bitCount = 0);
    // From a QImage (a DIB section: its bit count as DibSectionToDib reads it) or a QPixmap
    // (a device bitmap: its depth rounded, with the palette for 8 bits or fewer), converted
    // when `bitCount` (not 0) differs.
    bool CreateFromBitmap(const QImage& section, int bitCount = 0);
    bool CreateFromDdb(const QPixmap& bitmap, const Palette* palette = nullptr, int bitCount = 0);
    // Captures of what the screen shows (dib_capture.h): a rectangle of the screen; a window
    // whole (kCaptureWholeWindow) or its client area (kCaptureClientArea; other areas fail);
    // a rectangle in a window's client coordinates.
    bool CreateFromScreen(const gdi::Rect& screenRect);
    bool CreateFromWindow(QWidget* window, int area);
    bool CreateFromClientRect(QWidget* window, const gdi::Rect& clientRect);
    // Adopts a block; false when it does not hold a consistent image.
    bool Attach(PackedDib block);
    // Gives up the block (none when empty).
    std::optional<PackedDib> Detach();
    void Destroy();
    // A copy with its own block; null when empty.
    std::unique_ptr<CDib> Clone() const;

    // --- ".bmp" file images. Read needs "BM" and a 40-byte header, and refuses counts that
    // do not fit the data. Write refuses an empty image; it stores biSizeImage.
    bool Read(std::span<const uint8_t> fileImage);
    bool Write(std::vector<uint8_t>& fileImage);
    bool Load(const std::filesystem::path& path);
    // Written to a temporary file and renamed over `path` only when complete.
    bool Save(const std::filesystem::path& path);
    // The ".bmp" file image through a QDataStream: written as Write gives it when `storing`,
    // else read (the file header's size bounds what is taken from the stream). False on
    // failure; the old image stays.
    bool Serialize(QDataStream& archive, bool storing);
    // A ".bmp" file in Qt's resources (":/..."): the packed DIB after its 14-byte file
    // header. False when the resource is missing or does not begin with "BM".
    bool LoadFromResource(const std::string& resourcePath);

    // --- Palette and pixels.
    // Entries red, green, blue, flags; the first min(count, table size) go into the table
    // of 1-, 4- and 8-bit images. True without change from 24 bits up; false when empty.
    bool SetPaletteEntries(std::span<const PaletteEntry> entries);
    Palette GetPalette() const;
    // Makes the device colours anew from the colour table (none without a table).
    void BuildPalette();
    // Makes the QImage of the picture anew (DibToDibSection); false when empty.
    bool BuildDibSection();
    // The picture as a QImage, made when first asked for after the block changed; a null
    // image when empty.
    QImage GetBitmap();
    const PackedDib* GetHandle() const { return dib_ ? &*dib_ : nullptr; }
    uint8_t* GetBits();
    const uint8_t* GetBits() const;
    int32_t GetWidth() const;
    int32_t GetHeight() const;
    int GetBitCount() const;
    uint32_t GetCompression() const;
    uint32_t GetColorCount() const;
    uint32_t GetPaletteSize() const;
    uint32_t GetBytesPerLine() const;
    bool IsEmpty() const { return !dib_; }
    // (height - 1 - y) x bytes per row + x x bitCount / 8: y counts from the top.
    uint64_t GetPixelOffset(int32_t x, int32_t y) const;
    // 0x00BBGGRR. 1-bit images give white for a set bit and black otherwise whatever the
    // table holds; 16-bit pixels are 5-5-5; 0 outside the image.
    gdi::ColorRef GetPixel(int32_t x, int32_t y) const;
    bool ChangeBitCount(int bitCount);
    // Below 9 bits: an octree palette of 2^bitCount colours; otherwise as ChangeBitCount.
    bool ChangeBitCountQuantized(int bitCount);
    // Replaces the pixels with 0xFFRRGGBB pixels (rows top-down, width x height of them),
    // each mapped to the nearest table colour in images of 8 bits or fewer.
    bool StorePixels32(std::span<const uint32_t> pixels);

    // --- Drawing onto a device context; false for an empty image.
    gdi::DibView View() const;
    bool Draw(gdi::DeviceContext& dc, int32_t x, int32_t y, gdi::RasterOp op = gdi::RasterOp::SrcCopy) const;
    bool Draw(gdi::DeviceContext& dc, int32_t x, int32_t y, int32_t width, int32_t height, int32_t xSrc,
              int32_t ySrc, gdi::RasterOp op = gdi::RasterOp::SrcCopy) const;
    bool StretchDraw(gdi::DeviceContext& dc, int32_t x, int32_t y, int32_t width, int32_t height, int32_t xSrc,
                     int32_t ySrc, int32_t widthSrc, int32_t heightSrc,
                     gdi::RasterOp op = gdi::RasterOp::SrcCopy) const;
    bool StretchDraw(gdi::DeviceContext& dc, const gdi::Rect& destination, const gdi::Rect& source,
                     gdi::RasterOp op = gdi::RasterOp::SrcCopy) const;
    // Leaves out the pixels of colour `transparent`.
    bool DrawTransparent(gdi::DeviceContext& dc, int32_t x, int32_t y, gdi::ColorRef transparent) const;

    // Drawing into the bitmap with any call of the device-context layer: BeginDraw gives a
    // context (the same one until EndDraw; null for an empty or run-length image), EndDraw
    // stores what was drawn into the block and ends it (false when nothing was begun).
    // Between the two the block is stale.
    DibDeviceContext* BeginDraw();
    bool EndDraw();
    // The colour table as a square of cells filling `area`.
    bool DisplayPalette(gdi::DeviceContext& dc, const gdi::Rect& area) const;

private:
    bool Replace(std::optional<PackedDib> block);
    void Rebuild();

    std::optional<PackedDib> dib_;
    std::vector<gdi::ColorRef> deviceColors_; // the colour table as device colours
    std::shared_ptr<QImage> section_;          // the picture for Qt, when made
    std::shared_ptr<DibDeviceContext> drawing_; // between BeginDraw and EndDraw
};

} // namespace tracemill
