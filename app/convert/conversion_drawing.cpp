/*
 * Wraps one toolkit drawing for the conversion library. Open loads it through LoadSourceDrawing,
 * OpenAndAudit adds the audit and reports to the installed callbacks, and SaveAs writes it. The
 * dependency list stays until EndDependencyList, the next listing or Close. Open, and the
 * destructor, call Close first, so an earlier drawing is freed.
 */
#include "app/convert/conversion_drawing.h"

#include <new>

#include "app/convert/conversion_library.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/drawing_audit.h"
#include "toolkit/core/error_meanings.h"
#include "toolkit/core/system_context.h"
#include "toolkit/write/save_driver.h"

namespace tracemill {
namespace {

// The path, the toolkit's text for the error and its number in brackets.
std::string failure(const char* path, int error) {
    return std::string(path) + ": " + dbErrorText(error) + " (error " + std::to_string(error) + ")";
}

} // namespace

// With nothrow, a failed allocation gives null rather than an exception; the constructor is
// protected, so callers make drawings here.
CDrawing* CDrawing::CreateDrawing() { return new (std::nothrow) CDrawing; }

CDrawing::~CDrawing() { Close(); }

void CDrawing::Close() {
    if (drawing_) dbFreeDrawing(drawing_);
    drawing_ = nullptr;
    path_.clear();
    dependencies_.clear();
}

int CDrawing::Open(const char* path, int /*reserved*/) {
    Close();
    // Reset before any check, so a failed open reports no repairs.
    repairs_ = 0;
    message_.clear();
    if (!gSystemContext) {
        message_ = "the drawing toolkit is not running";
        return kConvertNotStarted;
    }
    if (!path || !*path) {
        message_ = "no drawing file is named";
        return kConvertBadArguments;
    }
    // Lives through the load so its progress reaches the library's callbacks; the host's toolkit
    // callbacks return when it goes.
    CConversionProgress progress;
    SourceRefusal refusal;
    drawing_ = LoadSourceDrawing(path, refusal);
    if (!drawing_) {
        message_ = std::move(refusal.message);
        // A refusal without an error number still gives 2, never the 0 that means opened.
        return refusal.error != 0 ? refusal.error : kConvertSourceRefused;
    }
    path_ = path;
    return 0;
}

bool CDrawing::OpenAndAudit(const char* path, int reserved) {
    if (Open(path, reserved) != 0) return false;
    // Each finding reaches the error callback alone (count 1), its handle as text.
    repairs_ = dbAuditDrawing(*drawing_, [](const AuditFinding& finding) {
        const std::string handle = dbAuditHandleText(finding.handle);
        CallAuditErrorCallback(int(finding.fault), 1, finding.text.c_str(), handle.c_str());
    });
    const std::string summary = std::to_string(repairs_) + " errors found and fixed";
    CallAuditSummaryCallback(0, repairs_, summary.c_str(), path);
    return true;
}

int CDrawing::SaveAs(const char* path, int format, int versionCode, int /*reserved*/) {
    message_.clear();
    if (!drawing_ || !path || !*path || (format != kConvertFormatDwg && format != kConvertFormatDxf)) {
        message_ = !drawing_ ? "no drawing is open" : "a target and the format 1 (DWG) or 2 (DXF) must be given";
        return kConvertBadArguments;
    }
    // Codes 1 to 8 are written as the toolkit's version index, one lower: code 8 saves with index
    // 7.
    if (versionCode < 1 || versionCode > kConvertVersion2000) {
        message_ = "version code " + std::to_string(versionCode) +
                   " cannot be written; codes 1 to 8 (\"AC1002\" to \"AC1015\") can";
        return kConvertVersionRefused;
    }
    CConversionProgress progress;
    const uint8_t saveFormat = format == kConvertFormatDxf ? kSaveFormatAsciiDxf : kSaveFormatDwg;
    if (!wrSaveDrawing(drawing_, path, saveFormat, int16_t(versionCode - 1), kSaveRealSwitch, kSaveDecimalPlaces,
                       kSaveEntitySwitch, kSaveOldDxfFlag)) {
        message_ = failure(path, dbGetError());
        return kConvertWriteFailed;
    }
    return kConvertDone;
}

void CDrawing::ListDependencies(DwgDependencyCallback callback, void* user) {
    dependencies_.clear();
    if (!drawing_) return;
    dependencies_ = ListDrawingDependencies(*drawing_, path_);
    if (!callback) return;
    for (const DrawingDependency& dependency : dependencies_) {
        // Found is 1 only when the dependency has a path.
        callback(DependencyFileName(dependency).c_str(), int(dependency.kind), dependency.path.empty() ? 0 : 1, user);
    }
}

void CDrawing::EndDependencyList() { dependencies_.clear(); }

} // namespace tracemill
