// The ACIS data of REGION, 3DSOLID and BODY entities in R13 to 2000 DWG files: SAT text stored
// in blocks with a character transform, followed by bits the format keeps after it; and the SAT
// text that proxies of an ACIS-bearing class carry in their bit-packed data.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "toolkit/core/entity_bodies.h"
#include "toolkit/core/owned_stream.h"
#include "toolkit/read/dwg_bit_reader.h"
#include "toolkit/read/dwg_data_storage.h"

namespace tracemill {

// What of the ACIS data a reading keeps: all of it, or only the SAT text (a surface, whose record
// is kept whole besides, needs no trailing bits; they may be as long as the record).
enum class AcisKeep { Whole, SatTextOnly };

// Reads the ACIS data from the reader's position up to `dataEnd` (the bit where the record's
// handles start) into the body: the SAT text, then the trailing-bit stream (a byte that is 1
// when SAT text was read, a 32-bit little-endian bit count, the bits most significant first).
// Without SAT text the trailing bits start after the data's first two bits (its empty flag and
// the bit after it). A block longer than the data left ends the SAT text. Newer files carry the
// data in its binary form instead (the mark's number 2, then an "ACIS BinaryFile" stream): it is
// read into SAT text of the same records (acis_binary_text.h), and the trailing bits start after
// its end record as they start after the text's blocks. A binary stream that is refused is kept
// as trailing bits, as data without SAT text, and `refusal` (when given) receives why. With
// AcisKeep::SatTextOnly the body gets no trailing-bit stream. 1, or 0 when memory is exhausted.
int rdDwg13ReadAcisData(BitReader& bits, uint64_t dataEnd, AcisBody& body, std::string* refusal = nullptr,
                        AcisKeep keep = AcisKeep::Whole);

// The ACIS data of an entity of a 2013 file on whose record says its data lies in the file's
// data-storage section under its handle. The record's own data is read as rdDwg13ReadAcisData
// reads it; when it holds none (its empty bit set), the binary stream kept under `handle` in
// `storage` becomes the body's SAT text (as an inline stream does), the trailing bits staying
// those after the record's first two bits. When the section has no record of it, or the
// record or its stream is refused, the body stays without SAT text and `refusal` (when given)
// receives why; a null `storage` is a file without the section. 1, or 0 when memory is
// exhausted.
int rdDwg13ReadStoredAcisData(BitReader& bits, uint64_t dataEnd, const DwgDataStorage* storage, uint64_t handle,
                              AcisBody& body, std::string* refusal = nullptr, AcisKeep keep = AcisKeep::Whole);

// The SAT text of a solid whose data its file keeps apart under its handle (the data-storage
// section of a DWG file, the ACDSDATA section of a DXF file, both from 2013 on): the binary
// stream kept under `handle` in `storage`, read into the body's SAT text as an inline stream
// is. When the storage has no record of it, or the record or its stream is refused, the body
// stays as it is and `refusal` receives why (it is empty when the text was taken). 1, or 0
// when memory is exhausted.
int rdTakeStoredAcisText(const DwgDataStorage& storage, uint64_t handle, AcisBody& body, std::string& refusal);

// The DXF name of a DWG record type of ACIS data (37 "REGION", 38 "3DSOLID", 39 "BODY"); "type"
// and the number for another.
std::string rdDwgAcisTypeName(uint16_t recordType);

// Results of rdCopyAcisProxyData.
inline constexpr int kAcisCopyDone = 0;
inline constexpr int kAcisCopySourceShort = -1;
inline constexpr int kAcisCopyLineTooLong = -2;

// Converts the bit-packed data of a proxy of an ACIS-bearing class into SAT text lines appended
// to `target`: the blocks of the cycle of four alignments, decoded by the plain and shifted
// rules, split into lines of at most 2,047 bytes, each rewritten (one "-surface $", "-curve $"
// or "point $" field dropped). kAcisCopyDone, or kAcisCopySourceShort when the data ends inside a
// block, kAcisCopyLineTooLong when a line does not fit; what was written stays in `target`.
int rdCopyAcisProxyData(std::span<const uint8_t> source, PagedStream& target);

} // namespace tracemill
