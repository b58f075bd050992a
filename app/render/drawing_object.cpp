#include "app/render/drawing_object.h"

#include <cstdio>
#include <new>
#include <span>

#include "app/image/dib.h"
#include "app/render/conversion_calls.h"
#include "app/render/drawing_preload.h"
#include "app/render/extents_pass_cache.h"
#include "app/render/gdi_output_state.h"
#include "app/render/hook_sets.h"
#include "app/render/host_images.h"
#include "app/render/pending_layout_walk.h"
#include "app/render/plot_area.h"
#include "app/render/render_pass.h"
#include "app/render/support_file_search.h"
#include "app/render/xref_loading.h"
#include "app/services/file_paths.h"
#include "app/services/language_texts.h"
#include "app/convert/conversion_library.h"
#include "app/convert/converted_read.h"
#include "app/convert/drawing_file_version.h"
#include "toolkit/display/display_access.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/error_meanings.h"
#include "toolkit/core/file_problems.h"
#include "toolkit/core/symbol_tables.h"
#include "toolkit/core/version_index.h"
#include "toolkit/display/display_interface.h"
#include "toolkit/read/drawing_loader.h"
#include "toolkit/write/left_out.h"
#include "toolkit/write/save_driver.h"

namespace tracemill {
namespace {

// The conversion library's version and format numbers of an "AC1015" DWG file.
constexpr int kLibraryVersion2000 = 8;
constexpr int kLibraryFormatDwg = 1;

// The DXF open's walk over the file takes the first part of the load's progress.
void reportDxfScanProgress(int percent) {
    if (gSystemContext && gSystemContext->loadProgress) gSystemContext->loadProgress(LoadPercentOfDxfWalk(percent));
}

DrawingWriter& drawingWriter() {
    static DrawingWriter writer = wrSaveDrawing;
    return writer;
}

// Puts TILEMODE back when the save leaves, also by an exception.
class TileModeRestorer {
public:
    TileModeRestorer(Drawing* drawing, HeaderBlock* header, int16_t value)
        : drawing_(drawing), header_(header), value_(value) {}
    ~TileModeRestorer() {
        if (header_) header_->tilemode = value_;
        dbNoteDrawingChanged(drawing_);
    }
    TileModeRestorer(const TileModeRestorer&) = delete;
    TileModeRestorer& operator=(const TileModeRestorer&) = delete;

private:
    Drawing* drawing_;
    HeaderBlock* header_;
    int16_t value_;
};

} // namespace

DrawingWriter SetDrawingWriter(DrawingWriter writer) {
    const DrawingWriter previous = drawingWriter();
    drawingWriter() = writer ? writer : wrSaveDrawing;
    return previous;
}

CDrawingObject::CDrawingObject()
    : palette_(&ColorWorkingTable()),
      pass_(std::make_unique<RenderPassState>()),
      extentsCache_(std::make_unique<ExtentsPassCache>()) {
    InitRenderPassState(*pass_);
    AllocWorkBuffers();
    InitDeviceRect();
}

CDrawingObject::~CDrawingObject() {
    if (openFlag_ && drawing_) {
        dbFreeDisplayContext(drawing_);
        dbFreeDrawing(drawing_);
        drawing_ = nullptr;
    }
    openFlag_ = 0;
    FreeWorkBuffers();
    ClearViewHistory();
}

int16_t CDrawingObject::AllocWorkBuffers() {
    work_.reset(new (std::nothrow) WorkRecords());
    if (!work_) header_ = nullptr;
    return work_ ? 1 : 0;
}

void CDrawingObject::FreeWorkBuffers() {
    work_.reset();
    header_ = nullptr;
}

bool CDrawingObject::CreateEmptyDrawing() {
    Drawing* drawing = dbCreateDrawing(nullptr, nullptr, 0, kVersionIndex2000);
    if (!drawing) return false;
    drawing_ = drawing;
    header_ = dbGetHeaderBlock(drawing);
    if (header_) header_->dwgcodepage = kDefaultDrawingCodePage;
    return true;
}

int16_t CDrawingObject::Open(const char* path, ProgressCallback progress, bool drawNow, const char* password) {
    sourcePath_ = path ? path : "";
    sourceVersion_ = kVersionUnknown;
    password_ = password ? password : "";
    layoutWalk_.reset();
    if (openFlag_ && drawing_) {
        dbFreeDisplayContext(drawing_);
        dbFreeDrawing(drawing_);
    }
    drawing_ = nullptr;
    header_ = nullptr;
    if (hostImages_) hostImages_->Clear();
    ClearViewHistory();
    layoutBlock_ = Handle();
    // The drawing the program started reading at its start, when it is this one.
    Drawing* preloaded = nullptr;
    const bool wasPreloaded = TakePreloadedDrawing(sourcePath_, progress, preloaded);
    dbSetLoadProgress(progress);
    BeginDrawingOpen(sourcePath_, stopFlag_);

    openFailure_.clear();
    leftOutTold_.clear();
    layoutsWithoutSheetTold_.clear();
    referencesTold_.clear();
    auto fail = [&](int16_t result, std::string reason) {
        openFlag_ = 0;
        openFailure_ = std::move(reason);
        EndDrawingOpen();
        return result;
    };

    // A file that cannot be read as a drawing at all is refused with the system's reason before
    // any reader opens it: as every entry point does, and before an open that a named pipe
    // would hold up for ever.
    if (std::string problem = dbReadProblem(sourcePath_); !problem.empty()) {
        if (preloaded) dbFreeDrawing(preloaded);
        return fail(int16_t(kConvertSourceRefused), std::move(problem));
    }

    // A DXF file is walked whole before the load proper: that walk is the first part of the
    // file's load progress, so that the open moves (and can be stopped) from its start. Only
    // the file's own: the drawings it references are read later, each with a load of its own.
    if (gSystemContext) gSystemContext->dxfScanProgress = progress ? reportDxfScanProgress : nullptr;
    drawing_ = wasPreloaded ? preloaded : rdOpenDrawing(sourcePath_.c_str(), 1, 0);
    if (gSystemContext) gSystemContext->dxfScanProgress = nullptr;
    // A load the user stopped (the progress callback cleared the continue flag) is not
    // converted instead.
    if (!drawing_ && gSystemContext && !gSystemContext->continueFlag) return fail(kOpenUnreadable, "the open was stopped");
    if (!drawing_) {
        // What the toolkit refuses is read through its conversion, as every entry point reads it
        // (a DWG of 2004 and later straight from its file, by the conversion's reader).
        ConvertedRead how;
        how.prefix = "tracemill-";
        how.convert = [this](const char* temporary) {
            return ConvertDrawingFile(sourcePath_.c_str(), password_.c_str(), temporary, kLibraryVersion2000,
                                      kLibraryFormatDwg);
        };
        how.read = [](const char* temporary) { return rdOpenDrawing(temporary, 1, 0); };
        std::string reason;
        int converted = 0;
        drawing_ = ReadThroughConversion(sourcePath_, dbGetError(), how, reason, converted);
        if (!drawing_ && gSystemContext && !gSystemContext->continueFlag)
            return fail(kOpenUnreadable, "the open was stopped");
        if (!drawing_)
            return fail(converted > 0 ? int16_t(converted) : kOpenUnreadable, std::move(reason));
    }

    if (!genBeginDisplay(drawing_, view_, deviceRect_, &cacheRect_, &layoutBlock_)) {
        dbFreeDrawing(drawing_);
        drawing_ = nullptr;
        return fail(kOpenNoDisplay, "its display cannot be set up");
    }
    if (!(view_.width > 0.0)) view_.width = 1.0;
    if (!(view_.height > 0.0)) view_.height = 1.0;
    header_ = dbGetHeaderBlock(drawing_);
    if (header_) {
        if (header_->dwgcodepage == 0) header_->dwgcodepage = kDefaultDrawingCodePage;
        keptTileMode_ = header_->tilemode;
    }

    lastViewWidth_ = view_.width;
    lastViewHeight_ = view_.height;
    sourceVersion_ = LoadedDrawingVersionIndex(sourcePath_, *drawing_);
    openFlag_ = 1;
    dbSetHostContext(drawing_, nullptr);
    // Making a layout current gives the drawing a new display context and settles its view with
    // a pass of its own: a pass before it would walk the whole drawing for nothing.
    const bool settled = BuildLayoutList();
    // The user stopped the open during its layout walk: nothing of it stays.
    if (gSystemContext && !gSystemContext->continueFlag) {
        dbFreeDisplayContext(drawing_);
        dbFreeDrawing(drawing_);
        drawing_ = nullptr;
        header_ = nullptr;
        layoutWalk_.reset();
        return fail(kOpenUnreadable, "the open was stopped");
    }
    // A drawing without layout records shows its current layout without a switch.
    const bool zoomed = !settled && ZoomViewlessLayout();
    if (drawNow && !settled && !zoomed) SettleViewWithNullPass();
    EndDrawingOpen();
    return kOpenDone;
}

int16_t CDrawingObject::SaveAs(const char* target, bool asDxf, int16_t versionIndex, uint16_t a4, uint16_t a5,
                               uint16_t a6, uint8_t a7, ProgressCallback progress) {
    return Save(target, {asDxf, versionIndex, int16_t(a4), int16_t(a5), int16_t(a6), a7, progress});
}

int16_t CDrawingObject::Save(const char* target, const SaveOptions& options) {
    const int16_t versionIndex = options.versionIndex;
    saveFailure_.clear();
    saveLeftOut_.clear();
    const std::string path = target ? target : "";
    if (!drawing_) {
        saveFailure_ = "no drawing is open";
        return 0;
    }
    if (path.empty()) {
        saveFailure_ = "no file name was given";
        return 0;
    }
    if (versionIndex < kVersionAC1002 || versionIndex > kVersionAC1015) {
        saveFailure_ = "only the versions AC1002 to AC1015 can be written";
        return 0;
    }

    const int16_t tileModeBefore = header_ ? header_->tilemode : int16_t(1);
    dbSetSaveProgress(options.progress);
    if (layoutCount_ <= 1) {
        WriteActiveViewport();
    } else if (currentLayout_ >= 0 && currentLayout_ < layoutCount_ && work_) {
        VportRecord& record = work_->vport;
        if (dbVportGet(drawing_, layouts_[size_t(currentLayout_)].lastActiveViewport, record)) {
            WriteViewToViewport(&view_, &record);
            dbVportUpdate(drawing_, record);
        }
    }
    TileModeRestorer restorer(drawing_, header_, tileModeBefore);
    if (header_) header_->tilemode = keptTileMode_;
    NoteDrawingChanged();
    dbSetError(0);
    LeftOutTally leftOut;
    if (drawingWriter()(drawing_, path.c_str(), options.asDxf ? 1 : 0, versionIndex, options.realSwitch,
                        options.decimalPlaces, options.entitySwitch, options.oldDxfFlag) != 0) {
        saveLeftOut_ = leftOut.text(LookupText("SaveLeftOut", "left out"));
        return 1;
    }
    // The system's reason for the place comes first: the writer only knows that it could not
    // create its file.
    const int error = dbGetError();
    saveFailure_ = dbWriteProblem(path);
    if (saveFailure_.empty()) saveFailure_ = error != 0 ? ReaderErrorReason(error) : "the writer failed";
    return 0;
}

bool CDrawingObject::LoadDrawingPreview(const char* path, CDib* dib) {
    const ConversionLibrary& library = GetConversionLibrary();
    uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!dib || !library.preview(path, &data, &size)) return false;
    bool read = false;
    if (data && size) read = dib->Read(std::span<const uint8_t>(data, size));
    library.release(&data);
    return read;
}

