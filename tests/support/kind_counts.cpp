/*
 * Counts a drawing's entities by kind and checks those counts across a save. countEntityKinds
 * walks model space, paper space and every block that is not deleted, counting each entity list
 * once. leftOutKinds folds the kinds a save reported as left out into the same names. kindsNotKept
 * then takes the drawing's, the left-out and the saved counts and lists each kind where the
 * drawing's count less the left-out count differs from the file's.
 */
#include "kind_counts.h"

#include <set>

#include "toolkit/core/entity_bodies.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/class_list.h"
#include "toolkit/write/left_out.h"

namespace tracemill::test {

KindCounts countEntityKinds(const Drawing& drawing) {
    KindCounts counts;
    auto countList = [&](const EntityList* list) {
        if (!list) return;
        for (const EntityNode& node : *list) {
            const EntityRecord& entity = node.record;
            const uint16_t type = entity.header.type;
            if (type == kEntityBlock || type == kEntityEndBlock) continue;
            // The LWPOLYLINE type number comes from the drawing's class list, and the body must
            // match as well; one with three vertices adds POLYLINE 1, VERTEX 3, SEQEND 1.
            if (const auto* lw = entity.body.getIf<LwpolylineBody>(); lw && type == dbClassLwpolyline(drawing.classes)) {
                ++counts["POLYLINE"];
                counts["VERTEX"] += int(lw->vertices.size());
                ++counts["SEQEND"];
                continue;
            }
            if (type == kEntityLine3d) {
                ++counts["LINE"];
                continue;
            }
            if (type == kEntityOfClassData) {
                ++counts[kClassDataAndProxies];
                continue;
            }
            ++counts[wrEntityKindName(drawing, entity)];
        }
    };
    // A list reached more than once, from a space and a block or from two blocks, is counted only
    // once.
    std::set<const EntityList*> counted;
    for (const EntityList* space : {drawing.modelSpace, drawing.paperSpace}) {
        if (space && counted.insert(space).second) countList(space);
    }
    for (const BlockNode& block : drawing.blocks) {
        if (block.record.deleted) continue;
        const EntityList* list = block.entityList.get();
        if (list && counted.insert(list).second) countList(list);
    }
    return counts;
}

KindCounts leftOutKinds(const std::map<std::string, int>& reported) {
    KindCounts counts;
    for (const auto& [name, count] : reported) {
        bool ownKind = false;
        // A name of a built-in type from 1 to kEntityBody, or of a class that is an entity kind,
        // keeps its name; any other goes to the class-data count.
        for (uint16_t type = 1; type <= kEntityBody && !ownKind; ++type) ownKind = dbEntityTypeName(type) == name;
        ClassKind kind;
        if (!ownKind) ownKind = dbClassKindByDxfName(name, kind) && dbClassKindIsEntity(kind);
        counts[ownKind ? name : std::string(kClassDataAndProxies)] += count;
    }
    return counts;
}

std::vector<std::string> kindsNotKept(const KindCounts& original, const KindCounts& leftOut, const KindCounts& saved) {
    std::set<std::string> kinds;
    for (const KindCounts* counts : {&original, &leftOut, &saved}) {
        for (const auto& [kind, count] : *counts) kinds.insert(kind);
    }
    auto of = [](const KindCounts& counts, const std::string& kind) {
        const auto found = counts.find(kind);
        return found == counts.end() ? 0 : found->second;
    };
    std::vector<std::string> lines;
    for (const std::string& kind : kinds) {
        const int before = of(original, kind);
        const int out = of(leftOut, kind);
        const int after = of(saved, kind);
        // A kind missing from a map counts 0; SPLINE 2 before, 1 left out, 0 after gives 2 - 1 ≠
        // 0, so it is listed.
        if (before - out != after) {
            lines.push_back(kind + ": " + std::to_string(before) + " in the drawing, " + std::to_string(out) +
                            " left out, " + std::to_string(after) + " in the file");
        }
    }
    return lines;
}

} // namespace tracemill::test
