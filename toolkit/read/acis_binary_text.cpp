#include "toolkit/read/acis_binary_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/byte_order.h"
#include "toolkit/core/paged_stream.h"


namespace tracemill {
namespace {

constexpr std::string_view kEndWords[] = {"End-of-ACIS-data", "End-of-ASM-data"};
constexpr size_t kMarkLength = sizeof kAcisBinaryMark - 1;
static_assert(sizeof kAsmBinaryMark - 1 == kMarkLength);

std::string hexByte(uint8_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", unsigned(value));
    return text;
}

constexpr bool isFrameOrControl(unsigned char c) { return c < 0x20 || c == 0x7F || c == '#' || c == '{' || c == '}'; }
constexpr std::array<uint8_t, 256> kFrameOrControl = [] {
    std::array<uint8_t, 256> table{};
    for (unsigned c = 0; c < table.size(); ++c) table[c] = isFrameOrControl(static_cast<unsigned char>(c));
    return table;
}();

// Whether `text` holds a character a text value cannot hold: every character looked up in a
// table, without a branch, as text values are short and nearly always sound.
bool holdsFrameOrControl(std::string_view text) {
    uint8_t found = 0;
    for (const char c : text) found |= kFrameOrControl[static_cast<unsigned char>(c)];
    return found != 0;
}

// What the stream is read into: the text, and where its end and the reason of a refusal go. The
// text is a string, or the bytes of the record's stream itself, so that a solid's text is made
// where it is kept instead of copied there. It is written through a pointer into room made a
// block at a time (a solid's text runs to megabytes, a value to a few characters), and cut to
// what was written at the end.
template <class Text>
struct TextOut {
    static constexpr bool kWrites = true;
    Text& text;
    size_t& consumed;
    std::string& refusal;
    size_t used = 0;

    char* room(size_t count) {
        if (text.size() - used < count) text.resize(used + count + kBlock);
        return reinterpret_cast<char*>(text.data()) + used;
    }
    TextOut& operator+=(char c) {
        room(1)[0] = c;
        ++used;
        return *this;
    }
    TextOut& operator+=(std::string_view part) {
        append(part.data(), part.data() + part.size());
        return *this;
    }
    void append(const char* from, const char* to) {
        const size_t count = size_t(to - from);
        if (count > 0) std::memcpy(room(count), from, count);
        used += count;
    }
    bool empty() const { return used == 0; }
    char back() const { return static_cast<char>(text[used - 1]); }
    void clear() {
        used = 0;
        text.clear();
    }
    void finish() { text.resize(used); }

    static constexpr size_t kBlock = 64 * 1024;
};

// What a check of the stream writes: nothing. The stream is read and refused as when its text
// is made, so that a stream that passes the check is made into text without a refusal.
struct NoText {
    static constexpr bool kWrites = false;
    size_t& consumed;
    std::string& refusal;

    NoText& operator+=(char) { return *this; }
    NoText& operator+=(std::string_view) { return *this; }
    bool empty() const { return true; }
    char back() const { return '\n'; }
    void clear() {}
    void finish() {}
};

template <class Out>
class BinaryStream {
public:
    BinaryStream(std::span<const uint8_t> bytes, Out out) : bytes_(bytes), out_(out) {}

    bool read() {
        const std::string_view mark =
            bytes_.size() < kMarkLength ? std::string_view()
                                        : std::string_view(reinterpret_cast<const char*>(bytes_.data()), kMarkLength);
        if (mark != kAcisBinaryMark && mark != kAsmBinaryMark)
            return refuse("the stream does not start with \"ACIS BinaryFile\" or \"ASM BinaryFile4\"");
        at_ = kMarkLength;
        if (!header()) return false;
        while (at_ < bytes_.size()) {
            if constexpr (!Out::kWrites) {
                if (!passPlainValues()) continue;
            }
            const size_t tagAt = at_;
            const uint8_t tag = bytes_[at_++];
            if (!value(tag, tagAt)) return false;
            if (ended_) {
                out_.finish();
                out_.consumed = at_;
                return true;
            }
        }
        return refuse("the stream ends before its end record");
    }

private:
    // A check passes over the values that need nothing but their room, and numbers that are
    // finite, in a tight loop: those that an integer, a reference, an enumeration, a logical, a
    // mark of a subtype or a record's end, or one to three doubles; each as value() reads it
    // when it makes no text. It stops before any other value, a value without its room or a
    // number that is not finite, which value() then reads (and refuses) as it always does.
    // False when it stops at the end of the stream.
    bool passPlainValues() {
        if (!wordParts_.empty()) return true;
        constexpr uint64_t kExponent = 0x7FF0000000000000u;
        for (;;) {
            if (bytes_.size() - at_ < kLargestPlainValue) return at_ < bytes_.size();
            const uint8_t* const value = &bytes_[at_];
            const uint8_t plain = kPlainValues[value[0]];
            if (plain == 0) return true;
            // A double is finite unless its exponent bits are all set.
            if (plain > kFirstDoubles) {
                for (unsigned i = 0; i < unsigned(plain - kFirstDoubles); ++i) {
                    if ((getLe64(value + 1 + 8 * i) & kExponent) == kExponent) return true;
                }
                at_ += 1 + 8 * size_t(plain - kFirstDoubles);
            } else {
                at_ += plain;
            }
        }
    }
    // By tag: 0 for a value that is not plain; else the bytes of the value with its tag (1 or 5),
    // or kFirstDoubles and the number of doubles (1 or 3) after the tag.
    static constexpr size_t kLargestPlainValue = 25;
    static constexpr uint8_t kFirstDoubles = 0x10;
    static constexpr std::array<uint8_t, 256> kPlainValues = [] {
        std::array<uint8_t, 256> table{};
        for (const uint8_t tag : {kAcisTagInteger, kAcisTagEnumeration, kAcisTagReference}) table[tag] = 5;
        for (const uint8_t tag : {kAcisTagTrue, kAcisTagFalse, kAcisTagSubtypeStart, kAcisTagSubtypeEnd,
                                  kAcisTagRecordEnd})
            table[tag] = 1;
        table[kAcisTagDouble] = kFirstDoubles + 1;
        table[kAcisTagPosition] = kFirstDoubles + 3;
        table[kAcisTagVector] = kFirstDoubles + 3;
        return table;
    }();

