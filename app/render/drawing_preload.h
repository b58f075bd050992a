// A drawing read on a thread of its own while the program starts: "tracemill DRAWING" (the
// desktop's open of a drawing) reads its drawing while the main window is made and shown,
// which takes the program's thread about 50 ms. The window's open then takes the drawing
// read so far, waiting for the rest with the open's own progress and Stop.
//
// The read is the one CDrawingObject::Open makes (rdOpenDrawing, the DXF walk's progress as the
// first 45 per cent). While it runs, the program's thread calls nothing of the toolkit's: the
// read alone uses the toolkit's context, until the take has joined it (or the discard, at the
// program's end, before the toolkit stops).
#pragma once

#include <string>

#include "toolkit/core/system_context.h"

namespace tracemill {

struct Drawing;

// Starts reading the drawing at `path` (a canonical path) on a thread of its own; false when no
// read was started: one is under way, the file is refused before any reader would open it
// (dbReadProblem), or no thread could be started.
bool StartDrawingPreload(const std::string& path);

// When a read of `path` was started: waits for it to end, calling `progress` with its progress
// as an open's load reports it (once at least, with the last value reached); a `progress` that
// clears the continue flag stops the read. Returns true with `drawing` what the read made
// (null when it failed or was stopped, the error number as the read left it, and the continue
// flag cleared when stopped). False, with nothing changed, when no read of `path` was started:
// the caller reads the file itself (a read of another file is ended and its drawing freed).
bool TakePreloadedDrawing(const std::string& path, ProgressCallback progress, Drawing*& drawing);

// Whether a read started by StartDrawingPreload still runs and has reported less than
// `belowPercent` per cent of the open's load progress: the window's thread, about to wait for
// it, has time to prepare what the first picture needs.
bool IsDrawingPreloadUnderway(int belowPercent);

// The open's load progress at `percent` of the DXF open's walk over the file: the walk takes the
// first 45 per cent (the load's own steps start at 46), in an open's own read and in this one.
inline int LoadPercentOfDxfWalk(int percent) { return percent * 45 / 100; }

// Ends a read that no open took and frees its drawing; nothing when none was started.
void DiscardDrawingPreload();

} // namespace tracemill
