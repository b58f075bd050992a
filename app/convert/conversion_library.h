// The conversion library: converts a drawing file into a DWG or DXF file of a chosen version,
// and gives the preview picture a drawing file carries. It reads what the toolkit's own reader
// table reads ("AC1002" to "AC1015" DWG, DXF) and "AC1018" to "AC1032" DWG through the readers
// of the paged and 2007 containers, and writes what the toolkit's writers write ("AC1002" to
// "AC1015"); other versions are refused with a message. The toolkit must be running (its system context
// created) while it is called.
//
// Version codes count from 1: the toolkit's version index plus 1 (1 "AC1002" ... 8 "AC1015");
// 9 stands for the next release, which is refused. Formats: 1 DWG, 2 DXF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tracemill {

inline constexpr int kConvertVersion2000 = 8;  // "AC1015"
inline constexpr int kConvertFormatDwg = 1;
inline constexpr int kConvertFormatDxf = 2;

// Results of llpp. 4 (a password is needed) is never given: drawings with passwords are not
// read.
inline constexpr int kConvertDone = 0;
inline constexpr int kConvertBadArguments = 1;      // a path missing, or a format other than 1 and 2
inline constexpr int kConvertSourceRefused = 2;     // the source cannot be read
inline constexpr int kConvertVersionRefused = 3;    // a version code outside 1 to 8
inline constexpr int kConvertPasswordNeeded = 4;
inline constexpr int kConvertWriteFailed = 5;       // the target cannot be written
inline constexpr int kConvertNotStarted = 6;        // the toolkit is not running

// The buffer a password callback fills, with its terminating NUL.
inline constexpr size_t kDwgPasswordBufferSize = 256;

// Asked for the password of a drawing: fills `password` (at most kDwgPasswordBufferSize bytes
// with the NUL) and returns 1, or returns 0 with "".
using DwgPasswordCallback = uint8_t (*)(const char* drawingName, int unused, char* password);
// The audit callbacks: four values about a finding and the user pointer given with them.
using DwgAuditCallback = void (*)(int code, int count, const char* text, const char* detail, void* user);
// Progress of a conversion: begin, per cent done (0 to 100), end.
using DwgProgressBegin = void (*)();
using DwgProgressStep = void (*)(double percent);
using DwgProgressEnd = void (*)();

// One file a drawing needs, handed over by CDrawing::ListDependencies: the file found (or, when
// none is, the name as DependencyFileName gives it), its DependencyKind (drawing_dependencies.h),
// 1 when found, and the user value given to ListDependencies.
using DwgDependencyCallback = void (*)(const char* fileName, int kind, int found, void* user);

// Once at start-up and once at exit. UninitDLL removes every callback.
int InitDLL();
void UninitDLL();

void DWG_SetPasswordCallbackFunc(DwgPasswordCallback callback);
// The password callback installed (null when none is).
DwgPasswordCallback DWG_GetPasswordCallbackFunc();
void DWG_SetAuditPrintSummaryCallbackFunc(DwgAuditCallback callback, void* user);
void DWG_SetAuditPrintErrorCallbackFunc(DwgAuditCallback callback, void* user);
// Three nulls remove them.
void DWG_SetProgressCallBackFuns(DwgProgressBegin begin, DwgProgressStep step, DwgProgressEnd end);

// Reads `source` and writes it as `target` in the version and format: 0 when written, else one
// of the results above with the reason in DWG_GetLastMessage. The serial is not used. A
// failed write leaves the file at `target` as it was.
int llpp(const char* source, const char* password, const char* target, int versionCode, int format,
         uint32_t serial);

struct Drawing;

// Why LoadSourceDrawing refused a file: the error number of what the reader found (for a file
// of "AC1018" to "AC1032", what the newer files' reader found: a damaged container, a cut
// section) and the reason in English, naming the file and the version a DWG file says it is.
struct SourceRefusal {
    int error = 0;
    std::string message;
};

// Reads a drawing file as the library reads every source it converts: each version the
// toolkit reads, and "AC1018" files through the paged reader. The drawing (the caller frees
// it), or null with the refusal filled. Every opener that does not go through a converted
// file (the library's CDrawing, the dependency scan's nested drawings) loads through it.
Drawing* LoadSourceDrawing(const char* source, SourceRefusal& refusal);

// What a load could not read as it is, as the library tells it of a source it converts (the
// load's warning, the records kept as data, the solids whose data was refused), empty when
// nothing: the command line's conversions and tmsave tell it alike.
std::string SourceLoadWarning(const Drawing& drawing);

// The version a DWG file names in its first six bytes ("AC1018"), or nothing.
std::string dwgVersionText(const char* path);

// The preview bitmap a DWG file of "AC1012" to "AC1015" or of the paged container carries, as a ".bmp" file image in a
// buffer of the library (released with ppll): true with data and size; false (and null) when
// the file has none, cannot be read or is no such DWG file (a DXF file has none).
bool lppp(const char* path, uint8_t** data, uint32_t* size);
// Releases what lppp gave and sets the pointer to null.
void ppll(uint8_t** data);

// For the library's own drawing class (conversion_drawing.h): the audit callbacks as installed
// (nothing when none is), and the progress of one operation: while the object lives the
// toolkit's load and save progress reach the installed progress callbacks as one run from 0 to
// 100 (the host's own toolkit callbacks are put back after).
void CallAuditErrorCallback(int code, int count, const char* text, const char* detail);
void CallAuditSummaryCallback(int code, int count, const char* text, const char* detail);
class CConversionProgress {
public:
    CConversionProgress();
    ~CConversionProgress();
    CConversionProgress(const CConversionProgress&) = delete;
    CConversionProgress& operator=(const CConversionProgress&) = delete;

private:
    void (*load_)(int);
    void (*save_)(int);
};

// Why the last llpp failed (in English, naming the file); empty after one that succeeded.
const char* DWG_GetLastMessage();
// What the last llpp that wrote its file left out of it or wrote changed, the save's line
// (LeftOutTally::text: "left out 3 entities (2 SPLINE, 1 MTEXT); written as colour indices: 2
// true colours"); empty when it left out nothing or failed.
const char* DWG_GetLastLeftOut();
// What the last llpp that read its source tells of the load (dbLoadWarning: a version read as
// another, the reader's repairs of handles); empty when there is nothing to tell.
const char* DWG_GetLastLoadWarning();
// What a picture of the last llpp's source leaves out, which the converted file holds all the
// same (genHeldUnshownText: "TARGET holds what no picture shows: 3 3DSOLID (no modeller data)"):
// a conversion draws nothing, so nothing is left out of a picture of its; empty when nothing, or
// when the source was not read.
const char* DWG_GetLastLeftOutOfPicture();

} // namespace tracemill
