// Batch recover without its window: each drawing of the list opened through the conversion
// library with its audit, "Fixed" when the audit repaired something, "No error" when it found
// nothing, "Fault" when it cannot be opened or saved; repaired drawings (and, when asked, the
// others) saved as DWG or DXF, with "_Recover" after the title as "AC1015", or under their
// own name in their own version. A drawing of a version the program does not write it in (a
// newer DWG, R13, older releases) is never replaced: it is saved with the suffix and its row
// says why. A summary line and the text report. The dialog shows the rows and wires the
// buttons.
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
    std::string note;    // why a drawing saved under its own name was saved beside it instead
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
    // Where and how a drawing of `version` read from `path` is saved: the name (SaveName, with
    // the suffix also where the source may not be replaced) and the conversion library's
    // version code (the source's own over the source, else "AC1015").
    struct SaveTarget {
        std::string name;
        int versionCode = 0;
        bool besideInstead = false;  // the source's own name was asked for, and refused
    };
    static SaveTarget TargetOf(const std::string& path, int version, bool appendSuffix);
    // The library format of a save: DXF (2) for ".dxf", DWG (1) for ".dwg", ".dwt" and others.
    static int SaveFormat(const std::string& path);

    void MarkErrorFound() { errorFound_ = true; }

private:
    RecoverOptions options_;
    std::vector<RecoverRow> rows_;
    bool errorFound_ = false;
};

} // namespace tracemill
