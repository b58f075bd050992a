#include "toolkit/write/dxf/dxf_group_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "base/byte_order.h"
#include "base/math_constants.h"
#include "toolkit/core/audit_findings.h"
#include "toolkit/core/block_name_index.h"
#include "toolkit/core/code_page_text.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/error_meanings.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/version_index.h"
#include "toolkit/read/dxf_group_reader.h"
#include "toolkit/read/dxf_value_type.h"
#include "toolkit/write/byte_output.h"
#include "toolkit/write/dxf/shortest_decimal.h"
#include "toolkit/write/record_references.h"
#include "toolkit/write/save_driver.h"

namespace tracemill {
namespace {

// Bytes collected before they go to the file.

constexpr double kDegreesPerRadian = 180.0 / kPi;
constexpr char kHexDigits[] = "0123456789ABCDEF";

// The ASCII lines of the group codes below 1072, made when the program is built.
constexpr int kCodeLines = 1072;
struct CodeLine {
    char text[8];
    uint8_t length;
};
constexpr std::array<CodeLine, kCodeLines> makeCodeLines() {
    std::array<CodeLine, kCodeLines> made{};
    for (int code = 0; code < kCodeLines; ++code) {
        // Right-aligned in three columns (four for codes from 1000), then CR LF.
        char digits[4];
        int count = 0;
        for (int rest = code; count == 0 || rest > 0; rest /= 10)
            digits[count++] = char('0' + rest % 10);
        CodeLine& line = made[size_t(code)];
        int length = 0;
        for (int blank = count; blank < 3; ++blank)
            line.text[length++] = ' ';
        while (count > 0)
            line.text[length++] = digits[--count];
        line.text[length++] = '\r';
        line.text[length++] = '\n';
        line.length = uint8_t(length);
    }
    return made;
}
constexpr std::array<CodeLine, kCodeLines> kCodeLineTable = makeCodeLines();
const std::array<CodeLine, kCodeLines>& codeLines() { return kCodeLineTable; }

bool isBinary(const OutputContext& output) { return output.format == kSaveFormatBinaryDxf; }

void appendLineEnd(std::string& out) { out.append("\r\n", 2); }

void appendLe16(std::string& out, uint16_t value) {
    char bytes[2] = {char(value & 0xFF), char(value >> 8)};
    out.append(bytes, 2);
}

void appendLe32(std::string& out, uint32_t value) {
    uint8_t bytes[4];
    putLe32(bytes, value);
    out.append(reinterpret_cast<const char*>(bytes), 4);
}

void appendDoubleBytes(std::string& out, double value) {
    uint8_t bytes[8];
    putLe64(bytes, doubleBits(value));
    out.append(reinterpret_cast<const char*>(bytes), 8);
}

// An integer right-aligned in `width` columns.
void appendInteger(std::string& out, long long value, int width) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    const int length = int(result.ptr - digits);
    if (width > length) out.append(size_t(width - length), ' ');
    out.append(digits, size_t(length));
}

// A double that is NaN or infinite is written as 0.0, a zero as +0.0 and, with fewer decimals than
// the round-trip form, a subnormal too (the round-trip form keeps it, as the readers take it), except
// that a negative zero stays negative when the save keeps negative zeros (so that a file read back
// and saved again gives the same text).
double writableDouble(double value, bool keepNegativeZero = false, bool keepSubnormal = false) {
    if (!std::isfinite(value)) return 0.0;
    if (value == 0.0 || (!keepSubnormal && std::fpclassify(value) == FP_SUBNORMAL))
        return keepNegativeZero && std::signbit(value) ? -0.0 : 0.0;
    return value;
}

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// Fixed notation of a value below 1e9 with at most 9 decimals through one integer: the same
// digits as the exact decimal rounding, which is taken instead (false) when the scaled value
// lies too near a half for the product's rounding to be sure of the side.
bool fastFixed(double value, int precision, char* text, size_t& length) {
    if (precision < 1 || precision > 9 || !(std::fabs(value) < 1e9)) return false;
    const double scaled = std::fabs(value) * kPowersOfTen[precision];
    const double floor = std::floor(scaled);
    const double fraction = scaled - floor;
    if (std::fabs(fraction - 0.5) < 1e-6 * (1.0 + scaled * 1e-9)) return false;
    const uint64_t units = uint64_t(floor) + (fraction > 0.5 ? 1 : 0);
    const uint64_t scale = uint64_t(kPowersOfTen[precision]);
    char* p = text;
    if (value < 0.0 && units != 0) *p++ = '-';
    p = std::to_chars(p, p + 24, units / scale).ptr;
    *p++ = '.';
    uint64_t decimals = units % scale;
    for (int i = precision - 1; i >= 0; --i) {
        p[i] = char('0' + decimals % 10);
        decimals /= 10;
    }
    length = size_t(p + precision - text);
    return true;
}

// Fixed notation with `precision` decimals and at most precision - 1 trailing zeros removed;
// from 1e16 on scientific notation with an upper-case E and a two-digit exponent at least.
void appendFormattedDouble(std::string& out, double value, int precision) {
    char text[400];
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e16) {
        const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, precision);
        for (char* p = text; p < result.ptr; ++p) {
            if (*p == 'e') *p = 'E';
        }
        out.append(text, size_t(result.ptr - text));
        return;
    }
    size_t length = 0;
    if (!fastFixed(value, precision, text, length)) {
        const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, precision);
        length = size_t(result.ptr - text);
    }
    for (int removed = 0; removed < precision - 1 && length > 0 && text[length - 1] == '0'; ++removed) --length;
    out.append(text, length);
}

constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

constexpr uint64_t kPowersOfTenWhole[] = {1ull,
                                          10ull,
                                          100ull,
                                          1000ull,
                                          10000ull,
                                          100000ull,
                                          1000000ull,
                                          10000000ull,
                                          100000000ull,
                                          1000000000ull,
                                          10000000000ull,
                                          100000000000ull,
                                          1000000000000ull,
                                          10000000000000ull,
                                          100000000000000ull,
                                          1000000000000000ull,
                                          10000000000000000ull,
                                          100000000000000000ull,
                                          1000000000000000000ull,
                                          10000000000000000000ull};

// The decimal digits of a value at `p`, four at a time from the right; their count.
int putDigits(char* p, uint64_t value) {
    // floor(log10) from the bit length (1233 / 4096 just above log10 2), corrected once.
    const int guess = (std::bit_width(value | 1) * 1233) >> 12;
    const int length = guess + ((value | 1) >= kPowersOfTenWhole[guess] ? 1 : 0);
    char* q = p + length;
    while (value >= 10000) {
        const auto four = uint32_t(value % 10000);
        value /= 10000;
        q -= 4;
        std::memcpy(q, kDigitPairs + 2 * (four / 100), 2);
        std::memcpy(q + 2, kDigitPairs + 2 * (four % 100), 2);
    }
    auto rest = uint32_t(value);
    if (rest >= 100) {
        q -= 2;
        std::memcpy(q, kDigitPairs + 2 * (rest % 100), 2);
        rest /= 100;
    }
    if (rest >= 10) {
        q -= 2;
        std::memcpy(q, kDigitPairs + 2 * rest, 2);
    } else {
        *--q = char('0' + rest);
    }
    return length;
}

// The fixed notation of a decimal: its digits with the point placed by the exponent (a "0."
// and zeros before digits that are all decimals), and ".0" after an integer.
char* putFixedDecimal(char* p, bool negative, const ShortestDecimal& decimal) {
    char digits[24];
    const int length = putDigits(digits, decimal.significand);
    if (negative) *p++ = '-';
    const int point = length + decimal.exponent; // digits before the point
    if (decimal.exponent >= 0) {
        p = std::copy(digits, digits + length, p);
        p = std::fill_n(p, decimal.exponent, '0');
        *p++ = '.';
        *p++ = '0';
    } else if (point > 0) {
        p = std::copy(digits, digits + point, p);
        *p++ = '.';
        p = std::copy(digits + point, digits + length, p);
    } else {
        *p++ = '0';
        *p++ = '.';
        p = std::fill_n(p, -point, '0');
        p = std::copy(digits, digits + length, p);
    }
    return p;
}

