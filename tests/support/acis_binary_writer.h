// Writes a binary ACIS stream (acis_binary_text.h) value by value, for tests and fuzz seeds.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "toolkit/read/acis_binary_text.h"

namespace tracemill::test {

// Appends to bytes in call order; each method returns *this so calls chain, and tests read bytes
// directly when done.
class AcisBinaryWriter {
public:
    AcisBinaryWriter& raw(std::initializer_list<uint8_t> values) {
        bytes.insert(bytes.end(), values);
        return *this;
    }
    // Lowest byte first: le32(0x01020304) appends 04 03 02 01, and -1 goes through uint32_t as
    // four 0xFF bytes.
    AcisBinaryWriter& le32(int32_t value) {
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(uint32_t(value) >> (8 * i)));
        return *this;
    }
    AcisBinaryWriter& le64(double value) {
        // The double's IEEE bit pattern, lowest byte first: 1.0 has bits 0x3FF0000000000000, so it
        // appends 00 00 00 00 00 00 F0 3F.
        const uint64_t bits = std::bit_cast<uint64_t>(value);
        for (int i = 0; i < 8; ++i) bytes.push_back(uint8_t(bits >> (8 * i)));
        return *this;
    }
    AcisBinaryWriter& text(const std::string& value) {
        // Only the low byte of the size is written, so this form fits texts of up to 255
        // characters; longer ones need literal().
        bytes.push_back(uint8_t(value.size()));
        bytes.insert(bytes.end(), value.begin(), value.end());
        return *this;
    }
    // Each typed value is its one-byte tag followed by the value's bytes.
    AcisBinaryWriter& integer(int32_t value) { return raw({kAcisTagInteger}).le32(value); }
    AcisBinaryWriter& enumeration(int32_t value) { return raw({kAcisTagEnumeration}).le32(value); }
    AcisBinaryWriter& reference(int32_t value) { return raw({kAcisTagReference}).le32(value); }
    AcisBinaryWriter& number(double value) { return raw({kAcisTagDouble}).le64(value); }
    AcisBinaryWriter& position(double x, double y, double z) { return raw({kAcisTagPosition}).le64(x).le64(y).le64(z); }
    AcisBinaryWriter& vector(double x, double y, double z) { return raw({kAcisTagVector}).le64(x).le64(y).le64(z); }
    AcisBinaryWriter& string(const std::string& value) { return raw({kAcisTagString}).text(value); }
    // Fields as one literal text: a 4-byte length and the characters.
    AcisBinaryWriter& literal(const std::string& value) {
        raw({kAcisTagLiteral}).le32(int32_t(value.size()));
        bytes.insert(bytes.end(), value.begin(), value.end());
        return *this;
    }
    AcisBinaryWriter& logical(bool value) { return raw({value ? kAcisTagTrue : kAcisTagFalse}); }
    AcisBinaryWriter& word(const std::string& value) { return raw({kAcisTagWord}).text(value); }
    AcisBinaryWriter& wordPart(const std::string& value) { return raw({kAcisTagWordPart}).text(value); }
    AcisBinaryWriter& recordEnd() { return raw({kAcisTagRecordEnd}); }
    AcisBinaryWriter& subtypeStart() { return raw({kAcisTagSubtypeStart}); }
    AcisBinaryWriter& subtypeEnd() { return raw({kAcisTagSubtypeEnd}); }
    // The mark, the counts, the three strings and the three numbers of a stream of the version.
    AcisBinaryWriter& header(int32_t version = 20800, const char* mark = kAcisBinaryMark) {
        // The mark goes in without its terminating null, then the version and three more 4-byte
        // words.
        bytes.insert(bytes.end(), mark, mark + std::strlen(mark));
        le32(version).le32(0).le32(2).le32(0);
        string("Tracemill tests").string("Modeller 1").string("Sun Dec 13 2026");
        // The three numbers follow the strings, each tagged as a double.
        return number(1.0).number(1e-6).number(1e-10);
    }
    // "End-of-ACIS-data", or "End-of-ASM-data" with the newer modeller's name.
    AcisBinaryWriter& endRecord(const std::string& modeller = "ACIS") {
        return wordPart("End").wordPart("of").wordPart(modeller).word("data");
    }

    std::vector<uint8_t> bytes;
};

} // namespace tracemill::test
