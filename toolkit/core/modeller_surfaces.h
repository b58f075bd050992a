// The surfaces of 2007 on: SURFACE and its extruded, lofted, NURBS, planar, revolved and swept
// kinds. They are class-based entities without a reader of their own, kept as their class's
// data; their records start with modeller (ACIS) data of the form a 3DSOLID's has, which the
// readers take into the body's SAT text, so that they are drawn through the solids kernel as
// solids are.
#pragma once

#include <string>
#include <string_view>

namespace tracemill {

struct Drawing;
struct EntityRecord;
struct ProxyEntityBody;

// Whether a class of that DXF name is one of the surfaces.
bool dbIsSurfaceClassName(std::string_view dxfName);

// The DXF name of the surface class an entity is kept as the data of; null for any other entity.
const std::string* dbSurfaceClassOf(const Drawing& drawing, const EntityRecord& entity);

} // namespace tracemill
