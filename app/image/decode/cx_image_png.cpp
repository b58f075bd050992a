/*
 * Decodes a PNG file through libpng into the picture. Decode gives libpng a PngReader that holds
 * the picture and the stream. readCallback feeds libpng from the stream. errorCallback records
 * libpng's message as the last error and jumps back to the setjmp in Decode, which destroys the
 * read structures and returns false. Decode reads the header and sets the transformations libpng
 * applies: background blending, 16-bit stripping, unpacking, alpha stripping and blue-green-red
 * order. It then builds the palette and transparency and reads every row of every interlace pass
 * into the picture, bottom-up.
 */
#include "app/image/decode/cx_image_png.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "app/image/decode/image_stream.h"

namespace tracemill {

namespace {

// Registered with libpng as both its error pointer and its I/O pointer; row is the buffer that
// each row is read into.
struct PngReader {
    CxImagePNG* image = nullptr;
    ImageStream* stream = nullptr;
    std::vector<uint8_t> row;
};

void errorCallback(png_structp png, png_const_charp message) {
    auto* reader = static_cast<PngReader*>(png_get_error_ptr(png));
    reader->image->SetLastError(message ? message : "");
    png_longjmp(png, 1);
}

void warningCallback(png_structp, png_const_charp) {} // the layer prints nothing

void readCallback(png_structp png, png_bytep data, png_size_t length) {
    auto* reader = static_cast<PngReader*>(png_get_error_ptr(png));
    // A short read becomes a libpng error, which ends in errorCallback and never returns here.
    if (reader->stream->Read(data, 1, length) != length) png_error(png, "Read Error");
}

// Pixels per metre become dots per inch, rounded: 2835 gives 72. Other units pass as they are,
// capped at the int32_t maximum.
int32_t dpiFromUnit(png_uint_32 value, int unit) {
    const double dpi = unit == PNG_RESOLUTION_METER ? std::floor(value * 0.0254 + 0.5) : double(value);
    return int32_t(std::min(dpi, double(std::numeric_limits<int32_t>::max())));
}

} // namespace

// Rewrites a row of 2-bit pixels in place as 4-bit pixels. It works from the last pixel back, so
// each source byte is read before it is overwritten. A first byte of 0xE4 (pixels 3, 2, 1, 0)
// becomes the bytes 0x32 and 0x10.
void CxImagePNG::Expand2To4(uint8_t* row, uint32_t width) {
    for (uint32_t x = width; x-- > 0;) {
        const uint8_t v = uint8_t((row[x / 4] >> (6 - 2 * (x % 4))) & 3);
        uint8_t& dst = row[x / 2];
        dst = (x & 1) ? uint8_t((dst & 0xF0) | v) : uint8_t((dst & 0x0F) | (v << 4));
    }
}

bool CxImagePNG::Decode(ImageStream& stream) {
    // Everything that must survive a jump back from libpng lives in this heap block.
    const auto reader = std::make_unique<PngReader>();
    reader->image = this;
    reader->stream = &stream;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, reader.get(), errorCallback, warningCallback);
    if (!png) {
        SetLastError("Failed to create PNG structure");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        SetLastError("Failed to initialize PNG info structure");
        return false;
    }
    // Any libpng error after this point lands here, with the last error already set by
    // errorCallback.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, reader.get(), readCallback);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colourType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const int pixelDepth = bitDepth * png_get_channels(png, info);

    png_color_16p background = nullptr;
    const bool hasBackground = png_get_bKGD(png, info, &background) != 0 && background;
    // Below 32 bits a pixel, libpng blends any alpha onto the file's background, or onto a grey
    // when the file has none. A 32-bit picture keeps its background only as the transparent
    // colour.
    if (pixelDepth != 32) {
        if (hasBackground) {
            png_set_background(png, background, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
        } else {
            png_color_16 grey{0, 192, 192, 192, 192};
            png_set_background(png, &grey, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
        }
    } else if (hasBackground) {
        SetTransparentColor(RgbQuad{uint8_t(background->blue), uint8_t(background->green),
                                    uint8_t(background->red), 0});
    }
    png_set_strip_16(png);
    // A palette picture of 1 or 2 bits a pixel is unpacked to a byte a pixel, an index into its
    // palette: read as it is stored, a picture of 1 bit went out as black and white whatever its
    // palette held (a one-colour orange picture as a black rectangle), and one of 2 bits had no
    // picture format that reads its pixels.
    const bool packedPalette = colourType == PNG_COLOR_TYPE_PALETTE && bitDepth < 4;
    if (packedPalette) png_set_packing(png);

    // Unpacked palettes give 8 bits. Anything over 16 bits a pixel gives 24 (alpha is stripped
    // later), 16 bits gives 8, and other depths stay as stored.
    const uint32_t depth = packedPalette ? 8 : pixelDepth > 16 ? 24 : pixelDepth == 16 ? 8 : uint32_t(pixelDepth);
    if (!Create(width, height, depth, CXIMAGE_FORMAT_PNG)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }

    png_uint_32 xRes = 0, yRes = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &xRes, &yRes, &unit)) {
        SetXResolution(dpiFromUnit(xRes, unit));
        SetYResolution(dpiFromUnit(yRes, unit));
    }

