/*
 * Opens and audits each drawing of a list through the conversion library, saves the ones that need
 * saving, and keeps one result row per file for the summary and the report. Run registers both
 * audit callbacks with this object as user data. The error callback sets errorFound_, which Run
 * clears before each file and reads after OpenAndAudit to tell a fixed file from one without
 * errors. TargetOf decides between overwriting the source and writing a "_Recover" copy beside it.
 * SaveFormat picks DXF or DWG from the target's extension. Summary and ReportText read the rows
 * that Run built.
 */
#include "app/batch/batch_recover.h"

#include <memory>

#include "app/batch/drawing_export.h"
#include "app/convert/conversion_drawing.h"
#include "app/convert/conversion_library.h"
#include "app/convert/drawing_file_version.h"
#include "app/image/image_file_io.h"
#include "app/services/file_paths.h"
#include "app/services/language_texts.h"

namespace tracemill {
namespace {

// Compares case-insensitively, ASCII letters only; strings of different length never match.
bool equalNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

} // namespace

void AuditErrorCallback(int, int, const char*, const char*, void* user) {
    // Any reported error marks the current file as fixed; the message texts are not kept.
    if (user) static_cast<CBatchRecover*>(user)->MarkErrorFound();
}

// Summary lines from the audit are dropped.
void AuditSummaryCallback(int, int, const char*, const char*, void*) {}

std::string CBatchRecover::SaveName(const std::string& path, bool appendSuffix) {
    if (!appendSuffix) return path;
    // Inserts "_Recover" between the title and the extension, in the source's folder: site.dwg
    // becomes site_Recover.dwg.
    return GetPathFolder(path) + GetPathTitle(path) + "_Recover" + GetPathExt(path);
}

CBatchRecover::SaveTarget CBatchRecover::TargetOf(const std::string& path, int version, bool appendSuffix) {
    // A source is replaced only by a drawing of its own version; a copy beside it is a 2000
    // drawing, the newest the library writes.
    if (!appendSuffix && WritesDrawingsOfVersion(version)) return {path, version + 1, false};
    // besideInstead is set when the source was to be replaced but a copy was written beside it, so
    // Run adds a note to the row.
    return {SaveName(path, true), kConvertVersion2000, !appendSuffix};
}

int CBatchRecover::SaveFormat(const std::string& path) {
    return equalNoCase(GetPathExt(path), ".dxf") ? kConvertFormatDxf : kConvertFormatDwg;
}

void CBatchRecover::Run(const std::vector<std::string>& files, const std::function<void(size_t done)>& progress) {
    rows_.clear();
    const std::string fixedText = LookupText("RecoverFixSuccess", "Fixed");
    const std::string noErrorText = LookupText("RecoverNoError", "No error");
    const std::string faultText = LookupText("RecoverFault", "Fault");
    DWG_SetAuditPrintSummaryCallbackFunc(AuditSummaryCallback, this);
    DWG_SetAuditPrintErrorCallbackFunc(AuditErrorCallback, this);
    for (size_t i = 0; i < files.size(); ++i) {
        RecoverRow row;
        row.origin = files[i];
        // Cleared before each open, because the audit callback only ever sets it.
        errorFound_ = false;
        std::unique_ptr<CDrawing> drawing(CDrawing::CreateDrawing());
        // Turns the row into a fault whatever it held before and drops any save path, so a failed
        // save after a good audit is reported as a fault.
        const auto fault = [&](std::string reason) {
            row.outcome = RecoverOutcome::Fault;
            row.status = faultText;
            row.saveAs.clear();
            row.reason = std::move(reason);
        };
        if (!drawing) {
            fault("there is no memory for the drawing");
        } else if (!drawing->OpenAndAudit(files[i].c_str(), 0)) {
            fault(drawing->GetLastMessage());
        } else {
            row.outcome = errorFound_ ? RecoverOutcome::Fixed : RecoverOutcome::NoError;
            row.status = errorFound_ ? fixedText : noErrorText;
            // A file without errors is saved only when the options ask for it. Otherwise its
            // saveAs stays empty, which the report reads as not saved.
            if (errorFound_ || options_.saveWithoutErrors) {
                const int version = LoadedDrawingVersionIndex(files[i], *drawing->GetDrawing());
                const SaveTarget target = TargetOf(files[i], version, options_.appendSuffix);
                if (drawing->SaveAs(target.name.c_str(), SaveFormat(target.name), target.versionCode, 0) ==
                    kConvertDone) {
                    row.saveAs = target.name;
                    if (target.besideInstead) {
                        row.note = FormatLanguageText(
                            LookupText("RecoverSavedBeside", "%s is a %s drawing, which cannot be saved in its own "
                                                             "version: it was saved beside it, not over it."),
                            {GetPathFileName(files[i]), DrawingReleaseName(version)});
                    }
                } else {
                    fault(drawing->GetLastMessage());
                }
            }
        }
        rows_.push_back(std::move(row));
        // Reports the zero-based index of the file just finished, after its row is stored.
        if (progress) progress(i);
    }
}

std::string CBatchRecover::Summary() const {
    int noError = 0;
    int fixed = 0;
    int faults = 0;
    for (const RecoverRow& row : rows_) {
        (row.outcome == RecoverOutcome::NoError ? noError : row.outcome == RecoverOutcome::Fixed ? fixed : faults)++;
    }
    return LookupText("RecoverNoErrorFileNum", "No error files:") + " " + std::to_string(noError) + ", " +
           LookupText("RecoverFixFileNum", "Fix files:") + " " + std::to_string(fixed) + ", " +
           LookupText("RecoverFaultFileNum", "Fault files:") + " " + std::to_string(faults);
}

std::string CBatchRecover::ReportText() const {
    std::string text;
    // Every line ends in CRLF, and each file's block is followed by two blank lines.
    const auto line = [&](const std::string& content) { text += content + "\r\n"; };
    for (const RecoverRow& row : rows_) {
        line(row.origin);
        switch (row.outcome) {
        case RecoverOutcome::Fault:
            line("   " + LookupText("RecoverReportFixFault", "Can not fix the above file!"));
            if (!row.reason.empty()) line("      " + row.reason);
            break;
        case RecoverOutcome::Fixed:
            line("   " + LookupText("RecoverReportFixSuccess",
                                    "Fix the above file successfully, and save it in the below file:"));
            line("      " + row.saveAs);
            if (!row.note.empty()) line("   " + row.note);
            break;
        case RecoverOutcome::NoError:
            if (row.saveAs.empty()) {
                line("   " + LookupText("RecoverReportFixNoErrorNotSave",
                                        "There is not any error in the above drawing file, and do not save it."));
            } else {
                line("   " + LookupText("RecoverReportFixNoErrorSave",
                                        "There is not any error in the above drawing file, but still save it in the "
                                        "below file:"));
                line("      " + row.saveAs);
                if (!row.note.empty()) line("   " + row.note);
            }
            break;
        }
        text += "\r\n\r\n";
    }
    return text;
}

bool CBatchRecover::SaveReport(const std::string& path, std::string& reason) const {
    const std::string text = ReportText();
    // Writes the report's characters as bytes, with no terminator. On failure the reason comes
    // from OutputWriteFailure for the path.
    if (WriteFileBytes(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size())))
        return true;
    reason = OutputWriteFailure(path);
    return false;
}

} // namespace tracemill
