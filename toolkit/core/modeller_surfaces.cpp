/*
 * Finds the entities kept as class data whose class is a surface. dbSurfaceClassOf goes from the
 * entity's proxy body, through its class number, to the drawing's class list, and then checks that
 * name with dbIsSurfaceClassName against a fixed list.
 */
#include "toolkit/core/modeller_surfaces.h"

#include <array>

#include "toolkit/core/class_list.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_bodies.h"
#include "toolkit/core/entity_record.h"
#include "toolkit/core/entity_types.h"

namespace tracemill {

bool dbIsSurfaceClassName(std::string_view dxfName) {
    static constexpr std::array<std::string_view, 7> kSurfaceClasses = {
        "SURFACE",      "EXTRUDEDSURFACE", "LOFTEDSURFACE", "NURBSURFACE",
        "PLANESURFACE", "REVOLVEDSURFACE", "SWEPTSURFACE"};
    for (const std::string_view name : kSurfaceClasses) {
        // The comparison is exact and case-sensitive, so "Surface" is not a match.
        if (name == dxfName) return true;
    }
    return false;
}

const std::string* dbSurfaceClassOf(const Drawing& drawing, const EntityRecord& entity) {
    if (entity.header.type != kEntityOfClassData) return nullptr;
    const auto* proxy = entity.body.getIf<ProxyEntityBody>();
    // Null comes back before any class lookup when there is no proxy body or its number fails
    // dbIsClassNumber.
    if (!proxy || !dbIsClassNumber(proxy->classNumber)) return nullptr;
    const std::string* name = dbClassNameByNumber(drawing.classes, proxy->classNumber);
    return name && dbIsSurfaceClassName(*name) ? name : nullptr;
}

} // namespace tracemill
