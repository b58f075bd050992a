// The name of an entity's kind as the tools and messages give it.
#pragma once

#include <string>

namespace tracemill {

struct ClassList;
struct EntityRecord;

// The name of an entity's kind: that of its type (dbEntityKindName), and for an entity kept as
// the data of a class without a reader of its own (498) that of the class whose data it is.
std::string dbEntityRecordKindName(const ClassList& list, const EntityRecord& entity);

} // namespace tracemill
