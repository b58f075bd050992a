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
    return std::to_string(kind);
}

void wrReportObjectLeftOut(const Drawing& drawing, const ObjectRecord& object) {
    if (!gSystemContext || !gSystemContext->warningCallback) return;
    dbReportWarningAbout(kWarningObjectLeftOut, wrObjectKindName(drawing, object));
}

bool wrIsLineOfTwoHeights(const EntityRecord& entity) {
    const auto* line = entity.body.getIf<LineBody>();
    return entity.header.type == kEntityLine && line && line->start.z != line->end.z;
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
    if (number == kWarningLineHeightsLost) ++tally->heightsLost_[subject.empty() ? "LINE" : subject];
    if (number == kWarningFitToleranceLost) ++tally->fitTolerancesLost_[subject.empty() ? "SPLINE" : subject];
    if (number == kWarningObjectLeftOut && !subject.empty()) ++tally->objectsNotHeld_[subject];
    if (number == kWarningHeaderValueLeftOut && !subject.empty()) ++tally->headerValuesNotHeld_[subject];
    if (number == kWarningArrowFitLost) ++tally->arrowFitsLost_[subject.empty() ? "DIMSTYLE" : subject];
    if (number == kWarningNameChanged && !subject.empty()) ++tally->namesChanged_[subject];
    if (number == kWarningGroupLeftOut && !subject.empty()) ++tally->groupsLeftOut_[subject];
    if (number == kWarningTextCutToItsField) ++tally->textsCut_;
    if (number == kWarningReferenceToNoRecord) ++tally->referencesToNoRecord_;
    if (number == kWarningTrueColourWritten) ++tally->trueColoursWritten_;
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
    std::map<std::string, int> notHeld = notHeld_;
    for (const auto& [kind, count] : objectsNotHeld_) notHeld[kind] += count;
    if (!notHeld.empty()) text = listed(notHeld) + " (the file cannot hold them)";
    if (!shapesUnnamed_.empty()) {
        if (!text.empty()) text += "; ";
        text += listed(shapesUnnamed_) + " (no shape file found names their shapes)";
    }
    if (!heightsLost_.empty()) {
        if (!text.empty()) text += "; ";
        text += "the heights of " + listed(heightsLost_) + " (the file holds one height a line)";
    }
    if (!fitTolerancesLost_.empty()) {
        if (!text.empty()) text += "; ";
        text += "the fit tolerances of " + listed(fitTolerancesLost_) + " (the file holds one only with fit points)";
    }
    if (!headerValuesNotHeld_.empty()) {
        if (!text.empty()) text += "; ";
        std::string names;
        for (const auto& [name, count] : headerValuesNotHeld_) names += (names.empty() ? "" : ", ") + name;
        text += "the values of " + names + " (the file's header cannot hold them)";
    }
    if (!arrowFitsLost_.empty()) {
        if (!text.empty()) text += "; ";
        text += "the arrow fits of " + listed(arrowFitsLost_) + " (the file holds none beside a text movement)";
    }
    if (!namesChanged_.empty()) {
        if (!text.empty()) text += "; ";
        text += "the names of " + listed(namesChanged_) + " (changed to names the file can hold)";
    }
    if (!groupsLeftOut_.empty()) {
        int count = 0;
        std::string kinds;
        for (const auto& [kind, n] : groupsLeftOut_) {
            count += n;
            kinds += (kinds.empty() ? "" : ", ") + kind;
        }
        if (!text.empty()) text += "; ";
        text += std::to_string(count) + (count == 1 ? " group of " : " groups of ") + kinds +
                (count == 1 ? " (the file cannot hold it as it is)" : " (the file cannot hold them as they are)");
    }
    if (textsCut_ > 0) {
        if (!text.empty()) text += "; ";
        text += "the ends of " + std::to_string(textsCut_) + (textsCut_ == 1 ? " text" : " texts") +
                " (cut to what the file holds)";
    }
    if (referencesToNoRecord_ > 0) {
        const int count = referencesToNoRecord_;
        if (!text.empty()) text += "; ";
        text += "the references to " + std::to_string(count) +
                (count == 1 ? " record the drawing does not hold" : " records the drawing does not hold") +
                " (written as none)";
    }
    if (trueColoursWritten_ > 0) {
        const int count = trueColoursWritten_;
        if (!text.empty()) text += "; ";
        text += std::to_string(count) + (count == 1 ? " true colour written as its nearest colour index"
                                                    : " true colours written as their nearest colour index");
    }
    return text;
}

void LeftOutTally::clear() {
    notHeld_.clear();
    shapesUnnamed_.clear();
    heightsLost_.clear();
    fitTolerancesLost_.clear();
    objectsNotHeld_.clear();
    headerValuesNotHeld_.clear();
    arrowFitsLost_.clear();
    namesChanged_.clear();
    groupsLeftOut_.clear();
    referencesToNoRecord_ = 0;
    textsCut_ = 0;
    trueColoursWritten_ = 0;
}

} // namespace tracemill
