/*
 * Checks a DWG file of the five signatures below against constants kept apart from the reader and
 * writer, and collects each disagreement as a text in a Dwg12CheckResult rather than stopping at
 * the first. Dwg12Checker::run drives a fixed order: head reads the version, the section offsets
 * and each table's head; walk steps through the entities section; tables checks that the tables
 * follow it back to back; the blocks section is walked; then blockRecords, tail and viewports
 * cross-check the BLOCK records, the file's end and the viewport chain against the entities
 * gathered. Only version 4, "AC1009", carries checksums and sentinels, so checksummed() gates
 * those checks everywhere. All steps share the result r_, and later steps read the fields that
 * earlier ones filled.
 */
#include "dwg12_structure_check.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string_view>

namespace tracemill::test {
namespace {

using Sentinel = std::array<uint8_t, 16>;

// The format's constants below are a deliberate copy, written again from the format
// description, of what toolkit/read/dwg12_file_layout.h holds for the reader and the writer:
// this check is an oracle of the writer, so it shares none of its tables. Derived from the
// product's, a wrong size, table constant or sentinel there would be wrong here too and every
// file the writer makes would still pass; kept apart, the two must agree for a saved file to pass.

constexpr std::string_view kSignatures[5] = {"AC1002", "AC1003", "AC1004", "AC1006", "AC1009"};
// Indexed by the version, the signature's place in kSignatures; head takes it as the header
// block's length, and in "AC1009" a 16-byte sentinel follows it before the entities.
constexpr uint32_t kHeaderSizes[5] = {929, 981, 1007, 1310, 1727};
// The last of the six fixed bytes that head compares at 0x0C, one per version.
constexpr uint8_t kLayoutNumbers[5] = {0x72, 0x7A, 0x81, 0xA0, 0xCD};

// One table: `head` is the header offset of its record size (u16), count (u32 at +2) and records'
// offset (u32 at +6); a size of 0 means that version has no such table.
struct TableSpec {
    const char* name;
    uint16_t head;
    uint16_t sizes[5];
    // Xored into the CRC of each of this table's records in "AC1009" files.
    uint16_t crcXor;
    // The number the "AC1009" trailer lists in this table's entry.
    uint16_t trailerNumber;
    Sentinel begin;
    Sentinel end;
};

// clang-format off
const TableSpec kTables[10] = {
    {"BLOCK", 0x2C, {38, 38, 37, 37, 45}, 0x91C0, 1,
     {0xDB, 0xEF, 0xB3, 0xF0, 0xC7, 0x3E, 0x6D, 0xA6, 0xC9, 0xB6, 0x24, 0x5C, 0x4C, 0x6F, 0x32, 0xCB},
     {0x24, 0x10, 0x4C, 0x0F, 0x38, 0xC1, 0x92, 0x59, 0x36, 0x49, 0xDB, 0xA3, 0xB3, 0x90, 0xCD, 0x34}},
    {"LAYER", 0x36, {38, 38, 37, 37, 41}, 0xC6AD, 2,
     {0x0E, 0xC4, 0x64, 0x6F, 0xBB, 0x1D, 0xD3, 0x8B, 0x00, 0x49, 0xC2, 0xEF, 0x18, 0xEA, 0x6F, 0xFB},
     {0xF1, 0x3B, 0x9B, 0x90, 0x44, 0xE2, 0x2C, 0x74, 0xFF, 0xB6, 0x3D, 0x10, 0xE7, 0x15, 0x90, 0x04}},
    {"STYLE", 0x40, {194, 194, 194, 194, 198}, 0x79D4, 3,
     {0xE2, 0x3E, 0xC1, 0x82, 0x43, 0x9F, 0x61, 0x77, 0x50, 0xAB, 0xC7, 0x66, 0x96, 0x00, 0x06, 0x18},
     {0x1D, 0xC1, 0x3E, 0x7D, 0xBC, 0x60, 0x9E, 0x88, 0xAF, 0x54, 0x38, 0x99, 0x69, 0xFF, 0xF9, 0xE7}},
    {"LTYPE", 0x4A, {188, 188, 187, 187, 191}, 0xF4D1, 5,
     {0xAC, 0x90, 0x1A, 0xCA, 0x1C, 0xBD, 0x95, 0x15, 0x16, 0x16, 0x4C, 0x14, 0xCE, 0x18, 0x88, 0xAF},
     {0x53, 0x6F, 0xE5, 0x35, 0xE3, 0x42, 0x6A, 0xEA, 0xE9, 0xE9, 0xB3, 0xEB, 0x31, 0xE7, 0x77, 0x50}},
    {"VIEW", 0x54, {92, 92, 91, 149, 153}, 0xAAAD, 6,
     {0xC1, 0x3C, 0xAA, 0x56, 0x68, 0xF4, 0xB4, 0x1E, 0x4B, 0x74, 0xF4, 0x08, 0x42, 0x4D, 0xBF, 0xA5},
     {0x3E, 0xC3, 0x55, 0xA9, 0x97, 0x0B, 0x4B, 0xE1, 0xB4, 0x8B, 0x0B, 0xF7, 0xBD, 0xB2, 0x40, 0x5A}},
    {"UCS", 0x3EF, {0, 0, 0, 105, 109}, 0xB4E0, 7,
     {0x60, 0x4A, 0xFA, 0x3D, 0x84, 0x90, 0xCC, 0x5B, 0xEF, 0xE7, 0xD6, 0xA5, 0x7F, 0x1E, 0x61, 0xCD},
     {0x9F, 0xB5, 0x05, 0xC2, 0x7B, 0x6F, 0x33, 0xA4, 0x10, 0x18, 0x29, 0x5A, 0x80, 0xE1, 0x9E, 0x32}},
    {"VPORT", 0x500, {0, 0, 0, 249, 253}, 0x83FF, 8,
     {0xF6, 0xED, 0x44, 0x61, 0x2A, 0xDC, 0xE4, 0x7B, 0x4E, 0xB9, 0x2B, 0xBB, 0x66, 0x60, 0x63, 0x8D},
     {0x09, 0x12, 0xBB, 0x9E, 0xD5, 0x23, 0x1B, 0x84, 0xB1, 0x46, 0xD4, 0x44, 0x99, 0x9F, 0x9C, 0x72}},
    {"APPID", 0x512, {0, 0, 0, 0, 37}, 0xDDC1, 9,
     {0xE1, 0x25, 0xC2, 0x50, 0x36, 0x68, 0x6C, 0x0C, 0x3B, 0xD3, 0x5D, 0x56, 0xC1, 0x79, 0x1C, 0x3A},
     {0x1E, 0xDA, 0x3D, 0xAF, 0xC9, 0x97, 0x93, 0xF3, 0xC4, 0x2C, 0xA2, 0xA9, 0x3E, 0x86, 0xE3, 0xC5}},
    {"DIMSTYLE", 0x522, {0, 0, 0, 0, 324}, 0x33F8, 10,
     {0xB4, 0x18, 0x3E, 0x42, 0xC9, 0x9F, 0xFF, 0xE5, 0xB6, 0xE2, 0xCB, 0xB3, 0x75, 0xC3, 0xC3, 0xB0},
     {0x4B, 0xE7, 0xC1, 0xBD, 0x36, 0x60, 0x00, 0x1A, 0x49, 0x1D, 0x34, 0x4C, 0x8A, 0x3C, 0x3C, 0x4F}},
    {"VP_ENT_HDR", 0x69F, {0, 0, 0, 0, 43}, 0xC2FC, 11,
     {0xE0, 0xCA, 0x36, 0x7C, 0xCE, 0xE7, 0x58, 0x6F, 0x2B, 0x7D, 0x74, 0x55, 0x05, 0xF1, 0x44, 0x7F},
     {0x1F, 0x35, 0xC9, 0x83, 0x31, 0x18, 0xA7, 0x90, 0xD4, 0x82, 0x8B, 0xAA, 0xFA, 0x0E, 0xBB, 0x80}},
};
// The "AC1009" sentinels: two around the entities section, one before the blocks section, four
// after it and one closing the file after the trailer.
const Sentinel kEntitiesBegin = {0xC4, 0x6E, 0x68, 0x54, 0xF8, 0x6E, 0x33, 0x30, 0x63, 0x3E, 0xC1, 0x85, 0x2A, 0xDC, 0x94, 0x01};
const Sentinel kEntitiesEnd = {0x3B, 0x91, 0x97, 0xAB, 0x07, 0x91, 0xCC, 0xCF, 0x9C, 0xC1, 0x3E, 0x7A, 0xD5, 0x23, 0x6B, 0xFE};
const Sentinel kBlocksBegin = {0x72, 0x2B, 0x7D, 0xEC, 0x3E, 0x8C, 0x88, 0x6C, 0x7A, 0x72, 0x0A, 0xFD, 0xC8, 0x6C, 0x84, 0x26};
// Four in a row; tail expects them at blockEnd, +16, +32 and +48.
const Sentinel kBlocksEnd[4] = {
    {0x8D, 0xD4, 0x82, 0x13, 0xC1, 0x73, 0x77, 0x93, 0x85, 0x8D, 0xF5, 0x02, 0x37, 0x93, 0x7B, 0xD9},
    {0xD5, 0xF9, 0xD3, 0xBB, 0x0A, 0xA9, 0x69, 0xA6, 0xCD, 0x1C, 0x87, 0xC7, 0xEE, 0x80, 0x4B, 0x17},
    {0x2A, 0x06, 0x2C, 0x44, 0xF5, 0x56, 0x96, 0x59, 0x32, 0xE3, 0x78, 0x38, 0x11, 0x7F, 0xB4, 0xE8},
    {0x29, 0x8D, 0xD1, 0x49, 0xA9, 0x73, 0x1F, 0xEA, 0x99, 0xDE, 0x32, 0xF9, 0x4D, 0x0A, 0xE0, 0x19}};
const Sentinel kTrailerEnd = {0xD6, 0x72, 0x2E, 0xB6, 0x56, 0x8C, 0xE0, 0x15, 0x66, 0x21, 0xCD, 0x06, 0xB2, 0xF5, 0x1F, 0xE6};
// clang-format on

constexpr uint16_t kHeaderXor = 0x6718;
// Xored with the trailer's CRC, as kHeaderXor is with the header block's.
constexpr uint16_t kTrailerXor = 0xA904;
// Entity records start their CRC from this seed and store it as is, while the header, table
// records and trailer start from 0 and xor a constant.
constexpr uint16_t kEntitySeed = 0xC0C1;
// The trailer's length including its closing 2-byte checksum; its 16-byte sentinel follows.
constexpr uint32_t kTrailerSize = 138;
// Compared with the kind's low seven bits in blockRecords; kKindViewport is compared with the
// whole kind byte.
constexpr uint8_t kKindBlock = 12;
constexpr uint8_t kKindViewport = 24;

// Reads a span it does not own, so the caller's bytes must outlive run(); each checker is meant to
// run once, since its result accumulates.
class Dwg12Checker {
  public:
    explicit Dwg12Checker(std::span<const uint8_t> file) : f_(file) {}
    Dwg12CheckResult run();

