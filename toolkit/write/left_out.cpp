#include "toolkit/write/left_out.h"

#include "toolkit/core/class_list.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/name_compare.h"

namespace tracemill {
namespace {

LeftOutTally* gActiveTally = nullptr;

std::string listed(const std::map<std::string, int>& kinds) {
    std::string text;
    for (const auto& [kind, count] : kinds) {
        if (!text.empty()) text += ", ";
        text += std::to_string(count) + " " + kind;
    }
    return text;
}

} // namespace

std::string wrEntityKindName(const Drawing& drawing, const EntityRecord& entity) {
    uint16_t kind = entity.header.type;
    // An entity kept as its class's data names its class in its body.
    if (const auto* data = entity.body.getIf<ProxyEntityBody>(); data && kind == kEntityOfClassData && data->classNumber)
        kind = data->classNumber;
    return dbEntityKindName(drawing.classes, kind);
}

void wrReportEntityLeftOut(const Drawing& drawing, const EntityRecord& entity, int warning) {
    if (!gSystemContext || !gSystemContext->warningCallback) return;
    dbReportWarningAbout(warning, wrEntityKindName(drawing, entity));
}

void wrReportEntitiesLeftOut(const Drawing& drawing, const EntityList* list) {
    if (!list || !gSystemContext || !gSystemContext->warningCallback) return;
    for (const EntityNode& node : *list) {
        const uint16_t type = node.record.header.type;
        if (type != kEntityBlock && type != kEntityEndBlock) wrReportEntityLeftOut(drawing, node.record);
    }
}

bool wrIsFurtherLayoutBlock(const Drawing& drawing, const BlockRecord& record) {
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
    const std::string subject(dbWarningSubject());
    if (number == kWarningEntityLeftOut && !subject.empty()) ++tally->notHeld_[subject];
    if (number == kWarningShapeWithoutName) ++tally->shapesUnnamed_[subject.empty() ? "SHAPE" : subject];
    if (tally->before_) tally->before_(number);
}

std::map<std::string, int> LeftOutTally::kinds() const {
    std::map<std::string, int> all = notHeld_;
    for (const auto& [kind, count] : shapesUnnamed_) all[kind] += count;
    return all;
}

int LeftOutTally::total() const {
    int count = 0;
    for (const auto& [kind, n] : kinds()) count += n;
    return count;
}

std::string LeftOutTally::text() const {
    std::string text;
    if (!notHeld_.empty()) text = listed(notHeld_) + " (the file cannot hold them)";
    if (!shapesUnnamed_.empty()) {
        if (!text.empty()) text += "; ";
        text += listed(shapesUnnamed_) + " (no shape file found names their shapes)";
    }
    return text;
}

void LeftOutTally::clear() {
    notHeld_.clear();
    shapesUnnamed_.clear();
}

} // namespace tracemill
