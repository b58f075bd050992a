// What the DXF reader keeps for one load: its group input, the section index that the open
// builds in one pass over the file, and the per-record working state of the record readers.
// The later passes seek straight to what they need through the index.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "toolkit/codec/bit_writer.h"
#include "toolkit/core/handle.h"
#include "toolkit/core/owned_stream.h"
#include "toolkit/core/point.h"
#include "toolkit/core/symbol_table_list.h"
#include "toolkit/core/table_records.h"
#include "toolkit/read/dxf_group_reader.h"
#include "toolkit/read/load_session.h"
#include "toolkit/read/short_name.h"

namespace tracemill {

struct Drawing;

// The largest extended data of one record the reader keeps; what lies beyond is reported
// through the error callback (5) and dropped.
inline constexpr size_t kMaxRecordXData = 32768;

// One table of the TABLES section.
struct DxfTableIndex {
    int64_t firstRecord = 0;  // position of the first (0, kind) group; 0 when none
    int32_t count = 0;
};

struct DxfSectionIndex {
    bool headerSeen = false;
    bool tablesSeen = false;  // only the first TABLES section is read
    bool eofSeen = false;
    std::array<DxfTableIndex, kSymbolTables.size()> tables{};  // by SymbolTable
    int64_t entitiesStart = 0;
    int64_t entitiesEnd = 0;
    std::vector<int64_t> viewports;  // positions of the (0, "VIEWPORT") groups of ENTITIES
    int64_t blocksStart = 0;
    std::vector<int64_t> blocks;     // positions of the (0, "BLOCK") groups of BLOCKS
    int64_t classesStart = 0;
    int64_t objectsStart = 0;
    int64_t dataStorageStart = 0;  // the first ACDSDATA section: the solids' modeller data from 2013 on
    int64_t thumbnailStart = 0;    // the first THUMBNAILIMAGE section: the preview bitmap
    int64_t objectsEnd = 0;        // where the OBJECTS section ends (its ENDSEC, or what stands for it)
    int64_t classCount = 0;   // (0, "CLASS") groups of the CLASSES sections
    int64_t objectCount = 0;  // code-0 groups of the OBJECTS section
    bool sectionFound = false;  // a section of a name the walk knows
};

// What the open's walk repaired of the file's sections, or passed over, told with the load's
// repairs (the DXF driver's noteLoadRepairs): a damaged or missing SECTION or ENDSEC group, a
// section of a name the walk does not know, groups outside every section; and of the blocks,
// which the walk and the block entity pass repair: a damaged BLOCK group, a damaged or missing
// ENDBLK group.
enum class DxfStructureRepair : uint8_t {
    DamagedStart,    // a code-0 group that is not "SECTION" before a section's name: read as SECTION
    MissingStart,    // a section's name without a SECTION group before it: the section starts there
    DamagedEnd,      // a section's last code-0 group, with nothing after it but the next section or
                     // the EOF group: read as ENDSEC
    MissingEnd,      // a section that runs into the next SECTION or the EOF group: it ends there
    UnknownSection,  // a section of a name the walk does not know: passed over
    SkippedGroups,   // groups outside every section: passed over
    DamagedBlockStart,  // a code-0 group that is not "BLOCK" where a block must begin (the BLOCKS
                        // section's first, or the first after an ENDBLK): read as BLOCK
    DamagedBlockEnd,    // a block's last record of a name no entity has, with the next BLOCK or
                        // the section's end after it: read as ENDBLK
    MissingBlockEnd,    // a block that runs into the next BLOCK or the section's end: it ends there
    Count,
};
// Each kind of repair: how often, and the first: where its group starts, the section, the
// group's code and text.
struct DxfStructureNote {
    uint64_t count = 0;
    int64_t position = 0;
    std::string section;
    uint16_t code = 0;
    std::string text;
};
using DxfStructureNotes = std::array<DxfStructureNote, size_t(DxfStructureRepair::Count)>;

// How the reader reads an entity of a (0, name) group.
struct DxfEntityKind {
    enum Reader : uint8_t { Unknown, Fixed, OwnClass, ClassData, Proxy };
    Reader reader = Unknown;
    uint16_t type = 0;  // the entity type code (a class number for class-based kinds)
};

// Where the open's walk over the sections stands. The walk pauses at the ENTITIES section: the
// space entity pass reads the section anyway, so it notes where the section ends (and its
// VIEWPORT groups) and the walk goes on from there once the pass is done (dxf_open.cpp).
enum class DxfOpenWalk : uint8_t {
    Whole,     // the walk went over the whole file
    Paused,    // at the ENTITIES section; the rest is walked after the space entity pass
    Finished,  // a paused walk that went on to the end, or failed
};

class DxfLoadState : public FormatLoadState {
public:
    DxfGroupReader reader;
    DxfSectionIndex index;
    DxfOpenWalk openWalk = DxfOpenWalk::Whole;
    // Where the (0, "ENDSEC") group that the space entity pass of a paused walk met starts and
    // where the group after it starts; 0 until the pass met one.
    int64_t entitiesEndSeen = 0;
    int64_t afterEntitiesEnd = 0;
    // The pass met a SECTION or the EOF group before the section's ENDSEC: the file is loaded
    // again with the whole walk first, which finds where the damaged section ends.
    bool entitiesEndMissing = false;
    DxfStructureNotes structure;
    // The entities of the sections passed over because the reader knows no entity of their
    // (0, name) group (a damaged name, or a kind this program does not read), each once by
    // where its group starts: the load tells them with its repairs, the first with its name.
    DxfNotANumber unknownEntities;
    // The records that held a second handle group, each once by where that group starts (the
    // position after it in an ASCII file), with the first's handle text: the (0, name) group
    // between two records was damaged and the two were read as one (rdDxfTakeCommonGroup).
    DxfNotANumber secondHandles;
    // The (0, name) group that ended the entity read last, still in `reader.group` with the
    // input back at its start: where it starts and ends (start -1: none held). The next entity
    // begins with it instead of reading it again; a seek lets it go.
    int64_t heldRecordStart = -1;
    int64_t heldRecordEnd = 0;

