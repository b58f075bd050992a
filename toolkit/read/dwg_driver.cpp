#include "toolkit/read/dwg_driver.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <typeinfo>

#include "toolkit/core/drawing.h"
#include "toolkit/core/in_file.h"
#include "toolkit/core/system_context.h"
#include "toolkit/core/version_index.h"
#include "toolkit/read/dwg12_reader.h"
#include "toolkit/read/dwg13_reader.h"
#include "toolkit/read/dwg2004_sections.h"
#include "toolkit/read/file_recognition.h"
#include "toolkit/read/load_session.h"
#include "toolkit/read/resident_file_bytes.h"

namespace tracemill {
namespace {

inline constexpr int kErrorNoMemoryForFile = 218;

// What a DWG load keeps: the file's bytes and the reader of its family, which works on them.
class DwgLoadState final : public FormatLoadState {
public:
    ResidentFileBytes bytes;  // the file's bytes and room for one byte more
    Dwg2004Sections sections; // a 2004 file's sections, which its reader works on
    std::unique_ptr<FormatDriver> reader;

    std::span<const uint8_t> file() const { return bytes.bytes(); }
};

// Reads the whole file of the load into the state.
bool readFile(LoadSession& session, DwgLoadState& state) {
    std::FILE* file = session.file.get();
    if (!file || dbInFileSeek(file, 0, SEEK_END) != 0) return false;
    const long length = dbInFileTell(file);
    if (length < 0 || dbInFileSeek(file, 0, SEEK_SET) != 0) return false;
    // A block of the system's huge pages where it has them: a large file is then faulted in
    // 2 MiB at a time as it is read, not a page of 4 KiB at a time.
    if (!state.bytes.read(file, size_t(length))) return dbReportError(kErrorNoMemoryForFile, kErrorReasonNoMemory);
    return true;
}

// The reader of the family of a recognised version.
std::unique_ptr<FormatDriver> familyReader(int version, DwgLoadState& state, bool acceptAc1013) {
    if (version < kVersionAC1012) return std::make_unique<Dwg12Reader>(state.file());
    auto reader = std::make_unique<Dwg13Reader>(state.file(), acceptAc1013);
    reader->readFrom(state.bytes);
    return reader;
}

class DwgDriver final : public FormatDriver {
public:
    // `paged`: the driver also reads the newer files ("AC1018", "AC1021", "AC1024", "AC1027",
    // "AC1032").
    explicit DwgDriver(bool paged) : paged_(paged) {}

    // Reads the file, recognises its version and opens the file with the reader of its family
    // (the light file check, which checks only files before R13, runs in Dwg12Reader's open).
    // Signatures of no known version fail with error 8 (286 for "AC1013" while it is not
    // accepted).
    int openHeader(Drawing& drawing) override {
        LoadSession* session = rdLoadSession(drawing);
        if (!session) return 0;
        auto opened = std::make_unique<DwgLoadState>();
        DwgLoadState& s = *opened;
        if (!readFile(*session, s)) return 0;
        session->wholeEntityReader = nullptr;
        session->format = std::move(opened);
        const bool acceptAc1013 = gSystemContext && gSystemContext->acceptAc1013 != 0;
        if (paged_ && s.file().size() >= 6 &&
            dbNewerDwgVersionIndex({reinterpret_cast<const char*>(s.file().data()), 6}) >= kVersionAC1018) {
            if (!rdDwg2004ReadSections(s.file(), s.sections)) return 0;
            s.reader = std::make_unique<Dwg13Reader>(s.sections);
            session->wholeEntityReader = s.reader.get();
            return s.reader->openHeader(drawing);
        }
        const int version = rdDwgVersionIndex(s.file(), acceptAc1013);
        if (version < 0) return 0;
        s.reader = familyReader(version, s, acceptAc1013);
        session->wholeEntityReader = version >= kVersionAC1012 ? s.reader.get() : nullptr;
        const int result = s.reader->openHeader(drawing);
        // The R13-2000 reader reads the file's records one after another from here on and
        // asks for each: what it went through is given back as it goes.
        if (result && version >= kVersionAC1012) s.bytes.startReleasing(session->file.get(), rdDwgFileRelease());
        return result;
    }

