// The walk of one entity list: set-up, draw order, and for each entity its space, layer,
// visibility, colour, linetype, line weight and plot style before the handler of its kind.
#include "toolkit/display/entity_vectoriser.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "toolkit/core/display_entity_fetch.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_bodies.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/memory_services.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/symbol_tables.h"
#include "toolkit/core/system_context.h"
#include "toolkit/display/clip_stack.h"
#include "toolkit/display/colour_and_width.h"
#include "toolkit/display/display_context.h"
#include "toolkit/display/display_list_view.h"
#include "toolkit/display/entity_begin_info.h"
#include "toolkit/display/entity_plot_style.h"
#include "toolkit/display/extents_collection.h"
#include "toolkit/display/file_lookup_walk.h"
#include "toolkit/display/linetype_drawer.h"
#include "toolkit/display/list_vectoriser.h"
#include "toolkit/display/plain_polyline_box.h"
#include "toolkit/display/viewport_selection.h"
#include "toolkit/display/wide_polyline.h"

namespace tracemill {
namespace {

// The flag bit of the regeneration flags set while an entity without extents (RAY, XLINE) is
// drawn, so that it does not widen the collected extents.
constexpr uint8_t kRegenNoExtents = 0x01;

// What a layer handle that names no layer stands for: a layer that is on, in colour 7.
const LayerRecord& missingLayer() {
    static const LayerRecord layer = [] {
        LayerRecord r;
        r.colour = 7;
        return r;
    }();
    return layer;
}

bool isReference(uint16_t type) { return type == kEntityInsert || type == kEntityDimension; }

// Kinds between the fixed ones and the class numbers are not drawn (BODY is the exception).
bool isDrawnKind(uint16_t type) { return !(type >= 32 && type < kFirstClassType && type != kEntityBody); }

} // namespace

ListVectoriser::ListVectoriser(Drawing* drawing, EntityList* list, const Matrix4& transform, DrawColour colour,
                               const LinetypeRecord* linetype, const PlotStyle* plotStyle, int16_t lineweight,
                               int16_t depth, int16_t xrefDepth, uint64_t hiddenMask, const ReferenceChain& chain)
    : drawing_(drawing), context_(*drawing->displayContext), list_(list), transform_(transform), colour_(colour),
      linetype_(linetype), plotStyle_(plotStyle), lineweight_(lineweight), depth_(depth), xrefDepth_(xrefDepth),
      hiddenMask_(hiddenMask), chain_(chain) {}

bool ListVectoriser::fail(int error) {
    dbReportError(error, kErrorReasonNoMemory);
    failed_ = true;
    return false;
}

bool ListVectoriser::workBuffer(int error) { return dbAllocationAllowed() || fail(error); }

namespace {

// The last spare of `spares`, or none.
template <class T>
T takeSpare(std::vector<T>& spares) {
    if (spares.empty()) return T();
    T taken = std::move(spares.back());
    spares.pop_back();
    return taken;
}

} // namespace

bool ListVectoriser::setUp() {
    DisplayContext::SpareListWork& spare = context_.spareListWork;
    inheritedLinetype_ = takeSpare(spare.linetypes);
    if (!inheritedLinetype_) inheritedLinetype_ = dbNewObject<LinetypeRecord>();
    if (!inheritedLinetype_) return fail(kErrorVectoriserLinetypeRecord);
    if (linetype_) *inheritedLinetype_ = *linetype_;
    linetype_ = linetype_ ? inheritedLinetype_.get() : nullptr;
    style_ = takeSpare(spare.styles);
    if (!style_) style_ = dbNewObject<StyleRecord>();
    if (!style_) return fail(kErrorVectoriserStyleRecord);
    // A spare of the right size is had without asking for memory.
    matrices_ = takeSpare(spare.matrices);
    if (matrices_.size() != size_t(context_.viewportCount) &&
        !dbTryResize(matrices_, size_t(context_.viewportCount)))
        return fail(kErrorVectoriserMatrices);
    savedScales_ = takeSpare(spare.scales);
    try {
        savedScales_.resize(size_t(context_.viewportCount));
    } catch (const std::bad_alloc&) {
        return fail(kErrorVectoriserMatrices);
    }

    // The plan mask: viewports that look along the list's z axis.
    const Point3 axis = genNormalized({transform_.at(2, 0), transform_.at(2, 1), transform_.at(2, 2)});
    context_.planMask = 0;
    for (int i = 0; i < context_.viewportCount; ++i) {
        const Point4& d = context_.viewports[size_t(i)].direction;
        const Point3 c = genCross(axis, {d.x, d.y, d.z});
        if (c.x * c.x + c.y * c.y + c.z * c.z < 2e-12) context_.planMask |= uint64_t(1) << i;
        savedScales_[size_t(i)] = context_.viewports[size_t(i)].deviceScale;
    }
    computeMatrices();
    // Dashes inside scaled block references keep the drawing's scale.
    savedLtscale_ = drawing_->header->ltscale;
    const double listScale = genMatrixDeviceScale(transform_);
    if (listScale > 0.0) drawing_->header->ltscale = context_.linetypeScale / listScale;
    context_.activeLists.push_back(list_);
    return true;
}

void ListVectoriser::computeMatrices() {
    const DisplayContext* pass = genPassContext(drawing_);
    const Point2 grid = pass ? genDlistGridUnitsPerDeviceUnit(pass->displayList) : Point2{1.0, 1.0};
    const bool onGrid = grid.x != 1.0 || grid.y != 1.0;
    double largest = 1e-300, largestOnDevice = 1e-300;
    for (size_t i = 0; i < matrices_.size(); ++i) {
        ViewportRecord& viewport = context_.viewports[i];
        genMatrixMultiply(transform_, viewport.worldToDevice, matrices_[i]);
        viewport.deviceScale = genMatrixDeviceScale(matrices_[i]);
        largest = std::max(largest, viewport.deviceScale);
        if (onGrid) largestOnDevice = std::max(largestOnDevice, genDlistDeviceScaleOnDevice(matrices_[i], grid));
    }
    context_.threeUnitTolerance = 3.0 / largest;
    context_.textMinimumHeight = onGrid ? 3.0 / largestOnDevice : context_.threeUnitTolerance;
    context_.viewScale = largest * gOutputHookTable->vectoriserScale * context_.scalePair[0] * 0.2;
}

void ListVectoriser::tearDown() {
    if (savedScales_.empty()) return;  // the set-up failed before it changed anything
    for (size_t i = 0; i < savedScales_.size(); ++i) context_.viewports[i].deviceScale = savedScales_[i];
    drawing_->header->ltscale = savedLtscale_;
    context_.activeLists.pop_back();
    keepWorkRecords();
}

void ListVectoriser::keepWorkRecords() {
    // Kept only while the pool is small (a deep chain of references holds many at once).
    constexpr size_t kMostSpares = 16;
    DisplayContext::SpareListWork& spare = context_.spareListWork;
    if (spare.linetypes.size() >= kMostSpares || spare.styles.size() >= kMostSpares ||
        spare.matrices.size() >= kMostSpares || spare.scales.size() >= kMostSpares)
        return;
    try {
        spare.linetypes.reserve(kMostSpares);
        spare.styles.reserve(kMostSpares);
        spare.matrices.reserve(kMostSpares);
        spare.scales.reserve(kMostSpares);
    } catch (const std::bad_alloc&) {
        return;
    }
    if (!inheritedLinetype_ || !style_) return;
    spare.linetypes.push_back(std::move(inheritedLinetype_));
    spare.styles.push_back(std::move(style_));
    spare.matrices.push_back(std::move(matrices_));
    spare.scales.push_back(std::move(savedScales_));
}

int ListVectoriser::run(const DrawOrderTable* sortTable) {
    if (!setUp()) {
        tearDown();
        return 0;
    }
    std::vector<SortUnit> units;
    if (sortTable && !sortTable->entries.empty() && genOrderSortUnits(*list_, *sortTable, units)) {
        for (const SortUnit& unit : units) {
            dbListSeek(list_, unit.node);
            if (!drawNext()) break;
            // The attributes behind an INSERT follow it in list order.
            while (inAttributes_ && drawNext()) {
            }
            if (gOutputHookTable->walkContinue == 0 || failed_) break;
        }
    } else {
        while (drawNext()) {
        }
    }
    tearDown();
    return failed_ ? 0 : 1;
}

void ListVectoriser::reportProgress() {
    OutputHookTable& table = *gOutputHookTable;
    if (table.progress) {
        const int64_t percent =
            context_.totalEntities ? int64_t(context_.entitiesDone) * 100 / context_.totalEntities : 0;
        int16_t last = context_.lastPercent;
        while (last + 5 <= percent && last < 100) last = int16_t(std::min(last + 5, 100));
        if (last != context_.lastPercent) {
            context_.lastPercent = last;
            table.progress(last, drawing_->hostContext);
        }
    }
}

const EntityRecord* ListVectoriser::fetch() {
    if (!gOutputHookTable->entityFetch) return dbReadStoredEntity(list_);
    const BlockLayerSubstitution substitution{context_.layerZero, context_.referenceLayer};
    return dbReadEntityForDisplay(drawing_, list_, depth_ > 0 ? &substitution : nullptr, scratch_) ? &scratch_
                                                                                                 : nullptr;
}

const LayerRecord& ListVectoriser::layerOf(Handle handle) {
    DisplayContext::CachedLayer& slot = context_.cachedLayers[handle.value % DisplayContext::kCachedLayers];
    if (slot.record && slot.handle == handle) return *slot.record;
    const auto* node = dbLookupNode(*drawing_, drawing_->layers, handle);
    slot = {handle, node ? &node->record : &missingLayer()};
    return *slot.record;
}

const LinetypeRecord* ListVectoriser::linetypeIn(Drawing* drawing, Handle handle) {
    if (handle == context_.cachedLinetypeHandle && drawing == context_.cachedLinetypeDrawing)
        return context_.cachedLinetype;
    const auto* node = dbLookupNode(*drawing, drawing->linetypes, handle);
    context_.cachedLinetypeHandle = handle;
    context_.cachedLinetypeDrawing = drawing;
    context_.cachedLinetype = node ? &node->record : nullptr;
    return context_.cachedLinetype;
}

const LinetypeRecord* ListVectoriser::resolveLinetype(const EntityRecord& entity, const LayerRecord& layer) {
    const Handle handle = entity.header.linetype;
    if (handle == drawing_->handles.byBlockLinetype) return linetype_;
    if (handle == drawing_->handles.byLayerLinetype)
        return linetypeIn(layer.drawing ? layer.drawing : drawing_, layer.linetype);
    return linetypeIn(drawing_, handle);
}

bool ListVectoriser::plainLinetype(const LinetypeRecord* linetype) const {
    return !linetype || linetype->dashCount == 0 || genIsDefaultLinetype(context_, *linetype);
}

bool ListVectoriser::plainDeviceBox(const ResolvedEntity& e, int viewport, Point2& low, Point2& high) const {
    const EntityRecord& entity = *e.entity;
    const uint16_t type = entity.header.type;
    const bool polyline = type == dbClassLwpolyline(drawing_->classes);
    if ((type != kEntityLine && type != kEntityCircle && type != kEntityArc && !polyline) ||
        entity.header.thickness() != 0.0 || !plainLinetype(e.linetype) || size_t(viewport) >= matrices_.size())
        return false;
    const Matrix4& m = matrices_[size_t(viewport)];
    const auto device = [&m](const Point3& p) {
        return Point2{p.x * m.at(0, 0) + p.y * m.at(1, 0) + p.z * m.at(2, 0) + m.at(3, 0),
                      p.x * m.at(0, 1) + p.y * m.at(1, 1) + p.z * m.at(2, 1) + m.at(3, 1)};
    };
    if (polyline) {
        // A polyline without width is drawn within the box of its points and of its arcs, the
        // grown boxes of the arcs taken to the device by their corners.
        const LwpolylineBody& body = entity.bodyAs<LwpolylineBody>();
        const bool extruded = (entity.header.flags & kEntityHasExtrusion) != 0;
        bool bulged = false;
        bool boxed = false;
        if (!extruded && m.at(1, 0) == 0.0 && m.at(0, 1) == 0.0) {
            // Device x follows plane x alone and device y plane y alone, each in order or in
            // reverse (rounding keeps the order): the box of the points' device points is that
            // of the device points of their plane box's corners, found without taking every
            // point to the device (a polyline of thousands of arcs is boxed at every walk).
            // Points or corners that are not finite numbers take the way below, point by point.
            Point2 planeLow{HUGE_VAL, HUGE_VAL}, planeHigh{-HUGE_VAL, -HUGE_VAL};
            bool finite = true;
            const auto addPlane = [&](double x, double y) {
                finite = finite && std::isfinite(x) && std::isfinite(y);
                planeLow = {std::min(planeLow.x, x), std::min(planeLow.y, y)};
                planeHigh = {std::max(planeHigh.x, x), std::max(planeHigh.y, y)};
            };
            if (!genPlainPolylineBoxPoints(body, context_.threeUnitTolerance, bulged, addPlane)) return false;
            const Point2 a = device({planeLow.x, planeLow.y, body.elevation});
            const Point2 b = device({planeHigh.x, planeHigh.y, body.elevation});
            boxed = finite && std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y);
            low = {std::min(a.x, b.x), std::min(a.y, b.y)};
            high = {std::max(a.x, b.x), std::max(a.y, b.y)};
        }
        if (!boxed) {
            low = {HUGE_VAL, HUGE_VAL};
            high = {-HUGE_VAL, -HUGE_VAL};
            const auto add = [&](double x, double y) {
                Point3 p{x, y, body.elevation};
                if (extruded) genEntityMatrixPoint(context_.entity.objectMatrix, p);
                const Point2 d = device(p);
                low = {std::min(low.x, d.x), std::min(low.y, d.y)};
                high = {std::max(high.x, d.x), std::max(high.y, d.y)};
            };
            if (!genPlainPolylineBoxPoints(body, context_.threeUnitTolerance, bulged, add)) return false;
        }
        if (!bulged) return true;
        // The arcs' points come from a centre and angles: a little room for their rounding.
        const double margin = 1e-9 * (std::fabs(low.x) + std::fabs(low.y) + std::fabs(high.x) + std::fabs(high.y)) +
                              1e-9 * (high.x - low.x + high.y - low.y) + 1e-9;
        if (!std::isfinite(margin)) return false;
        low = {low.x - margin, low.y - margin};
        high = {high.x + margin, high.y + margin};
        return true;
    }
    if (type == kEntityLine) {
        const LineBody& line = entity.bodyAs<LineBody>();
        const Point2 a = device(line.start), b = device(line.end);
        low = {std::min(a.x, b.x), std::min(a.y, b.y)};
        high = {std::max(a.x, b.x), std::max(a.y, b.y)};
        return true;
    }
    // Every point of a circle of radius r lies within r times the length of a column of the
    // transform from the centre's device point, whatever the circle's plane; a little more for
    // the rounding of the chords' ends.
    Point3 centre = type == kEntityCircle ? entity.bodyAs<CircleBody>().centre : entity.bodyAs<ArcBody>().centre;
    const double radius = type == kEntityCircle ? entity.bodyAs<CircleBody>().radius : entity.bodyAs<ArcBody>().radius;
    if (!(radius > 0.0) || !std::isfinite(radius)) return false;
    if (entity.header.flags & kEntityHasExtrusion) genEntityMatrixPoint(context_.entity.objectMatrix, centre);
    const Point2 c = device(centre);
    const double column[2] = {std::hypot(m.at(0, 0), m.at(1, 0), m.at(2, 0)), std::hypot(m.at(0, 1), m.at(1, 1), m.at(2, 1))};
    const double rx = radius * column[0] * (1.0 + 1e-9) + 1e-9 * std::fabs(c.x) + 1e-9;
    const double ry = radius * column[1] * (1.0 + 1e-9) + 1e-9 * std::fabs(c.y) + 1e-9;
    if (!std::isfinite(rx) || !std::isfinite(ry)) return false;
    low = {c.x - rx, c.y - ry};
    high = {c.x + rx, c.y + ry};
    return true;
}

