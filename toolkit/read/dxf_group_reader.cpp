#include "toolkit/read/dxf_group_reader.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>

#include "base/byte_order.h"
#include "toolkit/core/code_page_unicode.h"
#include "toolkit/core/hex_text.h"
#include "toolkit/core/system_context.h"
#include "toolkit/read/dxf_utf8_texts.h"
#include "toolkit/read/dxf_value_type.h"
#include "toolkit/read/sanitize_double.h"

namespace tracemill {
namespace {

enum class LineResult { Line, End, TooLong };

bool isLineText(uint8_t c) {
    return c >= 32 || c == '\t';
}
bool isLineEnd(uint8_t c) {
    return c == '\r' || c == '\n';
}

// The first byte from `i` on that ends the text of a line (a control character other than the
// tab), or `n`. Eight bytes are tested at a time: in a word x, (x - 0x20..20) & ~x & 0x80..80
// marks bytes below 0x20, and its lowest mark is always a true one.
size_t findCut(const uint8_t* p, size_t i, size_t n) {
    while (i + 8 <= n) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        const uint64_t below = (word - 0x2020202020202020ull) & ~word & 0x8080808080808080ull;
        if (below == 0) {
            i += 8;
            continue;
        }
        const size_t k = i + size_t(std::countr_zero(below) >> 3);
        if (p[k] != '\t') return k;
        i = k + 1;
    }
    while (i < n && isLineText(p[i]))
        ++i;
    return i;
}

// Consumes a line end and its partner: CR LF and LF CR each end one line.
void consumeLineEnd(BufferedInput& in) {
    const uint8_t end = *in.data();
    in.advance(1);
    if (in.fill(1)) {
        const uint8_t next = *in.data();
        if (isLineEnd(next) && next != end) in.advance(1);
    }
}

// The common case of a line: it ends at its cut, and the byte after the end lies among the `n`
// bytes at `p` too, so its text (`length` bytes at p) can be viewed where it is. The bytes the
// line takes with its end; 0 when the line is not such a one.
inline size_t plainLine(const uint8_t* p, size_t n, size_t& length) {
    const size_t cut = findCut(p, 0, n);
    if (cut + 1 >= n || !isLineEnd(p[cut]) || cut > kMaxDxfLineLength) return 0;
    length = cut;
    const uint8_t next = p[cut + 1];
    return cut + (isLineEnd(next) && next != p[cut] ? 2 : 1);
}

// Reads one line, cut at its first control character other than the tab. `line` views the
// text until the next read of the input.
LineResult readCutLine(DxfGroupReader& reader, std::string_view& line) {
    BufferedInput& in = reader.input;
    {
        const uint8_t* p = in.data();
        size_t length = 0;
        if (const size_t used = plainLine(p, in.available(), length)) [[likely]] {
            in.advance(used);
            line = std::string_view(reinterpret_cast<const char*>(p), length);
            return LineResult::Line;
        }
    }
    size_t scanned = 0;    // bytes of the line examined, from in.data()
    size_t textLength = 0; // the text before the cut, once found
    bool cut = false;
    bool spilled = false; // the text moved to lineSpill because the window had to move on
    for (;;) {
        const uint8_t* p = in.data();
        const size_t available = in.available();
        size_t i = scanned;
        if (!cut) {
            i = findCut(p, i, available);
            if (i > kMaxDxfLineLength) return LineResult::TooLong;
            if (i < available) {
                cut = true;
                textLength = i;
                if (!isLineEnd(p[i])) ++i;
            }
        }
        if (cut)
            while (i < available && !isLineEnd(p[i]))
                ++i;
        if (i < available) {
            // The line ends at i. Its partner may lie beyond the window: keep the text first.
            if (!spilled && i + 1 >= available) {
                reader.lineSpill.assign(reinterpret_cast<const char*>(p), textLength);
                spilled = true;
            }
            in.advance(i);
            consumeLineEnd(in);
            line = spilled ? std::string_view(reader.lineSpill)
                           : std::string_view(reinterpret_cast<const char*>(p), textLength);
            return LineResult::Line;
        }
        // The window ends inside the line.
        if (cut) {
            if (!spilled) reader.lineSpill.assign(reinterpret_cast<const char*>(p), textLength);
            spilled = true;
            in.advance(available); // what follows the cut is dropped
            scanned = 0;
        } else {
            scanned = available;
        }
        if (!in.fill(in.available() + 1)) {
            // The file ends: so does the line, if it has anything.
            if (!cut && !spilled && in.available() == 0) return LineResult::End;
            if (!cut) reader.lineSpill.assign(reinterpret_cast<const char*>(in.data()), in.available());
            in.advance(in.available());
            line = reader.lineSpill;
            return LineResult::Line;
        }
    }
}

// Passes over the rest of a line too long to read, up to and including its end.
void skipRestOfLine(BufferedInput& in) {
    for (;;) {
        const uint8_t* p = in.data();
        const size_t available = in.available();
        size_t i = 0;
        while (i < available && !isLineEnd(p[i]))
            ++i;
        if (i < available) {
            in.advance(i);
            consumeLineEnd(in);
            return;
        }
        in.advance(available);
        if (!in.fill(1)) return;
    }
}

int failBadLine(DxfGroupReader& reader, int error) {
    reader.lineError = error;
    dbNotifyError(kErrorReasonBadDxfLine);
    return dbSetError(error);
}

// The leading integer of a text as the C library's atoi reads it (blanks, a sign, digits up to
// the first other character), wrapping modulo 2^32.
uint32_t leadingInteger(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + uint32_t(text[i] - '0');
    return negative ? 0u - value : value;
}

// Whether nothing but blanks follows position `at` of a text.
bool onlyBlanksFrom(std::string_view text, size_t at) {
    for (; at < text.size(); ++at)
        if (text[at] != ' ' && text[at] != '\t') return false;
    return true;
}

// The leading decimal number of a text; none when it has none, and for infinities and NaNs
// (which read as 0.0). `whole` tells whether nothing but blanks follows it.
std::optional<double> leadingReal(std::string_view text, bool& whole) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i < text.size() && text[i] == '+') ++i;
    double value = 0.0;
    auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
    whole = onlyBlanksFrom(text, size_t(end - text.data()));
    return value;
}

