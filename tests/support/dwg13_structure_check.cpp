/*
 * Checks the layout of an AC1012, AC1014 or AC1015 DWG file (version indices 5 to 7) and collects
 * each disagreement as text in a Dwg13CheckResult. Dwg13Checker::run reads the file header's
 * locators first, and each later step finds its section through them: the header-variables and
 * classes sections framed by sentinels, the object map whose entries lead to each object record,
 * the descriptor, the second header that repeats the locators, and the image section, which must
 * end the file. objectMap must run before descriptor, which uses the map's entry count and the
 * records it gathered.
 */
#include "dwg13_structure_check.h"

#include <array>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tracemill::test {
namespace {

using Sentinel = std::array<uint8_t, 16>;

// The sentinels, as the format defines them.
constexpr Sentinel kFileHeaderEnd = {0x95, 0xA0, 0x4E, 0x28, 0x99, 0x82, 0x1A, 0xE5,
                                     0x5E, 0x41, 0xE0, 0x5F, 0x9D, 0x3A, 0x4D, 0x00};
constexpr Sentinel kHeaderStart = {0xCF, 0x7B, 0x1F, 0x23, 0xFD, 0xDE, 0x38, 0xA9,
                                   0x5F, 0x7C, 0x68, 0xB8, 0x4E, 0x6D, 0x33, 0x5F};
constexpr Sentinel kHeaderEnd = {0x30, 0x84, 0xE0, 0xDC, 0x02, 0x21, 0xC7, 0x56,
                                 0xA0, 0x83, 0x97, 0x47, 0xB1, 0x92, 0xCC, 0xA0};
constexpr Sentinel kClassesStart = {0x8D, 0xA1, 0xC4, 0xB8, 0xC4, 0xA9, 0xF8, 0xC5,
                                    0xC0, 0xDC, 0xF4, 0x5F, 0xE7, 0xCF, 0xB6, 0x8A};
constexpr Sentinel kClassesEnd = {0x72, 0x5E, 0x3B, 0x47, 0x3B, 0x56, 0x07, 0x3A,
                                  0x3F, 0x23, 0x0B, 0xA0, 0x18, 0x30, 0x49, 0x75};
constexpr Sentinel kImageStart = {0x1F, 0x25, 0x6D, 0x07, 0xD4, 0x36, 0x28, 0x28,
                                  0x9D, 0x57, 0xCA, 0x3F, 0x9D, 0x44, 0x10, 0x2B};
constexpr Sentinel kImageEnd = {0xE0, 0xDA, 0x92, 0xF8, 0x2B, 0xC9, 0xD7, 0xD7,
                                0x62, 0xA8, 0x35, 0xC0, 0x62, 0xBB, 0xEF, 0xD4};
constexpr Sentinel kSecondStart = {0xD4, 0x7B, 0x21, 0xCE, 0x28, 0x93, 0x9F, 0xBF,
                                   0x53, 0x24, 0x40, 0x09, 0x12, 0x3C, 0xAA, 0x01};
constexpr Sentinel kSecondEnd = {0x2B, 0x84, 0xDE, 0x31, 0xD7, 0x6C, 0x60, 0x40,
                                 0xAC, 0xDB, 0xBF, 0xF6, 0xED, 0xC3, 0x55, 0xFE};

// The CRC seed for framed sections, object records, object map sections and the second header.
constexpr uint16_t kRecordSeed = 0xC0C1;

// Bits most significant first, over a span; reading past the end gives zeros and marks it.
class Bits {
  public:
    // Bit positions count from the span's start; within each byte the most significant bit comes
    // first.
    explicit Bits(std::span<const uint8_t> data) : data_(data) {}
    unsigned bit() {
        // A read past the end gives 0 but still advances and sets past_, so a caller can test once
        // after a run of reads.
        if (at_ / 8 >= data_.size()) {
            past_ = true;
            ++at_;
            return 0;
        }
        const unsigned b = (data_[at_ / 8] >> (7 - at_ % 8)) & 1;
        ++at_;
        return b;
    }
    uint64_t bits(unsigned n) {
        uint64_t v = 0;
        for (unsigned i = 0; i < n; ++i) v = (v << 1) | bit();
        return v;
    }
    uint8_t rc() { return uint8_t(bits(8)); }
    // Four bytes, least significant first, each read through the bit stream.
    uint32_t rl() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(rc()) << (8 * i);
        return v;
    }
    // A 2-bit code: 0 gives a 16-bit value, 1 one byte, 2 zero, 3 256; bits 01 followed by 0x2A
    // give 42.
    uint32_t bs() {
        switch (bits(2)) {
        case 0: return uint32_t(rc()) | uint32_t(rc()) << 8;
        case 1: return rc();
        case 2: return 0;
        default: return 256;
        }
    }
    // Code 0 gives 32 bits, 1 one byte, 2 and 3 zero.
    uint32_t bl() {
        switch (bits(2)) {
        case 0: return rl();
        case 1: return rc();
        default: return 0;
        }
    }
    // H: the code and the handle's bytes.
    uint64_t handle(unsigned& code) {
        // The high nibble is the code, the low nibble the count of bytes that follow, most
        // significant first: 0x02 0x1F 0x40 gives code 0, handle 0x1F40.
        const uint8_t head = rc();
        code = head >> 4;
        uint64_t v = 0;
        for (unsigned i = 0; i < (head & 15u); ++i) v = (v << 8) | rc();
        return v;
    }
    uint64_t position() const { return at_; }
    bool past() const { return past_; }

