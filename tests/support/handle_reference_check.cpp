/*
 * Checks that every handle a Drawing's records name points at a record of a fitting kind. It works
 * in two passes. indexRecords maps each handle of the header, tables, blocks, entities and objects
 * to a kind name, and notes which handles are entities and which record names each extension
 * dictionary. The checks then test each handle field against the kinds allowed for it. Faults
 * gather in one report, whose `checked` counts every reference looked at. When a set of the file's
 * handles is given, a handle that neither the drawing nor the file holds is counted as dangling
 * rather than reported.
 */
#include "handle_reference_check.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "toolkit/core/class_list.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/xdata_items.h"

namespace tracemill::test {
namespace {

// Uppercase hexadecimal without leading zeros, as in "1F" for 31.
std::string hex(Handle handle) {
    char text[24];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(handle.value));
    return text;
}

// Kinds a field may name. `kAnyEntity` stands for every entity kind, `kAnyRecord` for any record.
constexpr std::string_view kAnyEntity = "(an entity)";
// Either marker may appear in a Kinds list. kAnyRecord accepts every indexed handle; kAnyEntity
// accepts only handles indexed as entities.
constexpr std::string_view kAnyRecord = "(a record)";
using Kinds = std::vector<std::string_view>;
// Both plain dictionaries and dictionaries with a default are accepted wherever a dictionary is
// expected.
const Kinds kDictionaries{"DICTIONARY", "ACDBDICTIONARYWDFLT"};
const Kinds kPlotStyles{"ACDBPLACEHOLDER"};

class HandleReferenceChecker {
public:
    HandleReferenceChecker(const Drawing& drawing, const std::unordered_set<uint64_t>* fileHandles)
        : drawing_(drawing), fileHandles_(fileHandles) {}

    // Indexing must come first, because expect finds kinds only in kinds_. The report is moved
    // out, so each checker runs once.
    HandleReferenceReport run() {
        indexRecords();
        checkHeader();
        checkTables();
        forEachEntity([&](const EntityRecord& entity) { checkEntity(entity); });
        for (const ObjectNode& node : drawing_.objects) checkObject(node.record);
        return std::move(report_);
    }

private:
    // --- the kind of every handle, and who lists whom ------------------------------------------

    template <class F> void forEachEntity(F&& f) const {
        // A list reached twice (null lists are skipped) is walked once, so no entity is indexed or
        // checked twice through the same list.
        std::set<const EntityList*> seen;
        auto walk = [&](const EntityList* list) {
            if (!list || !seen.insert(list).second) return;
            for (const EntityNode& node : *list) f(node.record);
        };
        walk(drawing_.modelSpace);
        walk(drawing_.paperSpace);
        for (const BlockNode& block : drawing_.blocks) walk(block.entityList.get());
    }

    // Null handles are never indexed. The first kind recorded for a handle stays; naming it again
    // with the same kind is silent, and with another kind adds a fault. The entity mark is added
    // even then.
    void name(Handle handle, std::string kind, bool entity = false) {
        if (handle.isNull()) return;
        auto [at, added] = kinds_.emplace(handle.value, kind);
        if (!added && at->second != kind)
            report_.faults.push_back("handle " + hex(handle) + " is both " + at->second + " and " + kind);
        if (entity) entities_.insert(handle.value);
    }

    // Dictionaries, multiline styles and groups are named directly. For other objects the type
    // number is looked up in the drawing's classes, where a proxy of class data uses its own class
    // number. An unknown number gives "type N".
    std::string objectKind(const ObjectRecord& object) const {
        switch (object.header.type) {
        case kObjectDictionary:
            return "DICTIONARY";
        case kObjectMlineStyle:
            return "MLINESTYLE";
        case kObjectGroup:
            return "GROUP";
        default:
            break;
        }
        uint16_t number = object.header.type;
        if (const auto* proxy = object.body.getIf<ProxyObjectBody>(); proxy && number == kObjectOfClassData)
            number = proxy->classNumber;
        if (const std::string* name = dbClassNameByNumber(drawing_.classes, number)) return *name;
        return "type " + std::to_string(number);
    }

