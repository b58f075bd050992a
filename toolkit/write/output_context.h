// The state of one save: the output file, the header copy the writers write from, the target
// version and format, and the working state of the writer that runs. wrOpenOutput makes it;
// the context owns its file and closes it exactly once: a finished writer closes it through
// wrCloseOutput (which puts the file in place of the target), and a context freed with its
// file still open discards the file, so a failed save leaves the target as it was.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "toolkit/core/handle.h"
#include "toolkit/core/handle_tree.h"
#include "toolkit/core/header_block.h"
#include "toolkit/core/lwpolyline_conversion.h"
#include "toolkit/core/out_file.h"
#include "toolkit/write/dwg13/write_state.h"
#include "toolkit/write/file_code_page.h"
#include "toolkit/write/handle_bit_set.h"

namespace tracemill {

// Formats of a save.
inline constexpr uint8_t kSaveFormatDwg = 0;
inline constexpr uint8_t kSaveFormatAsciiDxf = 1;
inline constexpr uint8_t kSaveFormatBinaryDxf = 2;

// A decimals setting of a DXF save that asks for every real with as many digits as it takes to
// read back the same double (any value outside 0-16 asks for it).
inline constexpr int16_t kDxfRoundTripDecimals = -1;

// The number settings of a DXF save: the keep-negative-zero switch, the decimal places of
// ASCII reals (or the round-trip form) and the force-Z switch, with the formats built from them.
struct DxfNumberFormat {
    int16_t keepNegativeZero = 0;
    int16_t precision = 6;         // decimals of ASCII reals when not `roundTrip`
    bool roundTrip = false;        // ASCII reals read back as the same double
    int16_t integerWidth = 6;      // columns of 8- and 16-bit integers
    int16_t forceZ = 0;
    // 0.5 x 10^-precision, 0 in the round-trip form: a real within it of 0 is written as 0.0, and
    // one within it of a group's default is left out as the default.
    double zeroThreshold = 5e-7;
    double angleTolerance = 8.726646259971647e-9;

    // Whether a value is written as 0 (or as 1), and so is left out where 0 (or 1) is the default:
    // exact in the round-trip form, within the threshold with fewer decimals.
    bool isZero(double value) const { return value == 0.0 || (value < zeroThreshold && -value < zeroThreshold); }
    bool isOne(double value) const { return isZero(value - 1.0); }
    bool isZeroAngle(double radians) const {
        return radians == 0.0 || (radians < angleTolerance && -radians < angleTolerance);
    }
};

// The budget of one external-reference block: the fewest characters its dependent names may
// keep before the bar (rebuilt before every save below "AC1015").
struct XrefNameBudget {
    Handle block;
    int32_t budget = 0;
    std::string name;
};

// The block whose definition the DXF writer is writing (its BLOCK entity takes these).
struct DxfCurrentBlock {
    std::string name;
    uint8_t flags = 0;
    int32_t number = 0;
    std::string description;
    std::string xrefPath;
    uint8_t xrefState = 0;
    bool isPaperSpace = false;  // the drawing's own paper-space block
};

// The name of the last handle a resolver was asked for, as the file carries it.
struct DxfNameCache {
    Handle handle;
    bool valid = false;
    std::string name;  // converted for the version when symbol names are
};

struct OutputContext {
    OutputContext() = default;
    ~OutputContext() = default;
    OutputContext(const OutputContext&) = delete;
    OutputContext& operator=(const OutputContext&) = delete;

    uint8_t format = kSaveFormatDwg;  // 0 DWG, 1 ASCII DXF, 2 binary DXF
    uint8_t isDxf = 0;                // 1 for both DXF forms
    int16_t versionIndex = 0;
    OutFilePtr file;                  // open from wrOpenOutput to wrCloseOutput
    HeaderBlock header;               // the drawing's header with the output version stamped
    std::vector<uint8_t> scratch;
    // Pre-R13 DWG: the record sizes of the ten symbol tables of the version row.
    std::array<uint16_t, 10> tableRecordSizes{};
    std::array<int32_t, 10> tableRecordCounters{};
    // The linetype codes that stand for BYLAYER and BYBLOCK.
    int16_t byLayerLinetypeCode = 0;
    int16_t byBlockLinetypeCode = 0;

