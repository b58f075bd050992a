/*
 * Decodes one page of a TIFF file through libtiff into the picture. DecodeBody opens the file over
 * the stream, selects the page given by GetFrame and reads its tags, then takes one of two paths.
 * libtiff reads colour pages (RGB of 8 bits or more, YCbCr, separated, LogL, LogLuv) whole as
 * RGBA, and they are copied. Other pages are read strip by strip or tile by tile into a band
 * buffer, then copied, reduced or converted from L*a*b* row by row into the bottom-up picture and
 * turned for their orientation. tif_ is the shared libtiff handle, which Decode closes on each
 * exit. When GetEscape is -1, only the dimensions are read.
 */
#include "app/image/decode/cx_image_tif.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "app/image/decode/decode_failure.h"
#include "app/image/decode/image_stream.h"
#include "app/image/decode/tiff_stream_glue.h"

namespace tracemill {

namespace {

// Values outside int32_t become its minimum or maximum.
int32_t clampToInt32(double value) {
    return int32_t(std::clamp(value, double(std::numeric_limits<int32_t>::min()),
                              double(std::numeric_limits<int32_t>::max())));
}

uint8_t labChannel(double c) {
    c = c > 0.00304 ? 1.055 * std::pow(c, 0.41667) - 0.055 : 12.92 * c;
    return uint8_t(std::clamp(int(c * 255), 0, 255));
}

// CIE L*a*b* (L 0 to 255, a and b signed) to blue, green, red.
RgbQuad labToColour(uint8_t l, int8_t a, int8_t b) {
    // Builds three cubes from L, a and b, mixes them with a fixed matrix, and passes each channel
    // through labChannel.
    const double p = (l * 0.3921568627450981 + 16) * 0.008620689655172414;
    const double x = std::pow(p + a * 0.002, 3) * 0.95047;
    const double y = p * p * p;
    const double z = std::pow(p - b * 0.005, 3) * 1.0883;
    const double r = 3.240479 * x - 1.53715 * y - 0.498535 * z;
    const double g = -0.969256 * x + 1.875992 * y + 0.041556 * z;
    const double bl = 0.055648 * x - 0.204043 * y + 1.057311 * z;
    return RgbQuad{labChannel(bl), labChannel(g), labChannel(r), 0};
}

// The band buffer may not outgrow this (strips of damaged files can claim anything).
uint64_t maxBandBytes() { return 4 * CxImage::GetMemoryLimit(); }

} // namespace

// Also releases a file left open if the picture is destroyed mid-decode.
CxImageTIF::~CxImageTIF() { Close(); }

// Resetting tif_ makes a second call do nothing.
void CxImageTIF::Close() {
    if (tif_) TIFFClose(tif_);
    tif_ = nullptr;
}

// Copies rows of columns bytes, stepping each pointer past its own skip. For a file row of 100
// bytes and a tile row of 32, a copy of 32 columns uses skips of 68 and 0.
void CxImageTIF::CopyTileRows(uint8_t* destination, const uint8_t* source, uint32_t rows, uint64_t columns,
                              uint64_t destinationSkip, uint64_t sourceSkip) {
    for (uint32_t r = 0; r < rows; ++r) {
        std::memcpy(destination, source, columns);
        destination += columns + destinationSkip;
        source += columns + sourceSkip;
    }
}

bool CxImageTIF::Decode(ImageStream& stream) {
    try {
        DecodeBody(stream);
        Close();
        return true;
    } catch (const DecodeFailure& failure) {
        SetLastError(failure.message);
        Close();
        // A failure carrying kOutputDimensionsReturned while GetEscape is -1 is the
        // dimensions-only request, and it counts as success.
        return failure.message == kOutputDimensionsReturned && GetEscape() == -1;
    } catch (const std::bad_alloc&) {
        SetLastError("CxImageTIF can't allocate memory");
        Close();
        return false;
    }
}

void CxImageTIF::DecodeBody(ImageStream& stream) {
    tif_ = OpenTiffOverStream(stream, "r");
    if (!tif_) failDecode("Error encountered while opening TIFF file");
    // The frame count is set before the page is checked, so it is known even when the requested
    // page is missing.
    SetFrameCount(TIFFNumberOfDirectories(tif_));
    if (GetFrame() < 0 || GetFrame() > 0xFFFF || !TIFFSetDirectory(tif_, tdir_t(GetFrame())))
        failDecode("Error: page not present in TIFF file");

    uint32_t width = 0, height = 0, rowsPerStrip = 0;
    uint16_t samples = 1, bits = 1, photometric = 0, orientation = 1, unit = RESUNIT_INCH;
    TIFFGetField(tif_, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif_, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif_, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif_, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif_, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    TIFFGetField(tif_, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetFieldDefaulted(tif_, TIFFTAG_ORIENTATION, &orientation);

    // The dimensions-only request stores width and height and stops through a failure that Decode
    // turns into success.
    if (GetEscape() == -1) {
        SetDimensions(clampToInt32(width), clampToInt32(height));
        failDecode(kOutputDimensionsReturned);
    }

    TIFFGetFieldDefaulted(tif_, TIFFTAG_RESOLUTIONUNIT, &unit);
    float resolution = 0;
    if (TIFFGetField(tif_, TIFFTAG_XRESOLUTION, &resolution))
        SetXResolution(clampToInt32(unit == RESUNIT_CENTIMETER ? resolution * 2.54 + 0.5 : resolution));
    if (TIFFGetField(tif_, TIFFTAG_YRESOLUTION, &resolution))
        SetYResolution(clampToInt32(unit == RESUNIT_CENTIMETER ? resolution * 2.54 + 0.5 : resolution));
    float xPosition = 0, yPosition = 0;
    const bool hasX = TIFFGetField(tif_, TIFFTAG_XPOSITION, &xPosition);
    const bool hasY = TIFFGetField(tif_, TIFFTAG_YPOSITION, &yPosition);
    if (hasX || hasY) SetOffsets(clampToInt32(xPosition), clampToInt32(yPosition));
    SetTransparentIndex(-1);
    // A strip claiming more rows than the page is cut to the page height and written back, so
    // libtiff's strip sizes agree with it.
    if (rowsPerStrip > height) {
        rowsPerStrip = height;
        TIFFSetField(tif_, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    }

    const bool colour = (photometric == PHOTOMETRIC_RGB && bits >= 8) || photometric == PHOTOMETRIC_YCBCR ||
                        photometric == PHOTOMETRIC_SEPARATED || photometric == PHOTOMETRIC_LOGL ||
                        photometric == PHOTOMETRIC_LOGLUV;
    const bool greyPage = photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK;
    const bool bilevel = greyPage && bits == 1;
    // Grey pages with extra samples (an alpha channel) keep their first sample; other pages of
    // several samples are converted from CIE L*a*b* by colour, so they need a 24-bit picture
    // (an 8-bit one would hold nothing but its empty palette's black).
    const bool greyWithExtras = greyPage && samples > 1 && (bits == 8 || bits == 16);
    const bool lab = !colour && !greyWithExtras && samples > 1;
    // Colour and L*a*b* pages give 24 bits, 1-bit grey gives 1, 4-bit samples give 4, and anything
    // else gives 8. 16-bit samples are reduced to 8 below.
    const uint32_t depth = colour || lab ? 24 : bilevel ? 1 : bits == 4 ? 4 : 8;
    if (GetEscape()) failDecode("Cancelled");
    if (!Create(width, height, depth, CXIMAGE_FORMAT_TIF)) failDecode("CxImageTIF can't create image");
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif_, TIFFTAG_COMPRESSION, &compression);
    SetFormatOption(compression, CXIMAGE_FORMAT_TIF);

    if (colour) {
        std::vector<uint32_t> raster;
        try {
            raster.resize(uint64_t(width) * height);
        } catch (const std::bad_alloc&) {
            failDecode("No space for raster buffer");
        }
        // The last argument makes libtiff stop at the first error. libtiff's raster starts at the
        // bottom row, as the picture's rows do, so rows copy straight across. This path returns
        // before the orientation switch.
        if (!TIFFReadRGBAImage(tif_, width, height, raster.data(), 1)) failDecode("Corrupted TIFF file!");
        for (uint32_t y = 0; y < height; ++y) {
            if (GetEscape()) failDecode("Cancelled");
            uint8_t* row = GetRow(y);
            const uint32_t* src = &raster[uint64_t(y) * width];
            for (uint32_t x = 0; x < width; ++x) {
                row[3 * uint64_t(x)] = uint8_t(TIFFGetB(src[x]));
                row[3 * uint64_t(x) + 1] = uint8_t(TIFFGetG(src[x]));
                row[3 * uint64_t(x) + 2] = uint8_t(TIFFGetR(src[x]));
            }
        }
        return;
    }

    std::vector<RgbQuad> palette(256);
    // One bit gives 2 entries, 4 bits give 16, and 8 or more give 256.
    const uint32_t entries = 1u << std::min<uint16_t>(bits, 8);
    if (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE) {
        const bool whiteIsZero = photometric == PHOTOMETRIC_MINISWHITE;
        for (uint32_t i = 0; i < entries; ++i) {
            // Levels are spread evenly: 16 entries step by 17, from 0 to 255. White-is-zero pages
            // reverse them.
            uint8_t grey = bits == 1 ? uint8_t(i == 1 ? 255 : 0) : uint8_t(i * (255 / (entries - 1)));
            if (whiteIsZero) grey = uint8_t(255 - grey);
            palette[i] = RgbQuad{grey, grey, grey, 0};
        }
    } else if (photometric == PHOTOMETRIC_PALETTE) {
        uint16_t *reds = nullptr, *greens = nullptr, *blues = nullptr;
        if (TIFFGetField(tif_, TIFFTAG_COLORMAP, &reds, &greens, &blues) && reds && greens && blues) {
            bool sixteenBit = false;
            // TIFF colour maps are 16-bit, but a map whose values all stay below 256 is taken as
            // 8-bit already. Otherwise values are scaled down, so 65535 gives 255.
            for (uint32_t i = 0; i < entries; ++i)
                sixteenBit = sixteenBit || reds[i] >= 256 || greens[i] >= 256 || blues[i] >= 256;
            auto scale = [&](uint16_t v) { return uint8_t(sixteenBit ? v * 255u / 65535u : v); };
            for (uint32_t i = 0; i < entries; ++i)
                palette[i] = RgbQuad{scale(blues[i]), scale(greens[i]), scale(reds[i]), 0};
        }
    }
    SetPalette(palette.data(), entries);

    // For example, width 10 with 1 bit and 1 sample gives 2 bytes.
    const uint64_t fileRow = (uint64_t(width) * bits * samples + 7) / 8;
    const bool tiled = TIFFIsTiled(tif_);
    uint32_t tileWidth = 0, tileLength = 0;
    std::vector<uint8_t> tile;
    if (tiled) {
        TIFFGetField(tif_, TIFFTAG_TILEWIDTH, &tileWidth);
        TIFFGetField(tif_, TIFFTAG_TILELENGTH, &tileLength);
        if (tileWidth == 0 || tileLength == 0) failDecode("Corrupted tiled TIFF file!");
        // A tiled page is read in bands one tile high.
        rowsPerStrip = tileLength;
        const uint64_t tileSize = uint64_t(std::max<tmsize_t>(0, TIFFTileSize(tif_)));
        if (tileSize == 0 || tileSize > maxBandBytes()) failDecode("CxImageTIF can't allocate memory");
        tile.resize(tileSize);
    }
    if (rowsPerStrip == 0) rowsPerStrip = height;
    // The band buffer holds every band that is read: at least rows per strip of file rows.
    uint64_t bandBytes = uint64_t(std::max<tmsize_t>(0, TIFFStripSize(tif_)));
    bandBytes = std::min<uint64_t>(bandBytes, uint64_t(GetHeader().biSizeImage) * samples);
    // The buffer starts from libtiff's strip size, capped at the picture's image size times
    // samples. It is then raised to rowsPerStrip rows of the longer of a picture row and a file
    // row, so every band row that is read or copied lies inside it.
    bandBytes = std::max<uint64_t>(bandBytes, std::max<uint64_t>(GetRowLength(), fileRow) * rowsPerStrip);
    if (bandBytes > maxBandBytes()) failDecode("CxImageTIF can't allocate memory");
    std::vector<uint8_t> band(bandBytes);

    for (uint32_t row = 0; row < height; row += rowsPerStrip) {
        if (GetEscape()) failDecode("Cancelled");
        // The last band may have fewer rows.
        const uint32_t bandRows = std::min(rowsPerStrip, height - row);
        if (tiled) {
            const uint64_t tileRow = uint64_t(std::max<tmsize_t>(0, TIFFTileRowSize(tif_)));
            for (uint32_t column = 0; column < width; column += tileWidth) {
                if (TIFFReadTile(tif_, tile.data(), column, row, 0, 0) < 0) failDecode("Corrupted tiled TIFF file!");
                // The tile's first byte within a file row; each tile across the band is read and
                // copied into its columns.
                const uint64_t start = uint64_t(column) * bits * samples / 8;
                // Limited by the tile row, by the part of the page right of the tile's left edge,
                // and by the rest of the file row, so padding past the page width is left out.
                const uint64_t columns = std::min<uint64_t>(
                    std::min<uint64_t>(tileRow, (uint64_t(width - column) * bits * samples + 7) / 8), fileRow - start);
                // Never more rows than the tile buffer holds.
                const uint32_t rows = uint32_t(std::min<uint64_t>(bandRows, tileRow ? tile.size() / tileRow : 0));
                CopyTileRows(band.data() + start, tile.data(), rows, columns, fileRow - columns, tileRow - columns);
            }
        } else if (TIFFReadEncodedStrip(tif_, TIFFComputeStrip(tif_, row, 0), band.data(), tmsize_t(band.size())) <
                   0) {
            break; // rows below keep what creation left
        }
        for (uint32_t j = 0; j < bandRows; ++j) {
            uint8_t* src = band.data() + uint64_t(j) * fileRow;
            // File rows run top to bottom, so band row j goes to picture row height-1-(row+j).
            const uint32_t pictureRow = height - 1 - (row + j);
            uint64_t available = fileRow;
            if (bits == 16) {
                // Keeps the second byte of each 16-bit sample, halving the row in place.
                for (uint64_t k = 0; k < fileRow / 2; ++k) src[k] = src[2 * k + 1];
                available = fileRow / 2;
            }
            if (samples == 1) {
                // Capped at the picture row length.
                std::memcpy(GetRow(pictureRow), src, std::min<uint64_t>(GetRowLength(), available));
                continue;
            }
            // Only the first sample of each pixel is kept; extra samples are skipped.
            if (greyWithExtras) {
                uint8_t* dst = GetRow(pictureRow);
                for (uint32_t x = 0; x < width && uint64_t(x) * samples < available; ++x)
                    dst[x] = src[uint64_t(x) * samples];
                continue;
            }
            // Each pixel needs three samples inside the row; pixels past that stay as created.
            for (uint32_t x = 0; x < width && uint64_t(x) * samples + 2 < available; ++x) {
                const uint8_t* p = src + uint64_t(x) * samples;
                SetPixelColor(x, pictureRow, labToColour(p[0], int8_t(p[1]), int8_t(p[2])));
            }
        }
    }

    // Each orientation other than top-left is undone by a flip, a mirror or a quarter turn.
    // Top-left and unknown values leave the picture as it was read.
    switch (orientation) {
    case ORIENTATION_TOPRIGHT: MirrorHorizontally(); break;
    case ORIENTATION_BOTRIGHT:
        FlipVertically();
        MirrorHorizontally();
        break;
    case ORIENTATION_BOTLEFT: FlipVertically(); break;
    case ORIENTATION_LEFTTOP:
        TurnQuarterRight();
        MirrorHorizontally();
        break;
    case ORIENTATION_RIGHTTOP: TurnQuarterRight(); break;
    case ORIENTATION_RIGHTBOT:
        TurnQuarterLeft();
        MirrorHorizontally();
        break;
    case ORIENTATION_LEFTBOT: TurnQuarterLeft(); break;
    default: break;
    }
}

} // namespace tracemill
