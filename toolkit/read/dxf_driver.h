// The reader operations of DXF files (ASCII and binary) behind the FormatDriver interface, and
// their installation in the context.
#pragma once

namespace tracemill {

class FormatDriver;

// The one DXF driver of the process; it keeps no state (a load keeps it in its session).
FormatDriver& dbDxfDriver();

// Makes the context read DXF files through it.
void dbInstallDxfReaderTable();

// With `whole` set, the open of every DXF load walks the whole file before the passes, as it
// did before the space entity pass noted the end of ENTITIES (benchmarks and tests compare the
// two; off by default).
void rdDxfSetWalkWholeFile(bool whole);

} // namespace tracemill