// Room for a real in the round-trip form with a code line before it and a line end after it.
constexpr size_t kRoundTripLine = 64;

// The shortest text that reads back as the same double: fixed notation from 1e-6 to below 1e16
// (with a point and at least one decimal), else scientific notation with an upper-case E, a
// point in the mantissa and an exponent of two digits at least. At most 26 characters.
char* putRoundTripDouble(char* p, double value) {
    if (value == 0.0) {
        if (std::signbit(value)) *p++ = '-';
        return std::copy_n("0.0", 3, p);
    }
    const double magnitude = std::fabs(value);
    const bool fixed = magnitude >= 1e-6 && magnitude < 1e16;
    ShortestDecimal decimal;
    if (fixed && wrShortestDecimal(value, decimal))
        return putFixedDecimal(p, value < 0.0, decimal);
    char text[400];
    const auto result =
        std::to_chars(text, text + sizeof text, value, fixed ? std::chars_format::fixed : std::chars_format::scientific);
    const char* begin = text;
    const char* end = result.ptr;
    if (fixed) {
        p = std::copy(begin, end, p);
        if (std::find(begin, end, '.') == end) p = std::copy_n(".0", 2, p);
        return p;
    }
    const char* e = std::find(begin, end, 'e');
    p = std::copy(begin, e, p);
    if (std::find(begin, e, '.') == e) p = std::copy_n(".0", 2, p);
    *p++ = 'E';
    return std::copy(e + 1, end, p);
}

void appendRoundTripDouble(std::string& out, double value) {
    char text[kRoundTripLine];
    out.append(text, size_t(putRoundTripDouble(text, value) - text));
}

// A binary text longer than the format can hold is cut at a character boundary and the host
// is warned.
std::string_view binaryText(const OutputContext& output, std::string_view text) {
    if (text.size() <= kDxfBinaryTextLimit) return text;
    dbReportWarning(kWarningDxfTextCut);
    return text.substr(0, dbFittingLength(text, kDxfBinaryTextLimit, output.header.dwgcodepage));
}

// An ASCII text longer than a reader takes as a line is cut at a character boundary and the
// host is warned (what can be left out whole, an extended record's value, is left out before).
std::string_view asciiText(const OutputContext& output, std::string_view text) {
    if (text.size() <= kMaxDxfLineLength) return text;
    dbReportWarning(kWarningDxfTextCut);
    return text.substr(0, dbFittingLength(text, kMaxDxfLineLength, output.header.dwgcodepage));
}

// Whether a text holds a CR or an LF. Texts are mostly short names and handles: eight bytes are
// tested at a time (in a word x, (x - 0x0E..0E) & ~x & 0x80..80 marks at least every byte below
// 0x0E, so a word without a mark has neither), the rest one by one.
bool hasLineBreak(std::string_view text) {
    const char* p = text.data();
    const size_t n = text.size();
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        if (((word - 0x0E0E0E0E0E0E0E0Eull) & ~word & 0x8080808080808080ull) == 0) continue;
        for (size_t k = i; k < i + 8; ++k)
            if (p[k] == '\n' || p[k] == '\r') return true;
    }
    for (; i < n; ++i)
        if (p[i] == '\n' || p[i] == '\r') return true;
    return false;
}

// An integer value in the width that the code's binary form gives it.
void appendBinaryInteger(std::string& out, int code, int32_t value) {
    switch (dxfCodeForm(uint16_t(code)).binary) {
    case DxfBinaryForm::Byte: out.push_back(char(value & 0xFF)); break;
    case DxfBinaryForm::Int32:
    case DxfBinaryForm::Int32AsText: appendLe32(out, uint32_t(value)); break;
    default: appendLe16(out, uint16_t(value)); break;
    }
}

