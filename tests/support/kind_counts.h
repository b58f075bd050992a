// What a save keeps of a drawing's entities, counted by kind: the entities of model space, paper
// space and every block (not the BLOCK and ENDBLK that frame a block), each named as the
// writers name a kind they leave out. A saved file read back must hold the entities of the
// drawing it came from, less those the save reported as left out.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "toolkit/core/drawing.h"

namespace tracemill::test {

using KindCounts = std::map<std::string, int>;

// The entities of a drawing by kind, in the forms every version holds alike: an LWPOLYLINE
// counts as the POLYLINE, VERTEX entities and SEQEND files before R14 make of it, and a 3DLINE
// (a kind of the files before R13) as the LINE that later files make of it; entities kept as
// their class's data and proxies in one count (`kClassDataAndProxies`).
KindCounts countEntityKinds(const Drawing& drawing);

// The one count of the entities kept as the data of a class and of proxy entities: a save turns
// one into the other (a DWG file's entity of a class without a layout of ours is a proxy in DXF,
// a DXF proxy of a class the DWG reader knows is read as that class), so a kind of them is not
// stable, while their number is.
inline constexpr const char* kClassDataAndProxies = "(entities of classes as data, proxies)";

// The kinds a save reported as left out, counted as `countEntityKinds` counts them: the names of
// proxies and of classes without a kind of their own in the class-data count.
KindCounts leftOutKinds(const std::map<std::string, int>& reported);

// The kinds whose count in `saved` is not that of `original` less `leftOut`, one line each
// ("SPLINE: 2 in the drawing, 1 left out, 0 in the file"); empty when the file holds them all.
std::vector<std::string> kindsNotKept(const KindCounts& original, const KindCounts& leftOut, const KindCounts& saved);

} // namespace tracemill::test