    // Progress of the open's walk.
    int64_t fileLength = 0;
    int64_t progressStep = 0;
    int64_t progressThreshold = 0;
    int16_t progressPercent = 0;
    uint16_t groupCounter = 0;

    // The extended data of the record being read, in the raw DXF item form.
    std::vector<uint8_t> xdata;
    bool xdataOverflowReported = false;

    // Block reading: the next BLOCK offset to read, the offset of each block's BLOCK entity by
    // the block record's handle, and the BLOCK_RECORD entries by name (upper case).
    size_t nextBlock = 0;
    std::unordered_map<std::string, int64_t> blockOffsets;
    bool blockRecordsRead = false;
    std::unordered_map<std::string, BlockRecord> blockRecords;
    bool blockMode = false;
    bool blockMissing = false;    // the block positioned at has no BLOCK in the file
    int64_t blockStart = -1;      // where the (0, "BLOCK") group of the block positioned at starts
    bool objectsMissing = false;  // the file has no OBJECTS section

    // The highest record handle of the file, once walked for (rdDxfHighestHandle).
    bool highestHandleWalked = false;
    Handle highestHandle;

    // The viewport entity table of R12 files.
    size_t nextViewport = 0;

    // Entity kinds by (0, name) text, found once; the kinds of short names met lately in slots
    // by a hash of the name's words. With 128 slots the usual kinds each have a slot of their
    // own (with 16, ARC and LWPOLYLINE shared one, and a drawing of both went to the map for
    // every other entity).
    std::unordered_map<std::string, DxfEntityKind> entityKinds;
    struct RecentKind {
        ShortName name;
        DxfEntityKind kind;
    };
    static constexpr int kRecentKindBits = 7;
    std::array<RecentKind, size_t(1) << kRecentKindBits> recentKinds{};

    // The bit writer of class-based records kept as bit-coded data.
    BitWriter bits;
    // The classes the reader added for record names the file declares no class for.
    std::vector<uint16_t> classesMadeForNames;

    // The vertices of the LWPOLYLINE being read while each carries only its point, as they
    // come (the entity reader's room, kept from one polyline to the next).
    std::vector<Point2> barePoints;

    DxfGroup& group() { return reader.group; }
};

// The DXF state of a drawing being loaded (its session must hold one).
DxfLoadState& dxfState(Drawing& drawing);

} // namespace tracemill