bool ListVectoriser::withinCollectedExtents(const ResolvedEntity& e) const {
    // Only output in viewport 0 collects extents: what the viewports of a layout show of model
    // space widens nothing.
    const ViewportRange range = genEntityViewports(context_);
    bool shown = false;
    for (int i = range.first; i <= range.last; ++i) {
        if (!genViewportShows(context_, i)) continue;
        shown = true;
        Point2 low, high;
        if (!plainDeviceBox(e, i, low, high) || (i == 0 && !genWithinCollectedExtents(drawing_, low, high)))
            return false;
    }
    return shown;
}

bool ListVectoriser::changesNothing(const ResolvedEntity& e) const {
    const ViewportRange range = genEntityViewports(context_);
    bool shown = false;
    for (int i = range.first; i <= range.last; ++i) {
        if (!genViewportShows(context_, i)) continue;
        shown = true;
        // A wide piece waiting in the viewport would be joined to the entity's first piece.
        if (size_t(i) >= matrices_.size() || !genAffine(matrices_[size_t(i)]) ||
            context_.linetypeStates[size_t(i)].widePending)
            return false;
        Point2 low, high;
        if (!plainDeviceBox(e, i, low, high) || !genBoxChangesNothingIn(drawing_, i, low, high)) return false;
    }
    return shown;
}