  private:
    std::span<const uint8_t> data_;
    uint64_t at_ = 0;
    bool past_ = false;
};

// No bounds check; every caller tests fits() first.
uint32_t le32(std::span<const uint8_t> f, size_t at) {
    return uint32_t(f[at]) | uint32_t(f[at + 1]) << 8 | uint32_t(f[at + 2]) << 16 | uint32_t(f[at + 3]) << 24;
}
uint16_t le16(std::span<const uint8_t> f, size_t at) { return uint16_t(f[at] | f[at + 1] << 8); }

class Dwg13Checker {
  public:
    // Writes into the caller's result as it goes.
    Dwg13Checker(std::span<const uint8_t> file, Dwg13CheckResult& out) : f_(file), r_(out) {}
    void run();

  private:
    // Each problem has its own stream, so a std::hex among the parts affects only the parts after
    // it in that text.
    template <class... Parts> void problem(Parts&&... parts) {
        std::ostringstream text;
        (text << ... << parts);
        r_.problems.push_back(text.str());
    }
    // Tests n against the room after `at`, so no sum can overflow.
    bool fits(uint64_t at, uint64_t n) const { return at <= f_.size() && n <= f_.size() - at; }
    // Returns whether the sentinel matched, so callers can skip what it frames.
    bool sentinelAt(uint64_t at, const Sentinel& s, const char* name) {
        if (fits(at, 16) && std::equal(s.begin(), s.end(), f_.begin() + ptrdiff_t(at))) return true;
        problem(name, " sentinel not at ", at);
        return false;
    }
    void fileHeader();
    void framedSection(size_t locator, const Sentinel& start, const Sentinel& end, const char* name);
    void objectMap();
    void record(uint64_t handle, uint32_t position);
    void descriptor();
    void secondHeader();
    void image();

    std::span<const uint8_t> f_;
    Dwg13CheckResult& r_;
    uint32_t imagePosition_ = 0;
    uint32_t mapEntries_ = 0;
};

