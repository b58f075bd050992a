// The reader of R13 to 2000 DWG files ("AC1012", "AC1014", "AC1015") behind the reader
// operations of the load (FormatDriver): the open with the file structure and the header
// variables, the table passes through the table-control objects, the block records, the entity
// walks of the two spaces and of every block, and the objects pass. One reader serves one load:
// it holds the file in memory and everything it found in it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "toolkit/core/format_driver.h"
#include "toolkit/core/object_record.h"
#include "toolkit/core/unread_records_note.h"
#include "toolkit/read/dwg13_entity_walk.h"
#include "toolkit/read/dwg13_file_header.h"
#include "toolkit/read/dwg13_header_layout.h"
#include "toolkit/read/dwg13_object_source.h"
#include "toolkit/read/dwg13_table_layouts.h"
#include "toolkit/read/dwg2004_sections.h"
#include "toolkit/read/dwg_data_storage.h"

namespace tracemill {

// No record of the file can be read: neither a table control nor the block record of either
// space (the object map or the records themselves are damaged).
inline constexpr int kErrorDwgNoRecordReadable = 358;

class Dwg13Reader : public FormatDriver {
  public:
    // The file's bytes; they must outlive the reader. `acceptAc1013` lets "AC1013" files be
    // read as "AC1014".
    explicit Dwg13Reader(std::span<const uint8_t> file, bool acceptAc1013 = true)
        : file_(file), acceptAc1013_(acceptAc1013) {}
    // A 2004 file by its sections (which must outlive the reader): its records are read in
    // their 2004 form and the drawing becomes a 2000 drawing. Its entities are found through the
    // lists of their owners instead of chain links.
    explicit Dwg13Reader(const Dwg2004Sections& sections) : file_(sections.objects), sections_(&sections) {}

    TRACEMILL_FORMAT_DRIVER_OPERATIONS

    // The viewport pass after the load: each VIEWPORT of paper space that a viewport entity
    // header names gets its number in the chain (1 for the paper-space viewport itself, which
    // the viewport index then holds first) and its header's handle.
    int loadViewports(Drawing& drawing) override;
    // The block records of the two spaces, read at the open (found: 1 model space, 2 paper space).
    int readLayoutBlockRecords(Drawing& drawing, BlockRecord& model, BlockRecord& paper, uint8_t& found) override;

    // The raw extended data of a record becomes stored items; its application and layer
    // references (by handle) wait for the end of the load.
    int attachExtendedData(Drawing& drawing, OwnedStream& xdata) override;
    // The highest handle of the file's object map.
    Handle highestFileHandle(Drawing&) override { return objects_.map().highest(); }
    // The handle the object map lists the record read last under.
    Handle listedHandle(Drawing&) override { return listed_; }
    // The records of the file that could not be read, and how a damaged object map was mended
    // (Drawing::unreadRecords).
    void noteLoadRepairs(Drawing& drawing) override;

    // The file's bytes held by the load, which gives them back as they are read once releasing
    // starts (ResidentFileBytes::startReleasing).
    void readFrom(ResidentFileBytes& bytes) { objects_.readFrom(&bytes); }

    // The block whose entities the next seekBlockEntities positions at (during a load, the
    // load's current block).
    void setCurrentBlock(Handle block) { currentBlock_ = block; }
    // The block records of the two spaces, read at the open.
    const BlockRecord& modelSpaceRecord() const { return modelSpace_; }
    const BlockRecord& paperSpaceRecord() const { return paperSpace_; }

    // What the reader met in the file and passed over: records it could not read or that held
    // another kind of object than expected.
    uint32_t skippedRecords() const { return unread_.unreadRecords; }
    const Dwg13Objects& objects() const { return objects_; }

  private:
    // The handles of one table walk and where it stands.
    struct TableWalk {
        HandleList handles;
        size_t next = 0;
    };