bool ListVectoriser::looksNothingUp(const ResolvedEntity& e) {
    const LinetypeRecord* linetype =
        !e.linetype || e.linetype->dashCount == 0 ? context_.defaultLinetypeRecord : e.linetype;
    if (genLinetypeNamesFiles(linetype)) return false;
    const EntityRecord& entity = *e.entity;
    const uint16_t type = entity.header.type;
    if (genKindNamesNoFile(drawing_, type)) return true;
    if (type == kEntityText || type == kEntityAttribute || type == kEntityAttributeDefinition) {
        const TextFields& fields = type == kEntityText        ? static_cast<const TextFields&>(entity.bodyAs<TextBody>())
                                   : type == kEntityAttribute ? entity.bodyAs<AttributeBody>()
                                                              : entity.bodyAs<AttributeDefinitionBody>();
        Handle style = fields.style;
        if (style.isNull()) dbFindStyleHandle(drawing_, "Standard", style);
        return genStyleFontsFound(drawing_, style);
    }
    if (type == kEntityInsert) {
        const InsertBody& insert = entity.bodyAs<InsertBody>();
        return !insert.attributesFollow && !genBlockNamesFiles(drawing_, insert.block);
    }
    return false;
}

// The space the entity belongs to: model-space display draws neither paper space nor what a
// paper-space reference holds; paper-space display leaves paper space out while the external
// references of a list are drawn. A POLYLINE that is passed over takes its vertices with it.
bool ListVectoriser::skipSpace(const EntityRecord& entity) {
    const bool inPaperSpace = (entity.header.flags & kEntityInPaperSpace) != 0;
    const bool skip = context_.paperSpace == 0 ? inPaperSpace || context_.paperSpaceReference != 0
                                               : inPaperSpace && gOutputHookTable->xrefPass != 0;
    if (skip && entity.header.type == kEntityPolyline && workBuffer(kErrorVectoriserSkipBuffer)) skipSequence();
    return skip;
}

