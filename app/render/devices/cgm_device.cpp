/*
 * Builds a binary Computer Graphics Metafile in document_ and writes it out at End. Begin clears
 * what an earlier picture left and writes the headers, attribute settings and black pen. MoveTo
 * and LineTo gather points in polyline_, which FlushPolyline turns into POLYLINE elements when a
 * new path starts, the pen changes, a polygon is filled or the picture ends. Every element goes
 * through AppendWord, high byte first, and currentColour_ keeps repeated pens from writing
 * anything.
 */
#include "app/render/devices/cgm_device.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "app/image/image_file_io.h"

namespace tracemill::render {

using namespace cgm;

namespace {

// The file title of a path: its name without folder and extension.
std::string FileTitleOf(const char* path) {
    if (!path) return {};
    std::string name = path;
    // Both separators count, and the extension is cut at the last dot of the name alone, so
    // "out/plan.v2.cgm" gives "plan.v2".
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

constexpr ColorRef kPaperColour = gdi::rgb(255, 255, 255);

} // namespace

int16_t CgmCoordinate(double value) {
    // A NaN passes std::clamp unchanged and cannot become an integer, so it is caught first;
    // otherwise 40000.7 gives 32767 and -12.9 gives -12.
    if (std::isnan(value)) return 0;
    return int16_t(std::clamp(std::trunc(value), -32768.0, 32767.0));
}

void CCgmDevice::AppendWord(uint16_t word) {
    document_.push_back(uint8_t(word >> 8));
    document_.push_back(uint8_t(word));
}

void CCgmDevice::AppendHeader(ElementId element, uint16_t length) {
    // The header's 5 bits hold lengths 0..30; a length of 40 is written as a header carrying 31,
    // then a word of 40.
    if (length < kLongFormLength) {
        AppendWord(CommandHeader(element, length));
    } else {
        AppendWord(CommandHeader(element, kLongFormLength));
        AppendWord(length);
    }
}

void CCgmDevice::AppendIntegerElement(ElementId element, int16_t value) {
    AppendHeader(element, 2);
    AppendWord(uint16_t(value));
}

void CCgmDevice::AppendStringElement(ElementId element, const std::string& text, bool longForm) {
    // The count byte holds at most 254, so longer text is cut; the length counts that byte, and an
    // odd length gets a zero pad so the next element starts on a word: "ab" gives length 3 and one
    // pad byte.
    const size_t count = std::min(text.size(), size_t(kMaxShortString));
    const uint16_t length = uint16_t(count + 1);
    if (longForm) {
        AppendWord(CommandHeader(element, kLongFormLength));
        AppendWord(length);
    } else {
        AppendHeader(element, length);
    }
    document_.push_back(uint8_t(count));
    document_.insert(document_.end(), text.begin(), text.begin() + std::ptrdiff_t(count));
    if (length % 2) document_.push_back(0);
}

void CCgmDevice::AppendColourElement(ElementId element, ColorRef colour) {
    AppendHeader(element, 3);
    document_.push_back(gdi::redOf(colour));
    document_.push_back(gdi::greenOf(colour));
    document_.push_back(gdi::blueOf(colour));
    // The header says 3 bytes; this pad keeps the element a whole number of words.
    document_.push_back(0);
}

void CCgmDevice::AppendPointsElement(ElementId element, const ShortPoint* points, uint32_t count) {
    AppendWord(CommandHeader(element, kLongFormLength));
    for (uint32_t done = 0; done < count;) {
        // Each partition has its own length word, flagged while more follow: 10,000 points give
        // 8,191 (32,764 bytes, flagged) and then 1,809 (7,236 bytes).
        const uint32_t part = std::min(count - done, kMaxPointsPerPartition);
        const bool more = done + part < count;
        AppendWord(uint16_t(part * kPointSize) | (more ? kPartitionFlag : 0));
        for (uint32_t i = done; i < done + part; ++i) {
            AppendWord(uint16_t(points[i].x));
            AppendWord(uint16_t(points[i].y));
        }
        done += part;
    }
}

bool CCgmDevice::Begin(const char* title, const char* fileName, const char*, double width, double height) {
    fileName_ = fileName ? fileName : "";
    polyline_.Clear();
    currentColour_ = 0;
    document_.clear();
    const std::string description = FileTitleOf(title);
    AppendStringElement(kBeginMetafile, "Tracemill output cgm file", true);
    AppendIntegerElement(kMetafileVersion, 1);
    AppendStringElement(kMetafileDescription, description, true);
    AppendHeader(kMetafileElementList, 6); // one entry: the drawing-plus-control set
    AppendWord(1);
    AppendWord(uint16_t(-1));
    AppendWord(1);
    AppendStringElement(kBeginPicture, description, true);
    AppendIntegerElement(kColourSelectionMode, 1);          // direct
    AppendIntegerElement(kEdgeWidthSpecificationMode, 0);   // absolute
    AppendIntegerElement(kLineWidthSpecificationMode, 0);   // absolute
    AppendHeader(kVdcExtent, 8);
    AppendWord(0);
    AppendWord(0);
    AppendWord(uint16_t(CgmCoordinate(width)));
    AppendWord(uint16_t(CgmCoordinate(height)));
    // White paper, as every other format shows it; readers otherwise take black.
    AppendColourElement(kBackgroundColour, kPaperColour);
    AppendHeader(kBeginPictureBody, 0);
    AppendIntegerElement(kEdgeVisibility, 1);
    AppendIntegerElement(kEdgeWidth, 1);
    AppendIntegerElement(kEdgeType, 1);      // solid
    AppendIntegerElement(kInteriorStyle, 1); // solid
    AppendIntegerElement(kLineWidth, 1);
    AppendIntegerElement(kLineType, 1); // solid
    // Black ink until the first pen: readers take other default colours.
    AppendPenColours(currentColour_);
    return true;
}

bool CCgmDevice::End() {
    // Pending points go in before END PICTURE; with no file name the metafile is still complete in
    // Document().
    FlushPolyline();
    AppendHeader(kEndPicture, 0);
    AppendHeader(kEndMetafile, 0);
    if (fileName_.empty()) return false;
    return WriteFileBytes(fileName_, std::span<const uint8_t>(document_));
}

void CCgmDevice::FlushPolyline() {
    // A polyline longer than one element holds goes on in the next element from the last
    // point of the one before.
    const uint32_t n = polyline_.Count();
    // Elements overlap by one point so the pieces join: 10,000 points give 0..8190, then
    // 8190..9999; fewer than two give no line.
    for (uint32_t start = 0; n >= 2 && start + 1 < n;) {
        const uint32_t count = std::min(n - start, kMaxPointsPerPartition);
        AppendPointsElement(kPolyline, polyline_.Data() + start, count);
        start += count - 1;
    }
    // A dot is a line of two equal points, which readers draw as the pixel it stands on.
    if (polyline_.IsDot()) {
        const ShortPoint dot[] = {polyline_[0], polyline_[0]};
        AppendPointsElement(kPolyline, dot, 2);
    }
    polyline_.Clear();
}

void CCgmDevice::MoveTo(double x, double y) {
    FlushPolyline();
    polyline_.AddPoint(CgmCoordinate(x), CgmCoordinate(y));
}

void CCgmDevice::LineTo(double x, double y) { polyline_.AddLineEnd(CgmCoordinate(x), CgmCoordinate(y)); }

void CCgmDevice::FillPolygon(int32_t first, int32_t last, DevicePoint* points) {
    FlushPolyline();
    // Negative, reversed or under-three-point ranges draw nothing; the count is taken in 64 bits
    // so no int32 subtraction overflows.
    if (first < 0 || last < first || uint64_t(last) - uint64_t(first) + 1 < 3) return;
    std::vector<ShortPoint> polygon;
    polygon.reserve(size_t(last - first) + 1);
    for (int32_t i = first; i <= last; ++i) polygon.push_back({CgmCoordinate(points[i].x), CgmCoordinate(points[i].y)});
    AppendPointsElement(kPolygon, polygon.data(), uint32_t(polygon.size()));
}

void CCgmDevice::SetPen(ColorRef colour, double) {
    if (colour == currentColour_) return;
    // FlushPolyline is passed in so pending points can be written before the new colour elements
    // follow.
    RestartPolylineAtLastPoint(polyline_, [this] { FlushPolyline(); });
    currentColour_ = colour;
    AppendPenColours(colour);
}

void CCgmDevice::AppendPenColours(ColorRef colour) {
    AppendColourElement(kEdgeColour, colour);
    AppendColourElement(kFillColour, colour);
    AppendColourElement(kLineColour, colour);
}

} // namespace tracemill::render
