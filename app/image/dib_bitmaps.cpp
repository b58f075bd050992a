/*
 * Converts packed DIB blocks to Qt images and back, and connects CDib to those conversions. Toward
 * Qt, DibToDibSection picks a QImage format from the bit count and records under kDibBitCountKey
 * any bit count that format cannot show, while DibToBitmap always goes through 32-bit pixels.
 * Toward blocks, an indexed image of 8 bits or fewer keeps its colour table; every other image
 * becomes a 24-bit block from packed RGB888 rows, which ConvertDibFormat then brings to the target
 * bit count. CDib caches the section in section_, which GetBitmap builds on first use through
 * BuildDibSection.
 */
#include "app/image/dib_bitmaps.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "app/image/dib.h"
#include "app/image/dib_run_length.h"

namespace tracemill {
namespace {

// Only RLE8 and RLE4 count here; DibToDibSection and DibToBitmap return a null image for such
// blocks.
bool isRunLength(const PackedDib& dib) {
    return dib.header.biCompression == kBiRle8 || dib.header.biCompression == kBiRle4;
}

// The picture in 32 bits (0xFFRRGGBB, rows top-down), as RGB32.
QImage rgb32Image(const PackedDib& dib) {
    const std::optional<std::vector<uint32_t>> pixels = ExpandDibTo32(dib);
    const int32_t width = dib.header.biWidth, height = dib.header.biHeight;
    // A height below 1 is refused, so a block with a negative height also gives a null image.
    if (!pixels || width < 1 || height < 1) return {};
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) return {};
    // The copy goes line by line through scanLine, so it does not depend on the QImage's line
    // length.
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), pixels->data() + size_t(y) * size_t(width), size_t(width) * 4);
    return image;
}

// The picture of a QImage of any format as a 24-bit block.
std::optional<PackedDib> rgb24Block(const QImage& image) {
    // RGB888 gives three bytes per pixel in red, green, blue order.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull()) return std::nullopt;
    // The buffer is tightly packed at width*3 bytes per row, while Qt pads its lines to 4 bytes: a
    // width of 5 gives 15 bytes here against 16 in the image, so only rowBytes of each line are
    // copied.
    std::vector<uint8_t> rows(size_t(rgb.width()) * size_t(rgb.height()) * 3);
    const size_t rowBytes = size_t(rgb.width()) * 3;
    for (int y = 0; y < rgb.height(); ++y) std::memcpy(rows.data() + size_t(y) * rowBytes, rgb.constScanLine(y), rowBytes);
    return DibFromRgbRows(rows, rgb.width(), rgb.height());
}

int formatBitCount(const QImage& image) {
    bool known = false;
    // A recorded bit count wins when it parses and is a valid DIB count: an Indexed8 image tagged
    // "4" gives 4, while one tagged "7" falls through to its format and gives 8.
    const int kept = image.text(kDibBitCountKey).toInt(&known);
    if (known && (kept == 1 || kept == 4 || kept == 8 || kept == 16 || kept == 24 || kept == 32)) return kept;
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return 1;
    case QImage::Format_Indexed8:
        return 8;
    case QImage::Format_RGB555:
        return 16;
    case QImage::Format_RGB888:
        return 24;
    default:
        return 32;
    }
}

// An indexed image's block of 1, 4 or 8 bits: its table and its indices (cut to the bit count).
std::optional<PackedDib> indexedBlock(const QImage& image, int bitCount) {
    // Indexed8 gives one byte per pixel even for a monochrome source, so the indices can be copied
    // line by line.
    const QImage indexed = image.convertToFormat(QImage::Format_Indexed8);
    std::optional<PackedDib> dib = CreateDib(indexed.width(), indexed.height(), bitCount);
    if (!dib || indexed.isNull()) return std::nullopt;
    const QList<QRgb> table = indexed.colorTable();
    // Only as many entries as both tables hold are copied; any further entries of the block stay
    // as CreateDib made them.
    for (size_t i = 0; i < dib->colors.size() && i < size_t(table.size()); ++i) {
        const QRgb c = table[qsizetype(i)];
        // The colour is stored as blue, green, red with a reserved 0, so alpha is dropped.
        dib->colors[i] = RgbQuad{uint8_t(qBlue(c)), uint8_t(qGreen(c)), uint8_t(qRed(c)), 0};
    }
    std::vector<uint8_t> indices(size_t(indexed.width()) * size_t(indexed.height()));
    for (int y = 0; y < indexed.height(); ++y)
        std::memcpy(indices.data() + size_t(y) * size_t(indexed.width()), indexed.constScanLine(y), size_t(indexed.width()));
    if (!PackDibFromIndices(*dib, indices)) return std::nullopt;
    return dib;
}

} // namespace