    bool refuse(std::string reason) {
        out_.refusal = std::move(reason);
        out_.clear();
        return false;
    }
    bool cutShort(size_t tagAt) { return refuse("the stream is cut short in the value at byte " + std::to_string(tagAt)); }
    bool has(size_t count) const { return bytes_.size() - at_ >= count; }

    void separate() {
        if (!out_.empty() && out_.back() != '\n') out_ += ' ';
    }
    void putInteger(int64_t value) {
        if constexpr (Out::kWrites) {
            char* const at = out_.room(24);
            out_.used += size_t(std::to_chars(at, at + 24, value).ptr - at);
        }
    }
    bool takeInteger(int32_t& value) {
        if (!has(4)) return false;
        value = int32_t(getLe32(&bytes_[at_]));
        at_ += 4;
        return true;
    }
    bool putDoubles(int count, size_t tagAt) {
        if (!has(size_t(8 * count))) return cutShort(tagAt);
        for (int i = 0; i < count; ++i) {
            const double value = std::bit_cast<double>(getLe64(&bytes_[at_]));
            at_ += 8;
            if (!std::isfinite(value)) return refuse("a number that is not finite at byte " + std::to_string(tagAt));
            if constexpr (Out::kWrites) {
                if (i > 0) out_ += ' ';
                char* const at = out_.room(32);
                out_.used += size_t(std::to_chars(at, at + 32, value).ptr - at);
            }
        }
        return true;
    }
    // A string of one length byte and its characters, checked to be one the text can hold.
    bool takeString(std::string_view& text, size_t tagAt) {
        if (!has(1) || !has(1 + size_t(bytes_[at_]))) return cutShort(tagAt);
        const size_t length = bytes_[at_];
        text = std::string_view(reinterpret_cast<const char*>(&bytes_[at_ + 1]), length);
        at_ += 1 + length;
        if (holdsFrameOrControl(text))
            return refuse("a string holds a character a text cannot hold at byte " + std::to_string(tagAt));
        return true;
    }
    bool putString(size_t tagAt) {
        std::string_view text;
        if (!takeString(text, tagAt)) return false;
        if (!text.empty() && text.front() == ' ')
            return refuse("a string starts with a space at byte " + std::to_string(tagAt));
        putInteger(int64_t(text.size()));
        out_ += ' ';
        out_ += text;
        return true;
    }
    // Fields that the stream holds as text (the transform's numbers and words in streams of some
    // writers): a 4-byte length and the characters, put into the text as they stand. They may
    // not hold what frames the records, or they would end or open one.
    bool putLiteral(size_t tagAt) {
        int32_t length = 0;
        if (!takeInteger(length)) return cutShort(tagAt);
        if (length < 0) return refuse("a literal text of a negative length at byte " + std::to_string(tagAt));
        if (!has(size_t(length))) return cutShort(tagAt);
        const std::string_view text(reinterpret_cast<const char*>(&bytes_[at_]), size_t(length));
        at_ += size_t(length);
        if (holdsFrameOrControl(text))
            return refuse("a literal text holds a character a text cannot hold at byte " + std::to_string(tagAt));
        out_ += text;
        return true;
    }
    // A record word or a part of one: not empty, without white space, and not read as a number,
    // a reference or a sequence number.
    bool takeWord(std::string_view& word, size_t tagAt) {
        if (!takeString(word, tagAt)) return false;
        const bool bad = word.empty() || word.find(' ') != std::string_view::npos || word.front() == '$' ||
                         word.front() == '-' || (word.front() >= '0' && word.front() <= '9');
        if (bad) return refuse("a record word a text cannot hold at byte " + std::to_string(tagAt));
        return true;
    }

