// The one text sink of the solids kernel. Every warning, error and trace text of the kernel
// goes here; it is dropped unless a caller collects it (display generation puts it into the
// drawing's report of its solids, a test reads it): the kernel never writes to a raw stream of
// the process. The sink counts the messages written through it: a message is a line.
#pragma once

#include <iosfwd>
#include <sstream>
#include <string>

namespace tracemill {

// The stream that kernel messages are written to.
std::ostream& kernelDiagnostics();

// Redirects kernel messages to `stream` (null drops them again); returns the stream in use
// before (null when they were dropped).
std::ostream* setKernelDiagnostics(std::ostream* stream);

// The number of line ends written through the sink since the program started, whatever the
// stream behind it. A caller tells how many messages an operation wrote by the difference.
long long kernelDiagnosticCount();

// Collects kernel messages while it lives and restores the previous sink when it goes.
class KernelDiagnosticsCapture {
public:
    KernelDiagnosticsCapture() : mPrevious(setKernelDiagnostics(&mText)) {}
    ~KernelDiagnosticsCapture() { setKernelDiagnostics(mPrevious); }
    KernelDiagnosticsCapture(const KernelDiagnosticsCapture&) = delete;
    KernelDiagnosticsCapture& operator=(const KernelDiagnosticsCapture&) = delete;

    std::string text() const { return mText.str(); }
    void clear() { mText.str(std::string()); }

private:
    std::ostringstream mText;
    std::ostream* mPrevious;
};

} // namespace tracemill
