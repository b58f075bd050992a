// The references a save writes: to a record the file holds, or none. Every writer (DWG and DXF,
// of every version) asks this one rule about the handles its records name: a reference to a
// record the output leaves out (an object the version cannot hold, the entities of a further
// layout before 2000) is written as none, and so is one to a handle that names no record of the
// drawing at all (a damaged file's GROUP member, dictionary entry, owner or reactor, an entity's
// layer, linetype or text style), which is also told (kWarningReferenceToNoRecord), once per
// handle and save. Where a file's reference is a position in a table (the layers, linetypes and
// styles of files before R13) or a name (DXF), "none" is what the reader of the file takes for a
// null reference: the first record, BYLAYER, the default style. An INSERT, which no file holds
// without its block, is left out where its block is not in the drawing (a damaged file's block
// record that could not be read), and told.
#pragma once

#include <span>

#include "toolkit/core/drawing.h"
#include "toolkit/core/handle.h"
#include "toolkit/core/record_lookup.h"

namespace tracemill {

struct OutputContext;

// Notes what the references of the save may name (output_context.h): the records of the
// drawing's handle index, the BLOCK and ENDBLK of every block, the handles of `kept` (records
// the drawing keeps outside its index that the writer writes: the tables' controls, the layout
// blocks' BLOCK and ENDBLK, viewport entity headers) and the handles given for the save from
// `output.firstGivenHandle` up to the drawing's seed now. Until it is called every reference
// names a record.
void wrNoteWhatReferencesName(const Drawing& drawing, OutputContext& output, std::span<const Handle> kept);

// Whether the file holds the record of `handle` (true for the null handle, and for any handle
// before the writer has noted what references name).
bool wrReferenceNamesRecord(const OutputContext& output, Handle handle);

// A reference the file holds as none (or leaves out): told when the handle names no record of
// the drawing (neither one the file holds nor one the output leaves out), the first time the
// save meets it.
void wrNoteReferenceLeftOut(OutputContext& output, Handle handle);

// The handle a reference is written with: `handle` when the file holds its record, else the null
// handle (wrNoteReferenceLeftOut).
Handle wrReferenceWritten(OutputContext& output, Handle handle);

// Notes the INSERTs (and MINSERTs) of every entity list whose block the drawing does not hold,
// each with the ATTRIBs and SEQEND that follow it: every writer leaves them out
// (wrLeftOutWithoutItsBlock), and a reference to them is written as none. Called once a save,
// before the writer runs.
void wrNoteInsertsWithoutBlock(const Drawing& drawing, OutputContext& output);

// Whether the writer leaves the entity out as an INSERT whose block the drawing does not hold, or
// as an attribute or the SEQEND of one; the INSERT is told (kWarningInsertWithoutBlock), once
// for each time a writer asks.
bool wrLeftOutWithoutItsBlock(const Drawing& drawing, const OutputContext& output, const EntityRecord& entity);

// A reference to a record of a table (an entity's layer, linetype, text style or dimension
// style): `handle` when a record of `table` has it (or it is null), else none, told as
// wrNoteReferenceLeftOut tells.
template <class List>
Handle wrTableReferenceWritten(const Drawing& drawing, OutputContext& output, const List& table, Handle handle) {
    if (handle.isNull() || dbLookupNode(drawing, table, handle)) return handle;
    wrNoteReferenceLeftOut(output, handle);
    return Handle();
}

} // namespace tracemill
