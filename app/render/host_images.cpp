#include "app/render/host_images.h"

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "app/image/packed_dib.h"
#include "app/render/drawing_object.h"
#include "app/render/gdi_hook_primitives.h"
#include "app/render/gdi_output_state.h"
#include "app/render/hook_sets.h"
#include "app/render/picture_hooks.h"
#include "app/render/raster_data_reader.h"
#include "app/render/render_pass.h"
#include "toolkit/display/fill_records.h"

namespace tracemill {
namespace {

bool gHostDrawnImages = false;

// 0.299 red + 0.587 green + 0.114 blue, as display generation orders a picture's two colours.
double greyOf(const RgbQuad& c) { return 0.299 * c.rgbRed + 0.587 * c.rgbGreen + 0.114 * c.rgbBlue; }

// A two-colour picture's table as raster rows show it: the lighter colour white, the other
// black (the first white when both are as light).
void blackAndWhiteTable(CDib& picture) {
    const PackedDib* dib = picture.GetHandle();
    if (!dib || dib->header.biBitCount != 1 || dib->colors.size() < 2) return;
    const bool firstLighter = greyOf(dib->colors[0]) > greyOf(dib->colors[1]);
    const PaletteEntry white{255, 255, 255, 0}, black{0, 0, 0, 0};
    const PaletteEntry table[2] = {firstLighter ? white : black, firstLighter ? black : white};
    picture.SetPaletteEntries(table);
}

// The picture with every pixel in the colour RasterPixelColour gives it in that mode.
std::unique_ptr<CDib> inColourMode(const CDib& picture, int16_t colourMode) {
    const PackedDib* dib = picture.GetHandle();
    if (!dib) return nullptr;
    std::optional<std::vector<uint32_t>> pixels = ExpandDibTo32(*dib);
    if (!pixels) return nullptr;
    std::vector<uint8_t> rgb;
    rgb.reserve(pixels->size() * 3);
    for (uint32_t argb : *pixels) {
        const gdi::ColorRef c = RasterPixelColour(gdi::rgb(uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb)),
                                                  colourMode);
        rgb.insert(rgb.end(), {gdi::redOf(c), gdi::greenOf(c), gdi::blueOf(c)});
    }
    const std::optional<PackedDib> converted = DibFromRgbRows(rgb, picture.GetWidth(), picture.GetHeight());
    auto out = std::make_unique<CDib>();
    if (!converted || !out->CreateFromPackedDib(*converted)) return nullptr;
    return out;
}

// The picture of the record's word in the colour mode of the host's drawing object.
const CDib* pictureOf(const ClippedRasterRecord& record, HostWord host) {
    const auto* image = static_cast<const HostImage*>(record.image);
    if (!image) return nullptr;
    const CDrawingObject* drawingObject = DrawingObjectOfHost(host);
    return image->ForColourMode(drawingObject ? drawingObject->GetColorMode() : kColorModeColors);
}

// A point as it is, or with a print state turned and shifted onto the page.
gdi::Point place(DevicePoint p, const GdiOutputState* page) {
    return page ? PrintPagePoint(*page, p.x, p.y) : ToGdiPoint(p);
}

std::vector<gdi::Point> placed(const DevicePoint* points, int32_t count, const GdiOutputState* page) {
    std::vector<gdi::Point> out;
    if (!points || count <= 0) return out;
    out.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) out.push_back(place(points[i], page));
    return out;
}

// Where and through what the picture shows: its corners and the clip polygons; none when
// nothing of it shows (the frame clipped away, or the image's own boundary).
struct Placement {
    gdi::Point corners[4];  // bottom-left, bottom-right, top-right, top-left of the picture
    std::vector<gdi::Point> frame;
    std::vector<gdi::Point> boundary;
};

std::optional<Placement> placementOf(const ClippedRasterRecord& record, const GdiOutputState* page) {
    Placement p;
    p.frame = placed(record.polygon, record.polygonCount, page);
    if (p.frame.size() < 3) return std::nullopt;
    if (!record.boundary.empty()) {
        p.boundary = placed(record.boundaryPoints, record.boundaryCount, page);
        if (p.boundary.size() < 3) return std::nullopt;
    }
    for (size_t i = 0; i < 4; ++i) p.corners[i] = place(record.corners[i], page);
    return p;
}