    // Two-bit grey is read as 2 bits and widened by Expand2To4 to 4 bits, with grey levels 0, 85,
    // 170 and 255 at indices 0 to 3.
    const bool twoBitGrey = bitDepth == 2 && colourType == PNG_COLOR_TYPE_GRAY;
    png_colorp palette = nullptr;
    int paletteEntries = 0;
    if (png_get_PLTE(png, info, &palette, &paletteEntries) && palette) {
        std::vector<uint8_t> triples(size_t(paletteEntries) * 3);
        for (int i = 0; i < paletteEntries; ++i) {
            triples[3 * size_t(i)] = palette[i].red;
            triples[3 * size_t(i) + 1] = palette[i].green;
            triples[3 * size_t(i) + 2] = palette[i].blue;
        }
        SetPalette(triples.data(), uint32_t(paletteEntries));
    } else if (twoBitGrey) {
        for (uint8_t i = 0; i < 4; ++i) SetPaletteColor(i, uint8_t(85 * i), uint8_t(85 * i), uint8_t(85 * i));
    } else {
        SetGreyPalette();
    }

    png_bytep trans = nullptr;
    int transCount = 0;
    png_color_16p transColour = nullptr;
    if (png_get_tRNS(png, info, &trans, &transCount, &transColour) && transCount > 0 && trans && HasPalette()) {
        const uint32_t colours = GetHeader().biClrUsed;
        const uint32_t given = std::min<uint32_t>(uint32_t(transCount), colours);
        RgbQuad* entries = GetPalette();
        for (uint32_t i = 0; i < given; ++i) entries[i].rgbReserved = trans[i];
        // A single, fully transparent first entry becomes the transparent index. Anything else
        // turns on the alpha palette, and entries past the given ones are made opaque.
        if (transCount == 1 && trans[0] == 0) {
            SetTransparentIndex(0);
        } else {
            SetAlphaPaletteEnabled(true);
            for (uint32_t i = given; i < colours; ++i) entries[i].rgbReserved = 255;
        }
    }

    if (colourType == PNG_COLOR_TYPE_RGB_ALPHA) png_set_strip_alpha(png);
    // 16-bit grey with alpha is the 32-bit case that skipped blending. It is turned into RGB with
    // its alpha dropped, to fill the 24-bit picture.
    if (colourType == PNG_COLOR_TYPE_GRAY_ALPHA && pixelDepth == 32) {
        png_set_gray_to_rgb(png);
        png_set_expand(png);
        png_set_strip_alpha(png);
    }
    if (colourType & PNG_COLOR_MASK_COLOR) png_set_bgr(png);

    if (GetEscape()) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }

    // An interlaced file is read in several passes over the whole picture, 7 for Adam7; the format
    // option records whether the file was interlaced.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    SetFormatOption(passes > 1 ? 1 : 0, CXIMAGE_FORMAT_PNG);
    // The buffer holds whatever libpng delivers after its transformations.
    const uint64_t rowBytes = std::max<uint64_t>(uint64_t((pixelDepth + 7) / 8) * width + 10,
                                                 uint64_t(png_get_rowbytes(png, info)));
    reader->row.assign(rowBytes, 0);
    const uint64_t copy = std::min<uint64_t>(rowBytes, GetRowLength());
    for (int pass = 0; pass < passes; ++pass) {
        for (uint32_t y = 0; y < height; ++y) {
            if (GetEscape()) {
                png_destroy_read_struct(&png, &info, nullptr);
                return false;
            }
            uint8_t* pictureRow = GetRow(height - 1 - y);
            // Later passes fill only some pixels of a row, so the stored row is loaded first for
            // libpng to add to.
            if (passes > 1 && pass > 0) std::memcpy(reader->row.data(), pictureRow, copy);
            png_read_row(png, reader->row.data(), nullptr);
            // Widening happens only on the last pass, so rows loaded back in earlier passes are
            // still 2-bit.
            if (twoBitGrey && pass == passes - 1) Expand2To4(reader->row.data(), width);
            std::memcpy(pictureRow, reader->row.data(), copy);
        }
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace tracemill
