// Opening a drawing: the road by which a DWG or DXF file becomes a Drawing. The loader
// recognises the file from its head, points the drawing at the reader operations of its
// format (FormatDriver) and drives the load through them in a fixed order: the header, the
// table passes, the block records, the entities of the two spaces and of every other block,
// the objects and the fix-ups after loading. It reports progress, honours the context's
// continue flag, and on any failure frees everything it loaded and leaves the error number of
// the stage that failed.
//
// Stage error numbers: 3 the file cannot be opened; 4 recognition (11 no memory for the head);
// 5 a DXF file without "SECTION" in its head that does not start with "999"; 286 "AC1013"
// while that version is not enabled; 22 the header (a driver may leave a more precise number);
// 45 linetypes; 46 layers; 47 classes; 48 VPORT; 49 UCS; 50 APPID; 51 VIEW; 52 STYLE; 54 block
// records; 53 DIMSTYLE; 55 the entities of the two spaces; 130 the entities of the other
// blocks; 56 objects; 70 viewports; 131 header references; 133 default dictionaries. An entity
// pass leaves the entity reader's own number (288 extended data not copied, 289 an entity not
// appended, ...).
#pragma once

#include <cstdint>


namespace tracemill {

struct Drawing;
class FormatDriver;

// Open modes.
inline constexpr uint8_t kOpenOrdinary = 1;
inline constexpr uint8_t kOpenDropSwitchedOffKinds = 2;

// The host's entry: the loaded drawing, or null with the error number in the context.
// finishDefaults nonzero gives drawings before "AC1015" the objects a 2000 drawing has
// (layouts, plot styles: rdFinishLoadDefaults).
Drawing* rdOpenDrawing(const char* path, uint8_t openMode, int finishDefaults);

// As rdOpenDrawing, with a reader that walks the whole file before the table passes where it
// may leave part of its walk for a later pass (the DXF reader: the way a load goes again when
// that walk met a section an earlier pass needed). The load gives the same drawing or error.
Drawing* rdOpenDrawingWalkingWholeFile(const char* path, uint8_t openMode, int finishDefaults);

// The loader. `outDrawing` (may be null) sees the drawing while it loads and is cleared when
// the load fails, so it never names a freed drawing. hostContext goes to dbSetHostContext.
Drawing* ReadDrawingFile(const char* path, uint8_t openMode, Drawing** outDrawing, int finishDefaults,
                         void* hostContext);

// A load with another DWG driver than the context's (dbPagedDwgDriver for the conversion of
// newer files), otherwise as ReadDrawingFile.
Drawing* rdReadDrawingFileWith(FormatDriver& dwgDriver, const char* path, uint8_t openMode, int finishDefaults);

// The drawing of an external reference opened from this one: the one already opened under
// exactly that path, else a new load (open mode 1, with the load defaults) kept with the
// drawing. Null when the load fails (nothing is kept then), with why in `reason`: the system's
// reason for a file that cannot be read (dbReadProblem), else the reader's error and meaning
// (dbErrorReason).
Drawing* rdOpenXrefDrawing(Drawing* drawing, const char* path, std::string& reason);
// The same with the load a host gives (a reader of files the toolkit refuses beside it): `open`
// reads the file at a path into a new drawing, or gives null and may say why in its `reason`
// (else it is found as above).
using XrefFileOpener = Drawing* (*)(const char* path, std::string& reason);
Drawing* rdOpenXrefDrawingWith(Drawing* drawing, const char* path, XrefFileOpener open, std::string& reason);

// What the loader takes a file for, judged from its head as an open judges it
// (rdRecognizeFile): a DWG drawing (its head starts with "AC" and a digit), a binary DXF file
// (the binary sentinel) or an ASCII DXF file (one that starts with a comment, "999", or has
// "SECTION" in its head: a header of comments of any length too), or none of them (also a file
// that cannot be read, and anything that is not a regular file). The one test of every entry
// point for a file that is a drawing: a drawing named without an extension, and a file no
// output may replace.
enum class DrawingFileKind : uint8_t { None, Dwg, AsciiDxf, BinaryDxf };
DrawingFileKind rdDrawingFileKind(const char* path);
// "DWG", "DXF" or "binary DXF"; empty for None.
const char* rdDrawingFileKindName(DrawingFileKind kind);

// Calls the context's load-progress callback when one is installed.
void rdReportLoadProgress(Drawing* drawing, int percent);

// Frees the table of block-record handles built for readers that know blocks by position.
void rdFreeBlockHandleTable(Drawing* drawing);

} // namespace tracemill
