/*
 * A steady clock measures time from the point StartTraceClock sets. NoteStartEvent prints the
 * elapsed milliseconds at most once per event, and only when the variable was present at its first
 * check.
 */
#include "app/shell/start_trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace tracemill {
namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point& startTime() {
    static Clock::time_point start = Clock::now();
    return start;
}

bool tracing() {
    // Read once, so a variable set later has no effect.
    static const bool on = std::getenv("TRACEMILL_TRACE_START") != nullptr;
    return on;
}

} // namespace

void StartTraceClock() {
    startTime() = Clock::now();
}

void NoteStartEvent(StartEvent event) {
    // Index 0 flags the main window event and index 1 the first picture.
    static bool noted[2] = {};
    bool& done = noted[event == StartEvent::MainWindowOnScreen ? 0 : 1];
    if (done || !tracing()) return;
    done = true;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - startTime()).count();
    std::fprintf(stderr, "tracemill: start: %.1f ms: %s\n", ms,
                 event == StartEvent::MainWindowOnScreen ? "main window on the screen"
                                                         : "first full picture");
    std::fflush(stderr);
}

} // namespace tracemill
