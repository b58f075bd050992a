// The common start of every object record of an R13 to 2000 DWG file: its size, type, own
// handle, extended data, proxy graphics (entities) and the counts that follow.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "toolkit/core/handle.h"
#include "toolkit/core/version_index.h"
#include "toolkit/read/dwg_bit_reader.h"

namespace tracemill {

// The most extended data one record may carry, in its raw form below.
inline constexpr size_t kMaxRawXDataSize = 32768;

enum class PrologueStatus : uint8_t {
    Read,          // the prologue was read; the reader stands after it
    End,           // the position is at or after the end of the object data
    Damaged,       // the record does not fit its file, or a value in it runs past its end
    XDataTooLarge, // the extended data exceeds kMaxRawXDataSize
};

struct ObjectPrologue {
    PrologueStatus status = PrologueStatus::End;
    uint16_t type = 0;
    Handle handle;
    uint32_t bitSize = 0;      // the record's stored size in bits: where its handle references start
    uint64_t handleStreamBits = 0; // 2010 on: the size of the handle references, stored before the data
    uint32_t reactorCount = 0; // objects only
    bool noExtensionDictionary = false; // objects of 2004 files: its handle is absent
    // Raw extended data: per application {u16 little-endian data size, handle code byte, the
    // handle's bytes, the data}, ended by a u16 0. Empty when the record has none.
    std::vector<uint8_t> xdata;
    bool hasXData = false;
    std::vector<uint8_t> graphics; // proxy graphics of an entity
    bool hasGraphics = false;
    uint64_t recordPosition = 0;     // where the record's size field starts
    uint64_t dataPosition = 0;       // where its data starts
    uint32_t dataSize = 0;           // bytes of data (the CRC follows)
    uint64_t nextRecordPosition = 0; // after its CRC

    // Back to a prologue as made (each field as above), keeping the room of the byte arrays
    // for the next record read into it.
    void clear() {
        status = PrologueStatus::End;
        type = 0;
        handle = Handle();
        bitSize = reactorCount = 0;
        handleStreamBits = 0;
        noExtensionDictionary = false;
        xdata.clear();
        hasXData = false;
        graphics.clear();
        hasGraphics = false;
        recordPosition = dataPosition = nextRecordPosition = 0;
        dataSize = 0;
    }
};

// Reads the prologue of the record at `position` of the file and leaves `reader` on the
// record's data after it. Records of type 0 are passed over and the next one is read.
// `objectDataEnd` is where the object records end (records are never read from there on).
// Result: the record's type, or 0 with the status saying why.
uint16_t rdReadObjectPrologue(std::span<const uint8_t> file, uint64_t position, uint64_t objectDataEnd,
                              int versionIndex, bool isEntity, BitReader& reader, ObjectPrologue& out);

// The three steps of rdReadObjectPrologue for one record, for a caller that looks at the type
// before the rest. rdEnterObjectRecord reads the size of the record at `position`, fills the
// positions and size of `out` and places `reader` on the record's data; false when the record
// does not fit the file. rdReadObjectType reads the type into `out.type` (and in 2000 files the
// size in bits after it) and gives it; rdReadObjectPrologueAfterType reads the rest of a record
// whose type is not 0, with the result of rdReadObjectPrologue. rdReadObjectType is inline for
// its usual form (rdReadObjectTypeStepwise takes the others).
// From 2010 on (`versionIndex`) the size of the handle references follows the record's size
// (an unsigned modular char), and the type is a 2-bit code with one or two bytes
// (rdReadObjectTypeCode); the size in bits is then the data's size less the handles'.
bool rdEnterObjectRecord(std::span<const uint8_t> file, uint64_t position, BitReader& reader, ObjectPrologue& out,
                         int versionIndex = kVersionAC1015);
uint16_t rdReadObjectTypeStepwise(BitReader& reader, int versionIndex, ObjectPrologue& out);
// The object type of 2010 files: a 2-bit code; 0: the next byte is the type, 1: the next byte
// plus 0x1F0, 2 and 3: a raw little-endian short.
uint16_t rdReadObjectTypeCode(BitReader& reader);
inline uint16_t rdReadObjectType(BitReader& reader, int versionIndex, ObjectPrologue& out) {
    if (versionIndex >= kVersionAC1024) return rdReadObjectTypeStepwise(reader, versionIndex, out);
    // Mostly the type's bit-short and the size in bits after it (at most 50 bits) lie in one word.
    uint64_t word = 0;
    if (!reader.peekWord(word)) return rdReadObjectTypeStepwise(reader, versionIndex, out);
    unsigned used = 0;
    out.type = rdBitShortFromWord(word, used);
    if (versionIndex >= kVersionAC1015) {
        out.bitSize = __builtin_bswap32(uint32_t((word << used) >> 32));
        used += 32;
    }
    reader.skipBits(used);
    return out.type;
}

uint16_t rdReadObjectPrologueAfterType(BitReader& reader, int versionIndex, bool isEntity, ObjectPrologue& out);

// Whether the CRC that ends the record rdEnterObjectRecord entered (`prologue`) matches its
// bytes from its size on; false when the CRC lies outside the file.
bool rdObjectRecordCrcMatches(std::span<const uint8_t> file, const ObjectPrologue& prologue);

} // namespace tracemill
