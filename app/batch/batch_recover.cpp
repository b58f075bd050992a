#include "app/batch/batch_recover.h"

#include <memory>

#include "app/batch/drawing_export.h"
#include "app/convert/conversion_drawing.h"
#include "app/convert/conversion_library.h"
#include "app/image/image_file_io.h"
#include "app/services/file_paths.h"
#include "app/services/language_texts.h"

namespace tracemill {
namespace {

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
    if (user) static_cast<CBatchRecover*>(user)->MarkErrorFound();
}

void AuditSummaryCallback(int, int, const char*, const char*, void*) {}

std::string CBatchRecover::SaveName(const std::string& path, bool appendSuffix) {
    if (!appendSuffix) return path;
    return GetPathFolder(path) + GetPathTitle(path) + "_Recover" + GetPathExt(path);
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
        errorFound_ = false;
        std::unique_ptr<CDrawing> drawing(CDrawing::CreateDrawing());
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
            if (errorFound_ || options_.saveWithoutErrors) {
                const std::string name = SaveName(files[i], options_.appendSuffix);
                // Saved as 2000: the library writes no later version.
                if (drawing->SaveAs(name.c_str(), SaveFormat(name), kConvertVersion2000, 0) == kConvertDone) {
                    row.saveAs = name;
                } else {
                    fault(drawing->GetLastMessage());
                }
            }
        }
        rows_.push_back(std::move(row));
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
            }
            break;
        }
        text += "\r\n\r\n";
    }
    return text;
}

bool CBatchRecover::SaveReport(const std::string& path, std::string& reason) const {
    const std::string text = ReportText();
    if (WriteFileBytes(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size())))
        return true;
    reason = OutputWriteFailure(path);
    return false;
}

} // namespace tracemill