int putInteger(OutputContext& output, int code, int32_t value, int asciiWidth) {
    if (!wrDxfGroupCode(output, code)) return 0;
    std::string& out = output.pending;
    if (isBinary(output)) {
        appendBinaryInteger(out, code, value);
    } else {
        appendInteger(out, value, asciiWidth);
        appendLineEnd(out);
    }
    return wrFlushIfFull(output);
}

bool isSymbolNameReplaced(uint8_t byte) {
    return byte == ' ' || byte == '(' || byte == ')' || byte == '[' || byte == ']' || byte == 0xBD;
}

int32_t budgetOfBlock(const Drawing& drawing, const OutputContext* output, std::string_view blockName, int32_t& position) {
    position = 0;
    int32_t index = 0;
    Handle block;
    for (const BlockNode& node : drawing.blocks) {
        if (dbEqualsNoCase(node.record.name, blockName)) {
            position = index;
            block = node.record.handle;
            break;
        }
        ++index;
    }
    return output && !block.isNull() ? wrXrefNameBudget(*output, block) : 26;
}

std::string convertPlainName(std::string_view name, int32_t number, int limit, int codePage) {
    std::string result;
    const int length = dbCountChars(name, codePage);
    if (length > limit) {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, (long long)std::max<int32_t>(number, 0)).ptr;
        const int numberDigits = int(end - digits);
        std::string_view cursor = name;
        dbCopyChars(result, cursor, std::max(0, limit - numberDigits), codePage);
        result.append(digits, size_t(numberDigits));
    } else {
        result.assign(name);
    }
    for (size_t i = 0; i < result.size();) {
        const int width = std::max(1, dbCharWidth(std::string_view(result).substr(i), codePage));
        if (width == 1 && isSymbolNameReplaced(uint8_t(result[i]))) result[i] = '_';
        i += size_t(width);
    }
    dbUpperCaseCp(result, codePage);
    return result;
}

} // namespace

void DxfNumberFormats(OutputContext& output, int16_t keepNegativeZero, int16_t decimals, int16_t forceZ) {
    DxfNumberFormat& numbers = output.numbers;
    numbers.keepNegativeZero = keepNegativeZero;
    numbers.roundTrip = decimals < 0 || decimals > 16;
    numbers.precision = numbers.roundTrip ? 6 : decimals;
    numbers.integerWidth = numbers.precision;
    numbers.forceZ = forceZ;
    numbers.zeroThreshold = numbers.roundTrip ? 0.0 : 0.5 * std::pow(0.1, numbers.precision);
    output.entitySwitch = forceZ;
}

namespace {

// Room for any group code in either form (an ASCII code line of a code past the table has at
// most 11 characters and its line end).
constexpr size_t kCodeRoom = 16;

// The ASCII line of a code past the table at `p`; its length.
[[gnu::noinline]] size_t putCodeLine(char* p, int code) {
    std::string line;
    appendInteger(line, code, 3);
    appendLineEnd(line);
    std::memcpy(p, line.data(), line.size());
    return line.size();
}

// The group code's bytes at `p`; their count.
size_t putGroupCode(char* p, const OutputContext& output, int code) {
    if (isBinary(output)) {
        if (output.versionIndex < kVersionAC1012 && code >= 0 && code <= 254) {
            p[0] = char(code);
            return 1;
        }
        size_t length = 0;
        if (output.versionIndex < kVersionAC1012) p[length++] = char(0xFF);
        p[length++] = char(code & 0xFF);
        p[length++] = char((code >> 8) & 0xFF);
        return length;
    }
    if (code >= 0 && code < kCodeLines) {
        const CodeLine& line = codeLines()[size_t(code)];
        std::memcpy(p, line.text, sizeof line.text);
        return line.length;
    }
    return putCodeLine(p, code);
}

// The longest text that goes out with its code and end as one piece.
constexpr size_t kShortText = 48;

} // namespace

int wrDxfGroupCode(OutputContext& output, int code) {
    char bytes[kCodeRoom];
    output.pending.append(bytes, putGroupCode(bytes, output, code));
    return 1;
}

