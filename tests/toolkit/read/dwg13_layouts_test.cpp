// The R13-2000 record layouts on hand-assembled bit strings: the compact forms, the values a
// reader derives, and what damaged or unusual records give.
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "toolkit/core/system_context.h"
#include "toolkit/read/dwg13_class_entity_layouts.h"
#include "toolkit/read/dwg13_dimension_layouts.h"
#include "toolkit/read/dwg13_entity_dispatch.h"
#include "toolkit/read/dwg13_entity_reader.h"
#include "toolkit/read/dwg13_header_layout.h"
#include "toolkit/read/dwg13_object_layouts.h"
#include "toolkit/read/dwg13_table_layouts.h"
#include "toolkit/read/dwg_lineweight.h"
#include "toolkit/codec/bit_writer.h"
#include "toolkit/write/dwg13/field_writer.h"
#include "toolkit_fixture.h"

namespace tracemill {
namespace {

// Short names for the versions the hand-built records are read in; the dictionary case below
// writes its flags differently for each of them.
constexpr int kR13 = kVersionAC1012;
constexpr int kR14 = kVersionAC1014;
constexpr int k2000 = kVersionAC1015;

// A bit string built with the bit writer and read back through a layout.
class Bits {
  public:
    // Fields are written here first and read() then takes its bytes, so everything a record holds
    // must be written before read() is called.
    BitWriter w;
    std::vector<uint8_t> bytes;
    // Reset over bytes by read(); tests ask it afterwards whether any read ran past the written
    // bits.
    BitReader reader;
    // Zero means handles() was never called; read() then leaves the field reader's handle-stream
    // start unset.
    uint64_t handleStart = 0;

