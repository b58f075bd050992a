/*
 * Defines ObjectBody's copies, moves, destructor, clear and comparison out of line so they are
 * compiled once here, and checks that its variant moves without throwing.
 */
#include "toolkit/core/object_record.h"

#include <type_traits>

namespace tracemill {

static_assert(std::is_nothrow_move_constructible_v<ObjectBody::Variant>,
              "a vector of object records moves them when it grows");

ObjectBody::ObjectBody(const ObjectBody& other) = default;
ObjectBody::ObjectBody(ObjectBody&& other) noexcept = default;
ObjectBody& ObjectBody::operator=(const ObjectBody& other) = default;
ObjectBody& ObjectBody::operator=(ObjectBody&& other) noexcept = default;
ObjectBody::~ObjectBody() = default;

void ObjectBody::clear() {
    RecordBody::clear();
}

bool operator==(const ObjectBody& a, const ObjectBody& b) {
    // Two bodies are equal when their underlying RecordBody values compare equal.
    return static_cast<const ObjectBody::RecordBody&>(a) == static_cast<const ObjectBody::RecordBody&>(b);
}

} // namespace tracemill