    bool header() {
        int32_t numbers[4];
        for (int32_t& number : numbers) {
            if (!takeInteger(number)) return refuse("the stream is cut short in its header");
        }
        for (size_t i = 0; i < 4; ++i) {
            if (i > 0) out_ += ' ';
            putInteger(numbers[i]);
        }
        out_ += '\n';
        for (int i = 0; i < 3; ++i) {
            const size_t tagAt = at_;
            if (!has(1) || bytes_[at_] != kAcisTagString) return refuse("the header lacks its three strings");
            ++at_;
            if (i > 0) out_ += ' ';
            if (!putString(tagAt)) return false;
        }
        out_ += '\n';
        for (int i = 0; i < 3; ++i) {
            const size_t tagAt = at_;
            if (!has(1) || bytes_[at_] != kAcisTagDouble) return refuse("the header lacks its three numbers");
            ++at_;
            if (i > 0) out_ += ' ';
            if (!putDoubles(1, tagAt)) return false;
        }
        out_ += '\n';
        return true;
    }

    bool value(uint8_t tag, size_t tagAt) {
        if (!wordParts_.empty() && tag != kAcisTagWord && tag != kAcisTagWordPart)
            return refuse("a word part without its word at byte " + std::to_string(tagAt));
        int32_t number = 0;
        std::string_view word;
        switch (tag) {
        case kAcisTagInteger:
        case kAcisTagEnumeration:
            if (!takeInteger(number)) return cutShort(tagAt);
            separate();
            putInteger(number);
            return true;
        case kAcisTagReference:
            if (!takeInteger(number)) return cutShort(tagAt);
            separate();
            out_ += '$';
            putInteger(number);
            return true;
        case kAcisTagDouble: separate(); return putDoubles(1, tagAt);
        case kAcisTagPosition:
        case kAcisTagVector: separate(); return putDoubles(3, tagAt);
        case kAcisTagString: separate(); return putString(tagAt);
        case kAcisTagLiteral: separate(); return putLiteral(tagAt);
        case kAcisTagTrue:
        case kAcisTagFalse:
            separate();
            out_ += tag == kAcisTagTrue ? '1' : '0';
            return true;
        case kAcisTagWordPart:
            if (!takeWord(word, tagAt)) return false;
            wordParts_.append(word);
            wordParts_ += '-';
            return true;
        case kAcisTagWord: {
            if (!takeWord(word, tagAt)) return false;
            // The whole word: the word itself, or its parts and the word joined in wordParts_.
            if (!wordParts_.empty()) word = wordParts_.append(word);
            separate();
            out_ += word;
            const bool end = word == kEndWords[0] || word == kEndWords[1];
            wordParts_.clear();
            if (end) {
                out_ += '\n';
                ended_ = true;
            }
            return true;
        }
        case kAcisTagRecordEnd:
            separate();
            out_ += "#\n";
            return true;
        case kAcisTagSubtypeStart:
        case kAcisTagSubtypeEnd:
            separate();
            out_ += tag == kAcisTagSubtypeStart ? '{' : '}';
            return true;
        default: return refuse("the tag " + hexByte(tag) + " at byte " + std::to_string(tagAt) + " is not known");
        }
    }

    std::span<const uint8_t> bytes_;
    Out out_;
    size_t at_ = 0;
    std::string wordParts_;
    bool ended_ = false;
};

} // namespace

bool rdAcisBinaryToText(std::span<const uint8_t> stream, AcisBinaryText& out) {
    out = AcisBinaryText{};
    // The text takes at most a few characters per byte: room for it at once.
    out.text.reserve(stream.size() * 2);
    return BinaryStream<TextOut<std::string>>(stream, {out.text, out.consumed, out.refusal}).read();
}

bool rdAcisBinaryToText(std::span<const uint8_t> stream, std::vector<uint8_t>& text, size_t& consumed,
                        std::string& refusal) {
    text.clear();
    consumed = 0;
    refusal.clear();
    text.reserve(stream.size() * 2);
    return BinaryStream<TextOut<std::vector<uint8_t>>>(stream, {text, consumed, refusal}).read();
}

bool rdAcisBinaryCheck(std::span<const uint8_t> stream, size_t& consumed, std::string& refusal) {
    consumed = 0;
    refusal.clear();
    return BinaryStream<NoText>(stream, {consumed, refusal}).read();
}

bool rdAcisBinaryMakeText(std::span<const uint8_t> stream, std::vector<uint8_t>& text) {
    size_t consumed = 0;
    std::string refusal;
    return rdAcisBinaryToText(stream, text, consumed, refusal);
}

std::shared_ptr<const PendingBytes> rdAcisBinaryPendingText(LargeBuffer<uint8_t> stream) {
    auto pending = std::make_shared<PendingBytes>();
    pending->source = std::move(stream);
    pending->make = rdAcisBinaryMakeText;
    return pending;
}

std::shared_ptr<const PendingBytes> rdAcisBinaryPendingText(std::span<const uint8_t> stream) {
    return rdAcisBinaryPendingText(LargeBuffer<uint8_t>(stream.begin(), stream.end()));
}

} // namespace tracemill
