// Reads every record of a newer DWG file's objects section, in file order, by the shared
// layouts of the reader: which types could not be read, and how many records of each type do
// not end their fields where their data ends (the string stream or the handle references).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "toolkit/core/drawing.h"
#include "toolkit/read/dwg13_entity_reader.h"
#include "toolkit/read/dwg13_record_reader.h"
#include "toolkit/read/dwg2004_sections.h"

namespace tracemill::test {

struct RecordWalk {
    std::set<uint16_t> unread;
    std::map<uint16_t, uint32_t> mismatched; // by type, the records not ending where their data ends
    std::vector<Dwg13BlockLinks> blocks;
    std::vector<Handle> layoutBlocks;
    std::vector<std::string> layerNames;
    std::vector<int16_t> layerColours;
    size_t records = 0;

    uint32_t mismatchedRecords() const {
        uint32_t total = 0;
        for (const auto& [type, count] : mismatched) total += count;
        return total;
    }
};

// `each` (when given) sees every entity read. Unless `damaged`, every record of the map must
// open; in a damaged section those that do not are passed over.
inline RecordWalk walkRecords(const Dwg2004Sections& sections, const std::vector<ClassEntry>& classes,
                              const std::function<void(const EntityRecord&)>& each = {}, bool damaged = false) {
    RecordWalk walk;
    Drawing drawing;
    for (const ClassEntry& entry : classes) dbAppendClass(drawing.classes, entry);
    Dwg13Objects objects;
    objects.reset(sections.objects, sections.versionIndex);
    objects.setCodePage(int(sections.head.codePage));
    rdDwg2004ReadObjectMap(sections, objects.map());
    objects.setClasses(classes);
    Dwg13EntityReaderState state;
    state.drawing = &drawing;
    objects.map().forEachInFileOrder([&](const ObjectMapEntry& entry) {
        Dwg13Record record;
        if (!objects.open(entry.handle, record)) {
            EXPECT_TRUE(damaged) << std::hex << entry.handle.value;
            return;
        }
        ++walk.records;
        const uint16_t type = record.prologue.type;
        const uint32_t before = objects.fieldMismatches();
        Dwg13ReadStatus status = Dwg13ReadStatus::Read;
        uint8_t hasXData = 0;
        if (record.isEntity) {
            EntityRecord entity;
            Dwg13EntityLinks links;
            if (!rdDwg13ReadEntity(objects, entry.handle, ObjectMap::kAbsent, state, entity, links, hasXData))
                status = Dwg13ReadStatus::Missing;
            else if (each)
                each(entity);
        } else if (type == kDwgTypeBlockHeader) {
            BlockRecord block;
            walk.blocks.emplace_back();
            status = rdDwg13ReadBlockHeader(objects, entry.handle, block, walk.blocks.back(), hasXData);
        } else if (type == kDwgTypeLayer) {
            LayerRecord layer;
            status = rdDwg13ReadLayer(objects, entry.handle, layer, hasXData);
            walk.layerNames.push_back(layer.name);
            walk.layerColours.push_back(layer.colour);
        } else if (type == kDwgTypeStyle) {
            StyleRecord style;
            status = rdDwg13ReadStyle(objects, entry.handle, style, hasXData);
        } else if (type == kDwgTypeLinetype) {
            LinetypeRecord linetype;
            status = rdDwg13ReadLinetype(objects, entry.handle, linetype, hasXData);
        } else if (type == kDwgTypeAppId) {
            AppIdRecord appId;
            status = rdDwg13ReadAppId(objects, entry.handle, 0, appId, hasXData);
        } else if (type == kDwgTypeDimStyle) {
            DimStyleRecord dimStyle;
            Dwg13DimStyleExtras extras;
            status = rdDwg13ReadDimStyle(objects, entry.handle, dimStyle, extras, hasXData);
        } else if (type == kDwgTypeVport) {
            VportRecord vport;
            status = rdDwg13ReadVport(objects, entry.handle, vport, hasXData);
        } else if (type >= kDwgTypeBlockControl && type <= kDwgTypeDimStyleControl) {
            Dwg13ControlObject control;
            status = rdDwg13ReadControl(objects, entry.handle, type, control);
        } else {
            ObjectRecord object;
            status = rdDwg13ReadObject(objects, entry.handle, drawing.classes, object, hasXData);
            if (const auto* layout = object.body.getIf<LayoutBody>()) walk.layoutBlocks.push_back(layout->block);
        }
        if (status != Dwg13ReadStatus::Read) walk.unread.insert(type);
        if (objects.fieldMismatches() != before) ++walk.mismatched[type];
    });
    return walk;
}

} // namespace tracemill::test