    // Marks where the handle references start (the record's size in bits).
    void handles() { handleStart = w.bitLength(); }
    // Builds the field reader for version. own is the record's own handle, from which the reader
    // derives the links it is not given: own 0x40 gives previous 0x3F and next 0x41 in the TEXT
    // case.
    Dwg13FieldReader read(int version, Handle own = Handle()) {
        bytes = w.takeBytes();
        reader.reset(bytes);
        Dwg13FieldReader io(reader, version, own);
        // Set only after handles(); the start is what fieldsEndAtHandles compares the data's end
        // against.
        if (handleStart) io.setHandleStreamStart(handleStart);
        return io;
    }
};

// The handles of an entity without owner, reactors or chain links: extension dictionary, then
// for 2000 the layer (and nothing else when linetype and plot style are BYLAYER).
void putCommonHandles2000(BitWriter& w, Handle layer) {
    // Written in the order the 2000 reader takes them, the null extension dictionary first and
    // then the layer. Any handle a layout reads after these, such as a TEXT's style, must be
    // written after this call.
    wrPutHandle(w, 0x30, Handle());
    wrPutHandle(w, 0x50, layer);
}

// Common data of a 2000 entity in model space: no reactors, no links, BYLAYER colour, linetype
// scale 1, BYLAYER linetype and plot style, visible, lineweight BYLAYER.
void putCommonData2000(BitWriter& w) {
    // The fields follow the order dwg13EntityCommonData reads them; changing one shifts every
    // later bit, so each record built with this helper starts with it.
    w.putBits(kDwgEntityInModelSpace, 2);
    wrPutBitLong(w, 0);
    // In 2000 this bit says the entity stores no chain links, and the reader then derives previous
    // and next from the record's own handle.
    wrPutBit(w, 1);
    // Colour index 256, which reads back as BYLAYER.
    wrPutBitShort(w, 256);
    wrPutBitDouble(w, 1.0);
    // Two 2-bit flag fields, linetype then plot style, both 0 for BYLAYER, so no handles for them
    // follow in the handle stream.
    w.putBits(0, 2);
    w.putBits(0, 2);
    wrPutBitShort(w, 0);
    // Lineweight index 29, which rdLineweightFromIndex maps to kLineweightByLayer, as
    // ValueTablesOfTheFormat checks.
    wrPutRawChar(w, 29);
}

// Each test builds its records by hand and needs nothing beyond the shared toolkit fixture.
class Dwg13Layouts : public test::ToolkitTest {};

TEST_F(Dwg13Layouts, TextOf2000WithEveryDataFlagSetReadsOnlyTheFieldsItHas) {
    Bits b;
    putCommonData2000(b.w);
    // With every data flag set, each optional TEXT field is left out. Only the insertion,
    // extrusion, thickness, height and string written next are in the record, and the reader must
    // fill the rest with defaults.
    wrPutRawChar(b.w, 0xFF);
    // The insertion is stored as two raw doubles; its z reads back as 0 because the elevation is
    // among the fields the flags leave out.
    wrPut2RawDouble(b.w, Point2{3.0, 4.0});
    wrPutExtrusion(b.w, Point3{0.0, 0.0, 1.0});
    wrPutThickness(b.w, 0.0);
    wrPutRawDouble(b.w, 2.5);
    wrPutText(b.w, "abc");
    // The data ends here, and marking the split lets fieldsEndAtHandles confirm the layout read
    // exactly the fields above.
    b.handles();
    putCommonHandles2000(b.w, Handle(0x10));
    // The TEXT's own style handle follows the common handles.
    wrPutHandle(b.w, 0x50, Handle(0x11));
    Dwg13FieldReader io = b.read(k2000, Handle(0x40));
    EntityHeader h;
    Dwg13EntityCommon c;
    TextBody text;
    text.widthFactor = 7.0;  // the reader sets the defaults of what the flags leave out
    // The common data must be read first: it moves the reader to the entity's own fields and fills
    // c, which the TEXT layout then takes.
    dwg13EntityCommonData(io, h, c);
    dwg13TextEntity(io, h, text, c);
    EXPECT_FALSE(b.reader.overrun());
    EXPECT_TRUE(io.fieldsEndAtHandles());
    EXPECT_EQ(text.insertion, (Point3{3.0, 4.0, 0.0}));
    EXPECT_EQ(text.height, 2.5);
    // The result is 1.0 though 7.0 was set, so a width factor the flags leave out is reset rather
    // than kept from the body.
    EXPECT_EQ(text.widthFactor, 1.0);
    EXPECT_EQ(text.text, "abc");
    EXPECT_EQ(text.alignment, (Point2{0.0, 0.0}));
    EXPECT_EQ(text.style, Handle(0x11));
    EXPECT_EQ(h.layer, Handle(0x10));
    EXPECT_EQ(h.lineweight, kLineweightByLayer);
    // No links were stored, so both come from own 0x40, one below it and one above.
    EXPECT_EQ(c.previous, Handle(0x3F));
    EXPECT_EQ(c.next, Handle(0x41));
}

TEST_F(Dwg13Layouts, Vertex2dWithANegativeStartWidthHasEqualWidths) {
    Bits b;
    wrPutRawChar(b.w, 0);
    // The stored z of 9.0 is passed over; the point takes the polyline's elevation from x instead.
    wrPut3BitDouble(b.w, Point3{1.0, 2.0, 9.0});
    // A negative start width: the reader keeps its magnitude, 2.5, for both widths, and no end
    // width follows in the record.
    wrPutBitDouble(b.w, -2.5);
    wrPutBitDouble(b.w, 0.5);  // bulge
    wrPutBitDouble(b.w, 0.0);  // tangent direction
    Dwg13FieldReader io = b.read(kR14);
    EntityHeader h;
    Dwg13EntityCommon c;
    // Set by hand as dwg13EntityCommonData would set them, since the vertex layout is called here
    // without the common data.
    c.linetypeByLayer = 1;
    c.noLinks = 1;
    Dwg13EntityContext x;
    x.polylineElevation = 4.0;
    // The vertex's start width equals this default, so it is not marked as its own. The context's
    // end width is left unset and differs from 2.5, so hasEndWidth becomes 1.
    x.polylineStartWidth = 2.5;
    VertexBody v;
    dwg13Vertex2dEntity(io, h, v, c, x);
    EXPECT_EQ(v.startWidth, 2.5);
    EXPECT_EQ(v.endWidth, 2.5);
    EXPECT_EQ(v.bulge, 0.5);
    EXPECT_EQ(v.point, (Point3{1.0, 2.0, 4.0}));  // z is the polyline's elevation
    EXPECT_EQ(v.hasStartWidth, 0);                // the same as the polyline's default
    EXPECT_EQ(v.hasEndWidth, 1);
}

TEST_F(Dwg13Layouts, SplineShapeFlags) {
    struct Case {
        const char* name;
        std::vector<Point3> controlPoints;
        std::vector<Point3> fitPoints;
        int16_t flags;
    } cases[] = {
        {"two control points", {{0, 0, 0}, {1, 1, 1}}, {}, 0x18},
        {"all points equal", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {}, 0x18},
        {"on a line", {{0, 0, 0}, {1, 2, 3}, {2, 4, 6}, {-1, -2, -3}}, {}, 0x18},
        {"in the plane z = 0", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {5, 7, 0}}, {}, 0x08},
        {"in a tilted plane", {{0, 0, 0}, {1, 0, 1}, {0, 1, 0}, {1, 1, 1}}, {}, 0x08},
        {"not planar", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {}, 0},
        {"fit points closing on themselves", {}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}, 0x09},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplineBody spline;
        spline.data.controlPoints = c.controlPoints;
        spline.data.fitPoints = c.fitPoints;
        // The flags come from the points alone. In these cases, coincident or collinear points (or
        // only two of them) give 0x18, and points in any one plane give 0x08. Points in no plane
        // give 0, and fit points whose last equals the first add 0x01 to the planar 0x08.
        rdDwg13MarkSplineShape(spline);
        EXPECT_EQ(spline.flags, c.flags);
    }
}

