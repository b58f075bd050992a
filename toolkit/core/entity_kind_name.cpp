/*
 * Names an entity's kind, swapping the stored type 498 for the proxy body's class number before
 * the lookup, so class-data entities report their class.
 */
#include "toolkit/core/entity_kind_name.h"

#include "toolkit/core/class_list.h"
#include "toolkit/core/entity_record.h"
#include "toolkit/core/entity_types.h"

namespace tracemill {

std::string dbEntityRecordKindName(const ClassList& list, const EntityRecord& entity) {
    uint16_t type = entity.header.type;
    if (const auto* proxy = entity.body.getIf<ProxyEntityBody>(); proxy && type == kEntityOfClassData)
        type = proxy->classNumber;
    return dbEntityKindName(list, type);
}

} // namespace tracemill
