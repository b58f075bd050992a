// Class-based entities and objects that the reader knows only from the CLASSES section (or from
// their name alone) keep their groups as they come, in DWG bit codes: each group as a bit-short
// code and its value in the form its code's value type gives it, and their references to other
// records in a list beside, so that a DXF writer gives back every group as it was read, in
// order (dxf_stored_groups.h).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "toolkit/core/geometry_lists.h"
#include "toolkit/core/owned_stream.h"
#include "toolkit/read/dxf_load_state.h"
#include "toolkit/read/dxf_value_type.h"

namespace tracemill {

// The kind of reference (ObjectReference::kind) a handle group of 330-369 gives, and the code
// a kind is written under (a kind of 0 as 350, one beyond 4 as 330).
inline uint8_t dxfObjectIdKind(uint16_t code) { return uint8_t((code - 320) / 10); }
inline uint16_t dxfObjectIdCode(uint8_t kind) {
    if (kind == 0) kind = 3;
    return kind > 4 ? 330 : uint16_t((kind + 32) * 10);
}

// How the data keeps a group of a code: by the code's value type (dxf_value_type.h), each group
// on its own (a point's axes are three groups, an angle keeps its degrees): a real, a 16-bit or
// 32-bit integer, a text (also the groups whose text is a number: 160-169, 420-469), bytes, a
// handle, or a reference to another record (330-369, in the list beside); none for code 0 and
// the extended data's codes from 1000 on.
enum class DxfBitForm : uint8_t { None, Real, Short, Long, Text, Bytes, Handle, Reference };
constexpr DxfBitForm dxfBitForm(uint16_t code) {
    if (code == 0 || code >= 1000) return DxfBitForm::None;
    switch (dxfValueType(code)) {
    case DxfValueType::Real: return DxfBitForm::Real;
    case DxfValueType::Short: return DxfBitForm::Short;
    case DxfValueType::Long: return DxfBitForm::Long;
    case DxfValueType::Handle: return code >= 330 && code <= 369 ? DxfBitForm::Reference : DxfBitForm::Handle;
    case DxfValueType::BinaryChunk: return DxfBitForm::Bytes;
    case DxfValueType::Text: break;
    }
    return DxfBitForm::Text;
}

// The class of a record name that a file of R13 or later gives without a CLASS entry (as some
// programs write their files): a class of that DXF name, of entities or of objects, is added to
// the drawing, so that the record is kept as its class's data as when the file declares it;
// its C++ name is the record's own first subclass marker (rdDxfNameMadeClass). 0, and nothing
// added, for a file before R13 and for a name that is no record name (capital letters, digits
// and underscores, a letter first; not a name of the file's sections, tables and classes).
uint16_t rdDxfClassOfUndeclaredName(Drawing& drawing, std::string_view name, bool entity);

// Gives a class the reader made for an undeclared name the C++ name of `marker`, the first
// subclass marker of its record's own data; a declared class keeps its entry as the file gave it.
void rdDxfNameMadeClass(Drawing& drawing, uint16_t number, std::string_view marker);

void rdDxfBeginBitData(DxfLoadState& state);

// Appends the group in hand: its code, then its value. Handle groups 330-369 go to `references`
// instead (kind dxfObjectIdKind). 0 for a code that has no bit form (nothing is written then).
int rdDxfGroupToBits(DxfLoadState& state, std::vector<ObjectReference>& references);

// Ends the data with a zero code; the bytes go to `data`, their length in bits to `bitCount`.
void rdDxfEndBitData(DxfLoadState& state, OwnedStream& data, uint32_t& bitCount);

} // namespace tracemill
