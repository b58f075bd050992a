// Reading a drawing file that the toolkit's own reader refuses, as every entry point reads one:
// a DWG of 2004 and later is read straight from its file by the reader the conversion library
// reads it with, which gives the 2000 drawing the conversion would write; any other file goes to
// the conversion library, which writes it as a 2000 DWG into a temporary file, read and removed.
// One road, so that the program's window and command line, tmexport and tmdump refuse a file for
// the same reason in the same words as tmsave and the conversions.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tracemill {

struct Drawing;

// How the caller converts and reads: `convert` writes the source into the temporary file (the
// library's result), `read` loads that file (null with the error in the context).
struct ConvertedRead {
    std::function<int(const char* temporary)> convert;
    std::function<Drawing*(const char* temporary)> read;
    std::string_view prefix;  // the start of the temporary file's name ("tmsave-")
};

// The one refusal for want of a temporary file: "its conversion needs a temporary file: no
// temporary file can be made in DIR: REASON".
inline constexpr std::string_view kConversionNeedsTemporaryFile = "its conversion needs a temporary file: ";

// "MEANING (error N)": a reader's error number as every entry point tells it.
std::string ReaderErrorReason(int error);

// `path`, a file the toolkit's reader refused with `readError`, read through its conversion: a
// DWG of 2004 and later straight from its file (LoadSourceDrawing; `how` is not used and the
// temporary folder plays no part), any other file through its conversion into a temporary file
// (made in the temporary folder, dbTemporaryFolder, and removed again; a stop removes it too).
// The drawing, or null with why in `reason`:
//   - the system's reason for a file that cannot be read (dbReadProblem);
//   - the reader's reason when no temporary file can be made (no conversion would read the
//     file), and kConversionNeedsTemporaryFile and why when a conversion the library wrote
//     cannot be kept (a full folder, a folder that takes no files);
//   - the library's reason for a source it refuses, without the path it names first (the
//     reader's error and meaning, and the version a DWG file names), also for a newer DWG the
//     reader refuses (with kConvertSourceRefused);
//   - the reader's reason for the converted file, followed by " after its conversion".
// `result` is the library's result: kConvertDone when the drawing was read (or the conversion
// written).
Drawing* ReadThroughConversion(const std::string& path, int readError, const ConvertedRead& how, std::string& reason,
                               int& result);

// The drawing of an external reference, read as every entry point reads a drawing: the toolkit's
// load with the load defaults, and a file it refuses (not a load the user stopped) through
// ReadThroughConversion (a DWG of 2004 and later straight from its file, whatever the temporary
// folder; any other file through `how`). The drawing keeps the reference's own path, under which
// the host finds it again. Null with why in `reason`, in the words of an open of the file itself,
// and the toolkit's error number of the load in the context. For rdOpenXrefDrawingWith.
Drawing* ReadReferenceThroughConversion(const char* path, const ConvertedRead& how, std::string& reason);

} // namespace tracemill