    // The file structure: the header variables, the preview, the object map and the classes.
    int openStructure(Drawing& drawing);
    int openSections(Drawing& drawing);
    // 2013 on: the data-storage section of the file (or why it cannot be used).
    void openDataStorage();
    // 2004: the entity after each entity of an owner's list.
    void listSuccessors(const HandleList& owned);
    void takeSequenceLayer(EntityRecord& entity);
    int readControls(Drawing& drawing);
    int readSpaceBlocks(Drawing& drawing);
    // The next handle of a table walk; false at its end.
    bool nextHandle(TableWalk& walk, Handle& out);
    // Reads records of a table until one is read or the walk ends (the record then marks the
    // end of the table).
    template <class Record, class Read> int readNextRecord(TableWalk& walk, Record& record, Read read);
    // A record the file names that could not be read, or holds another kind of object than
    // expected, is passed over: counted, the first kept.
    void passOver(Handle handle);
    // An entity record that cannot be read, at a place of the map (ObjectMap::kAbsent for a
    // handle the map lacks): passed over, once whichever walk or search meets it.
    void passOverEntity(Handle handle, size_t place);
    // Whether an entity the walk reached belongs where the walk is (its kind, mode and owner): a
    // damaged link, or a damaged type, may lead to an entity of another space or block.
    bool belongsToWalk(Handle handle, uint16_t kind, const Dwg13EntityLinks& links) const;
    // Whether an entity just read under `handle` is damaged where it matters to the walk: it
    // holds another handle, or the link the walk follows from it leads nowhere before the end of
    // its chain, and its record does not match its CRC.
    bool damagedEntity(Handle handle, const EntityRecord& entity, const Dwg13EntityLinks& links);
    // Whether a record read does not match its CRC, in a file whose records keep their CRCs
    // (R13-2000; the records of a 2004 file's sections are not checked).
    bool damagedRecord(const ObjectPrologue& prologue);
    // Where a broken chain goes on (Dwg13EntityWalk::onBreak): the entity whose previous link
    // names the one the chain broke at or read last, else the first by handle, of those of the
    // walk's owner that no walk has read.
    Handle resumeChain(Handle lastRead, Handle brokenAt);
    // The owner of the chain walked: the block record of the block or of the space.
    Handle walkOwner() const;
    // Once a load, at the first break: the entities of the map that no walk has read, by owner.
    void findUnchainedEntities();

    std::span<const uint8_t> file_;
    bool acceptAc1013_ = true;
    const Dwg2004Sections* sections_ = nullptr;
    std::unordered_map<uint64_t, Handle> successors_; // 2004: by entity, the next of its owner's list
    Dwg13FileHeader fileHeader_;
    Dwg13HeaderHandles headerHandles_;
    Dwg13Objects objects_;
    DwgDataStorage dataStorage_; // 2013 on: where solids keep their ACIS data
    std::vector<ClassEntry> classes_;
    size_t nextClass_ = 0;
    std::array<TableWalk, kDwgControlCount> tables_;
    uint16_t symbolTableRecordClass_ = 0;

    BlockRecord modelSpace_;
    BlockRecord paperSpace_;
    Dwg13BlockLinks modelLinks_;
    Dwg13BlockLinks paperLinks_;
    // Whether the block records of the spaces were read: the entities of a space whose record
    // could not be read are found through the map (findUnchainedEntities).
    bool modelSpaceRead_ = false;
    bool paperSpaceRead_ = false;
    // Per block record read: its entity handles, base point and external-reference path.
    struct BlockPlace {
        Dwg13BlockLinks links;
        Point3 basePoint;
        std::string xrefPath;
    };
    std::unordered_map<uint64_t, BlockPlace> blocks_;
    Handle currentBlock_;

    Dwg13EntityWalk walk_;
    Dwg13EntityReaderState entityState_;
    // The layer and linetype of the INSERT or POLYLINE whose sub-entities are being read.
    Handle sequenceLayer_;
    Handle sequenceLinetype_;
    uint32_t entitiesRead_ = 0;
    uint32_t entityRecords_ = 0;
    bool walkingBlock_ = false;
    Handle blockEntity_;    // the BLOCK and ENDBLK of the block walked
    Handle endBlockEntity_;

    // The entities no chain reached when a chain first broke (findUnchainedEntities): by owner
    // (the block record of a block or of a space) and handle, with where the walk of each owner
    // stands in them; and each by the entity its previous link names.
    struct Unchained {
        uint64_t owner = 0;
        Handle handle;
        bool operator<(const Unchained& other) const {
            return owner != other.owner ? owner < other.owner : handle < other.handle;
        }
    };
    bool unchainedFound_ = false;
    int crcsKept_ = -1; // whether the file's records keep their CRCs; -1 until asked
    Handle insertBlock_; // the block the INSERT read last names, which the drawing has
    std::vector<Unchained> unchained_;
    std::unordered_map<uint64_t, size_t> unchainedNext_;
    std::unordered_map<uint64_t, Unchained> unchainedAfter_;

    HandleList objectList_;
    size_t nextObject_ = 0;
    ObjectRecord pendingObject_; // read by nextObjectCode, handed out by the read that follows
    uint8_t pendingHasXData_ = 0;

    TableWalk viewportHeaders_;
    // The VIEWPORT entities of the header chain, in chain order, and whether each is on.
    struct ChainedViewport {
        Handle viewport;
        bool on = false;
    };
    std::vector<ChainedViewport> viewportChain_;
    Handle unlinkedHeader_; // the first header of the control that names no viewport
    bool firstViewportHeader_ = true;

    // The records passed over, and how the object map read.
    UnreadRecordsNote unread_;
    Handle listed_;
};

} // namespace tracemill
