/*
 * Reads, builds, converts and writes packed device-independent bitmaps held as PackedDib: a
 * header, optional bit-field masks, a colour table and bottom-up pixel rows. Most conversions pass
 * through one form. ExpandDibTo32 turns any uncompressed image into top-first 0xFFRRGGBB pixels,
 * and PackDibFrom32 packs them back at the target depth. Indexed depths map each colour to its
 * nearest table entry, so CopyColorTable must fill the target's table first. ConvertDibFormat
 * chains these with optional resizing, ChangeDibFormat and QuantizeDib pick the table and may
 * run-length encode, and parseBlock checks a raw block's header, tables and sizes before copying
 * any pixels.
 */
#include "app/image/packed_dib.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "app/image/color_quantizer.h"
#include "app/image/dib_run_length.h"

namespace tracemill {
namespace {

// Three 32-bit masks, red, green, blue, that follow a 40-byte header when compression is
// bit-fields.
constexpr uint32_t kMaskBytes = 12;

bool isValidBitCount(int bitCount) {
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
           bitCount == 32;
}

// Run-length bits are a byte stream rather than rows, so routines that index rows refuse them.
bool isRunLength(const BitmapInfoHeader& h) { return h.biCompression == kBiRle8 || h.biCompression == kBiRle4; }

uint32_t maskBytes(const BitmapInfoHeader& h) { return h.biCompression == kBiBitfields ? kMaskBytes : 0; }

RgbQuad quadOf(const PaletteEntry& e) { return RgbQuad{e.blue, e.green, e.red, 0}; }

// Uncompressed 1-, 4- and 8-bit images hold table indices; their run-length forms are excluded.
bool isIndexed(const BitmapInfoHeader& h) {
    return !isRunLength(h) && (h.biBitCount == 1 || h.biBitCount == 4 || h.biBitCount == 8);
}

// Whether the image has a positive size and every row of its pixels.
bool hasAllRows(const PackedDib& dib) {
    const BitmapInfoHeader& h = dib.header;
    // Bytes beyond the last row are allowed; for height 5 at least five strides must be present.
    return h.biWidth > 0 && h.biHeight > 0 && dib.bits.size() >= DibBytesPerLine(h) * uint64_t(h.biHeight);
}

// The index of pixel x of a stored row of a 1-, 4- or 8-bit image.
uint8_t rowIndex(const uint8_t* row, size_t x, int bitCount) {
    switch (bitCount) {
    case 1:
        // The leftmost pixel sits in the high bit: x=10 reads byte 1, bit 7-2=5.
        return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4:
        // Two pixels per byte, the even one in the high nibble.
        return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
    default:
        return row[x];
    }
}

// Sets pixel x of a zeroed stored row of a 1-, 4- or 8-bit image.
void putRowIndex(uint8_t* row, size_t x, int bitCount, uint8_t index) {
    switch (bitCount) {
    case 1:
        // Bits are only ORed in, so the row must start zeroed; a 1-bit row keeps just the low bit
        // of the index, a 4-bit row the low nibble.
        if (index & 1) row[x / 8] |= uint8_t(0x80 >> (x % 8));
        break;
    case 4:
        row[x / 2] |= x % 2 == 0 ? uint8_t(index << 4) : uint8_t(index & 0x0F);
        break;
    default:
        row[x] = index;
    }
}

// Finds the nearest table entry of each colour, remembering earlier answers.
class NearestColour {
public:
    // Keeps a reference, so the table must outlive this object and must not be reallocated while
    // it is used.
    explicit NearestColour(const std::vector<RgbQuad>& table) : table_(table) {}
    uint8_t operator()(uint32_t rgb) {
        // Neighbouring pixels mostly share their colour.
        if (rgb == lastColour_ && haveLast_) return lastIndex_;
        haveLast_ = true;
        lastColour_ = rgb;
        // A drawing's few colours stay in a small table of recent answers.
        Recent& recent = recent_[(rgb * 0x9E3779B1u) >> (32 - kRecentBits)];
        if (recent.known && recent.rgb == rgb) return lastIndex_ = recent.index;
        lastIndex_ = find(rgb);
        recent = {rgb, lastIndex_, true};
        return lastIndex_;
    }

private:
    // Used only when both shortcuts miss; each answer is kept in cache_ for the object's lifetime.
    uint8_t find(uint32_t rgb) {
        const auto found = cache_.find(rgb);
        if (found != cache_.end()) return found->second;
        const int r = int(rgb >> 16) & 0xFF, g = int(rgb >> 8) & 0xFF, b = int(rgb) & 0xFF;
        int best = 0;
        int bestDistance = 1 << 30;
        // Squared RGB distance over at most 256 entries; strict less-than keeps the lowest index
        // on ties, and an empty table yields 0.
        for (size_t i = 0; i < table_.size() && i < 256; ++i) {
            const int dr = r - table_[i].rgbRed, dg = g - table_[i].rgbGreen, db = b - table_[i].rgbBlue;
            const int d = dr * dr + dg * dg + db * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = int(i);
            }
        }
        cache_.emplace(rgb, uint8_t(best));
        return uint8_t(best);
    }

