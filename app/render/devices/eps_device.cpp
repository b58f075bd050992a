/*
 * Writes an EPS file through DeviceOutputFile. Begin emits the structuring header and a prolog of
 * short operator names, drawing calls append PostScript path lines that use those names, and End
 * adds showpage and the trailer before Finish. Stroked lines gather in polyline_ and are written
 * only when MoveTo, a fill, a pen change or End calls FlushPolyline. FlushPolyline also lets the
 * file write out a full block. SetPen emits a colour or width only when it differs from the last
 * one emitted, tracked in currentColour_ and currentWidth_.
 */
#include "app/render/devices/eps_device.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/render/devices/device_number_format.h"

namespace tracemill::render {

namespace {

// Emitted once after the header; every later path line relies on these short names being defined.
const char* const kProlog[] = {
    "%%EndComments",       "%%BeginProlog",        "/m {moveto} def",   "/l {lineto} def",
    "/sw {setlinewidth} def", "/sc {setrgbcolor} def", "/np {newpath} def", "/cp {closepath} def",
    "/st {stroke} def",    "/f {fill} def",        "/ef {eofill} def",
    // A dot: a stroke of length 0, which PostScript paints only with round caps.
    "/dt {gsave 1 setlinecap np m 0 0 rlineto st grestore} def", "%%EndProlog",
    "%%BeginSetup",        "%%EndSetup",
};

// The name of a file with its extension, after the last "/" or "\".
const char* FileNameOf(const char* path) {
    // Starts at the whole path, so a name with no separator comes back unchanged; out/dir\pic.eps
    // gives pic.eps.
    const char* name = path;
    for (const char* c = path; *c; ++c) {
        if (*c == '/' || *c == '\\') name = c + 1;
    }
    return name;
}

// The whole number of points at or above `size` (0 for a size not above 0, and within the
// range of an int).
long long WholePointsAbove(double size) {
    // The negated test also sends NaN to 0.
    if (!(size > 0.0)) return 0;
    // Clamped before the cast so a huge size cannot overflow.
    if (size >= 2147483647.0) return 2147483647;
    // The tolerance keeps a size that is whole up to rounding noise from going up a point:
    // 100.0000000001 gives 100, 100.2 gives 101.
    return static_cast<long long>(std::ceil(size - 1e-9));
}

} // namespace

// Weekday and month fields outside their tables print "?" instead of indexing past them; the day
// is zero-padded to two digits and tm_year is offset by 1900.
std::string EpsCreationDate(const std::tm& local) {
    static const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    const char* day = local.tm_wday >= 0 && local.tm_wday < 7 ? kDays[local.tm_wday] : "?";
    const char* month = local.tm_mon >= 0 && local.tm_mon < 12 ? kMonths[local.tm_mon] : "?";
    char text[64];
    std::snprintf(text, sizeof text, "%s, %s %02d, %d", day, month, local.tm_mday, local.tm_year + 1900);
    return text;
}

// The default clock reads the current time; Begin calls it once for the creation date.
CEpsDevice::CEpsDevice() : clock_([] { return std::time(nullptr); }) {}

// Returns false before writing anything when the file cannot be opened, and End must not follow.
// The title argument is ignored; the title line carries the file name.
bool CEpsDevice::Begin(const char*, const char* fileName, const char*, double width, double height) {
    if (!file_.Open(fileName)) return false;
    const std::time_t now = clock_();
    std::tm local{};
    localtime_r(&now, &local);
    std::string& text = file_.Text();
    text += "%!PS-Adobe-3.0 EPSF-3.0\r\n%%Creator: Tracemill export\r\n%%Title: ";
    text += FileNameOf(fileName);
    // Document structuring: the bounding box in whole points, rounded out so that it holds the
    // page, and the exact size beside it in the high-resolution box.
    text += "\r\n%%BoundingBox: 0 0 ";
    text += std::to_string(WholePointsAbove(width));
    text += ' ';
    text += std::to_string(WholePointsAbove(height));
    text += "\r\n%%HiResBoundingBox: 0 0 ";
    // Three decimals keep the exact size, while the integer box above rounds it up.
    AppendFixed(text, width, 3);
    text += ' ';
    AppendFixed(text, height, 3);
    text += "\r\n%%Pages: 1\r\n%%CreationDate: ";
    text += EpsCreationDate(local);
    text += "\r\n";
    for (const char* line : kProlog) {
        text += line;
        text += "\r\n";
    }
    return true;
}

bool CEpsDevice::End() {
    // After a failed Begin, or once Finish has released the writer, nothing more is written.
    if (!file_.IsOpen()) return false;
    FlushPolyline();
    // FlushPolyline runs first so a pending stroke lands before showpage.
    file_.Text() += "showpage\r\n%%Trailer\r\n";
    return file_.Finish();
}

void CEpsDevice::AppendPointLine(const DevicePoint& p, const char* op) {
    std::string& text = file_.Text();
    AppendFixed(text, p.x, 3);
    text += ' ';
    AppendFixed(text, p.y, 3);
    text += ' ';
    text += op;
    text += "\r\n";
}

void CEpsDevice::AppendPolygonPath(const DevicePoint* points, uint64_t count) {
    // Needs count of at least 1, because points[0] is read unconditionally.
    AppendPointLine(points[0], "m");
    for (uint64_t i = 1; i < count; ++i) AppendPointLine(points[i], "l");
}

void CEpsDevice::FlushPolyline() {
    // Two or more points are stroked, and a single point the buffer marks as a dot becomes dt;
    // anything else is dropped by Clear.
    if (polyline_.Count() >= 2) {
        file_.Text() += "np\r\n";
        AppendPolygonPath(polyline_.Data(), polyline_.Count());
        file_.Text() += "st\r\n";
    } else if (polyline_.IsDot()) {
        AppendPointLine(polyline_[0], "dt");
    }
    polyline_.Clear();
    // Flush writes only once a block has gathered, so small paths stay in memory.
    file_.Flush();
}

void CEpsDevice::MoveTo(double x, double y) {
    FlushPolyline();
    polyline_.AddPoint(x, y);
}

void CEpsDevice::LineTo(double x, double y) { polyline_.AddLineEnd(x, y); }

void CEpsDevice::FillPolygon(int32_t first, int32_t last, DevicePoint* points) {
    FlushPolyline();
    // An inverted or negative range draws nothing, though the pending polyline has already been
    // written.
    if (last < first || first < 0) return;
    file_.Text() += "np\r\n";
    // The range is inclusive: first 2 and last 5 give 4 points.
    AppendPolygonPath(points + first, uint64_t(last - first) + 1);
    file_.Text() += "f\r\n"; // the fill closes the path
    file_.Flush();
}

void CEpsDevice::FillPolyPolygon(DevicePoint* points, const uint32_t* counts, uint32_t polygonCount) {
    FlushPolyline();
    // All subpaths share one path, so eofill applies the even-odd rule across them and inner
    // polygons cut holes.
    file_.Text() += "np\r\n";
    // points advances by every count, zero ones included, so polygon k starts after all earlier
    // points.
    for (uint32_t k = 0; k < polygonCount; points += counts[k], ++k) {
        if (counts[k] == 0) continue;
        AppendPolygonPath(points, counts[k]);
        file_.Text() += "cp\r\n";
    }
    file_.Text() += "ef\r\n";
    file_.Flush();
}

void CEpsDevice::SetPen(ColorRef colour, double width) {
    // A width change counts only with pen widths on; otherwise a call with the same colour changes
    // nothing.
    if (colour == currentColour_ && (width == currentWidth_ || !UsePenWidths())) return;
    // The polyline so far is written through FlushPolyline before the new pen's operators follow.
    RestartPolylineAtLastPoint(polyline_, [this] { FlushPolyline(); });
    std::string& text = file_.Text();
    if (colour != currentColour_) {
        // Channels 0 to 255 become 0 to 1: red 255, green 128, blue 0 gives 1.000 0.502 0.000 sc.
        AppendFixed(text, gdi::redOf(colour) / 255.0, 3);
        text += ' ';
        AppendFixed(text, gdi::greenOf(colour) / 255.0, 3);
        text += ' ';
        AppendFixed(text, gdi::blueOf(colour) / 255.0, 3);
        text += " sc\r\n";
        currentColour_ = colour;
    }
    if (width != currentWidth_ && UsePenWidths()) {
        currentWidth_ = width;
        // Widths arrive in inches, at 72 points each: 0.01 gives 0.720 sw.
        AppendFixed(text, width * 72, 3);
        text += " sw\r\n";
    }
}

} // namespace tracemill::render
