#include "toolkit/display/block_box.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "toolkit/core/class_list.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_bodies.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/display/cos_sin_cache.h"
#include "toolkit/display/display_context.h"
#include "toolkit/display/extents_collection.h"
#include "toolkit/display/plain_polyline_box.h"
#include "toolkit/display/viewport_selection.h"

namespace tracemill {
namespace {

// Blocks nested deeper than this inside one another are not boxed (their references are walked).
constexpr int kDeepestBoxedNesting = 64;

// The number of the measuring pass under way: a count, not an address, so that no box kept in
// a drawing is taken in a later pass. The toolkit draws on one thread at a time.
uint64_t gBoxingPass = 1;

// The drawing's boxes of this pass (those of an earlier pass forgotten).
BlockBoxes& boxesOfThisPass(DisplayContext& context) {
    BlockBoxes& kept = context.blockBoxes;
    if (kept.pass != gBoxingPass) {
        kept.boxes.clear();
        kept.pass = gBoxingPass;
    }
    return kept;
}

// Whether a linetype keeps every stroke on its entity's geometry: no dash draws a shape or text
// (which stand off the line).
bool keepsToGeometry(const LinetypeRecord* linetype) {
    if (!linetype) return true;
    const int count = std::clamp<int>(linetype->dashCount, 0, kMaxLinetypeDashes);
    for (int i = 0; i < count; ++i) {
        const LinetypeDash& dash = linetype->dashes[size_t(i)];
        if (dash.complexFlags != 0 || dash.shapeNumber != 0 || !dash.style.isNull()) return false;
    }
    return true;
}

const LinetypeRecord* linetypeIn(const Drawing& drawing, Handle handle) {
    const auto* node = dbLookupNode(drawing, drawing.linetypes, handle);
    return node ? &node->record : nullptr;
}

// Whether a layer's linetype keeps to the geometry; layer "0" stands for the reference's layer.
bool layerKeepsToGeometry(const Drawing& drawing, Handle layerHandle, Handle layerZero, bool& inherits) {
    if (layerHandle == layerZero) {
        inherits = true;
        return true;
    }
    const auto* layer = dbLookupNode(drawing, drawing.layers, layerHandle);
    if (!layer) return true; // drawn in a layer without a linetype
    const Drawing& owner = layer->record.drawing ? *layer->record.drawing : drawing;
    return keepsToGeometry(linetypeIn(owner, layer->record.linetype));
}

// Whether the entity's linetype keeps to its geometry; `inherits` is set where it follows the
// reference's linetype or layer.
bool entityKeepsToGeometry(const Drawing& drawing, const EntityHeader& header, Handle layerZero,
                           bool& inherits) {
    if (header.linetype == drawing.handles.byBlockLinetype) {
        inherits = true;
        return true;
    }
    if (header.linetype == drawing.handles.byLayerLinetype)
        return layerKeepsToGeometry(drawing, header.layer, layerZero, inherits);
    return keepsToGeometry(linetypeIn(drawing, header.linetype));
}

class BoxBuilder {
  public:
    BoxBuilder(Drawing& drawing, DisplayContext& context) : drawing_(drawing), context_(context) {}

    // The box of the list, found now or earlier in the pass; null while the list is being boxed.
    const BlockBox* boxOf(const EntityList& list, int depth) {
        const auto [place, inserted] = boxesOfThisPass(context_).boxes.try_emplace(&list);
        if (!inserted) return place->second.finished ? &place->second.box : nullptr;
        BlockBox box;
        if (depth <= kDeepestBoxedNesting) box = measure(list, depth);
        // The map's elements stay where they are while others are added.
        place->second.box = box;
        place->second.finished = true;
        return &place->second.box;
    }

  private:
    void add(BlockBox& box, const Point3& p) const {
        if (box.empty) {
            box.low = box.high = p;
            box.empty = false;
            return;
        }
        box.low = {std::min(box.low.x, p.x), std::min(box.low.y, p.y), std::min(box.low.z, p.z)};
        box.high = {std::max(box.high.x, p.x), std::max(box.high.y, p.y), std::max(box.high.z, p.z)};
    }

    // The box of a circle of radius r: within r of its centre along every axis, whatever its
    // plane, and a little more for the rounding of its chords' ends.
    bool addCircle(BlockBox& box, const EntityRecord& entity, Point3 centre, double radius) const {
        if (!(radius > 0.0) || !std::isfinite(radius)) return false;
        if (entity.header.flags & kEntityHasExtrusion) {
            Matrix4 object;
            genOcsMatrix(entity.header.extrusion(), object);
            genEntityMatrixPoint(object, centre);
        }
        const double reach = radius * (1.0 + 1e-9) +
                             1e-9 * (std::fabs(centre.x) + std::fabs(centre.y) + std::fabs(centre.z)) + 1e-9;
        add(box, {centre.x - reach, centre.y - reach, centre.z - reach});
        add(box, {centre.x + reach, centre.y + reach, centre.z + reach});
        return true;
    }

