// The program's start in time, for the benchmarks that drive it: with TRACEMILL_TRACE_START
// set in the environment, the program writes one line on standard error the first time each
// event happens, with the time since it started:
//   tracemill: start: 412.7 ms: main window on the screen
//   tracemill: start: 2318.0 ms: first full picture
// Without the variable nothing is written.
#pragma once

namespace tracemill {

enum class StartEvent {
    MainWindowOnScreen, // the main window is exposed on the screen
    FirstFullPicture,   // a drawing window painted the whole picture of its drawing
};

// Takes the time the program started at (the first thing main does).
void StartTraceClock();
// Writes the event's line, once for each event.
void NoteStartEvent(StartEvent event);

} // namespace tracemill