    // A proxy of class data is named by its class number; the name comes from dbEntityKindName.
    std::string entityKind(const EntityRecord& entity) const {
        uint16_t number = entity.header.type;
        if (const auto* proxy = entity.body.getIf<ProxyEntityBody>(); proxy && number == kEntityOfClassData)
            number = proxy->classNumber;
        return dbEntityKindName(drawing_.classes, number);
    }

    // Each table record is indexed under the table's kind, together with the extension dictionary
    // it names.
    template <class List> void nameTable(const List& list, std::string_view kind) {
        for (const auto& node : list) {
            name(node.record.handle, std::string(kind));
            extensionOwner(node.record.extensionDictionary, node.record.handle);
        }
    }

    // The record that names a dictionary as its extension dictionary, which must own it.
    void extensionOwner(Handle dictionary, Handle owner) {
        // When two records name the same dictionary, the first owner is kept.
        if (!dictionary.isNull()) extensionOwners_.emplace(dictionary.value, owner.value);
    }

    // Tables come before entities, and entities before objects, so a conflict is reported against
    // the kind indexed first.
    void indexRecords() {
        const DrawingHandles& h = drawing_.handles;
        name(h.blockControl, "BLOCK_CONTROL");
        name(h.layerControl, "LAYER_CONTROL");
        name(h.styleControl, "STYLE_CONTROL");
        name(h.linetypeControl, "LTYPE_CONTROL");
        name(h.viewControl, "VIEW_CONTROL");
        name(h.ucsControl, "UCS_CONTROL");
        name(h.vportControl, "VPORT_CONTROL");
        name(h.appIdControl, "APPID_CONTROL");
        name(h.dimStyleControl, "DIMSTYLE_CONTROL");
        name(h.viewportEntityHeaderControl, "VX_CONTROL");
        nameTable(drawing_.layers, "LAYER");
        nameTable(drawing_.linetypes, "LTYPE");
        nameTable(drawing_.styles, "STYLE");
        nameTable(drawing_.views, "VIEW");
        nameTable(drawing_.ucss, "UCS");
        nameTable(drawing_.vports, "VPORT");
        nameTable(drawing_.appIds, "APPID");
        nameTable(drawing_.dimStyles, "DIMSTYLE");
        for (const BlockNode& block : drawing_.blocks) {
            name(block.record.handle, "BLOCK_RECORD");
            extensionOwner(block.record.extensionDictionary, block.record.handle);
        }
        forEachEntity([&](const EntityRecord& entity) {
            name(entity.header.handle, entityKind(entity), true);
            extensionOwner(entity.header.extensionDictionary(), entity.header.handle);
        });
        // The BLOCK and ENDBLK of a block may be kept by the block record alone.
        for (const BlockNode& block : drawing_.blocks) {
            // Handles already indexed are skipped, so a block's BLOCK or ENDBLK found in an entity
            // list under another kind raises no conflict here. The block record's own check
            // reports the mismatch instead.
            if (!kinds_.contains(block.record.blockEntity.value)) name(block.record.blockEntity, "BLOCK", true);
            if (!kinds_.contains(block.record.endBlockEntity.value))
                name(block.record.endBlockEntity, "ENDBLK", true);
        }
        for (const ObjectNode& node : drawing_.objects) {
            name(node.record.header.handle, objectKind(node.record));
            extensionOwner(node.record.header.extensionDictionary, node.record.header.handle);
        }
    }

    // An xrecord without data yields no items; reading stops at the first item dbReadGroupItem
    // cannot read.
    static std::vector<GroupItem> groupItems(const XrecordBody& xrecord) {
        std::vector<GroupItem> items;
        OpenStream* in = xrecord.data ? dbStreamOpenRead(xrecord.data.get()) : nullptr;
        for (GroupItem item; in && dbReadGroupItem(in, item);) items.push_back(item);
        dbStreamCloseRead(in);
        return items;
    }

