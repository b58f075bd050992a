// Fuzz harness for the paged DWG container ("AC1018" and the versions that share its layout):
// the heads, the page and section maps, and every section read whole (data pages checked and
// decompressed); then the drawing's sections: the header variables, the classes and every
// record of the object map, read in the form of the file's version (solids of 2013 files on with
// their data from the data-storage section), and the SAT text of each solid drawn by the solids
// kernel through the host of solid_draw_host.h. Seeds: small containers of our test writer
// (make_paged_corpus), the newer sample drawings and the two drawings of solids of extra/, read
// in place.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_load.h"
#include "solid_draw_host.h"
#include "toolkit/core/drawing.h"
#include "toolkit/read/dwg13_classes_section.h"
#include "toolkit/read/dwg13_entity_reader.h"
#include "toolkit/read/dwg13_record_reader.h"
#include "toolkit/read/dwg2004_sections.h"
#include "toolkit/read/dwg_data_storage.h"
#include "toolkit/read/dwg_paged_container.h"

using namespace tracemill;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzz::startToolkit()) return 0;
    DwgPagedContainer container;
    if (!container.open(std::span<const uint8_t>(data, size))) return 0;
    std::vector<uint8_t> section;
    for (const DwgPagedSection& entry : container.sections()) container.readSection(entry, section);

    Dwg2004Sections sections;
    if (!rdDwg2004ReadSections(std::span<const uint8_t>(data, size), sections)) return 0;
    HeaderBlock header;
    dbInitHeader(header);
    Dwg13HeaderHandles handles;
    rdDwg2004ReadHeader(sections, header, handles);
    std::vector<ClassEntry> classes;
    rdDwg2004ReadClasses(sections.classes, classes, sections.versionIndex, sections.head.codePage);
    Drawing drawing;
    for (const ClassEntry& entry : classes) dbAppendClass(drawing.classes, entry);
    Dwg13Objects objects;
    objects.reset(sections.objects, sections.versionIndex);
    objects.setCodePage(sections.head.codePage);
    // 2013 on: solids take their data from the data-storage section.
    DwgDataStorage storage;
    if (sections.hasDataStorage && sections.dataStorageError == 0) storage.open(sections.dataStorage);
    objects.setDataStorage(&storage);
    rdDwg2004ReadObjectMap(sections, objects.map());
    objects.setClasses(classes);
    Dwg13EntityReaderState state;
    state.drawing = &drawing;
    objects.map().forEachInFileOrder([&](const ObjectMapEntry& entry) {
        Dwg13Record record;
        if (!objects.open(entry.handle, record)) return;
        uint8_t hasXData = 0;
        if (record.isEntity) {
            EntityRecord entity;
            Dwg13EntityLinks links;
            rdDwg13ReadEntity(objects, entry.handle, ObjectMap::kAbsent, state, entity, links, hasXData);
            if (const AcisBody* body = entity.body.getIf<AcisBody>()) {
                const std::span<const uint8_t> text = body->satText.bytes();
                if (!text.empty()) fuzz::drawSatText(text.data(), text.size());
            }
        } else {
            ObjectRecord object;
            rdDwg13ReadObject(objects, entry.handle, drawing.classes, object, hasXData);
        }
    });
    return 0;
}