void Dwg13Checker::fileHeader() {
    static const char* kSignatures[] = {"AC1012", "AC1014", "AC1015"};
    // 25 bytes reach the locator count at bytes 21 to 24.
    if (f_.size() < 25) {
        problem("file of ", f_.size(), " bytes");
        return;
    }
    const std::string signature(f_.begin(), f_.begin() + 6);
    for (int i = 0; i < 3; ++i)
        if (signature == kSignatures[i]) r_.versionIndex = 5 + i;
    if (r_.versionIndex < 0) {
        problem("signature ", signature);
        return;
    }
    const bool r2000 = r_.versionIndex == 7;
    if (f_[11] != (r2000 ? 6 : 4) || f_[12] != 1) problem("bytes 11 and 12: ", int(f_[11]), " ", int(f_[12]));
    if (f_[17] != (r2000 ? 0x13 : 0) || f_[18] != (r2000 ? 0x06 : 0)) problem("bytes 17 and 18");
    // The u32 at byte 13 is where image() later looks for the image section.
    imagePosition_ = le32(f_, 13);
    r_.locatorCount = le32(f_, 21);
    // Versions 5, 6 and 7 must have 4, 5 and 6 locators.
    const uint32_t expected = uint32_t(r_.versionIndex - 1);
    if (r_.locatorCount != expected) {
        problem("locator count ", r_.locatorCount, " for version index ", r_.versionIndex);
        return;
    }
    // Each 9-byte locator holds a number byte, a position and a size; the CRC and sentinel follow.
    // With 6 locators the CRC is at 79 and the file header ends at 97.
    const size_t crcAt = 25 + 9 * size_t(r_.locatorCount);
    if (!fits(0, crcAt + 2 + 16)) {
        problem("file header cut off");
        return;
    }
    for (uint32_t i = 0; i < r_.locatorCount; ++i) {
        const size_t at = 25 + 9 * size_t(i);
        if (f_[at] != i) problem("locator ", i, " numbered ", int(f_[at]));
        r_.locators.emplace_back(le32(f_, at + 1), le32(f_, at + 5));
    }
    static constexpr uint16_t kXor[3] = {0x8101, 0x3CC4, 0x8461};
    // One xor constant per locator count, and so per version.
    const uint16_t crc = checkCrc16(0, f_.subspan(0, crcAt)) ^ kXor[r_.locatorCount - 4];
    if (crc != le16(f_, crcAt)) problem("file header CRC ", le16(f_, crcAt), " computed ", crc);
    sentinelAt(crcAt + 2, kFileHeaderEnd, "file header end");
    // For 2000, locator 5 must start at 97, right after the file header, with size 123.
    if (r2000 && r_.locators[5] != std::pair<uint32_t, uint32_t>(97, 123)) problem("locator 5");
}

void Dwg13Checker::framedSection(size_t locator, const Sentinel& start, const Sentinel& end, const char* name) {
    // The section is a sentinel, a u32 data size, the data, a 2-byte CRC and an end sentinel: data
    // + 38 bytes in all, so 100 bytes of data need a locator size of 138.
    const auto [position, size] = r_.locators[locator];
    if (!sentinelAt(position, start, name)) return;
    if (!fits(position + 16, 4)) return;
    const uint32_t data = le32(f_, position + 16);
    if (!fits(position + 20, uint64_t(data) + 2 + 16)) {
        problem(name, " section of ", data, " bytes does not fit");
        return;
    }
    // The CRC covers the size word as well as the data.
    const uint16_t crc = checkCrc16(kRecordSeed, f_.subspan(position + 16, 4 + size_t(data)));
    if (crc != le16(f_, position + 20 + data)) problem(name, " section CRC");
    sentinelAt(position + 20 + data + 2, end, name);
    if (size != data + 38) problem(name, " locator size ", size, " for ", data, " bytes of data");
}

