/*
 * Decides, for each handle a writer is about to emit, whether the saved file holds its record, and
 * records the misses in the OutputContext. wrNoteWhatReferencesName and wrNoteInsertsWithoutBlock
 * fill the context's sets before writing. wrReferenceNamesRecord then checks a handle against
 * those sets, and wrReferenceWritten turns a miss into the null handle, warning at most once per
 * handle through referencesToNoRecord.
 */
#include "toolkit/write/record_references.h"

#include "toolkit/core/audit_findings.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/system_context.h"
#include "toolkit/write/left_out.h"
#include "toolkit/write/output_context.h"

namespace tracemill {

void wrNoteWhatReferencesName(const Drawing& drawing, OutputContext& output, std::span<const Handle> kept) {
    // This call sets only the end of the given range; the range ends at the seed as it stands now,
    // exclusive.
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
    // namedHandles stays null until wrNoteWhatReferencesName runs, so before then every handle
    // counts as naming a record.
    if (!output.namedHandles || handle.isNull()) return true;
    // Handles left out with their INSERT are checked first, so they read as not held even when the
    // index or the kept set also has them.
    if (output.handlesNotCarried.count(handle.value)) return false;
    if (output.namedHandles->find(handle) || output.handlesOutsideTheIndex.count(handle.value)) return true;
    // Example: with firstGivenHandle 0x100 and the seed at 0x108, handle 0x105 is held and 0x108
    // is not.
    return handle.value >= output.firstGivenHandle.value && handle.value < output.endGivenHandle.value;
}

void wrNoteReferenceLeftOut(OutputContext& output, Handle handle) {
    // A handle the output drops on purpose is not a reference to no record, so it is never warned
    // about.
    if (wrReferenceNamesRecord(output, handle) || output.handlesNotCarried.count(handle.value)) return;
    // The insert's second is false for a handle already seen, so each handle warns once per output
    // context.
    if (!output.referencesToNoRecord.insert(handle.value).second) return;
    if (gSystemContext && gSystemContext->warningCallback)
        dbReportWarningAbout(kWarningReferenceToNoRecord, dbAuditHandleText(handle));
}

void wrNoteInsertsWithoutBlock(const Drawing& drawing, OutputContext& output) {
    auto note = [&](const EntityList* list) {
        if (!list) return;
        // The INSERT left out whose attributes and SEQEND still follow.
        bool inSequence = false;
        for (const EntityNode& node : *list) {
            const EntityRecord& entity = node.record;
            const uint16_t type = entity.header.type;
            // Inside a sequence, an ATTRIB keeps it open and the SEQEND closes it; both are still
            // marked below.
            if (inSequence && (type == kEntityAttribute || type == kEntitySequenceEnd)) {
                inSequence = type == kEntityAttribute;
            } else {
                inSequence = false;
                const auto* insert = type == kEntityInsert ? entity.body.getIf<InsertBody>() : nullptr;
                // Entities other than INSERTs are skipped here, and an INSERT with a null block
                // handle counts as lacking its block.
                if (!insert || (!insert->block.isNull() && dbLookupBlock(drawing, insert->block))) continue;
                inSequence = insert->attributesFollow != 0;
            }
            output.withoutTheirBlock.insert(&entity);
            if (!entity.header.handle.isNull()) output.handlesNotCarried.insert(entity.header.handle.value);
        }
    };
    note(drawing.modelSpace);
    // Model and paper space may share one list, and block lists that are either space are skipped
    // below, so each list is scanned once.
    if (drawing.paperSpace != drawing.modelSpace) note(drawing.paperSpace);
    for (const BlockNode& block : drawing.blocks) {
        const EntityList* list = block.entityList.get();
        if (list != drawing.modelSpace && list != drawing.paperSpace) note(list);
    }
}

bool wrLeftOutWithoutItsBlock(const Drawing& drawing, const OutputContext& output, const EntityRecord& entity) {
    // Only the INSERT is warned about; its ATTRIBs and SEQEND are dropped silently.
    if (output.withoutTheirBlock.empty() || !output.withoutTheirBlock.contains(&entity)) return false;
    if (entity.header.type == kEntityInsert) wrReportEntityLeftOut(drawing, entity, kWarningInsertWithoutBlock);
    return true;
}

Handle wrReferenceWritten(OutputContext& output, Handle handle) {
    if (wrReferenceNamesRecord(output, handle)) return handle;
    wrNoteReferenceLeftOut(output, handle);
    return Handle();
}

} // namespace tracemill
