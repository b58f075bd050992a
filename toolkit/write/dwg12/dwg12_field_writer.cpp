/*
 * Encodes DWG field values into a byte vector, little-endian: doubles sanitized as the reader
 * would read them, fixed-width names and length-prefixed texts in the file's code page, and
 * extrusions only when they differ from the default. A text that cannot fit marks the writer
 * failed instead of being written.
 */
#include "toolkit/write/dwg12/dwg12_field_writer.h"

#include "toolkit/core/code_page_text.h"
#include "toolkit/core/code_pages.h"
#include "toolkit/core/system_context.h"
#include "toolkit/read/sanitize_double.h"
#include "toolkit/write/dxf/dxf_group_writer.h"

namespace tracemill {
namespace {

bool holdsDoubleByteCharacters(std::string_view text, int codePage) {
    for (unsigned char c : text) {
        if (dbIsLeadByte(c, codePage)) return true;
    }
    return false;
}

} // namespace

// Gives a double as the reader would read it back from its bits, so zero and equality tests match
// the written file.
double Dwg12FieldWriter::readAs(double v) {
    return SanitizeDouble(doubleBits(v));
}

void wrDwg12PutShort(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void wrDwg12PutDouble(std::vector<uint8_t>& out, double value) {
    uint8_t bytes[8];
    putLe64(bytes, doubleBits(Dwg12FieldWriter::readAs(value)));
    out.insert(out.end(), bytes, bytes + 8);
}

void Dwg12FieldWriter::putDouble(double v) {
    wrDwg12PutDouble(out_, v);
}

void Dwg12FieldWriter::name(std::string& value, size_t width) {
    std::string room;
    const std::string_view v = filePage_ ? wrTextForFile(*filePage_, value, room) : std::string_view(value);
    size_t length = v.size();
    // Example: a 40-byte name in a 32-byte field is cut to a length that fits 32 in the code page,
    // warned about, and padded with zeros to 32.
    if (length > width) {
        length = dbFittingLength(v, width, codePage_);
        dbReportWarning(kWarningDxfTextCut);
    }
    out_.insert(out_.end(), v.begin(), v.begin() + ptrdiff_t(length));
    out_.insert(out_.end(), width - length, 0);
}

void Dwg12FieldWriter::text(std::string& value, size_t max) {
    std::string room;
    std::string_view v = filePage_ ? wrTextForFile(*filePage_, value, room) : std::string_view(value);
    // A text that fits its field, longer by the escapes of its characters, is cut to the field.
    if (v.size() > max && value.size() <= max) {
        v = v.substr(0, dbFittingLength(v, max, codePage_));
        dbReportWarning(kWarningDxfTextCut);
    }
    // Text holding lead bytes of the code page gets two zero bytes after it, counted in the
    // length.
    const size_t padding = holdsDoubleByteCharacters(v, codePage_) ? 2 : 0;
    size_t length = v.size() + padding;
    // An oversize text marks the writer failed and is written as a zero length with no bytes.
    if (length > max || length > 0xFFFF) {
        failed_ = true;
        length = 0;
    }
    wrDwg12PutShort(out_, uint16_t(length));
    if (length == 0) return;
    out_.insert(out_.end(), v.begin(), v.end());
    out_.insert(out_.end(), padding, 0);
}

void Dwg12FieldWriter::ext(uint32_t bit) {
    if (!header) return;
    const Point3& e = header->extrusion();
    // The default extrusion (0, 0, 1), compared after readAs, is not written and sets no option
    // bit.
    if (readAs(e.x) == 0.0 && readAs(e.y) == 0.0 && readAs(e.z) == 1.0) return;
    announce(bit);
    Point3 extrusion = e;
    rd3(extrusion);
}

} // namespace tracemill
