// The fix-ups after loading: what a loaded drawing still lacks against one the database builds
// itself (handles of the header's current entries, dictionaries, layouts, viewport data of
// older files), run by the loader in a fixed order after the passes over the file.
#pragma once

#include <utility>
#include <vector>

#include "toolkit/core/drawing.h"
#include "toolkit/core/load_defaults.h"

namespace tracemill {

// The viewport pass: the viewport entity headers get the data of their VIEWPORT entities
// (DWG; nothing for DXF input or an empty viewport table).
int rdLoadViewports(Drawing& drawing);

// The header's view (its centre, height, direction and twist) from the drawing's first "*ACTIVE"
// viewport record, for a file whose header does not give the view: a DXF file without $VIEWCTR
// and $VIEWSIZE (files from "AC1009" on hold the view in that record alone), a DWG file from R13
// on. Without it the header keeps the template's view, which a save before R11 would write.
void rdTakeViewFromActiveViewport(Drawing& drawing);

// The header's current entries become handles: DXF names them (a missing current layer is
// created; a missing linetype gives BYBLOCK; "*UNNAMED" or an empty dimension style, and an
// empty UCS name, give the null handle; an empty dimension text style means "Standard"),
// DWG before R13 gives positions. The four arrow block names become block handles ("_NAME",
// then "NAME"; neither: the standard arrowhead built under the name when the context's
// arrowBlocks switch is on, else the null handle).
int rdResolveHeaderRefs(Drawing& drawing, HeaderBlock& header);

// The ACAD_PLOTSTYLENAME entry of the named object dictionary, kept in the drawing; a layer the
// load made for a name the layer table lacked (before the objects were read) gets the default
// plot style, "Normal", as the layers of the file have one.
int rdFindPlotStyleDictionary(Drawing& drawing);

// DXF from R13 on: the drawing's handles of the named object dictionary (the first object)
// and of its ACAD_GROUP, ACAD_MLINESTYLE, ACAD_LAYOUT and ACAD_PLOTSETTINGS entries, where the
// file has them (DWG takes them from its header).
int rdFindDictionaries(Drawing& drawing);

// A block record of a space (model space, paper space, "*Paper_SpaceN") and its LAYOUT name
// each other; damage may lose or break either side of the link (0, a record that is not there,
// a record another LAYOUT names too). Each LAYOUT is linked by the handles the file gives where
// they hold (both sides first, then the LAYOUT's, then the block record's), else by name: the
// LAYOUT "Model" with model space, the others in the order of their tabs with the paper spaces
// left. Both sides are then set, so that a save writes every pair linked, and a space's link
// to anything else is dropped.
int rdRelinkLayouts(Drawing& drawing);

// A POLYLINE's VERTEX entities end with a SEQEND, which a file (or a caller building a drawing)
// may leave out: another entity follows the vertices, or the list ends. One is made after the
// last vertex, from the polyline's header with a new handle; `made` (when given) gets the list
// and handle of each. The load runs it, and every save, so that no file holds an open list.
int rdCloseVertexSequences(Drawing& drawing, std::vector<std::pair<EntityList*, Handle>>* made = nullptr);

// The multiline style the header's CMLSTYLE names: found by name among the MLINESTYLE objects,
// or made (with the defaults of a new style) and added. Its handle goes into the header.
int rdEnsureCurrentMlineStyle(Drawing& drawing);

// Viewports of files before 2000 keep their view in "MVIEW" extended data of the application
// "ACAD": it is decoded into the VIEWPORT entities' fields (the loader calls it for those files
// only).
int rdConvertR12Viewports(Drawing& drawing);

// The warning the host hears when a table of a DXF file gets a handle of its own on load; the
// warning's subject names the table and the handle it had ("LTYPE 8").
inline constexpr int kWarningTableHandleReplaced = 97;

// Every table of a DXF file or a DWG file before R13 gets a handle that names nothing else: a table
// without one (its head gave none), or whose handle the file (or the load, for a record the file
// lacks) also gave a record or another table, gets a new handle and the warning above; every
// record of the table whose owner is none, the table's old handle or a handle that names no
// record of the drawing names the table's handle.
// A table's handle is named by its own records alone, so no record is changed but its owner.
// The seed is raised past the tables' handles first, so no later handle takes one of them.
void rdGiveTablesHandlesOfTheirOwn(Drawing& drawing);

// R14 files mark unloaded external references by an "ACAD_UNLOAD" entry of the block record's
// extension dictionary; the block records get the unload flag of later files.
void rdMarkUnloadedXrefs(Drawing& drawing);

} // namespace tracemill