    // R13-2000 DWG output: the state of the save (made by the writer).
    std::unique_ptr<Dwg13WriteState> dwg13;

    // The code page the file's texts are written in, where it is not the drawing's.
    FileCodePage filePage;

    // External-reference name budgets of this save.
    std::vector<XrefNameBudget> xrefNameBudgets;
    // Handles of LWPOLYLINEs written as POLYLINE, VERTEX and SEQEND.
    LwpolyConversion lwpolyConversion;

    // DXF output: the number settings, the bytes not yet written, the block being written.
    DxfNumberFormat numbers;
    int16_t entitySwitch = 0;
    std::string pending;
    bool inBlock = false;
    DxfCurrentBlock currentBlock;
    int32_t entitiesWritten = 0;
    int32_t entitiesToWrite = 0;
    int lastProgress = -1;
    // The default text style: names equal to it are left out of TEXT, MTEXT and attributes.
    std::string defaultStyleName;
    // The position of every table record and block record in its list, by handle: the
    // number that converted names and renumbered anonymous blocks carry.
    std::unordered_map<uint64_t, int32_t> recordPositions;
    // The blocks other than the two layout blocks in the order the file gives them.
    std::vector<const void*> blockOrder;
    // BLOCK and ENDBLK handles given for the save to blocks whose records name none.
    std::unordered_map<uint64_t, std::pair<Handle, Handle>> blockFrameHandles;
    // Handles given for the save to entities that have none (read from files without them).
    std::unordered_map<const void*, Handle> entityHandles;
    // Handles given for the save to the tables whose control object the drawing lacks, by name.
    std::unordered_map<std::string, Handle> tableHandles;
    // What a reference may name besides the records of the drawing's handle index: the handles
    // the drawing keeps outside it (tables, layout blocks and the BLOCK and ENDBLK of blocks) and
    // those given for the save. A reference to any other handle (a damaged drawing's) is written
    // as none (record_references.h). Null before the writer fills it (wrNoteWhatReferencesName).
    const HandleTree* namedHandles = nullptr;
    std::unordered_set<uint64_t> handlesOutsideTheIndex;
    // Records of the handle index that the version leaves out of the file (objects it cannot
    // hold, the entities of further layouts before 2000): references to them are null too.
    std::unordered_set<uint64_t> handlesNotCarried;
    // The INSERTs whose block the drawing does not hold, with their attributes and SEQEND: no
    // writer writes them (record_references.h).
    std::unordered_set<const void*> withoutTheirBlock;
    // The handles of the records the DXF file holds so far (groups 5 and 105): a handle is
    // never written for two records. Covers the drawing's handles once they are all given.
    HandleBitSet writtenHandles;
    Handle firstGivenHandle;  // handles from this one to the one before `endGivenHandle` were
    Handle endGivenHandle;    // given for the save
    // The handles naming no record of the drawing that references of the save were written
    // without, each told once.
    std::unordered_set<uint64_t> referencesToNoRecord;
    // The last reference wrDxfHandle wrote and whether the file holds its record, with what the
    // answer came from (runs of entities name the same owner).
    struct NamedReference {
        Handle handle;
        const HandleTree* index = nullptr;
        size_t outside = 0;
        size_t notCarried = 0;
        Handle endGiven;
        bool named = false;
    } lastReference;
    // The layer names of entities as the file carries them, one slot for each handle modulo the
    // slots' count (a drawing's layers mostly have handles in a run), and the linetype and
    // other names of the last entity: runs of entities share them.
    std::array<DxfNameCache, 64> layerNames;
    DxfNameCache linetypeName;
    DxfNameCache styleName;  // empty: the default style, left out
    DxfNameCache blockName;
};

using OutputContextPtr = std::unique_ptr<OutputContext>;

} // namespace tracemill
