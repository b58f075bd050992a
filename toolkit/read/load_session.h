// The state of one load: everything the loader and the format driver keep while a drawing
// file is read into a Drawing, and nothing beyond it. The loader owns the session and points
// the drawing at it for the load's duration, so a driver operation (which takes only the
// drawing) finds its state there, and a load started while another drawing is open or loading
// never disturbs that one.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "toolkit/core/entity_record.h"
#include "toolkit/core/handle.h"
#include "toolkit/core/header_block.h"
#include "toolkit/core/in_file.h"
#include "toolkit/core/version_index.h"
#include "toolkit/read/short_name.h"

namespace tracemill {

struct BlockNode;
struct Drawing;
class FormatDriver;

// What a format driver keeps for one load (its input, its section index, ...). The driver's
// open operation creates it in the session.
class FormatLoadState {
public:
    virtual ~FormatLoadState() = default;
};

// The linetype positions of files before R13 that stand for BYLAYER and BYBLOCK.
inline constexpr int32_t kLinetypeIndexByLayer = 32767;
inline constexpr int32_t kLinetypeIndexByBlock = 32766;

// The table records an entity refers to, as its file names them; the entity section reader
// turns them into handles. DXF names records by name, files before R13 by their position in
// the table (-1: the file gave none).
// The linetype of a DXF entity that names none.
inline constexpr std::string_view kDxfEntityLinetype = "ByLayer";

struct EntityReferences {
    std::string layer;
    std::string linetype;
    std::string textStyle;
    std::string dimStyle;
    std::string block;
    std::string shape;
    std::string mlineStyle;
    int32_t layerIndex = -1;
    int32_t linetypeIndex = -1;
    int32_t textStyleIndex = -1;
    bool hasTextStyle = false;  // the kind carries a text style reference
    bool hasDimStyle = false;   // ... a dimension style reference
    bool hasBlock = false;      // ... a block reference (INSERT, DIMENSION)
    bool hasMlineStyle = false;
    // No linetype named: the DXF entity's default linetype, kDxfEntityLinetype (`linetype` is
    // left empty).
    bool entityLinetype = false;

    void reset() {
        layer.clear();
        layer.push_back('0');
        linetype.clear();
        textStyle.clear();
        dimStyle.clear();
        block.clear();
        shape.clear();
        mlineStyle.clear();
        layerIndex = linetypeIndex = textStyleIndex = -1;
        hasTextStyle = hasDimStyle = hasBlock = hasMlineStyle = entityLinetype = false;
    }
};

// A reference of extended data to an application (1001) or a layer (1003) that is resolved
// once every table is loaded. While a load runs, the 8-byte value of every 1001 and 1003 item
// of a record's extended data is the number of its entry here.
struct PendingXDataRef {
    enum Kind : uint8_t { Application = 0, Layer = 1 };
    Kind kind = Application;
    std::string name;  // DXF
    Handle handle;     // R13-2000 DWG
    int32_t index = -1;  // DWG before R13: the position in the table
};

// The open sequence of a POLYLINE or INSERT in the entity section: the VERTEX, ATTRIB and
// SEQEND entities that follow take over some of its properties.
struct EntitySequence {
    enum State : uint8_t { None, Polyline, Insert };
    State state = None;
    std::string layer;
    int16_t colour = 0;
    uint8_t paperSpace = 0;
};

// The default widths of the 2D POLYLINE whose vertices are being read, in files that list a
// polyline's vertices after it (DXF, DWG before R13).
struct PolylineWidths {
    bool open = false;  // a 2D POLYLINE opened a sequence that no SEQEND has closed yet
    double start = 0.0;
    double end = 0.0;
};

// Hashes names for lookups by std::string_view without making a string.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

// Table records already found by name: every name by its upper-case form and by each spelling
// met, and the names asked for lately as they were written, so that entities on a few layers
// cost a short hash and one comparison each and a name met before costs no case conversion.
struct NameLookupCache {
    std::unordered_map<std::string, Handle, NameHash, std::equal_to<>> bySpelling;
    std::unordered_map<std::string, Handle> byUpperName;
    // Names found lately, in two slots for each hash of the spelling modulo the pairs' count
    // (the name met last first): entities that go through a drawing's layers in turn find
    // theirs without the maps, though two of the names have the same hash.
    struct Recent {
        std::string name;
        ShortName key;  // the name's bytes, when it is short
        Handle handle;  // null while the slot is empty
    };
    std::array<Recent, 2 * 32> recent;
};

struct LoadSession {
    std::string path;
    InFilePtr file;
    int32_t fileLength = 0;
    uint8_t openMode = 1;  // 2: entity kinds switched off in the context are dropped
    bool loading = false;

