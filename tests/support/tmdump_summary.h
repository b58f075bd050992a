// The first line of `tmdump --summary FILE` ("DRAWING version=N ..."), made in the calling
// process by the tool's own open and dump (tm_tool_session), for tests that read back many
// written files: in the sanitizer build a tmdump process costs about a second of start-up, far
// more than reading a sample. The toolkit must be running (tmdump::ToolkitSession, or the
// program's own start in a window test, which holds several drawings open as the program does).
#pragma once

#include <string>
#include <string_view>

#include "toolkit/core/drawing.h"
#include "toolkit/read/drawing_dump.h"
#include "toolkit_session.h"

namespace tracemill::test {

// Empty when tmdump would refuse the file (it says why on standard error, as tmdump does).
inline std::string TmdumpSummaryHead(const std::string& path) {
    Drawing* drawing = tmdump::openToolDrawing("tmdump", path.c_str());
    if (!drawing) return {};
    std::string head;
    dbDumpDrawing(*drawing, DumpMode::Summary, [&](std::string_view line) {
        if (head.empty()) head = line;
    });
    dbFreeDrawing(drawing);
    return head;
}

} // namespace tracemill::test
