#include "toolkit/read/dump_values.h"

#include <charconv>

namespace tracemill {

void dbAppendDumpValue(std::string& out, int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void dbAppendDumpValue(std::string& out, uint64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// The shortest text that reads back as the same double.
void dbAppendDumpValue(std::string& out, double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void dbAppendDumpValue(std::string& out, Handle value) { out += dbHandleToHex(value); }

void dbAppendDumpValue(std::string& out, const Point2& value) {
    out += '(';
    dbAppendDumpValue(out, value.x);
    out += ',';
    dbAppendDumpValue(out, value.y);
    out += ')';
}

void dbAppendDumpValue(std::string& out, const Point3& value) {
    out += '(';
    dbAppendDumpValue(out, value.x);
    out += ',';
    dbAppendDumpValue(out, value.y);
    out += ',';
    dbAppendDumpValue(out, value.z);
    out += ')';
}

// Quoted, with '"', '\' and every byte outside 0x20-0x7E escaped.
void dbAppendDumpValue(std::string& out, const std::string& value) {
    static const char digits[] = "0123456789ABCDEF";
    out += '"';
    for (unsigned char c : value) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c > 0x7E) {
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 0xF];
        } else {
            out += char(c);
        }
    }
    out += '"';
}

// "-" without a stream, else "#" and the bytes in hexadecimal.
void dbAppendDumpValue(std::string& out, const OwnedStream& value) {
    if (!value) {
        out += '-';
        return;
    }
    out += '#';
    out += dbBytesToHex(value.bytes().data(), value.size());
}

} // namespace tracemill
