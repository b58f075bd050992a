// The handles of the records of a drawing, for tests that check that each handle names one
// record: table records, blocks with the BLOCK and ENDBLK of the layouts, entities and objects.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "toolkit/core/audit_findings.h"
#include "toolkit/core/drawing.h"

namespace tracemill::test {

// Every record handle of the drawing that a file names a record by; `clashes` gets each handle
// met twice.
inline std::set<uint64_t> recordHandles(const Drawing& drawing, std::vector<uint64_t>& clashes) {
    std::set<uint64_t> seen;
    auto note = [&](Handle handle) {
        if (!handle.isNull() && !seen.insert(handle.value).second) clashes.push_back(handle.value);
    };
    for (const auto& node : drawing.layers) note(node.record.handle);
    for (const auto& node : drawing.linetypes) note(node.record.handle);
    for (const auto& node : drawing.styles) note(node.record.handle);
    for (const auto& node : drawing.views) note(node.record.handle);
    for (const auto& node : drawing.ucss) note(node.record.handle);
    for (const auto& node : drawing.dimStyles) note(node.record.handle);
    for (const auto& node : drawing.appIds) note(node.record.handle);
    for (const auto& node : drawing.vports) note(node.record.handle);
    for (const BlockNode& block : drawing.blocks) {
        note(block.record.handle);
        // The BLOCK and ENDBLK of a block are entities of its list, but those of the layouts.
        if (block.entityList.get() == drawing.modelSpace || block.entityList.get() == drawing.paperSpace) {
            note(block.record.blockEntity);
            note(block.record.endBlockEntity);
        }
        if (!block.entityList) continue;
        for (const EntityNode& node : *block.entityList) note(node.record.header.handle);
    }
    for (const ObjectNode& node : drawing.objects) note(node.record.header.handle);
    return seen;
}

// The number of the load's repairs of a kind.
inline int countRepairs(const Drawing& drawing, AuditFault fault) {
    int count = 0;
    for (const AuditFinding& finding : drawing.loadRepairs) count += finding.fault == fault;
    return count;
}

} // namespace tracemill::test