// A handle from hexadecimal text. A text of more than 16 characters cannot be a handle and
// gives the null handle; a character that is not a hexadecimal digit counts as 0.
Handle handleFromHex(std::string_view text) {
    return text.size() > 16 ? Handle() : dbHexToHandle(text);
}

bool hasLetter(std::string_view text) {
    for (char c : text)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    return false;
}

// Sets a text without the general replace of std::string::assign (the text never overlaps the
// input window).
void setText(std::string& text, const char* bytes, size_t length) {
    text.clear();
    text.append(bytes, length);
}

// Where the leading integer of a text, as leadingInteger reads it, ends.
size_t leadingIntegerEnd(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    return i;
}

// The group code of a code line: its leading integer, as leadingInteger reads it; false when
// the line has a letter anywhere. `whole` tells whether nothing but blanks follows the number
// ("1.5" is read as 1, and is not whole). Lines of digits alone (the usual ones) take one pass.
bool groupCode(std::string_view line, uint16_t& code, bool& whole) {
    size_t i = 0;
    while (i < line.size() && line[i] == ' ')
        ++i;
    uint32_t value = 0;
    const size_t digits = i;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
        value = value * 10 + uint32_t(line[i] - '0');
    whole = true;
    if (i == line.size() && i > digits) {
        code = uint16_t(value);
        return true;
    }
    if (hasLetter(line)) return false;
    code = uint16_t(leadingInteger(line));
    whole = onlyBlanksFrom(line, leadingIntegerEnd(line));
    return true;
}

// Whether the caller leaves the text of a group of the code unread (rdDxfReadGroupWithout).
inline bool leavesText(uint16_t code, DxfValueType type, uint8_t unreadText) {
    if ((unreadText & kDxfTextOfNumbers) &&
        (type == DxfValueType::Real || type == DxfValueType::Short || type == DxfValueType::Long))
        return true;
    return (unreadText & kDxfTextOfRecordParts) && (code == 5 || code == 100 || code == 330);
}

// Whether the caller leaves the handle of a group of the code unread: an owner's, with the
// record's parts.
inline bool leavesHandle(uint16_t code, uint8_t unreadText) {
    return (unreadText & kDxfTextOfRecordParts) && code == 330;
}