void CDrawingObject::CloseDrawing() {
    layoutWalk_.reset();
    if (openFlag_ && drawing_) {
        dbFreeDisplayContext(drawing_);
        dbFreeDrawing(drawing_);
        drawing_ = nullptr;
        header_ = nullptr;
    }
    // The entities that kept pictures' addresses are gone with the drawing.
    if (hostImages_) hostImages_->Clear();
    openFlag_ = 0;
}

void CDrawingObject::InitDeviceRect() {
    deviceRect_ = {0, 0, 500, 400};
    clientWidth_ = 500;
    clientHeight_ = 400;
}

void CDrawingObject::BeginDisplay() {
    // A new display context: what the layout walk left for later would find is still to come.
    RunPendingLayoutWalk();
    genBeginDisplay(drawing_, view_, deviceRect_, &cacheRect_, &layoutBlock_);
    ResetViewCache();
    if (!(view_.width > 1e-9)) view_.width = 1.0;
    if (!(view_.height > 1e-9)) view_.height = 1.0;
}

void CDrawingObject::SetColorMode(int16_t mode) {
    colorMode_ = mode;
    GdiOutputState& state = pass_->output;
    for (size_t i = kFirstRotatingSlot; i < kPenCacheSlots; ++i) state.penCache[i].colorIndex = kNoColorSelected;
    state.nextSlot = kFirstRotatingSlot;
    if (mode == kColorModeBlackWhite) palette_ = &BlackColorTable();
    else if (mode == kColorModeGray) palette_ = &GrayWorkingTable();
    else palette_ = &ColorWorkingTable();
}

