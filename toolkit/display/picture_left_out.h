// What a picture of a drawing leaves out: entities that are in the drawing but draw nothing.
// Custom-class entities without stored graphics, or whose stored graphics hold nothing to draw;
// records of a newer file kept as data; REGION, 3DSOLID, BODY and surface entities without
// modeller data, or with data the solids kernel cannot read.
// Display generation notes each one it meets, and a host that draws nothing (a conversion)
// looks at every entity of the drawing: both by the one rule here (display_access.h has what
// the host reads). Display generation also notes an entity with modeller data of which the
// solids hook drew nothing, which only drawing finds out.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "toolkit/display/display_access.h"

namespace tracemill {

struct Drawing;
struct EntityRecord;

// The kind and the reason an entity left out is counted under.
struct LeftOutKey {
    std::string name;  // the DXF name of a fixed kind, or of the class of a class-based one
    bool isClass = false;
    LeftOutReason reason = LeftOutReason::NoGraphics;
    std::string detail{};  // why, where the reason takes one (LeftOutKind::detail)
    friend auto operator<=>(const LeftOutKey&, const LeftOutKey&) = default;
};

// True when the entity draws nothing, with the key it is counted under. An entity of another
// kind, or one with something to draw, gives false.
bool genEntityLeftOut(const Drawing& drawing, const EntityRecord& entity, LeftOutKey& key);

// Whether a stored graphics stream holds a record that draws (a curve, polyline, polygon,
// mesh, shell, text or line); records that only set colours, layers, linetypes, fills, clips
// and transforms draw nothing.
bool genProxyGraphicsDraw(std::span<const uint8_t> graphics);

// The key of an entity with modeller data of which the drawing step drew nothing (a solid whose
// data the solids kernel does not read): its kind, or its class.
LeftOutKey genNothingDrawnKey(const Drawing& drawing, const EntityRecord& entity);

// Notes the entity in the drawing's display context under the key, once however often it is met.
void genNoteLeftOut(Drawing& drawing, const EntityRecord& entity, const LeftOutKey& key);

} // namespace tracemill