// Colour, line weight and plot style, BYLAYER, BYBLOCK and DEFAULT resolved.
void ListVectoriser::resolveProperties(ResolvedEntity& e) {
    const EntityRecord& entity = *e.entity;
    const LayerRecord& layer = *e.layer;
    const uint16_t type = entity.header.type;
    // The inherited colour keeps the sign of a reference on a layer that is off.
    // A true colour goes with the colour it is given by: the entity's own, its layer's, what
    // BYBLOCK stands for.
    if (entity.header.colour == kColourByBlock) {
        e.colour = colour_.index;
        e.trueColour = colour_.trueColour;
    } else if (entity.header.colour == kColourByLayer) {
        e.colour = layer.colour;
        e.trueColour = layer.trueColour;
    } else {
        e.colour = entity.header.colour;
        e.trueColour = entity.header.trueColour();
    }
    // An attribute in BYBLOCK, or in BYLAYER on layer "0", takes the colour of its INSERT.
    if (type == kEntityAttribute && inAttributes_ &&
        (entity.header.colour == kColourByBlock ||
         (entity.header.colour == kColourByLayer && e.layerHandle == context_.layerZero))) {
        e.colour = attributeColour_.index;
        e.trueColour = attributeColour_.trueColour;
    }
    const int32_t byDefault = gOutputHookTable->defaultLineweight;
    if (type == kEntityViewport) {
        e.lineweight = byDefault;
    } else {
        e.lineweight = entity.header.lineweight;
        if (e.lineweight == kLineweightByBlock) e.lineweight = lineweight_;
        if (e.lineweight == kLineweightByLayer) e.lineweight = layer.lineweight;
        if (e.lineweight == kLineweightDefault) e.lineweight = byDefault;
    }
    e.plotStyle = genEntityPlotStyle(*drawing_, entity.header, e.colour, layer, plotStyle_, context_.passPlotStyleTable);
    if (e.plotStyle && e.plotStyle->lineweight != 0) e.lineweight = genPlotStyleLineweight(e.plotStyle->lineweight);
}

