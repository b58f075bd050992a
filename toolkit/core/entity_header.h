// The header every entity carries in front of its type body.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "toolkit/core/colour_palette.h"
#include "toolkit/core/geometry_lists.h"
#include "toolkit/core/handle.h"
#include "toolkit/core/owned_stream.h"
#include "toolkit/core/point.h"

namespace tracemill {

// Colours: 0 BYBLOCK, 1..255 an index, 256 BYLAYER.
inline constexpr int16_t kColourByBlock = 0;
inline constexpr int16_t kColourByLayer = 256;

// Lineweights in hundredths of a millimetre, or one of these codes.
inline constexpr int16_t kLineweightByLayer = -1;
inline constexpr int16_t kLineweightByBlock = -2;
inline constexpr int16_t kLineweightDefault = -3;

// Bits of the entity flags.
inline constexpr uint8_t kEntityInPaperSpace = 0x01;
inline constexpr uint8_t kEntityHasExtrusion = 0x02;  // the extrusion is not (0, 0, 1)
inline constexpr uint8_t kEntityInvisible = 0x04;
inline constexpr uint8_t kEntityAltCurveResolution = 0x10;
inline constexpr uint8_t kEntityPlotStyleByBlock = 0x20;
inline constexpr uint8_t kEntityPlotStyleByLayer = 0x40;

// The members most entities leave at their defaults: an entity that sets none of them carries
// none of them (EntityHeader keeps them out of line). The extended data is here too: an entity
// that has some has its size set beside it, so it has the block already.
struct EntityExtras {
    OwnedStream xdata; // XDataItems
    Handle extensionDictionary;
    Handle plotStyle;
    double thickness = 0.0;
    Point3 extrusion{0.0, 0.0, 1.0};
    double linetypeScale = 1.0;
    uint32_t xdataSize = 0; // bytes of extended data as the reader collected them
    // The true colour the entity is drawn in (0xRRGGBB), its colour index standing beside it.
    int32_t trueColour = kNoTrueColour;
    HandleList reactors;
};

// The header of an entity. A large drawing holds a million of them, so it keeps in line only
// what nearly every entity sets (kind, colour, lineweight, flags, its handle, layer and
// linetype); the rest is an EntityExtras block made when one of its members is first set to
// something other than its default. Read those members through their accessors, set them
// through the setters (a setter given the default makes no block) or, for the extended data's
// stream and the reactors, `editXdata()` and `editReactors()`.
struct EntityHeader {
    uint16_t type = 0;  // an EntityType, or a class number
    int16_t colour = kColourByLayer;
    int16_t lineweight = kLineweightByLayer;
    uint8_t flags = 0;
    Handle handle;
    Handle layer;
    Handle linetype;

    EntityHeader() = default;
    EntityHeader(const EntityHeader& other)
        : type(other.type), colour(other.colour), lineweight(other.lineweight), flags(other.flags),
          handle(other.handle), layer(other.layer), linetype(other.linetype),
          extras_(other.extras_ ? new EntityExtras(*other.extras_) : nullptr) {}
    EntityHeader(EntityHeader&&) noexcept = default;
    EntityHeader& operator=(const EntityHeader& other) {
        if (this != &other) *this = EntityHeader(other);
        return *this;
    }
    EntityHeader& operator=(EntityHeader&&) noexcept = default;

    // The extended data (XDataItems); an empty stream holder when there is none.
    const OwnedStream& xdata() const { return extras().xdata; }
    Handle extensionDictionary() const { return extras().extensionDictionary; }
    Handle plotStyle() const { return extras().plotStyle; }
    double thickness() const { return extras().thickness; }
    const Point3& extrusion() const { return extras().extrusion; }
    double linetypeScale() const { return extras().linetypeScale; }
    uint32_t xdataSize() const { return extras().xdataSize; }
    int32_t trueColour() const { return extras().trueColour; }
    const HandleList& reactors() const { return extras().reactors; }

    void setXdata(OwnedStream value) {
        if (extras_ || value) editExtras().xdata = std::move(value);
    }
    // The extended data's holder to change (the block is made when there is none).
    OwnedStream& editXdata() { return editExtras().xdata; }
    void setExtensionDictionary(Handle value) { set(&EntityExtras::extensionDictionary, value); }
    void setPlotStyle(Handle value) { set(&EntityExtras::plotStyle, value); }
    void setThickness(double value) { set(&EntityExtras::thickness, value); }
    void setExtrusion(const Point3& value) { set(&EntityExtras::extrusion, value); }
    void setLinetypeScale(double value) { set(&EntityExtras::linetypeScale, value); }
    void setXdataSize(uint32_t value) { set(&EntityExtras::xdataSize, value); }
    void setTrueColour(int32_t value) { set(&EntityExtras::trueColour, value); }
    void setReactors(HandleList value) {
        if (extras_ || !value.empty()) editExtras().reactors = std::move(value);
    }
    // The reactors to change (the block is made when there is none).
    HandleList& editReactors() { return editExtras().reactors; }

    // Whether the out-of-line block exists (for measurements).
    bool hasExtras() const { return extras_ != nullptr; }

    friend bool operator==(const EntityHeader& a, const EntityHeader& b) {
        const EntityExtras& x = a.extras();
        const EntityExtras& y = b.extras();
        return a.type == b.type && a.colour == b.colour && a.lineweight == b.lineweight &&
               a.flags == b.flags && a.handle == b.handle && a.layer == b.layer && a.linetype == b.linetype &&
               x.xdata == y.xdata && x.extensionDictionary == y.extensionDictionary &&
               x.plotStyle == y.plotStyle && x.thickness == y.thickness && x.extrusion == y.extrusion &&
               x.linetypeScale == y.linetypeScale && x.xdataSize == y.xdataSize && x.trueColour == y.trueColour &&
               x.reactors == y.reactors;
    }

  private:
    static inline const EntityExtras kDefaultExtras{};

    const EntityExtras& extras() const { return extras_ ? *extras_ : kDefaultExtras; }
    EntityExtras& editExtras() {
        if (!extras_) extras_.reset(new EntityExtras);
        return *extras_;
    }
    // Stores `value`; without a block, a value whose bytes are the default's needs none (-0.0
    // is not 0.0 here, so that the value reads back as it was set).
    template <class T> void set(T EntityExtras::*member, const T& value) {
        if (!extras_ && std::memcmp(&value, &(kDefaultExtras.*member), sizeof(T)) == 0) return;
        editExtras().*member = value;
    }

    std::unique_ptr<EntityExtras> extras_;
};

static_assert(sizeof(EntityHeader) == 40,
              "the entity header stays small: a large drawing holds a million of them");

// The plot-style type of an entity as files of 2000 give it (DWG: two bits of the entity's
// common data; DXF: group 380): 0 by layer, 1 by block, 2 the default plot style, 3 the plot
// style its handle names. The flags keep 0 (kEntityPlotStyleByLayer) and 2
// (kEntityPlotStyleByBlock), the handle 3; 1 sets neither.
inline int16_t dbPlotStyleType(const EntityHeader& header) {
    if (!header.plotStyle().isNull()) return 3;
    if (header.flags & kEntityPlotStyleByBlock) return 2;
    if (header.flags & kEntityPlotStyleByLayer) return 0;
    return 1;
}
inline void dbSetPlotStyleType(EntityHeader& header, int16_t type) {
    header.flags &= uint8_t(~(kEntityPlotStyleByBlock | kEntityPlotStyleByLayer));
    if (type == 0) header.flags |= kEntityPlotStyleByLayer;
    if (type == 2) header.flags |= kEntityPlotStyleByBlock;
}

} // namespace tracemill