void Dwg13Checker::record(uint64_t handle, uint32_t position) {
    Dwg13CheckedRecord rec;
    rec.handle = handle;
    rec.position = position;
    if (!fits(position, 2)) {
        problem("record ", std::hex, handle, " outside the file");
        return;
    }
    // With the high bit set, the size is the low 15 bits plus the next word shifted by 15: 0x8001
    // then 0x0002 give 65537, after a 4-byte head.
    uint32_t size = le16(f_, position);
    size_t head = 2;
    if (size & 0x8000) {
        if (!fits(position, 4)) return problem("record ", std::hex, handle, " size cut off");
        size = (size & 0x7FFF) | uint32_t(le16(f_, position + 2)) << 15;
        head = 4;
    }
    if (!fits(position + head, uint64_t(size) + 2)) return problem("record ", std::hex, handle, " does not fit");
    // The CRC covers the size words and the data and is stored right after them.
    const uint16_t crc = checkCrc16(kRecordSeed, f_.subspan(position, head + size));
    if (crc != le16(f_, position + head + size)) problem("record ", std::hex, handle, " CRC");
    Bits bits(f_.subspan(position + head, size));
    rec.size = size;
    rec.dataStart = uint32_t(position + head);
    // The data starts with the type, then (in 2000 only) the size in bits, then the record's own
    // handle.
    rec.type = uint16_t(bits.bs());
    if (r_.versionIndex == 7) rec.bitSize = bits.rl();
    unsigned code = 0;
    const uint64_t own = bits.handle(code);
    if (own != handle) problem("record at ", position, " has handle ", std::hex, own, " for the map's ", handle);
    if (r_.versionIndex == 7 && rec.bitSize > uint64_t(size) * 8)
        problem("record ", std::hex, handle, " size in bits beyond its data");
    if (bits.past()) problem("record ", std::hex, handle, " too short for its head");
    // Records that fit are kept even with a bad CRC or handle; the early returns above keep
    // nothing.
    r_.records.push_back(rec);
}

void Dwg13Checker::objectMap() {
    // Locator 2 gives the object map.
    const auto [position, size] = r_.locators[2];
    uint64_t at = position;
    uint64_t previous = 0;
    bool first = true;
    for (;;) {
        if (!fits(at, 2)) return problem("object map section at ", at, " cut off");
        // Big-endian length, counting its own two bytes and the entries but not the 2-byte
        // big-endian CRC after them.
        const uint32_t length = uint32_t(f_[at]) << 8 | f_[at + 1];
        if (length < 2 || !fits(at, uint64_t(length) + 2)) return problem("object map section of ", length, " bytes");
        const uint16_t crc = checkCrc16(kRecordSeed, f_.subspan(at, length));
        const uint16_t stored = uint16_t(f_[at + length] << 8 | f_[at + length + 1]);
        if (crc != stored) problem("object map section CRC at ", at);
        ++r_.mapSections;
        r_.sectionSizes.push_back(length);
        // A section holding only its length (2) ends the map; the step passes it and its CRC.
        if (length == 2) {
            at += 4;
            break;
        }
        std::span<const uint8_t> data = f_.subspan(at + 2, length - 2);
        size_t i = 0;
        // Handle and position restart from 0 in each section, while `previous` carries over, so
        // handles must rise across the whole map.
        uint64_t sectionHandle = 0;
        int64_t sectionPosition = 0;
        while (i < data.size()) {
            // Seven bits per byte, low groups first, high bit meaning more: 0x81 0x01 gives 129.
            uint64_t delta = 0;
            unsigned shift = 0;
            for (;;) {
                if (i >= data.size()) return problem("object map entry cut off");
                const uint8_t b = data[i++];
                delta |= uint64_t(b & 0x7F) << shift;
                shift += 7;
                if (!(b & 0x80)) break;
            }
            // The last byte gives six bits and a sign in 0x40: 0x85 0x41 gives 5 + (1 << 7) = 133,
            // negated to -133.
            int64_t offset = 0;
            shift = 0;
            for (;;) {
                if (i >= data.size()) return problem("object map entry cut off");
                const uint8_t b = data[i++];
                if (b & 0x80) {
                    offset |= int64_t(b & 0x7F) << shift;
                    shift += 7;
                    continue;
                }
                offset |= int64_t(b & 0x3F) << shift;
                if (b & 0x40) offset = -offset;
                break;
            }
            sectionHandle += delta;
            sectionPosition += offset;
            if (!first && sectionHandle <= previous) problem("map handle ", std::hex, sectionHandle, " after ", previous);
            first = false;
            previous = sectionHandle;
            ++mapEntries_;
            record(sectionHandle, uint32_t(sectionPosition));
        }
        at += uint64_t(length) + 2;
    }
    // Only reached at the empty closing section; the locator size must cover every section with
    // its CRC.
    if (at - position != size) problem("object map locator size ", size, " for ", at - position, " bytes");
}

