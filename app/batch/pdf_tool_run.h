// The PDF tool without its window: its options stored under "Option/PDF_Export", the page in
// points that Start checks, and the run that puts every drawing of the list into one PDF
// document (a page per drawing, or per layout, each bookmarked) in list order, with check
// points where the user's Stop ends it, and the list of drawings that got no page.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "app/batch/pdf_document_info.h"

namespace tracemill {

inline constexpr const char* kPdfToolKey = "Option/PDF_Export";

// Layout modes.
inline constexpr int kPdfToolCurrentLayout = 0;
inline constexpr int kPdfToolModelSpace = 1;
inline constexpr int kPdfToolAllLayouts = 2;

struct PdfToolOptions {
    bool zoomExtents = true;
    bool mm = false;       // the page and margin in millimetres, else inches
    int colour = 2;        // colour mode - 1
    double pageWidth = 11.0;
    double pageHeight = 8.5;
    double margin = 0.2;
    int layoutMode = kPdfToolCurrentLayout;
};

// Reads the options: sizes only when above 0, lists held to their last entry; a missing key or
// value keeps the default.
PdfToolOptions LoadPdfToolOptions();
// Writes all seven values; false when the key cannot be made.
bool SavePdfToolOptions(const PdfToolOptions& options);
// The page, height and margin in the other unit, when the unit changes.
void ChangePdfToolUnit(PdfToolOptions& options, bool mm);
// A page size preset: its width, height and unit, with the margin converted to that unit.
void ApplyPdfToolPreset(PdfToolOptions& options, double width, double height, bool mm);

// The page in whole points with its margin, and the content between the margins.
struct PdfToolPage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t margin = 0;
    int32_t ContentWidth() const { return width - 2 * margin; }
    int32_t ContentHeight() const { return height - 2 * margin; }
};
// False ("Parameter error!") unless the page is at least a point each way, the margin not
// negative, and the content between the margins at least a point each way.
bool PdfToolPageOf(const PdfToolOptions& options, PdfToolPage* page);
// The output file: the text with ".pdf" in place of any other extension.
std::string PdfToolOutputPath(const std::string& text);

// One row of the list.
struct PdfToolRow {
    std::string bookmark;
    std::string path;
};

// The list of the tool: rows of a bookmark and a path, each path once (compared without regard
// to case), moved up and down a selection at a time.
class CPdfToolRows {
public:
    // Appends a row (the bookmark the file's title) unless the path is empty or listed; true
    // when appended.
    bool Add(const std::string& path);
    // Every drawing of the folder as the batch tools find them (type mask bits 1 DWG, 2 DXF);
    // the number of rows appended.
    int AddFolder(const std::string& folder, bool includeSubFolders, int typeMask);
    // Deletes the selected rows.
    void Remove(const std::vector<bool>& selected);
    void Clear() { rows_.clear(); }
    // Each selected row whose neighbour above (below) is not selected changes places with it;
    // the selection moves with the rows.
    void MoveUp(std::vector<bool>& selected);
    void MoveDown(std::vector<bool>& selected);
    // A bookmark edited: taken when, with blanks trimmed at both ends, it is not empty; false
    // when the old one stays.
    bool SetBookmark(size_t row, const std::string& text);

    const std::vector<PdfToolRow>& Rows() const { return rows_; }
    size_t Size() const { return rows_.size(); }

private:
    std::vector<PdfToolRow> rows_;
};

// A drawing, page or file that the run could not make, and why.
struct PdfToolProblem {
    std::string path;
    std::string reason;
};

enum class PdfToolOutcome {
    Written,          // the file holds a page of every drawing not in Problems()
    ParameterError,   // the page or margin cannot hold a picture; nothing done
    UserBreak,        // stopped at a check point; no file
    NothingPrinted,   // no drawing gave a page; no file
    SaveFailed,       // the file cannot be written; Problems() says why
};

class CPdfToolRun {
public:
    using Clock = std::function<std::time_t()>;
    explicit CPdfToolRun(Clock clock);

    // A check point: lets the window handle what is waiting; false when the user stopped.
    std::function<bool()> checkPoint;
    // The progress bar: its position of `range`.
    std::function<void(int position, int range)> progress;

    PdfToolOutcome Run(const std::vector<PdfToolRow>& rows, const PdfToolOptions& options,
                       const PdfDocumentTexts& texts, const std::string& outputText);
    const std::vector<PdfToolProblem>& Problems() const { return problems_; }
    // The drawings whose pages lack part of the drawing, and what (CDrawingObject's
    // TakeLeftOutNotice: entities no picture shows, external references that cannot be read).
    const std::vector<PdfToolProblem>& Notices() const { return notices_; }
    const std::string& OutputPath() const { return outputPath_; }

private:
    bool goOn() const { return !checkPoint || checkPoint(); }
    void step();

    Clock clock_;
    std::vector<PdfToolProblem> problems_;
    std::vector<PdfToolProblem> notices_;
    std::string outputPath_;
    int position_ = 0;
    int range_ = 0;
};

} // namespace tracemill
