/*
 * Checks and repairs a drawing in place, and turns what the loader noted into warning text.
 * dbAuditDrawing runs one Audit over the drawing in a fixed order: it first passes on the loader's
 * own repairs, then checks entities, table-record owners, object owners and header variables. Each
 * finding is counted, handed to the caller's callback, and its field is set to a fallback. The
 * warning functions only read the drawing's notes, and dbLoadWarning joins the non-empty ones with
 * "; ". Because the audit clears loadRepairs, dbLoadRepairWarning gives nothing for them once
 * dbAuditDrawing has run.
 */
#include "toolkit/core/drawing_audit.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>

#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_record.h"
#include "toolkit/core/header_block.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/symbol_table_list.h"
#include "toolkit/core/version_index.h"

namespace tracemill {
namespace {

class Audit {
public:
    Audit(Drawing& drawing, const std::function<void(const AuditFinding&)>& report)
        : drawing_(drawing), report_(report) {}

    // Every finding is counted, even when no callback was given. Header findings carry the zero
    // handle.
    void Tell(AuditFault fault, Handle handle, std::string text) {
        ++count_;
        if (report_) report_(AuditFinding{fault, handle, std::move(text)});
    }
    int Count() const { return count_; }

    void LoaderRepairs() {
        // The loader's repairs are reported once: clearing them means a later audit, or
        // dbLoadRepairWarning, no longer sees them.
        for (const AuditFinding& finding : drawing_.loadRepairs) Tell(finding.fault, finding.handle, finding.text);
        drawing_.loadRepairs.clear();
    }

    void Entities() {
        // The first layer record stands for layer 0. With an empty layer table this handle is
        // null, and entities naming an unknown layer are then left as they are.
        const Handle layerZero = dbFirstRecordHandle(drawing_.layers);
        const Handle firstStyle = dbFirstRecordHandle(drawing_.styles);
        for (BlockNode& block : drawing_.blocks) {
            // The model-space and paper-space lists are owned by their block records, so walking
            // the blocks reaches them too. Blocks without a list are skipped.
            if (!block.entityList) continue;
            for (EntityNode& node : *block.entityList) {
                EntityHeader& header = node.record.header;
                if (!layerZero.isNull() && !dbLookupNode(drawing_, drawing_.layers, header.layer)) {
                    Tell(AuditFault::MissingLayer, header.handle,
                         "entity " + dbAuditHandleText(header.handle) + " is on layer " +
                             dbAuditHandleText(header.layer) + ", which the layer table lacks: put on layer 0");
                    header.layer = layerZero;
                }
                // A null linetype is left alone. An unknown one becomes BYLAYER only when the
                // drawing holds a BYLAYER linetype handle.
                if (!header.linetype.isNull() && !dbLookupNode(drawing_, drawing_.linetypes, header.linetype) &&
                    !drawing_.handles.byLayerLinetype.isNull()) {
                    Tell(AuditFault::MissingLinetype, header.handle,
                         "entity " + dbAuditHandleText(header.handle) + " has linetype " +
                             dbAuditHandleText(header.linetype) + ", which the linetype table lacks: BYLAYER");
                    header.linetype = drawing_.handles.byLayerLinetype;
                }
                // The generic lambda is instantiated for every body type. The `if constexpr` keeps
                // the style check only for bodies that carry a `style`: those derived from
                // TextFields, plus mtext, rtext and arc-aligned text. Other bodies compile to an
                // empty visit.
                node.record.body.visit([&](auto& body) {
                    using Body = std::decay_t<decltype(body)>;
                    if constexpr (std::is_base_of_v<TextFields, Body> || std::is_same_v<Body, MtextBody> ||
                                  std::is_same_v<Body, RtextBody> || std::is_same_v<Body, ArcAlignedTextBody>) {
                        if (!firstStyle.isNull() && !dbLookupNode(drawing_, drawing_.styles, body.style)) {
                            Tell(AuditFault::MissingTextStyle, header.handle,
                                 "text " + dbAuditHandleText(header.handle) + " has style " +
                                     dbAuditHandleText(body.style) + ", which the style table lacks: the first style");
                            body.style = firstStyle;
                        }
                    }
                });
            }
        }
    }