void Dwg13Checker::descriptor() {
    const auto [position, size] = r_.locators[3];
    // Locator 3 must name exactly 53 bytes.
    if (size != 53 || !fits(position, 53)) return problem("descriptor locator ", position, " ", size);
    // The second value must be the count of map entries plus 3; the fifth is taken as the start of
    // the object records.
    const uint32_t expected[5] = {0, mapEntries_ + 3, 0x002562A7, 0x0225AFF6, 0};
    for (int i = 0; i < 5; ++i) {
        const uint32_t v = le32(f_, position + 4 * size_t(i));
        if (i == 4) {
            r_.recordsStart = v;
        } else if (v != expected[i]) {
            problem("descriptor value ", i, ": ", v, " expected ", expected[i]);
        }
    }
    if (f_[position + 20] != 4) problem("descriptor byte 20");
    // Byte 20 is 4, then eight u32 from byte 21 fill the block to byte 53.
    const uint32_t pairs[8] = {0x32, 0, 0x64, 0, 0x200, 0, 0xFFFFFFFF, 0};
    for (int i = 0; i < 8; ++i)
        if (le32(f_, position + 21 + 4 * size_t(i)) != pairs[i]) problem("descriptor pair value ", i);
    // Where a locator 4 exists (R14 and 2000), it must be 4 bytes long and lie 512 bytes before
    // the object records.
    if (r_.locatorCount >= 5) {
        const auto [measurement, measurementSize] = r_.locators[4];
        if (measurementSize != 4 || measurement + 512 != r_.recordsStart) problem("measurement locator");
    }
    for (const Dwg13CheckedRecord& rec : r_.records)
        if (rec.position < r_.recordsStart) problem("record ", std::hex, rec.handle, " before the object records");
}

void Dwg13Checker::secondHeader() {
    // The second header follows the descriptor's 53 bytes.
    const uint64_t start = uint64_t(r_.locators[3].first) + 53;
    if (!sentinelAt(start, kSecondStart, "second header start") || !fits(start + 16, 4)) return;
    const uint32_t size = le32(f_, start + 16);
    // The size word counts 14 (R14, 2000) or 6 bytes beyond the stream: a size of 200 in R14
    // leaves 186 stream bytes.
    const uint32_t extra = r_.versionIndex >= 6 ? 14 : 6;
    if (size < extra || !fits(start + 20, size - extra + 2)) return problem("second header size ", size);
    const uint32_t streamBytes = size - extra;
    const uint16_t crc = checkCrc16(kRecordSeed, f_.subspan(start + 16, 4 + size_t(streamBytes)));
    if (crc != le16(f_, start + 20 + streamBytes)) problem("second header CRC");
    // R14 and 2000 put 8 more bytes after the CRC, before the end sentinel.
    const uint64_t end = start + 20 + streamBytes + 2 + (r_.versionIndex >= 6 ? 8 : 0);
    sentinelAt(end, kSecondEnd, "second header end");
    Bits bits(f_.subspan(start + 20, streamBytes));
    // The stream starts with its own sentinel's position, then the six signature characters.
    if (bits.bl() != start) problem("second header position");
    std::string signature;
    for (int i = 0; i < 6; ++i) signature.push_back(char(bits.rc()));
    if (signature != std::string(f_.begin(), f_.begin() + 6)) problem("second header version ", signature);
    // Fields checked by nothing here are skipped: 5 bytes, 1 byte, 4 bits, then 6 bytes for 2000
    // or 4 otherwise.
    for (int i = 0; i < 5; ++i) bits.rc();
    bits.rc();
    bits.bits(4);
    bits.bits(8 * (r_.versionIndex == 7 ? 6 : 4));
    // The locators again, each as a number byte and two BL, and they must equal the file header's.
    for (uint32_t i = 0; i < r_.locatorCount; ++i) {
        const uint8_t number = bits.rc();
        const uint32_t position = bits.bl();
        const uint32_t length = bits.bl();
        if (number != i || position != r_.locators[i].first || length != r_.locators[i].second)
            problem("second header locator ", i, ": ", int(number), " ", position, " ", length);
    }
    if (bits.bs() != 14) problem("second header handle count");
    // 14 entries, each a length byte, its index and that many bytes.
    for (int i = 0; i < 14; ++i) {
        const unsigned length = bits.rc();
        if (bits.rc() != i) problem("second header handle index ", i);
        bits.bits(8 * length);
    }
    // past() means the stream ran out before the reads above.
    if (bits.past()) problem("second header stream cut off");
}

