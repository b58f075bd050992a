#include "app/convert/converted_read.h"

#include <cstdio>

#include "app/convert/conversion_library.h"
#include "toolkit/core/error_meanings.h"
#include "toolkit/core/file_problems.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/temporary_outputs.h"
#include "toolkit/core/version_index.h"

namespace tracemill {

std::string ReaderErrorReason(int error) {
    return std::string(dbErrorMeaning(error)) + " (error " + std::to_string(error) + ")";
}

Drawing* ReadThroughConversion(const std::string& path, int readError, const ConvertedRead& how, std::string& reason,
                               int& result) {
    result = -1;
    if (std::string problem = dbReadProblem(path); !problem.empty()) {
        reason = std::move(problem);
        return nullptr;
    }
    // Only a file of a version read through its conversion needs the temporary file: another
    // file the toolkit refuses is refused for what the reader found, whatever the folder.
    const bool readOnlyConverted = dbNewerDwgVersionIndex(dwgVersionText(path.c_str())) >= 0;
    const std::string folder = dbTemporaryFolder();
    ListedTemporaryOutput listed;
    std::string unmade;
    const std::string temporary = dbMakeTemporaryFile(how.prefix, listed, unmade);
    if (temporary.empty()) {
        reason = readOnlyConverted ? std::string(kConversionNeedsTemporaryFile) + unmade : ReaderErrorReason(readError);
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
        const std::string message = DWG_GetLastMessage();
        const std::string prefix = path + ": ";
        if (message.starts_with(prefix)) reason = message.substr(prefix.size());
        else if (readError != 0) reason = ReaderErrorReason(readError);
        else reason = "the conversion library refuses it (result " + std::to_string(result) + ")";
    }
    std::remove(temporary.c_str());
    return drawing;
}

} // namespace tracemill