    const std::vector<RgbQuad>& table_;
    struct Recent {
        uint32_t rgb = 0;
        uint8_t index = 0;
        bool known = false;
    };
    static constexpr int kRecentBits = 12;
    std::vector<Recent> recent_ = std::vector<Recent>(size_t(1) << kRecentBits);
    std::unordered_map<uint32_t, uint8_t> cache_;
    bool haveLast_ = false;
    uint32_t lastColour_ = 0;
    uint8_t lastIndex_ = 0;
};

// bitsOffset, counted from the block's start, may place the bits after a gap that follows the
// tables.
std::optional<PackedDib> parseBlock(std::span<const uint8_t> block, std::optional<uint64_t> bitsOffset) {
    if (block.size() < 4) return std::nullopt;
    const uint32_t headerSize = getLe32(block.data());
    PackedDib dib;
    uint64_t pos = 0;
    bool core = false;
    // A 40-byte header is decoded as is; the 12-byte core form is widened into a 40-byte header
    // whose other fields take their defaults, and core records that its table uses 3-byte entries.
    if (headerSize == kBitmapInfoHeaderSize && block.size() >= kBitmapInfoHeaderSize) {
        dib.header = BitmapInfoHeaderLayout::decode(block.data());
        pos = kBitmapInfoHeaderSize;
    } else if (headerSize == kBitmapCoreHeaderSize && block.size() >= kBitmapCoreHeaderSize) {
        const BitmapCoreHeader c = BitmapCoreHeaderLayout::decode(block.data());
        dib.header = BitmapInfoHeader{kBitmapInfoHeaderSize, c.bcWidth, c.bcHeight, c.bcPlanes, c.bcBitCount};
        pos = kBitmapCoreHeaderSize;
        core = true;
    } else {
        return std::nullopt;
    }
    BitmapInfoHeader& h = dib.header;
    const int bitCount = h.biBitCount;
    if (h.biWidth < 1 || h.biHeight < 1 || h.biPlanes != 1 || !isValidBitCount(bitCount)) return std::nullopt;
    // Each compression only with its depth: run-length 8 with 8 bits, run-length 4 with 4,
    // bit-fields with 16 or 32.
    const bool compressionFits = h.biCompression == kBiRgb || (h.biCompression == kBiRle8 && bitCount == 8) ||
                                 (h.biCompression == kBiRle4 && bitCount == 4) ||
                                 (h.biCompression == kBiBitfields && (bitCount == 16 || bitCount == 32));
    if (!compressionFits) return std::nullopt;
    if (h.biCompression == kBiBitfields) {
        if (pos + kMaskBytes > block.size()) return std::nullopt;
        for (int i = 0; i < 3; ++i) dib.masks[size_t(i)] = getLe32(block.data() + pos + 4 * i);
        pos += kMaskBytes;
    }
    const uint32_t entries = DibNumColors(h);
    const uint32_t entrySize = core ? kRgbTripleSize : 4;
    // Table entries are 4 bytes, or 3 in the core form; an 8-bit table of 256 entries needs 1024
    // bytes here.
    if (pos + uint64_t(entries) * entrySize > block.size()) return std::nullopt;
    dib.colors.resize(entries);
    for (uint32_t i = 0; i < entries; ++i) {
        const uint8_t* e = block.data() + pos + uint64_t(i) * entrySize;
        // Core entries have no reserved byte, so it becomes 0.
        dib.colors[i] = RgbQuad{e[0], e[1], e[2], core ? uint8_t(0) : e[3]};
    }
    pos += uint64_t(entries) * entrySize;
    // Run-length data is sized by its stored biSizeImage, everything else by whole rows, e.g. a
    // 12-byte stride and height 10 need 120 bytes; zero or above kMaxDibImageBytes is refused.
    const uint64_t imageSize = isRunLength(h) ? h.biSizeImage : DibBytesPerLine(h) * uint64_t(h.biHeight);
    if (imageSize == 0 || imageSize > kMaxDibImageBytes) return std::nullopt;
    // The offset is used only when it lies at or after the end of the tables and the bits fit
    // after it; otherwise the bits are taken right after the table.
    if (bitsOffset && *bitsOffset >= pos && *bitsOffset + imageSize <= block.size()) pos = *bitsOffset;
    if (pos + imageSize > block.size()) return std::nullopt;
    // Rewritten to the number of bytes actually copied.
    h.biSizeImage = uint32_t(imageSize);
    dib.bits.assign(block.begin() + std::ptrdiff_t(pos), block.begin() + std::ptrdiff_t(pos + imageSize));
    return dib;
}

// Picks a channel out of a bit-field pixel and brings it to 8 bits: the top 8 bits of a
// wider mask, a narrower one shifted up when `widen`.
uint8_t channelFromMask(uint32_t pixel, uint32_t mask, bool widen) {
    // A zero mask yields 0. For the 5-bit green mask 0x03E0, low=5 and bits=5, and a field of 31
    // widens by 3 to 248; an 8-bit mask such as 0xFF0000 passes unchanged.
    if (mask == 0) return 0;
    int low = 0;
    while (!((mask >> low) & 1)) ++low;
    int bits = 0;
    while (low + bits < 32 && ((mask >> (low + bits)) & 1)) ++bits;
    uint32_t v = (pixel & mask) >> low;
    if (bits > 8) v >>= bits - 8;
    else if (widen) v <<= 8 - bits;
    return uint8_t(v);
}

} // namespace

