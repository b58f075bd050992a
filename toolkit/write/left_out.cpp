/*
 * Names the kind of an entity or object left out of a save and reports it as a warning.
 * LeftOutTally, alive around a save, puts its heard in the warning callback, counts each listed
 * warning by subject and passes it on. Tallies nest through gActiveTally and restore the outer
 * tally and callback when destroyed, so they must end in reverse order.
 */
#include "toolkit/write/left_out.h"

#include "toolkit/core/class_list.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/write/left_out_items.h"
#include "toolkit/write/file_code_page.h"

namespace tracemill {
namespace {

// The innermost live tally: heard is a plain function pointer and finds its tally here.
LeftOutTally* gActiveTally = nullptr;

} // namespace

std::string wrEntityKindName(const Drawing& drawing, const EntityRecord& entity) {
    uint16_t kind = entity.header.type;
    if (const auto* data = entity.body.getIf<ProxyEntityBody>(); data && kind == kEntityOfClassData) {
        // A proxy entity is one of its own kind: the class it names is only the one it stands
        // for (a proxy of a HATCH is not a HATCH). An entity kept as its class's data (groups
        // of a DXF file, the bits of a DWG record) names its class in its body.
        if (data->proxyClassId != 0 || data->classNumber == 0 || data->classNumber == kEntityOfClassData)
            return std::string(kProxyEntityKindName);
        kind = data->classNumber;
    }
    return dbEntityKindName(drawing.classes, kind);
}

void wrReportEntityLeftOut(const Drawing& drawing, const EntityRecord& entity, int warning) {
    // With no callback nobody hears the warning, so the kind name is not even built.
    if (!gSystemContext || !gSystemContext->warningCallback) return;
    dbReportWarningAbout(warning, wrEntityKindName(drawing, entity));
}

std::string wrObjectKindName(const Drawing& drawing, const ObjectRecord& object) {
    switch (object.header.type) {
    case kObjectDictionary: return "DICTIONARY";
    case kObjectMlineStyle: return "MLINESTYLE";
    case kObjectGroup: return "GROUP";
    default: break;
    }
    uint16_t kind = object.header.type;
    if (const auto* data = object.body.getIf<ProxyObjectBody>(); data && kind == kObjectOfClassData) {
        if (data->proxyClassId != 0 || data->classNumber == 0) return "ACAD_PROXY_OBJECT";
        kind = data->classNumber;
    }
    if (const std::string* name = dbClassNameByNumber(drawing.classes, kind)) return *name;
    // A class number the drawing does not name is written as its digits: 500 gives "500".
    return std::to_string(kind);
}

void wrReportObjectLeftOut(const Drawing& drawing, const ObjectRecord& object) {
    if (!gSystemContext || !gSystemContext->warningCallback) return;
    dbReportWarningAbout(kWarningObjectLeftOut, wrObjectKindName(drawing, object));
}

bool wrModellerDataNotRead(const Drawing& drawing, const EntityRecord& entity) {
    // True only when the drawing refused the solid's data and no SAT text is kept; a body of any
    // other type gives false.
    if (!drawing.solidDataRefused.contains(entity.header.handle)) return false;
    if (const auto* solid = entity.body.getIf<AcisBody>()) return solid->satText.empty();
    if (const auto* data = entity.body.getIf<ProxyEntityBody>()) return data->satText.empty();
    return false;
}

bool wrIsLineOfTwoHeights(const EntityRecord& entity) {
    const auto* line = entity.body.getIf<LineBody>();
    // A LINE whose ends differ in z, such as (0,0,1) to (5,0,2).
    return entity.header.type == kEntityLine && line && line->start.z != line->end.z;
}

void wrReportEntitiesLeftOut(const Drawing& drawing, const EntityList* list) {
    if (!list || !gSystemContext || !gSystemContext->warningCallback) return;
    for (const EntityNode& node : *list) {
        const uint16_t type = node.record.header.type;
        // Block and end-block records are skipped; every other entity of the list is reported with
        // its own kind.
        if (type != kEntityBlock && type != kEntityEndBlock) wrReportEntityLeftOut(drawing, node.record);
    }
}

bool wrIsFurtherLayoutBlock(const Drawing& drawing, const BlockRecord& record) {
    // A case-insensitive compare of the first 12 characters, so "*Paper_Space0" matches; the
    // model-space and main paper-space blocks are left out.
    return record.handle != drawing.handles.modelSpaceBlock && record.handle != drawing.handles.paperSpaceBlock &&
           dbCompareNoCaseN(record.name, "*PAPER_SPACE", 12) == 0;
}

LeftOutTally::LeftOutTally() : outer_(gActiveTally) {
    if (gSystemContext) {
        before_ = gSystemContext->warningCallback;
        gSystemContext->warningCallback = &LeftOutTally::heard;
    }
    gActiveTally = this;
}

LeftOutTally::~LeftOutTally() {
    gActiveTally = outer_;
    if (gSystemContext) gSystemContext->warningCallback = before_;
}

void LeftOutTally::heard(int number) {
    LeftOutTally* tally = gActiveTally;
    if (!tally) return;
    if (const LeftOutItem* item = wrLeftOutItem(number)) {
        const std::string_view subject = dbWarningSubject();
        // Counted per warning number, then per subject, with the item's default subject when none
        // was given. A warning missing from the left-out list is not counted but is still passed
        // on.
        ++tally->told_[number][std::string(subject.empty() ? item->subject : subject)];
    }
    if (tally->before_) tally->before_(number);
}

const std::map<std::string, int>& LeftOutTally::told(int warning) const {
    // A static empty map, so a warning never heard still returns a reference that stays valid.
    static const std::map<std::string, int> none;
    const auto found = told_.find(warning);
    return found == told_.end() ? none : found->second;
}

int LeftOutTally::count(int warning) const { return wrLeftOutTotal(told(warning)); }

std::map<std::string, int> LeftOutTally::kinds() const {
    // Merges three tallies, adding the counts of a kind that appears in more than one.
    std::map<std::string, int> all = notHeld();
    for (const auto& [kind, count] : shapesUnnamed()) all[kind] += count;
    for (const auto& [kind, count] : insertsWithoutBlock()) all[kind] += count;
    return all;
}

int LeftOutTally::total() const { return wrLeftOutTotal(kinds()); }

int LeftOutTally::textsEscaped() const { return count(kWarningCharactersAsEscapes); }

std::string LeftOutTally::text(std::string_view leadIn) const { return wrLeftOutLine(told_, leadIn); }

// Drops the counts only; the callback stays in place until destruction.
void LeftOutTally::clear() { told_.clear(); }

} // namespace tracemill