void ListVectoriser::announce(const ResolvedEntity& e) {
    const OutputHookTable& table = *gOutputHookTable;
    if (!table.entityBegin) return;
    EntityBeginInfo info;
    info.entity = e.entity;
    info.lineweight = e.lineweight;
    info.colour = int16_t(e.colour);
    info.trueColour = e.trueColour;
    info.linetype = e.linetype;
    info.plotStyle = e.plotStyle;
    table.entityBegin(info, drawing_->hostContext);
}

// The entity as the drawers below see it: its kind, flags, thickness, extrusion, linetype
// scale and object coordinate system.
void ListVectoriser::takeEntity(const EntityRecord& entity) {
    DrawnEntity& drawn = context_.entity;
    const uint16_t type = entity.header.type;
    drawn.kind = type;
    drawn.flags = entity.header.flags;
    drawn.thickness = entity.header.thickness();
    drawn.extrusion = entity.header.extrusion();
    drawn.linetypeScale = entity.header.linetypeScale();
    drawn.linetypeElementsLeft = kLinetypeElementsPerEntity;
    if ((entity.header.flags & kEntityHasExtrusion) && type != kEntityLine && type != kEntityLine3d)
        genOcsMatrix(entity.header.extrusion(), drawn.objectMatrix);
    else
        drawn.objectMatrix = kIdentityMatrix4;
}

