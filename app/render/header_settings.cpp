// The header values the point style, units and linetype dialogs show and change.
#include "app/render/drawing_object.h"
#include "toolkit/core/header_block.h"

namespace tracemill {

// Without a header, the getter returns false and leaves both outputs untouched. A null out-pointer
// skips only that value.
bool CDrawingObject::GetPointStyle(int16_t* mode, double* size) const {
    if (!header_) return false;
    if (mode) *mode = header_->pdmode;
    if (size) *size = header_->pdsize;
    return true;
}

void CDrawingObject::SetPointStyle(int16_t mode, double size) {
    if (!header_) return;
    header_->pdmode = mode;
    header_->pdsize = size;
    // Each setter writes both values and then calls NoteDrawingChanged. Without a header, it
    // returns before either step.
    NoteDrawingChanged();
}

bool CDrawingObject::GetLinearUnits(int16_t* format, int16_t* precision) const {
    if (!header_) return false;
    if (format) *format = header_->lunits;
    if (precision) *precision = header_->luprec;
    return true;
}

// The format and precision are stored as given, with no range check.
void CDrawingObject::SetLinearUnits(int16_t format, int16_t precision) {
    if (!header_) return;
    header_->lunits = format;
    header_->luprec = precision;
    NoteDrawingChanged();
}

bool CDrawingObject::GetLinetypeScale(double* scale, int16_t* paperSpaceScale) const {
    if (!header_) return false;
    if (scale) *scale = header_->ltscale;
    if (paperSpaceScale) *paperSpaceScale = header_->psltscale;
    return true;
}

// The scale is stored unchecked, so zero or negative values reach the header as they are.
void CDrawingObject::SetLinetypeScale(double scale, int16_t paperSpaceScale) {
    if (!header_) return;
    header_->ltscale = scale;
    header_->psltscale = paperSpaceScale;
    NoteDrawingChanged();
}

} // namespace tracemill
