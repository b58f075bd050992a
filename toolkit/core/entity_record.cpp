/*
 * Compiles the special members, clear and comparison of EntityBody once, each defaulted or
 * forwarded to RecordBody. It also checks at build time that the variant moves without throwing,
 * which the vector growth of entity records relies on.
 */
#include "toolkit/core/entity_record.h"

#include <type_traits>

namespace tracemill {

static_assert(std::is_nothrow_move_constructible_v<EntityBody::Variant>,
              "a vector of entity records moves them when it grows");

EntityBody::EntityBody(const EntityBody& other) = default;
EntityBody::EntityBody(EntityBody&& other) noexcept = default;
EntityBody& EntityBody::operator=(const EntityBody& other) = default;
EntityBody& EntityBody::operator=(EntityBody&& other) noexcept = default;
EntityBody::~EntityBody() = default;

void EntityBody::clear() {
    RecordBody::clear();
}

bool operator==(const EntityBody& a, const EntityBody& b) {
    return static_cast<const EntityBody::RecordBody&>(a) == static_cast<const EntityBody::RecordBody&>(b);
}

} // namespace tracemill
