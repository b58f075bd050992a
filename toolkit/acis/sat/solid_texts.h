// The SAT texts that the REGION, 3DSOLID and BODY entities and the surfaces (modeller_surfaces.h)
// of a drawing carry, in the order of the drawing's blocks and their entities (model space and
// paper space among them), and why one of them cannot be drawn, in the words every report of it
// uses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/core/entity_bodies.h"
#include "toolkit/core/handle.h"

namespace tracemill {

struct Drawing;
struct EntityRecord;

struct SolidText {
    Handle handle;
    uint16_t type = 0;      // kEntityRegion, kEntitySolid3d, kEntityBody, or kEntityOfClassData of a surface
    std::string_view kind{};  // the DXF name of its kind, or of its surface's class
    std::string_view text{};  // the entity's SAT text as the reader keeps it (empty without one)
    // Why the reader could not take the data its file gave it (Drawing::solidDataRefused); null
    // when it could, or the file gave none.
    const SolidDataRefusal* refusal = nullptr;
};

std::vector<SolidText> acisSolidTexts(const Drawing& drawing);

// The SAT text of one entity as acisSolidTexts lists it; false for an entity it does not list.
bool acisSolidTextOf(const Drawing& drawing, const EntityRecord& entity, SolidText& out);

// Why a solid listed cannot be drawn before its text is parsed, the one reason the load's
// warning, the picture and tmdump --solids give: "its ACIS data not read: REASON" for data the
// reader refused, "it carries no ACIS data" for none, the version's reason for a version the
// kernel does not read; empty when its text is to be parsed.
std::string acisSolidNotDrawnReason(const SolidText& solid);

// Whether the text names a version that the kernel does not read (such a solid is kept and
// written, but no picture can show it); `version` receives the number. False for a text that
// names no version.
bool acisSolidVersionNotRead(std::string_view text, int& version);

} // namespace tracemill
