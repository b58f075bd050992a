// Starts the toolkit the way the program does (built-in init data, system context, "AC1013"
// accepted, global state; external references read as openToolDrawing reads a drawing, a file
// the toolkit refuses converted) and stops it when the session ends.
#pragma once

namespace tracemill {
struct Drawing;
}

namespace tracemill::tmdump {

// Opens a drawing file for a tool called `tool` as the program does (a file the toolkit refuses
// read through its conversion: a 2004 to 2018 DWG straight from its file as the 2000 drawing its
// conversion gives, any other through a temporary 2000 DWG named after the tool; standard error
// says it was converted from its version); on failure says why on standard error in the
// program's words (ReadThroughConversion: the system's reason for a file that cannot be read, a
// folder or an empty file; otherwise the reader's error and meaning, with the version a refused
// DWG names) and returns null.
Drawing* openToolDrawing(const char* tool, const char* path);

class ToolkitSession {
public:
    ToolkitSession();
    ~ToolkitSession();
    ToolkitSession(const ToolkitSession&) = delete;
    ToolkitSession& operator=(const ToolkitSession&) = delete;

    bool started() const { return error_ == 0; }
    // The error number of a failed start (-1 when dbInitToolkit failed, which sets none).
    int error() const { return error_; }

private:
    int error_ = 0;
    bool contextCreated_ = false;
};

} // namespace tracemill::tmdump