// Whether a text starts with an integer as leadingInteger reads one (blanks, a sign, a digit);
// a text without one reads as 0.
bool startsWithInteger(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

// How the value of a number group reads: wholly, as the number at its start with more after
// it ("199,68" as 199), or not at all (as 0).
enum class NumberRead { Whole, WithText, None };

NumberRead integerRead(std::string_view value) {
    if (!startsWithInteger(value)) return NumberRead::None;
    return onlyBlanksFrom(value, leadingIntegerEnd(value)) ? NumberRead::Whole : NumberRead::WithText;
}

// Converts the value of the current group, and tells how a number group's value read.
NumberRead convertAsciiValue(DxfGroup& group, std::string_view value, uint8_t unreadText) {
    const DxfValueType type = dxfValueType(group.code);
    NumberRead number = NumberRead::Whole;
    switch (type) {
    case DxfValueType::Real: {
        bool whole = true;
        const std::optional<double> real = leadingReal(value, whole);
        group.real = real.value_or(0.0);
        number = !real ? NumberRead::None : whole ? NumberRead::Whole : NumberRead::WithText;
        break;
    }
    case DxfValueType::Short:
        group.shortValue = int16_t(uint16_t(leadingInteger(value)));
        number = integerRead(value);
        break;
    case DxfValueType::Long:
        group.longValue = int32_t(leadingInteger(value));
        number = integerRead(value);
        break;
    case DxfValueType::Handle:
        if (!leavesHandle(group.code, unreadText)) group.handle = handleFromHex(value);
        break;
    default:
        break;
    }
    if (unreadText && leavesText(group.code, type, unreadText)) return number;
    if (group.code == 0 || group.code == 2) {
        size_t length = value.size();
        while (length > 1 && value[length - 1] == ' ')
            --length;
        value = value.substr(0, length);
    }
    setText(group.text, value.data(), value.size());
    return number;
}

// Notes a line whose number did not read whole, at its position: each once, however often
// the load's passes read it.
[[gnu::noinline]] void noteNumberLine(DxfNotANumber& seen, uint16_t code, uint64_t position, std::string_view line) {
    if (seen.positions.size() >= kMaxNotANumberPositions || !seen.positions.insert(position).second) return;
    if (seen.positions.size() == 1 || position < seen.firstPosition) {
        seen.firstPosition = position;
        seen.firstCode = code;
        seen.firstText.assign(line.substr(0, 80));
    }
}

// The usual code line, read in one pass: blanks, digits and its line end, with the byte after
// the end among the `n` bytes at `p` (as plainLine asks). The code is the one groupCode reads
// from such a line. The bytes the line takes with its end; 0 when the line is not such a one.
// The usual code line of all, in three columns with the code right-aligned and CR LF, read
// from its five bytes: the code plainCodeLine reads from it. 5, or 0 for any other line.
[[gnu::always_inline]] inline size_t threeColumnCodeLine(const uint8_t* p, size_t n, uint16_t& code) {
    if (n < 5 || p[3] != '\r' || p[4] != '\n') return 0;
    const uint32_t a = uint8_t(p[0] - '0'), b = uint8_t(p[1] - '0'), c = uint8_t(p[2] - '0');
    if (c > 9) return 0;
    if (b <= 9 && a <= 9) {
        code = uint16_t(a * 100 + b * 10 + c);
        return 5;
    }
    if (b <= 9 && p[0] == ' ') {
        code = uint16_t(b * 10 + c);
        return 5;
    }
    if (p[1] == ' ' && p[0] == ' ') {
        code = uint16_t(c);
        return 5;
    }
    return 0;
}

inline size_t plainCodeLine(const uint8_t* p, size_t n, uint16_t& code) {
    size_t i = 0;
    while (i < n && p[i] == ' ')
        ++i;
    const size_t digits = i;
    uint32_t value = 0;
    for (; i < n && uint8_t(p[i] - '0') <= 9; ++i)
        value = value * 10 + uint32_t(p[i] - '0');
    if (i == digits || i + 1 >= n || !isLineEnd(p[i]) || i > kMaxDxfLineLength) return 0;
    code = uint16_t(value);
    const uint8_t next = p[i + 1];
    return i + (isLineEnd(next) && next != p[i] ? 2 : 1);
}

// The usual value line of a number, read and converted in one pass from the `n` bytes at `p`:
// the number's own characters up to the line end, with the byte after the end among them (as
// plainLine asks). A real starts with a sign or a digit and is converted by the library, whose
// conversion ends the line; an integer may have blanks first. The value is the one
// convertAsciiValue gives the line: the conversion stops at the line end, so the line is cut
// exactly there, and the search for the cut is spared. The bytes the line takes with its end; 0
// for any other line (the general way reads it).
[[gnu::always_inline]] inline size_t numberLine(const uint8_t* p, size_t n, DxfValueType type, DxfGroup& group) {
    if (n < 2) return 0;
    const uint8_t* const last = p + std::min(n - 1, kMaxDxfLineLength); // the line end lies before it
    const uint8_t* end = p;
    if (type == DxfValueType::Real) {
        if (p[0] != '-' && uint8_t(p[0] - '0') > 9) return 0;
        double real = 0.0;
        const auto [stop, error] = std::from_chars(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(last), real);
        end = reinterpret_cast<const uint8_t*>(stop);
        if (error != std::errc() || end == last || !isLineEnd(*end) || !std::isfinite(real)) return 0;
        group.real = real;
    } else {
        while (end < last && *end == ' ')
            ++end;
        const bool negative = end < last && *end == '-';
        const uint8_t* const digits = end + (negative ? 1 : 0);
        end = digits;
        uint32_t value = 0; // modulo 2^32, as leadingInteger reads it
        while (end < last && uint8_t(*end - '0') <= 9)
            value = value * 10 + uint32_t(*end++ - '0');
        if (end == digits || end == last || !isLineEnd(*end)) return 0;
        if (negative) value = 0u - value;
        if (type == DxfValueType::Short) group.shortValue = int16_t(uint16_t(value));
        else group.longValue = int32_t(value);
    }
    const uint8_t next = end[1];
    return size_t(end - p) + (isLineEnd(next) && next != *end ? 2 : 1);
}

// `convert` clear: only the code and, for code 0, the text are stored.
[[gnu::always_inline]] inline int readAsciiGroup(DxfGroupReader& reader, bool convert, uint8_t unreadText) {
    std::string_view line;
    uint16_t code;
    BufferedInput& in = reader.input;
    size_t used = threeColumnCodeLine(in.data(), in.available(), code);
    if (used == 0) used = plainCodeLine(in.data(), in.available(), code);
    if (used != 0) [[likely]] {
        in.advance(used);
    } else {
        uint64_t codePosition = 0;
        bool tooLong = false;
        do {
            codePosition = in.tell();
            LineResult result = readCutLine(reader, line);
            if (result == LineResult::End) return 0;
            if (result == LineResult::TooLong) {
                if (!reader.keepDamagedCodes) return failBadLine(reader, kErrorDxfLineTooLong);
                skipRestOfLine(in);
                tooLong = true;
                break;
            }
        } while (line.empty());
        bool whole = true;
        if (tooLong || !groupCode(line, code, whole)) {
            if (!reader.keepDamagedCodes) return failBadLine(reader, kErrorDxfCodeLetter);
            code = kDxfDamagedCode;
        }
        if (!whole) noteNumberLine(reader.codeWithText, code, codePosition, line);
    }
    reader.group.code = code;
    // A number's line, converted as it is read.
    if (convert) {
        const DxfValueType type = dxfValueType(code);
        if (type == DxfValueType::Real || type == DxfValueType::Short || type == DxfValueType::Long) {
            const uint8_t* p = in.data();
            if ((used = numberLine(p, in.available(), type, reader.group)) != 0) [[likely]] {
                in.advance(used);
                if (!(unreadText & kDxfTextOfNumbers)) {
                    size_t length = used;
                    while (length > 0 && isLineEnd(p[length - 1]))
                        --length;
                    setText(reader.group.text, reinterpret_cast<const char*>(p), length);
                }
                return 1;
            }
        }
    }
    // The value line, as readCutLine reads it, its common case first.
    const uint64_t valuePosition = in.tell();
    size_t length = 0;
    if ((used = plainLine(in.data(), in.available(), length)) != 0) [[likely]] {
        line = std::string_view(reinterpret_cast<const char*>(in.data()), length);
        in.advance(used);
    } else {
        const LineResult result = readCutLine(reader, line);
        if (result == LineResult::End) return 0;
        if (result == LineResult::TooLong) {
            if (!reader.keepDamagedCodes) return failBadLine(reader, kErrorDxfLineTooLong);
            skipRestOfLine(in);
            reader.group.code = kDxfDamagedCode;
            reader.group.text.clear();
            return 1;
        }
    }
    if (convert || reader.group.code == 0) {
        const NumberRead read = convertAsciiValue(reader.group, line, unreadText);
        if (read != NumberRead::Whole) [[unlikely]]
            noteNumberLine(read == NumberRead::None ? reader.notANumber : reader.numberWithText, reader.group.code,
                           valuePosition, line);
    }
    return 1;
}

// Reads `Count` raw bytes (a plain load, as the size is fixed); false (and the input at its
// end) when the file ends first.
template <size_t Count> bool readFixed(BufferedInput& in, uint8_t* out) {
    if (!in.fill(Count)) [[unlikely]] {
        in.advance(in.available());
        return false;
    }
    std::memcpy(out, in.data(), Count);
    in.advance(Count);
    return true;
}

// findZero past a first word without a zero: more words, then the C library's search.
[[gnu::noinline]] const uint8_t* findZeroFurther(const uint8_t* p, const uint8_t* end) {
    for (int words = 0; end - p >= 8; ++words) {
        if (words == 3) return static_cast<const uint8_t*>(std::memchr(p, 0, size_t(end - p)));
        if (const uint64_t zeros = rdDxfZeroMarks(p)) return p + (std::countr_zero(zeros) >> 3);
        p += 8;
    }
    for (; p < end; ++p)
        if (*p == 0) return p;
    return nullptr;
}

// The first zero byte of [p, end), or null. Most texts of a file (handles, names) end within
// their first eight bytes: that word is tested here, in the caller's loop.
inline const uint8_t* findZero(const uint8_t* p, const uint8_t* end) {
    if (end - p >= 8) {
        if (const uint64_t zeros = rdDxfZeroMarks(p)) return p + (std::countr_zero(zeros) >> 3);
        return findZeroFurther(p + 8, end);
    }
    return findZeroFurther(p, end);
}

// The decimal text of a number, as an ASCII file holds it.
template <class Number> void assignNumberText(std::string& text, Number value) {
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.assign(buffer, error == std::errc() ? size_t(end - buffer) : 0);
}

enum class Decoded {
    Group,   // a whole group
    More,    // the group goes on past the bytes given
    End,     // the file ends inside the group's code or fixed-size value
    TooLong, // a string longer than kMaxDxfBinaryText
    Unknown, // a code no file holds (dxfCodeNoFileHolds), of two bytes: `used` is the code's length
};

// Decodes the binary group that starts at `p` from the `n` bytes there; `final` says that the
// file holds no byte past them. `used` is the group's length. Without `Convert` only the code
// and the text of a code-0 group are stored. A string or chunk cut off by the end of the file
// keeps what is there.
template <bool Convert>
Decoded decodeBinaryGroup(DxfGroupReader& reader, const uint8_t* p, size_t n, bool final, size_t& used) {
    const Decoded cut = final ? Decoded::End : Decoded::More;
    DxfGroup& group = reader.group;
    size_t at = 2;
    if (rdDxfTwoByteCodes(reader)) {
        if (n < 2) return cut;
        group.code = getLe16(p);
    } else {
        if (n < 1) return cut;
        group.code = p[0];
        at = 1;
        if (p[0] == 255) {
            if (n < 3) return cut;
            group.code = getLe16(p + 1);
            at = 3;
        }
    }
    if (at == 2 && dxfCodeNoFileHolds(group.code)) [[unlikely]] {
        used = at;
        return Decoded::Unknown;
    }
    const DxfCodeForm form = dxfCodeForm(group.code);
    const bool convert = Convert || group.code == 0;
    const uint8_t* value = p + at;
    const size_t rest = n - at;
    if (const size_t width = dxfBinaryWidth(group.code)) {
        if (rest < width) return cut;
        used = at + width;
        if (convert) {
            switch (form.binary) {
            case DxfBinaryForm::Double: group.real = SanitizeDouble(value); break;
            case DxfBinaryForm::DoubleAsText: assignNumberText(group.text, SanitizeDouble(value)); break;
            case DxfBinaryForm::Int16: group.shortValue = int16_t(getLe16(value)); break;
            case DxfBinaryForm::Byte: group.shortValue = value[0]; break;
            case DxfBinaryForm::Int32: group.longValue = int32_t(getLe32(value)); break;
            case DxfBinaryForm::Int32AsText: assignNumberText(group.text, int32_t(getLe32(value))); break;
            case DxfBinaryForm::Int64AsText: assignNumberText(group.text, int64_t(getLe64(value))); break;
            case DxfBinaryForm::String:
            case DxfBinaryForm::Chunk: break;
            }
        }
        return Decoded::Group;
    }
    if (form.binary == DxfBinaryForm::Chunk) {
        // A length byte and that many bytes.
        size_t count = rest > 0 ? value[0] : 0;
        if (rest < 1 + count) {
            if (!final) return Decoded::More;
            count = rest > 0 ? rest - 1 : 0;
        }
        used = std::min(n, at + 1 + count);
        if (!convert) return Decoded::Group;
        // Every chunk group (1004 too) is kept as the hexadecimal text an ASCII file holds, so
        // that each reader of chunks takes one form from both encodings.
        const uint8_t* bytes = value + 1;
        static const char digits[] = "0123456789ABCDEF";
        group.text.resize(2 * count);
        for (size_t i = 0; i < count; ++i) {
            group.text[2 * i] = digits[bytes[i] >> 4];
            group.text[2 * i + 1] = digits[bytes[i] & 0xF];
        }
        return Decoded::Group;
    }
    // A string: the bytes up to a zero byte.
    const uint8_t* zero = findZero(value, value + std::min(rest, kMaxDxfBinaryText + 1));
    size_t length = rest;
    if (zero) {
        length = size_t(zero - value);
        used = at + length + 1;
    } else if (rest > kMaxDxfBinaryText) {
        return Decoded::TooLong;
    } else if (!final) {
        return Decoded::More;
    } else {
        used = n;
    }
    if (convert) {
        setText(group.text, reinterpret_cast<const char*>(value), length);
        if (form.type == DxfValueType::Handle) group.handle = handleFromHex(group.text);
    }
    return Decoded::Group;
}

// Whether `c` may begin, or be part of, the name of a record's (0, name) group.
bool startsRecordName(uint8_t c) { return (c >= 'A' && c <= 'Z') || c == '_'; }
bool inRecordName(uint8_t c) { return startsRecordName(c) || (c >= '0' && c <= '9'); }

// Passes over the bytes of a binary file of two-byte codes up to the next record's (0, name)
// group (two zero bytes, a name of capitals, digits and underscores, a zero byte), or to the
// end of the file: where a group of a code no file holds leaves the reader, which cannot know
// the length of its value.
void passToNextRecord(BufferedInput& in) {
    constexpr size_t kLongestName = 64;
    size_t want = 4096;
    for (;;) {
        const bool final = !in.fill(want);
        const uint8_t* p = in.data();
        const size_t n = in.available();
        for (size_t i = 0; i + 3 < n; ++i) {
            if (p[i] != 0 || p[i + 1] != 0 || !startsRecordName(p[i + 2])) continue;
            size_t j = i + 3;
            while (j < n && j - i - 2 <= kLongestName && inRecordName(p[j])) ++j;
            if (j < n && p[j] == 0) {
                in.advance(i);
                return;
            }
        }
        if (final) {
            in.advance(n);
            return;
        }
        // A group may start in the window's last bytes: they are looked at again.
        const size_t passed = n > kLongestName + 4 ? n - kLongestName - 4 : 0;
        in.advance(passed);
        if (passed == 0) want = 2 * std::max(want, n);
    }
}

template <bool Convert> int readBinaryGroup(DxfGroupReader& reader) {
    BufferedInput& in = reader.input;
    size_t want = 11; // the longest code and fixed-size value
    for (;;) {
        const bool final = !in.fill(want);
        size_t used = 0;
        switch (decodeBinaryGroup<Convert>(reader, in.data(), in.available(), final, used)) {
        case Decoded::Group:
            in.advance(used);
            return 1;
        case Decoded::More:
            want = std::max(in.available() + 1, 2 * want);
            break;
        case Decoded::End:
            in.advance(in.available());
            return 0;
        case Decoded::TooLong:
            return failBadLine(reader, kErrorDxfLineTooLong);
        case Decoded::Unknown: {
            DxfNotANumber& seen = reader.unknownCodes;
            const uint64_t start = in.tell();
            if (seen.positions.size() < kMaxNotANumberPositions && seen.positions.insert(start).second &&
                (seen.positions.size() == 1 || start < seen.firstPosition)) {
                seen.firstPosition = start;
                seen.firstCode = reader.group.code;
            }
            in.advance(used);
            passToNextRecord(in);
            want = 11;
            break;
        }
        }
    }
}

// The text of the group just read (which starts at `start`), UTF-8, in the reader's code page:
// the values of text groups (not the kinds' names and subclass markers, nor a text left unread).
[[gnu::noinline]] void takeUtf8Text(DxfGroupReader& reader, uint8_t unreadText, uint64_t start) {
    DxfGroup& group = reader.group;
    const DxfValueType type = dxfValueType(group.code);
    if (type != DxfValueType::Text || group.code == 0 || group.code == 100 ||
        (unreadText && leavesText(group.code, type, unreadText)))
        return;
    rdDxfTakeUtf8Text(reader, group.text, group.code, start);
}

template <bool Convert> [[gnu::always_inline]] inline int readGroup(DxfGroupReader& reader, uint8_t unreadText = 0) {
    if (reader.halted) [[unlikely]]
        return 0;
    for (;;) {
        const uint64_t start = Convert && reader.utf8CodePage >= 0 ? reader.input.tell() : 0;
        const int result = reader.sourceFormat == SourceFormat::BinaryDxf ? readBinaryGroup<Convert>(reader)
                                                                          : readAsciiGroup(reader, Convert, unreadText);
        if (result == 0) {
            reader.halted = reader.haltOnFailure;
            return 0;
        }
        if (reader.group.code != 999 || reader.input.atEnd()) {
            if (Convert && reader.utf8CodePage >= 0) [[unlikely]]
                takeUtf8Text(reader, unreadText, start);
            return 1;
        }
    }
}

// Passes over the whole binary groups of the input's window up to a code-0 group, which is
// left unread; `groups` counts the groups passed. Values are passed over by their width alone.
void skimWindowToCodeZero(DxfGroupReader& reader, uint64_t& groups) {
    BufferedInput& in = reader.input;
    if (!rdDxfTwoByteCodes(reader)) return;
    const uint8_t* p = in.data();
    const uint8_t* const end = p + in.available();
    // While the window holds any code with any fixed-size value; the last bytes of a window
    // are left to the general reader.
    while (end - p >= 10) {
        const uint16_t code = getLe16(p);
        const uint8_t* value = p + 2;
        if (dxfCodeNoFileHolds(code)) break;  // the general reader passes it over
        if (const size_t width = dxfBinaryWidth(code)) {
            p = value + width;
            ++groups;
            continue;
        }
        if (code == 0) break;
        if (dxfCodeForm(code).binary == DxfBinaryForm::Chunk) {
            if (size_t(end - value) < size_t(1) + value[0]) break;
            p = value + 1 + value[0];
        } else {
            const uint8_t* zero = findZero(value, value + std::min(size_t(end - value), kMaxDxfBinaryText + 1));
            if (!zero) break;
            p = zero + 1;
        }
        if (code != 999) ++groups; // comments are passed over, as group by group
    }
    in.advance(size_t(p - in.data()));
}

// Passes over the whole ASCII groups of the input's window up to a code-0 group, which is
// left unread; `groups` counts the groups passed. What plainCodeLine and plainLine do not
// cover (a code line of more than blanks and digits, a line the window does not hold whole, a long one)
// and comments are left to the general reader, so that a code-0 group is found at the very
// position where a group-by-group walk finds it.
void skimAsciiWindowToCodeZero(DxfGroupReader& reader, uint64_t& groups) {
    BufferedInput& in = reader.input;
    const uint8_t* const start = in.data();
    const size_t available = in.available();
    size_t at = 0;
    for (;;) {
        uint16_t code = 0;
        const size_t codeLine = plainCodeLine(start + at, available - at, code);
        if (codeLine == 0 || code == 0 || code == 999) break;
        size_t length = 0;
        const size_t valueLine = plainLine(start + at + codeLine, available - at - codeLine, length);
        if (valueLine == 0) break;
        at += codeLine + valueLine;
        ++groups;
    }
    in.advance(at);
}

} // namespace