    // --- the checks ----------------------------------------------------------------------------

    // `handle`, the value of `field` of the record `where`, names a record of one of `kinds`
    // (nothing, when `nullable`).
    void expect(const std::string& where, std::string_view field, Handle handle, const Kinds& kinds, bool nullable = true) {
        // Every call counts as checked, null handles included. For an unindexed handle 2A: with
        // fileHandles lacking 2A, danglingInFile grows and no fault is added; with no fileHandles,
        // or with 2A in them, the fault reads "... 2A is no record".
        ++report_.checked;
        if (handle.isNull()) {
            if (!nullable) report_.faults.push_back(where + ": " + std::string(field) + " names nothing");
            return;
        }
        const auto found = kinds_.find(handle.value);
        if (found == kinds_.end()) {
            if (fileHandles_ && !fileHandles_->contains(handle.value)) {
                ++report_.danglingInFile;
                return;
            }
            report_.faults.push_back(where + ": " + std::string(field) + " " + hex(handle) + " is no record");
            return;
        }
        for (std::string_view kind : kinds) {
            if (kind == kAnyRecord || kind == found->second) return;
            if (kind == kAnyEntity && entities_.contains(handle.value)) return;
        }
        std::string wanted;
        // Lists the accepted kinds for the message, as in "MTEXT or TOLERANCE or INSERT".
        for (std::string_view kind : kinds) wanted += (wanted.empty() ? "" : " or ") + std::string(kind);
        report_.faults.push_back(where + ": " + std::string(field) + " " + hex(handle) + " is " + found->second +
                                 ", not " + wanted);
    }

    void expectList(const std::string& where, std::string_view field, const HandleList& list, const Kinds& kinds) {
        // List entries may not be null, so each null entry is a fault.
        for (Handle handle : list) expect(where, field, handle, kinds, false);
    }

    // A record whose owner must be one record: a table's control, a dictionary's owner.
    void expectOwnedBy(const std::string& where, Handle owner, Handle expected, std::string_view kind) {
        // Needs exact equality, so a null owner fails unless the expected handle is null as well.
        ++report_.checked;
        if (owner != expected)
            report_.faults.push_back(where + ": owner " + hex(owner) + " is not its " + std::string(kind) + " " +
                                     hex(expected));
    }

    // What every record has: its extension dictionary (whose owner it must be: the dictionary's
    // own check), its reactors, and the handles of its extended data (1005), which may name any
    // record.
    void checkCommon(const std::string& where, Handle extensionDictionary, const HandleList& reactors,
                     const OwnedStream& xdata) {
        // The extension dictionary's kind is checked here; its owner is checked when the
        // dictionary itself is checked as an object.
        expect(where, "extension dictionary", extensionDictionary, kDictionaries);
        for (Handle reactor : reactors) expect(where, "reactor", reactor, {kAnyRecord});
        for (const XDataItem& item : dbReadXDataItems(xdata))
            if (item.code == 1005) expect(where, "extended-data handle", item.handle, {kAnyRecord});
    }

    // Names a table record in messages, as in LAYER "0" 10.
    template <class R> std::string tableWhere(std::string_view kind, const R& record) const {
        return std::string(kind) + " \"" + record.name + "\" " + hex(record.handle);
    }

    // Each record must be owned by its table's control. The overload of checkTableRecord chosen by
    // the record's type then checks its own fields.
    template <class List>
    void checkTable(const List& list, std::string_view kind, std::string_view control, Handle controlHandle) {
        for (const auto& node : list) {
            const auto& r = node.record;
            const std::string where = tableWhere(kind, r);
            expectOwnedBy(where, r.owner, controlHandle, control);
            checkCommon(where, r.extensionDictionary, r.reactors, r.xdata);
            checkTableRecord(where, r);
        }
    }

