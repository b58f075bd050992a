/*
 * Builds a new drawing in memory, with no file behind it, at a version index taken from the
 * arguments (kVersionIndex2000 when none is given), and dumps it in full or as a summary through
 * the same line writer as a file dump. The only arguments taken are "--summary" and a version
 * number; any other makes it return 2, which the caller answers with the usage text.
 */
#include "new_drawing_dump.h"

#include <charconv>
#include <string_view>

#include "toolkit/core/drawing.h"
#include "toolkit/read/drawing_dump.h"
#include "toolkit/core/error_meanings.h"
#include "toolkit/core/system_context.h"

namespace tracemill::tmdump {

int dumpNewDrawing(int argc, char** argv, std::FILE* out) {
    uint16_t version = kVersionIndex2000;
    DumpMode mode = DumpMode::Full;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--summary") {
            mode = DumpMode::Summary;
            continue;
        }
        // The number must use the whole argument and be at most kVersionIndex2000, so "3x", "9"
        // and "-1" all return 2; a later number replaces an earlier one.
        const auto result = std::from_chars(arg.data(), arg.data() + arg.size(), version);
        if (result.ec != std::errc() || result.ptr != arg.data() + arg.size() || version > kVersionIndex2000)
            return 2;
    }
    Drawing* drawing = dbCreateDrawing(nullptr, nullptr, 0, version);
    if (!drawing) {
        // The error number and its meaning go to standard error, and the exit status is 1.
        std::fprintf(stderr, "tmdump: the new drawing could not be built: error %d: %s\n", dbGetError(),
                     dbErrorMeaning(dbGetError()));
        return 1;
    }
    dbDumpDrawing(*drawing, mode, [out](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), out);
        std::fputc('\n', out);
    });
    dbFreeDrawing(drawing);
    // A failed flush turns a finished dump into status 1.
    return std::fflush(out) == 0 ? 0 : 1;
}

} // namespace tracemill::tmdump
