#include "toolkit/write/kept_class_groups.h"

#include "toolkit/core/class_list.h"
#include "toolkit/core/entity_types.h"

namespace tracemill {

// A proxy read from a file carries its proxy class id (90); class data read as groups has none,
// and names a class of the drawing. Class data of a drawing read from a DWG file is the bits of
// its DWG record.
bool wrEntityKeepsClassGroups(const Drawing& drawing, const EntityRecord& entity) {
    const auto* proxy = entity.body.getIf<ProxyEntityBody>();
    return entity.header.type == kEntityOfClassData && proxy && drawing.sourceFormat != SourceFormat::Dwg &&
           proxy->proxyClassId == 0 && proxy->classNumber != 0 &&
           dbClassNameByNumber(drawing.classes, proxy->classNumber);
}

bool wrObjectKeepsClassGroups(const Drawing& drawing, const ObjectRecord& object) {
    const auto* proxy = object.body.getIf<ProxyObjectBody>();
    return object.header.type == kObjectOfClassData && proxy && drawing.sourceFormat != SourceFormat::Dwg &&
           proxy->data && proxy->proxyClassId == 0 && proxy->applicationClassId == 0 &&
           dbClassNameByNumber(drawing.classes, proxy->classNumber);
}

} // namespace tracemill