  private:
    // Texts longer than 255 characters are cut by snprintf; with no arguments the format is stored
    // as it is, so a '%' in it is never interpreted.
    template <class... A> void problem(const char* format, A... args) {
        if constexpr (sizeof...(A) == 0) {
            r_.problems.emplace_back(format);
        } else {
            char text[256];
            std::snprintf(text, sizeof text, format, args...);
            r_.problems.emplace_back(text);
        }
    }
    // Tests count against the room left after offset instead of adding, so no sum can wrap: with
    // 100 bytes, offset 98 and count 4 give 4 <= 2, false.
    bool has(uint64_t offset, uint64_t count) const { return offset <= f_.size() && count <= f_.size() - offset; }
    // Little-endian; a read outside the file gives 0, so the comparisons that use it fail instead
    // of reading past the span.
    uint16_t u16(uint64_t at) const { return has(at, 2) ? uint16_t(f_[at] | (f_[at + 1] << 8)) : 0; }
    // Bytes 00 00 00 80 give u16 0x0000 and 0x8000, combined to 0x80000000.
    uint32_t u32(uint64_t at) const { return has(at, 4) ? uint32_t(u16(at) | (uint32_t(u16(at + 2)) << 16)) : 0; }
    // Version index 4 is "AC1009".
    bool checksummed() const { return r_.version == 4; }
    // The sentinel at `at`; `what` names it in the problem.
    void sentinel(uint64_t at, const Sentinel& s, const char* what) {
        // has() is evaluated first, so std::equal never reads past the file.
        if (!has(at, 16) || !std::equal(s.begin(), s.end(), f_.begin() + ptrdiff_t(at)))
            problem("the sentinel %s is not at 0x%llX", what, (unsigned long long)at);
    }
    bool head();
    void walk(uint32_t start, uint32_t end, bool blocks);
    uint64_t tables(uint64_t at);
    void blockRecords();
    void tail();
    void viewports();

