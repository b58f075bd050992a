/*
 * Turns raster data blocks into RasterPaint commands. A block is a run of 4-byte tags: an image
 * header sets the pixel format, and a row piece gives start and end points, columns and colours, a
 * pixel count and a step. The piece's pixels follow, one bit each (highest first) in the
 * two-colour format, or three RGB bytes otherwise. pending_, bitsLeft_, bitByte_, format_ and
 * piece_ outlive each call to read, so a piece's pixels may run on into the next block. reset
 * drops any unfinished piece. Each pixel becomes a point, or a four-cornered quad when the step
 * exceeds a pixel.
 */
#include "app/render/raster_data_reader.h"

#include <algorithm>
#include <cmath>

#include "app/render/drawing_object.h"
#include "app/render/render_pass.h"
#include "base/byte_order.h"
#include "toolkit/display/raster/raster_data_block.h"

namespace tracemill {
namespace {

constexpr double kColumnTolerance = 1e-9;

int32_t rasterRound(double v) {
    // Halves round upwards (-2.5 gives -2), and the clamp keeps the value inside the int32 range.
    const double r = std::floor(v + 0.5);
    return int32_t(std::clamp(r, -2.0e9, 2.0e9));
}

} // namespace

gdi::ColorRef RasterPixelColour(gdi::ColorRef colour, int16_t colourMode) {
    if (colourMode != kColorModeBlackWhite && colourMode != kColorModeGray) return colour;
    // In thousandths, so that a grey of 128 is 128 exactly.
    const uint32_t grey = 299u * gdi::redOf(colour) + 587u * gdi::greenOf(colour) + 114u * gdi::blueOf(colour);
    // Example: rgb(128, 128, 128) is exactly 128000 and turns white, while a grey of 127 turns
    // black.
    if (colourMode == kColorModeBlackWhite) return grey >= 128000u ? gdi::rgb(255, 255, 255) : gdi::rgb(0, 0, 0);
    // Adding 500 rounds to the nearest whole grey.
    const uint8_t g = uint8_t((grey + 500u) / 1000u);
    return gdi::rgb(g, g, g);
}

RasterDataReader& GetRasterDataReader() { return CurrentRenderPass().rasterReader; }

void RasterDataReader::reset() {
    pending_ = 0;
    bitsLeft_ = 0;
}

bool RasterDataReader::inClip(double x, double y) const {
    // A clip of no size clips nothing.
    if (clip_.left == clip_.right && clip_.top == clip_.bottom) return true;
    // The margin of two steps keeps pixels whose quads reach into the clip.
    const double mx = 2.0 * std::abs(piece_.dx), my = 2.0 * std::abs(piece_.dy);
    const double left = std::min(clip_.left, clip_.right), right = std::max(clip_.left, clip_.right);
    const double low = std::min(clip_.top, clip_.bottom), high = std::max(clip_.top, clip_.bottom);
    return x >= left - mx && x <= right + mx && y >= low - my && y <= high + my;
}

void RasterDataReader::span(double t0, double t1, gdi::ColorRef colour, std::vector<RasterPaint>& out) const {
    const Piece& p = piece_;
    // A column position t maps to the start point moved (t - a) steps.
    const double x0 = p.startX + (t0 - p.a) * p.dx, y0 = p.startY + (t0 - p.a) * p.dy;
    if (!p.visible || !inClip(x0, y0)) return;
    RasterPaint paint;
    paint.colour = RasterPixelColour(colour, colourMode_);
    // A step within a pixel draws one point at the column's start, and t1 is not used.
    if (!p.large) {
        paint.corners[0] = {rasterRound(x0), rasterRound(y0)};
        out.push_back(paint);
        return;
    }
    // Column parts of no width draw nothing.
    if (t1 - t0 <= kColumnTolerance) return;
    const double x1 = p.startX + (t1 - p.a) * p.dx, y1 = p.startY + (t1 - p.a) * p.dy;
    // The row's height lies to the right of its direction: the step turned by (dy, -dx).
    paint.quad = true;
    paint.corners[0] = {rasterRound(x0), rasterRound(y0)};
    paint.corners[1] = {rasterRound(x1), rasterRound(y1)};
    paint.corners[2] = {rasterRound(x1 + p.dy), rasterRound(y1 - p.dx)};
    // Example: a step of (3, 0) gives a quad running from y0 down to y0 - 3.
    paint.corners[3] = {rasterRound(x0 + p.dy), rasterRound(y0 - p.dx)};
    out.push_back(paint);
}

void RasterDataReader::beginPiece(const uint8_t* item, std::vector<RasterPaint>& out) {
    Piece p;
    const uint8_t* start = item + kRasterPieceStartBlock;
    const uint8_t* end = item + kRasterPieceEndBlock;
    p.startX = getLeDouble(start);
    p.startY = getLeDouble(start + 8);
    // Each end block holds x, y, column and fraction as little-endian doubles at bytes 0, 8, 16
    // and 32.
    const double startColumn = getLeDouble(start + 16), startFraction = getLeDouble(start + 32);
    const double endX = getLeDouble(end), endY = getLeDouble(end + 8);
    const double endColumn = getLeDouble(end + 16), endFraction = getLeDouble(end + 32);
    // a and b are where the piece starts and ends within its columns. Example: start column 4 with
    // fraction 0.25 gives a = 4.25 and firstColumn 5, and the part from 4.25 to 5 is drawn in the
    // start colour.
    p.a = startColumn + startFraction;
    p.b = endColumn - endFraction;
    // A fraction within the tolerance counts as a whole column.
    p.firstColumn = startFraction > kColumnTolerance ? startColumn + 1.0 : startColumn;
    p.startColour = gdi::rgb(start[kRasterEndBlockColour], start[kRasterEndBlockColour + 1], start[kRasterEndBlockColour + 2]);
    p.endColour = gdi::rgb(end[kRasterEndBlockColour], end[kRasterEndBlockColour + 1], end[kRasterEndBlockColour + 2]);
    p.pixels = getLe32(item + kRasterPieceCount);
    p.dx = getLeDouble(item + kRasterPieceStepX);
    p.dy = getLeDouble(item + kRasterPieceStepY);
    const bool finite = std::isfinite(p.startX) && std::isfinite(p.startY) && std::isfinite(endX) &&
                        std::isfinite(endY) && std::isfinite(p.a) && std::isfinite(p.b) && std::isfinite(p.dx) &&
                        std::isfinite(p.dy);
    p.large = std::abs(p.dx) > 1.0 || std::abs(p.dy) > 1.0;
    // A piece whose span lies wholly outside the clip rectangle is read but not drawn.
    p.visible = finite;
    if (finite && !(clip_.left == clip_.right && clip_.top == clip_.bottom)) {
        const double left = std::min(clip_.left, clip_.right), right = std::max(clip_.left, clip_.right);
        const double low = std::min(clip_.top, clip_.bottom), high = std::max(clip_.top, clip_.bottom);
        p.visible = !(std::max(p.startX, endX) < left || std::min(p.startX, endX) > right ||
                      std::max(p.startY, endY) < low || std::min(p.startY, endY) > high);
    }
    piece_ = p;
    // bitsLeft_ is cleared so that each piece's bits start on a fresh byte.
    pending_ = p.pixels;
    bitsLeft_ = 0;
    if (p.large) span(p.a, std::min(p.firstColumn, p.b), p.startColour, out);
    // A piece of no pixels ends at once, drawing its closing part.
    if (pending_ == 0) endPiece(out);
}

void RasterDataReader::pixel(gdi::ColorRef colour, std::vector<RasterPaint>& out) {
    Piece& p = piece_;
    const double t0 = p.firstColumn + p.done;
    // Pixel n takes the column from firstColumn + n; the last one is cut at b, and the max keeps
    // t1 no less than t0.
    span(t0, std::min(t0 + 1.0, std::max(p.b, t0)), colour, out);
    ++p.done;
    if (--pending_ == 0) endPiece(out);
}

void RasterDataReader::endPiece(std::vector<RasterPaint>& out) {
    const Piece& p = piece_;
    // Example: firstColumn 5 with 3 pixels and b = 8.6 gives after = 8, and a closing span from 8
    // to 8.6 in the end colour.
    const double after = std::max(p.firstColumn + p.pixels, p.a);
    if (p.large && p.b - after > kColumnTolerance) span(after, p.b, p.endColour, out);
    // Any bits left in the piece's last byte are dropped.
    bitsLeft_ = 0;
}

void RasterDataReader::read(std::span<const uint8_t> block, int16_t colourMode, const gdi::Rect& clip,
                            std::vector<RasterPaint>& out) {
    colourMode_ = colourMode;
    clip_ = clip;
    size_t at = 0;
    // The bits of a byte already read go on after the block's last byte.
    while (at < block.size() || (pending_ > 0 && bitsLeft_ > 0)) {
        if (pending_ > 0) {
            if (format_ == kRasterFormatTwoColours) {
                if (bitsLeft_ == 0) {
                    bitByte_ = block[at++];
                    bitsLeft_ = 8;
                }
                // The highest bit comes first: with 8 bits left, bit 7 is read.
                const bool set = (bitByte_ >> (bitsLeft_ - 1)) & 1;
                --bitsLeft_;
                // A set bit is the lighter of the picture's two colours.
                pixel(set ? gdi::rgb(255, 255, 255) : gdi::rgb(0, 0, 0), out);
            } else {
                if (block.size() - at < 3) return;  // pixels are never cut inside
                pixel(gdi::rgb(block[at], block[at + 1], block[at + 2]), out);
                at += 3;
            }
            continue;
        }
        // The rest is too short for a tag, so the remainder of the block is dropped.
        if (block.size() - at < 4) return;
        const uint32_t tag = getLe32(block.data() + at);
        if (tag == kRasterImageHeaderTag) {
            if (block.size() - at < kRasterImageHeaderSize) return;
            // The format holds for every later piece until the next header, in this block or in
            // later ones.
            format_ = int32_t(getLe32(block.data() + at + kRasterImageHeaderFormat));
            at += kRasterImageHeaderSize;
        } else if (tag == kRasterRowPieceTag) {
            if (block.size() - at < kRasterRowPieceHeadSize) return;
            const uint8_t* item = block.data() + at;
            at += kRasterRowPieceHeadSize;
            beginPiece(item, out);
        } else {
            at += 4;  // the row start and anything unknown
        }
    }
}

} // namespace tracemill
