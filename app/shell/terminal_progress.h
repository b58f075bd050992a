// Progress on a terminal: while a tool converts drawings one after another, one line on
// standard error tells which of how many is at work and how far its export has come
// ("[2/5] plan.dwg 45%"), rewritten in place. It follows the export progress of the drawing
// object: while it is active it stands in as the main frame's progress dialog, which vector
// and raster export report to. When standard error is not a terminal it does nothing at all,
// so redirected output and logs stay as they were.
#pragma once

#include <cstdio>
#include <string>

#include "app/services/progress_dialog.h"

namespace tracemill {

// The progress line "[2/5] plan.dwg step 3/4 45%" made to fit `width` columns of a terminal:
// longer, the name is cut and ends in "..." (or, with too little room even for that, the line
// itself is cut), so that it never wraps and leaves a stale line behind each update. A width
// of 0 is unknown: the line as it is.
std::string FitProgressLine(const std::string& counter, const std::string& name, const std::string& rest,
                            size_t width);

class CTerminalProgress {
  public:
    // Active when `stream` is a terminal; then the exports of the drawing object report here.
    explicit CTerminalProgress(std::FILE* stream = stderr);
    // Clears the line and puts the previous progress dialog and export progress back.
    ~CTerminalProgress();
    CTerminalProgress(const CTerminalProgress&) = delete;
    CTerminalProgress& operator=(const CTerminalProgress&) = delete;

    bool Active() const { return active_; }
    // Item `index` (from 1) of `count`, called `name`, begins at 0 %.
    void Start(int index, int count, const std::string& name);
    // Erases the line: before anything else is written to the stream, and when the work ends.
    void Clear();

  private:
    void Show();

    std::FILE* stream_;
    bool active_ = false;
    CProgressDialog dialog_;
    CProgressDialog* previousDialog_ = nullptr;
    bool previousExportProgress_ = false;
    std::string counter_; // "[2/5] "
    std::string name_;    // "plan.dwg"
    std::string shown_; // the line as it stands on the terminal
};

} // namespace tracemill
