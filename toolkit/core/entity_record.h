// An entity as the database hands it out and takes it in: its header and its typed body.
#pragma once

#include "toolkit/core/entity_bodies.h"
#include "toolkit/core/entity_header.h"
#include "toolkit/core/record_body.h"
#include "toolkit/core/record_list.h"
#include "toolkit/core/stored_record.h"

namespace tracemill {

// The body of an entity; empty (std::monostate) for ENDBLK, SEQEND and kinds without a body.
// Its copies, moves, comparison and end are compiled once, in entity_record.cpp: made inline,
// they are a visit over every kind of body (each body's own copy, move, comparison and end)
// that each source copying or dropping a record compiled again.
struct EntityBody
    : RecordBody<LineBody, PointBody, CircleBody, ArcBody, InfiniteLineBody, PolylineBody, LwpolylineBody,
                 ShapeBody, EllipseBody, SplineBody, TextBody, AttributeBody, AttributeDefinitionBody,
                 SolidBody, FaceBody, AcisBody, BlockBeginBody, InsertBody, VertexBody, DimensionBody,
                 ViewportBody, MtextBody, LeaderBody, ToleranceBody, MlineBody, HatchBody, RasterImageBody,
                 Ole2FrameBody, RtextBody, ArcAlignedTextBody, ProxyEntityBody> {
    using RecordBody::RecordBody;
    EntityBody() = default;
    EntityBody(const EntityBody& other);
    EntityBody(EntityBody&& other) noexcept;
    EntityBody& operator=(const EntityBody& other);
    EntityBody& operator=(EntityBody&& other) noexcept;
    ~EntityBody();
    void clear();
    friend bool operator==(const EntityBody& a, const EntityBody& b);
};

// Small bodies sit inline: a LINE must not pay for the largest body.
static_assert(sizeof(EntityBody) <= kInlineBodyLimit + 8, "entity bodies above the inline limit are boxed");

// An entity: `header`, `body`, and `bodyAs<T>()` for the body of a known kind.
struct EntityRecord : TypedRecord<EntityHeader, EntityBody> {
    friend bool operator==(const EntityRecord&, const EntityRecord&) = default;
};

using EntityNode = StoredRecord<EntityRecord>;
using EntityList = RecordList<EntityNode>;

// Every byte of a node is one the kernel clears and the caches carry a million times in a large
// drawing: the node (list link 24, header 40, body 56) takes a slot of its own size
// (node_pool.h), as does a boxed TEXT body (120).
static_assert(sizeof(EntityNode) == 120, "a stored entity stays 120 bytes");

} // namespace tracemill
