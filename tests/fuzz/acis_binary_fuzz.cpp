// Fuzz harness for the binary form of ACIS data: the stream read into SAT text, and the text (when
// read) drawn by the solids kernel through the host of solid_draw_host.h. Seeds: a square region
// in the layouts of versions 20800 to 22300, and a cube of version 21800 whose transform is one
// literal text (make_acis_binary_corpus.py).
#include <cstddef>
#include <cstdint>
#include <span>

#include "solid_draw_host.h"
#include "toolkit/read/acis_binary_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tracemill::AcisBinaryText read;
    if (!tracemill::rdAcisBinaryToText(std::span<const uint8_t>(data, size), read)) return 0;
    tracemill::fuzz::drawSatText(reinterpret_cast<const uint8_t*>(read.text.data()), read.text.size());
    return 0;
}
