#include "toolkit/read/dwg13_object_source.h"

#include <algorithm>

#include "base/byte_order.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/read/byte_cursor.h"
#include "toolkit/read/dwg13_entity_reader.h"
#include "toolkit/read/dwg_modular.h"
#include "toolkit/read/dwg_string_stream.h"

namespace tracemill {

void Dwg13Objects::reset(std::span<const uint8_t> file, int versionIndex) {
    file_ = file;
    version_ = versionIndex;
    map_.clear();
    classIsEntity_.clear();
    mismatches_ = 0;
    dataStorage_ = nullptr;
}

void Dwg13Objects::setClasses(const std::vector<ClassEntry>& classes) {
    classIsEntity_.clear();
    for (const ClassEntry& entry : classes) {
        if (entry.number < kFirstClassNumber) continue;
        const size_t at = entry.number - kFirstClassNumber;
        if (at >= classIsEntity_.size()) classIsEntity_.resize(at + 1, 0);
        classIsEntity_[at] = entry.itemClassId == kClassOfEntities ? 1 : 0;
    }
}

std::string rdDwg13TypeName(uint16_t type, const ClassList& classes) {
    if (const std::string* name = dbClassNameByNumber(classes, type)) return *name;
    switch (type) {
    case 42: return "DICTIONARY";
    case 72: return "GROUP";
    case 73: return "MLINESTYLE";
    case kDwgTypeXrecord: return "XRECORD";
    case kDwgTypeLayout: return "LAYOUT";
    default: break;
    }
    if (type < kFirstClassNumber) {
        if (const std::string_view name = dbEntityTypeName(dbEntityKindOfDwgType(type)); !name.empty())
            return std::string(name);
    }
    return "type " + std::to_string(type);
}

void Dwg13Objects::noteKeptAsData(uint16_t type, const ClassList& classes) const {
    if (keptAsData_) ++(*keptAsData_)[rdDwg13TypeName(type, classes)];
}

bool Dwg13Objects::isEntityType(uint16_t type) const {
    if (type >= 1 && type <= 47) return type != 42;
    if (type == kDwgTypeOle2Frame || type == kDwgTypeLwpolyline || type == kDwgTypeHatch) return true;
    if (type == kDwgTypeProxyEntity) return true;
    if (type >= kFirstClassNumber) {
        const size_t at = type - kFirstClassNumber;
        return at < classIsEntity_.size() && classIsEntity_[at];
    }
    return false;
}

namespace {

// The type of the record at a position of the file and whether the prologue's reader would pass
// over it; 0 when there is no record there.
struct RecordStart {
    uint16_t type = 0;
    bool empty = false;  // type 0 as the prologue's reader reads it (it then goes on after it)
    uint64_t next = 0;   // where the next record starts
};

bool recordStart(std::span<const uint8_t> file, uint64_t position, int versionIndex, ResidentFileBytes* resident,
                 RecordStart& out) {
    out = RecordStart();
    if (position >= file.size()) return true;
    if (resident && !resident->ensure(position, kMaxModularShortBytes)) return false;
    ByteCursor cursor(file, size_t(position));
    uint32_t size = 0;
    if (!rdModularShort(cursor, size) || size > cursor.remaining()) return true;
    if (versionIndex >= kVersionAC1024) {
        // The handles' size before the data (read where the record is opened).
        Handle handleBits;
        int length = 0;
        if (!rdModularHandle(cursor, handleBits, length) || size > cursor.remaining()) return true;
    }
    if (resident && !resident->ensure(cursor.position(), uint64_t(size) + 2)) return false;
    BitReader bits(file.subspan(cursor.position(), size));
    const uint16_t type = versionIndex >= kVersionAC1024 ? rdReadObjectTypeCode(bits) : rdBitShort(bits);
    out.type = bits.overrun() ? 0 : type;
    out.empty = type == 0;
    out.next = std::min<uint64_t>(cursor.position() + size + 2, file.size());
    return true;
}

} // namespace

int Dwg13Objects::readyRecords(uint64_t position, bool passOverEmpty) const {
    ResidentFileBytes* resident = resident_ && resident_->releasing() ? resident_ : nullptr;
    RecordStart start;
    if (!recordStart(file_, position, version_, resident, start)) return -1;
    const uint16_t type = start.type;
    // The records the prologue's reader passes over (rdReadObjectPrologue) are asked for too.
    while (resident && passOverEmpty && start.empty)
        if (!recordStart(file_, start.next, version_, resident, start)) return -1;
    return type;
}

uint16_t Dwg13Objects::peekType(uint64_t position) const {
    // Mostly, in bytes not given back, a record of one size word whose type lies in its first
    // three bytes: read straight.
    if (version_ < kVersionAC1024 && !(resident_ && resident_->releasing()) && position < file_.size() &&
        file_.size() - position >= 2 + 3) {
        const uint32_t size = getLe16(file_.data() + position);
        if (!(size & 0x8000) && size >= 3 && size <= file_.size() - position - 2) {
            const uint8_t* data = file_.data() + position + 2;
            const uint64_t word = uint64_t(data[0]) << 56 | uint64_t(data[1]) << 48 | uint64_t(data[2]) << 40;
            unsigned used = 0;
            return rdBitShortFromWord(word, used);
        }
    }
    const int type = readyRecords(position, false);
    return type < 0 ? 0 : uint16_t(type);
}

bool Dwg13Objects::openAt(uint64_t position, Dwg13Record& out) const {
    // Mostly a whole record of a type other than 0: its size, type and prologue read in one pass.
    ResidentFileBytes* resident = resident_ && resident_->releasing() ? resident_ : nullptr;
    out.prologue.clear();
    if (position < file_.size() && (!resident || resident->ensure(position, kMaxModularShortBytes)) &&
        rdEnterObjectRecord(file_, position, out.bits, out.prologue, version_) &&
        (!resident || resident->ensure(out.prologue.dataPosition, uint64_t(out.prologue.dataSize) + 2))) {
        const uint16_t type = rdReadObjectType(out.bits, version_, out.prologue);
        if (type != 0 && !out.bits.overrun()) {
            out.isEntity = isEntityType(type);
            return rdReadObjectPrologueAfterType(out.bits, version_, out.isEntity, out.prologue) != 0;
        }
    }
    const int type = readyRecords(position, true);
    if (type < 0) {
        out.prologue = ObjectPrologue();
        out.prologue.status = PrologueStatus::Damaged;
        return false;
    }
    out.isEntity = isEntityType(uint16_t(type));
    return rdReadObjectPrologue(file_, position, file_.size(), version_, out.isEntity, out.bits, out.prologue) != 0;
}

bool Dwg13Objects::open(Handle handle, Dwg13Record& out) const {
    uint32_t position = 0;
    if (!rdLocateObjectByHandle(map_, handle, position)) {
        out.prologue = ObjectPrologue();
        return false;
    }
    return openAt(position, out);
}

bool Dwg13Objects::open(Handle handle, size_t place, Dwg13Record& out) const {
    if (place == ObjectMap::kAbsent || place >= map_.placeCount()) return open(handle, out);
    return openAt(map_.positionAt(place), out);
}

Dwg13FieldReader Dwg13Objects::fields(Dwg13Record& record) const {
    Dwg13FieldReader io(record.bits, version_, record.prologue.handle);
    io.setHandleStreamStart(record.prologue.bitSize);
    io.countMismatchesIn(&mismatches_);
    io.countAcisRefusalsIn(acisRefusals_);
    io.setNoExtensionDictionary(record.prologue.noExtensionDictionary);
    if (version_ >= kVersionAC1021) {
        // The texts lie before the handles; the fields end where they start. A record whose
        // string stream cannot be placed reads its texts as empty, and its fields are taken to
        // end at the handles (the count of records that do not end there then has it).
        const StringStreamPlace place = rdLocateStringStream(record.bits, record.prologue.bitSize);
        BitReader strings = record.bits;
        if (place.status == StringStreamStatus::Present) {
            strings.seekBit(place.start);
        } else {
            strings.seekBit(strings.bytes().size() * uint64_t(8));
        }
        io.setStrings(strings, codePage_);
        io.setDataEnd(place.status == StringStreamStatus::Damaged ? record.prologue.bitSize : place.start);
        io.setDataStorage(dataStorage_);
    }
    return io;
}

} // namespace tracemill