void Dwg13Checker::image() {
    const uint64_t at = imagePosition_;
    // The position comes from byte 13 of the file header.
    if (!sentinelAt(at, kImageStart, "image start") || !fits(at + 16, 5)) return;
    // The u32 counts from the count byte on; the end sentinel must sit at at+20+overall.
    const uint32_t overall = le32(f_, at + 16);
    const uint8_t count = f_[at + 20];
    if (!fits(at + 20, overall + 16)) return problem("image section of ", overall, " bytes");
    sentinelAt(at + 20 + overall, kImageEnd, "image end");
    // The 9-byte entries (code, position, size) follow the count byte, and the data they describe
    // must follow them, packed in entry order.
    uint64_t data = at + 21 + 9 * uint64_t(count);
    for (uint8_t i = 0; i < count; ++i) {
        const uint64_t entry = at + 21 + 9 * uint64_t(i);
        const uint8_t code = f_[entry];
        const uint32_t position = le32(f_, entry + 1);
        const uint32_t size = le32(f_, entry + 5);
        // The first entry must have code 1 and size 80.
        if (i == 0 && (code != 1 || size != 80)) problem("image header entry");
        if (position != data) problem("image entry ", i, " at ", position, " expected ", data);
        data += size;
    }
    // The sizes must add up to exactly the end sentinel.
    if (data != at + 20 + overall) problem("image section sizes");
    // Nothing may follow the image section's end sentinel.
    if (at + 20 + overall + 16 != f_.size()) problem("bytes after the image section");
}

void Dwg13Checker::run() {
    fileHeader();
    // fileHeader returns before filling the locators when it meets a bad length, version or count;
    // a valid version has at least 4 locators, enough for every step below.
    if (r_.versionIndex < 0 || r_.locators.size() != r_.locatorCount || r_.locators.empty()) return;
    framedSection(0, kHeaderStart, kHeaderEnd, "header variables");
    framedSection(1, kClassesStart, kClassesEnd, "classes");
    objectMap();
    descriptor();
    secondHeader();
    image();
}

} // namespace

// At most 20 problems, then the count of the rest: 25 problems give 20 lines and "... 5 more".
std::string Dwg13CheckResult::report() const {
    std::string text;
    for (size_t i = 0; i < problems.size() && i < 20; ++i) text += problems[i] + "\n";
    if (problems.size() > 20) text += "... " + std::to_string(problems.size() - 20) + " more\n";
    return text;
}

Dwg13CheckResult checkDwg13Bytes(std::span<const uint8_t> file) {
    Dwg13CheckResult result;
    Dwg13Checker(file, result).run();
    return result;
}

// A path that cannot be read yields no bytes, reported as a file of 0 bytes.
Dwg13CheckResult checkDwg13File(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    return checkDwg13Bytes(bytes);
}

} // namespace tracemill::test
