// The names that DXF carries where the drawing keeps handles: the name of the linetype, layer,
// text style, block or dimension style of a handle, and the numbers by which names are
// converted and anonymous blocks renumbered (a record's position in its list).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "toolkit/core/drawing.h"
#include "toolkit/write/output_context.h"

namespace tracemill {

// Errors of handles that name no record.
inline constexpr int kErrorNoSuchLayer = 66;
inline constexpr int kErrorNoSuchLinetype = 67;
inline constexpr int kErrorNoSuchStyle = 68;
inline constexpr int kErrorNoSuchDimStyle = 69;
inline constexpr int kErrorNoSuchAppId = 71;
inline constexpr int kErrorNoSuchBlock = 75;
inline constexpr int kErrorNoSuchUcs = 128;

// Notes the position of every table record and block record of the drawing in the context.
void wrIndexRecordPositions(const Drawing& drawing, OutputContext& output);
// The position of the record of a handle in its list; 0 when unknown.
int32_t wrRecordPosition(const OutputContext& output, Handle handle);

// "ByLayer" and "ByBlock" for the drawing's BYLAYER and BYBLOCK linetypes (found by handle),
// "ByLayer" for a handle that names no linetype; else the linetype's name. Always 1.
int wrLinetypeNameByHandle(const Drawing& drawing, Handle handle, std::string& name);
// 1 and the name; 0 with 66, 68 or 69 when the handle names no record of the table. A null
// dimension-style handle gives "*UNNAMED".
int wrLayerNameByHandle(const Drawing& drawing, Handle handle, std::string& name);
int wrStyleNameByHandle(const Drawing& drawing, Handle handle, std::string& name);
int wrDimStyleNameByHandle(const Drawing& drawing, Handle handle, std::string& name);
int wrUcsNameByHandle(const Drawing& drawing, Handle handle, std::string& name);
// The block's name as the file carries it: anonymous names ("*U12") keep their first two
// characters and end in the block's position, and before 2000 the name is converted
// (wrConvertSymbolName, with the block's position): the one name of the block for its record,
// its BLOCK entity and every reference to it. 0 with 75 when no block has the handle.
int wrBlockNameByHandle(const Drawing& drawing, const OutputContext& output, Handle handle, std::string& name);
std::string wrBlockNameInFile(const Drawing& drawing, const OutputContext& output, const BlockRecord& block);
// The renumbered form of a block name at a position (names that do not start with "*", and
// those that start with "*PAPER_SPACE" or "*MODEL_SPACE", stay as they are).
std::string wrRenumberedBlockName(std::string_view name, int32_t position);
// The name a header arrow variable (DIMBLK, DIMBLK1, DIMBLK2, DIMLDRBLK) is written with, from
// the name the drawing gives it (`given`) and the block its handle names (null for none): the
// given name where it names no block, or names the block the underscore way ("ARCHTICK" for
// "_ARCHTICK"), or from 2000 on names the block itself; else the block's name as the file
// carries it (`nameInFile`, the same name its block record is written under), so that the
// variable reads back as the block.
std::string wrHeaderArrowName(const Drawing& drawing, int16_t versionIndex, const std::string& given, Handle block,
                              const std::function<std::string(const BlockRecord&)>& nameInFile);
// The DIMBLK, DIMBLK1 and DIMBLK2 names of the output's header copy, for the formats before 2000
// that keep them as names (wrHeaderArrowName).
void wrSetHeaderArrowNames(const Drawing& drawing, OutputContext& output,
                           const std::function<std::string(const BlockRecord&)>& nameInFile);
// The name of an APPID record; 0 with 71 when none has the handle.
int wrAppIdNameByHandle(const Drawing& drawing, Handle handle, std::string& name);

} // namespace tracemill
