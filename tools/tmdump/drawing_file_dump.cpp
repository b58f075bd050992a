/*
 * Opens a drawing file through the tool's shared opener and writes it in the form the command line
 * chose: a draw pass (plain, or as a stream of hook calls), the worded report, or the record dump
 * in full or as a summary. The drawing is freed after each form, and the result is 0 only when
 * that form succeeded and the output flushes without an error.
 */
#include "drawing_file_dump.h"

#include <string>
#include <string_view>

#include "drawing_draw.h"
#include "drawing_report.h"
#include "app/convert/conversion_library.h"
#include "toolkit/core/drawing.h"
#include "toolkit/read/drawing_dump.h"
#include "toolkit/core/error_meanings.h"
#include "toolkit/core/file_problems.h"
#include "toolkit/core/system_context.h"
#include "toolkit/read/drawing_loader.h"
#include "toolkit_session.h"

namespace tracemill::tmdump {

// The tool name "tmdump" goes into the opener's messages on standard error and into the prefix of
// any temporary file a conversion makes.
Drawing* openDrawingFile(const char* path) { return openToolDrawing("tmdump", path); }

int dumpDrawingFile(const char* path, DrawingOutput output, std::FILE* out) {
    Drawing* drawing = openDrawingFile(path);
    // The opener has already printed why the file did not open.
    if (!drawing) return 1;
    int status = 0;
    if (output == DrawingOutput::Draw || output == DrawingOutput::DrawStream) {
        status = writeDrawingPass(drawing, path, out, output == DrawingOutput::DrawStream);
    } else if (output == DrawingOutput::Report) {
        // The report is headed by the base name: for "plans/site.dwg" the last slash is at 5,
        // giving "site.dwg"; a path without a slash is used whole.
        const std::string_view name = path;
        const size_t slash = name.find_last_of('/');
        writeDrawingReport(*drawing, slash == std::string_view::npos ? name : name.substr(slash + 1), out,
                           drawing->sourceFormat == SourceFormat::Dwg ? dwgVersionText(path)
                           : drawing->versionFallback.readAs2000      ? drawing->versionFallback.fileVersion
                                                                      : std::string());
    } else {
        // Dump and Summary both end here, and each line the dumper hands back is written with its
        // newline added.
        dbDumpDrawing(*drawing, output == DrawingOutput::Summary ? DumpMode::Summary : DumpMode::Full,
                      [out](std::string_view line) {
                          std::fwrite(line.data(), 1, line.size(), out);
                          std::fputc('\n', out);
                      });
    }
    dbFreeDrawing(drawing);
    return status == 0 && std::fflush(out) == 0 && !std::ferror(out) ? 0 : 1;
}

} // namespace tracemill::tmdump