int rdDxfReadGroup(DxfGroupReader& reader) { return readGroup<true>(reader); }

void rdDxfTakeUtf8Text(DxfGroupReader& reader, std::string& text, uint16_t code, uint64_t start) {
    if (rdDxfTextFromUtf8(text, reader.utf8CodePage)) return;
    DxfNotANumber& seen = reader.notUtf8;
    if (seen.positions.size() >= kMaxNotANumberPositions || !seen.positions.insert(start).second) return;
    if (seen.positions.size() == 1 || start < seen.firstPosition) {
        seen.firstPosition = start;
        seen.firstCode = code;
        // As the user reads it: each byte that was no UTF-8 as U+FFFD.
        seen.firstText = dbCodePageTextToUtf8(text, reader.utf8CodePage).substr(0, 80);
    }
}

int rdDxfKeepLineError(const DxfGroupReader& reader) {
    if (reader.lineError != 0) dbSetError(reader.lineError);
    return 0;
}

int rdDxfReadGroupWithout(DxfGroupReader& reader, uint8_t unreadText) { return readGroup<true>(reader, unreadText); }

int rdDxfSkimGroup(DxfGroupReader& reader) { return readGroup<false>(reader); }

int rdDxfSkimToCodeZero(DxfGroupReader& reader, uint64_t& position, uint64_t& groups) {
    for (;;) {
        if (reader.sourceFormat == SourceFormat::BinaryDxf) skimWindowToCodeZero(reader, groups);
        else skimAsciiWindowToCodeZero(reader, groups);
        // The code-0 group, or a group that the window does not hold whole: the general way.
        position = reader.input.tell();
        if (!readGroup<false>(reader)) return 0;
        ++groups;
        if (reader.group.code == 0) return 1;
    }
}

