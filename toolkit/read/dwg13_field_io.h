// Field streams for the record layouts of R13 to 2000 DWG files.
//
// Every layout of this format (header variables, classes, table records, objects, entities) is
// written once, as a function template over a field stream `Io`, and is shared by the reader
// and the writer. A layout calls one method per stored field, named by the field's code (b, bb,
// bs, bl, bd, rc, rs, rl, rd, rd2, bd3, dd, t, bt, be, ext, h ...), and passes the member that
// holds the value. `Io::kReading` marks the few places where the two directions differ: a value
// the writer derives from the record (a flag byte that says which fields follow), or a default
// the reader sets before the fields that may leave it in place.
//
// Dwg13FieldReader is the reading stream over a BitReader. Handle references are read against
// the record's own handle: every code from 6 on is relative to it, whichever field it is in.
// Dwg13Local2000FieldReader reads a record of a 2000 file over a copy of a reader's bits and
// state: held in a local variable of a function that inlines a whole layout, it keeps the
// position in registers, and gives its state back at the end (takeBack); the layouts' R13 and
// R14 forms are left out of what it compiles.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>

#include "toolkit/core/entity_bodies.h"
#include "toolkit/core/geometry_lists.h"
#include "toolkit/core/handle.h"
#include "toolkit/core/owned_stream.h"
#include "toolkit/core/point.h"
#include "toolkit/core/version_index.h"
#include "toolkit/read/dwg13_acis.h"
#include "toolkit/read/dwg_bit_reader.h"
#include "toolkit/read/dwg_handle_refs.h"
#include "toolkit/read/dwg_string_stream.h"

