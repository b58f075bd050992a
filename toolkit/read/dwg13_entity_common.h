// The data every entity of an R13 to 2000 DWG file carries: the common fields after the
// object prologue and the common handle references after the type's fields, one layout for the
// reader and the writer (dwg13_field_io.h).
#pragma once

#include <cstdint>
#include <type_traits>

#include "toolkit/core/entity_header.h"
#include "toolkit/core/handle.h"
#include "toolkit/read/dwg13_common_layout.h"
#include "toolkit/read/dwg_lineweight.h"
#include "toolkit/read/entity_transparency.h"

namespace tracemill {

// Entity modes: where the entity belongs.
inline constexpr uint8_t kDwgEntityInBlock = 0; // the owner follows among the handles
inline constexpr uint8_t kDwgEntityInPaperSpace = 1;
inline constexpr uint8_t kDwgEntityInModelSpace = 2;

// 2000 linetype and plot-style flags.
inline constexpr uint8_t kDwgByLayer = 0;
inline constexpr uint8_t kDwgByBlock = 1;
inline constexpr uint8_t kDwgContinuous = 2; // the linetype CONTINUOUS, the default plot style
inline constexpr uint8_t kDwgByHandle = 3;

// What the common data says about the handles that follow, and the handles that are not kept
// in the header: the owner and the chain links.
struct Dwg13EntityCommon {
    uint8_t mode = kDwgEntityInBlock;
    uint32_t reactorCount = 0;
    uint8_t linetypeByLayer = 0; // R13/R14
    uint8_t noLinks = 0;         // previous and next are own - 1 and own + 1
    uint8_t noExtensionDictionary = 0; // 2004: its handle is absent
    uint8_t dataInStorage = 0;         // 2013: its data lies in the data-storage section, under its handle
    uint8_t linetypeFlags = kDwgByLayer;
    uint8_t plotStyleFlags = kDwgByLayer;
    uint8_t materialFlags = kDwgByLayer; // 2007: a material handle follows when 3
    uint8_t visualStyles = 0;            // 2010: full (4), face (2) and edge (1) visual style handles follow
    Handle owner;
    Handle previous;
    Handle next;
    // The drawing's linetypes that the flags name.
    Handle byLayerLinetype;
    Handle byBlockLinetype;
    Handle continuousLinetype;
    // Set when the data ended before the layer handle (the layer is then null).
    bool dataEnded = false;
};

namespace dwg13 {

// A member the entity header keeps behind an accessor, through `field`, a call of one field of
// the record on a value: the reader reads a copy and sets it, the writer writes the header's
// (the field object tells which).
template <class Io, class T, class Field>
void headerMember(Io&, EntityHeader& h, T (EntityHeader::*get)() const, void (EntityHeader::*set)(T),
                  Field field) {
    std::remove_cvref_t<T> value = (h.*get)();
    field(value);
    if constexpr (Io::kReading) (h.*set)(value);
}

// The thickness as BD or BT, the extrusion as 3BD or BE.
template <class Io> void thicknessBd(Io& io, EntityHeader& h) {
    headerMember(io, h, &EntityHeader::thickness, &EntityHeader::setThickness, [&](double& v) { io.bd(v); });
}
template <class Io> void thicknessBt(Io& io, EntityHeader& h) {
    headerMember(io, h, &EntityHeader::thickness, &EntityHeader::setThickness, [&](double& v) { io.bt(v); });
}
template <class Io> void extrusion3bd(Io& io, EntityHeader& h) {
    headerMember(io, h, &EntityHeader::extrusion, &EntityHeader::setExtrusion, [&](Point3& v) { io.ext(v); });
}
template <class Io> void extrusionBe(Io& io, EntityHeader& h) {
    headerMember(io, h, &EntityHeader::extrusion, &EntityHeader::setExtrusion, [&](Point3& v) { io.be(v); });
}

// The reactors: the reader makes the header's list only for a record that has reactors.
template <class Io> void headerReactors(Io& io, EntityHeader& h, uint32_t count) {
    if constexpr (Io::kReading) {
        if (count == 0 && h.reactors().empty()) return;
        handleList(io, h.editReactors(), count, kSoftPointer);
    } else {
        HandleList reactors = h.reactors();
        handleList(io, reactors, count, kSoftPointer);
    }
}

// The colour of a 2004 entity: a BS whose low bits are the colour index and whose high bits say
// what follows: 0x8000 a BL colour word (its method as in colourIndexOf; a true colour is kept
// with the index beside it), 0x2000 a BL transparency, which a 2000 drawing cannot keep. 0x4000
// announces a colour object among the handle references; where it stands there is not known, so
// the handles are read as if it were absent.
template <class Io> void entityColour(Io& io, EntityHeader& h) {
    uint16_t value = 0;
    uint32_t method = 0;
    uint32_t transparency = 0;
    if constexpr (!Io::kReading) {
        value = uint16_t(h.colour & 0x1FF);
        if (h.trueColour() != kNoTrueColour) {
            value |= 0x8000;
            method = colourMethodOf(h.colour, h.trueColour());
        }
    }
    io.bs(value);
    if (value & 0x8000) io.bl(method);
    if (value & 0x2000) io.bl(transparency);
    if constexpr (Io::kReading) {
        h.colour = colourIndexOf(int16_t(value & 0x1FF), method);
        h.setTrueColour(trueColourOf(method));
        if ((value & 0x2000) && rdSeeThrough(transparency)) io.noteTransparency();
    }
}

} // namespace dwg13

// The common fields, after the prologue.
template <class Io> void dwg13EntityCommonData(Io& io, EntityHeader& h, Dwg13EntityCommon& c) {
    io.bb(c.mode);
    if constexpr (!Io::kReading) c.reactorCount = uint32_t(h.reactors().size());
    io.bl(c.reactorCount);
    if (!io.isR2000()) io.b(c.linetypeByLayer);
    if (io.is2004()) {
        io.b(c.noExtensionDictionary);
        if (io.is2013()) io.b(c.dataInStorage);
        dwg13::entityColour(io, h);
    } else {
        io.b(c.noLinks);
        io.bs(h.colour);
    }
    dwg13::headerMember(io, h, &EntityHeader::linetypeScale, &EntityHeader::setLinetypeScale,
                        [&](double& v) { io.bd(v); });
    if (io.isR2000()) {
        io.bb(c.linetypeFlags);
        io.bb(c.plotStyleFlags);
    }
    if (io.is2007()) {
        // The material, and the shadow flags (not kept).
        uint8_t shadows = 0;
        io.bb(c.materialFlags);
        io.rc(shadows);
    }
    if (io.is2010()) {
        uint8_t bit = 0;
        c.visualStyles = 0;
        for (int i = 0; i < 3; ++i) {
            io.b(bit);
            c.visualStyles = uint8_t(c.visualStyles << 1 | (bit & 1));
        }
    }
    int16_t invisible = (h.flags & kEntityInvisible) ? 1 : 0;
    io.bs(invisible);
    if constexpr (Io::kReading) {
        if (invisible & 1) h.flags |= kEntityInvisible;
    }
    if (io.isR2000()) {
        uint8_t index = 0;
        if constexpr (!Io::kReading) index = uint8_t(rdLineweightToIndex(h.lineweight));
        io.rc(index);
        if constexpr (Io::kReading) h.lineweight = rdLineweightFromIndex(index);
    }
}

namespace dwg13 {

// The previous and next entity of the chain, unless the entity says they are its neighbours
// by handle.
template <class Io> void chainLinks(Io& io, Dwg13EntityCommon& c) {
    // 2004 entities are listed by their owners instead.
    if (io.is2004()) {
        if constexpr (Io::kReading) c.previous = c.next = Handle();
        return;
    }
    if (c.noLinks) {
        if constexpr (Io::kReading) {
            c.previous = Handle(io.ownHandle().value - 1);
            c.next = Handle(io.ownHandle().value + 1);
        }
        return;
    }
    io.rel(c.previous, kSoftPointer);
    io.rel(c.next, kSoftPointer);
}

} // namespace dwg13

// The common handle references, after the type's fields (the caller has marked the handle
// stream).
template <class Io> void dwg13EntityCommonHandles(Io& io, EntityHeader& h, Dwg13EntityCommon& c) {
    using namespace dwg13;
    if (c.mode == kDwgEntityInBlock) io.rel(c.owner, kHardOwner);
    headerReactors(io, h, c.reactorCount);
    if (io.is2004() && c.noExtensionDictionary) {
        if constexpr (Io::kReading) h.setExtensionDictionary(Handle());
    } else {
        headerMember(io, h, &EntityHeader::extensionDictionary, &EntityHeader::setExtensionDictionary,
                     [&](Handle& v) { io.h(v, kHardOwner); });
    }
    if (!io.isR2000()) {
        io.h(h.layer, kHardPointer);
        if (c.linetypeByLayer) {
            if constexpr (Io::kReading) h.linetype = c.byLayerLinetype;
        } else {
            io.h(h.linetype, kHardPointer);
        }
        chainLinks(io, c);
        return;
    }
    chainLinks(io, c);
    // A record cut short of its layer keeps a null layer; a linetype or plot style it would
    // have named by handle is then taken as BYLAYER.
    if constexpr (Io::kReading) c.dataEnded = io.handleBitsLeft() < 8;
    if (c.dataEnded) {
        h.layer = Handle();
    } else {
        io.h(h.layer, kHardPointer);
    }
    switch (c.linetypeFlags) {
    case kDwgByBlock:
        if constexpr (Io::kReading) h.linetype = c.byBlockLinetype;
        break;
    case kDwgContinuous:
        if constexpr (Io::kReading) h.linetype = c.continuousLinetype;
        break;
    case kDwgByHandle:
        if (!c.dataEnded) {
            io.h(h.linetype, kHardPointer);
            break;
        }
        [[fallthrough]];
    default:
        if constexpr (Io::kReading) h.linetype = c.byLayerLinetype;
        break;
    }
    switch (c.plotStyleFlags) {
    case kDwgByBlock:
        break;
    case kDwgContinuous:
        if constexpr (Io::kReading) h.flags |= kEntityPlotStyleByBlock;
        break;
    case kDwgByHandle:
        if (!c.dataEnded) {
            headerMember(io, h, &EntityHeader::plotStyle, &EntityHeader::setPlotStyle,
                         [&](Handle& v) { io.h(v, kHardPointer); });
            break;
        }
        [[fallthrough]];
    default:
        if constexpr (Io::kReading) h.flags |= kEntityPlotStyleByLayer;
        break;
    }
    // 2007 on: the material and visual styles the flags announce, which the drawing does not keep.
    Handle unkept;
    if (io.is2007() && c.materialFlags == kDwgByHandle && !c.dataEnded) io.h(unkept, kHardPointer);
    for (uint8_t mask = 4; io.is2010() && mask != 0 && !c.dataEnded; mask >>= 1)
        if (c.visualStyles & mask) io.h(unkept, kHardPointer);
}

} // namespace tracemill
