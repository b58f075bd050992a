#include "app/convert/converted_read.h"

#include <cstdio>

#include "app/convert/conversion_library.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/error_meanings.h"
#include "toolkit/core/file_problems.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/temporary_outputs.h"
#include "toolkit/core/version_index.h"
#include "toolkit/read/drawing_loader.h"
#include "toolkit/write/save_driver.h"

namespace tracemill {

std::string ReaderErrorReason(int error) { return dbErrorReason(error); }

namespace {

// Whether a message of the conversion's reader or library names `path` first: `rest` is then
// what it says after it.
bool namesPathFirst(const std::string& message, const std::string& path, std::string& rest) {
    const std::string prefix = path + ": ";
    if (!message.starts_with(prefix)) return false;
    rest = message.substr(prefix.size());
    return true;
}

// A DWG of 2004 and later, read by the paged reader as the conversion reads its source: the
// drawing, or null with the conversion's reason (what the reader found there and the version the
// file names) without the path it names first, and the conversion's result. The drawing takes
// what its 2000 conversion would have given it and a user sees: the names every save writes for
// table records named with a leading "*" (a layer "*ADSK_CONSTRAINTS" is "_ADSK_CONSTRAINTS", as
// the layer list and its dialog can keep it), and the maintenance version of a 2000 file, which
// a save before 2000 passes on (a 2013 file's 57 is no maintenance version of R14).
Drawing* readNewerDwg(const std::string& path, std::string& reason, int& result) {
    SourceRefusal refusal;
    Drawing* drawing = LoadSourceDrawing(path.c_str(), refusal);
    if (!drawing) {
        if (!namesPathFirst(refusal.message, path, reason)) reason = refusal.message;
        result = kConvertSourceRefused;
        return nullptr;
    }
    wrTakeWhatA2000FileGives(*drawing);
    result = kConvertDone;
    return drawing;
}

} // namespace

Drawing* ReadThroughConversion(const std::string& path, int readError, const ConvertedRead& how, std::string& reason,
                               int& result) {
    result = -1;
    if (std::string problem = dbReadProblem(path); !problem.empty()) {
        reason = std::move(problem);
        return nullptr;
    }
    // A DWG of 2004 and later is read where it lies, by the reader the conversion reads it
    // with: the drawing it gives is the one the conversion would have written.
    if (dbNewerDwgVersionIndex(dwgVersionText(path.c_str())) >= 0) return readNewerDwg(path, reason, result);
    const std::string folder = dbTemporaryFolder();
    ListedTemporaryOutput listed;
    std::string unmade;
    const std::string temporary = dbMakeTemporaryFile(how.prefix, listed, unmade);
    if (temporary.empty()) {
        reason = ReaderErrorReason(readError);
        return nullptr;
    }
    result = how.convert(temporary.c_str());
    Drawing* drawing = nullptr;
    const std::string unwritten = result == kConvertWriteFailed ? dbWriteProblem(temporary) : std::string();
    if (result == kConvertDone) {
        drawing = how.read(temporary.c_str());
        if (!drawing) reason = ReaderErrorReason(dbGetError()) + " after its conversion";
    } else if (!unwritten.empty()) {
        // The folder is full, or takes no more: the one refusal for want of a temporary file.
        reason = std::string(kConversionNeedsTemporaryFile) + dbNoTemporaryFile(folder, unwritten);
    } else {
        // The library's reason names the file first.
        if (!namesPathFirst(DWG_GetLastMessage(), path, reason))
            reason = readError != 0 ? ReaderErrorReason(readError)
                                    : "the conversion library refuses it (result " + std::to_string(result) + ")";
    }
    std::remove(temporary.c_str());
    return drawing;
}

Drawing* ReadReferenceThroughConversion(const char* path, const ConvertedRead& how, std::string& reason) {
    Drawing* drawing = rdOpenDrawing(path, kOpenOrdinary, 1);
    if (drawing || !gSystemContext || !gSystemContext->continueFlag) return drawing;
    const int error = dbGetError();
    int result = 0;
    drawing = ReadThroughConversion(path, error, how, reason, result);
    if (!drawing) {
        dbSetError(error);
        return nullptr;
    }
    drawing->filePath = path;
    return drawing;
}

} // namespace tracemill
