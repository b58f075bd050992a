/*
 * Runs display passes of a drawing and keeps their state. genBeginDisplay (or
 * genCreateDisplayContext directly, for an external reference) replaces the drawing's display
 * context, carrying over what earlier contexts learnt, and lays out the viewports. With the
 * display-list cache, genPrepareView decides whether the next pass replays recorded cells or lays
 * a new grid. genDrawDrawing then replays, or walks the paper-space and model-space blocks,
 * recording as it goes. A free asked for during a pass waits on `passDepth` until the outermost
 * pass returns; the remaining functions read and write the extents that pass collected.
 */
#include "toolkit/display/display_interface.h"

#include <charconv>
#include <cmath>
#include <new>
#include <string_view>

#include "toolkit/core/current_layout.h"
#include "toolkit/display/display_access.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/display/paper_space_switch.h"
#include "toolkit/display/layout_plot_style.h"
#include "toolkit/core/version_index.h"
#include "toolkit/display/display_list_recorder.h"
#include "toolkit/display/display_list_replay.h"
#include "toolkit/display/display_list_view.h"
#include "toolkit/display/draw_order.h"
#include "toolkit/display/entity_walk.h"
#include "toolkit/display/text/shape_reach.h"
#include "toolkit/display/viewports.h"

namespace tracemill {
namespace {

// Bit of a layout's plot flags: its viewports are drawn before model space.
constexpr int16_t kLayoutDrawViewportsFirst = 0x200;

// The integer value of the dictionary variable of that name (a DICTIONARYVAR entry of any
// dictionary, the name compared without case), or `fallback`.
int dictionaryVariable(Drawing& drawing, std::string_view name, int fallback) {
    // When the drawing has no DICTIONARYVAR class this is 0, every matching name is then skipped,
    // and `fallback` is returned.
    const uint16_t variableClass = dbClassDictionaryVar(drawing.classes);
    for (const ObjectNode& node : drawing.objects) {
        if (node.record.header.type != kObjectDictionary) continue;
        const DictionaryBody* dictionary = node.record.body.getIf<DictionaryBody>();
        if (!dictionary) continue;
        for (const DictionaryEntry& entry : dictionary->entries) {
            if (!dbEqualsNoCase(entry.name, name)) continue;
            const ObjectRecord* object = dbFindStoredObject(&drawing, entry.handle);
            if (!object || variableClass == 0 || object->header.type != variableClass) continue;
            const DictionaryVarBody* variable = object->body.getIf<DictionaryVarBody>();
            if (!variable) continue;
            // The first matching variable returns even when its text does not parse: from_chars
            // then leaves `value` at 0, so "abc" gives 0 rather than `fallback`, and "2x" gives 2.
            int value = 0;
            const std::string& text = variable->value;
            const char* begin = text.data();
            while (begin < text.data() + text.size() && *begin == ' ') ++begin;
            std::from_chars(begin, text.data() + text.size(), value);
            return value;
        }
    }
    return fallback;
}

// The frame switches of raster images and wipeouts, from the objects that keep them.
void readFrameSwitches(Drawing& drawing, DisplayContext& context) {
    // Both switches start on, so a drawing without those objects draws the frames.
    context.imageFrame = 1;
    context.wipeoutFrame = 1;
    bool image = false, wipeout = false;
    for (const ObjectNode& node : drawing.objects) {
        // Only the first RASTERVARIABLES and the first WIPEOUTVARIABLES body count; the flags keep
        // later ones from overriding them, and the loop ends once both are found.
        if (const auto* raster = node.record.body.getIf<RasterVariablesBody>(); raster && !image) {
            context.imageFrame = uint8_t(raster->displayFrame);
            image = true;
        } else if (const auto* wipe = node.record.body.getIf<WipeoutVariablesBody>(); wipe && !wipeout) {
            context.wipeoutFrame = uint8_t(wipe->displayFrame);
            wipeout = true;
        }
        if (image && wipeout) break;
    }
}

// The handle of the APPID record named ACAD, compared without case; a null handle when the drawing
// has none.
Handle acadApplication(const Drawing& drawing) {
    for (const auto& node : drawing.appIds) {
        if (dbEqualsNoCase(node.record.name, "ACAD")) return node.record.handle;
    }
    return Handle();
}

// A block without an entity list draws nothing. An empty draw-order table is passed as null, and
// the table is freed after the walk.
void walkBlock(Drawing* drawing, Handle block) {
    EntityList* list = dbGetBlockEntityList(drawing, block);
    if (!list) return;
    DrawOrderTable table;
    genBuildDrawOrderTable(drawing, list, block, table);
    genDrawEntityList(drawing, list, table.entries.empty() ? nullptr : &table);
    genFreeDrawOrderTable(table);
}

} // namespace

// The nothrow new yields null when memory runs out; the deleter travels with the pointer so the
// drawing can free the context.
DisplayContextPtr genNewDisplayContext() {
    return DisplayContextPtr(new (std::nothrow) DisplayContext(), [](DisplayContext* context) { delete context; });
}

// Replaces the drawing's context with a new one; returns 1, 0 for a missing drawing or header, and
// the reported error without memory.
int genCreateDisplayContext(Drawing* drawing, ViewBlock& view, const HostRect& deviceRect, HostRect* cacheRect,
                            Drawing* owner, const Handle* layout) {
    if (!drawing || !drawing->header) return 0;
    DisplayContextPtr made = genNewDisplayContext();
    if (!made) return dbReportError(kErrorNoDisplayContext, kErrorReasonNoMemory);
    DisplayContext* context = made.get();
    // What the drawing's earlier passes could not draw stays known (a layout switch makes a
    // new context).
    if (drawing->displayContext) {
        context->leftOut = std::move(drawing->displayContext->leftOut);
        context->referencesLeftOut = std::move(drawing->displayContext->referencesLeftOut);
        context->blockBoxes = std::move(drawing->displayContext->blockBoxes);
        context->filesFound = std::move(drawing->displayContext->filesFound);
        context->solidWires = std::move(drawing->displayContext->solidWires);
    }
    // Assigning destroys the previous context, so its lists must be moved out above before this
    // line.
    drawing->displayContext = std::move(made);
    context->ownerDrawing = owner ? owner : drawing;
    // Without an output hook table the cache stays off for this context.
    context->displayListMode = gOutputHookTable ? gOutputHookTable->displayListMode : 0;
    context->sourceFormat = uint8_t(drawing->sourceFormat);
    // A reference context takes the block-name prefix for its layers and linetypes from the hook
    // table.
    if (context->ownerDrawing != drawing && gOutputHookTable) context->xrefBlockName = gOutputHookTable->xrefBlockName;
    if (gOutputHookTable) gOutputHookTable->regenFlags = 0;

    // Drawings older than AC1009 are always treated as model space; otherwise a TILEMODE of 0
    // turns the paper-space switch on.
    const bool modelSpace = drawing->versionIndex < kVersionAC1009 || drawing->header->tilemode != 0;
    dbSetPaperSpaceActive(drawing, !modelSpace);
    if (context->ownerDrawing == drawing) {
        readFrameSwitches(*drawing, *context);
        // Any nonzero XCLIPFRAME becomes 1; a drawing without the variable gets 0.
        context->xclipFrame = uint8_t(dictionaryVariable(*drawing, "XCLIPFRAME", 0) != 0);
        // With the display-list cache the viewports are laid on its grid, which stands for the
        // device rectangle.
        HostRect grid;
        // The grid is used only when the cache is on and genDlistSetGrid could lay it; otherwise
        // the viewports go straight onto the device rectangle.
        const bool onGrid = context->displayListMode && genDlistSetGrid(drawing, deviceRect, grid);
        genSetupViewports(drawing, onGrid ? grid : deviceRect, view, layout ? *layout : Handle());
        if (onGrid) {
            genDlistSaveView(drawing, view);
            genDlistSetWindow(drawing, view, deviceRect);
            // Tells the host the rectangle the pass actually draws into.
            if (cacheRect) *cacheRect = grid;
        }
        context->lastView = view;
        genComputeExtentsView(drawing);
    } else {
        // A reference context lays out no viewports of its own and only keeps the view.
        context->lastView = view;
    }
    drawing->acadAppId = acadApplication(*drawing);
    return 1;
}

// Refuses while a pass runs, since replacing the context would destroy the one the pass is using.
// A layout given here is remembered on the drawing, so later calls without one keep showing it.
int genBeginDisplay(Drawing* drawing, ViewBlock& view, const HostRect& deviceRect, HostRect* cacheRect,
                    const Handle* layout) {
    if (!drawing) return 0;
    if (drawing->displayContext && drawing->displayContext->passDepth > 0) return dbSetError(kErrorNotDisplayed);
    if (layout) drawing->layoutBlockToShow = *layout;
    const Handle shown = drawing->layoutBlockToShow;
    return genCreateDisplayContext(drawing, view, deviceRect, cacheRect, drawing, shown.isNull() ? nullptr : &shown);
}

// Returns 1 only when the grid was laid anew for this view, so the next pass records; 0 otherwise.
// The w components make direction and up vectors and the target a point.
int genPrepareView(Drawing* drawing, ViewBlock& view, const HostRect& deviceRect, HostRect* cacheRect) {
    if (!drawing || !drawing->displayContext) return 0;
    view.direction.w = 0.0;
    view.target.w = 1.0;
    view.up.w = 0.0;
    DisplayContext& context = *drawing->displayContext;
    DisplayList& list = context.displayList;
    if (!context.displayListMode || context.ownerDrawing != drawing) {
        genApplyView(drawing, view, deviceRect);
        return 0;
    }
    if (!gOutputHookTable || !gOutputHookTable->displayListMode) {
        // The host turned the mode off for a pass of its own (an export, a print): nothing will
        // replay what it draws, so it draws straight onto the device and records nothing.
        context.viewCacheValid = 0;
        list.active = false;
        genApplyView(drawing, view, deviceRect);
        return 0;
    }
    // Same view and device as the recording: only the window over the grid moves, and the next
    // pass replays.
    if (context.viewCacheValid && !genDlistViewChanged(drawing, view, deviceRect)) {
        genDlistSetWindow(drawing, view, deviceRect);
        if (cacheRect) *cacheRect = genDlistGridRect(list);
        return 0;
    }
    // The recorded cells do not serve this view: the grid is laid anew for it, and the next
    // pass regenerates. A view without size or a device without area leaves the transforms
    // (and with them the grid) as they were.
    context.viewCacheValid = 0;
    const bool usable = deviceRect.right > deviceRect.left && deviceRect.bottom > deviceRect.top &&
                        view.width > 0.0 && view.height > 0.0;
    HostRect grid;
    if (!usable || !genDlistSetGrid(drawing, deviceRect, grid)) {
        // Only a failed grid turns the cache off; an unusable view or device leaves the cache's
        // activity as it was.
        if (usable) list.active = false;
        genApplyView(drawing, view, deviceRect);
        return 0;
    }
    genApplyView(drawing, view, grid);
    genDlistSaveView(drawing, view);
    genDlistSetWindow(drawing, view, deviceRect);
    if (cacheRect) *cacheRect = grid;
    return 1;
}

int genDrawDrawing(Drawing* drawing) {
    DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    if (!context || !gOutputHookTable || !drawing->header) return dbSetError(kErrorNotDisplayed);
    OutputHookTable& table = *gOutputHookTable;
    // Each pass finds the reaches of its shapes afresh (shape_reach.h).
    if (++context->passDepth == 1) genForgetShapeReaches();
    table.walkContinue = 1;
    table.penPosition = {kPenPositionUnset, kPenPositionUnset};
    DisplayList& list = context->displayList;
    if (list.active && list.recording) {
        // A pass of the drawing asked for from a hook of its own recording pass draws into that
        // recording: it neither replays nor starts the cells again.
    } else if (list.active && context->viewCacheValid) {
        genDlistReplay(drawing);
        // The replay path ends a pass too, so it also honours a free asked for during it.
        if (--context->passDepth == 0 && context->freeRequested) dbFreeDisplayContext(drawing);
        return 1;
    }
    // A nested pass asked for while recording draws into that recording and does not start one of
    // its own.
    const bool record = list.active && !list.recording;

    const Handle modelBlock = drawing->handles.modelSpaceBlock;
    // A paper-space block chosen for display overrides the drawing's own paper-space block.
    const Handle paperBlock =
        context->paperSpaceDisplayBlock.isNull() ? drawing->handles.paperSpaceBlock : context->paperSpaceDisplayBlock;
    context->totalEntities =
        uint32_t(dbCountBlockEntities(drawing, modelBlock)) + uint32_t(dbCountBlockEntities(drawing, paperBlock));
    context->entitiesDone = 0;
    context->lastPercent = 0;
    if (table.progress) table.progress(0, drawing->hostContext);
    // Recording starts before the cells are cleared and the pass begun.
    if (record) {
        genDlistStartRecording(drawing);
        genDlistClear(drawing);
        genDlistBeginPass(drawing);
    }

    // The layout and its table are cleared each pass, so a pass without a current layout uses no
    // plot style table.
    context->layout = LayoutBody{};
    context->plotStyleTable.reset();
    bool viewportsFirst = false;
    if (dbApplyCurrentLayout(drawing, context->paperSpace != 0, context->layout)) {
        dbLoadLayoutPlotStyleTable(drawing);
        // When this bit is set, the model-space block is walked before the paper-space block;
        // otherwise paper space goes first.
        viewportsFirst = (context->layout.settings.plotLayoutFlags & kLayoutDrawViewportsFirst) != 0;
    }
    context->passPlotStyleTable = context->plotStyleTable.get();

    auto walkPaper = [&] {
        context->paperSpacePass = 1;
        walkBlock(drawing, paperBlock);
        context->paperSpacePass = 0;
    };
    if (viewportsFirst) {
        walkBlock(drawing, modelBlock);
        walkPaper();
    } else {
        walkPaper();
        walkBlock(drawing, modelBlock);
    }

    // The flag is set once any bound has left its reset value; nothing here clears it again.
    if (context->extentsMinX != 1e300 || context->extentsMinY != 1e300 || context->extentsMaxX != -1e300 ||
        context->extentsMaxY != -1e300)
        context->extentsFlag = 1;
    genComputeExtentsView(drawing);
    if (record) {
        genDlistCloseCells(drawing);
        genDlistStopRecording(drawing);
        // A pass that was stopped, or that could not keep all it drew, is not replayed.
        context->viewCacheValid = uint8_t(table.walkContinue != 0 && !list.incomplete);
    }
    if (table.progress) table.progress(100, drawing->hostContext);
    context->passPlotStyleTable = nullptr;
    context->plotStyleTable.reset();

    // The free waits for the outermost pass; the context must not be touched after this call.
    if (--context->passDepth == 0 && context->freeRequested) dbFreeDisplayContext(drawing);
    return 1;
}

int genGetViewBlock(Drawing* drawing, ViewBlock& view) {
    if (!drawing || !drawing->displayContext) return dbSetError(kErrorNotDisplayed);
    view = drawing->displayContext->extentsView;
    return 1;
}

// The next pass of the cache regenerates instead of replaying.
int genResetViewCache(Drawing* drawing) {
    if (!drawing || !drawing->displayContext) return 0;
    drawing->displayContext->viewCacheValid = 0;
    return 1;
}

// The pointer lasts only while the drawing and its path stay unchanged.
const char* genDrawingPath(const Drawing* drawing) { return drawing ? drawing->filePath.c_str() : nullptr; }

// Only raises the stop flag that the walk reads; the pass still returns normally.
void genStopDisplay() {
    if (gOutputHookTable) gOutputHookTable->walkContinue = 0;
}

int genCollectedExtents(const Drawing* drawing, Point3& min, Point3& max) {
    const DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    if (!context || !context->extentsFlag) return 0;
    // The collected corners are taken back through the inverse of viewport 0's transform, at
    // device z 0.
    Matrix4 inverse = context->viewports[0].worldToDevice;
    if (!genMatrixInverse(inverse)) return 0;
    Point4 a, b;
    genPointTransform({context->extentsMinX, context->extentsMinY, 0.0, 1.0}, inverse, a);
    genPointTransform({context->extentsMaxX, context->extentsMaxY, 0.0, 1.0}, inverse, b);
    // The inverse may reverse an axis (a device whose y grows downwards maps the device's smallest
    // y to the world's largest), so each component's minimum and maximum are taken afresh.
    min = {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
    max = {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
    return 1;
}

// Copies the flag, bounds and view as they stand, so genSetPassExtents can restore them after
// another pass.
int genGetPassExtents(const Drawing* drawing, PassExtents& out) {
    const DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    if (!context) return 0;
    out.set = context->extentsFlag;
    out.minX = context->extentsMinX;
    out.minY = context->extentsMinY;
    out.maxX = context->extentsMaxX;
    out.maxY = context->extentsMaxY;
    out.view = context->extentsView;
    return 1;
}

int genSetPassExtents(Drawing* drawing, const PassExtents& extents) {
    DisplayContext* context = drawing ? drawing->displayContext.get() : nullptr;
    if (!context) return 0;
    // The flag is taken as given and not derived from the bounds.
    context->extentsFlag = extents.set;
    context->extentsMinX = extents.minX;
    context->extentsMinY = extents.minY;
    context->extentsMaxX = extents.maxX;
    context->extentsMaxY = extents.maxY;
    context->extentsView = extents.view;
    return 1;
}

} // namespace tracemill