int wrDxfChar(OutputContext& output, int code, char value) {
    if (!wrDxfGroupCode(output, code)) return 0;
    std::string& out = output.pending;
    if (isBinary(output)) {
        appendLe16(out, uint16_t(int16_t(value)));
    } else {
        out.push_back(value);
        appendLineEnd(out);
    }
    return wrFlushIfFull(output);
}

int wrDxfInt8(OutputContext& output, int code, int8_t value) {
    return putInteger(output, code, value, output.numbers.integerWidth);
}

int wrDxfInt16(OutputContext& output, int code, int16_t value) {
    return putInteger(output, code, value, output.numbers.integerWidth);
}

int wrDxfInt32(OutputContext& output, int code, int32_t value) { return putInteger(output, code, value, 9); }

namespace {

// The ASCII form of a real at the number settings (without the line end).
void appendDxfDouble(std::string& out, const DxfNumberFormat& numbers, double value) {
    value = writableDouble(value, numbers.keepNegativeZero != 0, numbers.roundTrip);
    if (value == 0.0 || std::fabs(value) <= numbers.zeroThreshold) {
        if (numbers.keepNegativeZero && std::signbit(value)) out.push_back('-');
        out.append("0.0");
    } else if (numbers.roundTrip) {
        appendRoundTripDouble(out, value);
    } else {
        appendFormattedDouble(out, value, numbers.precision);
    }
}

} // namespace

namespace {

// An ASCII group of a real in the round-trip form: code line, value and line end in one piece
// (the most frequent group of an ASCII file).
int putRoundTripGroup(OutputContext& output, int code, double value) {
    if (code < 0 || code >= kCodeLines) {
        wrDxfGroupCode(output, code);
        appendRoundTripDouble(output.pending, value);
        appendLineEnd(output.pending);
        return wrFlushIfFull(output);
    }
    char line[sizeof(CodeLine::text) + kRoundTripLine];
    const CodeLine& codeLine = codeLines()[size_t(code)];
    std::memcpy(line, codeLine.text, sizeof codeLine.text);
    char* p = putRoundTripDouble(line + codeLine.length, value);
    *p++ = '\r';
    *p++ = '\n';
    output.pending.append(line, size_t(p - line));
    return wrFlushIfFull(output);
}

} // namespace

std::string wrFormatDxfDouble(const DxfNumberFormat& numbers, double value) {
    std::string text;
    appendDxfDouble(text, numbers, value);
    return text;
}

std::string wrFormatDxfDoubleFull(double value) {
    std::string text;
    appendRoundTripDouble(text, std::isfinite(value) ? value : 0.0);
    return text;
}

int wrDxfDouble(OutputContext& output, int code, double value) {
    std::string& out = output.pending;
    if (isBinary(output) && output.versionIndex >= kVersionAC1012) {
        // Code and value in one piece: the most frequent group of a binary file.
        uint8_t bytes[10];
        bytes[0] = uint8_t(code & 0xFF);
        bytes[1] = uint8_t((code >> 8) & 0xFF);
        // A reader takes a binary -0.0 as 0.0.
        const uint64_t bits = doubleBits(writableDouble(value, false, output.numbers.roundTrip));
        if constexpr (std::endian::native == std::endian::little) std::memcpy(bytes + 2, &bits, 8);
        else putLe64(bytes + 2, bits);
        out.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
        return wrFlushIfFull(output);
    }
    if (!isBinary(output) && output.numbers.roundTrip)
        return putRoundTripGroup(output, code, writableDouble(value, output.numbers.keepNegativeZero != 0, true));
    if (!wrDxfGroupCode(output, code)) return 0;
    if (isBinary(output)) {
        appendDoubleBytes(out, writableDouble(value, false, output.numbers.roundTrip));
    } else {
        appendDxfDouble(out, output.numbers, value);
        appendLineEnd(out);
    }
    return wrFlushIfFull(output);
}

