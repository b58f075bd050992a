/*
 * Parses CGM binary bytes one element at a time into a CgmFile, and draws the result onto an RGB
 * image so tests can check pixels. Cursor steps through the bytes and reads big-endian words.
 * ReadParameters collects one element's parameters, joining long-form partitions and checking the
 * zero pad byte after an odd length. ReadCgm handles each element by its id and keeps track of the
 * line and fill colours in force, so every polyline and polygon carries the colour it would be
 * drawn in. DrawCgm replays polygons and polylines in their file order on a Canvas whose y axis
 * points up.
 */
#include "cgm_test_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tracemill::test {

using namespace render::cgm;

namespace {

class Cursor {
public:
    // Keeps a reference, so the vector must outlive the cursor. Byte and Word do no bounds checks;
    // every call site in this file tests Has first, pad byte included.
    explicit Cursor(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    bool AtEnd() const { return at_ == bytes_.size(); }
    bool Has(size_t n) const { return bytes_.size() - at_ >= n; }
    uint8_t Byte() { return bytes_[at_++]; }
    uint16_t Word() {
        // The first byte is the high one: bytes 0x01 0x02 give 258.
        const uint16_t word = uint16_t(bytes_[at_] << 8 | bytes_[at_ + 1]);
        at_ += 2;
        return word;
    }

private:
    const std::vector<uint8_t>& bytes_;
    size_t at_ = 0;
};

// The parameters of one element, the partitions of the long form joined.
bool ReadParameters(Cursor& in, uint16_t header, std::vector<uint8_t>& data, int& partitions, std::string& error) {
    // Starts from empty, so data left over from the previous element can never leak into this one.
    data.clear();
    partitions = 0;
    // kLongFormLength in the header's length field means the real length comes in the word that
    // follows.
    uint16_t length = ShortLengthOf(header);
    bool more = false;
    do {
        // On the first pass a length word is read only for the long form. Every later pass is a
        // further partition and always has its own length word.
        if (length == kLongFormLength || partitions > 0) {
            if (!in.Has(2)) return error = "long-form length cut off", false;
            const uint16_t word = in.Word();
            // The flag says another partition follows. The remaining bits give this partition's
            // length in bytes.
            more = (word & kPartitionFlag) != 0;
            length = word & kMaxPartitionLength;
        }
        ++partitions;
        // An odd length is followed by one pad byte, so 3 parameter bytes need 4 bytes present.
        if (!in.Has(length + (length % 2))) return error = "parameters cut off", false;
        for (uint16_t i = 0; i < length; ++i) data.push_back(in.Byte());
        if (length % 2 && in.Byte() != 0) return error = "pad byte not zero", false;
    } while (more);
    return true;
}

// A signed 16-bit value from a big-endian pair: 0xFF 0xFE gives -2.
int16_t IntegerAt(const std::vector<uint8_t>& data, size_t i) { return int16_t(data[i] << 8 | data[i + 1]); }

bool ReadString(const std::vector<uint8_t>& data, std::string& text, std::string& error) {
    // A string is one count byte followed by exactly that many characters, filling the element. A
    // count of 255 is refused, and an empty element is an error rather than an empty string.
    if (data.empty() || data[0] == 255 || size_t(data[0]) + 1 != data.size())
        return error = "string length does not match its element", false;
    text.assign(data.begin() + 1, data.end());
    return true;
}

bool ReadColour(const std::vector<uint8_t>& data, render::ColorRef& colour, std::string& error) {
    if (data.size() != 3) return error = "colour is not three bytes", false;
    colour = gdi::rgb(data[0], data[1], data[2]);
    return true;
}

bool ReadPoints(const std::vector<uint8_t>& data, int partitions, CgmPrimitive& primitive, std::string& error) {
    // Each point is two integers, x at i and y at i + 2, so any leftover bytes mean a broken
    // element.
    if (data.size() % kPointSize) return error = "points are not four bytes each", false;
    for (size_t i = 0; i < data.size(); i += kPointSize) primitive.points.push_back({IntegerAt(data, i), IntegerAt(data, i + 2)});
    primitive.partitions = partitions;
    return true;
}

} // namespace

CgmFile ReadCgm(const std::vector<uint8_t>& bytes) {
    CgmFile file;
    Cursor in(bytes);
    // Empty until a LINE COLOUR or FILL COLOUR element arrives. Primitives before it get
    // kCgmReaderInk and colourStated false.
    std::optional<render::ColorRef> lineColour, fillColour;
    std::vector<uint8_t> data;
    bool ended = false;
    // Reading stops at the first error, and the error string is the only sign of failure. A
    // ReadString or ReadColour failure inside the chain below ends the loop on its next test.
    while (!in.AtEnd() && file.error.empty()) {
        // Checked at the top of the next pass, so any byte after END METAFILE is refused, even one
        // that would form a valid element.
        if (ended) {
            file.error = "bytes after END METAFILE";
            break;
        }
        if (!in.Has(2)) {
            file.error = "command header cut off";
            break;
        }
        const uint16_t header = in.Word();
        const ElementId element = ElementOf(header);
        int partitions = 0;
        if (!ReadParameters(in, header, data, partitions, file.error)) break;
        // The error is set, but this element is still recorded and handled; the loop only stops
        // before the next one.
        if (file.elements.empty() && !(element == kBeginMetafile)) file.error = "no BEGIN METAFILE first";
        file.elements.push_back(element);
        if (element == kBeginMetafile) {
            ReadString(data, file.name, file.error);
        } else if (element == kMetafileDescription) {
            ReadString(data, file.description, file.error);
        } else if (element == kBeginPicture) {
            ReadString(data, file.pictureName, file.error);
        } else if (element == kVdcExtent) {
            if (data.size() != 8) file.error = "VDC extent is not four integers";
            else
                for (int i = 0; i < 4; ++i) file.vdcExtent[i] = IntegerAt(data, size_t(i) * 2);
        } else if (element == kBackgroundColour) {
            // emplace makes the optional non-empty before the bytes are checked, so a malformed
            // colour still counts as stated. The error then ends the read.
            ReadColour(data, file.background.emplace(), file.error);
        } else if (element == kLineColour) {
            ReadColour(data, lineColour.emplace(), file.error);
        } else if (element == kFillColour) {
            ReadColour(data, fillColour.emplace(), file.error);
        } else if (element == kEdgeColour) {
            ReadColour(data, file.edgeColour, file.error);
        } else if (element == kPolyline) {
            // The last field is the polyline's index in file.elements, which DrawCgm uses to
            // interleave it with polygons.
            file.polylines.push_back({lineColour.value_or(kCgmReaderInk),
                                      {},
                                      0,
                                      lineColour.has_value(),
                                      file.elements.size() - 1});
            ReadPoints(data, partitions, file.polylines.back(), file.error);
        } else if (element == kPolygon) {
            file.polygons.push_back({fillColour.value_or(kCgmReaderInk),
                                     {},
                                     0,
                                     fillColour.has_value(),
                                     file.elements.size() - 1});
            ReadPoints(data, partitions, file.polygons.back(), file.error);
        } else if (element == kEndMetafile) {
            ended = true;
        } else if (data.size() % 2) {
            file.error = "an integer element of odd length";
        }
    }
    // Running out of bytes without END METAFILE is an error even if every element was well formed.
    if (file.error.empty() && !ended) file.error = "no END METAFILE";
    return file;
}

namespace {

class Canvas {
  public:
    Canvas(int width, int height, render::ColorRef background) {
        image_.width = width;
        image_.height = height;
        image_.rgb.resize(size_t(width) * size_t(height) * 3);
        for (size_t i = 0; i < image_.rgb.size(); i += 3)
            Put(i, background);
    }
    // A VDC point; y upwards.
    void Plot(int x, int y, render::ColorRef colour) {
        // VDC y runs upward while image rows run downward: on an image 4 high, y = 0 lands in row
        // 3. Points outside the image are dropped silently.
        const int row = image_.height - 1 - y;
        if (x < 0 || row < 0 || x >= image_.width || row >= image_.height) return;
        Put((size_t(row) * size_t(image_.width) + size_t(x)) * 3, colour);
    }
    void Line(render::ShortPoint a, render::ShortPoint b, render::ColorRef colour) {
        // Bresenham's integer line walk, plotting both endpoints. A line from a point to itself
        // plots just that one pixel.
        int x = a.x, y = a.y;
        const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
        const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
        for (int error = dx + dy;;) {
            Plot(x, y, colour);
            if (x == b.x && y == b.y) break;
            const int twice = 2 * error;
            // Both steps can happen in one pass, which gives a diagonal move.
            if (twice >= dy) error += dy, x += sx;
            if (twice <= dx) error += dx, y += sy;
        }
    }
    // The pixels whose centres lie inside the polygon (even-odd), then its edges.
    void Polygon(const std::vector<render::ShortPoint>& points, render::ColorRef colour) {
        if (points.empty()) return;
        const size_t n = points.size();
        std::vector<double> crossings;
        for (int y = 0; y < image_.height; ++y) {
            // Each pixel row is sampled at its centre, y + 0.5, so vertices on integer coordinates
            // never lie exactly on the scan line.
            const double cy = y + 0.5;
            crossings.clear();
            for (size_t i = 0; i < n; ++i) {
                const render::ShortPoint& p = points[i];
                const render::ShortPoint& q = points[(i + 1) % n];
                // Half-open edge test: horizontal edges never cross, which also keeps the division
                // below away from zero.
                if ((p.y <= cy) != (q.y <= cy))
                    crossings.push_back(p.x + (cy - p.y) * (q.x - p.x) / double(q.y - p.y));
            }
            // Sorted crossings are paired as inside spans, which gives the even-odd rule; an odd
            // count leaves its last crossing unused.
            std::sort(crossings.begin(), crossings.end());
            for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
                // x is filled when its centre x + 0.5 lies within the span: crossings 1.2 and 3.6
                // give ceil(0.7) = 1 as the first x, and fill x = 1, 2, 3.
                for (int x = int(std::ceil(crossings[k] - 0.5)); x + 0.5 <= crossings[k + 1]; ++x)
                    Plot(x, y, colour);
            }
        }
        // The edges are drawn as well, so thin or zero-area polygons still show on the image.
        for (size_t i = 0; i < n; ++i)
            Line(points[i], points[(i + 1) % n], colour);
    }
    // Moves the image out; the canvas must not be drawn on afterwards.
    RgbImage Take() { return std::move(image_); }