    void checkTableRecord(const std::string& where, const LayerRecord& r) {
        expect(where, "linetype", r.linetype, {"LTYPE"}, false);
        expect(where, "plot style", r.plotStyle, kPlotStyles);
    }
    void checkTableRecord(const std::string& where, const LinetypeRecord& r) {
        // The count is clamped to the array's length, so a larger dashCount never reads past the
        // dashes; a count of zero or less checks none.
        for (int i = 0; i < std::min<int>(r.dashCount, kMaxLinetypeDashes); ++i)
            expect(where, "dash style", r.dashes[size_t(i)].style, {"STYLE"});
    }
    void checkTableRecord(const std::string& where, const StyleRecord& r) {
        expect(where, "reference block", r.xrefBlock, {"BLOCK_RECORD"});
    }
    void checkUcs(const std::string& where, const ViewUcs& ucs) {
        expect(where, "named UCS", ucs.namedUcs, {"UCS"});
        expect(where, "base UCS", ucs.baseUcs, {"UCS"});
    }
    void checkTableRecord(const std::string& where, const ViewRecord& r) { checkUcs(where, r.ucs); }
    void checkTableRecord(const std::string& where, const VportRecord& r) { checkUcs(where, r.ucs); }
    void checkTableRecord(const std::string& where, const UcsRecord& r) {
        expect(where, "base UCS", r.baseUcs, {"UCS"});
    }
    void checkTableRecord(const std::string&, const AppIdRecord&) {}
    void checkTableRecord(const std::string& where, const DimStyleRecord& r) {
        expect(where, "DIMTXSTY", r.dimtxsty, {"STYLE"});
        expect(where, "DIMLDRBLK", r.dimldrblk, {"BLOCK_RECORD"});
        expect(where, "DIMBLK", r.dimblk, {"BLOCK_RECORD"});
        expect(where, "DIMBLK1", r.dimblk1, {"BLOCK_RECORD"});
        expect(where, "DIMBLK2", r.dimblk2, {"BLOCK_RECORD"});
    }
    void checkTableRecord(const std::string& where, const BlockRecord& r) {
        expect(where, "layout", r.layout, {"LAYOUT"});
        expect(where, "BLOCK entity", r.blockEntity, {"BLOCK"});
        expect(where, "ENDBLK entity", r.endBlockEntity, {"ENDBLK"});
        expectList(where, "insert", r.insertReferences, {"INSERT"});
    }

    // Block records sit in BlockNodes and not in a table list, so they repeat checkTable's steps
    // here against BLOCK_CONTROL.
    void checkTables() {
        const DrawingHandles& h = drawing_.handles;
        checkTable(drawing_.layers, "LAYER", "LAYER_CONTROL", h.layerControl);
        checkTable(drawing_.linetypes, "LTYPE", "LTYPE_CONTROL", h.linetypeControl);
        checkTable(drawing_.styles, "STYLE", "STYLE_CONTROL", h.styleControl);
        checkTable(drawing_.views, "VIEW", "VIEW_CONTROL", h.viewControl);
        checkTable(drawing_.ucss, "UCS", "UCS_CONTROL", h.ucsControl);
        checkTable(drawing_.vports, "VPORT", "VPORT_CONTROL", h.vportControl);
        checkTable(drawing_.appIds, "APPID", "APPID_CONTROL", h.appIdControl);
        checkTable(drawing_.dimStyles, "DIMSTYLE", "DIMSTYLE_CONTROL", h.dimStyleControl);
        for (const BlockNode& block : drawing_.blocks) {
            const BlockRecord& r = block.record;
            const std::string where = tableWhere("BLOCK_RECORD", r);
            expectOwnedBy(where, r.owner, h.blockControl, "BLOCK_CONTROL");
            checkCommon(where, r.extensionDictionary, r.reactors, r.xdata);
            checkTableRecord(where, r);
        }
    }

