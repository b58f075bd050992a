#include "toolkit_session.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "app/convert/conversion_library.h"

#include "toolkit/core/output_hook_table.h"
#include "toolkit/toolkit.h"
#include "toolkit/read/dwg_driver.h"
#include "toolkit/read/drawing_loader.h"
#include "toolkit/read/dxf_driver.h"
#include "toolkit/core/error_meanings.h"
#include "toolkit/core/file_problems.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/temporary_outputs.h"
#include "toolkit/core/version_index.h"

namespace tracemill::tmdump {
namespace {

// The errors the loader gives a file whose head is neither DWG nor DXF, and a DWG of a version
// it does not read.
constexpr int kErrorNeitherDwgNorDxf = 5;
constexpr int kErrorDwgVersionNotRead = 8;

// The version signature a DWG file starts with ("AC1018"); empty when it starts otherwise.
std::string dwgSignature(const char* path) {
    std::ifstream file(path, std::ios::binary);
    char head[6] = {};
    if (!file.read(head, sizeof head)) return {};
    const std::string signature(head, sizeof head);
    if (!signature.starts_with("AC")) return {};
    for (char c : signature.substr(2))
        if (c < '0' || c > '9') return {};
    return signature;
}

// A file the toolkit refuses, converted as the program converts it (into a temporary 2000 DWG
// that is read and deleted, with the load defaults when `finishDefaults`); null when it cannot
// be, with why in `reason`: the conversion library's reason when it refuses the file, what
// stops the temporary file, or the toolkit's reason for the file converted.
Drawing* openConverted(const char* path, std::string& reason, int finishDefaults = 0) {
    ListedTemporaryOutput listed;
    const std::string temporary = dbMakeTemporaryFile("tmdump-", listed, reason);
    if (temporary.empty()) {
        reason = "its conversion needs a temporary file: " + reason;
        return nullptr;
    }
    Drawing* drawing = nullptr;
    if (llpp(path, nullptr, temporary.c_str(), kConvertVersion2000, kConvertFormatDwg, 0) == kConvertDone) {
        drawing = rdOpenDrawing(temporary.c_str(), kOpenOrdinary, finishDefaults);
        if (!drawing) reason = "error " + std::to_string(dbGetError()) + ": " + dbErrorText(dbGetError()) + " after its conversion";
    } else {
        // The library's reason names the file first.
        const std::string message = DWG_GetLastMessage();
        const std::string prefix = std::string(path) + ": ";
        reason = message.starts_with(prefix) ? message.substr(prefix.size()) : message;
    }
    std::remove(temporary.c_str());
    return drawing;
}

// The file of an external reference, read as the tools read their drawing: a file the toolkit
// refuses (a 2004 to 2018 DWG) converted; the drawing keeps the reference's own path (not the
// temporary file's), under which it is found again. The first reason stays the toolkit's.
Drawing* openReferenceFile(const char* path) {
    Drawing* drawing = rdOpenDrawing(path, kOpenOrdinary, 1);
    if (drawing || !gSystemContext || !gSystemContext->continueFlag) return drawing;
    const int error = dbGetError();
    std::string reason;
    drawing = openConverted(path, reason, 1);
    if (!drawing) {
        dbSetError(error);
        return nullptr;
    }
    drawing->filePath = path;
    return drawing;
}

Drawing* openToolReference(Drawing* host, const char* path) { return rdOpenXrefDrawingWith(host, path, openReferenceFile); }

} // namespace

Drawing* openToolDrawing(const char* tool, const char* path) {
    if (const std::string reason = dbReadProblem(path); !reason.empty()) {
        std::fprintf(stderr, "%s: %s: %s\n", tool, path, reason.c_str());
        return nullptr;
    }
    Drawing* drawing = rdOpenDrawing(path, kOpenOrdinary, 0);
    if (drawing) return drawing;
    const int error = dbGetError();
    // As the program: a file the toolkit refuses goes to the conversion library (not a load the
    // user stopped). A DWG file of a version read only through the conversion is refused for
    // what the conversion found; any other file for what the toolkit found.
    if (gSystemContext && gSystemContext->continueFlag) {
        std::string reason;
        if ((drawing = openConverted(path, reason))) {
            std::fprintf(stderr, "%s: %s: converted from \"%s\"\n", tool, path, dwgVersionText(path).c_str());
            return drawing;
        }
        if (dbNewerDwgVersionIndex(dwgVersionText(path)) >= 0) {
            std::fprintf(stderr, "%s: %s: %s\n", tool, path, reason.c_str());
            return nullptr;
        }
        dbSetError(error);
    }
    if (error == kErrorNeitherDwgNorDxf) {
        std::fprintf(stderr, "%s: %s: not a drawing: neither a DWG nor a DXF file (error %d)\n", tool, path, error);
        return nullptr;
    }
    std::string text = "error " + std::to_string(error) + ": " + dbErrorText(error);
    if (const std::string signature = dwgSignature(path); error == kErrorDwgVersionNotRead && !signature.empty())
        text += "; this file is \"" + signature + "\"";
    std::fprintf(stderr, "%s: %s: %s\n", tool, path, text.c_str());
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
