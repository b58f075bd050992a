// Batch recover without its window: each drawing of the list opened through the conversion
// library with its audit, "Fixed" when the audit repaired something, "No error" when it found
// nothing, "Fault" when it cannot be opened or saved; repaired drawings (and, when asked, the
// others) saved as "AC1015" DWG or DXF under their name or with "_Recover" after the title; a
// summary line and the text report. The dialog shows the rows and wires the buttons.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tracemill {

enum class RecoverOutcome { NoError, Fixed, Fault };

struct RecoverRow {
    std::string origin;
    RecoverOutcome outcome = RecoverOutcome::Fault;
    std::string status;  // the outcome's text
    std::string saveAs;  // the file written, empty when none
    std::string reason;  // why a "Fault" row is one
};

struct RecoverOptions {
    bool appendSuffix = true;
    bool saveWithoutErrors = false;
};

// The audit callbacks the run installs: the error callback marks the run given as `user` (a
// CBatchRecover) as having found an error in the current drawing; the summary does nothing.
void AuditErrorCallback(int code, int count, const char* text, const char* detail, void* user);
void AuditSummaryCallback(int code, int count, const char* text, const char* detail, void* user);

class CBatchRecover {
public:
    explicit CBatchRecover(RecoverOptions options = {}) : options_(options) {}

    // Every file in list order (the same file twice is done twice); `progress` gets the index
    // of each file done. The callbacks stay installed after the run.
    void Run(const std::vector<std::string>& files, const std::function<void(size_t done)>& progress = {});

    const std::vector<RecoverRow>& Rows() const { return rows_; }
    // "No error files: N, Fix files: N, Fault files: N".
    std::string Summary() const;
    // The report, as the Report button writes it, CR LF after each line.
    std::string ReportText() const;
    // Writes the report under a temporary name renamed over `path`; false with the reason.
    bool SaveReport(const std::string& path, std::string& reason) const;

    // The name a drawing is saved under: the path, or folder + title + "_Recover" + extension.
    static std::string SaveName(const std::string& path, bool appendSuffix);
    // The library format of a save: DXF (2) for ".dxf", DWG (1) for ".dwg", ".dwt" and others.
    static int SaveFormat(const std::string& path);

    void MarkErrorFound() { errorFound_ = true; }

private:
    RecoverOptions options_;
    std::vector<RecoverRow> rows_;
    bool errorFound_ = false;
};

} // namespace tracemill
