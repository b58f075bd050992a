// Fuzz harness for the solid drawing bridge: the SAT parser, the wireframe renderer with its
// surface curves and point-in-face classification, and the curve emitters.
//
// Input: a SAT text, drawn by the host of solid_draw_host.h. Kernel messages are dropped.
#include <cstddef>
#include <cstdint>

#include "solid_draw_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tracemill::fuzz::drawSatText(data, size);
    return 0;
}