    // The current-value fields are checked only when the drawing has a header. The drawing's own
    // handles are always checked. Model space, CLAYER and CELTYPE may not be null.
    void checkHeader() {
        const std::string where = "header";
        if (const HeaderBlock* header = drawing_.header.get()) {
            expect(where, "CLAYER", header->current.clayer, {"LAYER"}, false);
            expect(where, "CELTYPE", header->current.celtype, {"LTYPE"}, false);
            expect(where, "TEXTSTYLE", header->current.textstyle, {"STYLE"});
            expect(where, "DIMSTYLE", header->current.dimstyle, {"DIMSTYLE"});
            expect(where, "CMLSTYLE", header->current.cmlstyle, {"MLINESTYLE"});
            expect(where, "DIMTXSTY", header->current.dimtxsty, {"STYLE"});
            expect(where, "UCSNAME", header->current.ucsname, {"UCS"});
            expect(where, "PUCSNAME", header->current.pucsname, {"UCS"});
            expect(where, "DIMLDRBLK", header->arrowBlocks.dimldrblk, {"BLOCK_RECORD"});
            expect(where, "DIMBLK", header->arrowBlocks.dimblk, {"BLOCK_RECORD"});
            expect(where, "DIMBLK1", header->arrowBlocks.dimblk1, {"BLOCK_RECORD"});
            expect(where, "DIMBLK2", header->arrowBlocks.dimblk2, {"BLOCK_RECORD"});
        }
        const DrawingHandles& h = drawing_.handles;
        expect(where, "model space", h.modelSpaceBlock, {"BLOCK_RECORD"}, false);
        expect(where, "paper space", h.paperSpaceBlock, {"BLOCK_RECORD"});
        expect(where, "BYBLOCK linetype", h.byBlockLinetype, {"LTYPE"});
        expect(where, "BYLAYER linetype", h.byLayerLinetype, {"LTYPE"});
        expect(where, "CONTINUOUS linetype", drawing_.continuousLinetype, {"LTYPE"});
        expect(where, "named-object dictionary", h.namedObjectDictionary, kDictionaries);
        expect(where, "group dictionary", h.groupDictionary, kDictionaries);
        expect(where, "multiline-style dictionary", h.mlineStyleDictionary, kDictionaries);
        expect(where, "layout dictionary", h.layoutDictionary, kDictionaries);
        expect(where, "plot-style dictionary", h.plotStyleDictionary, kDictionaries);
        expect(where, "plot-settings dictionary", h.plotSettingsDictionary, kDictionaries);
    }

    void checkEntity(const EntityRecord& entity) {
        const EntityHeader& h = entity.header;
        // BLOCK and ENDBLK entities are only indexed; their owning block record checks them.
        if (h.type == kEntityBlock || h.type == kEntityEndBlock) return;
        const std::string where = entityKind(entity) + " " + hex(h.handle);
        expect(where, "layer", h.layer, {"LAYER"}, false);
        expect(where, "linetype", h.linetype, {"LTYPE"}, false);
        expect(where, "plot style", h.plotStyle(), kPlotStyles);
        checkCommon(where, h.extensionDictionary(), h.reactors(), h.xdata());
        // The visitor calls the non-template overload that matches the body exactly; other bodies
        // fall back to the template.
        entity.body.visit([&](const auto& body) { checkBody(where, body); });
    }