    int seekLinetypes(Drawing& d) override { return family(d).seekLinetypes(d); }
    int readLinetype(Drawing& d, LinetypeRecord& r, uint8_t& x) override { return family(d).readLinetype(d, r, x); }
    int seekLayers(Drawing& d) override { return family(d).seekLayers(d); }
    int readLayer(Drawing& d, LayerRecord& r, LinetypeReference& l, uint8_t& x) override {
        return family(d).readLayer(d, r, l, x);
    }
    int seekClasses(Drawing& d) override { return family(d).seekClasses(d); }
    int readClass(Drawing& d, ClassEntry& e) override { return family(d).readClass(d, e); }
    int seekVports(Drawing& d) override { return family(d).seekVports(d); }
    int readVport(Drawing& d, VportRecord& r, uint8_t& x) override { return family(d).readVport(d, r, x); }
    int seekUcss(Drawing& d) override { return family(d).seekUcss(d); }
    int readUcs(Drawing& d, UcsRecord& r, uint8_t& x) override { return family(d).readUcs(d, r, x); }
    int seekAppIds(Drawing& d) override { return family(d).seekAppIds(d); }
    int readAppId(Drawing& d, AppIdRecord& r, uint8_t& x) override { return family(d).readAppId(d, r, x); }
    int seekViews(Drawing& d) override { return family(d).seekViews(d); }
    int readView(Drawing& d, ViewRecord& r, uint8_t& x) override { return family(d).readView(d, r, x); }
    int seekStyles(Drawing& d) override { return family(d).seekStyles(d); }
    int readStyle(Drawing& d, StyleRecord& r, uint8_t& x) override { return family(d).readStyle(d, r, x); }
    int seekBlockRecords(Drawing& d) override { return family(d).seekBlockRecords(d); }
    int readBlockRecord(Drawing& d, BlockRecord& r, uint8_t& x) override { return family(d).readBlockRecord(d, r, x); }
    int seekDimStyles(Drawing& d) override { return family(d).seekDimStyles(d); }
    int readDimStyle(Drawing& d, DimStyleRecord& r, uint8_t& x) override { return family(d).readDimStyle(d, r, x); }
    int seekViewportEntities(Drawing& d) override { return family(d).seekViewportEntities(d); }
    int readViewportEntity(Drawing& d, ViewportEntityHeaderRecord& r) override {
        return family(d).readViewportEntity(d, r);
    }

    int seekSpaceEntities(Drawing& d) override { return family(d).seekSpaceEntities(d); }
    int seekBlockEntities(Drawing& d) override { return family(d).seekBlockEntities(d); }
    int readEntity(Drawing& d, EntityRecord& e, uint8_t& x) override { return family(d).readEntity(d, e, x); }

    int seekObjects(Drawing& d) override { return family(d).seekObjects(d); }
    uint16_t nextObjectCode(Drawing& d) override { return family(d).nextObjectCode(d); }
    int readDictionary(Drawing& d, ObjectRecord& o, uint8_t& x) override { return family(d).readDictionary(d, o, x); }
    int readMlineStyle(Drawing& d, ObjectRecord& o, uint8_t& x) override { return family(d).readMlineStyle(d, o, x); }
    int readGroup(Drawing& d, ObjectRecord& o, uint8_t& x) override { return family(d).readGroup(d, o, x); }
    int readClassObject(Drawing& d, ObjectRecord& o, uint8_t& x) override {
        return family(d).readClassObject(d, o, x);
    }

    EntityRangePosition entityRangePosition(Drawing& d) override { return family(d).entityRangePosition(d); }
    int attachExtendedData(Drawing& d, OwnedStream& x) override { return family(d).attachExtendedData(d, x); }
    int readLayoutBlockRecords(Drawing& d, BlockRecord& model, BlockRecord& paper, uint8_t& found) override {
        return family(d).readLayoutBlockRecords(d, model, paper, found);
    }
    int loadViewports(Drawing& d) override { return family(d).loadViewports(d); }
    Handle highestFileHandle(Drawing& d) override { return family(d).highestFileHandle(d); }
    Handle listedHandle(Drawing& d) override { return family(d).listedHandle(d); }
    int resolveIndexedHeaderRefs(Drawing& d) override { return family(d).resolveIndexedHeaderRefs(d); }
    void endTableLoad(Drawing& d) override { family(d).endTableLoad(d); }
    void endObjectLoad(Drawing& d) override { family(d).endObjectLoad(d); }
    void noteLoadRepairs(Drawing& d) override { family(d).noteLoadRepairs(d); }

private:
    bool paged_;
    // Every operation after the open goes to the family's reader; without a load, or after an
    // open that made none, to a reader that has no file and so finds nothing.
    static FormatDriver& family(Drawing& drawing) {
        LoadSession* session = rdLoadSession(drawing);
        // Asked for every record: the type compared, not searched for as a dynamic cast would.
        FormatLoadState* format = session ? session->format.get() : nullptr;
        auto* state = format && typeid(*format) == typeid(DwgLoadState) ? static_cast<DwgLoadState*>(format) : nullptr;
        if (state && state->reader) return *state->reader;
        static Dwg12Reader empty{std::span<const uint8_t>()};
        return empty;
    }
};

} // namespace

FormatDriver& dbDwgDriver() {
    static DwgDriver driver(false);
    return driver;
}

FormatDriver& dbPagedDwgDriver() {
    static DwgDriver driver(true);
    return driver;
}

void dbInstallDwgReaderTable() {
    if (gSystemContext) gSystemContext->dwgDriver = &dbDwgDriver();
}

} // namespace tracemill
