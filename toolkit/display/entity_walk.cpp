/*
 * Draws an entity list of a displayed drawing, then the external references queued while that list
 * was drawn. genDrawEntityList resets the context's per-pass state, takes the current layer and
 * linetype, and vectorises the list with the identity matrix and the layout's BYBLOCK colour.
 * drawDeferredReferences then takes each queued reference, opens it through the system context's
 * opener and gives it a display context. drawReference lends that reference the host's viewports,
 * clip frames and display settings, and draws its model space. While a reference is walked, the
 * hook table's currentDrawing points at it. Afterwards the reference's layer state and header are
 * put back.
 */
#include "toolkit/display/entity_walk.h"

#include <memory>
#include <string>

#include "toolkit/display/display_access.h"
#include "toolkit/core/code_page_unicode.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/header_block.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/core/system_context.h"
#include "toolkit/display/xref_layer_state.h"
#include "toolkit/display/clip_stack.h"
#include "toolkit/display/colour_and_width.h"
#include "toolkit/display/display_interface.h"
#include "toolkit/display/entity_begin_info.h"
#include "toolkit/display/entity_vectoriser.h"
#include "toolkit/display/references_left_out.h"

namespace tracemill {
namespace {

// The rectangle an external reference's own context is made with; the host's viewports
// replace its view before it draws.
constexpr HostRect kReferenceRect{0, 0, 100, 100};
// The colour BYBLOCK entities of a layout take.
constexpr DrawColour kTopByBlockColour = dbIndexColour(7);

// The current layer and linetype of a list: the first records of their tables; layer "0" is
// the one entities of blocks take their reference's layer for.
void takeCurrentRecords(Drawing& drawing, DisplayContext& context) {
    // An empty layer table gives a default record. The layer-zero handle stays null when no layer
    // is named "0".
    context.currentLayer = drawing.layers.first ? LayerList::asNode(drawing.layers.first)->record : LayerRecord{};
    context.layerZero = Handle();
    for (const auto& layer : drawing.layers) {
        if (layer.record.name == "0") {
            context.layerZero = layer.record.handle;
            break;
        }
    }
    const auto* first = drawing.linetypes.first ? LinetypeList::asNode(drawing.linetypes.first) : nullptr;
    context.currentLinetype = first ? first->record : LinetypeRecord{};
    context.defaultLinetype = first ? first->record.handle : Handle();
    context.defaultLinetypeRecord = first ? &first->record : nullptr;
    // The layer and linetype caches are emptied here, so the records just taken are looked up
    // afresh.
    context.cachedLayers = {};
    context.cachedLinetype = nullptr;
    context.cachedLinetypeDrawing = nullptr;
}

// The header values a referenced drawing takes from its host while it is drawn inside it.
void adaptReferencedHeader(const HeaderBlock& host, double hostLtscale, HeaderBlock& reference) {
    reference.attmode = host.attmode;
    reference.qtextmode = host.qtextmode;
    reference.fillmode = host.fillmode;
    reference.pdmode = host.pdmode;
    reference.pdsize = host.pdsize;
    reference.psltscale = host.psltscale;
    reference.splframe = host.splframe;
    reference.ltscale = hostLtscale;
    reference.pstylemode = host.pstylemode;
}

// Draws one external reference inside its host: the reference's layers take the host's view,
// its header the host's display settings, and its model space is drawn with the reference's
// transform, inherited properties and clips.
void drawReference(Drawing* host, Drawing* reference, DeferredReference& record, double hostLtscale) {
    DisplayContext& hostContext = *host->displayContext;
    DisplayContext& context = *reference->displayContext;
    // The reference's layer state and header are saved before they are changed. They are restored
    // at the end of the function, so the reference drawing keeps its own values once drawing is
    // done.
    std::unique_ptr<LayerStateSnapshot> layers = dbSaveLayerState(reference);
    const HeaderBlock savedHeader = *reference->header;

    context.referenceHandle = record.reference;
    const Drawing* owner = record.ownerDrawing;
    // A missing owner or owner header gives code page 0. The block name is turned to UTF-8 with
    // this code page.
    const int ownerCodePage = owner && owner->header ? owner->header->dwgcodepage : 0;
    context.referenceNames =
        genReferenceNameWithin(record.ownerNames, dbCodePageTextToUtf8(record.blockName, ownerCodePage));
    dbApplyXrefLayerState(reference, record.hostLayer);
    context.paperSpacePass = record.paperSpacePass;
    context.paperSpaceReference = record.paperSpaceReference;
    context.paperSpace = hostContext.paperSpace;
    context.linetypeEnable = 1;
    adaptReferencedHeader(*host->header, hostLtscale, *reference->header);
    reference->hostContext = host->hostContext;
    context.linetypeScale = hostLtscale;
    context.lastPercent = 0;
    if (gOutputHookTable->progress) gOutputHookTable->progress(0, host->hostContext);

    context.viewportCount = hostContext.viewportCount;
    context.paperSpaceViewportCount = hostContext.paperSpaceViewportCount;
    context.viewports = hostContext.viewports;
    context.hostRect = hostContext.hostRect;
    context.paperSpaceWithViewports = hostContext.paperSpaceWithViewports;
    context.visibleMask = hostContext.visibleMask;
    context.clipBoundaries.clear();
    context.clipEntries.clear();
    // Both clip stacks start empty, and then one boundary with null arguments is pushed as the
    // base.
    genPushClipBoundary(context, nullptr, nullptr);
    context.xclipFrame = hostContext.xclipFrame;
    context.imageFrame = hostContext.imageFrame;
    context.wipeoutFrame = hostContext.wipeoutFrame;

    const Point3& base = reference->header->insbase;
    for (const ClipRequest& clip : record.clips) {
        // A clip whose filter belongs to this very reference gets the same -insbase translation as
        // the insertion matrix, and its block reference is passed as null. For example, an insbase
        // of (10,5,0) applies a translation of (-10,-5,0). Clips of outer references keep their
        // matrix and handle.
        const bool own = clip.filterDrawing == record.ownerDrawing && clip.blockReference == record.reference;
        Matrix4 matrix = clip.matrix;
        if (own) genMatrixTranslate({-base.x, -base.y, -base.z}, matrix);
        genPushClipEntry(reference, context, clip.filterDrawing, clip.filter, own ? Handle() : clip.blockReference,
                         matrix);
    }
    context.passPlotStyleTable = hostContext.passPlotStyleTable;

    Matrix4 insertion = record.insertion;
    genMatrixTranslate({-base.x, -base.y, -base.z}, insertion);
    context.clipWindowX = 32766;
    context.clipWindowY = 32767;
    hostContext.tickCounter = 0;
    takeCurrentRecords(*reference, context);

    dbRewindEntityList(reference->modelSpace);
    gOutputHookTable->currentDrawing = reference;
    // The BYBLOCK colour, linetype and lineweight come from the record. A plot style is passed
    // only when the record has one. The depth is one more than the record's xrefDepth, and no sort
    // table is passed.
    genVectoriseEntityList(reference, reference->modelSpace, insertion, record.byBlockColour, &record.byBlockLinetype,
                           record.hasPlotStyle ? &record.byBlockPlotStyle : nullptr, record.byBlockLineweight, 0, int16_t(record.xrefDepth + 1), record.hiddenMask,
                           record.chain, nullptr);
    gOutputHookTable->currentDrawing = host;

    while (!context.clipEntries.empty()) genPopClipEntry(context);
    dbRestoreLayerState(reference, layers);
    *reference->header = savedHeader;
}

// Opens and draws the external references queued while a list was drawn, including those the
// references themselves queue.
void drawDeferredReferences(Drawing* drawing, double ltscale) {
    DisplayContext& context = *drawing->displayContext;
    OutputHookTable& table = *gOutputHookTable;
    // The host's paper-space flag and viewport count are saved here and put back after the loop.
    const uint8_t paperSpace = context.paperSpace;
    const int16_t viewportCount = context.viewportCount;
    table.xrefPass = 1;
    DeferredReference record;
    // The loop stops as soon as the hook table's walkContinue is 0, or when no queued record is
    // left.
    while (table.walkContinue != 0 && genTakeDeferredReference(context.deferredReferences, record)) {
        table.xrefBlockName = record.blockName;
        if (table.xrefOpen) {
            const XrefReference reference{record.ownerDrawing, record.reference};
            table.xrefOpen(record.fileName, reference, drawing->hostContext);
        }
        // This is the reason reported when no opener is installed. The opener may replace it, and
        // it is then moved into the left-out note.
        std::string refused = "no reader of references is installed";
        Drawing* referenced = gSystemContext && gSystemContext->referenceOpener
                                  ? gSystemContext->referenceOpener(drawing, record.fileName.c_str(), refused)
                                  : nullptr;
        // A drawing the picture holds already (itself, or one of the chain being drawn) lacks
        // nothing; one that cannot be read is told with why.
        if (!referenced && record.ownerDrawing)
            genNoteReferenceLeftOut(&context, *record.ownerDrawing, record.ownerNames, record.blockName,
                                    record.fileName, false, std::move(refused));
        // Each of these three cases sets the error and calls xrefMissing, then moves on without
        // calling xrefOpened or xrefDone.
        if (!referenced || referenced == drawing || referenced->displayContext) {
            dbSetError(kErrorXrefMissing);
            if (table.xrefMissing) table.xrefMissing(record.fileName.c_str(), drawing->hostContext);
            continue;
        }
        if (table.xrefOpened) table.xrefOpened(referenced, drawing->hostContext);
        ViewBlock view;
        // The context is made with kReferenceRect and the host drawing. It is freed right after
        // the reference is drawn, so the drawing is no longer seen as one being drawn. If creation
        // fails, xrefMissing is called, but xrefDone still follows.
        if (genCreateDisplayContext(referenced, view, kReferenceRect, nullptr, drawing, nullptr)) {
            drawReference(drawing, referenced, record, ltscale);
            dbFreeDisplayContext(referenced);
        } else if (table.xrefMissing) {
            table.xrefMissing(record.fileName.c_str(), drawing->hostContext);
        }
        if (table.xrefDone) table.xrefDone(referenced, drawing->hostContext);
    }
    table.xrefPass = 0;
    table.xrefBlockName.clear();
    context.paperSpace = paperSpace;
    context.viewportCount = viewportCount;
}

} // namespace

int genDrawEntityList(Drawing* drawing, EntityList* list, const DrawOrderTable* sortTable) {
    DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    // Returns 0 without a context, a hook table or a header, and returns 1 once the list and its
    // references are drawn.
    if (!context || !gOutputHookTable || !drawing->header) return 0;
    OutputHookTable& table = *gOutputHookTable;
    genForgetColour(drawing);
    table.currentDrawing = drawing;
    const uint8_t paperSpace = context->paperSpace;
    // The host's ltscale is taken before the walk. It becomes the linetype scale handed to every
    // deferred reference.
    const double ltscale = drawing->header->ltscale;
    context->linetypeScale = ltscale;
    table.xrefBlockName.clear();

    dbRewindEntityList(list);
    context->tickCounter = 0;
    context->solidCounter = 1;
    context->linetypeEntityIdentity = 0;
    context->deferredReferences.clear();
    context->clipWindowX = 32766;
    context->clipWindowY = 32767;
    context->firstViewportSeen = 0;
    context->paperSpaceReference = 0;
    context->referenceLayer = Handle();
    // Each viewport's current and base device scales are both reset from its worldToDevice matrix.
    for (int i = 0; i < context->viewportCount; ++i) {
        ViewportRecord& viewport = context->viewports[size_t(i)];
        viewport.deviceScale = viewport.baseDeviceScale = genMatrixDeviceScale(viewport.worldToDevice);
    }
    context->linetypeEnable = 1;
    table.xrefPass = 0;
    context->sourceFormat = uint8_t(drawing->sourceFormat);
    takeCurrentRecords(*drawing, *context);

    // The reference chain starts with this drawing's own file path and is handed down through the
    // walk.
    ReferenceChain chain;
    genChainAddPath(chain, drawing->filePath);
    // The top list is drawn with the identity matrix, the layout BYBLOCK colour (index 7), the
    // current linetype as its BYBLOCK linetype, no plot style and zero depth.
    genVectoriseEntityList(drawing, list, kIdentityMatrix4, kTopByBlockColour, &context->currentLinetype, nullptr, 0, 0,
                           0, 0, chain, sortTable);
    // References are drawn only after the whole list, so their output follows every entity of the
    // host list.
    if (!context->deferredReferences.empty()) drawDeferredReferences(drawing, ltscale);

    context->paperSpacePass = 0;
    context->paperSpace = paperSpace;
    // The queue is cleared and the paper-space flag restored, so the next call starts from the
    // same state.
    context->deferredReferences.clear();
    return 1;
}

int genDrawBlockByHandle(Drawing* drawing, Handle block) {
    DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    // The list is looked up only when the drawing has a display context. Without a list, the
    // function returns 0 and the entity counts are left unchanged.
    EntityList* list = context ? dbGetBlockEntityList(drawing, block) : nullptr;
    if (!list) return 0;
    context->totalEntities = uint32_t(dbCountBlockEntities(drawing, block));
    context->entitiesDone = 0;
    return genDrawEntityList(drawing, list, nullptr);
}

} // namespace tracemill