    template <class Body> void checkBody(const std::string& where, const Body& b) {
        // Only bodies derived from TextFields are checked by the template: their style must be a
        // non-null STYLE. Other bodies without an overload check nothing.
        if constexpr (std::is_base_of_v<TextFields, Body>) expect(where, "style", b.style, {"STYLE"}, false);
    }
    void checkBody(const std::string& where, const ShapeBody& b) { expect(where, "style", b.style, {"STYLE"}); }
    void checkBody(const std::string& where, const InsertBody& b) {
        expect(where, "block", b.block, {"BLOCK_RECORD"}, false);
    }
    void checkBody(const std::string& where, const DimensionBody& b) {
        expect(where, "dimension style", b.dimensionStyle, {"DIMSTYLE"}, false);
        expect(where, "block", b.block, {"BLOCK_RECORD"});
    }
    void checkBody(const std::string& where, const ViewportBody& b) {
        expectList(where, "frozen layer", b.frozenLayers, {"LAYER"});
        // The clip boundary may be an entity of any kind.
        expect(where, "clip boundary", b.clipBoundary, {kAnyEntity});
        expect(where, "named UCS", b.namedUcs, {"UCS"});
        expect(where, "base UCS", b.baseUcs, {"UCS"});
    }
    void checkBody(const std::string& where, const MtextBody& b) { expect(where, "style", b.style, {"STYLE"}, false); }
    void checkBody(const std::string& where, const LeaderBody& b) {
        expect(where, "annotation", b.annotation, {"MTEXT", "TOLERANCE", "INSERT"});
        expect(where, "dimension style", b.dimensionStyle, {"DIMSTYLE"}, false);
    }
    void checkBody(const std::string& where, const ToleranceBody& b) {
        expect(where, "dimension style", b.dimensionStyle, {"DIMSTYLE"}, false);
    }
    void checkBody(const std::string& where, const MlineBody& b) {
        expect(where, "style", b.style, {"MLINESTYLE"}, false);
    }
    void checkBody(const std::string& where, const HatchBody& b) {
        for (const HatchPath& path : b.paths) expectList(where, "boundary object", path.boundaryObjects, {kAnyEntity});
    }
    void checkBody(const std::string& where, const RasterImageBody& b) {
        expect(where, "image definition", b.imageDefinition, {"IMAGEDEF"});
        expect(where, "image definition reactor", b.imageDefinitionReactor, {"IMAGEDEF_REACTOR"});
    }
    void checkBody(const std::string& where, const RtextBody& b) { expect(where, "style", b.style, {"STYLE"}); }
    void checkBody(const std::string& where, const ArcAlignedTextBody& b) {
        expect(where, "style", b.style, {"STYLE"});
        expect(where, "arc", b.arc, {"ARC"});
    }
    // A proxy's references can point at records of any kind.
    void checkBody(const std::string& where, const ProxyEntityBody& b) { checkReferences(where, b.references); }

    void checkReferences(const std::string& where, const std::vector<ObjectReference>& references) {
        for (const ObjectReference& reference : references) expect(where, "reference", reference.handle, {kAnyRecord});
    }

    void checkObject(const ObjectRecord& object) {
        const ObjectHeader& h = object.header;
        const std::string where = objectKind(object) + " " + hex(h.handle);
        // An extension dictionary is owned by the record that names it; other objects by a
        // record (some files leave it null). The named-object dictionary owns itself or names
        // no owner.
        if (const auto named = extensionOwners_.find(h.handle.value); named != extensionOwners_.end())
            expectOwnedBy(where, h.owner, Handle(named->second), "record of which it is the extension dictionary");
        else if (h.handle != drawing_.handles.namedObjectDictionary)
            expect(where, "owner", h.owner, {kAnyRecord});
        // The extension dictionary, reactors and 1005 handles are checked for every object, the
        // named-object dictionary included.
        checkCommon(where, h.extensionDictionary, h.reactors, h.xdata);
        object.body.visit([&](const auto& body) { checkObjectBody(where, body); });
    }