// Draws the picture (or, for a mask, white) clipped to the placement's polygons.
void drawPlaced(const GdiOutputState& state, gdi::DeviceContext& dc, const CDib& picture, const Placement& p,
                bool mask) {
    const int level = dc.saveDc();
    dc.intersectClipPolygon(p.frame);
    if (!p.boundary.empty()) dc.intersectClipPolygon(p.boundary);
    if (mask) {
        const gdi::Pen pen = dc.selectPen(state.whitePen);
        const gdi::Brush brush = dc.selectBrush(state.whiteBrush);
        dc.polygon(p.corners);
        dc.selectPen(pen);
        dc.selectBrush(brush);
    } else {
        dc.parallelogramDib(p.corners[3], p.corners[2], p.corners[0], {0, 0, picture.GetWidth(), picture.GetHeight()},
                            picture.View());
    }
    dc.restoreDc(level);
}

} // namespace

HostImage::HostImage(CDib picture) : picture_(std::move(picture)) { blackAndWhiteTable(picture_); }

// One member of the drawing object lives here, beside the cache it makes.
HostImageCache& CDrawingObject::HostImages() {
    if (!hostImages_) hostImages_ = std::make_unique<HostImageCache>();
    return *hostImages_;
}

const CDib* HostImage::ForColourMode(int16_t colourMode) const {
    std::unique_ptr<CDib>* converted = colourMode == kColorModeGray         ? &grey_
                                       : colourMode == kColorModeBlackWhite ? &blackWhite_
                                                                             : nullptr;
    if (!converted) return &picture_;
    if (!*converted) *converted = inColourMode(picture_, colourMode);
    return converted->get();
}

HostImageCache::HostImageCache() = default;
HostImageCache::~HostImageCache() = default;

HostImage* HostImageCache::Load(const std::string& fileName, HostWord host) {
    if (auto found = images_.find(fileName); found != images_.end()) return found->second.get();
    std::unique_ptr<HostImage> image;
    if (const std::optional<std::string> path = FindRasterImageFile(fileName.c_str(), host)) {
        CDib picture;
        if (const std::optional<std::vector<uint8_t>> bmp = RasterImageFileAsBmp(*path); bmp && picture.Read(*bmp))
            image = std::make_unique<HostImage>(std::move(picture));
    }
    return images_.emplace(fileName, std::move(image)).first->second.get();
}

void HostImageCache::Clear() { images_.clear(); }

void SetHostDrawnImages(bool on) { gHostDrawnImages = on; }
bool GetHostDrawnImages() { return gHostDrawnImages; }

void LoadHostImageHook(const char* fileName, HostWord& image, HostWord host) {
    image = nullptr;
    CDrawingObject* drawingObject = DrawingObjectOfHost(host);
    if (!drawingObject || !fileName) return;
    image = drawingObject->HostImages().Load(fileName, host);
}

void ScreenHostImageHook(const ClippedRasterRecord& image, HostWord host) {
    const GdiOutputState& state = OutputOfHost(host);
    const CDib* picture = pictureOf(image, host);
    const std::optional<Placement> placement = placementOf(image, nullptr);
    if (state.target && picture && placement) drawPlaced(state, *state.target, *picture, *placement, false);
}

void PrintHostImageHook(const ClippedRasterRecord& image, HostWord host) {
    const GdiOutputState& state = OutputOfHost(host);
    if (!state.printOutput || !state.target) return;
    const CDib* picture = pictureOf(image, host);
    const std::optional<Placement> placement = placementOf(image, &state);
    if (picture && placement) drawPlaced(state, *state.target, *picture, *placement, false);
}

void DcHostImageHook(const ClippedRasterRecord& image, HostWord host) {
    const CDib* picture = pictureOf(image, host);
    const std::optional<Placement> placement = placementOf(image, nullptr);
    if (!picture || !placement) return;
    const GdiOutputState& state = OutputOfHost(host);
    DrawInTargetAndMask(state, [&](gdi::DeviceContext& dc, bool isMask) {
        drawPlaced(state, dc, *picture, *placement, isMask);
    });
}

} // namespace tracemill