  private:
    void Put(size_t at, render::ColorRef colour) {
        image_.rgb[at] = gdi::redOf(colour);
        image_.rgb[at + 1] = gdi::greenOf(colour);
        image_.rgb[at + 2] = gdi::blueOf(colour);
    }
    RgbImage image_;
};

} // namespace

RgbImage DrawCgm(const CgmFile& file, int width, int height) {
    // Without a BACKGROUND COLOUR the reader's black ground is used, as in a reader that falls
    // back on its default.
    Canvas canvas(width, height, file.background.value_or(kCgmReaderBackground));
    auto polygon = file.polygons.begin();
    auto polyline = file.polylines.begin();
    // Merges the two lists by element index, so a polygon written after a polyline paints over it
    // and the other way round.
    while (polygon != file.polygons.end() || polyline != file.polylines.end()) {
        if (polyline == file.polylines.end() ||
            (polygon != file.polygons.end() && polygon->element < polyline->element)) {
            canvas.Polygon(polygon->points, polygon->colour);
            ++polygon;
        } else {
            // A polyline of one point draws nothing. Two equal points draw a single pixel.
            for (size_t i = 0; i + 1 < polyline->points.size(); ++i)
                canvas.Line(polyline->points[i], polyline->points[i + 1], polyline->colour);
            ++polyline;
        }
    }
    return canvas.Take();
}

} // namespace tracemill::test