TEST_F(Dwg13Layouts, LayerOf2000PacksItsStateIntoOneShort) {
    Bits b;
    wrPutText(b.w, "Walls");
    wrPutBit(b.w, 1);        // referenced
    wrPutBitShort(b.w, 0);   // no external reference
    wrPutBit(b.w, 0);
    // The lineweight index sits above bit 5: 11 << 5 is 352, and index 11 reads as 50.
    wrPutBitShort(b.w, uint16_t(0x02 | 0x08 | 0x10 | (11 << 5)));  // off, locked, plotted, 0.50 mm
    // Colour 5; the off bit makes the layer's colour -5.
    wrPutBitShort(b.w, 5);
    b.handles();
    wrPutHandle(b.w, 0x40, Handle(2));  // owner: the LAYER control
    wrPutHandle(b.w, 0x30, Handle());   // extension dictionary
    wrPutHandle(b.w, 0x50, Handle());   // external-reference block
    wrPutHandle(b.w, 0x50, Handle(0xF));  // plot style
    wrPutHandle(b.w, 0x50, Handle(0x16)); // linetype
    Dwg13FieldReader io = b.read(k2000);
    LayerRecord layer;
    Handle xrefBlock;
    // Reads the whole record, the handles included, into layer.
    dwg13LayerRecord(io, layer, 0, xrefBlock);
    EXPECT_EQ(layer.name, "Walls");
    EXPECT_EQ(layer.colour, -5);
    // The locked bit becomes kLayerLocked beside the referenced bit. The off bit shows in the
    // colour's sign and the plotted bit in plotFlag, not in flags.
    EXPECT_EQ(layer.flags, kTableRecordReferenced | kLayerLocked);
    EXPECT_EQ(layer.plotFlag, 1);
    EXPECT_EQ(layer.lineweight, 50);
    // The stored index 0 reads as -1.
    EXPECT_EQ(layer.xrefIndex, -1);
    EXPECT_EQ(layer.owner, Handle(2));
    EXPECT_EQ(layer.plotStyle, Handle(0xF));
    EXPECT_EQ(layer.linetype, Handle(0x16));
}

