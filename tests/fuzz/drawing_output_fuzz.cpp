// Fuzz harness of what the program makes of a drawing, one source for four harnesses (the
// output as the constant drawingOutput, which each harness defines in a one-line source of its
// own, so that this one is compiled once for the four): a DXF input (ASCII or binary) opened
// into a drawing object as the program opens it, then
//   1 drawn whole: every layout (the first few) into a small image, as the window draws it;
//   2 exported to a vector format (SVG, SVGZ, HP-GL/2 in both forms, PDF, CGM, EPS);
//   3 exported to a raster format (BMP with a mask beside it, JPEG, GIF, PCX);
//   4 printed through the print driver onto a page image, as a printer prints it.
// An export writes one format a run, chosen by the input's bytes (as the save harness chooses
// its version), so that the corpus and its mutations reach every format while a run costs one
// export: exporting each drawing seven times mostly walked it seven times.
// The exports write into a scratch folder of the process: after each one the folder holds no
// temporary file, only what the export wrote.
#include <QApplication>
#include <QImage>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include <unistd.h>

#include "app/render/drawing_object.h"
#include "app/render/page_print.h"
#include "app/render/raster_export.h"
#include "app/render/screen_colors.h"
#include "app/render/toolkit_lifetime.h"
#include "app/render/vector_export.h"
#include "app/shell/headless_start.h"
#include "scratch_folder.h"
#include "platform/gdi/image_device_context.h"

using namespace tracemill;

namespace tracemill::fuzz {
// The output of this harness: 1 drawn, 2 vector exports, 3 raster exports, 4 printed.
extern const int drawingOutput;
} // namespace tracemill::fuzz

namespace {

// An output's name: "out" or "out_mask", a dot and a lower-case extension.
bool isOutputName(std::string_view name) {
    for (const std::string_view stem : {"out.", "out_mask."}) {
        if (!name.starts_with(stem) || name.size() == stem.size()) continue;
        const std::string_view extension = name.substr(stem.size());
        return std::all_of(extension.begin(), extension.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    }
    return false;
}

// Empties the scratch folder; aborts when it holds a file that is not an output (the
// temporary file of an export that did not finish cleanly).
void clearOutputs() {
    for (const auto& entry : std::filesystem::directory_iterator(fuzz::scratchFolder())) {
        const std::string name = entry.path().filename().string();
        if (!isOutputName(name)) {
            std::fprintf(stderr, "left behind: %s\n", name.c_str());
            std::abort();
        }
        std::filesystem::remove(entry.path());
    }
}

void draw(CDrawingObject& drawing) {
    const int32_t layouts = std::max<int32_t>(1, std::min<int32_t>(drawing.GetLayoutCount(), 3));
    for (int32_t layout = 0; layout < layouts; ++layout) {
        if (drawing.GetLayoutCount() > 0) drawing.SetActiveLayout(layout);
        QImage image(96, 72, QImage::Format_RGB32);
        gdi::ImageDeviceContext dc(image);
        drawing.DrawToDC(&dc, image.width(), image.height(), false, true, true, 1);
        dc.end();
    }
}

// One of `count` choices, by the input's bytes.
size_t chosenBy(std::span<const uint8_t> input, size_t count) {
    unsigned sum = 0;
    for (const uint8_t byte : input) sum = sum * 31 + byte;
    return sum % count;
}

void exportVector(CDrawingObject& drawing, std::span<const uint8_t> input) {
    constexpr int32_t kFormats[] = {1, 2, 3, 4, 6, 7, 8};
    const int32_t format = kFormats[chosenBy(input, std::size(kFormats))];
    ExportVectorFile(&drawing, 160, 120, true, 3, format, format % 2 == 0, (fuzz::scratchFolder() / "out.x").string(),
                     nullptr);
    clearOutputs();
}

void exportRaster(CDrawingObject& drawing, std::span<const uint8_t> input) {
    constexpr int32_t kFormats[] = {kRasterBmp, kRasterJpeg, kRasterGif, kRasterPcx};
    const int32_t format = kFormats[chosenBy(input, std::size(kFormats))];
    ExportRasterImage(&drawing, 64, 48, format == kRasterGif ? 2 : 0, true, format, 8, format == kRasterBmp,
                      (fuzz::scratchFolder() / "out.x").string());
    clearOutputs();
}

void print(CDrawingObject& drawing) {
    QImage page(120, 90, QImage::Format_RGB32);
    page.fill(Qt::white);
    drawing.SetClientSize(120, 90);
    PagePlacement placed;
    if (!PlaceViewOnPage(drawing, page.width(), page.height(), &placed)) return;
    gdi::ImageDeviceContext dc(page);
    drawing.Print(&dc, placed.corner1, placed.corner2, 0.0, 0.0, placed.pixelsPerUnit, 0, placed.offsetX,
                  placed.offsetY, 3, 4);
    dc.end();
    drawing.RestoreViewState();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    PrepareQtStart(true);
    static QApplication application(*argc, *argv);
    static CToolkitLifetime toolkit;
    std::setlocale(LC_NUMERIC, "C");
    SetApplicationBackgroundColor(7);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::filesystem::path input = fuzz::scratchFolder() / "input.dxf";
    if (std::FILE* out = std::fopen(input.c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    } else {
        return 0;
    }
    CDrawingObject drawing;
    drawing.SetLayoutWalkDeferred(fuzz::drawingOutput != 1);
    const bool opened = drawing.Open(input.c_str(), nullptr, fuzz::drawingOutput == 1, "") == kOpenDone;
    std::filesystem::remove(input);
    if (!opened) return 0;
    drawing.SaveViewState();
    switch (fuzz::drawingOutput) {
    case 1: draw(drawing); break;
    case 2: exportVector(drawing, {data, size}); break;
    case 3: exportRaster(drawing, {data, size}); break;
    case 4: print(drawing); break;
    }
    return 0;
}