int wrDxfDoubleFull(OutputContext& output, int code, double value) {
    if (!std::isfinite(value)) value = 0.0;
    if (!isBinary(output)) return putRoundTripGroup(output, code, value);
    if (!wrDxfGroupCode(output, code)) return 0;
    appendDoubleBytes(output.pending, value);
    return wrFlushIfFull(output);
}

int wrDxfAngle(OutputContext& output, int code, double radians) {
    return wrDxfDouble(output, code, radians * kDegreesPerRadian);
}

namespace {

// A text value never holds a line break: in an ASCII file it would end the value's line and
// make the rest a group of its own, and careful readers refuse it in either form (a name of a
// damaged drawing can hold one). It is written as the format writes control characters in
// texts, "^J" and "^M".
[[gnu::noinline]] int putTextWithoutBreaks(OutputContext& output, int code, std::string_view text) {
    std::string withoutBreaks;
    for (const char c : text) {
        if (c == '\n') withoutBreaks.append("^J");
        else if (c == '\r') withoutBreaks.append("^M");
        else withoutBreaks.push_back(c);
    }
    return wrDxfString(output, code, withoutBreaks);
}

} // namespace

int wrDxfString(OutputContext& output, int code, std::string_view text) {
    if (hasLineBreak(text)) [[unlikely]]
        return putTextWithoutBreaks(output, code, text);
    std::string converted;
    if (output.filePage.converts()) [[unlikely]]
        text = wrTextForFile(output.filePage, text, converted);
    const bool binary = isBinary(output);
    text = binary ? binaryText(output, text) : asciiText(output, text);
    std::string& out = output.pending;
    if (text.size() <= kShortText) {
        // Code, text and end as one piece: handles, names and class markers.
        char piece[kCodeRoom + kShortText + 2];
        size_t length = putGroupCode(piece, output, code);
        std::memcpy(piece + length, text.data(), text.size());
        length += text.size();
        if (binary) {
            piece[length++] = '\0';
        } else {
            piece[length++] = '\r';
            piece[length++] = '\n';
        }
        out.append(piece, length);
        return wrFlushIfFull(output);
    }
    wrDxfGroupCode(output, code);
    out.append(text);
    if (binary) out.push_back('\0');
    else appendLineEnd(out);
    return wrFlushIfFull(output);
}

int wrDxfTextAsRead(OutputContext& output, int code, std::string_view text) {
    const DxfBinaryForm form = dxfCodeForm(uint16_t(code)).binary;
    const bool number =
        form == DxfBinaryForm::Int32AsText || form == DxfBinaryForm::DoubleAsText || form == DxfBinaryForm::Int64AsText;
    if (!number || !isBinary(output)) return wrDxfString(output, code, text);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (form == DxfBinaryForm::DoubleAsText) {
        double value = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        if (!wrDxfGroupCode(output, code)) return 0;
        appendDoubleBytes(output.pending, writableDouble(value));
        return wrFlushIfFull(output);
    }
    int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (form == DxfBinaryForm::Int32AsText) return putInteger(output, code, int32_t(value), 9);
    if (!wrDxfGroupCode(output, code)) return 0;
    uint8_t bytes[8];
    putLe64(bytes, uint64_t(value));
    output.pending.append(reinterpret_cast<const char*>(bytes), 8);
    return wrFlushIfFull(output);
}

bool wrDxfTextFitsLine(const OutputContext& output, std::string_view text) {
    if (isBinary(output)) return text.size() <= kDxfBinaryTextLimit;
    // Each control character, caret and line break takes two bytes escaped; a caret at the end
    // one more.
    size_t length = text.size() + (!text.empty() && text.back() == '^' ? 1 : 0);
    for (const char c : text) {
        if (uint8_t(c) < 0x20 || c == '^') ++length;
    }
    return length <= kMaxDxfLineLength;
}