int rdDxfReadBinaryGroupInPlace(DxfGroupReader& reader, uint8_t unreadText) {
    BufferedInput& in = reader.input;
    if (reader.halted) return rdDxfReadGroup(reader);
    const uint8_t* p = in.data();
    const size_t n = in.available();
    const uint16_t code = getLe16(p);
    if (dxfCodeNoFileHolds(code)) [[unlikely]]
        return rdDxfReadGroup(reader);
    const DxfCodeForm form = dxfCodeForm(code);
    DxfGroup& group = reader.group;
    // The forms by how often a file's entities hold them: texts (kinds, handles, layers), then
    // colours and flags.
    if (form.binary == DxfBinaryForm::String) [[likely]] {
        const uint8_t* value = p + 2;
        const uint8_t* zero = code != 999 ? findZero(value, value + std::min(n - 2, kMaxDxfBinaryText + 1)) : nullptr;
        if (!zero) [[unlikely]]
            return rdDxfReadGroup(reader);
        group.code = code;
        const uint64_t start = in.tell();
        in.advance(size_t(zero + 1 - p));
        const std::string_view text(reinterpret_cast<const char*>(value), size_t(zero - value));
        if (!unreadText || !leavesText(code, form.type, unreadText)) setText(group.text, text.data(), text.size());
        if (form.type == DxfValueType::Handle && !leavesHandle(code, unreadText)) group.handle = handleFromHex(text);
        if (reader.utf8CodePage >= 0) [[unlikely]]
            takeUtf8Text(reader, unreadText, start);
        return 1;
    }
    if (form.binary == DxfBinaryForm::Int16) {
        group.code = code;
        group.shortValue = int16_t(getLe16(p + 2));
        in.advance(4);
        return 1;
    }
    if (form.binary == DxfBinaryForm::Int32) {
        group.code = code;
        group.longValue = int32_t(getLe32(p + 2));
        in.advance(6);
        return 1;
    }
    if (form.binary == DxfBinaryForm::Byte) {
        group.code = code;
        group.shortValue = p[2];
        in.advance(3);
        return 1;
    }
    if (form.binary == DxfBinaryForm::Double) {
        group.code = code;
        group.real = SanitizeDouble(p + 2);
        in.advance(10);
        return 1;
    }
    return rdDxfReadGroup(reader);
}

