// Every sample drawing that loads, exported zoomed to its extents to all ten formats (the
// rasters with their masks) and read back by the tools people open the files with; then the
// bitmap, the SVG and the PDF compared as pictures.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/render/extents_pass_cache.h"
#include "app/render/pen_width_table.h"
#include "app/render/raster_export.h"
#include "app/render/vector_export.h"
#include "cgm_test_reader.h"
#include "drawing_object_inside.h"
#include "drawing_object_test_support.h"
#include "external_tools.h"
#include "format_pictures.h"
#include "ink_compare.h"
#include "loadable_samples.h"
#include "render_test_support.h"
#include "toolkit/core/output_hook_table.h"

namespace tracemill::test {
namespace {

constexpr int kSampleWidth = 800;
constexpr int kSampleHeight = 600;

struct RasterCase {
    int32_t id;
    const char* extension;
};
constexpr RasterCase kRasters[] = {{1, ".bmp"}, {2, ".jpg"}, {3, ".gif"}, {4, ".pcx"}};

class SampleExport : public WhitePaperDrawingObjectTest, public testing::WithParamInterface<const char*> {
protected:
    void TearDown() override {
        GetPenWidthTable() = PenWidthTable{};
        for (size_t i = 0; i < kPenWidthTableSize; ++i) GetPenWidthTable()[i].mappedColorIndex = int16_t(i);
        WhitePaperDrawingObjectTest::TearDown();
    }
    void ExpectEveryFormatWrittenAndReadBack();
};

// The part of an image inside a margin.
RgbImage cropped(const RgbImage& image, int margin) {
    RgbImage out;
    out.width = image.width - 2 * margin;
    out.height = image.height - 2 * margin;
    for (int y = 0; y < out.height; ++y) {
        const uint8_t* row = &image.rgb[(size_t(y + margin) * size_t(image.width) + size_t(margin)) * 3];
        out.rgb.insert(out.rgb.end(), row, row + size_t(out.width) * 3);
    }
    return out;
}

// Both ways: 98 % of the ink of each picture lies within 2 pixels of ink of the other.
void expectSamePicture(const RgbImage& a, const RgbImage& b, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    int inkA = 0, inkB = 0;
    const double ab = InkMatch(a, b, 0, 0, 2, &inkA);
    const double ba = InkMatch(b, a, 0, 0, 2, &inkB);
    EXPECT_EQ(inkA == 0, inkB == 0) << inkA << " and " << inkB << " ink pixels";
    if (inkA > 0) {
        EXPECT_GE(ab, 0.98) << inkA << " ink pixels";
    }
    if (inkB > 0) {
        EXPECT_GE(ba, 0.98) << inkB << " ink pixels";
    }
}

TEST_P(SampleExport, EveryFormatIsWrittenAndReadBack) { ExpectEveryFormatWrittenAndReadBack(); }

void SampleExport::ExpectEveryFormatWrittenAndReadBack() {
    TM_REQUIRE_SAMPLES(samples);
    for (const char* tool : {"xmllint", "rsvg-convert", "qpdf", "pdfinfo", "pdftoppm", "gs", "hp2xx", "identify"}) {
        TM_REQUIRE_TOOL(tool);
    }
    const std::filesystem::path source = samples / GetParam();
    ASSERT_EQ(object().Open(source.c_str(), nullptr, true, ""), 0);
    object().SaveViewState();
    ScratchFolder folder("sample-export");
    const std::string base = (folder / std::filesystem::path(GetParam()).stem()).string();
    auto file = [&](const char* extension) { return base + extension; };
    auto quoted = [&](const char* extension) { return shellQuote(file(extension)); };

    // Vector files with pens of 0.02 inch, which every reader draws at least a pixel wide.
    for (PenWidthEntry& pen : GetPenWidthTable()) pen.exportWidth = 0.02;
    for (int32_t id : {1, 6, 3, 4, 7, 8}) {
        ASSERT_TRUE(ExportVectorFile(&object(), kSampleWidth, kSampleHeight, true, 3, id, true, base + ".dwg", nullptr)) << id;
    }
    for (const RasterCase& raster : kRasters) {
        ASSERT_TRUE(ExportRasterImage(&object(), kSampleWidth, kSampleHeight, 0, true, raster.id, 8, true,
                                      file(raster.extension)))
            << raster.extension;
        object().RestoreViewState();
    }

    EXPECT_TRUE(runCommand("xmllint --noout " + quoted(".svg") + " " + quoted(".svgz")));
    const std::optional<RgbImage> svg = RenderSvg(file(".svg"), file("-svg.png"));
    EXPECT_TRUE(svg);
    EXPECT_TRUE(RenderSvg(file(".svgz"), file("-svgz.png")));
    EXPECT_TRUE(runCommand("qpdf --check " + quoted(".pdf")));
    EXPECT_TRUE(runCommand("pdfinfo " + quoted(".pdf")));
    EXPECT_TRUE(runCommand("pdftoppm -r 72 -png -singlefile " + quoted(".pdf") + " " + shellQuote(base + "-pdf")));
    EXPECT_TRUE(runCommand("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=png16m -o " + quoted("-eps.png") +
                           " " + quoted(".eps")));
    EXPECT_TRUE(std::filesystem::file_size(file("-eps.png")) > 0);
    // hp2xx aborts on an output name of 100 characters or more (a fixed buffer of its own): it
    // is given the names within the folder.
    const std::string stem = std::filesystem::path(base).filename().string();
    EXPECT_TRUE(runCommand("cd " + shellQuote(folder.path().string()) + " && hp2xx -q -m png -f " +
                           shellQuote(stem + "-hgl.png") + " " + shellQuote(stem + ".hgl")));
    const CgmFile cgm = ReadCgm(readFileBytes(file(".cgm")));
    EXPECT_EQ(cgm.error, "");

    std::string rasters;
    for (const RasterCase& raster : kRasters) rasters += " " + quoted(raster.extension);
    rasters += " " + quoted("_mask.bmp");
    const std::optional<std::string> sizes = runCommand("identify -format '%w %h %z\\n'" + rasters);
    ASSERT_TRUE(sizes);
    EXPECT_EQ(*sizes, "800 600 8\n800 600 8\n800 600 8\n800 600 8\n800 600 1\n");

    // The pictures: the bitmap, the SVG and the PDF inside its 15-point margin.
    const std::optional<RgbImage> bmp = readWithImageMagick(file(".bmp"));
    const std::optional<RgbImage> pdf = readWithImageMagick(base + "-pdf.png");
    ASSERT_TRUE(bmp && svg && pdf);
    ASSERT_EQ(pdf->width, kSampleWidth + 30);
    expectSamePicture(*bmp, *svg, "bitmap and SVG");
    expectSamePicture(*bmp, cropped(*pdf, 15), "bitmap and PDF");
}

// Curves take no more chords than the bitmap shows: every sample's bitmap drawn with the
// curve resolution's chord counts and with the fewer the pixels need puts its ink within a
// pixel of the other's, both ways, at the export size and at four times it. The bitmaps are
// read in this process by Qt's reader, as the format agreement reads its bitmaps (that
// ImageMagick reads the exported bitmap is checked above), not by an ImageMagick process each.
TEST_P(SampleExport, FewerChordsKeepTheBitmapWithinAPixel) {
    TM_REQUIRE_SAMPLES(samples);
    const std::filesystem::path source = samples / GetParam();
    ASSERT_EQ(object().Open(source.c_str(), nullptr, true, ""), 0);
    object().SaveViewState();
    ScratchFolder folder("fewer-chords");
    for (const int scale : {1, 4}) {
        std::optional<RgbImage> pictures[2];
        for (const int adaptive : {0, 1}) {
            dbSetChordTolerance(adaptive ? kDefaultChordTolerance : 0.0);
            const std::string file = (folder / ("chords" + std::to_string(adaptive) + ".bmp")).string();
            ASSERT_TRUE(ExportRasterImage(&object(), kSampleWidth * scale, kSampleHeight * scale, 0, true, 1, 8, false, file));
            object().RestoreViewState();
            pictures[adaptive] = ReadPicture(file);
            ASSERT_TRUE(pictures[adaptive]);
        }
        SCOPED_TRACE("at " + std::to_string(scale) + " times the export size");
        int fixedInk = 0, adaptiveInk = 0;
        const double fixedMatched = InkMatch(*pictures[0], *pictures[1], 0, 0, 1, &fixedInk);
        const double adaptiveMatched = InkMatch(*pictures[1], *pictures[0], 0, 0, 1, &adaptiveInk);
        EXPECT_GT(fixedInk, 0);
        EXPECT_EQ(fixedMatched, 1.0) << fixedInk << " ink pixels";
        EXPECT_EQ(adaptiveMatched, 1.0) << adaptiveInk << " ink pixels";
    }
    dbSetChordTolerance(kDefaultChordTolerance);
}

// The second export of a drawing takes the zoom to the extents the first one kept: its SVG and
// bitmap are, byte for byte, the files of an export that walks the drawing for it again.
TEST_P(SampleExport, AKeptZoomToTheExtentsWritesTheFilesOfOneComputedAfresh) {
    TM_REQUIRE_SAMPLES(samples);
    const std::filesystem::path source = samples / GetParam();
    ASSERT_EQ(object().Open(source.c_str(), nullptr, true, ""), 0);
    object().SaveViewState();
    ScratchFolder folder("kept-extents");
    struct Export {
        const char* extension;
        std::function<bool(const std::string&)> run;
    };
    const Export exports[] = {
        {".svg",
         [&](const std::string& base) {
             return ExportVectorFile(&object(), kSampleWidth, kSampleHeight, true, 3, 1, true, base + ".dwg", nullptr);
         }},
        {".bmp",
         [&](const std::string& base) {
             const bool written = ExportRasterImage(&object(), kSampleWidth, kSampleHeight, 0, true, 1, 8, false, base + ".bmp");
             object().RestoreViewState();
             return written;
         }},
    };
    for (const Export& e : exports) {
        SCOPED_TRACE(e.extension);
        const std::string first = (folder / "first").string(), kept = (folder / "kept").string(),
                          afresh = (folder / "afresh").string();
        ASSERT_TRUE(e.run(first));
        const uint64_t served = ExtentsPassCache::Served();
        ASSERT_TRUE(e.run(kept));
        EXPECT_EQ(ExtentsPassCache::Served(), served + 1);
        DrawingObjectInside::forgetKeptZooms(object());
        const uint64_t servedBeforeAfresh = ExtentsPassCache::Served();
        ASSERT_TRUE(e.run(afresh));
        EXPECT_EQ(ExtentsPassCache::Served(), servedBeforeAfresh) << "the zoom is walked afresh";
        EXPECT_EQ(readFileBytes(kept + e.extension), readFileBytes(afresh + e.extension));
        EXPECT_EQ(readFileBytes(first + e.extension), readFileBytes(afresh + e.extension));
    }
}

// What a one-export conversion gives: the file written, what its progress dialog showed in
// turn, the load progress of the drawing and its references, and what its walks left.
struct Conversion {
    std::vector<uint8_t> file;
    std::vector<std::string> shown;
    std::vector<int> loads;
    WalkTraces traces;
};

// The loads heard, each run from 0 to its end, a run heard again straight after itself once:
// every walk that finds a reference reads it to know whether the toolkit reads it, so one walk
// fewer hears that load once fewer.
std::vector<std::vector<int>> loadRuns(const std::vector<int>& loads) {
    std::vector<std::vector<int>> runs;
    std::vector<int> run;
    auto close = [&] {
        if (!run.empty() && (runs.empty() || runs.back() != run)) runs.push_back(run);
        run.clear();
    };
    for (int percent : loads) {
        if (percent == 0) close();
        run.push_back(percent);
    }
    close();
    return runs;
}

std::vector<int>* loadsHeard = nullptr;
void hearLoad(int percent) {
    if (loadsHeard) loadsHeard->push_back(percent);
}

// Opens the drawing (its layout walk made at once or left for the export) and makes one export.
Conversion convertOnce(const std::string& source, bool walkLeftForLater,
                       const std::function<bool(CDrawingObject&, const std::string&)>& exportTo,
                       const std::string& output) {
    Conversion made;
    CProgressDialog dialog;
    dialog.SetChangeListener([&] {
        made.shown.push_back(dialog.GetMessage() + " | " + std::to_string(dialog.GetPos()) +
                             (dialog.IsProgressBarShown() ? " bar" : "") + (dialog.IsShown() ? " shown" : ""));
    });
    SetMainProgressDialog(&dialog);
    SetExportProgress(true);
    loadsHeard = &made.loads;
    {
        CDrawingObject drawing;
        drawing.SetLayoutWalkDeferred(walkLeftForLater);
        EXPECT_EQ(drawing.Open(source.c_str(), hearLoad, false, ""), kOpenDone) << source;
        drawing.SaveViewState();
        EXPECT_TRUE(exportTo(drawing, output));
        made.file = readFileBytes(output);
        made.traces = WalkTracesOf(drawing.GetDrawing());
    }
    loadsHeard = nullptr;
    dbSetLoadProgress(nullptr);
    SetExportProgress(false);
    SetMainProgressDialog(nullptr);
    return made;
}

// A one-export conversion with the open's layout walk left for the export writes the file the
// walk at open gives, shows the same messages and progress, and leaves the same references and
// fonts found: zoomed to the extents at a size (the walk gives way to the zoom), at a width
// whose height the extents give (the walk runs when they are asked for), and unzoomed (it runs
// before the pass with its host).
void expectTheWalkLeftForLaterChangesNothing(const std::string& source) {
    ScratchFolder folder("walk-left");
    struct Export {
        const char* what;
        const char* file;
        std::function<bool(CDrawingObject&, const std::string&)> run;
    };
    const Export exports[] = {
        {"SVG zoomed to the extents", "out.svg",
         [](CDrawingObject& d, const std::string& out) {
             return ExportVectorFile(&d, 400, 300, true, 3, 1, true, out, nullptr);
         }},
        {"bitmap of a width, zoomed to the extents", "out.bmp",
         [](CDrawingObject& d, const std::string& out) {
             return ExportRasterImage(&d, 400, 0, 0, true, 1, 8, false, out);
         }},
        {"PDF of a height, zoomed to the extents", "out.pdf",
         [](CDrawingObject& d, const std::string& out) {
             return ExportVectorFile(&d, 0, 300, true, 3, 4, false, out, nullptr);
         }},
        {"bitmap of the view as it stands", "out.bmp",
         [](CDrawingObject& d, const std::string& out) {
             return ExportRasterImage(&d, 400, 300, 0, false, 1, 8, false, out);
         }},
    };
    for (const Export& e : exports) {
        SCOPED_TRACE(e.what);
        const std::string output = (folder / e.file).string();
        const Conversion atOnce = convertOnce(source, false, e.run, output);
        const Conversion later = convertOnce(source, true, e.run, output);
        EXPECT_FALSE(atOnce.file.empty());
        EXPECT_TRUE(atOnce.file == later.file) << "the files differ";
        EXPECT_EQ(atOnce.shown, later.shown);
        EXPECT_EQ(loadRuns(atOnce.loads), loadRuns(later.loads));
        EXPECT_EQ(atOnce.traces, later.traces);
    }
}

TEST_P(SampleExport, TheLayoutWalkLeftForTheExportChangesNothing) {
    TM_REQUIRE_SAMPLES(samples);
    expectTheWalkLeftForLaterChangesNothing((samples / GetParam()).string());
}

// The drawings with external references of the display fixtures, each way of finding them.
class ReferenceExport : public WhitePaperDrawingObjectTest {};

TEST_F(ReferenceExport, TheLayoutWalkLeftForTheExportChangesNothing) {
    for (const char* name : {"xref_host.dxf", "xref_attach_host.dxf", "xref_overlay_host.dxf", "xref_missing_host.dxf",
                             "xref_mutual_a.dxf", "xref_no_extension.dxf"}) {
        SCOPED_TRACE(name);
        expectTheWalkLeftForLaterChangesNothing((testDataDir() / "display" / name).string());
    }
}

std::string sampleTestName(const testing::TestParamInfo<const char*>& info) {
    return SampleTestName(info.param);
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleExport, testing::ValuesIn(kLoadableSamples), sampleTestName);

// A sample added to the folder is exported too: every sample that opens is in the list.
TEST(SampleExportList, NamesEverySampleThatOpens) {
    TM_REQUIRE_SAMPLES(samples);
    std::set<std::string> listed(std::begin(kLoadableSamples), std::end(kLoadableSamples));
    std::set<std::string> found;
    for (const std::filesystem::path& path : programSampleDrawings(samples))
        found.insert(path.parent_path().filename().string() + "/" + path.filename().string());
    for (const std::string& name : listed) EXPECT_TRUE(found.count(name)) << name;
    for (const std::string& name : found) EXPECT_TRUE(listed.count(name)) << name;
}

} // namespace
} // namespace tracemill::test
