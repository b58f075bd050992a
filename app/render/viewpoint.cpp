// The 3D viewpoint of a drawing object, the UCS icon setting, and the view written back into
// the drawing's "*ACTIVE" viewport and header before a save or a layout switch.
#include <cmath>
#include <numbers>
#include <vector>

#include "app/render/drawing_object.h"
#include "base/math_constants.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/name_compare.h"
#include "toolkit/core/symbol_tables.h"
#include "toolkit/core/view_navigation.h"
#include "toolkit/display/viewports.h"

namespace tracemill {
namespace {

// Compared without regard to case in activeViewports.
constexpr const char* kActiveViewportName = "*ACTIVE";

Point3 xyz(const Point4& p) { return {p.x, p.y, p.z}; }
double dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The twist a viewport record stores for the view: the angle about the view direction that
// turns the up vector a viewport of that direction starts with into the view's up vector.
double twistOf(const ViewBlock& view) {
    // Projecting the view's up vector onto the up vectors of twist 0 and a quarter turn gives
    // atan2 the angle between them.
    const Point3 up0 = xyz(genUpFromTwist(view.direction, 0.0));
    const Point3 upQuarter = xyz(genUpFromTwist(view.direction, kPi / 2.0));
    const Point3 up = xyz(view.up);
    const double twist = std::atan2(dot(up, upQuarter), dot(up, up0));
    // atan2 gives (-π, π]; a result of -π/2 becomes 3π/2, so the stored twist lies in [0, 2π).
    return twist < 0.0 ? twist + 2.0 * kPi : twist;
}

// The "*ACTIVE" records of the viewport table, in table order.
std::vector<VportRecord> activeViewports(Drawing* drawing, VportRecord& scratch) {
    std::vector<VportRecord> found;
    // The walk starts at the head of the table; `scratch` is the caller's record buffer, and each
    // match is copied out of it.
    dbVportRewind(drawing);
    while (dbVportNext(drawing, scratch)) {
        if (dbEqualsNoCase(scratch.name, kActiveViewportName)) found.push_back(scratch);
    }
    return found;
}

} // namespace

void CDrawingObject::GetViewpointAngles(const ViewBlock* view, double* inXY, double* fromXY) {
    if (!view) return;
    const Point4& d = view->direction;
    const Point4& up = view->up;
    // When neither the direction nor the up vector has an XY part, this default becomes π/2 after
    // the loop below.
    double in = -3.0 * kPi / 2.0;
    if (d.x != 0.0 || d.y != 0.0) in = std::atan2(d.y, d.x);
    else if (up.x != 0.0 || up.y != 0.0) in = std::atan2(up.y, up.x) + kPi;
    while (in < 0.0) in += 2.0 * kPi;
    if (inXY) *inXY = in;
    // The elevation of the direction above the XY plane, e.g. direction (1, 0, 1) gives π/4.
    if (fromXY) *fromXY = d.z == 0.0 ? 0.0 : std::atan2(d.z, std::sqrt(d.x * d.x + d.y * d.y));
}

void CDrawingObject::SetViewpointAngles(double inXY, double fromXY) {
    if (!openFlag_) return;
    // The old view goes into the history first, so that it can be returned to.
    PushViewHistory();
    view_.direction = {0.0, 0.0, 1.0, 0.0};
    view_.up = {0.0, 1.0, 0.0, 0.0};
    // Starts from the plan view and rolls it by the angle in XY, then tilts it up or down by the
    // angle from XY.
    dbViewRoll(view_, 3.0 * kPi / 2.0 - inXY);
    dbViewOrbitVertical(view_, fromXY - kPi / 2.0);
    // For angles from XY just below 0 (above -π/2 by more than 1e-6), a half roll turns the view's
    // up vector over.
    if (-kPi / 2.0 + 1e-6 < fromXY && fromXY < 0.0) dbViewRoll(view_, kPi);
    PrepareView();
}

void CDrawingObject::RotateView(double angle) {
    if (!openFlag_) return;
    PushViewHistory();
    dbViewRoll(view_, angle);
    PrepareView();
}

uint16_t CDrawingObject::GetUcsIconState() {
    if (!openFlag_ || !drawing_) return 1;
    // The first "*ACTIVE" record wins; the header is used only when there is none, and 1 when
    // there is no header either.
    if (work_) {
        const std::vector<VportRecord> active = activeViewports(drawing_, work_->vport);
        if (!active.empty()) return uint16_t(active.front().ucsIcon);
    }
    return header_ ? uint16_t(header_->ucsicon) : uint16_t(1);
}

void CDrawingObject::SetUcsIconState(uint16_t value) {
    if (!drawing_) return;
    if (header_) header_->ucsicon = int16_t(value);
    NoteDrawingChanged();
    if (!work_) return;
    // Every "*ACTIVE" record gets the value, not only the first one.
    for (VportRecord& record : activeViewports(drawing_, work_->vport)) {
        record.ucsIcon = int16_t(value);
        dbVportUpdate(drawing_, record);
    }
}

void CDrawingObject::WriteActiveViewport() {
    if (!openFlag_ || !drawing_) return;
    const double twist = twistOf(view_);
    if (header_) {
        // The header stores the view centre in XY only, with z 0, and the view height as its size.
        header_->viewctr = {view_.target.x, view_.target.y, 0.0};
        header_->viewdir = xyz(view_.direction);
        header_->viewtwist = twist;
        header_->viewsize = view_.height;
        NoteDrawingChanged();
    }
    if (!work_) return;
    const std::vector<VportRecord> active = activeViewports(drawing_, work_->vport);
    if (active.empty()) return;
    // Only the first "*ACTIVE" record takes the view.
    VportRecord record = active.front();
    WriteViewToViewport(&view_, &record);
    dbVportUpdate(drawing_, record);
}

void CDrawingObject::WriteViewToViewport(const ViewBlock* view, VportRecord* record) const {
    if (!view || !record) return;
    record->direction = xyz(view->direction);
    record->target = xyz(view->target);
    // The view is placed by its target, so the record's centre is reset.
    record->centre = {0.0, 0.0};
    record->twist = twistOf(*view);
    record->height = view->height;
    // A height that is not positive gives aspect 1 instead of dividing by it.
    record->aspect = view->height > 0.0 ? view->width / view->height : 1.0;
}

} // namespace tracemill