QImage DibToDibSection(const PackedDib& dib) {
    const int bitCount = dib.header.biBitCount;
    // Run-length blocks are refused before any branch looks at the bits.
    if (isRunLength(dib)) return {};
    QImage section;
    if (bitCount == 1) {
        // Monochrome rows hold their bits as the block does, first pixel in the high bit.
        const int32_t width = dib.header.biWidth, height = dib.header.biHeight;
        const uint64_t stride = DibBytesPerLine(dib.header);
        // The bits must cover stride*height bytes and the table must have two colours before any
        // memory is read.
        if (width < 1 || height < 1 || dib.bits.size() < stride * uint64_t(height) || dib.colors.size() < 2) return {};
        section = QImage(width, height, QImage::Format_Mono);
        if (section.isNull()) return {};
        section.setColorTable({qRgb(dib.colors[0].rgbRed, dib.colors[0].rgbGreen, dib.colors[0].rgbBlue),
                               qRgb(dib.colors[1].rgbRed, dib.colors[1].rgbGreen, dib.colors[1].rgbBlue)});
        // Only the shorter of the two line lengths is copied: a width of 20 needs 3 bytes, and the
        // DIB stride and the Qt line are both 4.
        const size_t rowBytes = std::min<size_t>(size_t(stride), size_t(section.bytesPerLine()));
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(section.scanLine(y), dib.bits.data() + size_t(height - 1 - y) * stride, rowBytes);
    } else if (bitCount == 4 || bitCount == 8) {
        // Both 4 and 8 bits expand to one byte per pixel and share Indexed8; the 4-bit count is
        // recorded under the key at the end.
        const std::optional<std::vector<uint8_t>> indices = ExpandDibToIndices(dib);
        if (!indices) return {};
        const int32_t width = dib.header.biWidth, height = dib.header.biHeight;
        section = QImage(width, height, QImage::Format_Indexed8);
        if (section.isNull()) return {};
        QList<QRgb> table;
        for (const RgbQuad& q : dib.colors) table.push_back(qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue));
        section.setColorTable(table);
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(section.scanLine(y), indices->data() + size_t(y) * size_t(width), size_t(width));
    } else {
        section = rgb32Image(dib);
        // Only 24 bits become RGB888; 16 and 32 bits stay RGB32.
        if (bitCount == 24 && !section.isNull()) section = section.convertToFormat(QImage::Format_RGB888);
    }
    // The key is written only when the format would report another count: 4 bits in Indexed8
    // stores "4", 16 bits in RGB32 stores "16", and 24 bits in RGB888 stores nothing.
    if (!section.isNull() && bitCount != formatBitCount(section))
        section.setText(kDibBitCountKey, QString::number(bitCount));
    return section;
}

QImage DibToBitmap(const PackedDib& dib, const Palette*) {
    if (isRunLength(dib)) return {};
    // The palette argument is ignored, and the result is always RGB32.
    return rgb32Image(dib);
}

std::optional<PackedDib> DibSectionToDib(const QImage& section) {
    if (section.isNull()) return std::nullopt;
    const int bitCount = formatBitCount(section);
    const bool indexed = section.format() == QImage::Format_Mono || section.format() == QImage::Format_MonoLSB ||
                         section.format() == QImage::Format_Indexed8;
    // An Indexed8 image tagged 4 goes through indexedBlock at 4 bits, while an RGB32 image tagged
    // 16 goes through 24 bits and is then converted to 16 without a palette.
    if (bitCount <= 8 && indexed) return indexedBlock(section, bitCount);
    std::optional<PackedDib> dib = rgb24Block(section);
    if (!dib || bitCount == 24) return dib;
    return ConvertDibFormat(*dib, bitCount, nullptr);
}

std::optional<PackedDib> BitmapToDib(const QPixmap& bitmap, const Palette* palette, int bitCount) {
    if (bitmap.isNull()) return std::nullopt;
    // A bitCount of 0 means the pixmap's own depth, rounded.
    const int target = bitCount != 0 ? bitCount : RoundDeviceBitCount(bitmap.depth());
    std::optional<PackedDib> dib = rgb24Block(bitmap.toImage());
    if (!dib || target == 24) return dib;
    return ConvertDibFormat(*dib, target, palette);
}

std::optional<PackedDib> BitmapToDibEx(const QPixmap& bitmap, int bitCount, uint32_t compression,
                                       const Palette* palette) {
    std::optional<PackedDib> dib = BitmapToDib(bitmap, palette, bitCount);
    if (!dib || compression == kBiRgb) return dib;
    const int count = dib->header.biBitCount;
    // A mismatched pair such as 8 bits with kBiRle4 gives none instead of an uncompressed block.
    if (!((compression == kBiRle8 && count == 8) || (compression == kBiRle4 && count == 4))) return std::nullopt;
    std::optional<std::vector<uint8_t>> encoded = EncodeDibRunLength(*dib);
    if (!encoded) return std::nullopt;
    dib->header.biCompression = compression;
    // biSizeImage is set to the encoded length, and the encoded bytes replace the pixel bits.
    dib->header.biSizeImage = uint32_t(encoded->size());
    dib->bits = std::move(*encoded);
    return dib;
}

bool DrawTransparentBitmap(gdi::DeviceContext& dc, const QImage& bitmap, int32_t x, int32_t y,
                           gdi::ColorRef transparent) {
    CDib dib;
    // The temporary CDib is drawn only when it was created.
    return dib.CreateFromBitmap(bitmap) && dib.DrawTransparent(dc, x, y, transparent);
}

// --- The members of CDib that meet QImage and QPixmap.

bool CDib::CreateFromBitmap(const QImage& section, int bitCount) {
    std::optional<PackedDib> block = DibSectionToDib(section);
    // The block is converted again only when a nonzero bitCount differs from the count the section
    // gave.
    if (block && bitCount != 0 && bitCount != block->header.biBitCount)
        block = ConvertDibFormat(*block, bitCount, nullptr);
    return Replace(std::move(block));
}

bool CDib::CreateFromDdb(const QPixmap& bitmap, const Palette* palette, int bitCount) {
    return Replace(BitmapToDib(bitmap, palette, bitCount));
}

bool CDib::BuildDibSection() {
    // The old cache is dropped first, so a failed build leaves no stale section.
    section_.reset();
    if (!dib_) return false;
    QImage section = DibToDibSection(*dib_);
    if (section.isNull()) return false;
    section_ = std::make_shared<QImage>(std::move(section));
    return true;
}

QImage CDib::GetBitmap() {
    // A failed build leaves section_ empty, so the next call tries again.
    if (!section_) BuildDibSection();
    // The returned QImage shares its data with the cached one through Qt's implicit sharing.
    return section_ ? *section_ : QImage();
}

} // namespace tracemill
