#include "toolkit/read/dxf_data_storage.h"

#include <string>
#include <vector>

#include "toolkit/core/entity_types.h"
#include "toolkit/core/hex_text.h"
#include "toolkit/read/dwg13_acis.h"
#include "toolkit/read/dwg_data_storage.h"
#include "toolkit/read/dxf_reader.h"

namespace tracemill {
namespace {

constexpr char kSectionName[] = "the file's ACDSDATA section";

// The records of the section from its start: each ACDSRECORD with a handle and a modeller
// stream. False when a group cannot be read.
bool readRecords(DxfLoadState& state, DwgDataStorage& storage) {
    DxfGroup& group = state.group();
    struct Record {
        bool inRecord = false;
        std::string property;  // the property whose groups follow
        uint64_t handle = 0;
        bool hasHandle = false;
        bool hasData = false;
        std::vector<uint8_t> bytes;
    } record;
    auto keep = [&] {
        if (record.inRecord && record.hasHandle && record.hasData)
            storage.keepRecord(record.handle, std::move(record.bytes));
        record = Record{};
    };
    for (;;) {
        if (!rdDxfNextGroup(state)) return false;
        if (group.code == 0) {
            keep();
            if (group.text == "ENDSEC" || group.text == "EOF") return true;
            record.inRecord = group.text == "ACDSRECORD";
            continue;
        }
        if (!record.inRecord) continue;
        if (group.code == 2) {
            record.property = group.text;
        } else if (group.code == 320 && record.property == "AcDbDs::ID") {
            record.handle = group.handle.value;
            record.hasHandle = true;
        } else if (group.code == 310 && record.property == "ASM_Data") {
            const std::vector<uint8_t> chunk = dbHexToBytes(group.text);
            record.bytes.insert(record.bytes.end(), chunk.begin(), chunk.end());
            record.hasData = true;
        } else if (group.code == 94 && record.property == "ASM_Data") {
            record.hasData = true;
        }
    }
}

bool isModellerEntity(uint16_t type) { return type == kEntityRegion || type == kEntitySolid3d || type == kEntityBody; }

bool withoutSatText(const EntityRecord& entity) {
    const auto* body = entity.body.getIf<AcisBody>();
    return body && body->satText.bytes().empty();
}

} // namespace

int rdDxfTakeStoredSolidData(Drawing& drawing) {
    DxfLoadState& state = dxfState(drawing);
    const bool keptApart = dbNewerDwgVersionIndex(drawing.versionFallback.fileVersion) >= kVersionAC1027;
    if (!keptApart && state.index.dataStorageStart == 0) return 1;
    // Only when a solid is there to take it.
    bool wanted = false;
    for (const BlockNode& block : drawing.blocks) {
        if (!block.entityList) continue;
        for (const auto& node : *block.entityList)
            wanted = wanted || (isModellerEntity(node.record.header.type) && withoutSatText(node.record));
    }
    if (!wanted) return 1;

    DwgDataStorage storage;
    if (state.index.dataStorageStart == 0) {
        storage.setUnusable("the file has no ACDSDATA section");
    } else {
        storage.openRecords(kSectionName);
        rdDxfSeek(state, state.index.dataStorageStart);
        // A section that cannot be read to its end is not a damaged drawing: its solids are
        // kept without their data and told.
        if (!readRecords(state, storage)) storage.setUnusable("the file's ACDSDATA section cannot be read");
    }
    for (BlockNode& block : drawing.blocks) {
        if (!block.entityList) continue;
        for (auto& node : *block.entityList) {
            EntityRecord& entity = node.record;
            if (!isModellerEntity(entity.header.type) || !withoutSatText(entity)) continue;
            std::string refusal;
            if (!rdTakeStoredAcisText(storage, entity.header.handle.value, entity.bodyAs<AcisBody>(), refusal)) return 0;
            if (!refusal.empty() && keptApart)
                ++drawing.solidDataRefused[{std::string(dbEntityTypeName(entity.header.type)), refusal}];
        }
    }
    return 1;
}

} // namespace tracemill
