#include "app/convert/conversion_library.h"

#include <fstream>
#include <map>
#include <string>

#include "toolkit/acis/sat/sat_parser.h"
#include "toolkit/acis/sat/solid_texts.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/drawing_audit.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/error_meanings.h"
#include "toolkit/core/file_problems.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/version_index.h"
#include "toolkit/display/display_access.h"
#include "toolkit/read/drawing_loader.h"
#include "toolkit/read/dwg_driver.h"
#include "toolkit/write/left_out.h"
#include "toolkit/write/save_driver.h"

namespace tracemill {
namespace {

constexpr int kFirstVersionCode = 1;
constexpr int kLastVersionCode = 8;
constexpr int kNextReleaseCode = 9;
// The toolkit's error for a file that cannot be opened.
constexpr int kErrorSourceNotOpened = 3;

struct LibraryCallbacks {
    DwgPasswordCallback password = nullptr;
    DwgAuditCallback auditSummary = nullptr;
    void* auditSummaryUser = nullptr;
    DwgAuditCallback auditError = nullptr;
    void* auditErrorUser = nullptr;
    DwgProgressBegin progressBegin = nullptr;
    DwgProgressStep progressStep = nullptr;
    DwgProgressEnd progressEnd = nullptr;
};

LibraryCallbacks callbacks;
std::string lastMessage;
std::string lastLeftOut;
std::string lastLoadWarning;
std::string lastLeftOutOfPicture;

int fail(int result, std::string message) {
    lastMessage = std::move(message);
    return result;
}

std::string toolkitFailure(const char* path, int error) {
    return std::string(path) + ": " + dbErrorText(error) + " (error " + std::to_string(error) + ")";
}

// What the load kept as data of a newer file's records it does not know the form of, by kind
// ("2 records kept as data, their form not known: 1 LEADER, 1 MTEXT"); empty when none.
std::string keptAsDataWarning(const Drawing& drawing) {
    uint32_t total = 0;
    std::string kinds;
    for (const auto& [kind, count] : drawing.recordsKeptAsData) {
        total += count;
        kinds += (kinds.empty() ? "" : ", ") + std::to_string(count) + " " + kind;
    }
    if (total == 0) return {};
    return std::to_string(total) + (total == 1 ? " record" : " records") +
           " of the file kept as data, their form not known: " + kinds;
}

// The solids (and surfaces) whose ACIS data the load could not take (its binary form refused,
// or not to be had from the file's data-storage section) and those whose data is of a version
// the solids kernel does not read, kept and not drawn, by kind with the reasons ("1 solid kept,
// not drawn, its ACIS data not read: 1 3DSOLID (the tag 0x16 at byte 812 is not known)"); empty
// when none.
std::string solidsRefusedWarning(const Drawing& drawing) {
    std::map<std::pair<std::string, std::string>, uint32_t> counts;
    for (const SolidText& solid : acisSolidTexts(drawing)) {
        int version = 0;
        if (solid.refusal)
            ++counts[{solid.refusal->kind, solid.refusal->reason}];
        else if (!solid.text.empty() && acisSolidVersionNotRead(solid.text, version))
            ++counts[{std::string(solid.kind), satParser::resultReason(satParser::kUnsupportedVersion, version)}];
    }
    uint32_t total = 0;
    std::string kinds;
    for (const auto& [kindAndReason, count] : counts) {
        total += count;
        kinds += (kinds.empty() ? "" : ", ") + std::to_string(count) + " " + kindAndReason.first + " (" +
                 kindAndReason.second + ")";
    }
    if (total == 0) return {};
    return std::to_string(total) +
           (total == 1 ? " solid kept, not drawn, its ACIS data not read: "
                       : " solids kept, not drawn, their ACIS data not read: ") +
           kinds;
}

// The load and save progress of the toolkit, reported as one run from 0 to 100.
void reportLoadProgress(int percent) {
    if (callbacks.progressStep) callbacks.progressStep(percent / 2.0);
}
void reportSaveProgress(int percent) {
    if (callbacks.progressStep) callbacks.progressStep(50.0 + percent / 2.0);
}

} // namespace

CConversionProgress::CConversionProgress()
    : load_(gSystemContext->loadProgress), save_(gSystemContext->saveProgress) {
    dbSetLoadProgress(reportLoadProgress);
    dbSetSaveProgress(reportSaveProgress);
    if (callbacks.progressBegin) callbacks.progressBegin();
}

CConversionProgress::~CConversionProgress() {
    if (callbacks.progressEnd) callbacks.progressEnd();
    dbSetLoadProgress(load_);
    dbSetSaveProgress(save_);
}

void CallAuditErrorCallback(int code, int count, const char* text, const char* detail) {
    if (callbacks.auditError) callbacks.auditError(code, count, text, detail, callbacks.auditErrorUser);
}

void CallAuditSummaryCallback(int code, int count, const char* text, const char* detail) {
    if (callbacks.auditSummary) callbacks.auditSummary(code, count, text, detail, callbacks.auditSummaryUser);
}

int InitDLL() {
    lastMessage.clear();
    return 1;
}

void UninitDLL() {
    callbacks = LibraryCallbacks{};
    lastMessage.clear();
}

void DWG_SetPasswordCallbackFunc(DwgPasswordCallback callback) { callbacks.password = callback; }

DwgPasswordCallback DWG_GetPasswordCallbackFunc() { return callbacks.password; }

void DWG_SetAuditPrintSummaryCallbackFunc(DwgAuditCallback callback, void* user) {
    callbacks.auditSummary = callback;
    callbacks.auditSummaryUser = user;
}

void DWG_SetAuditPrintErrorCallbackFunc(DwgAuditCallback callback, void* user) {
    callbacks.auditError = callback;
    callbacks.auditErrorUser = user;
}

void DWG_SetProgressCallBackFuns(DwgProgressBegin begin, DwgProgressStep step, DwgProgressEnd end) {
    callbacks.progressBegin = begin;
    callbacks.progressStep = step;
    callbacks.progressEnd = end;
}

std::string dwgVersionText(const char* path) {
    char head[6] = {};
    std::ifstream file(path, std::ios::binary);
    if (!file.read(head, sizeof head) || head[0] != 'A' || head[1] != 'C') return {};
    return std::string(head, sizeof head);
}

Drawing* LoadSourceDrawing(const char* source, SourceRefusal& refusal) {
    // A file that cannot be read as a drawing at all is refused with the system's reason before
    // any reader opens it (a named pipe would hold the open up for ever).
    if (std::string problem = dbReadProblem(source); !problem.empty()) {
        refusal.error = kErrorSourceNotOpened;
        refusal.message = std::string(source) + ": " + problem;
        return nullptr;
    }
    // The paged reader takes the newer files besides every version the toolkit reads.
    Drawing* drawing = rdReadDrawingFileWith(dbPagedDwgDriver(), source, kOpenOrdinary, 0);
    if (drawing) return drawing;
    // A file of a version the conversion reads is refused for what its reader found there (a
    // damaged container, a record it cannot read); any other for what the toolkit found (8 for
    // a DWG version neither reads).
    const int error = dbGetError();
    const std::string version = dwgVersionText(source);
    refusal.error = error;
    refusal.message = toolkitFailure(source, error);
    if (dbNewerDwgVersionIndex(version) >= 0)
        refusal.message += "; the file says \"" + version + "\", a version read through the conversion library";
    else if (!version.empty())
        refusal.message += "; the file says \"" + version + "\"";
    return nullptr;
}

std::string SourceLoadWarning(const Drawing& drawing) {
    std::string warning = dbLoadWarning(drawing);
    if (const std::string kept = keptAsDataWarning(drawing); !kept.empty())
        warning += (warning.empty() ? "" : "; ") + kept;
    if (const std::string refused = solidsRefusedWarning(drawing); !refused.empty())
        warning += (warning.empty() ? "" : "; ") + refused;
    return warning;
}

int llpp(const char* source, const char* password, const char* target, int versionCode, int format,
         uint32_t serial) {
    (void)password;
    (void)serial;
    lastMessage.clear();
    lastLeftOut.clear();
    lastLoadWarning.clear();
    lastLeftOutOfPicture.clear();
    if (!gSystemContext) return fail(kConvertNotStarted, "the drawing toolkit is not running");
    if (!source || !*source || !target || !*target)
        return fail(kConvertBadArguments, "a source and a target file must be named");
    if (format != kConvertFormatDwg && format != kConvertFormatDxf)
        return fail(kConvertBadArguments, "format " + std::to_string(format) + " is neither 1 (DWG) nor 2 (DXF)");
    if (versionCode == kNextReleaseCode)
        return fail(kConvertVersionRefused, "version code 9 (the release after \"AC1015\") cannot be written; "
                                            "codes 1 to 8 (\"AC1002\" to \"AC1015\") can");
    if (versionCode < kFirstVersionCode || versionCode > kLastVersionCode)
        return fail(kConvertVersionRefused, "version code " + std::to_string(versionCode) +
                                                " is unknown; codes 1 to 8 (\"AC1002\" to \"AC1015\") can be written");

    CConversionProgress progress;
    SourceRefusal refusal;
    Drawing* drawing = LoadSourceDrawing(source, refusal);
    if (!drawing) return fail(kConvertSourceRefused, std::move(refusal.message));
    lastLoadWarning = SourceLoadWarning(*drawing);
    lastLeftOutOfPicture = genHeldUnshownText(genLeftOutOfDrawing(drawing), target);
    const uint8_t saveFormat = format == kConvertFormatDxf ? kSaveFormatAsciiDxf : kSaveFormatDwg;
    LeftOutTally leftOut;
    const int saved = wrSaveDrawing(drawing, target, saveFormat, int16_t(versionCode - 1), kSaveRealSwitch,
                                    kSaveDecimalPlaces, kSaveEntitySwitch, kSaveOldDxfFlag);
    const int error = dbGetError();
    dbFreeDrawing(drawing);
    if (!saved) return fail(kConvertWriteFailed, toolkitFailure(target, error));
    lastLeftOut = leftOut.text();
    return kConvertDone;
}

const char* DWG_GetLastMessage() { return lastMessage.c_str(); }

const char* DWG_GetLastLeftOut() { return lastLeftOut.c_str(); }

const char* DWG_GetLastLoadWarning() { return lastLoadWarning.c_str(); }

const char* DWG_GetLastLeftOutOfPicture() { return lastLeftOutOfPicture.c_str(); }

} // namespace tracemill