// The colour of a 2004 entity: a BS of flags and index, a BL colour word after flag 0x8000 and
// a BL transparency after 0x2000. A true colour (method 0xC2) is kept with the index beside it,
// the nearest index when none is stored; the other methods give an index alone; a transparency
// that makes the entity see-through is noted (the drawing keeps none); the fields after the
// colour read in their places.
TEST_F(Dwg13Layouts, EntityColoursOf2004KeepTheirTrueColours) {
    // value is the BS as written; method and transparency are the BL words, written only when its
    // 0x8000 and 0x2000 bits are set.
    struct Case {
        const char* name;
        uint16_t value;
        uint32_t method;
        uint32_t transparency;
        int16_t colour;
        int32_t trueColour;
        bool seeThrough;
    };
    // In "a true colour beside no index", value 0x8000 stores index 0, so the colour 0x222222 gets
    // 49, the nearest index. A colour word of another method gives its index alone: 3 from
    // 0xC3000003, and 256 from 0xC0000000.
    const Case cases[] = {
        {"an index", 3, 0, 0, 3, kNoTrueColour, false},
        {"BYLAYER", 256, 0, 0, 256, kNoTrueColour, false},
        {"a true colour beside index 5", 0x8005, 0xC2FF8C00, 0, 5, 0xFF8C00, false},
        {"a true colour beside no index", 0x8000, 0xC2222222, 0, 49, 0x222222, false},
        {"a true colour and a transparency", 0xA000, 0xC200A03C, 0x0200007F, 102, 0x00A03C, true},
        {"an index and a transparency", 0x2004, 0, 0x02000010, 4, kNoTrueColour, true},
        {"an opaque transparency", 0x2004, 0, 0x020000FF, 4, kNoTrueColour, false},
        {"a transparency by block", 0x2004, 0, 0x01000000, 4, kNoTrueColour, false},
        {"an index in the colour word", 0x8000, 0xC3000003, 0, 3, kNoTrueColour, false},
        {"BYLAYER in the colour word", 0x8000, 0xC0000000, 0, 256, kNoTrueColour, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bits b;
        // The 2004 common data is written field by field, since putCommonData2000 has no colour
        // words.
        b.w.putBits(kDwgEntityInModelSpace, 2);
        wrPutBitLong(b.w, 0);  // reactors
        wrPutBit(b.w, 1);      // no extension dictionary
        wrPutBitShort(b.w, c.value);
        // Each word is written only where the flag bits call for it, as the reader expects; a word
        // the flags do not announce would shift every field after it.
        if (c.value & 0x8000) wrPutBitLong(b.w, c.method);
        if (c.value & 0x2000) wrPutBitLong(b.w, c.transparency);
        wrPutBitDouble(b.w, 2.5);  // linetype scale
        b.w.putBits(0, 2);
        b.w.putBits(0, 2);
        wrPutBitShort(b.w, 0);
        wrPutRawChar(b.w, 29);
        // Read as a 2004 record, the version that has the colour words.
        Dwg13FieldReader io = b.read(kVersionAC1018);
        bool seeThrough = false;
        // Must be set before the common data is read, since that is when the transparency is met.
        io.noteTransparencyIn(&seeThrough);
        EntityHeader header;
        Dwg13EntityCommon common;
        dwg13EntityCommonData(io, header, common);
        EXPECT_EQ(header.colour, c.colour);
        EXPECT_EQ(header.trueColour(), c.trueColour);
        // The transparency words 0x0200007F and 0x02000010 make the entity see-through, while
        // 0x020000FF and the by-block word 0x01000000 do not.
        EXPECT_EQ(seeThrough, c.seeThrough);
        // The scale of 2.5 comes out right only if each colour word was taken at its exact length.
        EXPECT_EQ(header.linetypeScale(), 2.5) << "the fields after the colour";
        EXPECT_EQ(header.lineweight, kLineweightByLayer);
    }
}

// A 2004 layer's colour word keeps its true colour beside the layer's index; a layer that is
// off stays off.
TEST_F(Dwg13Layouts, LayerOf2004KeepsItsTrueColour) {
    Bits b;
    wrPutText(b.w, "Teal");
    wrPutBit(b.w, 0);
    wrPutBitShort(b.w, 0);
    wrPutBit(b.w, 0);
    // 31 << 5 is the default lineweight index; with the off bit set, the colour 3 below reads as
    // -3.
    wrPutBitShort(b.w, uint16_t(0x02 | 0x10 | (31 << 5)));  // off, plotted, default lineweight
    wrPutBitShort(b.w, 3);
    // The colour word holds method 0xC2 with 0x14788C, kept as the layer's true colour beside
    // index 3.
    wrPutBitLong(b.w, 0xC214788C);
    wrPutRawChar(b.w, 0);  // no colour or book name
    b.handles();
    wrPutHandle(b.w, 0x40, Handle(2));
    wrPutHandle(b.w, 0x50, Handle());    // external-reference block
    wrPutHandle(b.w, 0x50, Handle(0xF)); // plot style
    wrPutHandle(b.w, 0x50, Handle(0x16));
    Dwg13FieldReader io = b.read(kVersionAC1018);
    // The 2004 layer's handles were written without an extension dictionary, unlike the 2000
    // layer's, and the reader is told so before the record is read.
    io.setNoExtensionDictionary(1);
    LayerRecord layer;
    Handle xrefBlock;
    dwg13LayerRecord(io, layer, 0, xrefBlock);
    EXPECT_EQ(layer.name, "Teal");
    EXPECT_EQ(layer.colour, -3);
    EXPECT_EQ(layer.trueColour, 0x14788C);
    EXPECT_EQ(layer.linetype, Handle(0x16));
}

TEST_F(Dwg13Layouts, LinetypeOfMoreThanFifteenDashesKeepsFifteen) {
    Bits b;
    wrPutText(b.w, "Many");
    wrPutBit(b.w, 0);
    wrPutBitShort(b.w, 0);
    wrPutBit(b.w, 0);
    wrPutText(b.w, "twenty dashes");
    wrPutBitDouble(b.w, 20.0);
    wrPutRawChar(b.w, 'A');
    // 20 dashes are stored, more than the 15 the record keeps.
    wrPutRawChar(b.w, 20);
    for (int i = 0; i < 20; ++i) {
        wrPutBitDouble(b.w, double(i));
        wrPutBitShort(b.w, i == 1 ? 6 : 0);   // dash 1 is a text at position 6
        wrPutRawDouble(b.w, 0.0);
        wrPutRawDouble(b.w, 0.0);
        wrPutBitDouble(b.w, 1.0);
        wrPutBitDouble(b.w, 0.0);
        // Dash 1's complex flags are 2; the others are 0.
        wrPutBitShort(b.w, i == 1 ? 2 : 0);
    }
    // The 256-byte text area is empty but for an 'X' at position 6, where dash 1's text starts.
    std::vector<uint8_t> area(256, 0);
    area[6] = 'X';
    wrPutRawBytes(b.w, area.data(), area.size());
    b.handles();
    wrPutHandle(b.w, 0x40, Handle(5));
    wrPutHandle(b.w, 0x30, Handle());
    wrPutHandle(b.w, 0x50, Handle());
    // One style handle for each of the 20 stored dashes; only dash 1 names a style.
    for (int i = 0; i < 20; ++i) wrPutHandle(b.w, 0x50, Handle(i == 1 ? 0x11 : 0));
    Dwg13FieldReader io = b.read(kR14);
    LinetypeRecord linetype;
    Handle xrefBlock;
    dwg13LinetypeRecord(io, linetype, 0, xrefBlock);
    EXPECT_FALSE(b.reader.overrun());
    EXPECT_TRUE(io.fieldsEndAtHandles());
    // The first 15 dashes are kept in order, so dash 14 has length 14.
    EXPECT_EQ(linetype.dashCount, 15);
    EXPECT_EQ(linetype.dashes[14].length, 14.0);
    EXPECT_EQ(linetype.dashes[1].complexFlags, 2);
    EXPECT_EQ(linetype.dashes[1].textPosition, 6);
    EXPECT_EQ(linetype.dashes[1].shapeNumber, 0);
    EXPECT_EQ(linetype.dashes[1].style, Handle(0x11));
    // The area comes back as its first 7 bytes, through the 'X'; the zeros after it are not kept.
    EXPECT_EQ(linetype.textArea, std::string("\0\0\0\0\0\0X", 7));
}

TEST_F(Dwg13Layouts, DictionaryFlagsByVersion) {
    struct Case {
        const char* name;
        int version;
        bool withDefault;
        int16_t cloning;
        uint8_t hardOwner;
    } cases[] = {
        {"R13 stores no flags", kR13, false, 0, 0},
        {"R14 stores one byte and keeps owning", kR14, false, 0, 1},
        {"2000 stores both", k2000, false, 3, 0},
        {"the class with a default stores both in R14", kR14, true, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bits b;
        // One entry.
        wrPutBitLong(b.w, 1);
        // The flags are written by version. 2000, and the class with a default in R14, store a BS
        // cloning value and a byte; R14 stores the byte alone, and R13 neither.
        if (c.version == k2000 || c.withDefault) {
            wrPutBitShort(b.w, 3);
            wrPutRawChar(b.w, 0);
        } else if (c.version == kR14) {
            wrPutRawChar(b.w, 0);
        }
        wrPutText(b.w, "KEY");
        b.handles();
        wrPutHandle(b.w, 0x40, Handle(0xC));
        wrPutHandle(b.w, 0x30, Handle());
        // The entry's handle, paired with the key written before the handles.
        wrPutHandle(b.w, 0x20, Handle(0x77));
        // The default entry, which only the class with a default stores.
        if (c.withDefault) wrPutHandle(b.w, 0x50, Handle(0x77));
        Dwg13FieldReader io = b.read(c.version);
        ObjectHeader h;
        std::vector<DictionaryEntry> entries;
        int16_t cloning = 0;
        uint8_t hardOwner = 0;
        if (c.withDefault) {
            DictionaryWithDefaultBody body;
            dwg13DictionaryWithDefaultObject(io, h, body, 0);
            entries = body.entries;
            cloning = body.cloning;
            hardOwner = c.hardOwner;
            EXPECT_EQ(body.defaultEntry, Handle(0x77));
        } else {
            DictionaryBody body;
            dwg13DictionaryObject(io, h, body, 0);
            entries = body.entries;
            cloning = body.cloning;
            // In R14 the stored byte is 0, yet the dictionary reads as owning with hardOwner 1; in
            // 2000 the 0 reads as 0.
            hardOwner = body.hardOwner;
        }
        EXPECT_TRUE(io.fieldsEndAtHandles());
        EXPECT_EQ(entries, (std::vector<DictionaryEntry>{{"KEY", Handle(0x77)}}));
        EXPECT_EQ(cloning, c.cloning);
        EXPECT_EQ(hardOwner, c.hardOwner);
        EXPECT_EQ(h.owner, Handle(0xC));
    }
}

TEST_F(Dwg13Layouts, InsertScaleCodesOf2000) {
    struct Case {
        const char* name;
        unsigned code;
        std::vector<double> values; // RD, then DD against x
        Point3 scale;
    } cases[] = {
        {"code 3: all 1", 3, {}, {1, 1, 1}},
        {"code 2: one value for all", 2, {2.0}, {2, 2, 2}},
        {"code 1: x is 1", 1, {1.0, 3.0}, {1, 1, 3}},
        {"code 0: each its own", 0, {2.0, 2.0, 5.0}, {2, 2, 5}},
        {"a zero scale is read as 1", 2, {0.0}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bits b;
        wrPut3BitDouble(b.w, Point3{1, 2, 3});
        // The 2-bit code chooses how many scale values follow.
        b.w.putBits(c.code, 2);
        // The first value is a raw double unless the code is 1, where x is 1 and not stored. The
        // rest are default doubles against x, or against 1.0 for code 1, so {1.0, 3.0} under code
        // 1 gives y 1 and z 3.
        for (size_t i = 0; i < c.values.size(); ++i) {
            if (i == 0 && c.code != 1)
                wrPutRawDouble(b.w, c.values[0]);
            else
                wrPutDefaultDouble(b.w, c.values[i], c.code == 1 ? 1.0 : c.values[0]);
        }
        // Rotation, then the extrusion, then one bit written 0: the last fields the layout reads
        // here.
        wrPutBitDouble(b.w, 0.0);
        wrPut3BitDouble(b.w, Point3{0, 0, 1});
        wrPutBit(b.w, 0);
        Dwg13FieldReader io = b.read(k2000);
        EntityHeader h;
        Dwg13EntityCommon common;
        // Common data is set by hand, since the layout is called without dwg13EntityCommonData.
        common.mode = kDwgEntityInModelSpace;
        common.noLinks = 1;
        Dwg13EntityContext x;
        InsertBody insert;
        dwg13InsertEntity(io, h, insert, common, x, false);
        // In "a zero scale is read as 1", code 2 with 0.0 gives (1, 1, 1).
        EXPECT_EQ(insert.scale, c.scale);
        // A plain INSERT reads as one column and one row.
        EXPECT_EQ(insert.columnCount, 1);
        EXPECT_EQ(insert.rowCount, 1);
    }
}

TEST_F(Dwg13Layouts, ExtrusionNormalisation) {
    struct Case {
        Point3 stored;
        Point3 read;
    } cases[] = {
        {{0, 0, 0}, {0, 0, -1}},
        {{0, 0, 5}, {0, 0, 1}},
        {{0, 0, -0.5}, {0, 0, -1}},
        {{0, 0.6, 0.8}, {0, 0.6, 0.8}},
    };
    for (const Case& c : cases) {
        Bits b;
        wrPut3BitDouble(b.w, c.stored);
        Dwg13FieldReader io = b.read(kR14);
        Point3 read;
        // Reads the stored vector and normalises it. (0, 0, 5) gives (0, 0, 1) and (0, 0, -0.5)
        // gives (0, 0, -1); a unit vector is kept, and a zero vector gives (0, 0, -1).
        io.ext(read);
        EXPECT_EQ(read, c.read);
    }
}

TEST_F(Dwg13Layouts, EntityOf2000WhoseDataEndsBeforeItsLayerKeepsANullLayerAndByLayer) {
    Bits b;
    putCommonData2000(b.w);
    wrPut3BitDouble(b.w, Point3{1, 2, 3});
    wrPutThickness(b.w, 0.0);
    wrPutExtrusion(b.w, Point3{0, 0, 1});
    wrPutBitDouble(b.w, 0.0);
    b.handles();
    wrPutHandle(b.w, 0x30, Handle());  // the extension dictionary, and nothing after it
    Dwg13FieldReader io = b.read(k2000, Handle(0x50));
    EntityHeader h;
    Dwg13EntityCommon c;
    // The linetype the entity takes when its own linetype handle cannot be read.
    c.byLayerLinetype = Handle(0x15);
    PointBody point;
    dwg13EntityCommonData(io, h, c);
    // Set after the common data read its BYLAYER flags, so the layout looks for a linetype handle
    // the record does not hold.
    c.linetypeFlags = kDwgByHandle;
    dwg13PointEntity(io, h, point, c);
    // The handle stream ran out after the extension dictionary. The reader notes it and keeps the
    // point read from the data.
    EXPECT_TRUE(c.dataEnded);
    EXPECT_TRUE(h.layer.isNull());
    // Falls back to byLayerLinetype, 0x15, since no linetype handle was stored.
    EXPECT_EQ(h.linetype, Handle(0x15));
    EXPECT_EQ(point.point, (Point3{1, 2, 3}));
}

TEST_F(Dwg13Layouts, DimensionFlagsAndKinds) {
    Bits b;
    wrPut3BitDouble(b.w, Point3{0, 0, 1});
    wrPut2RawDouble(b.w, Point2{5, 6});
    wrPutBitDouble(b.w, 0.0);
    wrPutRawChar(b.w, 2);  // text at a user position
    wrPutText(b.w, "");
    for (int i = 0; i < 2; ++i) wrPutBitDouble(b.w, 0.0);
    wrPut3BitDouble(b.w, Point3{1, 1, 1});
    wrPutBitDouble(b.w, 0.0);
    wrPutBitShort(b.w, 5);
    wrPutBitShort(b.w, 1);
    wrPutBitDouble(b.w, 1.0);
    // The actual measurement, 12.5.
    wrPutBitDouble(b.w, 12.5);
    // The clone insertion (0, 0), which leaves hasCloneInsertion 0.
    wrPut2RawDouble(b.w, Point2{0, 0});
    // Three ordinate points: the first reads as definitionPoint and the last as point14.
    wrPut3BitDouble(b.w, Point3{1, 0, 0});
    wrPut3BitDouble(b.w, Point3{2, 0, 0});
    wrPut3BitDouble(b.w, Point3{3, 0, 0});
    wrPutRawChar(b.w, 1);  // x-ordinate
    Dwg13FieldReader io = b.read(k2000);
    EntityHeader h;
    Dwg13EntityCommon c;
    c.mode = kDwgEntityInModelSpace;
    c.noLinks = 1;
    DimensionBody dimension;
    dwg13DimensionEntity(io, h, dimension, c, kDwgDimensionOrdinate);
    // The expected flags join the user-text bit from the first flag byte, the x-ordinate bit from
    // the last, the own-block bit, and 6 for the kind given as kDwgDimensionOrdinate.
    EXPECT_EQ(dimension.typeFlags, kDimensionUserText | kDimensionOwnBlock | kDimensionOrdinateX | 6);
    EXPECT_EQ(dimension.actualMeasurement, 12.5);
    EXPECT_EQ(dimension.definitionPoint, (Point3{1, 0, 0}));
    EXPECT_EQ(dimension.point14, (Point3{3, 0, 0}));
    EXPECT_EQ(dimension.hasCloneInsertion, 0);
}

// What reading an entity's common data, fields and handles gave.
struct EntityReadBack {
    // known is whether the dispatch recognised the form; position and overrun are the bit reader's
    // after the whole read.
    bool known = false;
    EntityHeader header;
    EntityBody body;
    Dwg13EntityCommon common;
    uint64_t position = 0;
    bool overrun = false;
};

// Reads an entity of the type or class kind `form` from `bytes` (a buffer of their size, so that
// a read past them is caught), through the reader over the bits or through a local copy of it.
template <bool kLocal, class Form>
EntityReadBack readEntityBack(const std::vector<uint8_t>& bytes, int version, Handle own, uint64_t handleStart,
                              Form form) {
    // The reader's buffer is exactly bytes, so a read past them shows as overrun.
    BitReader bits(bytes);
    Dwg13FieldReader home(bits, version, own);
    home.setHandleStreamStart(handleStart);
    EntityReadBack r;
    // The linetype an entity falls back to when its handle cannot be read, set alike for both
    // paths.
    r.common.byLayerLinetype = Handle(0x15);
    Dwg13EntityExtras x;
    // One generic lambda, so the direct and local paths run identical calls.
    auto layout = [&](auto& io) {
        dwg13EntityCommonData(io, r.header, r.common);
        // A ClassKind form goes through the class dispatch and a type constant through the fixed
        // one; both report whether they know the kind.
        if constexpr (std::is_same_v<typename Form::value_type, ClassKind>)
            r.known = dwg13ClassEntity(io, form, r.header, r.body, r.common, x);
        else
            r.known = dwg13FixedEntity(io, form, r.header, r.body, r.common, x);
    };
    if constexpr (kLocal) {
        Dwg13Local2000FieldReader io(home);
        layout(io);
        // Runs before bits' position and overrun are taken below, so the comparison sees the state
        // home holds once it has taken the local reader back.
        home.takeBack(io);
    } else {
        layout(home);
    }
    r.position = bits.bitPosition();
    r.overrun = bits.overrun();
    return r;
}

// The entity reader reads the kinds most drawings are made of in 2000 files with the field reader
// in a local variable: that gives what the reader over the record's bits gives, for whole records
// and for records cut short anywhere (the reads near and past the end go through copies).
template <class Form> void expectLocalReadsTheSame(Form form, EntityBody body, const char* name) {
    {
        const int version = k2000;
        SCOPED_TRACE(name);
        BitWriter w;
        const Handle own(0x2A5);
        // The record is written through the same layout functions the reader uses, with a field
        // writer for own 0x2A5.
        Dwg13FieldWriter out(w, version, own);
        EntityHeader h;
        h.colour = 3;
        h.lineweight = 35;
        h.layer = Handle(0x10);
        h.setLinetypeScale(2.5);
        h.setThickness(0.75);
        Dwg13EntityCommon c;
        c.mode = kDwgEntityInModelSpace;
        // Neither link is own ± 1, so both can only come back from the stored handles.
        c.previous = Handle(0x2A0);
        c.next = Handle(0x2B7);
        // By handle, so the linetype 0x16 is written into the handle stream.
        c.linetypeFlags = kDwgByHandle;
        h.linetype = Handle(0x16);
        Dwg13EntityExtras x;
        dwg13EntityCommonData(out, h, c);
        if constexpr (std::is_same_v<typename Form::value_type, ClassKind>)
            ASSERT_TRUE(dwg13ClassEntity(out, form, h, body, c, x));
        else
            ASSERT_TRUE(dwg13FixedEntity(out, form, h, body, c, x));
        const std::vector<uint8_t> whole = w.takeBytes();
        // Every prefix is read, from no bytes to the whole record, so each byte boundary is tried
        // as a cut point.
        for (size_t size = 0; size <= whole.size(); ++size) {
            SCOPED_TRACE(::testing::Message() << size << " of " << whole.size() << " bytes");
            const std::vector<uint8_t> bytes(whole.begin(), whole.begin() + ptrdiff_t(size));
            // Both reads take the writer's handle-stream start, even when the bytes are cut before
            // it.
            const EntityReadBack over = readEntityBack<false>(bytes, version, own, out.handleStreamStart(), form);
            const EntityReadBack local = readEntityBack<true>(bytes, version, own, out.handleStreamStart(), form);
            EXPECT_EQ(local.known, over.known);
            EXPECT_TRUE(local.header == over.header);
            EXPECT_TRUE(local.body == over.body);
            EXPECT_EQ(local.position, over.position);
            EXPECT_EQ(local.overrun, over.overrun);
            EXPECT_EQ(local.common.previous, over.common.previous);
            EXPECT_EQ(local.common.next, over.common.next);
            EXPECT_EQ(local.common.dataEnded, over.common.dataEnded);
            // Only the whole record must read back without overrun and with the stored linetype
            // and next link; a cut record need only give the same on both paths.
            if (size == whole.size()) {
                EXPECT_FALSE(local.overrun);
                EXPECT_EQ(local.header.linetype, Handle(0x16));
                EXPECT_EQ(local.common.next, Handle(0x2B7));
            }
        }
    }
}

TEST_F(Dwg13Layouts, CommonKindsReadTheSameThroughALocalReaderWholeAndCutShort) {
    // Wraps a type code in an integral_constant whose value_type, uint16_t, sends it to the fixed
    // dispatch. The LWPOLYLINE below uses a ClassKind constant instead.
    auto fixed = []<uint16_t kType>() { return std::integral_constant<uint16_t, kType>{}; };
    EntityBody line;
    line.emplace<LineBody>() = LineBody{{1.5, -2.25, 0.0}, {1.5, 7.0, 3.0}};
    expectLocalReadsTheSame(fixed.operator()<kDwgLine>(), std::move(line), "LINE");
    EntityBody arc;
    arc.emplace<ArcBody>() = ArcBody{{-4000.5, 12.0, 0.0}, 25.0, 0.25, 3.5};
    expectLocalReadsTheSame(fixed.operator()<kDwgArc>(), std::move(arc), "ARC");
    EntityBody circle;
    circle.emplace<CircleBody>() = CircleBody{{3.0, 4.0, 5.0}, 1.0};
    expectLocalReadsTheSame(fixed.operator()<kDwgCircle>(), std::move(circle), "CIRCLE");
    EntityBody point;
    point.emplace<PointBody>() = PointBody{{0.0, 1e-3, -2.0}, 0.5};
    expectLocalReadsTheSame(fixed.operator()<kDwgPoint>(), std::move(point), "POINT");
    EntityBody text;
    TextBody& t = text.emplace<TextBody>();
    t.insertion = {10.0, 20.0, 0.0};
    t.alignment = {10.0, 22.5};
    t.height = 2.5;
    t.widthFactor = 1.0;
    t.text = "Room 17";
    t.horizontalAlign = 1;
    t.style = Handle(0x11);
    expectLocalReadsTheSame(fixed.operator()<kDwgText>(), std::move(text), "TEXT");
    EntityBody insert;
    InsertBody& i = insert.emplace<InsertBody>();
    i.block = Handle(0x1F);
    i.insertion = {100.0, -50.0, 0.0};
    i.scale = {1.0, 2.0, 2.0};
    i.rotation = 1.5;
    i.columnCount = i.rowCount = 1;
    expectLocalReadsTheSame(fixed.operator()<kDwgInsert>(), std::move(insert), "INSERT");
    EntityBody polyline;
    LwpolylineBody& p = polyline.emplace<LwpolylineBody>();
    // The bulge flag is set because vertex 2 has bulge 0.5.
    p.flags = kLwpolylineHasBulges;
    for (int v = 0; v < 5; ++v)
        p.vertices.push_back(LwpolylineVertex{{v * 1000.25, 4000.0 - v}, v == 2 ? 0.5 : 0.0});
    expectLocalReadsTheSame(std::integral_constant<ClassKind, ClassKind::Lwpolyline>{}, std::move(polyline),
                            "LWPOLYLINE");
}

TEST_F(Dwg13Layouts, ValueTablesOfTheFormat) {
    // DIMUNIT of R13 and R14 against DIMLUNIT and DIMFRAC, both ways.
    struct Unit {
        int16_t unit, lunit, frac;
    } units[] = {{2, 2, 0}, {4, 4, 0}, {5, 5, 0}, {6, 4, 2}, {7, 5, 2}, {8, 6, 0}};
    for (const Unit& u : units) {
        int16_t lunit = -1, frac = 0;
        dwg13SplitDimUnit(u.unit, lunit, frac);
        EXPECT_EQ(lunit, u.lunit) << u.unit;
        EXPECT_EQ(frac, u.frac) << u.unit;
        // Joining gives back the DIMUNIT, so each row holds both ways.
        EXPECT_EQ(dwg13JoinDimUnit(u.lunit, u.frac), u.unit) << u.unit;
    }
    // Lineweights.
    EXPECT_EQ(rdLineweightFromIndex(0), 0);
    EXPECT_EQ(rdLineweightFromIndex(7), 25);
    EXPECT_EQ(rdLineweightFromIndex(23), 211);
    EXPECT_EQ(rdLineweightFromIndex(26), 0);
    EXPECT_EQ(rdLineweightFromIndex(28), kLineweightByLayer);
    EXPECT_EQ(rdLineweightFromIndex(29), kLineweightByLayer);
    EXPECT_EQ(rdLineweightFromIndex(30), kLineweightByBlock);
    EXPECT_EQ(rdLineweightFromIndex(31), kLineweightDefault);
    EXPECT_EQ(rdLineweightFromIndex(40), 0);
    // The first 24 indexes round trip through the width.
    for (int index = 0; index < 24; ++index) EXPECT_EQ(rdLineweightToIndex(rdLineweightFromIndex(index)), index);
    EXPECT_EQ(rdLineweightToIndex(kLineweightByBlock), 30);
    EXPECT_EQ(rdLineweightToIndex(27), 7);  // between 25 and 30: the one below
    // MLINESTYLE flags: the three swapped pairs, the kept bits and the dropped ones.
    EXPECT_EQ(dwg13::swapMlineStyleFlags(int16_t(0x01 | 0x40)), int16_t(0x02 | 0x20));
    EXPECT_EQ(dwg13::swapMlineStyleFlags(int16_t(0x200 | 0x10 | 0x100 | 0x08)), int16_t(0x400 | 0x10 | 0x100));
}

} // namespace
} // namespace tracemill
