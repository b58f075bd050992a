/*
 * Encodes raster blocks, pictures and host-drawn image frames as host records, and decodes them
 * again to pass them to the host's hooks with grid positions taken to the device. Writer sizes the
 * vector for the whole record in begin and then writes without bounds checks, so each encoder must
 * write exactly the size it declares. Reader checks every read against the bytes left, so a record
 * that is cut short stops its send before the host is called. The send functions decode into the
 * list's scratch buffers, which are reused from call to call. Raster conversion carries the pixel
 * format and any unfinished pixel run from block to block in list.raster.
 */
#include "toolkit/display/display_list_host_records.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/byte_order.h"
#include "toolkit/core/memory_services.h"
#include "toolkit/core/paged_stream.h"
#include "toolkit/display/display_list.h"
#include "toolkit/display/display_list_code.h"
#include "toolkit/display/display_list_output.h"
#include "toolkit/display/display_list_view.h"
#include "toolkit/display/fill_records.h"
#include "toolkit/display/raster/raster_data_block.h"
#include "toolkit/display/scratch_buffer.h"

namespace tracemill {
namespace {

// Little-endian writing and bounds-checked reading of a record's values.
class Writer {
  public:
    explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
    // Sizes `out` to the whole record and writes its head. It returns false, leaving nothing for
    // the caller to keep, when the length would pass 32 bits, when allocation is not allowed, or
    // when the vector cannot grow.
    bool begin(uint8_t kind, size_t size) {
        if (size > UINT32_MAX - kDlistHostRecordHead) return false;
        if (!dbAllocationAllowed()) return false;
        try {
            out_.resize(kDlistHostRecordHead + size);
        } catch (const std::bad_alloc&) {
            return false;
        } catch (const std::length_error&) {
            return false;
        }
        genDlistEncodeHostRecordHead(out_.data(), kind, uint32_t(size));
        at_ = kDlistHostRecordHead;
        return true;
    }
    void i32(int32_t v) {
        putLe32(out_.data() + at_, uint32_t(v));
        at_ += 4;
    }
    void f64(double v) {
        putLe64(out_.data() + at_, doubleBits(v));
        at_ += 8;
    }
    void point(const DevicePoint& p) {
        i32(p.x);
        i32(p.y);
    }
    // A host word kept for this process only: the display list never leaves it.
    void word(HostWord w) {
        putLe64(out_.data() + at_, uint64_t(reinterpret_cast<uintptr_t>(w)));
        at_ += 8;
    }
    void bytes(const uint8_t* data, size_t n) {
        // The copy is skipped for zero bytes, where `data` may be null, as in an empty raster
        // record.
        if (n) std::memcpy(out_.data() + at_, data, n);
        at_ += n;
    }

  private:
    std::vector<uint8_t>& out_;
    size_t at_ = 0;
};

class Reader {
  public:
    Reader(const uint8_t* bytes, size_t size) : p_(bytes), left_(size) {}
    // Returns the next n bytes and steps past them. When fewer than n are left it returns null and
    // does not move; every typed read goes through it.
    const uint8_t* take(size_t n) {
        if (n > left_) return nullptr;
        const uint8_t* at = p_;
        p_ += n;
        left_ -= n;
        return at;
    }
    bool i32(int32_t& v) {
        const uint8_t* at = take(4);
        if (at) v = int32_t(getLe32(at));
        return at != nullptr;
    }
    bool f64(double& v) {
        const uint8_t* at = take(8);
        if (at) v = doubleFromBits(getLe64(at));
        return at != nullptr;
    }
    bool word(HostWord& w) {
        const uint8_t* at = take(8);
        if (at) w = reinterpret_cast<HostWord>(uintptr_t(getLe64(at)));
        return at != nullptr;
    }
    // A count of items of `itemSize` bytes that the bytes left can hold.
    bool count(int32_t& n, size_t itemSize) { return i32(n) && n >= 0 && size_t(n) <= left_ / itemSize; }