namespace tracemill {

// Text limits of the format's fields.
inline constexpr size_t kDwgNameLimit = 512;
inline constexpr size_t kDwgLongTextLimit = 1024;
inline constexpr size_t kDwgTextValueLimit = 2048;

template <class Bits, bool k2000Only = false> class Dwg13FieldReaderOn {
  public:
    static constexpr bool kReading = true;

    Dwg13FieldReaderOn(BitReader& bits, int versionIndex, Handle ownHandle = Handle())
        : bits_(bits), version_(versionIndex), own_(ownHandle) {}
    // A reader over a copy of another's bits and state.
    template <class Other, bool kOther>
    explicit Dwg13FieldReaderOn(const Dwg13FieldReaderOn<Other, kOther>& other)
        : bits_(other.bits_), version_(other.version_), own_(other.own_), handleStart_(other.handleStart_),
          hasHandleStart_(other.hasHandleStart_), fieldsEnd_(other.fieldsEnd_), mismatches_(other.mismatches_),
          noExtensionDictionary_(other.noExtensionDictionary_), refused_(other.refused_),
          acisRefusals_(other.acisRefusals_) {
        if constexpr (!k2000Only) later_ = other.later_;
    }
    // Takes the position and state of a reader made as a copy of this one, after its reads.
    template <class Other, bool kOther> void takeBack(const Dwg13FieldReaderOn<Other, kOther>& copy) {
        bits_.takePosition(copy.bits_);
        fieldsEnd_ = copy.fieldsEnd_;
        refused_ = copy.refused_;
    }

    BitReader& bits() { return bits_; }
    int version() const { return version_; }
    // R13 and R14 (index 5 and 6) against 2000 (index 7).
    bool isR2000() const { return k2000Only || version_ >= kVersionAC1015; }
    bool isR14() const { return !k2000Only && version_ == kVersionAC1014; }
    bool isR13() const { return !k2000Only && version_ <= kVersionAC1012; }
    // The 2004 form of the layouts (never in the 2000-only reader).
    bool is2004() const { return !k2000Only && version_ >= kVersionAC1018; }
    // 2007 on: texts in a string stream of their own (setStrings).
    bool is2007() const { return !k2000Only && version_ >= kVersionAC1021; }
    // 2010 on: a type code and the handle stream's size in front of each record; entities say
    // which visual styles they name.
    bool is2010() const { return !k2000Only && version_ >= kVersionAC1024; }
    // 2013 on: a bit more after the no-extension-dictionary bit.
    bool is2013() const { return !k2000Only && version_ >= kVersionAC1027; }
    // 2018: attribute types, the annotative part of MTEXT.
    bool is2018() const { return !k2000Only && version_ >= kVersionAC1032; }
    Handle ownHandle() const { return own_; }

    // 2007 on: the texts of the record are read from `strings` (a reader on the same data, placed
    // at the string stream; absent texts read as empty), converted to `codePage`. The fields
    // before them end at `dataEnd`, which handleStream checks instead of the handles' start.
    void setStrings(const BitReader& strings, int codePage) requires(!k2000Only) {
        later_.strings = strings;
        later_.codePage = codePage;
    }
    void setDataEnd(uint64_t bit) requires(!k2000Only) {
        later_.dataEnd = bit;
        later_.hasDataEnd = true;
    }
    // 2007 on, header variables: handles are read from their own stream beside the fields.
    void setHandleReader(BitReader* handles) requires(!k2000Only) { later_.handles = handles; }
    bool overrun() const { return bits_.overrun(); }
    // 2004 entities may give a transparency, which a 2000 drawing cannot keep: the flag given
    // is set when one makes the entity see-through (noteTransparency).
    void noteTransparencyIn(bool* flag) requires(!k2000Only) { later_.transparency = flag; }
    void noteTransparency() {
        if constexpr (!k2000Only)
            if (later_.transparency) *later_.transparency = true;
    }
    // 2004 objects say in their prologue that they have no extension dictionary: its handle is
    // then absent from their handle references.
    void setNoExtensionDictionary(bool absent) { noExtensionDictionary_ = absent; }
    bool noExtensionDictionary() const { return noExtensionDictionary_; }

    template <class T> void b(T& v) { v = T(rdBit(bits_)); }
    template <class T> void bb(T& v) { v = T(rdTwoBits(bits_)); }
    template <class T> void bs(T& v) { v = T(rdBitShort(bits_)); }
    template <class T> void bl(T& v) { v = T(rdBitLong(bits_)); }
    template <class T> void rc(T& v) { v = T(rdRawChar(bits_)); }
    template <class T> void rs(T& v) { v = T(rdRawShort(bits_)); }
    template <class T> void rl(T& v) { v = T(rdRawLong(bits_)); }
    // BLL: a 3-bit count of bytes, then the bytes, low first.
    void bll(uint64_t& v) {
        v = 0;
        const unsigned count = bits_.readBits(3);
        for (unsigned i = 0; i < count; ++i)
            v |= uint64_t(bits_.readByte()) << (8 * i);
    }
    void bd(double& v) { v = rdBitDouble(bits_); }
    void rd(double& v) { v = rdRawDouble(bits_); }
    void rd2(Point2& v) { v = rdRaw2Double(bits_); }
    // 2RD into a 3D point whose z the layout sets otherwise.
    void rd2(Point3& v) {
        const Point2 p = rdRaw2Double(bits_);
        v.x = p.x;
        v.y = p.y;
    }
    void bd2(Point2& v) {
        v.x = rdBitDouble(bits_);
        v.y = rdBitDouble(bits_);
    }
    void bd3(Point3& v) { v = rdBit3Double(bits_); }
    void dd(double& v, double defaultValue) { v = rdBitDefaultDouble(bits_, defaultValue); }
    // T: a text of at most `maxLength` bytes; a longer one is passed over and leaves `v`. Texts
    // end at their first NUL: some writers count a terminating NUL in the length.
    void t(std::string& v, size_t maxLength) {
        if constexpr (!k2000Only) {
            if (is2007()) {
                rdUnicodeText(later_.strings, v, maxLength, later_.codePage);
                return;
            }
        }
        if (bits_.onCopy([&](BitReader& copy) { return rdBitText(copy, v, maxLength); })) {
            const size_t nul = v.find('\0');
            if (nul != std::string::npos) v.resize(nul);
        }
    }
    // Raw bytes.
    void bytes(uint8_t* out, size_t count) {
        bits_.onCopy([&](BitReader& copy) { rdBitRawBytes(copy, out, count); });
    }
    // BL byte count, then that many raw bytes into a stream (none for a count of 0). A count
    // beyond the data left marks the reader overrun and stores nothing.
    void blBytes(OwnedStream& v) {
        const uint32_t count = uint32_t(rdBitLong(bits_));
        v.reset();
        if (count == 0) return;
        if (count > bits_.bitsLeft() / 8) {
            bits_.markOverrun();
            return;
        }
        PagedStream* stream = v.create(kStreamPageSize);
        if (!stream) return;
        stream->bytes.resize(count);
        bits_.onCopy([&](BitReader& copy) { copy.readBytes(stream->bytes.data(), count); });
    }

    // The data bits from here to the start of the handle references (to the end of the data
    // without a known start), packed most significant bit first, with their count.
    void restBits(uint32_t& count, OwnedStream& v) {
        const uint64_t at = bits_.bitPosition();
        const uint64_t limit = fieldsLimit();
        const uint64_t end = hasHandleStart_ && limit >= at && limit <= bits_.bytes().size() * uint64_t(8)
                                 ? limit
                                 : bits_.bytes().size() * uint64_t(8);
        count = uint32_t(end - at);
        v.reset();
        if (count == 0) return;
        PagedStream* stream = v.create(kStreamPageSize);
        if (!stream) return;
        stream->bytes.assign((count + 7) / 8, 0);
        uint32_t whole = count / 8;
        bits_.onCopy([&](BitReader& copy) { copy.readBytes(stream->bytes.data(), whole); });
        if (const unsigned tail = count % 8) stream->bytes[whole] = uint8_t(bits_.readBits(tail) << (8 - tail));
    }

    // The ACIS data of a REGION, 3DSOLID or BODY (`recordType`: its type as the file gives it),
    // up to the handle references. `inStorage` (2013 on): the record says its data lies in the
    // file's data-storage section (setDataStorage), under its handle.
    void acisData(AcisBody& v, uint16_t recordType, uint8_t inStorage) {
        readAcisData(v, rdDwgAcisTypeName(recordType), inStorage);
    }
    // The ACIS data that starts the record of a surface (modeller_surfaces.h) of the class
    // `className`, read as a 3DSOLID's is, into `satText`; the reader stays where it is, for the
    // record to be kept whole as its class's data.
    void surfaceAcisData(OwnedStream& satText, const std::string& className, uint8_t inStorage) {
        // Neither the position nor an overrun of this reading reaches the record's reader.
        const BitReader record = bits_;
        AcisBody acis;
        readAcisData(acis, className, inStorage, AcisKeep::SatTextOnly);
        satText = std::move(acis.satText);
        bits_ = record;
    }
    // Notes the ACIS data not taken, by handle with kind and reason, in the map given (the
    // drawing's).
    void countAcisRefusalsIn(SolidDataRefusals* counts) { acisRefusals_ = counts; }
    // 2013 on: the file's data-storage section, which must outlive the reader (none: records that
    // look for their data there are told the file has none).
    void setDataStorage(const DwgDataStorage* storage) requires(!k2000Only) { later_.dataStorage = storage; }

    // The handle references of a record start where its prologue says (the record's size in
    // bits); the fields before may end short of it in files whose writer knows fields this
    // reader does not. Without a known start the handles follow the fields.
    void setHandleStreamStart(uint64_t bit) {
        handleStart_ = bit;
        hasHandleStart_ = true;
    }
    void handleStream() {
        fieldsEnd_ = bits_.bitPosition();
        if (!hasHandleStart_) return;
        if ((refused_ || fieldsEnd_ != fieldsLimit()) && mismatches_) ++*mismatches_;
        if (handleStart_ <= bits_.bytes().size() * uint64_t(8)) bits_.seekBit(handleStart_);
    }
    // Counts the records whose fields do not end where their handles start (a layout that the
    // file's writer extended, or damage).
    void countMismatchesIn(uint32_t* counter) { mismatches_ = counter; }
    // Where the fields ended, and whether that is the handle stream's start.
    uint64_t fieldsEnd() const { return fieldsEnd_; }
    bool fieldsEndAtHandles() const {
        return !refused_ && (!hasHandleStart_ || fieldsEnd_ == fieldsLimit());
    }
    // The layout met a form of the record it does not know (a value no file has shown): the
    // record counts as one whose fields do not end where they should.
    void refuse() { refused_ = true; }
    // Bits left for handle references.
    uint64_t handleBitsLeft() const { return bits_.bitsLeft(); }

    // An extrusion stored as 3BD, normalised: with x and y both 0, z becomes 1 or -1 by its
    // sign (0 gives -1).
    void ext(Point3& v) {
        v = rdBit3Double(bits_);
        normaliseExtrusion(v);
    }
    // The 2000 extrusion: one bit, 1 for (0, 0, 1), else 3BD as ext.
    void be(Point3& v) {
        if (rdBit(bits_)) {
            v = Point3{0.0, 0.0, 1.0};
            return;
        }
        ext(v);
    }
    // The 2000 thickness: one bit, 1 for 0.0, else BD.
    void bt(double& v) { v = rdBit(bits_) ? 0.0 : rdBitDouble(bits_); }

    // H: a handle reference (the code is the writer's; the reader takes any code, resolving the
    // relative ones against the own handle).
    void h(Handle& v, unsigned /*code*/) {
        if constexpr (!k2000Only) {
            if (later_.handles) {
                v = rdReadRelativeHandle(*later_.handles, own_);
                return;
            }
        }
        v = rdReadRelativeHandle(bits_, own_);
    }
    // A handle that stays among the fields when the handles have a stream of their own (the
    // header's HANDSEED).
    void dataHandle(Handle& v) { v = rdReadRelativeHandle(bits_, own_); }
    // A reference the writer may give relative to the own handle (an owner, the entities before
    // and after in a chain): read as any other.
    void rel(Handle& v, unsigned code) { h(v, code); }
    // A handle reference that keeps its kind (1 soft pointer, 2 hard pointer, 3 soft owner, 4
    // hard owner).
    void href(ObjectReference& v) {
        const uint8_t code = peekCode();
        v.handle = rdReadRelativeHandle(bits_, own_);
        v.kind = uint8_t(((code >> 4) & 3) + 1);
    }

    static void normaliseExtrusion(Point3& v) {
        if (v.x == 0.0 && v.y == 0.0) v.z = v.z > 0.0 ? 1.0 : -1.0;
    }

  private:
    template <class, bool> friend class Dwg13FieldReaderOn;

    // Where the fields end: the string stream's start (2007 on) or the handles' start.
    uint64_t fieldsLimit() const {
        if constexpr (!k2000Only)
            if (later_.hasDataEnd) return later_.dataEnd;
        return handleStart_;
    }

    uint8_t peekCode() {
        const uint64_t at = bits_.bitPosition();
        const uint8_t code = bits_.readByte();
        bits_.seekBit(at);
        return code;
    }

    static constexpr int kStreamPageSize = 4096;

    // The ACIS data at the reader's position, read on a copy up to the handle references; a
    // refusal is noted under the record's handle with `kindName`.
    void readAcisData(AcisBody& v, const std::string& kindName, uint8_t inStorage, AcisKeep keep = AcisKeep::Whole) {
        const uint64_t size = bits_.bytes().size() * uint64_t(8);
        const uint64_t end = hasHandleStart_ && fieldsLimit() <= size ? fieldsLimit() : size;
        std::string refusal;
        const DwgDataStorage* storage = nullptr;
        if constexpr (!k2000Only) storage = later_.dataStorage;
        bits_.onCopy([&](BitReader& copy) {
            if (inStorage) {
                rdDwg13ReadStoredAcisData(copy, end, storage, own_.value, v, &refusal, keep);
            } else {
                rdDwg13ReadAcisData(copy, end, v, &refusal, keep);
            }
        });
        if (!refusal.empty() && acisRefusals_) (*acisRefusals_)[own_] = {kindName, std::move(refusal)};
    }

    Bits bits_;
    int version_;
    Handle own_;
    uint64_t handleStart_ = 0;
    bool hasHandleStart_ = false;
    uint64_t fieldsEnd_ = 0;
    uint32_t* mismatches_ = nullptr;
    bool noExtensionDictionary_ = false;
    // What only files from 2004 on set; a 2000 reader carries none of it, so that making one
    // from another (each entity of a 2000 file) copies only what it reads.
    struct From2007 {
        BitReader strings;
        int codePage = 0;
        BitReader* handles = nullptr;
        uint64_t dataEnd = 0;
        bool hasDataEnd = false;
        const DwgDataStorage* dataStorage = nullptr;
        bool* transparency = nullptr;  // noteTransparencyIn
    };
    struct None {};
    [[no_unique_address]] std::conditional_t<k2000Only, None, From2007> later_;
    bool refused_ = false;
    SolidDataRefusals* acisRefusals_ = nullptr;
};

using Dwg13FieldReader = Dwg13FieldReaderOn<BitReader&>;
using Dwg13Local2000FieldReader = Dwg13FieldReaderOn<BitReader, true>;

} // namespace tracemill