int rdDxfReadLine(DxfGroupReader& reader) {
    std::string_view line;
    switch (readCutLine(reader, line)) {
    case LineResult::End:
        return 0;
    case LineResult::TooLong:
        return failBadLine(reader, kErrorDxfLineTooLong);
    case LineResult::Line:
        break;
    }
    reader.group.text.assign(line);
    return 1;
}

double rdDxfReadRawDouble(DxfGroupReader& reader) {
    uint8_t bytes[8];
    return readFixed<8>(reader.input, bytes) ? SanitizeDouble(bytes) : 0.0;
}

int32_t rdDxfReadRawLong(DxfGroupReader& reader) {
    uint8_t bytes[4];
    return readFixed<4>(reader.input, bytes) ? int32_t(getLe32(bytes)) : 0;
}

int16_t rdDxfReadRawShort(DxfGroupReader& reader) {
    uint8_t bytes[2];
    return readFixed<2>(reader.input, bytes) ? int16_t(getLe16(bytes)) : int16_t(0);
}

int rdDxfBeginBinary(DxfGroupReader& reader) {
    BufferedInput& in = reader.input;
    reader.twoByteCodes = false;
    if (!in.seek(0)) return 0;
    for (;;) {
        if (!in.fill(1)) return 0;
        const void* zero = std::memchr(in.data(), 0, in.available());
        if (zero) {
            in.advance(size_t(static_cast<const uint8_t*>(zero) - in.data()) + 1);
            break;
        }
        in.advance(in.available());
    }
    if (reader.versionIndex == kVersionUnknown && in.fill(2) && in.data()[0] == 0 && in.data()[1] == 0)
        reader.twoByteCodes = true;
    return 1;
}

} // namespace tracemill
