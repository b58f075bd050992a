#include "toolkit/read/dxf_table_fields.h"


#include "base/math_constants.h"
#include "toolkit/core/entity_header.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/read/dxf_true_colour.h"

namespace tracemill {
namespace {

// From R13 on a record's part carries two markers, the second its table's own.
#define DXF_TABLE_MARKERS(table) DXF_MARKER("AcDbSymbolTableRecord"), DXF_MARKER("AcDb" table "TableRecord")
// The record's name: a symbol name the writer's hook converts for files before 2000.
#define DXF_TABLE_NAME DXF_TEXT(2, r.name).hook()
// The user coordinate system of a view or a viewport (from 2000 on): its axes at full precision.
#define DXF_UCS_AXES(ucs)                                                                          \
    dxfFull(DXF_POINT(110, ucs.origin)).from(kVersionAC1015), dxfFull(DXF_POINT(111, ucs.xAxis)).from(kVersionAC1015), \
        dxfFull(DXF_POINT(112, ucs.yAxis)).from(kVersionAC1015)

constexpr bool complexDash(const LinetypeDash& d, int16_t) { return d.complexFlags != 0; }
constexpr bool textDash(const LinetypeDash& d, int16_t) { return (d.complexFlags & 2) != 0; }

constexpr bool viewHasUcs(const ViewRecord& r, int16_t) { return r.hasUcs != 0; }
constexpr bool resolvedXref(const BlockRecord& r, int16_t) {
    return (r.flags & kBlockExternalReference) && r.xrefState != 0;
}
constexpr bool pathGiven(const BlockRecord& r, int16_t) { return !r.xrefPath.empty(); }
constexpr bool described(const BlockRecord& r, int16_t) { return !r.description.empty(); }
constexpr bool orthographic(const UcsRecord& r, int16_t) { return r.orthographicType != 0; }

} // namespace

DXF_DESCRIBE(dxfLinetypeDescription, LinetypeRecord, std::array{
    DXF_TABLE_MARKERS("Linetype"),
    DXF_TABLE_NAME,
    DXF_BYTE(70, r.flags),
    DXF_TEXT(3, r.description),
    DXF_BYTE(72, r.alignment),
    DXF_SHORT(73, r.dashCount),
    DXF_REAL(40, r.patternLength),
    DXF_HOOK(49),  // the dashes
})
// A linetype's dash: its length starts it; from R13 on its kind follows and, for a complex
// dash, its shape, style, scale, rotation (degrees in the file, as radians times 180 / pi) and
// offset, and a text dash's text (9, kept in the record's text area: the hook of the reader and
// the writer).
std::span<const DxfField<LinetypeDash>> dxfLinetypeDashFields() {
    using R = LinetypeDash;
    static constexpr DxfField<R> kFields[] = {
        DXF_REAL(49, r.length),
        DXF_SHORT(74, r.complexFlags).from(kVersionAC1012),
        DXF_SHORT(75, r.shapeNumber).from(kVersionAC1012).when(complexDash),
        DXF_HANDLE(340, r.style).from(kVersionAC1012).when(complexDash),
        DXF_REAL(46, r.scale).from(kVersionAC1012).when(complexDash),
        DXF_MEMBER(50, r.rotation, r.rotation = dxfAngle(g), g.real = r.rotation * (180.0 / kPi))
            .degrees()
            .from(kVersionAC1012)
            .when(complexDash),
        DXF_REAL(44, r.offset.x).from(kVersionAC1012).when(complexDash),
        DXF_REAL(45, r.offset.y).from(kVersionAC1012).when(complexDash),
        DXF_HOOK(9).from(kVersionAC1012).when(textDash),
    };
    static_assert(dxfFieldsDistinct<R>(kFields));
    return kFields;
}

// The flags are written as a signed byte; DEFPOINTS is never plotted. A layer of a file before
// 2000, which knows neither, plots with the default lineweight.
DXF_DESCRIBE(dxfLayerDescription, LayerRecord, std::array{
    DXF_TABLE_MARKERS("Layer"),
    DXF_TABLE_NAME,
    DXF_MEMBER(70, r.flags, r.flags = dxfByte(g), g.shortValue = int16_t(int8_t(r.flags))),
    DXF_SHORT(62, r.colour),
    DxfField<R>{420,
                [](R& r, const DxfGroup& g) {
                    r.trueColour = rdDxfTrueColour(g);
                    if (r.trueColour != kNoTrueColour) r.colour = rdIndexBesideTrueColour(r.colour, r.trueColour);
                },
                nullptr, 1, "trueColour",
                [](const R& r, DumpFields& out) { rdDumpTrueColour(out, "trueColour", &r.trueColour, r.trueColour); }}
        .readOnly(),
    DXF_HOOK(6),  // the linetype by name
    DXF_MEMBER(290, r.plotFlag, r.plotFlag = g.shortValue,
               g.shortValue = dbEqualsNoCase(r.name, "DefPoints") ? int16_t(0) : r.plotFlag)
        .from(kVersionAC1015)
        .defaultsTo(1),
    DXF_SHORT(370, r.lineweight).from(kVersionAC1015).defaultsTo(kLineweightDefault),
    DXF_HANDLE(390, r.plotStyle).from(kVersionAC1015),
})
DXF_DESCRIBE(dxfStyleDescription, StyleRecord, std::array{
    DXF_TABLE_MARKERS("TextStyle"),
    DXF_TABLE_NAME,
    DXF_BYTE(70, r.flags),
    DXF_REAL(40, r.fixedHeight),
    DXF_REAL(41, r.widthFactor),
    DXF_ANGLE(50, r.obliqueAngle),
    DXF_BYTE(71, r.generation),
    DXF_REAL(42, r.lastHeight),
    DXF_TEXT(3, r.fontFile),
    DXF_TEXT(4, r.bigFontFile),
})
// A view's user coordinate system's type, elevation and records follow when it has one.
DXF_DESCRIBE(dxfViewDescription, ViewRecord, std::array{
    DXF_TABLE_MARKERS("View"),
    DXF_TABLE_NAME,
    DXF_BYTE(70, r.flags),
    DXF_REAL(40, r.height),
    DXF_POINT2(10, r.centre),
    DXF_REAL(41, r.width),
    DXF_POINT(11, r.direction),
    DXF_POINT(12, r.target).from(kVersionAC1006),
    DXF_REAL(42, r.lensLength).from(kVersionAC1006),
    DXF_REAL(43, r.frontClip).from(kVersionAC1006),
    DXF_REAL(44, r.backClip).from(kVersionAC1006),
    DXF_ANGLE(50, r.twist).from(kVersionAC1006),
    DXF_SHORT(71, r.viewMode).from(kVersionAC1006),
    DXF_SHORT(281, r.renderMode).from(kVersionAC1015),
    DXF_SHORT(72, r.hasUcs).from(kVersionAC1015),
    DXF_UCS_AXES(r.ucs),
    DXF_SHORT(79, r.ucs.orthographicType).from(kVersionAC1015).when(viewHasUcs),
    DXF_REAL(146, r.ucs.elevation).from(kVersionAC1015).when(viewHasUcs),
    DXF_HANDLE(345, r.ucs.namedUcs).from(kVersionAC1015).when(viewHasUcs),
    DXF_HANDLE(346, r.ucs.baseUcs).from(kVersionAC1015).when(viewHasUcs),
})
// A UCS of an orthographic type names its base and gives its origin for that type.
DXF_DESCRIBE(dxfUcsDescription, UcsRecord, std::array{
    DXF_TABLE_MARKERS("UCS"),
    DXF_TABLE_NAME,
    DXF_BYTE(70, r.flags),
    dxfFull(DXF_POINT(10, r.origin)),
    dxfFull(DXF_POINT(11, r.xAxis)),
    dxfFull(DXF_POINT(12, r.yAxis)),
    DXF_SHORT(79, r.orthographicTypeAlt).from(kVersionAC1015),
    DXF_REAL(146, r.elevation).from(kVersionAC1015),
    DXF_HANDLE(346, r.baseUcs).from(kVersionAC1015).when(orthographic),
    DXF_SHORT(71, r.orthographicType).from(kVersionAC1015).when(orthographic),
    dxfFull(DXF_POINT(13, r.orthographicOrigin)).from(kVersionAC1015).when(orthographic),
})
DXF_DESCRIBE(dxfVportDescription, VportRecord, std::array{
    DXF_TABLE_MARKERS("Viewport"),
    DXF_TABLE_NAME,
    DXF_BYTE(70, r.flags),
    DXF_POINT2(10, r.lowerLeft),
    DXF_POINT2(11, r.upperRight),
    DXF_POINT2(12, r.centre),
    DXF_POINT2(13, r.snapBase),
    DXF_POINT2(14, r.snapSpacing),
    DXF_POINT2(15, r.gridSpacing),
    DXF_POINT(16, r.direction),
    DXF_POINT(17, r.target),
    DXF_REAL(40, r.height),
    DXF_REAL(41, r.aspect),
    DXF_REAL(42, r.lensLength),
    DXF_REAL(43, r.frontClip),
    DXF_REAL(44, r.backClip),
    DXF_ANGLE(50, r.snapAngle),
    DXF_ANGLE(51, r.twist),
    DXF_SHORT(71, r.viewMode),
    DXF_SHORT(72, r.circleZoom),
    DXF_SHORT(73, r.fastZoom),
    DXF_SHORT(74, r.ucsIcon),
    DXF_SHORT(75, r.snapOn),
    DXF_SHORT(76, r.gridOn),
    DXF_SHORT(77, r.snapStyle),
    DXF_SHORT(78, r.snapIsoPair),
    DXF_SHORT(281, r.renderMode).from(kVersionAC1015),
    DXF_SHORT(65, r.ucsPerViewport).from(kVersionAC1015),
    DXF_UCS_AXES(r.ucs),
    DXF_HANDLE(345, r.ucs.namedUcs).from(kVersionAC1015),
    DXF_HANDLE(346, r.ucs.baseUcs).from(kVersionAC1015),
    DXF_SHORT(79, r.ucs.orthographicType).from(kVersionAC1015),
    DXF_REAL(146, r.ucs.elevation).from(kVersionAC1015),
})
// An application's name is written as it is.
DXF_DESCRIBE(dxfAppIdDescription, AppIdRecord, std::array{
    DXF_TABLE_MARKERS("RegApp"), DXF_TEXT(2, r.name), DXF_BYTE(70, r.flags),
})
// Before 2000 the arrow blocks are named (5, 6, 7: a hook); from 2000 on their records are
// given (341-344). A file leaves out a decimal point and lineweights by block. The fit setting is 287 before 2000 and 289 from then on; the linear unit 270
// before 2000 and 277 from then on.
DXF_DESCRIBE(dxfDimStyleDescription, DimStyleRecord, dxfJoinFields(
    std::array{
        DXF_TABLE_MARKERS("DimStyle"), DXF_TABLE_NAME, DXF_BYTE(70, r.flags), DXF_TEXT(3, r.dimpost),
        DXF_TEXT(4, r.dimapost), DXF_HOOK(5).until(kVersionAC1014),
        DXF_REAL(40, r.dimscale), DXF_REAL(41, r.dimasz), DXF_REAL(42, r.dimexo), DXF_REAL(43, r.dimdli),
        DXF_REAL(44, r.dimexe), DXF_REAL(45, r.dimrnd), DXF_REAL(46, r.dimdle), DXF_REAL(47, r.dimtp),
        DXF_REAL(48, r.dimtm), DXF_BYTE(71, r.dimtol), DXF_BYTE(72, r.dimlim), DXF_BYTE(73, r.dimtih),
        DXF_BYTE(74, r.dimtoh), DXF_BYTE(75, r.dimse1), DXF_BYTE(76, r.dimse2), DXF_BYTE(77, r.dimtad),
        DXF_BYTE(78, r.dimzin), DXF_SHORT(79, r.dimazin).from(kVersionAC1015),
        DXF_REAL(140, r.dimtxt), DXF_REAL(141, r.dimcen), DXF_REAL(142, r.dimtsz), DXF_REAL(143, r.dimaltf),
        DXF_REAL(144, r.dimlfac), DXF_REAL(145, r.dimtvp), DXF_REAL(146, r.dimtfac), DXF_REAL(147, r.dimgap),
        DXF_REAL(148, r.dimaltrnd).from(kVersionAC1015),
        DXF_BYTE(170, r.dimalt), DXF_BYTE(171, r.dimaltd), DXF_BYTE(172, r.dimtofl), DXF_BYTE(173, r.dimsah),
        DXF_BYTE(174, r.dimtix), DXF_BYTE(175, r.dimsoxd), DXF_SHORT(176, r.dimclrd), DXF_SHORT(177, r.dimclre),
        DXF_SHORT(178, r.dimclrt), DXF_SHORT(179, r.dimadec).from(kVersionAC1015),
    },
    dxfWithin(kVersionAC1012, kVersionAC1015,
              std::array{
                  DXF_SHORT(270, r.dimlunit).until(kVersionAC1014), DXF_SHORT(271, r.dimdec),
                  DXF_SHORT(272, r.dimtdec), DXF_SHORT(273, r.dimaltu), DXF_SHORT(274, r.dimalttd),
                  DXF_SHORT(275, r.dimaunit), DXF_SHORT(276, r.dimfrac).from(kVersionAC1015),
                  DXF_SHORT(277, r.dimlunit).from(kVersionAC1015), DXF_SHORT(278, r.dimdsep).from(kVersionAC1015).defaultsTo('.'),
                  DXF_SHORT(279, r.dimtmove).from(kVersionAC1015), DXF_BYTE(280, r.dimjust), DXF_BYTE(281, r.dimsd1),
                  DXF_BYTE(282, r.dimsd2), DXF_BYTE(283, r.dimtolj), DXF_BYTE(284, r.dimtzin),
                  DXF_BYTE(285, r.dimaltz), DXF_BYTE(286, r.dimalttz), DXF_BYTE(287, r.dimatfit).until(kVersionAC1014),
                  DXF_BYTE(288, r.dimupt), DXF_BYTE(289, r.dimatfit).from(kVersionAC1015),
                  DXF_HANDLE(340, r.dimtxsty), DXF_HANDLE(341, r.dimldrblk).from(kVersionAC1015),
                  DXF_HANDLE(342, r.dimblk).from(kVersionAC1015), DXF_HANDLE(343, r.dimblk1).from(kVersionAC1015),
                  DXF_HANDLE(344, r.dimblk2).from(kVersionAC1015), DXF_SHORT(371, r.dimlwd).from(kVersionAC1015).defaultsTo(kLineweightByBlock),
                  DXF_SHORT(372, r.dimlwe).from(kVersionAC1015).defaultsTo(kLineweightByBlock),
              })))
// A BLOCK_RECORD entry: from 2000 on its layout and its preview's bytes in chunks (a hook).
DXF_DESCRIBE(dxfBlockRecordDescription, BlockRecord, std::array{
    DXF_TABLE_MARKERS("Block"), DXF_TABLE_NAME, DXF_HANDLE(340, r.layout).from(kVersionAC1015),
    DXF_HOOK(310).from(kVersionAC1015),
})
// The BLOCK entity of a block (after the entity's common part), as the reader takes it for the
// block record and the writer writes it from the block it is in: the name (a paper space's
// numbered by the writer), the flags (71 marks an external reference that is resolved: the
// reader's hook), the base point (its z from "AC1009" on), the name again (3, passed over by
// the reader) and the path in the order of the version, and the description when there is one.
DXF_DESCRIBE(dxfBlockDescription, BlockRecord, std::array{
    DXF_TEXT(2, r.name),
    DXF_BYTE(70, r.flags),
    DXF_WRITE(71, g.shortValue = 1).when(resolvedXref),
    DXF_REAL(10, r.basePoint.x),
    DXF_REAL(20, r.basePoint.y),
    DXF_REAL(30, r.basePoint.z).from(kVersionAC1009),
    DXF_TEXT(1, r.xrefPath).in(kVersionAC1009, kVersionAC1009).when(pathGiven),
    DXF_WRITE(3, g.text = r.name).from(kVersionAC1009),
    DXF_TEXT(1, r.xrefPath).from(kVersionAC1012),
    DXF_TEXT(4, r.description).when(described),
})
DXF_DESCRIBE(dxfClassDescription, ClassEntry, std::array{
    DXF_TEXT(1, r.dxfName),
    DXF_TEXT(2, r.className),
    DXF_TEXT(3, r.applicationName),
    DXF_MEMBER(90, r.proxyFlags, r.proxyFlags = int16_t(g.longValue), g.longValue = r.proxyFlags),
    DXF_BYTE(280, r.wasAZombie),
    // Whether the class's records are entities (a class of objects otherwise).
    DXF_MEMBER(281, r.itemClassId, r.itemClassId = g.shortValue > 0 ? kClassOfEntities : kClassOfObjects,
               g.shortValue = r.itemClassId == kClassOfEntities ? 1 : 0),
})

} // namespace tracemill