bool ListVectoriser::drawNext() {
    OutputHookTable& table = *gOutputHookTable;
    if (table.walkContinue == 0 || failed_ || ended_) return false;
    context_.hiddenMask = inAttributes_ ? attributeMask_ : hiddenMask_;

    const EntityRecord* fetched = fetch();
    if (!fetched) return false;
    if (depth_ == 0) {
        reportProgress();
        ++context_.entitiesDone;
    }
    const EntityRecord& entity = *fetched;
    const uint16_t type = entity.header.type;
    if (type == kEntityRay || type == kEntityXline)
        table.regenFlags |= kRegenNoExtents;
    else
        table.regenFlags &= uint8_t(~kRegenNoExtents);
    if (type == kEntitySequenceEnd) inAttributes_ = false;
    if (skipSpace(entity)) return !failed_;

    // The layer: inside a block, layer "0" is the reference's; an attribute's is its INSERT's.
    ResolvedEntity e;
    e.entity = &entity;
    e.layerHandle = entity.header.layer;
    if (depth_ > 0 && type != kEntityAttribute && e.layerHandle == context_.layerZero)
        e.layerHandle = context_.referenceLayer;
    const bool reference = isReference(type);
    const Handle savedReferenceLayer = context_.referenceLayer;
    if (reference) {
        context_.referenceLayer = e.layerHandle;
        ownerLayer_ = e.layerHandle;
    }
    if (type == kEntityAttribute && e.layerHandle == context_.layerZero) e.layerHandle = ownerLayer_;
    struct RestoreReferenceLayer {
        DisplayContext& context;
        Handle saved;
        bool active;
        ~RestoreReferenceLayer() {
            if (active) context.referenceLayer = saved;
        }
    } restore{context_, savedReferenceLayer, reference};

    e.layer = &layerOf(e.layerHandle);
    const bool frozen = (e.layer->flags & kLayerFrozen) != 0;
    const bool attributesFollow = type == kEntityInsert && entity.bodyAs<InsertBody>().attributesFollow != 0;
    if (reference && frozen) {
        if (attributesFollow) skipSequence();
        return true;
    }

    e.linetype = resolveLinetype(entity, *e.layer);
    const bool invisible = (entity.header.flags & kEntityInvisible) != 0;
    const bool frozenSkips = frozen && type != kEntityBlock && type != kEntityEndBlock && type != kEntityViewport;
    if (!isDrawnKind(type) || invisible || frozenSkips) {
        if (type == kEntityPolyline) skipSequence();
        return type != kEntityEndBlock;
    }
    if (genFindsFilesOnly() && looksNothingUp(e)) return true;

    context_.hiddenMask |= e.layer->frozenInViewports;
    resolveProperties(e);
    announce(e);
    // Each entity's outline starts with a move: no line runs on from where another entity's
    // output left the pen.
    table.penPosition = {kPenPositionUnset, kPenPositionUnset};
    if (type == kEntityViewport && frozen) return true;

    genSetLineWeight(drawing_, e.lineweight);
    if (e.colour >= 0) genSetColour(drawing_, {table.colorIndexMap[size_t(std::min(e.colour, 255))], e.trueColour});
    if (!e.linetype || e.linetype->dashCount == 0) e.linetype = context_.defaultLinetypeRecord;

    const bool layerOff = e.layer->colour < 0;
    if (layerOff && type != kEntityBlock && type != kEntityEndBlock && type != kEntityInsert &&
        type != kEntityPolyline) {
        if (type == kEntityViewport && depth_ == 0) context_.firstViewportSeen = 1;
        return true;
    }

    takeEntity(entity);
    if (type == kEntityEndBlock) {
        ended_ = true;
        return false;
    }
    if (type == kEntityPolyline) {
        drawPolyline(e, layerOff);
    } else if (reference) {
        if (attributesFollow) {
            inAttributes_ = true;
            attributeMask_ = context_.hiddenMask;
            attributeColour_ = e.drawColour();
        }
        drawBlockReference(e);
    } else if (type == kEntityBlock) {
        drawBlockBegin(entity);
    } else if (table.measuresExtents ? withinCollectedExtents(e) : changesNothing(e)) {
        ++context_.segmentCounter; // as drawing it would
    } else {
        dispatch(e);
    }
    return !failed_ && !ended_;
}

int genVectoriseEntityList(Drawing* drawing, EntityList* list, const Matrix4& transform, DrawColour colour,
                           const LinetypeRecord* linetype, const PlotStyle* plotStyle, int16_t lineweight,
                           int16_t depth, int16_t xrefDepth, uint64_t hiddenMask, const ReferenceChain& chain,
                           const DrawOrderTable* sortTable) {
    if (!drawing || !drawing->displayContext || !drawing->header || !list || !gOutputHookTable) return 0;
    ListVectoriser vectoriser(drawing, list, transform, colour, linetype, plotStyle, lineweight, depth, xrefDepth,
                              hiddenMask, chain);
    return vectoriser.run(sortTable);
}

} // namespace tracemill
