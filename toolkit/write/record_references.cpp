#include "toolkit/write/record_references.h"

#include "toolkit/core/audit_findings.h"
#include "toolkit/core/system_context.h"
#include "toolkit/write/left_out.h"
#include "toolkit/write/output_context.h"

namespace tracemill {

void wrNoteWhatReferencesName(const Drawing& drawing, OutputContext& output, std::span<const Handle> kept) {
    output.endGivenHandle = drawing.handleSeed;
    output.namedHandles = &drawing.handleIndex;
    auto note = [&](Handle handle) {
        if (!handle.isNull()) output.handlesOutsideTheIndex.insert(handle.value);
    };
    for (Handle handle : kept) note(handle);
    for (const BlockNode& block : drawing.blocks) {
        note(block.record.blockEntity);
        note(block.record.endBlockEntity);
    }
}

bool wrReferenceNamesRecord(const OutputContext& output, Handle handle) {
    if (!output.namedHandles || handle.isNull()) return true;
    if (output.handlesNotCarried.count(handle.value)) return false;
    if (output.namedHandles->find(handle) || output.handlesOutsideTheIndex.count(handle.value)) return true;
    return handle.value >= output.firstGivenHandle.value && handle.value < output.endGivenHandle.value;
}

void wrNoteReferenceLeftOut(OutputContext& output, Handle handle) {
    if (wrReferenceNamesRecord(output, handle) || output.handlesNotCarried.count(handle.value)) return;
    if (!output.referencesToNoRecord.insert(handle.value).second) return;
    if (gSystemContext && gSystemContext->warningCallback)
        dbReportWarningAbout(kWarningReferenceToNoRecord, dbAuditHandleText(handle));
}

Handle wrReferenceWritten(OutputContext& output, Handle handle) {
    if (wrReferenceNamesRecord(output, handle)) return handle;
    wrNoteReferenceLeftOut(output, handle);
    return Handle();
}

} // namespace tracemill
