/*
 * Fills table records with the values a drawing gets when its file gives none, and builds the
 * named default records. Each default is built by filling a template, naming it, taking its handle
 * from the caller's handle set or a new one, setting its owner to the table's control object, and
 * adding it to the table. The VPORT and VIEW templates share one view taken from the header
 * template's VIEWCTR and VIEWSIZE. Each add returns the table operation's result, and an add
 * through addAt counts as a change of the drawing.
 */
#include "toolkit/core/default_records.h"

#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_header.h"
#include "toolkit/core/header_block.h"
#include "toolkit/core/plot_style_names.h"
#include "toolkit/core/record_lookup.h"
#include "toolkit/core/symbol_tables.h"

namespace tracemill {
namespace {

// The view of the header template: VIEWCTR (6.59129, 4.57918) is the middle of a view from
// the origin whose height is VIEWSIZE 9.15837, so its width is twice the centre's x.
constexpr double kTemplateViewHeight = 9.15837;
// A width of 13.18258 against the height of 9.15837 gives the VPORT aspect of about 1.4394.
constexpr double kTemplateViewWidth = 2 * 6.59129;
constexpr Point2 kTemplateViewCentre{6.59129, 4.57918};
constexpr double kTemplateLensLength = 50.0;

// Moves `record` into the table list at `position` and enters its handle in the drawing's handle
// index. The handle is taken before the move, so `record` is not read after it has been moved
// from. Only a successful add raises the change count.
template <class Record>
int addAt(Drawing& drawing, RecordList<StoredRecord<Record>>& list, Record&& record, uint16_t position) {
    const Handle handle = record.handle;
    if (!dbAddTableRecord(handle, drawing.handleIndex, StoredRecord<Record>(std::move(record)), &list, position, nullptr))
        return 0;
    dbNoteDrawingChanged(&drawing);
    return 1;
}

} // namespace

void dbInitLinetypeRecord(LinetypeRecord& record) {
    // Assigning a value-initialised record first resets every field the record held before, so
    // each init gives the same result whatever record it is handed.
    record = LinetypeRecord{};
    record.alignment = 'A';
    record.flags = 64;
    // Every dash slot, used or not, starts at scale 1 rather than 0.
    for (LinetypeDash& dash : record.dashes) {
        dash = LinetypeDash{};
        dash.scale = 1.0;
    }
}

void dbInitStyleRecord(StyleRecord& record) {
    record = StyleRecord{};
    record.widthFactor = 1.0;
    record.flags = 0xFF; // not read yet; a reader or the default style sets the real flags
}

void dbInitVportRecord(VportRecord& record) {
    record = VportRecord{};
    record.lowerLeft = {0.0, 0.0};
    // The viewport covers the whole window, from 0,0 to 1,1.
    record.upperRight = {1.0, 1.0};
    record.snapBase = {0.0, 0.0};       // SNAPBASE
    record.snapSpacing = {1.0, 1.0};    // SNAPUNIT
    record.gridSpacing = {0.0, 0.0};    // GRIDUNIT
    record.centre = kTemplateViewCentre; // VIEWCTR
    record.direction = {0.0, 0.0, 1.0}; // VIEWDIR
    record.target = {0.0, 0.0, 0.0};
    record.snapAngle = 0.0;             // SNAPANG
    record.height = kTemplateViewHeight; // VIEWSIZE
    record.viewMode = 0;
    record.circleZoom = 100;
    record.fastZoom = 1;                // FASTZOOM
    record.ucsIcon = 3;
    // 13.18258 / 9.15837, about 1.4394: the ratio of the template view's width to its height.
    record.aspect = kTemplateViewWidth / kTemplateViewHeight;
    record.snapStyle = 0;               // SNAPSTYLE
    record.lensLength = kTemplateLensLength;
    record.snapIsoPair = 0;             // SNAPISOPAIR
    record.snapOn = 0;                  // SNAPMODE
    record.twist = 0.0;                 // VIEWTWIST
    record.gridOn = 0;                  // GRIDMODE
    record.ucsPerViewport = 1;
    record.ucs.xAxis = {1.0, 0.0, 0.0};  // UCSXDIR
    record.ucs.yAxis = {0.0, 1.0, 0.0};  // UCSYDIR
}

void dbInitViewRecord(ViewRecord& record) {
    record = ViewRecord{};
    record.centre = kTemplateViewCentre;
    record.height = kTemplateViewHeight;
    record.width = kTemplateViewWidth;
    record.direction = {0.0, 0.0, 1.0};
    record.lensLength = kTemplateLensLength;
    record.ucs.xAxis = {1.0, 0.0, 0.0};
    record.ucs.yAxis = {0.0, 1.0, 0.0};
}

void dbInitUcsRecord(UcsRecord& record) {
    record = UcsRecord{};
    record.xAxis = {1.0, 0.0, 0.0};
    record.yAxis = {0.0, 1.0, 0.0};
}

void dbInitAppIdRecord(AppIdRecord& record) { record = AppIdRecord{}; }

void dbInitBlockRecord(BlockRecord& record) {
    record = BlockRecord{};
    record.flags = 0xFF; // not read yet; a reader or the space blocks set the real flags
}

void dbInitLayerRecord(Drawing& drawing, LayerRecord& record) {
    record = LayerRecord{};
    record.colour = 7;
    // A layer made where none was read (named by an entity or the header but not in the file,
    // layer 0 of a new drawing) plots, with the default lineweight, as layers of files that
    // know neither do: one not plotted would leave its entities off every print.
    record.plotFlag = 1;
    record.lineweight = kLineweightDefault;
    // dbCreateDrawing adds every default linetype before layer 0, so the table is not empty when
    // layer 0 is filled there.
    record.linetype = dbFirstRecordHandle(drawing.linetypes);
    record.plotStyle = dbDefaultLayerPlotStyle(&drawing);
    record.drawing = &drawing;
}

void dbInitDimStyleRecord(Drawing& drawing, DimStyleRecord& record) {
    record = DimStyleRecord{};
    // A default-constructed HeaderBlock is used, so the style follows the header template, not the
    // drawing's own header.
    dbDimStyleFromHeader(HeaderBlock{}, record);
    // The decimal separator and the lineweights of a style that does not give them, as a file's
    // record without them reads: ".", BYBLOCK. The header template's 0s made the style a save
    // wrote read back otherwise.
    record.dimdsep = '.';
    record.dimlwd = kLineweightByBlock;
    record.dimlwe = kLineweightByBlock;
    // dbCreateDrawing adds the Standard text style before the Standard dimension style, so this
    // points at a style that is already there.
    record.dimtxsty = dbFirstRecordHandle(drawing.styles);
}

// Copies field by field, with no conversion; the text style and the arrow block handles are not
// among the copied fields. A dimension variable added to both structs must be added here too, or
// styles built from a header will not take it.
void dbDimStyleFromHeader(const HeaderBlock& header, DimStyleRecord& record) {
    record.dimpost = header.dimpost;
    record.dimapost = header.dimapost;
    record.dimscale = header.dimscale;
    record.dimasz = header.dimasz;
    record.dimexo = header.dimexo;
    record.dimdli = header.dimdli;
    record.dimexe = header.dimexe;
    record.dimrnd = header.dimrnd;
    record.dimdle = header.dimdle;
    record.dimtp = header.dimtp;
    record.dimtm = header.dimtm;
    record.dimtol = header.dimtol;
    record.dimlim = header.dimlim;
    record.dimtih = header.dimtih;
    record.dimtoh = header.dimtoh;
    record.dimse1 = header.dimse1;
    record.dimse2 = header.dimse2;
    record.dimtad = header.dimtad;
    record.dimzin = header.dimzin;
    record.dimazin = header.dimazin;
    record.dimtxt = header.dimtxt;
    record.dimcen = header.dimcen;
    record.dimtsz = header.dimtsz;
    record.dimaltf = header.dimaltf;
    record.dimlfac = header.dimlfac;
    record.dimtvp = header.dimtvp;
    record.dimtfac = header.dimtfac;
    record.dimgap = header.dimgap;
    record.dimaltrnd = header.dimaltrnd;
    record.dimalt = header.dimalt;
    record.dimaltd = header.dimaltd;
    record.dimtofl = header.dimtofl;
    record.dimsah = header.dimsah;
    record.dimtix = header.dimtix;
    record.dimsoxd = header.dimsoxd;
    record.dimclrd = header.dimclrd;
    record.dimclre = header.dimclre;
    record.dimclrt = header.dimclrt;
    record.dimadec = header.dimadec;
    record.dimlunit = header.dimlunit;
    record.dimdec = header.dimdec;
    record.dimtdec = header.dimtdec;
    record.dimaltu = header.dimaltu;
    record.dimalttd = header.dimalttd;
    record.dimaunit = header.dimaunit;
    record.dimfrac = header.dimfrac;
    record.dimdsep = header.dimdsep;
    record.dimtmove = header.dimtmove;
    record.dimjust = header.dimjust;
    record.dimsd1 = header.dimsd1;
    record.dimsd2 = header.dimsd2;
    record.dimtolj = header.dimtolj;
    record.dimtzin = header.dimtzin;
    record.dimaltz = header.dimaltz;
    record.dimalttz = header.dimalttz;
    record.dimatfit = header.dimatfit;
    record.dimupt = header.dimupt;
    record.dimlwd = header.dimlwd;
    record.dimlwe = header.dimlwe;
}

} // namespace tracemill

