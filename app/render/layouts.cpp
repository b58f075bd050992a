// The layouts of a drawing object: model space and the paper layouts that hold entities,
// the switch between them with a view remembered per layout, and the plot area of a layout.
#include <new>

#include "app/render/draw_abort_hook.h"
#include "app/render/drawing_object.h"
#include "app/render/hook_sets.h"
#include "app/render/pending_layout_walk.h"
#include "app/render/render_pass.h"
#include "app/render/plot_area.h"
#include "app/render/xref_loading.h"
#include "app/services/language_texts.h"
#include "toolkit/core/current_layout.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_types.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/symbol_tables.h"
#include "toolkit/display/display_access.h"
#include "toolkit/display/display_interface.h"
#include "toolkit/display/viewports.h"

namespace tracemill {
namespace {

// Without layout records a drawing has two layouts: model space and paper space.
constexpr size_t kImplicitLayouts = 2;
constexpr double kLeastViewSize = 1e-9;

std::string modelLayoutText() { return LookupText("LayoutModal", "Modal"); }
std::string paperLayoutText() { return LookupText("LayoutPaper", "Paper"); }

// A hook table kept for a later walk holds none of the buffers a walk fills.
void clearScratchBuffers(OutputHookTable& table) {
    table.scratchPoints = {};
    table.clipPieces = {};
    table.clipCrossings = {};
    table.fillDevicePoints = {};
    table.fillPoints = {};
    table.fillCounts = {};
}

// The progress of an open's layout walk: the open's own progress callback, which clears the
// continue flag when the user stops the open; the walk ends then.
bool OpenWalkStopped(int32_t percent) {
    if (!gSystemContext) return false;
    if (gSystemContext->loadProgress) gSystemContext->loadProgress(percent);
    return gSystemContext->continueFlag == 0;
}

} // namespace

bool CDrawingObject::BuildLayoutList() {
    LayoutBody current;
    const bool paperSpace = header_ && header_->tilemode == 0;
    const bool haveCurrent = dbApplyCurrentLayout(drawing_, paperSpace, current) != 0;
    layoutCount_ = 0;
    layouts_.clear();
    layoutViews_.clear();
    layoutViewSaved_.clear();
    // A drawing with layout records lists them by their names, the model layout alone when its
    // paper layouts are all empty; only a drawing without any (older than 2000, or a file
    // that carries none) has the two built-in layouts, model and paper space.
    bool listed = false;
    try {
        listed = drawing_ && work_ && dbListShownLayouts(drawing_, layouts_) != 0;
        if (listed) {
            layoutViews_.resize(layouts_.size());
            layoutViewSaved_.assign(layouts_.size(), 0);
        }
    } catch (const std::bad_alloc&) {
        layouts_.clear();
        layoutViews_.clear();
        layoutViewSaved_.clear();
        listed = false;
    }
    int32_t currentIndex = 0;
    if (listed) {
        layoutCount_ = int32_t(layouts_.size());
        for (int32_t i = 1; haveCurrent && i < layoutCount_; ++i) {
            if (layouts_[size_t(i)].block != current.block) continue;
            currentIndex = i;
            if (header_) header_->tilemode = 0;
            NoteDrawingChanged();
            break;
        }
        if (currentIndex > 0 && header_ && header_->tilemode == 1) currentIndex = 0;
    } else {
        layoutViews_.assign(kImplicitLayouts, ViewBlock{});
        layoutViewSaved_.assign(kImplicitLayouts, 0);
        currentIndex = header_ && header_->tilemode == 0 ? 1 : 0;
        // An older drawing shows its current space without a switch.
        if (!drawing_ || !work_ || dbGetVersionIndex(drawing_) < kVersionIndex2000) {
            currentLayout_ = currentIndex;
            return false;
        }
    }
    currentLayout_ = -1;
    SetActiveLayout(currentIndex);
    return drawing_ != nullptr;
}

void CDrawingObject::SetActiveLayout(int32_t index) {
    RenderPassScope pass(*pass_);
    if (pass.Refused()) return;
    if (!drawing_) return;
    // The walk left for this layout is the one this switch makes again; one left for another
    // layout runs first, so that what it finds (fonts, references) is found as it was.
    if (layoutWalk_ && layoutWalk_->layout == index && !layoutWalk_->extentsTaken) layoutWalk_.reset();
    RunPendingLayoutWalk();
    layoutBlock_ = Handle();
    if (index != 0) {
        if (header_) header_->tilemode = 0;
        if (layoutCount_ > 1 && index < layoutCount_) layoutBlock_ = layouts_[size_t(index)].block;
    } else if (header_) {
        header_->tilemode = 1;
    }
    NoteDrawingChanged();
    if (currentLayout_ >= 0 && size_t(currentLayout_) < layoutViews_.size()) {
        layoutViews_[size_t(currentLayout_)] = view_;
        layoutViewSaved_[size_t(currentLayout_)] = 1;
        if (layoutCount_ > 1 && currentLayout_ < layoutCount_ && work_) {
            VportRecord& record = work_->vport;
            if (dbVportGet(drawing_, layouts_[size_t(currentLayout_)].lastActiveViewport, record)) {
                WriteViewToViewport(&view_, &record);
                dbVportUpdate(drawing_, record);
            }
        }
    }
    currentLayout_ = index;
    ClearViewHistory();
    dbMakeLayoutBlockCurrent(drawing_, layoutBlock_);
    genBeginDisplay(drawing_, view_, deviceRect_, &cacheRect_, &layoutBlock_);
    if (!(view_.width > kLeastViewSize)) view_.width = 1.0;
    if (!(view_.height > kLeastViewSize)) view_.height = 1.0;
    // The layout's own view is the size the next pass fits to its target, not the size the
    // layout before it was zoomed to.
    lastViewWidth_ = view_.width;
    lastViewHeight_ = view_.height;
    const ViewBlock prepared = view_;
    PrepareView();
    // The walk of an open in a window is part of the open: it goes on with the open's
    // progress, and ends when the user stops the open.
    const bool partOfOpen =
        openWalkReported_ && IsDrawingOpenInProgress() && gSystemContext && gSystemContext->loadProgress;
    try {
        HookSetScope nullSet(HookSet::Null);
        StoreDrawingFolder();
        SetDrawAbortHook(partOfOpen, OpenWalkStopped);
        // Model space of a file that gave no view of its own, and a paper layout without a
        // viewport, are shown zoomed to their extents: the zoom's walk finds what the layout
        // walk would (as an export's zoom does), in its place.
        const bool zoomed = ZoomViewlessLayout();
        if (!zoomed && (!layoutWalkDeferred_ || !LeaveLayoutWalk(index, prepared))) {
            // An open in a window draws its first picture next, with a pass of its own over the
            // whole drawing: its walk only finds the files the drawing names.
            genFindFilesOnly(partOfOpen);
            WalkDrawing();
            genFindFilesOnly(false);
            if (partOfOpen) genForgetCollectedExtents(drawing_);
        }
    } catch (...) {
        // A failed pass leaves the view as the display context made it.
        genFindFilesOnly(false);
    }
    if (partOfOpen) SetDrawAbortHook(false);
    if (index >= 0 && size_t(index) < layoutViewSaved_.size() && layoutViewSaved_[size_t(index)]) {
        view_ = layoutViews_[size_t(index)];
        lastViewWidth_ = view_.width;
        lastViewHeight_ = view_.height;
    }
    ResetViewCache();
}

bool CDrawingObject::ZoomViewlessLayout() {
    // The view the loader made for a file without one is the template's, about 0..12 x 0..9,
    // where nothing of the drawing may lie. A paper layout keeps its view in its sheet
    // viewport; without any viewport the sheet the display context makes is of the same
    // kind.
    if (currentLayout_ < 0 || !drawing_) return false;
    if (size_t(currentLayout_) < layoutViewSaved_.size() && layoutViewSaved_[size_t(currentLayout_)]) return false;
    if (currentLayout_ == 0) {
        if (drawing_->viewStored) return false;
    } else if (currentLayout_ >= layoutCount_ ||
               dbLayoutBlockHasViewport(drawing_, layouts_[size_t(currentLayout_)].block)) {
        return false;
    }
    SetClientSize(deviceRect_.right - deviceRect_.left, deviceRect_.bottom - deviceRect_.top);
    return true;
}

bool CDrawingObject::LeaveLayoutWalk(int32_t index, const ViewBlock& prepared) {
    ViewBlock applied;
    HostRect appliedDevice;
    if (!dbGetAppliedView(drawing_, applied, appliedDevice) || !gOutputHookTable || !gSystemContext) return false;
    std::unique_ptr<PendingLayoutWalk> walk(new (std::nothrow) PendingLayoutWalk);
    if (!walk) return false;
    walk->layout = index;
    walk->view = prepared;
    walk->device = deviceRect_;
    walk->appliedView = applied;
    walk->hooks = *gOutputHookTable;
    clearScratchBuffers(walk->hooks);
    walk->loadProgress = gSystemContext->loadProgress;
    walk->duringOpen = IsDrawingOpenInProgress();
    if (walk->duringOpen) {
        walk->openPath = GetDrawingBeingOpened();
        walk->openStopFlag = GetDrawingOpenStopFlag();
    }
    layoutWalk_ = std::move(walk);
    return true;
}

void CDrawingObject::RunPendingLayoutWalk() {
    std::unique_ptr<PendingLayoutWalk> walk = std::move(layoutWalk_);
    if (!walk || !drawing_ || !drawing_->displayContext || !gOutputHookTable || !gSystemContext) return;
    PassExtents collected;
    const bool keepExtents = walk->extentsTaken && genGetPassExtents(drawing_, collected);
    OutputHookTable installed = std::move(*gOutputHookTable);
    *gOutputHookTable = std::move(walk->hooks);
    void* const host = drawing_->hostContext;
    const ProgressCallback loadProgress = gSystemContext->loadProgress;
    dbSetHostContext(drawing_, nullptr);
    dbSetLoadProgress(walk->loadProgress);
    if (walk->duringOpen) BeginDrawingOpen(walk->openPath, walk->openStopFlag);
    try {
        ViewBlock view = walk->view;
        genPrepareView(drawing_, view, walk->device, nullptr);
        StoreDrawingFolder();
        RenderWalkScope scope;
        genDrawDrawing(drawing_);
    } catch (...) {
        // As a failed pass of the layout switch: the view stays as the display context made it.
    }
    if (walk->duringOpen) EndDrawingOpen();
    dbSetLoadProgress(loadProgress);
    dbSetHostContext(drawing_, host);
    *gOutputHookTable = std::move(installed);
    if (keepExtents) genSetPassExtents(drawing_, collected);
    ResetViewCache();
}

std::unique_ptr<CDrawingObject::PendingLayoutWalk> CDrawingObject::PassPendingLayoutWalk() {
    ViewBlock view;
    HostRect device;
    if (!dbGetAppliedView(drawing_, view, device)) {
        layoutWalk_.reset();
        return nullptr;
    }
    // A walk without a host finds fonts and references as the layout walk did, and one on
    // another view starts its extents afresh.
    if (drawing_->hostContext == nullptr && (layoutWalk_->extentsTaken || !(view == layoutWalk_->appliedView)))
        return std::move(layoutWalk_);
    RunPendingLayoutWalk();
    genApplyView(drawing_, view, device);
    return nullptr;
}

int32_t CDrawingObject::GetLayoutNames(std::vector<std::string>* names) {
    if (names) names->clear();
    if (!openFlag_) return -1;
    if (layoutCount_ > 0) {
        for (int32_t i = 0; i < layoutCount_; ++i) {
            if (names) names->push_back(NameAsText(layouts_[size_t(i)].name));
        }
        return currentLayout_;
    }
    if (names) {
        names->push_back(modelLayoutText());
        names->push_back(paperLayoutText());
    }
    currentLayout_ = header_ && header_->tilemode >= 1 ? 0 : 1;
    return currentLayout_;
}

std::string CDrawingObject::GetActiveLayoutName() const {
    if (layoutCount_ > 0 && currentLayout_ >= 0 && currentLayout_ < layoutCount_)
        return NameAsText(layouts_[size_t(currentLayout_)].name);
    return currentLayout_ != 0 ? paperLayoutText() : modelLayoutText();
}

PlotArea CDrawingObject::LayoutPlotArea(int32_t index) const {
    const Rect2 area = LayoutPrintableArea(layouts_[size_t(index)], true);
    PlotArea plot;
    plot.min = {area.min.x, area.min.y, 0.0};
    plot.max = {area.max.x, area.max.y, 0.0};
    plot.width = area.max.x - area.min.x;
    plot.height = area.max.y - area.min.y;
    return plot;
}

int16_t CDrawingObject::GetLayoutPaperSize(int32_t index, double* width, double* height) const {
    if (index == -1) index = currentLayout_;
    if (!openFlag_ || layoutCount_ <= 1 || index < 1 || index >= layoutCount_) return 0;
    const PlotArea plot = LayoutPlotArea(index);
    if (width) *width = plot.width;
    if (height) *height = plot.height;
    return 1;
}

int16_t CDrawingObject::GetLayoutPlotSettings(int32_t index, double block[8]) const {
    if (index == -1) index = currentLayout_;
    if (!openFlag_ || layoutCount_ <= 1 || index < 1 || index >= layoutCount_ || !block) return 0;
    const PlotArea plot = LayoutPlotArea(index);
    const int16_t type = layouts_[size_t(index)].settings.plotType;
    const bool limits = type == kPlotTypeLayout || type == kPlotTypeLimits;
    block[0] = plot.min.x;
    block[1] = plot.min.y;
    if (limits) block[2] = 0.0;
    block[3] = plot.max.x;
    block[4] = plot.max.y;
    if (limits) block[5] = 0.0;
    block[6] = plot.width;
    block[7] = plot.height;
    return 1;
}

} // namespace tracemill