    // Works for any table list whose records have `owner`, `handle` and `name`. An owner that is
    // null or the table's control passes; any other owner is reported and replaced by the control.
    // A drawing without that control handle skips the check.
    template <class List>
    void Owners(List& list, Handle control, const char* table) {
        if (control.isNull()) return;
        for (auto& node : list) {
            Handle& owner = node.record.owner;
            if (owner.isNull() || owner == control) continue;
            Tell(AuditFault::BrokenOwner, node.record.handle,
                 std::string(table) + " record \"" + node.record.name + "\" names owner " + dbAuditHandleText(owner) +
                     " instead of its table " + dbAuditHandleText(control) + ": owned by its table");
            owner = control;
        }
    }

    void ObjectOwners() {
        const Handle root = drawing_.handles.namedObjectDictionary;
        if (root.isNull()) return;
        for (ObjectNode& node : drawing_.objects) {
            Handle& owner = node.record.header.owner;
            // The named object dictionary itself is skipped, so its owner is never changed.
            if (owner.isNull() || node.record.header.handle == root) continue;
            // An owner passes if the handle index holds it or if it is one of the table-control
            // handles.
            if (dbHandleTreeFind(drawing_.handleIndex, owner) || IsControl(owner)) continue;
            Tell(AuditFault::BrokenOwner, node.record.header.handle,
                 "object " + dbAuditHandleText(node.record.header.handle) + " names owner " +
                     dbAuditHandleText(owner) + ", which is no record: owned by the named object dictionary");
            owner = root;
        }
    }

    void Header() {
        if (!drawing_.header) return;
        HeaderBlock& h = *drawing_.header;
        // Catches NaN, infinities, zero and negatives. For example, $LTSCALE 0 reports "$LTSCALE
        // 0.000000 is not above 0: 1.000000" (std::to_string prints six decimals) and sets it to
        // 1.
        const auto positive = [&](double& value, double fallback, const char* name) {
            if (std::isfinite(value) && value > 0.0) return;
            Tell(AuditFault::HeaderOutOfRange, Handle(),
                 std::string(name) + " " + std::to_string(value) + " is not above 0: " + std::to_string(fallback));
            value = fallback;
        };
        // Both bounds are inclusive. For example, $LUNITS 6 lies outside 1 to 5 and becomes 2.
        const auto within = [&](int16_t& value, int16_t low, int16_t high, int16_t fallback, const char* name) {
            if (value >= low && value <= high) return;
            Tell(AuditFault::HeaderOutOfRange, Handle(),
                 std::string(name) + " " + std::to_string(value) + " is outside " + std::to_string(low) + " to " +
                     std::to_string(high) + ": " + std::to_string(fallback));
            value = fallback;
        };
        positive(h.ltscale, 1.0, "$LTSCALE");
        positive(h.textsize, 0.2, "$TEXTSIZE");
        within(h.lunits, 1, 5, 2, "$LUNITS");
        within(h.luprec, 0, 8, 4, "$LUPREC");
        within(h.aunits, 0, 4, 0, "$AUNITS");
        within(h.auprec, 0, 8, 0, "$AUPREC");
        // A null handle (nothing current) and a handle the table holds both pass. With no
        // fallback, an unknown handle is left as it is rather than replaced by null.
        const auto names = [&](Handle& value, bool found, Handle fallback, const char* name) {
            if (value.isNull() || found || fallback.isNull()) return;
            Tell(AuditFault::HeaderOutOfRange, Handle(),
                 std::string(name) + " names " + dbAuditHandleText(value) + ", which its table lacks: " +
                     dbAuditHandleText(fallback));
            value = fallback;
        };
        names(h.current.clayer, dbLookupNode(drawing_, drawing_.layers, h.current.clayer) != nullptr,
              dbFirstRecordHandle(drawing_.layers), "$CLAYER");
        // $CELTYPE falls back to BYLAYER; $CLAYER and $TEXTSTYLE fall back to the first record of
        // their table.
        names(h.current.celtype, dbLookupNode(drawing_, drawing_.linetypes, h.current.celtype) != nullptr,
              drawing_.handles.byLayerLinetype, "$CELTYPE");
        names(h.current.textstyle, dbLookupNode(drawing_, drawing_.styles, h.current.textstyle) != nullptr,
              dbFirstRecordHandle(drawing_.styles), "$TEXTSTYLE");
    }

