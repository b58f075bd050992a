/*
 * Loads and saves the PDF tool's options in the registry, turns them into a page in whole points,
 * keeps the tool's list of drawings, and runs the export of every listed drawing into one combined
 * PDF. Options pass through ChangePdfToolUnit or ApplyPdfToolPreset and into PdfToolPageOf, which
 * Run calls first, so a bad page ends a run before any document is made. Run takes the rows
 * CPdfToolRows holds, opens and exports each drawing into the shared document, and records
 * problems and notices. It fixes the progress range before the loop and saves the file only when
 * at least one page was made.
 */
#include "app/batch/pdf_tool_run.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "app/batch/batch_file_list.h"
#include "app/batch/drawing_export.h"
#include "app/render/drawing_object.h"
#include "app/render/pdf/pdf_document.h"
#include "app/render/pdf/pdf_structure.h"
#include "app/services/file_paths.h"
#include "app/services/registry_key.h"

namespace tracemill {
namespace {

// Going to millimetres multiplies by 25.4 and going back divides by it; points() divides
// millimetres by it before scaling by 72.
constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72.0;

// Returns the default `value` when the number cannot be read (QueryDword nonzero), else the stored
// number held to `last`; a stored 7 with last 2 gives 2.
uint32_t listEntry(const CRegistryKey& key, const char* name, uint32_t value, uint32_t last) {
    uint32_t stored = 0;
    if (key.QueryDword(stored, name) != 0) return value;
    return stored > last ? last : stored;
}

// A size that is 0 or negative, or cannot be read, leaves the default in place.
void positiveDouble(const CRegistryKey& key, const char* name, double& value) {
    double stored = 0.0;
    if (QueryRegDouble(key, name, stored) && stored > 0.0) value = stored;
}

// Points of a length in the options' unit, truncated and held within the range of a page.
int32_t points(double length, bool mm) {
    // For example, 210 mm is 210 / 25.4 * 72 = 595.28, truncated to 595 points.
    const double value = std::trunc((mm ? length / kMmPerInch : length) * kPointsPerInch);
    // The negated test also sends NaN to the low limit.
    if (!(value > -1e9)) return -1000000000;
    // Clamping before the cast keeps the conversion to int32_t in range.
    return value > 1e9 ? 1000000000 : int32_t(value);
}

} // namespace

PdfToolOptions LoadPdfToolOptions() {
    PdfToolOptions options;
    CRegistryKey key;
    // A key that cannot be opened leaves every default as it is.
    if (key.Open(kPdfToolKey) != 0) return options;
    positiveDouble(key, "PageWidth", options.pageWidth);
    positiveDouble(key, "PageHeight", options.pageHeight);
    positiveDouble(key, "PageMargin", options.margin);
    uint32_t zoom = 0;
    // Any nonzero stored number means zoom to extents.
    if (key.QueryDword(zoom, "ZoomExt") == 0) options.zoomExtents = zoom != 0;
    options.colour = int(listEntry(key, "Color", uint32_t(options.colour), 2));
    options.layoutMode = int(listEntry(key, "Layout", uint32_t(options.layoutMode), 2));
    // Units is held to 0..1, and only a stored 1 means millimetres.
    options.mm = listEntry(key, "Units", options.mm ? 1 : 0, 1) == 1;
    return options;
}

// Every write is tried even after one fails; true only when all seven writes and the close
// succeed.
bool SavePdfToolOptions(const PdfToolOptions& options) {
    CRegistryKey key;
    if (key.Create(kPdfToolKey) != 0) return false;
    bool written = SetRegDouble(key, "PageWidth", options.pageWidth) == 0;
    written &= SetRegDouble(key, "PageHeight", options.pageHeight) == 0;
    written &= SetRegDouble(key, "PageMargin", options.margin) == 0;
    written &= key.SetDword(options.zoomExtents ? 1 : 0, "ZoomExt") == 0;
    written &= key.SetDword(uint32_t(options.colour), "Color") == 0;
    written &= key.SetDword(uint32_t(options.layoutMode), "Layout") == 0;
    written &= key.SetDword(options.mm ? 1 : 0, "Units") == 0;
    return key.Close() == 0 && written;
}

// An 11 in width becomes 279.4 mm, and the 0.2 in margin becomes 5.08 mm.
void ChangePdfToolUnit(PdfToolOptions& options, bool mm) {
    if (options.mm == mm) return;
    const double factor = mm ? kMmPerInch : 1.0 / kMmPerInch;
    options.pageWidth *= factor;
    options.pageHeight *= factor;
    options.margin *= factor;
    options.mm = mm;
}

void ApplyPdfToolPreset(PdfToolOptions& options, double width, double height, bool mm) {
    // The unit changes first, so the margin is converted, and the preset's width and height are
    // then taken as they stand.
    ChangePdfToolUnit(options, mm);
    options.pageWidth = width;
    options.pageHeight = height;
}

// The defaults of 11 x 8.5 in with a 0.2 in margin give 792 x 612 points and a margin of 14
// (truncated from 14.4), leaving 764 x 584 of content; `page` is written only on success.
bool PdfToolPageOf(const PdfToolOptions& options, PdfToolPage* page) {
    PdfToolPage made{points(options.pageWidth, options.mm), points(options.pageHeight, options.mm),
                     points(options.margin, options.mm)};
    if (made.width < 1 || made.height < 1 || made.margin < 0 || made.ContentWidth() < 1 || made.ContentHeight() < 1)
        return false;
    *page = made;
    return true;
}

std::string PdfToolOutputPath(const std::string& text) {
    std::string extension = GetPathExt(text);
    // Only ASCII letters are lowered, so "plan.PDF" is kept as it is.
    for (char& c : extension) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension == ".pdf" ? text : ChangePathExt(text, ".pdf");
}

// Each existing row is lowered and compared in turn, so the duplicate test grows with the list.
bool CPdfToolRows::Add(const std::string& path) {
    if (path.empty()) return false;
    const auto lower = [](std::string text) {
        for (char& c : text) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return text;
    };
    const std::string key = lower(path);
    for (const PdfToolRow& row : rows_) {
        if (lower(row.path) == key) return false;
    }
    rows_.push_back({GetPathTitle(path), path});
    return true;
}

int CPdfToolRows::AddFolder(const std::string& folder, bool includeSubFolders, int typeMask) {
    CBatchFileList found;
    found.AddFolder(folder, includeSubFolders, typeMask);
    int added = 0;
    // Only the paths Add accepted are counted.
    for (const std::string& path : found.Paths()) added += Add(path);
    return added;
}

void CPdfToolRows::Remove(const std::vector<bool>& selected) {
    // Walking from the end keeps erasures from shifting indices still to be visited; selection
    // entries past the rows are ignored.
    for (size_t i = std::min(rows_.size(), selected.size()); i-- > 0;) {
        if (selected[i]) rows_.erase(rows_.begin() + std::ptrdiff_t(i));
    }
}

// Walking downwards moves a selected block up by one; for selected [F,T,T], rows 0 and 1 swap,
// then rows 1 and 2, giving [T,T,F].
void CPdfToolRows::MoveUp(std::vector<bool>& selected) {
    selected.resize(rows_.size());
    for (size_t i = 1; i < rows_.size(); ++i) {
        if (selected[i] && !selected[i - 1]) {
            std::swap(rows_[i], rows_[i - 1]);
            selected[i] = false;
            selected[i - 1] = true;
        }
    }
}

void CPdfToolRows::MoveDown(std::vector<bool>& selected) {
    selected.resize(rows_.size());
    // Starting at the second-last row and walking up moves a selected block down by one; with
    // fewer than two rows the loop does not run.
    for (size_t i = rows_.size() >= 2 ? rows_.size() - 1 : 0; i-- > 0;) {
        if (selected[i] && !selected[i + 1]) {
            std::swap(rows_[i], rows_[i + 1]);
            selected[i] = false;
            selected[i + 1] = true;
        }
    }
}

bool CPdfToolRows::SetBookmark(size_t row, const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    // Text that is empty or holds only spaces and tabs is refused, as is a row past the end.
    if (row >= rows_.size() || first == std::string::npos) return false;
    rows_[row].bookmark = text;
    return true;
}

CPdfToolRun::CPdfToolRun(Clock clock) : clock_(std::move(clock)) {}

void CPdfToolRun::step() {
    // The position stops at the range, but each call still reports progress.
    if (position_ < range_) ++position_;
    if (progress) progress(position_, range_);
}

PdfToolOutcome CPdfToolRun::Run(const std::vector<PdfToolRow>& rows, const PdfToolOptions& options,
                                const PdfDocumentTexts& texts, const std::string& outputText) {
    // Problems and notices describe only the latest run.
    problems_.clear();
    notices_.clear();
    outputPath_ = PdfToolOutputPath(outputText);
    PdfToolPage page;
    if (!PdfToolPageOf(options, &page)) return PdfToolOutcome::ParameterError;

    CCombinedPdf document;
    // The clock, when given, supplies the document's time; otherwise the current time is used.
    if (!document.Make(texts, clock_ ? clock_() : std::time(nullptr))) {
        problems_.push_back({outputPath_, "there is no memory for the PDF document"});
        return PdfToolOutcome::SaveFailed;
    }
    document.SetPageSize(page.width, page.height);
    document.WriteTo(outputPath_);
    const bool allLayouts = options.layoutMode == kPdfToolAllLayouts;
    // The +1 is the save's step, so 4 rows zoomed on one layout give a range of 4 * 3 + 1 = 13.
    const int perDrawing = options.zoomExtents && !allLayouts ? 3 : 2;
    range_ = int(rows.size()) * perDrawing + 1;
    position_ = 0;
    if (progress) progress(0, range_);

    for (const PdfToolRow& row : rows) {
        if (!FileExists(row.path)) {
            problems_.push_back({row.path, "it does not exist"});
            // A missing file still takes all its steps, keeping the bar in line with converted
            // drawings.
            for (int i = 0; i < perDrawing; ++i) step();
            continue;
        }
        CDrawingObject drawing;
        std::string reason;
        const int32_t layout = options.layoutMode == kPdfToolModelSpace ? 0 : kExportCurrentLayout;
        const bool opened = OpenDrawingForExport(drawing, row.path, layout, nullptr, reason);
        // The open takes one step, and a Stop is checked before its result is used.
        step();
        if (!goOn()) return PdfToolOutcome::UserBreak;
        if (!opened) {
            problems_.push_back({row.path, reason});
            for (int i = 1; i < perDrawing; ++i) step();
            continue;
        }
        DrawingExportRequest request;
        request.output = row.path;
        request.vectorFormat = kPdfPageDevice;
        // The picture fits the content between the margins, and the margin itself goes to the PDF
        // writer.
        request.width = page.ContentWidth();
        request.height = page.ContentHeight();
        request.zoomExtents = options.zoomExtents;
        request.colorMode = int16_t(options.colour + 1);
        request.layout = allLayouts ? kExportEveryLayout : kExportCurrentLayout;
        request.document = document.Get();
        request.bookmark = row.bookmark;
        request.pdfMargin = page.margin;
        bool stopped = false;
        DrawingExportEvents events;
        // An output reported as not written adds a problem for this row, and the run goes on.
        events.output = [&](const std::string&, bool written, const std::string& why) {
            if (!written) problems_.push_back({row.path, why});
        };
        // A Stop during the export is remembered and ends the run once ExportOpenDrawing returns.
        events.goOn = [&] {
            stopped = !goOn();
            return !stopped;
        };
        ExportOpenDrawing(drawing, request, events);
        if (stopped) return PdfToolOutcome::UserBreak;
        if (std::string notice = drawing.TakeLeftOutNotice(); !notice.empty())
            notices_.push_back({row.path, std::move(notice)});
        // The extra step of a zoomed single layout is taken here, before the row's last step.
        if (perDrawing == 3) step();
        step();
        if (!goOn()) return PdfToolOutcome::UserBreak;
    }

    // When no drawing gave a page, nothing is saved.
    if (document.PageCount() == 0) return PdfToolOutcome::NothingPrinted;
    std::string reason;
    if (!document.Save(outputPath_, reason)) {
        problems_.push_back({outputPath_, reason});
        return PdfToolOutcome::SaveFailed;
    }
    step();
    return PdfToolOutcome::Written;
}

} // namespace tracemill