namespace tracemill {

// A null `handle` asks for a new one; if no handle can be allocated, 0 is returned before anything
// is added. Unlike the other adds this goes through dbLtypeAdd, not addAt, so its table position
// and change counting are those of that function.
int dbAddNamedLinetype(Drawing& drawing, const char* name, Handle handle) {
    LinetypeRecord record;
    dbInitLinetypeRecord(record);
    record.name = name;
    record.handle = handle;
    if (record.handle.isNull() && !dbNewHandle(&drawing, record.handle)) return 0;
    record.owner = drawing.handles.linetypeControl;
    record.drawing = &drawing;
    return dbLtypeAdd(&drawing, record);
}

// ByBlock is added, and its handle recorded in the drawing, before ByLayer is tried; if ByLayer
// then fails, 0 is returned with ByBlock already in the table.
int dbAddByBlockByLayerLinetypes(Drawing& drawing, const HandleSet* handles) {
    const Handle byBlock = dbHandleFromSet(drawing, handles, kHandleSetByBlockLinetype);
    if (!dbAddNamedLinetype(drawing, "ByBlock", byBlock)) return 0;
    drawing.handles.byBlockLinetype = byBlock;
    const Handle byLayer = dbHandleFromSet(drawing, handles, kHandleSetByLayerLinetype);
    if (!dbAddNamedLinetype(drawing, "ByLayer", byLayer)) return 0;
    drawing.handles.byLayerLinetype = byLayer;
    return 1;
}

int dbAddContinuousLinetype(Drawing& drawing, const HandleSet* handles) {
    LinetypeRecord record;
    dbInitLinetypeRecord(record);
    record.name = "Continuous";
    record.description = "Solid line";
    record.handle = dbHandleFromSet(drawing, handles, kHandleSetContinuousLinetype);
    record.owner = drawing.handles.linetypeControl;
    record.drawing = &drawing;
    // At the front of the linetype table, ahead of any linetype already in it, including ByBlock
    // and ByLayer when dbCreateDrawing adds them first.
    return addAt(drawing, drawing.linetypes, std::move(record), kInsertAtFront);
}

int dbAddLayerZero(Drawing& drawing, const HandleSet* handles) {
    LayerRecord record;
    dbInitLayerRecord(drawing, record);
    record.name = "0";
    record.handle = dbHandleFromSet(drawing, handles, kHandleSetLayerZero);
    record.owner = drawing.handles.layerControl;
    // At the front, so dbFirstRecordHandle(drawing.layers) gives layer 0, which setCurrentEntries
    // in drawing.cpp makes the current layer.
    return addAt(drawing, drawing.layers, std::move(record), kInsertAtFront);
}

int dbAddActiveVport(Drawing& drawing, const HandleSet* handles) {
    // Requires the drawing's header; dbCreateDrawing creates and initialises it before calling
    // this.
    const HeaderBlock& header = *drawing.header;
    VportRecord record;
    dbInitVportRecord(record);
    record.name = "*ACTIVE";
    record.direction = header.viewdir;
    record.height = header.viewsize;
    record.twist = header.viewtwist;
    // Only the x and y of the header's view centre are taken.
    record.centre = {header.viewctr.x, header.viewctr.y};
    // The snap and grid of a file without the record are its header's (files before R11, an
    // R12 file without the table): the record holds them from then on.
    record.snapOn = header.snapmode;
    record.snapSpacing = header.snapunit;
    record.snapBase = header.snapbase;
    record.snapAngle = header.snapang;
    record.snapStyle = header.snapstyle;
    record.snapIsoPair = header.snapisopair;
    record.gridOn = header.gridmode;
    record.gridSpacing = header.gridunit;
    record.fastZoom = header.fastzoom;
    record.handle = dbHandleFromSet(drawing, handles, kHandleSetActiveVport);
    record.owner = drawing.handles.vportControl;
    return addAt(drawing, drawing.vports, std::move(record), kInsertAtFront);
}

int dbAddAcadAppId(Drawing& drawing, const HandleSet* handles) {
    AppIdRecord record;
    dbInitAppIdRecord(record);
    record.name = "ACAD";
    record.handle = dbHandleFromSet(drawing, handles, kHandleSetAcadAppId);
    record.owner = drawing.handles.appIdControl;
    return addAt(drawing, drawing.appIds, std::move(record), kInsertAtFront);
}

// Never takes a handle from a set. `outHandle` is written before the add, so it holds the new
// handle even when the add then fails.
int dbAddNamedAppId(Drawing& drawing, std::string_view name, Handle& outHandle) {
    AppIdRecord record;
    dbInitAppIdRecord(record);
    record.name = name;
    if (!dbNewHandle(&drawing, record.handle)) return 0;
    record.owner = drawing.handles.appIdControl;
    outHandle = record.handle;
    // At the end, so ACAD and every APPID added before stay ahead of it.
    return addAt(drawing, drawing.appIds, std::move(record), kInsertAtEnd);
}

int dbAddStandardStyle(Drawing& drawing, const HandleSet* handles) {
    StyleRecord record;
    dbInitStyleRecord(record);
    record.name = "Standard";
    record.fontFile = "txt";
    record.flags = 0; // a text style: neither a shape file nor vertical
    record.handle = dbHandleFromSet(drawing, handles, kHandleSetStandardStyle);
    record.owner = drawing.handles.styleControl;
    // At the end of the style table, so any style already there stays first and
    // dbFirstRecordHandle(drawing.styles) still gives that one.
    return addAt(drawing, drawing.styles, std::move(record), kInsertAtEnd);
}

int dbAddStandardDimStyle(Drawing& drawing, const HandleSet* handles) {
    DimStyleRecord record;
    dbInitDimStyleRecord(drawing, record);
    record.name = "Standard";
    record.handle = dbHandleFromSet(drawing, handles, kHandleSetStandardDimStyle);
    record.owner = drawing.handles.dimStyleControl;
    return addAt(drawing, drawing.dimStyles, std::move(record), kInsertAtFront);
}

} // namespace tracemill
