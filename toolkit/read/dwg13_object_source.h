// The object records of an R13 to 2000 DWG file held in memory: found by handle through the
// object map, and opened through their prologue for a layout to read.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <span>
#include <vector>

#include "toolkit/core/class_list.h"
#include "toolkit/core/handle.h"
#include "toolkit/read/dwg13_field_io.h"
#include "toolkit/read/dwg_bit_reader.h"
#include "toolkit/read/dwg_object_map.h"
#include "toolkit/read/dwg_object_prologue.h"
#include "toolkit/read/resident_file_bytes.h"

namespace tracemill {

// Fixed object types of entities that the drawing's classes may also number, and the generic
// proxies.
inline constexpr uint16_t kDwgTypeBlockEntity = 4;
inline constexpr uint16_t kDwgTypeOle2Frame = 74;
inline constexpr uint16_t kDwgTypeLwpolyline = 77;
inline constexpr uint16_t kDwgTypeHatch = 78;
inline constexpr uint16_t kDwgTypeXrecord = 79;
inline constexpr uint16_t kDwgTypePlaceholder = 80; // 2004 on
inline constexpr uint16_t kDwgTypeLayout = 82;      // 2004 on
inline constexpr uint16_t kDwgTypeProxyEntity = 498;
inline constexpr uint16_t kDwgTypeProxyObject = 499;

// One object record opened for reading.
struct Dwg13Record {
    ObjectPrologue prologue;
    BitReader bits; // on the record's data, after the prologue
    bool isEntity = false;
};

// The name of an object type of the file: the DXF name of a fixed entity type or of the class
// the drawing numbers so, else "type" and the number.
std::string rdDwg13TypeName(uint16_t type, const ClassList& classes);

class Dwg13Objects {
  public:
    // The file stays with the caller and must outlive this. `classes` tells which class numbers
    // are entities.
    void reset(std::span<const uint8_t> file, int versionIndex);
    void setClasses(const std::vector<ClassEntry>& classes);
    // The code page the texts of 2007 files are converted to.
    void setCodePage(int codePage) { codePage_ = codePage; }

    // The file's bytes may be given back as they are read: every record is then asked for before
    // it is read, and `trimFile` lets go of what was read before (see ResidentFileBytes).
    void readFrom(ResidentFileBytes* bytes) { resident_ = bytes; }
    // Only where no record opened before is read any more.
    void trimFile() {
        if (resident_) resident_->trim();
    }

    std::span<const uint8_t> file() const { return file_; }
    int versionIndex() const { return version_; }
    ObjectMap& map() { return map_; }
    const ObjectMap& map() const { return map_; }

    // True for the object types of entities.
    bool isEntityType(uint16_t type) const;
    // The type of the record at a position, without reading its prologue; 0 when there is no
    // record there.
    uint16_t peekType(uint64_t position) const;

    // Opens the record of a handle: false when the map does not know the handle or the record is
    // damaged (then `out.prologue.status` says how).
    bool open(Handle handle, Dwg13Record& out) const;
    // The same for a handle whose place in the map (ObjectMap::indexOf) the caller knows: the map
    // is not searched again. ObjectMap::kAbsent looks the handle up.
    bool open(Handle handle, size_t place, Dwg13Record& out) const;
    bool openAt(uint64_t position, Dwg13Record& out) const;

    // A field stream on an opened record, resolving handles against its own handle and knowing
    // where its handle references start.
    Dwg13FieldReader fields(Dwg13Record& record) const;

    // Records read through `fields` whose fields did not end where their handles start.
    uint32_t fieldMismatches() const { return mismatches_; }
    // Records of a newer file kept as data because their fields did not end where their data
    // does: counted by kind (rdDwg13TypeName) in the map given, the drawing's.
    void countKeptAsDataIn(std::map<std::string, uint32_t>* counts) { keptAsData_ = counts; }
    void noteKeptAsData(uint16_t type, const ClassList& classes) const;
    // ACIS data that the field streams could not take: counted by kind and reason in the map
    // given.
    void countAcisRefusalsIn(SolidDataRefusals* counts) { acisRefusals_ = counts; }
    // 2013 on: the file's data-storage section, where solids keep their ACIS data (it must
    // outlive this).
    void setDataStorage(const DwgDataStorage* storage) { dataStorage_ = storage; }

  private:
    // Makes the record at `position` readable, and when `passOverEmpty`, the records of type 0
    // after it that the prologue passes over. The type of the record at `position` as peekType
    // gives it; -1 when bytes given back could not be read again.
    int readyRecords(uint64_t position, bool passOverEmpty) const;

    std::span<const uint8_t> file_;
    ResidentFileBytes* resident_ = nullptr;
    int version_ = 0;
    ObjectMap map_;
    std::vector<uint8_t> classIsEntity_; // by class number - 500
    mutable uint32_t mismatches_ = 0;
    std::map<std::string, uint32_t>* keptAsData_ = nullptr;
    SolidDataRefusals* acisRefusals_ = nullptr;
    const DwgDataStorage* dataStorage_ = nullptr;
    int codePage_ = 0;
};

} // namespace tracemill
