// Class-based entities and objects that the reader knows only from the CLASSES section keep
// their groups as DWG bit-coded data: each group as a bit-short code and its value, in the
// encodings of the DWG bit writer, and their references to other objects in a list beside.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/core/geometry_lists.h"
#include "toolkit/core/owned_stream.h"
#include "toolkit/read/dxf_load_state.h"

namespace tracemill {

// The kind of reference (ObjectReference::kind) a handle group of 330-369 gives, and the code
// a kind is written under (a kind of 0 as 350, one beyond 4 as 330).
inline uint8_t dxfObjectIdKind(uint16_t code) { return uint8_t((code - 320) / 10); }
inline uint16_t dxfObjectIdCode(uint8_t kind) {
    if (kind == 0) kind = 3;
    return kind > 4 ? 330 : uint16_t((kind + 32) * 10);
}

// How the data keeps a group of a code: a point (its three reals), a real, an angle (radians;
// degrees in the file), a 16-bit or 32-bit integer, a text, bytes, a handle, or a reference to
// another object (in the list beside); none for a code the data has no form for.
enum class DxfBitForm : uint8_t { None, Point, Real, Angle, Short, Long, Text, Bytes, Handle, Reference };
constexpr DxfBitForm dxfBitForm(uint16_t code) {
    const auto in = [&](int first, int last) { return code >= first && code <= last; };
    if (in(10, 18) || code == 210) return DxfBitForm::Point;
    if (in(40, 49) || in(140, 149)) return DxfBitForm::Real;
    if (in(50, 59)) return DxfBitForm::Angle;
    if (in(60, 79) || in(170, 179) || in(270, 299)) return DxfBitForm::Short;
    if (in(90, 99)) return DxfBitForm::Long;
    if (in(1, 9) || code == 100 || code == 102 || in(300, 309)) return DxfBitForm::Text;
    if (in(310, 319)) return DxfBitForm::Bytes;
    if (in(320, 329)) return DxfBitForm::Handle;
    return in(330, 369) ? DxfBitForm::Reference : DxfBitForm::None;
}

void rdDxfBeginBitData(DxfLoadState& state);

// Appends the group in hand: its code, then its value (a point takes the y and z groups that
// follow it). Handle groups 330-369 go to `references` instead (kind dxfObjectIdKind). With a
// graphics stream, a 92 group is followed by a run of binary chunks read into it. 0 for a code
// that has no bit form (nothing is written then).
int rdDxfGroupToBits(DxfLoadState& state, std::vector<ObjectReference>& references, OwnedStream* graphics);

// Ends the data with a zero code; the bytes go to `data`, their length in bits to `bitCount`.
void rdDxfEndBitData(DxfLoadState& state, OwnedStream& data, uint32_t& bitCount);

// The point whose x is the group in hand; y and z are taken from the groups that follow when
// their codes are baseCode + 10 and + 20 (others are given back).
Point3 rdDxfReadPoint(DxfLoadState& state, uint16_t baseCode);

} // namespace tracemill
