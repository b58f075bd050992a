#include "toolkit_session.h"

#include <cstdio>
#include <string>

#include "app/convert/conversion_library.h"
#include "app/convert/converted_read.h"

#include "toolkit/core/output_hook_table.h"
#include "toolkit/toolkit.h"
#include "toolkit/read/dwg_driver.h"
#include "toolkit/read/drawing_loader.h"
#include "toolkit/read/dxf_driver.h"
#include "toolkit/core/file_problems.h"
#include "toolkit/core/system_context.h"

namespace tracemill::tmdump {
namespace {

// The start of the name of the temporary file a conversion goes through: the tool's own.
std::string& temporaryPrefix() {
    static std::string prefix = "tmdump-";
    return prefix;
}

// How the tools convert a file the toolkit refuses, as the program does: into a temporary 2000
// DWG of the tool's own name, read with the load defaults when `finishDefaults`.
ConvertedRead toolConversion(const char* path, int finishDefaults) {
    ConvertedRead how;
    how.prefix = temporaryPrefix();
    how.convert = [path](const char* temporary) {
        return llpp(path, nullptr, temporary, kConvertVersion2000, kConvertFormatDwg, 0);
    };
    how.read = [finishDefaults](const char* temporary) {
        return rdOpenDrawing(temporary, kOpenOrdinary, finishDefaults);
    };
    return how;
}

// A file the toolkit refuses (refused with `readError`), read through its conversion as the
// program reads it; null with why in `reason`.
Drawing* openConverted(const char* path, int readError, std::string& reason) {
    int result = 0;
    return ReadThroughConversion(path, readError, toolConversion(path, 0), reason, result);
}

// The file of an external reference, read as the tools read their drawing (a 2004 to 2018 DWG
// straight from its file).
Drawing* openReferenceFile(const char* path, std::string& reason) {
    return ReadReferenceThroughConversion(path, toolConversion(path, 1), reason);
}

Drawing* openToolReference(Drawing* host, const char* path, std::string& reason) {
    return rdOpenXrefDrawingWith(host, path, openReferenceFile, reason);
}

} // namespace

Drawing* openToolDrawing(const char* tool, const char* path) {
    temporaryPrefix() = std::string(tool) + "-";
    if (const std::string reason = dbReadProblem(path); !reason.empty()) {
        std::fprintf(stderr, "%s: %s: %s\n", tool, path, reason.c_str());
        return nullptr;
    }
    Drawing* drawing = rdOpenDrawing(path, kOpenOrdinary, 0);
    if (drawing) return drawing;
    const int error = dbGetError();
    // As the program: a file the toolkit refuses goes to the conversion library (not a load the
    // user stopped), and a file neither reads is refused in the program's words.
    std::string reason = ReaderErrorReason(error);
    if (gSystemContext && gSystemContext->continueFlag) {
        if ((drawing = openConverted(path, error, reason))) {
            std::fprintf(stderr, "%s: %s: converted from \"%s\"\n", tool, path, dwgVersionText(path).c_str());
            return drawing;
        }
    }
    std::fprintf(stderr, "%s: %s: %s\n", tool, path, reason.c_str());
    return nullptr;
}

ToolkitSession::ToolkitSession() {
    dbUseBuiltinInitData();
    if (!dbCreateSystemContext(nullptr, error_)) return;
    contextCreated_ = true;
    dbEnableAc1013();
    dbInstallDwgReaderTable();
    dbInstallDxfReaderTable();
    dbSetReferenceOpener(openToolReference);
    if (!dbInitToolkit()) {
        error_ = -1;
        return;
    }
    // As every host of the program: justified text is placed from its alignment point.
    dbSetAlignTextFlag(1);
}

ToolkitSession::~ToolkitSession() {
    if (!contextCreated_) return;
    dbTermToolkit();
    dbDestroySystemContext();
}

} // namespace tracemill::tmdump
