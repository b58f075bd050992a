// The tests' own compressor of the 2007 DWG container's LZ format, so that the decompressor is
// checked on streams whose every instruction is known, round-tripping random data.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tracemill::test {

// Compresses `data` (greedy matching over the format's reach, the smallest instruction form
// that fits each copy; runs of literals stored in the format's shuffled order).
std::vector<uint8_t> compress2007(const std::vector<uint8_t>& data);

// Appends `run` as a literal run is stored: its bytes in the shuffled order the decompressor
// undoes.
void appendStoredLiterals(std::vector<uint8_t>& out, std::span<const uint8_t> run);

} // namespace tracemill::test