    // Object kinds without an overload of their own check only what checkObject and checkCommon
    // cover.
    template <class Body> void checkObjectBody(const std::string&, const Body&) {}
    void checkObjectBody(const std::string& where, const DictionaryBody& b) {
        for (const DictionaryEntry& entry : b.entries) expect(where, "entry \"" + entry.name + "\"", entry.handle, {kAnyRecord});
    }
    void checkObjectBody(const std::string& where, const DictionaryWithDefaultBody& b) {
        for (const DictionaryEntry& entry : b.entries) expect(where, "entry \"" + entry.name + "\"", entry.handle, {kAnyRecord});
        expect(where, "default entry", b.defaultEntry, {kAnyRecord});
    }
    void checkObjectBody(const std::string& where, const GroupBody& b) {
        expectList(where, "member", b.members, {kAnyEntity});
    }
    void checkObjectBody(const std::string& where, const DimAssocBody& b) {
        // Any of the three dimension kinds is accepted.
        expect(where, "dimension", b.dimension, {"DIMENSION", "ARC_DIMENSION", "LARGE_RADIAL_DIMENSION"});
        for (const DimAssocPointReference& reference : b.references) {
            expectList(where, "main object", reference.mainObjects, {kAnyEntity});
            expect(where, "intersection object", reference.intersectionObject, {kAnyEntity});
        }
    }
    void checkObjectBody(const std::string& where, const IdBufferBody& b) { expectList(where, "id", b.ids, {kAnyRecord}); }
    void checkObjectBody(const std::string& where, const ImageDefReactorBody& b) {
        expect(where, "image", b.image, {"IMAGE", "WIPEOUT"});
    }
    void checkObjectBody(const std::string& where, const LayerIndexBody& b) {
        // Each layer-index entry must name an IDBUFFER, whose own ids may name any record.
        for (const LayerIndexEntry& entry : b.entries) expect(where, "index of \"" + entry.name + "\"", entry.handle, {"IDBUFFER"});
    }
    void checkObjectBody(const std::string& where, const SortentsTableBody& b) {
        expect(where, "block", b.block, {"BLOCK_RECORD"}, false);
        for (const SortEntry& entry : b.entries) expect(where, "entity", entry.entity, {kAnyEntity});
    }
    void checkObjectBody(const std::string& where, const LayoutBody& b) {
        expect(where, "block", b.block, {"BLOCK_RECORD"}, false);
        // The model layout's is the active VPORT.
        expect(where, "last active viewport", b.lastActiveViewport, {"VIEWPORT", "VPORT"});
        expect(where, "named UCS", b.namedUcs, {"UCS"});
        expect(where, "base UCS", b.baseUcs, {"UCS"});
    }
    void checkObjectBody(const std::string& where, const ProxyObjectBody& b) { checkReferences(where, b.references); }
    // Only group codes whose form is Handle are checked, and each may name any record.
    void checkObjectBody(const std::string& where, const XrecordBody& b) {
        for (const GroupItem& item : groupItems(b))
            if (dbGroupItemForm(item.code) == GroupForm::Handle)
                expect(where, "group " + std::to_string(item.code), item.handle, {kAnyRecord});
    }

    const Drawing& drawing_;
    HandleReferenceReport report_;
    // Maps handle to kind name; entities_ holds the handles that were indexed as entities.
    std::unordered_map<uint64_t, std::string> kinds_;
    std::set<uint64_t> entities_;
    // Not owned by the checker, and may be null, in which case every unindexed handle is a fault.
    const std::unordered_set<uint64_t>* fileHandles_;
    std::unordered_map<uint64_t, uint64_t> extensionOwners_;  // extension dictionary -> its record
};

} // namespace

// With 3 faults, 40 checked, 1 dangling and limit 2, this prints "3 of 40 references wrong (1 name
// no record of the file)", then two indented faults and "  ...".
std::string HandleReferenceReport::text(size_t limit) const {
    std::string out = std::to_string(faults.size()) + " of " + std::to_string(checked) + " references wrong (" +
                      std::to_string(danglingInFile) + " name no record of the file)";
    for (size_t i = 0; i < faults.size() && i < limit; ++i) out += "\n  " + faults[i];
    if (faults.size() > limit) out += "\n  ...";
    return out;
}

// A new checker is made for each call, so no indexes carry over between drawings.
HandleReferenceReport checkHandleReferences(const Drawing& drawing, const std::unordered_set<uint64_t>* fileHandles) {
    return HandleReferenceChecker(drawing, fileHandles).run();
}

} // namespace tracemill::test