    // Set by the open operation of the driver.
    bool handlesEnabled = false;     // the file's HANDLING
    bool versionDefaulted = false;   // DXF: the header named no known version
    int16_t visretain = 0;
    HeaderEntryNames currentNames;   // DXF: the header's current entry names
    int16_t currentLinetypeIndex = 0;
    // DXF: the open walks the whole file before any pass (no pause at ENTITIES), and a paused
    // walk met a section after ENTITIES that the passes before it needed: load again so.
    bool openWalksWholeFile = false;
    bool loadAgainWalkingWholeFile = false;

    // The entity passes.
    bool spaceNewHandles = false;
    bool blockNewHandles = false;
    int16_t progressStep = 0;
    int32_t loadError = 0;  // set by the entity reader; ends an entity pass as a failure
    EntityReferences entityRefs;   // filled by the driver for each entity
    bool entitySkipped = false;    // the driver read something that is no entity to store
    // The entity read last gives a transparency of its own (files of 2004 on), which the
    // drawing cannot keep: counted when it is stored (Drawing::transparenciesNotKept).
    bool entityTransparency = false;
    // Set by the open of a driver whose file names an entity's table records by handle and
    // whose reader fills each entity record whole, header and body, and skips nothing (R13-2000
    // DWG): the entity passes read through it straight into `entityRecord`, one record for the
    // load, and have no reference to resolve.
    FormatDriver* wholeEntityReader = nullptr;
    EntityRecord entityRecord;
    EntitySequence sequence;
    PolylineWidths polylineWidths;
    Handle currentBlock;           // the block whose entities are read
    Handle lastInsertBlock;        // the block of the INSERT placed last
    BlockNode* lastInsertBlockNode = nullptr;  // and its node
    // An INSERT with attributes was not placed: its ATTRIBs and SEQEND, which follow it, are not
    // placed either.
    bool unplacedInsertChildren = false;
    // The entity placed last opens or continues a sequence (an INSERT or POLYLINE, or an ATTRIB or
    // VERTEX after one): only then may an ATTRIB, VERTEX or SEQEND of a DXF file be placed.
    bool sequenceOpen = false;
    // A POLYLINE was stored: only then can a vertex sequence be left without its SEQEND, and
    // the lists are walked for one after the passes.
    bool polylineStored = false;
    std::string currentBlockName;

    // Table records already found by name or position.
    NameLookupCache layerCache;
    NameLookupCache linetypeCache;
    NameLookupCache styleCache;
    NameLookupCache dimStyleCache;
    NameLookupCache blockCache;  // its recent names alone
    int32_t lastLayerIndex = -1;
    Handle lastLayer;
    int32_t lastLinetypeIndex = -1;
    Handle lastLinetype;
    // The linetype record of the name an entity without a linetype group has
    // (kDxfEntityLinetype), found once.
    std::optional<Handle> entityLinetype;

    // Extended-data references resolved after the load.
    std::vector<PendingXDataRef> pendingXDataRefs;

    // Records a reader met but could not place in the database (unknown kinds, entities that
    // refer to nothing); reported with the drawing.
    uint32_t unplacedRecords = 0;
    // The INSERT entities of a DXF file left out because they name a block the file does not
    // have (a damaged name), told with the load's repairs: how many, and the first one's name.
    uint32_t insertsOfMissingBlocks = 0;
    std::string firstMissingBlock;

    std::unique_ptr<FormatLoadState> format;
};

// The session of a drawing while it loads; null otherwise.
LoadSession* rdLoadSession(Drawing& drawing);

} // namespace tracemill
