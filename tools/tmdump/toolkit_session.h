// Starts the toolkit the way the program does (built-in init data, system context, "AC1013"
// accepted, global state) and stops it when the session ends.
#pragma once

#include <string>

namespace tracemill {
struct Drawing;
}

namespace tracemill::tmdump {

// Opens a drawing as the program does: by the toolkit, or when the toolkit refuses it, through
// the conversion library into a temporary 2000 DWG that is read and deleted. `convertedFrom`
// is then the version the file names ("AC1018"), else empty. Null when neither reads it, with
// the toolkit's first error in the context (a load the user stopped is not converted).
Drawing* openAsProgram(const char* path, std::string& convertedFrom);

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
