// Stopping a drawing pass from the progress dialog: while switched on, the toolkit's progress
// hook moves the main frame's progress bar and, when the user pressed Stop, ends the walk of
// the host's drawing.
#pragma once

#include <cstdint>

#include "toolkit/core/output_hook_table.h"

namespace tracemill {

// Asked at each progress step of a walk: true when the walk is to end (the user pressed Stop).
using DrawStopQuestion = bool (*)(int32_t percent);

// Installs the progress hook (on) or removes it (off), and remembers the choice. The hook asks
// `question` at each step; without one, the main frame's progress step.
void SetDrawAbortHook(bool on, DrawStopQuestion question = nullptr);
bool GetDrawAbortHook();

// The progress hook: a progress step of the main frame, where Stop ends the walk of a drawing
// object after the entity being drawn and its display context is released when the walk has
// returned; with a question installed, the question, whose yes ends any walk.
void ToolkitProgressCallback(int32_t percent, HostWord host);

} // namespace tracemill