int wrDxfEscapedString(OutputContext& output, int code, std::string_view text, int codePage) {
    // A text without control characters and carets is its own escaped form, in any code page
    // (the bytes of a double-byte character or an escape are written as they are).
    if (std::none_of(text.begin(), text.end(), [](char c) { return uint8_t(c) < 0x20 || c == '^'; }))
        return wrDxfString(output, code, text);
    std::string escaped;
    escaped.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size();) {
        const int width = std::max(1, dbCharWidth(text.substr(i), codePage));
        if (width > 1) {
            // A double-byte character, or a "\U+XXXX" or "\M+NXXXX" escape: kept whole.
            escaped.append(text.substr(i, size_t(width)));
        } else {
            const uint8_t byte = uint8_t(text[i]);
            if (byte < 0x20) {
                escaped.push_back('^');
                escaped.push_back(char(byte + 0x40));
            } else if (byte == '^') {
                escaped.append("^ ");
            } else {
                escaped.push_back(char(byte));
            }
        }
        i += size_t(width);
    }
    if (!text.empty() && text.back() == '^') escaped.push_back(' ');
    return wrDxfString(output, code, escaped);
}

namespace {

// The group codes of references to other records: pointers, owners and reactors.
bool isReference(int code) {
    return (code >= 320 && code <= 369) || (code >= 390 && code <= 399) || code == 480 || code == 481;
}

} // namespace

namespace {

// wrReferenceNamesRecord, remembering the last answer while the handle and what it came from stay.
bool namesRecordRemembered(OutputContext& output, Handle handle) {
    OutputContext::NamedReference& last = output.lastReference;
    if (last.handle != handle || last.index != output.namedHandles ||
        last.outside != output.handlesOutsideTheIndex.size() || last.notCarried != output.handlesNotCarried.size() ||
        last.endGiven != output.endGivenHandle) {
        last = {handle,
                output.namedHandles,
                output.handlesOutsideTheIndex.size(),
                output.handlesNotCarried.size(),
                output.endGivenHandle,
                wrReferenceNamesRecord(output, handle)};
    }
    return last.named;
}

} // namespace

int wrDxfHandle(OutputContext& output, int code, Handle handle) {
    if (isReference(code) && !namesRecordRemembered(output, handle)) {
        wrNoteReferenceLeftOut(output, handle);
        handle = Handle();
    }
    // Upper-case hexadecimal digits from the right.
    char hex[16];
    char* p = hex + sizeof hex;
    uint64_t value = handle.value;
    do {
        *--p = kHexDigits[value & 15];
        value >>= 4;
    } while (value != 0);
    return wrDxfString(output, code, std::string_view(p, size_t(hex + sizeof hex - p)));
}

int wrDxfRecordHandle(OutputContext& output, int code, Handle handle) {
    if (!handle.isNull() && !output.writtenHandles.insert(handle.value)) {
        if (gSystemContext) gSystemContext->errorHandle = handle;
        return dbSetErrorAbout(kErrorHandleWrittenTwice, "handle " + dbAuditHandleText(handle));
    }
    return wrDxfHandle(output, code, handle);
}

int wrDxfBinaryChunk(OutputContext& output, int code, std::span<const uint8_t> bytes) {
    if (bytes.size() > 255) bytes = bytes.first(255);
    if (!wrDxfGroupCode(output, code)) return 0;
    std::string& out = output.pending;
    if (isBinary(output)) {
        out.push_back(char(bytes.size()));
        out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    } else {
        for (uint8_t byte : bytes) {
            out.push_back(kHexDigits[byte >> 4]);
            out.push_back(kHexDigits[byte & 15]);
        }
        appendLineEnd(out);
    }
    return wrFlushIfFull(output);
}

int wrDxfBinaryChunks(OutputContext& output, int code, std::span<const uint8_t> bytes, size_t largest) {
    largest = std::clamp<size_t>(largest, 1, 255);
    for (size_t offset = 0; offset < bytes.size(); offset += largest) {
        if (!wrDxfBinaryChunk(output, code, bytes.subspan(offset, std::min(largest, bytes.size() - offset)))) return 0;
    }
    return 1;
}

int wrDxfPoint2dFull(OutputContext& output, int code, const Point2& point) {
    return wrDxfDoubleFull(output, code, point.x) && wrDxfDoubleFull(output, code + 10, point.y);
}

