/*
 * Keeps a stack of the drawing opens in progress so that the external-reference hooks know which
 * drawing is being opened and whether it is being stopped. LoadXrefDrawing resolves a reference
 * name through findReference: first the name as given, then beside the drawing being opened, then
 * along the support, opening and drawing search folders. OpenReferenceDrawing sets a file-scope
 * password from the host's drawing object for the length of rdOpenXrefDrawingWith, which reads
 * through readReference. Each BeginDrawingOpen needs a matching EndDrawingOpen, or later searches
 * keep using a finished open's folder and stop flag.
 */
#include "app/render/xref_loading.h"

#include <vector>

#include "app/convert/conversion_library.h"
#include "app/convert/converted_read.h"
#include "app/render/cad_support_folder.h"
#include "app/render/conversion_calls.h"
#include "app/render/drawing_object.h"
#include "app/render/hook_sets.h"
#include "app/render/support_file_search.h"
#include "app/services/file_paths.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/file_name_resolver.h"
#include "toolkit/read/drawing_loader.h"

namespace tracemill {
namespace {

// The stop flag is copied when the open begins, so a later change on the drawing object does not
// show here.
struct OpenInProgress {
    std::string path;
    uint8_t stopFlag = 0;
};

// The opens in progress, the innermost last: an open started while another runs (from its
// progress callback) hands the outer one back when it ends.
std::vector<OpenInProgress>& opensInProgress() {
    static std::vector<OpenInProgress> opens;
    return opens;
}

// With no open running, the getters return an empty path and a stop flag of 0.
const OpenInProgress& openInProgress() {
    static const OpenInProgress none;
    return opensInProgress().empty() ? none : opensInProgress().back();
}

// The search of a reference's file; empty when none is found.
std::string findReference(const std::string& name, const CDrawingObject* drawingObject) {
    // A name that resolves as given wins before any folder search.
    if (std::optional<std::string> direct = dbResolveFileName(name)) return *direct;
    const std::string fileName = SearchableFileName(name);
    if (fileName.empty()) return {};
    std::string list = GetCadSupportDir();
    const std::string& opening = openInProgress().path;
    if (!opening.empty()) {
        const std::string folder = GetPathFolder(opening);
        // GetPathFolder keeps the trailing '/', so for the opening drawing "/data/plan.dwg" and
        // name "a.dwg" this tries "/data/a.dwg".
        if (std::optional<std::string> beside = dbResolveFileName(folder + name)) return *beside;
        AppendSearchFolder(list, folder);
    }
    AppendDrawingSearchFolders(list, drawingObject);
    std::string found;
    // The search result is checked again with FileExists, so a found directory or a vanished file
    // counts as not found.
    SearchFileOnEnvPath(fileName, list, found);
    return !found.empty() && FileExists(found) ? found : std::string();
}

// The password of the drawing object whose drawing references the file being read.
std::string referencingPassword;

Drawing* readReference(const char* path, std::string& reason) {
    ConvertedRead how;
    how.prefix = "tracemill-";
    how.convert = [path](const char* temporary) {
        int result = ConvertDrawingFile(path, nullptr, temporary, kConvertVersion2000, kConvertFormatDwg);
        // The second conversion runs only when the library asks for a password and the host has
        // one; otherwise the first result stands.
        if (result == kConvertPasswordNeeded && !referencingPassword.empty())
            result = ConvertDrawingFile(path, referencingPassword.c_str(), temporary, kConvertVersion2000,
                                        kConvertFormatDwg);
        return result;
    };
    // Reads the converted temporary copy, not the reference's own file.
    how.read = [](const char* temporary) { return rdOpenDrawing(temporary, kOpenOrdinary, 1); };
    return ReadReferenceThroughConversion(path, how, reason);
}

} // namespace

void BeginDrawingOpen(std::string path, uint8_t stopFlag) { opensInProgress().push_back({std::move(path), stopFlag}); }

void EndDrawingOpen() {
    if (!opensInProgress().empty()) opensInProgress().pop_back();
}

const std::string& GetDrawingBeingOpened() { return openInProgress().path; }

bool IsDrawingOpenInProgress() { return !opensInProgress().empty(); }

uint8_t GetDrawingOpenStopFlag() { return openInProgress().stopFlag; }

int LoadXrefDrawing(const char* name, std::string& outPath, HostWord host) {
    const CDrawingObject* drawingObject = DrawingObjectOfHost(host);
    // Either the innermost open's stop flag or the drawing object's stop flag ends the hook before
    // any search.
    if (openInProgress().stopFlag || (drawingObject && drawingObject->GetStopFlag())) {
        outPath.clear();
        return 0;
    }
    const std::string given = name ? name : "";
    const std::string found = findReference(given, drawingObject);
    // On a miss the caller still gets the name, with a null name turned into "".
    outPath = found.empty() ? given : found;
    return found.empty() ? 0 : 1;
}

Drawing* OpenReferenceDrawing(Drawing* host, const char* path, std::string& reason) {
    const CDrawingObject* drawingObject = host ? DrawingObjectOfHost(host->hostContext) : nullptr;
    referencingPassword = drawingObject ? drawingObject->GetPassword() : std::string();
    Drawing* drawing = rdOpenXrefDrawingWith(host, path, readReference, reason);
    referencingPassword.clear();
    return drawing;
}

} // namespace tracemill