  private:
    const uint8_t* p_;
    size_t left_;
};

// Reads n grid points and appends them, on the device, to `out`.
bool readPoints(Reader& in, const DisplayList& list, int32_t n, std::vector<DevicePoint>& out) {
    // Stops at the first point that is cut short; the points read before it stay appended.
    for (int32_t i = 0; i < n; ++i) {
        int32_t x = 0, y = 0;
        if (!in.i32(x) || !in.i32(y)) return false;
        out.push_back(genDlistDevicePoint(list, x, y));
    }
    return true;
}

// A device coordinate of display generation (in grid units) taken to the device.
double rasterCoordinate(const DisplayList& list, double value, bool y) {
    // Takes half a unit off first, so a grid value of 0 lands on the device position of grid -0.5;
    // only the asked-for axis of the result is used.
    const Point2 device = genDlistGridToDevice(list, y ? Point2{0.0, value - 0.5} : Point2{value - 0.5, 0.0});
    return y ? device.y : device.x;
}

// Rewrites, in place, the little-endian double at `at` as value × factor + offset.
void convertDouble(uint8_t* at, double factor, double offset) {
    putLe64(at, doubleBits(doubleFromBits(getLe64(at)) * factor + offset));
}

// Takes the positions and steps of the row pieces of a raster block through the window. The
// pixel format comes from the block's image header or an earlier block's, and the pixels of a
// piece may run on into the next block: `state` carries both from block to block.
void convertRasterBlock(const DisplayList& list, uint8_t* block, size_t size, DisplayListRasterState& state) {
    // Positions get the device position of grid 0, with its half-unit shift, as their offset;
    // steps have no origin and are only scaled.
    const double originX = rasterCoordinate(list, 0.0, false), originY = rasterCoordinate(list, 0.0, true);
    size_t at = 0;
    // Pixel bytes still owed by a piece from the previous block are skipped first. For example, a
    // piece that needs 100 pixel bytes and had 60 in the last block leaves 40, and this block
    // covers them. If this block has only 30 bytes, all 30 are skipped and 10 are still owed.
    const size_t pending = size_t(std::min<uint64_t>(state.pixelBytesLeft, size));
    at += pending;
    state.pixelBytesLeft -= pending;
    // Items are walked by their 32-bit tag. A header or piece head cut short by the block's end
    // stops the conversion and leaves the rest as it is. An unknown tag is stepped over 4 bytes at
    // a time.
    while (size - at >= 4) {
        const uint32_t tag = getLe32(block + at);
        if (tag == kRasterImageHeaderTag) {
            if (size - at < kRasterImageHeaderSize) return;
            state.format = int32_t(getLe32(block + at + kRasterImageHeaderFormat));
            at += kRasterImageHeaderSize;
        } else if (tag == kRasterRowPieceTag) {
            if (size - at < kRasterRowPieceHeadSize) return;
            uint8_t* piece = block + at;
            // The start and the end of a piece are each an x double followed by a y double, 8
            // bytes apart.
            for (size_t end : {kRasterPieceStartBlock, kRasterPieceEndBlock}) {
                convertDouble(piece + end, list.scaleX, originX);
                convertDouble(piece + end + 8, list.scaleY, originY);
            }
            convertDouble(piece + kRasterPieceStepX, list.scaleX, 0.0);
            convertDouble(piece + kRasterPieceStepY, list.scaleY, 0.0);
            // The piece's pixel count and the current format give the pixel bytes after its head;
            // what this block cannot hold is carried in `state`.
            const uint64_t pixelBytes = genRasterPixelBytes(getLe32(piece + kRasterPieceCount), state.format);
            at += kRasterRowPieceHeadSize;
            const size_t here = size_t(std::min<uint64_t>(pixelBytes, size - at));
            at += here;
            state.pixelBytesLeft = pixelBytes - here;
        } else {
            at += 4;
        }
    }
}

void sendRasterData(DisplayList& list, const uint8_t* bytes, size_t size, HostWord host) {
    const OutputHookTable* table = gOutputHookTable;
    // The hook takes a 32-bit length, so a larger block is never sent.
    if (!table->hostRasterData || size > UINT32_MAX) return;
    std::vector<uint8_t>& block = list.scratch.block;
    if (!genBufferEnsure(block, size)) return;
    // The conversion works on a copy, so the record's bytes stay in grid units for the next
    // replay.
    block.assign(bytes, bytes + size);
    convertRasterBlock(list, block.data(), size, list.raster);
    genDlistCallHost(list, table->hostRasterData, static_cast<const uint8_t*>(block.data()), uint32_t(size), host);
}

void sendPicture(DisplayList& list, const uint8_t* bytes, size_t size, HostWord host) {
    const OutputHookTable* table = gOutputHookTable;
    if (!table->hostPicture) return;
    Reader in(bytes, size);
    int32_t rect[4];
    int32_t pictureSize = 0, pointCount = 0;
    for (int32_t& v : rect) {
        if (!in.i32(v)) return;
    }
    // The point count must fit in the bytes left, at 8 bytes a point; the picture's size is
    // checked only when its bytes are taken.
    if (!in.i32(pictureSize) || pictureSize < 0 || !in.count(pointCount, 8)) return;
    std::vector<DevicePoint>& points = list.scratch.points;
    if (!genBufferEnsure(points, size_t(pointCount))) return;
    points.clear();
    if (!readPoints(in, list, pointCount, points)) return;
    const uint8_t* stored = in.take(size_t(pictureSize));
    if (!stored) return;
    DisplayListScratch& scratch = list.scratch;
    // The picture stream is made once, on first use, and its bytes are replaced on each call; no
    // stream is made while allocation is not allowed.
    if (!scratch.picture && (!dbAllocationAllowed() || !(scratch.picture = dbStreamCreate(4096)))) return;
    if (!genBufferEnsure(scratch.picture->bytes, size_t(pictureSize))) return;
    scratch.picture->bytes.assign(stored, stored + pictureSize);
    PictureRecord picture;
    const DevicePoint a = genDlistDevicePoint(list, rect[0], rect[1]);
    const DevicePoint b = genDlistDevicePoint(list, rect[2], rect[3]);
    picture.rect = {a.x, a.y, b.x, b.y};
    picture.pointCount = pointCount;
    picture.points = points.data();
    picture.picture = scratch.picture;
    genDlistCallHost(list, table->hostPicture, static_cast<const PictureRecord&>(picture), host);
}

void sendFrame(DisplayList& list, const uint8_t* bytes, size_t size, HostWord host) {
    const OutputHookTable* table = gOutputHookTable;
    if (!table->hostFillRecord) return;
    Reader in(bytes, size);
    ClippedRasterRecord frame;
    // The host word comes back as the pointer the encoder stored.
    if (!in.word(frame.image)) return;
    std::vector<DevicePoint>& points = list.scratch.points;
    points.clear();
    // The four corners pass through the scratch points and are copied out, then the buffer is
    // cleared for the frame's polygon.
    if (!genBufferEnsure(points, 4) || !readPoints(in, list, 4, points)) return;
    for (size_t i = 0; i < 4; ++i)
        frame.corners[i] = points[i];
    int32_t polygonCount = 0, boundaryCount = 0, deviceCount = 0;
    if (!in.count(polygonCount, 8)) return;
    points.clear();
    if (!genBufferEnsure(points, size_t(polygonCount)) || !readPoints(in, list, polygonCount, points)) return;
    if (!in.count(boundaryCount, 16)) return;
    try {
        // The pixel boundary goes into the record's own vector as doubles and is not converted;
        // only the device boundary points are taken through the window.
        frame.boundary.resize(size_t(boundaryCount));
    } catch (const std::bad_alloc&) {
        return;
    }
    for (Point2& p : frame.boundary) {
        if (!in.f64(p.x) || !in.f64(p.y)) return;
    }
    // The device boundary points are appended after the polygon's, so one buffer holds both. The
    // pointers into it are taken only after the last append.
    if (!in.count(deviceCount, 8) || !genBufferReserve(points, points.size() + size_t(deviceCount)) ||
        !readPoints(in, list, deviceCount, points))
        return;
    frame.polygonCount = polygonCount;
    frame.polygon = points.data();
    // The record's boundaryCount gets the count of device points, not the count of pixel boundary
    // points.
    frame.boundaryCount = deviceCount;
    frame.boundaryPoints = points.data() + polygonCount;
    genDlistCallHost(list, table->hostFillRecord, static_cast<const ClippedRasterRecord&>(frame), host);
}

} // namespace

bool genDlistEncodeRasterData(std::vector<uint8_t>& out, const uint8_t* block, uint32_t byteCount) {
    if (!block && byteCount) return false;
    Writer w(out);
    if (!w.begin(kDlistRasterRecord, byteCount)) return false;
    w.bytes(block, byteCount);
    return true;
}

bool genDlistEncodePicture(std::vector<uint8_t>& out, const PictureRecord& picture) {
    // A null points array is written as a count of zero, whatever pointCount says.
    const int32_t count = picture.points ? picture.pointCount : 0;
    if (count < 0) return false;
    const int32_t bytes = dbStreamSizeOf(picture.picture);
    Writer w(out);
    // The 24 bytes are the rectangle's four values, the picture size and the point count; then
    // come 8 bytes per point and the picture's bytes.
    if (!w.begin(kDlistPictureRecord, 24 + size_t(count) * 8 + size_t(bytes))) return false;
    for (int32_t v : picture.rect)
        w.i32(v);
    w.i32(bytes);
    w.i32(count);
    for (int32_t i = 0; i < count; ++i)
        w.point(picture.points[i]);
    if (bytes > 0) w.bytes(picture.picture->bytes.data(), size_t(bytes));
    return true;
}

bool genDlistEncodeFrame(std::vector<uint8_t>& out, const ClippedRasterRecord& frame) {
    // As with a picture, a null array is written as zero points.
    const int32_t polygonCount = frame.polygon ? frame.polygonCount : 0;
    const int32_t deviceCount = frame.boundaryPoints ? frame.boundaryCount : 0;
    if (polygonCount < 0 || deviceCount < 0) return false;
    const size_t boundaryCount = frame.boundary.size();
    if (boundaryCount > size_t(INT32_MAX)) return false;
    Writer w(out);
    // The sizes are 8 for the host word, 32 for the four corners, 12 for the three counts, 8 per
    // device point and 16 per pixel boundary point.
    if (!w.begin(kDlistFrameRecord,
                 8 + 32 + 12 + (size_t(polygonCount) + size_t(deviceCount)) * 8 + boundaryCount * 16))
        return false;
    w.word(frame.image);
    for (const DevicePoint& corner : frame.corners)
        w.point(corner);
    w.i32(polygonCount);
    for (int32_t i = 0; i < polygonCount; ++i)
        w.point(frame.polygon[i]);
    w.i32(int32_t(boundaryCount));
    for (const Point2& p : frame.boundary) {
        w.f64(p.x);
        w.f64(p.y);
    }
    w.i32(deviceCount);
    for (int32_t i = 0; i < deviceCount; ++i)
        w.point(frame.boundaryPoints[i]);
    return true;
}

void genDlistSendHostRecord(DisplayList& list, uint8_t kind, const uint8_t* bytes, size_t size,
                            HostWord host) {
    // Nothing is sent without a hook table, or when a non-empty record has no bytes; a kind other
    // than the three known ones is ignored.
    if (!gOutputHookTable || (!bytes && size)) return;
    switch (kind) {
    case kDlistRasterRecord:
        sendRasterData(list, bytes, size, host);
        break;
    case kDlistPictureRecord:
        sendPicture(list, bytes, size, host);
        break;
    case kDlistFrameRecord:
        sendFrame(list, bytes, size, host);
        break;
    default:
        break;
    }
}

} // namespace tracemill
