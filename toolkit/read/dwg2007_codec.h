// The byte-level codes of the 2007 DWG container ("AC1021"): its LZ decompression, whose
// literal runs are stored in a shuffled byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "toolkit/read/dwg_page_codec.h"

namespace tracemill {

// The order a literal run of `length` bytes is stored in: output byte k of the run is stored
// byte `rdDwg2007LiteralSource(length, k)` (runs are cut into blocks of 32 bytes, each stored
// as its four 8-byte groups in reverse, and a remainder with an order of its own).
size_t rdDwg2007LiteralSource(size_t length, size_t k);

// Decompresses a 2007 stream (the whole of `in`; the stream has no end mark) into `out`;
// `produced` is the number of bytes written. Done when the input is used up exactly; nothing is
// read outside `in` or written outside `out`.
DwgDecompressResult rdDwg2007Decompress(std::span<const uint8_t> in, std::span<uint8_t> out, size_t& produced);

} // namespace tracemill
