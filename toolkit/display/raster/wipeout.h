// WIPEOUT entities in the display: a polygon that masks what was drawn before it. Its outline
// is the clip boundary of a picture of 1 x 1 pixels laid over the entity's U and V vectors
// (raster_image.h has the pixel coordinates), or that picture's square when it keeps no
// boundary. It is filled with the ground the picture is drawn on (kGroundColour, which the host
// paints with its background, or a paper layout's sheet), in draw order, so that what the
// drawing drew before it is covered and what it draws after shows on top; its outline is
// drawn in the entity's colour and linetype while the drawing's wipeout frame switch is on. A
// host whose device cannot paint over what it drew (a pen plotter, OutputHookTable::canMask
// 0) gets no fill: the wipeout is noted as left out of its picture, its outline drawn as
// the switch says.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/core/point.h"

namespace tracemill {

struct Drawing;
struct EntityPassValues;
struct EntityRecord;
struct RasterImageBody;

// The wipeout's outline in world points, closed implicitly (the last point is not the first
// again); empty when it has fewer than three points or one of them is not finite.
std::vector<Point3> genWipeoutOutline(const RasterImageBody& body);

// Draws the WIPEOUT `entity` (whose body is `body`) with the pass values of its list.
void genDrawWipeout(Drawing* drawing, const EntityRecord& entity, const RasterImageBody& body,
                    const EntityPassValues& pass);

} // namespace tracemill
