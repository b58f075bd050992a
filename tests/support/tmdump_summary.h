// What `tmdump --summary FILE` prints ("DRAWING version=N ..." and the counts), made in the
// calling process by the tool's own open and dump (tm_tool_session), for tests that read back
// many written files: in the sanitizer build a tmdump process costs about a second of start-up,
// far more than reading a sample. The toolkit must be running (tmdump::ToolkitSession, a
// toolkit fixture, or the program's own start in a window test, which holds several drawings
// open as the program does).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "toolkit/core/drawing.h"
#include "toolkit/read/drawing_dump.h"
#include "toolkit_session.h"

namespace tracemill::test {

// The summary's lines, each ended by a newline as tmdump writes them; nothing when tmdump would
// refuse the file (it says why on standard error, as tmdump does).
inline std::optional<std::string> TmdumpSummary(const std::string& path) {
    Drawing* drawing = tmdump::openToolDrawing("tmdump", path.c_str());
    if (!drawing) return std::nullopt;
    std::string summary;
    dbDumpDrawing(*drawing, DumpMode::Summary, [&](std::string_view line) {
        summary += line;
        summary += '\n';
    });
    dbFreeDrawing(drawing);
    return summary;
}

// The summary's first line ("DRAWING version=N ..."); empty when tmdump would refuse the file.
inline std::string TmdumpSummaryHead(const std::string& path) {
    const std::optional<std::string> summary = TmdumpSummary(path);
    return summary ? summary->substr(0, summary->find('\n')) : std::string();
}

} // namespace tracemill::test