    std::span<const uint8_t> f_;
    Dwg12CheckResult r_;
};

// Returns false only when nothing else can be checked (too short, an unknown signature, a file
// shorter than its header block); any other mismatch is recorded and the step goes on.
bool Dwg12Checker::head() {
    if (f_.size() < 6) {
        problem("the file is too short for a version");
        return false;
    }
    const std::string_view signature(reinterpret_cast<const char*>(f_.data()), 6);
    for (int v = 0; v < 5; ++v) {
        // The signatures are distinct, so at most one matches; a version still below zero after
        // the loop means none did.
        if (signature == kSignatures[v]) r_.version = v;
    }
    if (r_.version < 0) {
        problem("not a version of this family");
        return false;
    }
    const int v = r_.version;
    r_.headerSize = kHeaderSizes[v];
    // In "AC1009" the 16-byte sentinel after the header block must fit as well.
    if (!has(0, r_.headerSize + (checksummed() ? 16 : 0))) {
        problem("the file is shorter than its header block");
        return false;
    }
    // The first byte is 0 only for "AC1002" and 1 for the later versions; the last is the
    // version's kLayoutNumbers entry.
    const uint8_t fixed[6] = {uint8_t(v == 0 ? 0 : 1), 3, 0, 5, 0, kLayoutNumbers[v]};
    if (!std::equal(fixed, fixed + 6, f_.begin() + 0x0C)) problem("the fixed bytes at 0x0C are wrong");
    if (u32(0x28) != 0x80000000u) problem("0x28 is not 0x80000000");
    // Bit 30 is a flag on the blocks section's size; the line computing blockEnd masks it off, so
    // 0x40000100 gives a 256-byte section.
    if (!(u32(0x20) & 0x40000000u)) problem("the blocks size at 0x20 lacks bit 30");
    r_.entityStart = u32(0x14);
    r_.entityEnd = u32(0x18);
    r_.blockStart = u32(0x1C);
    r_.blockEnd = r_.blockStart + (u32(0x20) & 0x3FFFFFFF);
    // For "AC1009" the header is 1727 bytes plus the 16-byte sentinel, so the entities must start
    // at 1743.
    if (r_.entityStart != r_.headerSize + (checksummed() ? 16 : 0))
        problem("the entities start at 0x%X, not after the header block", r_.entityStart);
    if (checksummed()) {
        // The CRC runs over all but the block's last two bytes; xored with kHeaderXor and the
        // stored word it must give zero, that is, stored == crc ^ kHeaderXor.
        if (checkCrc16(0, {f_.data(), size_t(r_.headerSize - 2)}) ^ kHeaderXor ^ u16(r_.headerSize - 2))
            problem("the header block's checksum is wrong");
        sentinel(r_.headerSize, kEntitiesBegin, "before the entities");
    }
    for (int t = 0; t < 10; ++t) {
        // Tables the version lacks are skipped, so their entries in r_.tables are left untouched.
        if (kTables[t].sizes[v] == 0) continue;
        Dwg12CheckTable& table = r_.tables[size_t(t)];
        // For LAYER (head 0x36): size at 0x36, count at 0x38, offset at 0x3C.
        table.recordSize = u16(kTables[t].head);
        table.count = u32(kTables[t].head + 2);
        table.offset = u32(kTables[t].head + 6);
        // A wrong size is recorded but still used, so the later steps measure the records by what
        // the file says.
        if (table.recordSize != kTables[t].sizes[v])
            problem("the %s head gives the record size %u", kTables[t].name, unsigned(table.recordSize));
    }
    return true;
}

// The entity records of a section, one after another, fill it exactly.
void Dwg12Checker::walk(uint32_t start, uint32_t end, bool blocks) {
    // 64-bit, so at + e.length cannot wrap near the end of a 32-bit section.
    uint64_t at = start;
    while (at < end) {
        if (!has(at, 8)) {
            problem("an entity record at 0x%llX runs past the file", (unsigned long long)at);
            return;
        }
        Dwg12CheckEntity e{uint32_t(at), f_[at], f_[at + 1], u16(at + 2), blocks};
        // A length below 8 (0 would never advance) or one that overruns the section leaves the
        // next record unknown, so the walk stops.
        if (e.length < 8 || at + e.length > end) {
            problem("the entity record at 0x%llX has the length %u, past its section", (unsigned long long)at,
                    unsigned(e.length));
            return;
        }
        // Kinds 1 to 24 are accepted except 18.
        if (e.kind < 1 || e.kind > 24 || e.kind == 18)
            problem("the entity record at 0x%llX has the kind %u", (unsigned long long)at, unsigned(e.kind));
        // In "AC1009" a record's last two bytes hold the CRC, from kEntitySeed, of the bytes
        // before them.
        if (checksummed() &&
            checkCrc16(kEntitySeed, {f_.data() + at, size_t(e.length - 2)}) != u16(at + e.length - 2))
            problem("the CRC of the entity record at 0x%llX is wrong", (unsigned long long)at);
        // Every record that fits is kept, even with a bad kind or CRC, for blockRecords and
        // viewports to match against.
        r_.entities.push_back(e);
        at += e.length;
    }
}

// The tables from `at` on, in their order: each ("AC1009": between its sentinels) holds its
// records, size times count bytes. Returns where the tables end.
uint64_t Dwg12Checker::tables(uint64_t at) {
    // In "AC1009" each table's records follow two sentinels: the end of the part before (first the
    // entities section) and the table's own begin.
    const Sentinel* pendingEnd = &kEntitiesEnd;
    for (int t = 0; t < 10; ++t) {
        if (kTables[t].sizes[r_.version] == 0) continue;
        const Dwg12CheckTable& table = r_.tables[size_t(t)];
        if (checksummed()) {
            sentinel(at, *pendingEnd, "after the previous part");
            sentinel(at + 16, kTables[t].begin, kTables[t].name);
            at += 32;
            pendingEnd = &kTables[t].end;
        }
        // The mismatch is recorded, but the check continues from the table's own offset, so one
        // misplaced table does not make every later one fail too.
        if (table.offset != at)
            problem("the %s records start at 0x%X, not at 0x%llX", kTables[t].name, table.offset, (unsigned long long)at);
        // 64-bit so that a 32-bit count times the record size cannot overflow.
        const uint64_t bytes = uint64_t(table.recordSize) * table.count;
        if (!has(table.offset, bytes)) {
            problem("the %s records run past the file", kTables[t].name);
            // Returns the position expected for this table's records; run compares that with the
            // blocks section's start.
            return at;
        }
        if (checksummed()) {
            for (uint32_t i = 0; i < table.count; ++i) {
                const uint64_t record = table.offset + uint64_t(i) * table.recordSize;
                // Each record's last two bytes must equal the CRC, seed 0, of the rest xored with
                // the table's crcXor.
                if (checkCrc16(0, {f_.data() + record, size_t(table.recordSize - 2)}) ^ kTables[t].crcXor ^
                    u16(record + table.recordSize - 2))
                    problem("the checksum of %s record %u is wrong", kTables[t].name, i);
            }
        }
        at = table.offset + bytes;
    }
    // The last table's end sentinel and the blocks' begin sentinel take 32 bytes, so the blocks
    // must start 32 bytes after the last records.
    if (checksummed()) {
        sentinel(at, *pendingEnd, "after the last table");
        sentinel(at + 16, kBlocksBegin, "before the blocks");
        at += 32;
    }
    return at;
}

// Every BLOCK record names the offset of a BLOCK entity in the blocks section.
void Dwg12Checker::blockRecords() {
    // Table 0 is BLOCK.
    const Dwg12CheckTable& table = r_.tables[0];
    std::set<uint32_t> blocks;
    for (const Dwg12CheckEntity& e : r_.entities) {
        // The kind's high bit is masked off, so BLOCK entities are found whatever that bit holds.
        if (e.inBlocks && (e.kind & 0x7F) == kKindBlock) blocks.insert(e.offset);
    }
    for (uint32_t i = 0; i < table.count; ++i) {
        const uint64_t record = table.offset + uint64_t(i) * table.recordSize;
        // The offset field sits at byte 35 of an "AC1009" record and at byte 33 in the older
        // versions.
        const uint32_t field = u32(record + (checksummed() ? 35 : 33));
        if (checksummed() && !(field & 0x40000000u)) problem("BLOCK record %u lacks the offset's flag", i);
        // The low 26 bits are relative to the blocks section: a field of 0x40000010 must name an
        // entity at blockStart + 0x10.
        if (!blocks.count(r_.blockStart + (field & 0x03FFFFFF)))
            problem("BLOCK record %u does not point at a BLOCK entity", i);
    }
}

// "AC1009": four end sentinels, the trailer and its sentinel end the file; older files end
// with the blocks section.
void Dwg12Checker::tail() {
    const uint64_t end = r_.blockEnd;
    if (!checksummed()) {
        // In older files 0x24 holds the length of the whole file, and the blocks section is the
        // file's last part.
        if (u32(0x24) != f_.size()) problem("0x24 does not hold the file's length");
        if (end != f_.size()) problem("the file does not end with the blocks section");
        return;
    }
    for (int i = 0; i < 4; ++i) sentinel(end + 16 * uint64_t(i), kBlocksEnd[i], "after the blocks");
    // end + 32 is where the third of the four sentinels starts.
    if (u32(0x24) != end + 32) problem("0x24 does not name the third end sentinel");
    // The trailer follows the four 16-byte sentinels, 64 bytes after the blocks section.
    const uint64_t t = end + 64;
    if (!has(t, kTrailerSize + 16)) {
        problem("the trailer is missing");
        return;
    }
    // The first two words are 16 and the trailer's own length, 138.
    if (u16(t) != 16 || u16(t + 2) != kTrailerSize) problem("the trailer's first words are wrong");
    // Four u32 at t+4 to t+16 repeat the section offsets from the header; the last names the third
    // end sentinel.
    const uint32_t offsets[4] = {r_.entityStart, r_.entityEnd, r_.blockStart, uint32_t(end + 32)};
    for (int i = 0; i < 4; ++i) {
        if (u32(t + 4 + 4 * uint64_t(i)) != offsets[i]) problem("trailer offset %d is wrong", i);
    }
    if (u16(t + 30) != 10) problem("the trailer does not list ten tables");
    for (int i = 0; i < 10; ++i) {
        // Ten 10-byte entries from t+32: number, record size, the low 16 bits of the count,
        // offset. In "AC1009" every table has a nonzero size, so head filled all ten entries
        // compared here.
        const uint64_t entry = t + 32 + 10 * uint64_t(i);
        const Dwg12CheckTable& table = r_.tables[size_t(i)];
        if (u16(entry) != kTables[i].trailerNumber || u16(entry + 2) != table.recordSize ||
            u16(entry + 4) != (table.count & 0xFFFF) || u32(entry + 6) != table.offset)
            problem("the trailer's entry of %s differs from the head", kTables[i].name);
    }
    // After the entries (t+32+100) a u32 names the fourth end sentinel; the checksum's two bytes
    // then end the trailer at t+136.
    if (u32(t + 132) != end + 48) problem("the trailer does not name the fourth end sentinel");
    if (checkCrc16(0, {f_.data() + t, size_t(kTrailerSize - 2)}) ^ kTrailerXor ^ u16(t + kTrailerSize - 2))
        problem("the trailer's checksum is wrong");
    sentinel(t + kTrailerSize, kTrailerEnd, "after the trailer");
    // The file must end right after the trailer's sentinel.
    if (t + kTrailerSize + 16 != f_.size()) problem("bytes follow the trailer");
}

// The viewport entity headers form a chain from the header's first viewport; each names a
// VIEWPORT of the entities section.
void Dwg12Checker::viewports() {
    // Table 9 is VP_ENT_HDR, which only "AC1009" has, so run calls this step only for that
    // version.
    const Dwg12CheckTable& table = r_.tables[9];
    std::set<uint32_t> viewports;
    for (const Dwg12CheckEntity& e : r_.entities) {
        // Only VIEWPORT entities of the entities section can be named; those in blocks do not
        // count.
        if (!e.inBlocks && e.kind == kKindViewport) viewports.insert(e.offset);
    }
    // The chain starts at the record index held at 0x635; index 0 ends it, so record 0 is never
    // part of it.
    uint16_t at = u16(0x635);
    std::set<uint16_t> seen;
    while (at != 0) {
        // An index past the table or one already visited ends the walk, so a looping chain cannot
        // run forever.
        if (at >= table.count || !seen.insert(at).second) {
            problem("the viewport chain reaches record %u", unsigned(at));
            return;
        }
        r_.viewportChain.push_back(at);
        const uint64_t record = table.offset + uint64_t(at) * table.recordSize;
        // The u32 at byte 35 of the record is an absolute file offset, compared with those the
        // walk noted.
        if (!viewports.count(u32(record + 35))) problem("viewport entity header %u names no VIEWPORT", unsigned(at));
        // The next record's index is at byte 39.
        at = u16(record + 39);
    }
}

Dwg12CheckResult Dwg12Checker::run() {
    // Without a version or a complete header block no later offset can be trusted.
    if (!head()) return r_;
    walk(r_.entityStart, r_.entityEnd, false);
    // The tables start where the entities section ends, after 32 bytes of sentinels in "AC1009".
    const uint64_t tablesEnd = tables(r_.entityEnd);
    if (r_.blockStart != tablesEnd)
        problem("the blocks section starts at 0x%X, not after the tables (0x%llX)", r_.blockStart,
                (unsigned long long)tablesEnd);
    // If the blocks section overruns the file, the remaining steps are skipped.
    if (!has(r_.blockStart, r_.blockEnd - r_.blockStart)) {
        problem("the blocks section runs past the file");
        return r_;
    }
    walk(r_.blockStart, r_.blockEnd, true);
    blockRecords();
    tail();
    if (checksummed()) viewports();
    return r_;
}

} // namespace

// One problem per line; an empty text means the file passed.
std::string Dwg12CheckResult::report() const {
    std::string text;
    for (const std::string& p : problems) text += p + "\n";
    return text;
}

Dwg12CheckResult checkDwg12Structure(std::span<const uint8_t> file) {
    return Dwg12Checker(file).run();
}

// A path that cannot be read yields no bytes, which head reports as too short for a version.
Dwg12CheckResult checkDwg12File(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return checkDwg12Structure(bytes);
}

} // namespace tracemill::test
