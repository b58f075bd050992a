#include "toolkit/read/dxf_data_storage.h"

#include <string>
#include <vector>

#include "toolkit/core/entity_types.h"
#include "toolkit/core/hex_text.h"
#include "toolkit/core/modeller_surfaces.h"
#include "toolkit/read/dwg13_acis.h"
#include "toolkit/read/dwg_data_storage.h"
#include "toolkit/read/dxf_reader.h"

namespace tracemill {
namespace {

constexpr char kSectionName[] = "the file's ACDSDATA section";

bool isHexLine(std::string_view text) {
    if (text.size() % 2 != 0) return false;
    for (const char c : text) {
        const bool digit = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        if (!digit) return false;
    }
    return true;
}

// The records of the section from its start: each ACDSRECORD with a handle and a modeller
// stream. A record with a damaged line (a group code that holds a letter, a line too long, a
// chunk that is not hexadecimal, fewer or more bytes than its count) is kept as damaged, so that
// only the solid it belongs to goes without its data. False when a group cannot be read.
bool readRecords(DxfLoadState& state, DwgDataStorage& storage) {
    DxfGroup& group = state.group();
    struct Record {
        bool inRecord = false;
        std::string property;  // the property whose groups follow
        uint64_t handle = 0;
        bool hasHandle = false;
        bool hasData = false;
        int64_t count = -1;  // the byte count the record gives its data (94)
        std::vector<uint8_t> bytes;
        std::string damage;  // why the record cannot be read; empty when it can
    } record;
    auto keep = [&] {
        if (record.inRecord && record.damage.empty() && record.count >= 0 && uint64_t(record.count) != record.bytes.size())
            record.damage = "its data holds " + std::to_string(record.bytes.size()) + " bytes where its count says " +
                            std::to_string(record.count);
        if (record.inRecord && !record.damage.empty()) {
            if (record.hasHandle) storage.keepDamagedRecord(record.handle, record.damage);
            else storage.noteDamagedRecord(record.damage);
        } else if (record.inRecord && record.hasHandle && record.hasData) {
            storage.keepRecord(record.handle, std::move(record.bytes));
        }
        record = Record{};
    };
    auto damage = [&](std::string why) {
        if (record.damage.empty()) record.damage = std::move(why);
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
        if (group.code == kDxfDamagedCode) {
            damage("a line of its data cannot be read");
        } else if (group.code == 2) {
            record.property = group.text;
        } else if (group.code == 320 && record.property == "AcDbDs::ID") {
            record.handle = group.handle.value;
            record.hasHandle = true;
        } else if (group.code == 310 && record.property == "ASM_Data") {
            if (!isHexLine(group.text)) damage("a line of its data is not hexadecimal");
            const std::vector<uint8_t> chunk = dbHexToBytes(group.text);
            record.bytes.insert(record.bytes.end(), chunk.begin(), chunk.end());
            record.hasData = true;
        } else if (group.code == 94 && record.property == "ASM_Data") {
            record.hasData = true;
            record.count = group.longValue;
        }
    }
}

bool isModellerEntity(uint16_t type) { return type == kEntityRegion || type == kEntitySolid3d || type == kEntityBody; }

// The SAT text an entity of modeller data keeps (a solid's, or a surface's of its class), null
// for another entity.
OwnedStream* satTextOf(const Drawing& drawing, EntityRecord& entity) {
    if (isModellerEntity(entity.header.type)) {
        if (auto* body = entity.body.getIf<AcisBody>()) return &body->satText;
        return nullptr;
    }
    if (!dbSurfaceClassOf(drawing, entity)) return nullptr;
    return &entity.bodyAs<ProxyEntityBody>().satText;
}

// The DXF name the reports give the entity's kind.
std::string kindName(const Drawing& drawing, const EntityRecord& entity) {
    if (const std::string* surface = dbSurfaceClassOf(drawing, entity)) return *surface;
    return std::string(dbEntityTypeName(entity.header.type));
}

} // namespace

int rdDxfTakeStoredSolidData(Drawing& drawing) {
    DxfLoadState& state = dxfState(drawing);
    const bool keptApart = dbNewerDwgVersionIndex(drawing.versionFallback.fileVersion) >= kVersionAC1027;
    if (!keptApart && state.index.dataStorageStart == 0) return 1;
    // Only when an entity is there to take it.
    bool wanted = false;
    for (BlockNode& block : drawing.blocks) {
        if (!block.entityList) continue;
        for (auto& node : *block.entityList) {
            const OwnedStream* text = satTextOf(drawing, node.record);
            wanted = wanted || (text && text->empty());
        }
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
        state.reader.keepDamagedCodes = state.reader.sourceFormat == SourceFormat::AsciiDxf;
        const bool read = readRecords(state, storage);
        state.reader.keepDamagedCodes = false;
        if (!read) storage.setUnusable("the file's ACDSDATA section cannot be read");
    }
    for (BlockNode& block : drawing.blocks) {
        if (!block.entityList) continue;
        for (auto& node : *block.entityList) {
            EntityRecord& entity = node.record;
            OwnedStream* text = satTextOf(drawing, entity);
            if (!text || !text->empty()) continue;
            AcisBody taken;
            std::string refusal;
            if (!rdTakeStoredAcisText(storage, entity.header.handle.value, taken, refusal)) return 0;
            if (refusal.empty()) *text = std::move(taken.satText);
            else if (keptApart) drawing.solidDataRefused[entity.header.handle] = {kindName(drawing, entity), refusal};
        }
    }
    return 1;
}

} // namespace tracemill
