// Pieces every R13-2000 record layout shares: flag bits kept in a flags field, the reactor
// list, the handles that end every non-graphical object, and the head and handles of a
// symbol-table record.
#pragma once

#include <algorithm>
#include <cstdint>

#include "toolkit/core/colour_palette.h"
#include "toolkit/core/geometry_lists.h"
#include "toolkit/core/handle.h"
#include "toolkit/read/dwg13_field_io.h"

namespace tracemill::dwg13 {

// Handle codes the writer uses (the reader takes any code).
inline constexpr unsigned kSoftOwner = 2;
inline constexpr unsigned kHardOwner = 3;
inline constexpr unsigned kSoftPointer = 4;
inline constexpr unsigned kHardPointer = 5;

// One bit of the file that stands for `mask` in `flags`.
template <class Io, class F> void flagBit(Io& io, F& flags, unsigned mask) {
    uint8_t bit = (unsigned(flags) & mask) ? 1 : 0;
    io.b(bit);
    if constexpr (Io::kReading) flags = F(bit ? (unsigned(flags) | mask) : (unsigned(flags) & ~mask));
}

// A list of `count` handle references (the count is stored elsewhere). The reader stops at the
// end of the data: every handle takes at least a byte, so a count beyond what is left cannot be
// honoured.
template <class Io> void handleList(Io& io, HandleList& list, uint32_t count, unsigned code) {
    if constexpr (Io::kReading) {
        list.clear();
        list.reserve(std::min<uint64_t>(count, io.bits().bitsLeft() / 8));
        for (uint32_t i = 0; i < count && !io.overrun(); ++i) {
            Handle handle;
            io.h(handle, code);
            if (!io.overrun()) list.push_back(handle);
        }
    } else {
        for (Handle& handle : list)
            io.h(handle, code);
    }
}

// The handle references left in the record, each with its kind (a proxy's references).
template <class Io> void remainingReferences(Io& io, std::vector<ObjectReference>& references) {
    if constexpr (Io::kReading) {
        references.clear();
        while (io.handleBitsLeft() >= 8) {
            ObjectReference reference;
            io.href(reference);
            if (io.overrun()) break;
            references.push_back(reference);
        }
    } else {
        for (ObjectReference& reference : references)
            io.href(reference);
    }
}

// The handles that end every object: the owner, the reactors (their count is in the object's
// prologue) and the extension dictionary.
template <class Io> void objectHandles(Io& io, Handle& owner, HandleList& reactors, uint32_t reactorCount,
                                       Handle& extensionDictionary) {
    io.rel(owner, kSoftPointer);
    handleList(io, reactors, reactorCount, kSoftPointer);
    if (io.noExtensionDictionary()) {
        if constexpr (Io::kReading) extensionDictionary = Handle();
    } else {
        io.h(extensionDictionary, kHardOwner);
    }
}

// The colour index of a 2004 colour from its method word: 0xC0 BYLAYER, 0xC1 BYBLOCK, 0xC3 the
// index in the low byte, 0xC2 a true colour in the low three bytes (trueColourOf), beside which
// the stored index stands: the stored index, or the index nearest the true colour when none is
// stored. A word with no method leaves the stored index.
inline int16_t colourIndexOf(int16_t stored, uint32_t method) {
    switch (method >> 24) {
    case 0xC0:
        return 256;
    case 0xC1:
        return 0;
    case 0xC2:
        return stored > 0 && stored < 256 ? stored : dbNearestColourIndex(int32_t(method & 0xFFFFFF));
    case 0xC3:
        return int16_t(method & 0xFF);
    default:
        return stored;
    }
}

// The true colour (0xRRGGBB) of a 2004 colour's method word, none for any other method.
inline int32_t trueColourOf(uint32_t method) {
    return method >> 24 == 0xC2 ? int32_t(method & 0xFFFFFF) : kNoTrueColour;
}

// The method word of a colour index (BYLAYER, BYBLOCK, an index) or of a true colour.
inline uint32_t colourMethodOf(int16_t index, int32_t trueColour) {
    if (trueColour != kNoTrueColour) return 0xC2000000u | (uint32_t(trueColour) & 0xFFFFFF);
    if (index == 256) return 0xC0000000u;
    if (index == 0) return 0xC1000000u;
    return 0xC3000000u | (uint32_t(index) & 0xFF);
}

// A colour of the header and of table records: the colour index, and in 2004 files also a BL
// whose top byte says how the colour is given (colourIndexOf) and an RC whose bits say a colour
// name (1) and a book name (2) follow. The drawing keeps the index, and the true colour where
// the record keeps one (`trueColour`, null where it keeps none).
template <class Io, class T> void headerColour(Io& io, T& index, int32_t* trueColour = nullptr) {
    io.bs(index);
    if (!io.is2004()) return;
    uint32_t method = 0;
    uint8_t names = 0;
    if constexpr (!Io::kReading) method = colourMethodOf(int16_t(index), trueColour ? *trueColour : kNoTrueColour);
    io.bl(method);
    io.rc(names);
    if constexpr (Io::kReading) {
        index = T(colourIndexOf(int16_t(index), method));
        if (trueColour) *trueColour = trueColourOf(method);
    }
    std::string name;
    if (names & 1) io.t(name, kDwgNameLimit);
    if (names & 2) io.t(name, kDwgNameLimit);
}

// The lighting of a view of 2007 files on: default lights on, their kind, brightness, contrast
// and the ambient colour; a 2000 drawing has no place for it.
template <class Io> void viewLighting(Io& io) {
    uint8_t byte = 0;
    double value = 0.0;
    int16_t colour = 0;
    io.b(byte);
    io.rc(byte);
    io.bd(value);
    io.bd(value);
    headerColour(io, colour);
}

// The head of a symbol-table record: name, the referenced bit (flag 0x40), the external-
// reference index + 1 and the externally-dependent bit (flag 0x10).
template <class Io, class R> void tableRecordHead(Io& io, R& record) {
    // The flags are the stored bits alone, whatever the record held before.
    if constexpr (Io::kReading) record.flags = 0;
    io.t(record.name, kDwgNameLimit);
    flagBit(io, record.flags, 0x40);
    // The index + 1: 0 for a record that depends on no external reference, as files store it.
    // From 2007 on the index is not stored.
    int16_t index = int16_t(record.xrefIndex + 1);
    if constexpr (!Io::kReading) index = std::max<int16_t>(index, 0);
    if (io.is2007()) {
        index = 0;
    } else {
        io.bs(index);
    }
    if constexpr (Io::kReading) record.xrefIndex = int16_t(index - 1);
    flagBit(io, record.flags, 0x10);
}

// The handles of a symbol-table record: the object handles and the external-reference block.
template <class Io, class R> void tableRecordHandles(Io& io, R& record, uint32_t reactorCount, Handle& xrefBlock) {
    objectHandles(io, record.owner, record.reactors, reactorCount, record.extensionDictionary);
    io.h(xrefBlock, kHardPointer);
}

} // namespace tracemill::dwg13