int16_t CDrawingObject::PrepareView() {
    return int16_t(genPrepareView(drawing_, view_, deviceRect_, &cacheRect_));
}

void CDrawingObject::StoreDrawingFolder() const {
    const char* path = drawing_ ? genDrawingPath(drawing_) : nullptr;
    SetCurrentDrawingFolder(GetPathFolder(path ? path : ""));
}

void CDrawingObject::NoteDrawingChanged() const { dbNoteDrawingChanged(drawing_); }

void CDrawingObject::SettleViewWithNullPass() {
    RenderPassScope pass(*pass_);
    if (pass.Refused()) return;
    HookSetScope nullSet(HookSet::Null);
    StoreDrawingFolder();
    PrepareView();
    WalkDrawing();
}

std::vector<CDrawingObject::LeftOutNotice> CDrawingObject::TakeNotices(bool whole) {
    std::vector<LeftOutNotice> notices;
    if (!drawing_) return notices;
    bool anyNew = false;
    std::string leftOut = genLeftOutText(genLeftOutOfPicture(drawing_));
    if (leftOut != leftOutTold_) {
        leftOutTold_ = leftOut;
        anyNew = true;
        if (!leftOut.empty()) notices.push_back({std::move(leftOut)});
    } else if (whole && !leftOut.empty()) {
        notices.push_back({std::move(leftOut)});
    }
    for (const ReferenceLeftOut& reference : genReferencesLeftOut(drawing_)) {
        std::string text = genReferenceLeftOutText(reference);
        const bool isNew = referencesTold_.insert(text).second;
        anyNew = anyNew || isNew;
        if (isNew || whole) notices.push_back({std::move(text), true});
    }
    // A paper layout whose numbers give no sheet draws no paper, told once per layout.
    if (IsPaperLayoutCurrent() && currentLayout_ > 0 && size_t(currentLayout_) < layouts_.size()) {
        const LayoutBody& layout = layouts_[size_t(currentLayout_)];
        if (!LayoutHasSheet(layout) && layoutsWithoutSheetTold_.insert(layout.name).second) {
            anyNew = true;
            notices.push_back({LayoutWithoutSheetText(layout, header_ ? header_->dwgcodepage : kDefaultDrawingCodePage)});
        }
    }
    if (!anyNew) notices.clear();
    return notices;
}

std::vector<CDrawingObject::LeftOutNotice> CDrawingObject::TakeLeftOutNotices() { return TakeNotices(false); }

std::string CDrawingObject::TakeLeftOutNotice() {
    std::string notice;
    for (const LeftOutNotice& part : TakeNotices(true)) notice += (notice.empty() ? "" : "; ") + part.text;
    return notice;
}

std::string CDrawingObject::TakeOutputLeftOutNotice() {
    return genLeftOutText(genTakeLeftOutOfOutput(drawing_));
}

} // namespace tracemill
