/*
 * Completes a Drawing after its file has been read: header names become handles, the named object
 * dictionary's entries are found, LAYOUT objects are relinked with their space block records, open
 * POLYLINE vertex sequences are closed, the current multiline style is ensured, R12 "MVIEW"
 * viewport data is decoded, symbol tables get distinct handles and unloaded xrefs are flagged.
 * Each pass works in place on the drawing's lists and handle fields. DXF-only steps read the
 * header's current names from the LoadSession the drawing points at during a load. Passes that
 * make records raise the handle seed with rdRaiseHandleSeed before calling dbNewHandle, and the
 * int-returning passes give 0 when a driver step or an add fails.
 */
#include "toolkit/read/load_fixups.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/core/arrow_blocks.h"
#include "toolkit/core/default_records.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/fixed_records.h"
#include "toolkit/core/format_driver.h"
#include "toolkit/core/lwpolyline_conversion.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/plot_style_names.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/symbol_table_list.h"
#include "toolkit/core/symbol_tables.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/xdata_items.h"
#include "toolkit/read/load_session.h"

namespace tracemill {
namespace {

// Any source format other than Dwg counts as DXF input here, so every DXF-only branch keys off
// this test.
bool loadedFromDxf(const Drawing& drawing) { return drawing.sourceFormat != SourceFormat::Dwg; }

// The boolean result of table::findByName is dropped; callers tell a miss by a null handle.
template <class List>
Handle byName(const List& list, std::string_view name) {
    Handle handle;
    table::findByName(list, name, handle);
    return handle;
}

// Of the current entries only the layer is created when missing: it gets the drawing's layer
// defaults and a fresh handle, and the result is null if dbLayerAdd refuses it. For example, a
// CLAYER of "WALLS" with no such layer adds a layer "WALLS".
Handle currentLayer(Drawing& drawing, const std::string& name) {
    Handle handle = byName(drawing.layers, name);
    if (!handle.isNull()) return handle;
    LayerRecord layer;
    dbInitLayerRecord(drawing, layer);
    layer.name = name;
    layer.handle = dbNewHandle(drawing);
    return dbLayerAdd(&drawing, layer) ? layer.handle : Handle();
}

void resolveDxfCurrentNames(Drawing& drawing, HeaderBlock& header, const HeaderEntryNames& names) {
    CurrentEntryHandles& current = header.current;
    current.clayer = currentLayer(drawing, names[HeaderEntryName::Clayer]);
    current.celtype = byName(drawing.linetypes, names[HeaderEntryName::Celtype]);
    if (current.celtype.isNull()) current.celtype = drawing.handles.byBlockLinetype;
    const std::string& dimStyle = names[HeaderEntryName::Dimstyle];
    // "*UNNAMED" is compared without case, so "*Unnamed" also leaves the dimension style null
    // rather than looked up.
    current.dimstyle =
        dimStyle.empty() || dbEqualsNoCase(dimStyle, "*UNNAMED") ? Handle() : byName(drawing.dimStyles, dimStyle);
    const std::string& ucs = names[HeaderEntryName::Ucsname];
    current.ucsname = ucs.empty() ? Handle() : byName(drawing.ucss, ucs);
    const std::string& paperUcs = names[HeaderEntryName::Pucsname];
    current.pucsname = paperUcs.empty() ? Handle() : byName(drawing.ucss, paperUcs);
    current.textstyle = byName(drawing.styles, names[HeaderEntryName::Textstyle]);
    const std::string& dimTextStyle = names[HeaderEntryName::Dimtxsty];
    // Only an empty DIMTXSTY is looked up as "Standard"; a non-empty name that misses has no
    // fallback, and neither has TEXTSTYLE above.
    current.dimtxsty = byName(drawing.styles, dimTextStyle.empty() ? std::string_view("Standard") : dimTextStyle);
}

// The block an arrow name of the header stands for (dbFindArrowBlock); with none, a standard
// arrowhead is built when the context asks for it.
Handle arrowBlock(Drawing& drawing, const std::string& name) {
    // An empty arrow name yields the null handle with no lookup and no creation.
    if (name.empty()) return Handle();
    Handle handle;
    if (dbFindArrowBlock(&drawing, name, handle)) return handle;
    // Creation needs a global system context whose arrowBlocks switch is set; dbCreateArrowBlock
    // fills `handle` when it succeeds.
    if (gSystemContext && gSystemContext->arrowBlocks && dbCreateArrowBlock(&drawing, handle, name)) return handle;
    return Handle();
}

// Linear scan with an exact, case-sensitive name match; the first match wins, and a body that is
// not a dictionary, or no match, gives a null handle.
Handle dictionaryEntry(const ObjectRecord& dictionary, std::string_view name) {
    if (const DictionaryBody* body = dictionary.body.getIf<DictionaryBody>()) {
        for (const DictionaryEntry& entry : body->entries) {
            if (entry.name == name) return entry.handle;
        }
    }
    return Handle();
}

// The values of "MVIEW" extended data, by kind, in their order.
struct MviewValues {
    std::vector<Point3> points;
    std::vector<double> reals;
    std::vector<int16_t> shorts;
    // Only non-null 1003 handles are kept; they become the viewport's frozen layer list as they
    // are.
    HandleList frozenLayers;
};

// Reads the items after the application "ACAD" and its "MVIEW" string; false when the
// entity's extended data has none.
bool readMview(const OwnedStream& xdata, Handle acad, MviewValues& values) {
    // No stream means no extended data, so the entity is skipped.
    if (!xdata) return false;
    OpenStream* in = dbStreamOpenRead(xdata.get());
    if (!in) return false;
    XDataItem item;
    bool inAcad = false;
    bool found = false;
    while (dbReadXDataItem(in, item)) {
        if (item.code == 1001) {
            // Once the MVIEW group has been collected, the next 1001 ends it and stops the scan.
            if (found) break;
            // The group counts only if its application handle is ACAD's and the very next item is
            // the 1000 string "MVIEW". That check consumes the item after the 1001, so a
            // non-matching item is not also taken as data.
            inAcad = item.handle == acad;
            if (inAcad && (!dbReadXDataItem(in, item) || item.code != 1000 || item.text != "MVIEW")) inAcad = false;
            found = inAcad;
            continue;
        }
        // Items of other applications, or before the MVIEW group, are passed over.
        if (!found) continue;
        switch (item.code) {
        case 1010: values.points.push_back(item.point); break;
        case 1040: values.reals.push_back(item.real); break;
        case 1070: values.shorts.push_back(item.int16); break;
        case 1003:
            if (!item.handle.isNull()) values.frozenLayers.push_back(item.handle);
            break;
        default: break;
        }
    }
    // The stream is closed on every path once it has been opened.
    dbStreamCloseRead(in);
    return found;
}

// The R12 view settings, in the order the "MVIEW" data gives them, become the viewport's
// fields; its status flags collect the view mode, UCS icon, fast zoom, snap, grid, snap style,
// hidden-line plot and isometric plane settings as later files store them.
void applyMview(ViewportBody& viewport, const MviewValues& v) {
    // Missing values leave a point untouched and read as 0 for reals and shorts, so short MVIEW
    // data still sets every scalar field.
    auto point = [&](size_t i, Point3& out) {
        if (i < v.points.size()) out = v.points[i];
    };
    auto real = [&](size_t i) { return i < v.reals.size() ? v.reals[i] : 0.0; };
    auto value = [&](size_t i) { return i < v.shorts.size() ? int32_t(v.shorts[i]) : 0; };
    point(0, viewport.viewTarget);
    point(1, viewport.viewDirection);
    viewport.twistAngle = real(0);
    viewport.viewHeight = real(1);
    viewport.viewCentre = {real(2), real(3)};
    viewport.lensLength = real(4);
    viewport.frontClip = real(5);
    viewport.backClip = real(6);
    viewport.snapAngle = real(7);
    viewport.snapBase = {real(8), real(9)};
    viewport.snapSpacing = {real(10), real(11)};
    viewport.gridSpacing = {real(12), real(13)};
    // shorts: 0 version, 1 view mode, 2 circle zoom, 3 fast zoom, 4 UCS icon, 5 snap, 6 grid,
    // 7 snap style, 8 isometric plane, 9 hidden-line plot.
    viewport.circleZoom = int16_t(value(2));
    viewport.ucsIcon = int16_t(value(4));
    // Bits 0-4 take the view mode and bits 5-6 the UCS icon setting; each switch sets one bit, and
    // isometric plane 1 or 2 sets 0x1000 or 0x2000 (plane 0 sets none). For example, view mode 1,
    // UCS icon 3, grid on and plane 2 give 0x1 | 0x60 | 0x200 | 0x2000 = 0x2261.
    int32_t flags = value(1) & 0x1F;
    flags |= (value(4) & 3) << 5;
    if (value(3)) flags |= 0x80;
    if (value(5)) flags |= 0x100;
    if (value(6)) flags |= 0x200;
    if (value(7)) flags |= 0x400;
    if (value(9)) flags |= 0x800;
    if (value(8) == 1) flags |= 0x1000;
    if (value(8) == 2) flags |= 0x2000;
    viewport.statusFlags = flags;
    viewport.frozenLayers = v.frozenLayers;
}

} // namespace

int rdLoadViewports(Drawing& drawing) {
    // Returns 1 with no work for DXF input, an empty viewport table or no driver; otherwise passes
    // on the driver's result.
    if (loadedFromDxf(drawing) || dbListCount(&drawing.vports) == 0 || !drawing.driver) return 1;
    return drawing.driver->loadViewports(drawing);
}

void rdTakeViewFromActiveViewport(Drawing& drawing) {
    if (!drawing.header) return;
    HeaderBlock& header = *drawing.header;
    for (const auto& node : drawing.vports) {
        const VportRecord& record = node.record;
        // Only the first non-deleted record named "*ACTIVE" (any case) is used. Without a header
        // or such a record, the header's view is left unchanged.
        if (record.deleted || !dbEqualsNoCase(record.name, "*ACTIVE")) continue;
        // The record's centre is two-dimensional, so the header's view centre gets z = 0.
        header.viewctr = {record.centre.x, record.centre.y, 0.0};
        header.viewsize = record.height;
        header.viewdir = record.direction;
        header.viewtwist = record.twist;
        return;
    }
}

int rdResolveHeaderRefs(Drawing& drawing, HeaderBlock& header) {
    if (loadedFromDxf(drawing)) {
        // DXF names are resolved only while a load session is attached; DWG files before AC1012
        // have the driver resolve table positions, and a failure there fails the whole pass.
        if (drawing.load) resolveDxfCurrentNames(drawing, header, drawing.load->currentNames);
    } else if (drawing.versionIndex < kVersionAC1012 && drawing.driver &&
               !drawing.driver->resolveIndexedHeaderRefs(drawing)) {
        return 0;
    }
    // Arrow names are turned into block handles only for DXF input and DWG before AC1015.
    if (loadedFromDxf(drawing) || drawing.versionIndex < kVersionAC1015) {
        DimensionArrowHandles& arrows = header.arrowBlocks;
        arrows.dimldrblk = arrowBlock(drawing, header.dimldrblk);
        arrows.dimblk = arrowBlock(drawing, header.dimblk);
        arrows.dimblk1 = arrowBlock(drawing, header.dimblk1);
        arrows.dimblk2 = arrowBlock(drawing, header.dimblk2);
    }
    return 1;
}

int rdFindPlotStyleDictionary(Drawing& drawing) {
    if (const ObjectRecord* root = dbNamedObjectDictionary(drawing)) {
        const Handle handle = dictionaryEntry(*root, "ACAD_PLOTSTYLENAME");
        // The drawing's plot style dictionary handle is replaced only when the entry exists and is
        // non-null.
        if (!handle.isNull()) drawing.handles.plotStyleDictionary = handle;
    }
    Handle normal;
    // Only MissingLayer repairs are looked at, and only layers that still have no plot style. The
    // default plot style is fetched once, when the first such layer is met.
    for (const AuditFinding& repair : drawing.loadRepairs) {
        if (repair.fault != AuditFault::MissingLayer) continue;
        auto* layer = dbLookupNode(drawing, drawing.layers, repair.handle);
        if (!layer || !layer->record.plotStyle.isNull()) continue;
        if (normal.isNull()) normal = dbDefaultLayerPlotStyle(&drawing);
        layer->record.plotStyle = normal;
    }
    return 1;
}

int rdFindDictionaries(Drawing& drawing) {
    const ObjectRecord* root = dbNamedObjectDictionary(drawing);
    if (!root) return 1;
    DrawingHandles& handles = drawing.handles;
    // Handles that are already set (a DWG header gives them) are kept; only null ones are filled
    // from the root dictionary.
    if (handles.namedObjectDictionary.isNull()) handles.namedObjectDictionary = root->header.handle;
    // References to the handle fields let one loop fill the four dictionaries, again only where a
    // field is still null.
    const struct {
        Handle& field;
        const char* name;
    } entries[] = {
        {handles.groupDictionary, "ACAD_GROUP"},
        {handles.mlineStyleDictionary, "ACAD_MLINESTYLE"},
        {handles.layoutDictionary, "ACAD_LAYOUT"},
        {handles.plotSettingsDictionary, "ACAD_PLOTSETTINGS"},
    };
    for (const auto& entry : entries) {
        if (entry.field.isNull()) entry.field = dictionaryEntry(*root, entry.name);
    }
    return 1;
}

int rdRelinkLayouts(Drawing& drawing) {
    struct Layout {
        ObjectNode* node;
        LayoutBody* body;
        BlockNode* block = nullptr;
    };
    // Pointers into drawing.objects and drawing.blocks stay valid because this pass adds and
    // removes nothing.
    std::vector<Layout> layouts;
    for (ObjectNode& node : drawing.objects)
        if (LayoutBody* body = node.record.body.getIf<LayoutBody>()) layouts.push_back({&node, body});
    // The blocks a layout can show: model space, paper space and the paper spaces of the other
    // layouts ("*Paper_Space0" ...), the two spaces first.
    BlockNode* model = dbLookupBlock(drawing, drawing.handles.modelSpaceBlock);
    BlockNode* paper = dbLookupBlock(drawing, drawing.handles.paperSpaceBlock);
    std::vector<BlockNode*> spaces;
    for (BlockNode* space : {model, paper})
        if (space) spaces.push_back(space);
    for (BlockNode& block : drawing.blocks) {
        const std::string& name = block.record.name;
        // A 12-character, case-insensitive prefix test: "*PAPER_SPACE3" qualifies and
        // "*Paper_Spac" does not. Model and paper space are excluded so they are not listed twice.
        if (&block != model && &block != paper && name.size() >= 12 && dbEqualsNoCase(name.substr(0, 12), "*Paper_Space"))
            spaces.push_back(&block);
    }
    std::vector<BlockNode*> taken;
    // A block is free only if it is one of the spaces and not yet linked, so no block is linked
    // twice and null never is.
    const auto isFree = [&](BlockNode* block) {
        return block && std::find(spaces.begin(), spaces.end(), block) != spaces.end() &&
               std::find(taken.begin(), taken.end(), block) == taken.end();
    };
    const auto handleOf = [](const Layout& layout) { return layout.node->record.header.handle; };
    // Model space's layout is the one named "Model", whatever a damaged link says.
    const auto fits = [&](const Layout& layout, BlockNode* block) {
        // For example, a layout "Layout1" whose link names model space fails this test and is left
        // for the later rounds.
        return (block == model) == dbEqualsNoCase(layout.body->name, "Model");
    };
    const auto link = [&](Layout& layout, BlockNode* block) {
        layout.block = block;
        taken.push_back(block);
    };
    // The links the file gives: first a block record and a LAYOUT that name each other, then a
    // LAYOUT's own link, then a block record's link to a LAYOUT whose own is missing or wrong.
    for (Layout& layout : layouts) {
        BlockNode* block = layout.body->block.isNull() ? nullptr : dbLookupBlock(drawing, layout.body->block);
        if (isFree(block) && fits(layout, block) && block->record.layout == handleOf(layout)) link(layout, block);
    }
    for (Layout& layout : layouts) {
        BlockNode* block = layout.body->block.isNull() ? nullptr : dbLookupBlock(drawing, layout.body->block);
        if (!layout.block && isFree(block) && fits(layout, block)) link(layout, block);
    }
    for (Layout& layout : layouts) {
        // Once a layout is linked, its `block` is set and the remaining spaces are skipped for it.
        for (BlockNode* block : spaces) {
            if (layout.block || !isFree(block) || !fits(layout, block) || block->record.layout != handleOf(layout)) continue;
            link(layout, block);
        }
    }
    // Where both sides are lost, the names tell: "Model" takes model space, and the other
    // layouts, in the order of their tabs, the paper spaces left.
    std::vector<Layout*> unlinked;
    for (Layout& layout : layouts)
        if (!layout.block) unlinked.push_back(&layout);
    // stable_sort keeps the objects' order for layouts with equal tab orders.
    std::stable_sort(unlinked.begin(), unlinked.end(),
                     [](const Layout* a, const Layout* b) { return a->body->tabOrder < b->body->tabOrder; });
    for (Layout* layout : unlinked) {
        for (BlockNode* block : spaces) {
            if (layout->block || !isFree(block) || !fits(*layout, block)) continue;
            link(*layout, block);
        }
    }
    // Both sides written as linked; a block record's link to anything else is dropped, so that
    // a save never names a LAYOUT that does not name it back.
    for (BlockNode* block : spaces)
        if (std::find(taken.begin(), taken.end(), block) == taken.end()) block->record.layout = Handle();
    for (Layout& layout : layouts) {
        // A layout that found no space keeps its own block handle as the file gave it.
        if (!layout.block) continue;
        layout.body->block = layout.block->record.handle;
        layout.block->record.layout = handleOf(layout);
    }
    return 1;
}

int rdCloseVertexSequences(Drawing& drawing, std::vector<std::pair<EntityList*, Handle>>* made) {
    struct Opening {
        EntityList* list;
        Handle after; // the last entity of the sequence
        EntityHeader polyline;
    };
    std::vector<Opening> open;
    std::vector<EntityList*> lists;
    // Each block's entity list is scanned, plus the model and paper space lists when they are not
    // among those, so no list is scanned twice.
    for (BlockNode& block : drawing.blocks)
        if (block.entityList) lists.push_back(block.entityList.get());
    for (EntityList* list : {drawing.modelSpace, drawing.paperSpace})
        if (list && std::find(lists.begin(), lists.end(), list) == lists.end()) lists.push_back(list);
    for (EntityList* list : lists) {
        const EntityRecord* polyline = nullptr;
        Handle last;
        for (const EntityNode& node : *list) {
            const uint16_t type = node.record.header.type;
            // Any non-VERTEX ends the sequence, and a new POLYLINE does too. For example,
            // POLYLINE, VERTEX, VERTEX, LINE records a SEQEND after the second VERTEX; a POLYLINE
            // followed at once by a LINE gets one right after itself.
            if (polyline && type != kEntityVertex) {
                // The polyline's header is copied here, and every insertion waits until all lists
                // are scanned, so no list changes while it is walked.
                if (type != kEntitySequenceEnd) open.push_back({list, last, polyline->header});
                polyline = nullptr;
            }
            if (type == kEntityPolyline) polyline = &node.record;
            last = node.record.header.handle;
        }
        // A list that ends inside a sequence closes after its last entity.
        if (polyline) open.push_back({list, last, polyline->header});
    }
    if (open.empty()) return 1;
    // The seed is raised only during a load; a caller building a drawing relies on its current
    // seed.
    if (drawing.load) rdRaiseHandleSeed(drawing);
    for (const Opening& opening : open) {
        EntityRecord end;
        // The SEQEND starts as a vertex initialised from the polyline's header, then takes the
        // SEQEND type and an empty body.
        dbInitVertexRecord(opening.polyline, end);
        end.header.type = kEntitySequenceEnd;
        end.body = EntityBody{};
        const Handle handle = dbNewHandle(drawing);
        end.header.handle = handle;
        // Inserted after the sequence's last entity. A failed add returns 0 and leaves the SEQENDs
        // already added in place.
        if (!dbAddEntity(&drawing, opening.list, std::move(end), &opening.after)) return 0;
        if (made) made->emplace_back(opening.list, handle);
    }
    return 1;
}

int rdEnsureCurrentMlineStyle(Drawing& drawing) {
    // Outside a load, the style looked for is "Standard".
    const std::string name =
        drawing.load ? drawing.load->currentNames[HeaderEntryName::Cmlstyle] : std::string("Standard");
    for (const ObjectNode& node : drawing.objects) {
        const ObjectRecord& object = node.record;
        if (object.header.type != kObjectMlineStyle) continue;
        const MlineStyleBody* style = object.body.getIf<MlineStyleBody>();
        // The first MLINESTYLE whose name matches without case wins.
        if (style && dbEqualsNoCase(style->name, name)) {
            drawing.header->current.cmlstyle = object.header.handle;
            return 1;
        }
    }
    // The style the header names is made as a new drawing's "Standard" is, with its two
    // elements, and entered in the multiline style dictionary.
    rdRaiseHandleSeed(drawing);
    ObjectRecord style;
    style.header.type = kObjectMlineStyle;
    dbInitObject(&drawing, style);
    style.header.handle = dbNewHandle(drawing);
    MlineStyleBody& body = style.bodyAs<MlineStyleBody>();
    dbInitStandardMlineStyle(body);
    body.name = name;
    const Handle handle = style.header.handle;
    ObjectRecord* dictionary = dbFindStoredObject(&drawing, drawing.handles.mlineStyleDictionary);
    // The new style is owned by, and entered in, the multiline style dictionary only when that
    // object exists and has a dictionary body; otherwise it is added with no owner set here.
    if (DictionaryBody* entries = dictionary ? dictionary->body.getIf<DictionaryBody>() : nullptr) {
        style.header.owner = dictionary->header.handle;
        style.header.reactors = {dictionary->header.handle};
        entries->entries.push_back({name, handle});
    }
    if (!dbAddObject(&drawing, std::move(style))) return 0;
    drawing.header->current.cmlstyle = handle;
    return 1;
}

int rdConvertR12Viewports(Drawing& drawing) {
    Handle acad;
    // Without the ACAD application ID no MVIEW data can be found, and the pass succeeds with no
    // work.
    if (!dbFindAppIdHandle(&drawing, "ACAD", acad)) return 1;
    for (BlockNode& block : drawing.blocks) {
        if (!block.entityList) continue;
        for (EntityNode& node : *block.entityList) {
            EntityRecord& entity = node.record;
            // Only entities in block entity lists are looked at; viewports without extended data,
            // a viewport body or an MVIEW group are left as read.
            if (entity.header.type != kEntityViewport || !entity.header.xdata()) continue;
            ViewportBody* viewport = entity.body.getIf<ViewportBody>();
            MviewValues values;
            if (!viewport || !readMview(entity.header.xdata(), acad, values)) continue;
            applyMview(*viewport, values);
        }
    }
    return 1;
}

namespace {

// The owners of a table's records: none, `from`, or a handle that names no record of the
// drawing (a file's owner of a table that had no handle) becomes `to`.
template <class List> void ownRecords(const Drawing& drawing, List& list, Handle from, Handle to) {
    for (auto& node : list) {
        const Handle owner = node.record.owner;
        // Owners that name a record of the drawing other than `from` are left alone.
        if (owner.isNull() || owner == from || !drawing.handleIndex.find(owner)) node.record.owner = to;
    }
}

} // namespace

void rdGiveTablesHandlesOfTheirOwn(Drawing& drawing) {
    rdRaiseHandleSeed(drawing);
    // The handles given to tables so far in this pass, so two tables that share one handle end
    // with different ones.
    std::vector<Handle> given;
    for (const SymbolTableRow& table : kSymbolTables) {
        Handle& control = drawing.handles.*table.control;
        const Handle old = control;
        // For example, if LTYPE's table had handle 8 and a record also holds 8 in handleIndex,
        // LTYPE gets a new handle and the warning names "LTYPE 8"; a null handle gets a new one
        // without a warning.
        const bool taken = !old.isNull() && (drawing.handleIndex.find(old) != nullptr ||
                                             std::find(given.begin(), given.end(), old) != given.end());
        if (old.isNull() || taken) {
            control = dbNewHandle(drawing);
            if (taken)
                dbReportWarningAbout(kWarningTableHandleReplaced, std::string(table.name) + " " + dbHandleToHex(old));
        }
        given.push_back(control);
        // Records are re-owned from the table's old handle to its new one; when the old handle was
        // null, only records with no owner or an unknown one change.
        dbVisitSymbolTable(drawing, table.table, [&](auto& list) { ownRecords(drawing, list, old, control); });
    }
}

void rdMarkUnloadedXrefs(Drawing& drawing) {
    for (BlockNode& block : drawing.blocks) {
        if (block.record.extensionDictionary.isNull()) continue;
        const ObjectRecord* dictionary = dbFindStoredObject(&drawing, block.record.extensionDictionary);
        // The flag is set only when the extension dictionary is found and has a non-null
        // ACAD_UNLOAD entry; it is never cleared here.
        if (dictionary && !dictionaryEntry(*dictionary, "ACAD_UNLOAD").isNull()) block.record.xrefDisabled = 1;
    }
}

} // namespace tracemill
