// Writes the seed corpora of the compound-file and metafile harnesses: compound files with the
// streams of embedded objects (small and large, a metafile and a bitmap inside), and metafiles
// with every record the player draws. Usage: make_ole_corpora DIR (writes DIR/compound_file
// and DIR/metafile). The files are committed; run it again only when the seeds should change.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/image/dib.h"
#include "compound_file_writer.h"
#include "metafile_writer.h"
#include "presentation_writer.h"

using namespace tracemill;
using namespace tracemill::ole;
using test::MetafileWriter;

namespace {

// Writes the bytes unchanged, in binary mode so no line-end translation alters them, and replaces
// any file already at the path.
void save(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Builds a 3-by-2 image with 8 bits per pixel. With fileImage set, the bytes come from
// CDib::Write; otherwise they are the packed form of its handle, which is the form the three
// bitmap records below carry after their parameters.
std::vector<uint8_t> smallDib(bool fileImage) {
    CDib dib;
    dib.Create(3, 2, 8);
    std::vector<uint8_t> bytes;
    if (fileImage) {
        dib.Write(bytes);
        return bytes;
    }
    return PackedDibBytes(*dib.GetHandle());
}

std::vector<uint8_t> drawingMetafile() {
    MetafileWriter w;
    std::vector<uint8_t> squares;
    // Packs the eight points of two squares as 16-bit words, low byte first: 8 becomes 08 00. The
    // PolyPolygon parameters {2, 4, 4} read them as two polygons of four points each.
    for (int16_t v : {0, 0, 8, 0, 8, 8, 0, 8, 2, 2, 6, 2, 6, 6, 2, 6}) {
        squares.push_back(uint8_t(v));
        squares.push_back(uint8_t(uint16_t(v) >> 8));
    }
    // The pen and brush are made and then selected by their indexes 0 and 1. DeleteObject 2 names
    // the next object made, the font.
    w.window(0, 0, 100, 80)
        .pen(0, 2, 0x0000FF)
        .brush(0, 0x00FF00)
        .select(0)
        .select(1)
        .record(kMetaCreateFontIndirect, {12, 0, 0, 0, 400, 0, 0, 0, 0})
        .record(kMetaSetPolyFillMode, {2})
        .record(kMetaMoveTo, {5, 5})
        .record(kMetaLineTo, {70, 90})
        .poly(kMetaPolyline, {0, 0, 50, 10, 90, 70})
        .poly(kMetaPolygon, {10, 10, 60, 20, 30, 70})
        .record(kMetaPolyPolygon, {2, 4, 4}, squares)
        .record(kMetaRectangle, {60, 90, 40, 50})
        .record(kMetaEllipse, {80, 100, 0, 0})
        .record(kMetaDeleteObject, {2})
        .record(kMetaStretchDib, {0x0020, 0x00CC, 0, 2, 3, 0, 0, 40, 60, 10, 10}, smallDib(false))
        .record(kMetaDibStretchBlt, {0x0020, 0x00CC, 2, 3, 0, 0, 20, 30, 50, 50}, smallDib(false))
        .record(kMetaDibBitBlt, {0x0046, 0x0066, 0, 0, 2, 3, 1, 1}, smallDib(false));
    return w.bytes();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_ole_corpora DIR\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::filesystem::create_directories(root / "compound_file");
    std::filesystem::create_directories(root / "metafile");
    // Built once because it is saved on its own and also carried as the picture inside both
    // presentation streams.
    const std::vector<uint8_t> metafile = drawingMetafile();
    save(root / "metafile" / "drawing.wmf", metafile);
    MetafileWriter lines;
    // The window starts at -10, so the polyline's coordinates go through negative values. Pen
    // style 5 and brush style 1 give the null pen and brush that the file name refers to.
    lines.window(-10, -10, 20, 20).pen(5, 0, 0).brush(1, 0).select(0).select(1).poly(kMetaPolyline, {-10, -10, 10, 10});
    save(root / "metafile" / "null_pen_and_brush.wmf", lines.bytes());

    const std::vector<uint8_t> presentation = test::PresentationStream(test::PresentationParts(metafile));
    // Same picture as presentation, but named "Picture" and bound to a printer target device, so
    // the target-device part of the stream is also seeded.
    const std::vector<uint8_t> targeted =
        test::PresentationStream(test::PresentationParts(metafile).named("Picture").forDevice(test::PrinterTargetDevice()));
    // Four zero bytes are placed before the bitmap's file image in the native stream.
    std::vector<uint8_t> native{0, 0, 0, 0};
    const std::vector<uint8_t> bmp = smallDib(true);
    native.insert(native.end(), bmp.begin(), bmp.end());
    // Each stream name keeps its leading control character exactly as written.
    save(root / "compound_file" / "presentation.ole",
         test::WriteCompoundFile({{test::StreamName("\x02OlePres000"), presentation}}).bytes);
    save(root / "compound_file" / "presentation_target_device.ole",
         test::WriteCompoundFile({{test::StreamName("\x02OlePres000"), targeted}}).bytes);
    save(root / "compound_file" / "native.ole",
         test::WriteCompoundFile({{test::StreamName("\x01Ole10Native"), native}}).bytes);
    // At 5000 bytes, this stream is larger than the 4096-byte cutoff for small streams in compound
    // files. The native stream stays below it, so the file holds both kinds of storage.
    std::vector<uint8_t> large(5000, 0x5A);
    save(root / "compound_file" / "large_and_small.ole",
         test::WriteCompoundFile({{test::StreamName("\x01Ole10Native"), native}, {test::StreamName("\x02OlePres000"), large}})
             .bytes);
    return 0;
}
