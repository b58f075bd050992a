// The toolkit's hooks for the drawing of an external reference: the search of its file along the
// search folders (LoadXrefDrawing), and its reading (OpenReferenceDrawing), as every entry point
// reads a drawing: a file the toolkit refuses through its conversion, a DWG of 2004 and later
// straight from its file, whatever the temporary folder.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/core/output_hook_table.h"

namespace tracemill {

struct Drawing;

// The drawing an open is reading, and the stop flag of its drawing object, for the length of
// the open (the references of the drawing are searched in its folder first). Opens nest: the
// end of one puts back the one that was in progress before it.
void BeginDrawingOpen(std::string path, uint8_t stopFlag);
void EndDrawingOpen();
const std::string& GetDrawingBeingOpened();
// Whether an open is in progress, and the stop flag it was begun with.
bool IsDrawingOpenInProgress();
uint8_t GetDrawingOpenStopFlag();

// The external-reference hook. outPath gets the file found with 1, or the name unchanged with 0
// when none is found. While the open or the drawing object is being stopped, outPath is emptied
// and nothing is searched.
int LoadXrefDrawing(const char* name, std::string& outPath, HostWord host);

// The reference opener of the program (dbSetReferenceOpener): the drawing `host` already opened
// for `path`, else the file read as ReadReferenceThroughConversion reads it, kept with `host`. A
// file the conversion library asks a password for is converted once more with the password of
// the host's drawing object. Null with why in `reason`.
Drawing* OpenReferenceDrawing(Drawing* host, const char* path, std::string& reason);

} // namespace tracemill