    // Checks the viewport-entity-header control and every control that kSymbolTables names,
    // through its pointer to a DrawingHandles member.
    bool IsControl(Handle handle) const {
        const DrawingHandles& c = drawing_.handles;
        return handle == c.viewportEntityHeaderControl ||
               std::any_of(kSymbolTables.begin(), kSymbolTables.end(),
                           [&](const SymbolTableRow& table) { return c.*table.control == handle; });
    }

    Drawing& drawing_;

private:
    // Held by reference, so an Audit must not outlive the callback it was built with;
    // dbAuditDrawing keeps it local.
    const std::function<void(const AuditFinding&)>& report_;
    int count_ = 0;
};

} // namespace

// Returns the number of findings, including the loader repairs that were passed on. The callback
// may be empty, in which case only the count is returned.
int dbAuditDrawing(Drawing& drawing, const std::function<void(const AuditFinding&)>& report) {
    Audit audit(drawing, report);
    audit.LoaderRepairs();
    audit.Entities();
    const DrawingHandles& c = drawing.handles;
    audit.Owners(drawing.layers, c.layerControl, "LAYER");
    audit.Owners(drawing.linetypes, c.linetypeControl, "LTYPE");
    audit.Owners(drawing.styles, c.styleControl, "STYLE");
    audit.Owners(drawing.appIds, c.appIdControl, "APPID");
    audit.Owners(drawing.dimStyles, c.dimStyleControl, "DIMSTYLE");
    audit.Owners(drawing.ucss, c.ucsControl, "UCS");
    audit.Owners(drawing.views, c.viewControl, "VIEW");
    audit.ObjectOwners();
    audit.Header();
    return audit.Count();
}

// Three kinds of fault are summarised as a count with the first instance. For example, two
// DuplicateHandle findings give "2 handles held by two records of the file: the later records
// given new ones (the first: …)", where the first finding's text fills the parentheses. Faults of
// other kinds do not appear here.
std::string dbLoadRepairWarning(const Drawing& drawing) {
    struct Kind {
        AuditFault fault;
        const char* one;
        const char* many;
        const char* repair;
        int count = 0;
        const AuditFinding* first = nullptr;
    };
    Kind kinds[] = {
        {AuditFault::DuplicateHandle, "handle held by two records of the file", "handles held by two records of the file",
         "the later records given new ones"},
        {AuditFault::ZeroHandle, "entity without a handle", "entities without a handle", "given handles"},
        {AuditFault::MisnumberedClass, "class of the file's class list has the number of another kind",
         "classes of the file's class list have the number of another kind", "the number kept for the other kind"},
    };
    for (const AuditFinding& finding : drawing.loadRepairs) {
        for (Kind& kind : kinds) {
            if (finding.fault != kind.fault) continue;
            // `first` points into loadRepairs and is used only while this function runs, during
            // which the drawing is const.
            if (kind.count++ == 0) kind.first = &finding;
        }
    }
    std::string text;
    // The file's damaged structure, numbers and texts the reader could not read whole tell
    // themselves: their count and the first's line.
    for (const AuditFinding& finding : drawing.loadRepairs) {
        // Findings of these three kinds are copied word for word in file order, and they come
        // before the counted summaries.
        if (finding.fault != AuditFault::NotANumber && finding.fault != AuditFault::NotUtf8 &&
            finding.fault != AuditFault::DamagedStructure)
            continue;
        if (!text.empty()) text += "; ";
        text += finding.text;
    }
    for (const Kind& kind : kinds) {
        if (kind.count == 0) continue;
        if (!text.empty()) text += "; ";
        // A ZeroHandle finding is shown by the handle it was given, followed by " given", instead
        // of by its text.
        const std::string first = kind.fault != AuditFault::ZeroHandle
                                      ? kind.first->text
                                      : dbAuditHandleText(kind.first->handle) + " given";
        text += std::to_string(kind.count) + " " + (kind.count == 1 ? kind.one : kind.many) + ": " + kind.repair +
                " (the first: " + first + ")";
    }
    return text;
}

std::string dbVersionFallbackWarning(const Drawing& drawing) {
    const VersionFallbackNote& note = drawing.versionFallback;
    // Empty when the note holds nothing.
    if (!note.any()) return std::string();
    auto counted = [](int64_t count, const char* one, const char* many) {
        return std::to_string(count) + " " + (count == 1 ? one : many);
    };
    // The version index is clamped into kVersionAC1002..kVersionAC1015 before it picks a
    // signature.
    const int16_t version = std::clamp<int16_t>(drawing.versionIndex, kVersionAC1002, kVersionAC1015);
    // When the file was read as 2000, nothing was dropped, so the message gives no counts.
    if (note.readAs2000)
        return "the file names version \"" + note.fileVersion + "\"; read as " +
               std::string(kVersionSignatures[size_t(version)]) + ", a 2000 drawing";
    return "the file names version \"" + note.fileVersion + "\", which this program does not read; read as " +
           std::string(kVersionSignatures[size_t(version)]) + ", " + counted(note.classesNotKept, "class", "classes") +
           " and " + counted(note.objectsNotKept, "object", "objects") + " were not kept";
}

// For example, one damaged section of 12, the first at byte 4096, with no cut-off, gives "the
// object map is damaged (1 section of 12 does not match its CRC, the first at byte 4096)".
std::string dbUnreadRecordsWarning(const Drawing& drawing) {
    const UnreadRecordsNote& note = drawing.unreadRecords;
    auto count = [](uint64_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    std::string text;
    if (note.mapDamaged()) {
        text = "the object map is damaged (";
        if (note.damagedSections != 0)
            text += count(note.damagedSections, "section", "sections") + " of " + std::to_string(note.mapSections) +
                    (note.damagedSections == 1 ? " does" : " do") + " not match its CRC, the first at byte " +
                    std::to_string(note.firstDamagedSection);
        // When CRC damage was also reported, the cut-off clause follows it after "; ".
        if (note.mapCutOffAt != 0)
            text += std::string(note.damagedSections != 0 ? "; it" : "it") + " ends at byte " +
                    std::to_string(note.mapCutOffAt) + " on data that cannot be read";
        text += ")";
    }
    // After a damage note, ": N records found…" is appended straight after the parenthesis. With
    // no damage note, the walk finding brings its own opening clause.
    if (note.foundByWalking != 0)
        text += std::string(text.empty() ? "the object map places records where they are not" : "") + ": " +
                count(note.foundByWalking, "record", "records") +
                " found by walking the file's records";
    // The unread count is joined with "; " to whatever came before it.
    if (note.unreadRecords != 0)
        text += std::string(text.empty() ? "" : "; ") + count(note.unreadRecords, "record", "records") +
                " the file names could not be read (the first: handle " + dbAuditHandleText(note.firstUnread) + ")";
    return text;
}

std::string dbTransparencyWarning(const Drawing& drawing) {
    const uint32_t count = drawing.transparenciesNotKept;
    // Empty when no transparency was dropped, so dbLoadWarning leaves it out.
    if (count == 0) return std::string();
    return "the transparency of " + std::to_string(count) +
           (count == 1 ? " entity is not kept (a 2000 drawing holds none; it is drawn opaque)"
                       : " entities is not kept (a 2000 drawing holds none; they are drawn opaque)");
}

// Order: version fallback, then unread records, transparency and load repairs. Empty parts are
// skipped and the rest joined with "; ", giving "" when nothing was noted. Call it before
// dbAuditDrawing for loader repairs to be included.
std::string dbLoadWarning(const Drawing& drawing) {
    std::string text = dbVersionFallbackWarning(drawing);
    for (const std::string& more :
         {dbUnreadRecordsWarning(drawing), dbTransparencyWarning(drawing), dbLoadRepairWarning(drawing)})
        if (!more.empty()) text += (text.empty() ? "" : "; ") + more;
    return text;
}

} // namespace tracemill