int wrDxfPoint3dFull(OutputContext& output, int code, const Point3& point) {
    return wrDxfDoubleFull(output, code, point.x) && wrDxfDoubleFull(output, code + 10, point.y) &&
           wrDxfDoubleFull(output, code + 20, point.z);
}

int wrSymbolNameLimit() { return kSymbolNameLimit; }

std::string wrConvertSymbolName(const Drawing& drawing, const OutputContext* output, std::string_view name,
                                int32_t number, int limit) {
    // The output's code page: the one its reader takes the names with.
    const int codePage = output ? output->header.dwgcodepage : drawing.header ? drawing.header->dwgcodepage : 0;
    const size_t bar = dbFindChar(name, '|', codePage);
    if (bar == std::string_view::npos) return convertPlainName(name, number, limit, codePage);
    const std::string_view prefix = name.substr(0, bar);
    int32_t position = 0;
    const int32_t budget = prefix.empty() ? 26 : budgetOfBlock(drawing, output, prefix, position);
    std::string result = convertPlainName(prefix, position, budget, codePage);
    result.push_back('|');
    result += convertPlainName(name.substr(bar + 1), number, 26, codePage);
    return result;
}

int wrDxfSymbolName(const Drawing& drawing, OutputContext& output, int code, std::string_view name, int32_t number,
                    int limit) {
    if (output.versionIndex >= kVersionAC1015) return wrDxfString(output, code, name);
    return wrDxfString(output, code, wrConvertSymbolName(drawing, &output, name, number, limit));
}

int wrDxfHeaderName(OutputContext& output, std::string_view name) {
    std::string text = "$";
    text += name;
    return wrDxfString(output, 9, text);
}

int wrDxfHeaderString(OutputContext& output, std::string_view name, int code, std::string_view text) {
    return wrDxfHeaderName(output, name) && wrDxfString(output, code, text);
}

int wrDxfHeaderInt16(OutputContext& output, std::string_view name, int code, int16_t value) {
    return wrDxfHeaderName(output, name) && wrDxfInt16(output, code, value);
}

int wrDxfHeaderDouble(OutputContext& output, std::string_view name, double value) {
    return wrDxfHeaderName(output, name) && wrDxfDouble(output, 40, value);
}

int wrDxfHeaderAngle(OutputContext& output, std::string_view name, double radians) {
    return wrDxfHeaderName(output, name) && wrDxfAngle(output, 50, radians);
}

int wrDxfHeaderPoint2d(OutputContext& output, std::string_view name, int code, const Point2& point) {
    return wrDxfHeaderName(output, name) && wrDxfDouble(output, code, point.x) &&
           wrDxfDouble(output, code + 10, point.y);
}

int wrDxfHeaderPoint3d(OutputContext& output, std::string_view name, int code, const Point3& point) {
    return wrDxfHeaderName(output, name) && wrDxfDouble(output, code, point.x) &&
           wrDxfDouble(output, code + 10, point.y) && wrDxfDouble(output, code + 20, point.z);
}

int wrDxfHeaderPoint3dFull(OutputContext& output, std::string_view name, int code, const Point3& point) {
    return wrDxfHeaderName(output, name) && wrDxfPoint3dFull(output, code, point);
}

int wrDxfHeaderDate(OutputContext& output, std::string_view name, const HeaderDate& date, int style) {
    return wrDxfHeaderName(output, name) && wrDxfDateValue(output, 40, date, style);
}

int wrDxfDateValue(OutputContext& output, int code, const HeaderDate& date, int style) {
    // The middle of the millisecond: a reader that truncates to the millisecond gets the stored
    // one back (nine decimals of a day resolve 0.09 ms).
    const double value = double(date.day) + (double(date.milliseconds) + 0.5) * 1.1574074074074074e-08;
    if (isBinary(output)) return wrDxfDouble(output, code, value);
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, style == 9 ? 9 : 10);
    return wrDxfString(output, code, std::string_view(text, size_t(result.ptr - text)));
}

} // namespace tracemill
