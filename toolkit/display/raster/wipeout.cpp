/*
 * Builds the outline of a WIPEOUT from its clip boundary and draws it. genWipeoutOutline maps the
 * boundary's pixel corners to world points, and genDrawWipeout uses that one outline for both the
 * fill and the frame. The fill is painted in the ground colour, or the wipeout is noted as left
 * out when the host cannot mask. The frame is drawn only when the pass's display context has its
 * wipeout frame switch on.
 */
#include "toolkit/display/raster/wipeout.h"

#include <cmath>

#include "toolkit/core/entity_bodies.h"
#include "toolkit/core/entity_record.h"
#include "toolkit/core/output_hook_table.h"
#include "toolkit/display/colour_and_width.h"
#include "toolkit/display/device_fill.h"
#include "toolkit/display/display_context.h"
#include "toolkit/display/entity_pass_values.h"
#include "toolkit/display/linetype_drawer.h"
#include "toolkit/display/picture_left_out.h"
#include "toolkit/display/raster/raster_image.h"

namespace tracemill {
namespace {

constexpr int16_t kRectangularBoundary = 1;

bool finite(const Point3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

} // namespace

std::vector<Point3> genWipeoutOutline(const RasterImageBody& body) {
    std::vector<Point2> pixels;
    const std::vector<Point2>& v = body.clipVertices;
    // A rectangular boundary keeps two opposite corners, expanded here to four: (0,0) and (3,2)
    // give (0,0), (3,0), (3,2), (0,2).
    if (body.clipBoundaryType == kRectangularBoundary && v.size() >= 2) {
        pixels = {v[0], {v[1].x, v[0].y}, v[1], {v[0].x, v[1].y}};
    } else if (body.clipBoundaryType != kRectangularBoundary && v.size() >= 3) {
        pixels = v;
        // A polygon is kept with its first vertex again at its end.
        if (pixels.size() > 3 && pixels.front().x == pixels.back().x && pixels.front().y == pixels.back().y)
            pixels.pop_back();
    } else {
        // With no usable boundary, the outline is the whole picture. Its edges lie half a pixel
        // outside the outer pixel centres, so a 1 x 1 picture spans -0.5 to 0.5.
        const double w = body.size.x, h = body.size.y;
        pixels = {{-0.5, -0.5}, {w - 0.5, -0.5}, {w - 0.5, h - 0.5}, {-0.5, h - 0.5}};
    }
    std::vector<Point3> outline;
    outline.reserve(pixels.size());
    for (const Point2& p : pixels) {
        const Point3 world = genImagePixelToWorld(p, body);
        // A single non-finite corner empties the whole outline, so the caller draws nothing.
        if (!finite(world)) return {};
        outline.push_back(world);
    }
    // Fewer than three points enclose no area.
    if (outline.size() < 3) outline.clear();
    return outline;
}

void genDrawWipeout(Drawing* drawing, const EntityRecord& entity, const RasterImageBody& body,
                    const EntityPassValues& pass) {
    if (!drawing || !gOutputHookTable) return;
    const std::vector<Point3> outline = genWipeoutOutline(body);
    if (outline.empty()) return;
    if (gOutputHookTable->canMask) {
        genSetColour(drawing, dbIndexColour(kGroundColour));
        const int32_t count = int32_t(outline.size());
        genFillLoops(drawing, outline.data(), &count, 1, pass.matrices);
    } else {
        genNoteLeftOut(*drawing, entity, {"WIPEOUT", false, LeftOutReason::CannotMask});
    }
    const DisplayContext* context = genPassContext(drawing);
    if (!context || !context->wipeoutFrame) return;
    genSetIndexColour(drawing, pass.colour);
    // A fresh counter value starts this outline's own linetype pattern.
    const uint32_t identity = ++genPassContext(drawing)->segmentCounter;
    // The modulo joins the last point back to the first, closing the outline.
    for (size_t i = 0; i < outline.size(); ++i)
        genDrawLinetypedSegment(drawing, outline[i], outline[(i + 1) % outline.size()], pass.matrices, pass.linetype,
                                nullptr, identity, 0.0);
}

} // namespace tracemill