    bool addPolyline(BlockBox& box, const EntityRecord& entity) const {
        const LwpolylineBody& body = entity.bodyAs<LwpolylineBody>();
        const bool extruded = (entity.header.flags & kEntityHasExtrusion) != 0;
        Matrix4 object = kIdentityMatrix4;
        if (extruded) genOcsMatrix(entity.header.extrusion(), object);
        BlockBox own;
        bool bulged = false;
        // Only a polyline without any width: how wide a width is drawn depends on the device.
        const bool plain = genPlainPolylineBoxPoints(body, 1e-300, bulged, [&](double x, double y) {
            Point3 p{x, y, body.elevation};
            if (extruded) genEntityMatrixPoint(object, p);
            add(own, p);
        });
        if (!plain || own.empty) return false;
        if (bulged) {
            const double margin =
                1e-9 * (std::fabs(own.low.x) + std::fabs(own.low.y) + std::fabs(own.low.z) +
                        std::fabs(own.high.x) + std::fabs(own.high.y) + std::fabs(own.high.z)) +
                1e-9 * (own.high.x - own.low.x + own.high.y - own.low.y + own.high.z - own.low.z) + 1e-9;
            if (!std::isfinite(margin)) return false;
            own.low = {own.low.x - margin, own.low.y - margin, own.low.z - margin};
            own.high = {own.high.x + margin, own.high.y + margin, own.high.z + margin};
        }
        add(box, own.low);
        add(box, own.high);
        return true;
    }

    // A reference inside the block: its block's box through each corner cell's transform (the
    // cells lie on a grid, so the others' boxes lie between those of the corners).
    bool addReference(BlockBox& box, const EntityRecord& entity, int depth) {
        const InsertBody& insert = entity.bodyAs<InsertBody>();
        if (insert.attributesFollow) return false;
        const BlockNode* block = dbLookupBlock(drawing_, insert.block);
        if (!block || (block->record.flags & kBlockExternalReference) || !block->entityList) return false;
        const BlockBox* inner = boxOf(*block->entityList, depth + 1);
        if (!inner || !inner->known) return false;
        if (inner->inherits) {
            // Its entities follow this reference's linetype and layer.
            bool inherits = false;
            if (!entityKeepsToGeometry(drawing_, entity.header, context_.layerZero, inherits) ||
                !layerKeepsToGeometry(drawing_, entity.header.layer, context_.layerZero, inherits))
                return false;
            box.inherits = box.inherits || inherits;
        }
        const int64_t rows = std::max<int16_t>(insert.rowCount, 1),
                      columns = std::max<int16_t>(insert.columnCount, 1);
        box.strokes += inner->strokes * uint64_t(rows) * uint64_t(columns);
        if (inner->empty) return true;
        Matrix4 reference = kIdentityMatrix4;
        if (entity.header.flags & kEntityHasExtrusion) genOcsMatrix(entity.header.extrusion(), reference);
        const CosSin turned = genCosSin(insert.rotation);
        const Point3 scale{insert.scale.x, insert.scale.y, insert.scale.z == 0.0 ? 1.0 : insert.scale.z};
        for (const int64_t r : {int64_t(0), rows - 1}) {
            for (const int64_t c : {int64_t(0), columns - 1}) {
                const double dx = double(c) * insert.columnSpacing, dy = double(r) * insert.rowSpacing;
                const Point3 cell{insert.insertion.x + dx * turned.cosine - dy * turned.sine,
                                  insert.insertion.y + dx * turned.sine + dy * turned.cosine,
                                  insert.insertion.z};
                Matrix4 m = reference;
                genMatrixTranslate(cell, m);
                if (insert.rotation != 0.0) genMatrixRotateZ(turned.cosine, turned.sine, m);
                genMatrixScale(scale.x, scale.y, scale.z, m);
                if (inner->based) genMatrixTranslate({-inner->base.x, -inner->base.y, -inner->base.z}, m);
                for (const double x : {inner->low.x, inner->high.x}) {
                    for (const double y : {inner->low.y, inner->high.y}) {
                        for (const double z : {inner->low.z, inner->high.z}) {
                            Point3 p{x, y, z};
                            genEntityMatrixPoint(m, p);
                            add(box, p);
                        }
                    }
                }
            }
        }
        // A little room for the rounding of the corners' transforms.
        const double margin = 1e-9 * (std::fabs(box.low.x) + std::fabs(box.low.y) + std::fabs(box.low.z) +
                                      std::fabs(box.high.x) + std::fabs(box.high.y) + std::fabs(box.high.z)) +
                              1e-9;
        if (!std::isfinite(margin)) return false;
        box.low = {box.low.x - margin, box.low.y - margin, box.low.z - margin};
        box.high = {box.high.x + margin, box.high.y + margin, box.high.z + margin};
        return true;
    }

