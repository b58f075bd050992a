// Fuzz harness of the compound-file reader: arbitrary bytes opened as a compound file and the
// two streams of embedded objects read. A stream that comes out is never longer than the
// input, and the picture a presentation stream's header points at lies inside the stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/ole/compound_file.h"
#include "platform/ole/presentation_format.h"

using namespace tracemill;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ole::CompoundFile file;
    if (!file.open(std::span<const uint8_t>(data, size))) return 0;
    for (const char* name : {"\x02OlePres000", "\x01Ole10Native"}) {
        const auto stream = file.readStream(ole::AnsiToWide(name));
        if (stream && stream->size() > size) std::abort();
        if (!stream) continue;
        if (const auto picture = ole::ReadPresentationHeader(*stream)) {
            if (picture->dataOffset > stream->size() || stream->size() - picture->dataOffset < picture->fixed.dataSize)
                std::abort();
        }
    }
    return 0;
}
