// The true colour of a record in DXF files of 2004 on (group 420, beside the colour index of
// group 62): read from the group's text, and shown by the record dump. Files of the versions
// written here hold none: a save writes the nearest colour index instead (version_holds.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "toolkit/core/colour_palette.h"
#include "toolkit/read/dump_values.h"
#include "toolkit/read/dxf_group_reader.h"

namespace tracemill {

// The integer of a group whose value a file gives as text (420-459), blanks around it allowed;
// false for a text that is no integer.
bool rdDxfIntegerText(const DxfGroup& group, int64_t& value);

// The true colour (0xRRGGBB) a 420 group gives: the low 24 bits of its integer; kNoTrueColour
// for a value that is no integer.
int32_t rdDxfTrueColour(const DxfGroup& group);

// The colour index that stands beside a true colour: the one the record gives (1 to 255), else
// (BYLAYER, BYBLOCK, none) the nearest to the true colour.
int16_t rdIndexBesideTrueColour(int16_t given, int32_t trueColour);

// Adds "name=RRGGBB" (six hexadecimal digits) to the dump of a record that has a true colour;
// nothing for one without.
void rdDumpTrueColour(DumpFields& out, std::string_view name, const void* address, int32_t trueColour);

} // namespace tracemill