    BlockBox measure(const EntityList& list, int depth) {
        BlockBox box;
        const uint16_t polyline = dbClassLwpolyline(drawing_.classes);
        bool first = true;
        for (ListLink* link = list.first; link; link = link->next) {
            const EntityRecord& entity = EntityList::asNode(link)->record;
            const uint16_t type = entity.header.type;
            const bool opening = first;
            first = false;
            if (type == kEntityBlock) {
                // Only the BLOCK that opens the list, drawn for certain, moves what follows.
                if (!opening || (entity.header.flags & (kEntityInvisible | kEntityInPaperSpace))) return {};
                box.based = true;
                box.base = entity.bodyAs<BlockBeginBody>().basePoint;
                continue;
            }
            if (type == kEntityEndBlock) continue;
            bool ok = false;
            if (type == kEntityInsert) {
                ok = addReference(box, entity, depth);
            } else if (type == kEntityLine || type == kEntityCircle || type == kEntityArc ||
                       type == polyline) {
                ok = entity.header.thickness() == 0.0 &&
                     entityKeepsToGeometry(drawing_, entity.header, context_.layerZero, box.inherits);
                if (ok && type == kEntityLine) {
                    add(box, entity.bodyAs<LineBody>().start);
                    add(box, entity.bodyAs<LineBody>().end);
                } else if (ok && type == kEntityCircle) {
                    ok = addCircle(box, entity, entity.bodyAs<CircleBody>().centre,
                                   entity.bodyAs<CircleBody>().radius);
                } else if (ok && type == kEntityArc) {
                    ok = addCircle(box, entity, entity.bodyAs<ArcBody>().centre,
                                   entity.bodyAs<ArcBody>().radius);
                } else if (ok) {
                    ok = addPolyline(box, entity);
                }
                ++box.strokes;
            }
            if (!ok) return {};
        }
        box.known = true;
        return box;
    }

    Drawing& drawing_;
    DisplayContext& context_;
};

} // namespace

const BlockBox* genMeasuringBlockBox(Drawing* drawing, DisplayContext& context, const EntityList& list) {
    const OutputHookTable* table = gOutputHookTable;
    if (!drawing || !table || !table->measuresExtents || table->entityFetch || table->entityBegin)
        return nullptr;
    const BlockBox* box = BoxBuilder(*drawing, context).boxOf(list, 0);
    return box && box->known ? box : nullptr;
}

bool genBlockChangesNothing(Drawing* drawing, const DisplayContext& context, const BlockBox& box,
                            const Matrix4& transform) {
    const ViewportRange range = genEntityViewports(context);
    if (range.first != 0 || range.last != 0 || !genViewportShows(context, 0)) return false;
    if (box.empty) return true;
    Matrix4 list = transform;
    if (box.based) genMatrixTranslate({-box.base.x, -box.base.y, -box.base.z}, list);
    Matrix4 m;
    genMatrixMultiply(list, context.viewports[0].worldToDevice, m);
    if (!genAffine(m)) return false;
    Point2 low{HUGE_VAL, HUGE_VAL}, high{-HUGE_VAL, -HUGE_VAL};
    for (const double x : {box.low.x, box.high.x}) {
        for (const double y : {box.low.y, box.high.y}) {
            for (const double z : {box.low.z, box.high.z}) {
                const Point2 d{x * m.at(0, 0) + y * m.at(1, 0) + z * m.at(2, 0) + m.at(3, 0),
                               x * m.at(0, 1) + y * m.at(1, 1) + z * m.at(2, 1) + m.at(3, 1)};
                low = {std::min(low.x, d.x), std::min(low.y, d.y)};
                high = {std::max(high.x, d.x), std::max(high.y, d.y)};
            }
        }
    }
    // A little room for the rounding of the entities' own way to the device.
    const double margin =
        1e-9 * (std::fabs(low.x) + std::fabs(low.y) + std::fabs(high.x) + std::fabs(high.y)) +
        1e-9 * (high.x - low.x + high.y - low.y) + 1e-9;
    if (!std::isfinite(margin)) return false;
    return genWithinCollectedExtents(drawing, {low.x - margin, low.y - margin},
                                     {high.x + margin, high.y + margin});
}

bool genReferenceKeepsToGeometry(const Drawing& drawing, const LinetypeRecord* linetype,
                                 const LayerRecord& layer) {
    const Drawing& owner = layer.drawing ? *layer.drawing : drawing;
    return keepsToGeometry(linetype) && keepsToGeometry(linetypeIn(owner, layer.linetype));
}

void genForgetBlockBoxes() {
    ++gBoxingPass;
}

} // namespace tracemill