// 216 colours from 6 levels per channel in steps of 51 (0 to 255), blue varying fastest.
Palette HalftonePalette() {
    Palette p;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) p.push_back({uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51), 0});
    return p;
}

// Rounds up to a depth the conversions write: 2 or 3 give 4, 5 to 8 give 8, 9 to 24 give 24.
int RoundDibBitCount(int requested) {
    if (requested <= 1) return 1;
    if (requested <= 4) return 4;
    if (requested <= 8) return 8;
    if (requested <= 24) return 24;
    return 4;
}

// Every device depth above 8 is treated as 24.
int RoundDeviceBitCount(int depth) {
    if (depth <= 1) return 1;
    if (depth <= 4) return 4;
    if (depth <= 8) return 8;
    return 24;
}

uint32_t DibNumColors(const BitmapInfoHeader& h) {
    // biClrUsed counts only in a 40-byte header and only its low 16 bits, so 0x10002 counts 2;
    // when zero the table is full for the depth, and deeper images have none.
    if (h.biSize == kBitmapInfoHeaderSize && h.biClrUsed != 0) return h.biClrUsed & 0xFFFF;
    switch (h.biBitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

uint32_t DibPaletteSize(const BitmapInfoHeader& h) { return DibNumColors(h) * 4; }

uint64_t DibBytesPerLine(const BitmapInfoHeader& h) {
    // A negative width counts as 0 and planes below 1 as 1, so a damaged header can't produce a
    // negative stride.
    return dibRowLength(uint64_t(std::max(h.biWidth, 0)), uint64_t(h.biBitCount) * std::max<uint16_t>(h.biPlanes, 1));
}

uint64_t DibImageSize(const BitmapInfoHeader& h) {
    // Run-length data has no rows, so its size comes from biSizeImage when that is set.
    if (isRunLength(h) && h.biSizeImage != 0) return h.biSizeImage;
    return DibBytesPerLine(h) * uint64_t(std::max(h.biHeight, 0));
}

uint64_t DibBlockSize(const PackedDib& dib) {
    // Counted with a 40-byte header, as PackedDibBytes always writes.
    return kBitmapInfoHeaderSize + maskBytes(dib.header) + uint64_t(dib.colors.size()) * 4 + dib.bits.size();
}

std::optional<PackedDib> CreateDib(int32_t width, int32_t height, int bitCount) {
    // The empty source takes ConvertDibFormat's new-image branch; CreateDib(10, 10, 2) makes a
    // 4-bit image with 16 black entries and zeroed bits.
    return ConvertDibFormat(PackedDib{}, RoundDibBitCount(bitCount), nullptr, DibResize{width, height, false});
}

std::vector<uint8_t> PackedDibBytes(const PackedDib& dib) {
    std::vector<uint8_t> out;
    out.reserve(size_t(DibBlockSize(dib)));
    BitmapInfoHeader h = dib.header;
    // Always written as a 40-byte header, even for an image parsed from the core form.
    h.biSize = kBitmapInfoHeaderSize;
    const auto header = BitmapInfoHeaderLayout::encode(h);
    out.insert(out.end(), header.begin(), header.end());
    // Masks are written only for bit-fields, as maskBytes and DibBlockSize count them.
    if (dib.header.biCompression == kBiBitfields) {
        for (uint32_t m : dib.masks) {
            uint8_t b[4];
            putLe32(b, m);
            out.insert(out.end(), b, b + 4);
        }
    }
    for (const RgbQuad& q : dib.colors) {
        const auto e = RgbQuadLayout::encode(q);
        out.insert(out.end(), e.begin(), e.end());
    }
    // The bits go out as they are, so run-length data stays encoded.
    out.insert(out.end(), dib.bits.begin(), dib.bits.end());
    return out;
}

// With no file offset, the bits must directly follow the table.
std::optional<PackedDib> ParsePackedDib(std::span<const uint8_t> bytes) { return parseBlock(bytes, std::nullopt); }

Palette CreateDibPalette(const PackedDib& dib) {
    Palette p;
    p.reserve(dib.colors.size());
    for (const RgbQuad& q : dib.colors) p.push_back({q.rgbRed, q.rgbGreen, q.rgbBlue, 0});
    return p;
}

std::optional<Palette> CopyPalette(const Palette& palette) {
    // An empty palette gives none, so callers can tell that there is no palette.
    if (palette.empty()) return std::nullopt;
    return palette;
}

std::optional<BitmapInfoHeader> DibHeaderOf(std::span<const uint8_t> packed) {
    if (packed.size() < 4) return std::nullopt;
    const uint32_t size = getLe32(packed.data());
    // The core form keeps biSize 12 here, unlike parseBlock; FindDibBits relies on that to
    // recognise it.
    if (size == kBitmapCoreHeaderSize && packed.size() >= kBitmapCoreHeaderSize) {
        const BitmapCoreHeader c = BitmapCoreHeaderLayout::decode(packed.data());
        return BitmapInfoHeader{c.bcSize, c.bcWidth, c.bcHeight, c.bcPlanes, c.bcBitCount};
    }
    // Larger headers are accepted as long as the block holds the whole declared header.
    if (size < kBitmapInfoHeaderSize || packed.size() < size) return std::nullopt;
    return BitmapInfoHeaderLayout::decode(packed.data());
}

int32_t DibWidth(std::span<const uint8_t> packed) {
    const std::optional<BitmapInfoHeader> h = DibHeaderOf(packed);
    // 0 when the header can't be read.
    return h ? h->biWidth : 0;
}

int32_t DibHeight(std::span<const uint8_t> packed) {
    const std::optional<BitmapInfoHeader> h = DibHeaderOf(packed);
    return h ? h->biHeight : 0;
}

int DibBitCount(std::span<const uint8_t> packed) {
    const std::optional<BitmapInfoHeader> h = DibHeaderOf(packed);
    return h ? h->biBitCount : 0;
}

std::span<const uint8_t> FindDibBits(std::span<const uint8_t> packed) {
    const std::optional<BitmapInfoHeader> h = DibHeaderOf(packed);
    if (!h) return {};
    const bool core = h->biSize == kBitmapCoreHeaderSize;
    // The core form counts its table by the bit count alone; DibNumColors reads biClrUsed
    // only from a 40-byte header.
    BitmapInfoHeader counted = *h;
    if (core) counted.biClrUsed = 0;
    // Forcing 40 lets DibNumColors honour biClrUsed for larger headers too.
    if (h->biSize > kBitmapInfoHeaderSize) counted.biSize = kBitmapInfoHeaderSize;
    const uint64_t table = uint64_t(DibNumColors(counted)) * (core ? kRgbTripleSize : 4);
    // Masks follow only a header of exactly 40 bytes.
    const uint64_t masks = h->biSize == kBitmapInfoHeaderSize && h->biCompression == kBiBitfields ? kMaskBytes : 0;
    // An 8-bit image with a 40-byte header and biClrUsed 0 starts its bits at 40 + 1024 = 1064; a
    // core 8-bit one at 12 + 768 = 780.
    const uint64_t offset = uint64_t(h->biSize) + masks + table;
    // An offset past the end gives an empty span, as does one exactly at the end.
    if (offset > packed.size()) return {};
    return packed.subspan(size_t(offset));
}

uint32_t DibStoredPixelRgb(const PackedDib& dib, int32_t x, int32_t row) {
    const BitmapInfoHeader& h = dib.header;
    // row counts stored rows from the start of the bits, which is the bottom of the picture;
    // anything out of range, and any run-length image, gives 0.
    if (x < 0 || row < 0 || x >= h.biWidth || row >= h.biHeight || isRunLength(h)) return 0;
    const uint64_t base = uint64_t(row) * DibBytesPerLine(h);
    const auto byteAt = [&](uint64_t offset) -> uint32_t {
        // Bytes past the end of the bits read as 0 instead of failing.
        return base + offset < dib.bits.size() ? dib.bits[base + offset] : 0;
    };
    const auto table = [&](uint32_t index) -> uint32_t {
        // An index past the table gives black.
        if (index >= dib.colors.size()) return 0;
        const RgbQuad& q = dib.colors[index];
        return (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
    };
    const auto fields = [&](uint32_t pixel, std::array<uint32_t, 3> defaults, bool widen) {
        // Without bit-fields compression the fixed defaults apply: 5-5-5 for 16-bit, 8-8-8 for
        // 32-bit.
        const auto& m = h.biCompression == kBiBitfields ? dib.masks : defaults;
        return (uint32_t(channelFromMask(pixel, m[0], widen)) << 16) |
               (uint32_t(channelFromMask(pixel, m[1], widen)) << 8) | channelFromMask(pixel, m[2], widen);
    };
    const uint64_t ux = uint64_t(x);
    switch (h.biBitCount) {
    case 1:
        return table((byteAt(ux / 8) >> (7 - ux % 8)) & 1);
    case 4:
        return table(ux % 2 == 0 ? byteAt(ux / 2) >> 4 : byteAt(ux / 2) & 0x0F);
    case 8:
        return table(byteAt(ux));
    case 16:
        // Little-endian 16-bit pixel: 0x7E08 gives red 31→248, green 16→128, blue 8→64.
        return fields(byteAt(ux * 2) | (byteAt(ux * 2 + 1) << 8), {0x7C00, 0x03E0, 0x001F}, true);
    case 24:
        // 24-bit pixels are stored blue, green, red.
        return (byteAt(ux * 3 + 2) << 16) | (byteAt(ux * 3 + 1) << 8) | byteAt(ux * 3);
    case 32:
        return fields(byteAt(ux * 4) | (byteAt(ux * 4 + 1) << 8) | (byteAt(ux * 4 + 2) << 16) |
                          (byteAt(ux * 4 + 3) << 24),
                      {0xFF0000, 0x00FF00, 0x0000FF}, true);
    default:
        return 0;
    }
}

void CopyColorTable(PackedDib& target, const PackedDib& source, const Palette* palette) {
    const int bitCount = target.header.biBitCount;
    // Depths above 8 keep this empty table.
    target.colors.clear();
    const auto fromPalette = [&](const Palette& p, size_t entries) {
        target.colors.assign(entries, RgbQuad{});
        for (size_t i = 0; i < entries && i < p.size(); ++i) target.colors[i] = quadOf(p[i]);
    };
    const auto fromSource = [&](size_t entries) {
        target.colors.assign(entries, RgbQuad{});
        for (size_t i = 0; i < entries && i < source.colors.size(); ++i) {
            target.colors[i] = source.colors[i];
            target.colors[i].rgbReserved = 0;
        }
    };
    // 1-bit targets always get black and white, whatever the palette or source.
    if (bitCount == 1) {
        target.colors = {RgbQuad{0, 0, 0, 0}, RgbQuad{255, 255, 255, 0}};
    } else if (bitCount == 4) {
        // A given palette comes first, padded with zero entries to 16; from another depth the
        // fixed default palette is used, and a 4-bit source keeps its own table.
        if (palette) fromPalette(*palette, 16);
        else if (source.header.biBitCount != 4) fromPalette(Palette(kDefaultPalette.begin(), kDefaultPalette.end()), 16);
        else fromSource(16);
    } else if (bitCount == 8) {
        if (palette) {
            fromPalette(*palette, 256);
        } else if (source.header.biBitCount != 8) {
            // From another depth, up to 236 octree colours of the source, or the 216-colour
            // halftone palette when none can be made; entries past the palette stay zero.
            std::optional<Palette> octree = CreateOctreePaletteFromDib(source, 236, 8);
            fromPalette(octree ? *octree : HalftonePalette(), 256);
        } else {
            fromSource(256);
        }
    }
}

std::optional<std::vector<uint32_t>> ExpandDibTo32(const PackedDib& dib) {
    const BitmapInfoHeader& h = dib.header;
    // Run-length and empty images can't be expanded.
    if (isRunLength(h) || h.biWidth < 1 || h.biHeight < 1) return std::nullopt;
    std::vector<uint32_t> out(size_t(h.biWidth) * size_t(h.biHeight));
    ExpandDibTo32Into(dib, out);
    return out;
}

bool ExpandDibTo32Into(const PackedDib& dib, std::span<uint32_t> out) {
    const BitmapInfoHeader& h = dib.header;
    if (isRunLength(h) || h.biWidth < 1 || h.biHeight < 1) return false;
    const size_t width = size_t(h.biWidth);
    // out must hold width * height pixels, filled top row first.
    if (out.size() < width * size_t(h.biHeight)) return false;
    const uint64_t stride = DibBytesPerLine(h);
    // 8-bit rows whole in the bits: through the colour table, all 256 entries (0 past its end).
    const bool indexed = h.biBitCount == 8 && uint64_t(h.biHeight) * stride <= dib.bits.size();
    // 24-bit rows whole in the bits (a raster export's bitmap): their bytes as they lie.
    const bool packed24 = h.biBitCount == 24 && uint64_t(h.biHeight) * stride <= dib.bits.size();
    // Entries past the colour table stay 0, so indices beyond it read as black.
    std::array<uint32_t, 256> table{};
    if (indexed)
        for (size_t i = 0; i < table.size() && i < dib.colors.size(); ++i)
            table[i] = (uint32_t(dib.colors[i].rgbRed) << 16) | (uint32_t(dib.colors[i].rgbGreen) << 8) | dib.colors[i].rgbBlue;
    for (int32_t y = 0; y < h.biHeight; ++y) {
        uint32_t* row = out.data() + size_t(y) * width;
        // Output row y comes from stored row height-1-y, since the rows are stored bottom-up.
        const int32_t stored = h.biHeight - 1 - y;
        if (indexed) {
            const uint8_t* bits = dib.bits.data() + uint64_t(stored) * stride;
            for (size_t x = 0; x < width; ++x) row[x] = 0xFF000000u | table[bits[x]];
        } else if (packed24) {
            const uint8_t* bits = dib.bits.data() + uint64_t(stored) * stride;
            for (size_t x = 0; x < width; ++x, bits += 3)
                row[x] = 0xFF000000u | (uint32_t(bits[2]) << 16) | (uint32_t(bits[1]) << 8) | bits[0];
        } else {
            // Other depths, or bits missing rows, go pixel by pixel, with missing bytes reading as
            // 0.
            for (int32_t x = 0; x < h.biWidth; ++x) row[x] = 0xFF000000u | DibStoredPixelRgb(dib, x, stored);
        }
    }
    return true;
}

bool PackDibFrom32(PackedDib& dib, std::span<const uint32_t> pixels) {
    const BitmapInfoHeader& h = dib.header;
    if (isRunLength(h) || h.biWidth < 1 || h.biHeight < 1) return false;
    const size_t width = size_t(h.biWidth), height = size_t(h.biHeight);
    if (pixels.size() < width * height) return false;
    const uint64_t stride = DibBytesPerLine(h);
    if (h.biBitCount == 24) {
        // Every byte written once: the pixels and the zeros that pad each row.
        dib.bits.resize(size_t(stride * height));
        for (size_t y = 0; y < height; ++y) {
            const uint32_t* src = pixels.data() + y * width;
            uint8_t* row = dib.bits.data() + (height - 1 - y) * stride;
            for (size_t x = 0; x < width; ++x, row += 3) {
                row[0] = uint8_t(src[x]);
                row[1] = uint8_t(src[x] >> 8);
                row[2] = uint8_t(src[x] >> 16);
            }
            // row now points just past the last pixel; from there to the next stored row is
            // padding, zeroed here.
            std::fill(row, dib.bits.data() + (height - y) * stride, uint8_t(0));
        }
        return true;
    }
    // Zeroed first, since putRowIndex only ORs bits in and the 32-bit case leaves the fourth byte
    // as it is.
    dib.bits.assign(size_t(stride * height), 0);
    // Indices are chosen against dib.colors as it stands, so the table must be set beforehand; an
    // empty table makes every index 0.
    NearestColour nearest(dib.colors);
    // Calls put(row, x, colour) for every pixel; the rows are stored from the bottom up.
    const auto packRows = [&](auto put) {
        for (size_t y = 0; y < height; ++y) {
            const uint32_t* src = pixels.data() + y * width;
            uint8_t* row = dib.bits.data() + (height - 1 - y) * stride;
            // The top byte is dropped before mapping or packing.
            for (size_t x = 0; x < width; ++x) put(row, x, src[x] & 0xFFFFFF);
        }
    };
    switch (h.biBitCount) {
    case 8:
        packRows([&](uint8_t* row, size_t x, uint32_t c) { row[x] = nearest(c); });
        return true;
    case 1:
    case 4:
        packRows([&](uint8_t* row, size_t x, uint32_t c) { putRowIndex(row, x, h.biBitCount, nearest(c)); });
        return true;
    case 16:
        packRows([](uint8_t* row, size_t x, uint32_t c) {
            // The top 5 bits of each channel in 5-5-5 order: 0xFF8040 gives 31, 16, 8, packed as
            // 0x7E08.
            const uint16_t w = uint16_t(((c >> 19 & 0x1F) << 10) | ((c >> 11 & 0x1F) << 5) | (c >> 3 & 0x1F));
            row[x * 2] = uint8_t(w);
            row[x * 2 + 1] = uint8_t(w >> 8);
        });
        return true;
    case 32:
        packRows([](uint8_t* row, size_t x, uint32_t c) {
            row[x * 4] = uint8_t(c);
            row[x * 4 + 1] = uint8_t(c >> 8);
            row[x * 4 + 2] = uint8_t(c >> 16);
        });
        return true;
    default:
        return false;
    }
}

std::optional<std::vector<uint8_t>> ExpandDibToIndices(const PackedDib& dib) {
    const BitmapInfoHeader& h = dib.header;
    // The bits must hold every row; the result is one index per pixel, top row first.
    if (!isIndexed(h) || !hasAllRows(dib)) return std::nullopt;
    const size_t width = size_t(h.biWidth), height = size_t(h.biHeight);
    const uint64_t stride = DibBytesPerLine(h);
    std::vector<uint8_t> out(width * height);
    for (size_t y = 0; y < height; ++y) {
        // Output row y reads stored row height-1-y.
        const uint8_t* row = dib.bits.data() + (height - 1 - y) * stride;
        for (size_t x = 0; x < width; ++x) out[y * width + x] = rowIndex(row, x, h.biBitCount);
    }
    return out;
}

bool PackDibFromIndices(PackedDib& dib, std::span<const uint8_t> indices) {
    const BitmapInfoHeader& h = dib.header;
    // Existing bits aren't needed, since they are replaced; indices are top row first.
    if (!isIndexed(h) || h.biWidth < 1 || h.biHeight < 1) return false;
    const size_t width = size_t(h.biWidth), height = size_t(h.biHeight);
    if (indices.size() < width * height) return false;
    const uint64_t stride = DibBytesPerLine(h);
    dib.bits.assign(size_t(stride * height), 0);
    for (size_t y = 0; y < height; ++y) {
        uint8_t* row = dib.bits.data() + (height - 1 - y) * stride;
        for (size_t x = 0; x < width; ++x) putRowIndex(row, x, h.biBitCount, indices[y * width + x]);
    }
    return true;
}

std::optional<PackedDib> ConvertDibFormat(const PackedDib& source, int bitCount, const Palette* palette,
                                          std::optional<DibResize> resize) {
    if (!isValidBitCount(bitCount)) return std::nullopt;
    // A resize supplies the new size, otherwise the source's is kept.
    const int32_t width = resize ? resize->width : source.header.biWidth;
    const int32_t height = resize ? resize->height : source.header.biHeight;
    if (width < 1 || height < 1) return std::nullopt;
    PackedDib target;
    target.header = BitmapInfoHeader{kBitmapInfoHeaderSize, width, height, 1, uint16_t(bitCount)};
    const uint64_t imageSize = DibBytesPerLine(target.header) * uint64_t(height);
    // Refused before anything is allocated.
    if (imageSize > kMaxDibImageBytes) return std::nullopt;
    target.header.biSizeImage = uint32_t(imageSize);
    const bool hasSource = source.header.biWidth > 0 && source.header.biHeight > 0;
    if (!hasSource) {
        // A new image: zeroed table and black pixels.
        target.colors.assign(bitCount <= 8 ? size_t(1) << bitCount : 0, RgbQuad{});
        target.bits.assign(size_t(imageSize), 0);
        return target;
    }
    // Run-length sources can't be expanded and fail here.
    std::optional<std::vector<uint32_t>> pixels = ExpandDibTo32(source);
    if (!pixels) return std::nullopt;
    if (resize) {
        const int32_t sw = source.header.biWidth, sh = source.header.biHeight;
        // Pixels without a source pixel stay opaque black.
        std::vector<uint32_t> sized(size_t(width) * size_t(height), 0xFF000000u);
        for (int32_t y = 0; y < height; ++y) {
            // Stretching samples each target pixel's centre: shrinking 100 rows to 50, y=0 reads
            // row 1 and y=49 reads row 99. Without stretch the picture is cropped or padded at its
            // right and bottom.
            const int64_t sy = resize->stretch ? (int64_t(y) * 2 + 1) * sh / (int64_t(height) * 2) : y;
            if (sy >= sh) continue;
            for (int32_t x = 0; x < width; ++x) {
                const int64_t sx = resize->stretch ? (int64_t(x) * 2 + 1) * sw / (int64_t(width) * 2) : x;
                if (sx < sw) sized[size_t(y) * size_t(width) + size_t(x)] = (*pixels)[size_t(sy) * size_t(sw) + size_t(sx)];
            }
        }
        pixels = std::move(sized);
    }
    // The table comes before packing, since PackDibFrom32 maps each colour to it.
    CopyColorTable(target, source, palette);
    if (!PackDibFrom32(target, *pixels)) return std::nullopt;
    return target;
}

std::optional<PackedDib> ChangeDibFormat(const PackedDib& source, int bitCount, uint32_t compression) {
    // Run-length only with its own depth; any other compression is refused.
    const bool encodes = (compression == kBiRle8 && bitCount == 8) || (compression == kBiRle4 && bitCount == 4);
    if (compression != kBiRgb && !encodes) return std::nullopt;
    // The image's own colours make the table; without a table the conversion's own rules do
    // (an octree palette for 8 bits): a fixed palette of 20 colours would lose a picture's
    // colours.
    const Palette own = CreateDibPalette(source);
    // Sources without a table (16, 24 and 32 bits) pass null, leaving the choice to
    // CopyColorTable.
    std::optional<PackedDib> target = ConvertDibFormat(source, bitCount, own.empty() ? nullptr : &own);
    if (!target || !encodes) return target;
    // Encoding runs on the converted uncompressed image, and the encoded bytes must fit the image
    // limit.
    std::optional<std::vector<uint8_t>> encoded = EncodeDibRunLength(*target);
    if (!encoded || encoded->size() > kMaxDibImageBytes) return std::nullopt;
    target->header.biCompression = compression;
    target->header.biSizeImage = uint32_t(encoded->size());
    target->bits = std::move(*encoded);
    return target;
}

std::optional<PackedDib> QuantizeDib(const PackedDib& source, int bitCount, int colours) {
    std::optional<Palette> palette = CreateOctreePaletteFromDib(source, colours, bitCount);
    // No palette for the source means no result.
    if (!palette) return std::nullopt;
    return ConvertDibFormat(source, bitCount, &*palette);
}

bool MapDibToPalette(PackedDib& dib, const Palette& palette) {
    if (dib.header.biBitCount != 8 || isRunLength(dib.header) || palette.empty()) return false;
    std::vector<RgbQuad> table;
    // At most 256 palette entries are used.
    for (size_t i = 0; i < palette.size() && i < 256; ++i) table.push_back(quadOf(palette[i]));
    NearestColour nearest(table);
    std::array<uint8_t, 256> map{};
    // Every possible byte value gets a mapping, old entries past the table counting as black, so
    // any stored byte maps somewhere.
    for (size_t i = 0; i < 256; ++i) {
        const RgbQuad q = i < dib.colors.size() ? dib.colors[i] : RgbQuad{};
        map[i] = nearest((uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue);
    }
    // Each byte of the bits, padding included, goes through the map once.
    for (uint8_t& b : dib.bits) b = map[b];
    // Only as many entries as both tables have are rewritten; rgbReserved is kept.
    for (size_t i = 0; i < dib.colors.size() && i < table.size(); ++i) {
        dib.colors[i].rgbRed = table[i].rgbRed;
        dib.colors[i].rgbGreen = table[i].rgbGreen;
        dib.colors[i].rgbBlue = table[i].rgbBlue;
    }
    return true;
}

std::optional<PackedDib> DibFromRgbRows(std::span<const uint8_t> rgb, int32_t width, int32_t height) {
    std::optional<PackedDib> dib = CreateDib(width, height, 24);
    // CreateDib checks the size; rgb must hold width * height * 3 bytes, top row first.
    if (!dib || rgb.size() < size_t(width) * size_t(height) * 3) return std::nullopt;
    const uint64_t stride = DibBytesPerLine(dib->header);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* src = rgb.data() + size_t(y) * size_t(width) * 3;
        uint8_t* dst = dib->bits.data() + size_t(height - 1 - y) * stride;
        for (int32_t x = 0; x < width; ++x) {
            // RGB becomes the stored blue, green, red, and the rows are flipped.
            dst[x * 3] = src[x * 3 + 2];
            dst[x * 3 + 1] = src[x * 3 + 1];
            dst[x * 3 + 2] = src[x * 3];
        }
    }
    return dib;
}

std::optional<std::vector<uint8_t>> WriteBmpFileImage(PackedDib& dib) {
    BitmapInfoHeader& h = dib.header;
    // Only 40-byte headers and positive sizes are written.
    if (h.biSize != kBitmapInfoHeaderSize || h.biWidth < 1 || h.biHeight < 1) return std::nullopt;
    const uint64_t imageSize = isRunLength(h) ? h.biSizeImage : DibBytesPerLine(h) * uint64_t(h.biHeight);
    if (imageSize > dib.bits.size()) return std::nullopt;
    // Writes biSizeImage back into the caller's image.
    h.biSizeImage = uint32_t(imageSize);
    // 14 is the file header's size; an 8-bit image with 256 entries puts its bits at 14 + 40 +
    // 1024 = 1078.
    const uint64_t offBits = 14 + uint64_t(kBitmapInfoHeaderSize) + maskBytes(h) + uint64_t(dib.colors.size()) * 4;
    const uint64_t fileSize = offBits + imageSize;
    if (fileSize > 0xFFFFFFFFu) return std::nullopt;
    BitmapFileHeader fh;
    fh.bfType = kBitmapFileType;
    fh.bfSize = uint32_t(fileSize);
    fh.bfOffBits = uint32_t(offBits);
    const auto fileHeader = BitmapFileHeaderLayout::encode(fh);
    std::vector<uint8_t> out(fileHeader.begin(), fileHeader.end());
    std::vector<uint8_t> block = PackedDibBytes(dib);
    // Trims bits beyond imageSize so the output is exactly bfSize bytes.
    block.resize(size_t(fileSize - 14));
    out.insert(out.end(), block.begin(), block.end());
    return out;
}

std::optional<PackedDib> ReadBmpFileImage(std::span<const uint8_t> file) {
    // Needs the file header plus a 40-byte header; core and larger headers are refused below.
    if (file.size() < BitmapFileHeaderLayout::kSize + kBitmapInfoHeaderSize) return std::nullopt;
    const BitmapFileHeader fh = BitmapFileHeaderLayout::decode(file.data());
    if (fh.bfType != kBitmapFileType) return std::nullopt;
    const std::span<const uint8_t> block = file.subspan(BitmapFileHeaderLayout::kSize);
    if (getLe32(block.data()) != kBitmapInfoHeaderSize) return std::nullopt;
    // Counts the file leaves open are filled in as the block would hold them.
    std::vector<uint8_t> copy(block.begin(), block.end());
    BitmapInfoHeader h = BitmapInfoHeaderLayout::decode(copy.data());
    // An 8-bit file with biClrUsed 0 is parsed as if it said 256.
    if (h.biClrUsed == 0 && (h.biBitCount == 1 || h.biBitCount == 4 || h.biBitCount == 8))
        h.biClrUsed = 1u << h.biBitCount;
    const auto encoded = BitmapInfoHeaderLayout::encode(h);
    std::copy(encoded.begin(), encoded.end(), copy.begin());
    std::optional<uint64_t> bitsOffset;
    // bfOffBits counts from the start of the file but parseBlock counts from the block, so 14 is
    // taken off; smaller values are dropped and the bits then follow the table.
    if (fh.bfOffBits >= BitmapFileHeaderLayout::kSize) bitsOffset = fh.bfOffBits - BitmapFileHeaderLayout::kSize;
    return parseBlock(copy, bitsOffset);
}

} // namespace tracemill
